// GATTAB: the tab strip, its tab sets from the string table, its off-screen paint, clicks,
// and the message-filter hook that gives Ctrl+1 to Ctrl+8 to the strip of the dialog they
// were pressed in.
#include "ui/gattab.h"

#include "core/res_strings.h"
#include "core/str_fields.h"
#include "core/str_numbers.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "ui/buttons.h"
#include "ui/ctl_basics.h"
#include "ui/ctl_state.h"
#include "ui/sys_palette.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string_view>

namespace {

struct GatTabState {
  WinHandle window;
  MemHandle table; // 0 until given
  int16_t selected;
};

CtlWindowState<GatTabState> gState;

// The strips alive now, the most recent last. Two can be alive at once (a tabbed dialog and
// one opened from it); a further strip is drawn and clicked but gets no keys.
struct GatTabHookEntry {
  WinHandle dialog, tab;
  WinHook hook;
};
constexpr int16_t kHookSlots = 2;
struct GatTabHooks {
  GatTabHookEntry entries[kHookSlots];
  int16_t count; // invariant: 0..kHookSlots; the hook is installed exactly while count > 0
} gGatTabHooks;

LResult GatTabHookProc(int32_t code, WParam wp, LParam lp);

void HookPush(WinHandle dialog, WinHandle tab) {
  GatTabHooks& h = gGatTabHooks;
  if (h.count >= kHookSlots) return;
  WinHook hook = h.count ? h.entries[0].hook : WinSetHook(WH_MSGFILTER, GatTabHookProc);
  h.entries[h.count++] = GatTabHookEntry{dialog, tab, hook};
}

// Removes the strip's own entry wherever it stands in the stack.
void HookRemove(WinHandle tab) {
  GatTabHooks& h = gGatTabHooks;
  for (int16_t i = 0; i < h.count; ++i) {
    if (h.entries[i].tab != tab) continue;
    WinHook hook = h.entries[i].hook;
    for (int16_t j = i; j + 1 < h.count; ++j)
      h.entries[j] = h.entries[j + 1];
    h.entries[--h.count] = GatTabHookEntry{};
    if (h.count == 0) WinUnhook(hook);
    return;
  }
}

// Reads the leading number of text and drops it with the blanks after it.
int16_t TakeNumber(char* text) {
  int16_t n = StrToShort(text);
  StrDropFirstWord(text);
  return n;
}

// Copies at most max characters of text into out, which is zero-filled and holds max + 1.
void CopyCaption(char* out, const char* text, size_t max) {
  size_t n = strnlen(text, max);
  std::memcpy(out, text, n);
  out[n] = 0;
}

void CommasToBlanks(char* text) {
  for (char* p = text; *p; ++p)
    if (*p == ',') *p = ' ';
}

void Repaint(WinHandle w) {
  WinInvalidateRect(w, nullptr, false);
}

GatTabState ReadState(WinHandle w) {
  GatTabState s{};
  if (MemLocked<GatTabState> p(gState.Get(w)); p) s = *p.get();
  return s;
}

// Selects tab index as the user did: nothing when it already is selected, else the strip
// repaints and tells its dialog.
void UserSelect(WinHandle w, int16_t index) {
  GatTabState s = ReadState(w);
  int16_t id;
  {
    MemLocked<GatTabTable> t(s.table);
    if (!t || index < 0 || index >= t->count) return;
    id = t->entries[index].id;
  }
  if (id == s.selected) return;
  if (MemLocked<GatTabState> p(gState.Get(w)); p) p->selected = id;
  Repaint(w);
  WinPostMessage(WinGetParent(w), WM_COMMAND, WinMakeWParam(WinGetId(w) & 0xFFFF, 0), index);
}

void Line(GdiDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  GdiMoveTo(dc, x0, y0);
  GdiLineTo(dc, x1, y1);
}

void PaintTabs(GdiDC dc, const WinRect& c, const GatTabTable& t, int16_t selected) {
  const int32_t L = c.left, T = c.top, R = c.right, B = c.bottom;
  GdiFillRect(dc, c, GdiGetSysColorBrush(COLOR_BTNFACE));
  GdiSetBkMode(dc, TRANSPARENT);
  GdiSetTextColor(dc, GdiGetSysColor(COLOR_BTNTEXT));
  GdiPen outline = GdiCreatePen(PS_SOLID, 1, gPalette ? GdiPaletteIndex(117) : GdiRgb(0, 0, 0));
  GdiPen light = GdiCreatePen(PS_SOLID, 1, GdiGetSysColor(COLOR_BTNHIGHLIGHT));
  GdiPen shadow = GdiCreatePen(PS_SOLID, 1, GdiGetSysColor(COLOR_BTNSHADOW));
  uint32_t plain = CtlCreateFont(104), bold = CtlCreateFont(105);
  GdiObject oldPen = GdiSelectObject(dc, outline);
  GdiObject oldFont = GdiSelectObject(dc, plain);
  for (int16_t i = 0; i < t.count; ++i) {
    const GatTabEntry& e = t.entries[i];
    const int32_t x = L + t.left + i * (t.width + t.gap), w = t.width;
    const bool isSel = e.id == selected;
    if (isSel) {
      GdiSelectObject(dc, outline);
      Line(dc, x - 1, B - 2, L, B - 2);
      Line(dc, L, B - 1, L, B);
      Line(dc, x + w + 1, B - 2, R - 1, B - 2);
      Line(dc, R - 1, B - 1, R - 1, B);
      GdiSelectObject(dc, light);
      GdiMoveTo(dc, x, B - 1);
      GdiLineTo(dc, L + 1, B - 1);
      GdiLineTo(dc, L + 1, B);
      Line(dc, x + w, B - 1, R - 2, B - 1);
      Line(dc, x + 1, B - 1, x + 1, T + 1);
      Line(dc, x + 1, T + 1, x + w - 1, T + 1);
      GdiSelectObject(dc, shadow);
      Line(dc, R - 2, B - 1, R - 2, B);
      Line(dc, x + w - 1, T + 2, x + w - 1, B);
    }
    GdiSelectObject(dc, isSel ? bold : plain);
    GdiSelectObject(dc, outline);
    GdiMoveTo(dc, x, B - 2);
    GdiLineTo(dc, x, T + 2);
    GdiLineTo(dc, x + 2, T);
    GdiLineTo(dc, x + w - 2, T);
    GdiLineTo(dc, x + w, T + 2);
    GdiLineTo(dc, x + w, B - 1);

    std::string_view caption(e.caption, strnlen(e.caption, sizeof e.caption));
    WinRect q{x + 7, T + 6, x + w - 7, B - 6};
    const int32_t room = q.right - q.left;
    int32_t block = (e.icon ? 15 : 0) + GdiGetTextExtent(dc, caption).cx;
    block = std::min(block, room);
    q.left += room / 2 - block / 2;
    q.right = q.left + block;
    if (e.icon) {
      RwButtDrawIcon(dc, q.left, q.top, static_cast<int16_t>(e.icon));
      q.left += 15;
    }
    if (q.right > q.left)
      GdiDrawText(dc, caption, q, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  }
  GdiSelectObject(dc, oldFont);
  GdiSelectObject(dc, oldPen);
  GdiDeleteObject(outline);
  GdiDeleteObject(light);
  GdiDeleteObject(shadow);
  if (plain) GdiDeleteObject(plain);
  if (bold) GdiDeleteObject(bold);
}

void GatTabPaint(WinHandle w) {
  WinPaintStruct ps;
  GdiDC dc = WinBeginPaint(w, &ps);
  GatTabState s = ReadState(w);
  MemLocked<GatTabTable> t(s.table);
  if (dc && t) {
    WinRect c;
    WinGetClientRect(w, &c);
    GdiDC mem = GdiCreateCompatibleDC(dc);
    GdiBitmap bmp = GdiCreateCompatibleBitmap(dc, c.right, c.bottom);
    GdiObject oldBmp = GdiSelectObject(mem, bmp);
    GdiPalette oldPal = gPalette ? GdiSelectPalette(mem, gPalette, false) : 0;
    if (gPalette) GdiRealizePalette(mem);
    PaintTabs(mem, c, *t.get(), s.selected);
    GdiBitBlt(dc, 0, 0, c.right, c.bottom, mem, 0, 0, SRCCOPY);
    if (oldPal) GdiSelectPalette(mem, oldPal, false);
    GdiSelectObject(mem, oldBmp);
    GdiDeleteObject(bmp);
    GdiDeleteDC(mem);
  }
  WinEndPaint(w, &ps);
}

void GatTabOnClick(WinHandle w, LParam lp) {
  GatTabState s = ReadState(w);
  int32_t x = static_cast<int16_t>(WinLoWord(static_cast<uintptr_t>(lp)));
  int16_t hit = -1;
  {
    MemLocked<GatTabTable> t(s.table);
    if (!t) return;
    for (int16_t i = 0; i < t->count && hit < 0; ++i) {
      int32_t left = t->left + i * (t->width + t->gap);
      if (x >= left && x < left + t->width) hit = i;
    }
  }
  if (hit >= 0) UserSelect(w, hit);
}

bool CtrlDown() {
  return (WinGetKeyState(VK_CONTROL) & 0x8000) != 0;
}

LResult GatTabHookProc(int32_t code, WParam wp, LParam lp) {
  WinHook hook = gGatTabHooks.count ? gGatTabHooks.entries[0].hook : 0;
  if (code < 0) return WinCallNextHook(hook, code, wp, lp);
  auto* m = reinterpret_cast<WinMsg*>(lp);
  if (code == MSGF_DIALOGBOX && m && m->message == WM_KEYDOWN && m->wParam >= '1' &&
      m->wParam <= '8' && CtrlDown()) {
    WinHandle tab = GatTabKeyTarget(WinGetAncestorTop(m->hwnd));
    if (tab) {
      UserSelect(tab, static_cast<int16_t>(m->wParam - '1'));
      return 1;
    }
  }
  return WinCallNextHook(hook, code, wp, lp);
}

} // namespace

WinHandle GatTabKeyTarget(WinHandle dialog) {
  if (!dialog) return 0;
  for (int16_t i = gGatTabHooks.count; i-- > 0;)
    if (gGatTabHooks.entries[i].dialog == dialog) return gGatTabHooks.entries[i].tab;
  return 0;
}

int16_t GatTabLoadTabs(WinHandle hDlg, int32_t ctlId, int16_t setNo, int16_t selectedId) {
  MemHandle h = MemAlloc(sizeof(GatTabTable));
  if (!h) return 0;
  {
    MemLocked<GatTabTable> t(h);
    t->spare = -1;
    char text[RES_STRING_MAX + 1];
    ResLoadString(text, 3000, setNo);
    for (char* p = text; *p; ++p)
      if (*p == '|') *p = '\t';
    char field[STR_FIELD_MAX + 1];
    StrGetField(field, text, 0);
    CommasToBlanks(field);
    t->left = TakeNumber(field);
    t->width = TakeNumber(field);
    t->gap = TakeNumber(field);
    int16_t n = 0;
    for (; n < GATTAB_MAX_TABS; ++n) {
      if (!StrGetField(field, text, static_cast<int16_t>(n + 1)) || !field[0]) break;
      CommasToBlanks(field);
      GatTabEntry& e = t->entries[n];
      e.id = TakeNumber(field);
      e.icon = static_cast<uint16_t>(TakeNumber(field));
      CopyCaption(e.caption, field, GATTAB_CAPTION_SIZE - 1);
    }
    t->count = n;
  }
  GatTabSetTable(DlgGetItem(hDlg, ctlId), h, selectedId);
  return 0;
}

void GatTabSetTable(WinHandle tab, MemHandle table, int16_t selectedId) {
  MemHandle old = 0;
  {
    MemLocked<GatTabState> s(gState.Get(tab));
    if (!s) {
      if (table) MemFree(table); // no strip to own it
      return;
    }
    old = s->table;
    s->table = table;
    s->selected = selectedId;
  }
  if (old && old != table) MemFree(old);
  Repaint(tab);
}

MemHandle GatTabGetTable(WinHandle tab) {
  return ReadState(tab).table;
}

int16_t GatTabGetSel(WinHandle tab) {
  return ReadState(tab).selected;
}

void GatTabSetSel(WinHandle tab, int16_t tabId) {
  {
    MemLocked<GatTabState> s(gState.Get(tab));
    if (!s) return;
    s->selected = tabId;
  }
  Repaint(tab);
}

void GatTabSetCount(WinHandle tab, int16_t count) {
  MemLocked<GatTabTable> t(ReadState(tab).table);
  if (!t) return;
  int16_t filled = 0;
  while (filled < GATTAB_MAX_TABS && t->entries[filled].caption[0])
    ++filled;
  t->count = std::clamp<int16_t>(count, 0, filled);
}

void GatTabSetCaption(WinHandle tab, int16_t index, const char* text) {
  if (index < 0 || index >= GATTAB_MAX_TABS || !text) return;
  MemLocked<GatTabTable> t(ReadState(tab).table);
  if (!t) return;
  char* out = t->entries[index].caption;
  std::memset(out, 0, GATTAB_CAPTION_SIZE);
  CopyCaption(out, text, GATTAB_CAPTION_SIZE - 2);
}

LResult GatTabWndProc(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  switch (msg) {
  case WM_NCCREATE:
    if (!gState.Create(w)) return 0;
    return WinDefProc(w, msg, wp, lp);
  case WM_NCDESTROY: gState.Destroy(w); return WinDefProc(w, msg, wp, lp);
  case WM_CREATE: {
    if (MemLocked<GatTabState> s(gState.Get(w)); s) s->window = w;
    HookPush(WinGetParent(w), w);
    auto* cs = reinterpret_cast<const WinCreateStruct*>(lp);
    int32_t cx = cs ? cs->cx : 0;
    WinSetPos(w, 0, 0, 0, cx, GATTAB_HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
  }
  case WM_DESTROY: {
    HookRemove(w);
    MemHandle table = 0;
    if (MemLocked<GatTabState> s(gState.Get(w)); s) table = s->table, s->table = 0;
    if (table) MemFree(table);
    return 0;
  }
  case WM_PAINT: GatTabPaint(w); return 0;
  case WM_ERASEBKGND: return 1;
  case WM_SETFONT:
  case WM_GETDLGCODE:
  case WM_CHAR:
  case WM_COMMAND: return 0;
  case WM_LBUTTONDOWN: GatTabOnClick(w, lp); return 0;
  default: return WinDefProc(w, msg, wp, lp);
  }
}

void GatTabRegisterClass() {
  WinClass c{};
  c.style = CS_HREDRAW | CS_VREDRAW;
  c.proc = GatTabWndProc;
  c.cursor = WinLoadCursor(IDC_ARROW);
  c.background = GdiGetSysColorBrush(COLOR_BTNFACE);
  c.className = "GATTAB";
  WinRegisterClass(c);
}
