// The rows of the Ages lists and the life expectancy line. Every record is read into a
// buffer of its own here, so the names and tests asked on the way (which use the shared
// record buffers) never disturb the person or family being walked.
#include "tools/ages.h"

#include "core/date_age.h"
#include "core/date_calendar.h"
#include "core/date_format.h"
#include "core/date_today.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_names.h"
#include "core/person_queries.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/settings_block.h"
#include "core/shared_numbers.h"
#include "core/str_fields.h"
#include "core/tagged_record.h"
#include "platform/resource.h"
#include "ui/dynalist.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int16_t STR_LIFE_EXPECTANCY = 1501; // "Life Expectancy: %d more years (smoker %d more)"
constexpr int16_t STR_LENGTH = 1511;          // "%s; length %s"
constexpr int16_t STR_CHILD_BIRTH = 1548;     // "Birth: "
constexpr uint16_t RES_LIFE_TABLE = 105;
constexpr int32_t LIFE_TABLE_AGES = 111; // ages 0 to 110
constexpr int32_t LIFE_TABLE_ROW = 4;    // male smoker, male, female smoker, female
constexpr int32_t PERSON_BYTES = 5000, FAMILY_BYTES = 1000;

bool HasYear(DateValue d) {
  return d >= DATE_HAS_YEAR;
}

bool YearsAndDays() {
  return SettingsGetShort(FS_OFF_AGES_YEARS_AND_DAYS) != 0;
}

// The age text of DateAgeBetween, cut to its number without "Show years and days".
std::string AgeText(DateValue from, DateValue to) {
  char text[DATE_FORMAT_SIZE] = "";
  DateAgeBetween(text, from, to);
  std::string s = text;
  if (!YearsAndDays())
    if (size_t blank = s.find(' '); blank != std::string::npos) s.resize(blank);
  return s;
}

std::string FirstName(int32_t person) {
  char name[FIELD_NAME_MAX + 1] = "";
  if (person > 0) PersonGetFirstName(person, name);
  return name;
}

std::string FieldName(int16_t field) {
  char name[FIELD_NAME_MAX + 1] = "";
  FieldGetKindAndName(field, name);
  return name;
}

bool Read(int16_t type, MemHandle rec, int32_t id) {
  return id > 0 && rec && ListRecordExists(type, id) && ListReadRecord(type, rec, id) == 0;
}

int32_t GetLong(MemHandle rec, int16_t tag) {
  int32_t v = 0;
  RecGetLong(rec, tag, &v);
  return v;
}

DateValue EventDate(MemHandle rec, int16_t field) {
  DateEntry d{};
  RecGetEvent(rec, field, &d, nullptr, nullptr, nullptr);
  return d.value;
}

DateValue ItemDate(MemHandle item, int16_t part) {
  DateEntry d{};
  ItemGetDate(item, part, &d);
  return d.value;
}

void Add(MemHandle list, MemHandle row) {
  if (row && DynaListInsertRow(list, row, -1) < 0) MemFree(row);
}

// Whether the date lies after today (by year, then month, then day, as far as it has them).
bool AfterToday(DateValue date) {
  int16_t m = 0, d = 0, y = 0, bc = 0, tDay = 0, tMonth = 0, tYear = 0;
  DateSplit(date, &m, &d, &y, &bc);
  DateTodayParts(&tDay, &tMonth, &tYear);
  if (bc || y != tYear) return !bc && y > tYear;
  if (m != tMonth) return m > tMonth;
  return d > tDay;
}

// The length of a marriage (the couple's items in slots 95 and 96), or "" when none.
std::string MarriageLength(MemHandle family, DateValue married, bool bothLiving) {
  DateValue end = 0;
  if (MemOwned ended(RecGetItem(family, TAG_COUPLE_END)); ended) {
    end = ItemDate(ended.get(), 0);
    if (!end) return "";
  } else if (bothLiving) {
    end = DateToday(nullptr, 0);
  } else {
    MemOwned partner(MemAlloc(PERSON_BYTES));
    for (int16_t tag : {TAG_HUSBAND, TAG_WIFE}) {
      if (!Read(REC_PERSON, partner.get(), GetLong(family, tag))) continue;
      DateValue death = EventDate(partner.get(), FIELD_DEATH);
      if (death && (!end || death < end)) end = death;
    }
    if (!end) return "";
  }
  return AgeText(married, end);
}

} // namespace

MemHandle AgesMakeRow(MemHandle item, int32_t other, DateValue birth, int16_t type) {
  if (!item) return 0;
  DateEntry date{};
  ItemGetDate(item, type == AGES_ROW_COUPLE ? 0 : 1, &date);
  if (!HasYear(date.value)) return 0;
  MemOwned row(ItemNew(0, other));
  if (!row) return 0;
  int16_t field = 0;
  ItemGetPart(item, 0, 2, &field);

  std::string event;
  switch (type) {
  case AGES_ROW_CHILD: event = ResString(STR_CHILD_BIRTH) + FirstName(other); break;
  case AGES_ROW_COUPLE:
    event = FieldName(static_cast<int16_t>(ItemGetId(item))) + ": " + FirstName(other);
    break;
  case AGES_ROW_FAMILY: event = FieldName(field) + ": " + FirstName(other); break;
  default: event = FieldName(field); break;
  }
  ItemSetPart(row.get(), 0, static_cast<int16_t>(event.size() + 1), event.c_str());
  ItemSetDate(row.get(), 1, &date);

  std::string weekday;
  int16_t m = 0, d = 0, y = 0, bc = 0;
  DateSplit(date.value, &m, &d, &y, &bc);
  if (m && d) {
    int32_t year = bc ? 1 - y : y; // astronomical: 1 BC is the year 0
    int32_t index = DateJulianDay(d + 2, m, year) % 7;
    if (index < 0) index += 7;
    char name[STR_FIELD_MAX + 1] = "";
    ResLoadField(name, STR_WEEKDAYS, 0, static_cast<int16_t>(index));
    weekday = name;
  }
  ItemSetPart(row.get(), 2, static_cast<int16_t>(weekday.size() + 1), weekday.c_str());

  // A living person's Birth is measured to today: the row shows the current age.
  bool toToday = field == FIELD_BIRTH && (type == AGES_ROW_OWN_LIVING || type == AGES_ROW_FAMILY);
  std::string age;
  if (type == AGES_ROW_OWN_DECEASED && field == FIELD_BIRTH)
    age = "";
  else if (!birth)
    age = "?";
  else
    age = AgeText(birth, toToday ? 0 : date.value);
  ItemSetPart(row.get(), 3, static_cast<int16_t>(age.size() + 1), age.c_str());
  return row.release();
}

void AgesFillList(MemHandle list, int32_t person) {
  MemOwned rec(MemAlloc(PERSON_BYTES)), family(MemAlloc(FAMILY_BYTES));
  MemOwned child(MemAlloc(PERSON_BYTES));
  if (!list || !Read(REC_PERSON, rec.get(), person) || !family || !child) return;
  bool living = !PersonIsDeceased(person);
  DateValue birth = EventDate(rec.get(), FIELD_BIRTH);

  for (int32_t tag = TAG_EVENTS; tag < TAG_EVENTS + ITEM_EVENT_SLOTS; ++tag) {
    MemOwned item(RecGetItem(rec.get(), static_cast<int16_t>(tag)));
    if (!item) break;
    Add(list,
        AgesMakeRow(item.get(), 0, birth, living ? AGES_ROW_OWN_LIVING : AGES_ROW_OWN_DECEASED));
  }

  for (int16_t k = 0; k < LINK_MAX_SPOUSES; ++k) {
    int32_t familyId = GetLong(rec.get(), static_cast<int16_t>(TAG_SPOUSES + k));
    if (familyId <= 0) break;
    if (!Read(REC_FAMILY, family.get(), familyId)) continue;
    int32_t husband = GetLong(family.get(), TAG_HUSBAND), wife = GetLong(family.get(), TAG_WIFE);
    int32_t spouse = husband == person ? wife : husband;
    if (husband > 0 && wife > 0) {
      if (MemOwned married(RecGetItem(family.get(), TAG_MARRIAGE)); married) {
        MemOwned row(AgesMakeRow(married.get(), spouse, birth, AGES_ROW_COUPLE));
        if (row) {
          bool bothLiving = !PersonIsDeceased(husband) && !PersonIsDeceased(wife);
          std::string length = MarriageLength(family.get(), ItemDate(married.get(), 0), bothLiving);
          if (!length.empty()) {
            char age[DATE_FORMAT_SIZE] = "";
            ItemGetPart(row.get(), 3, sizeof age - 1, age);
            char format[RES_STRING_MAX + 1] = "";
            ResLoadString(format, STR_LENGTH, 0);
            char text[RES_STRING_MAX + 2 * DATE_FORMAT_SIZE] = "";
            std::snprintf(text, sizeof text, format, age, length.c_str());
            ItemSetPart(row.get(), 3, static_cast<int16_t>(std::strlen(text) + 1), text);
          }
          Add(list, row.release());
        }
      }
      if (MemOwned ended(RecGetItem(family.get(), TAG_COUPLE_END)); ended)
        Add(list, AgesMakeRow(ended.get(), spouse, birth, AGES_ROW_COUPLE));
    }
    for (int32_t tag = TAG_EVENTS; tag < TAG_EVENTS + ITEM_EVENT_SLOTS; ++tag) {
      MemOwned item(RecGetItem(family.get(), static_cast<int16_t>(tag)));
      if (!item) break;
      Add(list, AgesMakeRow(item.get(), spouse, birth, AGES_ROW_FAMILY));
    }
    for (int16_t c = 0; c < LINK_MAX_CHILDREN; ++c) {
      auto link =
          static_cast<uint32_t>(GetLong(family.get(), static_cast<int16_t>(TAG_CHILDREN + c)));
      auto childId = static_cast<int32_t>(link & LINK_ID_MASK);
      if (!childId) break;
      if (!Read(REC_PERSON, child.get(), childId)) continue;
      for (int32_t tag = TAG_EVENTS; tag < TAG_EVENTS + ITEM_EVENT_SLOTS; ++tag) {
        MemOwned item(RecGetItem(child.get(), static_cast<int16_t>(tag)));
        if (!item) break;
        int16_t field = 0;
        ItemGetPart(item.get(), 0, 2, &field);
        if (field != FIELD_BIRTH) continue;
        Add(list, AgesMakeRow(item.get(), childId, birth, AGES_ROW_CHILD));
        break;
      }
    }
  }
  DynaListRefresh(list, -1);
}

void AgesLifeExpectancy(int32_t person, char* out) {
  *out = 0;
  MemOwned rec(MemAlloc(PERSON_BYTES));
  if (!Read(REC_PERSON, rec.get(), person) || PersonIsDeceased(person)) return;
  DateValue birth = EventDate(rec.get(), FIELD_BIRTH);
  if (!HasYear(birth) || AfterToday(birth)) return; // nobody expects years of the unborn
  int32_t age = DateAgeBetween(nullptr, birth, 0) & 0xFFFF;
  if (age >= LIFE_TABLE_AGES) age = LIFE_TABLE_AGES - 1; // older than the table: its last row
  int32_t size = 0;
  const uint8_t* table = ResLoadData(RT_RCDATA, RES_LIFE_TABLE, &size);
  if (!table || size < (age + 1) * LIFE_TABLE_ROW) return;
  const uint8_t* row = table + age * LIFE_TABLE_ROW;
  bool woman = PersonGetSex(person) == 2;
  int plain = woman ? row[3] : row[1], smoker = woman ? row[2] : row[0];
  char format[RES_STRING_MAX + 1] = "";
  ResLoadString(format, STR_LIFE_EXPECTANCY, 0);
  std::snprintf(out, 256, format, plain, smoker);
}
