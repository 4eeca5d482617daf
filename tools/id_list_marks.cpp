// The user's marks of the people a list holds, for the whole list or one group.
#include "tools/id_list.h"

#include "core/list.h"
#include "core/person_links.h"
#include "tools/id_list_internal.h"
#include "ui/progress.h"

namespace {

constexpr int16_t kMarkBit = 1;

bool IsPerson(uint32_t e) {
  return (e & IDLIST_TYPE_MASK) == IDLIST_PERSON;
}

} // namespace

void IdListSetMarks(MemHandle list, int16_t on) {
  int32_t count = IdListGetCount(list);
  if (!count) return;
  BusySetCursor(-1);
  for (int32_t i = 0; i < count; ++i) {
    uint32_t e = IdListGetAt(list, i);
    int32_t id = static_cast<int32_t>(e & IDLIST_ID_MASK);
    switch (e & IDLIST_TYPE_MASK) {
    case IDLIST_PERSON: ListSetFlag(REC_PERSON, id, kMarkBit, on); break;
    case IDLIST_FAMILY: {
      int32_t husband = 0, wife = 0;
      FamilyGetPartners(id, &husband, &wife);
      if (husband > 0) ListSetFlag(REC_PERSON, husband, kMarkBit, on);
      if (wife > 0) ListSetFlag(REC_PERSON, wife, kMarkBit, on);
      break;
    }
    default: break;
    }
  }
  BusySetCursor(0);
}

int32_t IdListToggleGroupMarks(MemHandle list, uint32_t header) {
  IdListView v(list);
  if (!v) return 0;
  int32_t at = -1;
  for (int32_t i = 0; i < v.count && at < 0; ++i)
    if (v.entries[i] == header && (header & IDLIST_TYPE_MASK) == IDLIST_GROUP) at = i;
  if (at < 0) return 0;
  int32_t end = at + 1;
  while (end < v.count && (v.entries[end] & IDLIST_TYPE_MASK) != IDLIST_GROUP)
    ++end;
  int32_t first = at + 1;
  while (first < end && !IsPerson(v.entries[first]))
    ++first;
  if (first >= end) return 0;
  int16_t mark = ListTestFlag(REC_PERSON, static_cast<int32_t>(v.entries[first]), kMarkBit) ? 0 : 1;
  int32_t changed = 0;
  for (int32_t i = first; i < end; ++i) {
    if (!IsPerson(v.entries[i])) continue;
    int32_t id = static_cast<int32_t>(v.entries[i] & IDLIST_ID_MASK);
    if (ListTestFlag(REC_PERSON, id, kMarkBit) == mark) continue;
    ListSetFlag(REC_PERSON, id, kMarkBit, mark);
    if (ListTestFlag(REC_PERSON, id, kMarkBit) == mark) ++changed;
  }
  return mark ? -changed : changed;
}
