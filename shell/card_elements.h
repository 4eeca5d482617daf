// The family card's element table: every button, label, view box and line of the card with
// its rectangle, state bits and text. It lives from a family file's open to its close. An
// element's id is also the command its click sends.
#pragma once

#include "core/services/card.h" // CardCreateElements, CardFreeElements
#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>
#include <string>

// Flag bits of an element.
constexpr uint16_t ELEM_ENABLED = 0x0001; // drawn normally and clickable
constexpr uint16_t ELEM_ALT = 0x0002;     // the toolbar image's other state
constexpr uint16_t ELEM_BOLD = 0x0004;
constexpr uint16_t ELEM_PLACED = 0x0008;     // has a rectangle on the card
constexpr uint16_t ELEM_LEFT_POPUP = 0x0010; // person buttons: further spouse families (arrow)
constexpr uint16_t ELEM_RIGHT_POPUP = 0x0020;
constexpr uint16_t ELEM_DRAGGABLE = 0x0040;

// Kinds (flag bits 8-11); the style is in bits 12-15.
enum CardElementKind : int16_t {
  ELEM_PERSON = 1,
  ELEM_BITMAP = 2,
  ELEM_ICON = 3,
  ELEM_VIEW = 4,
  ELEM_LABEL = 5,
  ELEM_LINE = 6,
};

constexpr int16_t CARD_ELEMENT_MAX = 75; // entries in use at most; one spare entry follows
constexpr int16_t CARD_COLOR_DEFAULT = 117;

// Element ids the card's code names.
constexpr int16_t CARD_ID_HUSBAND = 10;
constexpr int16_t CARD_ID_WIFE = 30;
constexpr int16_t CARD_ID_MARRIAGE = 25;
constexpr int16_t CARD_ID_END_STATUS = 26;
constexpr int16_t CARD_ID_END_DATE = 27;
constexpr int16_t CARD_ID_NO_CHILDREN = 47;
constexpr int16_t CARD_ID_ADD_CHILD = 48;
constexpr int16_t CARD_ID_CHILD_AREA = 49;
constexpr int16_t CARD_ID_FIRST_CHILD = 50;
constexpr int16_t CARD_ID_LAST_CHILD = 69;
constexpr int16_t CARD_ID_RECALLS = 71;
constexpr int16_t CARD_ID_IMAGES = 75;
constexpr int16_t CARD_ID_ADDRESS = 76;
constexpr int16_t CARD_ID_BACK = 79;
constexpr int16_t CARD_ID_FORWARD = 80;
constexpr int16_t CARD_ID_HOME = 81;
constexpr int16_t CARD_ID_TRASH = 82;

// One element. Invariant: entries are used from the front; the first entry with id 0 ends the
// table. The element owns its text block.
struct CardElement {
  int16_t id;
  uint16_t flags;
  uint16_t shape; // bits 14-15 the person's sex (outline shape), bits 0-13 the outline colour
  int16_t font;   // 0..2 the card's font settings, 100 the small default font
  int16_t bitmap;
  int16_t textColor;
  WinRect rect;
  int32_t code;   // packed Soundex code shown after a person's name; 0 none
  MemHandle text; // NUL-terminated text, or the view lines of a view box; 0 none
};

// The card window; 0 while none is shown (nothing is drawn then).
extern WinHandle gCardWnd;
extern MemHandle gCardElements;

int16_t CardAddElement(int16_t id, int16_t kind, int16_t style, int16_t font, int16_t bitmap,
                       int16_t enabled, int16_t draggable, int16_t rightPopup);
int16_t CardFindElement(int16_t id); // slot, or CARD_ELEMENT_MAX when there is none
int16_t CardElementCount();
int16_t CardElementIdAt(int16_t slot); // 0 past the last element

void CardShowElement(int16_t id, int16_t on);
int16_t CardSetElementPlaced(int16_t id, int16_t on); // 1 when it changed
void CardSetElementAlt(int16_t id, int16_t on);
void CardSetElementBold(int16_t id, int16_t on);
void CardSetElementShape(int16_t id, int16_t shape);
void CardSetElementText(int16_t id, const char* text);
void CardSetElementLines(int16_t id, MemHandle block);
void CardRedrawElement(int16_t id);
void CardEraseElement(int16_t id);
void CardSetElementColor(int16_t id, int16_t code);
void CardSetElementTextColor(int16_t id, int16_t code);
void CardSetElementArrow(int16_t id, int16_t on);
void CardSetElementCode(int16_t id, int32_t code);
void CardSetElementRect(int16_t id, const WinRect& rect);
bool CardGetElementRect(int16_t id, WinRect* out); // false and an empty rectangle: no element
void CardSetElementDraggable(int16_t id, int16_t on);
int16_t CardIsElementShown(int16_t id);
int16_t CardIsElementPlaced(int16_t id);
int16_t CardIsElementAlt(int16_t id);
// Readers for drawing, hit-testing and tests; a copy of the element (id 0 when none).
CardElement CardGetElement(int16_t id);
std::string CardGetElementText(int16_t id);

// Drawing of one element, by the card window while it exists; nothing without it.
void CardDrawElement(int16_t id);
