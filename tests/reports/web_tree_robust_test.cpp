// The Internet Family Tree over odd and damaged family files, as files written by other
// programs or damaged on disk may hold them: links that loop or point nowhere, full link
// lists, markup and stray bytes in the texts, a damaged cover page record and web styles, and
// pictures that are missing or no pictures. Each file is exported with and without person
// sheets and pictures; every run ends with a site whose pages are well formed and link only
// inside it, or with a message, and writes nothing outside the site folder.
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
#include "reports/web_cover.h"
#include "tests/test_util.h"
#include "ui/ctl_basics.h"
#include "ui/msgbox.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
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

constexpr int16_t kTagEmail = 88;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Every link target of a page (HREF, SRC, BACKGROUND), entities of the attribute undone.
std::vector<std::string> Links(const std::string& html) {
  std::vector<std::string> links;
  for (const char* attr : {"HREF=\"", "SRC=\"", "BACKGROUND=\""}) {
    const size_t n = std::strlen(attr);
    for (size_t at = html.find(attr); at != std::string::npos; at = html.find(attr, at + 1)) {
      size_t start = at + n;
      std::string target = html.substr(start, html.find('"', start) - start);
      for (const auto& [entity, c] :
           {std::pair{"&amp;", "&"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"%20", " "}})
        for (size_t p; (p = target.find(entity)) != std::string::npos;)
          target.replace(p, std::strlen(entity), c);
      links.push_back(target);
    }
  }
  return links;
}

std::set<std::string> FilesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (!e.is_directory()) files.insert(e.path().string());
  return files;
}

class WebTreeRobust;
struct Case {
  const char* name;
  std::function<void(WebTreeRobust&)> build;
  bool mayRefuse; // the run may end with a message instead of a site
};

class WebTreeRobust : public testing::TestWithParam<std::tuple<size_t, int>> {
public:
  static const std::vector<Case>& Cases();

  void SetUp() override {
    MsgBoxTestReset(1);
    WinTestReset();
    DlgRegisterClasses();
    CtlRegisterClasses();
    here_ = TestFolder();
    PathSpec spec;
    PathSplit(spec, (here_ + "/odd.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    ASSERT_EQ(StoreOpenFile(spec, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    StoreResetSettings();
    FieldCatalogueBuild();
    StoreSetWriteThrough(0);
    reports_ = here_ + "/Reports";
    fs::create_directories(reports_);
    std::snprintf(gReportFolder, sizeof gReportFolder, "%s", reports_.c_str());
    gReportCounter = 1;
    gOutMinFree = 0;
    savedProgram_ = gProgramFolder;
    std::string program = here_ + "/Prog";
    fs::create_directories(program + "/Graphics/Icons");
    fs::create_directories(program + "/Graphics/Backg");
    for (const char* icon : {"Email", "Home", "Addr", "Phone", "Fax", "Photo", "Parent"})
      std::ofstream(program + "/Graphics/Icons/" + icon + ".gif") << "GIF89a" << icon;
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", program.c_str());
    ImageKitTestQuietBoxes(true);
    ReportJobTemplate& t = WebTreeTemplate();
    t = ReportJobTemplate{};
    t.words[JOB_KIND] = REPORT_WEB_TREE;
    t.words[JOB_DEST] = OUT_BROWSER;
    t.words[JOB_WHO] = 5;
    t.words[JOB_SOURCES] = 1;
    for (auto [kind, word] :
         {std::pair{REPORT_WEB_TREE, JOB_LAYOUT2}, std::pair{REPORT_PERSON_SHEET, JOB_LAYOUT}}) {
      MemHandle layouts = LayoutLoadNameList(kind);
      int32_t layout = 0;
      ValueListGet(layouts, 0, &layout, nullptr, 0);
      MemFree(layouts);
      t.words[word] = static_cast<int16_t>(layout);
    }
    WebTreeInstallCurrentFamily([] { return int32_t{1}; });
    // The plain family every case starts from: a couple with a child.
    husband_ = Person(1, "John", "Smith");
    wife_ = Person(2, "Mary", "Jones");
    family_ = FamilyNew(husband_, wife_);
    child_ = Person(0, "Ann", "Smith");
    FamilyAddChild(family_, child_);
  }
  void TearDown() override {
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", savedProgram_.c_str());
    ImageKitTestQuietBoxes(false);
    WebTreeInstallCurrentFamily(nullptr);
    WinTestReset();
    gReportFolder[0] = 0;
    gReportCounter = 0;
    FieldCatalogueFree();
    RecBuffersFree();
    while (StoreIsOpen())
      StoreCloseFile();
  }

  static int32_t Person(int16_t sex, const std::string& first, const std::string& last) {
    int32_t id = PersonNew(sex);
    EditPerson(id, [&](MemHandle rec) {
      std::string f = first, l = last;
      RecSetString(rec, TAG_FIRST_NAME, f.data());
      RecSetString(rec, TAG_LAST_NAME, l.data());
    });
    return id;
  }
  // Record edits straight into the file, past the link keeping (as another program may).
  static void Edit(int16_t type, MemHandle rec, int32_t id,
                   const std::function<void(MemHandle)>& change) {
    ListReadRecord(type, rec, id);
    change(rec);
    ListReadRecord(type, 0, id);
    ListWriteRecord(type, rec);
  }
  static void EditPerson(int32_t id, const std::function<void(MemHandle)>& change) {
    Edit(REC_PERSON, gPersonRec, id, change);
  }
  static void EditFamily(int32_t id, const std::function<void(MemHandle)>& change) {
    Edit(REC_FAMILY, gFamilyRec, id, change);
  }
  static void SetText(MemHandle rec, int16_t tag, std::string text) {
    RecSetString(rec, tag, text.data());
  }
  // A cover page record as given, past the checks of the cover's own writer.
  static void Cover(const std::function<void(MemHandle)>& fill) {
    MemOwned rec(MemAlloc(1024));
    RecClear(rec.get());
    fill(rec.get());
    ListReadRecord(REC_DEFINITION, 0, WEB_COVER_RECORD);
    ASSERT_EQ(ListWriteRecord(REC_DEFINITION, rec.get()), 0);
  }
  // A web style of the layout list for the family pages and the cover's pages.
  void Style(std::string bytes) {
    int32_t id = ListWriteText(REC_LAYOUT, 0, bytes.data(), static_cast<int32_t>(bytes.size()));
    ASSERT_GT(id, 0);
    WebTreeTemplate().words[JOB_STYLE2] = static_cast<int16_t>(id);
    Cover([&](MemHandle rec) { RecSetShort(rec, WEB_COVER_TAG_STYLE, static_cast<int16_t>(id)); });
  }
  static std::string StyleBytes(const char* background, size_t length) {
    HtmlStyle style{};
    style.kind = 1;
    style.textColor = 3;
    style.backColor = 5;
    std::memcpy(style.background, background, std::min(length, sizeof style.background));
    style.ruleStyle = 2;
    return std::string(reinterpret_cast<const char*>(&style), sizeof style);
  }
  // A picture item of the family for its husband, of a picture made there.
  void Picture(const std::string& path) {
    GdiBitmap bmp = GdiCreateBitmap(40, 30, 1, 32);
    ASSERT_TRUE(GdiSaveBitmapPng(bmp, path));
    GdiDeleteObject(bmp);
    PathSpec spec;
    ASSERT_EQ(PathSplit(spec, path.c_str()), 0);
    MemOwned item(ImagesNewItem(spec, 1));
    ASSERT_NE(item.get(), 0u);
    int16_t one = 1;
    ItemSetPart(item.get(), IMAGE_PART_HUSBAND, 2, &one);
    ListReadRecord(REC_FAMILY, gFamilyRec, family_);
    ASSERT_EQ(ImagesAppendItem(gFamilyRec, item.get()), 0);
    ListReadRecord(REC_FAMILY, 0, family_);
    ASSERT_EQ(ListWriteRecord(REC_FAMILY, gFamilyRec), 0);
  }

  std::string here_, reports_, savedProgram_;
  int32_t husband_ = 0, wife_ = 0, family_ = 0, child_ = 0;
};

const std::string kMarkup = "<script>alert(\"x\")</script> O'Neil & </TD></TABLE>\x80\x8d\x9f\xff";
const std::string kControls = std::string("a\x01\x02\x1b\x7f") + '\t' + "b\r\nc";

const std::vector<Case>& WebTreeRobust::Cases() {
  static const std::vector<Case> cases = {
      {"OwnSpouseAndChild",
       [](WebTreeRobust& t) {
         // The husband is also the wife, and a child of his own family.
         EditFamily(t.family_, [&](MemHandle rec) {
           RecSetLong(rec, TAG_WIFE, t.husband_);
           RecSetLong(rec, TAG_CHILDREN + 1, t.husband_);
         });
         EditPerson(t.husband_, [&](MemHandle rec) { RecSetLong(rec, TAG_PARENTS, t.family_); });
       },
       false},
      {"FullLinkLists",
       [](WebTreeRobust& t) {
         // Fifty spouse families and fifty children, every slot used.
         for (int i = 1; i < 50; ++i)
           FamilyNew(t.husband_, Person(2, "Wife " + std::to_string(i), "W"));
         for (int i = 1; i < 50; ++i)
           FamilyAddChild(t.family_, Person(1, "Son " + std::to_string(i), "Smith"));
         EditFamily(t.family_, [&](MemHandle rec) { RecSetLong(rec, TAG_CHILDREN + 50, t.wife_); });
       },
       false},
      {"MissingAndDeletedLinks",
       [](WebTreeRobust& t) {
         int32_t gone = Person(1, "Gone", "Away");
         int32_t goneFamily = FamilyNew(gone, t.child_);
         ListDeleteRecord(REC_PERSON, gone);
         ListDeleteRecord(REC_FAMILY, goneFamily);
         int32_t odd = FamilyNew(Person(1, "Odd", "One"), 0);
         EditFamily(odd, [&](MemHandle rec) {
           RecSetLong(rec, TAG_WIFE, 987654);
           RecSetLong(rec, TAG_CHILDREN, gone);
           RecSetLong(rec, TAG_CHILDREN + 1, 0x00FFFFFF);
           RecSetLong(rec, TAG_CHILDREN + 2, -5);
         });
         EditPerson(t.husband_, [&](MemHandle rec) {
           RecSetLong(rec, TAG_SPOUSES + 1, 555555);
           RecSetLong(rec, TAG_SPOUSES + 2, -1);
           RecSetLong(rec, TAG_PARENTS, goneFamily);
         });
         EditPerson(t.wife_, [&](MemHandle rec) { RecSetLong(rec, TAG_PARENTS, 777777); });
       },
       false},
      {"NoChildrenMarkFollowedByChildren",
       [](WebTreeRobust& t) {
         EditFamily(t.family_, [&](MemHandle rec) {
           RecSetLong(rec, TAG_CHILDREN, static_cast<int32_t>(LINK_NO_CHILDREN));
           RecSetLong(rec, TAG_CHILDREN + 1, t.child_);
         });
       },
       false},
      {"PersonIsHisOwnGrandparent",
       [](WebTreeRobust& t) {
         // The child's own family is the husband's parent family.
         int32_t childFamily = FamilyNew(Person(1, "Tom", "Brown"), t.child_);
         EditFamily(childFamily, [&](MemHandle rec) { RecSetLong(rec, TAG_CHILDREN, t.husband_); });
         EditPerson(t.husband_, [&](MemHandle rec) { RecSetLong(rec, TAG_PARENTS, childFamily); });
         EditPerson(t.wife_, [&](MemHandle rec) { RecSetLong(rec, TAG_PARENTS, t.family_); });
       },
       false},
      {"MarkupAndStrayBytesInTexts",
       [](WebTreeRobust& t) {
         EditPerson(t.husband_, [&](MemHandle rec) {
           SetText(rec, TAG_FIRST_NAME, kMarkup);
           SetText(rec, TAG_LAST_NAME, kControls + "\"&<");
           DateEntry birth{};
           std::string place = kMarkup + kControls;
           RecSetEvent(rec, FIELD_BIRTH, &birth, place.c_str(), nullptr);
           SetText(rec, TAG_ADDRESS_1, kMarkup);
         });
         EditPerson(t.child_,
                    [&](MemHandle rec) { SetText(rec, TAG_LAST_NAME, "</A><A HREF=x>"); });
         // A name that reads as an address, on a name that is itself a link.
         EditPerson(t.wife_,
                    [&](MemHandle rec) { SetText(rec, TAG_FIRST_NAME, "http://x.org/\"a"); });
         EditFamily(t.family_, [&](MemHandle rec) {
           int16_t status = 0;
           MemOwned item(FamilyRecLoadCoupleItem(rec, 0, &status));
           std::string place = kMarkup + kControls;
           ItemSetPart(item.get(), 1, static_cast<int16_t>(place.size() + 1), place.c_str());
           FamilyRecPutCoupleItem(rec, 0, FIELD_MARRIAGE, item.get());
         });
         ReportJobTemplate& job = WebTreeTemplate();
         std::snprintf(job.title, sizeof job.title, "%s", kMarkup.c_str());
       },
       false},
      {"ScriptAndQuotedAddresses",
       [](WebTreeRobust& t) {
         EditPerson(t.husband_, [&](MemHandle rec) {
           SetText(rec, kTagEmail, "javascript:alert(1)");
           SetText(rec, TAG_WEB_PAGE, "www.x.org/\"><script>alert(1)</script>");
         });
         EditPerson(t.wife_, [&](MemHandle rec) {
           SetText(rec, kTagEmail, "a\"b@x.org");
           SetText(rec, TAG_WEB_PAGE, "JavaScript:alert(1)");
         });
         Cover([&](MemHandle rec) {
           SetText(rec, WEB_COVER_TAG_EMAIL, "javascript:alert(1)");
           SetText(rec, WEB_COVER_TAG_WEB_PAGE, "http://x.org/\"onmouseover=\"alert(1)");
           SetText(rec, WEB_COVER_TAG_PHONE, kMarkup);
           SetText(rec, WEB_COVER_TAG_ADDRESS, kMarkup + kControls);
         });
       },
       false},
      {"DamagedCoverRecord",
       [](WebTreeRobust&) {
         Cover([&](MemHandle rec) {
           SetText(rec, WEB_COVER_TAG_AUTHOR, std::string(3000, 'A') + kMarkup);
           SetText(rec, WEB_COVER_TAG_GRAPHIC_ON, "on"); // a text where a number goes
           RecSetBytes(rec, WEB_COVER_TAG_STYLE, 1, "\x07");
           SetText(rec, WEB_COVER_TAG_INTRO, std::string(6000, 'i') + kMarkup + kControls);
           RecSetBytes(rec, WEB_COVER_TAG_FAX, 4, "abcd"); // no NUL
           SetText(rec, WEB_COVER_TAG_EMAIL, std::string(400, 'e') + "@x.org");
         });
       },
       false},
      {"CoverGraphicOutsideTheFile",
       [](WebTreeRobust&) {
         Cover([&](MemHandle rec) {
           RecSetShort(rec, WEB_COVER_TAG_GRAPHIC_ON, 1);
           SetText(rec, WEB_COVER_TAG_GRAPHIC, "../../../etc/passwd");
         });
       },
       true},
      {"CoverGraphicMissing",
       [](WebTreeRobust& t) {
         Cover([&](MemHandle rec) {
           RecSetShort(rec, WEB_COVER_TAG_GRAPHIC_ON, 1);
           SetText(rec, WEB_COVER_TAG_GRAPHIC, t.here_ + "/none/missing.png");
         });
       },
       true},
      {"CoverGraphicBareAndOdd",
       [](WebTreeRobust&) {
         Cover([&](MemHandle rec) {
           RecSetShort(rec, WEB_COVER_TAG_GRAPHIC_ON, 1);
           SetText(rec, WEB_COVER_TAG_GRAPHIC, "..");
         });
       },
       true},
      {"StyleOfTheWrongSize",
       [](WebTreeRobust& t) { t.Style(StyleBytes("../../x.gif", 12).substr(0, 100)); }, false},
      {"StyleBackgroundClimbsOut",
       [](WebTreeRobust& t) {
         std::ofstream(t.here_ + "/x.gif") << "GIF89a";
         std::ofstream(std::string(gProgramFolder) + "/Graphics/Backg/x.gif") << "GIF89a";
         t.Style(StyleBytes("../../x.gif", 12));
       },
       false},
      {"StyleBackgroundWithoutNul",
       [](WebTreeRobust& t) {
         std::string name(32, 'b');
         name.replace(0, 5, "\"<&> ");
         t.Style(StyleBytes(name.c_str(), 32));
       },
       true},
      {"StyleOfWildValues",
       [](WebTreeRobust& t) {
         std::string bytes(sizeof(HtmlStyle), '\xFF');
         bytes[offsetof(HtmlStyle, background)] = 1; // the colour, of a code past the table
         t.Style(bytes);
       },
       false},
      {"PictureMissing",
       [](WebTreeRobust& t) {
         t.Picture(t.here_ + "/john.png");
         fs::remove(t.here_ + "/john.png");
       },
       false},
      {"PictureNotAnImage",
       [](WebTreeRobust& t) {
         t.Picture(t.here_ + "/john.png");
         std::ofstream(t.here_ + "/john.png", std::ios::trunc) << "not a picture at all";
       },
       false},
  };
  return cases;
}

TEST_P(WebTreeRobust, GivesAWellFormedSiteInsideItsFolderOrAMessage) {
  const Case& c = Cases()[std::get<0>(GetParam())];
  const int mode = std::get<1>(GetParam());
  c.build(*this);
  ASSERT_FALSE(HasFatalFailure());
  ReportJobTemplate& t = WebTreeTemplate();
  t.words[JOB_FIXED_LAYOUT] = (mode & 1) ? 1 : 0;
  t.words[JOB_PICTURES] = (mode & 2) ? 1 : 0;
  const std::set<std::string> before = FilesUnder(here_);
  MsgBoxTestReset(1);
  WinTestKeyPress(VK_RETURN);
  int16_t followUp = WebExportFamilyTree(0);
  WinTestReset();
  const fs::path root = fs::canonical(PathGetFullName(gWebFolder));
  if (followUp != OUT_AFTER_BROWSER) {
    EXPECT_TRUE(c.mayRefuse) << c.name << " refused, message " << MsgBoxLastShown();
    EXPECT_GT(MsgBoxShownCount() + ImageKitTestBoxCount(), 0)
        << "a site not made without a message";
  } else {
    EXPECT_EQ(MsgBoxShownCount(), 0) << MsgBoxLastShown();
  }
  // Nothing new outside the site.
  for (const std::string& file : FilesUnder(here_))
    if (!before.count(file)) {
      EXPECT_EQ(fs::weakly_canonical(file).string().rfind(root.string() + "/", 0), 0u) << file;
    }
  // Every page's links stay inside the site and, for a made site, resolve there.
  size_t pages = 0;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file() || e.path().extension() != ".htm") continue;
    ++pages;
    std::string html = ReadAll(e.path());
    EXPECT_EQ(Lower(html).find("<script"), std::string::npos) << e.path();
    // No control bytes but tab and line ends, and no link inside a link.
    EXPECT_EQ(html.find_first_of(std::string("\x01\x02\x1b\x7f", 4)), std::string::npos)
        << e.path();
    for (size_t at = html.find("<A "); at != std::string::npos; at = html.find("<A ", at + 1))
      EXPECT_LT(html.find("</A>", at), html.find("<A ", at + 1)) << e.path();
    for (std::string link : Links(html)) {
      std::string lower = Lower(link);
      if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 ||
          lower.rfind("mailto:", 0) == 0)
        continue;
      EXPECT_EQ(link.find(':'), std::string::npos) << e.path() << " -> " << link;
      link = link.substr(0, link.find('#'));
      if (link.empty()) continue;
      fs::path target = fs::weakly_canonical(e.path().parent_path() / link);
      EXPECT_EQ(target.string().rfind(root.string() + "/", 0), 0u) << e.path() << " -> " << link;
      if (followUp == OUT_AFTER_BROWSER) {
        EXPECT_TRUE(fs::exists(target)) << e.path() << " -> " << link;
      }
    }
  }
  if (followUp == OUT_AFTER_BROWSER) {
    EXPECT_GT(pages, 2u);
  }
  if (pages == 0 || std::system("command -v tidy >/dev/null 2>&1") != 0) return;
  std::string out = here_ + "/tidy.txt";
  std::string cmd = "find '" + root.string() + "' -name '*.htm' -exec tidy -errors -quiet {} + >'" +
                    out + "' 2>&1";
  std::system(cmd.c_str());
  std::string report = ReadAll(out);
  EXPECT_EQ(report.find("Error:"), std::string::npos) << report.substr(0, 2000);
}

std::string CaseName(const testing::TestParamInfo<std::tuple<size_t, int>>& info) {
  static const char* modes[] = {"Plain", "Sheets", "Pictures", "SheetsPictures"};
  return std::string(WebTreeRobust::Cases()[std::get<0>(info.param)].name) +
         modes[std::get<1>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(OddFiles, WebTreeRobust,
                         testing::Combine(testing::Range<size_t>(0, WebTreeRobust::Cases().size()),
                                          testing::Range(0, 4)),
                         CaseName);

} // namespace
