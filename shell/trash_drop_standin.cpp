// Stand-in for the Trash's drop side until the Trash dialog is built: a dropped record is
// unlinked as its kind says and kept in a list in memory, from which rows can be dragged back;
// nothing of it is stored in the family file.
#include "shell/trash_drop.h"

#include "core/person_links.h"
#include "platform/os_system.h"
#include "platform/win_types.h"
#include "shell/card_elements.h"

#include <algorithm>
#include <vector>

namespace {
struct Entry {
  bool isPerson;
  int32_t id;
};
std::vector<Entry> gEntries;

void Refresh() {
  CardSetElementAlt(CARD_ID_TRASH, gEntries.empty() ? 0 : 1);
}
} // namespace

int16_t TrashIsFull() {
  return gEntries.size() >= static_cast<size_t>(TRASH_CAPACITY) ? 1 : 0;
}

int16_t TrashCount() {
  return static_cast<int16_t>(gEntries.size());
}

int16_t TrashAddDropped(int32_t record, int32_t link, int16_t kind, int16_t test) {
  if (TrashIsFull() || record < 1 || kind < 1 || kind > 4) return 0;
  if (test) return 1;
  bool ctrl = OsKeyIsDown(VK_CONTROL);
  switch (kind) {
  case 1:
    if (!ctrl && link) {
      FamilyRemoveChild(record, link);
      PersonRemoveParentFamily(link, record);
    }
    break;
  case 2:
    if (!ctrl) {
      PersonRemoveSpouseFamily(record, link);
      FamilyRemovePartner(link, record);
      if (FamilyIsEmpty(link, 1)) FamilyDelete(link);
    }
    break;
  case 3:
    if (!ctrl) {
      FamilyRemoveChild(link, record);
      PersonRemoveParentFamily(record, link);
    }
    break;
  case 4: PersonRemoveSpouseFamily(record, link); break;
  }
  bool isPerson = kind != 1;
  bool there = std::any_of(gEntries.begin(), gEntries.end(), [&](const Entry& e) {
    return e.isPerson == isPerson && e.id == record;
  });
  if (!there) gEntries.push_back(Entry{isPerson, record});
  Refresh();
  return 1;
}

int16_t TrashRemoveAt(int16_t index) {
  if (index >= 0 && index < TrashCount()) gEntries.erase(gEntries.begin() + index);
  Refresh();
  return TrashCount();
}

void TrashGetAt(int16_t index, int32_t* person, int32_t* family) {
  *person = *family = 0;
  if (index < 0 || index >= TrashCount()) return;
  (gEntries[index].isPerson ? *person : *family) = gEntries[index].id;
}
