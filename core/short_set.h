// Short sets: up to 100 16-bit values in insertion order, in one 202-byte movable block
// {i16 count, i16 values[100]}; stored in a record field as the count and the used values.
// A person's flags are one (field 28). A stored count is trusted only as far as the values
// are there.
#pragma once

#include "platform/memory.h"

#include <cstdint>

constexpr int16_t SHORT_SET_MAX = 100;
constexpr int32_t SHORT_SET_SIZE = 2 + 2 * SHORT_SET_MAX;

MemHandle ShortSetNew();
// A new set holding the field (at most 202 bytes); a field shorter than 4 bytes gives an empty
// set.
MemHandle ShortSetLoad(MemHandle rec, int16_t tag);
// Writes count * 2 + 2 bytes, or deletes the field of an empty set.
int16_t ShortSetStore(MemHandle rec, int16_t tag, MemHandle set);
// Appends value unless it is there already; 1 when the set is full and value was not added.
int16_t ShortSetAdd(MemHandle set, int16_t value);
// Removes every occurrence; 1 when one was removed.
int16_t ShortSetRemove(MemHandle set, int16_t value);
int16_t ShortSetHas(MemHandle set, int16_t value);
int16_t ShortSetGet(MemHandle set, int16_t index); // 0 outside the set

// The flag set of a loaded person: mode above 0 sets flagId, 0 clears it, below 0 only tests.
// The field is written only when it changes. Answers 1 when the flag was set before.
int16_t RecSetUserFlag(MemHandle personRec, int16_t flagId, int16_t mode);
