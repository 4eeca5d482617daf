// The Trash's list: the entries in one block while a family file is open, the drops that put
// people and families into it, and its stored form (blob 0x1013, rewritten at every change).
#include "shell/trash.h"

#include "core/call_trace.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/person_queries.h"
#include "core/record_buffers.h"
#include "core/services/history.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "platform/os_system.h"
#include "shell/card_drag.h"
#include "shell/card_elements.h"
#include "ui/dialog_shell.h"

#include <cstring>

namespace {

// Keeps the Trash's entries in one fixed block and holds that block, the stored blob, the open
// dialog and the card's can in step. A drop first undoes family links as its kind asks, then adds
// an entry; that and TrashRemoveAt end in TrashRefresh, which prunes, saves and redraws. Pruning
// drops entries whose records are gone and works out the linked flags anew, so an entry's index
// holds only until the next refresh. TrashCreate must come before loading or adding, as both give
// up without the block.
constexpr int32_t TRASH_ENTRY_BYTES = 8;
constexpr int16_t MARK_BIT = 1;

// Invariant: 0 <= gTrashCount <= TRASH_CAPACITY, and gTrashCount is 0 while gTrash is 0.
MemHandle gTrash = 0;
int16_t gTrashCount = 0;

// Lowest byte first: 0x1013 in 2 bytes becomes 13 10. Bits above the requested width are dropped.
void PutLe(uint8_t* p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetLe(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i)
    v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

// A person's first spouse family or first parents' family, read into a buffer of our own so
// that no caller's record buffer changes under it.
bool PersonHasLinks(MemHandle rec, int32_t id) {
  if (!rec || ListReadRecord(REC_PERSON, rec, id) != 0) return false;
  int32_t spouse = 0, parents = 0;
  RecGetLong(rec, TAG_SPOUSES, &spouse);
  RecGetLong(rec, TAG_PARENTS, &parents);
  return spouse > 0 || parents > 0;
}

// Without a spouse family left, a person who is somebody's child gets a family of its own
// (so the card can still show the person); one without parents is no longer linked.
bool KeepWithFamilyOfOwn(int32_t person) {
  if (PersonGetParentFamily(person) <= 0) return false;
  // Sex 2 takes the second partner place, every other value the first.
  if (PersonGetSex(person) == 2)
    FamilyNew(0, person);
  else
    FamilyNew(person, 0);
  return true;
}

int16_t SpouseFamiliesLeft(int32_t person) {
  return PersonGetSpouseFamily(person, 0) > 0 ? 1 : 0;
}

// The unlinking of a dropped record as its kind says; answers whether a person stays linked.
bool Unlink(int32_t record, int32_t link, int16_t kind, bool ctrl) {
  switch (kind) {
  case 1:
    // Here record is the family and link the child; in the other kinds record is the person.
    if (!ctrl && link > 0) {
      FamilyRemoveChild(record, link);
      PersonRemoveParentFamily(link, record);
    }
    return true;
  case 2: {
    if (ctrl) return true;
    PersonRemoveSpouseFamily(record, link);
    FamilyRemovePartner(link, record);
    // Counted after the link is undone, so the family being left is not among those found.
    bool left = SpouseFamiliesLeft(record) != 0;
    // Example: person 7 leaves family 3, has no other spouse family and is a child in family 5. If
    // 3 is now empty it is deleted, 7 is taken out of 5, the card gets 5 as its pending family and
    // 7 counts as unlinked. If 3 is not empty, 7 stays a child in 5 and gets a family of its own.
    if (link > 0 && FamilyIsEmpty(link, 1)) {
      FamilyDelete(link);
      if (left) return true;
      int32_t parents = PersonGetParentFamily(record);
      if (parents > 0) {
        FamilyRemoveChild(parents, record);
        PersonRemoveParentFamily(record, parents);
      }
      CardPendingFamily(parents > 0 ? parents : 0);
      return false;
    }
    return left || KeepWithFamilyOfOwn(record);
  }
  case 3: {
    if (ctrl) return true;
    if (link > 0) {
      FamilyRemoveChild(link, record);
      PersonRemoveParentFamily(record, link);
    }
    // Read after the unlinking, so the counts below show what remains.
    if (ListReadRecord(REC_PERSON, gPersonRec, record) != 0) return false;
    if (PersonRecCountSpouses(gPersonRec) == 0 && PersonRecCountChildren(gPersonRec) == 0 &&
        PersonRecCountParents(gPersonRec, 0) == 0) {
      PersonPruneEmptyFamilies(record);
      return false;
    }
    return true;
  }
  case 4:
    // The family itself is already deleted, so only the person's side of the link is left to undo.
    PersonRemoveSpouseFamily(record, link);
    return SpouseFamiliesLeft(record) != 0 || KeepWithFamilyOfOwn(record);
  default: return true;
  }
}

} // namespace

void TrashCreate() {
  TraceCall("TrashCreate");
  // A block from an earlier call is kept; the zero count alone makes its old contents void.
  if (!gTrash) gTrash = MemAlloc(TRASH_CAPACITY * sizeof(TrashEntry));
  gTrashCount = 0;
}

void TrashFree() {
  TraceCall("TrashFree");
  if (gTrash) MemFree(gTrash);
  gTrash = 0;
  gTrashCount = 0;
}

void TrashLoad() {
  TraceCall("TrashLoad");
  gTrashCount = 0;
  int32_t size = 0;
  if (!gTrash || StoreGetBlobSize(TRASH_BLOB, size) != 0) return;
  // Any size but a whole number of entries from 1 to 200 leaves the Trash empty: 24 bytes give 3
  // entries, 20 or 1608 give none.
  if (size < 1 || size > TRASH_CAPACITY * TRASH_ENTRY_BYTES || size % TRASH_ENTRY_BYTES) return;
  uint8_t bytes[TRASH_CAPACITY * TRASH_ENTRY_BYTES];
  if (StoreGetBlob(TRASH_BLOB, bytes, size) != 0) return;
  {
    MemLocked<TrashEntry> e(gTrash);
    int16_t n = static_cast<int16_t>(size / TRASH_ENTRY_BYTES);
    for (int16_t i = 0; i < n; ++i) {
      const uint8_t* p = bytes + i * TRASH_ENTRY_BYTES;
      e.get()[i] =
          TrashEntry{static_cast<int16_t>(GetLe(p, 2)), static_cast<int16_t>(GetLe(p + 2, 2)),
                     static_cast<int32_t>(GetLe(p + 4, 4))};
    }
    gTrashCount = n;
  }
  // Writes the list straight back without the entries whose records have gone. The lock above has
  // ended by now, as TrashPrune takes its own.
  TrashRefresh();
}

void TrashSave() {
  if (!gTrash || !StoreIsOpen()) return;
  // May bring the count down to 0, so it has to run before the test for an empty Trash.
  TrashPrune(nullptr, nullptr);
  if (gTrashCount == 0) {
    StorePutBlob(TRASH_BLOB, nullptr, 0);
    return;
  }
  // One write that replaces the stored Trash: a failed write keeps the old one.
  uint8_t bytes[TRASH_CAPACITY * TRASH_ENTRY_BYTES];
  {
    MemLocked<TrashEntry> e(gTrash);
    for (int16_t i = 0; i < gTrashCount; ++i) {
      uint8_t* p = bytes + i * TRASH_ENTRY_BYTES;
      PutLe(p, static_cast<uint16_t>(e.get()[i].linked), 2);
      PutLe(p + 2, static_cast<uint16_t>(e.get()[i].isPerson), 2);
      PutLe(p + 4, static_cast<uint32_t>(e.get()[i].id), 4);
    }
  }
  StorePutBlob(TRASH_BLOB, bytes, gTrashCount * TRASH_ENTRY_BYTES);
}

// Empties the list in memory only; the stored blob follows at the next TrashSave.
void TrashClear() {
  gTrashCount = 0;
}

int16_t TrashIsFull() {
  return gTrashCount >= TRASH_CAPACITY ? 1 : 0;
}

int16_t TrashCount() {
  return gTrashCount;
}

// Closes the gaps in place. kept never passes i, so no entry is overwritten before it is read: ids
// 5, 9, 12 with record 9 gone become 5, 12 and a count of 2. Either pointer may be null. Without
// an open store the entries stay as they are and both counts come out 0, whatever the returned
// total.
int16_t TrashPrune(int16_t* linked, int16_t* unlinked) {
  int16_t linkedCount = 0, unlinkedCount = 0;
  if (gTrash && gTrashCount > 0 && StoreIsOpen()) {
    MemHandle rec = MemAlloc(5000);
    MemLocked<TrashEntry> e(gTrash);
    int16_t kept = 0;
    for (int16_t i = 0; i < gTrashCount; ++i) {
      TrashEntry entry = e.get()[i];
      int16_t type = entry.isPerson ? REC_PERSON : REC_FAMILY;
      if (entry.id < 1 || !ListRecordExists(type, entry.id)) continue;
      if (entry.isPerson) {
        entry.linked = PersonHasLinks(rec, entry.id) ? 1 : 0;
        ++(entry.linked ? linkedCount : unlinkedCount);
      } else {
        entry.linked = 1;
        ++linkedCount;
      }
      e.get()[kept++] = entry;
    }
    gTrashCount = kept;
    if (rec) MemFree(rec);
  }
  if (linked) *linked = linkedCount;
  if (unlinked) *unlinked = unlinkedCount;
  return gTrashCount;
}

int16_t TrashAddDropped(int32_t record, int32_t link, int16_t kind, int16_t test) {
  if (!gTrash || TrashIsFull() || record < 1 || kind < 1 || kind > 4) return 0;
  // Answered before any link is touched.
  if (test) return 1;
  bool ctrl = OsKeyIsDown(VK_CONTROL);
  bool isPerson = kind != 1;
  bool linked = Unlink(record, link, kind, ctrl && kind != 4);
  if (isPerson && !linked) {
    NavForgetRecall(record);
    ListSetFlag(REC_PERSON, record, MARK_BIT, 0);
  }
  {
    MemLocked<TrashEntry> e(gTrash);
    bool there = false;
    // A person and a family can have the same id, so both parts are compared. A record already
    // present gets no second entry, but the unlinking above has been done and the drop counts as
    // accepted. The linked value 1 of a new entry is provisional: TrashPrune sets it during the
    // refresh.
    for (int16_t i = 0; i < gTrashCount && !there; ++i)
      there = e.get()[i].id == record && (e.get()[i].isPerson != 0) == isPerson;
    if (!there) e.get()[gTrashCount++] = TrashEntry{1, static_cast<int16_t>(isPerson), record};
  }
  TrashRefresh();
  return 1;
}

int16_t TrashRemoveAt(int16_t index) {
  if (gTrash && index >= 0 && index < gTrashCount) {
    MemLocked<TrashEntry> e(gTrash);
    // With 5 entries, removing index 1 moves the 3 behind it down one place.
    std::memmove(e.get() + index, e.get() + index + 1,
                 (gTrashCount - index - 1) * sizeof(TrashEntry));
    --gTrashCount;
  }
  TrashRefresh();
  // Read after the refresh, whose pruning may have taken out further entries.
  return gTrashCount;
}

TrashEntry TrashEntryAt(int16_t index) {
  if (!gTrash || index < 0 || index >= gTrashCount) return TrashEntry{0, 0, 0};
  MemLocked<TrashEntry> e(gTrash);
  return e.get()[index];
}

void TrashGetAt(int16_t index, int32_t* person, int32_t* family) {
  *person = *family = 0;
  TrashEntry entry = TrashEntryAt(index);
  if (entry.id == 0) return;
  (entry.isPerson ? *person : *family) = entry.id;
}

int16_t TrashFindPerson(int32_t id) {
  for (int16_t i = 0; i < gTrashCount; ++i) {
    TrashEntry entry = TrashEntryAt(i);
    if (entry.isPerson && entry.id == id) return i;
  }
  return -1;
}

void TrashRefresh() {
  // The dialog's refill prunes again but does not call back here, so the two cannot recurse.
  TrashSave(); // prunes first
  if (WinHandle dialog = TrashDialogWindow()) TrashDlgLogic(dialog, DLG_REFRESH);
  CardSetElementAlt(CARD_ID_TRASH, gTrashCount > 0 ? 1 : 0);
}
