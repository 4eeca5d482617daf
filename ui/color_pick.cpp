// The colour picker window and the loop that runs it.
#include "ui/color_pick.h"

#include "platform/gdi.h"
#include "platform/win.h"
#include "ui/color_table.h"
#include "ui/sys_messages.h"
#include "ui/sys_palette.h"

#include <optional>

namespace {

constexpr const char* PICK_CLASS = "MYCOLORCLASS";
constexpr int32_t PICK_WIDTH = 157;
constexpr int32_t PICK_HEIGHT = 115;        // for placing it beside the item
constexpr int32_t PICK_WINDOW_HEIGHT = 116; // the window made is a pixel taller
constexpr int32_t SWATCH_PITCH = 14;
constexpr int32_t SWATCH_SIZE = 12;
constexpr int32_t SWATCH_MARGIN = 3;
// Pointer positions up to these still count as over the grid (the cell division then decides).
constexpr int32_t GRID_RIGHT = 154;
constexpr int32_t GRID_BOTTOM = 112;
constexpr int16_t PEN_CODE = 117;   // black
constexpr int16_t BRUSH_CODE = 102; // white
constexpr int32_t VK_LINEFEED = 10;

struct PickerState {
  WinHandle window = 0;
  WinHandle owner = 0;
  WinRect client{};
  GdiPen pen = 0;
  GdiBrush brush = 0;
  int16_t initialIndex = -1;
  int16_t hoverIndex = -1;
  int16_t framedIndex = -1;
  bool closing = false;
};

// One picker at a time: its state, its result and whether it is still open.
std::optional<PickerState> gPicker;
int16_t gPickResult = -1;
bool gPickRunning = false;

int16_t IndexToCode(int16_t index) {
  return static_cast<int16_t>(COLOR_FIRST_PICK * (index % COLOR_PICK_ROWS + 1) +
                              index / COLOR_PICK_ROWS);
}

// The layer gives every DC its own defaults, so each one gets the palette, pen and brush.
void PrepareDC(GdiDC dc) {
  if (gPalette) {
    GdiSelectPalette(dc, gPalette, false);
    GdiRealizePalette(dc);
  }
  GdiSelectObject(dc, gPicker->pen);
  GdiSelectObject(dc, gPicker->brush);
}

// The one-pixel ring just outside a swatch's outline, black or white (erased).
void DrawRing(GdiDC dc, int16_t index, bool on) {
  if (index < 0) return;
  int32_t x = SWATCH_MARGIN - 1 + SWATCH_PITCH * (index / COLOR_PICK_ROWS);
  int32_t y = SWATCH_MARGIN - 1 + SWATCH_PITCH * (index % COLOR_PICK_ROWS);
  GdiBrush b = GdiCreateSolidBrush(GdiPaletteIndex(on ? PEN_CODE : BRUSH_CODE));
  GdiFrameRect(dc, WinRect{x, y, x + SWATCH_SIZE + 2, y + SWATCH_SIZE + 2}, b);
  GdiDeleteObject(b);
}

void Paint(GdiDC dc) {
  PrepareDC(dc);
  // One pixel beyond the right and bottom edges, so only the top and left lines show.
  GdiRectangle(dc, 0, 0, gPicker->client.right + 1, gPicker->client.bottom + 1);
  for (int16_t c = 0; c < COLOR_PICK_COLUMNS; ++c)
    for (int16_t r = 0; r < COLOR_PICK_ROWS; ++r) {
      int32_t x = SWATCH_MARGIN + SWATCH_PITCH * c;
      int32_t y = SWATCH_MARGIN + SWATCH_PITCH * r;
      GdiBrush fill = GdiCreateSolidBrush(GdiPaletteIndex(COLOR_FIRST_PICK * (r + 1) + c));
      GdiObject old = GdiSelectObject(dc, fill);
      GdiRectangle(dc, x, y, x + SWATCH_SIZE, y + SWATCH_SIZE);
      GdiSelectObject(dc, old);
      GdiDeleteObject(fill);
    }
  int16_t framed = gPicker->hoverIndex >= 0 ? gPicker->hoverIndex : gPicker->initialIndex;
  DrawRing(dc, framed, true);
  gPicker->framedIndex = framed;
}

int16_t HoverAt(int32_t x, int32_t y) {
  int32_t c = x / SWATCH_PITCH, r = y / SWATCH_PITCH;
  if (x <= 0 || x > GRID_RIGHT || y <= 0 || y > GRID_BOTTOM) return -1;
  if (c >= COLOR_PICK_COLUMNS || r >= COLOR_PICK_ROWS) return -1;
  return static_cast<int16_t>(c * COLOR_PICK_ROWS + r);
}

void TrackPointer(int32_t x, int32_t y) {
  PickerState& p = *gPicker;
  p.hoverIndex = HoverAt(x, y);
  if (p.hoverIndex == p.framedIndex) return;
  GdiDC dc = WinGetDC(p.window);
  PrepareDC(dc);
  if (p.framedIndex != p.initialIndex) DrawRing(dc, p.framedIndex, false);
  DrawRing(dc, p.hoverIndex, true);
  WinReleaseDC(p.window, dc);
  p.framedIndex = p.hoverIndex;
}

void Close(WinHandle hwnd, bool dropChoice) {
  if (!gPicker || gPicker->closing) return;
  if (dropChoice) gPicker->hoverIndex = -1;
  gPicker->closing = true;
  WinDestroy(hwnd);
}

void OnKey(WinHandle hwnd, int32_t vk) {
  switch (vk) {
  case VK_TAB:
  case VK_MENU:
  case VK_ESCAPE: Close(hwnd, true); break;
  case VK_RETURN:
  case VK_LINEFEED: Close(hwnd, false); break;
  case VK_SPACE: WinMessageBeep(MB_OK); break;
  default: break;
  }
}

LResult PickerProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  if (msg == WM_CREATE) {
    const auto* cs = reinterpret_cast<const WinCreateStruct*>(lParam);
    PickerState p;
    p.window = hwnd;
    p.owner = WinGetActive();
    WinGetClientRect(hwnd, &p.client);
    p.pen = GdiCreatePen(PS_SOLID, 1, GdiPaletteIndex(PEN_CODE));
    p.brush = GdiCreateSolidBrush(GdiPaletteIndex(BRUSH_CODE));
    p.initialIndex = static_cast<int16_t>(cs->createParam);
    gPicker = p;
    gPickRunning = true;
    return 0;
  }
  if (!gPicker || gPicker->window != hwnd) return WinDefProc(hwnd, msg, wParam, lParam);
  switch (msg) {
  case WM_SHOWWINDOW:
    if (wParam) {
      WinSetCapture(hwnd);
      WinSetPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    return 0;
  case WM_PAINT: {
    WinPaintStruct ps;
    GdiDC dc = WinBeginPaint(hwnd, &ps);
    Paint(dc);
    WinEndPaint(hwnd, &ps);
    return 0;
  }
  case WM_ERASEBKGND: return 1;
  case WM_MOUSEMOVE: TrackPointer(WinGetXLParam(lParam), WinGetYLParam(lParam)); return 0;
  case WM_LBUTTONDOWN: Close(hwnd, false); return 0;
  case WM_KEYDOWN:
  case WM_SYSKEYDOWN: OnKey(hwnd, static_cast<int32_t>(wParam)); return 0;
  case WM_KILLFOCUS:
    if (WinGetActive() != gPicker->owner) Close(hwnd, true);
    return 0;
  case WM_QUERYNEWPALETTE: return 0;
  case WM_PALETTECHANGED:
    if (static_cast<WinHandle>(wParam) != hwnd) WinInvalidateRect(hwnd, nullptr, false);
    return 0;
  case WM_DESTROY:
    if (WinGetCapture() == hwnd) WinReleaseCapture();
    GdiDeleteObject(gPicker->pen);
    GdiDeleteObject(gPicker->brush);
    gPickResult = gPicker->hoverIndex;
    gPickRunning = false;
    gPicker.reset();
    return 0;
  default: return WinDefProc(hwnd, msg, wParam, lParam);
  }
}

} // namespace

void ColorPickRegisterClass() {
  WinClass cls{};
  cls.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  cls.proc = PickerProc;
  cls.cursor = WinLoadCursor(IDC_ARROW);
  cls.className = PICK_CLASS;
  WinRegisterClass(cls);
}

int16_t ColorPickChoose(WinHandle hDlg, uint32_t ctlId, int16_t code) {
  if (gPickRunning) return -1;
  WinHandle item = WinGetItem(hDlg, ctlId);
  if (!item) return -1;
  int16_t index = code >= 0 ? ColorPickCodeToIndex(code) : -1;

  WinSetFocus(item);
  WinRect rc;
  WinGetClientRect(item, &rc);
  WinPoint corners[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
  WinMapPoints(item, 0, corners, 2);
  int32_t itemWidth = corners[1].x - corners[0].x;
  int32_t x = corners[1].x, y = corners[0].y;
  if (x + PICK_WIDTH > WinGetSystemMetrics(SM_CXSCREEN)) x -= PICK_WIDTH + itemWidth;
  if (y + PICK_HEIGHT > WinGetSystemMetrics(SM_CYSCREEN)) y -= PICK_HEIGHT;

  while (WinGetAsyncKeyState(VK_LBUTTON) < 0 || WinGetAsyncKeyState(VK_RBUTTON) < 0)
    SysPumpPaintMessage();

  gPickResult = -1;
  WinHandle picker = WinCreate(0, PICK_CLASS, "", WS_POPUP, x, y, PICK_WIDTH, PICK_WINDOW_HEIGHT,
                               WinGetParent(item), 0, index);
  if (!picker) return -1;
  WinShow(picker, SW_SHOW);
  while (gPickRunning) {
    SysPumpPaintMessage();
    SysPumpWindowMessage(picker);
  }
  return gPickResult >= 0 ? IndexToCode(gPickResult) : -1;
}
