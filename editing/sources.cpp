// Source records: making and deleting them, their summary, the text a menu shows for one, a
// field as endnotes cite it, and the list of every source.
#include "editing/sources.h"
#include "editing/sources_internal.h"

#include "core/item_block.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/services/field_texts.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "tools/id_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Reads, creates and summarises source records and lists them. SourceRead loads a source into the
// shared buffer gPersonRec2, which SourceCreate, SourceUpdateSummary and SourceMenuText also use,
// so each of them replaces what was there. Writes go to the current record, which the preceding
// ListReadRecord sets. Texts are cut to the size of the caller's buffer, and a failed read gives
// an empty text or 0.
constexpr uint32_t DEF_BUFFER_SIZE = 1000;
constexpr int32_t SOURCE_LIST_STEP = 20;

// Cuts a long text and always adds the terminator. The size must be at least 1, as 0 would wrap
// round in the subtraction.
void CopyOut(const std::string& text, char* out, size_t size) {
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

} // namespace

std::string SourceItemText(MemHandle item, int16_t n, int16_t max) {
  std::vector<char> buffer(static_cast<size_t>(max) + 1, 0);
  int16_t got = ItemGetPart(item, n, max, buffer.data());
  // A negative count from a missing part becomes 0 and gives an empty string.
  buffer[static_cast<size_t>(std::clamp<int16_t>(got, 0, max))] = 0;
  return buffer.data();
}

int16_t SourceItemShort(MemHandle item, int16_t n) {
  int16_t value = 0;
  ItemGetPart(item, n, 2, &value);
  return value;
}

// On success the source is also the current record, so a ListWriteRecord that follows writes back
// to it. The buffer's content lasts only until its next use.
bool SourceRead(int32_t sourceId) {
  return sourceId > 0 && gPersonRec2 && ListRecordExists(REC_SOURCE, sourceId) &&
         ListReadRecord(REC_SOURCE, gPersonRec2, sourceId) == 0;
}

std::string SourceReadText(int32_t textId) {
  if (textId <= 0) return {};
  int32_t length = ListTextLength(REC_TEXT, textId);
  if (length <= 0) return {};
  std::vector<char> text(static_cast<size_t>(length) + 1, 0);
  int32_t got = ListReadText(REC_TEXT, textId, text.data(), length);
  if (got < 0) return {};
  // The count is limited to the buffer before the terminator is placed.
  text[static_cast<size_t>(std::min(got, length))] = 0;
  return text.data();
}

int32_t SourceCreate(int16_t typeId) {
  if (!gPersonRec2) return 0;
  int32_t id = 0;
  // The scan gives the number to use for a new record; below 1 there is none.
  if (ListScan(REC_SOURCE, nullptr, nullptr, nullptr, &id, nullptr, nullptr) != 0 || id < 1)
    return 0;
  // Clears whatever the shared buffer held, so the new source starts with nothing but its type.
  RecClear(gPersonRec2);
  if (RecSetShort(gPersonRec2, SOURCE_TAG_TYPE, typeId) != 0 ||
      ListReadRecord(REC_SOURCE, 0, id) != 0 || ListWriteRecord(REC_SOURCE, gPersonRec2) != 0)
    return 0;
  return id;
}

int16_t SourceBuildSummary(MemHandle rec, char* out) {
  std::string summary;
  for (int16_t k = 0; k < SOURCE_MAX_FIELDS; ++k) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(SOURCE_TAG_FIELDS + k)));
    if (!item) break;
    std::string text = SourceItemText(item.get(), 1, SOURCE_FIELD_TEXT_MAX);
    // Empty fields add no separator: "Smith", "" and "1900" give "Smith, 1900".
    if (!text.empty() && !summary.empty()) summary += ", ";
    summary += text;
    if (summary.size() > static_cast<size_t>(SOURCE_SUMMARY_LIMIT)) break;
  }
  int32_t memo = 0;
  RecGetLong(rec, SOURCE_TAG_MEMO, &memo);
  if (summary.size() < static_cast<size_t>(SOURCE_SUMMARY_LIMIT) && memo > 0) {
    // The memo fills what is left of the limit after the separator, so the whole stays within
    // it (before marks are removed).
    size_t room = SOURCE_SUMMARY_LIMIT - summary.size();
    // The separator takes two characters. With two or fewer left the memo gets none, and the test
    // keeps the unsigned subtraction from wrapping round.
    room = summary.empty() ? room : room > 2 ? room - 2 : 0;
    std::string text = SourceReadText(memo);
    text.resize(std::min(text.size(), room));
    // A line break reads ", ".
    std::replace(text.begin(), text.end(), '\r', ',');
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (!text.empty() && !summary.empty()) summary += ", ";
    summary += text;
  }
  std::vector<char> buffer(summary.begin(), summary.end());
  buffer.push_back(0);
  // Marks are removed in place and the text may get shorter, so it is ended again at the new
  // length.
  int32_t length = MarkStrip(buffer.data(), static_cast<int32_t>(summary.size()));
  buffer[static_cast<size_t>(length)] = 0;
  CopyOut(buffer.data(), out, SOURCE_SUMMARY_SIZE);
  return static_cast<int16_t>(std::strlen(out));
}

void SourceUpdateSummary(int32_t sourceId) {
  if (!SourceRead(sourceId)) return;
  char summary[SOURCE_SUMMARY_SIZE];
  SourceBuildSummary(gPersonRec2, summary);
  RecSetString(gPersonRec2, SOURCE_TAG_SUMMARY, summary);
  // Needs no positioning read: SourceRead made this source current, and building the summary reads
  // only text records in between.
  ListWriteRecord(REC_SOURCE, gPersonRec2);
}

void SourceMenuText(int32_t sourceId, char* out) {
  char summary[SOURCE_SUMMARY_SIZE] = "";
  // A source that cannot be read shows its number with an empty summary.
  if (SourceRead(sourceId)) RecGetString(gPersonRec2, SOURCE_TAG_SUMMARY, summary, 255);
  bool longer = std::strlen(summary) >= static_cast<size_t>(SOURCE_MENU_SUMMARY);
  char cut[SOURCE_MENU_SUMMARY + 1];
  CopyOut(summary, cut, sizeof cut);
  std::snprintf(out, SOURCE_MENU_TEXT_SIZE, "%ld %s%s", static_cast<long>(sourceId), cut,
                longer ? "..." : "");
}

int16_t SourceGetCiteField(MemHandle rec, int16_t fieldTag, char* textOut, int16_t* styleBits,
                           int16_t* quoted) {
  // Returns 0 when the source has no such field, leaving the outputs untouched; 1 when the field
  // is to be cited; and -1 when its definition excludes it, with the outputs still filled.
  MemOwned item(RecGetItem(rec, fieldTag));
  if (!item) return 0;
  CopyOut(SourceItemText(item.get(), 1, SOURCE_FIELD_TEXT_MAX), textOut, SOURCE_FIELD_TEXT_MAX + 1);
  int16_t style = 0, quotes = 0, excluded = 0;
  MemOwned def(MemAlloc(DEF_BUFFER_SIZE));
  int16_t fieldId = SourceItemShort(item.get(), 0);
  // Looking up the field's definition changes the current definition, so the caller's is noted
  // here and restored below.
  int32_t current = ListGetCurrent(REC_DEFINITION);
  if (def && fieldId > 0 && ListRecordExists(REC_DEFINITION, fieldId) &&
      ListReadRecord(REC_DEFINITION, def.get(), fieldId) == 0) {
    // For a field, these three tags are read as its style, its quotes flag and its exclusion flag,
    // whatever their names suggest.
    RecGetShort(def.get(), DEF_TAG_SHORT_NAME, &style);
    RecGetShort(def.get(), DEF_TAG_DATE_ABBREV, &quotes);
    RecGetShort(def.get(), DEF_TAG_MEMO_ABBREV, &excluded);
  }
  if (current > 0) ListReadRecord(REC_DEFINITION, 0, current);
  // Styles 1 to 3 become single bits: 3 gives 1 << 2 = 4. Other values give no style.
  if (styleBits) *styleBits = style >= 1 && style <= 3 ? static_cast<int16_t>(1 << (style - 1)) : 0;
  if (quoted) *quoted = quotes;
  return excluded ? -1 : 1;
}

MemHandle SourceListAll() {
  MemHandle list = IdListCreate(SOURCE_LIST_STEP);
  if (!list) return 0;
  {
    MemLocked<IdListHeader> header(list);
    header->listKind = IDLIST_KIND_SOURCES;
  }
  int32_t last = 0;
  ListScan(REC_SOURCE, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  for (int32_t id = 1; id <= last; ++id) {
    if (!ListRecordExists(REC_SOURCE, id)) continue;
    // A failed append gives up the whole list, so the caller gets either all sources or 0.
    if (IdListAppend(list, IDLIST_SOURCE | static_cast<uint32_t>(id)) < 0) {
      IdListFree(list);
      return 0;
    }
  }
  return list;
}
