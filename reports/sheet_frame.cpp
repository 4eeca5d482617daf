// The frame of a sheet on each destination: the sheet's table, its entries (with the name
// row, the person's picture on web pages and in the print file), the note cells and the
// changed and created lines at its end.
#include "core/bitset.h"
#include "core/date_format.h"
#include "core/date_today.h"
#include "core/item_block.h"
#include "core/path.h"
#include "core/person_names.h"
#include "core/record_tags.h"
#include "core/settings_block.h"
#include "media/image_items.h"
#include "media/image_kit.h"
#include "output/html_writer.h"
#include "output/out_emit.h"
#include "output/out_primitives.h"
#include "output/print_file.h"
#include "output/report_job.h"
#include "output/rtf_writer.h"
#include "reports/report_body.h"
#include "reports/sheet_common.h"
#include "reports/sheet_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int16_t PRINT_ENTRY_MAIN = 16;
constexpr int16_t PRINT_ENTRY_OTHER = 17;
constexpr int16_t PRINT_PICTURE_SMALL = 0;
constexpr size_t SIGNATURE_MAX = 52;

// The person of the open entry, whose picture the web frame shows at its end.
int32_t gEntryPerson = 0;

template <size_t N> void CopyCut(char (&out)[N], const char* text) {
  size_t n = std::min(std::strlen(text), N - 1);
  std::memcpy(out, text, n);
  out[n] = 0;
}

// The small picture record of the print file beside the person's heading; true when one was
// written.
bool WritePrintPicture(int32_t personId) {
  MemOwned item(ImagesFindPersonPicture(personId));
  if (!item.get()) return false;
  char full[PATH_FULL_MAX + 1] = {};
  ImagesGetFullPath(item.get(), full);
  char caption[ITEM_TEXT_MAX] = {};
  ItemGetPart(item.get(), IMAGE_PART_CAPTION, ITEM_TEXT_MAX - 1, caption);
  PrintPictureRecord record;
  CopyCut(record.description, caption);
  CopyCut(record.path, full);
  ImagePlacement p;
  ImagesGetPlacement(item.get(), p);
  PrintPicturePlacement at;
  PathSpec spec;
  int32_t width = 0, height = 0;
  if (full[0] && PathSplit(spec, full) == 0) ImagesGetImageSize(spec, &width, &height);
  at.width = width, at.height = height;
  at.zoom = p.zoom >= 25 ? p.zoom : 100;
  at.windowWidth = p.viewWidth, at.windowHeight = p.viewHeight;
  at.scrollX = p.scrollX, at.scrollY = p.scrollY;
  PrintFileLayoutPicture(record, PRINT_PICTURE_SMALL, at);
  PrintFileWritePictureRecord(record);
  return true;
}

// A web sheet shows the person's picture only when its file reads as a picture, so the
// picture page the cell links to can be made at the end (the kit has said why one cannot).
// A person already in the job's pictured set has been read by an earlier page.
bool HasReadablePicture(int32_t personId) {
  if (gReportJob && BitSetTest(gReportJob->pictureSet, personId)) return true;
  MemOwned item(ImagesFindPersonPicture(personId));
  if (!item.get()) return false;
  char path[PATH_FULL_MAX + 1] = "";
  ImagesGetFullPath(item.get(), path);
  PathSpec spec;
  return path[0] && PathSplit(spec, path) == 0 && ImagesGetImageSize(spec, nullptr, nullptr) == 0;
}

} // namespace

void SheetBeginTable() {
  switch (gOutDest) {
  case OUT_WORDPROC:
  case OUT_RTF_FILE: RtfWriteTabSet(REPORT_PERSON_SHEET); break;
  case OUT_BROWSER:
  case OUT_WEB_FOLDER:
    HtmlBeginTable(-100, 1, 0, 2);
    gOutNoHtmlBreaks = 1;
    break;
  case OUT_PRINTER:
  case OUT_PREVIEW: PrintFileWriteSetup(); break;
  default: break;
  }
}

void SheetEndTable() {
  switch (gOutDest) {
  case OUT_WORDPROC:
  case OUT_RTF_FILE: RtfWriteTabSet(REPORT_PERSON_SHEET); break;
  case OUT_BROWSER:
  case OUT_WEB_FOLDER:
    HtmlEndTable();
    gOutNoHtmlBreaks = 0;
    break;
  case OUT_PRINTER:
  case OUT_PREVIEW: PrintFileWriteSetup(); break;
  default: break;
  }
}

void SheetBeginEntry(const char* label, uint32_t id, const char* link, int16_t ruleUnder,
                     int16_t mainEntry) {
  int32_t person = static_cast<int32_t>(id & LINK_ID_MASK);
  gEntryPerson = label && label[0] ? person : 0;
  bool web = SheetIsWeb(), print = SheetIsPrint();
  if (!web && !print && !(gOutDest >= OUT_WORDPROC && gOutDest <= OUT_TEXT_FILE)) return;
  if (web) {
    HtmlBeginRow();
    HtmlBeginCell(-100, 32, 0);
    HtmlBeginTable(-100, 1, 0, 1);
  } else if (print) {
    PrintFileWriteCode(mainEntry ? PRINT_ENTRY_MAIN : PRINT_ENTRY_OTHER);
  }
  if (label && label[0]) {
    char name[NAME_TEXT_SIZE] = {};
    if (person > 0) PersonGetFullName(person, name, 0, 1);
    std::string value = name;
    if (person <= 0) value = SheetBlankValue("", SHEET_BLANK, 3);
    std::string extras;
    ReportFormatNameExtras(extras, id, 0, NAME_EXTRAS_ALL | NAME_EXTRAS_SHORT);
    MemHandle citations = person > 0 && SheetSourcesOn() ? OutPersonCitations(person) : 0;
    if (print) {
      bool picture = SheetPicturesOn() && person > 0 && WritePrintPicture(person);
      PrintFileWritePersonHead(label, "", value.c_str(), extras.c_str(), citations, picture ? 1 : 0,
                               mainEntry, ruleUnder);
    } else {
      ReportWriteFieldLine(label, value.c_str(), extras.c_str(), 1, link, &citations, 0,
                           SheetNameFont());
      if (mainEntry && !web) OutWriteDivider();
    }
    if (citations) MemFree(citations);
  }
  if (print) OutKeepTogether(1);
}

void SheetSetEntryPerson(int32_t personId) {
  gEntryPerson = personId > 0 ? personId : 0;
}

void SheetEndEntry() {
  if (!SheetIsWeb()) return;
  HtmlEndTable();
  HtmlEndCell();
  int32_t person = gEntryPerson;
  gEntryPerson = 0;
  if (SheetPicturesOn() && person > 0 && HasReadablePicture(person)) {
    char name[PATH_FULL_MAX + 1] = {};
    // The pictures' numbered folders ("PI01") share their numbers with the sheets' ("PS01"),
    // so the link always climbs out of the page's folder and into the picture's.
    int16_t from = gWebFolderNo > 0 ? HTML_CURRENT_ANY_NUMBERED : gWebFolderNo;
    WebMakePageName(nullptr, name, person, WEB_KIND_PERSON_PICTURES, from, nullptr);
    HtmlBeginCell(0, 33, 0);
    HtmlWriteItem(name, nullptr, -1, 0);
    HtmlEndCell();
    if (gReportJob) BitSetPut(gReportJob->pictureSet, person, 1);
  }
  HtmlEndRow();
  OutKeepTogether(0);
}

void SheetBeginNoteCell() {
  if (SheetIsWeb()) {
    OutEmit("<TR><TD COLSPAN=2>");
    OutSetColor(OUT_COLOR_STYLE_ON);
    gOutNoHtmlBreaks = 0;
  } else {
    OutKeepTogether(0);
  }
}

void SheetEndNoteCell() {
  if (SheetIsWeb()) {
    OutSetColor(OUT_COLOR_STYLE_OFF);
    OutEmit("</TD></TR>\r\n");
    gOutNoHtmlBreaks = 1;
  } else {
    OutNewLine(0);
    OutKeepTogether(1);
  }
}

void SheetWriteTrailer(DateValue changedDate, int16_t closing) {
  bool web = SheetIsWeb();
  if (closing == 0) {
    if (!web) ReportWriteChangedLines(static_cast<int32_t>(changedDate));
    return;
  }
  if (!web) return;
  char changed[DATE_FORMAT_SIZE] = {};
  DateChangedText(changedDate, changed, gDateStyle);
  char today[DATE_FORMAT_SIZE] = {};
  DateToday(today, gDateStyle);
  const char* signature = SettingsText(FS_OFF_BYLINE);
  std::string byline(signature, strnlen(signature, SIGNATURE_MAX));
  HtmlBeginTable(-100, 0, 2, 1);
  HtmlBeginRow();
  HtmlBeginCell(0, 0, 0);
  OutWriteText((SheetText(SHEET_STR_MODIFIED, 0, "Last Modified") + " " + changed).c_str());
  HtmlEndCell();
  HtmlBeginCell(0, 2, 0);
  std::string created = SheetText(SHEET_STR_CREATED, 0, "Created") + " " + today;
  if (!byline.empty()) created += " " + byline;
  OutWriteText(created.c_str());
  HtmlEndCell();
  HtmlEndRow();
  HtmlEndTable();
}
