// The paragraphs of the Register (and the Ahnentafel, which shares them): a person's name line,
// events told as sentences, facts, address fields, flags and notes, each marriage with the
// spouse, the family's events and the children list, the generation headings and pictures.
//
// The sentence writer names spouses and parents through the shared record buffers, so every
// record read here sits in a buffer of its own (Rec) and is never one the sentences reuse.
#include "reports/register.h"

#include "core/bitset.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/person_names.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/services/web_links.h"
#include "core/shared_numbers.h"
#include "core/short_set.h"
#include "core/store.h"
#include "core/str_edit.h"
#include "core/str_fields.h"
#include "core/str_numbers.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "media/image_items.h"
#include "output/html_writer.h"
#include "output/out_primitives.h"
#include "reports/report_body.h"
#include "reports/report_index.h"
#include "reports/report_layout.h"
#include "reports/report_sentences.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int16_t STR_CONTINUED = 1604;
constexpr int16_t STR_FAMILY_OF = 1622;
constexpr int16_t STR_CHILDREN_LEADS = 2704; // short forms 0-2, narrative forms 3-5
constexpr int16_t LEAD_NONE = 0, LEAD_ONE = 1, LEAD_MANY = 2, LEAD_NARRATIVE = 3;
constexpr int16_t FIELD_MISC_NOTES = 13;
constexpr int16_t FIELD_FAMILY_MISC_NOTES = 20;
constexpr int16_t DEF_TAG_NARRATIVE = 50; // a flag's words in a sentence
constexpr int16_t FLAG_TEXT_MAX = 50;
constexpr int16_t FACT_POINTS = 9;
constexpr int16_t CELL_RIGHT = 2, CELL_RIGHT_TOP = 34;

// A record in a buffer of its own; empty (get() 0) when it cannot be read.
struct Rec {
  MemOwned block;
  // The block is allocated even when the id is not positive or the read fails, so get() goes by
  // this flag and not by the handle. Callers need only test get() for 0.
  bool loaded = false;
  Rec(int16_t type, int32_t id) : block(MemAlloc(64)) {
    loaded = id > 0 && block.get() && ListReadRecord(type, block.get(), id) == 0;
  }
  MemHandle get() const { return loaded ? block.get() : 0; }
};

std::string Text(int16_t id) {
  char out[RES_STRING_MAX + 1] = {};
  ResLoadString(out, id, 0);
  return out;
}

std::string Piece(int16_t id, int16_t piece) {
  char out[STR_FIELD_MAX + 1] = {};
  ResLoadField(out, id, 0, piece);
  return out;
}

std::string FieldName(int16_t fieldId) {
  char name[FIELD_NAME_MAX + 1] = {};
  FieldGetKindAndName(fieldId, name);
  return name;
}

// A negative style or 32767 counts as no style of its own, and the report's default font is used.
int16_t FieldFont(int16_t fieldId) {
  int16_t style = FieldGetStyle(fieldId, -1);
  return style >= 0 && style != 32767 ? style : REPORT_FONT_DEFAULT;
}

// The span looks straight into the job block, so it must not be kept beyond the job's lock. It is
// empty when the layout is too short to hold a ReportLayout.
std::span<const uint8_t> LayoutBytes() {
  if (!gReportJob || gReportJob->layoutLength < static_cast<int32_t>(sizeof(ReportLayout)))
    return {};
  return {ReportJobLayout(gReportJob), static_cast<size_t>(gReportJob->layoutLength)};
}

bool Checked(int16_t section, int16_t fieldId) {
  std::span<const uint8_t> layout = LayoutBytes();
  // Without a usable layout nothing counts as checked, so the field, event and note writers below
  // produce no text.
  return !layout.empty() && LayoutIsFieldChecked(layout, section, fieldId);
}

MemHandle* CitationSlot() {
  // RegisterBuildReport sets this pointer only while sources are on. Null therefore means no
  // citations, and callers test it before loading or writing a list.
  return gReportJob ? gReportJob->citations : nullptr;
}

bool JobPictures() {
  if (!gReportJob) return false;
  int32_t on = 0;
  std::memcpy(&on, &gReportJob->tmpl.words[JOB_PICTURES], sizeof on);
  return on != 0;
}

int16_t JobGenerations() {
  return gReportJob ? gReportJob->tmpl.words[JOB_REGISTER_GENERATIONS] : 0;
}

std::string PartText(MemHandle item, int16_t part) {
  char text[ITEM_TEXT_MAX] = {};
  int16_t got = ItemGetPart(item, part, ITEM_TEXT_MAX - 1, text);
  // The terminator goes where the returned length ends, and a length outside the buffer gives an
  // empty string. A result of 12 puts the zero at text[12].
  text[got > 0 && got < ITEM_TEXT_MAX ? got : 0] = 0;
  return text;
}

int16_t ItemField(MemHandle item) {
  int16_t field = 0;
  ItemGetPart(item, 0, 2, &field);
  return field;
}

// An event worth a sentence: it has a date, or a place of more than one character.
bool EventTold(MemHandle item) {
  DateEntry date{};
  ItemGetDate(item, 1, &date);
  return date.value != 0 || PartText(item, 2).size() > 1;
}

// Writes text with a doubled full stop dropped.
void WriteDropped(std::string text) {
  // The characters are edited in place in this function's own copy. Writing through c_str() stops
  // at the first terminator, whatever length the string object still reports.
  StrDropExtraPeriod(text.data());
  OutWriteText(text.c_str());
}

std::string Extras(uint32_t childLink, int16_t flags) {
  std::string extras;
  ReportFormatNameExtras(extras, childLink, 0, flags);
  return extras;
}

void WriteOwnCitations(int32_t personId) {
  if (!CitationSlot()) return;
  MemHandle list = OutPersonCitations(personId);
  OutWriteCitations(list);
}

// A name with " (n)" when the person has a register number, linked to the entry.
void WriteNumberedName(int32_t personId) {
  char name[NAME_TEXT_SIZE] = {};
  PersonGetFullName(personId, name, 0, 1);
  std::string shown = name;
  int32_t number = RegisterFindPerson(personId);
  char link[REGISTER_LINK_SIZE] = {};
  // A person without a register number is shown by name alone, with no link. Number 12 adds "
  // (12)" and wraps the whole text in a link, and the same test on link[0] closes it again.
  if (number > 0) {
    shown += " (" + std::to_string(number) + ")";
    RegisterFormatLink(link, number);
  }
  if (link[0]) OutWriteLink(link);
  OutWriteText(shown.c_str());
  if (link[0]) OutWriteLink(nullptr);
}

// The events of a loaded record checked in the section, each after a blank (or, with
// newLineFirst, the first after a line break).
int16_t WriteEvents(MemHandle rec, int16_t section, bool person, bool newLineFirst) {
  int16_t count = 0;
  for (int16_t i = 0; rec && i < ITEM_EVENT_SLOTS; ++i) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(TAG_EVENTS + i)));
    // Items fill their slots from the front, so the first empty slot ends the list.
    if (!item.get()) break;
    // Events that are unchecked or have nothing to tell are passed over without being counted. The
    // line break of newLineFirst therefore goes before the first event really written, even when
    // earlier slots were skipped.
    if (!Checked(section, ItemField(item.get())) || !EventTold(item.get())) continue;
    if (newLineFirst && count == 0)
      OutNewLine(0);
    else
      OutWriteSpace();
    ReportWriteEventSentence(rec, item.get(), 0,
                             person ? SENTENCE_PERSON_EVENT : SENTENCE_NO_SPOUSE, REPORT_REGISTER,
                             CitationSlot());
    ++count;
  }
  return count;
}

int16_t WriteFacts(MemHandle rec, int16_t section) {
  int16_t count = 0;
  for (int16_t i = 0; rec && i < ITEM_FACT_SLOTS; ++i) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(TAG_FACTS + i)));
    if (!item.get()) break;
    int16_t field = ItemField(item.get());
    if (!Checked(section, field)) continue;
    std::string text = PartText(item.get(), 1);
    // An empty fact is skipped before the citation slot is touched, so no list is loaded for a
    // line that is not written.
    if (text.empty()) continue;
    MemHandle* slot = CitationSlot();
    if (slot) {
      // One slot serves the whole run and owns its list, so the list of the fact before must be
      // freed before the new one takes its place. The new list is written only after the text it
      // belongs to.
      if (*slot) MemFree(*slot);
      *slot = ValueListLoad(item.get(), 2, VALUE_LIST_IN_PART);
    }
    OutWriteText((" " + FieldName(field) + ": ").c_str());
    // The field's own font covers the value alone; the label before it and the citations after it
    // stay in the default font.
    ReportSetFont(FieldFont(field), FACT_POINTS);
    WriteDropped(text + ".");
    ReportSetFont(REPORT_FONT_DEFAULT, FACT_POINTS);
    if (slot) OutWriteCitations(*slot);
    ++count;
  }
  return count;
}

int16_t WriteFlags(MemHandle rec) {
  MemOwned flags(ShortSetLoad(rec, TAG_FLAGS));
  int16_t count = 0;
  for (int16_t i = 0; flags.get() && i < SHORT_SET_MAX; ++i) {
    int16_t flag = ShortSetGet(flags.get(), i);
    // The set ends at the first value that is not positive. Each flag before that is the id of a
    // definition record, whose narrative words make the sentence; a flag without such words is
    // left out.
    if (flag <= 0) break;
    Rec def(REC_DEFINITION, flag);
    char words[FLAG_TEXT_MAX + 1] = {};
    if (def.get()) RecGetString(def.get(), DEF_TAG_NARRATIVE, words, FLAG_TEXT_MAX);
    if (!words[0]) continue;
    OutWriteSpace();
    WriteDropped(std::string(words) + ".");
    ++count;
  }
  return count;
}

// The lead-in of a children list: piece of string 2704.
void WriteLead(int16_t piece, bool narrative) {
  // The narrative forms lie three pieces after the short ones. Several children with a known
  // spouse use LEAD_MANY, 2 + 3 = piece 5; a single child without one uses piece 1.
  OutWriteText(Piece(STR_CHILDREN_LEADS, narrative ? piece + LEAD_NARRATIVE : piece).c_str());
}

// The writers below over records already loaded, so a paragraph reads each record once.
int16_t PersonFieldsOf(MemHandle person, int16_t section) {
  // A null handle is normal here: WriteMarriages passes the spouse's record without testing
  // whether it could be read.
  if (!person) return 0;
  int16_t count = WriteEvents(person, section, true, false);
  count = static_cast<int16_t>(count + WriteFacts(person, section));
  // The address writer returns 0 or 1, not the number of lines, so several address fields raise
  // this total by one.
  count = static_cast<int16_t>(count + RegisterWriteAddressFields(person, section, 0));
  if (Checked(section, LAYOUT_PSEUDO_FLAGS))
    count = static_cast<int16_t>(count + WriteFlags(person));
  return count;
}

int16_t FamilyEventsOf(MemHandle family, int16_t section, bool newLineFirst) {
  if (!family) return 0;
  int16_t count = WriteEvents(family, section, false, newLineFirst);
  // The address fields go on the same way: a line break only when nothing came before.
  int16_t address = RegisterWriteAddressFields(family, section, newLineFirst && count == 0 ? 1 : 0);
  return static_cast<int16_t>(count + address);
}

// A note item holds only the id of a text record, so the text is fetched separately. Unchecked
// fields, missing ids, failed reads and empty texts are skipped without a line break or a count.
int16_t NotesOf(MemHandle rec, bool isFamily, int16_t section) {
  if (!rec) return 0;
  int16_t count = 0;
  for (int16_t i = 0; i < ITEM_NOTE_SLOTS; ++i) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(TAG_NOTES + i)));
    if (!item.get()) break;
    int16_t field = ItemField(item.get());
    if (!Checked(section, field)) continue;
    int32_t textId = 0;
    ItemGetPart(item.get(), 1, 4, &textId);
    int32_t length = textId > 0 ? ListTextLength(REC_TEXT, textId) : 0;
    if (length <= 0) continue;
    // One character more than the stored length leaves room for a terminator. The string is then
    // cut at the first zero, so a text that begins with one counts as empty.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    if (ListReadText(REC_TEXT, textId, text.data(), length) <= 0) continue;
    text.resize(std::strlen(text.c_str()));
    if (text.empty()) continue;
    OutNewLine(0);
    // The general notes field, which differs between persons and families, is written without a
    // label; other note fields get their name in front.
    if (field != (isFamily ? FIELD_FAMILY_MISC_NOTES : FIELD_MISC_NOTES))
      OutWriteText((FieldName(field) + ": ").c_str());
    ReportWriteMarkedText(text.data(), 0, FieldFont(field));
    OutNewLine(0);
    ++count;
  }
  return count;
}

int16_t ChildrenOf(MemHandle family, int32_t parentId, int32_t spouseId, ReportKind reportKind,
                   int16_t childGeneration) {
  if (!family) return 0;
  // The links are gathered before anything is written, because the lead-in depends on how many
  // there are.
  ChildLink links[LINK_MAX_CHILDREN] = {};
  int16_t count = 0;
  for (int16_t i = 0; i < LINK_MAX_CHILDREN; ++i) {
    int32_t link = 0;
    if (RecGetLong(family, static_cast<int16_t>(TAG_CHILDREN + i), &link) != 0) break;
    auto value = static_cast<ChildLink>(link);
    if (!LinkChildPresent(value, i)) {
      // Only the explicit LINK_NO_CHILDREN value in the first slot produces the sentence for no
      // children. A first slot that is merely empty writes nothing, and both cases return 0.
      if (i == 0 && value == LINK_NO_CHILDREN) {
        OutNewLine(0);
        WriteLead(LEAD_NONE, spouseId > 0);
        OutNewLine(0);
      }
      break;
    }
    links[count++] = value;
  }
  if (count == 0) return 0;
  const bool web = OutIsWebDest(gOutDest);
  OutNewLine(0);
  WriteLead(count > 1 ? LEAD_MANY : LEAD_ONE, spouseId > 0);
  OutNewLine(0);
  if (web) HtmlBeginTable(0, 0, 0, 0);
  for (int16_t i = 0; i < count; ++i)
    RegisterWriteChild(links[i], i, parentId, reportKind, childGeneration);
  if (web) HtmlEndTable();
  return count;
}

// The other partner of a loaded family; 0 when none.
int32_t SpouseIn(MemHandle family, int32_t personId) {
  int32_t husband = 0, wife = 0;
  RecGetLong(family, TAG_HUSBAND, &husband);
  RecGetLong(family, TAG_WIFE, &wife);
  // Both ids are reduced to their id bits before the comparison, so bits stored above the id
  // cannot spoil the match. A person who is neither partner gets 0, which WriteMarriages takes as
  // no spouse.
  husband = static_cast<int32_t>(static_cast<uint32_t>(husband) & LINK_ID_MASK);
  wife = static_cast<int32_t>(static_cast<uint32_t>(wife) & LINK_ID_MASK);
  if (husband == personId) return wife;
  if (wife == personId) return husband;
  return 0;
}

// The marriages of the person: one paragraph part per spouse.
void WriteMarriages(MemHandle person, int32_t personId, int32_t registerNumber,
                    int16_t generation) {
  // The family ids are collected first because the sentence writer is told a marriage number only
  // when there is more than one family.
  int32_t families[LINK_MAX_SPOUSES] = {};
  int16_t familyCount = 0;
  for (int16_t i = 0; i < LINK_MAX_SPOUSES; ++i) {
    int32_t f = 0;
    if (RecGetLong(person, static_cast<int16_t>(TAG_SPOUSES + i), &f) != 0 || f <= 0) break;
    families[familyCount++] = f;
  }
  bool anySpouse = false;
  for (int16_t i = 0; i < familyCount; ++i) {
    Rec family(REC_FAMILY, families[i]);
    if (!family.get()) continue;
    int32_t spouse = SpouseIn(family.get(), personId);
    if (spouse <= 0) continue;
    Rec spouseRec(REC_PERSON, spouse);
    // The number is the family's place in the person's list, not a count of those written. With
    // three families of which the second has no spouse, the others are numbered 1 and 3; a single
    // family passes 0.
    int16_t marriageNumber = familyCount > 1 ? static_cast<int16_t>(i + 1) : 0;
    if (!anySpouse) OutNewLine(0);
    anySpouse = true;
    // Number 0 means a child told inside a parent's list. Such a person's spouses get no index
    // entry and, further down, no children list, which also keeps the writing of children from
    // nesting any deeper.
    if (registerNumber > 0) ReportAddIndexEntry(spouse, INDEX_RELATION_SPOUSE, 4, &registerNumber);
    bool picture = RegisterWritePicture(spouse, 2) != 0;
    int16_t status = 0;
    MemOwned marriage(FamilyRecLoadCoupleItem(family.get(), 0, &status));
    ReportWriteEventSentence(person, marriage.get(), marriageNumber, spouse, REPORT_REGISTER,
                             CitationSlot());
    PersonFieldsOf(spouseRec.get(), LAYOUT_SPOUSE);
    FamilyEventsOf(family.get(), LAYOUT_FAMILY, false);
    if (Checked(LAYOUT_FAMILY, LAYOUT_PSEUDO_DIVORCE)) {
      int16_t endStatus = 0;
      MemOwned end(FamilyRecLoadCoupleItem(family.get(), 1, &endStatus));
      // The end of the marriage gets a sentence only when the load reports a positive status.
      if (endStatus > 0) {
        OutWriteSpace();
        ReportWriteEventSentence(person, end.get(), 0, SENTENCE_NO_SPOUSE, REPORT_REGISTER,
                                 CitationSlot());
      }
    }
    OutNewLine(0);
    // The order is fixed by these calls: the spouse's notes come before the children, the notes of
    // the family after them.
    NotesOf(spouseRec.get(), false, LAYOUT_SPOUSE);
    if (picture) OutNewLine(1);
    if (registerNumber > 0)
      ChildrenOf(family.get(), personId, spouse, REPORT_REGISTER,
                 static_cast<int16_t>(generation + 1));
    NotesOf(family.get(), true, LAYOUT_FAMILY);
    OutNewLine(0);
  }
  // The break before the first spouse also ends the person's own part; without a spouse it has to
  // be written here.
  if (!anySpouse) OutNewLine(0);
}

// How the Ahnentafel numbers the children of its lists (installed by the Ahnentafel report).
RegisterAhnenNumbers gAhnenNumbers{};

} // namespace

void RegisterSetAhnenNumbers(const RegisterAhnenNumbers& numbers) {
  // Until this is called both callbacks are empty. RegisterWriteChild tests each one before use,
  // so unset callbacks only leave the children without numbers.
  gAhnenNumbers = numbers;
}

// Writes a person in one of two forms. A positive register number gives a full entry with anchor,
// picture, index entry and bold name line. Number 0 is used by RegisterWriteChild, which has
// already written the name, so the text goes straight on with the fields. Fields, notes and
// marriages then follow in both forms, all from the one loaded record.
void RegisterWritePerson(int32_t registerNumber, uint32_t childLink, int16_t generation) {
  const int32_t personId = static_cast<int32_t>(childLink & LINK_ID_MASK);
  Rec person(REC_PERSON, personId);
  if (!person.get()) return;
  bool picture = false;
  if (registerNumber > 0) {
    // The anchor is built from the person id, not from the register number.
    OutWriteAnchor(("P" + std::to_string(personId)).c_str());
    picture = RegisterWritePicture(personId, 2) != 0;
    ReportAddIndexEntry(personId, INDEX_RELATION_SELF, 4, &registerNumber);
    char name[NAME_TEXT_SIZE] = {};
    PersonRecFullName(person.get(), name, 0, 1);
    if (!name[0]) std::snprintf(name, sizeof name, "%s", Text(STR_UNNAMED).c_str());
    std::string line = std::to_string(registerNumber) + ". " + name;
    std::string extras = Extras(childLink, NAME_EXTRAS_ALL | NAME_EXTRAS_SHORT);
    // The closing full stop moves with the extras. Without any, the line is "12. Name."; otherwise
    // the bold part has no stop, the person's own citations follow it, and the stop comes after
    // the extras.
    if (extras.empty()) line += ".";
    OutSetStyle(OUT_BOLD);
    WriteDropped(line);
    OutSetStyle(0);
    WriteOwnCitations(personId);
    if (!extras.empty()) WriteDropped(extras + ".");
  }
  PersonFieldsOf(person.get(), LAYOUT_PERSON);
  OutNewLine(0);
  NotesOf(person.get(), false, LAYOUT_PERSON);
  if (picture) OutNewLine(1);
  WriteMarriages(person.get(), personId, registerNumber, generation);
}

int16_t RegisterWritePersonFields(int32_t personId, int16_t section) {
  // For callers that hold only an id. An unreadable record gives a null handle, and the result is
  // 0 with nothing written.
  Rec person(REC_PERSON, personId);
  return PersonFieldsOf(person.get(), section);
}

int16_t RegisterWriteFamilyEvents(int32_t familyId, int16_t section, int16_t newLineFirst) {
  Rec family(REC_FAMILY, familyId);
  return FamilyEventsOf(family.get(), section, newLineFirst != 0);
}

int16_t RegisterWriteNotes(int32_t id, int16_t isFamily, int16_t section) {
  // The flag picks the record type here and, in NotesOf, which notes field goes without a label,
  // so it must agree with the kind of id passed.
  Rec rec(isFamily ? REC_FAMILY : REC_PERSON, id);
  return NotesOf(rec.get(), isFamily != 0, section);
}

int16_t RegisterWriteChildren(int32_t familyId, int32_t parentId, int32_t spouseId,
                              ReportKind reportKind, int16_t childGeneration) {
  Rec family(REC_FAMILY, familyId);
  return ChildrenOf(family.get(), parentId, spouseId, reportKind, childGeneration);
}

int16_t RegisterWriteAddressFields(MemHandle rec, int16_t section, int16_t newLineFirst) {
  if (!rec) return 0;
  int16_t written = 0;
  // The loop relies on the address field ids being consecutive from ADDRESS_FIELD_LINES to
  // ADDRESS_FIELD_WEB, and it writes them in that order.
  for (int16_t field = ADDRESS_FIELD_LINES; field <= ADDRESS_FIELD_WEB; ++field) {
    if (!Checked(section, field)) continue;
    char text[ITEM_TEXT_MAX] = {};
    char link[ITEM_TEXT_MAX + 16] = {};
    RecGetAddressField(rec, field, text, link);
    if (!text[0]) continue;
    // Only an http, https, ftp or mailto target becomes a link; anything else the user typed
    // ("javascript:", a stray quote) stays text. The writers escape what they put in a link.
    if (link[0]) {
      char check[8] = {};
      // The link is kept only when the call returns 1 and leaves the small buffer empty. In any
      // other case the target is cleared and the text is written plain.
      if (HtmlMakeHref(check, sizeof check, link) != 1 || check[0]) link[0] = 0;
    }
    if (newLineFirst && !written)
      OutNewLine(0);
    else
      OutWriteSpace();
    OutWriteText((FieldName(field) + ": ").c_str());
    if (link[0]) OutWriteLink(link);
    OutWriteText(text);
    if (link[0]) OutWriteLink(nullptr);
    OutWriteText(".");
    // This is a mark that something was written, not a count. It also confines the line break of
    // newLineFirst to the first field.
    written = 1;
  }
  return written;
}

int16_t RegisterWritePicture(int32_t personId, int16_t align) {
  // JobPictures is false without a job, so gReportJob can be used below without another test.
  if (!JobPictures() || !OutIsWebDest(gOutDest) || personId <= 0) return 0;
  MemOwned picture(ImagesFindPersonPicture(personId));
  if (!picture.get()) return 0;
  // Set only after a picture has been found, so the set holds just the people whose picture was
  // placed. Callers use the returned 1 to add a further line break after the text.
  BitSetPut(gReportJob->pictureSet, personId, 1);
  char src[PATH_FULL_MAX + 1] = {};
  WebMakePageName(nullptr, src, personId, WEB_KIND_PERSON_PICTURES, HTML_CURRENT_ANY_NUMBERED,
                  nullptr);
  HtmlWriteImage(src, align);
  return 1;
}

void RegisterWriteGenerationHead(int16_t generation, int16_t continued, int16_t ancestorWords,
                                 int32_t parentId, int32_t familyId) {
  // The family line needs both ids, the title needs a positive generation, and each can appear
  // without the other. WriteEntries uses this for later groups of a generation, which have only
  // the family line.
  const bool family = parentId > 0 && familyId > 0;
  if (generation <= 0 && !family) return;
  OutSetCentered(1);
  if (generation > 0) {
    OutWriteAnchor(("G" + std::to_string(generation)).c_str());
    char title[64] = {};
    OutGenerationTitle(title, generation, ancestorWords);
    std::string heading = title;
    if (continued) heading += " " + Text(STR_CONTINUED);
    OutSetHeading(2);
    OutWriteText(heading.c_str());
    OutSetHeading(0);
    OutNewLine(0);
    OutWriteDivider();
  }
  if (family) {
    OutSetStyle(OUT_BOLD);
    OutWriteText((Text(STR_FAMILY_OF) + " ").c_str());
    WriteNumberedName(parentId);
    // The partner is looked up within this family, so a parent with several marriages is paired
    // with the right one. Without a partner the line names the parent alone.
    int32_t partner = FamilyGetSpouseOf(parentId, familyId);
    if (partner > 0) {
      OutWriteText((" " + Text(STR_JOINER)).c_str());
      WriteNumberedName(partner);
    }
    OutSetStyle(0);
    OutNewLine(0);
    OutNewLine(0);
  }
  OutSetCentered(0);
}

// Writes one child of a list. A child with a number is shown with its mark, and on the web with
// its link, because its own entry tells the rest. A child without one may be told in full on the
// spot, depending on the generation. Returns 0 when the child was told in full here and 1
// otherwise.
int16_t RegisterWriteChild(uint32_t childLink, int16_t index, int32_t parentId,
                           ReportKind reportKind, int16_t generation) {
  const int32_t childId = static_cast<int32_t>(childLink & LINK_ID_MASK);
  const bool web = OutIsWebDest(gOutDest);
  std::string number, link;
  bool inline_ = false;
  if (reportKind == REPORT_AHNENTAFEL) {
    bool numbered = gAhnenNumbers.childNumber && gAhnenNumbers.childNumber(childId, number, link);
    if (!numbered) {
      // A callback that declines may already have filled the strings, so they are emptied before
      // number decides below whether the child counts as numbered.
      number.clear();
      link.clear();
      uint8_t parentNumber[INDEX_PAYLOAD_MAX] = {};
      // A child without a number is indexed under the parent's number, and not at all when the
      // parent has none.
      if (gAhnenNumbers.parentNumber && gAhnenNumbers.parentNumber(parentId, parentNumber))
        ReportAddIndexEntry(childId, INDEX_RELATION_CHILD, INDEX_PAYLOAD_MAX, parentNumber);
    }
  } else {
    int32_t registerNumber = RegisterFindPerson(childId);
    if (registerNumber > 0) {
      // A "+" marks the children whose own paragraphs follow, as register reports do.
      number = "+" + std::to_string(registerNumber);
      char href[REGISTER_LINK_SIZE] = {};
      RegisterFormatLink(href, registerNumber);
      link = href;
    } else {
      // A child without its own entry is told in full while its generation is within the job's
      // limit. With a limit of 4, a child of generation 4 is told here, and one of generation 5
      // gets only a name with extras and dates.
      inline_ = JobGenerations() >= generation;
      int32_t parentNumber = RegisterFindPerson(parentId);
      // The index has to lead to a number that is printed, so this child is entered under the
      // parent's.
      ReportAddIndexEntry(childId, INDEX_RELATION_CHILD, 4, &parentNumber);
    }
  }
  const bool numbered = !number.empty();
  char numeral[32] = {};
  // The index counts from 0 and the numerals from 1, so index 3 becomes "iv." after the change to
  // lower case.
  StrFormatRoman(numeral, static_cast<int16_t>(index + 1));
  for (char* c = numeral; *c; ++c)
    *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  std::string roman = std::string(numeral) + ".";
  char first[NAME_TEXT_SIZE] = {};
  PersonGetFirstName(childId, first);
  if (!first[0]) std::snprintf(first, sizeof first, "%s", Text(STR_UNNAMED).c_str());
  // Life dates are asked for only when no full text follows; for a child told here the events give
  // them, and the fuller set of extras is used instead.
  std::string extras = Extras(childLink, inline_ ? NAME_EXTRAS_ALL | NAME_EXTRAS_SHORT
                                                 : NAME_EXTRAS_SHORT | NAME_EXTRAS_DATES);
  if (web) {
    HtmlBeginRow();
    HtmlBeginCell(20, 0, 0);
    HtmlEndCell();
    HtmlBeginCell(0, 0, 0);
    OutSetStyle(OUT_BOLD);
    OutWriteText(number.c_str());
    OutSetStyle(0);
    HtmlEndCell();
    HtmlBeginCell(30, inline_ ? CELL_RIGHT_TOP : CELL_RIGHT, 0);
    OutWriteText(roman.c_str());
    HtmlEndCell();
    HtmlBeginCell(0, 0, 0);
    if (!link.empty()) OutWriteLink(link.c_str());
    OutWriteText(first);
    if (!link.empty()) OutWriteLink(nullptr);
    // A numbered child's citations are written at its own entry by RegisterWritePerson, so they
    // are written here only for a child without one.
    if (!numbered) WriteOwnCitations(childId);
    if (!link.empty()) OutSetColor(OUT_COLOR_STYLE_ON);
    OutWriteText(extras.c_str());
    if (!link.empty()) OutSetColor(OUT_COLOR_STYLE_OFF);
    if (inline_) {
      OutWriteText(".");
      // The full text goes inside the still open cell, so the cell and the row are closed only
      // after it. The 0 tells RegisterWritePerson to leave out the name line and the children
      // list.
      RegisterWritePerson(0, childLink, generation);
    }
    HtmlEndCell();
    HtmlEndRow();
  } else {
    OutWriteTab();
    OutSetStyle(OUT_BOLD);
    OutWriteText(number.c_str());
    OutSetStyle(0);
    OutWriteTab();
    OutWriteText(roman.c_str());
    OutWriteTab();
    OutWriteText(first);
    if (!numbered) WriteOwnCitations(childId);
    OutWriteText(extras.c_str());
    if (inline_) {
      OutWriteText(".");
      // The text written here ends its own last line, so only the short form needs the break in
      // the other branch.
      RegisterWritePerson(0, childLink, generation);
    } else {
      OutNewLine(0);
    }
  }
  return inline_ ? 0 : 1;
}
