// Presses on the family card: the element under the cursor, the tracking of a press (its
// pressed look, the pop-up zones, dragging an outline of the element across the screen) and
// the highlighting of the element a drag would drop on.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

constexpr int16_t CMD_DROP = 668;
constexpr int16_t CMD_POPUP_LEFT = 669;
constexpr int16_t CMD_POPUP_RIGHT = 670;
constexpr int32_t CARD_DRAG_THRESHOLD = 15; // pixels beyond the element before a drag starts

// What lies under a screen point for a drag.
constexpr int16_t DROP_WINDOW_NONE = 0;
constexpr int16_t DROP_WINDOW_CARD = 400;
constexpr int16_t DROP_WINDOW_TRASH = 401;

// The element under a point of the card's client area: 0 none, the element id, or for a view
// box the id plus 1000 x (line + 1). Also written to *out.
int16_t CardHitTest(WinPoint point, int16_t* out);
// Follows a press on hit until both buttons are up and answers the command it makes: the
// element id (a click; *argument 0, or a view line's entry key), 668 a drop (*argument source
// | target << 16), 669 or 670 the element's pop-up (*argument the id), or 0.
int16_t CardTrackMouse(int16_t hit, int32_t* argument, int16_t rightButton);
// 1 when the element may be dragged and the point lies more than 15 pixels outside it.
int16_t CardDragStarts(int16_t id, WinPoint point);
// The element's outline at the origin; *point (client) becomes the grab offset inside it.
uint32_t CardMakeDragRegion(int16_t id, WinPoint* point);
// Starts the outline (with a grab offset), moves it to a screen point, or with neither only
// erases it. The outline is an inverting frame on the screen, so it may leave the card.
void CardMoveDragOutline(WinHandle window, uint32_t region, const WinPoint* grab,
                         const WinPoint* screenPoint);
// Highlights the first placed element (other than the source) under the client point that
// would take a drop of source; a null point takes the highlight off and answers the target.
int16_t CardTrackDropTarget(const WinPoint* point, int16_t source);
// The same for a row dragged out of the Trash dialog; the highlight leaves out the part of
// the target the dialog covers.
int16_t CardTrackTrashDropTarget(WinHandle listWindow, const WinPoint* point, int16_t source);
int16_t CardClassifyDropWindow(WinPoint screenPoint);
void CardGetCursorPos(WinPoint* out); // card client coordinates
void CardInvertElement(int16_t id);
void CardInvertElementClipped(int16_t id, const WinRect& clip);
