// The level-1 and deeper lines of pass 2: what each line of a person, family, source, title,
// repository or note record adds to the record being built, and the end of a level-1 item.
#include "core/date_parse.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_names.h"
#include "core/record_buffers.h"
#include "core/record_fields.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/services/field_texts.h"
#include "core/short_set.h"
#include "core/str_fields.h"
#include "core/str_numbers.h"
#include "core/tag_limits.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "editing/definitions.h"
#include "editing/sources.h"
#include "exchange/ged_import.h"
#include "exchange/ged_import_internal.h"
#include "exchange/ged_record_lines.h"
#include "exchange/ged_tags.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t kSourceMarker = 0xAE;
constexpr int16_t kItemTextLength = ITEM_TEXT_MAX - 1;
constexpr int16_t kDivorce = 19;

bool IsPersonOrFamily(const GedImport& im) {
  return im.recordType == GED_REC_PERSON || im.recordType == GED_REC_FAMILY;
}

bool IsSource(const GedImport& im) {
  return im.recordType == GED_REC_SOURCE || im.recordType == GED_REC_TITLE;
}

void Trim(char* text) {
  char* p = text;
  while (*p == ' ' || *p == '\t')
    ++p;
  size_t n = std::strlen(p);
  while (n && (p[n - 1] == ' ' || p[n - 1] == '\t'))
    --n;
  std::memmove(text, p, n);
  text[n] = 0;
}

// A person text field: appended with "/" to what is there and cut to the field's limit.
void StoreField(MemHandle rec, int16_t tag, const char* text) {
  if (!text[0]) return;
  RecAppendFieldText(rec, tag, text);
  int16_t limit = PersonTagMaxLength(tag);
  char stored[REC_MAX_LENGTH + 1];
  int16_t n = RecGetString(rec, tag, stored, 0);
  if (limit > 0 && n > limit) {
    stored[limit] = 0;
    RecSetString(rec, tag, stored);
  }
}

void StorePersonField(GedImport& im, char* value) {
  MemHandle rec = gPersonRec;
  const auto code = static_cast<uint16_t>(im.line.target);
  switch (code) {
  case GED_SEX: {
    char c = value[0];
    RecSetShort(rec, TAG_SEX, c == 'F' || c == 'f' ? 2 : c == 'M' || c == 'm' ? 1 : 0);
    break;
  }
  case GED_NAME: {
    GedInTakeSourceMarkers(value, im.nameCites.get());
    char pieces[3][MAPFILE_LINE_SIZE] = {};
    int piece = 0;
    size_t n = 0;
    for (const char* p = value; *p; ++p) {
      if (*p == '/') {
        pieces[piece][n] = 0;
        if (piece == 2) break; // a fourth piece is not kept
        ++piece;
        n = 0;
        continue;
      }
      pieces[piece][n++] = *p;
    }
    pieces[piece][n] = 0;
    for (char* p : pieces)
      Trim(p);
    StoreField(rec, TAG_SUFFIX_TITLE, pieces[2]);
    StoreField(rec, TAG_FIRST_NAME, pieces[0]);
    StoreField(rec, TAG_LAST_NAME, pieces[1]);
    break;
  }
  default: {
    const RecordField* f = GedInPersonField(code);
    if (!f || (f->gedIn != FIELD_IN_APPEND && f->gedIn != FIELD_IN_CITES)) break;
    if (f->gedIn == FIELD_IN_CITES) GedInTakeSourceMarkers(value, im.nameCites.get());
    StoreField(rec, f->tag, value);
    break;
  }
  }
}

// Stores text in the first empty of the line's address fields.
void StoreAddressLine(GedImport& im, const char* value) {
  if (!value[0] || !im.line.record) return;
  for (int16_t k = 0; k < im.line.slotCount; ++k) {
    int16_t tag = static_cast<int16_t>(im.line.target + k);
    char probe[2];
    if (RecGetString(im.line.record, tag, probe, 1) > 0) continue;
    char text[MAPFILE_LINE_SIZE];
    std::snprintf(text, sizeof text, "%.255s", value);
    RecSetString(im.line.record, tag, text);
    return;
  }
}

void AppendCitation(MemHandle list, int32_t value) {
  if (list) ValueListInsert(list, -1, value, "");
}

void SetItemText(MemHandle item, int16_t part, const char* text) {
  // Cut to the part's limit.
  char cut[ITEM_TEXT_MAX];
  const size_t n = strnlen(text, sizeof cut - 1);
  std::memcpy(cut, text, n);
  cut[n] = '\0';
  ItemSetPart(item, part, static_cast<int16_t>(n + 1), cut);
}

// Appends a sub-line to an item's text part, cut to the part's limit. A CONC piece under the
// 5.x rule continues the text as written (a blank only where the line had one more than the
// separator); any other piece follows a blank.
void AppendItemText(const GedImport& im, MemHandle item, int16_t part, uint16_t code,
                    const char* text) {
  if (!item || !text[0]) return;
  int32_t have = ItemGetPart(item, part, -1, nullptr);
  if (have > 0) --have; // its NUL
  const char* separator = code == GED_CONC && im.rule5x && im.blanks <= 1 ? "" : " ";
  if (have == 0) separator = "";
  int32_t room = kItemTextLength - have - static_cast<int32_t>(std::strlen(separator));
  if (room <= 0) return;
  char piece[ITEM_TEXT_MAX];
  const size_t n = strnlen(text, static_cast<size_t>(std::min<int32_t>(room, kItemTextLength)));
  std::memcpy(piece, text, n);
  piece[n] = '\0';
  if (have == 0)
    SetItemText(item, part, piece);
  else
    ItemAppendText(item, part, separator, piece);
}

void SetItemDate(MemHandle item, int16_t part, const char* text, int16_t kind) {
  DateEntry date{};
  DateParseQuiet(text, &date, kind, 1);
  ItemSetDate(item, part, &date);
}

void SetItemPlace(MemHandle item, int16_t part, char* value) {
  char place[2 * MAPFILE_LINE_SIZE];
  std::snprintf(place, sizeof place, "%s", value);
  StrTidyCommaList(place);
  SetItemText(item, part, place);
}

// The note slot a note line of field uses: the first empty one, or one of the same field
// holding a text, whose number is remembered.
int16_t FindNoteSlot(GedImport& im, int16_t field) {
  im.noteNumber = 0;
  for (int16_t k = 0; k < ITEM_NOTE_SLOTS; ++k) {
    MemOwned item(RecGetItem(im.line.record, static_cast<int16_t>(TAG_NOTES + k)));
    if (!item) return k;
    int16_t f = 0;
    int32_t number = 0;
    ItemGetPart(item.get(), 0, 2, &f);
    ItemGetPart(item.get(), 1, 4, &number);
    if (f == field && number > 0) {
      im.noteNumber = number;
      return k;
    }
  }
  return -1;
}

// The source type of that name, made when the family file has none.
int16_t SourceTypeId(const char* name) {
  int32_t last = 0;
  ListScan(REC_DEFINITION, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  char have[DEF_NAME_MAX + 1];
  for (int32_t id = 1; id <= last && id <= INT16_MAX; ++id) {
    if (!ListRecordExists(REC_DEFINITION, id) || ListReadRecord(REC_DEFINITION, gDefRec, id))
      continue;
    int16_t kind = 0;
    RecGetShort(gDefRec, DEF_TAG_KIND, &kind);
    if (kind != DEF_SOURCE_TYPE) continue;
    RecGetString(gDefRec, DEF_TAG_NAME, have, DEF_NAME_MAX);
    if (std::strcmp(have, name) == 0) return static_cast<int16_t>(id);
  }
  int16_t id = DefCreate(DEF_SOURCE_TYPE);
  if (!id || ListReadRecord(REC_DEFINITION, gDefRec, id)) return 0;
  char text[DEF_NAME_MAX + 1];
  std::snprintf(text, sizeof text, "%s", name);
  RecSetString(gDefRec, DEF_TAG_NAME, text);
  ListWriteRecord(REC_DEFINITION, gDefRec);
  FieldCatalogueBuild();
  return id;
}

// The source record's own lines: pointers to titles, authors and repositories, the redirect
// mode of a title pointer, and the source type.
void SourceItemLine(GedImport& im, char* value) {
  GedLineState& L = im.line;
  MemHandle rec = gPersonRec2;
  if (im.redirect) {
    if (L.tagCode == GED_QUAY) {
      char q[MAPFILE_LINE_SIZE];
      std::snprintf(q, sizeof q, "[Q:%.390s]", value);
      std::strcpy(value, q);
    }
    L.state = GED_LINE_TEXT_BLANK;
  }
  bool pointer = GedIsPointer(value);
  if (pointer && (L.tagCode == GED_REPO || L.tagCode == GED_AUTH)) {
    bool repo = L.tagCode == GED_REPO;
    RecSetShort(rec, repo ? GED_SRC_REPO_FIELD : GED_SRC_AUTH_FIELD, L.target);
    RecSetLong(rec, repo ? GED_SRC_REPO_POINTER : GED_SRC_AUTH_POINTER, L.offset);
    StrRemoveAtPointer(value);
    if (!value[0]) L.state = 0;
  } else if (pointer && L.tagCode == GED_TITL) {
    im.redirect = true;
    L.state = 0;
    RecSetLong(rec, GED_SRC_TITL_POINTER, L.offset);
  }
  if (L.state == GED_LINE_FIELD && L.tagCode == GED_TYPE && value[0]) {
    int16_t type = SourceTypeId(value);
    if (type) {
      RecSetShort(rec, SOURCE_TAG_TYPE, type);
      ListSetFlag(REC_DEFINITION, type, DEF_BIT_ACTIVE, 1);
    }
  }
}

// Record numbers, unique ids and change dates other programs keep under an event or a fact:
// they say nothing about the event, so they are no part of its memo.
bool IsIdentifierLine(uint16_t code, const char* tag) {
  if (code == GED_REFN || code == GED_CHAN) return true;
  static constexpr const char* kTags[] = {"_UID", "UID", "RIN", "RFN", "AFN", "EXID"};
  return std::any_of(std::begin(kTags), std::end(kTags),
                     [tag](const char* t) { return std::strcmp(tag, t) == 0; });
}

// The line and what lies under it are left out, and counted for the import's report.
void LeaveOut(GedImport& im, int16_t level) {
  ++im.leftOut;
  im.skipLevel = static_cast<int16_t>(level + 1);
  im.skipLeavesOut = true;
}

// "Y" says only that the event happened.
bool IsYes(const char* value) {
  return (value[0] == 'Y' || value[0] == 'y') && value[1] == 0;
}

void StartItem(GedImport& im, char* value) {
  GedLineState& L = im.line;
  bool kept = L.import && L.target > 0;
  switch (L.state) {
  case GED_KIND_EVENT:
    if (!kept) break;
    im.item.reset(ItemNew(1, 0));
    im.itemCites.reset(ValueListNew());
    if (!im.item) break;
    ItemSetPart(im.item.get(), 0, 2, &L.target);
    if (value[0] && !IsYes(value)) SetItemText(im.item.get(), 3, value);
    break;
  case GED_KIND_FACT:
    if (!kept) break;
    im.item.reset(ItemNew(1, 0));
    im.itemCites.reset(ValueListNew());
    if (!im.item) break;
    ItemSetPart(im.item.get(), 0, 2, &L.target);
    if (value[0]) {
      GedInTakeSourceMarkers(value, im.itemCites.get());
      SetItemText(im.item.get(), 1, value);
    }
    break;
  case GED_KIND_NOTE: {
    if (!kept || !L.record) break;
    im.noteSlot = FindNoteSlot(im, L.target);
    im.noteText.clear();
    if (im.noteSlot < 0) break;
    if (GedIsPointer(value)) {
      MemOwned item(ItemNew(1, L.offset));
      if (item) {
        ItemSetPart(item.get(), 0, 2, &L.target);
        RecPutItem(L.record, static_cast<int16_t>(TAG_NOTES + im.noteSlot), item.get());
      }
      im.noteSlot = -1; // nothing more to store at the item's end
      L.state = GED_LINE_IGNORED;
      break;
    }
    if (im.noteNumber > 0) {
      std::string old(GED_TEXT_MAX, '\0');
      int32_t n = ListReadText(REC_TEXT, im.noteNumber, old.data(), GED_TEXT_MAX);
      old.resize(n > 0 ? strnlen(old.data(), static_cast<size_t>(n)) : 0);
      im.noteText = std::move(old);
    }
    GedInAppendText(im.noteText, "\r", value);
    break;
  }
  case GED_KIND_COUPLE: {
    if (!kept || !L.record) break;
    MemHandle old = RecGetItem(L.record, TAG_MARRIAGE);
    if (old) {
      L.target = static_cast<int16_t>(ItemGetId(old));
      im.item.reset(old);
      im.itemCites.reset(ValueListLoad(old, CITE_PART_COUPLE, VALUE_LIST_IN_PART));
    } else {
      im.item.reset(ItemNew(1, L.target));
      im.itemCites.reset(ValueListNew());
    }
    break;
  }
  case GED_KIND_END:
    if (!kept) break;
    if (L.target == kDivorce && (value[0] == 'N' || value[0] == 'n')) {
      L.state = GED_LINE_IGNORED;
      break;
    }
    im.item.reset(ItemNew(1, L.target));
    im.itemCites.reset(ValueListNew());
    break;
  case GED_LINE_ADDRESS: StoreAddressLine(im, value); break;
  case GED_LINE_CITATION:
    if (im.recordType == GED_REC_PERSON) AppendCitation(im.cites.get(), L.offset);
    im.skipLevel = 2;
    break;
  case GED_LINE_TEXT_BLANK: GedInAppendText(im.text, " ", value); break;
  case GED_LINE_TEXT_JOIN:
    // A record's own CONC line continues its text as written under the 5.x rule.
    GedInAppendText(im.text, L.tagCode == GED_CONC && im.rule5x && im.blanks <= 1 ? "" : " ",
                    value);
    break;
  case GED_LINE_TEXT_PARAGRAPH: GedInAppendText(im.text, "\r", value); break;
  default: break;
  }
}

// The TYPE line of an EVEN names the event: the event takes the definition of that type,
// made or matched while the file was analysed, and the EVEN line's value stays its memo. A
// type whose lines the user left out takes the event with it.
void TypeEven(GedImport& im, const char* tag, const char* value) {
  GedLineState& L = im.line;
  GedInSettleTagMap(&L, tag, value);
  if (!L.import || L.target <= 0) {
    im.item.reset();
    im.itemCites.reset();
    return;
  }
  if (!im.item) {
    // The plain EVEN was left out, its type is not.
    im.item.reset(ItemNew(1, 0));
    im.itemCites.reset(ValueListNew());
    if (!im.item) return;
    if (im.value[0] && !IsYes(im.value)) SetItemText(im.item.get(), 3, im.value);
  }
  ItemSetPart(im.item.get(), 0, 2, &L.target);
}

// A citation mark for the link step, which puts the citation of the SOUR line at offset there.
void AppendCiteMark(GedImport& im, std::string& text, int32_t offset) {
  char mark[32];
  std::snprintf(mark, sizeof mark, "%ck%ld%c", MARK_OPEN, static_cast<long>(offset), MARK_CLOSE);
  GedInAppendText(text, " ", mark);
  im.citeMarks.insert(offset);
}

bool SkipsDeeper(uint16_t code) {
  return code == GED_QUAY || code == GED_CHAN;
}

} // namespace

int16_t GedInPendingTag(int16_t linkTag) {
  switch (linkTag) {
  case GED_TARGET_PARENTS: return GED_PENDING_PARENTS;
  case GED_TARGET_SPOUSES: return GED_PENDING_SPOUSES;
  case GED_TARGET_HUSBAND: return GED_PENDING_HUSBAND;
  case GED_TARGET_WIFE: return GED_PENDING_WIFE;
  case GED_TARGET_CHILDREN: return GED_PENDING_CHILDREN;
  default: return linkTag;
  }
}

void GedInNoteMarks(GedImport& im, int32_t number, const std::string& text) {
  if (number > 0 && (text.find(static_cast<char>(kSourceMarker)) != std::string::npos ||
                     text.find(static_cast<char>(MARK_OPEN)) != std::string::npos))
    im.markedTexts.insert(number);
}

void GedInAppendText(std::string& text, const char* separator, const char* piece) {
  size_t sep = text.empty() ? 0 : std::strlen(separator);
  if (text.size() + sep + std::strlen(piece) >= static_cast<size_t>(GED_TEXT_MAX)) return;
  if (sep) text += separator;
  text += piece;
}

void GedInTakeSourceMarkers(char* text, MemHandle citationList) {
  char* p = text;
  while ((p = std::strchr(p, static_cast<char>(kSourceMarker))) != nullptr) {
    char* digits = p + 1;
    int32_t n = 0, count = 0;
    while (digits[count] >= '0' && digits[count] <= '9' && count < 4)
      n = n * 10 + (digits[count++] - '0');
    if (count == 0 || count > 3 || n < 1) {
      ++p;
      continue;
    }
    char* from = p > text && p[-1] == ' ' ? p - 1 : p;
    std::memmove(from, digits + count, std::strlen(digits + count) + 1);
    if (citationList && ValueListFind(citationList, -n) < 0)
      ValueListInsert(citationList, -1, -n, "");
    p = from;
  }
}

void GedInItemLine(GedImport& im, int32_t offset, char* tag, char* value) {
  GedLineState& L = im.line;
  L.offset = offset;
  L.mapIndex = -1;
  L.state = GED_LINE_IGNORED;
  L.level = 1;
  L.settled = 0;
  L.import = 1;
  L.isEven = L.isFlag = 0;
  L.target = 0;
  L.slotCount = 1;
  L.textNumber = 0;
  L.tagCode = GedLookupTag(tag);
  std::snprintf(im.tag, sizeof im.tag, "%s", tag);
  switch (im.recordType) {
  case GED_REC_PERSON: GedInPersonLine(&L, tag, value); break;
  case GED_REC_FAMILY: GedInFamilyLine(&L, tag, value); break;
  case GED_REC_SOURCE:
  case GED_REC_TITLE:
    GedInSourceLine(&L, tag, value, im.rule5x);
    SourceItemLine(im, value);
    break;
  case GED_REC_REPO: L.state = GED_LINE_TEXT_BLANK; break;
  case GED_REC_NOTE:
    GedInNoteLine(&L, &im.rule5x);
    // The note's own citation cites its text, as a citation line inside the text does.
    if (L.tagCode == GED_SOUR) {
      AppendCiteMark(im, im.text, offset);
      im.skipLevel = 2;
      L.state = GED_LINE_IGNORED;
    } else if (L.tagCode == GED_CHAN || L.tagCode == GED_REFN) {
      // The record's change date and reference number are no part of its text.
      im.skipLevel = 2;
      L.state = GED_LINE_IGNORED;
    }
    break;
  default: L.state = GED_LINE_HEADER; return;
  }
  std::snprintf(im.value, sizeof im.value, "%s", value);
  StartItem(im, value);
}

void GedInSubLine(GedImport& im, int16_t level, int32_t offset, char* tag, char* value) {
  GedLineState& L = im.line;
  uint16_t code = GedLookupTag(tag);
  MemHandle item = im.item.get();
  switch (L.state) {
  case GED_LINE_FIELD:
    if (!IsPersonOrFamily(im) && !IsSource(im)) break;
    switch (code) {
    case GED_DATE:
      if (im.recordType == GED_REC_PERSON) {
        DateEntry date{};
        if (DateParseQuiet(value, &date, 0, 2) == 0 && date.value)
          RecSetLong(gPersonRec, TAG_CHANGED, static_cast<int32_t>(date.value));
      }
      break;
    case GED_SOUR:
      if (im.recordType == GED_REC_PERSON) AppendCitation(im.nameCites.get(), offset);
      im.skipLevel = static_cast<int16_t>(level + 1);
      break;
    case GED_CONT:
    case GED_CONC:
      if (IsSource(im)) GedInAppendText(im.text, "\r", value);
      break;
    case GED_NPFX:
      if (im.recordType == GED_REC_PERSON) StoreField(gPersonRec, TAG_PREFIX_TITLE, value);
      break;
    case GED_NSFX:
      if (im.recordType == GED_REC_PERSON) StoreField(gPersonRec, TAG_SUFFIX_TITLE, value);
      break;
    default: break;
    }
    break;
  case GED_LINE_LINK:
    if (code == GED_CSTA && L.target == GED_TARGET_CHILDREN) {
      int16_t status = GedCstaGetStatus(std::strlen(value) >= 2 ? StrToShort(value + 2) : 0);
      if (status >= 1 && status <= 14) L.textNumber = status;
    }
    break;
  case GED_KIND_EVENT:
    if (code == GED_TYPE && L.isEven) {
      TypeEven(im, tag, value);
      break;
    }
    if (!item) break;
    if (code == GED_DATE) {
      GedInTakeSourceMarkers(value, im.itemCites.get());
      SetItemDate(item, 1, value, L.target);
    } else if (code == GED_PLAC || code == GED_TEMP) {
      GedInTakeSourceMarkers(value, im.itemCites.get());
      SetItemPlace(item, 2, value);
    } else if (IsIdentifierLine(code, tag)) {
      LeaveOut(im, level);
    } else if (SkipsDeeper(code)) {
      im.skipLevel = static_cast<int16_t>(level + 1);
    } else if (code == GED_SOUR) {
      AppendCitation(im.itemCites.get(), offset);
      im.skipLevel = static_cast<int16_t>(level + 1);
    } else {
      AppendItemText(im, item, 3, code, value);
    }
    break;
  case GED_KIND_FACT:
    if (!item) break;
    if (code == GED_SOUR) {
      AppendCitation(im.itemCites.get(), offset);
      im.skipLevel = static_cast<int16_t>(level + 1);
    } else if (IsIdentifierLine(code, tag)) {
      LeaveOut(im, level);
    } else if (SkipsDeeper(code)) {
      im.skipLevel = static_cast<int16_t>(level + 1);
    } else {
      AppendItemText(im, item, 1, code, value);
    }
    break;
  case GED_KIND_NOTE:
  case GED_LINE_TEXT_JOIN:
  case GED_LINE_TEXT_PARAGRAPH: {
    if (L.state == GED_KIND_NOTE && im.noteSlot < 0) break;
    std::string& text = L.state == GED_KIND_NOTE ? im.noteText : im.text;
    if (code == GED_SOUR) {
      AppendCiteMark(im, text, offset);
      im.skipLevel = static_cast<int16_t>(level + 1);
    } else if (code == GED_CONT) {
      GedInAppendText(text, im.rule5x ? "\r" : " ", value);
    } else if (code == GED_CONC) {
      // Under the 5.x rule a CONC piece continues the text as written: a blank only where
      // the line had one more than the separator.
      if (im.rule5x)
        GedInAppendText(text, im.blanks > 1 ? " " : "", value);
      else
        GedInAppendText(text, " ", value);
    }
    break;
  }
  case GED_KIND_COUPLE:
  case GED_KIND_END:
    if (!item) break;
    if (code == GED_DATE) {
      GedInTakeSourceMarkers(value, im.itemCites.get());
      SetItemDate(item, 0, value, FIELD_MARRIAGE);
    } else if (code == GED_PLAC) {
      GedInTakeSourceMarkers(value, im.itemCites.get());
      SetItemPlace(item, 1, value);
    } else if (IsIdentifierLine(code, tag)) {
      LeaveOut(im, level);
    } else if (SkipsDeeper(code)) {
      im.skipLevel = static_cast<int16_t>(level + 1);
    } else if (code == GED_SOUR) {
      AppendCitation(im.itemCites.get(), offset);
      im.skipLevel = static_cast<int16_t>(level + 1);
    } else {
      AppendItemText(im, item, 2, code, value);
    }
    break;
  case GED_LINE_ADDRESS: StoreAddressLine(im, value); break;
  default: break;
  }
}

bool GedInContinueItem(GedImport& im, int32_t offset, char* tag, char* value) {
  if ((tag[0] | 0x20) != 'c' || (tag[1] | 0x20) != 'o' || (tag[2] | 0x20) != 'n') return false;
  char code[MAPFILE_LINE_SIZE];
  std::snprintf(code, sizeof code, "%s", tag);
  if (!GedIsStrayContinuation(im.recordType, GedLookupTag(code))) return false;
  const GedLineState& L = im.line;
  bool takesText = false;
  switch (L.state) {
  case GED_KIND_EVENT:
  case GED_KIND_FACT:
  case GED_KIND_COUPLE:
  case GED_KIND_END: takesText = im.item.get() != 0; break;
  case GED_KIND_NOTE: takesText = im.noteSlot >= 0; break;
  default: break;
  }
  if (takesText)
    GedInSubLine(im, 2, offset, tag, value);
  else
    ++im.leftOut;
  return true;
}

void GedInEndItem(GedImport& im) {
  GedLineState& L = im.line;
  MemHandle item = im.item.get();
  if (L.state != GED_LINE_IGNORED) {
    if (IsSource(im) && L.state == GED_KIND_FACT && item && im.fields < ITEM_SOURCE_FIELD_SLOTS) {
      RecPutItem(gPersonRec2, static_cast<int16_t>(SOURCE_TAG_FIELDS + im.fields++), item);
    } else if (IsPersonOrFamily(im) && L.record) {
      switch (L.state) {
      case GED_LINE_FIELD:
        if (im.recordType == GED_REC_PERSON) StorePersonField(im, im.value);
        break;
      case GED_LINE_LINK:
        if (LinkStoreInFreeSlot(L.record, GedInPendingTag(L.target), L.slotCount, L.offset) &&
            L.target == GED_TARGET_CHILDREN && L.textNumber)
          im.childStatus[static_cast<uint32_t>(L.offset)] = static_cast<int16_t>(L.textNumber);
        break;
      case GED_KIND_EVENT:
        if (item && im.events < ITEM_EVENT_SLOTS) {
          ValueListStore(item, CITE_PART_EVENT, im.itemCites.get(), VALUE_LIST_IN_PART);
          RecPutItem(L.record, static_cast<int16_t>(TAG_EVENTS + im.events++), item);
        }
        break;
      case GED_KIND_FACT:
        if (item && im.facts < ITEM_FACT_SLOTS && im.recordType == GED_REC_PERSON) {
          ValueListStore(item, CITE_PART_FACT, im.itemCites.get(), VALUE_LIST_IN_PART);
          RecPutItem(L.record, static_cast<int16_t>(TAG_FACTS + im.facts++), item);
        }
        break;
      case GED_KIND_FLAG:
        if (L.import && L.target > 0 && im.flags) ShortSetAdd(im.flags.get(), L.target);
        break;
      case GED_KIND_NOTE:
        if (im.noteSlot >= 0) {
          int32_t number = ListWriteText(REC_TEXT, im.noteNumber, im.noteText.c_str(), 0);
          GedInNoteMarks(im, number, im.noteText);
          MemOwned note(ItemNew(1, 0));
          if (number > 0 && note) {
            ItemSetPart(note.get(), 0, 2, &L.target);
            ItemSetPart(note.get(), 1, 4, &number);
            RecPutItem(L.record, static_cast<int16_t>(TAG_NOTES + im.noteSlot), note.get());
          }
        }
        break;
      case GED_KIND_COUPLE:
      case GED_KIND_END:
        if (item) {
          ValueListStore(item, CITE_PART_COUPLE, im.itemCites.get(), VALUE_LIST_IN_PART);
          RecPutItem(L.record, L.state == GED_KIND_COUPLE ? TAG_MARRIAGE : TAG_COUPLE_END, item);
        }
        break;
      default: break;
      }
    }
  }
  im.item.reset();
  im.itemCites.reset();
  im.noteSlot = -1;
  im.noteText.clear();
  L.state = GED_LINE_IGNORED;
}
