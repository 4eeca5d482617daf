// The import fields of the text import and what storing one does to a new person: the list
// the user picks a column's field from, a field's text into the person record, and the run
// that turns every record kept into a person with a family of its own.
//
// Texts are cut to what the field keeps, and a second column for the same field is joined to
// the first after ", " within that limit too, so no stored text outgrows its field.
#include "exchange/text_import.h"

#include "core/date_parse.h"
#include "core/field_catalogue.h"
#include "core/field_codes.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/person_queries.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/services/messages.h"
#include "core/services/name_index.h"
#include "core/services/progress.h"
#include "core/store.h"
#include "core/tag_limits.h"
#include "core/tagged_record.h"
#include "editing/definitions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int16_t kIgnoreString = 1553;
constexpr int16_t kPersonSpecs = 2405, kAddressSpecs = 2407;
constexpr int16_t kDateString = 1524, kPlaceString = 1525;
constexpr int16_t kProgressText = 17; // "Importing Text File"
constexpr int16_t kMsgStopped = 2608;
constexpr int32_t kNoteMax = 30000; // what a note keeps, as its editor takes it
constexpr int16_t kFieldReadMax = 10000;
constexpr int16_t kItemTextMax = ITEM_TEXT_MAX - 1;

std::vector<int16_t> gCodes; // by item number - 1, for the last list built

int16_t Kind(int16_t code) {
  return static_cast<int16_t>((static_cast<uint16_t>(code) >> 12) & 0xF);
}
int16_t Low(int16_t code) {
  return static_cast<int16_t>(code & 0x0FFF);
}

void Add(ItemList list, const char* text, int16_t code) {
  if (ItemListAddText(list, text)) gCodes.push_back(code);
}

// The entries of a "Label,S30|..." string whose codes pass keep, each with its code.
template <typename Keep> void AddSpecs(ItemList list, int16_t stringId, Keep keep) {
  std::string all = ResString(stringId);
  size_t at = 0;
  while (at <= all.size()) {
    size_t bar = all.find('|', at);
    std::string spec = all.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
    at = bar == std::string::npos ? all.size() + 1 : bar + 1;
    std::vector<char> buf(spec.begin(), spec.end());
    buf.push_back('\0');
    FieldCode code = FieldCodeParseSpec(buf.data());
    if (code && keep(static_cast<int16_t>(code))) Add(list, buf.data(), static_cast<int16_t>(code));
  }
}

// The active definitions of a kind in name order.
template <typename Each> void ForActive(int16_t kind, Each each) {
  char name[FIELD_NAME_MAX + 1];
  for (int16_t i = 0; i < FieldCatalogueCount(); ++i) {
    int16_t id = 0;
    if (FieldGetNth(i, &id, name) == kind && ListTestFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE))
      each(id, name);
  }
}

// text cut to limit, or joined to what the field holds after ", " within the limit.
std::string Joined(const char* before, const char* text, size_t limit) {
  std::string out = before && *before ? std::string(before) + ", " + text : std::string(text);
  if (out.size() > limit) out.resize(limit);
  return out;
}

void StoreDate(MemHandle rec, int16_t field, const char* text) {
  DateEntry date{};
  char place[ITEM_TEXT_MAX] = "", memo[ITEM_TEXT_MAX] = "";
  RecGetEvent(rec, field, &date, place, memo, nullptr);
  DateEntry parsed{};
  if (DateParseQuiet(text, &parsed, field, 2) == DATE_ERR_NONE && parsed.value) {
    RecSetEvent(rec, field, &parsed, place, memo);
    return;
  }
  // A text that is no date is kept in the event's memo, the date staying as it was.
  std::string joined = Joined(memo, text, kItemTextMax);
  RecSetEvent(rec, field, &date, place, joined.c_str());
}

void StorePlace(MemHandle rec, int16_t field, const char* text) {
  DateEntry date{};
  char place[ITEM_TEXT_MAX] = "", memo[ITEM_TEXT_MAX] = "";
  RecGetEvent(rec, field, &date, place, memo, nullptr);
  std::string joined = Joined(place, text, kItemTextMax);
  RecSetEvent(rec, field, &date, joined.c_str(), memo);
}

void StoreNote(MemHandle rec, int16_t field, const char* text) {
  int32_t number = RecGetNoteId(rec, field);
  std::string note;
  if (number > 0) {
    int32_t length = ListTextLength(REC_TEXT, number);
    if (length > 0) {
      note.resize(static_cast<size_t>(length));
      int32_t got = ListReadText(REC_TEXT, number, note.data(), length);
      note.resize(static_cast<size_t>(std::max(0, got)));
      note.resize(std::strlen(note.c_str()));
    }
  }
  // What the note holds stays whole; the new text takes what room is left.
  size_t room = note.size() < static_cast<size_t>(kNoteMax) ? kNoteMax - note.size() : 0;
  if (!note.empty()) {
    if (room < 2) return;
    note += '\r';
    --room;
  }
  note.append(text, std::min(std::strlen(text), room));
  int32_t written = ListWriteText(REC_TEXT, number > 0 ? number : 0, note.c_str(), 0);
  if (written > 0) RecSetNoteId(rec, field, written);
}

void StorePersonText(MemHandle rec, int16_t tag, const char* text) {
  size_t limit = static_cast<size_t>(std::max(0, PersonTagMaxLength(tag) - 3));
  char before[REC_MAX_LENGTH + 1] = "";
  RecGetString(rec, tag, before, 0);
  std::string joined = Joined(before, text, limit);
  RecSetString(rec, tag, joined.data());
}

// Whether the run's records may be written at all.
bool ListsReady() {
  return !ListIsMissing(REC_PERSON) && !ListIsMissing(REC_FAMILY) && !ListIsMissing(REC_TEXT);
}

int32_t FreePersonId() {
  int32_t id = ListFirstFree(REC_PERSON);
  return id < 1 || id > LIST_MAX_SLOTS || id > PERSON_MAX_ID ? 0 : id;
}

} // namespace

ItemList TextInBuildFieldMenu() {
  gCodes.clear();
  ItemList list = ItemListCreate();
  if (!list) return 0;
  Add(list, ResString(kIgnoreString).c_str(), TEXTIN_IGNORE);
  AddSpecs(list, kPersonSpecs, [](int16_t code) {
    return Kind(code) == TEXTIN_PERSON_TEXT || code == TextInCode(TEXTIN_SEX, 3);
  });
  AddSpecs(list, kAddressSpecs, [](int16_t) { return true; });
  char text[FIELD_NAME_MAX + 64];
  std::string dateFormat = ResString(kDateString), placeFormat = ResString(kPlaceString);
  ForActive(DEF_EVENT, [&](int16_t id, const char* name) {
    std::snprintf(text, sizeof text, dateFormat.c_str(), name);
    Add(list, text, TextInCode(TEXTIN_EVENT_DATE, id));
    std::snprintf(text, sizeof text, placeFormat.c_str(), name);
    Add(list, text, TextInCode(TEXTIN_EVENT_PLACE, id));
  });
  ForActive(DEF_FACT,
            [&](int16_t id, const char* name) { Add(list, name, TextInCode(TEXTIN_FACT, id)); });
  ForActive(DEF_NOTE,
            [&](int16_t id, const char* name) { Add(list, name, TextInCode(TEXTIN_NOTE, id)); });
  return list;
}

int16_t TextInFieldCode(int16_t item) {
  if (item < 1 || item > static_cast<int16_t>(gCodes.size())) return TEXTIN_IGNORE;
  return gCodes[static_cast<size_t>(item - 1)];
}

int16_t TextInFieldItem(int16_t code) {
  auto it = std::find(gCodes.begin(), gCodes.end(), code);
  return it == gCodes.end() ? 1 : static_cast<int16_t>(it - gCodes.begin() + 1);
}

void TextInStoreField(MemHandle personRec, int16_t code, const char* text) {
  if (!personRec || !text) return;
  int16_t low = Low(code);
  switch (Kind(code)) {
  case TEXTIN_FACT: {
    std::string cut(text,
                    std::min<size_t>(std::strlen(text), std::max(0, PersonTagMaxLength(low) - 3)));
    RecSetFact(personRec, low, cut.c_str());
    break;
  }
  case TEXTIN_EVENT_DATE: StoreDate(personRec, low, text); break;
  case TEXTIN_EVENT_PLACE: StorePlace(personRec, low, text); break;
  case TEXTIN_NOTE: StoreNote(personRec, low, text); break;
  case TEXTIN_PERSON_TEXT: StorePersonText(personRec, low, text); break;
  case TEXTIN_SEX: {
    char c = text[0];
    RecSetShort(personRec, TAG_SEX, c == 'F' || c == 'f' ? 2 : c == 'M' || c == 'm' ? 1 : 0);
    break;
  }
  default: break;
  }
}

int32_t TextInImportRecords(TextImportFile& file, const int16_t* codes, int16_t columns,
                            bool markNew, int32_t* firstFamily) {
  if (firstFamily) *firstFamily = 0;
  if (!ListsReady() || !gPersonRec) return 0;
  StoreSetWriteThrough(0);
  ProgressOpen(kProgressText, file.recordCount, 0);
  int32_t people = 0, lastFamily = 0;
  ListScan(REC_PERSON, nullptr, nullptr, &people, nullptr, nullptr, nullptr);
  ListScan(REC_FAMILY, nullptr, &lastFamily, nullptr, nullptr, nullptr, nullptr);
  // The empty family a new file starts with is not kept beside the imported ones.
  if (people == 0 && lastFamily == 1) FamilyDelete(1);
  int32_t first = ListFirstFree(REC_FAMILY), written = 0, kept = 0;
  for (int32_t r = 0; r < file.recordCount; ++r)
    kept += TextInIsSkipped(file, r) ? 0 : 1;
  std::vector<char> field(kFieldReadMax + 1);
  for (int32_t r = 0; r < file.recordCount; ++r) {
    if (r % 64 == 0) ProgressStep(r);
    if (TextInIsSkipped(file, r)) continue;
    int32_t id = FreePersonId();
    if (!id) break; // the person list is full: what was written stays
    RecClear(gPersonRec);
    for (int16_t c = 0; c < columns; ++c) {
      if (!codes[c] || TextInGetField(file, r, c, field.data(), kFieldReadMax) == 0) continue;
      TextInStoreField(gPersonRec, codes[c], field.data());
    }
    RecStampChanged(gPersonRec);
    int16_t sex = 0;
    RecGetShort(gPersonRec, TAG_SEX, &sex);
    if (ListReadRecord(REC_PERSON, 0, id) != 0 || ListWriteRecord(REC_PERSON, gPersonRec) != 0)
      break;
    ++written;
    IndexUpdatePerson(id);
    if (markNew) ListSetFlag(REC_PERSON, id, 1, 1);
    if ((sex == 2 ? FamilyNew(0, id) : FamilyNew(id, 0)) == 0) break;
  }
  if (written && ListRecordExists(REC_FAMILY, first)) ListReadRecord(REC_FAMILY, 0, first);
  if (firstFamily) *firstFamily = written ? first : 0;
  StoreSetWriteThrough(1);
  StoreSaveAll();
  ProgressClose();
  // A full disk or a full person list ends the run early: the user learns how far it got.
  if (written < kept) MsgBoxShowPair(kMsgStopped, written, kept);
  return written;
}
