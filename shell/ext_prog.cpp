// The word processor, the web browser and the charting program: the chooser that names them
// (the known programs of strings 1114 and 1115, the desktop's applications of the kind, and
// "Other..." for any program file), locating a program, and opening a finished document in the
// program of its follow-up code. Every start hands the document as one argument to the
// program through fork and exec; an unset or missing program leaves it to xdg-open.
#include "shell/ext_prog.h"

#include "core/file.h"
#include "core/res_strings.h"
#include "core/str_fields.h"
#include "core/str_names.h"
#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "platform/dlg.h"
#include "platform/os_file.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "shell/ext_prog_find.h"
#include "shell/frame.h"
#include "shell/preferences.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/file_dialogs.h"
#include "ui/item_list.h"
#include "ui/msgbox.h"
#include "ui/popup_menu.h"
#include "ui/services/pick_services.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr int16_t STR_PROGRAM_LISTS = 1100; // + 14 word processors, + 15 web browsers
constexpr int16_t kListEntriesMax = 29;
constexpr const char* kOtherProgram = "xxxx";
constexpr const char* kChartProgram = "Plotr7m"; // in the program folder
constexpr int16_t OPEN_KIND_PROGRAM = 9;
constexpr int16_t MSG_CHART_DATA_WRITTEN = 2940;

struct Choice {
  std::string name;    // shown (Windows-1252)
  std::string program; // the program file's name
  std::string path;    // its full path, "" when it is not there
};

std::string FileNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The chooser's programs: the string's entries (found or not) up to "Other...", then the
// desktop's applications of the kind that the string does not name.
std::vector<Choice> Choices(int16_t listNo, std::string& otherName) {
  std::vector<Choice> out;
  otherName.clear();
  const std::vector<ExtProgDesktopEntry> installed = ExtProgDesktopEntries(nullptr);
  for (int16_t i = 0; i < kListEntriesMax; ++i) {
    char entry[STR_FIELD_MAX + 1];
    if (ResLoadField(entry, static_cast<int16_t>(STR_PROGRAM_LISTS + listNo), 0, i) <= 0) break;
    char* comma = std::strchr(entry, ',');
    if (!comma) continue;
    *comma = 0;
    if (std::strcmp(comma + 1, kOtherProgram) == 0) {
      otherName = entry;
      break;
    }
    out.push_back({entry, comma + 1, ExtProgFindInstalled(comma + 1, installed)});
  }
  const char* category = listNo == 14 ? "WordProcessor" : listNo == 15 ? "WebBrowser" : nullptr;
  if (!category) return out;
  for (const ExtProgDesktopEntry& e : ExtProgDesktopEntries(category)) {
    if (out.size() >= static_cast<size_t>(kListEntriesMax)) break;
    std::string file = FileNameOf(e.path);
    bool listed = false;
    for (const Choice& c : out)
      listed = listed || c.path == e.path || strcasecmp(c.program.c_str(), file.c_str()) == 0;
    if (!listed) out.push_back({PathForDisplay(e.name.c_str()), file, e.path});
  }
  return out;
}

// Copies a chosen program's path into the caller's; a path the preferences cannot hold whole
// is refused (a cut path names another file).
bool TakePath(char* path, const std::string& chosen) {
  if (chosen.size() >= static_cast<size_t>(PREFS_PATH_SIZE)) {
    WinMessageBeep(0);
    return false;
  }
  std::memcpy(path, chosen.c_str(), chosen.size() + 1);
  return true;
}

void ShowProgramName(WinHandle dlg, int16_t ctlId, const char* path) {
  char name[PATH_PART_MAX + 1];
  if (FileGetAppNameOrUndefined(path, name) != 0 && path[0]) {
    // A desktop application the lists do not know shows the desktop's name for it.
    std::string full = ExtProgFindOnPath(OsNameFromText(path));
    for (const ExtProgDesktopEntry& e : ExtProgDesktopEntries(nullptr))
      if (!full.empty() && e.path == full) {
        std::snprintf(name, sizeof name, "%s", PathForDisplay(e.name.c_str()).c_str());
        break;
      }
  }
  StrInitialCaps(name);
  DlgSetItemText(dlg, ctlId, name);
}

// The report folder as the word processor's document is looked for in: the program's report
// folder when it is a folder, else the program folder's "Reports", made when missing, which
// then stays the report folder.
std::string WordProcessorFolder() {
  std::string folder = gReportFolder;
  if (folder.empty() || !OsIsFolder(folder)) {
    char reports[PATH_FULL_MAX + 1];
    PathJoin(reports, gProgramFolder[0] ? gProgramFolder : OsDefaultProgramFolder().c_str(),
             "Reports");
    if (!OsIsFolder(reports)) OsMakeFolder(reports);
    folder = std::string(reports) + "/";
    if (folder.size() < sizeof gReportFolder)
      std::memcpy(gReportFolder, folder.c_str(), folder.size() + 1);
  }
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string ProgramFolderFile(const char* name) {
  char path[PATH_FULL_MAX + 1];
  PathJoin(path, gProgramFolder[0] ? gProgramFolder : OsDefaultProgramFolder().c_str(), name);
  return path;
}

// Where the charting program may be: its names in the program folder, then the Linux
// build's name on the search path.
struct ChartProgramPlace {
  const char* name;
  bool inProgramFolder;
};
constexpr ChartProgramPlace kChartPrograms[] = {
    {kChartProgram, true}, {"plotr7m", true}, {"Plotr7m.exe", true}, {"plotr7m", false}};

std::string ChartProgram() {
  for (const ChartProgramPlace& place : kChartPrograms) {
    std::string path =
        place.inProgramFolder ? ProgramFolderFile(place.name) : ExtProgFindOnPath(place.name);
    if (!path.empty() && ExtProgIsExecutable(path)) return path;
  }
  return {};
}

} // namespace

int16_t ExtProgFindAppPath(const char* exeName, char* out) {
  out[0] = 0;
  std::string found = ExtProgFindInstalled(exeName ? exeName : "");
  if (found.empty() || found.size() > static_cast<size_t>(PATH_FULL_MAX)) return 0;
  std::memcpy(out, found.c_str(), found.size() + 1);
  return 1;
}

int16_t ExtProgSearchDrives(PathSpec& spec, int16_t allDrives, int16_t) {
  std::string name = PathGetFileName(spec);
  if (spec.folder[0]) {
    char own[PATH_FULL_MAX + 1];
    PathJoin(own, spec.folder, name.c_str());
    if (ExtProgIsExecutable(own)) return 0;
  }
  if (!allDrives) return -1;
  std::string found = ExtProgSearchProgramFolders(name);
  if (found.empty()) return -1;
  PathSplit(spec, found.c_str());
  return 1;
}

int16_t ExtProgLocate(PathSpec& spec) {
  char found[PATH_FULL_MAX + 1];
  if (ExtProgFindAppPath(PathGetFileName(spec), found)) {
    PathSplit(spec, found);
    return 0;
  }
  return ExtProgSearchDrives(spec, 1, 1) >= 0 ? 0 : 1;
}

ItemList ExtProgChooserList(int16_t listNo, const char* path, std::vector<std::string>& paths,
                            int16_t& other) {
  std::string otherName;
  std::vector<Choice> choices = Choices(listNo, otherName);
  std::string current = FileNameOf(path ? path : "");
  ItemList list = ItemListCreate();
  paths.clear();
  other = 0;
  int16_t ticked = 0;
  for (const Choice& c : choices) {
    int16_t n = ItemListAddText(list, "");
    ItemListSetText(list, n, c.name.c_str()); // a program's name is no format of icons
    ItemListEnable(list, n, c.path.empty() ? 0 : 1);
    // The program the path names, its file name compared without regard to case.
    if (!ticked && !c.path.empty() && path && path[0] &&
        strcasecmp(current.c_str(), c.program.c_str()) == 0)
      ticked = n;
    paths.resize(static_cast<size_t>(n));
    paths.back() = c.path;
  }
  if (!otherName.empty()) {
    ItemListAddSeparator(list);
    other = ItemListAddText(list, "");
    ItemListSetText(list, other, otherName.c_str());
  }
  ItemListSetCheck(list, ticked ? ticked : other, ITEM_CHECK_MARK);
  return list;
}

char* ExtProgPickProgram(WinHandle dlg, int16_t ctlId, int16_t listNo, char* path) {
  if (ctlId == -1 || ctlId == -2 || !path) return nullptr;
  GdiRect at{};
  if (CtlGetPressedRect(dlg, ctlId, at)) {
    std::vector<std::string> paths;
    int16_t other = 0;
    ItemList list = ExtProgChooserList(listNo, path, paths, other);
    int16_t chosen = PopupChoose(list, &at, 0);
    ItemListFree(list);
    if (chosen == 0) return path;
    if (chosen == other) {
      PathSpec picked{};
      if (FileDlgOpen(dlg, picked, OPEN_KIND_PROGRAM) != 1) return nullptr;
      TakePath(path, PathGetFullName(picked));
    } else if (chosen <= static_cast<int16_t>(paths.size()) && !paths[chosen - 1].empty()) {
      // Located again by its file name, as the desktop finds it now.
      PathSpec spec{};
      PathSplit(spec, FileNameOf(paths[chosen - 1]).c_str());
      TakePath(path,
               ExtProgLocate(spec) == 0 ? std::string(PathGetFullName(spec)) : paths[chosen - 1]);
    }
  }
  ShowProgramName(dlg, ctlId, path);
  return path;
}

bool ExtProgOpenBrowser(const char* path) {
  return ExtProgOpenWith(gPrefs.webBrowser, path);
}

int16_t ExtProgOpenResult(WinHandle, const char* name, int16_t code) {
  switch (code) {
  case 55: {
    PathSpec spec{};
    std::string file = WordProcessorFolder() + (name ? name : "");
    PathSplit(spec, file.c_str());
    PathSetExt(spec, gOutDest == OUT_WORDPROC_TEXT ? "doc" : "rtf");
    std::string document = PathGetFullName(spec);
    if (OsPathExists(document)) ExtProgOpenWith(gPrefs.wordProcessor, document.c_str());
    return 0;
  }
  case 56:
    if (name && name[0] == '/') ExtProgOpenBrowser(name);
    return 0;
  case 99: {
    std::string data = ProgramFolderFile(name ? name : "");
    std::string program = ChartProgram();
    // Without a charting program the chart data stays where it was written, and the user is
    // told where that is.
    if (program.empty() || !ExtProgRunCommand(program.c_str(), data.c_str()))
      MsgBoxShowText(MSG_CHART_DATA_WRITTEN, PathForDisplay(data.c_str()).c_str());
    return 0;
  }
  default: return 0;
  }
}

void ExtProgRunChart() {
  std::string program = ChartProgram();
  if (program.empty() || !ExtProgRunCommand(program.c_str(), nullptr)) {
    WinMessageBeep(0);
    FrameSetStatusNotice("The charting program is not in the program folder.");
  }
}

int16_t WelcomeDlgLogic(WinHandle dlg, int16_t code) {
  switch (code) {
  case DLG_INIT:
    ExtProgPickProgram(dlg, 101, 15, gPrefs.webBrowser);
    ExtProgPickProgram(dlg, 100, 14, gPrefs.wordProcessor);
    UiCenterWindow(dlg);
    return 0;
  case 100: ExtProgPickProgram(dlg, 100, 14, gPrefs.wordProcessor); return 0;
  case 101: ExtProgPickProgram(dlg, 101, 15, gPrefs.webBrowser); return 0;
  case 1:
  case 2: return 1;
  default: return 0;
  }
}

void ExtProgInstall() {
  DlgLogicInstall(189, DlgLogicAdapt<WelcomeDlgLogic>);
  PickListServices pick = PickListGetServices();
  pick.wordProcessorPath = [] { return static_cast<const char*>(gPrefs.wordProcessor); };
  pick.browserPath = [] { return static_cast<const char*>(gPrefs.webBrowser); };
  PickListInstallServices(pick);
}
