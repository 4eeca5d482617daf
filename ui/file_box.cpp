// The program's own Open and Save dialog: built as one dialog template in code (the standard
// controls, then the caller's extra template below them), listing a folder through the
// layer's folder search, with names shown in Windows-1252 and kept as the system's bytes.
#include "ui/file_box.h"

#include "platform/dlg.h"
#include "platform/os_file.h"
#include "platform/os_system.h"
#include "platform/res_dialog.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Runs a modal dialog over a FileBoxRequest that is both input and answer. FileBoxRun repairs the
// request, builds the template and publishes its FileBox through gBox, where the dialog and list
// procedures find it. Each move to another folder goes through ShowFolder, which normalizes the
// path, and Fill, which rebuilds the name vectors and the list boxes together, so that a list
// index picks the matching name. OnOk turns the typed text into a path, checks it, stores it in
// request.name and ends the box with 1; Cancel ends it with 2. The caller's hook is told of the
// main steps and can hold back an OK.
constexpr int16_t kStandardHeight = 190; // dialog units above a caller's template
constexpr int32_t kNameMax = 256;

// Lives on the stack of FileBoxRun and borrows the caller's request. Index i in either vector is
// item i of the matching list box, so the vectors and boxes must change together.
struct FileBox {
  FileBoxRequest* request = nullptr;
  WinHandle window = 0;
  std::string folder;
  std::vector<std::string> folders, files; // the system's bytes, in list order
  bool showHidden = false;
  WinProc folderListProc = nullptr, fileListProc = nullptr;
};

FileBox* gBox = nullptr; // one box at a time

// Without a hook the answer is 0, which OnOk reads as leave to go on.
intptr_t Hook(FileBox& b, FileBoxEvent e, int32_t id = 0, int32_t notify = 0) {
  if (!b.request->hook) return 0;
  return b.request->hook(b.window, e, id, notify, b.request->user);
}

bool CaseLess(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) < 0;
}

std::string Join(const std::string& folder, const std::string& name) {
  // The root already ends in a slash, so "/" and "tmp" give "/tmp", not "//tmp".
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// "/home/a" gives "/home", and "/home" gives "/", which is its own parent. The path must not end
// in a slash: "/home/a/" would give "/home/a".
std::string Parent(const std::string& folder) {
  size_t slash = folder.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return folder.substr(0, slash);
}

// Removes "." and ".." steps and doubled slashes.
std::string Normal(const std::string& path) {
  std::vector<std::string> parts;
  size_t at = 0;
  // The bound includes size() so that the text after the last slash is handled too; at then
  // becomes size() + 1 and the loop ends.
  while (at <= path.size()) {
    size_t next = path.find('/', at);
    if (next == std::string::npos) next = path.size();
    std::string part = path.substr(at, next - at);
    if (part == "..") {
      // A ".." at the root has nothing to remove and is ignored. The work is on text alone,
      // without looking at the disk: "/a/./b//../c" becomes "/a/c".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = next + 1;
  }
  std::string out;
  for (const std::string& p : parts)
    out += "/" + p;
  // The result starts with a slash and, except for the root, has none at the end.
  return out.empty() ? "/" : out;
}

std::string HomeFolder() {
  return OsUserHomeFolder();
}

// A typed name as a path: Windows-1252 text made the system's bytes, "~" the home folder,
// a relative name taken in the shown folder.
std::string TypedPath(const FileBox& b, const std::string& typed) {
  std::string name = OsNameFromText(typed);
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.rfind("~", 0) == 0) name = HomeFolder() + name.substr(1);
  if (name.empty() || name[0] != '/') name = Join(b.folder, name);
  // Normal drops a closing slash, so it is noted first and put back. OnOk reads it as "answer with
  // this folder": "docs/" typed in "/home/a" gives "/home/a/docs/", while "docs" would enter the
  // folder.
  bool folderAnswer = !name.empty() && name.back() == '/';
  std::string normal = Normal(name);
  return folderAnswer && normal != "/" ? normal + "/" : normal;
}

// Splits the chosen filter at its semicolons: "*.c; *.h" gives "*.c" and "*.h". An index outside
// the filters, or a filter with nothing in it, gives "*", so the result has at least one pattern.
std::vector<std::string> Patterns(const FileBox& b) {
  std::vector<std::string> out;
  const auto& filters = b.request->filters;
  int32_t i = b.request->filterIndex;
  std::string list = i >= 0 && i < static_cast<int32_t>(filters.size()) ? filters[i].second : "*";
  size_t at = 0;
  while (at <= list.size()) {
    size_t next = list.find(';', at);
    if (next == std::string::npos) next = list.size();
    std::string p = list.substr(at, next - at);
    while (!p.empty() && p.front() == ' ')
      p.erase(0, 1);
    // Taken literally, "*.*" would miss names without a dot.
    if (!p.empty()) out.push_back(p == "*.*" ? "*" : p);
    at = next + 1;
  }
  if (out.empty()) out.push_back("*");
  return out;
}

// Reads the folder afresh and rebuilds both lists. Folders are searched with "*" whatever the file
// type, so the user can still move about when no file matches. A search that finds nothing leaves
// its list empty.
void Fill(FileBox& b) {
  b.folders.clear();
  b.files.clear();
  OsFindEntry e;
  if (OsFind f = OsFindFirst(b.folder, "*", e)) {
    do {
      // Skipped even when hidden names are shown; the parent entry is added by hand further down.
      if (e.name == "." || e.name == "..") continue;
      if (!b.showHidden && e.name[0] == '.') continue;
      if (e.isFolder) b.folders.push_back(e.name);
    } while (OsFindNext(f, e));
    OsFindClose(f);
  }
  for (const std::string& pattern : Patterns(b)) {
    if (OsFind f = OsFindFirst(b.folder, pattern, e)) {
      do {
        if (e.isFolder || (!b.showHidden && e.name[0] == '.')) continue;
        // A file can match several patterns, as "a.c" does with "*.c;a*", but is listed once.
        if (std::find(b.files.begin(), b.files.end(), e.name) == b.files.end())
          b.files.push_back(e.name);
      } while (OsFindNext(f, e));
      OsFindClose(f);
    }
  }
  std::sort(b.folders.begin(), b.folders.end(), CaseLess);
  std::sort(b.files.begin(), b.files.end(), CaseLess);
  // Added after sorting so that it stays on top. The root has no parent to offer.
  if (b.folder != "/") b.folders.insert(b.folders.begin(), "..");
  WinHandle w = b.window;
  DlgSendItemMessage(w, FILEBOX_FOLDERS, LB_RESETCONTENT, 0, 0);
  // The boxes are made without a sorting style and keep this order, which the index lookups depend
  // on. They get display text, while the vectors keep the names needed to open files.
  for (const std::string& f : b.folders) {
    std::string shown = f == ".." ? std::string("[..]") : "[" + OsNameForDisplay(f) + "]";
    DlgSendItemMessage(w, FILEBOX_FOLDERS, LB_ADDSTRING, 0,
                       reinterpret_cast<LParam>(shown.c_str()));
  }
  DlgSendItemMessage(w, FILEBOX_FILES, LB_RESETCONTENT, 0, 0);
  for (const std::string& f : b.files) {
    std::string shown = OsNameForDisplay(f);
    DlgSendItemMessage(w, FILEBOX_FILES, LB_ADDSTRING, 0, reinterpret_cast<LParam>(shown.c_str()));
  }
  DlgSetItemText(w, FILEBOX_FOLDER, OsNameForDisplay(b.folder));
}

void ShowFolder(FileBox& b, const std::string& folder) {
  b.folder = Normal(folder);
  Fill(b);
  // Told after the refill, so a hook asking FileBoxGetFolder gets the new folder.
  Hook(b, FileBoxEvent::FolderChanged);
}

void EnterSelectedFolder(FileBox& b) {
  int32_t i =
      static_cast<int32_t>(DlgSendItemMessage(b.window, FILEBOX_FOLDERS, LB_GETCURSEL, 0, 0));
  if (i < 0 || i >= static_cast<int32_t>(b.folders.size())) return;
  const std::string& name = b.folders[static_cast<size_t>(i)];
  // name refers into b.folders, which Fill clears. Parent or Join has built its own string by
  // then, but name must not be used after this call.
  ShowFolder(b, name == ".." ? Parent(b.folder) : Join(b.folder, name));
  // The refill removed the selection; choosing the first entry lets the keyboard carry on from
  // there.
  DlgSendItemMessage(b.window, FILEBOX_FOLDERS, LB_SETCURSEL, 0, 0);
}

bool HasExtension(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  // The dot must be in the last part and not open it. "/a/b.txt" has an extension; "/a/.profile"
  // and "/a.b/c" have none. A closing dot counts, so typing "notes." keeps the default extension
  // off.
  return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

int32_t Ask(FileBox& b, const std::string& text, uint32_t type) {
  return DlgMessageBox(b.window, text, b.request->title.empty() ? "File" : b.request->title, type);
}

// OK: a folder is entered, a pattern filters the list, a file is checked and answered.
void OnOk(FileBox& b) {
  if (WinGetFocus() == DlgGetItem(b.window, FILEBOX_FOLDERS)) return EnterSelectedFolder(b);
  // Asked before the name is read, so a hook may still change it with FileBoxSetName. A nonzero
  // answer stops the OK here.
  if (Hook(b, FileBoxEvent::FileOk)) return;
  std::string typed = DlgGetItemTextString(b.window, FILEBOX_NAME);
  while (!typed.empty() && typed.back() == ' ')
    typed.pop_back();
  if (typed.empty()) return;
  if (typed.find_first_of("*?") != std::string::npos) {
    // A pattern replaces the type's for this folder.
    auto& filters = b.request->filters;
    // Added at the end, so the type box's indices still match the filters before it. It goes into
    // the caller's request and remains there after the box closes.
    filters.emplace_back(typed, OsNameFromText(typed));
    b.request->filterIndex = static_cast<int32_t>(filters.size() - 1);
    Fill(b);
    return;
  }
  std::string path = TypedPath(b, typed);
  // The root alone is not taken as an answer; it is entered like any other folder.
  bool folderAnswer = path.size() > 1 && path.back() == '/';
  if (!folderAnswer && OsIsFolder(path)) {
    ShowFolder(b, path);
    DlgSetItemText(b.window, FILEBOX_NAME, "");
    return;
  }
  // Parent needs the path without its closing slash, or it would return the folder itself.
  std::string bare = folderAnswer ? path.substr(0, path.size() - 1) : path;
  if (!OsIsFolder(Parent(bare))) {
    Ask(b,
        OsNameForDisplay(Parent(bare)) +
            "\nThis folder does not exist.\nCheck the name and try again.",
        MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  const std::string& ext = b.request->defaultExt;
  // When saving, a bare "notes" becomes "notes.txt" with the default "txt". When opening, the name
  // as typed comes first, so an existing file without an extension can still be chosen.
  if (!folderAnswer && !ext.empty() && ext != "." && !HasExtension(path) &&
      (b.request->save || !OsPathExists(path)))
    path += "." + ext;
  // This test and the replace question below follow the extension step, so both speak of the path
  // that will be returned.
  if (!b.request->save && !folderAnswer && b.request->mustExist && !OsPathExists(path)) {
    Ask(b, OsNameForDisplay(path) + "\nFile not found.\nCheck the file name and try again.",
        MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (b.request->save && !folderAnswer && OsPathExists(path) &&
      Ask(b, OsNameForDisplay(path) + " already exists.\nDo you want to replace it?",
          MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // A full path in the system's bytes, with a closing slash for a folder answer.
  b.request->name = path;
  DlgEnd(b.window, 1);
}

void OnFileSelected(FileBox& b) {
  int32_t i = static_cast<int32_t>(DlgSendItemMessage(b.window, FILEBOX_FILES, LB_GETCURSEL, 0, 0));
  if (i < 0 || i >= static_cast<int32_t>(b.files.size())) return;
  // The field gets the text form, not the display form, because TypedPath later reads it back
  // through OsNameFromText.
  DlgSetItemText(b.window, FILEBOX_NAME, OsNameToText(b.files[static_cast<size_t>(i)]));
}

// Backspace in either list goes up a folder; Enter in the folder list enters one.
LResult ListProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  // A window procedure gets no pointer to the box, so it is found through gBox.
  FileBox* b = gBox;
  bool folders = b && hwnd == DlgGetItem(b->window, FILEBOX_FOLDERS);
  WinProc old = !b ? nullptr : folders ? b->folderListProc : b->fileListProc;
  if (b && msg == WM_KEYDOWN && wParam == VK_BACK) {
    ShowFolder(*b, Parent(b->folder));
    return 0;
  }
  if (b && msg == WM_KEYDOWN && wParam == VK_RETURN && folders) {
    EnterSelectedFolder(*b);
    return 0;
  }
  if (b && msg == WM_GETDLGCODE && folders) {
    // The list's own flags are kept and the wish for all keys is added. Otherwise the dialog
    // manager would use Enter to press the default button and the branch above wouldn't see it.
    LResult code = old ? WinCallProc(old, hwnd, msg, wParam, lParam) : 0;
    return code | DLGC_WANTALLKEYS;
  }
  return old ? WinCallProc(old, hwnd, msg, wParam, lParam) : WinDefProc(hwnd, msg, wParam, lParam);
}

intptr_t BoxProc(WinHandle hDlg, uint32_t msg, WParam wParam, LParam) {
  FileBox* b = gBox;
  if (!b) return 0;
  switch (msg) {
  case WM_INITDIALOG: {
    // Comes first, since Fill, Hook and the other helpers reach the controls through b->window.
    b->window = hDlg;
    WinSetText(hDlg, b->request->title);
    DlgSetItemText(hDlg, 1, b->request->save ? "&Save" : "&Open");
    for (const auto& f : b->request->filters)
      DlgSendItemMessage(hDlg, FILEBOX_TYPES, CB_ADDSTRING, 0,
                         reinterpret_cast<LParam>(f.first.c_str()));
    // An index of 7 with three filters becomes 2, and a negative one becomes 0. The inner max
    // keeps the upper bound from falling below the lower one.
    int32_t index = std::clamp<int32_t>(
        b->request->filterIndex, 0, std::max<int32_t>(0, int32_t(b->request->filters.size()) - 1));
    b->request->filterIndex = index;
    DlgSendItemMessage(hDlg, FILEBOX_TYPES, CB_SETCURSEL, static_cast<WParam>(index), 0);
    DlgSetItemText(hDlg, FILEBOX_NAME, b->request->name);
    b->folderListProc = WinSetProc(DlgGetItem(hDlg, FILEBOX_FOLDERS), ListProc);
    b->fileListProc = WinSetProc(DlgGetItem(hDlg, FILEBOX_FILES), ListProc);
    // Runs before request->folder is read, so a start folder set by the hook still counts;
    // FileBoxGetFolder is empty at this point. LaidOut follows once the lists are filled.
    Hook(*b, FileBoxEvent::Init);
    b->folder = Normal(b->request->folder);
    Fill(*b);
    Hook(*b, FileBoxEvent::LaidOut);
    // Returning 0 afterwards tells the dialog manager that the focus has been set, so it doesn't
    // choose a control itself.
    WinSetFocus(DlgGetItem(hDlg, FILEBOX_NAME));
    return 0;
  }
  case WM_COMMAND: {
    int32_t id = WinLoWord(wParam), notify = WinHiWord(wParam);
    switch (id) {
    case 1: OnOk(*b); return 1;
    // request.name stays as the caller gave it, though the filter index may have changed.
    case 2: DlgEnd(hDlg, 2); return 1;
    case FILEBOX_UP: ShowFolder(*b, Parent(b->folder)); return 1;
    case FILEBOX_HIDDEN:
      b->showHidden = DlgIsButtonChecked(hDlg, FILEBOX_HIDDEN) == BST_CHECKED;
      Fill(*b);
      return 1;
    case FILEBOX_FOLDERS:
      if (notify == LBN_DBLCLK) EnterSelectedFolder(*b);
      return 1;
    case FILEBOX_FILES:
      if (notify == LBN_SELCHANGE) OnFileSelected(*b);
      // The name field must hold the clicked file before OnOk reads it.
      if (notify == LBN_DBLCLK) OnFileSelected(*b), OnOk(*b);
      return 1;
    case FILEBOX_TYPES:
      if (notify == CBN_SELCHANGE) {
        b->request->filterIndex =
            static_cast<int32_t>(DlgSendItemMessage(hDlg, FILEBOX_TYPES, CB_GETCURSEL, 0, 0));
        Fill(*b);
      }
      return 1;
    default:
      // Reached by the controls of the caller's extra template and by the Help button.
      if (id != FILEBOX_NAME && id != FILEBOX_FOLDER) Hook(*b, FileBoxEvent::Command, id, notify);
      return 1;
    }
  }
  case WM_DESTROY:
    // The lists keep their own procedures for their last messages.
    if (WinHandle l = DlgGetItem(hDlg, FILEBOX_FOLDERS); l && b->folderListProc)
      WinSetProc(l, b->folderListProc);
    if (WinHandle l = DlgGetItem(hDlg, FILEBOX_FILES); l && b->fileListProc)
      WinSetProc(l, b->fileListProc);
    return 0;
  default: return 0;
  }
}

ResDlgItem Item(const char* klass, uint32_t style, int32_t id, int16_t x, int16_t y, int16_t cx,
                int16_t cy, const char* text = "") {
  ResDlgItem i;
  i.klass = klass;
  i.style = WS_CHILD | WS_VISIBLE | style;
  i.id = id, i.x = x, i.y = y, i.cx = cx, i.cy = cy;
  i.text.text = text;
  return i;
}

// The order of the items is the tab order, and each label stands right before its control because
// a label's mnemonic moves the focus to the next control that can take it.
ResDlgTemplate Layout(const FileBoxRequest& r) {
  ResDlgTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.cx = 282, t.cy = kStandardHeight;
  t.hasFont = true;
  t.pointSize = 8;
  t.faceName = "Helv";
  auto& it = t.items;
  it.push_back(Item("STATIC", SS_LEFT, -1, 6, 8, 40, 9, "Look in:"));
  it.push_back(Item("STATIC", SS_LEFTNOWORDWRAP, FILEBOX_FOLDER, 48, 8, 176, 9));
  it.push_back(Item("BUTTON", BS_PUSHBUTTON | WS_TABSTOP, FILEBOX_UP, 228, 5, 48, 14, "&Up"));
  it.push_back(Item("STATIC", SS_LEFT, -1, 6, 24, 100, 9, "&Folders:"));
  it.push_back(Item("LISTBOX", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, FILEBOX_FOLDERS, 6,
                    34, 128, 100));
  it.push_back(Item("STATIC", SS_LEFT, -1, 140, 24, 100, 9, "Fi&les:"));
  it.push_back(Item("LISTBOX", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, FILEBOX_FILES, 140,
                    34, 136, 100));
  it.push_back(Item("STATIC", SS_LEFT, FILEBOX_NAME_LABEL, 6, 142, 62, 9, "File &name:"));
  it.push_back(
      Item("EDIT", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, FILEBOX_NAME, 70, 140, 150, 12));
  it.push_back(Item("BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, 1, 228, 139, 48, 14, "&Open"));
  it.push_back(Item("STATIC", SS_LEFT, FILEBOX_TYPE_LABEL, 6, 160, 62, 9, "Files of &type:"));
  it.push_back(Item("COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, FILEBOX_TYPES, 70, 158,
                    150, 80));
  it.push_back(Item("BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 2, 228, 157, 48, 14, "Cancel"));
  it.push_back(Item("BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, FILEBOX_HIDDEN, 70, 176, 120, 10,
                    "Show &hidden files"));
  ResDlgItem help =
      Item("BUTTON", BS_PUSHBUTTON | WS_TABSTOP, FILEBOX_HELP, 228, 174, 48, 14, "&Help");
  // Item makes controls visible, so the flag is taken off again: Help exists but stays hidden
  // until it is shown.
  help.style &= ~WS_VISIBLE;
  it.push_back(help);
  ResDlgTemplate extra;
  if (r.extraTemplate && ResLoadDialog(r.extraTemplate, extra)) {
    for (ResDlgItem i : extra.items) {
      // Moves the caller's controls below the standard part: y 10 becomes 200, and an extra height
      // of 60 makes the box 250 high. The width stays at 282, so the extra controls must fit in
      // it.
      i.y = static_cast<int16_t>(i.y + kStandardHeight);
      it.push_back(i);
    }
    t.cy = static_cast<int16_t>(kStandardHeight + extra.cy);
  }
  return t;
}

} // namespace

int32_t FileBoxRun(FileBoxRequest& request) {
  FileBox box;
  box.request = &request;
  if (request.folder.empty() || !OsIsFolder(request.folder)) {
    request.folder = OsCurrentFolder();
  }
  // Ensures at least one filter, so the type box has an entry to select.
  if (request.filters.empty()) request.filters.emplace_back("All Files (*.*)", "*");
  // A hook may open another box. The outer one is remembered and put back, so its procedures find
  // their own state again.
  FileBox* outer = gBox;
  gBox = &box;
  ResDlgTemplate t = Layout(request);
  WinHandle owner = request.owner ? request.owner : WinGetActive();
  intptr_t answer = DlgBoxIndirectParam(t, owner, BoxProc, 0);
  gBox = outer;
  // A negative result, as when the dialog can't be created, is reported as a cancel.
  return answer < 0 ? 2 : static_cast<int32_t>(answer);
}

// Answers for the innermost running box, whatever handle is passed, and gives an empty string when
// none is open.
std::string FileBoxGetFolder(WinHandle) {
  return gBox ? gBox->folder : std::string();
}

// Returns the field's text as it stands, not yet turned into a path.
std::string FileBoxGetName(WinHandle box) {
  return DlgGetItemTextString(box, FILEBOX_NAME);
}

void FileBoxSetName(WinHandle box, const std::string& name) {
  DlgSetItemText(box, FILEBOX_NAME, name);
}

// Ends the box with the caller's own code, without the checks of OnOk and without storing a name
// in the request.
void FileBoxEnd(WinHandle box, int32_t code) {
  DlgEnd(box, code);
}

WinHandle FileBoxCurrent() {
  return gBox ? gBox->window : 0;
}
