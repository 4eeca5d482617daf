// Tab pages: the one entry point of the tabbed dialogs, the building of a page's controls
// from the binary dialog template in the resources, and their removal.
#include "ui/tab_pages.h"

#include "core/settings_block.h"
#include "platform/dlg.h"
#include "platform/resource.h"
#include "platform/win.h"
#include "ui/dialog_shell.h"
#include "ui/dynalist.h"
#include "ui/gattab.h"
#include "ui/services/page_logic.h"

#include <cstring>
#include <map>
#include <strings.h>
#include <vector>

namespace {

struct PageSlot {
  bool listMode;
  int16_t current;
  int16_t idBase; // subtracted from control ids before they reach a page; 0 in this program
};

// One page state for the program, shared by every tabbed dialog; nested dialogs stack the
// outer ones' state. Invariant: 0 <= gSavedCount <= TAB_PAGE_SAVE_DEPTH.
int32_t gBusy;
PageSlot gPage;
PageSlot gSaved[TAB_PAGE_SAVE_DEPTH];
int16_t gSavedCount;
int16_t gSavedRefused; // saves refused past the stack; their restores bring back nothing

std::map<uint16_t, std::vector<uint8_t>>& TestTemplates() {
  static std::map<uint16_t, std::vector<uint8_t>> t;
  return t;
}

std::span<const uint8_t> FindTemplate(uint16_t id) {
  auto it = TestTemplates().find(id);
  if (it != TestTemplates().end()) return it->second;
  return ResFindRaw(RT_DIALOG, id);
}

// The template the page is built from: with source citations shown, the Name, Notes, Events,
// Facts and Marriage pages have forms with citation lists.
uint16_t TemplateOf(int16_t page) {
  if (SettingsGetShort(FS_OFF_SHOW_SOURCE_CITATIONS) != 0 &&
      (page == 400 || page == 401 || page == 402 || page == 403 || page == 405))
    return static_cast<uint16_t>(page + 10);
  return static_cast<uint16_t>(page);
}

int16_t SelectedPage(WinHandle host, int16_t selectorId) {
  if (gPage.listMode) {
    int32_t id = 0;
    MemHandle list = DynaListGetHandle(host, selectorId);
    if (!list || DynaListGetSelId(list, &id) != 0) return 0;
    return static_cast<int16_t>(id);
  }
  WinHandle tab = DlgGetItem(host, selectorId);
  return tab ? GatTabGetSel(tab) : 0;
}

// A bounded walk over template bytes: a read past the end fails the walk.
struct Walk {
  std::span<const uint8_t> data;
  size_t pos = 0;
  bool failed = false;

  uint16_t U16() {
    if (pos + 2 > data.size()) return failed = true, 0;
    uint16_t v = static_cast<uint16_t>(data[pos] | data[pos + 1] << 8);
    pos += 2;
    return v;
  }
  uint32_t U32() {
    uint32_t lo = U16();
    return lo | static_cast<uint32_t>(U16()) << 16;
  }
  void Align() { pos = TabPageAlign4(pos); }
  // A zero-ended UTF-16 text into out (outSize bytes); false when it runs past the end.
  bool Text(char* out, int32_t outSize) {
    std::vector<uint16_t> wide;
    for (;;) {
      uint16_t c = U16();
      if (failed) return false;
      wide.push_back(c);
      if (!c) break;
    }
    TabPageWideToAnsi(out, wide.data(), outSize);
    return true;
  }
  // An ordinal (0xFFFF and a number) or a text; ordinal is -1 for a text.
  bool NameOrId(char* out, int32_t outSize, int32_t& ordinal) {
    ordinal = -1;
    out[0] = 0;
    if (pos + 2 <= data.size() && data[pos] == 0xFF && data[pos + 1] == 0xFF) {
      U16();
      ordinal = U16();
      return !failed;
    }
    return Text(out, outSize);
  }
  void Skip(size_t n) {
    if (pos + n > data.size())
      failed = true, pos = data.size();
    else
      pos += n;
  }
};

const char* AtomClass(int32_t atom) {
  switch (atom) {
  case 0x80: return "BUTTON";
  case 0x81: return "EDIT";
  case 0x82: return "STATIC";
  case 0x83: return "LISTBOX";
  case 0x84: return "SCROLLBAR";
  case 0x85: return "COMBOBOX";
  default: return "";
  }
}

// Windows-1252 for U+0080 to U+009F's places: the characters that code page puts there.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char ToAnsi(uint16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == c && c) return static_cast<char>(0x80 + i);
  return '?';
}

} // namespace

size_t TabPageAlign4(size_t offset) {
  return (offset + 3) & ~static_cast<size_t>(3);
}

char* TabPageWideToAnsi(char* out, const uint16_t* wideText, int32_t outSize) {
  if (!out || !wideText || outSize <= 0) return nullptr;
  int32_t n = 0;
  for (; wideText[n] && n < outSize - 1; ++n)
    out[n] = ToAnsi(wideText[n]);
  out[n] = 0;
  return out;
}

int16_t TabPageCreateControls(WinHandle host, uint32_t instance, uint16_t templateId) {
  (void)instance; // one program instance: the window system needs none
  std::span<const uint8_t> bytes = FindTemplate(templateId);
  if (bytes.empty()) return 0;
  Walk w{bytes};
  uint32_t style = w.U32();
  if (style == 0xFFFF0001u) return 0; // the extended form is not a page template's
  w.U32();                            // extended style
  uint16_t count = w.U16();
  w.Skip(8); // position and size
  char name[256];
  int32_t ordinal;
  if (!w.NameOrId(name, sizeof name, ordinal)) return 0; // menu
  if (!w.NameOrId(name, sizeof name, ordinal)) return 0; // class
  if (!w.Text(name, sizeof name)) return 0;              // title
  if (style & DS_SETFONT) {
    w.U16(); // point size
    if (!w.Text(name, sizeof name)) return 0;
  }
  if (w.failed) return 0;

  WinHandle made[TAB_PAGE_MAX_CONTROLS];
  int32_t madeCount = 0;
  int16_t result = 1;
  const uint32_t font = static_cast<uint32_t>(WinSendMessage(host, WM_GETFONT, 0, 0));
  for (uint16_t i = 0; i < count; ++i) {
    if (madeCount == TAB_PAGE_MAX_CONTROLS) {
      result = 0; // no room to keep more in order: the page stops here
      break;
    }
    w.Align();
    uint32_t itemStyle = w.U32();
    w.U32(); // the template's extended style is not used
    int16_t rect[4];
    for (int16_t& v : rect)
      v = static_cast<int16_t>(w.U16());
    uint16_t id = w.U16();
    char klass[81], text[257];
    int32_t classAtom, textOrdinal;
    if (!w.NameOrId(klass, sizeof klass, classAtom)) return 0;
    if (classAtom >= 0) std::strcpy(klass, AtomClass(classAtom));
    if (!w.NameOrId(text, sizeof text, textOrdinal)) return 0;
    if (textOrdinal >= 0) text[0] = 0; // no page has an ordinal title: such a control gets none
    uint16_t extra = w.U16();
    size_t extraAt = w.pos;
    w.Skip(extra);
    if (w.failed) return 0;

    WinRect r{rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3]};
    DlgMapRect(host, &r);
    uint32_t exStyle = WS_EX_NOPARENTNOTIFY;
    if (strcasecmp(klass, "EDIT") == 0) exStyle |= WS_EX_CLIENTEDGE;
    LParam param = extra ? reinterpret_cast<LParam>(bytes.data() + extraAt - 2) : 0;
    WinHandle c = WinCreate(exStyle, klass, text, itemStyle | WS_CHILD, r.left, r.top,
                            r.right - r.left, r.bottom - r.top, host, id, param);
    if (!c) return 0;
    WinSendMessage(c, WM_SETFONT, font, 1);
    made[madeCount++] = c;
  }
  // Above the host's own controls, in template order: the first topmost and first tabbed to.
  for (int32_t i = madeCount; i-- > 0;)
    WinSetPos(made[i], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return result;
}

bool TabPageDestroyChildProc(WinHandle child) {
  if ((WinGetId(child) & 0xFFFF) >= 100) WinDestroy(child);
  return true;
}

void TabPageDestroyControls(WinHandle host) {
  std::vector<WinHandle> children;
  for (WinHandle c = WinGetWindow(host, GW_CHILD); c; c = WinGetWindow(c, GW_HWNDNEXT))
    children.push_back(c);
  for (WinHandle c : children)
    TabPageDestroyChildProc(c);
}

int16_t TabPageDispatch(WinHandle host, int16_t code, int16_t selectorId, intptr_t data) {
  if (gBusy) return 0;
  switch (code) {
  case PAGE_RESET: gPage.listMode = false; return 0;
  case PAGE_RESET_LIST: gPage.listMode = true; return 0;
  case 5022:
  case 5023: return 0;
  case PAGE_SAVE_STATE:
    if (gSavedCount == TAB_PAGE_SAVE_DEPTH) return ++gSavedRefused, 1;
    gSaved[gSavedCount++] = gPage;
    return 0;
  case PAGE_RESTORE_STATE:
    if (gSavedRefused) return --gSavedRefused, 0;
    if (gSavedCount) gPage = gSaved[--gSavedCount];
    return 0;
  default: break;
  }
  ++gBusy;
  int16_t page = SelectedPage(host, selectorId);
  if (page == 0) {
    --gBusy;
    return 0;
  }
  if (code == DLG_INIT) {
    TabPageCreateControls(host, 0, TemplateOf(page));
    gPage.current = page;
  }
  if (code == DLG_DESTROY || code == DLG_SAVE) page = gPage.current;
  if (code < DLG_INIT) code = static_cast<int16_t>(code - gPage.idBase);
  const bool reentrant = code == 102 || code == 103 || selectorId == 20;
  if (reentrant) gBusy = 0;
  int16_t result = page ? PageDispatch(page, host, code, data) : 0;
  if (reentrant) gBusy = 1;
  if (result == DLG_DESTROY) {
    TabPageDestroyControls(host);
    gPage.current = 0;
  }
  --gBusy;
  return result;
}

int16_t TabPageCurrent() {
  return gPage.current;
}

bool TabPageListMode() {
  return gPage.listMode;
}

void TabPageTestTemplate(uint16_t templateId, std::span<const uint8_t> bytes) {
  if (bytes.empty())
    TestTemplates().erase(templateId);
  else
    TestTemplates()[templateId] = std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void TabPageTestReset() {
  gBusy = 0;
  gPage = PageSlot{};
  gSavedCount = gSavedRefused = 0;
  TestTemplates().clear();
}
