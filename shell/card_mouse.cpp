// Hit-testing and press tracking on the family card. A press is followed inside the button-down
// handler by polling the mouse until both buttons are up; no other input is handled meanwhile.
#include "shell/card_mouse.h"

#include "platform/gdi.h"
#include "platform/win.h"
#include "shell/card_drag.h"
#include "shell/card_draw.h"
#include "shell/card_elements.h"
#include "shell/dispatch.h"
#include "shell/dispatch_internal.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"

#include <algorithm>

namespace {

constexpr int32_t ARROW_ZONE = 18;       // a person's pop-up zone at its right end
constexpr int32_t TRASH_DIALOG_AIM = 10; // over the Trash dialog a drag aims at the can's corner

// The drag outline on the screen.
struct DragOutline {
  uint32_t region = 0; // borrowed from the tracking
  WinPoint grab{};
  WinPoint last{};
  bool shown = false;
};
DragOutline gOutline;

// The element a drag now highlights.
int16_t gFeedbackTarget = 0;

bool Holds(const WinRect& r, WinPoint p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool Overlaps(const WinRect& a, const WinRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

int16_t KindOf(const CardElement& e) {
  return static_cast<int16_t>((e.flags >> 8) & 0xF);
}

// Reads the cursor and answers whether a button is still down. The cursor is read first and
// the buttons' state after it, so a release that the read brings in is seen at once.
bool ButtonsDown(WinPoint* screen) {
  WinGetCursorPos(screen);
  return WinGetKeyState(VK_LBUTTON) < 0 || WinGetKeyState(VK_RBUTTON) < 0;
}

void XorAt(WinPoint screenPoint) {
  if (!gOutline.region) return;
  GdiRgn moved = GdiCreateRectRgn(0, 0, 0, 0);
  GdiCombineRgn(moved, gOutline.region, 0, RGN_COPY);
  GdiOffsetRgn(moved, screenPoint.x - gOutline.grab.x, screenPoint.y - gOutline.grab.y);
  CtlXorFrameRgn(moved);
  GdiDeleteObject(moved);
}

// The element's rectangle where gDrawDC draws it: on the screen while a drag holds the
// screen DC, else in the card.
WinRect DrawRect(const WinRect& r) {
  if (!gScreenDCActive || !gCardWnd) return r;
  WinPoint tl{r.left, r.top}, br{r.right, r.bottom};
  WinClientToScreen(gCardWnd, &tl);
  WinClientToScreen(gCardWnd, &br);
  return WinRect{tl.x, tl.y, br.x, br.y};
}

bool CoveredByDialog(const WinRect& screenRect) {
  for (WinHandle dlg : {gImagesDlg, gTrashDlg}) {
    WinRect d{};
    if (dlg && WinIsWindow(dlg) && WinGetWindowRect(dlg, &d) && Overlaps(d, screenRect))
      return true;
  }
  return false;
}

int16_t FeedbackFor(const WinPoint* point, int16_t source, WinHandle trashList) {
  if (!point) {
    int16_t target = gFeedbackTarget;
    if (target) {
      if (trashList) {
        WinRect clip{};
        WinGetWindowRect(gTrashDlg, &clip);
        CardInvertElementClipped(target, clip);
      } else {
        CardInvertElement(target);
      }
    }
    gFeedbackTarget = 0;
    return target;
  }
  int16_t sourceId = source;
  int16_t found = 0;
  for (int16_t slot = 0; slot < CARD_ELEMENT_MAX && !found; slot++) {
    CardElement e = CardGetElement(CardElementIdAt(slot));
    if (e.id == 0) break;
    if (e.id == sourceId || !(e.flags & ELEM_PLACED) || !Holds(e.rect, *point)) continue;
    if (CardDropElement(sourceId, e.id, 1)) found = e.id;
  }
  if (found == gFeedbackTarget) return found;
  WinRect clip{};
  if (trashList) WinGetWindowRect(gTrashDlg, &clip);
  for (int16_t id : {gFeedbackTarget, found}) {
    if (!id) continue;
    if (trashList)
      CardInvertElementClipped(id, clip);
    else
      CardInvertElement(id);
  }
  gFeedbackTarget = found;
  return found;
}

} // namespace

int16_t CardHitTest(WinPoint point, int16_t* out) {
  int16_t hit = 0;
  for (int16_t slot = 0; slot < CARD_ELEMENT_MAX && !hit; slot++) {
    CardElement e = CardGetElement(CardElementIdAt(slot));
    if (e.id == 0) break;
    if (!(e.flags & ELEM_ENABLED) || !(e.flags & ELEM_PLACED) || !Holds(e.rect, point)) continue;
    // A view box is hit only on one of its lines, which the person views lay out; until
    // they do the box holds no line.
    if (KindOf(e) == ELEM_VIEW) break;
    hit = e.id;
  }
  if (out) *out = hit;
  return hit;
}

int16_t CardDragStarts(int16_t id, WinPoint point) {
  CardElement e = CardGetElement(id);
  if (e.id == 0 || !(e.flags & ELEM_DRAGGABLE)) return 0;
  const WinRect& r = e.rect;
  bool beyond = point.x < r.left - CARD_DRAG_THRESHOLD || point.x > r.right + CARD_DRAG_THRESHOLD ||
                point.y < r.top - CARD_DRAG_THRESHOLD || point.y > r.bottom + CARD_DRAG_THRESHOLD;
  return beyond ? 1 : 0;
}

uint32_t CardMakeDragRegion(int16_t id, WinPoint* point) {
  CardElement e = CardGetElement(id);
  int32_t w = e.rect.right - e.rect.left, h = e.rect.bottom - e.rect.top;
  GdiRgn region = 0;
  int16_t sex = static_cast<int16_t>(e.shape >> 14);
  if (KindOf(e) == ELEM_PERSON && sex == 0) {
    int32_t b = h / 2;
    const WinPoint hex[] = {{b, 0},         {w - b - 2, 0}, {w - 2, b}, {w - b - 1, h - 1},
                            {b - 1, h - 1}, {0, b},         {b, 0}};
    region = GdiCreatePolygonRgn(hex, ALTERNATE);
  } else if (KindOf(e) == ELEM_PERSON && sex == 2) {
    region = GdiCreateRoundRectRgn(0, 0, w, h, h, h);
  } else {
    region = GdiCreateRectRgn(0, 0, w, h);
  }
  if (point) {
    point->x = std::clamp(point->x - e.rect.left, 3, std::max(3, w - 3));
    point->y = std::clamp(point->y - e.rect.top, 3, std::max(3, h - 3));
  }
  return region;
}

void CardMoveDragOutline(WinHandle, uint32_t region, const WinPoint* grab,
                         const WinPoint* screenPoint) {
  if (grab) {
    gOutline.region = region;
    gOutline.grab = *grab;
    gOutline.shown = false;
  } else if (gOutline.shown) {
    if (screenPoint && screenPoint->x == gOutline.last.x && screenPoint->y == gOutline.last.y)
      return;
    XorAt(gOutline.last);
    gOutline.shown = false;
  }
  if (screenPoint && gOutline.region) {
    XorAt(*screenPoint);
    gOutline.last = *screenPoint;
    gOutline.shown = true;
  }
}

int16_t CardTrackDropTarget(const WinPoint* point, int16_t source) {
  return FeedbackFor(point, source, 0);
}

int16_t CardTrackTrashDropTarget(WinHandle listWindow, const WinPoint* point, int16_t source) {
  return FeedbackFor(point, source, listWindow ? listWindow : gTrashDlg);
}

int16_t CardClassifyDropWindow(WinPoint screenPoint) {
  WinHandle w = WinFromPoint(screenPoint);
  if (!w) return DROP_WINDOW_NONE;
  if (gCardWnd && (w == gCardWnd || WinIsChild(gCardWnd, w))) return DROP_WINDOW_CARD;
  if (gTrashDlg && (w == gTrashDlg || WinIsChild(gTrashDlg, w))) return DROP_WINDOW_TRASH;
  return DROP_WINDOW_NONE;
}

void CardGetCursorPos(WinPoint* out) {
  WinGetCursorPos(out);
  if (gCardWnd) WinScreenToClient(gCardWnd, out);
}

void CardInvertElement(int16_t id) {
  WinRect r{};
  if (!gDrawDC || !CardGetElementRect(id, &r)) return;
  WinRect onScreen = r;
  if (gCardWnd) {
    WinPoint tl{r.left, r.top}, br{r.right, r.bottom};
    WinClientToScreen(gCardWnd, &tl);
    WinClientToScreen(gCardWnd, &br);
    onScreen = WinRect{tl.x, tl.y, br.x, br.y};
  }
  if (CoveredByDialog(onScreen)) return;
  GdiInvertRect(gDrawDC, DrawRect(r));
}

void CardInvertElementClipped(int16_t id, const WinRect& clip) {
  WinRect r{};
  if (!gDrawDC || !CardGetElementRect(id, &r)) return;
  WinRect s = DrawRect(r);
  int32_t saved = GdiSaveDC(gDrawDC);
  if (gScreenDCActive) GdiExcludeClipRect(gDrawDC, clip.left, clip.top, clip.right, clip.bottom);
  GdiInvertRect(gDrawDC, s);
  GdiRestoreDC(gDrawDC, saved);
}

int16_t CardTrackMouse(int16_t hit, int32_t* argument, int16_t rightButton) {
  *argument = 0;
  int16_t line = hit > 1000 ? static_cast<int16_t>(hit / 1000) : 0;
  auto id = static_cast<int16_t>(hit > 1000 ? hit % 1000 : hit);
  CardElement e = CardGetElement(id);
  if (e.id == 0) return 0;
  WinRect track = e.rect;

  bool leftPopup = (e.flags & ELEM_LEFT_POPUP) != 0;
  if ((rightButton && (e.flags & ELEM_RIGHT_POPUP)) || leftPopup) {
    if (rightButton) {
      *argument = id;
      return CMD_POPUP_RIGHT;
    }
    WinPoint cursor{};
    CardGetCursorPos(&cursor);
    if (KindOf(e) != ELEM_PERSON || cursor.x > track.right - ARROW_ZONE) {
      *argument = id;
      return CMD_POPUP_LEFT;
    }
  }

  FeedbackFor(nullptr, 0, 0);
  CmdDispatch(CMD_CHILD_HINT, id);
  auto pressedState = static_cast<int16_t>(line ? line : 1);
  auto releasedState = static_cast<int16_t>(line ? -line : 0);

  bool seenDown = false, inside = false, dragging = false, everDragged = false;
  uint32_t region = 0;
  int16_t target = 0;
  WinPoint screen{};
  while (ButtonsDown(&screen)) {
    seenDown = true;
    WinPoint pt = screen;
    if (gCardWnd) WinScreenToClient(gCardWnd, &pt);
    bool now = Holds(track, pt);
    if (dragging) {
      CardMoveDragOutline(gCardWnd, region, nullptr, &screen);
      switch (CardClassifyDropWindow(screen)) {
      case DROP_WINDOW_CARD: CardTrackDropTarget(&pt, id); break;
      case DROP_WINDOW_TRASH: {
        WinRect can{};
        CardGetElementRect(CARD_ID_TRASH, &can);
        WinPoint aim{can.left + TRASH_DIALOG_AIM, can.top + TRASH_DIALOG_AIM};
        CardTrackDropTarget(&aim, id);
        now = Holds(track, aim);
        break;
      }
      default:
        CardTrackDropTarget(nullptr, id);
        now = false;
        break;
      }
    }
    if (now && dragging) {
      // Back over the element: the drag is given up, and the press can no longer click.
      CardMoveDragOutline(gCardWnd, region, nullptr, nullptr);
      CardTrackDropTarget(nullptr, id);
      CtlPopScreenDC();
      GdiDeleteObject(region);
      region = 0;
      dragging = false;
    }
    if (now != inside && !everDragged) CardDrawElement(id, now ? pressedState : releasedState);
    inside = now;
    if (!inside && !dragging && CardDragStarts(id, pt)) {
      CtlPushScreenDC();
      WinPoint grab = pt;
      region = CardMakeDragRegion(id, &grab);
      CardMoveDragOutline(gCardWnd, region, &grab, &screen);
      dragging = everDragged = true;
    }
  }
  if (dragging) {
    CardMoveDragOutline(gCardWnd, region, nullptr, nullptr);
    target = CardTrackDropTarget(nullptr, id);
    CtlPopScreenDC();
  }
  if (region) GdiDeleteObject(region);
  gOutline = DragOutline{};
  if (seenDown && inside && !everDragged) CardDrawElement(id, releasedState);
  if (!seenDown) inside = true;
  CmdDispatch(CMD_CHILD_HINT, 0);

  if (!inside && target) {
    *argument =
        static_cast<int32_t>(static_cast<uint32_t>(id) | (static_cast<uint32_t>(target) << 16));
    return CMD_DROP;
  }
  if (inside && !everDragged) return id;
  return 0;
}
