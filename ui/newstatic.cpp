// NEWSTATIC: the label of the program's dialogs. Its option suffix makes it bold (B), centred
// (C) or right-aligned (R), or shows '&' as it is (X); a later text without a suffix keeps
// what the last one set. It draws on the button face and ignores the mouse.
#include "platform/gdi.h"
#include "platform/win.h"
#include "ui/buttons.h"
#include "ui/ctl_basics.h"
#include "ui/ctl_state.h"
#include "ui/ctl_text_block.h"

#include <string>

namespace {

// Invariant: text is 0 or a block holding the text without its suffix; alignment is 0, 1 or
// 2.
struct NewStaticState {
  WinHandle window;
  MemHandle text;
  uint32_t font; // option B: gDialogBoldFont; 0: the default GUI font
  int16_t alignment;
  int32_t noPrefix; // option X
};

CtlWindowState<NewStaticState> gState;

void TakeText(NewStaticState& s, const char* text) {
  std::string t = text ? text : "";
  CtlOptions o{};
  o.font = s.font;
  o.alignment = s.alignment;
  o.flagX = s.noPrefix;
  CtlParseOptions(t.data(), o);
  t.resize(std::char_traits<char>::length(t.c_str()));
  s.font = o.font;
  s.alignment = o.alignment;
  s.noPrefix = o.flagX;
  if (s.text) MemFree(s.text);
  s.text = CtlTextBlockMake(t);
}

void OnPaint(WinHandle w) {
  WinPaintStruct ps;
  GdiDC dc = WinBeginPaint(w, &ps);
  MemHandle h = gState.Get(w);
  if (dc && h) {
    NewStaticState s;
    {
      MemLocked<NewStaticState> p(h);
      s = *p.get();
    }
    WinRect c;
    WinGetClientRect(w, &c);
    GdiFillRect(dc, c, GdiGetSysColorBrush(COLOR_BTNFACE));
    GdiObject old = GdiSelectObject(dc, s.font ? s.font : GdiGetStockObject(DEFAULT_GUI_FONT));
    GdiSetBkMode(dc, TRANSPARENT);
    uint32_t format = DT_VCENTER; // without DT_SINGLELINE: from the top, by its own lines
    if (s.noPrefix) format |= DT_NOPREFIX;
    if (s.alignment == 1) format |= DT_CENTER;
    if (s.alignment == 2) format |= DT_RIGHT;
    MemLocked<char> text(s.text);
    if (text) GdiDrawText(dc, text.get(), c, format);
    GdiSelectObject(dc, old);
  }
  WinEndPaint(w, &ps);
}

} // namespace

LResult NewStaticWndProc(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  switch (msg) {
  case WM_NCCREATE: {
    MemHandle h = gState.Create(w);
    if (!h) return 0;
    if (MemLocked<NewStaticState> s(h); s) s->window = w;
    return WinDefProc(w, msg, wp, lp);
  }
  case WM_NCDESTROY: gState.Destroy(w); return WinDefProc(w, msg, wp, lp);
  case WM_CREATE: {
    auto* cs = reinterpret_cast<const WinCreateStruct*>(lp);
    if (MemLocked<NewStaticState> s(gState.Get(w)); s) {
      s->font = 0, s->alignment = 0, s->noPrefix = 0;
      TakeText(*s.get(), cs ? cs->name : nullptr);
    }
    return 0;
  }
  case WM_DESTROY: {
    MemLocked<NewStaticState> s(gState.Get(w));
    if (s && s->text) MemFree(s->text);
    if (s) s->text = 0;
    return 0;
  }
  case WM_SETTEXT:
    if (!lp) return 0;
    if (MemLocked<NewStaticState> s(gState.Get(w)); s)
      TakeText(*s.get(), reinterpret_cast<const char*>(lp));
    WinInvalidateRect(w, nullptr, true);
    return 0;
  case WM_GETTEXT:
  case WM_GETTEXTLENGTH: {
    MemHandle text = 0;
    if (MemLocked<NewStaticState> s(gState.Get(w)); s) text = s->text;
    return CtlTextBlockAnswer(text, msg == WM_GETTEXTLENGTH, wp, lp);
  }
  case WM_PAINT: OnPaint(w); return 0;
  case WM_ERASEBKGND: return 1;
  case WM_SETFONT: return 0; // only ever the suffix's bold font or the default one
  default: return WinDefProc(w, msg, wp, lp);
  }
}
