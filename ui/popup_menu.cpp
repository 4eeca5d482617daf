// The popup menu window and the loops that run it.
#include "ui/popup_menu.h"

#include "ui/sys_messages.h"
#include "ui/sys_palette.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

// Shows an ItemList in a window of its own and runs a nested message loop until an item is chosen
// or the popup is dismissed. PopupChoose waits for a fresh click, while PopupChooseWhileHeld ends
// when the mouse button is released. Open measures the list, finds a place and creates the window,
// whose WM_CREATE fills gPopup. Mouse moves then set hover, and WM_DESTROY turns hover into
// gPopupResult and ends the loop through gPopupRunning. This state is global, so one popup runs at
// a time, and PopupRegisterClass has to come before either entry point.
constexpr int16_t PEN_CODE = 117;      // black
constexpr int16_t BRUSH_CODE = 102;    // white
constexpr int16_t DISABLED_CODE = 101; // light grey
constexpr int16_t POPUP_FONT = 101;
constexpr int16_t DEFAULT_ROW_HEIGHT = 13;
constexpr int32_t TEXT_LEFT = 6, ICON_COLUMN = 17, CHECK_COLUMN = 12;
constexpr int32_t ARROW_CENTRE = 25, ARROW_TIP_INSET = 5, ARROW_LINES = 6;
constexpr int32_t VK_LINEFEED = 10;
constexpr int32_t FIT_TRIES = 21;

// first, hover and lastLit count items from 0, while the ItemList calls and the result count from
// 1; hence the + 1 in Choosable, DrawRow and Destroy.
struct PopupState {
  WinHandle window = 0;
  WinHandle owner = 0;
  ItemList list = 0;
  bool hasIcons = false, hasCheck = false;
  GdiPen pen = 0;
  GdiBrush brush = 0;
  GdiFont font = 0;
  WinRect client{};
  int16_t textWidth = 0, rowHeight = DEFAULT_ROW_HEIGHT;
  int16_t count = 0, first = 0, visibleRows = 0, rowsThatFit = 0;
  bool scrolling = false;
  // hover is the item under the pointer, choosable or not; lastLit is the one now drawn inverted.
  // -1 is none.
  int16_t hover = -1, lastLit = -1;
  bool closing = false;
};

// One popup at a time: its state, its result and whether it is still open.
std::optional<PopupState> gPopup;
// -1 until Destroy stores the 1-based item, or 0 for no choice.
int16_t gPopupResult = -1;
bool gPopupRunning = false;

struct Metrics {
  int16_t width = 0, height = 0, count = 0;
};

// Widest and tallest item text in the popup's font; 13 for the row height when all measure 0.
Metrics MeasureItems(ItemList list, GdiFont font) {
  Metrics m;
  m.count = ItemListGetCount(list);
  GdiDC dc = GdiCreateScreenDC();
  if (!dc) return m;
  GdiObject old = font ? GdiSelectObject(dc, font) : GdiFont();
  char text[ITEM_MENU_TEXT_MAX + 1];
  for (int16_t n = 1; n <= m.count; ++n) {
    int16_t len = ItemListGetText(list, n, text, sizeof text);
    WinSize s = GdiGetTextExtent(dc, std::string_view(text, static_cast<size_t>(len)));
    m.width = std::max<int16_t>(m.width, static_cast<int16_t>(s.cx));
    // Empty texts do not count towards the row height.
    if (len > 0) m.height = std::max<int16_t>(m.height, static_cast<int16_t>(s.cy));
  }
  if (m.height == 0) m.height = DEFAULT_ROW_HEIGHT;
  // The font must be out of the DC before the caller can delete it.
  if (old) GdiSelectObject(dc, old);
  GdiDeleteDC(dc);
  return m;
}

// With both columns the text starts at 6 + 17 + 12 = 35, and DrawRow puts the icon at 35 - 17 =
// 18, right of the check column.
int32_t TextLeft(const PopupState& p) {
  return TEXT_LEFT + (p.hasIcons ? ICON_COLUMN : 0) + (p.hasCheck ? CHECK_COLUMN : 0);
}

// With 30 items, 20 rows and first at 0, only the down arrow shows, and it hides item index 19. At
// first 10 the last item is in view and only the up arrow shows, over index 10.
bool UpArrowShown(const PopupState& p) {
  return p.scrolling && p.first > 0;
}
bool DownArrowShown(const PopupState& p) {
  return p.scrolling && p.first + p.visibleRows < p.count;
}
// Whether row r (0-based, on screen) carries an arrow instead of an item.
bool IsArrowRow(const PopupState& p, int16_t r) {
  return (r == 0 && UpArrowShown(p)) || (r == p.visibleRows - 1 && DownArrowShown(p));
}

// An item (0-based) that can be chosen: shown on a row without an arrow, enabled, not a
// separator.
bool Choosable(const PopupState& p, int16_t index) {
  if (index < 0 || index >= p.count) return false;
  int16_t row = static_cast<int16_t>(index - p.first);
  if (row < 0 || row >= p.visibleRows || IsArrowRow(p, row)) return false;
  int16_t n = static_cast<int16_t>(index + 1);
  return ItemListIsEnabled(p.list, n) && !ItemListIsSeparator(p.list, n);
}

// The 1 leaves room for the frame. With rows 13 high, row 2 runs from y 27 up to, not including,
// 40; TrackPointer does the reverse division.
WinRect RowRect(const PopupState& p, int16_t row) {
  int32_t top = 1 + row * p.rowHeight;
  return {1, top, p.client.right - 1, top + p.rowHeight};
}

// Inverting twice restores the row, so lighting and unlighting are the same call and must come in
// pairs; lastLit keeps track of that.
void Invert(GdiDC dc, const PopupState& p, int16_t index) {
  if (!Choosable(p, index)) return;
  GdiInvertRect(dc, RowRect(p, static_cast<int16_t>(index - p.first)));
}

// The old objects are not put back: the class has CS_OWNDC, so the window keeps a DC of its own.
void PrepareDC(GdiDC dc, const PopupState& p) {
  if (gPalette) {
    GdiSelectPalette(dc, gPalette, false);
    GdiRealizePalette(dc);
  }
  GdiSelectObject(dc, p.pen);
  GdiSelectObject(dc, p.brush);
  if (p.font) GdiSelectObject(dc, p.font);
  GdiSetBkMode(dc, TRANSPARENT);
}

// A solid triangle of six lines, 11 pixels at its base; step +1 draws downwards from the tip.
void DrawArrow(GdiDC dc, int32_t tipY, int32_t step) {
  for (int32_t i = 0; i < ARROW_LINES; ++i) {
    int32_t y = tipY + i * step;
    GdiMoveTo(dc, ARROW_CENTRE - i, y);
    // A line stops before its end point, hence the + 1: the last one, i = 5, covers x 20 to 30.
    GdiLineTo(dc, ARROW_CENTRE + i + 1, y);
  }
}

void DrawCheck(GdiDC dc, int32_t x, int32_t y, int16_t state) {
  if (state == ITEM_CHECK_MARK) {
    const WinPoint a[] = {{x + 5, y + 5}, {x + 5, y + 10}, {x + 13, y + 2}};
    const WinPoint b[] = {{x + 6, y + 5}, {x + 6, y + 8}, {x + 13, y + 1}};
    GdiPolyline(dc, a);
    GdiPolyline(dc, b);
  } else if (state == ITEM_CHECK_DOT) {
    // The popup's own brush is white, so the dot needs a black one while it is drawn.
    GdiSelection<GdiBrush> black(dc, GdiGetStockObject(BLACK_BRUSH));
    GdiEllipse(dc, x + 6, y + 4, x + 11, y + 9);
  }
}

void DrawIcon(GdiDC dc, int32_t x, int32_t y, int16_t bitmapId) {
  if (bitmapId <= 0) return;
  GdiBitmap bmp = GdiLoadBitmap(static_cast<uint16_t>(bitmapId));
  if (!bmp) return;
  WinSize size = GdiGetBitmapSize(bmp);
  GdiDC mem = GdiCreateCompatibleDC(dc);
  GdiObject old = GdiSelectObject(mem, bmp);
  GdiBitBlt(dc, x, y, size.cx, size.cy, mem, 0, 0, SRCCOPY);
  // A bitmap cannot be deleted while it is selected in a DC.
  GdiSelectObject(mem, old);
  GdiDeleteDC(mem);
  GdiDeleteObject(bmp);
}

void DrawRow(GdiDC dc, const PopupState& p, int16_t row) {
  WinRect rc = RowRect(p, row);
  if (row == 0 && UpArrowShown(p)) {
    DrawArrow(dc, ARROW_TIP_INSET, 1);
    return;
  }
  if (row == p.visibleRows - 1 && DownArrowShown(p)) {
    // The tip lies near the bottom frame and the lines grow upwards from it, so the arrow points
    // down.
    DrawArrow(dc, p.client.bottom - 1 - ARROW_TIP_INSET, -1);
    return;
  }
  int16_t n = static_cast<int16_t>(p.first + row + 1);
  if (ItemListIsSeparator(p.list, n)) {
    int32_t y = rc.top + p.rowHeight / 2;
    GdiMoveTo(dc, rc.left, y);
    GdiLineTo(dc, rc.right, y);
    return;
  }
  if (p.hasCheck) DrawCheck(dc, rc.left, rc.top, ItemListGetCheck(p.list, n));
  int32_t textX = TextLeft(p);
  if (p.hasIcons) DrawIcon(dc, textX - ICON_COLUMN, rc.top + 1, ItemListGetIcon(p.list, n));
  char text[ITEM_MENU_TEXT_MAX + 1];
  int16_t len = ItemListGetText(p.list, n, text, sizeof text);
  GdiSetTextColor(dc, GdiPaletteIndex(ItemListIsEnabled(p.list, n) ? PEN_CODE : DISABLED_CODE));
  GdiTextOut(dc, textX, rc.top, std::string_view(text, static_cast<size_t>(len)));
}

void Paint(GdiDC dc) {
  PopupState& p = *gPopup;
  PrepareDC(dc, p);
  GdiRectangle(dc, 0, 0, p.client.right, p.client.bottom);
  for (int16_t r = 0; r < p.visibleRows; ++r)
    DrawRow(dc, p, r);
  // The rows have just been drawn unlit. A stale lastLit would make the next mouse move invert a
  // row that is not lit.
  p.lastLit = -1;
  if (Choosable(p, p.hover)) {
    Invert(dc, p, p.hover);
    p.lastLit = p.hover;
  }
}

void Repaint(WinHandle hwnd) {
  WinInvalidateRect(hwnd, nullptr, false);
  // Paints at once instead of waiting for WM_PAINT to come up in the queue.
  WinUpdate(hwnd);
}

// Runs for each mouse move, also outside the window because of the capture; there row and hover
// become -1.
void TrackPointer(WinHandle hwnd, int32_t x, int32_t y) {
  PopupState& p = *gPopup;
  bool inFrame = x >= 1 && x < p.client.right - 1 && y >= 1 && y < p.client.bottom - 1;
  int16_t row = inFrame ? static_cast<int16_t>((y - 1) / p.rowHeight) : -1;
  if (row >= p.visibleRows) row = -1;
  // A row that carries an arrow stands for no item: the one it hides cannot be chosen.
  p.hover = row >= 0 && !IsArrowRow(p, row) ? static_cast<int16_t>(p.first + row) : -1;
  if (p.scrolling && row >= 0) {
    int16_t first = p.first;
    // Each move over an arrow row scrolls by one item. With 30 items and 20 rows, first stops at
    // 30 - 20 = 10.
    if (row == 0 && p.first > 0)
      --first;
    else if (row == p.visibleRows - 1 && DownArrowShown(p))
      first = static_cast<int16_t>(std::min<int>(p.first + 1, p.count - p.visibleRows));
    if (first != p.first) {
      p.first = first;
      p.lastLit = -1;
      Repaint(hwnd); // the paint lights the hover item again
      return;
    }
  }
  // Still on the same item: drawing nothing avoids flicker.
  if (p.hover == p.lastLit) return;
  GdiDC dc = WinGetDC(hwnd);
  PrepareDC(dc, p);
  Invert(dc, p, p.lastLit);
  p.lastLit = -1;
  if (Choosable(p, p.hover)) {
    Invert(dc, p, p.hover);
    p.lastLit = p.hover;
  }
  WinReleaseDC(hwnd, dc);
}

// hover and closing are set first because WinDestroy sends WM_DESTROY before it returns, and that
// handler empties gPopup. closing also stops a second Close when hiding the window sends
// WM_KILLFOCUS.
void Close(WinHandle hwnd, bool dropChoice) {
  if (!gPopup || gPopup->closing) return;
  if (dropChoice) gPopup->hover = -1;
  gPopup->closing = true;
  WinShow(hwnd, SW_HIDE);
  WinDestroy(hwnd);
}

// Enter takes the item under the pointer, and the arrow keys do nothing. Any key not named here,
// Escape included, dismisses the popup.
void OnKey(WinHandle hwnd, int32_t vk) {
  switch (vk) {
  case VK_RETURN:
  case VK_LINEFEED: Close(hwnd, false); break;
  case VK_SPACE: WinMessageBeep(MB_OK); break;
  case VK_UP:
  case VK_DOWN: break;
  default: Close(hwnd, true); break;
  }
}

// Runs inside WinCreate. A false answer becomes -1 for WM_CREATE, so the creation fails and Open
// returns 0; gPopup is filled last, so no half-made state is left.
bool Create(WinHandle hwnd, const WinCreateStruct* cs) {
  ItemList list = cs ? static_cast<ItemList>(cs->createParam) : 0;
  if (!list || ItemListGetCount(list) == 0) return false;
  PopupState p;
  p.window = hwnd;
  p.owner = WinGetActive();
  p.list = list;
  p.hasIcons = ItemListHasIcons(list) != 0;
  p.hasCheck = ItemListHasCheckColumn(list) != 0;
  p.font = static_cast<GdiFont>(CtlCreateFont(POPUP_FONT));
  Metrics m = MeasureItems(list, p.font);
  p.textWidth = m.width;
  p.rowHeight = m.height;
  p.count = m.count;
  // At least one row, even when a row is taller than the work area. A work area of 1040 and rows
  // of 13 give 80, so a list of 100 items scrolls.
  p.rowsThatFit = static_cast<int16_t>(std::max(1, SysWorkAreaHeight() / p.rowHeight));
  p.scrolling = p.rowsThatFit < p.count;
  p.visibleRows = std::min(p.rowsThatFit, p.count);
  p.pen = GdiCreatePen(PS_SOLID, 1, GdiPaletteIndex(PEN_CODE));
  p.brush = GdiCreateSolidBrush(GdiPaletteIndex(BRUSH_CODE));
  WinGetClientRect(hwnd, &p.client);
  gPopup = p;
  gPopupRunning = true;
  return true;
}

void Destroy(WinHandle hwnd) {
  PopupState& p = *gPopup;
  if (WinGetCapture() == hwnd) WinReleaseCapture();
  GdiDeleteObject(p.pen);
  GdiDeleteObject(p.brush);
  if (p.font) GdiDeleteObject(p.font);
  // Must come before gPopup is emptied, since p refers to it. hover 4 gives item 5; a separator, a
  // disabled item or -1 gives 0.
  gPopupResult = Choosable(p, p.hover) ? static_cast<int16_t>(p.hover + 1) : 0;
  gPopupRunning = false;
  gPopup.reset();
}

LResult PopupProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  if (msg == WM_CREATE)
    return Create(hwnd, reinterpret_cast<const WinCreateStruct*>(lParam)) ? 0 : -1;
  // Messages that arrive before WM_CREATE has filled gPopup, or after WM_DESTROY has emptied it,
  // get the default handling.
  if (!gPopup || gPopup->window != hwnd) return WinDefProc(hwnd, msg, wParam, lParam);
  switch (msg) {
  case WM_SHOWWINDOW:
    if (wParam) {
      // With the capture, clicks outside the popup arrive here too and can close it.
      WinSetCapture(hwnd);
      WinSetPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    return 0;
  case WM_SIZE: WinGetClientRect(hwnd, &gPopup->client); return 0;
  case WM_PAINT: {
    WinPaintStruct ps;
    GdiDC dc = WinBeginPaint(hwnd, &ps);
    Paint(dc);
    WinEndPaint(hwnd, &ps);
    return 0;
  }
  // Paint fills the whole window itself, so erasing first would only flicker.
  case WM_ERASEBKGND: return 1;
  case WM_MOUSEMOVE: TrackPointer(hwnd, WinGetXLParam(lParam), WinGetYLParam(lParam)); return 0;
  // A click ends the popup wherever it falls; the last mouse move decided hover, which is -1
  // outside.
  case WM_LBUTTONDOWN: Close(hwnd, false); return 0;
  case WM_KEYDOWN:
  case WM_SYSKEYDOWN: OnKey(hwnd, static_cast<int32_t>(wParam)); return 0;
  case WM_KILLFOCUS:
    // Focus going back to the window that was active at creation is no reason to close.
    if (WinGetActive() != gPopup->owner) Close(hwnd, true);
    return 0;
  case WM_QUERYNEWPALETTE: return 0;
  case WM_PALETTECHANGED:
    // Answering its own palette change would make the popup repaint again and again.
    if (static_cast<WinHandle>(wParam) != hwnd) WinInvalidateRect(hwnd, nullptr, false);
    return 0;
  case WM_DESTROY: Destroy(hwnd); return 0;
  default: return WinDefProc(hwnd, msg, wParam, lParam);
  }
}

struct Size {
  int32_t width, height;
};

// The window does not exist yet, so the items are measured here with a font of their own, and
// again in Create.
Size PopupSize(ItemList list) {
  GdiFont font = static_cast<GdiFont>(CtlCreateFont(POPUP_FONT));
  Metrics m = MeasureItems(list, font);
  if (font) GdiDeleteObject(font);
  int32_t rows = std::min<int32_t>(m.count, std::max(1, SysWorkAreaHeight() / m.height));
  // Text 80 wide with a check column gives 80 + 10 + 12 + 1 = 103: the text runs from 18 to 98 and
  // leaves 5 at the right. Five rows of 13 give a height of 67, 2 of it for the frame.
  int32_t width = m.width + 10 + (ItemListHasIcons(list) ? ICON_COLUMN : 0) +
                  (ItemListHasCheckColumn(list) ? CHECK_COLUMN : 0) + 1;
  return {width, rows * m.height + 2};
}

bool Inside(const WinRect& screen, int32_t x, int32_t y, Size s) {
  return x >= screen.left && y >= screen.top && x + s.width <= screen.right &&
         y + s.height <= screen.bottom;
}

// Moves the popup away from the screen's edges: to the left of or above its place, or down
// from near the top; the size stays.
WinPoint FitOnScreen(int32_t x, int32_t y, Size s) {
  int32_t sw = WinGetSystemMetrics(SM_CXSCREEN), sh = WinGetSystemMetrics(SM_CYSCREEN);
  WinRect screen{0, 1, sw, sh - 1};
  // A popup as wide as the screen passes none of the tries and ends up at x 5 with its y
  // unchanged.
  if (s.width >= sw) x = 5;
  // In order of preference. On a 1920 by 1080 screen, a popup of 100 by 400 wanted at 1900, 900
  // fails the first three tries and lands at 1800, 500.
  const std::array<WinPoint, 8> tries = {{{x, y},
                                          {x - s.width, y},
                                          {x, y - s.height},
                                          {x - s.width, y - s.height},
                                          {x, 6},
                                          {x - s.width, 6},
                                          {x, 6 - s.height},
                                          {x - s.width, 6 - s.height}}};
  for (int32_t k = 0; k <= FIT_TRIES; ++k) {
    const WinPoint& at = tries[k < 8 ? k : 4 + (k - 8) % 4];
    if (Inside(screen, at.x, at.y, s)) return at;
  }
  return {x, y};
}

WinHandle Open(ItemList list, WinPoint at) {
  Size s = PopupSize(list);
  WinPoint fitted = FitOnScreen(at.x, at.y, s);
  // Reset before the window exists, so an earlier popup's result cannot be taken for this one's.
  gPopupResult = -1;
  WinHandle popup = WinCreate(0, POPUP_CLASS, "", WS_POPUP, fitted.x, fitted.y, s.width, s.height,
                              WinGetForeground(), 0, static_cast<LParam>(list));
  if (popup) WinShow(popup, SW_SHOW);
  return popup;
}

// A popup started from within another's loop would overwrite gPopup, so it is refused.
bool Usable(ItemList list) {
  return list && ItemListGetCount(list) > 0 && !gPopupRunning;
}

} // namespace

void PopupRegisterClass() {
  WinClass cls{};
  cls.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  cls.proc = PopupProc;
  cls.cursor = WinLoadCursor(IDC_ARROW);
  cls.className = POPUP_CLASS;
  WinRegisterClass(cls); // a second registration fails harmlessly
}

int16_t PopupChoose(ItemList list, const WinRect* screenRect, int16_t /*hint*/) {
  if (!Usable(list)) return 0;
  // A negative key state means the button is down. The press that led here must end first, so that
  // the next click is the choice.
  while (WinGetAsyncKeyState(VK_LBUTTON) < 0 || WinGetAsyncKeyState(VK_RBUTTON) < 0)
    SysPumpPaintMessage();
  WinPoint at{};
  if (screenRect)
    at = {screenRect->left, screenRect->top};
  else
    WinGetCursorPos(&at);
  WinHandle popup = Open(list, at);
  if (!popup) return 0; // nothing was shown, so nothing was chosen
  // Destroy clears gPopupRunning, however the popup was closed.
  while (gPopupRunning) {
    SysPumpWindowMessage(popup);
    SysPumpPaintMessage();
  }
  // Let the windows behind the closed popup repaint.
  for (int i = 0; i < 1000; ++i)
    SysPumpPaintMessage();
  return std::max<int16_t>(gPopupResult, 0);
}

int16_t PopupChooseWhileHeld(ItemList list, const WinRect* screenRect, int16_t /*hint*/) {
  if (!Usable(list)) return 0;
  WinPoint at{};
  if (screenRect) {
    WinRect f{};
    WinGetWindowRect(WinGetForeground(), &f);
    // The offset from the foreground window's corner, less border and margin: with f.left 100, a
    // control at 250 and a border of 1, x is 100 + 150 - 5 = 245.
    at.x = f.left + std::abs(f.left - screenRect->left) - (WinGetSystemMetrics(SM_CXBORDER) + 4);
    at.y = f.top + std::abs(f.top - screenRect->top) -
           (WinGetSystemMetrics(SM_CYBORDER) + WinGetSystemMetrics(SM_CYMENU) + 9);
  } else {
    WinGetCursorPos(&at);
  }
  WinHandle popup = Open(list, at);
  if (!popup) return 0;
  // A key or a loss of focus can close the popup while the button is still held, so both
  // conditions are tested.
  while (gPopupRunning &&
         (WinGetAsyncKeyState(VK_LBUTTON) < 0 || WinGetAsyncKeyState(VK_RBUTTON) < 0)) {
    SysPumpPaintMessage();
    SysPumpWindowMessage(popup);
  }
  // Movements queued before the release still say where the pointer was.
  WinMsg pending;
  // PM_NOREMOVE only looks; the pump then takes the message out and lets TrackPointer update
  // hover.
  while (gPopupRunning && WinPeekMessage(&pending, popup, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE))
    SysPumpWindowMessage(popup);
  // Destroyed without Close(), so hover stays and WM_DESTROY makes it the result. The window may
  // already be gone if a key closed it.
  if (WinIsWindow(popup)) WinDestroy(popup);
  for (int i = 0; i < 10000; ++i)
    SysPumpPaintMessage();
  return std::max<int16_t>(gPopupResult, 0);
}
