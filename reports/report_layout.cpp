// Layout records, their default layouts from the string table, the field selection read by
// the report builders, and the name lists of the named entries.
#include "reports/report_layout.h"

#include "core/call_trace.h"
#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/res_strings.h"
#include "core/services/card.h"
#include "core/store.h"
#include "core/str_numbers.h"
#include "core/value_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The extra bytes stay zero, so whatever the stored length, the entries are followed by one whose
// section is 0 and a missing record still has a full 176-byte header to read.
constexpr int32_t READ_SPARE = 500;
constexpr int16_t STR_DEFAULTS = 2600;
constexpr int MAX_DEFAULTS = 10;
constexpr int MAX_PIECES = 199;
constexpr int MAX_TAGS = 24;
constexpr int16_t COUPLE_MARRIAGE = 14;
constexpr int16_t COUPLE_DIVORCE = 19;
// Lies inside the reserved bytes 100 to 131 of ReportLayout, so it has no named field to go
// through.
constexpr int32_t INFO_OFFSET = 124;
constexpr int16_t KIND_CASCADING = 120;
// A web style's record and the fields a default sets (the web writer reads the same bytes).
constexpr int16_t STYLE_BYTES = 206;
constexpr size_t STYLE_TEXT_COLOR = 2;
// The background text fills bytes 6 to 37, right up to the rule at 38, so its size can't grow
// without moving the fields after it.
constexpr size_t STYLE_BACKGROUND = 6;
constexpr size_t STYLE_BACKGROUND_SIZE = 32;
constexpr size_t STYLE_RULE = 38;

void PutShort(uint8_t* at, int16_t value) {
  std::memcpy(at, &value, sizeof value);
}

// Where the entries of a layout block end: the index of its ending entry, bounded by the
// block and by LAYOUT_MAX_FIELDS. A walk also stops at a section no page knows.
int32_t CountEntries(std::span<const uint8_t> bytes, bool anySection) {
  if (bytes.size() < static_cast<size_t>(LAYOUT_HEADER_BYTES)) return 0;
  // Counts whole entries only; a 1,000-byte block has room for (1000 - 176) / 8 = 103, the ending
  // one included.
  size_t room = (bytes.size() - LAYOUT_HEADER_BYTES) / sizeof(LayoutField);
  int32_t n = 0;
  for (; n < LAYOUT_MAX_FIELDS && static_cast<size_t>(n) < room; ++n) {
    LayoutField f;
    std::memcpy(&f, bytes.data() + LAYOUT_HEADER_BYTES + n * sizeof f, sizeof f);
    if (f.section == 0) break;
    // Sizing passes anySection so that entries of an unknown section are still written back, while
    // the readers stop there.
    if (!anySection && f.section != LAYOUT_PERSON && f.section != LAYOUT_SPOUSE &&
        f.section != LAYOUT_CHILDREN && f.section != LAYOUT_FAMILY)
      break;
  }
  return n;
}

LayoutField EntryAt(std::span<const uint8_t> bytes, int32_t n) {
  LayoutField f;
  std::memcpy(&f, bytes.data() + LAYOUT_HEADER_BYTES + n * sizeof f, sizeof f);
  return f;
}

bool EntryChecked(const LayoutField& f) {
  // The readers test the checked short and the one after it as one 32-bit value.
  return f.checked != 0 || f.reserved != 0;
}

// The span covers the whole block, not just the stored text, so the walks depend on the ending
// entry to stop before the spare bytes. A null pointer gives an empty span, which counts as no
// entries.
std::span<const uint8_t> BlockBytes(MemHandle h, const uint8_t* p) {
  return {p, p ? MemSize(h) : 0};
}

// Empty parts are kept, so "a||b" gives "a", "" and "b", and an empty text gives one empty part.
// Part positions therefore stay meaningful, and the result has at least one element.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

// Works by exclusion: a kind not named here counts as a layout kind. A new kind whose list holds
// something else must be added, or LayoutLoadNameList would write default layouts into its empty
// list.
bool IsLayoutKind(int16_t kind) {
  return kind != NAMED_SOURCE_FIELDS && kind != NAMED_SOURCE_TYPES && kind != NAMED_USER_LOGS &&
         kind != NAMED_MARKED_SETS && kind != NAMED_FIND_PRESETS && kind != REPORT_CARD_VIEW;
}

} // namespace

MemHandle LayoutReadRecord(int32_t number) {
  int32_t length = number > 0 ? ListTextLength(REC_LAYOUT, number) : -1;
  if (length < 0) length = 0;
  MemHandle h = MemAlloc(static_cast<uint32_t>(length + READ_SPARE));
  if (!h) return 0;
  if (length > 0) {
    MemLocked<char> p(h);
    // A read that comes back with another length is wiped, so the caller gets a blank layout and
    // not a half-filled one.
    if (ListReadText(REC_LAYOUT, number, p.get(), length) != length)
      std::memset(p.get(), 0, static_cast<size_t>(length));
  }
  return h;
}

int16_t LayoutGetSize(MemHandle layout) {
  if (!layout) return 0;
  MemLocked<uint8_t> p(layout);
  auto bytes = BlockBytes(layout, p.get());
  if (bytes.size() < 2) return 0;
  int16_t kind;
  std::memcpy(&kind, bytes.data(), sizeof kind);
  if (kind == LAYOUT_STYLE_KIND) return STYLE_BYTES;
  // The extra 8 is the ending entry: three entries give 176 + 8 + 24 = 208. The full 2,000 entries
  // give 16,184, which still fits the short returned.
  return static_cast<int16_t>(LAYOUT_HEADER_BYTES + 8 + 8 * CountEntries(bytes, true));
}

int32_t LayoutWriteRecord(MemHandle layout, int32_t number) {
  int16_t size = LayoutGetSize(layout);
  // A null or tiny block has size 0: nothing is written and the number comes back as given. For a
  // new record that is 0, which LayoutLoadNameList takes as a stop.
  if (size < 2) return number;
  MemLocked<char> p(layout);
  if (static_cast<uint32_t>(size) > MemSize(layout)) return -1; // a style block cut short
  return ListWriteText(REC_LAYOUT, number, p.get(), size);
}

void LayoutSetKind(MemHandle layout, int16_t kind) {
  if (!layout || MemSize(layout) < static_cast<uint32_t>(LAYOUT_HEADER_BYTES)) return;
  MemLocked<ReportLayout> p(layout);
  p->kind = kind;
  // LayoutParseDefault sets the same pair of values for a kind; keep the two in step.
  p->generationsDefault = kind == KIND_CASCADING ? 4 : 6;
}

int16_t LayoutGetInfo(int32_t number, int16_t what) {
  if (number <= 0) return 0;
  MemHandle h = LayoutReadRecord(number);
  if (!h) return 0;
  int16_t answer = 0;
  {
    // The inner block ends the lock before MemFree is called on the handle.
    MemLocked<uint8_t> p(h);
    auto bytes = BlockBytes(h, p.get());
    if (what == 2) {
      answer = CountEntries(bytes, false) > 0 ? 2 : 1;
    } else if (what == 1) {
      // Needs no length check, since even a missing record is read into a block of 500 bytes.
      std::memcpy(&answer, bytes.data() + INFO_OFFSET, sizeof answer);
    }
  }
  MemFree(h);
  return answer;
}

// The kind's string holds all its defaults as pieces split by '|', a piece starting with T opening
// the next one. With "|T,Short|P,a|T,Long|C,b" and n = 1, the counter reaches 1 at "T,Long", so
// the name is "Long" and only the children field b is taken. The header is built up over what the
// block already holds, hence the need for a zero-filled one.
int16_t LayoutParseDefault(MemHandle layout, int16_t kind, char* nameOut, int16_t n) {
  if (nameOut) nameOut[0] = 0;
  // The 8 bytes beyond the header guarantee room for one entry, which keeps the unsigned
  // subtraction in maxEntries from going below zero.
  if (!layout || MemSize(layout) < static_cast<uint32_t>(LAYOUT_HEADER_BYTES + 8)) return 0;
  char text[RES_STRING_MAX + 1];
  if (ResLoadString(text, STR_DEFAULTS, static_cast<int16_t>(kind - 100)) <= 0) return 0;
  std::vector<std::string> pieces = Split(text, '|');
  MemLocked<uint8_t> p(layout);
  size_t room = MemSize(layout);
  int counter = -1;
  bool found = false;
  int32_t cursor = 0; // entries written
  size_t maxEntries =
      std::min<size_t>(LAYOUT_MAX_FIELDS, (room - LAYOUT_HEADER_BYTES) / sizeof(LayoutField) - 1);
  for (size_t i = 1; i < pieces.size() && i <= MAX_PIECES; ++i) {
    const std::string& piece = pieces[i];
    if (piece.empty()) continue;
    if (piece[0] == 'T') {
      ++counter;
      if (counter > n) break;
    }
    // Pieces ahead of the first T leave the counter at -1 and are passed over, as are those of
    // earlier defaults.
    if (counter != n) continue;
    std::vector<std::string> parts = Split(piece, ',');
    auto number = [&]() { return parts.size() > 1 ? StrToShort(parts[1].c_str()) : 0; };
    if (kind == LAYOUT_STYLE_KIND) {
      if (room < static_cast<size_t>(STYLE_BYTES)) return 0;
      uint8_t* style = p.get();
      switch (piece[0]) {
      case 'T': PutShort(style, kind); break;
      case 'b':
        // Cleared first and filled with at most 31 bytes, so the text always ends in a zero.
        std::memset(style + STYLE_BACKGROUND, 0, STYLE_BACKGROUND_SIZE);
        if (parts.size() > 1)
          std::memcpy(style + STYLE_BACKGROUND, parts[1].data(),
                      std::min(parts[1].size(), STYLE_BACKGROUND_SIZE - 1));
        break;
      case 'c': PutShort(style + STYLE_TEXT_COLOR, number()); break;
      case 'l': PutShort(style + STYLE_RULE, number()); break;
      default: break;
      }
    } else {
      ReportLayout head;
      // Copied out and back for every piece, so each adds to the switches set by the pieces before
      // it.
      std::memcpy(&head, p.get(), sizeof head);
      int16_t section = 0;
      switch (piece[0]) {
      case 'T':
        head.kind = kind;
        head.generationsDefault = kind == KIND_CASCADING ? 4 : 6;
        if (kind == 110 || kind == 111 || kind == 116) head.notesLast = 1;
        if (kind == 116) head.excludeEmpty = 1, head.indent = 7;
        break;
      case 'n': head.nameSetup = number(); break;
      case 'e': head.childrenSwitch = 1; break;
      case 'x':
        if (number() == 1) head.excludeEmpty = 1;
        break;
      case 'P': section = LAYOUT_PERSON; break;
      case 'S': section = LAYOUT_SPOUSE; break;
      case 'C': section = LAYOUT_CHILDREN; break;
      case 'F': section = LAYOUT_FAMILY; break;
      default: break;
      }
      std::memcpy(p.get(), &head, sizeof head);
      // Pieces that only set a switch leave section at 0 and skip this loop.
      for (size_t t = 1; section && t < parts.size() && t <= MAX_TAGS; ++t) {
        if (static_cast<size_t>(cursor) >= maxEntries) break;
        int16_t found_kind = 0;
        int16_t id = FieldFindByTag(&found_kind, parts[t].c_str());
        if (id == 0) continue; // a definition the file no longer has
        // Catalogue ids 14 and 19 are stored as the layouts' own ids 5 and 6, so a layout built
        // from a default holds the pseudo ids.
        if (id == COUPLE_MARRIAGE) id = LAYOUT_PSEUDO_MARRIAGE;
        if (id == COUPLE_DIVORCE) id = LAYOUT_PSEUDO_DIVORCE;
        LayoutField f{section, id, 1, 0};
        std::memcpy(p.get() + LAYOUT_HEADER_BYTES + cursor * sizeof f, &f, sizeof f);
        ++cursor;
        // The end is rewritten after each entry, so the list is properly ended wherever the loop
        // stops; maxEntries holds back one place for it.
        LayoutField end{};
        std::memcpy(p.get() + LAYOUT_HEADER_BYTES + cursor * sizeof end, &end, sizeof end);
      }
    }
    if (piece[0] == 'T') {
      found = true;
      if (nameOut) {
        // The name starts after "T," and is cut from the whole piece, not from the split parts, so
        // commas in it survive.
        std::string name = piece.size() > 2 ? piece.substr(2) : std::string();
        std::snprintf(nameOut, 256, "%s", name.c_str());
      }
    }
  }
  return found ? 1 : 0;
}

int16_t LayoutGetCheckedField(std::span<const uint8_t> layout, int16_t section, int16_t n) {
  int32_t count = CountEntries(layout, false);
  int16_t seen = 0;
  for (int32_t i = 0; i < count; ++i) {
    LayoutField f = EntryAt(layout, i);
    if (f.section != section || !EntryChecked(f)) continue;
    // With n = -1 this never matches, so the walk runs to the end and seen becomes the count.
    if (seen == n) return f.fieldId;
    ++seen;
  }
  return n == -1 ? seen : 0;
}

std::vector<int16_t> LayoutCheckedFields(std::span<const uint8_t> layout, int16_t section) {
  std::vector<int16_t> fields;
  int32_t count = CountEntries(layout, false);
  for (int32_t i = 0; i < count; ++i) {
    LayoutField f = EntryAt(layout, i);
    if (f.section == section && EntryChecked(f)) fields.push_back(f.fieldId);
  }
  return fields;
}

int16_t LayoutIsFieldChecked(std::span<const uint8_t> layout, int16_t section, int16_t fieldId) {
  int32_t count = CountEntries(layout, false);
  for (int32_t i = 0; i < count; ++i) {
    LayoutField f = EntryAt(layout, i);
    if (f.section == section && f.fieldId == fieldId && EntryChecked(f)) return 1;
  }
  return 0;
}

// Entries of other sections keep their order and move to the front, with the new rows behind them.
// That is harmless to the field readers here, which filter by section and depend only on the order
// within one.
int32_t LayoutStoreFields(MemHandle layout, int16_t section, std::span<const LayoutFieldRow> rows) {
  if (!layout) return -1;
  std::vector<LayoutField> kept;
  {
    // This lock must end before MemRealloc below, which may move the block; the kept entries are
    // copies for the same reason.
    MemLocked<uint8_t> p(layout);
    auto bytes = BlockBytes(layout, p.get());
    int32_t count = CountEntries(bytes, false);
    for (int32_t i = 0; i < count; ++i) {
      LayoutField f = EntryAt(bytes, i);
      if (f.section != section) kept.push_back(f);
    }
  }
  int32_t checked = 0;
  for (const LayoutFieldRow& row : rows) {
    // Rows past the limit are dropped and not counted as checked.
    if (kept.size() >= static_cast<size_t>(LAYOUT_MAX_FIELDS)) break;
    kept.push_back({section, row.fieldId, static_cast<int16_t>(row.checked ? 1 : 0), 0});
    checked += row.checked ? 1 : 0;
  }
  // Room for every entry and the ending one: a new layout's block starts at 1,000 bytes.
  size_t needed = LAYOUT_HEADER_BYTES + (kept.size() + 1) * sizeof(LayoutField);
  // Nothing has been written yet, so a failure here leaves the layout as it was. With 102 entries
  // the need is 176 + 103 * 8 = 1,000 bytes, so the 103rd makes a new block grow.
  if (MemSize(layout) < needed && !MemRealloc(layout, static_cast<uint32_t>(needed))) return -1;
  MemLocked<uint8_t> p(layout);
  uint8_t* at = p.get() + LAYOUT_HEADER_BYTES;
  if (!kept.empty()) std::memcpy(at, kept.data(), kept.size() * sizeof(LayoutField));
  // Older entries may remain behind this one, but no walk gets past it.
  std::memset(at + kept.size() * sizeof(LayoutField), 0, sizeof(LayoutField));
  return checked;
}

int16_t LayoutCheckNameExtras(uint8_t extras[6]) {
  // An extra named twice would leave another one out of the list for good.
  bool bad = false;
  unsigned seen = 0;
  for (int i = 0; i < NAME_EXTRA_COUNT; ++i) {
    int extra = extras[i] & 0x7F;
    // The range tests come first, so the shift is only made for 1 to 5. For 1, 2, 2, 4, 5 the
    // third position finds bit 2 already set and the whole set is reset.
    if (extra == 0 || extra > NAME_EXTRA_COUNT || (seen & (1u << extra))) bad = true;
    // The mask keeps the shift below 32 for values up to 127; such a value has already marked the
    // set as bad.
    seen |= 1u << (extra & 0x1F);
  }
  if (!bad) return 0;
  for (int i = 0; i < NAME_EXTRA_COUNT; ++i)
    extras[i] = static_cast<uint8_t>(i + 1);
  extras[NAME_EXTRA_COUNT] = 0;
  return 1;
}

int32_t LayoutNameListItem(int16_t kind, int16_t* type) {
  int16_t list = REC_LAYOUT;
  int32_t item = 0;
  switch (kind) {
  case NAMED_SOURCE_FIELDS:
  case NAMED_SOURCE_TYPES: break;
  case NAMED_USER_LOGS: list = REC_SETTING, item = 1; break;
  case NAMED_MARKED_SETS: list = REC_SETTING, item = 2; break;
  case NAMED_FIND_PRESETS: list = REC_SETTING, item = 3; break;
  default:
    // Kinds 101 to 152 map to items 1 to 52 of the layout list, so kind 122 is kept in item 22.
    // The cases above must come first, as 123, 128 and 129 fall in the same range.
    if (kind > 100 && kind <= 152) item = kind - 100;
    break;
  }
  if (type) *type = list;
  return item;
}

MemHandle LayoutLoadNameList(int16_t kind) {
  TraceCall("LayoutLoadNameList");
  int16_t type = 0;
  int32_t item = LayoutNameListItem(kind, &type);
  if (item == 0) return ValueListNew();
  MemHandle list = ValueListLoad(static_cast<uint32_t>(item), type, VALUE_LIST_IN_TEXT);
  if (list && ValueListCount(list) == 0 && kind == REPORT_CARD_VIEW) {
    // No person views yet: the built-in ones are stored and listed.
    for (int16_t n = 0; n < MAX_DEFAULTS; ++n) {
      MemHandle view = ViewLoad(0);
      char name[256] = "";
      // The first default that can't be built or saved ends the loop; the views made so far are
      // still listed.
      int32_t number = view && ViewBuildDefault(view, name, n) ? ViewSave(view, 0) : 0;
      if (view) MemFree(view);
      if (number <= 0 || ValueListInsert(list, -1, number, name)) break;
    }
    if (ValueListCount(list) > 0) LayoutStoreNameList(kind, list);
    return list;
  }
  // From here the list is empty and belongs to a layout kind.
  if (!list || ValueListCount(list) > 0 || !IsLayoutKind(kind)) return list;
  // A kind without layouts yet: its defaults are written, in one batch.
  int16_t writeThrough = gWriteThrough;
  // The loop below leaves by break and never by return, so the caller's setting is put back on
  // every path.
  StoreSetWriteThrough(0);
  for (int16_t n = 0; n < MAX_DEFAULTS; ++n) {
    // Each default gets a fresh block, since LayoutParseDefault would otherwise add to the
    // switches and entries of the one before.
    MemHandle block = MemAlloc(LAYOUT_DEFAULT_BYTES);
    if (!block) break;
    char name[256];
    int32_t number = -1;
    if (LayoutParseDefault(block, kind, name, n) && LayoutGetSize(block) > 0)
      number = LayoutWriteRecord(block, 0);
    MemFree(block);
    if (number <= 0) break;
    if (ValueListInsert(list, -1, number, name)) break;
  }
  // The list is stored after its records, so it names only numbers that were written, and still
  // inside the batch.
  if (ValueListCount(list) > 0) LayoutStoreNameList(kind, list);
  StoreSetWriteThrough(writeThrough);
  return list;
}

int16_t LayoutStoreNameList(int16_t kind, MemHandle list) {
  int16_t type = 0;
  int32_t item = LayoutNameListItem(kind, &type);
  if (item == 0 || !list) return 1;
  if (ValueListCount(list) == 0) {
    ValueListStore(static_cast<uint32_t>(item), type, list, VALUE_LIST_IN_TEXT);
    // The name lists share the layout list with the layouts themselves. Without the reservation, a
    // new layout taking the first free number could land on this item.
    ListReserveSlot(type, item);
    return 0;
  }
  return ValueListStore(static_cast<uint32_t>(item), type, list, VALUE_LIST_IN_TEXT) ==
                 static_cast<int32_t>(item)
             ? 0
             : 1;
}
