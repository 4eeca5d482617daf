// POPUPCTRL: the drop-down button that stands for a value chosen from a list. It shows the
// current choice's text (and an optional icon) with a small downward triangle at its right
// end; a press sends its id to the dialog while the button is still down, and the dialog's
// pick list pops up over it and writes the choice back with a new text. The control keeps
// only the text it shows, never a list or a value.
#include "platform/gdi.h"
#include "platform/win.h"
#include "ui/buttons.h"
#include "ui/ctl_basics.h"
#include "ui/ctl_state.h"
#include "ui/ctl_text_block.h"

#include <array>
#include <cassert>
#include <string>

namespace {

// Invariant: text is 0 or a block holding the text without its suffix; scale is 1.0 unless
// scaled; templateWidth is the width the control was created with and bounds its width
// unless raised.
struct PopupCtrlState {
  MemHandle text;
  uint32_t font; // WM_SETFONT or the suffix's bold font; 0: the default GUI font
  int16_t icon;  // bitmap id, 0: none
  int32_t raised;
  int32_t autoWidth;
  int16_t templateWidth;
  int32_t enabled;
  int32_t scaled;
  float scale;
  WinRect textArea, arrowArea;
};

CtlWindowState<PopupCtrlState> gState;

constexpr GdiColor kWhite = GdiRgb(255, 255, 255), kBlack = GdiRgb(0, 0, 0),
                   kGrey = GdiRgb(128, 128, 128), kLightGrey = GdiRgb(192, 192, 192);
constexpr int32_t kIconIndent = 17;

void SetAreas(PopupCtrlState& s, int32_t width, int32_t height) {
  s.textArea = WinRect{3, 1, width - height - 3, height - 2};
  s.arrowArea = WinRect{width - height - 3, 1, width - 6, height - 2};
}

void Repaint(WinHandle w) {
  WinInvalidateRect(w, nullptr, true);
}

// The text's width in the control's font, scaled to the drawing context's resolution.
int32_t MeasureText(WinHandle w, const PopupCtrlState& s, std::string_view text) {
  GdiDC dc = WinGetDC(w);
  if (!dc) return 0;
  GdiObject old = s.font ? GdiSelectObject(dc, s.font) : 0;
  int32_t width = GdiGetTextExtent(dc, text).cx;
  if (old) GdiSelectObject(dc, old);
  WinReleaseDC(w, dc);
  if (s.scaled) width = static_cast<int32_t>(static_cast<float>(width) * s.scale);
  return width;
}

// Takes a new text: the suffix's letters change only what they name, so a text without one
// keeps the font and icon the control had.
void TakeText(WinHandle w, const char* text) {
  std::string t = text ? text : "";
  int32_t autoWidth = 0;
  int32_t width = 0;
  {
    MemLocked<PopupCtrlState> s(gState.Get(w));
    if (!s) return;
    if (s->text) MemFree(s->text);
    s->text = 0;
    CtlOptions o{};
    o.font = s->font;
    o.numberP = s->icon;
    o.flagZ = s->raised;
    CtlParseOptions(t.data(), o);
    t.resize(std::char_traits<char>::length(t.c_str()));
    s->font = o.font;
    s->icon = o.numberP;
    s->raised = o.flagZ;
    s->text = CtlTextBlockMake(t);
    autoWidth = s->autoWidth;
    width = MeasureText(w, *s.get(), t);
  }
  if (autoWidth) {
    WinRect r;
    WinGetWindowRect(w, &r);
    WinSetPos(w, 0, 0, 0, width + 30, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
  }
  Repaint(w);
}

void Line(GdiDC dc, std::initializer_list<WinPoint> points) {
  auto p = points.begin();
  GdiMoveTo(dc, p->x, p->y);
  for (++p; p != points.end(); ++p)
    GdiLineTo(dc, p->x, p->y);
}

// A solid triangle pointing down in the selected pen: row j (0 to 5) at tipY - j, from
// m - j to m + j.
void DrawArrow(GdiDC dc, const WinRect& area, int32_t tipY) {
  int32_t m = (area.left + area.right) / 2;
  for (int32_t j = 0; j <= 5; ++j)
    Line(dc, {{m - j, tipY - j}, {m + j, tipY - j}});
}

void DrawLabel(GdiDC dc, std::string_view text, WinRect area) {
  int32_t width = GdiGetTextExtent(dc, text).cx;
  uint32_t across = width < area.right - area.left ? DT_CENTER : DT_LEFT;
  GdiDrawText(dc, text, area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | across);
}

void PaintFlat(GdiDC dc, const WinRect& c, const PopupCtrlState& s, std::string_view text) {
  GdiBrush white = GdiCreateSolidBrush(kWhite);
  GdiFillRect(dc, c, white);
  GdiDeleteObject(white);
  GdiPen ink = GdiCreatePen(PS_SOLID, 1, s.enabled ? kBlack : kGrey);
  GdiObject oldPen = GdiSelectObject(dc, ink);

  WinRect area = s.textArea;
  if (s.icon) {
    RwButtDrawIcon(dc, 5, 3, s.icon);
    area.left += kIconIndent;
  }
  GdiObject oldFont = GdiSelectObject(dc, s.font ? s.font : GdiGetStockObject(DEFAULT_GUI_FONT));
  GdiSetBkMode(dc, TRANSPARENT);
  GdiSetTextColor(dc, s.enabled ? kBlack : kLightGrey);
  DrawLabel(dc, text, area);
  GdiSelectObject(dc, oldFont);

  // A box with a one-pixel shadow on its right and bottom.
  Line(dc, {{c.left + 2, c.bottom - 1}, {c.right - 1, c.bottom - 1}, {c.right - 1, c.top + 2}});
  Line(dc, {{c.left, c.top},
            {c.right - 2, c.top},
            {c.right - 2, c.bottom - 2},
            {c.left, c.bottom - 2},
            {c.left, c.top}});

  GdiPen arrowPen = 0;
  if (!s.enabled) {
    arrowPen = GdiCreatePen(PS_SOLID, 1, kLightGrey);
    GdiSelectObject(dc, arrowPen);
  }
  DrawArrow(dc, s.arrowArea, s.arrowArea.top + 11);

  // The shadow's two ends are cut back to the face, so the box seems to float.
  GdiPen face = GdiCreatePen(PS_SOLID, 1, GdiGetSysColor(COLOR_BTNFACE));
  GdiSelectObject(dc, face);
  Line(dc, {{c.left, c.bottom - 1}, {c.left + 2, c.bottom - 1}});
  Line(dc, {{c.right - 1, c.top}, {c.right - 1, c.top + 3}});
  GdiSelectObject(dc, oldPen);
  GdiDeleteObject(face);
  if (arrowPen) GdiDeleteObject(arrowPen);
  GdiDeleteObject(ink);
}

void PaintRaised(GdiDC dc, const WinRect& c, const PopupCtrlState& s, std::string_view text) {
  GdiFillRect(dc, c, GdiGetSysColorBrush(COLOR_BTNFACE));
  GdiPen light = GdiCreatePen(PS_SOLID, 1, kWhite);
  GdiPen dark = GdiCreatePen(PS_SOLID, 1, kGrey);
  GdiObject oldPen = GdiSelectObject(dc, light);
  Line(dc, {{0, c.bottom}, {0, 0}, {c.right - 1, 0}});
  GdiSelectObject(dc, dark);
  Line(dc, {{c.right - 1, 0}, {c.right - 1, c.bottom - 1}, {-1, c.bottom - 1}});
  GdiSelectObject(dc, oldPen);

  GdiObject oldFont = GdiSelectObject(dc, s.font ? s.font : GdiGetStockObject(DEFAULT_GUI_FONT));
  GdiSetBkMode(dc, TRANSPARENT);
  GdiSetTextColor(dc, kBlack);
  DrawLabel(dc, text, WinRect{c.left, c.top + 1, c.right - 12, c.bottom});
  GdiSelectObject(dc, oldFont);
  DrawArrow(dc, s.arrowArea, s.arrowArea.top + 10);
  GdiDeleteObject(light);
  GdiDeleteObject(dark);
}

void OnPaint(WinHandle w) {
  WinPaintStruct ps;
  GdiDC dc = WinBeginPaint(w, &ps);
  MemHandle h = gState.Get(w);
  if (dc && h) {
    PopupCtrlState s;
    {
      MemLocked<PopupCtrlState> p(h);
      s = *p.get();
    }
    WinRect c;
    WinGetClientRect(w, &c);
    MemLocked<char> text(s.text);
    std::string_view t = text ? std::string_view(text.get()) : std::string_view();
    if (s.raised)
      PaintRaised(dc, c, s, t);
    else
      PaintFlat(dc, c, s, t);
  }
  WinEndPaint(w, &ps);
}

void OnCreate(WinHandle w, const WinCreateStruct* cs) {
  std::string t = cs && cs->name ? cs->name : "";
  MemLocked<PopupCtrlState> s(gState.Get(w));
  if (!s) return;
  CtlOptions o{};
  CtlParseOptions(t.data(), o);
  t.resize(std::char_traits<char>::length(t.c_str()));
  s->font = o.font;
  s->icon = o.numberP;
  s->raised = o.flagZ;
  s->autoWidth = cs && (cs->style & POPS_FIXEDWIDTH) ? 0 : 1;
  int32_t width = cs ? cs->cx : 0, height = cs ? cs->cy : 0;
  s->templateWidth = static_cast<int16_t>(width);
  s->enabled = cs && (cs->style & WS_DISABLED) ? 0 : 1;
  s->scale = 1.0f;
  int32_t dpi = gDrawDC ? GdiGetDeviceCaps(gDrawDC, LOGPIXELSY) : 0;
  if (dpi > 96) {
    s->scaled = 1;
    s->scale = static_cast<float>(dpi) / 96.0f;
  }
  s->textArea = WinRect{1, 1, width - height - 4, height - 2};
  s->arrowArea = WinRect{width - height - 3, 1, width - 6, height - 2};
  s->text = CtlTextBlockMake(t);
}

} // namespace

void CtlDrawSunkenFrame(GdiDC dc, const WinRect& r) {
  GdiPen shadow = GdiCreatePen(PS_SOLID, 1, GdiGetSysColor(COLOR_BTNSHADOW));
  GdiPen light = GdiCreatePen(PS_SOLID, 1, GdiGetSysColor(COLOR_BTNHIGHLIGHT));
  GdiObject old = GdiSelectObject(dc, shadow);
  Line(dc, {{r.left, r.bottom - 1}, {r.left, r.top}, {r.right - 1, r.top}});
  GdiSelectObject(dc, light);
  Line(dc, {{r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left - 1, r.bottom - 1}});
  GdiSelectObject(dc, old);
  GdiDeleteObject(shadow);
  GdiDeleteObject(light);
}

LResult PopupCtrlWndProc(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  switch (msg) {
  case WM_NCCREATE:
    if (!gState.Create(w)) return 0;
    return WinDefProc(w, msg, wp, lp);
  case WM_NCDESTROY: gState.Destroy(w); return WinDefProc(w, msg, wp, lp);
  case WM_CREATE: OnCreate(w, reinterpret_cast<const WinCreateStruct*>(lp)); return 0;
  case WM_DESTROY: {
    MemLocked<PopupCtrlState> s(gState.Get(w));
    if (s && s->text) MemFree(s->text);
    if (s) s->text = 0;
    return 0;
  }
  case WM_SIZE: {
    MemLocked<PopupCtrlState> s(gState.Get(w));
    if (s)
      SetAreas(*s.get(), WinLoWord(static_cast<uintptr_t>(lp)),
               WinHiWord(static_cast<uintptr_t>(lp)));
    return 0;
  }
  case WM_SETTEXT: TakeText(w, reinterpret_cast<const char*>(lp)); return 1;
  case WM_SETFONT: {
    if (MemLocked<PopupCtrlState> s(gState.Get(w)); s) s->font = static_cast<uint32_t>(wp);
    Repaint(w);
    return 0;
  }
  case WM_ENABLE: {
    bool changed = false;
    if (MemLocked<PopupCtrlState> s(gState.Get(w)); s) {
      int32_t now = wp ? 1 : 0;
      changed = s->enabled != now;
      s->enabled = now;
    }
    if (changed) Repaint(w);
    return 0;
  }
  case WM_LBUTTONDOWN:
    // The dialog's pick list runs inside this send, while the button is still down.
    WinSetFocus(w);
    WinSetCapture(w);
    WinSendMessage(WinGetParent(w), WM_COMMAND, WinMakeWParam(WinGetId(w) & 0xFFFF, 0), 0);
    if (WinGetCapture() == w) WinReleaseCapture();
    return 0;
  case WM_WINDOWPOSCHANGING: {
    auto* pos = reinterpret_cast<WinWindowPos*>(lp);
    MemLocked<PopupCtrlState> s(gState.Get(w));
    if (pos && s && !s->raised && !(pos->flags & SWP_NOSIZE) && pos->cx > s->templateWidth)
      pos->cx = s->templateWidth;
    return 0;
  }
  case WM_GETDLGCODE: return DLGC_STATIC;
  case WM_COMMAND: return 0;
  case WM_ERASEBKGND: return 1;
  case WM_PAINT: OnPaint(w); return 0;
  default: return WinDefProc(w, msg, wp, lp);
  }
}
