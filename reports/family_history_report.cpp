// The Family History report's run and its blocks. The descendant table is built with
// duplicate branches removed and fifteen lines to a web page; each line becomes one block
// framed like a family group sheet. On the web every block carries the anchor of its line,
// the outline number's icon links the parents' block, and every name with a block of its own
// links to it; on paper the name index refers to the blocks by their outline numbers.
#include "reports/family_history.h"

#include "core/bitset.h"
#include "core/date_age.h"
#include "core/date_format.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/person_names.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/services/definitions.h"
#include "core/services/progress.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "output/html_writer.h"
#include "output/out_primitives.h"
#include "reports/descend_lines.h"
#include "reports/report_body.h"
#include "reports/report_cite.h"
#include "reports/report_index.h"
#include "reports/report_layout.h"
#include "reports/report_options.h"
#include "reports/sheet_common.h"
#include "reports/sheet_writer.h"
#include "reports/web_site.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int16_t STR_UNNAMED = 1530;
constexpr int16_t STR_NONE = 1531;
constexpr int16_t STR_SEE_ABOVE = 1614;
constexpr int16_t STR_AGE_WORDS = 2412;
// Passed as the piece number to Text together with STR_AGE_WORDS. The words loaded that way may
// hold a "%d", which FamilyHistoryWriteEvent replaces with the number of years.
constexpr int16_t PIECE_SMALL_AGE = 5;
constexpr int16_t LABEL_SHORT = 0, LABEL_DATE = 1, LABEL_PLACE = 2, LABEL_MEMO = 3;
constexpr int16_t EXTRAS_NAME = NAME_EXTRAS_ALL | NAME_EXTRAS_SHORT;
constexpr int16_t EXTRAS_CHILD = NAME_EXTRAS_SHORT | NAME_EXTRAS_DATES;
constexpr int16_t EXTRAS_PARENTS = NAME_EXTRAS_ALL | NAME_EXTRAS_SHORT | NAME_EXTRAS_DATES;
constexpr int16_t AGE_MAX = 300;
constexpr int16_t FIELD_MISC_NOTES = 13, FIELD_FAMILY_MISC_NOTES = 20;
constexpr int16_t ICON_PARENT = static_cast<int16_t>(WEB_PAGE_ICON_FIRST);
constexpr int16_t kEndnotesSeparatePage = 0;
constexpr int32_t NOTE_TEXT_MAX = 0x7FFFFFF;

bool Web() {
  return OutIsWebDest(gOutDest);
}

std::string Text(int16_t id, int16_t piece = 0) {
  char text[RES_STRING_MAX + 1] = {};
  ResLoadField(text, id, 0, piece);
  return text;
}

std::string Label(int16_t fieldId, int16_t form) {
  char label[DEF_LABEL_MAX + 1] = {};
  DefGetFieldLabel(fieldId, label, form);
  return label;
}

std::string FullName(int32_t personId) {
  char name[NAME_TEXT_SIZE] = {};
  if (personId > 0) PersonGetFullName(personId, name, 0, 1);
  return name;
}

std::string FirstName(int32_t personId) {
  char name[NAME_TEXT_SIZE] = {};
  if (personId > 0) PersonGetFirstName(personId, name);
  return name;
}

int16_t ValueFont() {
  return ReportSettingFont(REPORT_SETTING_VALUES);
}

std::span<const uint8_t> LayoutBytes() {
  return SheetLayoutBytes();
}

// Null when no job is current or when its layout bytes are fewer than the struct needs. Callers
// test for null and then go on without a generation prefix, ages or memos, and put date and place
// on one row.
const ReportLayout* Layout() {
  if (!gReportJob || gReportJob->layoutLength < static_cast<int32_t>(sizeof(ReportLayout)))
    return nullptr;
  return reinterpret_cast<const ReportLayout*>(ReportJobLayout(gReportJob));
}

int16_t ItemField(MemHandle item) {
  int16_t field = 0;
  ItemGetPart(item, 0, 2, &field);
  return field;
}

// Asks for one byte less than the buffer holds, so there is room for the terminator. An answer of
// 5 puts the zero at text[5]; an answer of zero, a negative one or one beyond the buffer puts it
// at text[0] and gives an empty string.
std::string ItemText(MemHandle item, int16_t part) {
  char text[ITEM_TEXT_MAX] = {};
  int16_t got = ItemGetPart(item, part, ITEM_TEXT_MAX - 1, text);
  text[got > 0 && got < ITEM_TEXT_MAX ? got : 0] = 0;
  return text;
}

// Answers 0 while sources are off, because FamilyHistoryBuildReport points the job's citation slot
// at a handle only when the template asks for sources. Row code can therefore pass the result on
// without testing the option again.
MemHandle ItemCitations(MemHandle item, int16_t part) {
  if (!gReportJob || !gReportJob->citations) return 0;
  return ValueListLoad(static_cast<uint32_t>(item), part, VALUE_LIST_IN_PART);
}

MemHandle PersonCitations(int32_t personId) {
  return gReportJob && gReportJob->citations && personId > 0 ? OutPersonCitations(personId) : 0;
}

std::string Extras(int32_t personId, int16_t flags) {
  std::string extras;
  if (personId > 0) ReportFormatNameExtras(extras, static_cast<uint32_t>(personId), 0, flags);
  return extras;
}

// The web link to a line's block; empty off the web or for no line.
std::string LineLink(int32_t index) {
  std::string link;
  if (Web() && index >= 0) DescendFormatEntryLink(link, index, REPORT_FAMILY_HISTORY);
  return link;
}

// The null call closes the link opened before the text, so both calls depend on the same test. An
// empty link gives plain text, which is how LineLink turns links off outside the web.
void Linked(const std::string& link, const std::string& text) {
  if (!link.empty()) OutWriteLink(link.c_str());
  OutWriteText(text.c_str());
  if (!link.empty()) OutWriteLink(nullptr);
}

// Owns the buffer a record is read into and frees it at the end of the scope. get() answers 0 for
// an id of 0 or less, a failed allocation or a failed read, and the section writers return at once
// on 0, so callers need no separate error path.
struct LoadedRecord {
  MemOwned rec;
  bool loaded = false;
  LoadedRecord(int16_t type, int32_t id) : rec(MemAlloc(1000)) {
    loaded = id > 0 && rec.get() && ListReadRecord(type, rec.get(), id) == 0;
  }
  MemHandle get() const { return loaded ? rec.get() : 0; }
};

// A note item holds only the id of its text, in part 1; the text itself is read from the REC_TEXT
// list. The buffer has one byte more than the stored length so that a terminator remains, and the
// result is then cut at the first zero byte.
std::string NoteText(MemHandle item) {
  int32_t textId = 0;
  ItemGetPart(item, 1, 4, &textId);
  if (textId <= 0) return {};
  const int32_t length = ListTextLength(REC_TEXT, textId);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int32_t got = ListReadText(REC_TEXT, textId, text.data(), std::min(length, NOTE_TEXT_MAX));
  text.resize(got > 0 ? std::strlen(text.c_str()) : 0);
  return text;
}

// What one run owns besides the output: every part is freed on every way out.
struct FamilyHistoryRun {
  MemOwned job;
  ReportJob* locked = nullptr;
  // Taken when the struct is constructed, so the run must be declared before gReportJob is pointed
  // at the new job; otherwise the destructor would put back a job that is about to be freed.
  ReportJob* previous = gReportJob;
  MemHandle pendingCitations = 0; // the job's citation slot points here while sources are on
  bool index = false, citeTable = false;

  // The body runs before the members are destroyed, so the job is unlocked here before its
  // MemOwned handle frees it. The citation slot is cleared first because it points into this
  // struct. The two flags are set only after their create calls succeeded, so an early return does
  // not free a table that was not made.
  ~FamilyHistoryRun() {
    DescendFree();
    if (locked) {
      BitSetFree(locked->personSet);
      BitSetFree(locked->pictureSet);
      locked->personSet = locked->pictureSet = 0;
      locked->citations = nullptr;
      MemUnlock(job.get());
    }
    if (pendingCitations) MemFree(pendingCitations);
    if (citeTable) CiteNumFree();
    if (index) ReportFreeIndex();
    gOutNoHtmlBreaks = 0;
    gReportJob = previous;
  }
};

int32_t LastUsed(int16_t type) {
  int32_t last = 0;
  ListScan(type, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  return last;
}

// The title row: outline number, name, the parent icon and "(See above)" or the extras.
void WriteTitle(const DescendLine& line, int32_t index, bool first) {
  const ReportLayout* layout = Layout();
  const int32_t person = line.personId;
  OutSetStyle(OUT_BOLD);
  std::string outline;
  DescendFormatOutline(outline, index, 2, layout ? layout->generationPrefix : 0);
  std::string name = FullName(person);
  if (name.empty()) name = Text(STR_UNNAMED);
  // The star appears for a prevMarriage other than -1. A negative value other than -1 thus gets
  // the star but, further down, no link to an earlier line.
  if (line.prevMarriage != -1) name += "*";
  OutWriteText((outline + " " + name).c_str());
  if (Web() && first && line.parentLine >= 0) {
    char icon[PATH_FULL_MAX + 1] = {};
    WebMakePageName(nullptr, icon, ICON_PARENT, REPORT_FAMILY_HISTORY, gWebFolderNo, nullptr);
    OutWriteText(" ");
    HtmlWriteItem(icon, LineLink(line.parentLine).c_str(), -1, 0);
  }
  OutSetStyle(0);
  if (!first) {
    OutWriteText(" ");
    // A later line of the descendant points back at the first, where the rows are.
    int32_t firstLine = line.prevMarriage;
    while (firstLine >= 0) {
      DescendLine earlier{};
      if (DescendGetLine(earlier, firstLine) != 0 || earlier.prevMarriage < 0) break;
      firstLine = earlier.prevMarriage;
    }
    Linked(line.prevMarriage >= 0 ? LineLink(firstLine) : "", Text(STR_SEE_ABOVE));
  } else {
    MemHandle citations = PersonCitations(person);
    if (citations) OutWriteCitations(citations);
    if (citations) MemFree(citations);
    OutWriteText(Extras(person, EXTRAS_NAME).c_str());
  }
  OutNewLine(0);
  // The flag is zero only while the divider is written and then gets back the value it had, since
  // the rows after the title are written under the caller's setting.
  const int16_t breaks = gOutNoHtmlBreaks;
  gOutNoHtmlBreaks = 0;
  OutWriteDivider();
  gOutNoHtmlBreaks = breaks;
  // Closes the row and cell that FamilyHistoryBeginTitle opened before WriteTitle was called; the
  // two calls must stay paired although they sit in different functions.
  FamilyHistoryEndRow();
}

// Notes are left out on purpose of this group: both callers write the parents' lines, where there
// are any, between these rows and the notes.
void WritePersonRows(MemHandle rec, int16_t section) {
  FamilyHistoryWriteEvents(rec, section);
  FamilyHistoryWriteFacts(rec, section);
  FamilyHistoryWriteAddress(rec, section);
  FamilyHistoryWriteFlags(rec, section);
}

void WriteSpouse(int32_t index, int32_t spouse) {
  FamilyHistoryBeginBlock(spouse);
  OutNewLine(0);
  const std::string extras = Extras(spouse, EXTRAS_NAME);
  std::string name = FullName(spouse);
  if (name.empty()) name = Text(STR_UNNAMED);
  std::string link;
  // A spouse who also has a line in the descendant table is linked to that block. Only a spouse
  // without one is entered in the name index here, under the index of the descendant's line.
  const int32_t own = DescendFindPerson(spouse);
  if (own >= 0)
    link = LineLink(own);
  else
    ReportAddIndexEntry(spouse, INDEX_RELATION_SPOUSE, 4, &index);
  MemHandle citations = PersonCitations(spouse);
  ReportWriteFieldLine(SheetText(SHEET_STR_SPOUSE, 0, "Spouse").c_str(), name.c_str(),
                       extras.c_str(), 0, link.c_str(), &citations, 0, ValueFont());
  LoadedRecord rec(REC_PERSON, spouse);
  WritePersonRows(rec.get(), LAYOUT_SPOUSE);
  ReportWriteParentLines(spouse, EXTRAS_PARENTS, 0);
  if (FamilyHistoryWriteNotes(rec.get(), LAYOUT_SPOUSE) > 0) OutNewLine(0);
}

// The couple's two events come first and do not depend on the layout's field checks; the events,
// address and notes after them are filtered by the family section.
void WriteFamily(MemHandle family) {
  FamilyHistoryWriteCouple(family);
  FamilyHistoryWriteEvents(family, LAYOUT_FAMILY);
  FamilyHistoryWriteAddress(family, LAYOUT_FAMILY);
  FamilyHistoryWriteNotes(family, LAYOUT_FAMILY);
}

void WriteChildren(int32_t familyId, int32_t index) {
  FamilyHistoryBeginBlock(0);
  int16_t count = 0;
  // Each link is a packed word: the low bits under LINK_ID_MASK are the person id, and a special
  // value stands for a couple known to have no children. The extras get the whole word, while
  // names and lookups use the masked id.
  for (uint32_t link : SheetChildLinks(familyId)) {
    if (count >= LINK_MAX_CHILDREN) break;
    if (link == LINK_NO_CHILDREN) {
      OutNewLine(0);
      OutWriteText(SheetText(SHEET_STR_NO_CHILDREN, 0, "No Children").c_str());
      OutNewLine(0);
      break;
    }
    const int32_t child = static_cast<int32_t>(link & LINK_ID_MASK);
    if (child <= 0) continue;
    std::string extras;
    ReportFormatNameExtras(extras, link, 0, EXTRAS_CHILD);
    std::string href;
    const int32_t own = DescendFindChildLine(index, child);
    if (own >= 0)
      href = LineLink(own);
    else
      ReportAddIndexEntry(child, INDEX_RELATION_CHILD, 4, &index);
    std::string label;
    // Only the first child row carries the label. Links without a usable id were skipped before
    // this point and do not raise count, so the label moves to the first child that is really
    // written.
    if (count == 0) {
      OutNewLine(0);
      label = SheetText(SHEET_STR_CHILDREN, 0, "Children:");
    }
    ReportWriteFieldLine(label.c_str(), FirstName(child).c_str(), extras.c_str(), 0, href.c_str(),
                         nullptr, 0, ValueFont());
    ++count;
  }
  // Closes the children's block and then the table that FamilyHistoryWriteLine began. The "No
  // Children" case leaves the loop with break, not return, so that it reaches these calls too.
  SheetEndEntry();
  SheetEndTable();
}

// Runs after WriteChildren has ended the table, so the list is plain text below it. The heading
// waits for the first family that is not this line's own; with two others the row reads "Other
// Spouses Ann, Mary", and with none nothing is written.
void WriteOtherSpouses(const DescendLine& line) {
  int16_t written = 0;
  for (int32_t familyId : SheetSpouseFamilies(line.personId)) {
    if (written >= LINK_MAX_SPOUSES) break;
    familyId &= static_cast<int32_t>(LINK_ID_MASK);
    if (familyId <= 0 || familyId == line.familyId) continue;
    if (written == 0) {
      OutNewLine(0);
      OutWriteText(SheetText(SHEET_STR_OTHER_SPOUSES, 0, "Other Spouses").c_str());
    } else {
      OutWriteText(",");
    }
    OutWriteText(" ");
    const int32_t partner = FamilyGetSpouseOf(line.personId, familyId);
    std::string name = partner > 0 ? FullName(partner) : "";
    if (name.empty()) name = Text(partner > 0 ? STR_UNNAMED : STR_NONE);
    // The lookup uses person and family together, so the link leads to the descendant's line for
    // that marriage and not to the partner's own. Without such a line the name stays plain.
    Linked(LineLink(DescendFindPersonFamily(line.personId, familyId)), name);
    ++written;
  }
  if (written) OutNewLine(0);
}

} // namespace

ReportJobTemplate FamilyHistoryJobGet() {
  ReportJobTemplate job{};
  std::memcpy(&job, gFileSettings + FS_OFF_FAMILY_HISTORY_JOB, sizeof job);
  // The bytes come straight from the settings block, so the title is cut off at its last byte in
  // case no terminator was stored.
  job.title[sizeof job.title - 1] = 0;
  return job;
}

void FamilyHistoryJobPut(const ReportJobTemplate& job) {
  std::memcpy(gFileSettings + FS_OFF_FAMILY_HISTORY_JOB, &job, sizeof job);
}

// Opens a row, a cell and a table inside it on the web. Each call is matched by a later
// SheetEndEntry: after the descendant's rows, after the family's rows and at the end of
// WriteChildren.
void FamilyHistoryBeginBlock(int32_t personId) {
  if (!Web()) return;
  HtmlBeginRow();
  HtmlBeginCell(-100, 32, 0);
  HtmlBeginTable(-100, 1, 0, 1);
  SheetSetEntryPerson(personId);
}

void FamilyHistoryBeginTitle() {
  if (!Web()) return;
  HtmlBeginRow();
  HtmlBeginCell(-100, 32, 2);
}

void FamilyHistoryEndRow() {
  if (!Web()) return;
  HtmlEndCell();
  HtmlEndRow();
}

int16_t FamilyHistoryWriteEvent(MemHandle item, DateValue birthDate) {
  if (!item) return 0;
  const ReportLayout* layout = Layout();
  const int16_t field = ItemField(item);
  DateEntry date{};
  ItemGetDate(item, 1, &date);
  char shown[DATE_FORMAT_SIZE] = {};
  if (date.value) DateFormat(shown, &date, gDateStyle, 0);
  const std::string dateText = shown;
  const std::string place = ItemText(item, 2);
  MemHandle citations = ItemCitations(item, 4);
  int16_t age = 0;
  if (layout && layout->includeAge && birthDate && date.value >= DATE_HAS_YEAR) {
    // Only the low 16 bits of the answer count as years. Results from 1 to 300 are shown; 0 is
    // not, so a birth event measured against itself gets no age, and neither does an event in the
    // first year of life.
    const int32_t years = DateAgeBetween(nullptr, birthDate, date.value) & 0xFFFF;
    if (years >= 1 && years <= AGE_MAX) age = static_cast<int16_t>(years);
  }
  std::string ageText;
  if (age) {
    std::string words = Text(STR_AGE_WORDS, PIECE_SMALL_AGE);
    if (size_t at = words.find("%d"); at != std::string::npos)
      words.replace(at, 2, std::to_string(age));
    ageText = ", " + words;
  }
  int16_t wrote = 0;
  // With places on their own rows the citations go to the first row written: the date's, or the
  // place's when there is no date. Otherwise one row holds date, place and age in that order, such
  // as "1850, Leeds" followed by the age words.
  if (layout && layout->placesOwnLine) {
    if (!dateText.empty()) {
      ReportWriteFieldLine(Label(field, LABEL_DATE).c_str(), (dateText + ageText).c_str(), "", 0,
                           "", &citations, 0, ValueFont());
      wrote = 1;
    }
    if (!place.empty()) {
      ReportWriteFieldLine(Label(field, LABEL_PLACE).c_str(), place.c_str(), "", 0, "",
                           wrote ? nullptr : &citations, 0, ValueFont());
      wrote = 1;
    }
  } else if (!dateText.empty() || !place.empty()) {
    std::string value = dateText;
    if (!dateText.empty() && !place.empty()) value += ", ";
    value += place + ageText;
    ReportWriteFieldLine(Label(field, LABEL_SHORT).c_str(), value.c_str(), "", 0, "", &citations, 0,
                         ValueFont());
    wrote = 1;
  }
  // Still set when no row took the handle, as for an event with neither date nor place, so it is
  // released here.
  if (citations) MemFree(citations);
  if (layout && layout->includeMemo) {
    std::string memo = ItemText(item, 3);
    ReportStripSensitive(memo.data());
    // The filter works in the string's own buffer and may shorten the text, so the size is set
    // again from the terminator before the test for empty.
    memo.resize(std::strlen(memo.c_str()));
    if (!memo.empty()) {
      ReportWriteFieldLine(Label(field, LABEL_MEMO).c_str(), memo.c_str(), "", 0, "", nullptr, 0,
                           ValueFont());
      wrote = 1;
    }
  }
  return wrote;
}

void FamilyHistoryWriteCouple(MemHandle familyRec) {
  if (!familyRec) return;
  for (int16_t which = 0; which < 2; ++which) {
    int16_t status = 0;
    MemOwned item(FamilyRecLoadCoupleItem(familyRec, which, &status));
    if (!item.get() || status == 0) continue;
    // FamilyHistoryWriteEvent reads the field id from part 0. The couple item is loaded without
    // it, so the status, which serves as that id, is put in front. A status of 0 means there is no
    // event to write.
    if (ItemPrependShort(status, item.get()) != 0) continue;
    FamilyHistoryWriteEvent(item.get(), 0);
  }
}

int16_t FamilyHistoryWriteEvents(MemHandle rec, int16_t section) {
  if (!rec) return 0;
  DateValue birth = 0;
  // The birth date is read even if the birth field itself is not checked, because the other events
  // need it for their ages. It stays 0, which turns ages off, for a family record or a birth
  // without a year.
  if (section != LAYOUT_FAMILY) {
    DateEntry date{};
    if (RecGetEvent(rec, FIELD_BIRTH, &date, nullptr, nullptr, nullptr) >= 0 &&
        date.value >= DATE_HAS_YEAR)
      birth = date.value;
  }
  const std::span<const uint8_t> layout = LayoutBytes();
  int16_t wrote = 0;
  for (int16_t i = 0; i < ITEM_EVENT_SLOTS; ++i) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(TAG_EVENTS + i)));
    // The first missing slot ends the scan, so items are expected to fill the slots without gaps.
    // The fact and note loops rely on the same rule.
    if (!item.get()) break;
    if (!LayoutIsFieldChecked(layout, section, ItemField(item.get()))) continue;
    wrote |= FamilyHistoryWriteEvent(item.get(), birth);
  }
  return wrote;
}

int16_t FamilyHistoryWriteFacts(MemHandle rec, int16_t section) {
  if (!rec) return 0;
  const std::span<const uint8_t> layout = LayoutBytes();
  int16_t wrote = 0;
  for (int16_t i = 0; i < ITEM_FACT_SLOTS; ++i) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(TAG_FACTS + i)));
    if (!item.get()) break;
    const int16_t field = ItemField(item.get());
    if (!LayoutIsFieldChecked(layout, section, field)) continue;
    const std::string text = ItemText(item.get(), 1);
    if (text.empty()) continue;
    MemHandle citations = ItemCitations(item.get(), 2);
    const int16_t style = FieldGetStyle(field, -1);
    // A field's own style replaces the values font unless it is negative or 32767; the notes use
    // the same test.
    const int16_t font = style >= 0 && style != 32767 ? style : ValueFont();
    ReportWriteFieldLine(Label(field, LABEL_SHORT).c_str(), text.c_str(), "", 0, "", &citations, 0,
                         font);
    wrote = 1;
  }
  return wrote;
}

int16_t FamilyHistoryWriteAddress(MemHandle rec, int16_t section) {
  if (!rec) return 0;
  int16_t wrote = 0;
  // Counts through the address field ids, so the ids from the first to the last must stay
  // consecutive.
  for (int16_t field = ADDRESS_FIELD_LINES; field <= ADDRESS_FIELD_WEB; ++field)
    if (LayoutIsFieldChecked(LayoutBytes(), section, field))
      wrote |= SheetWriteAddressField(rec, field, SHEET_NORMAL);
  return wrote;
}

int16_t FamilyHistoryWriteFlags(MemHandle rec, int16_t section) {
  if (!rec || !LayoutIsFieldChecked(LayoutBytes(), section, LAYOUT_PSEUDO_FLAGS)) return 0;
  return SheetWriteFlagRow(rec, SHEET_NORMAL);
}

int16_t FamilyHistoryWriteNotes(MemHandle rec, int16_t section) {
  if (!rec) return 0;
  const std::span<const uint8_t> layout = LayoutBytes();
  int16_t count = 0;
  for (int16_t i = 0; i < ITEM_NOTE_SLOTS; ++i) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(TAG_NOTES + i)));
    if (!item.get()) break;
    const int16_t field = ItemField(item.get());
    if (!LayoutIsFieldChecked(layout, section, field)) continue;
    std::string text = NoteText(item.get());
    if (text.empty()) continue;
    const bool web = Web();
    // A note gets a row and cell of its own on the web, and HTML breaks are allowed only while its
    // text is written. The flag is set to 1 afterwards for the label and value rows that follow.
    if (web) {
      HtmlBeginRow();
      HtmlBeginCell(0, 0, 2);
      gOutNoHtmlBreaks = 0;
    }
    OutNewLine(0);
    // The two general notes fields are written without a heading; other notes start with their
    // field name.
    if (field != FIELD_MISC_NOTES && field != FIELD_FAMILY_MISC_NOTES)
      OutWriteText((SheetFieldName(field) + ": ").c_str());
    const int16_t style = FieldGetStyle(field, -1);
    ReportWriteMarkedText(text.data(), 0, style >= 0 && style != 32767 ? style : ValueFont());
    OutNewLine(0);
    if (web) {
      gOutNoHtmlBreaks = 1;
      HtmlEndCell();
      HtmlEndRow();
    }
    ++count;
  }
  return count;
}

void FamilyHistoryWriteLine(const DescendLine& line, int32_t index) {
  LoadedRecord family(REC_FAMILY, line.familyId);
  // A line without a family, or whose family record cannot be read, gets no block at all, not even
  // an anchor or an index entry.
  if (!family.get()) return;
  const int32_t person = line.personId;
  const int32_t spouse = FamilyGetSpouseOf(person, line.familyId);
  // A descendant with several marriages has a line for each. Only the one with marriageIndex 0
  // carries the personal rows, notes, picture and index entry; later ones show the title with
  // "(See above)" and go on to the spouse.
  const bool first = line.marriageIndex == 0;

  OutWriteAnchor(DescendAnchorName(person, line.familyId).c_str());
  if (first) ReportAddIndexEntry(person, INDEX_RELATION_SELF, 4, &index);
  if (gReportJob && gReportJob->personSet) BitSetPut(gReportJob->personSet, person, 1);

  SheetBeginTable();
  FamilyHistoryBeginBlock(first ? person : 0);
  FamilyHistoryBeginTitle();
  WriteTitle(line, index, first);
  if (first) {
    LoadedRecord rec(REC_PERSON, person);
    WritePersonRows(rec.get(), LAYOUT_PERSON);
    // Parents are named only for the first generation, since those of later generations have a
    // block of their own in the report.
    if (line.generation == 1) ReportWriteParentLines(person, EXTRAS_PARENTS, 0);
    FamilyHistoryWriteNotes(rec.get(), LAYOUT_PERSON);
  }
  SheetEndEntry();

  if (spouse > 0)
    WriteSpouse(index, spouse);
  else
    FamilyHistoryBeginBlock(0);
  WriteFamily(family.get());
  SheetEndEntry();

  WriteChildren(line.familyId, index);
  WriteOtherSpouses(line);
  OutNewLine(0);
}

int16_t FamilyHistoryBuildReport(WinHandle hDlg, int32_t familyId) {
  ReportJobTemplate tmpl = FamilyHistoryJobGet();
  tmpl.words[JOB_KIND] = REPORT_FAMILY_HISTORY;
  tmpl.words[JOB_DESCEND_NO_DUPLICATES] = 1;
  int32_t sourcesOn = 0;
  std::memcpy(&sourcesOn, &tmpl.words[JOB_SOURCES], sizeof sourcesOn);

  // From here a plain return is enough to clean up: the destructor frees what has been made so far
  // and puts the former job back.
  FamilyHistoryRun run;
  run.job.reset(OutMakeJob(tmpl));
  if (!run.job) return 0;
  auto* job = static_cast<ReportJob*>(MemLock(run.job.get()));
  if (!job) return 0;
  run.locked = job;
  gReportJob = job;
  if (ReportCreateIndex() != 0) return 0;
  run.index = true;
  if (sourcesOn) {
    if (CiteNumCreate() != 0) return 0;
    run.citeTable = true;
    job->citations = &run.pendingCitations;
  }
  // One more than the highest person id, because ids index the bits directly: with 120 as the last
  // id the sets hold bits 0 to 120.
  const int32_t people = LastUsed(REC_PERSON) + 1;
  job->personSet = BitSetCreate(people, 0);
  job->pictureSet = BitSetCreate(people, 0);
  if (!job->personSet || !job->pictureSet) return 0;
  gDescendCurrentPage = 0;

  int32_t husband = 0, wife = 0;
  if (familyId > 0) FamilyGetPartners(familyId, &husband, &wife);
  if (OutOpenReport(hDlg, husband > 0 ? husband : wife) != 1) return 0;

  const bool web = OutIsWebDest(gOutDest);
  BusySetCursor(-1);
  DescendCreate();
  const int32_t count = DescendBuild(familyId, FAMILY_HISTORY_LINES_PER_PAGE, 1, 1);
  // An empty table counts as a failure. The loop is then skipped and the status travels through
  // the closing steps to OutCloseReport.
  int16_t status = count > 0 ? 0 : 1;
  if (!web) OutWriteTitle(REPORT_FAMILY_HISTORY, tmpl.title, 0);
  for (int32_t position = 0; status == 0 && position < count; ++position) {
    BusySetCursor(-1);
    if (OutCheckDiskSpace(nullptr, 0) != 0) {
      status = 1;
      break;
    }
    // The position counts in outline order, while the index names the line in the table. Links,
    // parent lines and name index entries use the index, so the two must not be exchanged.
    const int32_t index = DescendOrderAt(position);
    DescendLine line{};
    if (DescendGetLine(line, index) != 0) continue;
    // The current page starts at 0, so the first line opens a page without ending one. When a
    // line's page goes from 1 to 2, page 1 is ended before page 2 begins. Off the web only the
    // number is kept.
    if (line.page != gDescendCurrentPage) {
      if (web) {
        if (gDescendCurrentPage > 0) OutEndPage(gDescendCurrentPage, REPORT_FAMILY_HISTORY);
        OutBeginPage(line.page, 0);
        OutWriteTitle(REPORT_FAMILY_HISTORY, tmpl.title, 0);
      }
      gDescendCurrentPage = line.page;
    }
    FamilyHistoryWriteLine(line, index);
  }
  if (web && gDescendCurrentPage > 0) OutEndPage(gDescendCurrentPage, REPORT_FAMILY_HISTORY);
  gDescendCurrentPage = -1;
  BusySetCursor(0);
  gOutNoHtmlBreaks = 0;
  // Each closing step takes the status so far and returns the next one, so a failure is handed
  // down the chain. The descendant table is freed only after the endnotes, index, contents and
  // surname pages.
  status = ReportWriteEndnotes(SettingsGetLong(CITE_OPT_ENDNOTES) != 0 ? 1 : 0,
                               kEndnotesSeparatePage, status);
  status = ReportWriteNameIndex(status);
  status = WebWriteContentsPage(status);
  status = ReportWriteSurnamePage(status);
  DescendFree();
  status = WebFinishSite(status);
  if (status == 0 && !web && SettingsGetShort(RPT_OPT_RETURN_ADDRESS) != 0) {
    OutNewLine(0);
    OutNewLine(0);
    ReportWriteReturnAddress();
  }
  return OutCloseReport(status != 0 ? 1 : 0);
}
