// The Family History report: a fixture family (a son married twice, a cousin marriage, an
// unmarried child, a couple marked "no children", parents for the first generation) to RTF
// read back through LibreOffice, to the web (two pages for sixteen blocks, tidy, every link a
// file and an anchor, the "(See above)" and parent links), the event rows with places on
// their own line and the age, a damaged file where someone is their own descendant, the
// user's family marks left alone, and the dialog.
#include "reports/family_history.h"

#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "editing/sources.h"
#include "output/html_writer.h"
#include "output/print_engine.h"
#include "output/print_file.h"
#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/descend_lines.h"
#include "reports/report_layout.h"
#include "reports/report_options.h"
#include "reports/web_graphics.h"
#include "tests/output/out_capture.h"
#include "tests/platform/win_test_util.h"
#include "tests/test_util.h"
#include "tools/name_index.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/msgbox.h"
#include "ui/numcontrol.h"
#include "ui/progress.h"
#include "ui/services/dialog_logic.h"
#include "ui/services/pick_services.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int16_t kBirth = 10, kDeath = 11, kNotes = 13;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Artifacts() {
  const char* a = std::getenv("KW_ARTIFACTS");
  std::string folder = a ? a : std::string(std::getenv("KW_TEST_TMP")) + "/famhist_artifacts";
  fs::create_directories(folder);
  return folder;
}

std::vector<fs::path> Files(const fs::path& root, const std::string& ending) {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().extension() == ending) out.push_back(e.path());
  return out;
}

// Blanks and tabs in runs made one blank, so read-back text compares as words.
std::string Squeeze(const std::string& in) {
  std::string out;
  for (char c : in) {
    if (c == '\t' || c == '\r') c = ' ';
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

uint8_t gWebMenu = 0;

class FamilyHistory : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    MsgBoxTestReset(1);
    folder_ = TestFolder();
    PathSpec spec;
    PathSplit(spec, (folder_ + "/famhist.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    ASSERT_EQ(StoreOpenFile(spec, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    StoreResetSettings();
    FieldCatalogueBuild();
    StoreSetWriteThrough(0);
    DlgRegisterClasses();
    CtlRegisterClasses();
    gWebMenu = 0;
    FamilyHistoryInstallDialogLogic(&gWebMenu);
    PickListServices pick;
    pick.wordProcessorPath = [] { return "/bin/sh"; };
    pick.browserPath = [] { return "/bin/sh"; };
    PickListInstallServices(pick);
    reports_ = folder_ + "/Reports";
    fs::create_directories(reports_);
    std::snprintf(gReportFolder, sizeof gReportFolder, "%s", reports_.c_str());
    savedMinFree_ = gOutMinFree;
    savedCounter_ = gReportCounter;
    savedWebFolder_ = gWebFolder;
    savedProgram_ = gProgramFolder;
    const std::string program = folder_ + "/Program";
    fs::create_directories(program);
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", program.c_str());
    gOutMinFree = 0;
  }
  void TearDown() override {
    gOutMinFree = savedMinFree_;
    gReportCounter = savedCounter_;
    gWebFolder = savedWebFolder_;
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", savedProgram_.c_str());
    DescendFree();
    gReportFolder[0] = '\0';
    PickListInstallServices({});
    DlgLogicRemoveAll();
    ProgressClose();
    IndexFree();
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    WinTestReset();
  }

  static void Change(int16_t type, int32_t id, const std::function<void(MemHandle)>& change) {
    MemOwned rec(MemAlloc(64));
    ASSERT_EQ(ListReadRecord(type, rec.get(), id), 0);
    change(rec.get());
    ASSERT_EQ(ListWriteRecord(type, rec.get()), 0);
  }
  static int32_t Person(int16_t sex, const char* first, const char* last = "Smith") {
    int32_t id = PersonNew(sex);
    Change(REC_PERSON, id, [&](MemHandle rec) {
      std::string f = first, l = last;
      RecSetString(rec, TAG_FIRST_NAME, f.data());
      RecSetString(rec, TAG_LAST_NAME, l.data());
    });
    return id;
  }
  static int32_t Family(int32_t husband, int32_t wife, std::initializer_list<int32_t> children) {
    int32_t family = FamilyNew(husband, wife);
    EXPECT_GT(family, 0);
    for (int32_t child : children)
      EXPECT_GE(FamilyAddChild(family, child), 0);
    return family;
  }
  static void Event(int32_t id, int16_t field, int16_t year, const char* place) {
    Change(REC_PERSON, id, [&](MemHandle rec) {
      DateEntry entry{};
      entry.value = DateMake(3, 12, year, 0, nullptr);
      ASSERT_EQ(RecSetEvent(rec, field, &entry, place, ""), 0);
    });
  }
  static void Note(int32_t id, const std::string& text) {
    int32_t textId = ListWriteText(REC_TEXT, 0, text.c_str(), 0);
    ASSERT_GT(textId, 0);
    Change(REC_PERSON, id, [&](MemHandle rec) { RecSetNoteId(rec, kNotes, textId); });
  }

  // Old Tom and Old Ann are Adam's parents, Noah and Naamah Eve's, Mahal Ada's. Adam and Eve's
  // children: Cain, married twice (Ada with Enoch, then Zillah with Jabal), Awan (married to
  // Seth, with Irad) and Abel (unmarried). Enoch married his cousin Irad; their son Lamech
  // and Adah had no children.
  void MakeFamily() {
    adam_ = Person(1, "Adam");
    eve_ = Person(2, "Eve");
    Family(Person(1, "Tom", "Old"), Person(2, "Ann", "Old"), {adam_});
    Family(Person(1, "Noah", "Flood"), Person(2, "Naamah", "Flood"), {eve_});
    cain_ = Person(1, "Cain");
    awan_ = Person(2, "Awan");
    abel_ = Person(1, "Abel");
    root_ = Family(adam_, eve_, {cain_, awan_, abel_});
    enoch_ = Person(1, "Enoch");
    ada_ = Person(2, "Ada", "Mahal");
    Family(Person(1, "Lamb", "Mahal"), 0, {ada_});
    first_ = Family(cain_, ada_, {enoch_});
    second_ = Family(cain_, Person(2, "Zillah", "Ur"), {Person(1, "Jabal")});
    irad_ = Person(2, "Irad");
    Family(Person(1, "Seth", "Stone"), awan_, {irad_});
    lamech_ = Person(1, "Lamech");
    Family(enoch_, irad_, {lamech_});
    const int32_t lamechFamily = Family(lamech_, Person(2, "Adah", "Reed"), {});
    Change(REC_FAMILY, lamechFamily, [](MemHandle rec) {
      RecSetLong(rec, TAG_CHILDREN, static_cast<int32_t>(LINK_NO_CHILDREN));
    });
    Event(cain_, kBirth, 1820, "Nod");
    Event(cain_, kDeath, 1890, "Eden");
    Note(cain_, "Cain kept the fields.");
    ASSERT_EQ(IndexRebuild(), 0);
  }

  // Birth, death and notes for the descendant, birth for the spouse.
  static int16_t MakeLayout(int32_t placesOwnLine, int32_t includeAge) {
    ReportLayout head{};
    head.kind = REPORT_FAMILY_HISTORY;
    head.placesOwnLine = placesOwnLine;
    head.includeAge = includeAge;
    std::vector<LayoutField> fields = {
        {1, kBirth, 1, 0}, {1, kDeath, 1, 0}, {1, kNotes, 1, 0}, {2, kBirth, 1, 0}, {0, 0, 0, 0}};
    MemOwned layout(MemAlloc(static_cast<uint32_t>(sizeof head + fields.size() * 8)));
    {
      MemLocked<uint8_t> p(layout.get());
      std::memcpy(p.get(), &head, sizeof head);
      std::memcpy(p.get() + sizeof head, fields.data(), fields.size() * 8);
    }
    int32_t number = LayoutWriteRecord(layout.get(), 0);
    EXPECT_GT(number, 0);
    return static_cast<int16_t>(number);
  }

  int16_t Report(OutDestination dest, int32_t family, int32_t placesOwnLine = 0,
                 int32_t includeAge = 0, int32_t sources = 0) {
    ReportJobTemplate t{};
    std::memcpy(&t.words[JOB_SOURCES], &sources, sizeof sources);
    t.words[JOB_KIND] = REPORT_FAMILY_HISTORY;
    t.words[JOB_DEST] = dest;
    t.words[JOB_DESCEND_GENERATIONS] = 99;
    t.words[JOB_LAYOUT] = MakeLayout(placesOwnLine, includeAge);
    std::snprintf(t.title, sizeof t.title, "The Family of Adam");
    FamilyHistoryJobPut(t);
    WinTestKeyPress(VK_RETURN); // the file or folder as proposed
    const int16_t followUp = FamilyHistoryBuildReport(0, family);
    WinTestReset();
    if (OutIsWebDest(dest)) site_ = PathGetFullName(gWebFolder);
    return followUp;
  }

  std::string OnlyFile(const char* ending) {
    std::vector<fs::path> files = Files(reports_, ending);
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? "" : files[0].string();
  }

  std::string folder_, reports_, site_, savedProgram_;
  int64_t savedMinFree_ = 0;
  int16_t savedCounter_ = 0;
  PathSpec savedWebFolder_{};
  int32_t adam_ = 0, eve_ = 0, cain_ = 0, awan_ = 0, abel_ = 0, enoch_ = 0, ada_ = 0, irad_ = 0,
          lamech_ = 0;
  int32_t root_ = 0, first_ = 0, second_ = 0;
};

// The blocks as a word processor shows them: outline numbers, the first marriage with the
// rows and the second pointing back, parents in the first generation for both partners and
// later for the spouse only, an unmarried child listed, "No Children", the other spouses, and
// the name index referring to the blocks by outline number.
TEST_F(FamilyHistory, RtfReadBackThroughLibreOffice) {
  MakeFamily();
  ASSERT_EQ(Report(OUT_RTF_FILE, root_), OUT_AFTER_NOTHING);
  const std::string rtf = OnlyFile(".rtf");
  ASSERT_FALSE(rtf.empty());
  if (!Have("soffice")) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  const std::string out = folder_ + "/lo";
  const std::string copy = folder_ + "/family_history.rtf";
  fs::copy_file(rtf, copy, fs::copy_options::overwrite_existing);
  const std::string cmd = "cd '" + folder_ + "' && HOME='" + folder_ +
                          "' soffice --headless --convert-to txt:Text --outdir '" + out + "' '" +
                          copy + "' >/dev/null 2>&1";
  const std::string txt = out + "/family_history.txt";
  // A LibreOffice busy elsewhere on the machine may refuse one run; it is asked again.
  for (int attempt = 0; attempt < 3 && !fs::exists(txt); ++attempt)
    std::system(cmd.c_str());
  ASSERT_TRUE(fs::exists(txt));
  const std::string text = Squeeze(ReadAll(txt));
  fs::copy_file(txt, Artifacts() + "/family_history_rtf.txt", fs::copy_options::overwrite_existing);
  EXPECT_NE(ReadAll(rtf).find("The Family of Adam"), std::string::npos) << "the title";
  for (const char* part : {"1 Adam Smith",
                           "Father: Tom Old",
                           "Mother: Ann Old",
                           "Spouse: Eve Smith",
                           "Father: Noah Flood",
                           "1.1a Cain Smith*",
                           "Spouse: Ada Mahal",
                           "Father: Lamb Mahal",
                           "Children: Enoch",
                           "Other Spouses Zillah Ur",
                           "1.1b Cain Smith* (See above)",
                           "Spouse: Zillah Ur",
                           "Other Spouses Ada Mahal",
                           "Abel",
                           "1.1a.1.1 Lamech Smith",
                           "No Children",
                           "Cain kept the fields.",
                           "1.2.1 Irad Smith",
                           "Birth: 12 Mar 1820, Nod",
                           "Death: 12 Mar 1890, Eden",
                           "Index"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  // The rows are the first block's: the second marriage does not repeat them.
  EXPECT_EQ(text.find("Birth: 12 Mar 1820"), text.rfind("Birth: 12 Mar 1820")) << text;
  // Later generations show the spouse's parents only.
  const std::string cainA =
      text.substr(text.find("1.1a Cain"), text.find("1.1a.1 ") - text.find("1.1a Cain"));
  EXPECT_EQ(cainA.find("Adam Smith"), std::string::npos) << cainA;
  const std::string index = text.substr(text.rfind("Index"));
  EXPECT_NE(index.find("1.1a"), std::string::npos) << index;
  EXPECT_NE(index.find("child of 1"), std::string::npos) << index; // Abel, who has no block
  EXPECT_NE(index.find("spouse of 1.1a"), std::string::npos) << index;
}

// Event rows: with places on a line of their own the date row carries the age, the place row
// follows; otherwise one row holds date, place and age.
TEST_F(FamilyHistory, EventRowsWithAgeAndPlacesOnTheirOwnLine) {
  MakeFamily();
  struct Case {
    int32_t ownLine, age;
    std::vector<const char*> expected, absent;
  };
  const Case cases[] = {
      {1,
       1,
       {"Death Date:\t12 Mar 1890, age: 70", "Death Place:\tEden", "Birth Date:\t12 Mar 1820"},
       {"Birth Date:\t12 Mar 1820, age"}},
      {0, 1, {"Death:\t12 Mar 1890, Eden, age: 70", "Birth:\t12 Mar 1820, Nod"}, {"Death Date"}},
      {0, 0, {"Death:\t12 Mar 1890, Eden\r\n"}, {"age: "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ownLine << c.age);
    for (const fs::path& f : Files(reports_, ".txt"))
      fs::remove(f);
    ASSERT_EQ(Report(OUT_TEXT_FILE, root_, c.ownLine, c.age), OUT_AFTER_NOTHING);
    const std::string text = ReadAll(OnlyFile(".txt"));
    for (const char* part : c.expected)
      EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    for (const char* part : c.absent)
      EXPECT_EQ(text.find(part), std::string::npos) << part << "\n" << text;
  }
}

// With "Sources" the cited name carries its mark in the block's title and the endnote follows
// the blocks.
TEST_F(FamilyHistory, SourcesMarkTheNameAndFollowAsEndnotes) {
  MakeFamily();
  ListReadRecord(REC_PERSON, gPersonRec, cain_);
  MemOwned names(ValueListNew());
  ValueListInsert(names.get(), -1, SourceCreate(SOURCE_TYPE_FREE_FORM), "p. 12");
  ValueListStore(gPersonRec, TAG_NAME_CITATIONS, names.get(), VALUE_LIST_IN_FIELD);
  ListWriteRecord(REC_PERSON, gPersonRec);
  SettingsSetLong(CITE_OPT_ENDNOTES, 1);
  ASSERT_EQ(Report(OUT_RTF_FILE, root_, 0, 0, 1), OUT_AFTER_NOTHING);
  SettingsSetLong(CITE_OPT_ENDNOTES, 0);
  const std::string rtf = ReadAll(OnlyFile(".rtf"));
  const size_t title = rtf.find("1.1a Cain Smith*\\b0 ");
  ASSERT_NE(title, std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("{\\fs16\\up6 1}", title), title + 20) << rtf.substr(title, 200);
  EXPECT_EQ(rtf.find("{\\fs16\\up6 1}", title + 22), std::string::npos)
      << "the later block has none";
  EXPECT_GT(rtf.find("p. 12"), rtf.find("1.2.1 Irad Smith"));
}

// Sixteen blocks on the web: two pages (fifteen and one) that link each other, every page
// well formed with its character set, every link a file and an anchor there, the second
// marriage's "(See above)" linked to the first, the parent icon linked to the parents' block,
// and the contents page linking the first page.
TEST_F(FamilyHistory, WebPagesTidyAndEveryLinkResolves) {
  MakeFamily();
  for (int i = 0; i < 9; ++i) {
    const int32_t child = Person(1, "Kid");
    FamilyAddChild(root_, child);
    Family(child, Person(2, "Wife", "Kid"), {});
  }
  WebInstallGraphics(); // the icons the pages use
  ASSERT_EQ(Report(OUT_BROWSER, root_), OUT_AFTER_BROWSER);
  EXPECT_EQ(MsgBoxShownCount(), 0);
  const fs::path root = site_;
  if (const char* a = std::getenv("KW_ARTIFACTS"))
    fs::copy(root, fs::path(a) / "family_history_site",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  char name1[PATH_FULL_MAX + 1], name2[PATH_FULL_MAX + 1], name3[PATH_FULL_MAX + 1],
      f[PATH_FULL_MAX + 1];
  WebMakePageName(f, name1, 1, REPORT_FAMILY_HISTORY, 0, nullptr);
  WebMakePageName(f, name2, 2, REPORT_FAMILY_HISTORY, 0, nullptr);
  WebMakePageName(f, name3, 3, REPORT_FAMILY_HISTORY, 0, nullptr);
  auto slash = [](std::string n) {
    for (char& c : n)
      if (c == '\\') c = '/';
    return n;
  };
  const fs::path page1 = root / slash(name1), page2 = root / slash(name2);
  ASSERT_TRUE(fs::exists(page1)) << page1;
  ASSERT_TRUE(fs::exists(page2)) << page2;
  EXPECT_FALSE(fs::exists(root / slash(name3)));
  const std::string first = ReadAll(page1), second = ReadAll(page2);
  size_t anchors1 = 0, anchors2 = 0;
  for (size_t at = first.find("NAME=\"P"); at != std::string::npos;
       at = first.find("NAME=\"P", at + 1))
    ++anchors1;
  for (size_t at = second.find("NAME=\"P"); at != std::string::npos;
       at = second.find("NAME=\"P", at + 1))
    ++anchors2;
  EXPECT_EQ(anchors1, 15u);
  EXPECT_EQ(anchors2, 1u);
  EXPECT_NE(first.find(page2.filename().string()), std::string::npos) << "page 1 links page 2";
  EXPECT_NE(second.find(page1.filename().string()), std::string::npos) << "and back";
  const std::string seeAbove = "HREF=\"#" + DescendAnchorName(cain_, first_) + "\">(See above)";
  EXPECT_NE(first.find(seeAbove), std::string::npos) << first;
  EXPECT_NE(first.find("HREF=\"#" + DescendAnchorName(adam_, root_) + "\"><IMG"), std::string::npos)
      << "the parent icon of Cain's block";
  std::set<std::string> broken;
  size_t links = 0;
  for (const fs::path& page : Files(root, ".htm")) {
    const std::string html = ReadAll(page);
    EXPECT_NE(html.find("charset=windows-1252"), std::string::npos) << page;
    for (size_t at = html.find("HREF=\""); at != std::string::npos;
         at = html.find("HREF=\"", at + 1)) {
      const size_t start = at + 6;
      const std::string target = html.substr(start, html.find('"', start) - start);
      if (target.find(':') != std::string::npos) continue;
      const size_t hash = target.find('#');
      const std::string file = target.substr(0, hash);
      const fs::path resolved =
          file.empty() ? page : fs::weakly_canonical(page.parent_path() / file);
      ++links;
      if (!fs::exists(resolved)) {
        broken.insert(page.filename().string() + " -> " + target);
        continue;
      }
      if (hash != std::string::npos &&
          ReadAll(resolved).find("NAME=\"" + target.substr(hash + 1) + "\"") == std::string::npos)
        broken.insert(page.filename().string() + " -> " + target);
    }
    if (Have("tidy")) {
      const std::string cmd =
          "tidy -errors -quiet '" + page.string() + "' >'" + folder_ + "/tidy.txt' 2>&1";
      const int status = std::system(cmd.c_str());
      EXPECT_LT(WEXITSTATUS(status), 2) << page << "\n" << ReadAll(folder_ + "/tidy.txt");
    }
  }
  EXPECT_TRUE(broken.empty()) << broken.size() << " broken, first " << *broken.begin();
  EXPECT_GT(links, 40u);
  const std::vector<fs::path> toc = Files(root, ".htm");
  bool contentsLinksFirst = false;
  for (const fs::path& p : toc)
    if (p.filename().string().find("TOC") != std::string::npos)
      contentsLinksFirst = ReadAll(p).find(page1.filename().string()) != std::string::npos;
  EXPECT_TRUE(contentsLinksFirst);
}

// A damaged file where Adam is his own grandson: the walk ends, the report is written, and the
// marks the user set on families are as they were.
TEST_F(FamilyHistory, OwnDescendantEndsTheWalkAndFamilyMarksStay) {
  const int32_t adam = Person(1, "Adam"), son = Person(1, "Son");
  const int32_t root = Family(adam, Person(2, "Eve"), {son});
  const int32_t loop = Family(son, Person(2, "Wife"), {adam});
  ListSetFlag(REC_FAMILY, loop, 1, 1);
  ASSERT_EQ(IndexRebuild(), 0);
  ASSERT_EQ(Report(OUT_TEXT_FILE, root), OUT_AFTER_NOTHING);
  const std::string text = ReadAll(OnlyFile(".txt"));
  EXPECT_NE(text.find("1.1 Son Smith"), std::string::npos) << text;
  EXPECT_EQ(ListTestFlag(REC_FAMILY, loop, 1), 1);
  EXPECT_EQ(ListTestFlag(REC_FAMILY, root, 1), 0);
}

void Command(WinHandle dlg, int32_t id) {
  WinSendMessage(dlg, WM_COMMAND, static_cast<WParam>(id), 0);
}
void Inside(const char* caption, std::function<void(WinHandle)> fn) {
  WinTestCall([caption, fn] {
    WinHandle dlg = WinGetActive();
    if (!dlg || !WinIsVisible(dlg) || WinGetTextString(dlg) != caption) return Inside(caption, fn);
    fn(dlg);
  });
}
bool Visible(WinHandle dlg, int32_t id) {
  return (WinGetStyle(DlgGetItem(dlg, id)) & WS_VISIBLE) != 0;
}

// The dialog: the couple, 100 generations refused with message 76, the web-only controls,
// and Save writing the report and storing the choices.
TEST_F(FamilyHistory, DialogChecksGenerationsAndWritesTheReport) {
  MakeFamily();
  ReportJobTemplate t{};
  t.words[JOB_DEST] = OUT_PRINTER;
  t.words[JOB_LAYOUT] = MakeLayout(0, 0);
  FamilyHistoryJobPut(t);
  bool looked = false;
  Inside("Family History Report", [&](WinHandle dlg) {
    EXPECT_TRUE(WinTestSaveScreenPng({dlg}, Artifacts() + "/family_history_dlg_170.png"));
    EXPECT_EQ(DlgGetItemTextString(dlg, 100), "Adam Smith");
    EXPECT_EQ(DlgGetItemTextString(dlg, 107), "Family History Report") << "the default title";
    EXPECT_FALSE(Visible(dlg, 111)) << "no web style off the web";
    EXPECT_TRUE(Visible(dlg, 106)) << "pictures on paper";
    WinSetText(WinGetItem(DlgGetItem(dlg, 104), NUMCTL_EDIT_ID), "100");
    MsgBoxTestReset(1);
    Command(dlg, IDOK);
    EXPECT_EQ(MsgBoxLastShown(), 76) << "100 generations are refused";
    NumCtlSetValue(dlg, 104, 2);
    looked = true;
    WinPostMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(ShowFamilyHistoryReportDlg(root_), OUT_AFTER_PRINT);
  EXPECT_TRUE(looked);
  EXPECT_EQ(FamilyHistoryJobGet().words[JOB_DESCEND_GENERATIONS], 2);
  // The print file laid out by the print engine; its first page saved to look at.
  std::ifstream in(std::string(gProgramFolder) + "/~Print.fil", std::ios::binary);
  const std::vector<uint8_t> file(std::istreambuf_iterator<char>(in), {});
  ASSERT_FALSE(file.empty());
  std::string text;
  for (const PrintFileRecord& r : PrintFileReadRecords(file))
    text.append(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
  const std::string pdf = folder_ + "/family_history.pdf";
  int32_t pages = 0;
  ASSERT_EQ(PrintEngineToPdf(file, pdf.c_str(), 0, 0, &pages), 0);
  EXPECT_GE(pages, 1);
  if (Have("pdftoppm"))
    std::system(
        ("pdftoppm -png -r 60 -f 1 -l 1 '" + pdf + "' '" + Artifacts() + "/family_history_page'")
            .c_str());
  EXPECT_NE(text.find("1.1a Cain Smith"), std::string::npos) << text;
  EXPECT_EQ(text.find("1.1a.1 Enoch"), std::string::npos) << "the third generation is left out";

  gWebMenu = 1;
  t = FamilyHistoryJobGet();
  t.words[JOB_DEST] = OUT_WEB_FOLDER;
  FamilyHistoryJobPut(t);
  looked = false;
  Inside("Family History Report", [&](WinHandle dlg) {
    EXPECT_TRUE(WinTestSaveScreenPng({dlg}, Artifacts() + "/family_history_dlg_170_web.png"));
    EXPECT_TRUE(Visible(dlg, 111));
    EXPECT_TRUE(Visible(dlg, 113));
    EXPECT_TRUE(Visible(dlg, 106));
    looked = true;
    WinPostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(ShowFamilyHistoryReportDlg(root_), IDCANCEL);
  EXPECT_TRUE(looked);
  gWebMenu = 0;
}

} // namespace
