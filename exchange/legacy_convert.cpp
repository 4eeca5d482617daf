// Converting a DOS family into the open family file: the set's files found and checked
// before anything is written, then notes (as sources), people and families under their own
// numbers. Links are taken only where both ends are records of the set in use and agree, so
// the converted file keeps every link consistent on both sides.
#include "exchange/legacy_convert.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/store.h"
#include "core/str_numbers.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "editing/sources.h"
#include "media/image_items.h"
#include "platform/os_file.h"
#include "ui/marked_text.h"
#include "ui/progress.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

constexpr int16_t PROGRESS_SOURCES = 7, PROGRESS_PEOPLE = 8, PROGRESS_FAMILIES = 9;
constexpr int32_t kUserLogNote = 1001, kReturnAddressNote = 1002, kSubmitterNote = 1003;
constexpr int16_t kUserLogsItem = 1, kReturnAddressItem = 4, kSubmitterItem = 5;

// Person record fields.
enum : int16_t {
  P_LAST = 0,
  P_FIRST = 1,
  P_SUFFIX = 2,
  P_SEX = 3,
  P_EVENT_DATE = 4, // date, place pairs
  P_FACT = 12,
  P_PARENTS = 15,
  P_CHANGED = 17,
  P_STATE = 18,
  P_NOTE = 19,
  P_SPOUSES = 22,
};
constexpr int16_t kPersonSpouseFields = 26;
// Family record fields.
enum : int16_t {
  F_HUSBAND = 0,
  F_WIFE = 1,
  F_DATE = 2,
  F_PLACE = 3,
  F_STATUS = 4,
  F_END_DATE = 5,
  F_ADDRESS = 6,
  F_PHONE = 7,
  F_STATE = 8,
  F_PICTURES = 9,
  F_CHILDREN = 10,
};
constexpr int16_t kFamilyChildFields = 20;

// A DOS child link: bits 0-14 the person, bit 25 the direct-line mark, 28-30 the status.
constexpr uint32_t kChildIdMask = 0x7FFF, kChildDirect = 1u << 25;

class LegacyFile {
public:
  explicit LegacyFile(const PathSpec& spec) {
    PathSpec copy = spec;
    if (copy.name[0]) h_ = FileOpen(copy, 1);
  }
  ~LegacyFile() {
    if (h_ != FILE_INVALID) FileClose(h_);
  }
  LegacyFile(const LegacyFile&) = delete;
  LegacyFile& operator=(const LegacyFile&) = delete;
  FileHandle get() const { return h_; }

private:
  FileHandle h_ = FILE_INVALID;
};

// What the family pass must know of every family before people are written.
struct FamilyLinks {
  bool inUse = false;
  int32_t husband = 0, wife = 0;
  std::vector<ChildLink> children;
};

// One conversion's state, from the checks to the last family.
struct Conversion {
  LegacyFileSet set;
  int32_t persons = 0, families = 0; // records in the files, numbers above 32766 ignored
  std::vector<uint8_t> personInUse;  // by number
  std::vector<FamilyLinks> family;   // by number
  std::vector<std::vector<int32_t>> partnerOf, childOf; // families naming each person
  LegacySlots slots{{FIELD_BIRTH, 0, FIELD_DEATH, 21}, {60, 0, 0}, {13, 0, 0}};
  int32_t step = 0;
  bool writeFailed = false; // a person, family or source did not reach the file (a full disk)
};

bool FindCompanion(const PathSpec& spec, const char* ext, PathSpec& out) {
  out = PathSpec{};
  PathSpec exact = spec;
  PathSetExt(exact, ext);
  if (FileExists(exact)) {
    out = exact;
    return true;
  }
  // Linux names are case-sensitive: a set copied from a DOS disk may be family.pdb.
  std::string wanted = std::string(spec.name) + "." + ext;
  std::string folder = spec.folder[0] ? spec.folder : ".";
  OsFindEntry e;
  bool found = false;
  if (OsFind h = OsFindFirst(folder, wanted, e)) {
    do {
      found = !e.isFolder && strcasecmp(e.name.c_str(), wanted.c_str()) == 0;
    } while (!found && OsFindNext(h, e));
    OsFindClose(h);
  }
  if (!found) return false;
  out = spec;
  size_t dot = e.name.rfind('.');
  std::snprintf(out.name, sizeof out.name, "%s", e.name.substr(0, dot).c_str());
  std::snprintf(out.ext, sizeof out.ext, "%s", e.name.substr(dot + 1).c_str());
  return true;
}

std::string FullName(const PathSpec& spec) {
  PathSpec copy = spec;
  return PathGetFullName(copy);
}

// The size of a data file, or -1 when it cannot be read.
int64_t ReadableSize(const PathSpec& spec) {
  LegacyFile f(spec);
  return f.get() == FILE_INVALID ? -1 : FileGetSize(f.get());
}

// A data file of records is its header and whole records.
bool WholeRecords(int64_t size, int32_t recordSize) {
  return size >= LEGACY_HEADER_SIZE && (size - LEGACY_HEADER_SIZE) % recordSize == 0;
}

int32_t RecordCount(const PathSpec& spec, int32_t recordSize) {
  int64_t size = ReadableSize(spec);
  if (size < LEGACY_HEADER_SIZE) return 0;
  return static_cast<int32_t>(
      std::min<int64_t>((size - LEGACY_HEADER_SIZE) / recordSize, LEGACY_MAX_RECORD));
}

bool ReadRecord(FileHandle f, int32_t n, int32_t size, std::vector<uint8_t>& rec) {
  rec.assign(static_cast<size_t>(size), 0);
  auto at = static_cast<uint32_t>(LEGACY_HEADER_SIZE + int64_t{size} * (n - 1));
  return FileReadAt(f, at, rec.data(), size) == size;
}

bool PersonOk(const Conversion& c, int32_t id) {
  return id >= 1 && id <= c.persons && c.personInUse[static_cast<size_t>(id)];
}
bool FamilyOk(const Conversion& c, int32_t id) {
  return id >= 1 && id <= c.families && c.family[static_cast<size_t>(id)].inUse;
}

// Which records are in use, and every family's partners and children that name people in
// use; a person is a partner of at most 50 families and a child of at most 10.
void ReadLinks(Conversion& c, FileHandle pdb, FileHandle fdb) {
  std::vector<uint8_t> rec;
  c.personInUse.assign(static_cast<size_t>(c.persons) + 1, 0);
  for (int32_t n = 1; n <= c.persons; ++n) {
    if (!ReadRecord(pdb, n, LEGACY_PERSON_SIZE, rec)) break;
    c.personInUse[static_cast<size_t>(n)] =
        LegacyFieldText(kLegacyPersonWidths, rec, P_STATE).starts_with('A');
  }
  c.family.assign(static_cast<size_t>(c.families) + 1, FamilyLinks{});
  c.partnerOf.assign(static_cast<size_t>(c.persons) + 1, {});
  c.childOf.assign(static_cast<size_t>(c.persons) + 1, {});
  for (int32_t n = 1; n <= c.families; ++n) {
    if (!ReadRecord(fdb, n, LEGACY_FAMILY_SIZE, rec)) break;
    std::string state = LegacyFieldText(kLegacyFamilyWidths, rec, F_STATE);
    FamilyLinks& f = c.family[static_cast<size_t>(n)];
    f.inUse = state.starts_with('A') || state.starts_with('M');
    if (!f.inUse) continue;
    auto partner = [&](int16_t field) {
      int32_t id = LegacyFieldLong(kLegacyFamilyWidths, rec, field);
      if (!PersonOk(c, id) || c.partnerOf[static_cast<size_t>(id)].size() >= LINK_MAX_SPOUSES)
        return 0;
      c.partnerOf[static_cast<size_t>(id)].push_back(n);
      return id;
    };
    f.husband = partner(F_HUSBAND);
    f.wife = LegacyFieldLong(kLegacyFamilyWidths, rec, F_WIFE) == f.husband ? 0 : partner(F_WIFE);
    for (int16_t k = 0; k < kFamilyChildFields; ++k) {
      auto v = static_cast<uint32_t>(
          LegacyFieldLong(kLegacyFamilyWidths, rec, static_cast<int16_t>(F_CHILDREN + k)));
      if (v == 0) break;
      auto id = static_cast<int32_t>(v & kChildIdMask);
      auto& parents = c.childOf[static_cast<size_t>(PersonOk(c, id) ? id : 0)];
      if (!PersonOk(c, id) || id == f.husband || id == f.wife ||
          parents.size() >= LINK_MAX_PARENTS ||
          std::find(parents.begin(), parents.end(), n) != parents.end())
        continue; // a dangling, doubled or impossible link is dropped
      parents.push_back(n);
      ChildLink link = static_cast<uint32_t>(id) | ((v & kChildDirect) ? LINK_DIRECT : 0) |
                       (((v >> 28) & 7) << 28);
      f.children.push_back(link);
    }
  }
}

void Step(Conversion& c) {
  ProgressStep(++c.step);
}

std::string ReadNote(FileHandle ndx, FileHandle ndb, int32_t note) {
  std::string text;
  LegacyReadNote(ndb, LegacyReadNoteIndex(ndx, note), text);
  return text;
}

// Notes 1..999 become Free Form sources holding them as memos; 1001-1003 the user log, the
// return address and the submitter.
void ConvertNotes(Conversion& c, FileHandle ndx, FileHandle ndb) {
  if (ndx == FILE_INVALID || ndb == FILE_INVALID) return;
  for (int32_t n = 1; n <= LEGACY_MAX_NOTE; ++n) {
    if (LegacyReadNoteIndex(ndx, n) <= 0) continue;
    std::string text = ReadNote(ndx, ndb, n);
    MarkToAngleBrackets(text.data(), 1);
    int32_t memo = text.empty() ? 0 : ListWriteText(REC_TEXT, 0, text.c_str(), 0);
    if (memo < 0) c.writeFailed = true;
    RecClear(gPersonRec2);
    RecSetShort(gPersonRec2, SOURCE_TAG_TYPE, SOURCE_TYPE_FREE_FORM);
    if (memo > 0) RecSetLong(gPersonRec2, SOURCE_TAG_MEMO, memo);
    if (ListReadRecord(REC_SOURCE, 0, n) == 0 && ListWriteRecord(REC_SOURCE, gPersonRec2) == 0)
      SourceUpdateSummary(n);
    else
      c.writeFailed = true;
  }
  std::string log = ReadNote(ndx, ndb, kUserLogNote);
  if (!log.empty()) {
    int32_t number = ListWriteText(REC_SETTING, 0, log.c_str(), 0);
    MemOwned logs(ValueListLoad(kUserLogsItem, REC_SETTING, VALUE_LIST_IN_TEXT));
    if (number > 0 && logs &&
        ValueListInsert(logs.get(), -1, number, LegacyTextPiece(LEGACY_TEXT_USER_LOG).c_str()) == 0)
      ValueListStore(kUserLogsItem, REC_SETTING, logs.get(), VALUE_LIST_IN_TEXT);
  }
  for (auto [note, item] : {std::pair{kReturnAddressNote, kReturnAddressItem},
                            std::pair{kSubmitterNote, kSubmitterItem}}) {
    std::string text = ReadNote(ndx, ndb, note);
    if (!text.empty()) ListWriteText(REC_SETTING, item, text.c_str(), 0);
  }
}

void PutText(MemHandle item, int16_t part, const std::string& text) {
  ItemSetPart(item, part,
              static_cast<int16_t>(std::min<size_t>(text.size(), ITEM_TEXT_MAX - 1) + 1),
              text.substr(0, ITEM_TEXT_MAX - 1).c_str());
}

void PutEvent(MemHandle rec, int16_t& slot, int16_t field, const DateEntry& date,
              const std::string& place, MemHandle cites) {
  MemOwned item(ItemNew(1, 0));
  if (!item || slot >= ITEM_EVENT_SLOTS) return;
  ItemSetPart(item.get(), 0, 2, &field);
  ItemSetDate(item.get(), 1, &date);
  PutText(item.get(), 2, place);
  ValueListStore(item.get(), CITE_PART_EVENT, cites, VALUE_LIST_IN_PART);
  RecPutItem(rec, static_cast<int16_t>(TAG_EVENTS + slot++), item.get());
}

void ConvertPerson(Conversion& c, int32_t n, std::span<const uint8_t> rec, FileHandle ndx,
                   FileHandle ndb) {
  auto text = [&](int16_t field) { return LegacyFieldText(kLegacyPersonWidths, rec, field); };
  RecClear(gPersonRec);
  DateEntry changed{};
  LegacyDate day{static_cast<uint32_t>(LegacyFieldLong(kLegacyPersonWidths, rec, P_CHANGED)), 0, 0};
  LegacyConvertDate(day, &changed, 0);
  if (changed.value) RecSetLong(gPersonRec, TAG_CHANGED, static_cast<int32_t>(changed.value));
  RecSetShort(gPersonRec, TAG_SEX, text(P_SEX).starts_with("F") ? 2 : 1);

  MemOwned nameCites(ValueListNew());
  for (auto [field, tag] : {std::pair{P_FIRST, TAG_FIRST_NAME}, std::pair{P_LAST, TAG_LAST_NAME},
                            std::pair{P_SUFFIX, TAG_SUFFIX_TITLE}}) {
    std::string name = text(field);
    LegacyTakeMarkers(name, nameCites.get());
    RecSetString(gPersonRec, tag, name.data());
  }
  if (nameCites && ValueListCount(nameCites.get()) > 0)
    ValueListStore(gPersonRec, TAG_NAME_CITATIONS, nameCites.get(), VALUE_LIST_IN_FIELD);

  int16_t events = 0, facts = 0, notes = 0;
  for (int16_t i = 0; i < 4; ++i) {
    MemOwned cites(ValueListNew());
    DateEntry date{};
    auto dateField = static_cast<int16_t>(P_EVENT_DATE + 2 * i);
    int16_t cited =
        LegacyConvertDate(LegacyFieldDate(kLegacyPersonWidths, rec, dateField), &date, cites.get());
    std::string place = text(static_cast<int16_t>(dateField + 1));
    LegacyTakeMarkers(place, cites.get());
    if (c.slots.events[i] && (date.value || !place.empty() || cited))
      PutEvent(gPersonRec, events, c.slots.events[i], date, place, cites.get());
  }
  for (int16_t i = 0; i < 3; ++i) {
    MemOwned cites(ValueListNew());
    std::string fact = text(static_cast<int16_t>(P_FACT + i));
    LegacyTakeMarkers(fact, cites.get());
    MemOwned item(fact.empty() || !c.slots.facts[i] ? 0 : ItemNew(1, 0));
    if (!item) continue;
    ItemSetPart(item.get(), 0, 2, &c.slots.facts[i]);
    PutText(item.get(), 1, fact);
    ValueListStore(item.get(), CITE_PART_FACT, cites.get(), VALUE_LIST_IN_PART);
    RecPutItem(gPersonRec, static_cast<int16_t>(TAG_FACTS + facts++), item.get());
  }
  for (int16_t i = 0; i < 3; ++i) {
    int32_t note = LegacyFieldLong(kLegacyPersonWidths, rec, static_cast<int16_t>(P_NOTE + i));
    if (note <= 0 || !c.slots.notes[i]) continue;
    std::string body = ReadNote(ndx, ndb, note);
    LegacyMarkersToCites(body);
    int32_t number = body.empty() ? 0 : ListWriteText(REC_TEXT, 0, body.c_str(), 0);
    if (number < 0) c.writeFailed = true;
    MemOwned item(number > 0 ? ItemNew(1, 0) : 0);
    if (!item) continue;
    ItemSetPart(item.get(), 0, 2, &c.slots.notes[i]);
    ItemSetPart(item.get(), 1, 4, &number);
    RecPutItem(gPersonRec, static_cast<int16_t>(TAG_NOTES + notes++), item.get());
  }

  // Parent families: the DOS record's own first, then every family that lists the person
  // as a child; spouse families: the record's own that name the person, then the others.
  const auto& parents = c.childOf[static_cast<size_t>(n)];
  int32_t own = LegacyFieldLong(kLegacyPersonWidths, rec, P_PARENTS);
  if (std::find(parents.begin(), parents.end(), own) != parents.end())
    LinkAddId(gPersonRec, own, TAG_PARENTS, LINK_MAX_PARENTS);
  for (int32_t f : parents)
    LinkAddId(gPersonRec, f, TAG_PARENTS, LINK_MAX_PARENTS);
  const auto& spouses = c.partnerOf[static_cast<size_t>(n)];
  for (int16_t k = 0; k < kPersonSpouseFields; ++k) {
    int32_t f = LegacyFieldLong(kLegacyPersonWidths, rec, static_cast<int16_t>(P_SPOUSES + k));
    if (f < 1 || f > LEGACY_MAX_RECORD) break;
    if (std::find(spouses.begin(), spouses.end(), f) != spouses.end())
      LinkAddId(gPersonRec, f, TAG_SPOUSES, LINK_MAX_SPOUSES);
  }
  for (int32_t f : spouses)
    LinkAddId(gPersonRec, f, TAG_SPOUSES, LINK_MAX_SPOUSES);

  if (ListReadRecord(REC_PERSON, 0, n) != 0 || ListWriteRecord(REC_PERSON, gPersonRec) != 0) {
    c.writeFailed = true;
    return;
  }
  if (spouses.empty()) ListSetFlag(REC_PERSON, n, 0, 1); // gets a family of its own at the end
}

// The couple status and end of a DOS status character.
void CoupleStatus(const std::string& code, int16_t& status, int16_t& end) {
  status = end = 0;
  switch (code.empty() ? 0 : code[0]) {
  case '1': status = COUPLE_STATUS_UNMARRIED; break;
  case '2': status = 16; break;                               // Common Law
  case '3': status = COUPLE_STATUS_MARRIAGE, end = 17; break; // Separation
  case '4': status = COUPLE_STATUS_MARRIAGE, end = 19; break; // Divorce
  case '5': status = COUPLE_STATUS_MARRIAGE, end = 18; break; // Annulment
  default: break;
  }
}

void PutCouple(MemHandle rec, int16_t tag, int16_t status, const DateEntry& date,
               const std::string& place, MemHandle cites) {
  MemOwned item(ItemNew(1, status));
  if (!item) return;
  ItemSetDate(item.get(), 0, &date);
  PutText(item.get(), 1, place);
  ValueListStore(item.get(), CITE_PART_COUPLE, cites, VALUE_LIST_IN_PART);
  RecPutItem(rec, tag, item.get());
}

// Splits at tabs and carriage returns.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out(1);
  for (char ch : line) {
    if (ch == '\t' || ch == '\r')
      out.emplace_back();
    else if (ch != '\n')
      out.back().push_back(ch);
  }
  return out;
}

// The picture list: one line per picture, its file, its description and where its window
// was. A line runs to the first CR from its tenth character on; the scan never leaves the
// note's text.
void ConvertPictures(int32_t familyId, const std::string& list) {
  int16_t images = 0;
  size_t start = 0;
  while (start < list.size() && images < IMAGE_MAX_ITEMS) {
    size_t end = start + 10 < list.size() ? list.find('\r', start + 10) : std::string::npos;
    if (end == std::string::npos) end = list.size();
    std::vector<std::string> f = Fields(list.substr(start, end - start));
    start = end + 1;
    if (f[0].empty()) continue;
    MemOwned item(ItemNew(1, 0));
    if (!item) return;
    ImagePlacement placement{};
    placement.familyId = familyId;
    int16_t* shorts[7] = {&placement.x,          &placement.y,    &placement.viewWidth,
                          &placement.viewHeight, &placement.zoom, &placement.scrollX,
                          &placement.scrollY};
    for (size_t k = 0; k < 7; ++k)
      *shorts[k] = f.size() > k + 3 ? StrToShort(f[k + 3].c_str()) : 0;
    int16_t kind = IMAGE_KIND_PICTURE;
    std::string caption = f.size() > 1 && !f[1].empty() ? f[1] : f[0];
    ItemSetPart(item.get(), IMAGE_PART_KIND, 2, &kind);
    PutText(item.get(), IMAGE_PART_CAPTION, caption);
    PutText(item.get(), IMAGE_PART_PATH, f[0].substr(0, IMAGE_PATH_MAX));
    ItemSetPart(item.get(), IMAGE_PART_PLACEMENT, sizeof placement, &placement);
    RecPutItem(gFamilyRec, static_cast<int16_t>(IMAGE_FIRST_TAG + images++), item.get());
  }
}

// The mailing address (up to four lines) and phone, on the family or on its only partner.
void ConvertAddress(Conversion& c, const FamilyLinks& f, std::span<const uint8_t> rec) {
  std::vector<std::string> lines = Fields(LegacyFieldText(kLegacyFamilyWidths, rec, F_ADDRESS));
  std::string phone = LegacyFieldText(kLegacyFamilyWidths, rec, F_PHONE);
  bool any = !phone.empty() || std::any_of(lines.begin(), lines.end(),
                                           [](const std::string& s) { return !s.empty(); });
  if (!any) return;
  int32_t person = f.husband && !f.wife ? f.husband : !f.husband && f.wife ? f.wife : 0;
  MemHandle rec2 = person ? gPersonRec : gFamilyRec;
  if (person && ListReadRecord(REC_PERSON, gPersonRec, person) != 0) return;
  for (size_t k = 0; k < lines.size() && k < 4; ++k)
    RecSetString(rec2, static_cast<int16_t>(TAG_MAIL_NAME + k), lines[k].data());
  RecSetString(rec2, static_cast<int16_t>(TAG_MAIL_NAME + 4), phone.data());
  if (person && ListWriteRecord(REC_PERSON, gPersonRec) != 0) c.writeFailed = true;
}

void ConvertFamily(Conversion& c, int32_t n, std::span<const uint8_t> rec, FileHandle ndx,
                   FileHandle ndb) {
  const FamilyLinks& f = c.family[static_cast<size_t>(n)];
  RecClear(gFamilyRec);
  if (f.husband) RecSetLong(gFamilyRec, TAG_HUSBAND, f.husband);
  if (f.wife) RecSetLong(gFamilyRec, TAG_WIFE, f.wife);
  int16_t status = 0, end = 0;
  CoupleStatus(LegacyFieldText(kLegacyFamilyWidths, rec, F_STATUS), status, end);
  MemOwned cites(ValueListNew());
  DateEntry date{};
  std::string place;
  int16_t cited = 0;
  if (status != COUPLE_STATUS_UNMARRIED) {
    cited =
        LegacyConvertDate(LegacyFieldDate(kLegacyFamilyWidths, rec, F_DATE), &date, cites.get());
    place = LegacyFieldText(kLegacyFamilyWidths, rec, F_PLACE);
    LegacyTakeMarkers(place, cites.get());
  }
  if (status || date.value || !place.empty() || cited)
    PutCouple(gFamilyRec, TAG_MARRIAGE, status ? status : COUPLE_STATUS_MARRIAGE, date, place,
              cites.get());
  if (end) {
    MemOwned endCites(ValueListNew());
    DateEntry endDate{};
    LegacyConvertDate(LegacyFieldDate(kLegacyFamilyWidths, rec, F_END_DATE), &endDate,
                      endCites.get());
    PutCouple(gFamilyRec, TAG_COUPLE_END, end, endDate, "", endCites.get());
  }
  ConvertAddress(c, f, rec);
  int32_t pictures = LegacyFieldLong(kLegacyFamilyWidths, rec, F_PICTURES);
  if (pictures > 0) ConvertPictures(n, ReadNote(ndx, ndb, pictures));
  for (size_t k = 0; k < f.children.size(); ++k)
    RecSetLong(gFamilyRec, static_cast<int16_t>(TAG_CHILDREN + k),
               static_cast<int32_t>(f.children[k]));
  if (ListReadRecord(REC_FAMILY, 0, n) != 0 || ListWriteRecord(REC_FAMILY, gFamilyRec) != 0)
    c.writeFailed = true;
}

const char* const kExtensions[] = {"RCX", "PDB", "FDB", "NDB", "NDX"};

} // namespace

void LegacyFindFiles(const PathSpec& spec, LegacyFileSet& set) {
  PathSpec* parts[] = {&set.rcx, &set.pdb, &set.fdb, &set.ndb, &set.ndx};
  for (size_t i = 0; i < 5; ++i)
    FindCompanion(spec, kExtensions[i], *parts[i]);
  set.base = spec;
}

int16_t LegacyCheckFiles(const LegacyFileSet& set, std::string* badFile) {
  auto fail = [&](int16_t code, const PathSpec* found, const char* ext) {
    if (badFile) {
      PathSpec named = set.base;
      PathSetExt(named, ext);
      *badFile = FullName(found && found->name[0] ? *found : named);
    }
    return code;
  };
  struct Data {
    const PathSpec* spec;
    const char* ext;
    int32_t recordSize;
  };
  for (Data d : {Data{&set.pdb, "PDB", LEGACY_PERSON_SIZE},
                 Data{&set.fdb, "FDB", LEGACY_FAMILY_SIZE}, Data{&set.rcx, "RCX", 0}}) {
    int64_t size = d.spec->name[0] ? ReadableSize(*d.spec) : -1;
    if (size < 0) return fail(LEGACY_MSG_FILE_MISSING, d.spec, d.ext);
    if (d.recordSize && !WholeRecords(size, d.recordSize))
      return fail(LEGACY_MSG_FILE_DAMAGED, d.spec, d.ext);
    if (!d.recordSize && size < LEGACY_RCX_HEADER + LEGACY_RCX_BLOCK)
      return fail(LEGACY_MSG_SETTINGS_SHORT, d.spec, d.ext);
  }
  LegacyFile rcx(set.rcx);
  uint8_t format[2] = {};
  if (FileReadAt(rcx.get(), LEGACY_RCX_HEADER, format, 2) != 2 ||
      (format[0] | format[1] << 8) != LEGACY_RCX_FORMAT)
    return fail(LEGACY_MSG_SETTINGS_FORMAT, &set.rcx, "RCX");
  // The notes may be missing together (a family without notes), not one without the other.
  bool ndb = set.ndb.name[0], ndx = set.ndx.name[0];
  if (ndb != ndx)
    return fail(LEGACY_MSG_FILE_MISSING, ndb ? &set.ndx : &set.ndb, ndb ? "NDX" : "NDB");
  if (ndb) {
    int64_t size = ReadableSize(set.ndb);
    if (size < 0) return fail(LEGACY_MSG_FILE_MISSING, &set.ndb, "NDB");
    if (!WholeRecords(size, LEGACY_NOTE_BLOCK_SIZE))
      return fail(LEGACY_MSG_FILE_DAMAGED, &set.ndb, "NDB");
    if (ReadableSize(set.ndx) < 0) return fail(LEGACY_MSG_FILE_MISSING, &set.ndx, "NDX");
  }
  return 0;
}

int16_t LegacyConvertFiles(const PathSpec& spec) {
  Conversion c;
  LegacyFindFiles(spec, c.set);
  if (int16_t code = LegacyCheckFiles(c.set, nullptr)) return code;
  LegacyFile pdb(c.set.pdb), fdb(c.set.fdb), ndb(c.set.ndb), ndx(c.set.ndx);
  if (pdb.get() == FILE_INVALID || fdb.get() == FILE_INVALID) return LEGACY_MSG_NOT_FAMILY_FOLDER;
  c.persons = RecordCount(c.set.pdb, LEGACY_PERSON_SIZE);
  c.families = RecordCount(c.set.fdb, LEGACY_FAMILY_SIZE);

  BusySetCursor(-1);
  ProgressOpen(PROGRESS_SOURCES, c.persons + c.families, 0);
  StoreSetWriteThrough(0);
  ReadLinks(c, pdb.get(), fdb.get());
  int16_t result = LegacyReadSettings(c.set.rcx, c.slots);
  ConvertNotes(c, ndx.get(), ndb.get());

  ProgressSetText(PROGRESS_PEOPLE);
  ListSetAllFlags(REC_PERSON, 0, 0);
  std::vector<uint8_t> rec;
  for (int32_t n = 1; n <= c.persons; ++n) {
    if (!ReadRecord(pdb.get(), n, LEGACY_PERSON_SIZE, rec)) break;
    if (c.personInUse[static_cast<size_t>(n)]) ConvertPerson(c, n, rec, ndx.get(), ndb.get());
    Step(c);
  }
  ProgressSetText(PROGRESS_FAMILIES);
  for (int32_t n = 1; n <= c.families; ++n) {
    if (!ReadRecord(fdb.get(), n, LEGACY_FAMILY_SIZE, rec)) break;
    if (FamilyOk(c, n)) ConvertFamily(c, n, rec, ndx.get(), ndb.get());
    Step(c);
  }
  for (int32_t n = 1; n <= c.persons; ++n)
    if (c.personInUse[static_cast<size_t>(n)] && ListTestFlag(REC_PERSON, n, 0)) {
      ListSetFlag(REC_PERSON, n, 0, 0);
      PersonEnsureFamily(n);
    }
  if (StoreSetWriteThrough(1) != 0) c.writeFailed = true;
  ProgressClose();
  BusySetCursor(0);
  return c.writeFailed ? int16_t{LEGACY_MSG_DISK_FULL} : result;
}
