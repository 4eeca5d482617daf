// Opening and closing the output of the current job on its destination, the document header
// and tab set, and the page frame outside web pages. A failed or cancelled open leaves
// nothing open and gives the report counter back; a write that failed on the way is reported
// at close, the partial file deleted and 0 answered.
#include "output/report_job.h"

#include "core/path.h"
#include "core/res_strings.h"
#include "core/shared_numbers.h"
#include "editing/font_settings.h"
#include "output/html_writer.h"
#include "output/out_emit.h"
#include "output/out_primitives.h"
#include "output/print_file.h"
#include "output/rtf_writer.h"
#include "output/services/chart_data.h"
#include "output/services/report_fields.h"
#include "output/shared_numbers.h"
#include "ui/file_dialogs.h"
#include "ui/msgbox.h"
#include "ui/progress.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int16_t MSG_INVALID_PATH = 49;
constexpr int16_t SAVE_WEB_FOLDER = 9;
constexpr int SHEET_FONT_FIRST = 4;
constexpr int SHEET_FONT_COUNT = 3;

int16_t gSavedSheetFonts[SHEET_FONT_COUNT];
bool gSheetFontsSaved = false;

// Sheets written to RTF take the report font: the sheet fonts stand aside until close.
void SaveSheetFonts() {
  for (int i = 0; i < SHEET_FONT_COUNT; ++i) {
    gSavedSheetFonts[i] = gFontSettings[SHEET_FONT_FIRST + i].fontNumber;
    gFontSettings[SHEET_FONT_FIRST + i].fontNumber = -1;
  }
  gSheetFontsSaved = true;
}

void RestoreSheetFonts() {
  if (!gSheetFontsSaved) return;
  for (int i = 0; i < SHEET_FONT_COUNT; ++i)
    gFontSettings[SHEET_FONT_FIRST + i].fontNumber = gSavedSheetFonts[i];
  gSheetFontsSaved = false;
}

void ProgramFile(char* out, const char* name) {
  char folder[PATH_FULL_MAX + 1];
  PathGetProgramSubfolder(folder, PATH_SUB_PROGRAM);
  // Cut to the longest full name, as a path that does not fit is cut everywhere else.
  std::string full = std::string(folder) + name;
  size_t n = std::min(full.size(), static_cast<size_t>(PATH_FULL_MAX));
  std::memcpy(out, full.data(), n);
  out[n] = 0;
}

// The automatic name of the job in the report folder, remembered for the word processor.
void AutomaticPath(char* out, int32_t subject, int16_t kind) {
  char name[OUT_NAME_MAX + 1];
  OutMakeFileName(name, subject, kind);
  for (char* p = name; *p; ++p)
    if (*p == ',') *p = '-';
  OutMakeFileName(name, 0, -1);
  char folder[PATH_FULL_MAX + 1];
  OutReportFolder(folder);
  PathJoin(out, folder, name);
}

bool SplitPath(PathSpec& spec, const char* path) {
  spec = PathSpec{};
  return path[0] && PathSplit(spec, path) == 0 && spec.name[0];
}

void ResetOutput() {
  // A report that never closed: its file is closed, and the sheet fonts it set aside come
  // back before they could be set aside again and lost.
  if (gOutFile != FILE_INVALID) {
    OutEmitFlush();
    FileClose(gOutFile);
  }
  RestoreSheetFonts();
  gOutDest = OUT_NONE;
  gOutFile = FILE_INVALID;
  gOutPath = PathSpec{};
  gOutPageBreakDue = 0;
  gWebHasSources = 0;
  OutSetColor(OUT_COLOR_RESET);
  OutEmitReset();
}

int16_t OpenWebSite(WinHandle owner, int32_t subject, int16_t dest, int16_t kind) {
  char proposed[PATH_FULL_MAX + 1];
  OutProposedPath(proposed, subject, kind);
  PathSpec chosen;
  if (FileDlgSave(owner, chosen, proposed, SAVE_WEB_FOLDER) != 1) return 2;
  gWebFolder = chosen;
  if (OutCheckDiskSpace(&gWebFolder, OUT_MIN_FREE_BYTES)) return 2;
  PathCreateFolder(gWebFolder);
  WebMakePageName(nullptr, nullptr, -9, kind, 0, nullptr);
  gWebFolderNo = -2;
  gOutDest = dest;
  return 1;
}

int16_t OpenChartData() {
  char path[PATH_FULL_MAX + 1];
  ProgramFile(path, "~Chart.txt");
  PathSpec spec;
  if (!SplitPath(spec, path) || OutCheckDiskSpace(&spec, OUT_MIN_FREE_BYTES)) return 2;
  FileHandle f = FileCreate(spec);
  if (f == FILE_INVALID) return 2;
  gOutFile = f;
  gOutPath = spec;
  gOutDest = OUT_CHART_DATA;
  OutWriteHeader();
  return 1;
}

// Destinations whose writers are not built yet answer "cannot create".
bool DestinationReady(int16_t dest) {
  if (OutIsWebDest(dest)) return HtmlWriterReady();
  if (OutIsPrintDest(dest)) return PrintFileReady();
  if (dest == OUT_CHART_DATA) return ChartDataReady();
  return true;
}

} // namespace

void OutReportFolder(char* out) {
  if (gReportFolder[0])
    std::snprintf(out, PATH_FULL_MAX + 1, "%s", gReportFolder);
  else
    PathGetProgramSubfolder(out, PATH_SUB_REPORTS);
}

void OutProposedPath(char* out, int32_t subject, int16_t kind) {
  char name[OUT_NAME_MAX + 1];
  OutMakeFileName(name, subject, kind);
  char folder[PATH_FULL_MAX + 1];
  OutReportFolder(folder);
  PathJoin(out, folder, name);
}

int16_t OutOpenReport(WinHandle owner, int32_t subject) {
  ResetOutput();
  if (!gReportJob) {
    MsgBoxShow(MSG_NO_MEMORY, 0);
    return 2;
  }
  int16_t counter = gReportCounter;
  int16_t dest = gReportJob->tmpl.words[JOB_DEST];
  int16_t kind = gReportJob->tmpl.words[JOB_KIND];
  auto fail = [counter]() -> int16_t {
    gReportCounter = counter;
    BusySetCursor(0);
    return 2;
  };
  if (!DestinationReady(dest)) {
    if (dest == OUT_CHART_DATA) return 2; // the chart data fails silently
    // No site or print file can be made yet: say where it would have gone.
    char where[PATH_FULL_MAX + 1];
    if (OutIsWebDest(dest))
      OutReportFolder(where);
    else
      ProgramFile(where, "~Print.fil");
    MsgBoxShowText(MSG_CANNOT_CREATE, PathForDisplay(where).c_str());
    return 2;
  }
  char path[PATH_FULL_MAX + 1] = {};
  switch (dest) {
  case OUT_BROWSER:
  case OUT_WEB_FOLDER: return OpenWebSite(owner, subject, dest, kind) == 1 ? 1 : fail();
  case OUT_RTF_FILE:
  case OUT_TEXT_FILE:
    if (OutAskSaveFile(owner, kind, subject, path) != 1) return fail();
    break;
  case OUT_PRINTER:
  case OUT_PREVIEW: ProgramFile(path, "~Print.fil"); break;
  case OUT_CHART_DATA: return OpenChartData();
  default: AutomaticPath(path, subject, kind); break;
  }
  BusySetCursor(-1);
  PathSpec spec;
  if (!SplitPath(spec, path)) {
    MsgBoxShowText(MSG_INVALID_PATH, PathForDisplay(path).c_str());
    return fail();
  }
  if (OutCheckDiskSpace(&spec, OUT_MIN_FREE_BYTES)) return fail();
  switch (dest) {
  case OUT_WORDPROC:
  case OUT_RTF_FILE: PathSetExt(spec, "rtf"); break;
  case OUT_WORDPROC_TEXT: PathSetExt(spec, "doc"); break;
  case OUT_TEXT_FILE: PathSetExt(spec, "txt"); break;
  default: break;
  }
  FileHandle f = FileCreate(spec);
  if (f == FILE_INVALID) {
    MsgBoxShowText(MSG_CANNOT_CREATE, PathForDisplay(PathGetFullName(spec)).c_str());
    return fail();
  }
  gOutFile = f;
  gOutPath = spec;
  gOutDest = dest;
  OutWriteHeader();
  OutWriteTabSet(kind);
  if (OutIsRtfDest(dest)) SaveSheetFonts();
  return 1;
}

int16_t OutOpenPlain(WinHandle owner, int32_t subject) {
  ResetOutput();
  if (!gReportJob) return 0;
  int16_t counter = gReportCounter;
  int16_t dest = gReportJob->tmpl.words[JOB_DEST];
  int16_t kind = gReportJob->tmpl.words[JOB_KIND];
  if (dest != OUT_CHART_DATA && !DestinationReady(dest)) return 0;
  auto fail = [counter]() -> int16_t {
    gReportCounter = counter;
    return 0;
  };
  char path[PATH_FULL_MAX + 1] = {};
  switch (dest) {
  case OUT_RTF_FILE:
  case OUT_TEXT_FILE:
  case OUT_WEB_FOLDER:
    if (OutAskSaveFile(owner, kind, subject, path) != 1) return fail();
    break;
  case OUT_PRINTER:
  case OUT_PREVIEW: ProgramFile(path, "~Print.fil"); break;
  default: AutomaticPath(path, subject, kind); break;
  }
  PathSpec spec;
  FileHandle f = SplitPath(spec, path) ? FileCreate(spec) : FILE_INVALID;
  if (f == FILE_INVALID) return fail();
  gOutFile = f;
  gOutPath = spec;
  gOutDest = dest;
  return 1;
}

int16_t OutCloseFile(int16_t noFollowUp) {
  if (OutIsRtfDest(gOutDest))
    RtfWriteTrailer();
  else if (OutIsWebDest(gOutDest))
    HtmlWritePageEnd();
  else if (OutIsPrintDest(gOutDest))
    PrintFileWriteCode(PRINT_CODE_END);
  OutEmitFlush();
  bool failed = gOutWriteFailed != 0;
  if (gOutFile != FILE_INVALID) {
    FileClose(gOutFile);
    gOutFile = FILE_INVALID;
    if (failed) {
      if (OutEmitDiskFull())
        MsgBoxShow(MSG_DISK_FULL, 0);
      else
        MsgBoxShowText(MSG_CANNOT_CREATE, PathForDisplay(PathGetFullName(gOutPath)).c_str());
      FileDeleteIfExists(gOutPath); // a cut-off report is no report
    }
  }
  if (failed || noFollowUp) return 0;
  switch (gOutDest) {
  case OUT_WORDPROC:
  case OUT_WORDPROC_TEXT: return OUT_AFTER_WORDPROC;
  case OUT_BROWSER: return OUT_AFTER_BROWSER;
  case OUT_PRINTER: return OUT_AFTER_PRINT;
  case OUT_PREVIEW: return OUT_AFTER_PREVIEW;
  case OUT_CHART_DATA: return OUT_AFTER_CHART;
  default: return OUT_AFTER_NOTHING;
  }
}

int16_t OutCloseReport(int16_t noFollowUp) {
  int16_t code;
  if (OutIsWebDest(gOutDest)) {
    // Every page was closed by its end; one a builder left open ends with the report.
    if (gOutFile != FILE_INVALID) OutCloseFile(1);
    code = gOutWriteFailed ? 0 : gOutDest == OUT_BROWSER ? OUT_AFTER_BROWSER : OUT_AFTER_NOTHING;
  } else {
    code = OutCloseFile(noFollowUp);
  }
  RestoreSheetFonts();
  return noFollowUp ? 0 : code;
}

void OutWriteHeader() {
  const char* title = gReportJob ? gReportJob->tmpl.title : "";
  if (OutIsRtfDest(gOutDest)) {
    // Escaped into a copy: the job keeps the title as the user sees it, so a second header
    // is escaped once again from the plain text, never twice.
    RtfWriteHeader(RtfText(title).c_str());
  } else if (OutIsWebDest(gOutDest)) {
    char escaped[OUT_TITLE_SIZE * 8];
    std::snprintf(escaped, sizeof escaped, "%s", title);
    HtmlEscapeText(escaped, sizeof escaped);
    HtmlWritePageHead(escaped, gWebFolderNo);
  } else if (OutIsPrintDest(gOutDest)) {
    PrintFileWriteHeader();
  } else if (gOutDest == OUT_CHART_DATA) {
    ChartDataWriteHeader(gReportJob ? gReportJob->tmpl.words[JOB_KIND] : 0);
  }
  gOutTitleDone = 0;
}

void OutWriteTabSet(int16_t kind) {
  if (OutIsRtfDest(gOutDest))
    RtfWriteTabSet(kind);
  else if (OutIsPrintDest(gOutDest))
    PrintFileWriteSetup();
}

void OutBeginPage(int32_t page, int32_t number) {
  gOutNoHtmlBreaks = 0;
  if (OutIsWebDest(gOutDest)) {
    WebBeginPage(page, number);
    return;
  }
  if (OutIsPrintDest(gOutDest)) return;
  if (gOutPageBreakDue) OutWritePageBreak();
  gOutPageBreakDue = 0;
}

void OutEndPage(int32_t id, int16_t navigation) {
  if (OutIsWebDest(gOutDest)) {
    WebEndPage(id, navigation);
    return;
  }
  gOutPageBreakDue = 1;
}
