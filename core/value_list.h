// Value lists: (32-bit value, text) entries in one movable block, stored byte for byte in text
// items, record fields and item parts: {i32 total bytes with this 8-byte header, i32 count},
// then entries {u16 size (8, or 8 + text length + 1), u16 tag 0x464C, i32 value, text, NUL}.
//
// Readers trust no stored number further than the bytes there: the total counts only up to
// the block, and the entries end at the count, at the total, at an entry whose tag is not
// 0x464C and at an entry whose size is below 8 or runs past the total. A list that was cut
// that way is put right (count and total) by the first change made to it.
#pragma once

#include "platform/memory.h"

#include <cstdint>

constexpr uint16_t VALUE_LIST_ENTRY_TAG = 0x464C;
constexpr int32_t VALUE_LIST_HEADER_SIZE = 8;
constexpr int32_t VALUE_LIST_NEW_SIZE = 1000;

// Where ValueListLoad and ValueListStore find a list.
enum : int16_t {
  VALUE_LIST_IN_TEXT = 0,  // a text item: which is the list type, source its number
  VALUE_LIST_IN_FIELD = 1, // a record buffer's field: which is the tag
  VALUE_LIST_IN_PART = 2,  // an item block's part: which is the part number
};

MemHandle ValueListNew();
void ValueListClear(MemHandle list);
int16_t ValueListCount(MemHandle list);
int16_t ValueListFind(MemHandle list, int32_t value); // -1 when none
// Entry index: its value (value may be null) and its text ("" for none) copied into textOut
// of textSize bytes, cut to fit and always ended (textOut may be null). 1, or 0 when there
// is no such entry.
int16_t ValueListGet(MemHandle list, int16_t index, int32_t* value, char* textOut,
                     int32_t textSize);
// Before entry index; an index below 0 or past the end appends. A null or empty text makes an
// 8-byte entry. 1 when the block cannot grow or the text does not fit an entry.
int16_t ValueListInsert(MemHandle list, int16_t index, int32_t value, const char* text);
void ValueListDelete(MemHandle list, int16_t index);

// A new list read from a text item, a record field or an item part (see above), with 1000
// spare bytes; data shorter than 9 bytes or whose total differs from its length gives an
// empty list; an unknown place gives 0.
MemHandle ValueListLoad(uint32_t source, int16_t which, int16_t from);
// Writes the list's bytes there, or deletes the text item, the field or the part's data when
// the list is empty. Into a text item: answers the number used (0 after a delete, -1 on
// failure); elsewhere 0, or 1 when it could not be stored.
int32_t ValueListStore(uint32_t destination, int16_t which, MemHandle list, int16_t to);

// Grid rows: one item per entry (part 0 the text with its NUL, part 1 the value).
int16_t ValueListToRows(MemHandle list, MemHandle grid);
MemHandle ValueListFromRows(MemHandle grid);
