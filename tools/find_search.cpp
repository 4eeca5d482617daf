// Running a Find Anything search over every person or family, the criteria as the text of a
// saved preset, and the presets and marked sets as items of the settings list.
#include "tools/find_anything.h"

#include "core/field_codes.h"
#include "core/list.h"
#include "core/record_tags.h"
#include "core/services/messages.h"
#include "core/services/progress.h"
#include "core/str_numbers.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "platform/os_system.h"
#include "tools/id_list.h"
#include "tools/name_index.h"
#include "tools/prev_lists.h"
#include "tools/shared_numbers.h"
#include "ui/ctl_basics.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int16_t PROGRESS_FINDING = 18;
constexpr int32_t kProgressEvery = 20;
constexpr int32_t kRecordBuffer = 5000;
constexpr int32_t kFirstPresetItem = 2;
// A row whose value holds a line break or a backslash is written with this after its
// operator and the value escaped; every other row reads as it always did.
constexpr char kEscapedRow = '~';

using Rows = std::array<FindCriterion, FIND_ROWS>;

FindCriterion Row(int16_t field, int16_t op, int16_t used) {
  FindCriterion c{};
  c.field = field;
  c.op = op;
  c.used = used;
  return c;
}

bool NeedsEscape(const char* value) {
  return std::strpbrk(value, "\r\n\\") != nullptr;
}

std::string Escaped(const char* value) {
  std::string out;
  for (const char* p = value; *p; ++p) {
    switch (*p) {
    case '\r': out += "\\r"; break;
    case '\n': out += "\\n"; break;
    case '\\': out += "\\\\"; break;
    default: out += *p;
    }
  }
  return out;
}

std::string Unescaped(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '\\' && i + 1 < value.size()) {
      char next = value[i + 1];
      if (next == 'r' || next == 'n' || next == '\\') {
        out += next == 'r' ? '\r' : next == 'n' ? '\n' : '\\';
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

void SetValue(FindCriterion& c, std::string_view value) {
  size_t n = std::min<size_t>(value.size(), FIND_VALUE_PRESET_MAX);
  std::memset(c.value, 0, sizeof c.value);
  std::memcpy(c.value, value.data(), n);
}

// One row of a criteria text: "field|operator|value", the value running to the row's end.
void ParseRow(std::string_view row, FindCriterion& c) {
  size_t bar1 = row.find('|');
  std::string field(row.substr(0, bar1));
  c.field = static_cast<int16_t>(StrHexToLong(field.c_str()));
  c.op = 0;
  SetValue(c, "");
  if (bar1 != std::string_view::npos) {
    std::string_view rest = row.substr(bar1 + 1);
    size_t bar2 = rest.find('|');
    std::string op(rest.substr(0, bar2));
    c.op = StrToShort(op.c_str());
    std::string_view value = bar2 == std::string_view::npos ? "" : rest.substr(bar2 + 1);
    if (!op.empty() && op.back() == kEscapedRow)
      SetValue(c, Unescaped(value));
    else
      SetValue(c, value);
  }
  c.used = 1;
}

bool DefinitionExists(int32_t id) {
  return id > 0 && ListRecordExists(REC_DEFINITION, id) != 0;
}

bool FieldExists(FieldCode code) {
  int32_t n = code & 0xFFF;
  switch (code >> 12) {
  case 2:
  case 3:
  case 4:
  case 5:
  case 6:
  case 10: return DefinitionExists(n);
  case 7: return n > 0;
  case 8: return n >= 1 && n <= 21;
  case 9: return n == 1 || n == 2;
  case 11: return n >= 1 && n <= 16;
  case 12: return n >= 1 && n <= 4;
  case 13: return n >= 1 && n <= 14 && DefinitionExists(119 + n);
  default: return false;
  }
}

MemHandle PeopleList(const std::vector<int32_t>& ids) {
  auto count = static_cast<int32_t>(ids.size());
  MemOwned list(IdListCreate(count));
  if (!list) return 0;
  for (int32_t id : ids)
    if (IdListAppend(list.get(), IDLIST_PERSON | static_cast<uint32_t>(id)) < 0) return 0;
  MemLocked<IdListHeader> header(list.get());
  header->sortKind = 1;
  header->listKind = IDLIST_KIND_FOUND;
  header->familyFlag = 0;
  header->capacity = count;
  return list.release();
}

} // namespace

void FindDefaultCriteria(std::span<FindCriterion, FIND_ROWS> criteria, int16_t families) {
  if (families) {
    criteria[0] = Row(static_cast<int16_t>(0xB00E), FIND_OP_EQUAL, 1);
    criteria[1] = Row(static_cast<int16_t>(0xB010), FIND_OP_EQUAL, 0);
    criteria[2] = Row(static_cast<int16_t>(0xB004), FIND_OP_IS, 0);
    criteria[3] = Row(static_cast<int16_t>(0xB006), FIND_OP_EQUAL, 0);
  } else {
    criteria[0] = Row(0x7023, FIND_OP_CONTAINS, 1);
    criteria[1] = Row(0x701E, FIND_OP_CONTAINS, 0);
    criteria[2] = Row(0x7023, FIND_OP_CONTAINS, 0);
    criteria[3] = Row(0x7023, FIND_OP_IS, 0);
  }
}

MemHandle FindRunSearch(std::span<const FindCriterion, FIND_ROWS> criteria, int16_t families) {
  Rows rows;
  std::copy(criteria.begin(), criteria.end(), rows.begin());
  for (FindCriterion& c : rows)
    FindPrepareCriterion(c);
  int16_t type = families ? REC_FAMILY : REC_PERSON;
  int32_t last = 0;
  ListScan(type, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  MemOwned rec(MemAlloc(kRecordBuffer));
  if (!rec) return 0;

  std::vector<int32_t> found;
  bool cancelled = false;
  ProgressOpen(PROGRESS_FINDING, last, 1);
  for (int32_t id = 1; id <= last; ++id) {
    if (id % kProgressEvery == 0 && ProgressStep(id)) {
      cancelled = true;
      break;
    }
    if (!ListRecordExists(type, id) || ListReadRecord(type, rec.get(), id) != 0) continue;
    if (FindMatchRecord(rec.get(), rows, families)) found.push_back(id);
  }
  ProgressClose();
  if (cancelled) return 0;
  if (found.empty()) {
    MsgBoxShow(MSG_NO_MATCHES, 0);
    return 0;
  }
  if (!families) return PeopleList(found);

  // Families in the name order of the husbands, or of the wives where there is no husband.
  MemHandle pairs = IndexPairsCreate();
  if (!pairs) return 0;
  for (int32_t id : found) {
    if (ListReadRecord(REC_FAMILY, rec.get(), id) != 0) continue;
    int32_t husband = 0, wife = 0;
    RecGetLong(rec.get(), TAG_HUSBAND, &husband);
    RecGetLong(rec.get(), TAG_WIFE, &wife);
    IndexPairsAdd(pairs, husband ? husband : wife,
                  static_cast<int32_t>(IDLIST_FAMILY | static_cast<uint32_t>(id)));
  }
  MemHandle list = IndexPairsToList(pairs, IDLIST_KIND_FOUND);
  IndexPairsFree(pairs);
  return list;
}

MemHandle FindFormatCriteria(int16_t families, std::span<const FindCriterion, FIND_ROWS> criteria) {
  std::string text(1, families ? 'F' : 'P');
  for (const FindCriterion& c : criteria) {
    if (!c.used) break;
    char value[sizeof c.value + 1] = {};
    std::memcpy(value, c.value, strnlen(c.value, sizeof c.value));
    bool escape = NeedsEscape(value);
    char head[32];
    std::snprintf(head, sizeof head, "\r%x|%d%s|",
                  static_cast<unsigned>(static_cast<uint16_t>(c.field)), c.op, escape ? "~" : "");
    text += head;
    text += escape ? Escaped(value) : std::string(value);
  }
  MemHandle block = MemAlloc(static_cast<uint32_t>(text.size() + 1));
  if (!block) return 0;
  std::memcpy(MemLocked<char>(block).get(), text.c_str(), text.size() + 1);
  if (OsKeyIsDown(VK_SHIFT)) {
    // The criteria for another program: as data, and as plain text for the desktop.
    ClipOpen();
    ClipEmpty();
    ClipPutText(CF_DIF, text.c_str(), static_cast<int32_t>(text.size()));
    ClipPutText(CF_TEXT, text.c_str(), static_cast<int32_t>(text.size()));
    ClipClose();
  }
  return block;
}

int16_t FindCriteriaIsFamily(MemHandle text) {
  if (!text || MemSize(text) < 1) return 0;
  return MemLocked<const char>(text)[0] == 'F' ? 1 : 0;
}

int16_t FindParseCriteria(MemHandle text, std::span<FindCriterion, FIND_ROWS> criteria) {
  std::string all;
  if (text) {
    MemLocked<const char> p(text);
    all.assign(p.get(), strnlen(p.get(), MemSize(text)));
  }
  int16_t families = !all.empty() && all[0] == 'F' ? 1 : 0;
  std::string_view rest = all.size() > 2 ? std::string_view(all).substr(2) : std::string_view();
  for (int16_t r = 0; r < FIND_ROWS; ++r) {
    size_t cr = rest.find('\r');
    std::string_view row = rest.substr(0, cr);
    if (row.empty())
      criteria[r].used = 0;
    else
      ParseRow(row, criteria[r]);
    rest = cr == std::string_view::npos ? std::string_view() : rest.substr(cr + 1);
  }
  return families;
}

int16_t FindMissingField(std::span<const FindCriterion, FIND_ROWS> criteria) {
  for (int16_t r = 0; r < FIND_ROWS; ++r) {
    if (!criteria[r].used) break;
    if (!FieldExists(static_cast<FieldCode>(criteria[r].field))) return r;
  }
  return -1;
}

int32_t FindSavePreset(MemHandle block, int32_t n) {
  if (!block || n < 0 || (n > 0 && n < kFirstPresetItem)) return -1;
  uint32_t size = MemSize(block);
  if (size == 0) return -1;
  MemLocked<const char> p(block);
  return ListWriteText(REC_SETTING, n, p.get(), static_cast<int32_t>(size));
}

MemHandle FindLoadPreset(int32_t n) {
  if (n < kFirstPresetItem) return 0;
  int32_t length = ListTextLength(REC_SETTING, n);
  if (length <= 0) return 0;
  // One byte more than stored, zero: a text that lost its NUL still ends.
  MemHandle block = MemAlloc(static_cast<uint32_t>(length) + 1);
  if (!block) return 0;
  int32_t got = -1;
  {
    MemLocked<char> p(block);
    std::memset(p.get(), 0, static_cast<size_t>(length) + 1);
    got = ListReadText(REC_SETTING, n, p.get(), length);
  }
  if (got <= 0) {
    MemFree(block);
    return 0;
  }
  return block;
}

int16_t FindRunPresetCommand(int32_t n) {
  MemOwned names(ValueListLoad(FIND_PRESET_NAMES_ITEM, REC_SETTING, VALUE_LIST_IN_TEXT));
  int32_t item = 0;
  if (!names || n < 0 || n > INT16_MAX ||
      !ValueListGet(names.get(), static_cast<int16_t>(n), &item, nullptr, 0))
    return 0;
  MemOwned text(FindLoadPreset(item));
  if (!text) return 0;
  Rows rows{};
  int16_t families = FindParseCriteria(text.get(), rows);
  if (FindMissingField(rows) >= 0) {
    MsgBoxShow(MSG_FIELD_GONE, 0);
    return 0;
  }
  MemOwned list(FindRunSearch(rows, families));
  if (!list) return 0;
  return PrevListSave(1, list.get(), nullptr) == 0 ? END_LIST : 0;
}
