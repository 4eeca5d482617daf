// Byte-order conversion of the data inside person, family, definition and source records
// read from a family file written in the other byte order. The record's field heads must
// already be in this machine's order (RecSwapTagged); what each field holds comes from a
// table per record kind. Every length and count is read after it has been swapped and is
// trusted only as far as the bytes it describes are there.
#pragma once

#include "platform/memory.h"

#include <cstdint>
#include <span>

// What a field or an item part holds, for its conversion.
enum : int16_t {
  SWAP_TEXT = 0,
  SWAP_OTHER = 1, // not converted
  SWAP_SHORT = 2,
  SWAP_LONG = 3,
  SWAP_DATE = 4, // a date entry: its value
  SWAP_EVENT_ITEM = 5,
  SWAP_FACT_ITEM = 6,
  SWAP_NOTE_ITEM = 7,
  SWAP_SHORT_SET = 8,
  SWAP_COUPLE_ITEM = 9,
  SWAP_VALUE_LIST = 10,
  SWAP_SOURCE_FIELD_ITEM = 11,
  SWAP_IMAGE_ITEM = 12,
  SWAP_PLACEMENT = 13, // the 24-byte placement block of a picture item
};

// One row of a layout table: count tags from firstTag hold type.
struct RecFieldLayout {
  int16_t firstTag;
  int16_t count;
  int16_t type;
};

// Converts every field of a record of that kind (other kinds are left alone). A field whose
// length or tag is below 1, or that does not fit the record, cuts the record there.
void RecSwapBytes(MemHandle rec, int16_t kind);
// field is one whole field, head included. 1 for an invalid field, else 0.
int16_t RecSwapField(std::span<const RecFieldLayout> layout, std::span<uint8_t> field);
// The item's header, then its parts one part type at a time within its used bytes.
void RecSwapItem(std::span<const int16_t> partTypes, std::span<uint8_t> item);
void RecSwapValueList(std::span<uint8_t> list);
void RecSwapValueList(MemHandle list);
void RecSwapPlacement(std::span<uint8_t> block);
