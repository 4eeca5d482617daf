// The family card's element table and its accessors. Every accessor locks the table for its
// own call only; an id that is not in the table touches nothing (getters answer 0 and an
// empty rectangle).
#include "shell/card_elements.h"

#include "core/call_trace.h"
#include "platform/win.h"
#include "shell/card_couple.h"
#include "shell/person_views.h"

#include <cassert>
#include <cstring>
#include <iterator>

// Keeps the card's elements as rows of one memory block and turns changes to them into repaint
// requests for the card window. Creation fills the block from a constant table; afterwards a
// setter finds its row by id, changes it under a short lock and, where the look changes, lets go
// of the lock before it invalidates the row's rectangle. Setters for rectangle, colours, arrow,
// code and dragging just store, so their callers must ask for the redraw. A row needs its
// rectangle and the placed bit before a request reaches the window.
WinHandle gCardWnd = 0;
MemHandle gCardElements = 0;

namespace {
// 76 rows: adding stops at slot 74, so the row after it stays at id 0 and ends the table even when
// 75 are in use.
constexpr int16_t CARD_TABLE_ENTRIES = CARD_ELEMENT_MAX + 1;
constexpr uint16_t SHAPE_SEX_MASK = 0xC000;
constexpr uint16_t SHAPE_COLOR_MASK = 0x3FFF;

// One row of the table the card is made of, in table order (a click goes to the first
// element in this order that holds the point).
struct ElementDef {
  int16_t id, kind, style, font, bitmap, enabled, draggable, rightPopup;
};
// Ids must be unique and not 0, since a lookup stops at the first match and at id 0. Order matters
// too: the child area 49 comes after the child buttons 50 to 69 that share the card with it.
constexpr ElementDef kElements[] = {
    {10, ELEM_PERSON, 0, 0, 0, 1, 0, 1},   {12, ELEM_PERSON, 0, 1, 0, 1, 0, 1},
    {14, ELEM_PERSON, 0, 1, 0, 1, 0, 1},   {13, ELEM_LABEL, 1, 2, 0, 0, 0, 0},
    {15, ELEM_LABEL, 1, 2, 0, 0, 0, 0},    {11, ELEM_VIEW, 0, 2, 0, 1, 0, 0},
    {17, ELEM_LABEL, 0, 2, 0, 0, 0, 0},    {16, ELEM_BITMAP, 0, 0, 140, 1, 0, 0},
    {18, ELEM_BITMAP, 0, 0, 141, 1, 0, 0}, {19, ELEM_BITMAP, 0, 0, 144, 1, 0, 0},
    {30, ELEM_PERSON, 0, 0, 0, 1, 0, 1},   {32, ELEM_PERSON, 0, 1, 0, 1, 0, 1},
    {34, ELEM_PERSON, 0, 1, 0, 1, 0, 1},   {33, ELEM_LABEL, 1, 2, 0, 0, 0, 0},
    {35, ELEM_LABEL, 1, 2, 0, 0, 0, 0},    {31, ELEM_VIEW, 0, 2, 0, 1, 0, 0},
    {37, ELEM_LABEL, 2, 2, 0, 0, 0, 0},    {36, ELEM_BITMAP, 0, 0, 140, 1, 0, 0},
    {38, ELEM_BITMAP, 0, 0, 141, 1, 0, 0}, {39, ELEM_BITMAP, 0, 0, 144, 1, 0, 0},
    {25, ELEM_PERSON, 0, 2, 0, 1, 0, 0},   {26, ELEM_LABEL, 2, 2, 0, 1, 0, 0},
    {27, ELEM_LABEL, 0, 2, 0, 1, 0, 0},    {70, ELEM_ICON, 1, 0, 131, 1, 0, 0},
    {71, ELEM_ICON, 8, 0, 133, 1, 1, 0},   {72, ELEM_ICON, 8, 0, 143, 1, 0, 0},
    {73, ELEM_ICON, 1, 0, 132, 1, 0, 0},   {74, ELEM_ICON, 1, 0, 134, 1, 0, 0},
    {75, ELEM_ICON, 8, 0, 135, 1, 0, 0},   {76, ELEM_ICON, 1, 0, 136, 1, 0, 0},
    {77, ELEM_ICON, 1, 0, 137, 1, 0, 0},   {78, ELEM_ICON, 1, 0, 138, 1, 0, 0},
    {79, ELEM_ICON, 1, 0, 128, 1, 1, 1},   {80, ELEM_ICON, 1, 0, 129, 1, 1, 1},
    {81, ELEM_ICON, 1, 0, 130, 1, 0, 0},   {82, ELEM_ICON, 1, 0, 139, 1, 0, 0},
    {47, ELEM_LABEL, 1, 100, 0, 0, 0, 0},  {48, ELEM_BITMAP, 0, 0, 148, 1, 0, 0},
    {50, ELEM_PERSON, 0, 1, 0, 1, 1, 1},   {51, ELEM_PERSON, 0, 1, 0, 1, 1, 1},
    {52, ELEM_PERSON, 0, 1, 0, 1, 1, 1},   {53, ELEM_PERSON, 0, 1, 0, 1, 1, 1},
    {54, ELEM_PERSON, 0, 1, 0, 1, 1, 1},   {55, ELEM_PERSON, 0, 1, 0, 1, 1, 1},
    {56, ELEM_PERSON, 0, 1, 0, 1, 1, 1},   {57, ELEM_PERSON, 0, 1, 0, 1, 1, 1},
    {58, ELEM_PERSON, 0, 1, 0, 1, 1, 1},   {59, ELEM_PERSON, 0, 1, 0, 1, 1, 1},
    {60, ELEM_PERSON, 0, 1, 0, 1, 1, 1},   {61, ELEM_PERSON, 0, 1, 0, 1, 1, 1},
    {62, ELEM_PERSON, 0, 1, 0, 1, 1, 1},   {63, ELEM_PERSON, 0, 1, 0, 1, 1, 1},
    {64, ELEM_PERSON, 0, 1, 0, 1, 1, 1},   {65, ELEM_PERSON, 0, 1, 0, 1, 1, 1},
    {66, ELEM_PERSON, 0, 1, 0, 1, 1, 1},   {67, ELEM_PERSON, 0, 1, 0, 1, 1, 1},
    {68, ELEM_PERSON, 0, 1, 0, 1, 1, 1},   {69, ELEM_PERSON, 0, 1, 0, 1, 1, 1},
    {49, ELEM_LINE, 1, 0, 0, 0, 0, 0},     {91, ELEM_LINE, 5, 0, 0, 0, 0, 0},
    {92, ELEM_LINE, 7, 0, 0, 0, 0, 0},     {93, ELEM_LINE, 6, 0, 0, 0, 0, 0},
    {94, ELEM_LINE, 6, 0, 0, 0, 0, 0},
};

// The table locked for one accessor, with the element of an id found in it.
class ElementsLocked {
public:
  ElementsLocked() : lock_(gCardElements) {}
  // The pointer is good just as long as this object lives, because the lock ends with it.
  CardElement* find(int16_t id) const {
    if (!lock_ || id == 0) return nullptr;
    for (int16_t i = 0; i < CARD_ELEMENT_MAX && lock_[i].id != 0; i++)
      if (lock_[i].id == id) return &lock_[i];
    return nullptr;
  }
  CardElement* table() const { return lock_.get(); }

private:
  MemLocked<CardElement> lock_;
};

// Reports a real change so that callers can skip needless repaints: flags 0x0101 with bit 0x0008
// on become 0x0109 and answer true; the same call again answers false.
bool SetFlag(CardElement& e, uint16_t bit, int16_t on) {
  uint16_t old = e.flags;
  e.flags = static_cast<uint16_t>(on ? (e.flags | bit) : (e.flags & ~bit));
  return old != e.flags;
}

// Sets or clears one flag of the element with this id; answers whether it changed.
bool SetFlagOf(int16_t id, uint16_t bit, int16_t on) {
  ElementsLocked t;
  CardElement* e = t.find(id);
  return e && SetFlag(*e, bit, on);
}

bool IsPlaced(int16_t id) {
  return CardIsElementPlaced(id) != 0;
}

// Zeroing the handle lets a second call pass without freeing twice.
void FreeText(CardElement& e) {
  if (e.text) MemFree(e.text);
  e.text = 0;
}

void FreeTable();
} // namespace

void CardCreateElements() {
  TraceCall("CardCreateElements");
  // A table left from an earlier call is released first, with its texts, before its handle is
  // overwritten.
  FreeTable();
  // The block has to come zeroed: CardAddElement looks for id 0 to find a free row, and FreeTable
  // reads the text handle of unused rows.
  gCardElements = MemAlloc(CARD_TABLE_ENTRIES * sizeof(CardElement));
  if (!gCardElements) return;
  for (const ElementDef& d : kElements)
    CardAddElement(d.id, d.kind, d.style, d.font, d.bitmap, d.enabled, d.draggable, d.rightPopup);
  CardSetElementDraggable(CARD_ID_MARRIAGE, 1);
  // Fails if a row was not taken, for instance when the table outgrows CARD_ELEMENT_MAX.
  assert(CardElementCount() == static_cast<int16_t>(std::size(kElements)));
}

void CardFreeElements() {
  TraceCall("CardFreeElements");
  FreeTable();
  CardForgetCouple(); // the couple belongs to the file that closes
  // So does the view block the layout loaded from it.
  if (gCurrentView) MemFree(gCurrentView);
  gCurrentView = 0;
}

namespace {
void FreeTable() {
  if (!gCardElements) return;
  {
    // This scope ends the lock before the block itself is freed below.
    ElementsLocked t;
    for (int16_t i = 0; t.table() && i < CARD_TABLE_ENTRIES; i++)
      FreeText(t.table()[i]);
  }
  MemFree(gCardElements);
  gCardElements = 0;
}
} // namespace

// Takes the first free slot and answers it, or CARD_ELEMENT_MAX when there is no table or no room.
// The new element starts unplaced, without text or rectangle, so nothing is repainted here.
int16_t CardAddElement(int16_t id, int16_t kind, int16_t style, int16_t font, int16_t bitmap,
                       int16_t enabled, int16_t draggable, int16_t rightPopup) {
  ElementsLocked t;
  if (!t.table()) return CARD_ELEMENT_MAX;
  int16_t slot = 0;
  while (slot < CARD_ELEMENT_MAX && t.table()[slot].id != 0)
    slot++;
  if (slot >= CARD_ELEMENT_MAX) return CARD_ELEMENT_MAX;
  CardElement& e = t.table()[slot];
  e = CardElement{};
  e.id = id;
  // Kind and style share the flag word with the state bits. Element 71 (kind 3, style 8, enabled,
  // draggable) gives 0x8300, then 0x8341, and 0x8351 with the left popup bit that style 8 adds.
  uint16_t flags = static_cast<uint16_t>(((kind & 0xF) << 8) | ((style & 0xF) << 12));
  if (enabled) flags |= ELEM_ENABLED;
  if (draggable) flags |= ELEM_DRAGGABLE;
  if (rightPopup) flags |= ELEM_RIGHT_POPUP;
  if (kind == ELEM_BITMAP || style == 8) flags |= ELEM_LEFT_POPUP;
  e.flags = flags;
  e.shape = static_cast<uint16_t>(0x4000 | CARD_COLOR_DEFAULT);
  e.font = font;
  e.bitmap = bitmap;
  e.textColor = CARD_COLOR_DEFAULT;
  return slot;
}

int16_t CardFindElement(int16_t id) {
  ElementsLocked t;
  CardElement* e = t.find(id);
  // The distance from the table's start is the slot number.
  return e ? static_cast<int16_t>(e - t.table()) : CARD_ELEMENT_MAX;
}

int16_t CardElementCount() {
  ElementsLocked t;
  int16_t n = 0;
  while (t.table() && n < CARD_ELEMENT_MAX && t.table()[n].id != 0)
    n++;
  return n;
}

int16_t CardElementIdAt(int16_t slot) {
  ElementsLocked t;
  if (!t.table() || slot < 0 || slot >= CARD_ELEMENT_MAX) return 0;
  return t.table()[slot].id;
}

void CardShowElement(int16_t id, int16_t on) {
  if (SetFlagOf(id, ELEM_ENABLED, on)) CardDrawElement(id);
}

// Set the rectangle before placing an element, since the repaint request uses the stored one.
int16_t CardSetElementPlaced(int16_t id, int16_t on) {
  bool changed = false;
  {
    ElementsLocked t;
    CardElement* e = t.find(id);
    if (!e) return 0;
    // Taken off: its place is cleared while the placed bit still says where it was.
    if (!on && (e->flags & ELEM_PLACED))
      changed = true;
    else if (on)
      changed = SetFlag(*e, ELEM_PLACED, 1);
  }
  if (changed && !on) {
    CardEraseElement(id);
    // The row is looked up again because the earlier pointer ended with its lock. Clearing the bit
    // before CardEraseElement would make that call do nothing, and the old picture would stay.
    ElementsLocked t;
    if (CardElement* e = t.find(id)) SetFlag(*e, ELEM_PLACED, 0);
  } else if (changed) {
    CardDrawElement(id);
  }
  return changed ? 1 : 0;
}

void CardSetElementAlt(int16_t id, int16_t on) {
  if (SetFlagOf(id, ELEM_ALT, on)) CardDrawElement(id);
}

void CardSetElementBold(int16_t id, int16_t on) {
  if (SetFlagOf(id, ELEM_BOLD, on) && IsPlaced(id)) CardDrawElement(id);
}

void CardSetElementShape(int16_t id, int16_t shape) {
  bool changed = false;
  {
    ElementsLocked t;
    if (CardElement* e = t.find(id)) {
      // Replaces the top two bits and keeps the colour: 0x4075 with shape 2 becomes 0x8075. Higher
      // bits of shape are dropped, so 5 counts as 1.
      auto next = static_cast<uint16_t>((e->shape & SHAPE_COLOR_MASK) | ((shape & 3) << 14));
      changed = next != e->shape;
      e->shape = next;
    }
  }
  if (changed) {
    CardEraseElement(id);
    CardDrawElement(id);
  }
}

// Stores a copy of the text; null or an empty string leaves the element without a block.
void CardSetElementText(int16_t id, const char* text) {
  bool redraw = false;
  {
    ElementsLocked t;
    CardElement* e = t.find(id);
    if (!e) return;
    bool had = e->text != 0;
    // The old block goes before the new text is read, so text must not point into it. A string
    // from CardGetElementText is a copy and may be passed.
    FreeText(*e);
    if (text && *text) {
      size_t n = std::strlen(text);
      e->text = MemAlloc(static_cast<uint32_t>(n + 1));
      if (e->text) {
        MemLocked<char> p(e->text);
        std::memcpy(p.get(), text, n + 1);
      }
    }
    // Going from no text to no text changes nothing on the card and asks for no repaint. If the
    // allocation failed, a former text still has to be wiped.
    redraw = (e->flags & ELEM_PLACED) && (had || e->text);
  }
  if (redraw) {
    CardEraseElement(id);
    CardDrawElement(id);
  }
}

// Takes over block, even when the id is unknown, in which case it is freed here. It must not be
// the block the element already holds, which is freed first.
void CardSetElementLines(int16_t id, MemHandle block) {
  {
    ElementsLocked t;
    CardElement* e = t.find(id);
    if (!e) {
      if (block) MemFree(block);
      return;
    }
    FreeText(*e);
    e->text = block;
  }
  CardDrawElement(id);
}

void CardRedrawElement(int16_t id) {
  CardDrawElement(id);
}

// Asks for the background to be erased too, for when the old picture would show through;
// CardDrawElement repaints over what is there.
void CardEraseElement(int16_t id) {
  WinRect r{};
  if (gCardWnd && IsPlaced(id) && CardGetElementRect(id, &r)) WinInvalidateRect(gCardWnd, &r, true);
}

void CardDrawElement(int16_t id) {
  WinRect r{};
  if (gCardWnd && IsPlaced(id) && CardGetElementRect(id, &r))
    WinInvalidateRect(gCardWnd, &r, false);
}

void CardSetElementColor(int16_t id, int16_t code) {
  ElementsLocked t;
  // Keeps the sex bits: 0x8075 with code 105 becomes 0x8069. Bits of code above the low 14 are
  // lost.
  if (CardElement* e = t.find(id))
    e->shape = static_cast<uint16_t>((e->shape & SHAPE_SEX_MASK) | (code & SHAPE_COLOR_MASK));
}

void CardSetElementTextColor(int16_t id, int16_t code) {
  ElementsLocked t;
  if (CardElement* e = t.find(id)) e->textColor = code;
}

void CardSetElementArrow(int16_t id, int16_t on) {
  ElementsLocked t;
  if (CardElement* e = t.find(id)) SetFlag(*e, ELEM_LEFT_POPUP, on);
}

void CardSetElementCode(int16_t id, int32_t code) {
  ElementsLocked t;
  if (CardElement* e = t.find(id)) e->code = code;
}

// To move a placed element, call CardEraseElement first: it reads the stored rectangle, and the
// old place is forgotten here.
void CardSetElementRect(int16_t id, const WinRect& rect) {
  ElementsLocked t;
  if (CardElement* e = t.find(id)) e->rect = rect;
}

bool CardGetElementRect(int16_t id, WinRect* out) {
  ElementsLocked t;
  CardElement* e = t.find(id);
  *out = e ? e->rect : WinRect{};
  return e != nullptr;
}

void CardSetElementDraggable(int16_t id, int16_t on) {
  ElementsLocked t;
  if (CardElement* e = t.find(id)) SetFlag(*e, ELEM_DRAGGABLE, on);
}

// Tests the enabled bit, not the placed one, so an element without a place on the card can still
// answer 1.
int16_t CardIsElementShown(int16_t id) {
  ElementsLocked t;
  CardElement* e = t.find(id);
  return e && (e->flags & ELEM_ENABLED) ? 1 : 0;
}

int16_t CardIsElementPlaced(int16_t id) {
  ElementsLocked t;
  CardElement* e = t.find(id);
  return e && (e->flags & ELEM_PLACED) ? 1 : 0;
}

int16_t CardIsElementAlt(int16_t id) {
  ElementsLocked t;
  CardElement* e = t.find(id);
  return e && (e->flags & ELEM_ALT) ? 1 : 0;
}

// The copy carries the same text handle, which the table still owns: do not free it, and do not
// use it after the text is replaced or the table freed.
CardElement CardGetElement(int16_t id) {
  ElementsLocked t;
  CardElement* e = t.find(id);
  return e ? *e : CardElement{};
}

std::string CardGetElementText(int16_t id) {
  CardElement e = CardGetElement(id);
  // A view box keeps its view lines in this block rather than a string, so it answers empty.
  // Element 11 with flags 0x0401 gives kind 4 here.
  if (!e.text || ((e.flags >> 8) & 0xF) == ELEM_VIEW) return {};
  MemLocked<char> p(e.text);
  // The block's size bounds the search for the terminator, so reading stops at its end even
  // without one.
  return std::string(p.get(), strnlen(p.get(), MemSize(e.text)));
}
