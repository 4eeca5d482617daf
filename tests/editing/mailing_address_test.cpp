// Mailing addresses over a small family file built by the test: which records have the chosen
// data, the address list and its dialog, the Mailing Address dialog's tabs, Save, UPPERCASE and
// Cancel, and the report's lines with separators, quotes and the dividing line.
#include "editing/mailing_address.h"

#include "core/family_file.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_tags.h"
#include "core/services/messages.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "editing/edit_dialogs.h"
#include "output/out_pending.h"
#include "output/report_job.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "reports/address_report.h"
#include "tests/output/out_capture.h"
#include "tests/test_util.h"
#include "tools/id_list.h"
#include "tools/list_view.h"
#include "tools/name_index.h"
#include "tools/prev_lists.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/gattab.h"
#include "ui/services/dialog_logic.h"
#include "ui/services/pick_services.h"
#include "ui/sys_palette.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Step = std::function<void(WinHandle)>;
void RunFrom(std::shared_ptr<std::vector<Step>> steps, size_t i) {
  if (i >= steps->size()) return;
  WinTestCall([steps, i] {
    WinHandle active = WinGetActive();
    if (!active || !WinIsVisible(active)) return RunFrom(steps, i);
    (*steps)[i](active);
    RunFrom(steps, i + 1);
  });
}
void Steps(std::vector<Step> steps) {
  RunFrom(std::make_shared<std::vector<Step>>(std::move(steps)), 0);
}

std::string Artifacts() {
  const char* dir = std::getenv("KW_ARTIFACTS");
  return dir ? dir : TestFolder();
}

std::string FieldText(WinHandle dlg, int16_t id) {
  char text[300] = "";
  DlgGetItemText(dlg, id, text, sizeof text);
  return text;
}

class Addresses : public testing::Test {
protected:
  void SetUp() override {
    std::memcpy(savedSettings_, gFileSettings, FS_SIZE);
    WinTestReset();
    MsgBoxTestReset(1);
    CtlRegisterClasses();
    if (!gPalette) SysCreatePalette();
    if (!gDialogBoldFont) gDialogBoldFont = boldMade_ = CtlCreateFont(102);
    folder_ = TestFolder();
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", folder_.c_str());
    PathSplit(spec_, (folder_ + "/family.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec_, 1), 0);
    ASSERT_EQ(StoreOpenFile(spec_, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    IndexLoad();
    PrevListInit();
    EditingInstallDialogLogic();
    AddressReportInstallDialogLogic();
  }
  void TearDown() override {
    DlgLogicRemoveAll();
    IndexFree();
    RecBuffersFree();
    StoreCloseFile();
    gProgramFolder[0] = '\0';
    WinTestReset();
    MsgBoxTestReset(1);
    if (boldMade_) {
      GdiDeleteObject(boldMade_);
      gDialogBoldFont = boldMade_ = 0;
    }
    std::memcpy(gFileSettings, savedSettings_, FS_SIZE);
  }

  static int32_t Person(const char* first, const char* last, int16_t sex = 1) {
    int32_t id = PersonNew(sex);
    Set(REC_PERSON, id, TAG_FIRST_NAME, first);
    Set(REC_PERSON, id, TAG_LAST_NAME, last);
    IndexUpdatePerson(id);
    return id;
  }
  static void Set(int16_t type, int32_t id, int16_t tag, const std::string& text) {
    MemOwned rec(MemAlloc(100));
    ASSERT_EQ(ListReadRecord(type, rec.get(), id), 0);
    std::string copy = text;
    RecSetString(rec.get(), tag, copy.data());
    ASSERT_EQ(ListWriteRecord(type, rec.get()), 0);
  }
  static std::string Get(int16_t type, int32_t id, int16_t tag) {
    MemOwned rec(MemAlloc(100));
    ListReadRecord(type, rec.get(), id);
    char text[300] = {};
    RecGetString(rec.get(), tag, text, 255);
    return text;
  }
  static std::vector<uint32_t> Entries(MemHandle list) {
    std::vector<uint32_t> out;
    for (int32_t i = 0; i < IdListGetCount(list); ++i)
      out.push_back(IdListGetAt(list, i));
    return out;
  }
  static void Lines(std::initializer_list<uint16_t> lines, int16_t separator, bool quotes,
                    bool empty = false) {
    AddressReportSettings s{};
    s.kind = ADDRESS_LIST_KIND;
    s.separator = separator;
    s.quotes = quotes;
    s.includeEmpty = empty;
    size_t i = 0;
    for (uint16_t l : lines)
      s.lines[i++] = l;
    AddressReportPutSettings(s);
  }
  static std::string Written(int16_t type, int32_t id) {
    MemOwned rec(MemAlloc(100));
    ListReadRecord(type, rec.get(), id);
    return Capture(OUT_TEXT_FILE, [&] { AddressReportWriteRecord(rec.get()); });
  }

  uint8_t savedSettings_[FS_SIZE];
  std::string folder_;
  PathSpec spec_{};
  uint32_t boldMade_ = 0;
};

constexpr uint16_t On(int16_t v) {
  return static_cast<uint16_t>(v | ADDRESS_LINE_ON);
}

} // namespace

TEST_F(Addresses, EachChoiceLooksForItsOwnDataAndTheNameLineAloneIsNone) {
  struct Case {
    int16_t tag;
    bool any, mailing, phone, fax, email, web;
  } cases[] = {
      {82, false, false, false, false, false, false}, {83, true, true, false, false, false, false},
      {85, true, true, false, false, false, false},   {86, true, false, true, false, false, false},
      {87, true, false, false, true, false, false},   {88, true, false, false, false, true, false},
      {89, true, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    MemOwned rec(MemAlloc(64));
    RecClear(rec.get());
    std::string text = "x";
    RecSetString(rec.get(), c.tag, text.data());
    const bool want[] = {c.any, c.mailing, c.phone, c.fax, c.email, c.web};
    for (int16_t choice = 0; choice < 6; ++choice)
      EXPECT_EQ(AddressHasField(rec.get(), choice), want[choice] ? 1 : 0) << c.tag << choice;
  }
}

TEST_F(Addresses, TheListHoldsPeopleAndFamiliesInNameOrderAndMarkedOnlyGoesByThePartners) {
  int32_t zoe = Person("Zoe", "Young", 2), adam = Person("Adam", "Baker");
  int32_t nameOnly = Person("Carl", "Cole"), wife = Person("Eve", "Dale", 2);
  Set(REC_PERSON, zoe, 83, "1 High Street");
  Set(REC_PERSON, adam, 86, "555");
  Set(REC_PERSON, nameOnly, 82, "Carl Cole");
  int32_t family = FamilyNew(0, wife);
  Set(REC_FAMILY, family, 84, "2 Low Road");
  MemOwned list(AddressBuildList());
  ASSERT_TRUE(list);
  EXPECT_EQ(Entries(list.get()),
            (std::vector<uint32_t>{static_cast<uint32_t>(adam), ADDRESS_FAMILY_BIT | family,
                                   static_cast<uint32_t>(zoe)}));

  SettingsSetLong(FS_OFF_ADDRESS_MARKED, 1);
  ListSetFlag(REC_PERSON, wife, 1, 1);
  MemOwned marked(AddressBuildList());
  ASSERT_TRUE(marked);
  EXPECT_EQ(Entries(marked.get()), (std::vector<uint32_t>{ADDRESS_FAMILY_BIT | family}));

  SettingsSetShort(FS_OFF_ADDRESS_CHOICE, ADDRESS_WEB);
  EXPECT_EQ(AddressBuildList(), 0u);
  EXPECT_EQ(MsgBoxLastShown(), 14);
}

TEST_F(Addresses, TheListDialogSavesPreviousListFourOrStaysWhenNothingIsFound) {
  int32_t a = Person("Ann", "Gray", 2);
  Set(REC_PERSON, a, 88, "ann@example.org");
  SettingsSetShort(FS_OFF_ADDRESS_CHOICE, ADDRESS_EMAIL);
  std::string all;
  bool previousOn = true;
  Steps({[&](WinHandle dlg) {
    all = DlgGetItemTextString(dlg, 100);
    previousOn = WinIsEnabled(DlgGetItem(dlg, 104));
    DlgSendItemMessage(dlg, IDOK, BM_CLICK, 0, 0);
  }});
  EXPECT_EQ(ShowMailingAddressesDlg(), 55);
  EXPECT_EQ(all, "All Individuals (1)");
  EXPECT_FALSE(previousOn);
  MemOwned saved(PrevListLoad(ADDRESS_PREV_LIST, nullptr));
  ASSERT_TRUE(saved);
  EXPECT_EQ(Entries(saved.get()), (std::vector<uint32_t>{static_cast<uint32_t>(a)}));

  SettingsSetShort(FS_OFF_ADDRESS_CHOICE, ADDRESS_FAX);
  int32_t shown = 0;
  Steps({[&](WinHandle dlg) {
           DlgSendItemMessage(dlg, IDOK, BM_CLICK, 0, 0); // no fax anywhere: message 14
           shown = MsgBoxLastShown();
           WinSetActive(dlg);
         },
         [&](WinHandle dlg) { DlgSendItemMessage(dlg, IDCANCEL, BM_CLICK, 0, 0); }});
  EXPECT_EQ(ShowMailingAddressesDlg(), IDCANCEL);
  EXPECT_EQ(shown, 14);
}

TEST_F(Addresses, AFamilyWithoutHusbandShowsTheWifesTabAndSaveWritesHerBlock) {
  int32_t wife = Person("Mary", "Hart", 2);
  int32_t family = FamilyNew(0, wife);
  std::vector<std::string> captions;
  std::string nameLine, idText;
  Steps({[&](WinHandle dlg) {
    WinHandle strip = DlgGetItem(dlg, 100);
    {
      MemLocked<GatTabTable> t(GatTabGetTable(strip));
      for (int16_t i = 0; i < t->count; ++i)
        captions.push_back(t->entries[i].caption);
    }
    GatTabSetSel(strip, 1);
    WinSendMessage(dlg, WM_COMMAND, 100, 0);
    nameLine = FieldText(dlg, 102); // filled in from her name
    idText = DlgGetItemTextString(dlg, 110);
    DlgSetItemText(dlg, 103, "3 Mill Lane");
    DlgSetItemText(dlg, 108, "Mary@Example.org");
    DlgSetButtonOn(dlg, 114, true);
    WinSaveScreenshot(dlg, Artifacts() + "/mailing_address.png");
    DlgSendItemMessage(dlg, IDOK, BM_CLICK, 0, 0);
  }});
  EXPECT_EQ(ShowMailingAddressDlg(family), IDOK);
  EXPECT_EQ(captions, (std::vector<std::string>{"Family", "Mary"}));
  EXPECT_EQ(nameLine, "Mary Hart");
  EXPECT_EQ(idText, "Person ID: " + std::to_string(wife));
  EXPECT_EQ(Get(REC_PERSON, wife, 82), "MARY HART");
  EXPECT_EQ(Get(REC_PERSON, wife, 83), "3 MILL LANE");
  EXPECT_EQ(Get(REC_PERSON, wife, 88), "Mary@Example.org"); // addresses keep their case
  EXPECT_EQ(SettingsGetLong(FS_OFF_ADDRESS_UPPERCASE), 1);
}

TEST_F(Addresses, CancelLeavesTheRecordsButKeepsTheCheckBoxes) {
  int32_t h = Person("John", "Hart"), w = Person("Mary", "Hart", 2);
  int32_t family = FamilyNew(h, w);
  Set(REC_PERSON, w, 83, "3 Mill Lane");
  int32_t tabs = 0, shownFirst = -1;
  Steps({[&](WinHandle dlg) {
    WinHandle strip = DlgGetItem(dlg, 100);
    {
      MemLocked<GatTabTable> t(GatTabGetTable(strip));
      tabs = t->count;
    }
    shownFirst = GatTabGetSel(strip); // the first entry with an address: the wife
    DlgSetItemText(dlg, 103, "changed");
    DlgSetButtonOn(dlg, 113, true);
    DlgSendItemMessage(dlg, IDCANCEL, BM_CLICK, 0, 0);
  }});
  EXPECT_EQ(ShowMailingAddressDlg(family), IDCANCEL);
  EXPECT_EQ(tabs, 3);
  EXPECT_EQ(shownFirst, 2);
  EXPECT_EQ(Get(REC_PERSON, w, 83), "3 Mill Lane");
  EXPECT_EQ(Get(REC_PERSON, h, 82), "");
  EXPECT_EQ(Get(REC_FAMILY, family, 82), "");
  EXPECT_EQ(SettingsGetLong(FS_OFF_ADDRESS_INITIAL_CAPS), 1);
}

TEST_F(Addresses, TheReportWritesTheChosenLinesWithSeparatorsQuotesAndTheDividingLine) {
  int32_t p = Person("Ann", "Gray", 2);
  Set(REC_PERSON, p, 82, "Ann \"Nan\" Gray");
  Set(REC_PERSON, p, 83, "1 High Street");
  Set(REC_PERSON, p, 86, "555");
  struct Case {
    std::vector<uint16_t> lines;
    int16_t separator;
    bool quotes, empty;
    std::string want;
  } cases[] = {
      {{On(82), On(83), On(84), On(86)},
       ADDRESS_SEP_COMMA,
       true,
       false,
       "\"Ann \"\"Nan\"\" Gray\",\"1 High Street\",\"555\""},
      {{On(82), On(84), On(86)}, ADDRESS_SEP_TAB, false, true, "Ann \"Nan\" Gray\t\t555"},
      {{On(83), 86, On(82)}, ADDRESS_SEP_COMMA, false, false, "1 High Street,Ann \"Nan\" Gray"},
      {{On(89)}, ADDRESS_SEP_COMMA, false, false, ""},
  };
  for (const Case& c : cases) {
    AddressReportSettings s{};
    s.separator = c.separator;
    s.quotes = c.quotes;
    s.includeEmpty = c.empty;
    for (size_t i = 0; i < c.lines.size(); ++i)
      s.lines[i] = c.lines[i];
    AddressReportPutSettings(s);
    std::string out = Written(REC_PERSON, p);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
      out.pop_back();
    EXPECT_EQ(out, c.want);
  }
  // A dividing line first: a line break and the divider, then the fields with no separator
  // in front of the first.
  Lines({On(ADDRESS_LINE_DIVIDER), On(82), On(83)}, ADDRESS_SEP_COMMA, false);
  std::string divided = Written(REC_PERSON, p);
  size_t name = divided.find("Ann");
  ASSERT_NE(name, std::string::npos);
  EXPECT_GT(name, 1u);
  EXPECT_NE(divided[name - 1], ',');
  EXPECT_NE(divided.find("Ann \"Nan\" Gray,1 High Street"), std::string::npos) << divided;
}

TEST_F(Addresses, TheReportDialogWritesTheListAsAFile) {
  int32_t a = Person("Ann", "Gray", 2), b = Person("Bob", "Hill");
  Set(REC_PERSON, a, 83, "1 High Street");
  Set(REC_PERSON, b, 83, "2 Low Road");
  MemOwned list(AddressBuildList());
  ASSERT_TRUE(list);
  MemHandle model = ListViewCreate(0, 0, 0, 0, 0);
  ASSERT_TRUE(model);
  ListViewSetIdList(model, list.release());
  Lines({On(83), 82}, ADDRESS_SEP_NEW_LINE, false);
  const std::string reports = folder_ + "/reports";
  std::filesystem::create_directories(reports);
  std::snprintf(gReportFolder, sizeof gReportFolder, "%s", reports.c_str());
  PickListServices pick;
  pick.wordProcessorPath = [] { return "/bin/sh"; }; // a program that is there
  PickListInstallServices(pick);
  std::vector<std::string> order;
  Steps({[&](WinHandle dlg) {
    MemHandle grid = DynaListGetHandle(dlg, 100);
    for (int16_t r = 0; r < DynaListGetCount(grid); ++r)
      order.push_back(std::to_string(ItemGetId(DynaListGetRow(grid, r))));
    DlgSetButtonOn(dlg, 104, true);
    DlgSetItemText(dlg, 106, "Christmas Cards");
    WinSaveScreenshot(dlg, Artifacts() + "/mailing_address_report.png");
    DlgSendItemMessage(dlg, IDOK, BM_CLICK, 0, 0);
  }});
  AddressReportSettings s = AddressReportGetSettings();
  s.destination = OUT_WORDPROC;
  AddressReportPutSettings(s);
  EXPECT_EQ(ShowMailingAddressReportDlg(static_cast<intptr_t>(model)), OUT_AFTER_WORDPROC);
  gReportFolder[0] = '\0';
  PickListInstallServices({});
  ListViewDestroy(model);
  EXPECT_EQ(order[0], "83");
  EXPECT_EQ(order[1], "82");
  std::string printed;
  for (auto& e : std::filesystem::directory_iterator(reports))
    printed = ReadFileBytes(e.path().string());
  size_t title = printed.find("Christmas Cards"), first = printed.find("1 High Street"),
         second = printed.find("2 Low Road");
  EXPECT_NE(title, std::string::npos) << printed;
  EXPECT_LT(title, first);
  EXPECT_LT(first, second);
  EXPECT_EQ(printed.find("Ann Gray"), std::string::npos); // the name line was not ticked
  s = AddressReportGetSettings();
  EXPECT_STREQ(s.title, "Christmas Cards");
  EXPECT_EQ(s.includeTitle, 1);
}
