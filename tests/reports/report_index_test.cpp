// The report name index and subject sets over a small family file built in the test: entries
// in name order with their pages, the written index, and the subjects of each who-code with
// their sort orders.
#include "reports/report_index.h"
#include "reports/report_subjects.h"

#include "core/bitset.h"
#include "core/list.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "output/report_job.h"
#include "reports/report_options.h"
#include "tests/output/out_capture.h"
#include "tests/tools/name_index_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

class ReportIndex : public NameIndexTest {
protected:
  void SetUp() override {
    NameIndexTest::SetUp();
    CreateFamilyFile();
    Person(1, "John", "Smith", 1, 1);
    Person(2, "Mary", "Brown", 2, 1);
    Person(3, "Anna", "Smith", 2);
    Person(4, "", "", 0);
    Person(5, "Carl", "Adams", 1, 2);
    Person(6, "Eve", "van Dyke", 2);
    Family(1, 1, 2);
    Family(2, 5, 0);
    Family(3, 0, 0);
    ListSetFlag(REC_PERSON, 3, 1, 1);
    ListSetFlag(REC_PERSON, 5, 1, 1);
    OpenIndex();
    ASSERT_EQ(ReportCreateIndex(), 0);
  }
  void TearDown() override {
    ReportFreeIndex();
    SettingsSetShort(RIDX_OPT_PER_PAGE, 0);
    SettingsSetShort(RIDX_OPT_YEARS, 0);
    gOutDest = OUT_NONE;
    gOutStyle = 0;
    gOutColor = OUT_COLOR_DEFAULT;
    if (job_) {
      gReportJob = nullptr;
      MemUnlock(job_);
      MemFree(job_);
    }
    NameIndexTest::TearDown();
  }
  void Family(int32_t id, int32_t husband, int32_t wife) {
    MemOwned rec(MemAlloc(64));
    RecClear(rec.get());
    if (husband) RecSetLong(rec.get(), TAG_HUSBAND, husband);
    if (wife) RecSetLong(rec.get(), TAG_WIFE, wife);
    ASSERT_EQ(ListReadRecord(REC_FAMILY, 0, id), 0);
    ASSERT_EQ(ListWriteRecord(REC_FAMILY, rec.get()), 0);
  }
  void Job(ReportKind kind) {
    ReportJobTemplate t{};
    t.words[JOB_KIND] = kind;
    job_ = OutMakeJob(t);
    ASSERT_NE(job_, 0u);
    gReportJob = static_cast<ReportJob*>(MemLock(job_));
  }
  static void Add(int32_t person, int16_t relation, int32_t reference) {
    ReportAddIndexEntry(person, relation, 4, &reference);
  }
  static std::vector<std::pair<int32_t, int32_t>> Entries() {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t i = 0; i < ReportCountIndexEntries(); ++i) {
      int32_t id = 0, reference = 0;
      ReportGetIndexEntry(i, &id, nullptr, nullptr, 4, &reference);
      out.push_back({id, reference});
    }
    return out;
  }
  static std::vector<int32_t> Ids(SubjectSet set) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < SubjectCount(set); ++i)
      out.push_back(SubjectGetId(set, i));
    return out;
  }
  MemHandle job_ = 0;
};

TEST_F(ReportIndex, EntriesSortByNameKeepingTheirAddedOrder) {
  Add(3, 0, 30);
  Add(1, 0, 10);
  Add(99, 0, 990); // not in the name order: last
  Add(3, 2, 31);
  Add(5, 1, 50);
  Add(0, 0, 1); // ignored
  Add(-2, 0, 1);
  EXPECT_EQ(ReportCountIndexEntries(), 5);
  ReportSortIndex();
  using P = std::pair<int32_t, int32_t>;
  EXPECT_EQ(Entries(), (std::vector<P>{{5, 50}, {3, 30}, {3, 31}, {1, 10}, {99, 990}}));
  EXPECT_EQ(ReportGetIndexEntry(0, nullptr, nullptr, nullptr, 0, nullptr), 'A');
  EXPECT_EQ(ReportGetIndexEntry(5, nullptr, nullptr, nullptr, 0, nullptr), 0) << "out of range";
  ReportFreeIndex();
  Add(1, 0, 1);
  EXPECT_EQ(ReportCountIndexEntries(), 0) << "no index, no entries";
}

TEST_F(ReportIndex, WebPagesShareTheEntriesEvenly) {
  struct Case {
    int32_t entries;
    int16_t perPage, dest;
    std::vector<int32_t> sizes;
  } cases[] = {
      {101, 50, OUT_WEB_FOLDER, {34, 34, 33}},
      {100, 50, OUT_BROWSER, {50, 50}},
      {7, 0, OUT_WEB_FOLDER, {7}},
      {101, 50, OUT_RTF_FILE, {101}}, // pages are for the web only
      {3, 500, OUT_WEB_FOLDER, {3}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ReportCreateIndex(), 0);
    for (int32_t i = 0; i < c.entries; ++i)
      Add(1 + i % 6, 0, i);
    SettingsSetShort(RIDX_OPT_PER_PAGE, c.perPage);
    gOutDest = c.dest;
    ReportSortIndex();
    std::vector<int32_t> sizes;
    for (int32_t i = 0; i < ReportCountIndexEntries(); ++i) {
      int16_t page = 0;
      ReportGetIndexEntry(i, nullptr, nullptr, &page, 0, nullptr);
      if (page > static_cast<int16_t>(sizes.size())) sizes.push_back(0);
      ++sizes.back();
    }
    EXPECT_EQ(sizes, c.sizes) << c.entries << " at " << c.perPage;
    int16_t previous = -1, next = -1;
    ReportGetIndexPages(1, &previous, &next);
    EXPECT_EQ(previous, 0);
    EXPECT_EQ(next, sizes.size() > 1 ? 2 : 0);
    ReportGetIndexPages(static_cast<int16_t>(sizes.size()), &previous, &next);
    EXPECT_EQ(next, 0);
  }
}

TEST_F(ReportIndex, TheWrittenIndexOfARegister) {
  Job(REPORT_REGISTER);
  Add(1, 0, 1);
  Add(2, 1, 1);
  Add(3, 2, 1);
  Add(4, 0, 7);
  Add(6, 0, 8);
  std::string text = Capture(OUT_TEXT_FILE, [] { EXPECT_EQ(ReportWriteNameIndex(0), 0); });
  // Each surname once, the unnamed under "?", and the register numbers as references.
  EXPECT_EQ(text, "\r\nIndex\r\n"
                  "\r\n?\r\n\tUNNAMED\t7"
                  "\r\nBrown\r\n\tMary\tspouse of 1"
                  "\r\nSmith\r\n\tAnna\tchild of 1\r\n\tJohn\t1"
                  "\r\nvan Dyke\r\n\tEve\t8");
  // With "Omit Index" nothing is written off the web.
  SettingsSetShort(RIDX_OPT_OMIT, 1);
  EXPECT_EQ(Capture(OUT_TEXT_FILE, [] { EXPECT_EQ(ReportWriteNameIndex(0), 0); }), "");
  SettingsSetShort(RIDX_OPT_OMIT, 0);
  EXPECT_EQ(Capture(OUT_TEXT_FILE, [] { EXPECT_EQ(ReportWriteNameIndex(1), 1); }), "");
}

TEST_F(ReportIndex, WebIndexPagesWithLetterBars) {
  std::string root = TestFolder() + "/Site";
  std::filesystem::create_directories(root);
  gWebFolder = PathSpec{};
  std::snprintf(gWebFolder.folder, sizeof gWebFolder.folder, "%s", root.c_str());
  gWebFolderNo = -2;
  ReportJobTemplate t{};
  t.words[JOB_KIND] = REPORT_PERSON_SHEET;
  t.words[JOB_DEST] = OUT_WEB_FOLDER;
  job_ = OutMakeJob(t);
  gReportJob = static_cast<ReportJob*>(MemLock(job_));
  OutEmitReset();
  gOutDest = OUT_WEB_FOLDER;
  SettingsSetShort(RIDX_OPT_PER_PAGE, 2);
  // A surname and names that try to close the anchor or open a tag stay text.
  Person(7, "<i>Ed", "\"><script>&x", 1);
  for (int32_t id : {1, 2, 3, 5, 6, 7})
    Add(id, 0, id);
  EXPECT_EQ(ReportWriteNameIndex(0), 0);
  EXPECT_EQ(gOutWriteFailed, 0);
  // Adams and Brown, Smith and Smith, van Dyke: the bar links letters on other pages.
  std::string first = ReadFileBytes(root + "/PS_IDX/IDX001.htm");
  std::string third = ReadFileBytes(root + "/PS_IDX/IDX003.htm");
  for (const char* part : {"<A HREF=\"#A\">A</A>", "<A HREF=\"#B\">B</A>",
                           "<A HREF=\"IDX002.htm#S\">S</A>", "<A HREF=\"IDX003.htm#V\">V</A>",
                           "<A NAME=\"Adams\"></A>", "<A HREF=\"../PS01/PS01_005.htm\">Carl</A>"})
    EXPECT_NE(first.find(part), std::string::npos) << part << "\n" << first;
  EXPECT_NE(third.find("<A HREF=\"IDX001.htm#A\">A</A>"), std::string::npos) << third;
  EXPECT_EQ(third.find("Smith"), std::string::npos) << third;
  std::string last = ReadFileBytes(root + "/PS_IDX/IDX003.htm");
  EXPECT_NE(last.find("<A NAME=\"script&amp;x\"></A>"), std::string::npos) << last;
  EXPECT_NE(last.find("&lt;i&gt;Ed"), std::string::npos) << last;
  for (const std::string& page : {first, last})
    for (const char* bad : {"<script", "<i>", "&x"})
      EXPECT_EQ(page.find(bad), std::string::npos) << bad << "\n" << page;
  if (std::system("command -v tidy >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "tidy (Debian package tidy) is not installed";
  for (const char* page : {"IDX001.htm", "IDX002.htm", "IDX003.htm"}) {
    std::string cmd =
        "tidy -errors -quiet '" + root + "/PS_IDX/" + page + "' >'" + root + "/tidy.txt' 2>&1";
    int status = std::system(cmd.c_str());
    EXPECT_LT(WEXITSTATUS(status), 2) << page << ":\n" << ReadFileBytes(root + "/tidy.txt");
  }
}

TEST_F(ReportIndex, SubjectsOfEachWhoCode) {
  struct Case {
    int32_t id;
    int16_t who, families;
    std::vector<int32_t> ids;
  } cases[] = {
      {1, 0, 0, {-1}},      {1, 1, 0, {1}},    {1, 2, 0, {2}},
      {2, 2, 0, {}},                                          // no wife
      {1, 3, 0, {1, 2}},    {2, 3, 0, {5}},    {3, 3, 0, {}}, // a family without partners
      {3, 3, 1, {3}},       {0, 4, 0, {3, 5}}, {0, 5, 0, {1, 2, 3, 4, 5, 6}},
      {0, 4, 1, {2}}, // the families of a marked partner
      {0, 5, 1, {1, 2, 3}}, {0, 9, 0, {}},
  };
  for (const Case& c : cases) {
    BitSet bits = BitSetCreate(10, 0);
    SubjectSet set = SubjectBuildSet(c.id, c.who, c.families, bits);
    ASSERT_NE(set, 0u);
    EXPECT_EQ(Ids(set), c.ids) << "who " << c.who << " id " << c.id << " families " << c.families;
    for (int32_t id : c.ids)
      if (id > 0) {
        EXPECT_EQ(BitSetTest(bits, id), 1);
      }
    EXPECT_EQ(SubjectGetId(set, static_cast<int32_t>(c.ids.size())), 0);
    SubjectFreeSet(set);
    BitSetFree(bits);
  }
}

TEST_F(ReportIndex, SubjectsSortByTheirKeys) {
  struct Case {
    int16_t kind;
    std::vector<int32_t> ids;
  } cases[] = {
      {INDEX_LAST_FIRST, {5, 2, 3, 1, 6, 40, 30, 10}},
      {INDEX_FIRST_LAST, {3, 5, 6, 1, 2, 40, 30, 10}},
      {INDEX_ID_LAST_FIRST, {1, 2, 3, 5, 6, 40, 30, 10}},
      {6, {1, 40, 2, 3, 30, 5, 6, 10}}, // no such order: unchanged
      {12, {1, 40, 2, 3, 30, 5, 6, 10}},
  };
  for (const Case& c : cases) {
    SubjectSet set = SubjectBuildSet(0, 99, 0, 0);
    for (auto [key, id] : std::vector<std::pair<int32_t, int32_t>>{
             {1, 1}, {0, 40}, {2, 2}, {3, 3}, {77, 30}, {5, 5}, {6, 6}, {0, 10}})
      SubjectAdd(set, key, id, 0);
    EXPECT_EQ(SubjectAdd(set, 1, 0, 0), -1);
    SubjectSortSet(set, c.kind);
    EXPECT_EQ(Ids(set), c.ids) << c.kind;
    SubjectFreeSet(set);
  }
}

} // namespace
