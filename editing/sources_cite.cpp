// Citations: the card's marker of a citation list, finding a source in a list or in a text's
// citation marks, whether a person cites a source anywhere, everybody who does, and moving
// citation lists between records and the grid rows of the record pages.
#include "editing/sources.h"
#include "editing/sources_internal.h"

#include "core/item_block.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/services/field_texts.h"
#include "core/services/messages.h"
#include "core/services/progress.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "tools/id_list.h"
#include "ui/dynalist.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int16_t MSG_NO_LINKS = 43;
constexpr int16_t PROGRESS_SEARCHING = 3;
constexpr int32_t PROGRESS_EVERY = 20;
constexpr int32_t CITING_STEP = 20;

// Takes over the list and frees it, so callers can pass a freshly loaded one straight in. A list
// of 0 counts as not citing.
bool ListCites(MemHandle list, int32_t sourceId) {
  bool found = list && CiteListHasSource(sourceId, list);
  if (list) MemFree(list);
  return found;
}

bool FieldCites(MemHandle rec, int16_t tag, int32_t sourceId) {
  return ListCites(ValueListLoad(rec, tag, VALUE_LIST_IN_FIELD), sourceId);
}

bool PartCites(MemHandle item, int16_t part, int32_t sourceId) {
  return ListCites(ValueListLoad(item, part, VALUE_LIST_IN_PART), sourceId);
}

// The items of a range, from firstTag to the first absent one.
template <typename F> bool AnyItem(MemHandle rec, int32_t firstTag, int32_t count, F f) {
  // Relies on the items having consecutive tags. Each item is released after its turn, so f must
  // not keep the handle.
  for (int32_t tag = firstTag; tag < firstTag + count; ++tag) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(tag)));
    if (!item) return false;
    if (f(item.get())) return true;
  }
  return false;
}

// A note item holds only the number of its text, in part 1. The citations are marks inside that
// text, so it has to be read and searched.
bool NotesCite(MemHandle rec, int32_t sourceId) {
  return AnyItem(rec, TAG_NOTES, REC_MAX_NOTES, [&](MemHandle item) {
    int32_t textId = 0;
    ItemGetPart(item, 1, 4, &textId);
    std::string text = SourceReadText(textId);
    return CiteTextHasSource(text.c_str(), sourceId) != 0;
  });
}

bool EventsCite(MemHandle rec, int32_t sourceId) {
  return AnyItem(rec, TAG_EVENTS, REC_MAX_EVENTS,
                 [&](MemHandle item) { return PartCites(item, CITE_PART_EVENT, sourceId); });
}

// Overwrites gFamilyRec but leaves gPersonRec alone, so the person being tested stays loaded. The
// two couple items are looked up separately because either may be absent without the other.
bool FamilyCites(int32_t familyId, int32_t sourceId) {
  if (!gFamilyRec || !ListRecordExists(REC_FAMILY, familyId) ||
      ListReadRecord(REC_FAMILY, gFamilyRec, familyId) != 0)
    return false;
  for (int16_t tag : {TAG_MARRIAGE, TAG_COUPLE_END}) {
    MemOwned item(RecGetItem(gFamilyRec, tag));
    if (item && PartCites(item.get(), CITE_PART_COUPLE, sourceId)) return true;
  }
  return EventsCite(gFamilyRec, sourceId) || NotesCite(gFamilyRec, sourceId);
}

// The caller owns the row until a grid accepts it. Without detail, only the source id is set and
// parts 1 and 2 stay absent.
MemHandle RowOf(int32_t sourceId, const char* detail, int16_t flag, bool withDetail) {
  MemHandle row = ItemNew(1, 0);
  if (!row) return 0;
  ItemSetPart(row, 0, 4, &sourceId);
  if (withDetail) {
    ItemSetPart(row, 1, static_cast<int16_t>(std::strlen(detail) + 1), detail);
    ItemSetPart(row, 2, 2, &flag);
  }
  return row;
}

} // namespace

int16_t CiteFormatMarker(std::span<char> out, MemHandle citationList) {
  // Must come first: out[0] is written next, and out.size() - 1 below would wrap around for an
  // empty span.
  if (out.empty()) return 0;
  out[0] = 0;
  int16_t count = citationList ? ValueListCount(citationList) : 0;
  if (count <= 0) return 0;
  std::string marker(1, static_cast<char>(MARK_OPEN));
  marker += 'e';
  for (int16_t i = 0; i < count; ++i) {
    int32_t id = 0;
    ValueListGet(citationList, i, &id, nullptr, 0);
    if (i) marker += ',';
    marker += std::to_string(id);
  }
  marker += static_cast<char>(MARK_CLOSE);
  marker += ' ';
  // A marker longer than the buffer is cut, leaving room for the NUL. The answer is still the
  // count of the whole list.
  size_t n = std::min(marker.size(), out.size() - 1);
  std::memcpy(out.data(), marker.data(), n);
  out[n] = 0;
  return count;
}

int16_t CiteListHasSource(int32_t sourceId, MemHandle citationList) {
  return citationList && ValueListFind(citationList, sourceId) >= 0 ? 1 : 0;
}

int16_t CiteTextHasSource(const char* text, int32_t sourceId) {
  if (!text) return 0;
  for (const char* p = text; (p = std::strchr(p, static_cast<char>(MARK_OPEN))); ++p) {
    // Other marks also start with MARK_OPEN, such as the 'e' marker of CiteFormatMarker. At the
    // end of the text p[1] is the NUL, which is skipped the same way.
    if (p[1] != 's') continue;
    int64_t id = 0;
    const char* d = p + 2;
    bool digits = false;
    // Reading stops once id passes INT32_MAX, so the 64-bit value cannot overflow and an overlong
    // number matches no source.
    for (; *d >= '0' && *d <= '9' && id <= INT32_MAX; ++d, digits = true)
      id = id * 10 + (*d - '0');
    // The whole number is compared, so s12 is no match for source 1. The digits test keeps a mark
    // without a number from passing as source 0.
    if (digits && id == sourceId) return 1;
  }
  return 0;
}

// Loads the person into gPersonRec, replacing what was there. The person's own record is searched
// before any family record is read. A person who is absent or cannot be read counts as not citing.
int16_t SourceIsCitedByPerson(int32_t personId, int32_t sourceId) {
  if (!gPersonRec || personId < 1 || !ListRecordExists(REC_PERSON, personId) ||
      ListReadRecord(REC_PERSON, gPersonRec, personId) != 0)
    return 0;
  if (FieldCites(gPersonRec, TAG_CITATIONS, sourceId) ||
      FieldCites(gPersonRec, TAG_NAME_CITATIONS, sourceId) || EventsCite(gPersonRec, sourceId) ||
      AnyItem(gPersonRec, TAG_FACTS, REC_MAX_FACTS,
              [&](MemHandle item) { return PartCites(item, CITE_PART_FACT, sourceId); }) ||
      NotesCite(gPersonRec, sourceId))
    return 1;
  // A citation in a family counts for each person linked to it as a spouse, so both partners can
  // be found through one marriage citation.
  std::vector<int32_t> families;
  for (int16_t k = 0; k < LINK_MAX_SPOUSES; ++k) {
    int32_t familyId = 0;
    RecGetLong(gPersonRec, static_cast<int16_t>(TAG_SPOUSES + k), &familyId);
    if (familyId <= 0) break;
    families.push_back(familyId);
  }
  for (int32_t familyId : families)
    if (FamilyCites(familyId, sourceId)) return 1;
  return 0;
}

// The caller frees the returned list. The search replaces the contents of gPersonRec and
// gFamilyRec.
MemHandle SourceFindCitingPeople(int32_t sourceId) {
  MemHandle list = IdListCreate(CITING_STEP);
  if (!list) return 0;
  {
    // The header is locked only inside this block, so the list is unlocked again before
    // IdListAppend has to grow it.
    MemLocked<IdListHeader> header(list);
    header->listKind = IDLIST_KIND_SOURCE_LINKS;
    header->param = sourceId;
  }
  int32_t last = 0;
  ListScan(REC_PERSON, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  ProgressOpen(PROGRESS_SEARCHING, last, 1);
  bool cancelled = false, failed = false;
  for (int32_t id = 1; id <= last; ++id) {
    // Progress is reported at every 20th number only, so a cancel takes effect at the next
    // multiple of 20.
    if (id % PROGRESS_EVERY == 0 && ProgressStep(id)) {
      cancelled = true;
      break;
    }
    if (SourceIsCitedByPerson(id, sourceId) && IdListAppend(list, static_cast<uint32_t>(id)) < 0) {
      failed = true;
      break;
    }
  }
  ProgressClose();
  // A partial list is thrown away. The message appears only when the search ran to its end and
  // found nobody; after a cancel or a failed append the 0 comes back without it.
  if (cancelled || failed || IdListGetCount(list) == 0) {
    bool none = !cancelled && !failed;
    IdListFree(list);
    if (none) MsgBoxShow(MSG_NO_LINKS, 0);
    return 0;
  }
  return list;
}

int16_t CiteListToRows(MemHandle grid, MemHandle citationList, int16_t flag) {
  int16_t count = citationList ? ValueListCount(citationList) : 0, added = 0;
  for (int16_t i = 0; i < count; ++i) {
    int32_t id = 0;
    // Room for the longest detail, 450 bytes, and its NUL.
    char detail[CITE_DETAIL_MAX + 1];
    ValueListGet(citationList, i, &id, detail, sizeof detail);
    MemHandle row = RowOf(id, detail, flag, true);
    if (!row) break;
    // -1 appends, which keeps the order of the list. A row the grid refuses is still ours to free,
    // and the answer counts only the rows that went in.
    if (DynaListInsertRow(grid, row, -1) < 0) {
      MemFree(row);
      break;
    }
    ++added;
  }
  return added;
}

// Answers an empty list, not 0, when no row has the flag; 0 means only that no list could be made.
// CiteStoreFromRows depends on the difference.
MemHandle CiteListFromRows(MemHandle grid, int16_t flag) {
  DynaListForceEndEdit(grid);
  MemHandle list = ValueListNew();
  if (!list) return 0;
  int16_t rows = DynaListGetCount(grid);
  for (int16_t r = 0; r < rows; ++r) {
    MemHandle row = DynaListGetRow(grid, r);
    if (!row) continue;
    int16_t rowFlag = SourceItemShort(row, 2);
    // Flags are compared as zero or not zero, so any nonzero value selects the general citations.
    if ((rowFlag != 0) != (flag != 0)) continue;
    int32_t id = 0;
    ItemGetPart(row, 0, 4, &id);
    std::string detail = SourceItemText(row, 1, CITE_DETAIL_MAX);
    ValueListInsert(list, -1, id, detail.c_str());
  }
  return list;
}

// One grid shows both groups, the person's general citations first. Passing 0 for personRec or
// item leaves that group out.
void CiteLoadToRows(MemHandle personRec, MemHandle item, int16_t part, MemHandle grid) {
  if (personRec) {
    MemOwned general(ValueListLoad(personRec, TAG_CITATIONS, VALUE_LIST_IN_FIELD));
    CiteListToRows(grid, general.get(), 1);
  }
  if (item) {
    MemOwned own(ValueListLoad(item, part, VALUE_LIST_IN_PART));
    CiteListToRows(grid, own.get(), 0);
  }
}

// Takes the same item and part as CiteLoadToRows. An empty list is still handed to ValueListStore,
// so removing the last row reaches the record, while a list that could not be made leaves the
// stored citations alone. Putting the item back into its record is left to the caller.
void CiteStoreFromRows(MemHandle personRec, MemHandle item, int16_t part, MemHandle grid) {
  DynaListForceEndEdit(grid);
  if (personRec) {
    MemOwned general(CiteListFromRows(grid, 1));
    if (general) ValueListStore(personRec, TAG_CITATIONS, general.get(), VALUE_LIST_IN_FIELD);
  }
  if (item) {
    MemOwned own(CiteListFromRows(grid, 0));
    if (own) ValueListStore(item, part, own.get(), VALUE_LIST_IN_PART);
  }
}

void CiteListAddSource(MemHandle grid, int32_t sourceId) {
  DynaListForceEndEdit(grid);
  MemHandle row = RowOf(sourceId, "", 0, false);
  if (!row) return;
  int16_t at = DynaListInsertRow(grid, row, -1);
  // The grid did not take the row, so it is freed here and the selection stays where it was.
  if (at < 0) {
    MemFree(row);
    return;
  }
  DynaListSetSel(grid, at);
  DynaListRefresh(grid, -1);
}
