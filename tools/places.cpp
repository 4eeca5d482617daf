// The place list: the people's event places gathered into groups, the list made of them, its
// title, and the selection kept in the family file.
#include "tools/places.h"

#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/services/messages.h"
#include "core/services/progress.h"
#include "core/store.h"
#include "core/str_compare.h"
#include "core/tagged_record.h"
#include "tools/id_list.h"
#include "tools/shared_numbers.h"
#include "ui/dynalist.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int16_t kProgressText = 20; // string 1320, "Creating List"
constexpr int32_t kProgressEvery = 20;
constexpr int16_t kMarkBit = 1;
constexpr uint32_t kRecordSize = 1000;
constexpr int16_t kSpouseSlots = 50; // tags 100 to 149

// The event kinds searched, by definition id.
struct Kinds {
  std::vector<char> wanted = std::vector<char>(32768, 0);
  bool marriage = false;
};

void AddPersonEvents(PlacesCollector& c, const Kinds& kinds, MemHandle rec, int32_t id) {
  char place[PLACES_PLACE_MAX + 1];
  for (int16_t i = 0; i < ITEM_EVENT_SLOTS; ++i) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(TAG_EVENTS + i)));
    if (!item) break;
    int16_t field = 0;
    ItemGetPart(item.get(), 0, 2, &field);
    if (field < 0 || !kinds.wanted[static_cast<size_t>(field)]) continue;
    int16_t got = ItemGetPart(item.get(), 2, PLACES_PLACE_MAX, place);
    place[std::clamp<int16_t>(got, 0, PLACES_PLACE_MAX)] = '\0';
    PlacesAddEntry(c, id, std::string_view(place, strnlen(place, PLACES_PLACE_MAX)));
  }
}

void AddMarriagePlaces(PlacesCollector& c, MemHandle rec, int32_t id) {
  char place[ITEM_TEXT_MAX];
  for (int16_t i = 0; i < kSpouseSlots; ++i) {
    int32_t family = 0;
    RecGetLong(rec, static_cast<int16_t>(TAG_SPOUSES + i), &family);
    if (family == 0) break;
    if (family < 0 || !ListRecordExists(REC_FAMILY, family) ||
        ListReadRecord(REC_FAMILY, gFamilyRec, family) != 0)
      continue;
    FamilyRecGetCoupleEvent(gFamilyRec, 0, nullptr, place, nullptr, nullptr);
    PlacesAddEntry(c, id, std::string_view(place, strnlen(place, PLACES_PLACE_MAX)));
  }
}

} // namespace

bool PlacesCollector::NoCaseLess::operator()(const std::string& a, const std::string& b) const {
  return StrCompareNoCase(a.c_str(), b.c_str()) < 0;
}

void PlacesAddEntry(PlacesCollector& list, int32_t personId, std::string_view place) {
  if (place.empty() || personId <= 0) return;
  auto [it, added] = list.groups.try_emplace(std::string(place));
  std::vector<int32_t>& people = it->second;
  if (added) ++list.entries;
  // People come in ascending id order, all of one person's places together, so a person
  // already in the group is its latest one.
  if (!people.empty() && people.back() == personId) return;
  people.push_back(personId);
  ++list.entries;
}

MemHandle PlacesMakeList(const PlacesCollector& list, const int16_t (&params)[PLACES_PARAMS]) {
  std::vector<std::string_view> texts;
  texts.reserve(list.groups.size());
  for (const auto& [text, people] : list.groups)
    texts.push_back(text);
  MemHandle textBlock = IdListMakeTextBlock(texts);
  MemHandle ids = textBlock ? IdListCreate(list.entries) : 0;
  if (!ids) {
    if (textBlock) MemFree(textBlock);
    return 0;
  }
  MemLocked<IdListHeader> h(ids);
  h->listKind = PLACES_LIST_KIND;
  h->count = list.entries;
  h->textBlock = textBlock;
  std::memcpy(h->reserved, params, sizeof params);
  auto* entry = reinterpret_cast<uint32_t*>(h.get() + 1);
  uint32_t n = 0;
  for (const auto& [text, people] : list.groups) {
    *entry++ = IDLIST_GROUP | ++n;
    // A group's people stand in the reverse of the order they came, so in descending ids.
    for (auto p = people.rbegin(); p != people.rend(); ++p)
      *entry++ = static_cast<uint32_t>(*p);
  }
  return ids;
}

void PlacesSetParams(const std::vector<int16_t>& ticked, int16_t (&params)[PLACES_PARAMS]) {
  std::fill(std::begin(params), std::end(params), int16_t{0});
  for (size_t i = 0; i < ticked.size() && i < PLACES_PARAMS; ++i)
    params[i] = ticked[i];
  if (ticked.size() > PLACES_PARAMS) params[PLACES_PARAMS - 1] = -1;
}

MemHandle PlacesBuildList(MemHandle dialogList, int16_t markedOnly) {
  std::vector<int16_t> ticked;
  for (int16_t r = 0; r < DynaListGetCount(dialogList); ++r) {
    MemHandle row = DynaListGetRow(dialogList, r);
    int16_t tick = 0;
    ItemGetPart(row, 1, 2, &tick);
    if (tick) ticked.push_back(static_cast<int16_t>(ItemGetId(row)));
  }
  return PlacesBuildListOf(ticked, markedOnly);
}

MemHandle PlacesBuildListOf(const std::vector<int16_t>& ticked, int16_t markedOnly) {
  Kinds kinds;
  for (int16_t id : ticked) {
    if (id == PLACES_MARRIAGE)
      kinds.marriage = true;
    else if (id > 0)
      kinds.wanted[static_cast<size_t>(id)] = 1;
  }
  int16_t params[PLACES_PARAMS];
  PlacesSetParams(ticked, params);

  int32_t last = 0;
  ListScan(REC_PERSON, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  MemOwned rec(MemAlloc(kRecordSize));
  if (!rec) return 0;
  PlacesCollector collector;
  ProgressOpen(kProgressText, last, 1);
  bool cancelled = false;
  for (int32_t id = 1; id <= last; ++id) {
    if (id % kProgressEvery == 0 && ProgressStep(id)) {
      cancelled = true;
      break;
    }
    if (!ListRecordExists(REC_PERSON, id)) continue;
    if (markedOnly && !ListTestFlag(REC_PERSON, id, kMarkBit)) continue;
    if (ListReadRecord(REC_PERSON, rec.get(), id) != 0) continue;
    AddPersonEvents(collector, kinds, rec.get(), id);
    if (kinds.marriage) AddMarriagePlaces(collector, rec.get(), id);
  }
  ProgressClose();
  if (cancelled) return 0;
  if (collector.entries == 0) {
    MsgBoxShow(MSG_NO_MATCHES, 0);
    return 0;
  }
  return PlacesMakeList(collector, params);
}

void PlacesListTitle(MemHandle list, std::string& text) {
  if (!list || MemSize(list) < static_cast<uint32_t>(IDLIST_HEADER_BYTES)) return;
  int16_t params[PLACES_PARAMS];
  {
    MemLocked<IdListHeader> h(list);
    std::memcpy(params, h->reserved, sizeof params);
  }
  for (int16_t i = 0; i < PLACES_PARAMS; ++i) {
    if (params[i] == 0) return;
    if (params[i] == -1) {
      text += "...";
      return;
    }
    char name[FIELD_NAME_MAX + 1] = "";
    FieldGetKindAndName(params[i], name);
    if (i > 0) text += ", ";
    text += name;
  }
}

bool PlacesLoadSelection(PlacesSelection& out) {
  out = PlacesSelection{};
  int32_t length = ListTextLength(REC_LAYOUT, PLACES_TEXT_ITEM);
  if (length < static_cast<int32_t>(sizeof(PlacesSelectionHead))) return false;
  std::vector<char> bytes(static_cast<size_t>(length));
  if (ListReadText(REC_LAYOUT, PLACES_TEXT_ITEM, bytes.data(), length) != length) return false;
  PlacesSelectionHead head{};
  std::memcpy(&head, bytes.data(), sizeof head);
  // The count must fit the bytes stored; a selection that does not hold together is none.
  if (head.count < 0 || sizeof head + 2u * static_cast<uint32_t>(head.count) > bytes.size())
    return false;
  out.markedOnly = head.markedOnly != 0;
  out.ids.resize(static_cast<size_t>(head.count));
  if (head.count > 0) std::memcpy(out.ids.data(), bytes.data() + sizeof head, 2u * out.ids.size());
  return true;
}

int16_t PlacesSaveSelection(const PlacesSelection& selection) {
  PlacesSelectionHead head{};
  size_t count = std::min<size_t>(selection.ids.size(), 4000);
  head.length = static_cast<int16_t>(sizeof head + 2 * count);
  head.markedOnly = selection.markedOnly ? 1 : 0;
  head.count = static_cast<int16_t>(count);
  std::vector<char> bytes(sizeof head + 2 * count);
  std::memcpy(bytes.data(), &head, sizeof head);
  if (count) std::memcpy(bytes.data() + sizeof head, selection.ids.data(), 2 * count);
  return ListWriteText(REC_LAYOUT, PLACES_TEXT_ITEM, bytes.data(),
                       static_cast<int32_t>(bytes.size())) == PLACES_TEXT_ITEM
             ? 0
             : 1;
}
