// The definitions of a new family file, read from the table RCDATA 101: one tab-separated
// line per definition. Rows without an id take the first free one; the ids that rows name
// explicitly are reserved first, so no numbered row replaces a definition made before it.
// The default lists and source types name their fields by GEDCOM tag, looked up in a field
// catalogue built part way through the table.
#include "editing/definitions.h"

#include "core/call_trace.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_items.h"
#include "core/res_strings.h"
#include "core/store.h"
#include "core/str_edit.h"
#include "core/str_fields.h"
#include "core/str_numbers.h"
#include "core/tagged_record.h"
#include "platform/resource.h"

#include <cstring>
#include <span>

namespace {

constexpr uint16_t RES_DEFAULT_DEFINITIONS = 101;
constexpr uint32_t DEF_BUFFER_SIZE = 500;
constexpr int32_t LINE_MAX = 255; // a longer line goes on as the next one
constexpr char KIND_CATALOGUE = 'B';

using Field = char[STR_FIELD_MAX + 1];

// The kind a table letter introduces; 0 for a letter that is not a kind.
int16_t KindOfLetter(char letter) {
  switch (letter) {
  case 'E': return DEF_EVENT;
  case 'F': return DEF_FACT;
  case 'N': return DEF_NOTE;
  case 'L': return DEF_FLAG;
  case 'u': return DEF_COUPLE_STATUS;
  case 'e': return DEF_FAMILY_EVENT;
  case 'n': return DEF_FAMILY_NOTE;
  case 'c': return DEF_CHILD_STATUS;
  case 's': return DEF_SOURCE_FIELD;
  case 'D': return DEF_PERSON_DEFAULTS;
  case 'd': return DEF_FAMILY_DEFAULTS;
  case 'S': return DEF_SOURCE_TYPE;
  default: return 0;
  }
}

// Calls f with each line of at least two characters: lines end at a carriage return, line
// feeds are dropped wherever they stand.
template <typename F> void ForEachLine(std::span<const uint8_t> table, F f) {
  char line[LINE_MAX + 1];
  int32_t length = 0;
  auto flush = [&] {
    line[length] = 0;
    if (length >= 2) f(line);
    length = 0;
  };
  for (uint8_t c : table) {
    if (c == '\n') continue;
    if (c == '\r') {
      flush();
      continue;
    }
    line[length++] = static_cast<char>(c);
    if (length == LINE_MAX) flush();
  }
  flush();
}

struct Row {
  int32_t id;
  char letter;
  int16_t kind;
};

Row ReadRow(const char* line) {
  Field field;
  StrGetField(field, line, 0);
  Row row{StrToLong(field), 0, 0};
  StrGetField(field, line, 1);
  row.letter = field[0];
  row.kind = KindOfLetter(row.letter);
  return row;
}

bool SetTextField(MemHandle rec, int16_t tag, const char* line, int16_t index) {
  Field field;
  StrGetField(field, line, index);
  return RecSetString(rec, tag, field) == 0;
}

bool PutListItem(MemHandle rec, int16_t tag, int16_t fieldId) {
  MemOwned item(ItemNew(1, 0));
  return item && ItemSetPart(item.get(), 0, 2, &fieldId) == 0 &&
         RecPutItem(rec, tag, item.get()) == 0;
}

// The kinds a default list or source type holds, in the order a shared tag is tried.
std::span<const int16_t> FittingKinds(int16_t listKind) {
  static constexpr int16_t person[] = {DEF_EVENT, DEF_FACT, DEF_NOTE};
  static constexpr int16_t family[] = {DEF_FAMILY_EVENT, DEF_FAMILY_NOTE};
  static constexpr int16_t source[] = {DEF_SOURCE_FIELD};
  switch (listKind) {
  case DEF_PERSON_DEFAULTS: return person;
  case DEF_FAMILY_DEFAULTS: return family;
  case DEF_SOURCE_TYPE: return source;
  default: return {};
  }
}

bool KindFitsList(int16_t listKind, int16_t kind) {
  for (int16_t k : FittingKinds(listKind))
    if (k == kind) return true;
  return false;
}

// The fields of a default list or source type, named by GEDCOM tag in field 3. Every field
// found is made active and in use, but only the kinds the list holds are entered.
bool SetFieldList(MemHandle rec, int16_t listKind, const char* line) {
  Field list;
  StrGetField(list, line, 3);
  StrReplaceChar(list, ',', '\t');
  int16_t events = 0, facts = 0, notes = 0;
  bool ok = true;
  for (int16_t k = 0; k < DEF_LIST_MAX; ++k) {
    Field tag;
    if (!StrGetField(tag, list, k) || !tag[0]) break;
    int16_t kind = 0;
    int16_t id = FieldFindByTag(&kind, tag);
    if (!id) continue;
    // A tag that several kinds share (NOTE names both Misc. Notes) means the field that fits
    // the list: the family list's NOTE is the family notes, not the person notes that come
    // first in name order.
    if (!KindFitsList(listKind, kind)) {
      for (int16_t fit : FittingKinds(listKind)) {
        int16_t k = fit;
        if (int16_t other = FieldFindByTag(&k, tag)) {
          ListSetFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE, 1);
          ListSetFlag(REC_DEFINITION, id, DEF_BIT_IN_USE, 1);
          id = other;
          kind = fit;
          break;
        }
      }
    }
    ListSetFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE, 1);
    ListSetFlag(REC_DEFINITION, id, DEF_BIT_IN_USE, 1);
    bool personList = listKind == DEF_PERSON_DEFAULTS, familyList = listKind == DEF_FAMILY_DEFAULTS;
    if (listKind == DEF_SOURCE_TYPE && kind == DEF_SOURCE_FIELD) {
      ok &= RecSetShort(rec, static_cast<int16_t>(TAG_EVENTS + events++), id) == 0;
    } else if ((personList && kind == DEF_EVENT) || (familyList && kind == DEF_FAMILY_EVENT)) {
      ok &= PutListItem(rec, static_cast<int16_t>(TAG_EVENTS + events++), id);
    } else if (personList && kind == DEF_FACT) {
      ok &= PutListItem(rec, static_cast<int16_t>(TAG_FACTS + facts++), id);
    } else if ((personList && kind == DEF_NOTE) || (familyList && kind == DEF_FAMILY_NOTE)) {
      ok &= PutListItem(rec, static_cast<int16_t>(TAG_NOTES + notes++), id);
    }
  }
  return ok;
}

// Builds the row's definition in rec; false when the record could not take a field.
bool BuildDefinition(MemHandle rec, const Row& row, const char* line) {
  Field field;
  bool ok = RecSetShort(rec, DEF_TAG_KIND, row.kind) == 0;
  ok &= SetTextField(rec, DEF_TAG_NAME, line, 2);
  switch (row.letter) {
  case 'D':
  case 'd':
  case 'S': return ok && SetFieldList(rec, row.kind, line);
  case 'c':
    StrGetField(field, line, 3);
    return ok && RecSetShort(rec, DEF_TAG_DATE_ABBREV, StrToShort(field)) == 0;
  default: break;
  }
  ok &= SetTextField(rec, DEF_TAG_GEDCOM, line, 3);
  if (row.letter != 's') ok &= SetTextField(rec, DEF_TAG_SHORT_NAME, line, 4);
  switch (row.letter) {
  case 'E':
  case 'u':
  case 'e':
    ok &= SetTextField(rec, DEF_TAG_DATE_ABBREV, line, 5);
    ok &= SetTextField(rec, DEF_TAG_PLACE_ABBREV, line, 6);
    ok &= SetTextField(rec, DEF_TAG_MEMO_ABBREV, line, 7);
    StrGetField(field, line, 8);
    ok &= RecSetShort(rec, DEF_TAG_FORMAT, StrToShort(field)) == 0;
    ok &= SetTextField(rec, DEF_TAG_VERB, line, 9);
    ok &= SetTextField(rec, DEF_TAG_PREPOSITION, line, 10);
    break;
  case 'F':
  case 'L': ok &= SetTextField(rec, DEF_TAG_DATE_ABBREV, line, 5); break;
  case 's':
    StrGetField(field, line, 4);
    switch (field[0]) {
    case 'b': ok &= RecSetShort(rec, DEF_TAG_SHORT_NAME, 1) == 0; break;
    case 'i': ok &= RecSetShort(rec, DEF_TAG_SHORT_NAME, 2) == 0; break;
    case 'u': ok &= RecSetShort(rec, DEF_TAG_SHORT_NAME, 3) == 0; break;
    case 'q': ok &= RecSetShort(rec, DEF_TAG_DATE_ABBREV, 1) == 0; break;
    default: break;
    }
    break;
  default: break;
  }
  return ok;
}

// Definition ids are 16-bit; a row naming a larger one is not a definition.
bool IdFits(int32_t id) {
  return id <= INT16_MAX;
}

// false when the line's definition could not be stored.
bool LoadLine(MemHandle rec, const char* line) {
  Row row = ReadRow(line);
  if (row.letter == KIND_CATALOGUE) {
    FieldCatalogueBuild();
    return true;
  }
  if (!row.kind || !IdFits(row.id)) return true;
  RecClear(rec);
  if (!BuildDefinition(rec, row, line)) return false;
  int32_t id = row.id;
  if (id < 1) ListScan(REC_DEFINITION, nullptr, nullptr, nullptr, &id, nullptr, nullptr);
  if (!IdFits(id) || ListReadRecord(REC_DEFINITION, 0, id) != 0) return false;
  return ListWriteRecord(REC_DEFINITION, rec) == 0;
}

// The married-name fact the record model reads people's married names from; the table
// has no row for it. It starts inactive, as the other facts not in the defaults do.
bool WriteMarriedName(MemHandle rec) {
  RecClear(rec);
  char name[] = "Married Name", shortName[] = "MName", code[] = "mn";
  bool ok = RecSetShort(rec, DEF_TAG_KIND, DEF_FACT) == 0 &&
            RecSetString(rec, DEF_TAG_NAME, name) == 0 &&
            RecSetString(rec, DEF_TAG_SHORT_NAME, shortName) == 0 &&
            RecSetString(rec, DEF_TAG_DATE_ABBREV, code) == 0;
  return ok && ListReadRecord(REC_DEFINITION, 0, DEF_ID_MARRIED_NAME) == 0 &&
         ListWriteRecord(REC_DEFINITION, rec) == 0;
}

} // namespace

int16_t DefCreateDefaults() {
  TraceCall("DefCreateDefaults");
  std::span<const uint8_t> table = ResFindRaw(RT_RCDATA, RES_DEFAULT_DEFINITIONS);
  MemOwned rec(MemAlloc(DEF_BUFFER_SIZE));
  if (table.empty() || !rec) return 1;

  ForEachLine(table, [](const char* line) {
    Row row = ReadRow(line);
    if (row.kind && row.id >= 1 && IdFits(row.id)) ListReserveSlot(REC_DEFINITION, row.id);
  });
  // The catalogue built here describes the new file; the current one's is put back after.
  MemHandle savedCatalogue = gFieldCatalogue;
  gFieldCatalogue = 0;
  bool ok = true;
  ForEachLine(table, [&](const char* line) { ok &= LoadLine(rec.get(), line); });
  FieldCatalogueFree();
  gFieldCatalogue = savedCatalogue;

  ok &= WriteMarriedName(rec.get());
  for (int16_t id : {DEF_ID_PERSON_NOTES, DEF_ID_FAMILY_NOTES}) {
    ListSetFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE, 1);
    ListSetFlag(REC_DEFINITION, id, DEF_BIT_IN_USE, 1);
  }
  return ok ? 0 : 1;
}
