// The Information dialog: the family file's facts in their order, the per-kind definition
// counts that Shift adds, the machine's facts as the system gives them, and the small
// queries beneath them.
#include "tests/editing/edit_dialogs_fixture.h"

#include "core/family_file.h"
#include "core/sys_info.h"
#include "editing/definitions.h"
#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "platform/os_system.h"
#include "reports/info_dlg.h"
#include "reports/list_report.h"
#include "tools/name_index.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

// Fills a grid with the rows of the Information dialog and compares them with the same facts asked
// for another way: file sizes, definition counts, uname and the system's own text files.
// InfoFillList writes one tab into the shared grid and replaces what an earlier fill left there,
// so a test may fill it several times. Rows and Values read the grid back as text. The last tests
// run the whole dialog and the printed report, which go through both tabs.
class Information : public EditDialogs {
protected:
  void SetUp() override {
    EditDialogs::SetUp();
    InfoInstallDialogLogic();
    grid_ = DynaListCreate(0, 0, 11, 0);
    // A fatal failure here skips the test body but not TearDown, which is why TearDown looks at
    // grid_ before destroying it.
    ASSERT_NE(grid_, 0u);
  }
  void TearDown() override {
    if (grid_) DynaListDestroy(grid_);
    OsSetKeyDown(VK_SHIFT, false);
    EditDialogs::TearDown();
  }
  // Every row as label and value.
  std::vector<std::pair<std::string, std::string>> Rows() {
    std::vector<std::pair<std::string, std::string>> rows;
    for (int16_t i = 0; i < DynaListGetCount(grid_); ++i) {
      MemHandle row = DynaListGetRow(grid_, i);
      // Both buffers start empty, and one byte less than their size is asked for, so a closing
      // zero remains.
      char label[512] = "", value[512] = "";
      ItemGetPart(row, 0, sizeof label - 1, label);
      ItemGetPart(row, 1, sizeof value - 1, value);
      rows.emplace_back(label, value);
    }
    return rows;
  }
  // Looks values up by label. emplace keeps the first value of a repeated label and drops later
  // ones, so a duplicate row can't be seen here; a test that cares has to count the labels from
  // Rows.
  std::map<std::string, std::string> Values() {
    std::map<std::string, std::string> m;
    for (auto& [label, value] : Rows())
      m.emplace(label, value);
    return m;
  }
  // A file that can't be opened gives an empty string, so on a machine without it the comparison
  // is left out rather than failed.
  static std::string FileText(const char* path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  MemHandle grid_ = 0;
};

TEST_F(Information, TheFamilyFileTabListsItsFactsInOrder) {
  Person("Ada", "Byron", 2);
  Person("Tom", "Byron", 1);
  auto labels = [&] {
    std::vector<std::string> out;
    for (auto& [label, value] : Rows())
      out.push_back(label);
    return out;
  };
  // A heading ends in the byte B0 and the letter B. The literal is split because a hex escape
  // takes in all hex digits that follow, and B is one of them.
  const std::vector<std::string> files = {"Files...\xB0"
                                          "B",
                                          "Kithmark",
                                          "Name",
                                          "Size",
                                          "Reports",
                                          "Trash",
                                          "Entries...\xB0"
                                          "B",
                                          "People",
                                          "Marked",
                                          "Families",
                                          "Sources"};
  const std::vector<std::string> fields = {"Fields...\xB0"
                                           "B",
                                           "Total"};
  IndexStats stats{};
  // The numbers are taken before the fill, to be compared with the Index row further down.
  ASSERT_EQ(IndexGetStats(&stats), 0) << "a new file has a name index";
  InfoFillList(grid_, INFO_TAB_FILE, 0);
  std::vector<std::string> expected = files;
  expected.push_back("Index...\xB0"
                     "B");
  bool sorts = false;
  // The Sorts row depends on the state of the index, so the expectation is worked out: one kind
  // from 1 to 11 with sort bytes is enough for the row to be there.
  for (int16_t kind = 1; kind <= 11; ++kind)
    sorts = sorts || IndexGetSortBytes(kind) > 0;
  if (sorts) expected.push_back("Sorts");
  expected.insert(expected.end(), fields.begin(), fields.end());
  EXPECT_EQ(labels(), expected);
  auto v = Values();
  // A KB is 1000 bytes here and the division drops the rest, so 1999 bytes would show as 1 KB.
  EXPECT_EQ(v["Index...\xB0"
              "B"],
            "Strings " + std::to_string(stats.texts) + ", Size " +
                std::to_string(stats.bytesUsed / 1000) + " KB");
  EXPECT_EQ(v["People"], "2");
  EXPECT_EQ(v["Trash"], "Empty");
  EXPECT_EQ(v["Name"], PathGetFullName(spec_));
  const auto bytes = std::filesystem::file_size(PathGetFullName(spec_));
  EXPECT_EQ(v["Size"], std::to_string(bytes / 1000) + " KB (" + std::to_string(bytes) + ")");
  EXPECT_EQ(v["Total"], std::to_string(DefCountKind(0) - 2));

  // Without a name index its rows are left out.
  IndexFree();
  InfoFillList(grid_, INFO_TAB_FILE, 0);
  expected = files;
  expected.insert(expected.end(), fields.begin(), fields.end());
  EXPECT_EQ(labels(), expected);
  // Any other tab leaves the grid empty.
  InfoFillList(grid_, 3, 0);
  EXPECT_EQ(DynaListGetCount(grid_), 0);
}

// A long current folder is given whole, and a family file past 4 GB by its whole size.
TEST_F(Information, TheCurrentFolderAndTheFileSizeAreNotCut) {
  const std::string deep =
      TestFolder() + "/a-folder-whose-name-is-long-enough/to-pass/seventy-five-characters";
  std::filesystem::create_directories(deep);
  const std::string back = OsCurrentFolder();
  // The current folder belongs to the whole process. It is changed just long enough to query it
  // and fill the grid, and is set back before the values are compared.
  ASSERT_EQ(chdir(deep.c_str()), 0);
  std::string folder;
  EXPECT_EQ(InfoGetCurrentFolder(folder), 1);
  InfoFillList(grid_, INFO_TAB_FILE, 0);
  auto v = Values();
  ASSERT_EQ(chdir(back.c_str()), 0);
  // The system reports the folder with symbolic links resolved, so the test's own path is resolved
  // before the two are compared.
  EXPECT_EQ(folder, std::filesystem::canonical(deep).string());
  EXPECT_GT(folder.size(), 75u);
  EXPECT_EQ(v["Kithmark"], folder);

  // A sparse file stands for the family file: its size needs more than 32 bits.
  const std::string big = TestFolder() + "/big.kfw";
  {
    OsFile f = OsFileOpen(big, OS_ACCESS_WRITE, OS_SHARE_NONE, OS_CREATE_ALWAYS);
    ASSERT_NE(f, OS_FILE_INVALID);
    // Cut to 32 bits, 5000000123 would become 705032827. Extending the file by truncation sets
    // this size without writing the data.
    ASSERT_TRUE(OsFileTruncate(f, 5000000123LL));
    OsFileClose(f);
  }
  // The path is swapped for the fill alone. It goes back before the big file is removed, so
  // gFamilyFilePath doesn't name a file that is gone.
  const PathSpec saved = gFamilyFilePath;
  PathSplit(gFamilyFilePath, big.c_str());
  InfoFillList(grid_, INFO_TAB_FILE, 0);
  v = Values();
  gFamilyFilePath = saved;
  std::filesystem::remove(big);
  EXPECT_EQ(v["Size"], "5000000 KB (5000000123)");
}

TEST_F(Information, ShiftAddsEachKindAndTheSourceTypesHaveTheirOwnRow) {
  // The last argument stands for the Shift key: with 1 the definition kinds get rows of their own.
  InfoFillList(grid_, INFO_TAB_FILE, 1);
  auto rows = Rows();
  auto v = Values();
  // Counts rows by label, since the map in v would hide a second "Source Types" row.
  std::map<std::string, int> seen;
  for (auto& [label, value] : rows)
    ++seen[label];
  EXPECT_EQ(v["Source Types"], std::to_string(DefCountKind(DEF_SOURCE_TYPE)));
  EXPECT_EQ(v["Couple Statuses"], std::to_string(DefCountKind(DEF_COUPLE_STATUS)));
  EXPECT_EQ(seen["Source Types"], 1) << "one row with that label";
  EXPECT_EQ(v["Flags"], std::to_string(DefCountKind(DEF_FLAG)));
  EXPECT_EQ(v["Child Statuses"], std::to_string(DefCountKind(DEF_CHILD_STATUS)));
  // Total: all but the two default lists, with the rows' sum beside it when they differ.
  int sum = 0;
  bool inFields = false;
  for (auto& [label, value] : rows) {
    // The order of these three steps matters. The flag is raised after the addition, so the
    // "Fields..." heading, whose value is no number, isn't passed to stoi, and the loop ends at
    // Total before that row could be added to its own sum.
    if (label == "Total") break;
    if (inFields) sum += std::stoi(value);
    if (label.rfind("Fields...", 0) == 0) inFields = true;
  }
  const int total = DefCountKind(0) - 2;
  EXPECT_EQ(v["Total"], sum == total ? std::to_string(total)
                                     : std::to_string(total) + " (" + std::to_string(sum) + ")");
}

TEST_F(Information, TheSystemTabReportsThisMachine) {
  InfoFillList(grid_, INFO_TAB_SYSTEM, 0);
  auto v = Values();
  EXPECT_EQ(v["Kithmark"], "7.0");
  utsname u{};
  ASSERT_EQ(uname(&u), 0);
  const std::string system = v["System"];
  // rfind from position 0 tests for a prefix: the system's name, release and machine come first,
  // and the distribution may follow after a comma.
  EXPECT_EQ(system.rfind(std::string(u.sysname) + " " + u.release + " (" + u.machine + ")", 0), 0u)
      << system;
  const std::string distribution = InfoOsReleaseName(FileText("/etc/os-release"));
  if (!distribution.empty()) {
    EXPECT_NE(system.find(", " + distribution), std::string::npos);
  }
  // Some processors have no "model name" line in /proc/cpuinfo. Then the test asks just for some
  // text in the Processor row.
  const std::string model = InfoCpuInfoField(FileText("/proc/cpuinfo"), "model name");
  if (!model.empty()) {
    EXPECT_EQ(v["Processor"], model);
  }
  EXPECT_FALSE(v["Processor"].empty());
  EXPECT_EQ(v["Monitor"], "1280x1024, 16777216 colors, 96dpi") << "the headless screen";
  // The height is in the high 16 bits and the width in the low 16: 1024 * 65536 + 1280 = 67110144.
  EXPECT_EQ(InfoGetScreenSize(), 1024 << 16 | 1280);
}

TEST_F(Information, TheSystemTextsAreReadFromWhatTheSystemGives) {
  const std::pair<int16_t, const char*> types[] = {
      {3, "80386"}, {4, "80486"}, {5, "Pentium"}, {6, "PentiumPro or better"}};
  for (auto& [type, name] : types)
    EXPECT_EQ(InfoProcessorNameForType(type), name);

  // PRETTY_NAME is taken before NAME and VERSION, which are otherwise joined with a blank, as in
  // "Fedora 40 (Workstation)". Quotes of both sorts are removed, an escaped quote stays as a plain
  // one, and a text with neither name gives an empty string.
  const std::pair<const char*, const char*> releases[] = {
      {"NAME=\"Debian GNU/Linux\"\nVERSION=\"12 (bookworm)\"\nPRETTY_NAME=\"Debian GNU/Linux 12 "
       "(bookworm)\"\n",
       "Debian GNU/Linux 12 (bookworm)"},
      {"# comment\nNAME=Fedora\nVERSION='40 (Workstation)'\n", "Fedora 40 (Workstation)"},
      {"NAME=\"Arch \\\"Linux\\\"\"\n", "Arch \"Linux\""},
      {"ID=alpine\n", ""},
      {"", ""},
  };
  for (auto& [text, name] : releases)
    EXPECT_EQ(InfoOsReleaseName(text), name) << text;

  // The first matching line counts, so "second" is not returned, and blanks at the end are cut.
  // The key must match whole: "model" does not find "model name".
  const char* cpuinfo = "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\n"
                        "model name\t: Intel(R) Xeon(R) CPU @ 2.20GHz  \nprocessor\t: 1\n"
                        "model name\t: second\n";
  EXPECT_EQ(InfoCpuInfoField(cpuinfo, "model name"), "Intel(R) Xeon(R) CPU @ 2.20GHz");
  EXPECT_EQ(InfoCpuInfoField(cpuinfo, "cpu family"), "6");
  EXPECT_EQ(InfoCpuInfoField(cpuinfo, "model"), "");

  // The colour count is 2 to the power of the bits per pixel. With 32 bits that is 4294967296, one
  // more than an unsigned 32-bit number can hold.
  EXPECT_EQ(InfoFormatDisplay(1920, 1080, 32, 96), "1920x1080, 4294967296 colors, 96dpi");
  EXPECT_EQ(InfoFormatDisplay(640, 480, 1, 72), "640x480, 2 colors, 72dpi");

  // A text of nothing but blanks gives null, not an empty string, so a caller has to test the
  // result before using it.
  char blanks[] = "   x y", none[] = "   ";
  EXPECT_STREQ(InfoStripLeadingBlanks(blanks), "x y");
  EXPECT_EQ(InfoStripLeadingBlanks(none), nullptr);
}

TEST_F(Information, TheDialogShowsBothTabs) {
  Person("Ada", "Byron", 2);
  std::string caption;
  int16_t fileRows = 0, systemRows = 0;
  Steps({Check([&](WinHandle dlg) {
           caption = WinGetTextString(dlg);
           fileRows = DynaListGetCount(DynaListGetHandle(dlg, 102));
         }),
         Shot("information_file.png"),
         [](WinHandle dlg) {
           // Setting the tab and then sending its command does what a user's click on it would do.
           GatTabSetSel(DlgGetItem(dlg, 101), INFO_TAB_SYSTEM);
           WinSendMessage(dlg, WM_COMMAND, 101, 0);
         },
         Check([&](WinHandle dlg) { systemRows = DynaListGetCount(DynaListGetHandle(dlg, 102)); }),
         Shot("information_system.png"), ClickOn(IDOK)});
  EXPECT_EQ(ShowInformationDlg(), IDOK);
  EXPECT_EQ(caption, std::string("Information - ") + gFamilyFileName);
  // Without Shift there are 6 rows under Files, 5 under Entries and 2 under Fields, headings
  // included, which makes 13. The Index and Sorts rows come on top when there is an index.
  EXPECT_GE(fileRows, 13);
  EXPECT_EQ(systemRows, 6);
}

// The report holds both tabs, one after the other, in the order the grid shows them.
TEST_F(Information, TheReportPrintsBothTabs) {
  ReportJobTemplate job = ListReportJobGet();
  job.words[JOB_DEST] = OUT_WORDPROC_TEXT;
  job.words[JOB_KIND] = 145;
  job.words[JOB_TABLE_MODE] = 1;
  ListReportJobPut(job);
  const std::string reports = TestFolder() + "/reports";
  std::filesystem::create_directories(reports);
  char savedFolder[sizeof gReportFolder];
  std::memcpy(savedFolder, gReportFolder, sizeof savedFolder);
  std::snprintf(gReportFolder, sizeof gReportFolder, "%s", reports.c_str());
  EXPECT_EQ(InfoPrint(0, grid_, 0), OUT_AFTER_WORDPROC);
  std::memcpy(gReportFolder, savedFolder, sizeof savedFolder);
  std::string printed;
  for (auto& e : std::filesystem::directory_iterator(reports))
    printed += FileText(e.path().c_str());
  // No person was added, so the People row reads 0, and table mode puts a tab between label and
  // value.
  const size_t files = printed.find("Files..."), people = printed.find("People\t0");
  const size_t versions = printed.find("Versions..."), program = printed.find("Kithmark\t7.0");
  EXPECT_NE(files, std::string::npos) << printed;
  EXPECT_NE(program, std::string::npos) << printed;
  // find gives npos, the largest size_t, for a text that is missing. The chain therefore also
  // fails when People or Versions is absent, and just the first and last texts need a check of
  // their own.
  EXPECT_LT(files, people);
  EXPECT_LT(people, versions);
  EXPECT_LT(versions, program);
  EXPECT_EQ(printed.find("\xB0"), std::string::npos) << "headings lose their marker";
}

} // namespace
