// The dialog that lists the family files of the program's earlier edition: every settings
// file (".rcx") of a folder and of its subfolders one level down, with each family's title,
// its counts and when it was last changed.
#include "core/file.h"
#include "platform/dlg.h"
#include "platform/os_file.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "ui/dialog_shell.h"
#include "ui/file_dialogs.h"
#include "ui/file_dialogs_internal.h"
#include "ui/progress.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// Runs a modal list of settings files, from which one path goes back to the caller.
// FileDlgOpenEarlier puts the dialog's state on its stack and publishes it through gEarlier, where
// EarlierProc picks it up. Fill scans the folder and its subfolders, builds tab-separated lines
// with FileDlgEarlierLine and loads both list boxes; EnterFolder changes the folder and calls Fill
// again. Rows are mapped back to data purely by index, so the vectors and the list boxes have to
// stay in the same order.
constexpr int32_t kNameLabel = 1090, kName = 102, kCount = 103, kFamilies = 101, kDetails = 104,
                  kFolder = 1088, kFolders = 1121, kDrives = 1137, kFileBox = 1152, kNew = 8,
                  kHelp = 1038;

// The row number in the family list indexes lines directly, and a row in the folder list indexes
// subfolders after allowing for the "[..]" row. A sorting list box would break both mappings.
struct Earlier {
  std::string folder;
  std::vector<std::string> lines, subfolders;
  PathSpec* out = nullptr;
};
// Set for the duration of DlgBoxParam; while it is null, EarlierProc answers 0 to whatever it
// receives.
Earlier* gEarlier = nullptr;

// Counts fields from 0: in "Smith\t/x/a.rcx\tInfo", n = 1 skips one tab and yields "/x/a.rcx". A
// line with too few tabs, such as the empty line of a file that could not be opened, yields "".
std::string Field(const std::string& line, int n) {
  size_t at = 0;
  for (int i = 0; i < n; ++i) {
    at = line.find('\t', at);
    if (at == std::string::npos) return "";
    ++at;
  }
  size_t end = line.find('\t', at);
  return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Appends to lines without clearing them, so Fill can call it once per folder. Sorting is done
// within the one folder, ignoring case, which keeps the files of different folders in separate
// runs.
void AddFilesOf(Earlier& e, const std::string& folder) {
  OsFindEntry f;
  std::vector<std::string> names;
  if (OsFind h = OsFindFirst(folder, "*.rcx", f)) {
    do {
      if (!f.isFolder) names.push_back(f.name);
    } while (OsFindNext(h, f));
    OsFindClose(h);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  });
  for (const std::string& n : names)
    e.lines.push_back(FileDlgEarlierLine(folder, n));
}

void ShowDetails(WinHandle hDlg, Earlier& e) {
  // With no selection the list box answers a negative LB_ERR, which the range check below turns
  // into empty details.
  int32_t i = static_cast<int32_t>(DlgSendItemMessage(hDlg, kFamilies, LB_GETCURSEL, 0, 0));
  std::string details =
      i >= 0 && i < static_cast<int32_t>(e.lines.size()) ? Field(e.lines[i], 2) : "";
  std::replace(details.begin(), details.end(), '\n', '\r');
  DlgSetItemText(hDlg, kDetails, details);
}

void Fill(WinHandle hDlg, Earlier& e) {
  BusySetCursor(-1);
  e.lines.clear();
  DlgSendItemMessage(hDlg, kFamilies, LB_RESETCONTENT, 0, 0);
  AddFilesOf(e, e.folder);
  e.subfolders.clear();
  OsFindEntry f;
  if (OsFind h = OsFindFirst(e.folder, "*", f)) {
    do {
      // Skipping names that start with a dot drops "." and ".." as well as hidden folders; with
      // "." listed, the folder's own files would appear twice.
      if (f.isFolder && f.name[0] != '.') e.subfolders.push_back(f.name);
    } while (OsFindNext(h, f));
    OsFindClose(h);
  }
  std::sort(e.subfolders.begin(), e.subfolders.end(),
            [](const std::string& a, const std::string& b) {
              return strcasecmp(a.c_str(), b.c_str()) < 0;
            });
  for (const std::string& sub : e.subfolders)
    AddFilesOf(e, Join(e.folder, sub));
  for (const std::string& line : e.lines)
    DlgSendItemMessage(hDlg, kFamilies, LB_ADDSTRING, 0, reinterpret_cast<LParam>(line.c_str()));
  size_t n = e.lines.size();
  char count[64];
  if (n == 0)
    std::snprintf(count, sizeof count, "No family files in this directory.");
  else if (n == 1)
    std::snprintf(count, sizeof count, "1 family file located.");
  else
    std::snprintf(count, sizeof count, "%d family files located.", static_cast<int>(n));
  DlgSetItemText(hDlg, kCount, count);
  DlgSetItemText(hDlg, kFolder, OsNameForDisplay(e.folder));
  DlgSendItemMessage(hDlg, kFolders, LB_RESETCONTENT, 0, 0);
  // This row has to come first: EnterFolder takes row 0 as the way up whenever the folder is not
  // "/".
  if (e.folder != "/")
    DlgSendItemMessage(hDlg, kFolders, LB_ADDSTRING, 0, reinterpret_cast<LParam>("[..]"));
  for (const std::string& sub : e.subfolders) {
    std::string shown = "[" + OsNameForDisplay(sub) + "]";
    DlgSendItemMessage(hDlg, kFolders, LB_ADDSTRING, 0, reinterpret_cast<LParam>(shown.c_str()));
  }
  BusySetCursor(0);
  // Programmatic selection sends no LBN_SELCHANGE, so the details are refreshed by hand.
  DlgSendItemMessage(hDlg, kFamilies, LB_SETCURSEL, 0, 0);
  ShowDetails(hDlg, e);
}

void EnterFolder(WinHandle hDlg, Earlier& e) {
  int32_t i = static_cast<int32_t>(DlgSendItemMessage(hDlg, kFolders, LB_GETCURSEL, 0, 0));
  if (i < 0) return;
  // One when the "[..]" row is present. In "/a" with subfolders x and y, row 2 becomes index 1 and
  // opens "/a/y"; in "/" the same y is row 1 and nothing is subtracted.
  int32_t up = e.folder != "/" ? 1 : 0;
  if (up && i == 0) {
    size_t slash = e.folder.find_last_of('/');
    // Cuts off the last component: "/a/b" becomes "/a". For "/a" the slash is at 0 and the cut
    // would leave an empty string, so the root is set explicitly.
    e.folder = slash == 0 || slash == std::string::npos ? "/" : e.folder.substr(0, slash);
  } else if (i - up < static_cast<int32_t>(e.subfolders.size())) {
    e.folder = Join(e.folder, e.subfolders[static_cast<size_t>(i - up)]);
  }
  Fill(hDlg, e);
}

intptr_t EarlierProc(WinHandle hDlg, uint32_t msg, WParam wParam, LParam) {
  Earlier* e = gEarlier;
  if (!e) return 0;
  switch (msg) {
  case WM_INITDIALOG: {
    for (int32_t id : {kNameLabel, kName, kNew})
      if (WinHandle w = DlgGetItem(hDlg, id)) WinShow(w, SW_HIDE);
    int32_t stops[2] = {200, 250};
    DlgSendItemMessage(hDlg, kFamilies, LB_SETTABSTOPS, 2, reinterpret_cast<LParam>(stops));
    DlgSendItemMessage(hDlg, kDrives, CB_ADDSTRING, 0, reinterpret_cast<LParam>("/"));
    DlgSendItemMessage(hDlg, kDrives, CB_SETCURSEL, 0, 0);
    UiCenterWindow(hDlg);
    Fill(hDlg, *e);
    WinSetFocus(DlgGetItem(hDlg, kFamilies));
    // Answering 0 tells the dialog manager to leave the focus where it was just set.
    return 0;
  }
  case WM_COMMAND: {
    int32_t id = WinLoWord(wParam), notify = WinHiWord(wParam);
    switch (id) {
    case IDOK: {
      int32_t i = static_cast<int32_t>(DlgSendItemMessage(hDlg, kFamilies, LB_GETCURSEL, 0, 0));
      // With nothing selected, OK is swallowed and the dialog stays open.
      if (i < 0 || i >= static_cast<int32_t>(e->lines.size())) return 1;
      std::string path = Field(e->lines[static_cast<size_t>(i)], 1);
      DlgSetItemText(hDlg, kFileBox, path);
      PathSplit(*e->out, path.c_str());
      DlgEnd(hDlg, 1);
      return 1;
    }
    case IDCANCEL: DlgEnd(hDlg, 2); return 1;
    // The dialog manager opens the dialog's help page, as F1 does.
    case kHelp: WinSendMessage(hDlg, WM_HELP, 0, 0); return 1;
    case kFamilies:
      if (notify == LBN_SELCHANGE) ShowDetails(hDlg, *e);
      // Posted, not sent, so that the list box finishes handling the double click before IDOK ends
      // the dialog.
      if (notify == LBN_DBLCLK) WinPostMessage(hDlg, WM_COMMAND, IDOK, 0);
      return 1;
    case kFolders:
      if (notify == LBN_DBLCLK) EnterFolder(hDlg, *e);
      return 1;
    default: return 0;
    }
  }
  default: return 0;
  }
}

} // namespace

std::string FileDlgEarlierLine(const std::string& folder, const std::string& fileName) {
  PathSpec spec;
  std::string full = Join(folder, fileName);
  PathSplit(spec, full.c_str());
  // The fixed head of the file: title in bytes 0 to 24, a 16-bit version at 25, then 32-bit counts
  // at 29 and 33, the last one ending at byte 37.
  uint8_t head[37] = {};
  FileHandle f = FileOpen(spec, 1);
  if (f == FILE_INVALID) return ""; // still a line, with nothing to show
  int32_t got = FileReadAt(f, 0, head, sizeof head);
  FileClose(f);
  // A short or failed read leaves zeros from the first missing byte on. After 10 bytes, for
  // example, the version reads as 0 and the line takes the second format below.
  if (got < static_cast<int32_t>(sizeof head))
    std::memset(head + std::max(0, got), 0, sizeof head - std::max(0, got));
  // One byte longer than the stored title, so a title filling all 25 bytes is still terminated.
  char title[26] = {};
  std::memcpy(title, head, 25);
  if (!title[0]) std::strcpy(title, "-");
  int16_t version;
  int32_t people, families;
  // Copied with memcpy because these offsets are not aligned for their types.
  std::memcpy(&version, head + 25, 2);
  std::memcpy(&people, head + 29, 4);
  std::memcpy(&families, head + 33, 4);
  char updated[FILE_UPDATE_TEXT_MAX + 1] = {};
  FileLastUpdateText(spec, updated);
  std::string shownFolder = OsNameToText(spec.folder), name = OsNameToText(spec.name),
              ext = OsNameToText(spec.ext);
  char line[1400];
  if (version == 1280)
    std::snprintf(line, sizeof line,
                  "%s\t%s/%s.%s\tIndividuals: %ld\nFamilies: %ld\n%s\nDOS file name: %s.%s\n",
                  title, shownFolder.c_str(), name.c_str(), ext.c_str(), static_cast<long>(people),
                  static_cast<long>(families), updated, name.c_str(), ext.c_str());
  else
    std::snprintf(
        line, sizeof line, "%s\t%s/%s.%s\tDOS File Name: %s.%s\nKinweave 4.2 format\n\n%s", title,
        shownFolder.c_str(), name.c_str(), ext.c_str(), name.c_str(), ext.c_str(), updated);
  return line;
}

int16_t FileDlgOpenEarlier(WinHandle owner, PathSpec& out) {
  Earlier e;
  e.out = &out;
  e.folder = gStartFolder[0] && OsIsFolder(gStartFolder) ? gStartFolder : OsCurrentFolder();
  // The previous state is put back after the dialog, so a nested call does not leave the outer
  // dialog pointing at a finished stack frame.
  Earlier* outer = gEarlier;
  gEarlier = &e;
  PathSpec before = out;
  intptr_t answer = DlgBoxParam(601, owner, EarlierProc, 0);
  gEarlier = outer;
  // Any answer other than 1, including a dialog that could not be opened, restores the caller's
  // spec and is reported as 2.
  if (answer != 1) out = before;
  return answer == 1 ? 1 : 2;
}
