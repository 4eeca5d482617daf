// The subjects of a report that runs over several people or families: whom each part of a
// batch is about, in the order the user chose.
#pragma once

#include "core/bitset.h"
#include "platform/memory.h"

#include <cstdint>

// Block: {i32 count, i32 capacity in bytes}, then entries {i32 sortKey, i32 recordId}.
// recordId is a person or family id, or -1 for no subject (blank forms); sortKey is the
// person the entry sorts by (0 when none).
using SubjectSet = MemHandle;

constexpr int32_t SUBJECT_HEADER = 8;
constexpr int32_t SUBJECT_ENTRY = 8;

// who: 0 no subject, 1 the husband of family id, 2 its wife, 3 the couple, 4 the marked, 5
// everyone (families instead of people when families is set). 0 when Esc was pressed or
// memory is short. Every positive id added is set in bitset (when given).
SubjectSet SubjectBuildSet(int32_t id, int16_t who, int16_t families, BitSet bitset);
// The new entry's index, or -1 when recordId is 0 or the set cannot grow.
int32_t SubjectAdd(SubjectSet set, int32_t sortKey, int32_t recordId, BitSet bitset);
int32_t SubjectCount(SubjectSet set);
// recordId of entry n, 0 when n is out of range.
int32_t SubjectGetId(SubjectSet set, int32_t n);
void SubjectFreeSet(SubjectSet set);
// Puts the entries in the name order of their sort keys (name-index sort kinds 1 to 11 but
// 6); entries whose key is 0 or outside the order go last, each group in set order.
void SubjectSortSet(SubjectSet set, int16_t sortKind);
