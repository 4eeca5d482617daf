// The Define Views preview: the edited view drawn as the card's view box draws it, for a
// sample person, on the dialog's FACTBUTT canvas; a press selects an entry, a drag moves it,
// a drag of an event's or note's corner changes its number of lines.
#include "ui/services/view_preview.h"
#include "core/record_buffers.h"
#include "core/record_tags.h"
#include "core/tagged_record.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "shell/card_draw.h"
#include "shell/card_elements.h"
#include "shell/card_mouse.h"
#include "shell/define_views.h"
#include "shell/person_views.h"
#include "ui/ctl_basics.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t GRIP = 7;           // the resize corner of an entry
constexpr int32_t DRAG_START = 4;     // vertical pixels before a press becomes a drag
constexpr int16_t PREVIEW_FONT = 2;   // the card's view font
constexpr int32_t FACT_MAX_LINES = 1; // facts stay one line; events take two at most
constexpr int32_t EVENT_MAX_LINES = 2;

// The attached preview. Invariant: dialog != 0 exactly while attached.
struct Preview {
  WinHandle dialog = 0;
  int16_t ctlId = 0;
  MemHandle view = 0; // the dialog's, borrowed
  // An entry's index in the view, or -1 while nothing is selected.
  int16_t sel = -1;
  WinPoint press{};
  CardElement element{};
};
Preview gPreview;

// Looks the control up on each call and answers 0 when detached, so ClientRect, Cursor and
// DrawSelectionNow test the handle first.
WinHandle Control() {
  return gPreview.dialog ? WinGetItem(gPreview.dialog, static_cast<uint32_t>(gPreview.ctlId)) : 0;
}

WinRect ClientRect() {
  WinRect r{};
  if (WinHandle c = Control()) WinGetClientRect(c, &r);
  return r;
}

bool Attached(WinHandle dialog, int16_t ctlId) {
  return gPreview.dialog && gPreview.dialog == dialog && gPreview.ctlId == ctlId;
}

// A negative key state means the button is down. Both buttons count, so a drag lasts until neither
// is held.
bool ButtonDown() {
  return WinGetKeyState(VK_LBUTTON) < 0 || WinGetKeyState(VK_RBUTTON) < 0;
}

// The cursor in the control's coordinates, and on the screen.
WinPoint Cursor(WinPoint* screen) {
  WinPoint s{};
  WinGetCursorPos(&s);
  if (screen) *screen = s;
  WinPoint p = s;
  if (WinHandle c = Control()) WinScreenToClient(c, &p);
  return p;
}

// The borrowed view is pushed just for the call. The element's top-left corner serves as the
// origin, which puts the answer in the control's client coordinates.
WinRect EntryRect(int16_t index) {
  WinRect r{};
  ViewPushPreview(gPreview.view);
  WinPoint origin{gPreview.element.rect.left, gPreview.element.rect.top};
  ViewGetEntryRect(r, &origin, index);
  ViewPopPreview();
  return r;
}

int16_t EntryKind(int16_t index) {
  return ViewGetEntryKind(gPreview.view, index);
}

int16_t EntryLines(int16_t index) {
  MemLocked<PersonView> v(gPreview.view);
  return v && index >= 0 && index < VIEW_MAX_ENTRIES ? v->entries[index].lines : 1;
}

// Draws the frame outside a paint, on a DC of its own. ViewDrawSelection draws on gDrawDC, so the
// swap comes first and is undone before the DC is released.
void DrawSelectionNow() {
  WinHandle c = Control();
  if (!c || gPreview.sel < 0) return;
  GdiDC dc = WinGetDC(c);
  CardSwapDC(dc);
  ViewDrawSelection(gPreview.element, gPreview.sel);
  CardRestoreDC();
  WinReleaseDC(c, dc);
}

} // namespace

// A one-pixel frame around the entry and a solid block in its bottom-right corner.
void ViewDrawSelection(const CardElement& element, int16_t index) {
  ViewPushPreview(gPreview.view);
  WinRect r{};
  WinPoint origin{element.rect.left, element.rect.top};
  ViewGetEntryRect(r, &origin, index);
  ViewPopPreview();
  if (r.right <= r.left) return;
  GdiFrameRect(gDrawDC, r, GdiGetStockObject(BLACK_BRUSH));
  // With right 100 and bottom 40 the block covers 96 to 100 across and 35 to 40 down, inside the
  // GRIP corner that ViewPreviewMouse tests.
  GdiFillRect(gDrawDC, WinRect{r.right - 4, r.bottom - 5, r.right, r.bottom},
              GdiGetStockObject(BLACK_BRUSH));
}

void UiInvalidateDlgItem(WinHandle dialog, int16_t ctlId) {
  if (WinHandle c = WinGetItem(dialog, static_cast<uint32_t>(ctlId)))
    WinInvalidateRect(c, nullptr, true);
}

void ViewPreviewAttach(WinHandle dialog, int16_t ctlId) {
  // The reset also clears the view and the selection, so ViewPreviewSetView has to follow this
  // call, and ViewPreviewLayout does nothing until a view is set.
  gPreview = Preview{};
  gPreview.dialog = dialog;
  gPreview.ctlId = ctlId;
  gPreview.element.id = 1;
  gPreview.element.flags = static_cast<uint16_t>(ELEM_ENABLED | ELEM_PLACED | (ELEM_VIEW << 8));
  gPreview.element.font = PREVIEW_FONT;
  gPreview.element.textColor = CARD_COLOR_DEFAULT;
  gPreview.element.shape = CARD_COLOR_DEFAULT;
  gPreview.element.rect = ClientRect();
}

void ViewPreviewSetView(MemHandle view) {
  gPreview.view = view;
}

void ViewPreviewDetach() {
  gPreview = Preview{};
}

void ViewPreviewLayout(WinHandle dialog, int16_t ctlId) {
  if (!Attached(dialog, ctlId) || !gPreview.view) return;
  WinRect r = ClientRect();
  ViewPushPreview(gPreview.view);
  int32_t height = ViewFitLines(gPreview.view, r.right - r.left, r.bottom - r.top);
  ViewPopPreview();
  // Width and top stay the client's; just the bottom follows the fitted height. Hit tests and
  // entry rectangles start from this rectangle, so it must be up to date before a press is
  // handled.
  gPreview.element.rect = WinRect{r.left, r.top, r.right, r.top + height};
}

int16_t ViewPreviewGetSel() {
  return gPreview.sel;
}

// Answers the previous selection and does not redraw; showing the change is left to the caller.
int16_t ViewPreviewSetSel(int16_t index) {
  int16_t old = gPreview.sel;
  gPreview.sel = index;
  return old;
}

// Counts whole lines, and negative room gives 0. If lines were 15 high, a client height of 100 and
// a total of 50 would leave 48 pixels, so 3 lines.
int16_t ViewPreviewFreeLines(MemHandle view, int16_t skip) {
  WinRect r = ClientRect();
  int32_t room = (r.bottom - r.top) - ViewTotalHeight(view, skip) - 2;
  return static_cast<int16_t>(std::max<int32_t>(0, room / VIEW_LINE_HEIGHT));
}

// Both limits are pixel heights, not line counts. With 5 lines free, an event may grow to 2 lines,
// a fact to 1 and a note to 5.
void ViewPreviewLineLimits(int16_t index, int32_t* minimum, int32_t* maximum) {
  *minimum = VIEW_LINE_HEIGHT;
  int32_t free = ViewPreviewFreeLines(gPreview.view, index);
  switch (EntryKind(index)) {
  case VIEW_EVENT:
  case VIEW_FLAGS:
    *maximum = std::min<int32_t>(EVENT_MAX_LINES * VIEW_LINE_HEIGHT, VIEW_LINE_HEIGHT * free);
    break;
  case VIEW_FACT:
    *maximum = std::min<int32_t>(FACT_MAX_LINES * VIEW_LINE_HEIGHT, VIEW_LINE_HEIGHT * free);
    break;
  default: *maximum = VIEW_LINE_HEIGHT * free; break;
  }
  // With no line free the maximum would come out as 0, and std::clamp in ViewPreviewMouse needs a
  // high bound that is not below the low one.
  if (*maximum < *minimum) *maximum = *minimum;
}

int16_t ViewPreviewPaint(WinHandle dialog, int16_t ctlId) {
  WinHandle c = Attached(dialog, ctlId) ? Control() : 0;
  if (!c || !gPreview.view) return 0;
  GdiDC dc = WinGetDC(c);
  WinRect r = ClientRect();
  GdiFillRect(dc, r, GdiGetStockObject(LTGRAY_BRUSH));
  ViewPushPreview(gPreview.view);
  // The sample person: an empty record with person id 1 and user ID "1".
  MemOwned person(MemAlloc(1000));
  if (person.get()) {
    RecClear(person.get());
    char userId[] = "1";
    RecSetString(person.get(), TAG_USER_ID, userId);
  }
  MemHandle lines = person.get() ? ViewFormatPerson(1, person.get()) : 0;
  // The element holds the lines for this one draw; the field is cleared before they are freed so
  // that it keeps no stale handle.
  gPreview.element.text = lines;
  CardSwapDC(dc);
  CardDrawViewBox(gPreview.element, 0);
  if (gPreview.sel >= 0) {
    // ViewDrawSelection pushes the view itself, so the push made here is undone around the call
    // and then restored for the final pop.
    ViewPopPreview();
    ViewDrawSelection(gPreview.element, gPreview.sel);
    ViewPushPreview(gPreview.view);
  }
  CardRestoreDC();
  gPreview.element.text = 0;
  if (lines) MemFree(lines);
  ViewPopPreview();
  WinReleaseDC(c, dc);
  return 1;
}

// Handles a whole press, polling the buttons until release. Answers -1 when no selectable entry
// was hit, ctlId when the selection or the view changed, and 0 otherwise.
int16_t ViewPreviewMouse(WinHandle dialog, int16_t ctlId, int32_t x, int32_t y) {
  if (!Attached(dialog, ctlId) || !gPreview.view) return 0;
  gPreview.press = WinPoint{x, y};
  ViewPushPreview(gPreview.view);
  int16_t hit = ViewHitTest(gPreview.press, gPreview.element.rect);
  ViewPopPreview();
  int16_t kind = hit >= 0 ? EntryKind(hit) : 0;
  if (hit < 0 || kind == VIEW_ID || kind == VIEW_USER_ID || kind == VIEW_CHANGED ||
      kind == VIEW_MARK)
    return -1;
  WinRect entry = EntryRect(hit);
  bool resizable = kind == VIEW_EVENT || kind == VIEW_NOTE;
  bool grip = resizable && x >= entry.right - GRIP && y >= entry.bottom - GRIP;
  int16_t result = 0;
  if (gPreview.sel != hit) {
    gPreview.sel = hit;
    // The polling loop below runs until release, so the new selection is brought to the screen
    // before it starts.
    UiInvalidateDlgItem(dialog, ctlId);
    WinUpdate(Control());
    DrawSelectionNow();
    result = ctlId;
  }

  // The bounds change meaning with the drag: entry heights when resizing, client y positions when
  // moving.
  int32_t low = 0, high = 0;
  if (grip) {
    ViewPreviewLineLimits(hit, &low, &high);
  } else {
    WinRect r = ClientRect();
    low = r.top, high = r.bottom;
  }
  int32_t startHeight = entry.bottom - entry.top;
  bool dragging = false;
  uint32_t region = 0;
  int32_t height = startHeight;
  WinPoint screen{}, last{};
  // A region has a fixed size, so each new height needs a new one. The old outline is ended before
  // its region is deleted.
  auto outline = [&](int32_t h) {
    if (region) {
      CardMoveDragOutline(Control(), region, nullptr, nullptr);
      GdiDeleteObject(region);
    }
    region = GdiCreateRectRgn(0, 0, entry.right - entry.left, h);
    WinPoint grab{x - entry.left, y - entry.top};
    CardMoveDragOutline(Control(), region, &grab, &screen);
  };
  while (ButtonDown()) {
    WinPoint p = Cursor(&screen);
    last = p;
    if (!dragging) {
      // Sideways movement does not count. After a press at y 50, a cursor at 53 is still a click
      // and one at 54 starts the drag.
      if (std::abs(p.y - y) < DRAG_START) continue;
      dragging = true;
      CtlPushScreenDC();
      outline(height);
      continue;
    }
    if (grip) {
      // From a start height of 15, dragging 20 pixels down asks for 35; a high bound of 30 holds
      // it there.
      int32_t h = std::clamp<int32_t>(startHeight + (p.y - y), low, high);
      if (h != height) {
        height = h;
        WinPoint anchor{};
        WinClientToScreen(Control(), &anchor);
        screen = WinPoint{anchor.x + x, anchor.y + y}; // the outline keeps its top
        outline(height);
      }
    } else {
      WinPoint clamped{p.x, std::clamp<int32_t>(p.y, low, high)};
      WinClientToScreen(Control(), &clamped);
      CardMoveDragOutline(Control(), region, nullptr, &clamped);
    }
  }
  if (!dragging) return result;
  CardMoveDragOutline(Control(), region, nullptr, nullptr);
  CtlPopScreenDC();
  if (region) GdiDeleteObject(region);
  if (grip) {
    // The height goes over in pixels. When nothing changed, the answer still tells whether the
    // press moved the selection.
    if (ViewSetEntryLines(gPreview.view, hit, height)) {
      UiInvalidateDlgItem(dialog, ctlId);
      return ctlId;
    }
    return result;
  }
  // The target: the first entry whose band ends below the cursor, else the last entry before
  // the end or the status row.
  int16_t count = ViewCountEntries(gPreview.view, 1);
  // The bands start 3 pixels down, with one pixel after each entry. If lines were 15 high, entries
  // of one and two lines from top 0 would end at 19 and 50, so a drop at y 19 picks the second.
  int32_t top = ClientRect().top + 3;
  int16_t target = static_cast<int16_t>(count - 1);
  for (int16_t i = 0; i < count; ++i) {
    top += VIEW_LINE_HEIGHT * EntryLines(i) + 1;
    if (top > last.y) {
      target = i;
      break;
    }
  }
  if (target >= 0 && target != hit && ViewMoveEntry(gPreview.view, hit, target)) {
    // The selection follows the entry to its new index.
    gPreview.sel = target;
    UiInvalidateDlgItem(dialog, ctlId);
    return ctlId;
  }
  return result;
}

void ViewPreviewInstallServices() {
  ViewPreviewInstall(
      {[](WinHandle dialog, int16_t ctlId) { ViewPreviewPaint(dialog, ctlId); }, ViewPreviewMouse});
}
