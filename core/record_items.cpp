// Record items: copying items in and out of record fields, the find-or-create walk over an
// item range, and the note, fact, event and couple-event accessors built on it.
#include "core/record_items.h"

#include "core/item_block.h"
#include "core/record_tags.h"
#include "core/tagged_record.h"
#include "core/tagged_record_walk.h"
#include "core/value_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Items are copied out of a record field into a block of their own, read or changed there, and
// written back whole, so a change reaches the record only when the item is stored. Notes, facts
// and events are found by the field number in part 0, through a walk that ends at the first empty
// slot. The two couple events have fixed tags instead and keep their status in the item id. The
// readers clear their outputs before looking for an item, so an absent one gives empty results.
constexpr int32_t ITEM_COPY_SPARE = 100;

int16_t ItemPartShort(MemHandle item, int16_t n) {
  int16_t v = 0;
  ItemGetPart(item, n, 2, &v);
  return v;
}

int32_t ItemPartLong(MemHandle item, int16_t n) {
  int32_t v = 0;
  ItemGetPart(item, n, 4, &v);
  return v;
}

// Part n as a text in out of maxBytes bytes, always ended.
void ItemPartText(MemHandle item, int16_t n, char* out, int16_t maxBytes) {
  int16_t got = ItemGetPart(item, n, maxBytes, out);
  // The cap keeps the NUL inside the buffer: with 450 bytes, a part of 450 or more is ended at
  // index 449 and loses its last byte.
  out[std::min<int16_t>(got, maxBytes - 1)] = '\0';
}

// The stored length counts the NUL, so "" becomes a 1-byte part. The size is tested before it is
// narrowed to 16 bits.
int16_t ItemSetText(MemHandle item, int16_t n, const char* text) {
  size_t length = std::strlen(text) + 1;
  if (length > static_cast<size_t>(ITEM_MAX_SIZE)) return 1;
  return ItemSetPart(item, n, static_cast<int16_t>(length), text);
}

void DateClear(DateEntry* date) {
  if (date) std::memset(date, 0, 5); // the value and the first character of the text
}

// One slot of an item range: the item of the wanted field, or the first empty slot (no item).
// index -1 when the range holds neither.
struct ItemSlot {
  int16_t index = -1;
  MemOwned item;
};

// The first slot without an item ends the search, so an item behind a gap would not be found. With
// two facts stored and neither of the wanted field, the answer is index 2 with no item.
ItemSlot RangeFind(MemHandle rec, int16_t firstTag, int16_t slots, int16_t field) {
  for (int16_t i = 0; i < slots; ++i) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(firstTag + i)));
    if (!item) return {i, MemOwned()};
    if (ItemPartShort(item.get(), 0) == field) return {i, std::move(item)};
  }
  return {};
}

// The item of field for changing: the existing one, or a new one with its field in part 0.
// The slot's index is -1 when the range is full.
ItemSlot RangeFindOrMake(MemHandle rec, int16_t firstTag, int16_t slots, int16_t field) {
  ItemSlot slot = RangeFind(rec, firstTag, slots, field);
  // Only an empty slot goes on to get a new item; a full range and an existing item are both
  // returned as they are.
  if (slot.index < 0 || slot.item) return slot;
  slot.item.reset(ItemNew(1, 0));
  // A failure here gives index -1 like a full range, so callers need one test. The new item is not
  // in the record until the caller stores it at firstTag + index.
  if (!slot.item || ItemSetPart(slot.item.get(), 0, 2, &field) != 0) return {};
  return slot;
}

bool FamilyHasBothPartners(MemHandle familyRec) {
  int32_t husband = 0;
  int32_t wife = 0;
  RecGetLong(familyRec, TAG_HUSBAND, &husband);
  RecGetLong(familyRec, TAG_WIFE, &wife);
  return husband != 0 && wife != 0;
}

int16_t CoupleTag(int16_t which) {
  return which == 0 ? TAG_MARRIAGE : TAG_COUPLE_END;
}

// Date, place, memo and citations from consecutive parts of an item (any output may be
// null; item 0 leaves them cleared).
void ReadEventParts(MemHandle item, int16_t datePart, DateEntry* date, char* place, char* memo,
                    MemHandle* citations) {
  // The parts follow datePart in a fixed order. Events pass 1 because part 0 holds their field,
  // giving place 2, memo 3 and citations 4; couple events pass 0.
  DateClear(date);
  if (place) place[0] = '\0';
  if (memo) memo[0] = '\0';
  if (citations) *citations = 0;
  if (item) {
    if (date) ItemGetDate(item, datePart, date);
    if (place) ItemPartText(item, static_cast<int16_t>(datePart + 1), place, ITEM_TEXT_MAX);
    if (memo) ItemPartText(item, static_cast<int16_t>(datePart + 2), memo, ITEM_TEXT_MAX);
    if (citations)
      *citations = ValueListLoad(item, static_cast<int16_t>(datePart + 3), VALUE_LIST_IN_PART);
  }
  // A missing item and a list that did not load both end up here, so the caller gets an empty list
  // to free in either case.
  if (citations && !*citations) *citations = ValueListNew();
}

} // namespace

MemHandle RecGetItem(MemHandle rec, int16_t tag) {
  int16_t length = RecGetBytes(rec, tag, REC_MAX_LENGTH, nullptr);
  if (length < ITEM_HEADER_SIZE) return 0;
  MemHandle item = MemAlloc(static_cast<uint32_t>(length + ITEM_COPY_SPARE));
  if (!item) return 0;
  MemLocked<uint8_t> p(item);
  RecGetBytes(rec, tag, length, p.get());
  // The field holds all there is of the item, whatever its header claims.
  int16_t used = std::clamp<int16_t>(RecRead16(p.get()), ITEM_HEADER_SIZE, length);
  // A header claiming 300 bytes in a 120-byte field is cut to 120, and one claiming less than a
  // header is raised to ITEM_HEADER_SIZE.
  RecWrite16(p.get(), used);
  return item;
}

int16_t RecPutItem(MemHandle rec, int16_t tag, MemHandle item) {
  int16_t used = ItemGetSize(item);
  if (used < ITEM_HEADER_SIZE) return 1;
  std::vector<uint8_t> bytes(static_cast<size_t>(used));
  {
    MemLocked<uint8_t> p(item);
    std::memcpy(bytes.data(), p.get(), bytes.size());
  }
  // The stored header is made to agree with the length of the field, in the copy only; the
  // caller's item is not changed.
  RecWrite16(bytes.data(), used);
  return RecSetBytes(rec, tag, used, bytes.data());
}

int32_t RecGetNoteId(MemHandle rec, int16_t noteField) {
  for (int16_t i = 0; i < ITEM_NOTE_SLOTS; ++i) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(TAG_NOTES + i)));
    if (!item) return 0;
    // RangeFind would stop at the first match, but a matching item whose text number is 0 must not
    // end this search: with 0 and then 57 for the same field, the answer is 57.
    if (ItemPartShort(item.get(), 0) != noteField) continue;
    int32_t textId = ItemPartLong(item.get(), 1);
    if (textId != 0) return textId;
  }
  return 0;
}

int32_t RecSetNoteId(MemHandle rec, int16_t noteField, int32_t textId) {
  ItemSlot slot = RangeFindOrMake(rec, TAG_NOTES, ITEM_NOTE_SLOTS, noteField);
  if (slot.index < 0) return 0;
  // This must be read before part 1 is overwritten. A newly made item has only part 0, so it reads
  // as 0.
  int32_t previous = ItemPartLong(slot.item.get(), 1);
  ItemSetPart(slot.item.get(), 1, 4, &textId);
  RecPutItem(rec, static_cast<int16_t>(TAG_NOTES + slot.index), slot.item.get());
  return previous;
}

int16_t RecGetFact(MemHandle rec, int16_t factField, char* out, MemHandle* citations) {
  if (out) out[0] = '\0';
  if (citations) *citations = 0;
  ItemSlot slot = RangeFind(rec, TAG_FACTS, ITEM_FACT_SLOTS, factField);
  if (slot.item) {
    if (out) ItemPartText(slot.item.get(), 1, out, ITEM_TEXT_MAX);
    if (citations) *citations = ValueListLoad(slot.item.get(), 2, VALUE_LIST_IN_PART);
  }
  if (citations && !*citations) *citations = ValueListNew();
  // The length is measured in out, so a caller passing null gets 0 even when the fact exists.
  return out ? static_cast<int16_t>(std::strlen(out)) : 0;
}

int16_t RecSetFact(MemHandle rec, int16_t factField, const char* text) {
  ItemSlot slot = RangeFindOrMake(rec, TAG_FACTS, ITEM_FACT_SLOTS, factField);
  if (slot.index < 0) return 1;
  if (ItemSetText(slot.item.get(), 1, text ? text : "") != 0) return 1;
  return RecPutItem(rec, static_cast<int16_t>(TAG_FACTS + slot.index), slot.item.get());
}

int16_t RecGetEvent(MemHandle rec, int16_t eventField, DateEntry* date, char* place, char* memo,
                    MemHandle* citations) {
  ItemSlot slot = RangeFind(rec, TAG_EVENTS, ITEM_EVENT_SLOTS, eventField);
  ReadEventParts(slot.item.get(), 1, date, place, memo, citations);
  // RangeFind also gives an index for an empty slot, so the item, not the index, tells whether the
  // event exists.
  return slot.item ? slot.index : -1;
}

int16_t RecSetEvent(MemHandle rec, int16_t eventField, const DateEntry* date, const char* place,
                    const char* memo) {
  ItemSlot slot = RangeFindOrMake(rec, TAG_EVENTS, ITEM_EVENT_SLOTS, eventField);
  if (slot.index < 0) return 1;
  MemHandle item = slot.item.get();
  // The parts are set in the copy, so if one of them fails the record keeps its old event whole.
  if ((date && ItemSetDate(item, 1, date) != 0) || (place && ItemSetText(item, 2, place) != 0) ||
      (memo && ItemSetText(item, 3, memo) != 0))
    return 1;
  return RecPutItem(rec, static_cast<int16_t>(TAG_EVENTS + slot.index), item);
}

int16_t FamilyRecGetCoupleEvent(MemHandle familyRec, int16_t which, DateEntry* date, char* place,
                                char* memo, MemHandle* citations) {
  MemOwned item(RecGetItem(familyRec, CoupleTag(which)));
  ReadEventParts(item.get(), 0, date, place, memo, citations);
  int16_t status = item ? static_cast<int16_t>(ItemGetId(item.get())) : 0;
  // The inferred Marriage is only answered, not written to the record. Slot 96 gets no such
  // default.
  if (which == 0 && status == 0 && FamilyHasBothPartners(familyRec))
    status = COUPLE_STATUS_MARRIAGE;
  return status;
}

MemHandle FamilyRecLoadCoupleItem(MemHandle familyRec, int16_t which, int16_t* status) {
  MemHandle item = RecGetItem(familyRec, CoupleTag(which));
  if (!item) item = ItemNew(1, 0);
  int16_t id = item ? static_cast<int16_t>(ItemGetId(item)) : 0;
  // Unlike FamilyRecGetCoupleEvent, a missing partner gives Unmarried here rather than 0.
  if (which == 0 && id == 0)
    id = FamilyHasBothPartners(familyRec) ? COUPLE_STATUS_MARRIAGE : COUPLE_STATUS_UNMARRIED;
  if (status) *status = id;
  return item;
}

int16_t FamilyRecPutCoupleItem(MemHandle familyRec, int16_t which, int16_t status, MemHandle item) {
  int16_t tag = CoupleTag(which);
  // Unmarried with a partner missing is what FamilyRecLoadCoupleItem infers from an empty slot, so
  // deleting it loses no status; any date, place or memo in the item goes with it.
  if (!item ||
      (which == 0 && status == COUPLE_STATUS_UNMARRIED && !FamilyHasBothPartners(familyRec)))
    return RecSetBytes(familyRec, tag, 0, nullptr);
  ItemSetId(item, status);
  return RecPutItem(familyRec, tag, item);
}

int16_t RecFindFieldSlot(MemHandle rec, int16_t kind, int16_t fieldId) {
  switch (kind) {
  case DEF_EVENT:
  case DEF_FAMILY_EVENT: {
    ItemSlot slot = RangeFind(rec, TAG_EVENTS, ITEM_EVENT_SLOTS, fieldId);
    // The answer is a tag, not an index as from RecGetEvent: index 3 in the event range gives
    // TAG_EVENTS + 3.
    return slot.item ? static_cast<int16_t>(TAG_EVENTS + slot.index) : 0;
  }
  case DEF_FACT: {
    ItemSlot slot = RangeFind(rec, TAG_FACTS, ITEM_FACT_SLOTS, fieldId);
    return slot.item ? static_cast<int16_t>(TAG_FACTS + slot.index) : 0;
  }
  case DEF_COUPLE_STATUS:
    for (int16_t tag : {TAG_MARRIAGE, TAG_COUPLE_END}) {
      MemOwned item(RecGetItem(rec, tag));
      // Only a stored id counts, so a Marriage that is merely inferred from two partners is not
      // found. The marriage slot is tried first.
      if (item && ItemGetId(item.get()) == fieldId) return tag;
    }
    return 0;
  default: return 0;
  }
}
