// Whether a loaded person or family meets Find Anything's criteria: the comparisons of texts,
// numbers, check marks and dates, and which of the record's fields each kind of field code
// names.
#include "tools/find_anything.h"

#include "core/chars.h"
#include "core/date_format.h"
#include "core/date_parse.h"
#include "core/field_codes.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/services/field_texts.h"
#include "core/short_set.h"
#include "core/str_compare.h"
#include "core/str_numbers.h"
#include "core/tagged_record.h"
#include "tools/soundex.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr int16_t kFieldTextMax = 450;  // event places and memos, fact texts
constexpr int16_t kStoredTextMax = 255; // stored texts of a record (names, titles)
constexpr int32_t kPersonBuffer = 5000;
constexpr int16_t kImagePartCaption = 1, kImagePartPath = 6;
constexpr FieldCode kSoundex = 0x8002;
constexpr int16_t kPrepareOther = 2;

int16_t KindOf(FieldCode code) {
  return static_cast<int16_t>(code >> 12);
}
int16_t NumberOf(FieldCode code) {
  return static_cast<int16_t>(code & 0xFFF);
}

// A text of the record as the criteria see it: normalised, in a buffer of its own.
struct Normalised {
  char text[LISTVIEW_FIELD_SIZE];
  explicit Normalised(const char* from, size_t most = sizeof(text) - 1) {
    size_t n = strnlen(from, most);
    std::memcpy(text, from, n);
    text[n] = 0;
    FindNormalizeText(text);
  }
};

int16_t MatchRaw(const FindCriterion& c, const char* raw) {
  Normalised n(raw);
  return FindMatchText(c, n.text);
}

// The item in tag of a loaded record, read into a buffer the matching keeps for the program's
// life (every record's every item passes through it, so none is allocated one by one); h is
// 0 when the slot is empty. One Item at a time.
struct Item {
  MemHandle h = 0;
  static inline bool gLive = false;
  Item(MemHandle rec, int tag) {
    assert(!gLive && "one item at a time");
    gLive = true;
    // Freed at exit with the other statics, so a leak check at the end finds nothing held.
    static MemOwned kept(MemAlloc(REC_MAX_LENGTH + 1));
    MemHandle scratch = kept.get();
    if (!scratch) return;
    int16_t length = 0;
    {
      MemLocked<uint8_t> p(scratch);
      length = RecGetBytes(rec, static_cast<int16_t>(tag), REC_MAX_LENGTH, p.get());
      if (length < ITEM_HEADER_SIZE) return;
      // The field holds all there is of the item, whatever its header claims.
      int16_t used = 0;
      std::memcpy(&used, p.get(), 2);
      used = std::clamp<int16_t>(used, static_cast<int16_t>(ITEM_HEADER_SIZE), length);
      std::memcpy(p.get(), &used, 2);
    }
    h = scratch;
  }
  ~Item() { gLive = false; }
  Item(const Item&) = delete;
  Item& operator=(const Item&) = delete;
  int16_t Field() const {
    int16_t id = 0;
    ItemGetPart(h, 0, 2, &id);
    return id;
  }
  void Text(int16_t part, char (&out)[kFieldTextMax + 1]) const {
    int16_t got = ItemGetPart(h, part, kFieldTextMax, out);
    out[got > 0 ? got : 0] = 0;
  }
};

int16_t MatchEventPart(const FindCriterion& c, const Item& item, int16_t part) {
  if (part == 1) {
    DateEntry date{};
    ItemGetDate(item.h, 1, &date);
    return FindMatchDate(c, date.value,
                         DateKindOf(date.value) == DATE_KIND_TEXT ? date.text : nullptr);
  }
  char text[kFieldTextMax + 1];
  item.Text(part, text);
  return MatchRaw(c, text);
}

// The fact, event or note items of the field: any one matching is enough. found tells whether
// the record has an item of the field at all.
int16_t MatchItems(MemHandle rec, const FindCriterion& c, bool& found) {
  auto code = static_cast<FieldCode>(c.field);
  int16_t kind = KindOf(code), field = NumberOf(code);
  int first = TAG_NOTES, slots = ITEM_NOTE_SLOTS;
  if (kind == 2) first = TAG_FACTS, slots = ITEM_FACT_SLOTS;
  if (kind >= 3 && kind <= 5) first = TAG_EVENTS, slots = ITEM_EVENT_SLOTS;
  for (int n = 0; n < slots; ++n) {
    Item item(rec, first + n);
    if (!item.h) break;
    if (item.Field() != field) continue;
    found = true;
    if (kind == 2) {
      char text[kFieldTextMax + 1];
      item.Text(1, text);
      if (MatchRaw(c, text)) return 1;
    } else if (kind == 6) {
      int32_t textId = 0;
      ItemGetPart(item.h, 1, 4, &textId);
      if (FindMatchMemo(c, textId)) return 1;
    } else if (MatchEventPart(c, item, static_cast<int16_t>(kind - 2))) {
      return 1;
    }
  }
  return 0;
}

int16_t MatchStored(MemHandle rec, const FindCriterion& c, int16_t tag) {
  char text[kStoredTextMax + 1] = "";
  RecGetString(rec, tag, text, kStoredTextMax);
  return MatchRaw(c, text);
}

// The first names of children: of the family's own (familyRec given), or of every spouse
// family of the person.
int16_t MatchChildNames(MemHandle familyRec, const FindCriterion& c) {
  MemOwned child(MemAlloc(kPersonBuffer));
  if (!child) return 0;
  for (int n = 0; n < LINK_MAX_CHILDREN; ++n) {
    int32_t link = 0;
    RecGetLong(familyRec, static_cast<int16_t>(TAG_CHILDREN + n), &link);
    auto id = static_cast<int32_t>(static_cast<uint32_t>(link) & LINK_ID_MASK);
    if (link == 0 || id == 0) break;
    if (!ListRecordExists(REC_PERSON, id) || ListReadRecord(REC_PERSON, child.get(), id) != 0)
      continue;
    if (MatchStored(child.get(), c, TAG_FIRST_NAME)) return 1;
  }
  return 0;
}

int16_t MatchPersonChildren(MemHandle personRec, const FindCriterion& c) {
  int32_t self = ListGetCurrent(REC_PERSON), selfFamily = ListGetCurrent(REC_FAMILY);
  MemOwned family(MemAlloc(1000));
  int16_t hit = 0;
  for (int n = 0; family && !hit && n < LINK_MAX_SPOUSES; ++n) {
    int32_t f = 0;
    RecGetLong(personRec, static_cast<int16_t>(TAG_SPOUSES + n), &f);
    if (f <= 0) break;
    if (!ListRecordExists(REC_FAMILY, f) || ListReadRecord(REC_FAMILY, family.get(), f) != 0)
      continue;
    hit = MatchChildNames(family.get(), c);
  }
  // The lookups moved the lists' current records: the person's rows that follow read his.
  if (self > 0) ListReadRecord(REC_PERSON, 0, self);
  if (selfFamily > 0) ListReadRecord(REC_FAMILY, 0, selfFamily);
  return hit;
}

int16_t MatchImages(MemHandle familyRec, const FindCriterion& c, int16_t part, bool& found) {
  for (int n = 0; n < ITEM_IMAGE_SLOTS; ++n) {
    Item item(familyRec, TAG_IMAGES + n);
    if (!item.h) break;
    found = true;
    char text[kFieldTextMax + 1];
    item.Text(part, text);
    if (MatchRaw(c, text)) return 1;
  }
  return 0;
}

int16_t MatchComputed(MemHandle rec, const FindCriterion& c, bool family) {
  char text[LISTVIEW_FIELD_SIZE] = "";
  int16_t n = NumberOf(static_cast<FieldCode>(c.field));
  int32_t value =
      family ? ListViewComputeFamilyField(rec, n, text) : ListViewComputePersonField(rec, n, text);
  switch (FieldCodeGetClass(static_cast<FieldCode>(c.field))) {
  case FIELD_CLASS_DATE: {
    // -1 is a column that cannot be computed for him: no date.
    if (!family) return FindMatchDate(c, value == -1 ? 0 : static_cast<DateValue>(value));
    DateEntry date{};
    DateParseQuiet(text, &date, 0, 1);
    return FindMatchDate(c, date.value,
                         DateKindOf(date.value) == DATE_KIND_TEXT ? date.text : nullptr);
  }
  case FIELD_CLASS_NUMBER: return FindMatchNumber(c, value);
  case FIELD_CLASS_CHECK: return FindMatchCheck(c, value);
  default: return MatchRaw(c, text);
  }
}

int16_t MatchFlag(MemHandle personRec, const FindCriterion& c) {
  MemOwned set(ShortSetLoad(personRec, TAG_FLAGS));
  int16_t has = set ? ShortSetHas(set.get(), NumberOf(static_cast<FieldCode>(c.field))) : 0;
  return FindMatchCheck(c, has);
}

// One row against the record.
int16_t MatchRow(MemHandle rec, const FindCriterion& c, int16_t families) {
  auto code = static_cast<FieldCode>(c.field);
  int16_t n = NumberOf(code);
  switch (KindOf(code)) {
  case 2:
  case 3:
  case 4:
  case 5:
  case 6: {
    bool found = false;
    if (MatchItems(rec, c, found)) return 1;
    // "Is" with nothing typed also finds the records that lack the field altogether.
    return !found && c.op == FIND_OP_IS && c.value[0] == 0 ? 1 : 0;
  }
  case 7: return MatchStored(rec, c, n);
  case 8: return families ? 0 : MatchComputed(rec, c, false);
  case 9:
    if (families) return 0;
    if (n == 1) return MatchPersonChildren(rec, c);
    if (n == 2) return FindMatchAnyField(rec, c, 0);
    return 0;
  case 10: return families ? 0 : MatchFlag(rec, c);
  case 11: return families ? MatchComputed(rec, c, true) : 0;
  case 12: {
    if (!families) return 0;
    bool found = false;
    switch (n) {
    case 1: return MatchChildNames(rec, c);
    case 2: return MatchImages(rec, c, kImagePartPath, found);
    case 3: return MatchImages(rec, c, kImagePartCaption, found);
    case 4: return FindMatchAnyField(rec, c, 1);
    default: return 0;
    }
  }
  case 13: return families ? FindMatchNumber(c, FamilyRecCountChildren(rec, n)) : 0;
  default: return 0;
  }
}

// Year, month, day and qualifier of a date value, most significant first.
void Components(DateValue v, uint32_t (&out)[4]) {
  out[0] = v >> 18;
  out[1] = (v >> 14) & 0xF;
  out[2] = (v >> 8) & 0x3F;
  out[3] = (v >> 5) & 7;
}

int16_t MatchEventTexts(MemHandle rec, const FindCriterion& c, int first, int slots) {
  for (int n = 0; n < slots; ++n) {
    Item item(rec, first + n);
    if (!item.h) break;
    for (int16_t part = 1; part <= 3; ++part)
      if (MatchEventPart(c, item, part)) return 1;
  }
  return 0;
}

} // namespace

int16_t FindNormalizeText(char* text) {
  // Every text of every record passes through here: one table lookup a character.
  static const std::array<unsigned char, 256> kFolded = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) {
      auto from = static_cast<unsigned char>(c);
      if (from == 0x91 || from == 0x92) from = '\'';
      if (from == 0x93 || from == 0x94) from = '"';
      t[static_cast<size_t>(c)] = CharsToUpper(from);
    }
    return t;
  }();
  int16_t n = 0;
  for (char* p = text; *p; ++p, ++n)
    *p = static_cast<char>(kFolded[static_cast<unsigned char>(*p)]);
  return n;
}

int16_t FindMatchText(const FindCriterion& c, const char* text) {
  switch (c.op) {
  case FIND_OP_IS: return std::strcmp(text, c.value) == 0;
  case FIND_OP_IS_NOT: return std::strcmp(text, c.value) != 0;
  case FIND_OP_BEFORE: return std::strcmp(text, c.value) < 0;
  case FIND_OP_AFTER: return std::strcmp(text, c.value) > 0;
  case FIND_OP_CONTAINS: return std::strstr(text, c.value) != nullptr;
  case FIND_OP_NOT_CONTAINS: return std::strstr(text, c.value) == nullptr;
  case FIND_OP_STARTS_WITH: return StrStartsWithNoCase(text, c.value) != 0;
  default: return 0;
  }
}

int16_t FindMatchNumber(const FindCriterion& c, int32_t value) {
  switch (c.op) {
  case FIND_OP_EQUAL: return value == c.prepared;
  case FIND_OP_NOT_EQUAL: return value != c.prepared;
  case FIND_OP_LESS: return value < c.prepared;
  case FIND_OP_MORE: return value > c.prepared;
  default: return 0;
  }
}

int16_t FindMatchCheck(const FindCriterion& c, int32_t value) {
  if (c.op == FIND_OP_YES) return value != 0;
  if (c.op == FIND_OP_NO) return value == 0;
  return 0;
}

int16_t FindMatchDate(const FindCriterion& c, DateValue value, const char* textDate) {
  // The record's date as the user sees it, for the text operators.
  auto asText = [&](char(&out)[DATE_FORMAT_SIZE]) {
    out[0] = 0;
    if (!value) return;
    DateEntry entry;
    entry.value = value;
    entry.text[0] = 0;
    if (textDate) std::snprintf(entry.text, sizeof entry.text, "%s", textDate);
    DateFormat(out, &entry, gDateStyle, 0);
    FindNormalizeText(out);
  };
  char text[DATE_FORMAT_SIZE];
  if (c.op >= FIND_OP_CONTAINS) {
    asText(text);
    return FindMatchText(c, text);
  }
  if (c.op < FIND_OP_IS || c.op > FIND_OP_AFTER) return 0;
  auto wanted = static_cast<DateValue>(c.prepared);
  if ((c.op == FIND_OP_BEFORE || c.op == FIND_OP_AFTER) && (value == 0 || wanted == 0)) return 0;
  if (wanted != 0 && DateKindOf(wanted) == DATE_KIND_TEXT) {
    asText(text);
    return FindMatchText(c, text);
  }
  if (wanted == 0) return c.op == FIND_OP_IS ? value == 0 : (c.op == FIND_OP_IS_NOT && value != 0);
  uint32_t want[4], have[4];
  Components(wanted, want);
  Components(value, have);
  bool anyEqual = false, allEqual = true;
  int16_t order = 0; // at the first given component that differs: -1 the record's is smaller
  for (int i = 0; i < 4; ++i) {
    if (want[i] == 0) continue;
    if (have[i] == want[i]) {
      anyEqual = true;
      continue;
    }
    allEqual = false;
    if (order == 0) order = have[i] < want[i] ? -1 : 1;
  }
  switch (c.op) {
  case FIND_OP_IS: return allEqual;
  case FIND_OP_IS_NOT: return !anyEqual;
  case FIND_OP_BEFORE: return order < 0;
  default: return order > 0;
  }
}

int16_t FindMatchMemo(const FindCriterion& c, int32_t n) {
  if (n <= 0) return 0;
  int32_t length = ListTextLength(REC_TEXT, n);
  if (length <= 0) return 0;
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int32_t got = ListReadText(REC_TEXT, n, text.data(), length);
  if (got <= 0) return 0;
  text.resize(strnlen(text.c_str(), static_cast<size_t>(got)));
  // Bold and italic marks are the note's look, not its words.
  text.resize(static_cast<size_t>(MarkStrip(text.data(), static_cast<int32_t>(text.size()))));
  if (text.empty()) return 0;
  FindNormalizeText(text.data());
  return FindMatchText(c, text.c_str());
}

int16_t FindMatchAnyField(MemHandle rec, const FindCriterion& c, int16_t families) {
  if (families) {
    // The couple's two events: how they came together, and how it ended.
    for (int which = 0; which < 2; ++which) {
      Item item(rec, TAG_MARRIAGE + which);
      if (!item.h) continue;
      for (int16_t part = 1; part <= 3; ++part)
        if (MatchEventPart(c, item, part)) return 1;
    }
  } else {
    for (int16_t tag :
         {TAG_FIRST_NAME, TAG_LAST_NAME, TAG_PREFIX_TITLE, TAG_SUFFIX_TITLE, TAG_USER_ID})
      if (MatchStored(rec, c, tag)) return 1;
  }
  if (MatchEventTexts(rec, c, TAG_EVENTS, ITEM_EVENT_SLOTS)) return 1;
  if (!families)
    for (int n = 0; n < ITEM_FACT_SLOTS; ++n) {
      Item item(rec, TAG_FACTS + n);
      if (!item.h) break;
      char text[kFieldTextMax + 1];
      item.Text(1, text);
      if (MatchRaw(c, text)) return 1;
    }
  for (int n = 0; n < ITEM_NOTE_SLOTS; ++n) {
    Item item(rec, TAG_NOTES + n);
    if (!item.h) break;
    int32_t textId = 0;
    ItemGetPart(item.h, 1, 4, &textId);
    if (FindMatchMemo(c, textId)) return 1;
  }
  return 0;
}

int16_t FindMatchRecord(MemHandle rec, std::span<const FindCriterion, FIND_ROWS> criteria,
                        int16_t families) {
  for (const FindCriterion& c : criteria) {
    if (!c.used) break;
    if (!MatchRow(rec, c, families)) return 0;
  }
  return 1;
}

void FindPrepareCriterion(FindCriterion& c) {
  c.value[sizeof c.value - 1] = 0;
  FindNormalizeText(c.value);
  auto code = static_cast<FieldCode>(c.field);
  switch (FieldCodeGetClass(code)) {
  case FIELD_CLASS_DATE: {
    DateEntry date{};
    DateParseQuiet(c.value, &date, 0, 1);
    c.prepared = static_cast<int32_t>(date.value);
    break;
  }
  case FIELD_CLASS_NUMBER:
    if (code == kSoundex) {
      char four[5] = {};
      std::memcpy(four, c.value, strnlen(c.value, 4));
      c.prepared = static_cast<int32_t>(SoundexPackText(four));
    } else {
      c.prepared = StrToLong(c.value);
    }
    break;
  default: c.prepared = kPrepareOther; break;
  }
}
