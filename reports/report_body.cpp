// Field, event, parent and changed lines, name extras and fonts of the report bodies.
#include "reports/report_body.h"

#include "core/date_format.h"
#include "core/date_today.h"
#include "core/list.h"
#include "core/person_names.h"
#include "core/person_queries.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/services/definitions.h"
#include "core/services/field_texts.h"
#include "core/services/fonts.h"
#include "core/store.h"
#include "core/str_fields.h"
#include "core/tagged_record.h"
#include "output/html_writer.h"
#include "output/out_emit.h"
#include "output/out_primitives.h"
#include "output/print_file.h"
#include "output/report_job.h"
#include "output/rtf_writer.h"
#include "output/shared_numbers.h"
#include "reports/report_layout.h"
#include "reports/shared_numbers.h"
#include "tools/relationships.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int16_t STR_SEX_LETTERS = 1109;
constexpr int16_t STR_FATHER = 1505;
constexpr int16_t STR_MOTHER = 1506;
constexpr int16_t DEF_CHILD_STATUS_BASE = 119;
constexpr int16_t WEB_LABEL_WIDTH = -15;
constexpr int16_t WEB_VALUE_WIDTH = -85;
constexpr int16_t PRINT_TITLE_FONT_SETTING = 2;

std::string Field(int16_t id, int16_t piece) {
  char out[STR_FIELD_MAX + 1] = {};
  ResLoadField(out, id, 0, piece);
  return out;
}

std::string AgeText(int16_t age) {
  char out[STR_FIELD_MAX + 40];
  std::string format = Field(STR_FIELD_WORDS, PIECE_AGE);
  // A resource text without "%d" would lose the number, so the built-in pattern replaces it, and
  // an age of 42 gives "Age: 42".
  if (format.find("%d") == std::string::npos) format = "Age: %d";
  std::snprintf(out, sizeof out, format.c_str(), age);
  return out;
}

// Frees the list and sets the caller's handle to 0, so a later free or write through the same
// handle finds nothing. Both line writers end with this call.
void DropCitations(MemHandle* citations) {
  if (citations && *citations) {
    MemFree(*citations);
    *citations = 0;
  }
}

// Writes the list but leaves it alive; freeing is left to DropCitations at the end of the line.
int16_t WriteCitations(MemHandle* citations) {
  if (!citations || !*citations) return 0;
  return OutWriteCitations(*citations);
}

// The layout's five name-extras positions, empty when the job holds no layout.
const uint8_t* JobNameExtras() {
  if (!gReportJob || gReportJob->layoutLength < static_cast<int32_t>(sizeof(ReportLayout)))
    return nullptr;
  return reinterpret_cast<const ReportLayout*>(ReportJobLayout(gReportJob))->nameExtras;
}

} // namespace

int16_t ReportSettingFont(int16_t setting) {
  // An index outside the table answers -1, which ReportSetFont treats on paper as a request for
  // the title font setting.
  if (setting < 0 || setting >= FONT_SETTING_COUNT) return -1;
  return gFontSettings[setting].fontNumber;
}

void ReportSetFont(int16_t font, int16_t points) {
  // RTF output takes the font number alone, while print and preview also use the point size. Other
  // destinations ignore the call, so callers need not test for them.
  if (OutIsRtfDest(gOutDest))
    RtfSetFont(font);
  else if (OutIsPrintDest(gOutDest))
    PrintFileWriteFont(font >= 0 ? font : ReportSettingFont(PRINT_TITLE_FONT_SETTING), points);
}

// Writes one labelled line in the form the current destination needs. It takes over the citation
// list: the list is freed and the caller's handle set to 0 for every destination, even one the
// switch does not know. Null texts count as empty.
int16_t ReportWriteFieldLine(const char* label, const char* value, const char* extra, int16_t bold,
                             const char* href, MemHandle* citations, int16_t age, int16_t font) {
  if (!label) label = "";
  if (!value) value = "";
  if (!extra) extra = "";
  switch (gOutDest) {
  case OUT_WORDPROC:
  case OUT_WORDPROC_TEXT:
  case OUT_RTF_FILE:
  case OUT_TEXT_FILE: {
    if (bold) OutSetStyle(OUT_BOLD);
    std::string text = label;
    // The colon is added only when it is lacking, so "Born" and "Born:" both come out as "Born:",
    // and an empty label stays empty.
    if (!text.empty() && text.back() != ':') text += ':';
    OutWriteText(text.c_str());
    OutWriteTab();
    ReportSetFont(font, 9);
    OutWriteText(value);
    ReportSetFont(REPORT_FONT_DEFAULT, 9);
    // Bold ends with the value, so citations, extra text and age are written in the normal style.
    OutSetStyle(0);
    WriteCitations(citations);
    OutWriteText(extra);
    if (age) OutWriteText((" " + AgeText(age)).c_str());
    OutNewLine(0);
    break;
  }
  case OUT_BROWSER:
  case OUT_WEB_FOLDER: {
    bool link = href && href[0];
    // Only this branch uses the link. It writes a table row without opening a table, so the caller
    // must have one open.
    HtmlBeginRow();
    HtmlBeginCell(WEB_LABEL_WIDTH, 0, 0);
    if (bold) OutSetStyle(OUT_BOLD);
    OutWriteText(label);
    OutSetStyle(0);
    HtmlEndCell();
    HtmlBeginCell(WEB_VALUE_WIDTH, 0, 0);
    if (bold) OutSetStyle(OUT_BOLD);
    if (link) OutWriteLink(href);
    OutWriteText(value);
    if (link) OutWriteLink(nullptr);
    OutSetStyle(0);
    WriteCitations(citations);
    OutWriteText(extra);
    if (age) OutWriteText((" " + AgeText(age)).c_str());
    HtmlEndCell();
    HtmlEndRow();
    break;
  }
  case OUT_PRINTER:
  case OUT_PREVIEW: {
    // The print row takes the value and the extra text as one string, with the citations and the
    // age handed over beside it.
    std::string full = std::string(value) + extra;
    MemHandle none = 0;
    PrintFileWriteFieldRow(label, full.c_str(), nullptr, citations ? *citations : none, age, font);
    break;
  }
  default: break;
  }
  DropCitations(citations);
  return 1;
}

int16_t ReportWriteEventLine(const char* label, const char* date, const char* place,
                             MemHandle* citations, int16_t age, int16_t font) {
  if (!label) label = "";
  if (!date) date = "";
  if (!place) place = "";
  switch (gOutDest) {
  case OUT_WORDPROC:
  case OUT_RTF_FILE:
    // The label is a definition's name, typed by a user or read from a GEDCOM file, so it is
    // escaped with the date and the place.
    OutEmit(RtfText(label) + ":\\tab " + RtfText(date));
    if (place[0]) OutEmit("\\tab " + RtfText(place));
    WriteCitations(citations);
    if (age) OutWriteText((" " + AgeText(age)).c_str());
    OutNewLine(0);
    break;
  case OUT_WORDPROC_TEXT:
  case OUT_TEXT_FILE:
    // Both tabs are written even without a place, unlike the RTF form above.
    OutWriteText((std::string(label) + ":\t" + date + "\t" + place).c_str());
    WriteCitations(citations);
    if (age) OutWriteText((" " + AgeText(age)).c_str());
    OutNewLine(0);
    break;
  case OUT_BROWSER:
  case OUT_WEB_FOLDER: {
    HtmlBeginRow();
    HtmlBeginCell(WEB_LABEL_WIDTH, 0, 0);
    OutWriteText(label);
    HtmlEndCell();
    HtmlBeginCell(WEB_VALUE_WIDTH, 0, 0);
    OutWriteText(date);
    // The comma appears only between two texts, so a date or a place on its own stands without it.
    if (date[0] && place[0]) OutWriteText(", ");
    OutWriteText(place);
    WriteCitations(citations);
    if (age) OutWriteText((" " + AgeText(age)).c_str());
    HtmlEndCell();
    HtmlEndRow();
    break;
  }
  case OUT_PRINTER:
  case OUT_PREVIEW: {
    MemHandle none = 0;
    PrintFileWriteFieldRow(label, date, place, citations ? *citations : none, age, font);
    break;
  }
  default: break;
  }
  DropCitations(citations);
  return 0;
}

// Adds to the end of out and never clears it, so a caller can pass a name and have it extended.
// The marks come in a fixed order: duplicate stars, child status, the positions chosen in the
// layout, then life dates.
void ReportFormatNameExtras(std::string& out, uint32_t childLink, int16_t duplicate,
                            int16_t flags) {
  int32_t id = static_cast<int32_t>(childLink & LINK_ID_MASK);
  if (id == 0) return;
  if (duplicate) out += "**";
  // The status sits in the top four bits of the link and is 0 for a plain id, which then gets no
  // label. Status 3 looks up the label of field 119 + 3 = 122.
  int16_t status = static_cast<int16_t>(childLink >> 28);
  if (status) {
    char name[DEF_LABEL_MAX + 1] = {};
    DefGetFieldLabel(static_cast<int16_t>(DEF_CHILD_STATUS_BASE + status), name, 0);
    out += " (" + std::string(name) + ")";
  }
  // Life dates are covered by this return too: NAME_EXTRAS_DATES has no effect unless
  // NAME_EXTRAS_ALL or NAME_EXTRAS_SHORT is set with it.
  if (!(flags & (NAME_EXTRAS_ALL | NAME_EXTRAS_SHORT))) return;
  MemOwned rec(MemAlloc(64));
  if (!rec.get() || ListReadRecord(REC_PERSON, rec.get(), id) != 0) return;
  const uint8_t* positions = JobNameExtras();
  for (int i = 0; positions && i < 5; ++i) {
    // The high bit switches a position on and the low seven bits say what it shows, so the order
    // of the bytes is the order of the text. A byte of 0x83 is on with kind 3 and adds ", 57" for
    // person 57; 0x03 adds nothing.
    if (!(positions[i] & 0x80)) continue;
    std::string text;
    switch (positions[i] & 0x7F) {
    case 1:
      // The relationship, like the Soundex code below, appears only with NAME_EXTRAS_ALL; the
      // short form leaves both out even when the layout has them on.
      if (flags & NAME_EXTRAS_ALL) {
        int32_t code = 0;
        int16_t sex = 0;
        RecGetLong(rec.get(), TAG_RELATIONSHIP, &code);
        RecGetShort(rec.get(), TAG_SEX, &sex);
        char words[REL_TEXT_SIZE];
        RelFormatCode(code, sex, words);
        text = words;
      }
      break;
    case 2:
      if (flags & NAME_EXTRAS_ALL) {
        char last[NAME_PART_MAX + 1] = {};
        RecGetString(rec.get(), TAG_LAST_NAME, last, NAME_PART_MAX);
        char code[5] = {};
        SoundexFormatCode(SoundexEncodeName(last), code);
        text = code;
      }
      break;
    case 3: text = std::to_string(id); break;
    case 4: {
      char user[NAME_PART_MAX + 1] = {};
      RecGetString(rec.get(), TAG_USER_ID, user, NAME_PART_MAX);
      text = user;
      break;
    }
    case 5: {
      int16_t sex = 0;
      RecGetShort(rec.get(), TAG_SEX, &sex);
      // Values 1 and 2 pick the piece of the same number, and any other value falls back to piece
      // 0.
      text = Field(STR_SEX_LETTERS, sex == 1 || sex == 2 ? sex : 0);
      break;
    }
    default: break;
    }
    if (!text.empty()) out += ", " + text;
  }
  if (flags & NAME_EXTRAS_DATES) {
    char dates[LIFE_DATES_SIZE] = {};
    PersonLifeDatesText(id, dates, (flags & NAME_EXTRAS_FULL_DATES) ? 1 : 0, 1, 0);
    if (dates[0]) out += " " + std::string(dates);
  }
}

int16_t ReportWriteParentLines(int32_t personId, int16_t nameFlags, int16_t always) {
  MemOwned rec(MemAlloc(64));
  int32_t family = 0;
  if (rec.get() && ListReadRecord(REC_PERSON, rec.get(), personId) == 0)
    RecGetLong(rec.get(), TAG_PARENTS, &family);
  int32_t parents[2] = {0, 0};
  // The same block is read again for the family, so everything needed from the person must be
  // taken out before this. If the allocation failed, family is still 0 and this read is not tried.
  if (family > 0 && ListReadRecord(REC_FAMILY, rec.get(), family & LINK_ID_MASK) == 0) {
    RecGetLong(rec.get(), TAG_HUSBAND, &parents[0]);
    RecGetLong(rec.get(), TAG_WIFE, &parents[1]);
  }
  int16_t status = 0;
  for (int side = 0; side < 2; ++side) {
    int32_t id = parents[side] & static_cast<int32_t>(LINK_ID_MASK);
    std::string name;
    int16_t sex = side == 0 ? 1 : 2;
    if (id > 0) {
      char full[NAME_TEXT_SIZE] = {};
      PersonGetFullName(id, full, 0, 1);
      sex = PersonGetSex(id);
      name = full;
      ReportFormatNameExtras(name, static_cast<uint32_t>(id), 0, nameFlags);
    }
    // The recorded sex decides the label, and the side decides only when the sex is neither 1 nor
    // 2. Two partners both recorded as 1 are both labelled father; with the sex unknown, the first
    // is father and the second mother.
    bool mother = side == 0 ? sex == 2 : sex != 1;
    // A missing parent is left out unless always is set, which writes the label with an empty
    // value. When both are left out the result stays 0.
    if (name.empty() && !always) continue;
    status = ReportWriteFieldLine(Field(mother ? STR_MOTHER : STR_FATHER, 0).c_str(), name.c_str(),
                                  "", 0, "", nullptr, 0, ReportSettingFont(REPORT_SETTING_VALUES));
  }
  return status;
}

int16_t ReportWriteChangedLines(int32_t changedValue) {
  // The values 0 and 1 are not treated as dates: nothing is written for them and the result is 0.
  if (changedValue == 0 || changedValue == 1) return 0;
  if (OutIsPrintDest(gOutDest)) return 1;
  char date[DATE_FORMAT_SIZE] = {};
  DateChangedText(static_cast<DateValue>(changedValue), date, gDateStyle);
  ReportWriteFieldLine(Field(STR_MODIFIED, 0).c_str(), date, "", 0, "", nullptr, 0,
                       REPORT_FONT_DEFAULT);
  DateToday(date, gDateStyle);
  ReportWriteFieldLine(Field(STR_CREATED, 0).c_str(), date, "", 0, "", nullptr, 0,
                       REPORT_FONT_DEFAULT);
  return 1;
}
