// The merge of another family file into the current one: the selection in the other file
// (work bits), the copies of its people and families under new numbers, then the links,
// citations, definitions and flags of every copy renumbered, and the new home family.
//
// The current file changes only through new records, the bits of its definitions and marks,
// and the empty family of a new file; the journal keeps all of them, so a merge that cannot
// write a record takes back what it made and leaves the file as it was.
#include "exchange/family_merge.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/services/field_texts.h"
#include "core/services/progress.h"
#include "core/settings_block.h"
#include "core/short_set.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "core/tagged_record_walk.h"
#include "core/value_list.h"
#include "editing/definitions.h"
#include "editing/sources.h"
#include "exchange/charsets.h"
#include "exchange/ged_import.h"
#include "exchange/merge_internal.h"
#include "tools/name_index.h"
#include "ui/progress.h"

#include <cstring>
#include <vector>

namespace {

constexpr int16_t kProgressAnalyze = 5, kProgressImport = 6, kProgressLink = 13;
constexpr int16_t kWorkBit = 0, kMarkBit = 1;
constexpr int32_t kStepEvery = 64;
constexpr int16_t kMemoPart = 3, kCoupleMemoPart = 2; // marked texts of events and couples

struct Merge {
  MemHandle current = 0, other = 0;
  MergeOptions options;
  MemHandle persons = 0, families = 0;
  int32_t otherLastPerson = 0, otherLastFamily = 0;
  int32_t otherHome = 0, otherShown = 0;
  int32_t firstFamily = 0;
  bool wasEmpty = false;
  MemOwned emptyFamily;        // the new file's family 1, taken out for the merge's first family
  std::vector<int32_t> marked; // the marks cleared for "mark the imported people"
  std::vector<int32_t> chosenPersons, chosenFamilies; // the other file's ids, in order
  std::vector<int32_t> copiedPersons, copiedFamilies; // new ids in order
};

int32_t Last(int16_t type) {
  int32_t last = 0;
  ListScan(type, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  return last;
}

// A list of ids of a tag range (up to the first empty), mapped, packed from the first tag;
// the preferred index (prefTag) follows its family, or goes back to the first when that
// family stayed behind.
void MapRange(MemHandle rec, int16_t first, int16_t count, int16_t prefTag, MemHandle map) {
  int16_t pref = 0, newPref = 0;
  RecGetShort(rec, prefTag, &pref);
  std::vector<int32_t> ids;
  for (int16_t k = 0; k < count; ++k) {
    int32_t id = 0;
    RecGetLong(rec, static_cast<int16_t>(first + k), &id);
    if (id == 0) break;
    int32_t mapped = MergeIdMapGet(map, id);
    if (mapped <= 0) continue;
    if (k == pref) newPref = static_cast<int16_t>(ids.size());
    ids.push_back(mapped);
  }
  RecDeleteTags(rec, first, static_cast<int16_t>(first + count));
  for (size_t i = 0; i < ids.size(); ++i)
    RecSetLong(rec, static_cast<int16_t>(first + i), ids[i]);
  if (pref != 0 || newPref != 0) RecSetShort(rec, prefTag, newPref);
}

void MapCitationsField(Merge& m, MemHandle rec, int16_t tag) {
  if (RecGetBytes(rec, tag, 1, nullptr) == 0) return;
  MemOwned list(ValueListLoad(rec, tag, VALUE_LIST_IN_FIELD));
  MergeMapCitationList(list.get(), m.current, m.other, m.options.importSources);
  ValueListStore(rec, tag, list.get(), VALUE_LIST_IN_FIELD);
}

void MapCitationsPart(Merge& m, MemHandle item, int16_t part) {
  if (ItemGetPart(item, part, -1, nullptr) == 0) return;
  MemOwned list(ValueListLoad(item, part, VALUE_LIST_IN_PART));
  MergeMapCitationList(list.get(), m.current, m.other, m.options.importSources);
  ValueListStore(item, part, list.get(), VALUE_LIST_IN_PART);
}

// A memo part's citation marks follow the sources as the note texts' do.
void RenumberPart(Merge& m, MemHandle item, int16_t part) {
  int16_t length = ItemGetPart(item, part, -1, nullptr);
  if (length <= 0) return;
  std::string text(static_cast<size_t>(length), '\0');
  ItemGetPart(item, part, length, text.data());
  if (size_t end = text.find('\0'); end != std::string::npos) text.resize(end);
  if (text.find(static_cast<char>(MARK_OPEN)) == std::string::npos) return;
  MergeRenumberCitations(text, m.current, m.other, m.options.importSources);
  if (text.size() + 1 > static_cast<size_t>(ITEM_MAX_SIZE)) return;
  ItemSetPart(item, part, static_cast<int16_t>(text.size() + 1), text.c_str());
}

int16_t FieldOf(Merge& m, MemHandle item) {
  int16_t id = 0;
  ItemGetPart(item, 0, 2, &id);
  return static_cast<int16_t>(MergeCopySource(id, m.current, m.other, 0));
}

// Items of a range, each given back by fix (false drops it), packed from the first tag.
template <typename Fix> void MapItems(MemHandle rec, int16_t first, int16_t count, Fix fix) {
  std::vector<MemHandle> kept;
  for (int16_t k = 0; k < count; ++k) {
    MemHandle item = RecGetItem(rec, static_cast<int16_t>(first + k));
    if (!item) break;
    if (fix(item))
      kept.push_back(item);
    else
      MemFree(item);
  }
  RecDeleteTags(rec, first, static_cast<int16_t>(first + count));
  for (size_t i = 0; i < kept.size(); ++i) {
    RecPutItem(rec, static_cast<int16_t>(first + i), kept[i]);
    MemFree(kept[i]);
  }
}

// Events and notes of a copied person or family; false when a note text could not be written.
bool MapEventsAndNotes(Merge& m, MemHandle rec, int16_t undefinedNote) {
  MapItems(rec, TAG_EVENTS, REC_MAX_EVENTS, [&](MemHandle item) {
    int16_t field = FieldOf(m, item);
    if (field <= 0) field = DEF_ID_UNDEFINED; // its definition is missing from the other file
    ItemSetPart(item, 0, 2, &field);
    MapCitationsPart(m, item, CITE_PART_EVENT);
    RenumberPart(m, item, kMemoPart);
    return true;
  });
  bool ok = true;
  MapItems(rec, TAG_NOTES, REC_MAX_NOTES, [&](MemHandle item) {
    int16_t field = FieldOf(m, item);
    if (field <= 0) field = undefinedNote;
    ItemSetPart(item, 0, 2, &field);
    int32_t number = 0;
    ItemGetPart(item, 1, 4, &number);
    if (number > 0) {
      int32_t length = ListTextLength(REC_TEXT, number);
      std::string text(static_cast<size_t>(length), '\0');
      if (length > 0) ListReadText(REC_TEXT, number, text.data(), length);
      if (size_t end = text.find('\0'); end != std::string::npos) text.resize(end);
      if (text.find(static_cast<char>(MARK_OPEN)) != std::string::npos) {
        MergeRenumberCitations(text, m.current, m.other, m.options.importSources);
        if (MergeWriteTextAgain(number, text) != 0) ok = false;
      }
    }
    return true;
  });
  return ok;
}

// ---- Steps 3 and 4: what the other file holds and which of it comes along.
void Select(Merge& m) {
  StoreSwitchFile(m.other);
  int16_t swapped = StoreIsSwapped();
  int32_t size = 0;
  if (StoreGetBlobSize(BLOB_SETTINGS, size) == 0 && size == FS_SIZE) {
    std::vector<uint8_t> blob(FS_SIZE);
    if (StoreGetBlob(BLOB_SETTINGS, blob.data(), FS_SIZE) == 0) {
      m.otherHome = RecRead32(blob.data() + FS_OFF_HOME_FAMILY);
      m.otherShown = RecRead32(blob.data() + FS_OFF_OPEN_FAMILY);
      if (swapped) {
        m.otherHome = static_cast<int32_t>(RecByteSwap32(static_cast<uint32_t>(m.otherHome)));
        m.otherShown = static_cast<int32_t>(RecByteSwap32(static_cast<uint32_t>(m.otherShown)));
      }
    }
  }
  for (int16_t type : {REC_PERSON, REC_FAMILY, REC_SOURCE})
    ListSetAllFlags(type, kWorkBit, 0);
  m.otherLastPerson = Last(REC_PERSON);
  m.otherLastFamily = Last(REC_FAMILY);
  ProgressOpen(kProgressAnalyze, m.otherLastPerson, 0);
  // The other file is current: RecGetLong reads its longs in either byte order.
  MemOwned person(MemAlloc(512)), family(MemAlloc(256));
  for (int32_t p = 1; p <= m.otherLastPerson; ++p) {
    if (p % kStepEvery == 0) ProgressStep(p);
    if (!ListRecordExists(REC_PERSON, p)) continue;
    if (m.options.markedOnly && !ListTestFlag(REC_PERSON, p, kMarkBit)) continue;
    if (ListReadRecord(REC_PERSON, person.get(), p) != 0) continue;
    // The chosen person comes along whether or not a partner of a family: Everybody means
    // everybody, also the unmarried.
    ListSetFlag(REC_PERSON, p, kWorkBit, 1);
    for (int16_t k = 0; k < LINK_MAX_SPOUSES; ++k) {
      int32_t f = 0;
      RecGetLong(person.get(), static_cast<int16_t>(TAG_SPOUSES + k), &f);
      if (f == 0) break;
      if (f < 0 || ListTestFlag(REC_FAMILY, f, kWorkBit) || !ListRecordExists(REC_FAMILY, f))
        continue;
      ListSetFlag(REC_FAMILY, f, kWorkBit, 1);
      if (ListReadRecord(REC_FAMILY, family.get(), f) != 0) continue;
      for (int16_t partner : {TAG_HUSBAND, TAG_WIFE}) {
        int32_t id = 0;
        RecGetLong(family.get(), partner, &id);
        if (id > 0 && ListRecordExists(REC_PERSON, id)) ListSetFlag(REC_PERSON, id, kWorkBit, 1);
      }
    }
  }
  for (int32_t p = 1; p <= m.otherLastPerson; ++p)
    if (ListTestFlag(REC_PERSON, p, kWorkBit)) m.chosenPersons.push_back(p);
  for (int32_t f = 1; f <= m.otherLastFamily; ++f)
    if (ListTestFlag(REC_FAMILY, f, kWorkBit)) m.chosenFamilies.push_back(f);
  StoreSwitchFile(m.current);
}

// ---- Steps 5 and 6: the copies.
bool CopyPeople(Merge& m) {
  ProgressSetText(kProgressImport);
  ProgressSetRange(m.otherLastPerson + m.otherLastFamily);
  for (int32_t p : m.chosenPersons) {
    if (p % kStepEvery == 0) ProgressStep(p);
    MemOwned rec(MergeReadOther(m.current, m.other, REC_PERSON, p));
    if (!rec) continue; // unreadable in the other file: left out
    if (MergeCopyNotes(rec.get(), m.current, m.other) != 0) return false;
    int32_t id = MergeWriteNew(REC_PERSON, rec.get());
    if (!id) return false;
    MergeIdMapSet(m.persons, id, p);
    m.copiedPersons.push_back(id);
    ListSetFlag(REC_PERSON, id, kWorkBit, 1);
    if (gImportAutoFlag == 1) ListSetFlag(REC_PERSON, id, kMarkBit, 1);
  }
  for (int32_t f : m.chosenFamilies) {
    if (f % kStepEvery == 0) ProgressStep(m.otherLastPerson + f);
    MemOwned rec(MergeReadOther(m.current, m.other, REC_FAMILY, f));
    if (!rec) continue;
    RecDeleteTags(rec.get(), TAG_IMAGES, TAG_IMAGES + ITEM_IMAGE_SLOTS); // pictures stay behind
    if (MergeCopyNotes(rec.get(), m.current, m.other) != 0) return false;
    int32_t id = MergeWriteNew(REC_FAMILY, rec.get());
    if (!id) return false;
    if (!m.firstFamily) m.firstFamily = id;
    MergeIdMapSet(m.families, id, f);
    m.copiedFamilies.push_back(id);
    ListSetFlag(REC_FAMILY, id, kWorkBit, 1);
  }
  return true;
}

// ---- Steps 7 and 8: the links of the copies.
bool LinkPerson(Merge& m, int32_t id, MemHandle rec) {
  if (ListReadRecord(REC_PERSON, rec, id) != 0) return false;
  MapRange(rec, TAG_SPOUSES, LINK_MAX_SPOUSES, TAG_PREF_SPOUSE, m.families);
  MapRange(rec, TAG_PARENTS, LINK_MAX_PARENTS, TAG_PREF_PARENTS, m.families);
  MapCitationsField(m, rec, TAG_CITATIONS);
  MapCitationsField(m, rec, TAG_NAME_CITATIONS);
  MapItems(rec, TAG_FACTS, REC_MAX_FACTS, [&](MemHandle item) {
    int16_t field = FieldOf(m, item);
    if (field <= 0) return false; // its definition is missing from the other file
    ItemSetPart(item, 0, 2, &field);
    MapCitationsPart(m, item, CITE_PART_FACT);
    return true;
  });
  if (!MapEventsAndNotes(m, rec, DEF_ID_PERSON_NOTES)) return false;
  // The flags came from the other file; the automatic flag is this file's own.
  MemOwned flags(ShortSetLoad(rec, TAG_FLAGS));
  MemOwned mapped(ShortSetNew());
  if (flags && mapped) {
    for (int16_t i = 0; int16_t flag = ShortSetGet(flags.get(), i); ++i)
      if (int32_t mine = MergeCopySource(flag, m.current, m.other, 0); mine > 0)
        ShortSetAdd(mapped.get(), static_cast<int16_t>(mine));
    if (gImportAutoFlag > 1) ShortSetAdd(mapped.get(), gImportAutoFlag);
    ShortSetStore(rec, TAG_FLAGS, mapped.get());
  }
  return MergeWriteAgain(REC_PERSON, id, rec) == 0;
}

bool LinkFamily(Merge& m, int32_t id, MemHandle rec) {
  if (ListReadRecord(REC_FAMILY, rec, id) != 0) return false;
  for (int16_t partner : {TAG_HUSBAND, TAG_WIFE}) {
    int32_t old = 0;
    RecGetLong(rec, partner, &old);
    RecSetLong(rec, partner, MergeIdMapGet(m.persons, old)); // 0 removes it
  }
  std::vector<ChildLink> children;
  for (int16_t k = 0; k < LINK_MAX_CHILDREN; ++k) {
    int32_t value = 0;
    RecGetLong(rec, static_cast<int16_t>(TAG_CHILDREN + k), &value);
    ChildLink link = static_cast<ChildLink>(value);
    if (link == 0) break;
    if (!LinkChildPresent(link, k)) { // the couple had none: that is kept as it was
      children.push_back(link);
      break;
    }
    int16_t mark = 0, status = 0;
    LinkSplitChild(&link, &mark, &status);
    int32_t child = MergeIdMapGet(m.persons, static_cast<int32_t>(link));
    if (child <= 0) continue;
    ChildLink joined = static_cast<ChildLink>(child);
    LinkJoinChild(&joined, &mark, &status);
    children.push_back(joined);
  }
  RecDeleteTags(rec, TAG_CHILDREN, TAG_CHILDREN + LINK_MAX_CHILDREN);
  for (size_t i = 0; i < children.size(); ++i)
    RecSetLong(rec, static_cast<int16_t>(TAG_CHILDREN + i), static_cast<int32_t>(children[i]));
  for (int16_t tag : {TAG_MARRIAGE, TAG_COUPLE_END}) {
    MemOwned item(RecGetItem(rec, tag));
    if (!item) continue;
    MapCitationsPart(m, item.get(), CITE_PART_COUPLE);
    RenumberPart(m, item.get(), kCoupleMemoPart);
    RecPutItem(rec, tag, item.get());
  }
  if (!MapEventsAndNotes(m, rec, DEF_ID_FAMILY_NOTES)) return false;
  return MergeWriteAgain(REC_FAMILY, id, rec) == 0;
}

bool Link(Merge& m) {
  int32_t total = static_cast<int32_t>(m.copiedFamilies.size() + 2 * m.copiedPersons.size());
  ProgressSetText(kProgressLink);
  ProgressSetRange(total);
  MemOwned rec(MemAlloc(1024));
  int32_t done = 0;
  for (int32_t id : m.copiedPersons) {
    if (++done % kStepEvery == 0) ProgressStep(done);
    if (!LinkPerson(m, id, rec.get())) return false;
  }
  for (int32_t id : m.copiedFamilies) {
    if (++done % kStepEvery == 0) ProgressStep(done);
    if (!LinkFamily(m, id, rec.get())) return false;
  }
  return true;
}

// Takes back what the merge made: the file is left with the records, bits and marks it had.
void Undo(Merge& m) {
  MergeJournal& j = MergeGetJournal();
  for (auto it = j.made.rbegin(); it != j.made.rend(); ++it)
    ListDeleteRecord(it->first, it->second);
  for (auto [id, bits] : j.defBits) {
    ListSetFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE, (bits & 1) ? 1 : 0);
    ListSetFlag(REC_DEFINITION, id, DEF_BIT_IN_USE, (bits & 2) ? 1 : 0);
  }
  if (m.emptyFamily && ListReadRecord(REC_FAMILY, 0, 1) == 0)
    ListWriteRecord(REC_FAMILY, m.emptyFamily.get());
  for (int32_t id : m.marked)
    ListSetFlag(REC_PERSON, id, kMarkBit, 1);
  ListSetAllFlags(REC_PERSON, kWorkBit, 0);
  ListSetAllFlags(REC_FAMILY, kWorkBit, 0);
}

int32_t NewHomeFamily(Merge& m) {
  for (int32_t old : {m.otherHome, m.otherShown})
    if (int32_t mapped = MergeIdMapGet(m.families, old); mapped > 0) return mapped;
  return m.firstFamily;
}

} // namespace

int16_t MergeRun(MemHandle current, MemHandle other, const MergeOptions& options) {
  if (!current || !other || ListIsMissing(REC_PERSON) || ListIsMissing(REC_FAMILY) ||
      ListIsMissing(REC_TEXT))
    return 0;
  Merge m;
  m.current = current;
  m.other = other;
  m.options = options;
  // 1. Conversion, batch writes, the new file's empty family.
  if (MergeOtherSwapped(other)) CharsetConvert(nullptr, CHARSET_FROM_MAC);
  StoreSetWriteThrough(0);
  int32_t people = 0;
  ListScan(REC_PERSON, nullptr, nullptr, &people, nullptr, nullptr, nullptr);
  m.wasEmpty = people == 0;
  if (m.wasEmpty && Last(REC_FAMILY) == 1) {
    MemOwned family(MemAlloc(256));
    if (family && ListReadRecord(REC_FAMILY, family.get(), 1) == 0 &&
        ListDeleteRecord(REC_FAMILY, 1) == 0)
      m.emptyFamily = std::move(family);
  }
  // 2. The current file's bits and the copy cache.
  ListSetAllFlags(REC_FAMILY, kWorkBit, 0);
  ListSetAllFlags(REC_PERSON, kWorkBit, 0);
  MergeCopySource(MERGE_CACHE_START, current, other, 0);
  MergeJournal& j = MergeGetJournal();
  j = MergeJournal{};
  j.active = true;
  if (gImportAutoFlag == 1) {
    for (int32_t p = 1, last = Last(REC_PERSON); p <= last; ++p)
      if (ListTestFlag(REC_PERSON, p, kMarkBit)) m.marked.push_back(p);
    ListSetAllFlags(REC_PERSON, kMarkBit, 0);
  }
  // 3 and 4. The selection in the other file.
  Select(m);
  m.persons = MergeIdMapNew(m.otherLastPerson);
  m.families = MergeIdMapNew(m.otherLastFamily);
  // 5 to 8. The copies and their links.
  // A source or definition that could not be written fails the merge too, although its
  // citation could simply be left out.
  bool ok = m.persons && m.families && CopyPeople(m) && Link(m) && !j.writeFailed;
  // 9. The new home family, or everything taken back.
  int32_t home = ok ? NewHomeFamily(m) : 0;
  if (!ok) Undo(m);
  j = MergeJournal{};
  MergeCopySource(MERGE_CACHE_FREE, current, other, 0);
  MergeIdMapFree(m.persons);
  MergeIdMapFree(m.families);
  CharsetConvert(nullptr, CHARSET_OFF);
  FieldCatalogueBuild();
  StoreSetWriteThrough(1);
  StoreSaveAll();
  ProgressClose();
  if (!ok) return 0;
  IndexRebuild();
  if (home > 0) {
    ListReadRecord(REC_FAMILY, 0, home);
    if (m.wasEmpty) SettingsSetHomeFamily(home);
  }
  return 1;
}
