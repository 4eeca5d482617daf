// The narrative sentence writer: one event of a person or a couple told as a sentence from its
// definition's format, verb and preposition, with its citation marks and memo; and the
// Register's clause naming a spouse's parents. The sentence is built in a growing text, so a
// place or memo of any length makes a long sentence and nothing else.
#include "reports/report_sentences.h"

#include "core/date_age.h"
#include "core/date_format.h"
#include "core/date_value.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/person_names.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/store.h"
#include "core/str_edit.h"
#include "core/str_fields.h"
#include "core/str_numbers.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "editing/definitions.h"
#include "output/out_primitives.h"
#include "output/report_job.h"
#include "reports/register.h"
#include "reports/report_body.h"
#include "reports/report_layout.h"

#include <cstring>
#include <string>

namespace {

constexpr int16_t STR_PRONOUNS = 2701;
constexpr int16_t STR_POSSESSIVES = 2702;
constexpr int16_t STR_DATE_WORDS = 2703; // on, in, (none), then capitalised
constexpr int16_t STR_SAMPLE = 2709;
constexpr int16_t SAMPLE_PIECE_SPOUSE = 5;
constexpr int16_t STR_SON_OF = 1618;
constexpr int16_t STR_DAUGHTER_OF = 1619;
constexpr int16_t CAPITALISED = 3; // pieces 3 to 5 of the word strings
// Formats a definition may name; below them are the word strings. A definition without a
// usable format (one made by an import, say) is told in the plain one of its group.
constexpr int16_t FORMAT_FIRST = 10, FORMAT_LAST = 99;
constexpr int16_t FORMAT_PLAIN_PERSON = 10, FORMAT_PLAIN_FAMILY = 25;

// What the sentence says of its subject, read before naming a spouse can reuse the buffer the
// subject was loaded in.
struct Subject {
  std::string firstName;
  int16_t sex = 0; // 0 unknown, 1 male, 2 female
  DateValue birth = 0;
};

// The event's parts, by the item's layout.
struct EventParts {
  int16_t defId = 0;
  DateEntry date{};
  std::string dateText; // empty when the event has no date
  std::string place;
  std::string memo;
  int16_t citationPart = 0;
};

// Everything the codes of a template expand to.
struct Sentence {
  Subject subject;
  EventParts event;
  std::string verb, preposition;
  int16_t age = 0; // 0 when not known
  int16_t marriageNumber = 0;
  int32_t spouse = 0;
  int16_t reportKind = 0;
  std::string text; // what is not written yet
};

std::string Piece(int16_t id, int16_t piece) {
  char out[STR_FIELD_MAX + 1] = {};
  ResLoadField(out, id, 0, piece);
  return out;
}

std::string Whole(int16_t id) {
  char out[RES_STRING_MAX + 1] = {};
  ResLoadString(out, id, 0);
  return out;
}

// Part n of the item as text, at most max characters (all of it when max is negative).
std::string PartText(MemHandle item, int16_t part, int32_t max) {
  if (!item) return {};
  int16_t length = ItemGetPart(item, part, -1, nullptr);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length), '\0');
  ItemGetPart(item, part, length, text.data());
  text.resize(strnlen(text.data(), text.size()));
  if (max >= 0 && text.size() > static_cast<size_t>(max)) text.resize(static_cast<size_t>(max));
  return text;
}

std::string DefText(int16_t tag, int16_t max) {
  char out[SENTENCE_WORD_MAX + 1] = {};
  RecGetString(gDefRec, tag, out, max);
  return out;
}

const ReportLayout* JobLayout() {
  if (!gReportJob || gReportJob->layoutLength < static_cast<int32_t>(sizeof(ReportLayout)))
    return nullptr;
  return reinterpret_cast<const ReportLayout*>(ReportJobLayout(gReportJob));
}

Subject ReadSubject(MemHandle rec) {
  Subject s;
  if (!rec) return s;
  char first[NAME_PART_MAX + 1] = {};
  RecGetString(rec, TAG_FIRST_NAME, first, NAME_PART_MAX);
  s.firstName = first;
  RecGetShort(rec, TAG_SEX, &s.sex);
  if (s.sex != 1 && s.sex != 2) s.sex = 0;
  DateEntry birth{};
  if (RecGetEvent(rec, FIELD_BIRTH, &birth, nullptr, nullptr, nullptr) >= 0) s.birth = birth.value;
  return s;
}

EventParts ReadEvent(MemHandle item, bool personEvent) {
  EventParts e;
  // An event item: field, date, place, memo, citations; a couple item: the status is its id.
  int16_t first = personEvent ? 1 : 0;
  if (item) {
    if (personEvent)
      ItemGetPart(item, 0, 2, &e.defId);
    else
      e.defId = static_cast<int16_t>(ItemGetId(item));
    ItemGetDate(item, first, &e.date);
  }
  if (!personEvent && e.defId == 0) e.defId = COUPLE_STATUS_MARRIAGE;
  if (e.date.value) {
    char text[DATE_FORMAT_SIZE] = {};
    DateFormat(text, &e.date, gDateStyle, 0);
    e.dateText = text;
  }
  e.place = PartText(item, static_cast<int16_t>(first + 1), -1);
  e.memo = PartText(item, static_cast<int16_t>(first + 2), SENTENCE_MEMO_MAX);
  e.citationPart = static_cast<int16_t>(first + 3);
  return e;
}

// Whole years from the subject's birth to the event; 0 when not known.
int16_t AgeAt(DateValue birth, const DateEntry& date) {
  if (!birth || !date.value) return 0;
  int32_t years = DateAgeBetween(nullptr, birth, date.value) & 0xFFFF;
  return years > 0 && years < SENTENCE_AGE_LIMIT ? static_cast<int16_t>(years) : 0;
}

// "on" for a day and month, "in" for a month or year, nothing for a qualified date (or one
// the calendar cannot place, such as a text date without a sort date).
std::string DateWord(const DateEntry& date, bool capital) {
  int16_t piece = 2;
  switch (DateClassify(&date)) {
  case 1: piece = 0; break;
  case 2: piece = 1; break;
  default: break;
  }
  return Piece(STR_DATE_WORDS, static_cast<int16_t>(piece + (capital ? CAPITALISED : 0)));
}

// The template of the definition in gDefRec for the variant.
std::string Template(int16_t kind, int16_t variant) {
  int16_t format = 0;
  RecGetShort(gDefRec, DEF_TAG_FORMAT, &format);
  std::string text;
  if (format >= FORMAT_FIRST && format <= FORMAT_LAST)
    text = Piece(static_cast<int16_t>(SENTENCE_FORMAT_BASE + format), variant);
  if (text.empty()) {
    bool family = kind == DEF_COUPLE_STATUS || kind == DEF_FAMILY_EVENT;
    format = family ? FORMAT_PLAIN_FAMILY : FORMAT_PLAIN_PERSON;
    text = Piece(static_cast<int16_t>(SENTENCE_FORMAT_BASE + format), variant);
  }
  return text;
}

// Writes text with a doubled full stop dropped, and empties it.
void WritePending(std::string& text) {
  if (text.empty()) return;
  StrDropExtraPeriod(text.data());
  text.resize(std::strlen(text.c_str()));
  OutWriteText(text.c_str());
  text.clear();
}

// A name with its register number, as a link to its register entry when it has one.
void WriteNumberedName(const char* name, int32_t personId, const char* afterNumber) {
  int32_t number = RegisterFindPerson(personId);
  std::string shown = name;
  char link[REGISTER_LINK_SIZE] = {};
  if (number > 0) {
    shown += " (" + std::to_string(number) + ")" + afterNumber;
    RegisterFormatLink(link, number);
  }
  if (link[0]) OutWriteLink(link);
  OutWriteText(shown.c_str());
  if (link[0]) OutWriteLink(nullptr);
}

void WriteSpouse(Sentence& s) {
  if (s.spouse == SENTENCE_SAMPLE_SPOUSE) {
    s.text += Piece(STR_SAMPLE, SAMPLE_PIECE_SPOUSE);
    return;
  }
  if (s.spouse <= 0) return;
  WritePending(s.text);
  bool regist = s.reportKind == REPORT_REGISTER;
  char name[NAME_TEXT_SIZE] = {};
  int16_t sex = PersonGetFullName(s.spouse, name, 0, 0);
  if (regist) {
    WriteNumberedName(name, s.spouse, " ");
  } else {
    OutWriteText(name);
  }
  if (gReportJob && gReportJob->citations) {
    MemHandle list = OutPersonCitations(s.spouse);
    OutWriteCitations(list);
  }
  std::string extras;
  ReportFormatNameExtras(extras, static_cast<uint32_t>(s.spouse), 0,
                         NAME_EXTRAS_ALL | NAME_EXTRAS_SHORT);
  OutWriteText(extras.c_str());
  if (regist) RegisterWriteSpouseParents(s.spouse, sex);
}

void Expand(Sentence& s, const std::string& pattern) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c != '/') {
      s.text += c;
      continue;
    }
    if (++i >= pattern.size()) break;
    char code = pattern[i];
    switch (code) {
    case 'V': s.text += s.verb; break;
    case 'Q': s.text += s.preposition; break;
    case 'D': s.text += s.event.dateText; break;
    case 'P': s.text += s.event.place; break;
    case 'A': s.text += std::to_string(s.age); break;
    case 'e':
    case 'E': s.text += DateWord(s.event.date, code == 'E'); break;
    case 'N': s.text += s.subject.firstName; break;
    case 's':
    case 'S':
      s.text += Piece(STR_PRONOUNS, static_cast<int16_t>(s.subject.sex + (code == 'S' ? 3 : 0)));
      break;
    case 'r':
    case 'R':
      s.text += Piece(STR_POSSESSIVES, static_cast<int16_t>(s.subject.sex + (code == 'R' ? 3 : 0)));
      break;
    case 'c':
    case 'C':
      if (s.marriageNumber > 0) {
        char ordinal[32] = {};
        StrFormatOrdinal(ordinal, s.marriageNumber, code == 'c' ? 1 : 0);
        s.text += ordinal;
        s.text += ' ';
      }
      break;
    case '2': WriteSpouse(s); break;
    default: break; // an unknown code says nothing
    }
  }
}

} // namespace

int16_t SentenceChooseVariant(bool hasDate, bool ageKnown, bool hasPlace) {
  if (!hasDate) return hasPlace ? 3 : 6;
  if (ageKnown) return hasPlace ? 1 : 2;
  return hasPlace ? 4 : 5;
}

int16_t ReportWriteEventSentence(MemHandle subjectRec, MemHandle item, int16_t marriageNumber,
                                 int32_t spouse, int16_t reportKind, MemHandle* citations) {
  if (!gDefRec) return 0;
  Sentence s;
  s.subject = ReadSubject(subjectRec);
  s.event = ReadEvent(item, spouse == SENTENCE_PERSON_EVENT);
  s.marriageNumber = marriageNumber;
  s.spouse = spouse;
  s.reportKind = reportKind;
  s.age = AgeAt(s.subject.birth, s.event.date);
  bool preview = marriageNumber == SENTENCE_PREVIEW;
  if (!preview && (s.event.defId <= 0 || ListReadRecord(REC_DEFINITION, gDefRec, s.event.defId)))
    RecClear(gDefRec);
  int16_t kind = 0;
  RecGetShort(gDefRec, DEF_TAG_KIND, &kind);
  s.verb = DefText(DEF_TAG_VERB, SENTENCE_WORD_MAX);
  s.preposition = DefText(DEF_TAG_PREPOSITION, SENTENCE_WORD_MAX);
  int16_t variant =
      SentenceChooseVariant(!s.event.dateText.empty(), s.age > 0, !s.event.place.empty());
  Expand(s, Template(kind, variant));
  WritePending(s.text);
  if (citations && !preview) {
    if (*citations) MemFree(*citations);
    *citations = item ? ValueListLoad(item, s.event.citationPart, VALUE_LIST_IN_PART) : 0;
    OutWriteCitations(*citations);
  }
  const ReportLayout* layout = JobLayout();
  if (marriageNumber >= 0 && layout && layout->includeMemo) {
    std::string memo = s.event.memo;
    ReportStripSensitive(memo.data());
    memo.resize(std::strlen(memo.c_str()));
    if (!memo.empty()) {
      std::string told = " " + memo + ".";
      WritePending(told);
    }
  }
  return kind;
}

int16_t RegisterWriteSpouseParents(int32_t spouseId, int16_t spouseSex) {
  if (spouseId <= 0) return 0;
  int32_t parents[2] = {0, 0};
  PersonGetParents(spouseId, &parents[0], &parents[1]);
  if (parents[0] <= 0 && parents[1] <= 0) return 0;
  OutWriteText(Whole(spouseSex == 2 ? STR_DAUGHTER_OF : STR_SON_OF).c_str());
  int16_t flags = NAME_EXTRAS_SHORT;
  if (const ReportLayout* layout = JobLayout(); layout && layout->parentDates) {
    flags |= NAME_EXTRAS_DATES;
    if (layout->longDates) flags |= NAME_EXTRAS_FULL_DATES;
  }
  for (int side = 0; side < 2; ++side) {
    if (parents[side] <= 0) continue;
    char name[NAME_TEXT_SIZE] = {};
    PersonGetFullName(parents[side], name, 0, 1);
    WriteNumberedName(name, parents[side], "");
    std::string extras;
    ReportFormatNameExtras(extras, static_cast<uint32_t>(parents[side]), 0, flags);
    OutWriteText(extras.c_str());
    if (side == 0 && parents[1] > 0) OutWriteText(" & ");
  }
  return 1;
}
