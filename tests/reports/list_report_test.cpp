// List reports as they are written: the RTF tab stops of a grid list's columns, the list's own
// headings (and a user's text that only looks like one), comma lines without table mode, and
// a record list's heading row, group line, rows and total.
#include "tests/output/out_capture.h"
#include "tests/tools/name_index_fixture.h"
#include "tests/ui/dynalist_fixture.h"

#include "core/person_links.h"
#include "output/html_writer.h"
#include "output/services/report_fields.h"
#include "platform/win.h"
#include "reports/list_report.h"
#include "tools/id_list.h"
#include "tools/list_view.h"
#include "tools/services/list_report.h"

#include <filesystem>

namespace {

// Captures what the list-report writers put out and compares it with the exact text expected.
// GridReport gives a grid list straight to the writers, while RecordReport builds a family file,
// an index, a dialog and a list of record numbers, and prints through those or through the output
// functions below them. In both, the columns are set before the rows are written, because the rows
// follow the column setup. The job template, report folder and destination are program-wide, so
// RecordReport resets them when a test ends.
class GridReport : public GridList {
protected:
  // A list of kind 22 (Tx, Rd, Tx, Cb) with the given widths of its visible columns.
  void OpenWith(std::initializer_list<int16_t> widths) {
    // The widths replace those the list was opened with, from the left. The lock ends with the
    // method, and no more widths may be given than the list has columns, four for this kind.
    Open(22);
    DynaListLock s(list_);
    int16_t c = 0;
    for (int16_t w : widths)
      s->columns[c++].width = w;
  }
  void Row(const char* first, const char* third) {
    MemHandle row = ItemNew(1, 0);
    // The stored length includes the closing zero: "Anna" takes 5 bytes.
    ItemSetPart(row, 0, static_cast<int16_t>(std::strlen(first) + 1), first);
    // The second column is left empty on purpose. It still takes its place in a written row, which
    // is why "Anna" and "Boston" stand two tabs apart.
    ItemSetPart(row, 1, 0, nullptr);
    ItemSetPart(row, 2, static_cast<int16_t>(std::strlen(third) + 1), third);
    int16_t zero = 0;
    ItemSetPart(row, 3, 2, &zero);
    DynaListInsertRow(list_, row, -1);
  }
};

TEST_F(GridReport, RtfColumnsAreTabStopsInTwipsAndTheLastColumnHasNone) {
  OpenWith({110, 95, 75, 60});
  std::string rtf = Capture(OUT_RTF_FILE, [&] { ListReportSetGridColumns(list_, 1); });
  // A stop is the sum of the widths so far times 20, plus 240: 110 gives 2440, 95 more gives 4340,
  // 75 more gives 5840. The last column would end at 7040, but nothing follows it that needs a
  // stop.
  EXPECT_NE(rtf.find("\\pard\\plain\\sl240 \\tx2440\\tx4340\\tx5840"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("\\tx7040"), std::string::npos) << "no stop for the last column";
}

TEST_F(GridReport, OnlyTheListsOwnMarkerMakesAHeading) {
  OpenWith({110, 95, 75, 60});
  // The marker at the end of the first cell makes this row a heading: the marker's row is written
  // as "Births", and its third cell is dropped.
  Row("Births\xB0"
      "B",
      "not written");
  Row("Anna", "Boston");
  std::string text = Capture(OUT_TEXT_FILE, [&] {
    ListReportSetGridColumns(list_, 1);
    ListReportWriteGridRows(list_);
  });
  EXPECT_NE(text.find("Births"), std::string::npos) << text;
  EXPECT_EQ(text.find("not written"), std::string::npos) << "the rest of a heading row is left";
  EXPECT_NE(text.find("Anna\t\tBoston"), std::string::npos) << text;

  // A user's text that ends in a degree sign and a letter is written as typed.
  {
    DynaListLock s(list_);
    // In an editable first column the same ending is the user's own text, so "Frost at 30" keeps
    // its last two characters and the rest of its row.
    s->columns[0].editable = 1;
  }
  DynaListClear(list_);
  Row("Frost at 30\xB0"
      "F",
      "Salem");
  text = Capture(OUT_TEXT_FILE, [&] {
    // With 0 there is no table mode, and cells are joined by a comma and a blank. The empty middle
    // cell keeps its comma, hence "F, , Salem".
    ListReportSetGridColumns(list_, 0);
    ListReportWriteGridRows(list_);
  });
  EXPECT_NE(text.find("Frost at 30\xB0"
                      "F, , Salem"),
            std::string::npos)
      << "comma-separated without table mode: " << text;
}

class RecordReport : public NameIndexTest {
protected:
  // The list-report job the tests store lives in the program-wide settings block.
  void SetUp() override {
    NameIndexTest::SetUp();
    savedJob_ = ListReportJobGet();
  }
  void TearDown() override {
    // The model goes before its window, and both go before the base fixture takes down what they
    // were built on. A test that has destroyed them itself sets the members to 0 so that they are
    // passed over here.
    if (model_) ListViewDestroy(model_);
    if (dlg_) WinDestroy(dlg_);
    gReportFolder[0] = 0;
    gOutDest = OUT_NONE;
    NameIndexTest::TearDown();
    ListReportJobPut(savedJob_);
  }
  // Reports go to a folder of the test's own.
  std::string ReportFolder() {
    std::string folder = TestFolder() + "/Reports";
    std::filesystem::create_directories(folder);
    std::snprintf(gReportFolder, sizeof gReportFolder, "%s", folder.c_str());
    return folder;
  }
  // Builds a dialog in memory with a single index list, number 104, and attaches a list view to
  // it. The tests open the index first and set the columns afterwards, as the columns belong to
  // model_.
  void Dialog() {
    CtlRegisterClasses();
    IndexListRegisterClass();
    ResDlgTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_SETFONT;
    t.cx = 230, t.cy = 130;
    t.title = "List";
    t.hasFont = true;
    t.pointSize = 8;
    t.faceName = "MS Sans Serif";
    ResDlgItem i;
    i.klass = INDEXLIST_CLASS;
    i.style = WS_CHILD | WS_VISIBLE;
    i.id = 104, i.x = 8, i.y = 8, i.cx = 210, i.cy = 100;
    t.items.push_back(i);
    dlg_ = DlgCreateIndirectParam(t, 0, GridTestDlgProc, 0);
    ASSERT_NE(dlg_, 0u);
    model_ = ListViewCreate(dlg_, 104, 1, 1, 1);
  }
  WinHandle dlg_ = 0;
  MemHandle model_ = 0;
  ReportJobTemplate savedJob_{};
};

TEST_F(RecordReport, AGroupAndTwoPeopleGiveTheHeadingRowsAndTheTotal) {
  CreateFamilyFile();
  Person(1, "John", "Smith", 1);
  Person(2, "Mary", "Jones", 2);
  OpenIndex();
  Dialog();
  ListViewSetColumn(model_, 0, 0x7000 | TAG_LAST_NAME, 100, 0);
  ListViewSetColumn(model_, 1, 0x7000 | TAG_FIRST_NAME, 80, 0);
  ListViewSetColumn(model_, 2, 0x1001, 80, 0); // "None": no column
  MemHandle list = IdListCreate(4);
  MemHandle texts = IdListCreateTextBlock();
  int32_t n = 0;
  IdListAddText(texts, "Cousins", &n);
  {
    MemLocked<IdListHeader> h(list);
    // The group's name is kept in a text block, and the list refers to it through its header. The
    // block is attached before the list is handed to the view.
    h->textBlock = texts;
  }
  // A group entry is the number of its text combined with the group flag; the plain numbers after
  // it are people.
  IdListAppend(list, IDLIST_GROUP | static_cast<uint32_t>(n));
  IdListAppend(list, 1);
  IdListAppend(list, 2);
  ListViewSetIdList(model_, list);
  ReportJobTemplate job{};
  job.words[JOB_KIND] = REPORT_INDEX;
  ListReportJobPut(job);
  // Starts at 1 so that the 0 checked below must have come from the writer.
  int16_t stopped = 1;
  std::string text = Capture(OUT_TEXT_FILE, [&] {
    ListReportSetRecordColumns(model_, 1);
    stopped = ListReportWriteRecordRows(model_);
  });
  EXPECT_EQ(stopped, 0);
  char last[FIELD_TITLE_SIZE], first[FIELD_TITLE_SIZE];
  FieldCodeGetTitle(0x7000 | TAG_LAST_NAME, last);
  FieldCodeGetTitle(0x7000 | TAG_FIRST_NAME, first);
  // The heading row has two titles, as the "None" column leaves not even a tab. After a blank line
  // come the group, the two people in list order, another blank line and the total, which is 2
  // because the group line isn't counted.
  std::string expected = std::string(last) + "\t" + first + "\r\n\r\nCousins -\r\nSmith\tJohn\r\n" +
                         "Jones\tMary\r\n\r\nTotal: 2";
  EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST_F(RecordReport, AListSentToAWebFolderWritesItsPageWithItsRows) {
  CreateFamilyFile();
  Person(1, "John", "Smith", 1);
  Person(2, "Mary", "Jones", 2);
  OpenIndex();
  Dialog();
  ListViewSetColumn(model_, 0, 0x7000 | TAG_LAST_NAME, 100, 0);
  ListViewSetColumn(model_, 1, 0x7000 | TAG_FIRST_NAME, 80, 0);
  MemHandle list = IdListCreate(2);
  IdListAppend(list, 1);
  IdListAppend(list, 2);
  ListViewSetIdList(model_, list);
  std::string folder = ReportFolder();
  ReportJobTemplate job{};
  job.words[JOB_KIND] = REPORT_INDEX;
  job.words[JOB_DEST] = OUT_WEB_FOLDER;
  std::snprintf(job.title, sizeof job.title, "Index");
  ListReportJobPut(job);
  MsgBoxTestReset();
  // The key is queued beforehand, because the question is asked inside the call below, which
  // doesn't return until it is answered.
  WinTestKeyPress(VK_RETURN); // takes the proposed web folder
  EXPECT_EQ(ListViewPrintReport(dlg_, model_), OUT_AFTER_NOTHING);
  // The list goes before the windows are swept, so it lets go of what it holds in them.
  ListViewDestroy(model_), model_ = 0;
  // Setting the handles to 0 keeps TearDown from destroying them a second time.
  WinDestroy(dlg_), dlg_ = 0;
  WinTestReset();
  EXPECT_EQ(MsgBoxShownCount(), 0);
  std::string page;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.path().filename().string().ends_with("_LIST.htm")) page = ReadFileBytes(e.path());
  ASSERT_FALSE(page.empty()) << "the list page is written at the site's root";
  EXPECT_NE(page.find("Smith"), std::string::npos) << page;
  EXPECT_NE(page.find("Mary"), std::string::npos) << page;
  EXPECT_NE(page.find("Total: 2"), std::string::npos) << page;
}

TEST_F(RecordReport, APageTheSiteHasNoNameForFailsTheReport) {
  CreateFamilyFile();
  std::string folder = ReportFolder();
  ReportJobTemplate tmpl{};
  tmpl.words[JOB_KIND] = REPORT_INDEX;
  tmpl.words[JOB_DEST] = OUT_WEB_FOLDER;
  MemOwned job(OutMakeJob(tmpl));
  ASSERT_TRUE(job);
  MemLocked<ReportJob> locked(job.get());
  // gReportJob points into the locked block, so it may be used just as long as the lock lives. It
  // is cleared at the end of the test, before the lock and then the block are released.
  gReportJob = locked.get();
  MsgBoxTestReset();
  WinTestKeyPress(VK_RETURN);
  ASSERT_EQ(OutOpenReport(0, 0), 1);
  WinTestReset();
  // This job's page gets no name, so the text has no file to go to. Two pages are tried, yet the
  // message is shown once, and closing the report returns 0.
  OutBeginPage(0, 0);
  OutWriteText("rows with nowhere to go");
  OutEndPage(0, 0);
  OutBeginPage(0, 0); // told once
  OutEndPage(0, 0);
  EXPECT_EQ(MsgBoxShownCount(), 1);
  EXPECT_EQ(MsgBoxLastShown(), 63);
  EXPECT_EQ(OutCloseReport(0), 0) << "the builder hands on a failure, not a follow-up";
  gReportJob = nullptr;
}

} // namespace
