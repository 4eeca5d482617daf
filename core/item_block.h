// Item blocks: a small record of numbered parts in one movable block, stored byte for byte in
// a record field. Header {i16 used bytes, i16 tag 117, i16 kind, i16 0, i32 id}, then parts
// {i16 length with its 4-byte head, i16 0, data} back to back from byte 12.
//
// A used-bytes count beyond the block, or a part whose length is below 4 or runs past the
// used bytes, ends the item there: such parts read as missing, and a setter drops them before
// it changes the item. Setters answer 1, and change nothing, when memory cannot be had or the
// item would pass 32,767 bytes.
#pragma once

#include "core/date_value.h"
#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>

constexpr int16_t ITEM_TAG = 117;
constexpr int32_t ITEM_HEADER_SIZE = 12;
constexpr int32_t ITEM_NEW_SIZE = 200;
constexpr int32_t ITEM_MAX_SIZE = 32767;
constexpr int16_t ITEM_TEXT_MAX = 450;      // place, memo and fact texts with their NUL
constexpr int16_t ITEM_DATE_MAX = 56;       // a date entry as stored
constexpr int16_t ITEM_DLG_TEXT_MAX = 5000; // texts moved to and from dialog controls

// A new 200-byte item with an initialised header; 0 when memory is exhausted.
MemHandle ItemNew(int16_t kind, int32_t id);
// Drops every part: used bytes 12, tag 117, kind and id.
void ItemInitHeader(MemHandle item, int16_t kind, int32_t id);
int16_t ItemGetSize(MemHandle item);
int16_t ItemGetKind(MemHandle item);
int32_t ItemGetId(MemHandle item);
void ItemSetId(MemHandle item, int32_t id);

// Makes part n hold length bytes of data (zeros when data is null); missing parts below n
// are made empty.
int16_t ItemSetPart(MemHandle item, int16_t n, int16_t length, const void* data);
// Copies at most maxLength bytes of part n (all of it when maxLength is negative) and answers
// the number copied; out may be null to ask for the length. A missing or empty part answers 0
// and clears out: 4 bytes when maxLength is 4, else 2 (fewer when maxLength is smaller).
int16_t ItemGetPart(MemHandle item, int16_t n, int16_t maxLength, void* out);

// A date entry as part n: empty for value 0, the 4-byte value, or the value and the text with
// its NUL for a text date. The reader clears the entry first and reads at most 56 bytes.
int16_t ItemSetDate(MemHandle item, int16_t n, const DateEntry* date);
int16_t ItemGetDate(MemHandle item, int16_t n, DateEntry* date);

// Part n read as a text, then separator (when given and the text is not empty) and text
// appended, stored back with its NUL.
int16_t ItemAppendText(MemHandle item, int16_t n, const char* separator, const char* text);
// Inserts a new part 0 of 2 bytes holding value; the old parts move up one number.
int16_t ItemPrependShort(int16_t value, MemHandle item);
