// The GEDCOM export tests' family file and checks: a fixture family with every kind of field
// (names with titles, user id, sex, address, events with places, memos and citations, facts,
// flags, notes, couple events, sources whose texts cite other sources, the submitter), the
// export run into a string, and a checker of the GEDCOM line grammar and pointers.
#pragma once

#include "core/date_today.h"
#include "core/date_value.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/services/field_texts.h"
#include "core/settings_block.h"
#include "core/short_set.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "editing/definitions.h"
#include "editing/sources.h"
#include "exchange/charsets.h"
#include "exchange/ged_export.h"
#include "platform/os_file.h"
#include "platform/win.h"
#include "tests/new_family_file.h"
#include "tests/test_util.h"
#include "ui/msgbox.h"
#include "ui/progress.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace ged_export_test {

inline const std::string kOpen(1, static_cast<char>(MARK_OPEN)),
    kClose(1, static_cast<char>(MARK_CLOSE));

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Lines without their CR LF; every line must end with CR LF.
inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF at byte " << at;
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The GEDCOM 5.5 line grammar (level, optional pointer, tag, optional value that is a pointer or
// a text whose every '@' is doubled; a level at most one deeper than the line before, 0 first;
// no line longer than maxLength), every pointer value
// defined by a level-0 record, the file opened by HEAD and closed by TRLR. Answers the
// problems found, one per line.
inline std::vector<std::string> CheckGedcom(const std::vector<std::string>& lines,
                                            size_t maxLength) {
  static const std::regex kLine(
      R"(^(0|[1-9][0-9]?) (@[A-Za-z0-9_]+@ )?([A-Za-z0-9_]{1,31})( (.*))?$)");
  static const std::regex kPointer(R"(^@[A-Za-z0-9_]+@$)");
  static const std::regex kDoubledAt("@@");
  std::vector<std::string> problems;
  std::set<std::string> defined, used;
  int previous = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    std::smatch m;
    if (!std::regex_match(l, m, kLine)) {
      problems.push_back("grammar: " + l);
      continue;
    }
    if (l.size() > maxLength)
      problems.push_back("too long (" + std::to_string(l.size()) + "): " + l);
    int level = std::stoi(m[1]);
    if (level > previous + 1) problems.push_back("level jumps: " + l);
    previous = level;
    if (m[4].matched && m[5].str().empty()) problems.push_back("blank without a value: " + l);
    if (level == 0 && m[2].matched) {
      std::string x = m[2].str().substr(0, m[2].length() - 1);
      if (!defined.insert(x).second) problems.push_back("defined twice: " + x);
    }
    if (level > 0 && m[2].matched) problems.push_back("pointer below level 0: " + l);
    std::string value = m[5].str();
    if (std::regex_match(value, kPointer))
      used.insert(value);
    else if (std::regex_replace(value, kDoubledAt, "").find('@') != std::string::npos)
      problems.push_back("lone @: " + l);
  }
  for (const std::string& u : used)
    if (!defined.count(u)) problems.push_back("dangling pointer " + u);
  if (lines.empty() || lines.front() != "0 HEAD") problems.push_back("no HEAD first");
  if (lines.empty() || lines.back() != "0 TRLR") problems.push_back("no TRLR last");
  return problems;
}

// The lines of one record (from its level-0 line to the next), "" when there is none.
inline std::vector<std::string> Record(const std::vector<std::string>& lines,
                                       const std::string& head) {
  std::vector<std::string> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != head) continue;
    out.push_back(lines[i]);
    for (size_t j = i + 1; j < lines.size() && lines[j][0] != '0'; ++j)
      out.push_back(lines[j]);
    break;
  }
  return out;
}

class GedExport : public testing::Test {
protected:
  std::string folder;
  void SetUp() override {
    WinTestReset();
    MsgBoxTestReset(1);
    OsSimulateDiskFull(-1);
    folder = TestFolder();
    ASSERT_NO_FATAL_FAILURE(OpenNewFamilyFile(folder));
    DateTestSetToday(27, 12, 2026);
  }
  void TearDown() override {
    GedOutFreeTable();
    OsSimulateDiskFull(-1);
    DateTestSetToday(0, 0, 0);
    CharsetConvert(nullptr, CHARSET_OFF);
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    gFamilyFilePath = PathSpec{};
    gFamilyFileName[0] = '\0';
    ProgressClose();
    WinTestReset();
  }

  static int16_t Field(int16_t kind, const char* tag) { return FieldFindByTag(&kind, tag); }
  static int32_t Text(const std::string& text) {
    return ListWriteText(REC_TEXT, 0, text.c_str(), 0);
  }
  static MemHandle Cites(std::initializer_list<std::pair<int32_t, std::string>> cites) {
    MemHandle list = ValueListNew();
    for (auto& [id, text] : cites)
      ValueListInsert(list, -1, id, text.c_str());
    return list;
  }

  int32_t NewSource(std::vector<std::pair<const char*, std::string>> fields,
                    const std::string& memo = "", int16_t type = SOURCE_TYPE_FREE_FORM) {
    int32_t id = SourceCreate(type);
    EXPECT_GT(id, 0);
    ListReadRecord(REC_SOURCE, gPersonRec2, id);
    int16_t tag = SOURCE_TAG_FIELDS;
    for (auto& [fieldTag, text] : fields) {
      int16_t field = Field(DEF_SOURCE_FIELD, fieldTag);
      EXPECT_GT(field, 0) << fieldTag;
      MemOwned item(ItemNew(1, 0));
      ItemSetPart(item.get(), 0, 2, &field);
      ItemSetPart(item.get(), 1, static_cast<int16_t>(text.size() + 1), text.c_str());
      RecPutItem(gPersonRec2, tag++, item.get());
    }
    if (!memo.empty()) RecSetLong(gPersonRec2, SOURCE_TAG_MEMO, Text(memo));
    ListWriteRecord(REC_SOURCE, gPersonRec2);
    return id;
  }

  // Event `field` of the loaded record with its parts and citations.
  static void Event(MemHandle rec, int16_t field, DateValue date, const char* place,
                    const char* memo,
                    std::initializer_list<std::pair<int32_t, std::string>> cites = {}) {
    DateEntry d{};
    d.value = date;
    ASSERT_EQ(RecSetEvent(rec, field, &d, place, memo), 0);
    if (cites.size() == 0) return;
    int16_t index = RecGetEvent(rec, field, nullptr, nullptr, nullptr, nullptr);
    int16_t tag = static_cast<int16_t>(TAG_EVENTS + index);
    MemOwned item(RecGetItem(rec, tag));
    MemOwned list(Cites(cites));
    ValueListStore(item.get(), CITE_PART_EVENT, list.get(), VALUE_LIST_IN_PART);
    RecPutItem(rec, tag, item.get());
  }

  static void Fact(MemHandle rec, int16_t field, const std::string& text,
                   std::initializer_list<std::pair<int32_t, std::string>> cites = {}) {
    ASSERT_EQ(RecSetFact(rec, field, text.c_str()), 0);
    if (cites.size() == 0) return;
    for (int16_t i = 0; i < ITEM_FACT_SLOTS; ++i) {
      int16_t tag = static_cast<int16_t>(TAG_FACTS + i);
      MemOwned item(RecGetItem(rec, tag));
      if (!item) break;
      int16_t f = 0;
      ItemGetPart(item.get(), 0, 2, &f);
      if (f != field) continue;
      MemOwned list(Cites(cites));
      ValueListStore(item.get(), CITE_PART_FACT, list.get(), VALUE_LIST_IN_PART);
      RecPutItem(rec, tag, item.get());
    }
  }

  static void Set(MemHandle rec, int16_t tag, std::string text) {
    RecSetString(rec, tag, text.data());
  }

  // Runs the export with the options into folder/out.ged; answers the outcome.
  int16_t Run(std::map<int16_t, int16_t> options = {}, const std::string& name = "out.ged") {
    EXPECT_EQ(GedOutBuildTable(), 0);
    {
      MemLocked<GedExportHeader> h(gGedExportTable);
      for (auto& [option, value] : options)
        h->options[option] = value;
    }
    PathSpec spec;
    PathSplit(spec, (folder + "/" + name).c_str());
    return GedOutExportFile(spec);
  }
  std::vector<std::string> Lines(const std::string& name = "out.ged") {
    return SplitLines(ReadAll(folder + "/" + name));
  }
  std::vector<std::string> FolderEntries() {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(folder))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

inline const std::string kLongWords =
    "The family came from the parish of Saint Mary in the north of the county and farmed there "
    "for three generations before the eldest son sold the land and moved to the town, where he "
    "worked as a clerk for the railway company until the end of his life in the year of the flood";

class GedExportFamily : public GedExport {
protected:
  int32_t john = 0, mary = 0, will = 0, family = 0;
  int32_t book = 0, register_ = 0, letter = 0;
  int32_t johnNote = 0, familyNote = 0;
  int16_t flag = 0;

  void SetUp() override {
    GedExport::SetUp();
    // Source 1 is cited by nobody; 2 only from the text of 3; 3 by John; 4 only from 2's text.
    NewSource({{"TITL", "Unused notes"}});
    register_ =
        NewSource({{"TITL", "Parish register"}}, "Kept at the church " + kOpen + "s4" + kClose);
    book = NewSource({{"TITL", "Family Bible"}, {"AUTH", std::string(200, 'a') + " Smith"}},
                     "See also " + kOpen + "s2 p. 7" + kClose + " for baptisms");
    letter = 4;
    NewSource({{"TITL", "A letter"}});

    flag = DefCreate(DEF_FLAG);
    ListReadRecord(REC_DEFINITION, gDefRec, flag);
    Set(gDefRec, DEF_TAG_NAME, "Adopted");
    Set(gDefRec, DEF_TAG_GEDCOM, "_ADO");
    ListWriteRecord(REC_DEFINITION, gDefRec);
    ListSetFlag(REC_DEFINITION, flag, DEF_BIT_ACTIVE, 1);
    FieldCatalogueBuild();

    john = PersonNew(1);
    mary = PersonNew(2);
    will = PersonNew(1);
    family = FamilyNew(john, mary);
    FamilyAddChild(family, will);

    johnNote = Text("First paragraph of the note " + kOpen + "s3 vol. 2" + kClose + "\r" + kOpen +
                    "b" + kClose + "Second" + kOpen + "b0" + kClose + " paragraph.");
    ListReadRecord(REC_PERSON, gPersonRec, john);
    Set(gPersonRec, TAG_FIRST_NAME, "John William");
    Set(gPersonRec, TAG_LAST_NAME, "Smith");
    Set(gPersonRec, TAG_SUFFIX_TITLE, "Jr.");
    Set(gPersonRec, TAG_PREFIX_TITLE, "Rev.");
    Set(gPersonRec, TAG_USER_ID, "JWS-1");
    Set(gPersonRec, TAG_MAIL_NAME, "Rev. J. W. Smith");
    Set(gPersonRec, TAG_ADDRESS_1, "12 High Street");
    Set(gPersonRec, 84, "Boston");
    Set(gPersonRec, 86, "555-1234");
    Set(gPersonRec, 88, "john@example.org");
    {
      MemOwned list(Cites({{book, "page 1"}}));
      ValueListStore(gPersonRec, TAG_NAME_CITATIONS, list.get(), VALUE_LIST_IN_FIELD);
      MemOwned general(Cites({{book, std::string(150, 'x') + " " + std::string(150, 'y')}}));
      ValueListStore(gPersonRec, TAG_CITATIONS, general.get(), VALUE_LIST_IN_FIELD);
    }
    Event(gPersonRec, FIELD_BIRTH, DateMake(3, 12, 1850, 0, nullptr),
          "Boston, Suffolk, Massachusetts", "born at home", {{book, "p. 3"}});
    Event(gPersonRec, FIELD_DEATH, DateMake(0, 0, 1920, 0, nullptr), "", "");
    Fact(gPersonRec, DEF_ID_OCCUPATION, kLongWords, {{book, "occupation"}});
    RecSetNoteId(gPersonRec, DEF_ID_PERSON_NOTES, johnNote);
    RecSetUserFlag(gPersonRec, flag, 1);
    RecSetLong(gPersonRec, TAG_CHANGED, static_cast<int32_t>(DateMake(6, 1, 2024, 0, nullptr)));
    ListWriteRecord(REC_PERSON, gPersonRec);

    ListReadRecord(REC_PERSON, gPersonRec, mary);
    Set(gPersonRec, TAG_LAST_NAME, "Jones");
    ListWriteRecord(REC_PERSON, gPersonRec);
    ListReadRecord(REC_PERSON, gPersonRec, will);
    Set(gPersonRec, TAG_SUFFIX_TITLE, "III");
    ListWriteRecord(REC_PERSON, gPersonRec);

    familyNote = Text("They married young.");
    ListReadRecord(REC_FAMILY, gFamilyRec, family);
    DateEntry d{};
    d.value = DateMake(6, 1, 1875, 0, nullptr);
    MemOwned couple(ItemNew(1, COUPLE_STATUS_MARRIAGE));
    ItemSetDate(couple.get(), 0, &d);
    ItemSetPart(couple.get(), 1, 6, "Salem");
    FamilyRecPutCoupleItem(gFamilyRec, 0, COUPLE_STATUS_MARRIAGE, couple.get());
    RecSetNoteId(gFamilyRec, DEF_ID_FAMILY_NOTES, familyNote);
    ListWriteRecord(REC_FAMILY, gFamilyRec);

    // The submitter: name, two address lines, no third, phone, e-mail, web page.
    ListWriteText(REC_SETTING, 5,
                  "Ann Archivist\r1 Main "
                  "St\rSpringfield\r\r555-0000\rann@example.org\rhttp://ann.example.org\r",
                  0);
  }

  std::string I(int32_t id) { return "@I" + std::to_string(id) + "@"; }
  std::string F(int32_t id) { return "@F" + std::to_string(id) + "@"; }
  std::string S(int32_t id) { return "@S" + std::to_string(id) + "@"; }
  std::string N(int32_t id) { return "@N" + std::to_string(id) + "@"; }
};

} // namespace ged_export_test
