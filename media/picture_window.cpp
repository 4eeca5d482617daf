// The picture window: its state, layout, painting, zoom, scrolling, dragging, cropping, the
// caption and the placement written back when it closes. Sizes of the zoomed picture are kept
// in 32 bits (a 20,000-pixel picture at 600 percent is 120,000 pixels wide); the placement
// stores its shorts clamped.
#include "media/picture_window.h"

#include "core/item_block.h"
#include "media/image_kit.h"
#include "media/images_dialog.h"
#include "media/window_state.h"
#include "platform/gdi.h"
#include "platform/os_file.h"
#include "platform/win.h"
#include "ui/buttons.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/item_list.h"
#include "ui/popup_menu.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace {

// Shows a picture in a scrollable, zoomable pop-up window and hands its placement and caption back
// when the window is destroyed. Window messages reach Dispatch through MediaStateProc with the
// window's PictureView, and the handlers change the zoom, the scroll position or the window size
// there. Layout then recomputes the scroll limits from the zoomed picture and the view, sets the
// bars and asks for a repaint, and Paint maps the visible part back to picture pixels. hPos, vPos,
// hMax and vMax count zoomed pixels, so the limits must be recomputed whenever zoom or view size
// changes.
constexpr uint32_t kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr uint32_t ID_HSCROLL = 100, ID_VSCROLL = 101, ID_GRIP = 102, ID_ZOOM = 103;
// These share WM_COMMAND with the zoom steps: an id equal to a step sets that zoom, so a new
// command must not take a number from kZoomSteps.
constexpr int32_t CMD_FIT = 14, CMD_COPY = 15;
constexpr uint16_t MENU_ZOOM = 157;
constexpr int16_t ZOOM_ITEM_COPY = 1, ZOOM_ITEM_FULL = 2, ZOOM_ITEM_FIRST = 4;
constexpr int16_t ZOOM_ITEM_100 = 7;
// The order is tied to the menu: entry i is item ZOOM_ITEM_FIRST + i, so 25 is item 4, 100 is item
// 7 and 600 is item 17. A step added or moved here needs the same change in the menu, and
// ZOOM_ITEM_100 must still point at 100.
constexpr std::array<int32_t, 14> kZoomSteps = {25,  50,  75,  100, 150, 200, 250,
                                                300, 350, 400, 450, 500, 550, 600};
constexpr int32_t kCreateX = 30, kCreateY = 30;
constexpr int32_t kMinTrackW = 90, kMinTrackH = 50;
constexpr int32_t kZoomCtlW = 60, kZoomCtlH = 16;
// In zoomed pixels, so at 200 percent one line step moves over 5 pixels of the picture.
constexpr int32_t kLine = 10, kPage = 50;

// One per window, from its first creation message to its last message. Invariants: zoom is
// one of kZoomSteps once created; 0 <= hPos <= hMax and 0 <= vPos <= vMax.
struct PictureView {
  // hScroll also serves as the sign that the children have been made: WM_SIZE, WM_PAINT and
  // PictureGetShown test it before they rely on the layout.
  WinHandle window = 0, hScroll = 0, vScroll = 0, grip = 0, zoomCtl = 0;
  ImagePlacement placement;
  int32_t pressPoint = -1; // x low 16 bits, y high 16 bits; -1 none
  int32_t imageW = 0, imageH = 0;
  MemOwned item; // the window's own copy of the item
  int32_t zoom = 100;
  // The largest window size worth having, frame and strips included. These values hold until
  // ComputeLargest first runs in OnCreate.
  int32_t largestW = 640, largestH = 480;
  bool dragging = false;
  int32_t hMax = 0, hPos = 0, vMax = 0, vPos = 0;
  KitImage image;
  std::string caption, path; // the whole caption; the expanded path of part 6
  // Set when OnCreate fails, so that OnDestroy stores no placement for a window that never showed
  // its picture.
  bool failed = false;
  bool resizing = false; // our own resize: its size message only places the children
  bool cropping = false;
  // The two corners of the crop band in view pixels. They must stay as last drawn until EraseBand
  // has taken the band away.
  WinPoint cropFrom{}, cropTo{};
  PictureView() { ImageKitInit(image); }
  ~PictureView() { ImageKitDestroy(image); }
  // The destructor releases the image, so a copied view would release the same one twice.
  PictureView(const PictureView&) = delete;
  PictureView& operator=(const PictureView&) = delete;
};

// Gives 0 for an invalid handle, an empty block or a failed allocation; OnCreate treats that as a
// failure to open.
MemHandle CopyBlock(MemHandle h) {
  uint32_t size = MemIsValid(h) ? MemSize(h) : 0;
  MemHandle copy = size ? MemAlloc(size) : 0;
  if (copy) {
    MemLocked<uint8_t> from(h), to(copy);
    std::memcpy(to.get(), from.get(), size);
  }
  return copy;
}

PictureView* ViewOf(WinHandle w) {
  return MediaStateOf<PictureView>(w);
}

int32_t Scaled(int32_t size, int32_t zoom) {
  // The product is formed in 64 bits and rounds down: 333 pixels at 75 percent give 249. The cap
  // at half of INT32_MAX leaves room for the strips and frame that WindowSizeFor adds.
  int64_t v = static_cast<int64_t>(size) * zoom / 100;
  return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX / 2));
}

int16_t Short(int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

int32_t StripW() {
  return WinGetSystemMetrics(SM_CYVTHUMB);
}
int32_t StripH() {
  return WinGetSystemMetrics(SM_CXHTHUMB);
}

// The client area less the strips at the right and bottom. The strips are taken off even when the
// picture fits, because the bars are then disabled but stay in place.
WinSize ViewSize(WinHandle w) {
  WinRect c{};
  WinGetClientRect(w, &c);
  return WinSize{std::max(0, c.right - StripW()), std::max(0, c.bottom - StripH())};
}

// The reverse of ViewSize: adds the strips, then the frame and caption, to get the outer size for
// a wanted view.
WinSize WindowSizeFor(int32_t viewW, int32_t viewH) {
  WinRect r{0, 0, viewW + StripW(), viewH + StripH()};
  WinAdjustWindowRect(&r, kStyle, 0);
  return WinSize{r.right - r.left, r.bottom - r.top};
}

void ResizeForView(PictureView& s, int32_t viewW, int32_t viewH) {
  WinSize size = WindowSizeFor(viewW, viewH);
  // Layout calls this function, so without the flag the size message sent during WinSetPos would
  // run Layout again from inside itself, with scroll positions the caller has not finished
  // setting.
  s.resizing = true;
  WinSetPos(s.window, 0, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  s.resizing = false;
}

// A zoom that is no step gives ZOOM_ITEM_COPY, for which ZoomMenu leaves the control's text alone.
int16_t ZoomItem(int32_t zoom) {
  for (size_t i = 0; i < kZoomSteps.size(); ++i)
    if (kZoomSteps[i] == zoom) return static_cast<int16_t>(ZOOM_ITEM_FIRST + i);
  return ZOOM_ITEM_COPY;
}

// A stored zoom that is no step (an older file, a damaged one) opens at the nearest step.
int32_t NearestStep(int32_t zoom) {
  int32_t best = kZoomSteps[0];
  // Only a strictly smaller distance replaces the best, so a tie keeps the lower step: 130 opens
  // at 150, but 125 opens at 100.
  for (int32_t step : kZoomSteps)
    if (std::abs(step - zoom) < std::abs(best - zoom)) best = step;
  return best;
}

void SetBar(WinHandle bar, int32_t max, int32_t pos) {
  // No page size is given, so the thumb can reach max itself, which is the picture size less the
  // view size.
  WinScrollInfo info{sizeof(WinScrollInfo), SIF_RANGE | SIF_POS, 0, std::max(max, 0), 0, pos, 0};
  WinSetScrollInfo(bar, SB_CTL, &info, true);
  WinEnable(bar, max > 0); // disabled, not hidden, while the picture fits
}

void SetBars(PictureView& s) {
  SetBar(s.hScroll, s.hMax, s.hPos);
  SetBar(s.vScroll, s.vMax, s.vPos);
}

void PlaceChildren(PictureView& s) {
  WinRect c{};
  WinGetClientRect(s.window, &c);
  int32_t sw = StripW(), sh = StripH();
  WinMove(s.vScroll, c.right - sw, 0, sw, std::max(0, c.bottom - sh), true);
  // The horizontal bar fills the space between the zoom control and the corner: with a client
  // width of 400 and strips of 16 it starts at 60 and is 324 wide.
  WinMove(s.hScroll, kZoomCtlW, c.bottom - sh, std::max(0, c.right - sw - kZoomCtlW), sh, true);
  WinMove(s.grip, c.right - sw, c.bottom - sh, sw, sh, true);
  WinMove(s.zoomCtl, 0, c.bottom - sh, kZoomCtlW, std::min(sh, kZoomCtlH), true);
}

// Must follow each change of zoom, since WM_GETMINMAXINFO limits the window to this size; an old
// value would stop the user from enlarging the window to the newly zoomed picture.
void ComputeLargest(PictureView& s) {
  WinSize size = WindowSizeFor(Scaled(s.imageW, s.zoom), Scaled(s.imageH, s.zoom));
  s.largestW = size.cx, s.largestH = size.cy;
}

// Keeps the view inside the zoomed picture, shrinking the window when the picture is smaller.
void Layout(PictureView& s) {
  PlaceChildren(s);
  int32_t sw = Scaled(s.imageW, s.zoom), sh = Scaled(s.imageH, s.zoom);
  WinSize view = ViewSize(s.window);
  // One direction being too large is enough. A 400 by 300 picture in a 500 by 200 view shrinks the
  // window to a 400 by 200 view, leaving hMax 0 and vMax 100, with both positions back at 0.
  if (sw < view.cx || sh < view.cy) {
    ResizeForView(s, std::min(sw, view.cx), std::min(sh, view.cy));
    PlaceChildren(s);
    // Read again because the minimum or maximum tracking size may have changed the size asked for.
    view = ViewSize(s.window);
    // Below the minimum tracking size the view stays larger than the picture: nothing to
    // scroll then.
    s.hMax = std::max(0, sw - view.cx), s.vMax = std::max(0, sh - view.cy);
    s.hPos = s.vPos = 0;
  } else {
    s.hMax = sw - view.cx, s.vMax = sh - view.cy;
    // A smaller picture or a larger view lowers the limit, so a position that was valid before may
    // now lie past the end.
    s.hPos = std::clamp(s.hPos, 0, s.hMax);
    s.vPos = std::clamp(s.vPos, 0, s.vMax);
  }
  SetBars(s);
  WinInvalidateRect(s.window, nullptr, true);
}

int32_t ZoomMenu(WinHandle zoomControl, int32_t zoom, bool mayPopUp);

// Only shows the zoom: a button still held from the click that set it opens no pop-up.
void ShowZoom(PictureView& s) {
  ZoomMenu(s.zoomCtl, s.zoom, false);
}

// Layout only ever shrinks the window, so zooming in keeps its size and gives more to scroll;
// growing it to the picture is left to CMD_FIT.
void SetZoom(PictureView& s, int32_t zoom) {
  s.zoom = std::clamp(zoom, PICTURE_ZOOM_MIN, PICTURE_ZOOM_MAX);
  ComputeLargest(s);
  Layout(s);
  ShowZoom(s);
}

// From a step this gives the next step: 75 goes to 100, 100 to 150, and 600 stays. ZoomOut mirrors
// it, with 150 going to 100, 100 to 75, and 25 staying.
int32_t ZoomIn(int32_t z) {
  if (z >= 100 && z <= 550) return z + 50;
  if (z >= 25 && z < 100) return z + 25;
  return z;
}

int32_t ZoomOut(int32_t z) {
  if (z >= 150) return z - 50;
  if (z >= 50) return z - 25;
  return z;
}

void Paint(PictureView& s) {
  WinPaintStruct ps{};
  GdiDC dc = WinBeginPaint(s.window, &ps);
  WinSize view = ViewSize(s.window);
  // Keeps the drawing off the strips, where the bars and the zoom control lie.
  GdiIntersectClipRect(dc, 0, 0, view.cx, view.cy);
  int32_t dw = std::min(Scaled(s.imageW, s.zoom), view.cx);
  int32_t dh = std::min(Scaled(s.imageH, s.zoom), view.cy);
  // Undoes the zoom to find the part of the picture to draw: at 150 percent, hPos 300 and a width
  // of 450 give source columns 200 to 500. The division needs a zoom above 0, which OnCreate and
  // SetZoom ensure.
  int32_t left = static_cast<int32_t>(static_cast<int64_t>(s.hPos) * 100 / s.zoom);
  int32_t top = static_cast<int32_t>(static_cast<int64_t>(s.vPos) * 100 / s.zoom);
  WinRect source{left, top, left + static_cast<int32_t>(static_cast<int64_t>(dw) * 100 / s.zoom),
                 top + static_cast<int32_t>(static_cast<int64_t>(dh) * 100 / s.zoom)};
  WinRect dest{0, 0, dw, dh};
  if (dw > 0 && dh > 0) ImageKitPaint(s.image, dc, source, dest, WinRect{0, 0, view.cx, view.cy});
  // Only the margins a picture smaller than the smallest window leaves are filled, so the
  // picture itself never flickers.
  GdiBrush grey = static_cast<GdiBrush>(GdiGetStockObject(LTGRAY_BRUSH));
  if (dw < view.cx) GdiFillRect(dc, WinRect{dw, 0, view.cx, view.cy}, grey);
  // Stops at dw because the fill at the right already covers the full height, corner included.
  if (dh < view.cy) GdiFillRect(dc, WinRect{0, dh, dw, view.cy}, grey);
  WinEndPaint(s.window, &ps);
}

void Scroll(PictureView& s, bool vertical, uint32_t code) {
  // A reference, so the steps below change the view's own position; the clamp after the switch
  // must follow each of them to keep it within 0 and the limit.
  int32_t& pos = vertical ? s.vPos : s.hPos;
  int32_t max = vertical ? s.vMax : s.hMax;
  WinHandle bar = vertical ? s.vScroll : s.hScroll;
  switch (code) {
  case SB_LINEUP: pos -= kLine; break;
  case SB_LINEDOWN: pos += kLine; break;
  case SB_PAGEUP: pos -= kPage; break;
  case SB_PAGEDOWN: pos += kPage; break;
  case SB_THUMBPOSITION:
  case SB_THUMBTRACK: { // the 32-bit position, not the message's 16 bits
    WinScrollInfo info{sizeof(WinScrollInfo), SIF_TRACKPOS, 0, 0, 0, 0, 0};
    WinGetScrollInfo(bar, SB_CTL, &info);
    pos = info.trackPos;
    break;
  }
  // Other codes, such as the one that ends a scroll, move nothing and cause no repaint.
  default: return;
  }
  pos = std::clamp(pos, 0, std::max(max, 0));
  SetBars(s);
  WinInvalidateRect(s.window, nullptr, true);
}

// The placement as the window shows it now.
ImagePlacement Shown(const PictureView& s) {
  // Starts from the stored placement so that fields the window does not show, such as windowTag,
  // are carried over unchanged.
  ImagePlacement p = s.placement;
  WinRect r{};
  WinGetWindowRect(s.window, &r);
  WinSize view = ViewSize(s.window);
  p.x = Short(r.left), p.y = Short(r.top);
  p.viewWidth = Short(view.cx), p.viewHeight = Short(view.cy);
  p.zoom = Short(s.zoom);
  // A position beyond 32767 is stored as 32767, so a very large picture may reopen short of where
  // it was left.
  p.scrollX = Short(s.hPos), p.scrollY = Short(s.vPos);
  return p;
}

// The parts go into the window's own copy of the item, not the block the caller passed in;
// ImagesStorePlacement then receives the placement and caption separately.
void StorePlacement(PictureView& s) {
  s.placement = Shown(s);
  ImagesSetPlacement(s.item.get(), s.placement);
  // The length counts the terminating zero.
  ItemSetPart(s.item.get(), IMAGE_PART_CAPTION, static_cast<int16_t>(s.caption.size() + 1),
              s.caption.c_str());
  ImagesStorePlacement(s.placement, s.caption.c_str());
}

std::string ItemText(MemHandle item, int16_t part) {
  char text[PATH_FULL_MAX + 1] = {};
  ItemGetPart(item, part, static_cast<int16_t>(sizeof text - 1), text);
  return text;
}

void EditCaption(PictureView& s) {
  std::string stored = ItemText(s.item.get(), IMAGE_PART_PATH);
  char caption[IMAGE_CAPTION_EDIT_MAX + 1] = {};
  std::snprintf(caption, sizeof caption, "%s", s.caption.c_str());
  const std::string shown = caption;
  // The dialog takes both addresses as integers and leaves the edited text in the caption buffer,
  // so the buffers must live until it returns. After a cancel neither the caption nor the
  // placement is stored.
  if (ShowImageDescriptionDlg(reinterpret_cast<intptr_t>(stored.c_str()),
                              reinterpret_cast<intptr_t>(caption)) == IDCANCEL)
    return;
  // The field holds fewer characters than a caption may: left as shown, the caption stays
  // whole.
  if (shown != caption) s.caption = caption;
  WinSetText(s.window, s.caption);
  StorePlacement(s);
}

// Draws the band as well as erasing it: R2_NOT inverts the pixels, so the same rectangle drawn a
// second time restores them. Calls must therefore come in pairs with cropFrom and cropTo unchanged
// between the two.
void EraseBand(PictureView& s) {
  GdiDC dc = WinGetDC(s.window);
  int old = GdiSetROP2(dc, R2_NOT);
  // The empty brush leaves the inside alone, so only the outline is inverted.
  GdiObject brush = GdiSelectObject(dc, GdiGetStockObject(NULL_BRUSH));
  GdiRectangle(dc, s.cropFrom.x, s.cropFrom.y, s.cropTo.x, s.cropTo.y);
  GdiSelectObject(dc, brush);
  GdiSetROP2(dc, old);
  WinReleaseDC(s.window, dc);
}

WinPoint ClampToView(PictureView& s, LParam lParam) {
  WinSize view = ViewSize(s.window);
  // While the mouse is captured, points left of or above the window arrive as negative 16-bit
  // numbers. The cast keeps the sign: 0xFFFB becomes -5 and is clamped to 0, where an unsigned
  // reading would land at the far edge.
  int32_t x = static_cast<int16_t>(WinLoWord(lParam)), y = static_cast<int16_t>(WinHiWord(lParam));
  return WinPoint{std::clamp(x, 0, std::max(0, view.cx - 1)),
                  std::clamp(y, 0, std::max(0, view.cy - 1))};
}

void StartCrop(PictureView& s, LParam lParam) {
  s.cropping = true;
  s.cropFrom = s.cropTo = ClampToView(s, lParam);
  WinSetCapture(s.window);
  WinSetCursor(WinLoadCursor(IDC_CROSS));
  EraseBand(s); // the band of one point: drawn, so each move's erase takes it away
}

void EndCrop(PictureView& s) {
  // Comes before the resize and repaint, while the inverted pixels are still on the screen to be
  // inverted back.
  EraseBand(s);
  s.cropping = false;
  WinReleaseCapture();
  WinSetCursor(WinLoadCursor(IDC_ARROW));
  WinRect r{std::min(s.cropFrom.x, s.cropTo.x), std::min(s.cropFrom.y, s.cropTo.y),
            std::max(s.cropFrom.x, s.cropTo.x), std::max(s.cropFrom.y, s.cropTo.y)};
  // A band without area in a direction crops nothing (a view no wide or high is no view).
  if (r.right == r.left || r.bottom == r.top) return;
  // Turns view coordinates into picture positions: a band from (40,30) to (140,90) at hPos 200
  // gives hPos 240 and a view of 100 by 60. The picture and zoom stay as they are. The new
  // position may exceed the old limit until Layout recomputes it for the smaller view.
  s.hPos = r.left + s.hPos, s.vPos = r.top + s.vPos;
  SetBars(s);
  ResizeForView(s, r.right - r.left, r.bottom - r.top);
  Layout(s);
}

void OnButtonDown(PictureView& s, uint32_t msg, WParam wParam, LParam lParam) {
  // Mouse messages carry flags for Shift and Ctrl but none for Alt, so its key state is asked for.
  if (WinGetKeyState(VK_MENU) < 0) {
    StartCrop(s, lParam);
  } else if (wParam & MK_SHIFT) {
    SetZoom(s, ZoomIn(s.zoom));
  } else if (wParam & MK_CONTROL) {
    SetZoom(s, ZoomOut(s.zoom));
  } else if (msg == WM_LBUTTONDBLCLK) {
    EditCaption(s);
  } else {
    WinSetCapture(s.window);
    s.pressPoint = static_cast<int32_t>(lParam & 0xFFFFFFFF);
    s.dragging = true;
  }
}

void OnMouseMove(PictureView& s, LParam lParam) {
  if (s.cropping) {
    // The band is erased at its old corner before cropTo changes, then drawn at the new one.
    EraseBand(s);
    s.cropTo = ClampToView(s, lParam);
    EraseBand(s);
    return;
  }
  int32_t at = static_cast<int32_t>(lParam & 0xFFFFFFFF);
  // Also drops moves that report the same point again, which would only cause a needless repaint.
  if (!s.dragging || WinGetCapture() != s.window || at == s.pressPoint || s.pressPoint == -1)
    return;
  WinSetCursor(WinLoadCursor(IDC_SIZEALL));
  int32_t x = static_cast<int16_t>(WinLoWord(lParam)), y = static_cast<int16_t>(WinHiWord(lParam));
  int32_t px = static_cast<int16_t>(s.pressPoint & 0xFFFF);
  int32_t py = static_cast<int16_t>((s.pressPoint >> 16) & 0xFFFF);
  // The picture follows the mouse: moving 30 pixels left adds 30 to hPos. Since pressPoint becomes
  // the current point afterwards, each move adds only its own distance.
  s.hPos = std::clamp(s.hPos + px - x, 0, std::max(0, s.hMax));
  s.vPos = std::clamp(s.vPos + py - y, 0, std::max(0, s.vMax));
  SetBars(s);
  WinInvalidateRect(s.window, nullptr, false);
  s.pressPoint = at;
}

void OnButtonUp(PictureView& s) {
  if (s.cropping) {
    EndCrop(s);
    return;
  }
  s.pressPoint = -1;
  // Shift and Ctrl clicks end here too without having taken the capture, so it is released only
  // when this window holds it.
  if (WinGetCapture() == s.window) WinReleaseCapture();
  WinSetCursor(WinLoadCursor(IDC_ARROW));
  s.dragging = false;
}

void OnCommand(PictureView& s, int32_t id) {
  switch (id) {
  case ID_ZOOM: {
    int32_t code = PictureZoomMenu(s.zoomCtl, s.zoom);
    if (code == ZOOM_ITEM_COPY) {
      WinPostMessage(s.window, WM_COMMAND, CMD_COPY, 0);
    } else if (code == ZOOM_ITEM_FULL) {
      // Posted, so it runs after SetZoom below has made the zoom 100; sizing the window at once
      // would use the old zoom.
      WinPostMessage(s.window, WM_COMMAND, CMD_FIT, 0);
      SetZoom(s, 100);
    } else if (code >= PICTURE_ZOOM_MIN) {
      SetZoom(s, code);
    }
    return;
  }
  case CMD_FIT:
    s.hPos = s.vPos = 0;
    // Asks for the whole zoomed picture; the maximum tracking size limits what the window gets,
    // and Layout then works from the size it really has.
    ResizeForView(s, Scaled(s.imageW, s.zoom), Scaled(s.imageH, s.zoom));
    Layout(s);
    WinInvalidateRect(s.zoomCtl, nullptr, true);
    return;
  case CMD_COPY: ImageKitCopy(s.image, s.window); return;
  default:
    if (std::find(kZoomSteps.begin(), kZoomSteps.end(), id) != kZoomSteps.end()) SetZoom(s, id);
    return;
  }
}

void OnKey(PictureView& s, int32_t vk) {
  bool ctrl = WinGetKeyState(VK_CONTROL) < 0;
  switch (vk) {
  case VK_LEFT: Scroll(s, false, SB_LINEUP); return;
  case VK_RIGHT: Scroll(s, false, SB_LINEDOWN); return;
  case VK_UP: Scroll(s, true, SB_LINEUP); return;
  case VK_DOWN: Scroll(s, true, SB_LINEDOWN); return;
  case 'C':
    if (ctrl) WinPostMessage(s.window, WM_COMMAND, CMD_COPY, 0);
    return;
  case 'F': WinPostMessage(s.window, WM_COMMAND, CMD_FIT, 0); return;
  case 'W':
    if (ctrl) WinPostMessage(s.window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return;
  case 'I': SetZoom(s, ZoomIn(s.zoom)); return; // in and out, as Shift- and Ctrl-clicks do
  case 'O': SetZoom(s, ZoomOut(s.zoom)); return;
  default: return;
  }
}

// The creation message: false when the picture cannot be shown (the kit has said why).
bool OnCreate(PictureView& s, WinHandle w, MemHandle item) {
  // Set first, because the size messages sent while the window is being set up use it to place the
  // children.
  s.window = w;
  s.item = MemOwned(CopyBlock(item));
  if (!s.item.get()) return false;
  char path[PATH_FULL_MAX + 1] = {};
  ItemGetPart(s.item.get(), IMAGE_PART_PATH, PATH_FULL_MAX, path);
  ImagesExpandPath(path);
  s.path = path;
  // Loaded before any child is made, so a picture that cannot be read ends the creation early.
  if (!ImageKitLoad(s.image, path)) return false;

  s.hScroll = WinCreate(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ | SBS_BOTTOMALIGN, 0,
                        0, 10, 10, w, ID_HSCROLL, 0);
  s.vScroll = WinCreate(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT | SBS_RIGHTALIGN, 0, 0,
                        10, 10, w, ID_VSCROLL, 0);
  // The corner between the bars; the thick frame sizes the window.
  s.grip = WinCreate(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, w, ID_GRIP, 0);
  s.zoomCtl =
      WinCreate(0, "POPUPCTRL",
                "\xB0"
                "CZ",
                WS_CHILD | WS_VISIBLE | POPS_FIXEDWIDTH, 0, 0, kZoomCtlW, kZoomCtlH, w, ID_ZOOM, 0);
  if (!s.hScroll || !s.vScroll || !s.grip || !s.zoomCtl) return false;
  s.imageW = ImageKitGetWidth(s.image), s.imageH = ImageKitGetHeight(s.image);
  if (s.imageW <= 0 || s.imageH <= 0) return false;

  s.caption = ItemText(s.item.get(), IMAGE_PART_CAPTION);
  WinSetText(w, s.caption);

  ImagesGetPlacement(s.item.get(), s.placement);
  // A reference: the defaults filled in below go into the view's stored placement, not into a
  // copy.
  ImagePlacement& p = s.placement;
  s.zoom = p.zoom;
  // Division by the zoom never sees 0: an unset zoom opens the picture as new.
  if (p.zoom < PICTURE_ZOOM_MIN) {
    s.zoom = 100;
    p.x = kCreateX, p.y = kCreateY;
    p.viewWidth = Short(s.imageW + 8), p.viewHeight = Short(s.imageH + 27);
    p.scrollX = p.scrollY = 0;
  }
  // Covers a placement with a usable zoom but no view size; the window then opens at the unzoomed
  // picture size, as far as the limits allow.
  if (p.viewWidth <= 0 || p.viewHeight <= 0)
    p.viewWidth = Short(s.imageW), p.viewHeight = Short(s.imageH);
  s.zoom = NearestStep(std::min<int32_t>(s.zoom, PICTURE_ZOOM_MAX));
  ShowZoom(s);
  // Needed before the move below, which would otherwise be held to the initial 640 by 480.
  ComputeLargest(s);

  WinSize size = WindowSizeFor(p.viewWidth, p.viewHeight);
  WinMove(w, p.x, p.y, size.cx, size.cy, true); // its size message lays the window out
  // Repeated because a move that leaves the size unchanged sends no size message.
  Layout(s);
  // Restored last: hMax and vMax are known only after Layout, and before that the clamp would turn
  // any stored position into 0.
  s.hPos = std::clamp<int32_t>(p.scrollX, 0, std::max(0, s.hMax));
  s.vPos = std::clamp<int32_t>(p.scrollY, 0, std::max(0, s.vMax));
  SetBars(s);
  ImageKitRealizePalette(s.image, w);
  return true;
}

void OnDestroy(PictureView& s) {
  if (s.failed) return;
  if (gImagesDlg) WinSetActive(gImagesDlg);
  if (s.item.get()) StorePlacement(s);
}

LResult Dispatch(PictureView& s, WinHandle w, uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
  case WM_CREATE: {
    auto* cs = reinterpret_cast<const WinCreateStruct*>(lParam);
    if (!OnCreate(s, w, static_cast<MemHandle>(cs->createParam))) {
      s.failed = true;
      // Refuses the creation, so WinCreate gives PictureOpenWindow no window to show.
      return -1;
    }
    return 0;
  }
  case WM_SIZE:
    if (s.resizing || !s.hScroll)
      PlaceChildren(s);
    else
      Layout(s);
    return 0;
  case WM_GETMINMAXINFO: {
    auto* mm = reinterpret_cast<WinMinMaxInfo*>(lParam);
    mm->minTrackSize = WinPoint{kMinTrackW, kMinTrackH};
    int32_t screenW = WinGetSystemMetrics(SM_CXSCREEN) * 3 / 4;
    int32_t screenH = WinGetSystemMetrics(SM_CYSCREEN) * 3 / 4;
    // The smaller of the zoomed picture's window and three quarters of the screen, but never below
    // the minimum: on a 1920 by 1080 screen at most 1440 by 810.
    mm->maxTrackSize = WinPoint{std::max(kMinTrackW, std::min(s.largestW, screenW)),
                                std::max(kMinTrackH, std::min(s.largestH, screenH))};
    return 0;
  }
  case WM_PAINT:
    if (s.hScroll)
      Paint(s);
    else
      return WinDefProc(w, msg, wParam, lParam);
    return 0;
  case WM_ERASEBKGND: return 1; // the picture paints over what was there
  case WM_COMMAND: OnCommand(s, WinLoWord(wParam)); return 0;
  case WM_HSCROLL:
  case WM_VSCROLL: Scroll(s, msg == WM_VSCROLL, WinLoWord(wParam)); return 0;
  // Keeps a dialog's key handling from taking the arrows and letters that OnKey uses.
  case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
  case WM_KEYDOWN: OnKey(s, static_cast<int32_t>(wParam)); return 0;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK: OnButtonDown(s, msg, wParam, lParam); return 0;
  case WM_MOUSEMOVE: OnMouseMove(s, lParam); return 0;
  case WM_LBUTTONUP: OnButtonUp(s); return 0;
  case WM_QUERYNEWPALETTE: ImageKitRealizePalette(s.image, w); return 0;
  case WM_PALETTECHANGED:
    if (wParam) WinInvalidateRect(w, nullptr, false);
    return 0;
  case WM_DESTROY: OnDestroy(s); return 0;
  default: return WinDefProc(w, msg, wParam, lParam);
  }
}

} // namespace

void PictureRegisterClass() {
  WinClass existing{};
  // Lets PictureOpenWindow call this each time; only the first call registers the class.
  if (WinGetClassInfo(PICTURE_CLASS, &existing)) return;
  WinClass cls{};
  // Without CS_DBLCLKS no double-click message would arrive, and the caption could not be edited.
  cls.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  cls.proc = PictWndProc;
  cls.cursor = WinLoadCursor(IDC_ARROW);
  cls.background = static_cast<WinBrushRef>(GdiGetStockObject(LTGRAY_BRUSH));
  cls.className = PICTURE_CLASS;
  WinRegisterClass(cls);
}

LResult PictWndProc(WinHandle w, uint32_t msg, WParam wParam, LParam lParam) {
  return MediaStateProc<PictureView, Dispatch>(w, msg, wParam, lParam);
}

WinHandle PictureOpenWindow(WinHandle owner, MemHandle item) {
  if (!item) return 0;
  PictureRegisterClass();
  if (!owner) owner = gFrameWnd;
  // A missing file goes to the kit as well, whose error box says so.
  WinHandle w = WinCreate(0, PICTURE_CLASS, "", kStyle, kCreateX, kCreateY, 20, 20, owner, 0,
                          static_cast<LParam>(item));
  // The style lacks WS_VISIBLE, so the window appears only after OnCreate has sized and scrolled
  // it. OnCreate copies the item, so the window does not depend on the caller's block afterwards.
  if (w) WinShow(w, SW_SHOW);
  return w;
}

WinHandle PictureFindWindow(int32_t windowTag) {
  // The walk passes over windows of all classes, hence the class test before the state is read as
  // a PictureView.
  for (WinHandle w = WinFindWindow(PICTURE_CLASS, nullptr); w; w = WinGetWindow(w, GW_HWNDNEXT)) {
    if (WinGetClassName(w) != PICTURE_CLASS) continue;
    PictureView* s = ViewOf(w);
    if (!s) return 0;
    if (s->placement.windowTag == windowTag) return w;
  }
  return 0;
}

int32_t PictureCloseAll(WinHandle, int32_t code) {
  if (code != PICTURE_CLOSE_ALL) return code;
  // Searches afresh each time, since destroying a window changes the list. Each destruction runs
  // OnDestroy, so the placements are stored on the way.
  while (WinHandle w = WinFindWindow(PICTURE_CLASS, nullptr))
    WinDestroy(w);
  return 0;
}

int32_t PictureZoomMenu(WinHandle zoomControl, int32_t zoom) {
  return ZoomMenu(zoomControl, zoom, true);
}

namespace {

int32_t ZoomMenu(WinHandle zoomControl, int32_t zoom, bool mayPopUp) {
  WinHandle parent = WinGetParent(zoomControl);
  ItemList list = ItemListLoadMenu(MENU_ZOOM);
  int16_t item = ZoomItem(zoom);
  // Without a pop-up the current item counts as chosen, so the control shows its text and the
  // caller gets the same zoom back.
  int16_t chosen = item;
  GdiRect at{};
  if (mayPopUp && parent &&
      CtlGetPressedRect(parent, static_cast<int16_t>(WinGetId(zoomControl)), at)) {
    ItemListSetCheck(list, item, ITEM_CHECK_MARK);
    // A rectangle of no height along the control's lower edge, so the pop-up is placed from there.
    WinRect below{at.left, at.bottom, at.right, at.bottom};
    chosen = PopupChoose(list, &below, item);
  }
  // Stays 0 for a choice that is no known item, and OnCommand then does nothing.
  int32_t code = 0;
  if (chosen == ZOOM_ITEM_COPY) {
    code = 1;
  } else if (chosen == ZOOM_ITEM_FULL) {
    code = 2;
  } else if (chosen >= ZOOM_ITEM_FIRST &&
             chosen < ZOOM_ITEM_FIRST + static_cast<int16_t>(kZoomSteps.size())) {
    code = kZoomSteps[static_cast<size_t>(chosen - ZOOM_ITEM_FIRST)];
  }
  // The full-size item shows the text for 100, the zoom OnCommand sets for it. Copying gives 0
  // here, so the control keeps its text.
  int16_t shown = chosen == ZOOM_ITEM_FULL ? ZOOM_ITEM_100 : code >= PICTURE_ZOOM_MIN ? chosen : 0;
  if (shown) {
    char text[ITEM_MENU_TEXT_MAX + 1] = {};
    ItemListGetText(list, shown, text, sizeof text);
    WinSetText(zoomControl, text);
  }
  ItemListFree(list);
  return code;
}

} // namespace

bool PictureGetShown(WinHandle window, PictureShown& out) {
  if (WinGetClassName(window) != PICTURE_CLASS) return false;
  PictureView* s = ViewOf(window);
  if (!s || !s->hScroll) return false;
  WinSize view = ViewSize(window);
  // The values are matched by position, so their order must follow the fields of PictureShown.
  out = PictureShown{s->zoom, s->imageW, s->imageH, view.cx, view.cy,
                     s->hPos, s->hMax,   s->vPos,   s->vMax, s->caption};
  return true;
}
