// Record access shared by the files of the person and family modules: field reads that give
// 0 for an absent field, reads that say whether the record exists, and writes that name the
// record they write (so a read of the same list in between cannot redirect the write).
#pragma once

#include "core/list.h"
#include "core/record_tags.h"
#include "core/tagged_record.h"

#include <cstdint>

namespace links {

inline int32_t GetLong(MemHandle rec, int16_t tag) {
  int32_t v = 0;
  RecGetLong(rec, tag, &v);
  return v;
}
inline int16_t GetShort(MemHandle rec, int16_t tag) {
  int16_t v = 0;
  RecGetShort(rec, tag, &v);
  return v;
}
inline int32_t PersonIdOf(int32_t id) {
  return static_cast<int32_t>(static_cast<uint32_t>(id) & LINK_ID_MASK);
}
inline bool SameId(int32_t a, int32_t b) {
  return PersonIdOf(a) == PersonIdOf(b);
}
// true when the person carries the mark (flag 1 of the person list).
inline bool IsMarked(int32_t personId) {
  return personId > 0 && ListTestFlag(REC_PERSON, PersonIdOf(personId), 1) != 0;
}

// true when the record exists and was read into rec.
// A link id beyond the list (a damaged record) is not read: the read would grow the index
// to that number.
inline bool Load(int16_t type, MemHandle rec, int32_t id) {
  if (id < 1 || !ListRecordExists(type, id)) {
    if (rec) RecClear(rec);
    return false;
  }
  return ListReadRecord(type, rec, id) == 0;
}
inline bool LoadPerson(MemHandle rec, int32_t id) {
  return Load(REC_PERSON, rec, PersonIdOf(id));
}
inline bool LoadFamily(MemHandle rec, int32_t id) {
  return Load(REC_FAMILY, rec, id);
}
// Writes rec as record id of the list; 0 or 1.
inline int16_t Store(int16_t type, MemHandle rec, int32_t id) {
  if (id < 1) return 1;
  ListReadRecord(type, 0, id);
  return ListWriteRecord(type, rec);
}
inline int16_t StorePerson(MemHandle rec, int32_t id) {
  return Store(REC_PERSON, rec, PersonIdOf(id));
}
inline int16_t StoreFamily(MemHandle rec, int32_t id) {
  return Store(REC_FAMILY, rec, id);
}

// Number of filled slots of a gap-free range (the walk stops at the first empty one).
inline int16_t RangeCount(MemHandle rec, int16_t firstTag, int16_t maxCount) {
  int16_t n = 0;
  while (n < maxCount && GetLong(rec, static_cast<int16_t>(firstTag + n)) != 0)
    ++n;
  return n;
}
// Index of id (low 24 bits) in a gap-free range, -1 when absent.
inline int16_t RangeFind(MemHandle rec, int32_t id, int16_t firstTag, int16_t maxCount) {
  for (int16_t i = 0; i < maxCount; ++i) {
    int32_t v = GetLong(rec, static_cast<int16_t>(firstTag + i));
    if (v == 0) break;
    if (SameId(v, id)) return i;
  }
  return -1;
}
// Copies a gap-free range into out (room for maxCount) up to its first empty slot; answers
// how many were copied.
inline int16_t RangeCopy(MemHandle rec, int16_t firstTag, int16_t maxCount, int32_t* out) {
  int16_t n = 0;
  while (n < maxCount) {
    int32_t v = GetLong(rec, static_cast<int16_t>(firstTag + n));
    if (v == 0) break;
    out[n++] = v;
  }
  return n;
}
// Removes every occurrence of id from a range, closing the gaps; answers the index of the
// first one removed (-1 when none) and the number left through `left`.
int16_t RangeRemove(MemHandle rec, int32_t id, int16_t firstTag, int16_t maxCount, int16_t* left);
// Rewrites a range from a list of values (the rest of the range is cleared).
void RangeStore(MemHandle rec, const int32_t* values, int16_t count, int16_t firstTag,
                int16_t maxCount);

// Children present in slot order; count gives how many.
int16_t ChildLinks(MemHandle familyRec, ChildLink* out);
// Deletes the marriage item (slot 95) when its status is Unmarried.
void DropUnmarriedItem(MemHandle familyRec);
// Deletes the text records of the note items of a loaded record.
void DeleteNoteTexts(MemHandle rec);

} // namespace links
