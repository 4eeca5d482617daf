// The Internet Family Tree over a family file of 1,200 families built in the test: the page
// folders and the links between them, every page well formed and every link resolving
// inside the site, person links only with person sheets, a cancelled run, a page that cannot
// be made, and the dialog.
#include "reports/web_site.h"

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
#include "core/value_list.h"
#include "editing/sources.h"
#include "media/image_items.h"
#include "media/image_kit.h"
#include "output/html_writer.h"
#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/os_file.h"
#include "platform/win.h"
#include "reports/report_layout.h"
#include "reports/report_options.h"
#include "tests/platform/dlg_test_util.h"
#include "tests/test_util.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/msgbox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int32_t kFamilies = 1200;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every local link target of a page (HREF, SRC, BACKGROUND), anchors and %20 undone.
std::vector<std::string> LocalLinks(const std::string& html) {
  std::vector<std::string> links;
  for (const char* attr : {"HREF=\"", "SRC=\"", "BACKGROUND=\""}) {
    const size_t n = std::strlen(attr);
    for (size_t at = html.find(attr); at != std::string::npos; at = html.find(attr, at + 1)) {
      size_t start = at + n;
      std::string target = html.substr(start, html.find('"', start) - start);
      if (target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0 ||
          target.rfind("mailto:", 0) == 0)
        continue;
      target = target.substr(0, target.find('#'));
      if (target.empty()) continue; // a link inside the page
      for (size_t p; (p = target.find("%20")) != std::string::npos;)
        target.replace(p, 3, " ");
      links.push_back(target);
    }
  }
  return links;
}

// Every link of a page to an anchor ("WC_TOC.htm#CNTC", "#SURN") as {page, anchor}, %20 undone.
std::vector<std::pair<std::string, std::string>> AnchorLinks(const std::string& html) {
  std::vector<std::pair<std::string, std::string>> links;
  for (size_t at = html.find("HREF=\""); at != std::string::npos;
       at = html.find("HREF=\"", at + 1)) {
    size_t start = at + 6;
    std::string target = html.substr(start, html.find('"', start) - start);
    size_t hash = target.find('#');
    if (hash == std::string::npos || target.find(':') != std::string::npos) continue;
    std::string anchor = target.substr(hash + 1);
    for (size_t p; (p = anchor.find("%20")) != std::string::npos;)
      anchor.replace(p, 3, " ");
    links.emplace_back(target.substr(0, hash), anchor);
  }
  return links;
}

std::vector<fs::path> Pages(const fs::path& root) {
  std::vector<fs::path> pages;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().extension() == ".htm") pages.push_back(e.path());
  std::sort(pages.begin(), pages.end());
  return pages;
}

int32_t gCancelAt = -1;

class WebTree : public testing::Test {
protected:
  void SetUp() override {
    MsgBoxTestReset(1);
    WinTestReset();
    DlgRegisterClasses();
    CtlRegisterClasses();
    PathSpec spec;
    PathSplit(spec, (TestFolder() + "/tree.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    ASSERT_EQ(StoreOpenFile(spec, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    StoreResetSettings();
    FieldCatalogueBuild();
    StoreSetWriteThrough(0);
    reports_ = TestFolder() + "/Reports";
    fs::create_directories(reports_);
    std::snprintf(gReportFolder, sizeof gReportFolder, "%s", reports_.c_str());
    gReportCounter = 1;
    gOutMinFree = 0;
    BuildFamilies();
    ReportJobTemplate& t = WebTreeTemplate();
    t = ReportJobTemplate{};
    t.words[JOB_KIND] = REPORT_WEB_TREE;
    t.words[JOB_DEST] = OUT_BROWSER;
    t.words[JOB_WHO] = 5;
    MemHandle layouts = LayoutLoadNameList(REPORT_WEB_TREE);
    int32_t layout = 0;
    ValueListGet(layouts, 0, &layout, nullptr, 0);
    MemFree(layouts);
    t.words[JOB_LAYOUT2] = static_cast<int16_t>(layout);
    layouts = LayoutLoadNameList(REPORT_PERSON_SHEET);
    ValueListGet(layouts, 0, &layout, nullptr, 0);
    MemFree(layouts);
    t.words[JOB_LAYOUT] = static_cast<int16_t>(layout);
    WebTreeInstallCurrentFamily([] { return int32_t{1}; });
    gCancelAt = -1;
    WebTreeTestSetPageHook([](int32_t index) {
      if (index == gCancelAt) WinTestKeyPress(VK_ESCAPE);
    });
  }
  void TearDown() override {
    WebTreeTestSetPageHook(nullptr);
    WebTreeInstallCurrentFamily(nullptr);
    WinTestReset();
    gReportFolder[0] = 0;
    gReportCounter = 0;
    FieldCatalogueFree();
    RecBuffersFree();
    while (StoreIsOpen())
      StoreCloseFile();
  }

  static int32_t NewPerson(int16_t sex, const std::string& first, const std::string& last,
                           int32_t n) {
    int32_t id = PersonNew(sex);
    ListReadRecord(REC_PERSON, gPersonRec, id);
    std::string f = first, l = last;
    RecSetString(gPersonRec, TAG_FIRST_NAME, f.data());
    RecSetString(gPersonRec, TAG_LAST_NAME, l.data());
    DateEntry birth{};
    birth.value = DateMake(static_cast<int16_t>(1 + n % 12), static_cast<int16_t>(1 + n % 28),
                           static_cast<int16_t>(1700 + n % 200), 0, nullptr);
    RecSetEvent(gPersonRec, FIELD_BIRTH, &birth, "K\xF6ln & <Bonn>", nullptr);
    DateEntry death{};
    death.value = DateMake(3, 4, static_cast<int16_t>(1760 + n % 200), 0, nullptr);
    RecSetEvent(gPersonRec, FIELD_DEATH, &death, nullptr, nullptr);
    ListReadRecord(REC_PERSON, 0, id);
    ListWriteRecord(REC_PERSON, gPersonRec);
    return id;
  }

  // Family k's husband is a child of family k / 2 (of family k - 1000 past 1000), its wife a
  // child of family k - 1, and every family has one child of its own; the husband of the last
  // family also heads the one before it.
  void BuildFamilies() {
    std::vector<int32_t> husbands(kFamilies + 1), wives(kFamilies + 1);
    for (int32_t k = 1; k <= kFamilies; ++k) {
      husbands[k] =
          k == kFamilies ? husbands[k - 1] : NewPerson(1, "John " + std::to_string(k), "Smith", k);
      wives[k] = NewPerson(2,
                           "Ren\xE9"
                           "e " +
                               std::to_string(k),
                           k % 7 ? "Jones" : "O'Brien", k);
      families_.push_back(FamilyNew(husbands[k], wives[k]));
    }
    auto family = [&](int32_t k) { return families_[static_cast<size_t>(k - 1)]; };
    for (int32_t k = 2; k < kFamilies; ++k) {
      FamilyAddChild(family(k > 1000 ? k - 1000 : k / 2), husbands[k]);
      FamilyAddChild(family(k - 1), wives[k]);
    }
    for (int32_t k = 1; k <= kFamilies; ++k)
      FamilyAddChild(family(k), NewPerson(0, "Child " + std::to_string(k), "Smith", k));
    // The first husband's name is cited.
    int32_t source = SourceCreate(SOURCE_TYPE_FREE_FORM);
    ListReadRecord(REC_PERSON, gPersonRec, husbands[1]);
    MemOwned names(ValueListNew());
    ValueListInsert(names.get(), -1, source, "p. 2");
    ValueListStore(gPersonRec, TAG_NAME_CITATIONS, names.get(), VALUE_LIST_IN_FIELD);
    // And his birth, from another source.
    MemOwned birth(RecGetItem(gPersonRec, TAG_EVENTS));
    MemOwned cited(ValueListNew());
    ValueListInsert(cited.get(), -1, SourceCreate(SOURCE_TYPE_FREE_FORM), "");
    ValueListStore(birth.get(), 4, cited.get(), VALUE_LIST_IN_PART);
    RecPutItem(gPersonRec, TAG_EVENTS, birth.get());
    ListReadRecord(REC_PERSON, 0, husbands[1]);
    ListWriteRecord(REC_PERSON, gPersonRec);
    SettingsSetLong(CITE_OPT_ENDNOTES, 1);
    // Family 600 married in a place with a name to escape.
    ListReadRecord(REC_FAMILY, gFamilyRec, family(600));
    int16_t status = 0;
    MemOwned item(FamilyRecLoadCoupleItem(gFamilyRec, 0, &status));
    DateEntry married{};
    married.value = DateMake(6, 12, 1788, 0, nullptr);
    ItemSetDate(item.get(), 0, &married);
    const char place[] = "St. Mary's & St. John's, Dublin";
    ItemSetPart(item.get(), 1, sizeof place, place);
    FamilyRecPutCoupleItem(gFamilyRec, 0, FIELD_MARRIAGE, item.get());
    ListWriteRecord(REC_FAMILY, gFamilyRec);
  }

  // The site through the builder, the web folder taken as proposed.
  int16_t Export() {
    WinTestKeyPress(VK_RETURN);
    int16_t followUp = WebExportFamilyTree(0);
    WinTestReset();
    root_ = PathGetFullName(gWebFolder);
    return followUp;
  }

  std::string Page(int32_t familyId) {
    char name[PATH_FULL_MAX + 1];
    char folder[PATH_FULL_MAX + 1];
    WebMakePageName(folder, name, familyId, REPORT_WEB_TREE, 0, nullptr);
    for (char& c : name)
      if (c == '\\') c = '/';
    return ReadAll(fs::path(root_) / name);
  }

  // Every page's links resolve to files inside the site and every anchor they name is in its
  // page (our own walk over every page, and linkchecker, where installed, over the contents
  // page and what it links); answers the pages walked.
  size_t CheckLinks(bool linkchecker = false) {
    const fs::path root = fs::canonical(root_);
    size_t pages = 0;
    std::set<std::string> missing;
    std::map<fs::path, std::string> read; // the pages anchors were looked for in
    for (const fs::path& page : Pages(root)) {
      ++pages;
      const std::string html = ReadAll(page);
      for (const std::string& link : LocalLinks(html)) {
        fs::path target = fs::weakly_canonical(page.parent_path() / link);
        if (!fs::exists(target) || target.string().rfind(root.string(), 0) != 0)
          missing.insert(fs::relative(page, root).string() + " -> " + link);
      }
      for (const auto& [file, anchor] : AnchorLinks(html)) {
        fs::path target = file.empty() ? page : fs::weakly_canonical(page.parent_path() / file);
        auto [it, fresh] = read.try_emplace(target);
        if (fresh) it->second = ReadAll(target);
        if (it->second.find("NAME=\"" + anchor + "\"") == std::string::npos)
          missing.insert(fs::relative(page, root).string() + " -> " + file + "#" + anchor);
      }
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " broken, first " << *missing.begin();
    if (linkchecker && std::system("command -v linkchecker >/dev/null 2>&1") == 0) {
      // linkchecker run as root reads as nobody: it checks a copy that anyone may read.
      std::string copy = (fs::temp_directory_path() / "kw-webtree-XXXXXX").string();
      if (mkdtemp(copy.data())) {
        fs::copy(root, fs::path(copy) / "site", fs::copy_options::recursive);
        const fs::perms file = fs::perms::owner_read | fs::perms::owner_write |
                               fs::perms::group_read | fs::perms::others_read;
        const fs::perms folder = fs::perms::owner_all | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read |
                                 fs::perms::others_exec;
        for (const auto& e : fs::recursive_directory_iterator(copy))
          fs::permissions(e.path(), e.is_directory() ? folder : file);
        fs::permissions(copy, folder);
        // With its anchor check: a link to a missing anchor is a warning of its own.
        std::ofstream(copy + "/linkcheckerrc") << "[AnchorCheck]\n";
        fs::permissions(copy + "/linkcheckerrc", file);
        std::string cmd = "cd /tmp && linkchecker -f '" + copy +
                          "/linkcheckerrc' --no-status -r 1 'file://" + copy +
                          "/site/WC_TOC.htm' >'" + copy + "/out.txt' 2>&1";
        int status = std::system(cmd.c_str());
        const std::string out = ReadAll(copy + "/out.txt");
        EXPECT_EQ(WEXITSTATUS(status), 0) << out;
        EXPECT_EQ(out.find("not found"), std::string::npos) << out;
        fs::remove_all(copy);
      }
    }
    return pages;
  }

  std::vector<int32_t> families_;
  std::string reports_, root_;
};

TEST_F(WebTree, ASiteOf1200FamiliesHasThreeFoldersLinkedThroughTheParentFolder) {
  WebTreeTemplate().words[JOB_SOURCES] = 1;
  ASSERT_EQ(Export(), OUT_AFTER_BROWSER);
  EXPECT_EQ(MsgBoxShownCount(), 0);
  for (const char* folder : {"WC01", "WC02", "WC03"})
    EXPECT_TRUE(fs::is_directory(fs::path(root_) / folder)) << folder;
  EXPECT_TRUE(fs::exists(fs::path(root_) / "WC03" / "WC03_200.htm"));
  EXPECT_FALSE(fs::exists(fs::path(root_) / "WC03" / "WC03_201.htm"));
  // Family 1's child heads family 1001: a link from WC01 into WC03.
  std::string first = Page(families_[0]);
  EXPECT_NE(first.find("HREF=\"../WC03/WC03_001.htm\""), std::string::npos);
  // Family 1001's husband has family 1 for parents: the grandparent cells link back.
  std::string far = Page(families_[1000]);
  EXPECT_NE(far.find("HREF=\"../WC01/WC01_001.htm\""), std::string::npos);
  // Text from the file is escaped; names carry no person link without person sheets.
  EXPECT_NE(first.find("K&ouml;ln &amp; &lt;Bonn&gt;"), std::string::npos);
  EXPECT_NE(first.find("Ren&eacute;e 1"), std::string::npos);
  EXPECT_EQ(first.find("PS01"), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::path(root_) / "PS01"));
  EXPECT_NE(first.find("Children:"), std::string::npos);
  EXPECT_NE(first.find("HREF=\"../WC_SRC.htm#C1\""), std::string::npos);
  // The birth's mark follows it in the facts cell.
  const size_t born = first.find("bd. ");
  ASSERT_NE(born, std::string::npos) << first;
  EXPECT_LT(first.find("HREF=\"../WC_SRC.htm#C2\"", born), first.find("</TD>", born)) << first;
  // The man of two families lists both, linking the other one.
  std::string last = Page(families_[kFamilies - 1]);
  EXPECT_NE(last.find("spouses: "), std::string::npos);
  EXPECT_NE(last.find("HREF=\"WC03_199.htm\""), std::string::npos);
  // The couple's events.
  EXPECT_NE(Page(families_[599]).find("St. Mary's &amp; St. John's, Dublin"), std::string::npos);
  // The name index, and the contents page whose Home Card is the current family's page.
  EXPECT_TRUE(fs::exists(fs::path(root_) / "WC_IDX" / "IDX001.htm"));
  std::string contents = ReadAll(fs::path(root_) / "WC_TOC.htm");
  EXPECT_NE(contents.find("HREF=\"WC01/WC01_001.htm\""), std::string::npos);
  EXPECT_GT(CheckLinks(true), static_cast<size_t>(kFamilies));
  const char* artifacts = std::getenv("KW_ARTIFACTS");
  std::ofstream(fs::path(artifacts ? artifacts : ".") / "web_tree_family.htm", std::ios::binary)
      << first;
  if (std::system("command -v tidy >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "tidy (Debian package tidy) is not installed";
  // tidy names errors "Error:"; warnings (such as the HTML 3.2 markup's) are not counted.
  std::string out = reports_ + "/tidy.txt";
  std::string cmd = "find '" + root_ +
                    "' -name '*.htm' -exec tidy -errors -quiet -win1252 {} + >'" + out + "' 2>&1";
  std::system(cmd.c_str());
  std::string report = ReadAll(out);
  EXPECT_EQ(report.find("Error:"), std::string::npos) << report.substr(0, 2000);
}

TEST_F(WebTree, WithPersonSheetsEveryPersonShownGetsOneSheetPage) {
  WebTreeTemplate().words[JOB_FIXED_LAYOUT] = 1;
  WebTreeTemplate().words[JOB_SOURCES] = 1;
  ASSERT_EQ(Export(), OUT_AFTER_BROWSER);
  std::string first = Page(families_[0]);
  // The endnotes are on the sheets' sources page, and the family pages' marks link there.
  EXPECT_NE(first.find("HREF=\"../PS_SRC.htm#C1\""), std::string::npos);
  EXPECT_TRUE(fs::exists(fs::path(root_) / "PS_SRC.htm"));
  // The partners link their sheet pages.
  std::regex sheetLink("HREF=\"\\.\\./PS0[0-9]/PS0[0-9]_[0-9]{3}\\.htm\"");
  EXPECT_TRUE(std::regex_search(first, sheetLink));
  // One sheet page per partner shown, and none for anyone else.
  std::set<int32_t> partners;
  for (int32_t f : families_) {
    int32_t h = 0, w = 0;
    FamilyGetPartners(f, &h, &w);
    partners.insert(h);
    partners.insert(w);
  }
  size_t sheets = 0;
  for (const char* folder : {"PS01", "PS02", "PS03", "PS04", "PS05", "PS06", "PS07", "PS08"})
    if (fs::is_directory(fs::path(root_) / folder))
      for (const auto& e : fs::directory_iterator(fs::path(root_) / folder))
        sheets += e.path().extension() == ".htm";
  EXPECT_EQ(sheets, partners.size());
  for (int32_t p : partners) {
    char name[PATH_FULL_MAX + 1], folder[PATH_FULL_MAX + 1];
    WebMakePageName(folder, name, p, REPORT_PERSON_SHEET, 0, nullptr);
    for (char& c : name)
      if (c == '\\') c = '/';
    EXPECT_TRUE(fs::exists(fs::path(root_) / name)) << p;
  }
  const char* artifacts = std::getenv("KW_ARTIFACTS");
  std::ofstream(fs::path(artifacts ? artifacts : ".") / "web_tree_sheet.htm", std::ios::binary)
      << ReadAll(fs::path(root_) / "PS01" / "PS01_001.htm");
  CheckLinks();
}

TEST_F(WebTree, AManIsIndexedEvenWhenHisPreferredFamilyIsNotInTheSite) {
  // The man of families 1199 and 1200 marries a third time; only his second and third wives
  // are marked, so his preferred (first) family has no page.
  int32_t h = 0, w = 0;
  FamilyGetPartners(families_[kFamilies - 1], &h, &w);
  int32_t third = NewPerson(2, "Ann", "Third", 1);
  int32_t family = FamilyNew(h, third);
  ASSERT_GT(family, 0);
  ListSetFlag(REC_PERSON, w, 1, 1);
  ListSetFlag(REC_PERSON, third, 1, 1);
  ASSERT_EQ(PersonGetPreferredFamily(h), families_[kFamilies - 2]);
  WebTreeTemplate().words[JOB_WHO] = 4;
  ASSERT_EQ(Export(), OUT_AFTER_BROWSER);
  EXPECT_TRUE(fs::exists(fs::path(root_) / "WC03" / "WC03_200.htm"));
  EXPECT_FALSE(fs::exists(fs::path(root_) / "WC03" / "WC03_199.htm"));
  std::string index = ReadAll(fs::path(root_) / "WC_IDX" / "IDX001.htm");
  EXPECT_NE(index.find("John 1199"), std::string::npos);
  CheckLinks();
}

TEST_F(WebTree, APicturedPartnerGetsThePhotoIconLinkedToHisPicture) {
  std::string saved = gProgramFolder;
  const std::string here = fs::path(reports_).parent_path().string();
  std::string program = here + "/Prog";
  fs::create_directories(program + "/Graphics/Icons");
  for (const char* icon : {"Email", "Home", "Addr", "Phone", "Fax", "Photo", "Parent"})
    std::ofstream(program + "/Graphics/Icons/" + icon + ".gif") << "GIF89a" << icon;
  std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", program.c_str());
  ImageKitTestQuietBoxes(true);
  std::string png = here + "/john.png";
  GdiBitmap bmp = GdiCreateBitmap(40, 30, 1, 32);
  ASSERT_TRUE(GdiSaveBitmapPng(bmp, png));
  GdiDeleteObject(bmp);
  int32_t husband = 0, wife = 0;
  FamilyGetPartners(families_[0], &husband, &wife);
  ListReadRecord(REC_FAMILY, gFamilyRec, families_[0]);
  PathSpec spec;
  ASSERT_EQ(PathSplit(spec, png.c_str()), 0);
  MemHandle item = ImagesNewItem(spec, 1);
  ASSERT_NE(item, 0u);
  int16_t one = 1;
  ItemSetPart(item, IMAGE_PART_HUSBAND, 2, &one);
  ASSERT_EQ(ImagesAppendItem(gFamilyRec, item), 0);
  MemFree(item);
  ListReadRecord(REC_FAMILY, 0, families_[0]);
  ASSERT_EQ(ListWriteRecord(REC_FAMILY, gFamilyRec), 0);
  WebTreeTemplate().words[JOB_PICTURES] = 1;
  EXPECT_EQ(Export(), OUT_AFTER_BROWSER);
  std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", saved.c_str());
  ImageKitTestQuietBoxes(false);
  char picture[PATH_FULL_MAX + 1], folder[PATH_FULL_MAX + 1];
  WebMakePageName(folder, picture, husband, 250, 0, nullptr);
  for (char& c : picture)
    if (c == '\\') c = '/';
  std::string link =
      "<A HREF=\"../" + std::string(picture) + "\"><IMG BORDER=0 SRC=\"../IMG/I_Photo.gif\"></A>";
  EXPECT_NE(Page(families_[0]).find(link), std::string::npos) << link;
  EXPECT_TRUE(fs::exists(fs::path(root_) / picture));
  EXPECT_TRUE(fs::exists(fs::path(root_) / "IMG" / "I_Photo.gif"));
  EXPECT_FALSE(fs::exists(fs::path(root_) / "IMG" / "I_Email.gif")); // no page used it
  EXPECT_EQ(MsgBoxShownCount(), 0);
  CheckLinks();
}

TEST_F(WebTree, AFullDiskStopsTheTreeWithOneMessage) {
  WinTestKeyPress(VK_RETURN);
  OsSimulateDiskFull(200000);
  int16_t followUp = WebExportFamilyTree(0);
  OsSimulateDiskFull(-1);
  WinTestReset();
  root_ = PathGetFullName(gWebFolder);
  EXPECT_EQ(followUp, 0);
  EXPECT_EQ(MsgBoxShownCount(), 1);
  EXPECT_EQ(MsgBoxLastShown(), 36);
  EXPECT_TRUE(fs::exists(fs::path(root_) / "WC01" / "WC01_001.htm"));
  EXPECT_FALSE(fs::exists(fs::path(root_) / "WC03"));
  EXPECT_FALSE(fs::exists(fs::path(root_) / "WC_TOC.htm"));
}

TEST_F(WebTree, CancellingKeepsThePagesWrittenAndEndsWithoutAFollowUp) {
  gCancelAt = 40;
  EXPECT_EQ(Export(), 0);
  EXPECT_TRUE(fs::exists(fs::path(root_) / "WC01" / "WC01_040.htm"));
  EXPECT_FALSE(fs::exists(fs::path(root_) / "WC01" / "WC01_041.htm"));
  EXPECT_FALSE(fs::exists(fs::path(root_) / "WC_TOC.htm"));
  EXPECT_FALSE(fs::exists(fs::path(root_) / "WC_IDX"));
  EXPECT_EQ(MsgBoxShownCount(), 0);
}

TEST_F(WebTree, APageThatCannotBeMadeStopsTheTree) {
  // A plain file where the second folder must go.
  WinTestKeyPress(VK_RETURN);
  std::string site;
  gCancelAt = -1;
  WebTreeTestSetPageHook([](int32_t index) {
    if (index != 0) return;
    fs::path folder = fs::path(PathGetFullName(gWebFolder)) / "WC02";
    std::ofstream(folder.string()) << "x";
  });
  EXPECT_EQ(WebExportFamilyTree(0), 0);
  WinTestReset();
  root_ = PathGetFullName(gWebFolder);
  EXPECT_EQ(MsgBoxShownCount(), 1);
  EXPECT_EQ(MsgBoxLastShown(), 63);
  EXPECT_TRUE(fs::exists(fs::path(root_) / "WC01" / "WC01_500.htm"));
  EXPECT_FALSE(fs::exists(fs::path(root_) / "WC03"));
  EXPECT_FALSE(fs::exists(fs::path(root_) / "WC_TOC.htm"));
  EXPECT_FALSE(fs::exists(fs::path(root_) / "WC_IDX"));
}

TEST_F(WebTree, AFamilyPageRendersInAHeadlessBrowser) {
  ASSERT_EQ(Export(), OUT_AFTER_BROWSER);
  const char* artifacts = std::getenv("KW_ARTIFACTS");
  fs::path folder = fs::absolute(artifacts ? artifacts : ".");
  fs::create_directories(folder);
  std::ofstream(folder / "web_tree_family.htm", std::ios::binary) << Page(families_[599]);
  if (std::system("command -v chromium-headless-shell >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "chromium-headless-shell (Debian package of that name) is not installed";
  fs::path png = folder / "web_tree_family.png";
  fs::remove(png);
  std::string cmd = "timeout 120 chromium-headless-shell --no-sandbox --disable-gpu "
                    "--user-data-dir='" +
                    reports_ + "/browser' --window-size=900,700 --screenshot='" + png.string() +
                    "' 'file://" + root_ + "/WC02/WC02_100.htm' >'" + reports_ +
                    "/browser.txt' 2>&1";
  std::system(cmd.c_str());
  ASSERT_TRUE(fs::exists(png)) << ReadAll(reports_ + "/browser.txt");
  EXPECT_GT(fs::file_size(png), 1000u);
}

TEST_F(WebTree, TheDialogShowsTheSheetChoicesOnlyForSheetsAndKeepsItsChoices) {
  WebTreeInstall(nullptr);
  WebTreeTemplate().words[JOB_DEST] = OUT_WEB_FOLDER;
  std::string all;
  bool enabledMarked = true, shownBefore = true, shownAfter = false;
  std::function<void()> steps = [&] {
    WinHandle dlg = WinFindWindow(nullptr, "Internet Family Tree");
    if (!dlg || DlgGetItemTextString(dlg, 101).rfind("All Families (", 0) != 0) {
      WinTestCall(steps); // still being made: its popups pump messages
      return;
    }
    all = DlgGetItemTextString(dlg, 101);
    enabledMarked = WinIsEnabled(DlgGetItem(dlg, 100));
    shownBefore = (WinGetStyle(DlgGetItem(dlg, 107)) & WS_VISIBLE) != 0;
    DlgCheckRadioButton(dlg, 102, 103, 103);
    WinSendMessage(dlg, WM_COMMAND, 103, 0);
    shownAfter = (WinGetStyle(DlgGetItem(dlg, 107)) & WS_VISIBLE) != 0;
    DlgSetButtonOn(dlg, 110, true);
    DlgSetItemText(dlg, 112, "");
    DlgTestPump(dlg);
    const char* artifacts = std::getenv("KW_ARTIFACTS");
    fs::path folder = artifacts ? artifacts : ".";
    fs::create_directories(folder);
    EXPECT_TRUE(WinSaveScreenshot(dlg, (folder / "web_tree_dialog.png").string()));
    // Save, then Esc in the folder dialog: nothing is written and the dialog stays.
    WinTestKeyPress(VK_ESCAPE);
    WinSendMessage(dlg, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(WinFindWindow(nullptr, "Internet Family Tree"), dlg);
    WinPostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
  };
  WinTestCall(steps);
  EXPECT_EQ(ShowInternetFamilyTreeDlg(), IDCANCEL);
  EXPECT_EQ(all, "All Families (1200)");
  EXPECT_FALSE(enabledMarked); // nobody is marked
  EXPECT_FALSE(shownBefore);
  EXPECT_TRUE(shownAfter);
  const ReportJobTemplate& t = WebTreeTemplate();
  EXPECT_EQ(t.words[JOB_FIXED_LAYOUT], 1);
  EXPECT_EQ(t.words[JOB_SOURCES], 1);
  EXPECT_EQ(t.words[JOB_WHO], 5);
  EXPECT_EQ(t.words[JOB_DEST], OUT_WEB_FOLDER);
  EXPECT_STREQ(t.title, "Internet Family Tree"); // an empty title is the kind's
  EXPECT_GT(t.words[JOB_LAYOUT], 0);
  EXPECT_GT(t.words[JOB_LAYOUT2], 0);
}

} // namespace
