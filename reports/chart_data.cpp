// The chart-data file: header records, chart ids and the texts of a box. Every user text is
// cleaned before it joins a row (ChartCleanText), and memos pass the report options'
// sensitive-data stripping as they do in every report.
#include "reports/chart_data.h"

#include "core/date_age.h"
#include "core/date_format.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/path.h"
#include "core/person_names.h"
#include "core/person_queries.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/services/definitions.h"
#include "core/shared_numbers.h"
#include "core/tagged_record.h"
#include "output/out_emit.h"
#include "output/report_job.h"
#include "reports/report_body.h"
#include "reports/report_layout.h"
#include "reports/shared_numbers.h"
#include "reports/timeline_chart.h"
#include "tools/feasibility.h"
#include "tools/services/flag_names.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Writes the header records of the chart-data file and composes the text of its boxes.
// ChartDataWriteHeader sends its records straight to the output, while the text functions append
// to a string the caller owns. ChartBoxFields walks the fields checked in the layout and passes
// events to ChartEventText and facts to ChartFactText. Those functions take their switches from
// the layout inside gReportJob, so the job must stay in place while they run. The chart id map is
// separate shared state, in use from ChartIdMapCreate to ChartIdMapFree.
int32_t gChartHomePerson = 0;

namespace {

constexpr int PEDIGREE_ONE_PAGE_WORD = 12; // "Limit to One Page" of the pedigree job

constexpr int16_t STR_PROGRAM = 1123;
constexpr int16_t LABEL_FACT = 4;
constexpr int16_t LABEL_DATE = 5;
constexpr int16_t LABEL_PLACE = 6;
constexpr int16_t LABEL_MEMO = 7;
constexpr int16_t FACT_VALUE_MAX = 255;
constexpr int16_t FIELD_DEATH_ID = 11;
constexpr int32_t ID_MAP_STEP = 10;

// One person's current box number; number starts from the firstNumber given to ChartIdMapCreate.
struct ChartIdPair {
  int32_t personId; // 0 once dropped
  int32_t number;
};

struct ChartIdMap {
  // Searched from the front; ChartIdMapNew keeps at most one pair per person that has not been
  // dropped.
  std::vector<ChartIdPair> pairs;
  int32_t next = 1;
};

ChartIdMap gChartIdMap;

std::string Field(int16_t id, int16_t piece) {
  char text[RES_STRING_MAX + 1] = {};
  ResLoadField(text, id, 0, piece);
  return text;
}

std::string Label(int16_t fieldId, int16_t form) {
  char label[DEF_LABEL_MAX + 1] = {};
  DefGetFieldLabel(fieldId, label, form);
  std::string text = label;
  ChartCleanText(text);
  return text;
}

// Works on its own copy, so the caller's text keeps its tabs and line ends.
std::string Clean(std::string text) {
  ChartCleanText(text);
  return text;
}

std::string ItemText(MemHandle item, int16_t part, int16_t max) {
  char text[ITEM_TEXT_MAX + 1] = {};
  if (!item) return {};
  int16_t got = ItemGetPart(item, part, std::min<int16_t>(max, ITEM_TEXT_MAX), text);
  // Ends the text at the length reported: 5 puts the terminator at text[5], while zero, a negative
  // or an oversized length gives an empty string.
  text[got > 0 && got <= ITEM_TEXT_MAX ? got : 0] = 0;
  return text;
}

// Returns the raw value for age reckoning and, if shown is given, the cleaned text; a missing item
// or date gives 0 and an empty text.
DateValue ItemDate(MemHandle item, int16_t part, std::string* shown) {
  DateEntry date{};
  if (item) ItemGetDate(item, part, &date);
  if (shown) {
    char text[DATE_FORMAT_SIZE] = {};
    if (date.value) DateFormat(text, &date, gDateStyle, 0);
    *shown = Clean(text);
  }
  return date.value;
}

int16_t NotLivingAge() {
  return FeasGetSettings().notLivingAge;
}

bool TimelineOfDescendants() {
  return gReportJob && gReportJob->tmpl.words[JOB_WHO] == TIMELINE_WHO_DESCENDANTS;
}

void Emit(const std::string& text) {
  OutEmit(text);
}

} // namespace

// ---- Texts

void ChartCleanText(std::string& text) {
  for (char& c : text)
    if (c == '\t' || c == '\r' || c == '\n' || c == CHART_BOX_BREAK) c = ' ';
}

const char* ChartTypeCode(int16_t kind) {
  switch (kind) {
  case CHART_PEDIGREE: {
    // The one-page form, a chart with brothers and sisters, or the plain tree.
    const ReportLayout& layout = ChartLayout();
    // The order decides: the one-page form wins even when the layout asks for siblings.
    if (gReportJob && gReportJob->tmpl.words[PEDIGREE_ONE_PAGE_WORD]) return "PED1";
    if (layout.siblingsSource || layout.siblingsAll) return "PEDS";
    return "PEDI";
  }
  case CHART_DESCENDANT: return "DESC";
  case CHART_HOURGLASS: return "ALL1";
  case CHART_TIMELINE: return TimelineOfDescendants() ? "TIMD" : "TIME";
  default: return "";
  }
}

std::string ChartColumnLine(int16_t kind) {
  switch (kind) {
  case CHART_PEDIGREE: {
    // Siblings of everybody leave no place for a box's position (not on the one-page form).
    const bool onePage = gReportJob && gReportJob->tmpl.words[PEDIGREE_ONE_PAGE_WORD];
    if (!onePage && ChartLayout().siblingsAll) return "GEN\tID\tFATHER\tMOTHER\tBOLD\tGLINK\tTITLE";
    return "GEN\tID\tFATHER\tMOTHER\tBOLD\tGLINK\tSEQU\tTITLE";
  }
  case CHART_DESCENDANT: return "GEN\tID\tPARENT\tSPOUSE\tBOLD\tGLINK\tTITLE";
  case CHART_HOURGLASS: return "GEN\tID\tPARENT\tSPOUSE\tSPOUSEA\tBOLD\tGLINK\tTITLE";
  case CHART_TIMELINE:
    return TimelineOfDescendants()
               ? "GEN\tSTART\tNOB\tSTOP\tNOD\tSEQU\tLNAME\tSEX\tBOLD\tGLINK\tTITLE"
               : "START\tNOB\tSTOP\tNOD\tLNAME\tSEX\tBOLD\tGLINK\tTITLE";
  default: return "";
  }
}

bool ChartDataReady() {
  return true;
}

void ChartDataWriteHeader(int16_t kind) {
  const char* code = ChartTypeCode(kind);
  if (!code[0]) {
    // No chart draws this kind: the file stays empty and is taken away.
    OutEmitFlush();
    // The file is closed before it is deleted, and the handle is reset so that it is not used
    // again.
    if (gOutFile != FILE_INVALID) FileClose(gOutFile);
    gOutFile = FILE_INVALID;
    FileDeleteIfExists(gOutPath);
    return;
  }
  // Each record is a four-letter tag, a tab, the value and CR. The values are cleaned because a
  // tab in a path or title would read as another column.
  Emit("LOGO\t" + Clean(Field(STR_PROGRAM, 0)) + "\r");
  Emit("RUFF\t" + Clean(PathForDisplay(PathGetFullName(gFamilyFilePath))) + "\r");
  if (gChartHomePerson > 0 && (kind == CHART_PEDIGREE || kind == CHART_HOURGLASS))
    Emit("HOME\t" + std::to_string(gChartHomePerson) + "\r");
  if (kind == CHART_TIMELINE) {
    Emit("CURY\t" + std::to_string(gTimelineParams.currentYear) + "\r");
    Emit("DAGE\t" + std::to_string(gTimelineParams.defaultAge) + "\r");
    Emit("MINY\t" + std::to_string(gTimelineMinYear) + "\r");
    Emit("MAXY\t" + std::to_string(gTimelineMaxYear) + "\r");
  }
  Emit(std::string("TYPE\t") + code + "\r");
  Emit("STRT\t" + Clean(gReportJob ? gReportJob->tmpl.title : "") + "\r");
  // Comes last because it names the columns of the rows that follow the header.
  Emit(ChartColumnLine(kind) + "\r");
}

// ---- Chart ids

void ChartIdMapCreate(int32_t capacity, int32_t firstNumber) {
  gChartIdMap = ChartIdMap{};
  // A negative capacity would turn into a huge size_t, so it is raised to 0 first.
  gChartIdMap.pairs.reserve(static_cast<size_t>(std::max<int32_t>(capacity, 0)));
  gChartIdMap.next = firstNumber;
}

int32_t ChartIdMapNew(int32_t personId) {
  std::vector<ChartIdPair>& pairs = gChartIdMap.pairs;
  if (pairs.size() == pairs.capacity()) pairs.reserve(pairs.size() + ID_MAP_STEP);
  const int32_t number = gChartIdMap.next++;
  // A person already in the map gets the new number in place of the old one. If numbering starts
  // at 500, person 12 gets 500 and on a second call 501; ChartIdMapNumber(12) then gives 501, and
  // 500 no longer leads back to person 12.
  for (ChartIdPair& p : pairs)
    if (p.personId == personId) {
      p.number = number;
      return number;
    }
  pairs.push_back({personId, number});
  return number;
}

void ChartIdMapDrop(int32_t personId) {
  // The pair stays in the vector with person 0, which both lookups pass over; the person's box id
  // falls back to the person id.
  for (ChartIdPair& p : gChartIdMap.pairs)
    if (p.personId == personId) p.personId = 0;
}

int32_t ChartIdMapPerson(int32_t number) {
  for (const ChartIdPair& p : gChartIdMap.pairs)
    if (p.number == number && p.personId != 0) return p.personId;
  // A number not in the map is taken as a person id. The first number must therefore lie above the
  // person ids in use, or a box number could be mistaken for another person.
  return number;
}

int32_t ChartIdMapNumber(int32_t personId) {
  // Zero must return here, or it would match a dropped pair and yield that pair's number.
  if (personId <= 0) return personId;
  for (const ChartIdPair& p : gChartIdMap.pairs)
    if (p.personId == personId) return p.number;
  return personId;
}

void ChartIdMapFree() {
  gChartIdMap = ChartIdMap{};
}

// ---- Box texts

const ReportLayout& ChartLayout() {
  static const ReportLayout kNone{};
  // A job without room for the layout header gets the zeroed layout, so the cast below does not
  // read beyond what the job holds.
  if (!gReportJob || gReportJob->layoutRoom < LAYOUT_HEADER_BYTES) return kNone;
  // This refers to the job's own memory, so the reference must not outlive the job.
  return *reinterpret_cast<const ReportLayout*>(ReportJobLayout(gReportJob));
}

void ChartNameText(std::string& out, int32_t personId, int16_t repeated, int16_t extrasMode) {
  const ReportLayout& layout = ChartLayout();
  char name[NAME_TEXT_SIZE] = {};
  PersonGetFullName(personId, name, 0, 1);
  std::string text = Clean(name);
  // The repeat mark is added here, so the extras are asked for below with repeated set to 0.
  if (repeated) text += "**";
  std::string extras;
  ReportFormatNameExtras(extras, static_cast<uint32_t>(personId), 0, extrasMode);
  ChartCleanText(extras);
  std::string dates;
  if (layout.nameSetup == 1 || layout.nameSetup == 2) {
    char life[LIFE_DATES_SIZE] = {};
    PersonLifeDatesText(personId, life, layout.longDates ? 1 : 0, 1, 1);
    dates = Clean(life);
  }
  // With name "Ann", extras ", nurse", dates "1900-1980" and nameSetup 1, this branch gives "Ann
  // 1900-1980", a box break and "nurse"; the other gives "Ann, nurse 1900-1980".
  if (layout.lineSwitch) {
    if (layout.nameSetup == 1 && !dates.empty()) {
      text += " " + dates;
      // Emptied so that the last step does not add the dates a second time.
      dates.clear();
    }
    // The box break takes the place of the comma that would have joined the extras to the name.
    if (extras.rfind(", ", 0) == 0) extras.erase(0, 2);
    if (!extras.empty()) text += CHART_BOX_BREAK + extras;
  } else {
    text += extras;
  }
  if (!dates.empty()) text += (layout.nameSetup == 2 ? CHART_BOX_BREAK : ' ') + dates;
  out += text;
}

namespace {

// The lines of one event: its date, place, age and memo after their abbreviations.
void EventPart(std::string& out, int16_t id, std::string date, DateValue when, std::string place,
               std::string memo, bool birthEvent, DateValue birthDate, int16_t deathKnown) {
  const ReportLayout& layout = ChartLayout();
  if (id <= 0) return;
  int32_t years = 0;
  // 0 years means no age to show. A birth carries an age only while no death is known, with 0
  // passed as the end date; another event carries the age at its own date.
  if (layout.includeAge && birthDate) {
    if (birthEvent)
      years = deathKnown ? 0 : DateAgeBetween(nullptr, birthDate, 0) & 0xFFFF;
    else if (when)
      years = DateAgeBetween(nullptr, birthDate, when) & 0xFFFF;
  }
  // Drops a first year not yet completed and ages above the not-living limit.
  if (years >= 1 && years <= NotLivingAge()) {
    std::string age = Field(STR_FIELD_WORDS, PIECE_AGE);
    if (size_t at = age.find("%d"); at != std::string::npos)
      age.replace(at, 2, std::to_string(years));
    age = ", " + age;
    // The age closes the line it stands on: after the place if date and place share a line,
    // otherwise after the date.
    if (layout.placesOwnLine || place.empty())
      date += age;
    else
      place += age;
  }
  const bool exclude = layout.excludeEmpty != 0;
  // The unmarried status gets its line even without a date, because its label alone is the
  // information.
  if (!date.empty() || !exclude || id == COUPLE_STATUS_UNMARRIED) {
    out += CHART_BOX_BREAK + Label(id, LABEL_DATE) + ".";
    if (!date.empty()) out += " " + date;
  }
  if (!place.empty() || !exclude) {
    // The place takes its own label if the layout wants that or if no date line was written above.
    // Otherwise it joins the date line, with a comma if both are filled.
    if (layout.placesOwnLine || (date.empty() && exclude))
      out += CHART_BOX_BREAK + Label(id, LABEL_PLACE) + ".";
    else if (!date.empty() && !place.empty())
      out += ",";
    if (!place.empty()) out += " " + place;
  }
  if (layout.includeMemo && !memo.empty()) {
    // The stripping works in place on a terminated buffer, hence the copy. It may leave nothing,
    // so emptiness is tested again before the label is written.
    std::vector<char> stripped(memo.begin(), memo.end());
    stripped.push_back(0);
    ReportStripSensitive(stripped.data());
    memo = Clean(stripped.data());
    if (!memo.empty()) out += CHART_BOX_BREAK + Label(id, LABEL_MEMO) + ". " + memo;
  }
}

} // namespace

void ChartEventText(std::string& out, MemHandle record, DateValue birthDate, int16_t deathKnown,
                    int16_t slot, int16_t* fieldId) {
  MemOwned item(RecGetItem(record, slot));
  const bool couple = slot == TAG_MARRIAGE || slot == TAG_COUPLE_END;
  int16_t id = 0;
  if (item.get()) {
    // A couple item gives its status through ItemGetId, while an event item holds its field in
    // part 0.
    if (couple)
      id = static_cast<int16_t>(ItemGetId(item.get()));
    else
      ItemGetPart(item.get(), 0, sizeof id, &id);
  }
  // A couple without a marriage entered still has one to show.
  if (couple && id == 0) id = slot == TAG_MARRIAGE ? COUPLE_STATUS_MARRIAGE : 0;
  if (fieldId) *fieldId = id;
  // Without the field in front, a couple's date, place and memo are parts 0, 1 and 2; an event's
  // are 1, 2 and 3.
  const int16_t base = couple ? 0 : 1;
  std::string date;
  const DateValue when = ItemDate(item.get(), base, &date);
  std::string place =
      Clean(ItemText(item.get(), static_cast<int16_t>(base + 1), ITEM_TEXT_MAX - 1));
  // Left uncleaned on purpose of order: EventPart strips the memo first and cleans it afterwards.
  std::string memo = ItemText(item.get(), static_cast<int16_t>(base + 2), ITEM_TEXT_MAX - 1);
  // Couple events pass no birth date, so they show no age.
  EventPart(out, id, date, when, place, memo, !couple && id == FIELD_BIRTH, couple ? 0 : birthDate,
            deathKnown);
}

void ChartFactText(std::string& out, MemHandle record, int16_t slot, int16_t* fieldId) {
  MemOwned item(RecGetItem(record, slot));
  int16_t id = 0;
  if (item.get()) ItemGetPart(item.get(), 0, sizeof id, &id);
  if (fieldId) *fieldId = id;
  const std::string value = Clean(ItemText(item.get(), 1, FACT_VALUE_MAX));
  // An empty value still gets its label unless the layout leaves out empty fields.
  if (!value.empty() || !ChartLayout().excludeEmpty)
    out += CHART_BOX_BREAK + Label(id, LABEL_FACT) + ". " + value;
}

void ChartBoxFields(std::string& out, int32_t recordId, int16_t section) {
  if (!gReportJob || recordId <= 0) return;
  const bool family = section == LAYOUT_FAMILY;
  MemOwned rec(MemAlloc(1000));
  if (!rec.get() || ListReadRecord(family ? REC_FAMILY : REC_PERSON, rec.get(), recordId) != 0)
    return;
  const ReportLayout& layout = ChartLayout();
  // Both stay 0 for families and when ages are switched off, which leaves the events without an
  // age.
  DateValue birth = 0;
  int16_t deathKnown = 0;
  if (!family && layout.includeAge) {
    DateEntry date{};
    if (RecGetEvent(rec.get(), FIELD_BIRTH, &date, nullptr, nullptr, nullptr) >= 0)
      birth = date.value;
    // A place alone, without a date, is enough to count the death as known.
    std::string place(ITEM_TEXT_MAX, '\0');
    date = DateEntry{};
    if (RecGetEvent(rec.get(), FIELD_DEATH_ID, &date, place.data(), nullptr, nullptr) >= 0)
      deathKnown = date.value || place[0] ? 1 : 0;
  }
  std::span<const uint8_t> bytes{ReportJobLayout(gReportJob),
                                 static_cast<size_t>(gReportJob->layoutLength)};
  // The box's lines come out in the order in which the checked fields are returned.
  for (int16_t field : LayoutCheckedFields(bytes, section)) {
    char name[256] = {};
    const int16_t kind = FieldGetKindAndName(field, name);
    switch (kind) {
    case DEF_EVENT:
      // Slot 0 means the record has no such event, so nothing is written even if empty fields are
      // to be shown.
      if (int16_t slot = RecFindFieldSlot(rec.get(), DEF_EVENT, field))
        ChartEventText(out, rec.get(), birth, deathKnown, slot, nullptr);
      break;
    case DEF_FACT:
      if (int16_t slot = RecFindFieldSlot(rec.get(), DEF_FACT, field))
        ChartFactText(out, rec.get(), slot, nullptr);
      break;
    case DEF_FLAG: {
      char flags[2000] = {};
      DefGetFlagNames(rec.get(), flags);
      std::string names = Clean(flags);
      if (!names.empty() || !layout.excludeEmpty) {
        // The flags share one line, labelled with the name of the pseudo field rather than with a
        // flag's own label.
        char pseudo[256] = {};
        FieldGetKindAndName(LAYOUT_PSEUDO_FLAGS, pseudo);
        out += CHART_BOX_BREAK + Clean(pseudo) + ". " + names;
      }
      break;
    }
    case DEF_COUPLE_STATUS:
      if (field == LAYOUT_PSEUDO_MARRIAGE || field == LAYOUT_PSEUDO_DIVORCE) {
        const int16_t slot = field == LAYOUT_PSEUDO_MARRIAGE ? TAG_MARRIAGE : TAG_COUPLE_END;
        // A marriage is passed on even if none was entered, and ChartEventText supplies its
        // status; an end of the couple needs data in its slot.
        if (RecGetBytes(rec.get(), slot, 1, nullptr) > 0 || field == LAYOUT_PSEUDO_MARRIAGE)
          ChartEventText(out, rec.get(), 0, 0, slot, nullptr);
      }
      break;
    default: break;
    }
  }
}
