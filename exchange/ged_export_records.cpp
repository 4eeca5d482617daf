// The export's records: which people and families are written, the header, each person
// (INDI), the submitter (SUBM), each family (FAM), the note records, the sources cited by
// anything written and the trailer, with the events, facts, flags, notes, addresses and
// citations inside them.
#include "exchange/ged_export_records.h"

#include "core/date_format.h"
#include "core/date_today.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_fields.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/services/field_texts.h"
#include "core/short_set.h"
#include "core/tag_limits.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "editing/sources.h"
#include "exchange/charsets.h"
#include "exchange/ged_export_internal.h"
#include "ui/marked_text.h"
#include "ui/progress.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int16_t kWork = 0; // the slots' work bit
constexpr int32_t kNoteTextMax = 64000;
constexpr int16_t kSubmitterItem = 5;
constexpr int32_t kSubmitterMax = 5000;
constexpr const char* kNoSubmitterName = "Unknown";
constexpr int16_t kUnnamedString = 1530;

// Progress texts (string 1300 + n).
enum : int16_t {
  kTextPeople = 10,
  kTextFamilies = 11,
  kTextSources = 12,
  kTextScanning = 15,
  kTextNotes = 30,
};

bool Exists(int16_t type, int32_t id) {
  return id > 0 && ListRecordExists(type, id) != 0;
}

bool Selected(int16_t type, int32_t id) {
  return Exists(type, id) && ListTestFlag(type, id, kWork) != 0;
}

int32_t LastUsed(int16_t type) {
  int32_t last = 0;
  ListScan(type, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  return last;
}

int32_t GetLong(MemHandle rec, int16_t tag) {
  int32_t v = 0;
  RecGetLong(rec, tag, &v);
  return v;
}

// A string field, cut to what the program lets it hold (a damaged record may hold more).
std::string GetString(MemHandle rec, int16_t tag) {
  char text[REC_MAX_LENGTH + 1];
  int16_t n = RecGetString(rec, tag, text, PersonTagMaxLength(tag));
  return std::string(text, static_cast<size_t>(std::max<int16_t>(n, 0)));
}

std::string PartText(MemHandle item, int16_t part, int16_t max = ITEM_TEXT_MAX - 1) {
  char text[ITEM_MAX_SIZE + 1];
  int16_t n = ItemGetPart(item, part, max, text);
  text[std::max<int16_t>(n, 0)] = '\0';
  return std::string(text); // a stored NUL ends the text
}

int16_t PartShort(MemHandle item, int16_t part) {
  int16_t v = 0;
  ItemGetPart(item, part, 2, &v);
  return v;
}

int32_t PartLong(MemHandle item, int16_t part) {
  int32_t v = 0;
  ItemGetPart(item, part, 4, &v);
  return v;
}

std::string PartDate(MemHandle item, int16_t part) {
  DateEntry date{};
  ItemGetDate(item, part, &date);
  if (date.value == 0 && date.text[0] == '\0') return {};
  char out[DATE_FORMAT_SIZE] = {};
  DateFormat(out, &date, DATE_STYLE_GEDCOM, 0);
  return out;
}

char gXref[16];
const char* Xref(char letter, int32_t id) {
  GedOutXref(gXref, letter, id);
  return gXref;
}

void ProgressSetRangeText(int16_t text, int32_t range) {
  ProgressSetText(text);
  ProgressSetRange(range);
}

bool Running() {
  return gGedOutRun && gGedOutRun->status == GED_OUT_DONE;
}

// ---- Citations and texts

void WriteCitations(int16_t level, MemHandle list) {
  if (!list || !gGedOutRun->withSources) return;
  const int16_t count = ValueListCount(list);
  for (int16_t i = 0; i < count; ++i) {
    int32_t source = 0;
    char detail[CITE_DETAIL_MAX + 1] = {};
    ValueListGet(list, i, &source, detail, sizeof detail);
    if (source <= 0) break;
    if (!Exists(REC_SOURCE, source)) continue;
    ListSetFlag(REC_SOURCE, source, kWork, 1);
    GedOutWritePointer(level, "SOUR", Xref('S', source));
    if (detail[0]) GedOutWriteText(static_cast<int16_t>(level + 1), "TEXT", detail);
  }
}

void WriteItemCitations(int16_t level, MemHandle item, int16_t part) {
  if (!gGedOutRun->withSources) return;
  MemOwned list(ValueListLoad(item, part, VALUE_LIST_IN_PART));
  WriteCitations(level, list.get());
}

void WriteFieldCitations(int16_t level, MemHandle rec, int16_t tag) {
  if (!gGedOutRun->withSources) return;
  MemOwned list(ValueListLoad(rec, tag, VALUE_LIST_IN_FIELD));
  WriteCitations(level, list.get());
}

// A marked text as plain text: with sources its citation marks are collected into cites
// (written after the text), every other mark is removed.
void WriteMarkedText(int16_t level, const char* tag, std::string text) {
  MemOwned cites(gGedOutRun->withSources ? ValueListNew() : 0);
  text.push_back('\0');
  int32_t n = static_cast<int32_t>(text.size() - 1);
  if (cites) n = MarkStripCites(text.data(), n, cites.get());
  text[static_cast<size_t>(n)] = '\0';
  n = MarkStrip(text.data(), n);
  text.resize(static_cast<size_t>(n));
  GedOutWriteText(level, tag, text);
  WriteCitations(static_cast<int16_t>(level + 1), cites.get());
}

void WriteNoteText(int16_t level, const char* tag, int32_t number) {
  int32_t length = std::min(ListTextLength(REC_TEXT, number), kNoteTextMax);
  std::string text(static_cast<size_t>(std::max(length, 0)), '\0');
  int32_t got = length > 0 ? ListReadText(REC_TEXT, number, text.data(), length) : 0;
  text.resize(static_cast<size_t>(std::max(got, 0)));
  if (size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  WriteMarkedText(level, tag, std::move(text));
}

// ---- Parts of person and family records

// The name an EVEN line gives its event (its TYPE), so that a reader tells one user event
// from another; "" for every other tag.
std::string EventType(const char* tag, int16_t field) {
  if (std::strcmp(tag, "EVEN") != 0) return {};
  char name[FIELD_NAME_MAX + 1] = {};
  if (FieldGetKindAndName(field, name) == 0 || std::strcmp(name, "?") == 0) return {};
  return name;
}

bool HasCitations(MemHandle item, int16_t part) {
  MemOwned list(ValueListLoad(item, part, VALUE_LIST_IN_PART));
  if (!list || ValueListCount(list.get()) == 0) return false;
  int32_t source = 0;
  ValueListGet(list.get(), 0, &source, nullptr, 0);
  return source > 0;
}

// How an event item with no date, place or memo is taken.
enum class Bare {
  Skip,     // an event row the editor keeps empty (a default field): nothing is known
  Happened, // the couple's chosen status, or an event known from its sources
};

// Date, place and memo of an event-like item from part `first`, citations after them. An
// event that happened with none of them is written "Y" (a typed EVEN says so by its TYPE).
void WriteEventParts(const char* tag, MemHandle item, int16_t first, const std::string& type,
                     Bare bareIs) {
  std::string date = PartDate(item, first);
  std::string place = PartText(item, static_cast<int16_t>(first + 1));
  std::string memo = PartText(item, static_cast<int16_t>(first + 2));
  const bool bare = date.empty() && place.empty() && memo.empty();
  if (bare && bareIs == Bare::Skip && !HasCitations(item, static_cast<int16_t>(first + 3))) return;
  GedOutWriteLine(1, tag, bare && type.empty() ? "Y" : "");
  if (!type.empty()) GedOutWriteText(2, "TYPE", type);
  if (!date.empty()) GedOutWriteLine(2, "DATE", date);
  if (!place.empty()) GedOutWriteText(2, "PLAC", place);
  if (!memo.empty()) WriteMarkedText(2, "NOTE", memo);
  WriteItemCitations(2, item, static_cast<int16_t>(first + 3));
}

void WriteEvents(MemHandle rec, int16_t context) {
  for (int16_t i = 0; i < REC_MAX_EVENTS && Running(); ++i) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(TAG_EVENTS + i)));
    if (!item) break;
    const char* tag;
    const int16_t field = PartShort(item.get(), 0);
    if (!GedOutLookup(field, context, &tag) || !tag[0]) continue;
    WriteEventParts(tag, item.get(), 1, EventType(tag, field), Bare::Skip);
  }
}

// The couple's status event and the event that ended it; each slot may be empty on its own
// (a divorce is kept without a marriage). A slot holds an item only for a status the couple
// has, so an item with nothing in it still says that status.
void WriteCoupleItems(MemHandle rec) {
  for (int16_t slot : {TAG_MARRIAGE, TAG_COUPLE_END}) {
    MemOwned item(RecGetItem(rec, slot));
    if (!item) continue;
    const char* tag;
    int16_t status = static_cast<int16_t>(ItemGetId(item.get()));
    if (!GedOutLookup(status, DEF_COUPLE_STATUS, &tag) || !tag[0]) continue;
    WriteEventParts(tag, item.get(), 0, EventType(tag, status), Bare::Happened);
  }
}

void WriteFacts(MemHandle rec) {
  for (int16_t i = 0; i < REC_MAX_FACTS && Running(); ++i) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(TAG_FACTS + i)));
    if (!item) break;
    const char* tag;
    if (!GedOutLookup(PartShort(item.get(), 0), DEF_FACT, &tag) || !tag[0]) continue;
    std::string text = PartText(item.get(), 1);
    if (text.empty()) continue;
    GedOutWriteText(1, tag, text);
    WriteItemCitations(2, item.get(), 2);
  }
}

void WriteFlags(MemHandle rec) {
  MemOwned set(ShortSetLoad(rec, TAG_FLAGS));
  if (!set) return;
  for (int16_t i = 0; i < SHORT_SET_MAX; ++i) {
    int16_t flag = ShortSetGet(set.get(), i);
    if (flag == 0) break;
    const char* tag;
    if (GedOutLookup(flag, DEF_FLAG, &tag) && tag[0]) GedOutWriteLine(1, tag, "Y");
  }
}

void HoldText(int32_t number) {
  std::vector<bool>& held = gGedOutRun->heldTexts;
  const size_t at = static_cast<size_t>(number);
  if (at >= held.size()) held.resize(at + 1);
  held[at] = true;
}

bool TextHeld(int32_t number) {
  const std::vector<bool>& held = gGedOutRun->heldTexts;
  return static_cast<size_t>(number) < held.size() && held[static_cast<size_t>(number)];
}

void WriteNoteFields(MemHandle rec, int16_t context) {
  const bool inline40 = gGedOutRun->versionCode <= GED_VERSION_CONT_MAX;
  for (int16_t i = 0; i < REC_MAX_NOTES && Running(); ++i) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(TAG_NOTES + i)));
    if (!item) break;
    int32_t number = PartLong(item.get(), 1);
    // A note whose text is gone would point at nothing.
    if (number <= 0 || !Exists(REC_TEXT, number)) continue;
    HoldText(number); // held even when its field is not exported: no loose note record
    const char* tag;
    if (!GedOutLookup(PartShort(item.get(), 0), context, &tag) || !tag[0]) continue;
    if (inline40) {
      WriteNoteText(1, tag, number);
    } else {
      GedOutWritePointer(1, tag, Xref('N', number));
      ListSetFlag(REC_TEXT, number, kWork, 1);
    }
  }
}

void WriteAddress(MemHandle rec, int16_t context) {
  const char* addrTag;
  bool withAddress = GedOutLookup(82, context, &addrTag);
  if (!addrTag[0]) return;
  const size_t limit = static_cast<size_t>(gGedOutRun->lineLength - 7);
  bool addressOpen = false;
  for (int16_t field = withAddress ? 82 : 86; field <= 89; ++field) {
    std::string text = GetString(rec, field);
    for (char& c : text)
      if (c == '\r' || c == '\n') c = ' ';
    while (GedOutEscapedLength(text) > limit) // the line's value once its '@' are doubled
      text.pop_back();
    if (text.empty()) continue;
    if (field == 82) {
      GedOutWriteLine(1, addrTag, text);
      addressOpen = true;
    } else if (field <= 85) {
      if (!addressOpen) GedOutWriteLine(1, addrTag, ""); // the lines need their ADDR
      addressOpen = true;
      GedOutWriteLine(2, "CONT", text);
    } else {
      const char* tag;
      if (GedOutLookup(field, context, &tag) && tag[0]) GedOutWriteLine(1, tag, text);
    }
  }
}

std::string NameValue(MemHandle rec) {
  std::string first = GetString(rec, TAG_FIRST_NAME);
  std::string last = GetString(rec, TAG_LAST_NAME);
  std::string suffix = GetString(rec, TAG_SUFFIX_TITLE);
  std::string name = first;
  if (!last.empty()) name += (name.empty() ? "/" : " /") + last + "/";
  if (!suffix.empty()) {
    if (!name.empty()) name += ' ';
    if (last.empty()) name += "// ";
    name += suffix;
  }
  if (name.empty()) {
    char unnamed[RES_STRING_MAX + 1];
    ResLoadString(unnamed, kUnnamedString, 0);
    name = unnamed;
  }
  return name;
}

bool HasSelectedChild(MemHandle family) {
  for (int16_t c = 0; c < LINK_MAX_CHILDREN; ++c) {
    uint32_t link = static_cast<uint32_t>(GetLong(family, static_cast<int16_t>(TAG_CHILDREN + c)));
    if (link == 0) break;
    if (Selected(REC_PERSON, static_cast<int32_t>(link & LINK_ID_MASK))) return true;
  }
  return false;
}

// A couple event, an event, a note or an address of the family's own.
bool HoldsData(MemHandle family) {
  for (int16_t tag :
       {int16_t{TAG_MARRIAGE}, int16_t{TAG_COUPLE_END}, int16_t{TAG_EVENTS}, int16_t{TAG_NOTES}})
    if (MemOwned(RecGetItem(family, tag))) return true;
  for (int16_t field = TAG_MAIL_NAME; field <= TAG_WEB_PAGE; ++field)
    if (!GetString(family, field).empty()) return true;
  return false;
}

// The source memos, so that the note pass does not take them for loose notes.
void HoldSourceMemos() {
  const int32_t last = LastUsed(REC_SOURCE);
  MemOwned rec(MemAlloc(5000));
  for (int32_t id = 1; id <= last; ++id) {
    if (!Exists(REC_SOURCE, id) || ListReadRecord(REC_SOURCE, rec.get(), id) != 0) continue;
    int32_t memo = GetLong(rec.get(), SOURCE_TAG_MEMO);
    if (memo > 0) HoldText(memo);
  }
}

// The submitter text's seven lines; fewer than 3 bytes count as none.
bool SubmitterLines(std::vector<std::string>& lines) {
  std::string text(kSubmitterMax, '\0');
  int32_t n = ListReadText(REC_SETTING, kSubmitterItem, text.data(), kSubmitterMax - 1);
  if (n < 3) return false;
  text.resize(static_cast<size_t>(n));
  if (size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  if (text.size() < 3) return false;
  lines.assign(7, std::string());
  size_t line = 0;
  for (char c : text) {
    if (c == '\r' || c == '\t') {
      if (++line == lines.size()) break;
    } else if (c != '\n') {
      lines[line].push_back(c);
    }
  }
  return true;
}

} // namespace

void GedOutSelect() {
  const int16_t who = GedOutGetOption(GED_OPT_WHO);
  const bool children = GedOutGetOption(GED_OPT_CHILDREN) != 0;
  const int32_t lastPerson = LastUsed(REC_PERSON), lastFamily = LastUsed(REC_FAMILY);
  ProgressSetRangeText(kTextScanning, who == 1 ? lastPerson + lastFamily : lastFamily);
  MemOwned rec(MemAlloc(5000));
  if (who == 1) {
    ListSetAllFlags(REC_PERSON, kWork, 0);
    ListSetAllFlags(REC_FAMILY, kWork, 0);
    for (int32_t id = 1; id <= lastPerson && Running(); ++id) {
      if (!GedOutStep(id)) break;
      if (!Exists(REC_PERSON, id) || !ListTestFlag(REC_PERSON, id, 1)) continue;
      ListSetFlag(REC_PERSON, id, kWork, 1);
      if (ListReadRecord(REC_PERSON, rec.get(), id) != 0) continue;
      for (int16_t s = 0; s < LINK_MAX_SPOUSES; ++s) {
        int32_t family = GetLong(rec.get(), static_cast<int16_t>(TAG_SPOUSES + s));
        if (family == 0) break;
        if (!Exists(REC_FAMILY, family)) continue;
        ListSetFlag(REC_FAMILY, family, kWork, 1);
        if (!children) continue;
        MemOwned fam(MemAlloc(1000));
        if (ListReadRecord(REC_FAMILY, fam.get(), family) != 0) continue;
        for (int16_t c = 0; c < LINK_MAX_CHILDREN; ++c) {
          uint32_t link =
              static_cast<uint32_t>(GetLong(fam.get(), static_cast<int16_t>(TAG_CHILDREN + c)));
          if (link == 0) break;
          int32_t child = static_cast<int32_t>(link & LINK_ID_MASK);
          if (Exists(REC_PERSON, child)) ListSetFlag(REC_PERSON, child, kWork, 1);
        }
      }
    }
  } else {
    ListSetAllFlags(REC_PERSON, kWork, 1);
    ListSetAllFlags(REC_FAMILY, kWork, 1);
  }
  // Exporting everybody exports every source too, cited or not (with sources at all).
  ListSetAllFlags(REC_SOURCE, kWork, gGedOutRun->everybody && gGedOutRun->withSources ? 1 : 0);
  ListSetAllFlags(REC_TEXT, kWork, 0);
  // A family without a selected child, without both partners and without data of its own
  // (a single parent's bare link) says nothing its person does not: it is left out.
  for (int32_t id = 1; id <= lastFamily && Running(); ++id) {
    if (!GedOutStep(id)) break;
    if (!Selected(REC_FAMILY, id) || ListReadRecord(REC_FAMILY, rec.get(), id) != 0) continue;
    if (HasSelectedChild(rec.get()) || HoldsData(rec.get())) continue;
    if (!Exists(REC_PERSON, GetLong(rec.get(), TAG_HUSBAND)) ||
        !Exists(REC_PERSON, GetLong(rec.get(), TAG_WIFE)))
      ListSetFlag(REC_FAMILY, id, kWork, 0);
  }
}

void GedOutWriteHead() {
  GedOutRun& run = *gGedOutRun;
  char off[2] = {};
  switch (GedOutGetOption(GED_OPT_CHARSET)) {
  case 1: CharsetConvert(off, CHARSET_TO_DOS); break;
  case 2: CharsetConvert(off, CHARSET_TO_MAC); break;
  default: CharsetConvert(off, CHARSET_OFF); break;
  }
  GedOutWriteLine(0, "HEAD", "");
  GedOutWriteLine(1, "SOUR", "Kinweave");
  GedOutWriteLine(2, "VERS", "V6.0");
  GedOutWriteLine(2, "CORP", "Velmor");
  GedOutWriteLine(1, "DEST", run.dest == GED_DEST_ANCESTRAL_FILE ? "ANSTFILE" : "Kinweave");
  char today[DATE_FORMAT_SIZE] = {};
  DateToday(today, DATE_STYLE_GEDCOM);
  GedOutWriteLine(1, "DATE", today);
  std::vector<std::string> lines;
  // A 5.5 reader needs the submitter and the form; the export writes a stand-in submitter
  // when none is set.
  const bool v55 = run.dest == GED_DEST_55;
  if (v55 || SubmitterLines(lines)) GedOutWritePointer(1, "SUBM", "@U1@");
  // The name alone: the folder (a user's home, say) is nobody's business in a shared file.
  // A name longer than the line is cut: nothing reads it back.
  std::string file = PathForDisplay(PathGetFileName(gFamilyFilePath));
  while (GedOutEscapedLength(file) > static_cast<size_t>(run.lineLength - 7))
    file.pop_back();
  GedOutWriteLine(1, "FILE", file);
  GedOutWriteLine(1, "GEDC", "");
  GedOutWriteLine(2, "VERS", run.versionCode <= GED_VERSION_CONT_MAX ? "4.0" : "5.5");
  if (v55) GedOutWriteLine(2, "FORM", "LINEAGE-LINKED");
  const char* sets[] = {"IBM WINDOWS", "IBM DOS", "MACINTOSH"};
  int16_t set = GedOutGetOption(GED_OPT_CHARSET);
  GedOutWriteLine(1, "CHAR", sets[set >= 0 && set <= 2 ? set : 0]);
}

void GedOutWriteIndi() {
  GedOutRun& run = *gGedOutRun;
  const int32_t last = LastUsed(REC_PERSON);
  ProgressSetRangeText(kTextPeople, last);
  MemOwned rec(MemAlloc(5000));
  const bool v40 = run.versionCode <= GED_VERSION_CONT_MAX;
  for (int32_t id = 1; id <= last && Running(); ++id) {
    if (!GedOutStep(id)) break;
    if (!Selected(REC_PERSON, id) || ListReadRecord(REC_PERSON, rec.get(), id) != 0) continue;
    MemHandle r = rec.get();
    GedOutWriteLine(0, Xref('I', id), "INDI");
    GedOutWriteLine(1, "NAME", NameValue(r));
    std::string prefix = GetString(r, TAG_PREFIX_TITLE);
    if (!prefix.empty() && !v40) GedOutWriteLine(2, "NPFX", prefix);
    // Before a 4.0 TITL line, so that they stay under NAME.
    WriteFieldCitations(2, r, TAG_NAME_CITATIONS);
    if (!prefix.empty() && v40) GedOutWriteLine(1, "TITL", prefix);
    const char* tag;
    // The built-in entries but the contact fields, which WriteAddress writes: the user ID.
    for (const RecordField& f : kPersonFields) {
      if (f.exportLabel < 0 || f.gedIn == FIELD_IN_CONTACT) continue;
      std::string text = GetString(r, f.tag);
      if (GedOutLookup(f.tag, GED_CTX_PERSON, &tag) && tag[0] && !text.empty())
        GedOutWriteLine(1, tag, text);
    }
    int16_t sex = 0;
    RecGetShort(r, TAG_SEX, &sex);
    if (sex == 1 || sex == 2) GedOutWriteLine(1, "SEX", sex == 1 ? "M" : "F");
    WriteFieldCitations(1, r, TAG_CITATIONS);
    WriteAddress(r, GED_CTX_PERSON);
    WriteEvents(r, DEF_EVENT);
    WriteFacts(r);
    WriteNoteFields(r, DEF_NOTE);
    WriteFlags(r);
    for (int16_t p = 0; p < LINK_MAX_PARENTS; ++p) {
      int32_t family = GetLong(r, static_cast<int16_t>(TAG_PARENTS + p));
      if (family == 0) break;
      if (Selected(REC_FAMILY, family)) GedOutWritePointer(1, "FAMC", Xref('F', family));
    }
    for (int16_t s = 0; s < LINK_MAX_SPOUSES; ++s) {
      int32_t family = GetLong(r, static_cast<int16_t>(TAG_SPOUSES + s));
      if (family == 0) break;
      if (Selected(REC_FAMILY, family)) GedOutWritePointer(1, "FAMS", Xref('F', family));
    }
    int32_t changed = GetLong(r, TAG_CHANGED);
    if (run.dest != GED_DEST_ANCESTRAL_FILE && changed != 0 && changed != 1) {
      char text[DATE_FORMAT_SIZE] = {};
      DateChangedText(static_cast<DateValue>(changed), text, DATE_STYLE_GEDCOM);
      GedOutWriteLine(1, "CHAN", "");
      GedOutWriteLine(2, "DATE", text);
    }
  }
}

void GedOutWriteSubmitter() {
  std::vector<std::string> lines;
  if (!Running()) return;
  const bool v55 = gGedOutRun->dest == GED_DEST_55;
  if (!SubmitterLines(lines)) {
    if (!v55) return;
    lines.assign(7, std::string()); // the header points here in 5.5 all the same
  }
  GedOutWriteLine(0, "@U1@", "SUBM");
  // 5.5 wants a name for the submitter.
  GedOutWriteLine(1, "NAME", lines[0].empty() && v55 ? kNoSubmitterName : lines[0]);
  bool address = false;
  for (size_t i = 1; i <= 3; ++i) {
    if (lines[i].empty()) continue;
    GedOutWriteLine(address ? 2 : 1, address ? "CONT" : "ADDR", lines[i]);
    address = true;
  }
  const int16_t fields[] = {86, 88, 89};
  for (size_t i = 0; i < 3; ++i) {
    const char* tag;
    GedOutLookup(fields[i], GED_CTX_PERSON, &tag);
    if (tag[0] && !lines[4 + i].empty()) GedOutWriteLine(1, tag, lines[4 + i]);
  }
}

void GedOutWriteFam() {
  const int32_t last = LastUsed(REC_FAMILY);
  ProgressSetRangeText(kTextFamilies, last);
  MemOwned rec(MemAlloc(1000));
  for (int32_t id = 1; id <= last && Running(); ++id) {
    if (!GedOutStep(id)) break;
    if (!Selected(REC_FAMILY, id) || ListReadRecord(REC_FAMILY, rec.get(), id) != 0) continue;
    MemHandle r = rec.get();
    GedOutWriteLine(0, Xref('F', id), "FAM");
    int32_t husband = GetLong(r, TAG_HUSBAND), wife = GetLong(r, TAG_WIFE);
    if (Selected(REC_PERSON, husband)) GedOutWritePointer(1, "HUSB", Xref('I', husband));
    if (Selected(REC_PERSON, wife)) GedOutWritePointer(1, "WIFE", Xref('I', wife));
    WriteCoupleItems(r);
    WriteAddress(r, GED_CTX_FAMILY);
    WriteEvents(r, DEF_FAMILY_EVENT);
    WriteNoteFields(r, DEF_FAMILY_NOTE);
    for (int16_t c = 0; c < LINK_MAX_CHILDREN; ++c) {
      uint32_t link = static_cast<uint32_t>(GetLong(r, static_cast<int16_t>(TAG_CHILDREN + c)));
      if (link == 0) break;
      int32_t child = static_cast<int32_t>(link & LINK_ID_MASK);
      if (Selected(REC_PERSON, child)) GedOutWritePointer(1, "CHIL", Xref('I', child));
    }
  }
}

void GedOutWriteNotes() {
  const int32_t last = LastUsed(REC_TEXT);
  ProgressSetRangeText(kTextNotes, last);
  // Exporting everybody, a note no field or source holds (left by an import, say) is still
  // the user's text: it goes out as a note record of its own.
  const bool loose = gGedOutRun->everybody;
  if (loose) HoldSourceMemos();
  for (int32_t number = 1; number <= last && Running(); ++number) {
    if (!GedOutStep(number)) break;
    if (!Selected(REC_TEXT, number) && !(loose && Exists(REC_TEXT, number) && !TextHeld(number) &&
                                         ListTextLength(REC_TEXT, number) > 0))
      continue;
    char head[32];
    std::snprintf(head, sizeof head, "%s NOTE", Xref('N', number));
    WriteNoteText(0, head, number);
  }
}

void GedOutWriteSources() {
  const int32_t last = LastUsed(REC_SOURCE);
  ProgressSetRangeText(kTextSources, last);
  MemOwned rec(MemAlloc(5000));
  std::vector<bool> written(static_cast<size_t>(last) + 1);
  std::unordered_map<int16_t, std::string> fieldTags; // source field -> its whole tag
  // A source's text may cite a source of a lower id, which the walk has passed: walk again
  // until no source is cited and unwritten, so that no SOUR pointer is left without its record.
  for (bool again = true; again && Running();) {
    again = false;
    for (int32_t id = 1; id <= last && Running(); ++id) {
      if (!GedOutStep(id)) break;
      if (written[static_cast<size_t>(id)] || !Selected(REC_SOURCE, id)) continue;
      written[static_cast<size_t>(id)] = true;
      again = true;
      if (ListReadRecord(REC_SOURCE, rec.get(), id) != 0) continue;
      MemHandle r = rec.get();
      GedOutWriteLine(0, Xref('S', id), "SOUR");
      int16_t type = 0;
      RecGetShort(r, SOURCE_TAG_TYPE, &type);
      if (type != 0 && type != SOURCE_TYPE_FREE_FORM && Exists(REC_DEFINITION, type)) {
        char name[FIELD_NAME_MAX + 1] = {};
        if (FieldGetKindAndName(type, name) != 0 && name[0] && std::strcmp(name, "?") != 0)
          GedOutWriteText(1, "TYPE", name);
      }
      for (int16_t i = 0; i < SOURCE_MAX_FIELDS; ++i) {
        MemOwned item(RecGetItem(r, static_cast<int16_t>(SOURCE_TAG_FIELDS + i)));
        if (!item) break;
        const int16_t field = PartShort(item.get(), 0);
        char raw[FIELD_TAG_MAX + 2] = {};
        if (FieldGetTag(field, raw) != DEF_SOURCE_FIELD) continue;
        auto known = fieldTags.find(field);
        if (known == fieldTags.end()) {
          char stored[DEF_GEDCOM_TAG_MAX + 1], whole[GED_OUT_TAG_MAX + 1];
          DefGetGedcomTag(field, stored); // whole: the catalogue keeps four letters
          GedOutCleanTag(whole, stored, GED_OUT_TAG_MAX);
          known = fieldTags.emplace(field, whole).first;
        }
        const char* tag = known->second.c_str();
        if (!tag[0]) continue;
        std::string text = PartText(item.get(), 1);
        if (!text.empty()) GedOutWriteText(1, tag, text);
      }
      int32_t memo = GetLong(r, SOURCE_TAG_MEMO);
      if (memo > 0 && Exists(REC_TEXT, memo)) WriteNoteText(1, "TEXT", memo);
    }
  }
}

void GedOutWriteTrailer() {
  GedOutWriteLine(0, "TRLR", "");
}
