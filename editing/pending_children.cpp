// The pending children of the family in the Edit Family dialog: read from the family when the
// Children page first opens, replaced by the page's rows, and applied on Save as child links,
// new people (each with a family of their own) and unlinked people.
#include "editing/edit_cache.h"

#include "core/date_value.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/services/name_index.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "ui/dynalist.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace {

constexpr int16_t kMaxChildren = 50;
constexpr int16_t kBirth = 10, kDeath = 11;
constexpr int32_t kPersonBytes = 5000;
constexpr int16_t kTextMax = 450;
// The parts of a child row in order, from FIRST as 0 to ID as 7. ChildRow writes them and the
// commit reads them back by these numbers, so the order must match that of the page's list.
enum Part : int16_t { FIRST, LAST, BIRTH, DEATH, STATUS, SEX, DIRECT, ID };

// Invariant: entries are gap-free and at most 50; removed ids are unbounded, so every removed
// child loses the family.
struct PendingChildTable {
  // While changed is false the entries are just a copy of the family record and may be read again.
  // Once it is true they are the page's rows and replace the family's children on commit.
  bool open = false;
  int32_t familyId = 0;
  bool changed = false;
  // The family's mark for having no children; it counts only while entries is empty.
  int16_t noChildren = 0;
  std::vector<MemHandle> entries;
  std::vector<int32_t> removed;
};
PendingChildTable gPending;

void FreeEntries() {
  for (MemHandle h : gPending.entries)
    MemFree(h);
  gPending.entries.clear();
}

// The table and the page's list each own their rows. Both free them on their own, so a row passes
// between them as a copy and not as a shared handle.
MemHandle Copy(MemHandle item) {
  uint32_t size = MemSize(item);
  MemHandle h = MemAlloc(size);
  if (!h) return 0;
  MemLocked<uint8_t> to(h), from(item);
  std::memcpy(to.get(), from.get(), size);
  return h;
}

std::string TextPart(MemHandle item, int16_t n) {
  char text[kTextMax + 1] = "";
  int16_t got = ItemGetPart(item, n, kTextMax, text);
  // ItemGetPart's result is held between 0 and 450, so a negative one gives an empty string and
  // the terminator stays inside the 451 bytes.
  text[std::clamp<int16_t>(got, 0, kTextMax)] = '\0';
  return text;
}

int16_t ShortPart(MemHandle item, int16_t n) {
  int16_t v = 0;
  ItemGetPart(item, n, 2, &v);
  return v;
}

int32_t LongPart(MemHandle item, int16_t n) {
  int32_t v = 0;
  ItemGetPart(item, n, 4, &v);
  return v;
}

void SetText(MemHandle item, int16_t n, const char* text) {
  ItemSetPart(item, n, static_cast<int16_t>(std::strlen(text) + 1), text);
}

// The row of one child of the family, read from the person.
MemHandle ChildRow(ChildLink link) {
  int16_t mark = 0, status = 0;
  ChildLink id = link;
  // The stored link packs the person's id with a mark and a status. They are split on a copy and
  // kept as separate parts, and the commit joins them again.
  LinkSplitChild(&id, &mark, &status);
  MemOwned rec(MemAlloc(kPersonBytes));
  MemHandle row = ItemNew(1, 0);
  if (!row || !rec) return row;
  RecClear(rec.get());
  int32_t person = static_cast<int32_t>(id);
  // For a person who no longer exists the record stays cleared: the row shows empty names but
  // keeps the id, and the commit skips it.
  if (person > 0 && ListRecordExists(REC_PERSON, person))
    ListReadRecord(REC_PERSON, rec.get(), person);
  char first[256] = "", last[256] = "";
  RecGetString(rec.get(), TAG_FIRST_NAME, first, 255);
  RecGetString(rec.get(), TAG_LAST_NAME, last, 255);
  DateEntry born{}, died{};
  RecGetEvent(rec.get(), kBirth, &born, nullptr, nullptr, nullptr);
  RecGetEvent(rec.get(), kDeath, &died, nullptr, nullptr, nullptr);
  int16_t sex = 0;
  RecGetShort(rec.get(), TAG_SEX, &sex);
  SetText(row, FIRST, first);
  SetText(row, LAST, last);
  ItemSetDate(row, BIRTH, &born);
  ItemSetDate(row, DEATH, &died);
  ItemSetPart(row, STATUS, 2, &status);
  ItemSetPart(row, SEX, 2, &sex);
  ItemSetPart(row, DIRECT, 2, &mark);
  ItemSetPart(row, ID, 4, &person);
  return row;
}

// The default person fields' event items (definition 1, from 1000 to the first missing) as
// empty events of a new person.
void CopyDefaultEvents(MemHandle person) {
  MemOwned def(MemAlloc(kPersonBytes));
  if (!def || ListReadRecord(REC_DEFINITION, def.get(), 1) != 0) return;
  for (int16_t tag = TAG_EVENTS; tag < TAG_EVENTS + 1500; ++tag) {
    MemHandle item = RecGetItem(def.get(), tag);
    if (!item) break;
    RecPutItem(person, tag, item);
    MemFree(item);
  }
}

void SetDate(MemHandle person, int16_t field, MemHandle row, int16_t part) {
  DateEntry date{};
  ItemGetDate(row, part, &date);
  // Place and memo stay as they are.
  RecSetEvent(person, field, &date, nullptr, nullptr);
}

} // namespace

void EditFamilyChildrenOpen(int32_t familyId) {
  EditFamilyChildrenClose();
  gPending.open = true;
  gPending.familyId = familyId;
}

void EditFamilyChildrenClose() {
  // The vector holds plain handles, so assigning a new table would drop them without freeing the
  // items; FreeEntries has to run first.
  FreeEntries();
  gPending = PendingChildTable{};
}

int16_t EditFamilyChildrenChanged() {
  return gPending.changed ? 1 : 0;
}

int16_t EditFamilyChildrenLoad(MemHandle list, MemHandle familyRec, int16_t* noChildren) {
  // Until the page has handed in its rows, the table is read afresh from the record on each call.
  // Afterwards the record is left alone, so reopening the page shows the pending rows.
  if (!gPending.changed) {
    FreeEntries();
    gPending.noChildren = 0;
    for (int16_t i = 0; i < kMaxChildren; ++i) {
      int32_t v = 0;
      RecGetLong(familyRec, static_cast<int16_t>(TAG_CHILDREN + i), &v);
      ChildLink link = static_cast<ChildLink>(v);
      // The mark for no children is valid in the first slot alone. In the loop a zero slot means
      // the end of the children.
      if (i == 0 && link == LINK_NO_CHILDREN) {
        gPending.noChildren = 1;
        break;
      }
      if (link == 0) break;
      if (MemHandle row = ChildRow(link)) gPending.entries.push_back(row);
    }
  }
  DynaListClear(list);
  for (MemHandle e : gPending.entries)
    if (MemHandle copy = Copy(e)) DynaListInsertRow(list, copy, -1);
  if (noChildren) *noChildren = gPending.entries.empty() ? gPending.noChildren : 0;
  DynaListRefresh(list, -1);
  return static_cast<int16_t>(gPending.entries.size());
}

void EditFamilyChildrenFromList(MemHandle list, int16_t noChildren) {
  // Closes an open cell first, so that its text is in the rows copied below.
  DynaListForceEndEdit(list);
  // Set even if the rows are the same as before: the commit then rebuilds the child links from
  // them.
  gPending.changed = true;
  FreeEntries();
  int16_t n = std::min<int16_t>(DynaListGetCount(list), kMaxChildren);
  for (int16_t i = 0; i < n; ++i)
    if (MemHandle copy = Copy(DynaListGetRow(list, i))) gPending.entries.push_back(copy);
  gPending.noChildren = gPending.entries.empty() ? noChildren : 0;
}

void EditFamilyChildRemove(MemHandle row) {
  int32_t id = row ? LongPart(row, ID) : 0;
  // A new person has no id yet and so no link to undo; dropping the row from the list is enough.
  if (id <= 0) return;
  if (std::find(gPending.removed.begin(), gPending.removed.end(), id) == gPending.removed.end())
    gPending.removed.push_back(id);
}

// Fills a person record from a pending row without writing it. The result is the person's id, -1
// for a child not yet created, or 0 for an index outside the table.
int32_t EditFamilyGetChildPerson(int16_t index, MemHandle personRec) {
  if (index < 0 || index >= static_cast<int16_t>(gPending.entries.size())) return 0;
  MemHandle row = gPending.entries[static_cast<size_t>(index)];
  RecClear(personRec);
  std::string first = TextPart(row, FIRST), last = TextPart(row, LAST);
  RecSetString(personRec, TAG_FIRST_NAME, first.data());
  RecSetString(personRec, TAG_LAST_NAME, last.data());
  SetDate(personRec, kBirth, row, BIRTH);
  SetDate(personRec, kDeath, row, DEATH);
  RecSetLong(personRec, TAG_PARENTS, gPending.familyId);
  int32_t id = LongPart(row, ID);
  return id > 0 ? id : -1;
}

void EditFamilyChildrenCommit(MemHandle familyRec) {
  if (!gPending.changed) return;
  const int32_t family = gPending.familyId;
  // The children the family had, so a person new to it is checked as a new child.
  std::set<int32_t> before;
  // Read from the record before its child tags are deleted below; later there would be nothing
  // left to compare with.
  for (int16_t i = 0; i < kMaxChildren; ++i) {
    int32_t v = 0;
    RecGetLong(familyRec, static_cast<int16_t>(TAG_CHILDREN + i), &v);
    if (v == 0 || (i == 0 && static_cast<ChildLink>(v) == LINK_NO_CHILDREN)) break;
    ChildLink id = static_cast<ChildLink>(v);
    LinkSplitChild(&id, nullptr, nullptr);
    before.insert(static_cast<int32_t>(id));
  }
  // Unlinking comes before the entries are linked, so a child who was removed and added again ends
  // up linked.
  for (int32_t id : gPending.removed)
    if (ListRecordExists(REC_PERSON, id)) PersonRemoveParentFamily(id, family);
  // Every slot goes, the last one too: a child left in slot 199 would keep a one-sided link.
  RecDeleteTags(familyRec, TAG_CHILDREN, TAG_CHILDREN + kMaxChildren);

  MemOwned person(MemAlloc(kPersonBytes));
  if (!person) return;
  std::set<int32_t> linked;
  int16_t slot = 0;
  for (MemHandle row : gPending.entries) {
    int32_t id = LongPart(row, ID);
    if (id > 0) {
      // A skipped row uses up no slot, because slot moves on only when a link is written. Ids 12,
      // 12 and 30 fill slots 0 and 1.
      if (!ListRecordExists(REC_PERSON, id) || linked.count(id)) continue; // never twice
      bool removedNow =
          std::find(gPending.removed.begin(), gPending.removed.end(), id) != gPending.removed.end();
      // A child counts as new to the family if it was not there before or was unlinked just now; a
      // nonzero answer from the check leaves it out.
      if ((!before.count(id) || removedNow) && FamilyCheckNewChild(family, id)) continue;
      ListReadRecord(REC_PERSON, person.get(), id);
      LinkAddId(person.get(), family, TAG_PARENTS, 10);
    } else {
      int16_t sex = ShortPart(row, SEX);
      id = PersonNew(sex);
      if (id <= 0) continue; // refused with its message: nothing is written for it
      ListReadRecord(REC_PERSON, person.get(), id);
      RecSetLong(person.get(), TAG_PARENTS, family);
      CopyDefaultEvents(person.get());
      // ListWriteRecord gets no id. The read without a buffer comes right before it to name the
      // record, since CopyDefaultEvents has read from another list in between.
      ListReadRecord(REC_PERSON, 0, id);
      ListWriteRecord(REC_PERSON, person.get());
      // A family of its own, so the child has a card.
      if (sex == 2)
        FamilyNew(0, id);
      else
        FamilyNew(id, 0);
      // Read again after FamilyNew, because the write below would otherwise put back the person as
      // it was before the new family.
      ListReadRecord(REC_PERSON, person.get(), id);
    }
    // From here on existing and new people are treated alike: the row's names, dates and sex
    // replace those in the person's record.
    std::string first = TextPart(row, FIRST), last = TextPart(row, LAST);
    RecSetString(person.get(), TAG_FIRST_NAME, first.data());
    RecSetString(person.get(), TAG_LAST_NAME, last.data());
    SetDate(person.get(), kBirth, row, BIRTH);
    SetDate(person.get(), kDeath, row, DEATH);
    RecSetShort(person.get(), TAG_SEX, ShortPart(row, SEX));
    ListReadRecord(REC_PERSON, 0, id);
    ListWriteRecord(REC_PERSON, person.get());
    // Follows the write, so the name index is updated from the stored names.
    IndexUpdatePerson(id);
    ChildLink link = static_cast<ChildLink>(id);
    int16_t mark = ShortPart(row, DIRECT), status = ShortPart(row, STATUS);
    LinkJoinChild(&link, &mark, &status);
    RecSetLong(familyRec, static_cast<int16_t>(TAG_CHILDREN + slot++), static_cast<int32_t>(link));
    linked.insert(id);
  }
  // The mark goes into the first slot, so it may be set only when no child was linked there.
  if (slot == 0 && gPending.noChildren)
    RecSetLong(familyRec, TAG_CHILDREN, static_cast<int32_t>(LINK_NO_CHILDREN));
}
