// The rows of one record on a sheet: its events, facts, address fields, flags and couple
// events, in the layout's order or in the record's own, each as a labelled row with the
// date, place, memo, age and citation marks the layout asks for.
#include "core/date_age.h"
#include "core/date_format.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/services/web_links.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "editing/definitions.h"
#include "output/out_primitives.h"
#include "output/report_job.h"
#include "reports/report_body.h"
#include "reports/report_layout.h"
#include "reports/sheet_common.h"
#include "reports/sheet_writer.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Turns one record into labelled rows and answers 1 or 0 for whether a row came out. The entry
// points load the record themselves and walk it in one of two ways: by record slot, keeping the
// fields the section has checked, or by the layout's field list, picking the matching slots for
// each field. Both ways end in the same row writers, which accept a null item so that a blank form
// can print empty rows. Birth date and death status are read once per record and handed down for
// the ages. Citation lists are loaded per row and freed by the writer that loaded them.
constexpr int16_t PIECE_DATE = 0, PIECE_PLACE = 1, PIECE_MEMO = 2;
constexpr int16_t LEADER_DATE = 1, LEADER_PLACE = 2, LEADER_FULL = 3;
constexpr int16_t FLAG_NAMES_MAX = 1000;

// A record of the sheet in a buffer of its own (the name and link helpers use the shared
// ones); empty for id 0 or a record that cannot be read.
struct SheetRecord {
  // Owned by this object and freed with it, so a handle from get() must not outlive the
  // SheetRecord.
  MemOwned rec;
  bool loaded = false;
  SheetRecord(int32_t id, int16_t section) : rec(MemAlloc(64)) {
    int16_t type = section == LAYOUT_FAMILY ? REC_FAMILY : REC_PERSON;
    // The order of the tests matters: an id of 0 or a failed allocation stops before the read is
    // tried.
    loaded = id > 0 && rec.get() && ListReadRecord(type, rec.get(), id) == 0;
  }
  // Answers 0 rather than the allocated but unfilled handle, so the callers' plain null tests also
  // cover a failed read.
  MemHandle get() const { return loaded ? rec.get() : 0; }
};

// The person's birth date value and whether the death is known.
void LifeFacts(MemHandle person, DateValue* birth, int16_t* deathKnown) {
  *birth = 0;
  *deathKnown = 0;
  if (!person) return;
  DateEntry date{};
  if (RecGetEvent(person, FIELD_BIRTH, &date, nullptr, nullptr, nullptr) >= 0) *birth = date.value;
  std::string place(ITEM_TEXT_MAX, '\0');
  // Cleared because it still holds the birth entry, which must not pass for a date of death.
  date = DateEntry{};
  // A death event counts as known only with a date or a place. An event with neither leaves
  // deathKnown at 0, and the person can still get an age on the birth row.
  if (RecGetEvent(person, FIELD_DEATH, &date, place.data(), nullptr, nullptr) >= 0)
    *deathKnown = date.value || place[0] ? 1 : 0;
}

// Part 0 of an event or fact item is its two-byte field id. The result stays 0 if the part yields
// nothing.
int16_t ItemField(MemHandle item) {
  int16_t field = 0;
  ItemGetPart(item, 0, 2, &field);
  return field;
}

std::string PartText(MemHandle item, int16_t part) {
  char text[ITEM_TEXT_MAX] = {};
  if (item) {
    int16_t got = ItemGetPart(item, part, ITEM_TEXT_MAX - 1, text);
    // The returned length places the terminator. A length of 0, a negative one or one that would
    // not fit gives an empty string, as a null item does.
    text[got > 0 && got < ITEM_TEXT_MAX ? got : 0] = 0;
  }
  return text;
}

std::string PartDate(MemHandle item, int16_t part) {
  DateEntry date{};
  char text[DATE_FORMAT_SIZE] = {};
  if (item) ItemGetDate(item, part, &date);
  // A date value of 0 means no date and gives an empty string, which the row writers test to
  // decide whether a row is due.
  if (date.value) DateFormat(text, &date, gDateStyle, 0);
  return text;
}

DateValue PartDateValue(MemHandle item, int16_t part) {
  DateEntry date{};
  if (item) ItemGetDate(item, part, &date);
  return date.value;
}

// The caller owns the returned list and releases it with Drop. It is 0 for a null item or when
// sources are switched off.
MemHandle PartCitations(MemHandle item, int16_t part) {
  if (!item || !SheetSourcesOn()) return 0;
  return ValueListLoad(item, part, VALUE_LIST_IN_PART);
}

// Accepts 0 and clears the caller's handle, so a second call does no harm.
void Drop(MemHandle& citations) {
  if (citations) MemFree(citations);
  citations = 0;
}

// The font of a field with a style of its own, else the sheets' data font.
int16_t FieldFont(int16_t fieldId) {
  int16_t style = FieldGetStyle(fieldId, -1);
  return style >= 0 && style != 32767 ? style : SheetDataFont();
}

// The age in whole years for the row, or 0 for none. A birth row is measured from birth with 0 as
// the end date, and gets nothing once the death is known; other events are measured from birth to
// their own date and need one.
int16_t Age(int16_t fieldId, DateValue birth, DateValue date, int16_t deathKnown) {
  if (!SheetIncludeAge() || !birth) return 0;
  int32_t years = 0;
  if (fieldId == FIELD_BIRTH) {
    if (deathKnown) return 0;
    years = DateAgeBetween(nullptr, birth, 0) & 0xFFFF;
  } else {
    if (!date) return 0;
    years = DateAgeBetween(nullptr, birth, date) & 0xFFFF;
  }
  int16_t limit = SettingsGetShort(FS_OFF_NOT_LIVING_AGE);
  // Drops ages under one year and those above the limit in the settings. With a limit of 110, for
  // example, 110 is kept while 0 and 111 both become 0.
  if (years < 1 || years > limit) return 0;
  return static_cast<int16_t>(years);
}

// The memo row of an event or couple event.
int16_t MemoRow(const std::string& name, std::string memo) {
  if (!SheetIncludeMemo()) return 0;
  ReportStripSensitive(memo.data());
  // Stripping works in place and can leave the text shorter than the string's size. Cutting at the
  // terminator makes the empty test see a memo of which nothing remains.
  memo.resize(std::strlen(memo.c_str()));
  if (memo.empty()) return 0;
  std::string label = SheetFormat(SHEET_STR_EVENT_TEXTS, PIECE_MEMO, "%s Memo", name);
  ReportWriteFieldLine(label.c_str(), memo.c_str(), "", 0, "", nullptr, 0, SheetDataFont());
  return 1;
}

// Date and place on rows of their own; citations go with the first row written.
int16_t DatePlaceRows(const std::string& name, const std::string& date, const std::string& place,
                      MemHandle& citations, int16_t age, int16_t format) {
  int16_t wrote = 0;
  bool blank = SheetIsBlank(format);
  if (!date.empty() || blank) {
    std::string label = SheetFormat(SHEET_STR_EVENT_TEXTS, PIECE_DATE, "%s Date", name);
    std::string value = SheetBlankValue(date, format, LEADER_FULL);
    ReportWriteFieldLine(label.c_str(), value.c_str(), "", 0, "", &citations, age, SheetDataFont());
    wrote = 1;
  }
  if (!place.empty() || blank) {
    std::string label = SheetFormat(SHEET_STR_EVENT_TEXTS, PIECE_PLACE, "%s Place", name);
    std::string value = SheetBlankValue(place, format, LEADER_FULL);
    ReportWriteFieldLine(label.c_str(), value.c_str(), "", 0, "",
                         date.empty() ? &citations : nullptr, 0, SheetDataFont());
    wrote = 1;
  }
  return wrote;
}

// Writes its row unconditionally, so the caller must first have decided that one is due.
int16_t EventRow(const std::string& name, const std::string& date, const std::string& place,
                 MemHandle& citations, int16_t age, int16_t format) {
  std::string d = SheetBlankValue(date, format, LEADER_DATE);
  std::string p = SheetIsBlank(format) ? SheetBlankValue(place, format, LEADER_PLACE) : place;
  ReportWriteEventLine(name.c_str(), d.c_str(), p.c_str(), &citations, age, SheetDataFont());
  return 1;
}

// Events of the record with that field (0: every event the section has checked).
int16_t WriteEventItems(MemHandle rec, int16_t fieldId, int16_t section, DateValue birth,
                        int16_t deathKnown, int16_t format) {
  int16_t wrote = 0;
  std::span<const uint8_t> layout = SheetLayoutBytes();
  for (int16_t i = 0; rec && i < ITEM_EVENT_SLOTS; ++i) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(TAG_EVENTS + i)));
    // Slots are filled from the front, so the first missing item ends the walk.
    if (!item.get()) break;
    int16_t field = ItemField(item.get());
    // A nonzero fieldId selects that field alone and skips the layout test, since the caller took
    // it from the checked fields. With 0 the layout decides, and rows follow slot order.
    if (fieldId ? field != fieldId : !LayoutIsFieldChecked(layout, section, field)) continue;
    wrote |= SheetWriteEvent(field, item.get(), birth, deathKnown, format);
  }
  return wrote;
}

int16_t WriteFactItems(MemHandle rec, int16_t fieldId, int16_t section, int16_t format) {
  int16_t wrote = 0;
  std::span<const uint8_t> layout = SheetLayoutBytes();
  for (int16_t i = 0; rec && i < ITEM_FACT_SLOTS; ++i) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(TAG_FACTS + i)));
    if (!item.get()) break;
    int16_t field = ItemField(item.get());
    if (fieldId ? field != fieldId : !LayoutIsFieldChecked(layout, section, field)) continue;
    wrote |= SheetWriteFact(field, item.get(), format);
  }
  return wrote;
}

// Lets the layout walk tell a field the record lacks, which gets one empty row on a blank form,
// from one whose items are to be written.
bool HasItemOf(MemHandle rec, int16_t firstTag, int16_t slots, int16_t fieldId) {
  for (int16_t i = 0; rec && i < slots; ++i) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(firstTag + i)));
    if (!item.get()) break;
    if (ItemField(item.get()) == fieldId) return true;
  }
  return false;
}

// Couple slot which (0 the marriage, 1 its end) of the family; with no record the marriage
// reads as Marriage and the end as none.
int16_t CoupleEvent(MemHandle family, int16_t which, int16_t format) {
  int16_t status = which == 0 ? COUPLE_STATUS_MARRIAGE : 0;
  MemOwned item(0);
  int16_t partners = 0;
  if (family) {
    item.reset(FamilyRecLoadCoupleItem(family, which, &status));
    partners = FamilyRecCountPartners(family);
  }
  return SheetWriteCoupleEvent(status, item.get(), partners, format);
}

} // namespace

// Item parts are 1 date, 2 place, 3 memo and 4 citations. A memo alone does not bring out the
// event: without date and place nothing is written unless the format is blank.
int16_t SheetWriteEvent(int16_t fieldId, MemHandle item, DateValue birthDate, int16_t deathKnown,
                        int16_t format) {
  std::string name = SheetFieldName(fieldId);
  std::string date = PartDate(item, 1);
  std::string place = PartText(item, 2);
  if (date.empty() && place.empty() && !SheetIsBlank(format)) return 0;
  MemHandle citations = PartCitations(item, 4);
  int16_t age = Age(fieldId, birthDate, PartDateValue(item, 1), deathKnown);
  int16_t wrote = SheetPlacesOwnLine() ? DatePlaceRows(name, date, place, citations, age, format)
                                       : EventRow(name, date, place, citations, age, format);
  wrote |= MemoRow(name, PartText(item, 3));
  Drop(citations);
  return wrote;
}

// Couple items carry no field id in front, so each part sits one lower than in an event: 0 date, 1
// place, 2 memo, 3 citations. The kind of event comes from status instead.
int16_t SheetWriteCoupleEvent(int16_t status, MemHandle item, int16_t partnerCount,
                              int16_t format) {
  bool blank = SheetIsBlank(format);
  std::string date = PartDate(item, 0);
  std::string place = PartText(item, 1);
  // Unmarried is a statement in itself and gets its row without a date or place.
  if (date.empty() && place.empty() && status != COUPLE_STATUS_UNMARRIED && !blank) return 0;
  // A blank form for a family with fewer than two partners offers a marriage to fill in. This has
  // to come before the name is chosen, because the label follows the status.
  if (blank && status == COUPLE_STATUS_UNMARRIED && partnerCount < 2)
    status = COUPLE_STATUS_MARRIAGE;
  std::string name = status ? SheetFieldName(status) : SheetText(SHEET_STR_STATUS, 0, "Status");
  MemHandle citations = PartCitations(item, 3);
  int16_t wrote = 0;
  // Status 0 and unmarried stay on a single row even when places have their own line, so no "Date"
  // and "Place" labels are built from them.
  if (SheetPlacesOwnLine() && status != 0 && status != COUPLE_STATUS_UNMARRIED)
    wrote = DatePlaceRows(name, date, place, citations, 0, format);
  else
    wrote = EventRow(name, date, place, citations, 0, format);
  wrote |= MemoRow(name, PartText(item, 2));
  Drop(citations);
  return wrote;
}

int16_t SheetWriteFact(int16_t fieldId, MemHandle item, int16_t format) {
  std::string value = PartText(item, 1);
  if (value.empty() && !SheetIsBlank(format)) return 0;
  // An empty row on a blank form has nothing to cite, and it uses the data font instead of the
  // field's own style.
  MemHandle citations = value.empty() ? 0 : PartCitations(item, 2);
  int16_t font = value.empty() ? SheetDataFont() : FieldFont(fieldId);
  std::string shown = SheetBlankValue(value, format, LEADER_FULL);
  ReportWriteFieldLine(SheetFieldName(fieldId).c_str(), shown.c_str(), "", 0, "", &citations, 0,
                       font);
  Drop(citations);
  return 1;
}

int16_t SheetWriteAddressField(MemHandle record, int16_t pseudoField, int16_t format) {
  char text[ITEM_TEXT_MAX] = {};
  char link[ITEM_TEXT_MAX + 16] = {};
  if (record) RecGetAddressField(record, pseudoField, text, link);
  if (!text[0] && !SheetIsBlank(format)) return 0;
  // Only an http, https, ftp or mailto target is ever a link; anything else the user typed
  // ("javascript:", a stray quote) stays plain text.
  if (link[0]) {
    char check[8] = {};
    // The href is built only as a test and then discarded. The target survives if the result is 1
    // and the buffer stays empty; otherwise the link is cleared and the row still shows the text.
    if (HtmlMakeHref(check, sizeof check, link) != 1 || check[0]) link[0] = 0;
  }
  std::string shown = SheetBlankValue(text, format, LEADER_FULL);
  ReportWriteFieldLine(SheetFieldName(pseudoField).c_str(), shown.c_str(), "", 0, link, nullptr, 0,
                       SheetDataFont());
  return 1;
}

int16_t SheetWriteFlagRow(MemHandle record, int16_t format) {
  char names[FLAG_NAMES_MAX] = {};
  if (record) DefGetFlagNames(record, std::span<char>(names, sizeof names));
  if (!names[0] && !SheetIsBlank(format)) return 0;
  std::string shown = SheetBlankValue(names, format, LEADER_FULL);
  ReportWriteFieldLine(SheetFieldName(LAYOUT_PSEUDO_FLAGS).c_str(), shown.c_str(), "", 0, "",
                       nullptr, 0, SheetDataFont());
  return 1;
}

int16_t SheetWriteEvents(int32_t recordId, int16_t section) {
  SheetRecord r(recordId, section);
  DateValue birth = 0;
  int16_t deathKnown = 0;
  // Families skip this, so birth stays 0 and Age gives no ages for their events.
  if (section != LAYOUT_FAMILY) LifeFacts(r.get(), &birth, &deathKnown);
  return WriteEventItems(r.get(), 0, section, birth, deathKnown, SHEET_NORMAL);
}

int16_t SheetWriteFacts(int32_t personId, int16_t section) {
  SheetRecord r(personId, section);
  return WriteFactItems(r.get(), 0, section, SHEET_NORMAL);
}

int16_t SheetWriteAddressFields(int32_t recordId, int16_t section) {
  SheetRecord r(recordId, section);
  int16_t wrote = 0;
  // Relies on the address field ids being consecutive from the lines to the web address; the
  // layout walk tests the same range.
  for (int16_t field = ADDRESS_FIELD_LINES; field <= ADDRESS_FIELD_WEB; ++field)
    if (LayoutIsFieldChecked(SheetLayoutBytes(), section, field))
      wrote |= SheetWriteAddressField(r.get(), field, SHEET_NORMAL);
  return wrote;
}

int16_t SheetWriteFlags(int32_t personId, int16_t section) {
  // Tested before the record is loaded, so an unchecked flags field costs no read.
  if (personId <= 0 || !LayoutIsFieldChecked(SheetLayoutBytes(), section, LAYOUT_PSEUDO_FLAGS))
    return 0;
  SheetRecord r(personId, section);
  return SheetWriteFlagRow(r.get(), SHEET_NORMAL);
}

int16_t SheetWriteCoupleEvents(int32_t familyId, int16_t section) {
  // Loaded as a family whatever section is passed; section only decides which of the two couple
  // events are checked.
  SheetRecord r(familyId, LAYOUT_FAMILY);
  if (!r.get()) return 0;
  int16_t wrote = 0;
  if (LayoutIsFieldChecked(SheetLayoutBytes(), section, LAYOUT_PSEUDO_MARRIAGE))
    wrote |= CoupleEvent(r.get(), 0, SHEET_NORMAL);
  if (LayoutIsFieldChecked(SheetLayoutBytes(), section, LAYOUT_PSEUDO_DIVORCE))
    wrote |= CoupleEvent(r.get(), 1, SHEET_NORMAL);
  return wrote;
}

// Here the layout sets the order: with two events of one field in slots 0 and 2, both are written
// together before the next field's rows, whatever lies in slot 1.
int16_t SheetWriteFieldsInLayoutOrder(int32_t recordId, int16_t section, int16_t format) {
  SheetRecord r(recordId, section);
  MemHandle rec = r.get();
  DateValue birth = 0;
  int16_t deathKnown = 0;
  if (section != LAYOUT_FAMILY) LifeFacts(rec, &birth, &deathKnown);
  std::span<const uint8_t> layout = SheetLayoutBytes();
  bool blank = SheetIsBlank(format);
  int16_t wrote = 0;
  // The checked fields in one walk: asking for the n-th each time is quadratic in the
  // entries, and a damaged layout may hold thousands.
  for (int16_t field : LayoutCheckedFields(layout, section)) {
    int16_t kind = 0;
    // Called for the kind alone, which picks the writer; the name is looked up again when the row
    // is written.
    SheetFieldName(field, &kind);
    switch (kind) {
    case DEF_EVENT:
    case DEF_FAMILY_EVENT:
      // When items exist they are written even on a blank form, so the empty row stands in only
      // for a field the record lacks.
      if (HasItemOf(rec, TAG_EVENTS, ITEM_EVENT_SLOTS, field))
        wrote |= WriteEventItems(rec, field, section, birth, deathKnown, format);
      else if (blank)
        wrote |= SheetWriteEvent(field, 0, birth, deathKnown, format);
      break;
    case DEF_FACT:
      if (HasItemOf(rec, TAG_FACTS, ITEM_FACT_SLOTS, field))
        wrote |= WriteFactItems(rec, field, section, format);
      else if (blank)
        wrote |= SheetWriteFact(field, 0, format);
      break;
    case DEF_FLAG: wrote |= SheetWriteFlagRow(rec, format); break;
    case DEF_COUPLE_STATUS:
      // Slot 0 is the marriage and slot 1 its end. Other couple statuses in the layout write
      // nothing here.
      if (field == LAYOUT_PSEUDO_MARRIAGE || field == LAYOUT_PSEUDO_DIVORCE)
        wrote |= CoupleEvent(rec, field == LAYOUT_PSEUDO_MARRIAGE ? 0 : 1, format);
      break;
    default:
      if (field >= ADDRESS_FIELD_LINES && field <= ADDRESS_FIELD_WEB)
        wrote |= SheetWriteAddressField(rec, field, format);
      break;
    }
  }
  return wrote;
}
