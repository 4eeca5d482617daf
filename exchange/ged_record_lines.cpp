// Record kinds, pointers and the states of level-1 lines.
#include "exchange/ged_record_lines.h"

#include "core/record_fields.h"
#include "exchange/ged_line_reader.h"
#include "exchange/ged_tags.h"

#include <array>
#include <cstring>
#include <iterator>

namespace {

void SetLine(GedLineState* line, int16_t state, int16_t target = 0, int16_t slots = 1) {
  line->state = state;
  line->target = target;
  line->slotCount = slots;
}

uint16_t CodeOf(const char* tag) {
  if (!tag[0]) return 0;
  char word[GED_TAG_TEXT_MAX + 1] = {};
  std::strncpy(word, tag, GED_TAG_TEXT_MAX);
  const uint16_t code = GedLookupTag(word);
  return code == GED_UNKNOWN ? 0 : code;
}

// The codes of each row's tag and alias, looked up once.
template <const auto& Table> const RecordField* FieldOf(uint16_t code) {
  static const auto codes = [] {
    std::array<std::array<uint16_t, 2>, std::size(Table)> c{};
    for (size_t i = 0; i < c.size(); ++i)
      c[i] = {CodeOf(Table[i].gedTag), CodeOf(Table[i].gedAlias)};
    return c;
  }();
  if (code == 0) return nullptr;
  for (size_t i = 0; i < codes.size(); ++i)
    if (codes[i][0] == code || codes[i][1] == code) return &Table[i];
  return nullptr;
}

// A line of a fixed field: a contact line fills the first empty of its tags, any other is a
// field line stored by its code when the item ends.
bool FieldLine(GedLineState* line, const RecordField* field) {
  if (!field) return false;
  if (field->gedIn == FIELD_IN_CONTACT)
    SetLine(line, GED_LINE_ADDRESS, field->tag, field->slots);
  else
    SetLine(line, GED_LINE_FIELD, static_cast<int16_t>(line->tagCode));
  return true;
}

// An EVEN line's value describes the event (its memo); only its TYPE line names it, so the
// line is mapped as a plain EVEN until a TYPE comes.
void MapTag(GedLineState* line, const char* tag, const char* value) {
  GedInAddTagMap(line, tag, std::strcmp(tag, "EVEN") == 0 ? "" : value);
}

} // namespace

const RecordField* GedInPersonField(uint16_t code) {
  return FieldOf<kPersonFields>(code);
}

const RecordField* GedInFamilyField(uint16_t code) {
  return FieldOf<kFamilyFields>(code);
}

int16_t GedRecordKind(const char* tag) {
  char word[GED_TAG_TEXT_MAX + 1];
  size_t n = tag ? std::strcspn(tag, " \t") : 0;
  if (n > GED_TAG_TEXT_MAX) n = GED_TAG_TEXT_MAX;
  std::memcpy(word, tag ? tag : "", n);
  word[n] = 0;
  if (!word[0] || word[0] == '@') return GED_REC_NONE;
  switch (GedLookupTag(word)) {
  case GED_HEAD:
  case GED_TRLR: return GED_REC_HEADER;
  case GED_CSTA: return GED_REC_CSTA;
  case GED_SUBM: return GED_REC_SUBM;
  case GED_INDI: return GED_REC_PERSON;
  case GED_FAM: return GED_REC_FAMILY;
  case GED_SOUR: return GED_REC_SOURCE;
  case GED_TITL: return GED_REC_TITLE;
  case GED_REPO: return GED_REC_REPO;
  case GED_NOTE: return GED_REC_NOTE;
  default: return GED_REC_NONE;
  }
}

int16_t GedIsPointer(const char* text) {
  if (!text || text[0] != '@' || text[1] == '@' || !text[1]) return 0;
  for (int j = 1; j < 20 && text[j]; ++j) {
    if (text[j] != '@') continue;
    if (text[j + 1] != '@') return j > 1 ? 1 : 0; // "@@" right at the start was tested above
    ++j;                                          // a doubled "@@" inside
  }
  return 0;
}

void GedExtractXref(char* text) {
  char* first = std::strchr(text, '@');
  if (!first) {
    text[0] = 0;
    return;
  }
  char* second = std::strchr(first + 1, '@');
  size_t n = second ? static_cast<size_t>(second - first - 1) : std::strlen(first + 1);
  std::memmove(text, first + 1, n);
  text[n] = 0;
}

int32_t GedInReadXref(char* dst, int32_t offset) {
  dst[0] = 0;
  if (offset < 0 || offset >= MapFileSize()) return offset;
  int32_t used = MapFileReadLine(dst, offset);
  GedExtractXref(dst);
  return offset + used;
}

bool GedIsStrayContinuation(int16_t recordType, uint16_t tagCode) {
  return (recordType == GED_REC_PERSON || recordType == GED_REC_FAMILY) &&
         (tagCode == GED_CONC || tagCode == GED_CONT);
}

void GedInPersonLine(GedLineState* line, const char* tag, const char* value) {
  switch (line->tagCode) {
  case GED_FAMS: SetLine(line, GED_LINE_LINK, GED_TARGET_SPOUSES, 50); return;
  case GED_FAMC: SetLine(line, GED_LINE_LINK, GED_TARGET_PARENTS, 10); return;
  case GED_SOUR: SetLine(line, GED_LINE_CITATION); return;
  case GED_NAME:
  case GED_CHAN: SetLine(line, GED_LINE_FIELD, static_cast<int16_t>(line->tagCode)); return;
  default:
    if (!FieldLine(line, GedInPersonField(line->tagCode))) MapTag(line, tag, value);
  }
}

void GedInFamilyLine(GedLineState* line, const char* tag, const char* value) {
  switch (line->tagCode) {
  case GED_HUSB: SetLine(line, GED_LINE_LINK, GED_TARGET_HUSBAND, 1); return;
  case GED_WIFE: SetLine(line, GED_LINE_LINK, GED_TARGET_WIFE, 1); return;
  case GED_CHIL: SetLine(line, GED_LINE_LINK, GED_TARGET_CHILDREN, 50); return;
  case GED_SOUR: SetLine(line, GED_LINE_CITATION); return;
  default:
    if (!FieldLine(line, GedInFamilyField(line->tagCode))) MapTag(line, tag, value);
  }
}

void GedInSourceLine(GedLineState* line, const char* tag, const char* value, int16_t rule5x) {
  switch (line->tagCode) {
  case GED_NAME:
  case GED_NOTE:
  case GED_TEXT: SetLine(line, GED_LINE_TEXT_PARAGRAPH); return;
  case GED_TYPE: SetLine(line, GED_LINE_FIELD); return;
  case GED_CONT: SetLine(line, rule5x ? GED_LINE_TEXT_PARAGRAPH : GED_LINE_TEXT_JOIN); return;
  case GED_CONC: SetLine(line, GED_LINE_TEXT_JOIN); return;
  default: GedInAddTagMap(line, tag, value);
  }
}

void GedInNoteLine(GedLineState* line, int16_t* rule5x) {
  switch (line->tagCode) {
  case GED_CONT: SetLine(line, *rule5x ? GED_LINE_TEXT_PARAGRAPH : GED_LINE_TEXT_JOIN); return;
  case GED_CONC:
    *rule5x = 1;
    SetLine(line, GED_LINE_TEXT_JOIN);
    return;
  default: SetLine(line, GED_LINE_TEXT_PARAGRAPH);
  }
}
