// Labels, titles, classes and text values of field codes.
#include "core/field_codes.h"

#include "core/date_age.h"
#include "core/date_format.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/person_names.h"
#include "core/record_fields.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/services/field_texts.h"
#include "core/shared_numbers.h"
#include "core/str_fields.h"
#include "core/tagged_record.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Splits a 16-bit code into a kind (top four bits) and a number (low twelve) and derives label,
// title, class and text from the pair. Labels come from "Label,<letter><number>" specs in string
// resources, which FieldCodeParseSpec turns into codes to compare with the one wanted. Titles
// reuse those labels or the field catalogue's names, so the catalogue must be built first. Values
// are read from the record passed in, but some sort keys also use the list's current person or
// family, which must then be that same record.
int16_t gShowZodiac = 0;

namespace {

constexpr int16_t STR_SPECS_FIRST = 2405;
constexpr int16_t STR_SPECS_LAST = 2409;
constexpr int SPECS_PER_STRING = 20;
constexpr int SPEC_COMMA_WINDOW = 50;
constexpr int16_t STR_DATE_TITLE = 1524;
constexpr int16_t STR_PLACE_TITLE = 1525;
constexpr int16_t STR_COUNT_TITLES = 2413;
constexpr int16_t TEXT_FIELD_MAX = 255;
constexpr char SOFT_BREAK = 11;

constexpr FieldCode CODE_STORED = 0x7000; // kind 7: a person or family field by its tag
constexpr FieldCode CODE_LAST_NAME = CODE_STORED | TAG_LAST_NAME;
constexpr FieldCode CODE_FIRST_NAME = CODE_STORED | TAG_FIRST_NAME;
constexpr FieldCode CODE_MARRIED_NAME = 0x8000 | 20;

std::string LoadPiece(int16_t id, int16_t piece) {
  char buf[STR_FIELD_MAX + 1];
  ResLoadField(buf, id, 0, piece);
  return buf;
}

// A stored field's label from its row: the piece up to its comma. "" when no row has one.
std::string StoredLabel(int16_t tag) {
  const RecordField* f = RecordFieldFind(kPersonFields, tag);
  // A person row without a label string does not end the search; the family rows may hold one.
  if (!f || !f->labelString) f = RecordFieldFind(kFamilyFields, tag);
  if (!f || !f->labelString) return "";
  std::string spec = LoadPiece(f->labelString, f->labelPiece);
  // The added NUL lets the parser work on the string's own buffer. It cuts at the comma, so
  // c_str() below yields the label alone.
  spec.push_back(0);
  // The spec must name the very code asked for; otherwise "" sends FieldCodeGetLabel on to its
  // search through the spec strings.
  return FieldCodeParseSpec(spec.data()) == (CODE_STORED | tag) ? spec.c_str() : "";
}

// The format with its first "%s" replaced by arg.
std::string Fill(const std::string& format, const std::string& arg) {
  size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + arg + format.substr(at + 2);
}

// Cuts by bytes and adds a NUL, so out needs maxLength + 1 bytes. maxLength must not be negative:
// the cast would make it huge.
int32_t Put(const std::string& text, char* out, int32_t maxLength) {
  size_t n =
      text.size() < static_cast<size_t>(maxLength) ? text.size() : static_cast<size_t>(maxLength);
  std::memcpy(out, text.data(), n);
  out[n] = 0;
  return static_cast<int32_t>(n);
}

std::string FieldName(int16_t id) {
  char name[FIELD_NAME_MAX + 1];
  FieldGetKindAndName(id, name);
  return name;
}

std::string Label(FieldCode code) {
  char buf[FIELD_TITLE_SIZE];
  FieldCodeGetLabel(code, buf);
  return buf;
}

std::string SoundexKey(std::string name) {
  // name is a private copy with its own NUL, so the encoder can be given a writable buffer; the
  // text after the dash is read from it after that call.
  name.push_back(0);
  uint32_t code = SoundexEncodeName(name.data());
  char codeText[5];
  SoundexFormatCode(code, codeText);
  return std::string(codeText) + "-" + name.c_str();
}

std::string LastName(MemHandle rec) {
  char buf[NAME_PART_MAX + 1];
  RecGetString(rec, TAG_LAST_NAME, buf, NAME_PART_MAX);
  return buf;
}

std::string MarriedName(MemHandle rec) {
  char buf[NAME_PART_MAX + 1];
  PersonRecMarriedName(rec, buf);
  return buf;
}

std::string SortKeyValue(int16_t n, MemHandle rec) {
  // The number is that of the list's current person, not one taken from rec. With person 12
  // current and the last name Smith, item 5 gives "12-Smith".
  std::string number = std::to_string(ListGetCurrent(REC_PERSON)) + "-";
  switch (n) {
  case 3: return SoundexKey(LastName(rec));
  case 4: return SoundexKey(MarriedName(rec));
  case 5: return number + LastName(rec);
  case 6: return number + MarriedName(rec);
  case 7: {
    char first[NAME_PART_MAX + 1];
    RecGetString(rec, TAG_FIRST_NAME, first, NAME_PART_MAX);
    return number + first;
  }
  case 8: {
    char couple[COUPLE_TEXT_SIZE];
    FamilyCoupleNames(ListGetCurrent(REC_FAMILY), couple, 1, 1);
    return couple;
  }
  default: return "";
  }
}

std::string EventDate(MemHandle rec, int16_t field) {
  DateEntry date{};
  RecGetEvent(rec, field, &date, nullptr, nullptr, nullptr);
  char text[DATE_FORMAT_SIZE];
  DateFormat(text, &date, gDateStyle, 0);
  std::string value = text;
  if (gShowZodiac) {
    const char* sign = DateZodiacSign(&date);
    if (sign && sign[0]) value += std::string(" ( ") + sign + " ) ";
  }
  return value;
}

std::string EventPart(MemHandle rec, int16_t field, bool place) {
  char text[ITEM_TEXT_MAX];
  // Just one of the two text outputs is asked for, the other being passed as null: the first for a
  // place, the second otherwise.
  RecGetEvent(rec, field, nullptr, place ? text : nullptr, place ? nullptr : text, nullptr);
  return text;
}

int32_t NoteValue(MemHandle rec, int16_t field, char* out, int32_t maxLength) {
  out[0] = 0;
  int32_t textId = RecGetNoteId(rec, field);
  if (textId < 1) return 0;
  int32_t n = ListReadText(REC_TEXT, textId, out, maxLength);
  // A failed read counts as an empty note.
  if (n < 0) n = 0;
  out[n] = 0; // a text cut at maxLength carries no NUL
  // maxLength doubles as a switch: exactly 64000 turns carriage returns into character 11, and any
  // other length turns them into blanks.
  char breakChar = maxLength == FIELD_NOTE_SOFT_BREAKS ? SOFT_BREAK : ' ';
  for (int32_t i = 0; i < n; ++i)
    if (out[i] == '\r') out[i] = breakChar;
  // Tested before MarkStrip, which can shorten n and so hide that the text had filled its room.
  bool cut = n >= maxLength;
  n = MarkStrip(out, n);
  // A cut through a mark leaves its opening part, which is no text of the note.
  if (cut)
    for (int32_t i = n - 1; i >= 0; --i) {
      auto c = static_cast<unsigned char>(out[i]);
      // Going backwards, a closing mark met first shows that the last mark is complete, so nothing
      // is cut off.
      if (c == MARK_CLOSE) break;
      if (c == MARK_OPEN) {
        n = i;
        break;
      }
    }
  out[n] = 0;
  return n;
}

} // namespace

// The letter gives the kind and the digits the number: "Name,S12" becomes kind 7 with number 12,
// code 0x700C, and spec is left as "Name".
FieldCode FieldCodeParseSpec(char* spec) {
  char* comma = static_cast<char*>(std::memchr(spec, ',', strnlen(spec, SPEC_COMMA_WINDOW)));
  if (!comma) return 0;
  *comma = 0;
  int kind = 0;
  switch (comma[1]) {
  case 'S': kind = 7; break;
  case 'P': kind = 8; break;
  case 'p': kind = 9; break;
  case 'L': kind = 10; break;
  case 'F': kind = 11; break;
  case 'f': kind = 12; break;
  case 'C': kind = 13; break;
  // An unknown letter gives kind 0, which leaves the bare number as the code.
  default: kind = 0; break;
  }
  // With nothing behind the comma, comma + 2 would lie past the NUL. The mask keeps the number out
  // of the kind bits, so 4097 becomes 1.
  int number = comma[1] ? std::atoi(comma + 2) : 0;
  return static_cast<FieldCode>((kind << 12) | (number & 0xFFF));
}

// A stored field tries its own row first; after that, and for the other kinds, the five spec
// strings are searched in order and the first match wins.
int16_t FieldCodeGetLabel(FieldCode code, char* out) {
  out[0] = 0;
  if (code >> 12 == CODE_STORED >> 12)
    if (std::string label = StoredLabel(static_cast<int16_t>(code & 0xFFF)); !label.empty())
      return static_cast<int16_t>(Put(label, out, FIELD_TITLE_SIZE - 1));
  for (int16_t id = STR_SPECS_FIRST; id <= STR_SPECS_LAST; ++id) {
    std::string specs = ResString(id);
    size_t pos = 0;
    for (int i = 0; i < SPECS_PER_STRING && pos <= specs.size(); ++i) {
      size_t bar = specs.find('|', pos);
      std::string entry =
          specs.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos);
      // An empty entry ends this string only; the search goes on with the next one.
      if (entry.empty()) break;
      entry.push_back(0);
      // Code 0 never matches, because the parser also answers 0 for a spec without a comma.
      if (FieldCodeParseSpec(entry.data()) == code && code != 0)
        return static_cast<int16_t>(Put(entry.c_str(), out, FIELD_TITLE_SIZE - 1));
      if (bar == std::string::npos) break;
      pos = bar + 1;
    }
  }
  return 0;
}

int16_t FieldCodeGetClass(FieldCode code) {
  // Kinds 0, 14 and 15 have no class.
  if (code < 0x1000 || code > 0xDFFF) return FIELD_CLASS_NONE;
  int n = code & 0xFFF;
  switch (code >> 12) {
  // Items 3 to 8 are the ones for which SortKeyValue has a case.
  case 1: return (n >= 3 && n <= 8) ? FIELD_CLASS_TEXT : FIELD_CLASS_NONE;
  case 3: return FIELD_CLASS_DATE;
  case 5: return FIELD_CLASS_NONE;
  case 8:
    switch (n) {
    case 1:
    case 2:
    case 5:
    case 8:
    case 14:
    case 16:
    case 19: return FIELD_CLASS_NUMBER;
    case 7:
    case 11: return FIELD_CLASS_DATE;
    case 18: return FIELD_CLASS_CHECK;
    default: return FIELD_CLASS_TEXT;
    }
  case 10: return FIELD_CLASS_CHECK;
  case 11:
    switch (n) {
    case 1:
    case 2:
    case 3:
    case 6:
    case 7:
    case 8:
    case 9:
    case 14:
    case 15:
    case 16: return FIELD_CLASS_NUMBER;
    case 11: return FIELD_CLASS_DATE;
    default: return FIELD_CLASS_TEXT;
    }
  case 13: return FIELD_CLASS_NUMBER;
  default: return FIELD_CLASS_TEXT; // 2, 4, 6, 7, 9, 12
  }
}

int16_t FieldCodeGetTitle(FieldCode code, char* out) {
  auto n = static_cast<int16_t>(code & 0xFFF);
  std::string title;
  switch (code >> 12) {
  case 1:
    switch (n) {
    case 1: title = ResString(STR_NONE); break;
    // Items that differ only in what stands before the name, a Soundex code or a record number,
    // share one title.
    case 3:
    case 5: title = Label(CODE_LAST_NAME); break;
    case 4:
    case 6: title = Label(CODE_MARRIED_NAME); break;
    case 7: title = Label(CODE_FIRST_NAME); break;
    case 8: title = ResString(STR_NAME); break;
    default: break;
    }
    break;
  case 7:
  case 8:
  case 11: title = Label(code); break;
  case 2:
  case 6: title = FieldName(n); break;
  case 3: title = Fill(ResString(STR_DATE_TITLE), FieldName(n)); break;
  case 4: title = Fill(ResString(STR_PLACE_TITLE), FieldName(n)); break;
  case 10: title = Fill(LoadPiece(STR_COUNT_TITLES, 1), FieldName(n)); break;
  case 13:
    title = Fill(LoadPiece(STR_COUNT_TITLES, 0),
                 FieldName(static_cast<int16_t>(FIELD_CHILD_STATUS_BASE + n)));
    break;
  // Kinds 0, 5, 9, 12, 14 and 15 get an empty title and length 0.
  default: break;
  }
  return static_cast<int16_t>(Put(title, out, FIELD_TITLE_SIZE - 1));
}

// Builds the text by kind and lets Put cut it to maxLength. A note skips that step and is written
// straight into out, since its length also chooses the line-break character.
int32_t FieldCodeGetValue(FieldCode code, MemHandle rec, char* out, int32_t maxLength) {
  out[0] = 0;
  // A negative room counts as none, but out still needs one byte for the NUL.
  if (maxLength < 0) maxLength = 0;
  auto n = static_cast<int16_t>(code & 0xFFF);
  std::string value;
  switch (code >> 12) {
  case 1: value = SortKeyValue(n, rec); break;
  case 2: {
    char fact[ITEM_TEXT_MAX];
    RecGetFact(rec, n, fact, nullptr);
    value = fact;
    break;
  }
  case 3: value = EventDate(rec, n); break;
  case 4: value = EventPart(rec, n, true); break;
  case 5: value = EventPart(rec, n, false); break;
  case 6: return NoteValue(rec, n, out, maxLength);
  case 7: {
    char text[TEXT_FIELD_MAX + 1];
    RecGetString(rec, n, text, TEXT_FIELD_MAX);
    value = text;
    break;
  }
  case 8:
  case 11: {
    char text[LISTVIEW_FIELD_SIZE] = "";
    if (code >> 12 == 8)
      ListViewComputePersonField(rec, n, text);
    else
      ListViewComputeFamilyField(rec, n, text);
    // Ends the text inside the buffer even when it was filled to the last byte, before the string
    // copy looks for a NUL.
    text[LISTVIEW_FIELD_SIZE - 1] = 0;
    value = text;
    break;
  }
  case 13: value = std::to_string(FamilyRecCountChildren(rec, n)); break;
  // Kinds 0, 9, 10, 12, 14 and 15 have no text value and answer an empty string.
  default: break;
  }
  return Put(value, out, maxLength);
}
