// Gap-free id ranges of person and family records, child link values, and the record parts
// that go with a record when it is deleted or loses its couple.
#include "core/item_block.h"
#include "core/person_links.h"
#include "core/person_links_internal.h"
#include "core/record_items.h"

#include <cstring>

namespace links {

// Removing 4 from 4, 7, 4, 9 leaves 7, 9, 0, 0, answers index 0 and sets left to 2. Nothing is
// written when the id is absent.
int16_t RangeRemove(MemHandle rec, int32_t id, int16_t firstTag, int16_t maxCount, int16_t* left) {
  int32_t kept[LINK_MAX_SPOUSES];
  int16_t count = 0;
  int16_t first = -1;
  int16_t i = 0;
  for (; i < maxCount && i < LINK_MAX_SPOUSES; ++i) {
    int32_t v = GetLong(rec, static_cast<int16_t>(firstTag + i));
    if (v == 0) break;
    if (SameId(v, id)) {
      if (first < 0) first = i;
    } else {
      kept[count++] = v;
    }
  }
  // Passing i limits the rewrite to the slots walked; those past the kept values become 0, which
  // closes the gaps.
  if (first >= 0) RangeStore(rec, kept, count, firstTag, i);
  if (left) *left = count;
  return first;
}

void RangeStore(MemHandle rec, const int32_t* values, int16_t count, int16_t firstTag,
                int16_t maxCount) {
  for (int16_t i = 0; i < maxCount; ++i) {
    RecSetLong(rec, static_cast<int16_t>(firstTag + i), i < count ? values[i] : 0);
  }
}

int16_t ChildLinks(MemHandle familyRec, ChildLink* out) {
  int16_t n = 0;
  for (int16_t i = 0; i < LINK_MAX_CHILDREN; ++i) {
    auto v = static_cast<ChildLink>(GetLong(familyRec, static_cast<int16_t>(TAG_CHILDREN + i)));
    if (!LinkChildPresent(v, i)) break;
    out[n++] = v;
  }
  return n;
}

void DropUnmarriedItem(MemHandle familyRec) {
  uint8_t head[12];
  // The status lies in bytes 8 to 11, so a shorter item is left alone.
  if (RecGetBytes(familyRec, TAG_MARRIAGE, sizeof head, head) < static_cast<int16_t>(sizeof head))
    return;
  int32_t status = 0;
  std::memcpy(&status, head + 8, sizeof status);
  if (status == FIELD_UNMARRIED) RecDeleteTags(familyRec, TAG_MARRIAGE, TAG_MARRIAGE + 1);
}

// The items keep their text ids, so this suits a record about to be deleted. The walk ends at the
// first missing note.
void DeleteNoteTexts(MemHandle rec) {
  for (int16_t i = 0; i < REC_MAX_NOTES; ++i) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(TAG_NOTES + i)));
    if (!item) break;
    int32_t textId = 0;
    ItemGetPart(item.get(), 1, sizeof textId, &textId);
    if (textId > 0) ListDeleteRecord(REC_TEXT, textId);
  }
}

} // namespace links

// Compares the low 24 bits but stores the id as given. Answers 1 only when the record changed; the
// caller writes it.
int16_t LinkAddId(MemHandle rec, int32_t id, int16_t firstTag, int16_t maxCount) {
  if (links::PersonIdOf(id) == 0) return 0; // nothing to add
  for (int16_t i = 0; i < maxCount; ++i) {
    auto tag = static_cast<int16_t>(firstTag + i);
    int32_t v = links::GetLong(rec, tag);
    if (v == 0) {
      RecSetLong(rec, tag, id);
      return 1;
    }
    if (links::SameId(v, id)) return 0;
  }
  return 0;
}

// Mark and status must be read before the mask wipes their bits.
void LinkSplitChild(ChildLink* link, int16_t* mark, int16_t* status) {
  if (mark) *mark = LinkChildIsDirect(*link);
  if (status) *status = LinkChildStatus(*link);
  *link &= LINK_ID_MASK;
}

// Old mark and status bits are dropped first, so null or 0 clears them. Id 5 with status 3 and no
// mark gives 0x30000005.
void LinkJoinChild(ChildLink* link, const int16_t* mark, const int16_t* status) {
  ChildLink v = *link & LINK_ID_MASK;
  if (mark && *mark) v |= LINK_DIRECT;
  if (status && *status) v |= static_cast<ChildLink>(*status & 0xF) << 28;
  *link = v;
}
