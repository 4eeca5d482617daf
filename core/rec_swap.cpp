// Record byte-order conversion: the layout tables of the record kinds and the item part
// lists, and the conversions of fields, items, value lists and picture placements.
#include "core/rec_swap.h"

#include "core/store.h"
#include "core/tagged_record_walk.h"

#include <algorithm>

namespace {

// Each row gives a first tag, a number of consecutive tags and the type they share: {1000, 1500}
// covers tags 1000 to 2499. Tags without a row are taken as text and keep their bytes, so a new
// numeric field needs a row here.
constexpr RecFieldLayout PERSON_LAYOUT[] = {
    {26, 1, SWAP_LONG},           {70, 1, SWAP_LONG},
    {27, 1, SWAP_SHORT},          {60, 10, SWAP_LONG},
    {100, 50, SWAP_LONG},         {90, 1, SWAP_SHORT},
    {91, 1, SWAP_SHORT},          {1000, 1500, SWAP_EVENT_ITEM},
    {3000, 1000, SWAP_FACT_ITEM}, {200, 100, SWAP_NOTE_ITEM},
    {28, 1, SWAP_SHORT_SET},      {32, 1, SWAP_VALUE_LIST},
    {34, 1, SWAP_VALUE_LIST},
};
constexpr RecFieldLayout FAMILY_LAYOUT[] = {
    {80, 1, SWAP_LONG},
    {81, 1, SWAP_LONG},
    {150, 50, SWAP_LONG},
    {95, 2, SWAP_COUPLE_ITEM},
    {1000, 1500, SWAP_EVENT_ITEM},
    {200, 100, SWAP_NOTE_ITEM},
    {300, 300, SWAP_IMAGE_ITEM},
};
// SWAP_OTHER rows convert nothing; in this table only tags 10 and 100 have their bytes changed.
constexpr RecFieldLayout DEFINITION_LAYOUT[] = {
    {10, 1, SWAP_SHORT},  {20, 1, SWAP_OTHER},  {25, 1, SWAP_OTHER},  {30, 1, SWAP_OTHER},
    {40, 1, SWAP_OTHER},  {50, 1, SWAP_OTHER},  {55, 1, SWAP_OTHER},  {60, 1, SWAP_OTHER},
    {100, 1, SWAP_SHORT}, {110, 1, SWAP_OTHER}, {120, 1, SWAP_OTHER},
};
constexpr RecFieldLayout SOURCE_LAYOUT[] = {
    {10, 1, SWAP_SHORT},
    {100, 1, SWAP_LONG},
    {1000, 50, SWAP_SOURCE_FIELD_ITEM},
};

// Types are matched to an item's parts by position, so the order here must equal the stored order.
// Parts beyond the end of a list are left unconverted.
constexpr int16_t EVENT_PARTS[] = {SWAP_SHORT, SWAP_DATE, SWAP_TEXT, SWAP_TEXT, SWAP_VALUE_LIST};
constexpr int16_t FACT_PARTS[] = {SWAP_SHORT, SWAP_TEXT, SWAP_VALUE_LIST};
constexpr int16_t NOTE_PARTS[] = {SWAP_SHORT, SWAP_LONG};
constexpr int16_t COUPLE_PARTS[] = {SWAP_DATE, SWAP_TEXT, SWAP_TEXT, SWAP_VALUE_LIST};
constexpr int16_t SOURCE_FIELD_PARTS[] = {SWAP_SHORT, SWAP_TEXT};
constexpr int16_t IMAGE_PARTS[] = {SWAP_SHORT, SWAP_TEXT, SWAP_SHORT, SWAP_SHORT,
                                   SWAP_SHORT, SWAP_TEXT, SWAP_TEXT,  SWAP_PLACEMENT};

constexpr int32_t PLACEMENT_SIZE = 24;

// A kind without a table gives an empty layout, which makes RecSwapBytes leave the record
// untouched.
std::span<const RecFieldLayout> LayoutOf(int16_t kind) {
  switch (kind) {
  case REC_PERSON: return PERSON_LAYOUT;
  case REC_FAMILY: return FAMILY_LAYOUT;
  case REC_DEFINITION: return DEFINITION_LAYOUT;
  case REC_SOURCE: return SOURCE_LAYOUT;
  default: return {};
  }
}

// For a person, tag 205 falls in the row {200, 100} and is a note item, while 2500 lies past the
// events and is treated as text.
int16_t TypeOf(std::span<const RecFieldLayout> layout, int16_t tag) {
  for (const RecFieldLayout& row : layout)
    if (tag >= row.firstTag && tag - row.firstTag < row.count) return row.type;
  return SWAP_TEXT;
}

// Converts data that holds one value of type; data too short for it is left alone.
void SwapData(int16_t type, std::span<uint8_t> data) {
  // Item types go to RecSwapItem, which calls back here for each part; that is how a value list
  // inside an event gets converted. Part lists hold no item types, so the nesting ends there.
  switch (type) {
  case SWAP_SHORT:
    if (data.size() >= 2) RecSwapAt16(data.data());
    break;
  case SWAP_LONG:
  case SWAP_DATE:
    if (data.size() >= 4) RecSwapAt32(data.data());
    break;
  case SWAP_EVENT_ITEM: RecSwapItem(EVENT_PARTS, data); break;
  case SWAP_FACT_ITEM: RecSwapItem(FACT_PARTS, data); break;
  case SWAP_NOTE_ITEM: RecSwapItem(NOTE_PARTS, data); break;
  case SWAP_COUPLE_ITEM: RecSwapItem(COUPLE_PARTS, data); break;
  case SWAP_SOURCE_FIELD_ITEM: RecSwapItem(SOURCE_FIELD_PARTS, data); break;
  case SWAP_IMAGE_ITEM: RecSwapItem(IMAGE_PARTS, data); break;
  // The set is a count followed by that many shorts. The count is swapped before it is read, then
  // limited to what fits: 10 bytes have room for 4 values, so a count of 9 is handled as 4.
  case SWAP_SHORT_SET: {
    if (data.size() < 2) break;
    RecSwapAt16(data.data());
    int32_t count =
        std::clamp<int32_t>(RecRead16(data.data()), 0, static_cast<int32_t>((data.size() - 2) / 2));
    for (int32_t i = 0; i < count; ++i)
      RecSwapAt16(data.data() + 2 + 2 * i);
    break;
  }
  case SWAP_VALUE_LIST: RecSwapValueList(data); break;
  case SWAP_PLACEMENT: RecSwapPlacement(data); break;
  default: break;
  }
}

} // namespace

// Converts field data only. The record total and the field lengths and tags are read as they
// stand, so they must already be in the order RecRead16 reads. Calling this twice on one record
// would swap its plain numbers back.
void RecSwapBytes(MemHandle rec, int16_t kind) {
  std::span<const RecFieldLayout> layout = LayoutOf(kind);
  if (layout.empty()) return;
  MemLocked<uint8_t> p(rec);
  std::span<uint8_t> bytes(p.get(), MemSize(rec));
  int32_t total = RecTrustedTotal(bytes);
  if (total == 0) return;
  // The first field starts behind the two-byte total.
  int32_t pos = 2;
  while (pos + 4 <= total) {
    int32_t length = RecRead16(p.get() + pos);
    // A length under 4 cannot hold the field's own header, and a length of 0 would keep the loop
    // in place.
    if (length < 4 || pos + length > total) break;
    if (RecSwapField(layout, bytes.subspan(pos, length)) != 0) break;
    pos += length;
  }
  // The total becomes the end of the last field accepted, which cuts off everything from the first
  // broken one: a record of 100 bytes with a bad field at 60 is left with a total of 60.
  RecWrite16(p.get(), static_cast<int16_t>(pos));
}

// A length or tag below 1 answers 1, which ends the walk in RecSwapBytes. A field with a header
// and no data is valid and answers 0.
int16_t RecSwapField(std::span<const RecFieldLayout> layout, std::span<uint8_t> field) {
  if (field.size() < 4) return 1;
  int32_t length = RecRead16(field.data());
  int16_t tag = RecRead16(field.data() + 2);
  if (length < 1 || tag < 1) return 1;
  // The stated length is held to the bytes passed in, so the data span cannot reach past them.
  length = std::min<int32_t>(length, static_cast<int32_t>(field.size()));
  if (length <= 4) return 0;
  SwapData(TypeOf(layout, tag), field.subspan(4, length - 4));
  return 0;
}

// An item has a 12-byte header of four shorts and a long, followed by parts that each start with a
// length counting its own 4-byte header. A part of length 6 at offset 12 has its data at 16, and
// the next part starts at 18.
void RecSwapItem(std::span<const int16_t> partTypes, std::span<uint8_t> item) {
  if (item.size() < 12) return;
  uint8_t* p = item.data();
  for (int32_t at = 0; at < 8; at += 2)
    RecSwapAt16(p + at);
  RecSwapAt32(p + 8);
  // Must follow the header swap, since the used size is itself one of the swapped shorts. An item
  // too short for its header has already been left alone.
  int32_t used = std::clamp<int32_t>(RecRead16(p), 12, static_cast<int32_t>(item.size()));
  int32_t pos = 12;
  for (int16_t type : partTypes) {
    if (pos + 4 > used) break;
    // Only the length is swapped; the other two bytes of the part header stay as they are. If the
    // length proves unusable, the remaining parts are left unconverted.
    RecSwapAt16(p + pos);
    int32_t length = RecRead16(p + pos);
    if (length < 4 || pos + length > used) break;
    if (length > 4) SwapData(type, item.subspan(pos + 4, length - 4));
    pos += length;
  }
}

// The list starts with two longs, the first being its total size, followed by entries headed by
// two shorts and a long. Data behind an entry's 8-byte header is not converted.
void RecSwapValueList(std::span<uint8_t> list) {
  if (list.size() < 8) return;
  uint8_t* p = list.data();
  RecSwapAt32(p);
  RecSwapAt32(p + 4);
  // Read after its swap and kept between the header size and the bytes present, so a wrong total
  // cannot lead the loop out of the block.
  int32_t total = std::clamp<int32_t>(
      RecRead32(p), 8, static_cast<int32_t>(std::min<size_t>(list.size(), INT32_MAX)));
  int32_t pos = 8;
  while (pos + 8 <= total) {
    RecSwapAt16(p + pos);
    RecSwapAt16(p + pos + 2);
    RecSwapAt32(p + pos + 4);
    // Read as unsigned so that entries over 32767 bytes work: 40000 would otherwise come out as
    // -25536 and end the walk.
    int32_t size = static_cast<uint16_t>(RecRead16(p + pos));
    if (size < 8 || pos + size > total) break;
    pos += size;
  }
}

void RecSwapValueList(MemHandle list) {
  MemLocked<uint8_t> p(list);
  RecSwapValueList(std::span<uint8_t>(p.get(), MemSize(list)));
}

// Every field of the placement: the family id and the window tag (longs), then eight shorts
// from the reserved word at 8 to the scroll position.
void RecSwapPlacement(std::span<uint8_t> block) {
  // A block shorter than 24 bytes is left wholly unconverted rather than swapped in part.
  if (block.size() < PLACEMENT_SIZE) return;
  RecSwapAt32(block.data());
  RecSwapAt32(block.data() + 4);
  for (int32_t at = 8; at < PLACEMENT_SIZE; at += 2)
    RecSwapAt16(block.data() + at);
}
