// Tagged record buffers: a record held in a movable block as a 16-bit total length (2 for an
// empty record) followed by fields {i16 length with its 4-byte head, i16 tag, data}. Fields
// are read and set one at a time by tag; the first field with a tag is the one acted on.
//
// Damaged records are tolerated: a total beyond the block counts only up to the block, and a
// walk over the fields ends at a field whose length is below 4 or runs past the total.
// Setters drop such an unreachable tail, and refuse (answer 1) a change that would take the
// total past 32,767 bytes or that needs memory that cannot be had.
#pragma once

#include "platform/memory.h"

#include <cstdint>
#include <span>

constexpr int32_t REC_MAX_LENGTH = 32767;

// The total, within the block (0 for a block too small to hold one).
int16_t RecGetLength(MemHandle rec);
int16_t RecClear(MemHandle rec);

// rec is the locked block (its whole extent). Answers the position of the first field with
// the tag, or the total length when there is none; fieldLength gets the field's length
// including its head (0 when absent).
int16_t RecFindTag(std::span<const uint8_t> rec, int16_t tag, int16_t* fieldLength = nullptr);

int16_t RecGetShort(MemHandle rec, int16_t tag, int16_t* value);
// value 0 deletes the field; an existing field keeps its length and place.
int16_t RecSetShort(MemHandle rec, int16_t tag, int16_t value);
// Converted from the other byte order when the current family file is swapped.
int16_t RecGetLong(MemHandle rec, int16_t tag, int32_t* value);
int16_t RecSetLong(MemHandle rec, int16_t tag, int32_t value);

// Copies min(data length, maxLength) characters (maxLength 0: up to 32,767) and a NUL, so
// out needs maxLength + 1 bytes; answers the number copied.
int16_t RecGetString(MemHandle rec, int16_t tag, char* out, int16_t maxLength);
// Trims trailing blanks, CR, LF and tabs off text in place; an empty result deletes the field.
int16_t RecSetString(MemHandle rec, int16_t tag, char* text);
// Answers min(data length, maxLength), copying that many bytes when out is given.
int16_t RecGetBytes(MemHandle rec, int16_t tag, int16_t maxLength, void* out);
// No data or length 0 deletes the field.
int16_t RecSetBytes(MemHandle rec, int16_t tag, int16_t length, const void* data);

// Deletes every field with lo <= tag < hi.
int16_t RecDeleteTags(MemHandle rec, int16_t lo, int16_t hi);
// lo raised past every tag of [lo, hi] met in stored order: one above the highest tag used in
// the range when the fields were added in ascending order.
int16_t RecNextFreeTag(MemHandle rec, int16_t lo, int16_t hi);

// Converts the total length and every field's length and tag between this machine's byte
// order and the other one; field data is left alone. toFile 1: the record is in this
// machine's order and goes to the file's; 0: the way back. A damaged field cuts the record
// there, so both directions agree on where it ends.
void RecSwapTagged(std::span<uint8_t> rec, int16_t toFile);
