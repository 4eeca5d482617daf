// The fixture family exported and imported into a fresh family file by the program's own
// import: the same people, families, names, dates, places, memos, facts, flags, notes,
// addresses, sources, citations and links, in 5.5 and in 4.0.
#include "tests/exchange/ged_export_fixture.h"

#include "exchange/ged_analyze.h"
#include "exchange/ged_import.h"
#include "exchange/ged_tag_map.h"

#include <algorithm>

namespace ged_export_test {
namespace {

// Text as a reader compares it: marks gone, blanks and line ends run together.
std::string Plain(std::string text) {
  text.push_back('\0');
  int32_t n = MarkStrip(text.data(), static_cast<int32_t>(text.size() - 1));
  text.resize(static_cast<size_t>(n));
  std::string out;
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  while (!out.empty() && out.back() == ' ')
    out.pop_back();
  return out;
}

std::string Str(MemHandle rec, int16_t tag) {
  char text[REC_MAX_LENGTH + 1] = "";
  RecGetString(rec, tag, text, 0);
  return text;
}

int32_t Long(MemHandle rec, int16_t tag) {
  int32_t v = 0;
  RecGetLong(rec, tag, &v);
  return v;
}

std::string TextItem(int32_t number) {
  if (number <= 0) return "";
  std::string text(static_cast<size_t>(std::max(ListTextLength(REC_TEXT, number), 0)), '\0');
  ListReadText(REC_TEXT, number, text.data(), static_cast<int32_t>(text.size()));
  if (size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  return text;
}

// A source by what it says: its field texts in order.
std::string SourceName(int32_t id) {
  MemOwned rec(MemAlloc(5000));
  if (id <= 0 || ListReadRecord(REC_SOURCE, rec.get(), id) != 0) return "?";
  std::string name;
  for (int16_t i = 0; i < SOURCE_MAX_FIELDS; ++i) {
    MemOwned item(RecGetItem(rec.get(), static_cast<int16_t>(SOURCE_TAG_FIELDS + i)));
    if (!item) break;
    char text[ITEM_TEXT_MAX] = {};
    ItemGetPart(item.get(), 1, ITEM_TEXT_MAX - 1, text);
    name += std::string(name.empty() ? "" : "; ") + text;
  }
  return name;
}

std::string CiteText(MemHandle list) {
  std::string out;
  for (int16_t i = 0; list && i < ValueListCount(list); ++i) {
    int32_t id = 0;
    char detail[512] = {};
    ValueListGet(list, i, &id, detail, sizeof detail);
    out += "[" + SourceName(id) + ": " + Plain(detail) + "]";
  }
  return out;
}

std::string PersonName(int32_t id) {
  MemOwned rec(MemAlloc(5000));
  if (id <= 0 || ListReadRecord(REC_PERSON, rec.get(), id) != 0) return "-";
  return Str(rec.get(), TAG_FIRST_NAME) + "/" + Str(rec.get(), TAG_LAST_NAME) + "/" +
         Str(rec.get(), TAG_SUFFIX_TITLE);
}

// Everything the file says about its people, families and sources, without record ids.
std::vector<std::string> Snapshot(bool withSources) {
  std::vector<std::string> out;
  MemOwned rec(MemAlloc(5000));
  int32_t last = 0;
  ListScan(REC_PERSON, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  for (int32_t id = 1; id <= last; ++id) {
    if (!ListRecordExists(REC_PERSON, id) || ListReadRecord(REC_PERSON, rec.get(), id) != 0)
      continue;
    MemHandle r = rec.get();
    std::string p = "person " + PersonName(id);
    auto add = [&](const std::string& what) { out.push_back(p + " " + what); };
    int16_t sex = 0;
    RecGetShort(r, TAG_SEX, &sex);
    add("sex " + std::to_string(sex));
    for (int16_t tag : std::initializer_list<int16_t>{TAG_PREFIX_TITLE, TAG_USER_ID, 82, 83, 84, 85,
                                                      86, 87, 88, 89})
      if (!Str(r, tag).empty()) add("field " + std::to_string(tag) + " " + Str(r, tag));
    for (int16_t i = 0; i < ITEM_EVENT_SLOTS; ++i) {
      MemOwned item(RecGetItem(r, static_cast<int16_t>(TAG_EVENTS + i)));
      if (!item) break;
      int16_t field = 0;
      ItemGetPart(item.get(), 0, 2, &field);
      DateEntry date{};
      ItemGetDate(item.get(), 1, &date);
      char place[ITEM_TEXT_MAX] = {}, memo[ITEM_TEXT_MAX] = {};
      ItemGetPart(item.get(), 2, ITEM_TEXT_MAX - 1, place);
      ItemGetPart(item.get(), 3, ITEM_TEXT_MAX - 1, memo);
      MemOwned cites(ValueListLoad(item.get(), CITE_PART_EVENT, VALUE_LIST_IN_PART));
      add("event " + std::to_string(field) + " " + std::to_string(date.value) + " " + place +
          " | " + Plain(memo) + (withSources ? " " + CiteText(cites.get()) : ""));
    }
    for (int16_t i = 0; i < ITEM_FACT_SLOTS; ++i) {
      MemOwned item(RecGetItem(r, static_cast<int16_t>(TAG_FACTS + i)));
      if (!item) break;
      int16_t field = 0;
      ItemGetPart(item.get(), 0, 2, &field);
      char text[ITEM_TEXT_MAX] = {};
      ItemGetPart(item.get(), 1, ITEM_TEXT_MAX - 1, text);
      MemOwned cites(ValueListLoad(item.get(), CITE_PART_FACT, VALUE_LIST_IN_PART));
      add("fact " + std::to_string(field) + " " + Plain(text) +
          (withSources ? " " + CiteText(cites.get()) : ""));
    }
    for (int16_t i = 0; i < ITEM_NOTE_SLOTS; ++i) {
      MemOwned item(RecGetItem(r, static_cast<int16_t>(TAG_NOTES + i)));
      if (!item) break;
      int16_t field = 0;
      int32_t number = 0;
      ItemGetPart(item.get(), 0, 2, &field);
      ItemGetPart(item.get(), 1, 4, &number);
      add("note " + std::to_string(field) + " " + Plain(TextItem(number)));
    }
    MemOwned flags(ShortSetLoad(r, TAG_FLAGS));
    for (int16_t i = 0; i < SHORT_SET_MAX && ShortSetGet(flags.get(), i); ++i) {
      char name[FIELD_NAME_MAX + 1] = {};
      FieldGetKindAndName(ShortSetGet(flags.get(), i), name);
      add(std::string("flag ") + name);
    }
    if (withSources) {
      MemOwned general(ValueListLoad(r, TAG_CITATIONS, VALUE_LIST_IN_FIELD));
      if (ValueListCount(general.get())) add("cites " + CiteText(general.get()));
      MemOwned name(ValueListLoad(r, TAG_NAME_CITATIONS, VALUE_LIST_IN_FIELD));
      if (ValueListCount(name.get())) add("name cites " + CiteText(name.get()));
    }
  }
  ListScan(REC_FAMILY, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  for (int32_t id = 1; id <= last; ++id) {
    if (!ListRecordExists(REC_FAMILY, id) || ListReadRecord(REC_FAMILY, rec.get(), id) != 0)
      continue;
    MemHandle r = rec.get();
    if (!Long(r, TAG_HUSBAND) && !Long(r, TAG_WIFE) && !Long(r, TAG_CHILDREN)) continue;
    // The import gives a person without a spouse family one of his own, for the card.
    if ((!Long(r, TAG_HUSBAND) || !Long(r, TAG_WIFE)) && !Long(r, TAG_CHILDREN)) continue;
    std::string f =
        "family " + PersonName(Long(r, TAG_HUSBAND)) + " + " + PersonName(Long(r, TAG_WIFE));
    for (int16_t c = 0; c < LINK_MAX_CHILDREN; ++c) {
      uint32_t link = static_cast<uint32_t>(Long(r, static_cast<int16_t>(TAG_CHILDREN + c)));
      if (!link) break;
      out.push_back(f + " child " + PersonName(static_cast<int32_t>(link & LINK_ID_MASK)));
    }
    DateEntry date{};
    char place[ITEM_TEXT_MAX] = {}, memo[ITEM_TEXT_MAX] = {};
    int16_t status = FamilyRecGetCoupleEvent(r, 0, &date, place, memo, nullptr);
    out.push_back(f + " couple " + std::to_string(status) + " " + std::to_string(date.value) + " " +
                  place + " | " + Plain(memo));
    int32_t note = RecGetNoteId(r, DEF_ID_FAMILY_NOTES);
    if (note) out.push_back(f + " note " + Plain(TextItem(note)));
  }
  // Each person's families, by who is in them.
  ListScan(REC_PERSON, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  MemOwned fam(MemAlloc(1000));
  for (int32_t id = 1; id <= last; ++id) {
    if (!ListRecordExists(REC_PERSON, id) || ListReadRecord(REC_PERSON, rec.get(), id) != 0)
      continue;
    for (auto [first, count, what] : {std::tuple{TAG_SPOUSES, LINK_MAX_SPOUSES, "spouse in"},
                                      std::tuple{TAG_PARENTS, LINK_MAX_PARENTS, "child in"}})
      for (int16_t k = 0; k < count; ++k) {
        int32_t f = Long(rec.get(), static_cast<int16_t>(first + k));
        if (!f) break;
        ListReadRecord(REC_FAMILY, fam.get(), f);
        if ((!Long(fam.get(), TAG_HUSBAND) || !Long(fam.get(), TAG_WIFE)) &&
            !Long(fam.get(), TAG_CHILDREN))
          continue;
        out.push_back("person " + PersonName(id) + " " + what + " " +
                      PersonName(Long(fam.get(), TAG_HUSBAND)) + " + " +
                      PersonName(Long(fam.get(), TAG_WIFE)));
      }
  }
  std::sort(out.begin(), out.end());
  return out;
}

class GedRoundTrip : public GedExportFamily {
protected:
  // Exports, then imports the file into a new family file (which stays open).
  // What the import reads back differently by its own rules, taken out of the fixture here and
  // named in the note: in 4.0, a prefix title (TITL reads as a suffix).
  void KeepToWhatTheImportReads(int16_t dest) {
    if (dest == GED_DEST_55) return;
    ListReadRecord(REC_PERSON, gPersonRec, john);
    RecDeleteTags(gPersonRec, TAG_PREFIX_TITLE, TAG_PREFIX_TITLE + 1);
    ListWriteRecord(REC_PERSON, gPersonRec);
  }

  void RoundTrip(int16_t dest, std::vector<std::string>& before, std::vector<std::string>& after) {
    KeepToWhatTheImportReads(dest);
    ASSERT_EQ(Run({{GED_OPT_DEST, dest}, {GED_OPT_SOURCES, 1}, {GED_OPT_LINE_LENGTH, 72}}),
              GED_OUT_DONE);
    GedOutFreeTable();
    before = Snapshot(dest == GED_DEST_55);
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    PathSpec fresh;
    PathSplit(fresh, (folder + "/fresh.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(fresh, 1), 0);
    ASSERT_EQ(StoreOpenFile(fresh, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    StoreResetSettings();
    // The receiving file knows the flag, as a file with the same definitions would.
    int16_t adopted = DefCreate(DEF_FLAG);
    ListReadRecord(REC_DEFINITION, gDefRec, adopted);
    Set(gDefRec, DEF_TAG_NAME, "Adopted");
    Set(gDefRec, DEF_TAG_GEDCOM, "_ADO");
    ListWriteRecord(REC_DEFINITION, gDefRec);
    ListSetFlag(REC_DEFINITION, adopted, DEF_BIT_ACTIVE, 1);
    FieldCatalogueBuild();
    gImportAutoSource = 0;
    gImportAutoFlag = 0;
    PathSpec in;
    PathSplit(in, (folder + "/out.ged").c_str());
    ASSERT_EQ(GedInOpen(in), 0);
    ASSERT_EQ(GedInAnalyze(), 0);
    GedInMatchTypes();
    GedInCreateTypes();
    FieldCatalogueBuild();
    ASSERT_EQ(GedInImport(), 0);
    GedInClose();
    FieldCatalogueBuild();
    after = Snapshot(dest == GED_DEST_55);
  }
};

TEST_F(GedRoundTrip, ExportedAndImportedAgainTheFamilyIsTheSame) {
  for (int16_t dest : {GED_DEST_55, GED_DEST_40}) {
    SCOPED_TRACE(dest == GED_DEST_55 ? "5.5" : "4.0");
    std::vector<std::string> before, after;
    RoundTrip(dest, before, after);
    std::vector<std::string> lost, gained;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                        std::back_inserter(lost));
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::back_inserter(gained));
    EXPECT_TRUE(lost.empty() && gained.empty()) << "lost:\n"
                                                << ::testing::PrintToString(lost) << "\ngained:\n"
                                                << ::testing::PrintToString(gained);
    EXPECT_GT(before.size(), 15u);
    if (dest == GED_DEST_55) {
      // The next round starts from the fixture again.
      TearDown();
      SetUp();
    }
  }
}

} // namespace
} // namespace ged_export_test
