// FTEXT_STATIC: a label of up to ten lines of marked text in "Helv" 9 (bold or italic by its
// option letters), each line left-aligned, centred or right-aligned, optionally followed by an
// etched rule or drawn as the caption of an etched group frame. Registration of both
// formatted-text classes is here too.
#include "ui/ftext_window.h"

#include "platform/gdi.h"
#include "platform/win.h"
#include "ui/caret.h"
#include "ui/ctl_basics.h"
#include "ui/ctl_state.h"
#include "ui/ftext_layout.h"
#include "ui/sys_palette.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

struct StaticWnd {
  WinHandle window;
  MemHandle text; // NUL-ended, at most FTEXT_STATIC_MAX bytes with its suffix
  // Where the option suffix starts: -1 at the text's first degree sign (a template's text);
  // else at this index, so the degree signs before it are shown (FtextStaticSetText).
  int32_t optionsAt;
};

CtlWindowState<StaticWnd> gStaticWnds;

constexpr int32_t kFrameIndent = 12, kLineStep = 14, kMaxLines = 10;
constexpr int16_t kDarkEntry = 100, kLightEntry = 102;

struct StaticOptions {
  bool bold, italic, centre, right, frame, rule;
};

// The index of the option suffix's degree sign in the kept text, npos when there is none.
size_t OptionsAt(const StaticWnd& w, const std::string& all) {
  if (w.optionsAt < 0) return all.find(static_cast<char>(CTL_MARK_DEGREE));
  return static_cast<size_t>(w.optionsAt) < all.size() ? static_cast<size_t>(w.optionsAt)
                                                       : std::string::npos;
}

StaticOptions ReadOptions(const char* degree) {
  StaticOptions o{};
  if (!degree) return o;
  for (const char* p = degree + 1; *p; ++p)
    switch (*p) {
    case 'B': o.bold = true; break;
    case 'I': o.italic = true; break;
    case 'C': o.centre = true; break;
    case 'R': o.right = true; break;
    case 'F': o.frame = true; break;
    case 'L': o.rule = true; break;
    default: break;
    }
  return o;
}

// The creation styles: only the letters up to the first F or L count there.
uint32_t CreationStyle(const char* text, uint32_t style) {
  const char* degree = text ? std::strchr(text, static_cast<char>(CTL_MARK_DEGREE)) : nullptr;
  if (!degree) return style;
  for (const char* p = degree + 1; *p; ++p) {
    if (*p == 'F') return style | WS_CLIPSIBLINGS | WS_DISABLED;
    if (*p == 'L') return style | WS_DISABLED;
  }
  return style;
}

void Keep(StaticWnd& w, const char* text) {
  std::string t = text ? text : "";
  if (t.size() > static_cast<size_t>(FTEXT_STATIC_MAX)) t.resize(FTEXT_STATIC_MAX);
  if (!w.text) w.text = MemAlloc(static_cast<uint32_t>(FTEXT_STATIC_MAX + 1));
  if (!w.text) return;
  MemLocked<char> p(w.text);
  std::memcpy(p.get(), t.c_str(), t.size() + 1);
}

std::string Kept(const StaticWnd& w) {
  MemLocked<char> p(w.text);
  return p ? std::string(p.get()) : std::string();
}

void Line(GdiDC dc, GdiPen pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  GdiSelection selected(dc, pen);
  GdiMoveTo(dc, x1, y1);
  GdiLineTo(dc, x2, y2);
}

// The group frame's outline from the caption's left round to its right (d: 0 the dark line;
// 1 the light one, a pixel inside at the top and left and outside at the bottom and right).
void Frame(GdiDC dc, GdiPen pen, const WinRect& c, int32_t y, int32_t from, int32_t to, int32_t d) {
  GdiSelection selected(dc, pen);
  GdiMoveTo(dc, from, y + d);
  GdiLineTo(dc, d, y + d);
  GdiLineTo(dc, d, c.bottom - 2 + d);
  GdiLineTo(dc, c.right - 2 + d, c.bottom - 2 + d);
  GdiLineTo(dc, c.right - 2 + d, y + d);
  GdiLineTo(dc, to, y + d);
}

void Paint(StaticWnd& w) {
  WinPaintStruct ps{};
  GdiDC dc = WinBeginPaint(w.window, &ps);
  if (gPalette) {
    GdiSelectPalette(dc, gPalette, false);
    GdiRealizePalette(dc);
  }
  GdiDC previous = FtextSetDC(dc);
  WinRect client{};
  WinGetClientRect(w.window, &client);
  GdiFillRect(dc, client, GdiGetSysColorBrush(COLOR_BTNFACE));
  uint32_t oldAlign = GdiSetTextAlign(dc, TA_TOP | TA_UPDATECP);
  int oldMode = GdiSetBkMode(dc, TRANSPARENT);

  std::string all = Kept(w);
  size_t at = OptionsAt(w, all);
  StaticOptions o = ReadOptions(at == std::string::npos ? nullptr : all.c_str() + at);
  std::string text = all.substr(0, at);
  TextStyle base{};
  base.pointSize = 9;
  base.attributes = static_cast<int16_t>((o.bold ? 1 : 0) | (o.italic ? 2 : 0));
  base.colour = TEXT_COLOUR_BLACK;
  int32_t indent = o.frame ? kFrameIndent : 0;
  int32_t width = client.right - indent;
  FtextLine line{0, 0, 0, 0, 0, 0, base};
  int32_t y = 0, lastY = 0, lastWidth = 0;
  bool any = false;
  for (int32_t n = 0; n < kMaxLines && !text.empty(); ++n) {
    FtextLine here = line;
    int16_t more = FtextWrapLine(text.c_str(), 0, width, line);
    FtextLine draw = here;
    draw.count = line.count;
    draw.width = line.width;
    int32_t x = o.centre  ? client.right / 2 - draw.width / 2
                : o.right ? client.right - draw.width
                          : indent;
    GdiMoveTo(dc, x, y);
    FtextDrawLine(text.c_str(), draw);
    any = true;
    lastY = y, lastWidth = draw.width;
    line.count = 0, line.width = 0;
    if (!more || y + kLineStep + 2 >= client.bottom) break;
    y += kLineStep;
  }
  if (o.rule || o.frame) {
    int32_t pixels = 9 * GdiGetDeviceCaps(dc, LOGPIXELSY) / 72;
    int32_t ry = lastY + 2 + pixels / 2;
    GdiPen dark = GdiCreatePen(PS_SOLID, 1, GdiPaletteIndex(kDarkEntry));
    GdiPen light = GdiCreatePen(PS_SOLID, 1, GdiPaletteIndex(kLightEntry));
    if (o.rule) {
      int32_t from = indent + lastWidth + 3;
      Line(dc, dark, from, ry, client.right - 1, ry);
      Line(dc, light, from, ry + 1, client.right - 1, ry + 1);
    } else {
      int32_t to = any && lastWidth > 0 ? indent + lastWidth + 3 : indent - 3;
      Frame(dc, dark, client, ry, indent - 3, to, 0);
      Frame(dc, light, client, ry, indent - 3, to, 1);
    }
    GdiDeleteObject(dark);
    GdiDeleteObject(light);
  }
  GdiSetBkMode(dc, oldMode);
  GdiSetTextAlign(dc, oldAlign);
  FtextReleaseFont();
  FtextSetDC(previous);
  WinEndPaint(w.window, &ps);
}

} // namespace

LResult FtextStaticWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
  case WM_NCCREATE: {
    if (!gStaticWnds.Create(hwnd)) return 0;
    auto* cs = reinterpret_cast<const WinCreateStruct*>(lParam);
    uint32_t style = WinGetStyle(hwnd);
    uint32_t wanted = CreationStyle(cs ? cs->name : nullptr, style);
    if (wanted != style) WinSetLong(hwnd, GWL_STYLE, static_cast<int32_t>(wanted));
    return WinDefProc(hwnd, msg, wParam, lParam);
  }
  case WM_NCDESTROY:
    if (MemHandle h = gStaticWnds.Get(hwnd)) {
      MemHandle text = 0;
      {
        MemLocked<StaticWnd> w(h);
        text = w->text;
      }
      if (text) MemFree(text);
    }
    gStaticWnds.Destroy(hwnd);
    return WinDefProc(hwnd, msg, wParam, lParam);
  default: break;
  }
  MemHandle h = gStaticWnds.Get(hwnd);
  if (!h) return WinDefProc(hwnd, msg, wParam, lParam);
  MemLocked<StaticWnd> lock(h);
  StaticWnd& w = *lock.get();
  switch (msg) {
  case WM_CREATE: {
    auto* cs = reinterpret_cast<const WinCreateStruct*>(lParam);
    w.window = hwnd;
    w.optionsAt = -1;
    Keep(w, cs ? cs->name : "");
    return 0;
  }
  case WM_SETTEXT:
    Keep(w, reinterpret_cast<const char*>(lParam));
    w.optionsAt = -1;
    WinInvalidateRect(hwnd, nullptr, true);
    return 1;
  case WM_GETTEXT: return WinAnswerGetText(Kept(w), wParam, lParam);
  case WM_GETTEXTLENGTH: return static_cast<LResult>(Kept(w).size());
  case WM_ERASEBKGND: return 1;
  case WM_PAINT: Paint(w); return 0;
  default: return WinDefProc(hwnd, msg, wParam, lParam);
  }
}

void FtextRegisterClasses() {
  WinClass s{};
  s.style = CS_HREDRAW | CS_VREDRAW;
  s.proc = FtextStaticWndProc;
  s.cursor = WinLoadCursor(IDC_ARROW);
  s.background = GdiGetSysColorBrush(COLOR_BTNFACE);
  s.className = "FTEXT_STATIC";
  WinRegisterClass(s);

  WinClass e{};
  e.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  e.proc = FtextEditWndProc;
  e.cursor = WinLoadCursor(IDC_IBEAM);
  e.background = GdiGetStockObject(WHITE_BRUSH);
  e.className = "FTEXT_EDIT";
  WinRegisterClass(e);
  CaretInit();
}

void FtextFreeClasses() {
  CaretFree();
}

void FtextStaticSetText(WinHandle label, std::string_view text, std::string_view options) {
  MemHandle h = gStaticWnds.Get(label);
  if (!h) return;
  {
    MemLocked<StaticWnd> w(h);
    // The options stay whole: the text gives way to them when both do not fit.
    // Without options the text is kept alone: optionsAt at its end names no suffix.
    std::string suffix =
        options.empty() ? std::string()
                        : std::string(1, static_cast<char>(CTL_MARK_DEGREE)) + std::string(options);
    if (suffix.size() > static_cast<size_t>(FTEXT_STATIC_MAX)) suffix.resize(FTEXT_STATIC_MAX);
    std::string shown(text.substr(0, FTEXT_STATIC_MAX - suffix.size()));
    Keep(*w.get(), (shown + suffix).c_str());
    w->optionsAt = static_cast<int32_t>(shown.size());
  }
  WinInvalidateRect(label, nullptr, true);
}
