// Building the calendar list: which people or families belong in it, their group texts and
// sort values, and the grouped list itself. Groups stand in the order of their texts (the
// part before the '@' is there only to sort them), entries in a group by their sort value.
#include "tools/calendar.h"

#include "core/date_calendar.h"
#include "core/date_names.h"
#include "core/date_today.h"
#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/person_queries.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/services/messages.h"
#include "core/services/progress.h"
#include "core/settings_block.h"
#include "tools/id_list.h"
#include "tools/shared_numbers.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <vector>

namespace {

constexpr int32_t PROGRESS_EVERY = 20;
constexpr int16_t EVENT_DIVORCE = 19;
constexpr int32_t TEXT_SIZE = 64;

template <typename T> T Clamp(T v, T low, T high, T fallback) {
  return v < low || v > high ? fallback : v;
}

// One group of the list: its text's number and its entries with their sort values.
// Invariant: in a person list the entries are in ascending sort value, equal values in the
// order they came.
struct Group {
  int32_t number = 0;
  std::vector<std::pair<uint32_t, uint32_t>> entries; // (sort value, entry)
};

// The date of the chosen event of a person or family already checked and read into rec.
DateValue EventDate(const CalendarOptions& o, MemHandle rec, int16_t familyMode) {
  DateEntry date{};
  if (familyMode && o.eventId == COUPLE_STATUS_MARRIAGE)
    FamilyRecGetCoupleEvent(rec, 0, &date, nullptr, nullptr, nullptr);
  else if (familyMode && o.eventId == EVENT_DIVORCE)
    FamilyRecGetCoupleEvent(rec, 1, &date, nullptr, nullptr, nullptr);
  else
    RecGetEvent(rec, o.eventId, &date, nullptr, nullptr, nullptr);
  return date.value;
}

// Reads the record into its buffer when it passes the living and marked filters.
MemHandle ReadFiltered(const CalendarOptions& o, int32_t record, int16_t familyMode) {
  if (!familyMode) {
    if (!ListRecordExists(REC_PERSON, record)) return 0;
    if (o.markedOnly && !ListTestFlag(REC_PERSON, record, 1)) return 0;
    if (o.livingOnly && PersonIsDeceased(record)) return 0;
    return ListReadRecord(REC_PERSON, gPersonRec, record) == 0 ? gPersonRec : 0;
  }
  if (!ListRecordExists(REC_FAMILY, record)) return 0;
  if (o.markedOnly && !FamilyHasMarkedPartner(record)) return 0;
  bool marriage = o.eventId == COUPLE_STATUS_MARRIAGE;
  if (!marriage && o.livingOnly && FamilyHasDeceasedPartner(record)) return 0;
  if (ListReadRecord(REC_FAMILY, gFamilyRec, record) != 0) return 0;
  // Married only: a couple whose marriage ended (separation, annulment, divorce) is left out.
  if (marriage && o.livingOnly &&
      FamilyRecGetCoupleEvent(gFamilyRec, 1, nullptr, nullptr, nullptr, nullptr) != 0)
    return 0;
  return gFamilyRec;
}

// Whether month and day fall on one of the days of the window from today: today only, or
// today and the days - 1 after it, counted in days so the window runs over month and year
// ends (29 February matches only when a leap year's window holds it).
bool InWindow(int16_t month, int16_t day, int16_t days) {
  int16_t tDay = 0, tMonth = 0, tYear = 0;
  DateTodayParts(&tDay, &tMonth, &tYear);
  int32_t first = 0;
  if (DateToDayNumber(tMonth, tDay, tYear, &first) != 0) return false;
  for (int32_t n = first; n < first + days; ++n) {
    int16_t m = 0, d = 0, y = 0;
    if (DateFromDayNumber(n, &m, &d, &y) != 0) break;
    if (m == month && d == day) return true;
  }
  return false;
}

} // namespace

CalendarOptions CalendarLoadOptions(int32_t offset) {
  CalendarOptions o{};
  o.eventId = SettingsGetShort(offset);
  o.month = SettingsGetShort(offset + 2);
  o.mode = SettingsGetShort(offset + 4);
  o.days = SettingsGetShort(offset + 6);
  o.livingOnly = SettingsGetShort(offset + 8) ? 1 : 0;
  o.markedOnly = SettingsGetShort(offset + 10) ? 1 : 0;
  if (o.eventId <= 0) o.eventId = FIELD_BIRTH;
  o.month = Clamp<int16_t>(o.month, 1, 12, 1);
  o.mode = Clamp<int16_t>(o.mode, CALENDAR_TODAY, CALENDAR_CHRONOLOGICAL, CALENDAR_MONTHLY);
  o.days = Clamp<int16_t>(o.days, 2, 14, 7);
  return o;
}

void CalendarStoreOptions(int32_t offset, const CalendarOptions& o) {
  const int16_t values[] = {o.eventId, o.month, o.mode, o.days, o.livingOnly, o.markedOnly};
  for (int16_t i = 0; i < 6; ++i)
    SettingsSetShort(offset + 2 * i, values[i]);
}

uint16_t CalendarDateKey(int16_t month, int16_t day, int16_t qualifier) {
  int16_t rank = 3;
  switch (qualifier) {
  case DATE_QUAL_APPROX: rank = 0; break;
  case DATE_QUAL_BEFORE: rank = 1; break;
  case DATE_QUAL_CIRCA:
  case DATE_QUAL_ABOUT:
  case DATE_QUAL_BETWEEN:
  case DATE_QUAL_AFTER: rank = 2; break;
  default: break;
  }
  return static_cast<uint16_t>(((month & 15) << 8) | ((day & 31) << 3) | rank);
}

uint32_t CalendarEventText(const CalendarOptions& o, int32_t record, char* text,
                           int16_t familyMode) {
  if (text) *text = 0;
  if (record <= 0) return 0;
  MemHandle rec = ReadFiltered(o, record, familyMode);
  if (!rec) return 0;
  DateValue value = EventDate(o, rec, familyMode);
  int16_t month = 0, day = 0, year = 0, bc = 0;
  DateSplit(value, &month, &day, &year, &bc);
  if (!value || bc) return 0;
  uint32_t key = CalendarDateKey(month, day, DateQualifierOf(value));
  uint32_t byKey = (key << 16) | static_cast<uint16_t>(year);
  char name[DATE_MONTH_NAME_MAX + 1] = "";
  DateMonthName(name, month, 0);
  char out[TEXT_SIZE] = "";
  switch (o.mode) {
  case CALENDAR_TODAY:
  case CALENDAR_NEXT_DAYS:
    if (!month || !day || !InWindow(month, day, o.mode == CALENDAR_TODAY ? 1 : o.days)) return 0;
    std::snprintf(out, sizeof out, "%02d%02d@%s %d", month, day, name, day);
    break;
  case CALENDAR_MONTHLY:
    if (month != o.month) return 0;
    if (day)
      std::snprintf(out, sizeof out, "%02d@%s %d", day, name, day);
    else
      std::snprintf(out, sizeof out, "00@%s", name);
    break;
  case CALENDAR_ALL_MONTHS:
    if (!month) return 0;
    std::snprintf(out, sizeof out, "%02d@%s", month, name);
    break;
  case CALENDAR_CHRONOLOGICAL:
    if (!year) return 0;
    std::snprintf(out, sizeof out, "%04d@%04d", year, year);
    if (text) std::snprintf(text, TEXT_SIZE, "%s", out);
    return (static_cast<uint32_t>(year) << 16) | key;
  default: return 0;
  }
  if (text) std::snprintf(text, TEXT_SIZE, "%s", out);
  return byKey;
}

MemHandle CalendarBuildList(const CalendarOptions& o) {
  char name[FIELD_NAME_MAX + 1] = "";
  int16_t kind = FieldGetKindAndName(o.eventId, name);
  int16_t familyMode = (kind == DEF_COUPLE_STATUS || kind == DEF_FAMILY_EVENT) ? 1 : 0;
  MemOwned texts(IdListCreateTextBlock());
  if (!texts) return 0;

  std::vector<Group> groups; // in the order of their texts: group k holds text k + 1
  int32_t entries = 0;
  int32_t last = 0;
  ListScan(familyMode ? REC_FAMILY : REC_PERSON, nullptr, &last, nullptr, nullptr, nullptr,
           nullptr);
  ProgressOpen(PROGRESS_CREATING_LIST, last, 1);
  bool cancelled = false, failed = false;
  for (int32_t id = 1; id <= last; ++id) {
    if (id % PROGRESS_EVERY == 0 && ProgressStep(id)) {
      cancelled = true;
      break;
    }
    char text[TEXT_SIZE] = "";
    uint32_t sort = CalendarEventText(o, id, text, familyMode);
    if (!sort) continue;
    uint32_t entry = static_cast<uint32_t>(id) | (familyMode ? IDLIST_FAMILY : 0);
    int32_t n = 0;
    int16_t added = IdListAddText(texts.get(), text, &n);
    if (added < 0 || n < 1) {
      failed = true;
      break;
    }
    if (added == 1) {
      // A new text takes number n; the texts after it moved up by one.
      groups.insert(groups.begin() + std::min<int32_t>(n - 1, static_cast<int32_t>(groups.size())),
                    Group{n, {}});
      for (size_t k = static_cast<size_t>(n); k < groups.size(); ++k)
        groups[k].number = static_cast<int32_t>(k) + 1;
    }
    assert(n <= static_cast<int32_t>(groups.size()) && groups[n - 1].number == n);
    auto& list = groups[static_cast<size_t>(n - 1)].entries;
    // Family entries go first in their group, so they stand in the reverse order of their
    // numbers; people after the last of equal sort value.
    auto at = familyMode ? list.begin()
                         : std::upper_bound(list.begin(), list.end(), sort,
                                            [](uint32_t v, const auto& e) { return v < e.first; });
    list.insert(at, {sort, entry});
    ++entries;
  }
  ProgressClose();

  if (cancelled || failed || entries == 0) {
    if (!cancelled && !failed) MsgBoxShow(MSG_NO_MATCHES, 0);
    return 0;
  }
  int32_t pairs = entries + static_cast<int32_t>(groups.size());
  MemOwned list(IdListCreate(pairs));
  if (!list) return 0;
  for (const Group& g : groups) {
    if (IdListAppend(list.get(), IDLIST_GROUP | static_cast<uint32_t>(g.number)) < 0) return 0;
    for (const auto& e : g.entries)
      if (IdListAppend(list.get(), e.second) < 0) return 0;
  }
  IdListStripTextKeys(texts.get());
  {
    MemLocked<IdListHeader> header(list.get());
    header->capacity = pairs;
    header->familyFlag = familyMode;
    header->listKind = IDLIST_KIND_CALENDAR;
    header->param = o.eventId;
    header->textBlock = texts.release();
  }
  return list.release();
}
