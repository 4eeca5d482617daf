// The decorative and special controls: edge lines, name boxes, the web-style preview and the
// view preview canvas.
#include "ui/decor_controls.h"

#include "platform/gdi.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/ctl_state.h"
#include "ui/services/view_preview.h"
#include "ui/sys_palette.h"

#include <algorithm>
#include <cstring>
#include <string>

MemHandle gHtmlSampleStyle = 0;

namespace {

ViewPreviewServices gViewPreview;

void Line(GdiDC dc, GdiPen pen, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  GdiSelection selected(dc, pen);
  GdiMoveTo(dc, x0, y0);
  GdiLineTo(dc, x1, y1);
}

// ---- CUSDRAW: the flags live in the window's user data.
void CusDrawPaint(WinHandle hwnd) {
  WinPaintStruct ps{};
  GdiDC dc = WinBeginPaint(hwnd, &ps);
  WinRect r{};
  WinGetClientRect(hwnd, &r);
  uint32_t flags = static_cast<uint32_t>(WinGetLongPtr(hwnd, GWL_USERDATA));
  GdiBrush face = GdiCreateSolidBrush(GdiGetSysColor(COLOR_BTNFACE));
  GdiFillRect(dc, r, face);
  GdiDeleteObject(face);
  int32_t L = r.left, T = r.top, R = r.right, B = r.bottom;
  GdiPen black = GdiCreatePen(PS_SOLID, 1, GdiRgb(0, 0, 0));
  if (flags & CDE_BOX) {
    GdiPen light = GdiCreatePen(PS_SOLID, 1, GdiGetSysColor(COLOR_BTNHIGHLIGHT));
    GdiPen shadow = GdiCreatePen(PS_SOLID, 1, GdiGetSysColor(COLOR_BTNSHADOW));
    if (flags & CDE_LEFT)
      Line(dc, black, L, B - 1, L, T), Line(dc, light, L + 1, T + 1, L + 1, B - 1);
    if (flags & CDE_TOP)
      Line(dc, black, L, T, R - 1, T), Line(dc, light, L + 1, T + 1, R - 2, T + 1);
    if (flags & CDE_RIGHT)
      Line(dc, black, R - 1, B - 1, R - 1, T), Line(dc, shadow, R - 2, T + 1, R - 2, B - 2);
    if (flags & CDE_BOTTOM)
      Line(dc, black, L, B - 1, R - 1, B - 1), Line(dc, shadow, L + 2, B - 2, R - 1, B - 2);
    GdiDeleteObject(light);
    GdiDeleteObject(shadow);
  } else {
    bool etched = (flags & CDE_ETCHED) != 0;
    GdiPen first = etched ? GdiCreatePen(PS_SOLID, 1, GdiGetSysColor(COLOR_BTNSHADOW)) : black;
    GdiPen white = GdiCreatePen(PS_SOLID, 1, GdiRgb(255, 255, 255));
    if (flags & CDE_LEFT) {
      Line(dc, first, L, T, L, B);
      if (etched) Line(dc, white, L + 1, T, L + 1, B);
    }
    if (flags & CDE_TOP) {
      Line(dc, first, L, T, R, T);
      if (etched) Line(dc, white, L, T + 1, R, T + 1);
    }
    if (flags & CDE_RIGHT) {
      Line(dc, first, R - 1, T, R - 1, B - 1);
      if (etched) Line(dc, white, R - 2, T, R - 2, B - 1);
    }
    if (flags & CDE_BOTTOM) {
      Line(dc, first, L, B - 1, R, B - 1);
      if (etched) Line(dc, white, L, B - 2, R, B - 2);
    }
    if (etched) GdiDeleteObject(first);
    GdiDeleteObject(white);
  }
  GdiDeleteObject(black);
  WinEndPaint(hwnd, &ps);
}

LResult CusDrawWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
  case WM_NCCREATE:
    WinSetLong(hwnd, GWL_STYLE, static_cast<int32_t>(WinGetStyle(hwnd) | WS_CLIPSIBLINGS));
    return 1;
  case WM_CREATE: WinEnable(hwnd, false); return 0;
  case WM_COMMAND:
    if (WinLoWord(wParam) == CUSDRAW_SETEDGES) {
      WinSetLongPtr(hwnd, GWL_USERDATA, lParam);
      WinInvalidateRect(hwnd, nullptr, false);
    }
    return 0;
  case WM_PAINT: CusDrawPaint(hwnd); return 0;
  case WM_ERASEBKGND: return 1;
  default: return WinDefProc(hwnd, msg, wParam, lParam);
  }
}

// ---- OV_CTL
struct OvCtlState {
  WinHandle window;
  MemHandle text;
  GdiFont font, ownFont;
};
CtlWindowState<OvCtlState> gOvCtls;

std::string OvText(const OvCtlState& s) {
  if (!s.text) return "";
  MemLocked<char> t(s.text);
  return t ? std::string(t.get()) : "";
}

void OvSetText(OvCtlState& s, const char* text) {
  if (s.text) MemFree(s.text), s.text = 0;
  size_t n = std::strlen(text);
  s.text = MemAlloc(static_cast<uint32_t>(n + 1));
  if (!s.text) return;
  MemLocked<char> t(s.text);
  std::memcpy(t.get(), text, n + 1);
}

void OvCtlDraw(OvCtlState& s, GdiDC dc) {
  WinRect r{};
  WinGetClientRect(s.window, &r);
  int32_t W = r.right, H = r.bottom;
  GdiFillRect(dc, r, GdiGetStockObject(WHITE_BRUSH));
  GdiFrameRect(dc, WinRect{0, 0, W - 1, H - 1}, GdiGetStockObject(BLACK_BRUSH));
  GdiPen black = GdiCreatePen(PS_SOLID, 1, GdiRgb(0, 0, 0));
  Line(dc, black, 2, H - 1, W, H - 1);
  Line(dc, black, W - 1, H - 1, W - 1, 1);
  GdiDeleteObject(black);
  GdiObject oldBrush = GdiSelectObject(dc, GdiGetStockObject(LTGRAY_BRUSH));
  GdiFloodFill(dc, 0, H - 1, GdiRgb(0, 0, 0));
  GdiFloodFill(dc, W - 1, 0, GdiRgb(0, 0, 0));
  GdiSelectObject(dc, oldBrush);
  GdiObject oldFont = s.font ? GdiSelectObject(dc, s.font) : GdiFont();
  GdiSetBkMode(dc, TRANSPARENT);
  std::string text = OvText(s);
  WinRect t{2, 0, W - 3, H};
  GdiDrawText(dc, text, t, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (oldFont) GdiSelectObject(dc, oldFont);
}

void OvCtlTrack(OvCtlState& s) {
  GdiDC dc = WinGetDC(s.window);
  if (!dc) return;
  WinRect r{};
  WinGetClientRect(s.window, &r);
  bool inverted = false;
  while (WinGetAsyncKeyState(VK_LBUTTON) < 0 || WinGetAsyncKeyState(VK_RBUTTON) < 0) {
    WinPoint p{};
    CtlGetCursorPos(p, s.window);
    bool in = p.x >= 0 && p.y >= 0 && p.x < r.right && p.y < r.bottom;
    if (in && !inverted) GdiInvertRect(dc, r), inverted = true;
    if (!in && inverted) OvCtlDraw(s, dc), inverted = false;
  }
  if (inverted) OvCtlDraw(s, dc);
  WinReleaseDC(s.window, dc);
}

LResult OvCtlWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  if (msg == WM_NCCREATE) {
    if (!gOvCtls.Create(hwnd)) return 0;
    return WinDefProc(hwnd, msg, wParam, lParam);
  }
  MemHandle h = gOvCtls.Get(hwnd);
  if (!h) return WinDefProc(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    gOvCtls.Destroy(hwnd);
    return WinDefProc(hwnd, msg, wParam, lParam);
  }
  MemLocked<OvCtlState> p(h);
  OvCtlState& s = *p.get();
  switch (msg) {
  case WM_CREATE: {
    s.window = hwnd;
    s.ownFont = CtlCreateFont(102);
    s.font = s.ownFont;
    auto* cs = reinterpret_cast<const WinCreateStruct*>(lParam);
    std::string text = cs && cs->name ? cs->name : "";
    size_t cut = text.find_first_of("\xB0\xAF");
    OvSetText(s, text.substr(0, cut).c_str());
    return 0;
  }
  case WM_DESTROY:
    if (s.text) MemFree(s.text), s.text = 0;
    if (s.ownFont) GdiDeleteObject(s.ownFont), s.ownFont = 0;
    return 0;
  case WM_SETTEXT:
    if (lParam) {
      OvSetText(s, reinterpret_cast<const char*>(lParam));
      WinInvalidateRect(hwnd, nullptr, false);
    }
    return 1;
  case WM_GETTEXT: {
    std::string text = OvText(s);
    int32_t room = static_cast<int32_t>(wParam);
    if (room <= 0 || !lParam) return 0;
    int32_t n = std::min<int32_t>(room - 1, static_cast<int32_t>(text.size()));
    std::memcpy(reinterpret_cast<char*>(lParam), text.data(), static_cast<size_t>(n));
    reinterpret_cast<char*>(lParam)[n] = '\0';
    return n;
  }
  case WM_GETTEXTLENGTH: return static_cast<LResult>(OvText(s).size());
  case WM_SETFONT:
    s.font = static_cast<GdiFont>(wParam);
    WinInvalidateRect(hwnd, nullptr, false);
    return 0;
  case WM_PAINT: {
    WinPaintStruct ps{};
    GdiDC dc = WinBeginPaint(hwnd, &ps);
    OvCtlDraw(s, dc);
    WinEndPaint(hwnd, &ps);
    return 0;
  }
  case WM_ERASEBKGND: return 1;
  case WM_LBUTTONDOWN: OvCtlTrack(s); return 0;
  case WM_LBUTTONUP:
    WinPostMessage(WinGetParent(hwnd), WM_COMMAND, static_cast<WParam>(WinGetId(hwnd)), 0);
    return 0;
  case WM_RBUTTONDOWN:
    WinPostMessage(WinGetParent(hwnd), WM_COMMAND, CMD_RIGHTCLICK,
                   static_cast<LParam>(WinGetId(hwnd)));
    return 0;
  default: return WinDefProc(hwnd, msg, wParam, lParam);
  }
}

// ---- HTMLSAMPLE
int16_t StyleWord(const uint8_t* p, size_t at) {
  int16_t v;
  std::memcpy(&v, p + at, 2);
  return v;
}

void HtmlSamplePaint(WinHandle hwnd) {
  WinPaintStruct ps{};
  GdiDC dc = WinBeginPaint(hwnd, &ps);
  MemLocked<uint8_t> style(gHtmlSampleStyle);
  if (!gHtmlSampleStyle || !style || MemSize(gHtmlSampleStyle) < 40) {
    WinEndPaint(hwnd, &ps);
    return;
  }
  GdiPalette oldPal = gPalette ? GdiSelectPalette(dc, gPalette, false) : 0;
  if (gPalette) GdiRealizePalette(dc);
  WinRect r{};
  WinGetClientRect(hwnd, &r);
  GdiFrameRect(dc, r, GdiGetStockObject(BLACK_BRUSH));
  WinRect in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  int16_t text = StyleWord(style.get(), 2), back = StyleWord(style.get(), 4);
  uint8_t kind = style.get()[6];
  int16_t rule = StyleWord(style.get(), 38);
  auto colour = [](int16_t code) { return GdiPaletteIndex(static_cast<uint16_t>(code)); };
  if (kind == 0 || (kind == 1 && back >= 0)) {
    GdiBrush b = GdiCreateSolidBrush(colour(kind == 0 ? 101 : back));
    GdiFillRect(dc, in, b);
    GdiDeleteObject(b);
  }
  GdiSetTextColor(dc, colour(text < 0 ? 117 : text));
  GdiSetBkMode(dc, TRANSPARENT);
  auto words = [&](const char* w, int32_t height, int32_t y) {
    GdiFont f = GdiCreateFont(-height, 700, false, false, "Times New Roman");
    GdiObject old = GdiSelectObject(dc, f);
    WinSize size = GdiGetTextExtent(dc, w);
    GdiTextOut(dc, (in.right - size.cx) / 2, y, w);
    GdiSelectObject(dc, old);
    GdiDeleteObject(f);
  };
  words("Text Color", 22, in.top + 33);
  words("Dividing Line", 16, in.top + 75);
  int32_t y0 = in.top + 92;
  auto rules = [&](int16_t code, std::initializer_list<int32_t> offsets) {
    GdiPen pen = GdiCreatePen(PS_SOLID, 1, colour(code));
    for (int32_t dy : offsets)
      Line(dc, pen, in.left, y0 + dy, in.right, y0 + dy);
    GdiDeleteObject(pen);
  };
  switch (rule) {
  case 0: rules(117, {0}); break;
  case 1: rules(100, {0}), rules(102, {1}); break;
  case 2: rules(100, {0}), rules(102, {3}); break;
  case 3: rules(100, {0}), rules(102, {9}); break;
  case 4: rules(117, {0, 1}); break;
  case 5: rules(117, {0, 1, 2, 3}); break;
  case 6: rules(117, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}); break;
  case 7: rules(117, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 18}); break;
  default: break;
  }
  if (oldPal) GdiSelectPalette(dc, oldPal, false);
  WinEndPaint(hwnd, &ps);
}

LResult HtmlSampleWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
  case WM_PAINT: HtmlSamplePaint(hwnd); return 0;
  case WM_ERASEBKGND: return 1;
  default: return WinDefProc(hwnd, msg, wParam, lParam);
  }
}

// ---- FACTBUTT: the preview is drawn through the window's own DC by the Define Views logic.
LResult FactButtWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
  case WM_CREATE: {
    GdiDC dc = WinGetDC(hwnd);
    GdiSetBkMode(dc, TRANSPARENT);
    WinReleaseDC(hwnd, dc);
    return 0;
  }
  case WM_PAINT: {
    WinPaintStruct ps{};
    GdiDC dc = WinBeginPaint(hwnd, &ps);
    WinHandle dialog = WinGetParent(hwnd);
    int16_t id = static_cast<int16_t>(WinGetId(hwnd));
    if (gViewPreview.paint) gViewPreview.paint(dialog, id);
    WinRect r{};
    WinGetClientRect(hwnd, &r);
    GdiFrameRect(dc, r, GdiGetStockObject(BLACK_BRUSH));
    WinEndPaint(hwnd, &ps);
    return 0;
  }
  case WM_LBUTTONDOWN: {
    if (!gViewPreview.mouse) return 0;
    WinHandle dialog = WinGetParent(hwnd);
    int16_t answer = gViewPreview.mouse(dialog, static_cast<int16_t>(WinGetId(hwnd)),
                                        WinGetXLParam(lParam), WinGetYLParam(lParam));
    if (answer > 0) WinSendMessage(dialog, WM_COMMAND, static_cast<WParam>(answer), 0);
    return 0;
  }
  default: return WinDefProc(hwnd, msg, wParam, lParam);
  }
}

void Register(const char* name, WinProc proc, uint32_t style, WinBrushRef background) {
  WinClass c{};
  c.style = style;
  c.proc = proc;
  c.cursor = WinLoadCursor(IDC_ARROW);
  c.background = background;
  c.className = name;
  WinRegisterClass(c);
}

} // namespace

void ViewPreviewInstall(const ViewPreviewServices& services) {
  gViewPreview = services;
}

void HtmlSampleSetStyle(WinHandle hDlg, int16_t ctlId, MemHandle style) {
  gHtmlSampleStyle = style;
  if (WinHandle w = WinGetItem(hDlg, static_cast<uint32_t>(ctlId)))
    WinInvalidateRect(w, nullptr, true);
}

void DecorRegisterClasses() {
  Register("CUSDRAW", CusDrawWndProc, CS_HREDRAW | CS_VREDRAW, 0);
  Register("OV_CTL", OvCtlWndProc, 0, 0);
  Register("HTMLSAMPLE", HtmlSampleWndProc, CS_HREDRAW | CS_VREDRAW, 0);
  Register("FACTBUTT", FactButtWndProc, CS_OWNDC, GdiGetStockObject(LTGRAY_BRUSH));
  Register("PopupCanvas", WinDefProc, 0, 0);
}
