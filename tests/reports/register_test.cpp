// The Register report over a family of four generations built in the test: the numbering
// (who is numbered, in which order and group, the wife first when she married again, a
// person reached twice), the paragraphs on paper and on the web, the report as RTF read back
// through LibreOffice, the web site through tidy with every link resolving, address links
// escaped, and the dialog's generation check.
#include "reports/register.h"

#include "core/bitset.h"
#include "core/date_value.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/services/messages.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "media/image_items.h"
#include "output/html_writer.h"
#include "output/print_file.h"
#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/report_index.h"
#include "reports/report_layout.h"
#include "tests/artifacts.h"
#include "tests/dialog_driving.h"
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

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int16_t kBirth = 10, kDeath = 11, kOccupation = 60, kNotes = 13, kFamilyNotes = 20;

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

bool Have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::vector<fs::path> Files(const fs::path& root, const std::string& ending) {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && name.size() >= ending.size() &&
        name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
      out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

uint8_t gWebMenu = 0;

class Register : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    MsgBoxTestReset(1);
    folder_ = TestFolder();
    PathSpec spec;
    PathSplit(spec, (folder_ + "/register.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    ASSERT_EQ(StoreOpenFile(spec, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    StoreResetSettings();
    FieldCatalogueBuild();
    StoreSetWriteThrough(0);
    DlgRegisterClasses();
    CtlRegisterClasses();
    gWebMenu = 0;
    RegisterInstallDialogLogic(&gWebMenu);
    PickListServices pick;
    pick.wordProcessorPath = [] { return "/bin/sh"; };
    pick.browserPath = [] { return "/bin/sh"; };
    PickListInstallServices(pick);
    reports_ = folder_ + "/Reports";
    fs::remove_all(reports_);
    fs::create_directories(reports_);
    std::snprintf(gReportFolder, sizeof gReportFolder, "%s", reports_.c_str());
    savedMinFree_ = gOutMinFree;
    savedCounter_ = gReportCounter;
    savedWebFolder_ = gWebFolder;
    gOutMinFree = 0;
  }
  void TearDown() override {
    gOutMinFree = savedMinFree_;
    gReportCounter = savedCounter_;
    gWebFolder = savedWebFolder_;
    EndJob();
    RegisterFree();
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

  static int32_t Person(int16_t sex, const char* first, const char* last) {
    int32_t id = PersonNew(sex);
    EXPECT_GT(id, 0);
    MemOwned rec(MemAlloc(64));
    EXPECT_EQ(ListReadRecord(REC_PERSON, rec.get(), id), 0);
    std::string f = first, l = last;
    RecSetString(rec.get(), TAG_FIRST_NAME, f.data());
    RecSetString(rec.get(), TAG_LAST_NAME, l.data());
    EXPECT_EQ(ListWriteRecord(REC_PERSON, rec.get()), 0);
    return id;
  }
  static void Change(int16_t type, int32_t id, const std::function<void(MemHandle)>& change) {
    MemOwned rec(MemAlloc(64));
    ASSERT_EQ(ListReadRecord(type, rec.get(), id), 0);
    change(rec.get());
    ASSERT_EQ(ListWriteRecord(type, rec.get()), 0);
  }
  static void Event(int32_t id, int16_t field, DateValue date, const char* place) {
    Change(REC_PERSON, id, [&](MemHandle rec) {
      DateEntry entry{};
      entry.value = date;
      ASSERT_EQ(RecSetEvent(rec, field, &entry, place, ""), 0);
    });
  }
  static void Note(int16_t type, int32_t id, int16_t field, const std::string& text) {
    int32_t textId = ListWriteText(REC_TEXT, 0, text.c_str(), 0);
    ASSERT_GT(textId, 0);
    Change(type, id, [&](MemHandle rec) { RecSetNoteId(rec, field, textId); });
  }
  static void Married(int32_t family, DateValue date, const char* place) {
    Change(REC_FAMILY, family, [&](MemHandle rec) {
      int16_t status = 0;
      MemOwned item(FamilyRecLoadCoupleItem(rec, 0, &status));
      DateEntry d{};
      d.value = date;
      ItemSetDate(item.get(), 0, &d);
      ItemSetPart(item.get(), 1, static_cast<int16_t>(std::strlen(place) + 1), place);
      FamilyRecPutCoupleItem(rec, 0, FIELD_MARRIAGE, item.get());
    });
  }
  static int32_t Family(int32_t husband, int32_t wife, std::initializer_list<int32_t> children) {
    int32_t family = FamilyNew(husband, wife);
    EXPECT_GT(family, 0);
    for (int32_t child : children)
      EXPECT_GE(FamilyAddChild(family, child), 0);
    return family;
  }

  // Four generations from John Smith and Mary Jones (Mary's parents known):
  //   1 John & Mary: Tom, Lucy (no children), Bob
  //   2 Tom & Jane: Sam, Amy (no children), Zed;  Bob & Kate: Max, Zed again
  //   3 Sam & Eve: Zoe;  Zed & Ivy: Ned;  Max & Una: Pia (none of them with children)
  //   Lucy married Carl; their family is marked "no children".
  void MakeFamily() {
    john_ = Person(1, "John", "Smith");
    mary_ = Person(2, "Mary", "Jones");
    int32_t peter = Person(1, "Peter", "Jones"), ann = Person(2, "Ann", "Brown");
    Family(peter, ann, {mary_});
    tom_ = Person(1, "Tom", "Smith");
    lucy_ = Person(2, "Lucy", "Smith");
    bob_ = Person(1, "Bob", "Smith");
    couple_ = Family(john_, mary_, {tom_, lucy_, bob_});
    Married(couple_, DateMake(6, 1, 1820, 0), "Boston");
    Event(john_, kBirth, DateMake(3, 4, 1795, 0), "Salem");
    Event(john_, kDeath, DateMake(0, 0, 1860, 0), "Boston");
    Note(REC_PERSON, john_, kNotes, "John kept the mill.");
    jane_ = Person(2, "Jane", "Doe");
    sam_ = Person(1, "Sam", "Smith");
    amy_ = Person(2, "Amy", "Smith");
    zed_ = Person(1, "Zed", "Smith");
    tomFamily_ = Family(tom_, jane_, {sam_, amy_, zed_});
    kate_ = Person(2, "Kate", "Hill");
    max_ = Person(1, "Max", "Smith");
    bobFamily_ = Family(bob_, kate_, {max_, zed_});
    Event(max_, kBirth, DateMake(0, 0, 1850, 0), "Troy");
    una_ = Person(2, "Una", "Fox");
    pia_ = Person(2, "Pia", "Smith");
    Family(max_, una_, {pia_});
    eve_ = Person(2, "Eve", "Long");
    zoe_ = Person(2, "Zoe", "Smith");
    Family(sam_, eve_, {zoe_});
    ivy_ = Person(2, "Ivy", "Ray");
    ned_ = Person(1, "Ned", "Smith");
    Family(zed_, ivy_, {ned_});
    carl_ = Person(1, "Carl", "Wood");
    lucyFamily_ = Family(carl_, lucy_, {});
    Change(REC_FAMILY, lucyFamily_, [](MemHandle rec) {
      RecSetLong(rec, TAG_CHILDREN, static_cast<int32_t>(LINK_NO_CHILDREN));
    });
    ASSERT_EQ(IndexRebuild(), 0); // the report's index sorts by the name index
  }

  // A layout of the Register's kind: birth, death, occupation, e-mail, web page and notes for
  // the person and the spouse; notes for the family. Answers its number.
  static int16_t MakeLayout(int16_t numberChildless, int16_t subtitles,
                            std::vector<LayoutField> extra = {}) {
    ReportLayout head{};
    head.kind = REPORT_REGISTER;
    head.childrenSwitch = numberChildless;
    head.orderSwitch = subtitles;
    std::vector<LayoutField> fields = {
        {1, kBirth, 1, 0}, {1, kDeath, 1, 0}, {1, kOccupation, 1, 0},
        {1, kNotes, 1, 0}, {1, 502, 1, 0},    {1, 503, 1, 0},
        {2, kBirth, 1, 0}, {2, kNotes, 1, 0}, {5, kFamilyNotes, 1, 0}};
    fields.insert(fields.end(), extra.begin(), extra.end());
    fields.push_back({0, 0, 0, 0});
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

  // A running job for the writers and the numbering, without an output of its own.
  void Job(int16_t generations, int16_t numberChildless, int16_t subtitles = 0,
           std::vector<LayoutField> extra = {}) {
    EndJob();
    ReportJobTemplate t{};
    t.words[JOB_KIND] = REPORT_REGISTER;
    t.words[JOB_REGISTER_GENERATIONS] = generations;
    t.words[JOB_LAYOUT] = MakeLayout(numberChildless, subtitles, std::move(extra));
    job_ = OutMakeJob(t);
    ASSERT_NE(job_, 0u);
    gReportJob = static_cast<ReportJob*>(MemLock(job_));
    gReportJob->personSet = BitSetCreate(100, 0);
    gReportJob->pictureSet = BitSetCreate(100, 0);
  }
  void EndJob() {
    if (!job_) return;
    BitSetFree(gReportJob->personSet);
    BitSetFree(gReportJob->pictureSet);
    MemUnlock(job_);
    MemFree(job_);
    job_ = 0;
    gReportJob = nullptr;
  }

  // The stored template the dialog would leave, and the report written from it.
  int16_t Report(OutDestination dest, int16_t generations, int16_t numberChildless = 0,
                 int16_t subtitles = 0) {
    ReportJobTemplate t{};
    t.words[JOB_KIND] = REPORT_REGISTER;
    t.words[JOB_DEST] = dest;
    t.words[JOB_REGISTER_GENERATIONS] = generations;
    t.words[JOB_LAYOUT] = MakeLayout(numberChildless, subtitles);
    std::snprintf(t.title, sizeof t.title, "Smith Register");
    RegisterJobPut(t);
    if (OutIsWebDest(dest)) WinTestKeyPress(VK_RETURN); // the folder as proposed
    int16_t followUp = RegisterBuildReport(0, couple_);
    if (OutIsWebDest(dest)) root_ = PathGetFullName(gWebFolder);
    return followUp;
  }

  std::string folder_, reports_, root_;
  int64_t savedMinFree_ = 0;
  int16_t savedCounter_ = 0;
  PathSpec savedWebFolder_{};
  MemHandle job_ = 0;
  int32_t john_ = 0, mary_ = 0, tom_ = 0, lucy_ = 0, bob_ = 0, jane_ = 0, sam_ = 0, amy_ = 0,
          zed_ = 0, kate_ = 0, max_ = 0, eve_ = 0, zoe_ = 0, ivy_ = 0, ned_ = 0, carl_ = 0,
          una_ = 0, pia_ = 0;
  int32_t couple_ = 0, tomFamily_ = 0, bobFamily_ = 0, lucyFamily_ = 0;
};

struct Entry {
  int32_t person, parent, family;
  int16_t generation;
  int32_t group;
};

std::vector<Entry> Entries() {
  std::vector<Entry> out;
  for (int32_t n = 1;; ++n) {
    Entry e{};
    e.person = RegisterGetEntry(n, &e.parent, &e.family, &e.generation, &e.group);
    if (!e.person) break;
    out.push_back(e);
  }
  return out;
}

TEST_F(Register, NumbersTheDescendantsBreadthFirstInFamilyGroups) {
  MakeFamily();
  struct Case {
    int16_t generations, numberChildless;
    std::vector<int32_t> people;
  } cases[] = {
      // Only those with children: Zed, reached through Tom first, keeps that number.
      {4, 0, {john_, tom_, bob_, sam_, zed_, max_}},
      {2, 0, {john_, tom_, bob_}},
      {3, 1, {john_, tom_, lucy_, bob_, sam_, amy_, zed_, max_}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generations * 10 + c.numberChildless);
    Job(c.generations, c.numberChildless);
    ASSERT_EQ(RegisterCreate(), 0);
    EXPECT_EQ(RegisterBuild(couple_), static_cast<int32_t>(c.people.size()));
    std::vector<Entry> entries = Entries();
    ASSERT_EQ(entries.size(), c.people.size());
    for (size_t i = 0; i < entries.size(); ++i)
      EXPECT_EQ(entries[i].person, c.people[i]) << i;
    EXPECT_EQ(entries[0].parent, -1);
    EXPECT_EQ(entries[0].family, -1);
    EXPECT_EQ(entries[0].generation, 1);
    for (size_t i = 1; i < entries.size(); ++i) {
      EXPECT_LE(entries[i].generation, c.generations);
      // A new group whenever the family changes, and only then.
      EXPECT_EQ(entries[i].group - entries[i - 1].group,
                entries[i].family != entries[i - 1].family ? 1 : 0);
    }
    EXPECT_EQ(RegisterFindPerson(zed_), c.generations >= 3 ? (c.numberChildless ? 7 : 5) : 0);
  }
  // The generations' pages and the pages around a group: 1 John; 2 Tom, Bob; 3 Sam, Zed; 4 Max.
  Job(4, 0);
  RegisterCreate();
  RegisterBuild(couple_);
  EXPECT_EQ(RegisterGetGenerationPage(1), 1);
  EXPECT_EQ(RegisterGetGenerationPage(2), 2);
  EXPECT_EQ(RegisterGetGenerationPage(3), 3);
  EXPECT_EQ(RegisterGetGenerationPage(4), 0);
  int32_t previous = -1, next = -1;
  RegisterGetAdjacentPages(2, &previous, &next);
  EXPECT_EQ(previous, 1);
  EXPECT_EQ(next, 3);
  RegisterGetAdjacentPages(1, &previous, &next);
  EXPECT_EQ(previous, 0);
  EXPECT_EQ(next, 2);
  RegisterGetAdjacentPages(4, &previous, &next);
  EXPECT_EQ(previous, 3);
  EXPECT_EQ(next, 0);
  RegisterGetAdjacentPages(9, &previous, &next);
  EXPECT_EQ(previous + next, 0);
  char link[REGISTER_LINK_SIZE];
  RegisterFormatLink(link, 4);
  EXPECT_STREQ(link, ("../RR01/RR01_003.htm#P" + std::to_string(sam_)).c_str());
  for (int32_t none : {0, -1, 99}) {
    RegisterFormatLink(link, none);
    EXPECT_STREQ(link, "");
    EXPECT_EQ(RegisterGetEntry(none, nullptr, nullptr, nullptr, nullptr), 0);
  }
}

TEST_F(Register, TheWifeComesFirstWhenOnlySheMarriedAgainAndTheListGrows) {
  int32_t h = Person(1, "Hal", "Ames"), w = Person(2, "Wilma", "Ames");
  int32_t second = Person(1, "Otto", "Berg");
  int32_t first = Family(h, w, {});
  std::vector<int32_t> kids;
  for (int i = 0; i < 40; ++i)
    kids.push_back(Person(1, "Kid", "Berg"));
  int32_t later = FamilyNew(second, w);
  for (int32_t k : kids)
    FamilyAddChild(later, k);
  Job(2, 1);
  ASSERT_EQ(RegisterCreate(), 0);
  EXPECT_EQ(RegisterBuild(first), 41);
  EXPECT_EQ(RegisterGetEntry(1, nullptr, nullptr, nullptr, nullptr), w);
  // Past the first 500 entries the block grows by 50 at a time and keeps every entry.
  for (int32_t i = 0; i < 600; ++i)
    RegisterAdd(kids[0], w, later, 2);
  EXPECT_EQ(RegisterGetEntry(641, nullptr, nullptr, nullptr, nullptr), kids[0]);
  MemLocked<RegisterListHeader> head(gRegisterList);
  EXPECT_EQ(head->count, 641);
  EXPECT_GE(head->capacity, 641);
  EXPECT_EQ(head->totalBytes, REGISTER_START_BYTES);
  EXPECT_EQ(REGISTER_START_BYTES, 10012);
}

// The paragraphs on a plain-text destination: name lines with numbers, sentences, notes, the
// marriages with the spouse's parents, children with numerals, a "+" and the number for those
// with paragraphs further on, the inline details of those without, and "no children".
TEST_F(Register, ParagraphsTellThePersonTheMarriagesAndTheChildren) {
  MakeFamily();
  Job(4, 0);
  RegisterCreate();
  RegisterBuild(couple_);
  ReportCreateIndex();
  std::string text = Capture(OUT_TEXT_FILE, [&] {
    RegisterWritePerson(1, static_cast<uint32_t>(john_), 1);
    RegisterWritePerson(2, static_cast<uint32_t>(tom_), 2);
  });
  EXPECT_EQ(ReportCountIndexEntries(), 2 + 2 + 1 + 1) << "John, Tom, their spouses, Lucy, Amy";
  ReportFreeIndex();
  for (const char* part :
       {"1. John Smith.", "John kept the mill.", "Mary Jones",
        ", daughter of Peter Jones & Ann Brown",
        "They had the following children:", "\t+2\ti.\tTom", "\t\tii.\tLucy", "\t+3\tiii.\tBob",
        "2. Tom Smith.", "\t+4\ti.\tSam", "\t\tii.\tAmy", "\t+5\tiii.\tZed"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  // Lucy's details follow inline: her marriage to Carl, who had no children.
  size_t lucy = text.find("ii.\tLucy");
  ASSERT_NE(lucy, std::string::npos);
  EXPECT_NE(text.find("Carl Wood", lucy), std::string::npos) << text;
  EXPECT_LT(text.find("Carl Wood", lucy), text.find("iii.\tBob")) << text;
  // A family marked as having had no children says so, in the narrative form under a known
  // spouse and the short one without.
  for (auto [spouse, words] :
       {std::pair{carl_, "\r\nThey had no children.\r\n"}, std::pair{0, "\r\nNo children\r\n"}}) {
    std::string none = Capture(OUT_TEXT_FILE, [&] {
      EXPECT_EQ(RegisterWriteChildren(lucyFamily_, lucy_, spouse, REPORT_REGISTER, 3), 0);
    });
    EXPECT_EQ(none, words);
  }
  // Beyond the generation count the details are not written.
  Job(2, 0);
  RegisterCreate();
  RegisterBuild(couple_);
  std::string shallow = Capture(
      OUT_TEXT_FILE, [&] { RegisterWriteChildren(tomFamily_, tom_, jane_, REPORT_REGISTER, 3); });
  EXPECT_NE(shallow.find("\t\ti.\tSam"), std::string::npos) << shallow;
  EXPECT_EQ(shallow.find("Eve"), std::string::npos) << shallow;
}

// An address typed with quotes, markup and RTF control characters never leaves its text: on
// web pages the link's attribute is escaped (or there is no link), in RTF the text is.
TEST_F(Register, AddressLinksAreEscapedOnTheWebAndInRtf) {
  int32_t p = Person(1, "Ray", "Quill");
  Change(REC_PERSON, p, [](MemHandle rec) {
    std::string mail = "ray\"onmouseover=x@example.org", web = "example.org/{\\par}?a=<b>&c";
    RecSetString(rec, TAG_WEB_PAGE - 1, mail.data());
    RecSetString(rec, TAG_WEB_PAGE, web.data());
  });
  Job(2, 1);
  std::string html = Capture(OUT_WEB_FOLDER, [&] { RegisterWritePersonFields(p, 1); });
  EXPECT_EQ(html.find("\"onmouseover"), std::string::npos) << html;
  EXPECT_NE(html.find("HREF=\"mailto:ray&quot;onmouseover=x@example.org\""), std::string::npos)
      << html;
  EXPECT_NE(html.find("HREF=\"http://example.org/{\\par}?a=&lt;b&gt;&amp;c\""), std::string::npos)
      << html;
  EXPECT_EQ(html.find("<b>"), std::string::npos) << html;
  std::string rtf = Capture(OUT_RTF_FILE, [&] { RegisterWritePersonFields(p, 1); });
  EXPECT_NE(rtf.find("example.org/\\{\\\\par\\}"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("{\\par}"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("HYPERLINK"), std::string::npos) << rtf;
  // A script address is text, never a link.
  Change(REC_PERSON, p, [](MemHandle rec) {
    std::string web = "javascript:alert(1)";
    RecSetString(rec, TAG_WEB_PAGE, web.data());
  });
  html = Capture(OUT_WEB_FOLDER, [&] { RegisterWritePersonFields(p, 1); });
  EXPECT_NE(html.find("javascript:alert(1)."), std::string::npos) << html;
  EXPECT_EQ(html.find("HREF=\"javascript"), std::string::npos) << html;
}

// The whole report as RTF, read back by LibreOffice as a reader would see it, and a PDF page
// of it to look at.
TEST_F(Register, RtfReportReadsBackThroughLibreOffice) {
  MakeFamily();
  ASSERT_EQ(Report(OUT_WORDPROC, 4), OUT_AFTER_WORDPROC);
  EXPECT_EQ(MsgBoxShownCount(), 0);
  std::vector<fs::path> files = Files(reports_, ".rtf");
  ASSERT_EQ(files.size(), 1u);
  if (!Have("soffice")) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  if (!Have("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  // One conversion to PDF, read back as text with runs of blanks and tabs made one blank; its
  // first pages are saved as pictures to look at.
  const std::string out = folder_ + "/lo";
  fs::remove_all(out);
  const std::string copy = folder_ + "/register_rtf.rtf";
  fs::copy_file(files[0], copy, fs::copy_options::overwrite_existing);
  std::string cmd = "cd '" + folder_ + "' && HOME='" + folder_ +
                    "' soffice --headless --convert-to pdf --outdir '" + out + "' '" + copy +
                    "' >/dev/null 2>&1";
  const std::string pdf = out + "/register_rtf.pdf";
  // A LibreOffice busy elsewhere on the machine may refuse one run; it is asked again.
  for (int attempt = 0; attempt < 3 && !fs::exists(pdf); ++attempt)
    std::system(cmd.c_str());
  ASSERT_TRUE(fs::exists(pdf));
  ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + out + "/text.txt'").c_str()), 0);
  std::string text;
  for (char c : ReadFileBytes(out + "/text.txt")) {
    if (c == '\t') c = ' ';
    if (c == ' ' && !text.empty() && text.back() == ' ') continue;
    text += c;
  }
  if (Have("pdftoppm"))
    std::system(("pdftoppm -png -r 60 -f 1 -l 2 '" + pdf + "' '" +
                 ArtifactsOrTestTmp("register_artifacts") + "/register_rtf'")
                    .c_str());
  for (const char* part : {"First Generation",
                           "Second Generation",
                           "Third Generation",
                           "1. John Smith.",
                           "2. Tom Smith.",
                           "3. Bob Smith.",
                           "4. Sam Smith.",
                           "5. Zed Smith.",
                           "+2 i. Tom",
                           "ii. Lucy",
                           "+3 iii. Bob",
                           "+4 i. Sam",
                           "+5 iii. Zed",
                           "+6 i. Max",
                           "+5 ii. Zed",
                           "6. Max Smith. Born in 1850 in Troy.",
                           "i. Zoe",
                           "i. Ned",
                           "i. Pia",
                           "Lucy married Carl Wood.",
                           "Peter Jones & Ann",
                           "Index"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  // One heading per generation on paper, though the web gives Max's family a page of its own.
  EXPECT_EQ(Count(text, "Second Generation"), 1u) << text;
  EXPECT_EQ(Count(text, "Third Generation"), 1u) << text;
  // The index in name order, each with the number of the paragraph that names the person.
  const std::string index = text.substr(text.rfind("Index"));
  EXPECT_LT(index.find("Doe"), index.find("Hill")) << index;
  EXPECT_LT(index.find("Jones"), index.find("Smith")) << index;
  EXPECT_NE(text.find("Lucy child of 1"), std::string::npos) << text;
  EXPECT_NE(text.find("Kate spouse of 3"), std::string::npos) << text;
}

// The web site: a page per family group, every page well formed with its character set
// declared, every link resolving to a file and an anchor, and the contents page's generations.
TEST_F(Register, WebSitePassesTidyAndEveryLinkResolves) {
  MakeFamily();
  Note(REC_PERSON, sam_, kNotes, "Sam's note with <markup> & \"quotes\"");
  ASSERT_EQ(Report(OUT_BROWSER, 4), OUT_AFTER_BROWSER);
  EXPECT_EQ(MsgBoxShownCount(), 0);
  const fs::path root = root_;
  // John; Tom and Bob; Sam and Zed; Max (the third generation continued): four pages.
  for (int page = 1; page <= 4; ++page)
    EXPECT_TRUE(fs::exists(root / "RR01" / ("RR01_00" + std::to_string(page) + ".htm"))) << page;
  EXPECT_FALSE(fs::exists(root / "RR01" / "RR01_005.htm"));
  std::vector<fs::path> pages = Files(root, ".htm");
  std::set<std::string> broken;
  for (const fs::path& page : pages) {
    const std::string html = ReadFileBytes(page.string());
    EXPECT_NE(html.find("charset=windows-1252"), std::string::npos) << page;
    for (size_t at = html.find("HREF=\""); at != std::string::npos;
         at = html.find("HREF=\"", at + 1)) {
      size_t start = at + 6;
      std::string target = html.substr(start, html.find('"', start) - start);
      if (target.find(':') != std::string::npos) continue;
      size_t hash = target.find('#');
      std::string file = target.substr(0, hash);
      fs::path resolved = file.empty() ? page : fs::weakly_canonical(page.parent_path() / file);
      if (!fs::exists(resolved)) {
        broken.insert(page.filename().string() + " -> " + target);
        continue;
      }
      if (hash != std::string::npos) {
        std::string anchor = "NAME=\"" + target.substr(hash + 1) + "\"";
        if (ReadFileBytes(resolved.string()).find(anchor) == std::string::npos)
          broken.insert(page.filename().string() + " -> " + target);
      }
    }
    if (Have("tidy")) {
      std::string cmd =
          "tidy -errors -quiet '" + page.string() + "' >'" + folder_ + "/tidy.txt' 2>&1";
      int status = std::system(cmd.c_str());
      EXPECT_LT(WEXITSTATUS(status), 2) << page << "\n" << ReadFileBytes(folder_ + "/tidy.txt");
    }
  }
  EXPECT_TRUE(broken.empty()) << broken.size() << " broken, first " << *broken.begin();
  const std::string contents = ReadFileBytes((root / "RR_TOC.htm").string());
  for (const char* row :
       {"RR01/RR01_001.htm#G1\">First Generation", "RR01/RR01_002.htm#G2", "RR01/RR01_003.htm#G3"})
    EXPECT_NE(contents.find(row), std::string::npos) << row << "\n" << contents;
  EXPECT_EQ(contents.find("#G4"), std::string::npos) << contents;
  // Bob's page continues generation 2 begun on Tom's and links both ways; Tom's children link
  // to their own pages; the index links into the pages.
  const std::string second = ReadFileBytes((root / "RR01" / "RR01_002.htm").string());
  EXPECT_NE(second.find("Second Generation"), std::string::npos) << second;
  EXPECT_NE(second.find("RR01_003.htm#P" + std::to_string(zed_) + "\">Zed</A>"), std::string::npos)
      << second;
  const std::string third = ReadFileBytes((root / "RR01" / "RR01_003.htm").string());
  EXPECT_NE(third.find("Third Generation</FONT>"), std::string::npos) << third;
  const std::string fourth = ReadFileBytes((root / "RR01" / "RR01_004.htm").string());
  EXPECT_NE(fourth.find("Third Generation (Continued)"), std::string::npos) << fourth;
  EXPECT_NE(fourth.find("Family of <A HREF=\"../RR01/RR01_002.htm#P" + std::to_string(bob_) +
                        "\">Bob Smith (3)</A> &amp; Kate Hill"),
            std::string::npos)
      << fourth;
  EXPECT_NE(third.find("Family of"), std::string::npos) << third;
  EXPECT_NE(third.find("RR01_002.htm\">Previous"), std::string::npos) << third;
  EXPECT_NE(third.find("RR01_004.htm\">Next"), std::string::npos) << third;
  EXPECT_NE(third.find("&lt;markup&gt; &amp; &quot;quotes&quot;"), std::string::npos) << third;
  bool indexLinks = false;
  for (const fs::path& page : Files(root / "RR_IDX", ".htm"))
    indexLinks |= ReadFileBytes(page.string()).find("../RR01/RR01_001.htm#P") != std::string::npos;
  EXPECT_TRUE(indexLinks);
}

// With "Pictures" on a web page shows the person's picture beside the paragraph, and the person
// is kept for the site to copy the picture; elsewhere, or with "Pictures" off, nothing.
TEST_F(Register, PicturesGoOnWebPagesOnly) {
  MakeFamily();
  // Not in the test's folder, which every capture empties.
  const std::string pictures = std::string(std::getenv("KW_TEST_TMP")) + "/register_pictures";
  fs::create_directories(pictures);
  const std::string path = pictures + "/john.jpg";
  std::ofstream(path, std::ios::binary) << "picture";
  Change(REC_FAMILY, couple_, [&](MemHandle rec) {
    MemOwned item(ItemNew(1, 0));
    int16_t kind = IMAGE_KIND_PICTURE, on = 1;
    ItemSetPart(item.get(), IMAGE_PART_KIND, 2, &kind);
    ItemSetPart(item.get(), IMAGE_PART_CAPTION, 5, "John");
    ItemSetPart(item.get(), IMAGE_PART_HUSBAND, 2, &on);
    ItemSetPart(item.get(), IMAGE_PART_PATH, static_cast<int16_t>(path.size() + 1), path.c_str());
    ASSERT_EQ(RecPutItem(rec, IMAGE_FIRST_TAG, item.get()), 0);
  });
  struct Case {
    OutDestination dest;
    int32_t pictures;
    bool shown;
  } cases[] = {{OUT_WEB_FOLDER, 1, true}, {OUT_WEB_FOLDER, 0, false}, {OUT_RTF_FILE, 1, false}};
  for (const Case& c : cases) {
    Job(2, 0);
    std::memcpy(&gReportJob->tmpl.words[JOB_PICTURES], &c.pictures, sizeof c.pictures);
    std::string page = Capture(c.dest, [&] {
      EXPECT_EQ(RegisterWritePicture(john_, 2), c.shown ? 1 : 0);
      RegisterWritePicture(mary_, 1); // Mary has none
    });
    const std::string tag = "<IMG BORDER=0 SRC=\"../PI01/PI01_" +
                            std::string(john_ < 10 ? "00" : "0") + std::to_string(john_) +
                            ".jpg\" ALIGN=RIGHT>";
    EXPECT_EQ(page, c.shown ? tag : "") << c.dest;
    EXPECT_EQ(BitSetTest(gReportJob->pictureSet, john_), c.shown ? 1 : 0);
    EXPECT_EQ(BitSetTest(gReportJob->pictureSet, mary_), 0);
  }
}

// Printer and preview write the same paragraphs into the print file.
TEST_F(Register, PrintFileHoldsTheParagraphs) {
  MakeFamily();
  Job(4, 0);
  RegisterCreate();
  RegisterBuild(couple_);
  std::string bytes = Capture(OUT_PRINTER, [&] {
    RegisterWriteGenerationHead(1, 0, 0, 0, 0);
    RegisterWritePerson(1, static_cast<uint32_t>(john_), 1);
  });
  bool complete = false;
  auto records = PrintFileReadRecords(
      {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, &complete);
  EXPECT_GT(records.size(), 10u);
  EXPECT_NE(bytes.find("John Smith"), std::string::npos);
  EXPECT_NE(bytes.find("First Generation"), std::string::npos);
  // The whole report to the preview: the print file in the program folder.
  const std::string savedProgram = gProgramFolder;
  const std::string program = folder_ + "/program";
  fs::create_directories(program);
  std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", program.c_str());
  EXPECT_EQ(Report(OUT_PREVIEW, 4), OUT_AFTER_PREVIEW);
  std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", savedProgram.c_str());
  std::vector<fs::path> printed = Files(program, ".fil");
  ASSERT_EQ(printed.size(), 1u);
  const std::string file = ReadFileBytes(printed[0].string());
  for (const char* part : {"Third Generation", "5. Zed Smith.", "Pia"})
    EXPECT_NE(file.find(part), std::string::npos) << part;
}

// Save with a generation count out of range keeps the dialog with message 76; in range it
// stores the choices and writes the report.
TEST_F(Register, DialogChecksTheGenerationsAndStoresTheTemplate) {
  MakeFamily();
  ReportJobTemplate t{};
  t.words[JOB_DEST] = OUT_WORDPROC_TEXT;
  RegisterJobPut(t);
  int16_t shownAtOne = -1;
  bool styleShown = true;
  Inside("Register Report", [&](WinHandle dlg) {
    styleShown = (WinGetStyle(DlgGetItem(dlg, 111)) & WS_VISIBLE) != 0;
    EXPECT_EQ(NumCtlGetValue(dlg, 102), 5);
    WinUpdate(dlg);
    EXPECT_TRUE(WinTestSaveScreenPng({dlg}, ArtifactsOrTestTmp("register_artifacts") +
                                                "/register_dlg_171.png"));
    NumCtlSetValue(dlg, 102, 3);
    WinSetText(DlgGetItem(DlgGetItem(dlg, 102), NUMCTL_EDIT_ID), "1");
    Command(dlg, IDOK);
    shownAtOne = MsgBoxShownCount();
    EXPECT_TRUE(WinIsVisible(dlg));
    NumCtlSetValue(dlg, 102, 3);
    Command(dlg, IDOK);
  });
  EXPECT_EQ(ShowRegisterReportDlg(couple_), OUT_AFTER_WORDPROC);
  EXPECT_FALSE(styleShown);
  EXPECT_EQ(shownAtOne, 1);
  EXPECT_EQ(MsgBoxLastShown(), 76);
  ReportJobTemplate saved = RegisterJobGet();
  EXPECT_EQ(saved.words[JOB_KIND], REPORT_REGISTER);
  EXPECT_EQ(saved.words[JOB_REGISTER_GENERATIONS], 3);
  EXPECT_EQ(saved.words[JOB_REGISTER_FLAG], 1);
  EXPECT_STREQ(saved.title, "Register Report");
  // From the web menu the web destinations are offered with their style and cover page.
  gWebMenu = 1;
  t.words[JOB_DEST] = OUT_BROWSER;
  RegisterJobPut(t);
  bool coverShown = false;
  Inside("Register Report", [&](WinHandle dlg) {
    styleShown = (WinGetStyle(DlgGetItem(dlg, 111)) & WS_VISIBLE) != 0;
    coverShown = (WinGetStyle(DlgGetItem(dlg, 113)) & WS_VISIBLE) != 0;
    WinUpdate(dlg);
    EXPECT_TRUE(WinTestSaveScreenPng({dlg}, ArtifactsOrTestTmp("register_artifacts") +
                                                "/register_dlg_171_web.png"));
    WinPostMessage(dlg, WM_COMMAND, static_cast<WParam>(IDCANCEL), 0);
  });
  EXPECT_EQ(ShowRegisterReportDlg(couple_), IDCANCEL);
  EXPECT_TRUE(styleShown);
  EXPECT_TRUE(coverShown);
  gWebMenu = 0;
  std::vector<fs::path> written = Files(reports_, "");
  ASSERT_EQ(written.size(), 1u);
  EXPECT_NE(ReadFileBytes(written[0].string()).find("3. Bob Smith."), std::string::npos);
}

} // namespace
