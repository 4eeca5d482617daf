// The file dialogs by kind over the program's own Open and Save dialog: the kinds' strings,
// their first folder, and the hooks of the kinds that add or relabel controls.
#include "ui/file_dialogs.h"

#include "platform/dlg.h"
#include "platform/os_file.h"
#include "platform/os_system.h"
#include "platform/resource.h"
#include "platform/win.h"
#include "ui/dialog_shell.h"
#include "ui/file_box.h"
#include "ui/file_dialogs_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

char gStartFolder[PATH_FULL_MAX + 1];

namespace {

constexpr int32_t kExtraLabel = 101, kSelect = 100, kCopyType = 100;

std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t bar = text.find('|', at);
    if (bar == std::string::npos) bar = text.size();
    out.push_back(text.substr(at, bar - at));
    at = bar + 1;
  }
  return out;
}

// Title and default extension of string base + kind, and the filters of base + 20 + kind.
void Prepare(FileBoxRequest& r, int16_t base, int16_t kind) {
  std::string head, filters;
  ResGetString(static_cast<uint16_t>(base + kind), head);
  std::vector<std::string> h = Pieces(head);
  r.title = h.size() > 0 ? h[0] : "";
  r.defaultExt = h.size() > 1 ? h[1] : "";
  if (ResGetString(static_cast<uint16_t>(base + 20 + kind), filters)) {
    filters = filters.substr(0, 700);
    std::vector<std::string> f = Pieces(filters);
    for (size_t i = 0; i + 1 < f.size(); i += 2)
      r.filters.emplace_back(f[i], f[i + 1]);
    if (f.size() % 2 == 1 && !f.back().empty()) r.filters.emplace_back(f.back(), "*");
  }
}

// Where the dialogs begin: the folder current at start-up, unless that was the program's own
// folder or the root (where a desktop starts programs), then the user's documents.
std::string StartFolder() {
  std::string start = gStartFolder[0] ? gStartFolder : OsCurrentFolder();
  std::string program = OsDefaultProgramFolder();
  if (start == "/" || start == program || !OsIsFolder(start)) return OsDocumentsFolder();
  return start;
}

// Control placement in the box's client coordinates.
WinRect Place(WinHandle box, int32_t id) {
  WinRect r{};
  WinHandle w = DlgGetItem(box, id);
  if (!w) return r;
  WinGetWindowRect(w, &r);
  WinPoint a{r.left, r.top}, b{r.right, r.bottom};
  WinScreenToClient(box, &a);
  WinScreenToClient(box, &b);
  return WinRect{a.x, a.y, b.x, b.y};
}

void MoveTo(WinHandle box, int32_t id, const WinRect& r) {
  if (WinHandle w = DlgGetItem(box, id))
    WinMove(w, r.left, r.top, r.right - r.left, r.bottom - r.top, true);
}

void Show(WinHandle box, int32_t id, bool on) {
  if (WinHandle w = DlgGetItem(box, id)) WinShow(w, on ? SW_SHOW : SW_HIDE);
}

int32_t Units(WinHandle box, int32_t units) {
  WinRect r{0, 0, 0, units};
  DlgMapRect(box, &r);
  return r.bottom;
}

// Makes the box's client area end `units` dialog units below the bottom of control id, or of
// "Show hidden files" when that is lower, so the box's own check box is never cut off.
void HeightBelow(WinHandle box, int32_t id, int32_t units) {
  WinRect client{}, window{};
  WinGetClientRect(box, &client);
  WinGetWindowRect(box, &window);
  int32_t lowest = Place(box, id).bottom;
  // Its own style, since the box itself may not be on the screen yet.
  if (WinHandle hidden = DlgGetItem(box, FILEBOX_HIDDEN);
      hidden && (WinGetStyle(hidden) & WS_VISIBLE))
    lowest = std::max(lowest, Place(box, FILEBOX_HIDDEN).bottom);
  int32_t want = lowest + Units(box, units);
  int32_t height = (window.bottom - window.top) + (want - client.bottom);
  WinMove(box, window.left, window.top, window.right - window.left, height, true);
}

// ---- Open kind 1: "New..." and "Upgrade..." where Help would be.
intptr_t OpenFamilyHook(WinHandle box, FileBoxEvent e, int32_t id, int32_t notify, void*) {
  switch (e) {
  case FileBoxEvent::Init:
    Show(box, 8, true);
    Show(box, 9, true);
    return 0;
  case FileBoxEvent::LaidOut: {
    WinRect help = Place(box, FILEBOX_HELP);
    Show(box, FILEBOX_HELP, false);
    int32_t one = Units(box, 1), thirty = Units(box, 30);
    WinRect n{help.left, help.top + one, help.right, help.bottom + one};
    MoveTo(box, 8, n);
    MoveTo(box, 9, WinRect{n.left, n.top + thirty, n.right, n.bottom + thirty});
    HeightBelow(box, 9, 10);
    UiCenterWindow(box);
    return 0;
  }
  case FileBoxEvent::Command:
    if ((id == 8 || id == 9) && notify == BN_CLICKED) FileBoxEnd(box, id);
    return 0;
  default: return 0;
  }
}

// ---- Save kind 2: the copy type beside the name.
struct CopyState {
  int16_t type = 1;
  std::string initialName;
};

void CopyFollowType(WinHandle box, CopyState& s) {
  std::string name = FileBoxGetName(box);
  if (name.rfind(s.initialName, 0) != 0) return; // the user's own name stays
  FileBoxSetName(box, s.initialName + (s.type == 3 ? " Clone" : " Copy"));
  DlgSendItemMessage(box, FILEBOX_NAME, EM_SETSEL, 0, -1);
}

intptr_t SaveCopyHook(WinHandle box, FileBoxEvent e, int32_t id, int32_t notify, void* user) {
  CopyState& s = *static_cast<CopyState*>(user);
  switch (e) {
  case FileBoxEvent::LaidOut: {
    s.type = 1;
    std::string types;
    ResGetString(4413, types);
    for (const std::string& t : Pieces(types))
      DlgSendItemMessage(box, kCopyType, CB_ADDSTRING, 0, reinterpret_cast<LParam>(t.c_str()));
    DlgSendItemMessage(box, kCopyType, CB_SETCURSEL, 0, 0);
    s.initialName = FileBoxGetName(box);
    FileBoxSetName(box, s.initialName + " Copy");
    WinRect types_ = Place(box, FILEBOX_TYPES);
    Show(box, FILEBOX_TYPES, false);
    Show(box, FILEBOX_HELP, false);
    DlgSetItemText(box, FILEBOX_TYPE_LABEL, "Type:");
    WinRect combo = Place(box, kCopyType);
    MoveTo(box, kCopyType,
           WinRect{types_.left, types_.top, types_.right, types_.top + (combo.bottom - combo.top)});
    HeightBelow(box, 2, 10);
    UiCenterWindow(box);
    return 0;
  }
  case FileBoxEvent::Command:
    if (id == kCopyType && notify == CBN_SELCHANGE) {
      s.type = static_cast<int16_t>(DlgSendItemMessage(box, kCopyType, CB_GETCURSEL, 0, 0) + 1);
      CopyFollowType(box, s);
    }
    return 0;
  default: return 0;
  }
}

// ---- Save kinds 4 and 9: the name box alone, relabelled; kind 9 answers a folder.
struct RelabelState {
  int16_t kind;
};

intptr_t RelabelHook(WinHandle box, FileBoxEvent e, int32_t, int32_t, void* user) {
  int16_t kind = static_cast<RelabelState*>(user)->kind;
  switch (e) {
  case FileBoxEvent::LaidOut: {
    WinRect types = Place(box, FILEBOX_TYPES), name = Place(box, FILEBOX_NAME);
    Show(box, FILEBOX_TYPES, false);
    Show(box, FILEBOX_TYPE_LABEL, false);
    Show(box, FILEBOX_HELP, false);
    DlgSetItemText(box, FILEBOX_NAME_LABEL,
                   kind == 4 ? "Name the text file:" : "Name the Web Folder:");
    MoveTo(box, FILEBOX_NAME_LABEL, name);
    MoveTo(box, FILEBOX_NAME,
           WinRect{types.left, types.top, types.right, types.top + (name.bottom - name.top)});
    UiCenterWindow(box);
    return 0;
  }
  case FileBoxEvent::FileOk:
    if (kind == 9) {
      std::string name = FileBoxGetName(box);
      if (!name.empty() && name.back() != '/' && name.back() != '\\')
        FileBoxSetName(box, name + "/");
    }
    return 0;
  default: return 0;
  }
}

// ---- Folder choosers (custom kinds 5 and 10).
intptr_t FolderHook(WinHandle box, FileBoxEvent e, int32_t id, int32_t notify, void*) {
  switch (e) {
  case FileBoxEvent::LaidOut: {
    WinRect name = Place(box, FILEBOX_NAME), ok = Place(box, 1);
    for (int32_t c : {FILEBOX_TYPES, FILEBOX_NAME, FILEBOX_HELP, FILEBOX_TYPE_LABEL, 1})
      Show(box, c, false);
    DlgSetItemText(box, FILEBOX_NAME_LABEL, "Folder:");
    MoveTo(box, kExtraLabel, name);
    MoveTo(box, kSelect, ok);
    HeightBelow(box, 2, 10);
    DlgSetItemText(box, kExtraLabel, OsNameForDisplay(FileBoxGetFolder(box)));
    UiCenterWindow(box);
    return 0;
  }
  case FileBoxEvent::FolderChanged:
    DlgSetItemText(box, kExtraLabel, OsNameForDisplay(FileBoxGetFolder(box)));
    return 0;
  case FileBoxEvent::Command:
    if (id == kSelect && notify == BN_CLICKED) {
      std::string folder = FileBoxGetFolder(box).substr(0, 200);
      if (!folder.empty() && folder.back() != '/') folder += "/";
      FileBoxSetName(box, OsNameToText(folder));
      WinPostMessage(box, WM_COMMAND, 1, 0);
    }
    return 0;
  default: return 0;
  }
}

int16_t Answer(const FileBoxRequest& r, int32_t code, PathSpec& out) {
  if (code == 1) PathSplit(out, r.name.c_str());
  return static_cast<int16_t>(code);
}

} // namespace

int16_t FileDlgOpen(WinHandle owner, PathSpec& out, int16_t kind) {
  if (kind < 1 || kind > 9 || kind == 2) return 0;
  FileBoxRequest r;
  r.owner = owner ? owner : WinGetActive();
  Prepare(r, 4000, kind);
  r.folder = StartFolder();
  if (kind == 5) r.folder = OsDocumentsFolder();
  if (kind == 6) {
    char graphics[PATH_FULL_MAX + 1];
    PathGetProgramSubfolder(graphics, PATH_SUB_GRAPHICS);
    r.folder = OsIsFolder(graphics) ? graphics : OsDocumentsFolder();
  }
  if (kind == 1) r.extraTemplate = 603, r.hook = OpenFamilyHook;
  return Answer(r, FileBoxRun(r), out);
}

int16_t FileDlgSave(WinHandle owner, PathSpec& spec, const char* initialName, int16_t kind) {
  if (kind < 1 || kind > 10) return 0;
  FileBoxRequest r;
  r.owner = owner ? owner : WinGetActive();
  r.save = true;
  Prepare(r, 4100, kind);
  if (initialName && *initialName) PathSplit(spec, initialName);
  if (kind == 4 && spec.ext[0]) r.defaultExt = spec.ext;
  if (kind == 9) r.defaultExt.clear();
  r.folder = spec.folder[0] && OsIsFolder(spec.folder) ? spec.folder : StartFolder();
  std::string start = initialName ? initialName : "";
  if (kind == 9 || kind == 10) {
    start = spec.name;
  } else if (!start.empty()) {
    // The name box shows the file's name (without the kind's own extension, which a name
    // without one gets back); its folder is where the box begins.
    start = spec.name;
    if (spec.ext[0] && strcasecmp(spec.ext, r.defaultExt.c_str()) != 0)
      start += std::string(".") + spec.ext;
  }
  r.name = OsNameToText(start);
  CopyState copy;
  RelabelState relabel{kind};
  if (kind == 2) r.extraTemplate = 600, r.hook = SaveCopyHook, r.user = &copy;
  if (kind == 4 || kind == 9) r.hook = RelabelHook, r.user = &relabel;
  int32_t code = FileBoxRun(r);
  if (code != 1) return static_cast<int16_t>(code);
  PathSplit(spec, r.name.c_str());
  if (kind == 2) return copy.type == 3 ? 12 : copy.type == 2 ? 11 : 1;
  return 1;
}

int16_t FileDlgOpenCustom(WinHandle owner, PathSpec& out, int16_t kind) {
  if (kind != 2 && kind != 5 && kind != 10) return 0;
  if (kind == 2) return FileDlgOpenEarlier(owner, out);
  FileBoxRequest r;
  r.owner = owner;
  Prepare(r, 4000, kind);
  r.folder = StartFolder();
  r.mustExist = false;
  r.extraTemplate = 602;
  r.hook = FolderHook;
  return Answer(r, FileBoxRun(r), out);
}
