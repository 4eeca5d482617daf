// The switch pages of the layout dialog driven headless: each page loads a layout's switches
// into its controls and stores the user's changes back, leaving every other switch as it was
// (the Register's Miscellaneous page keeps the memo switch it has no control for).
#include "reports/report_layout_pages.h"

#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/res_strings.h"
#include "core/store.h"
#include "output/report_job.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/report_layout.h"
#include "tests/platform/dlg_test_util.h"
#include "tests/platform/win_test_util.h"
#include "tests/test_util.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dynalist.h"
#include "ui/tab_pages.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

using PageFn = int16_t (*)(WinHandle, int16_t, intptr_t);

// Fixture with one empty host dialog and one zeroed layout block. A page's controls are made on
// the host, and the block's handle goes to the page logic as its data argument, so what a page
// stores can be read back through Get().
class LayoutPages : public DlgTest {
protected:
  // The control classes are registered before the tests create page controls. A failed ASSERT here
  // makes gtest skip the test body, so the tests may take host_ as valid.
  void SetUp() override {
    DlgTest::SetUp();
    CtlRegisterClasses();
    ResDlgTemplate t = DlgTestTemplate(220, 140);
    host_ = DlgCreateIndirectParam(t, 0, Quiet, 0);
    ASSERT_NE(host_, 0u);
    layout_ = MemAlloc(sizeof(ReportLayout));
    MemLocked<ReportLayout> l(layout_);
    std::memset(l.get(), 0, sizeof(ReportLayout));
  }
  // The host window goes before the base fixture is torn down.
  void TearDown() override {
    MemFree(layout_);
    WinDestroy(host_);
    DlgTest::TearDown();
  }
  // Answers 1 to WM_INITDIALOG and 0 to other messages, which leaves those to the default dialog
  // handling. The host therefore never calls page logic itself; the tests do that.
  static intptr_t Quiet(WinHandle, uint32_t msg, WParam, LParam) { return msg == WM_INITDIALOG; }
  // Returns a copy, so the lock is released before the caller looks at the switches. The copy
  // covers the struct and not the field entries stored after it.
  ReportLayout Get() {
    MemLocked<ReportLayout> l(layout_);
    return *l.get();
  }
  // The change runs while the block is locked, so it must not keep the reference after it returns.
  void Edit(const std::function<void(ReportLayout&)>& change) {
    MemLocked<ReportLayout> l(layout_);
    change(*l.get());
  }
  // The page made, loaded, changed by clicks on the given controls and stored.
  void Run(int16_t templateId, PageFn logic, std::initializer_list<int32_t> clicks) {
    // ASSERT needs a function returning void, and a failure here leaves Run only, not the calling
    // test.
    ASSERT_EQ(TabPageCreateControls(host_, 0, static_cast<uint16_t>(templateId)), 1);
    auto data = static_cast<intptr_t>(layout_);
    logic(host_, DLG_INIT, data);
    for (int32_t id : clicks) {
      // BM_CLICK changes the button's state, but the quiet host passes nothing on. The page is
      // therefore told by hand, with the control's id in the argument that otherwise carries a
      // DLG_ code.
      WinSendMessage(DlgGetItem(host_, id), BM_CLICK, 0, 0);
      logic(host_, static_cast<int16_t>(id), data);
    }
    // Saving comes while the controls still exist, because they hold the user's choices.
    logic(host_, DLG_SAVE, data);
    EXPECT_EQ(logic(host_, DLG_DESTROY, data), DLG_DESTROY);
    // The pages share control ids such as 101, so one page's controls must go before the next
    // page's are made, or DlgGetItem could find the wrong one.
    TabPageDestroyControls(host_);
  }
  WinHandle host_ = 0;
  MemHandle layout_ = 0;
};

// Table of pages: each case starts from the same layout, clicks its controls and checks the
// switches that result. A new page needs its template number, its logic function, the ids to click
// and a check.
TEST_F(LayoutPages, EachPageStoresItsSwitches) {
  struct Case {
    const char* what;
    int16_t page;
    PageFn logic;
    std::initializer_list<int32_t> clicks;
    std::function<bool(const ReportLayout&)> expect;
  } cases[] = {
      {"sorting",
       424,
       SortingFieldsPageLogic,
       {101, 102},
       [](const ReportLayout& l) { return l.orderSwitch == 1 && l.notesLast == 1; }},
      {"field format",
       429,
       FieldFormatPageLogic,
       {101, 103},
       [](const ReportLayout& l) {
         // Control 102 is not clicked, so the places switch has to stay at its starting 0 while
         // its two neighbours turn to 1.
         return l.includeAge == 1 && l.placesOwnLine == 0 && l.excludeEmpty == 1;
       }},
      {"generation prefix",
       431,
       GenerationPrefixPageLogic,
       {100},
       [](const ReportLayout& l) { return l.generationPrefix == 1; }},
      {"register",
       432,
       RegisterMiscPageLogic,
       {101, 102},
       [](const ReportLayout& l) {
         // The memo switch was 1 before the page ran, so a page that cleared what it cannot show
         // would fail here.
         return l.childrenSwitch == 1 && l.orderSwitch == 1 && l.includeMemo == 1;
       }},
      {"parents of spouse",
       437,
       ParentsOfSpousePageLogic,
       {100, 102},
       [](const ReportLayout& l) { return l.parentDates == 1 && l.longDates == 1; }},
      {"siblings: everybody",
       445,
       IncludeSiblingsPageLogic,
       {102, 104},
       [](const ReportLayout& l) {
         // One click on 102 sets both sibling switches. The next case clicks 101 instead and gets
         // siblingsSource alone.
         return l.siblingsAll == 1 && l.siblingsSource == 1 && l.siblingFields == 1;
       }},
      {"siblings: source person",
       445,
       IncludeSiblingsPageLogic,
       {101},
       [](const ReportLayout& l) { return l.siblingsAll == 0 && l.siblingsSource == 1; }},
      {"spouses",
       446,
       IncludeSpousesPageLogic,
       {101, 102},
       [](const ReportLayout& l) { return l.spousesSource == 0 && l.spousesSiblings == 1; }},
      {"event format",
       447,
       EventFormatPageLogic,
       {100, 101},
       [](const ReportLayout& l) {
         // The memo switch starts at 1 in each case, so here a click turns it off: 1 becomes 0,
         // while includeAge goes from 0 to 1.
         return l.includeAge == 1 && l.includeMemo == 0 && l.placesOwnLine == 0;
       }},
  };
  for (const Case& c : cases) {
    Edit([](ReportLayout& l) {
      // All cases share one block, so it is cleared first; otherwise switches set by an earlier
      // page would still be on. sizeof l is the size of the struct, since l is a reference.
      std::memset(&l, 0, sizeof l);
      l.includeMemo = 1; // a Register layout's memo switch, set elsewhere
    });
    Run(c.page, c.logic, c.clicks);
    EXPECT_TRUE(c.expect(Get())) << c.what;
  }
}

// Covers the loading direction: switches in the layout decide what is checked and what is enabled.
// Nothing is saved, so the layout stays as edited.
TEST_F(LayoutPages, ControlsShowTheStoredSwitches) {
  // Both sibling switches are on, which fits two of the page's choices; the page has to show one
  // of them.
  Edit([](ReportLayout& l) {
    l.siblingsSource = 1;
    l.siblingsAll = 1;
    l.parentDates = 0;
    l.longDates = 1;
  });
  ASSERT_EQ(TabPageCreateControls(host_, 0, 445), 1);
  IncludeSiblingsPageLogic(host_, DLG_INIT, static_cast<intptr_t>(layout_));
  EXPECT_EQ(DlgIsButtonChecked(host_, 102), BST_CHECKED) << "everybody shows first";
  EXPECT_EQ(DlgIsButtonChecked(host_, 101), BST_UNCHECKED);
  TabPageDestroyControls(host_);

  // The date forms of the spouse's parents are offered only while their dates are included.
  ASSERT_EQ(TabPageCreateControls(host_, 0, 437), 1);
  auto data = static_cast<intptr_t>(layout_);
  ParentsOfSpousePageLogic(host_, DLG_INIT, data);
  // The stored date form is shown as checked even though parentDates is 0, so the choice is not
  // lost from view while it cannot be used.
  EXPECT_EQ(DlgIsButtonChecked(host_, 102), BST_CHECKED);
  EXPECT_FALSE(WinIsEnabled(DlgGetItem(host_, 101)));
  WinSendMessage(DlgGetItem(host_, 100), BM_CLICK, 0, 0);
  // The click alone changes only button 100. The date forms are enabled when the logic runs for
  // that id.
  ParentsOfSpousePageLogic(host_, 100, data);
  EXPECT_TRUE(WinIsEnabled(DlgGetItem(host_, 102)));
  // The window is shown and painted just for the picture. It goes to the KW_ARTIFACTS folder, or
  // to the current one when that is not set.
  WinShow(host_, SW_SHOW);
  WinUpdate(host_);
  const char* folder = std::getenv("KW_ARTIFACTS");
  EXPECT_TRUE(
      WinTestSaveScreenPng({host_}, std::string(folder ? folder : ".") + "/layout_page_437.png"));
  TabPageDestroyControls(host_);
}

// Checks the sample text first through the plain function and then through the page, which has to
// build the same text from the stored switches.
TEST_F(LayoutPages, TheOutlineSampleFollowsTheChoices) {
  struct Case {
    int16_t line;
    bool report, textLines;
    int16_t indent;
    bool prefix;
    int16_t outline;
    std::string text;
  } cases[] = {
      {0, true, false, 0, false, 0, "John Doe"},
      {3, true, false, 7, false, 0, "      John's Grandchild"}, // tabs: three blanks a level
      {3, true, true, 2, true, 0, "|  |  (3) John's Grandchild"},
      {3, true, false, 1, false, 2, "  1.2.1 John's Grandchild"},
      {4, true, false, 0, false, 1, "3 John's 3rd Child"},
      {1, false, true, 5, true, 2, "    (2) 1.1 John's 1st Child"}, // the chart page: four blanks
  };
  for (const Case& c : cases)
    EXPECT_EQ(LayoutOutlineSampleLine(c.line, c.report, c.textLines, c.indent, c.prefix, c.outline),
              c.text)
        << c.line << " " << c.indent << " " << c.outline;

  // orderSwitch serves as the outline style on this page: 2 gives the 1.2.1 form. With indent 7
  // and the prefix on, the sample is six blanks, (3), 1.2.1 and the name.
  Edit([](ReportLayout& l) {
    l.indent = 7;
    l.orderSwitch = 2;
    l.generationPrefix = 1;
  });
  ASSERT_EQ(TabPageCreateControls(host_, 0, 433), 1);
  auto data = static_cast<intptr_t>(layout_);
  IndentOutlinePageLogic(host_, DLG_INIT, data);
  EXPECT_EQ(DlgGetItemTextString(host_, 107), "      (3) 1.2.1 John's Grandchild");
  WinShow(host_, SW_SHOW);
  WinUpdate(host_);
  const char* folder = std::getenv("KW_ARTIFACTS");
  EXPECT_TRUE(
      WinTestSaveScreenPng({host_}, std::string(folder ? folder : ".") + "/layout_page_433.png"));
  // Saved with no control touched, the page must write back the values it loaded.
  IndentOutlinePageLogic(host_, DLG_SAVE, data);
  EXPECT_EQ(Get().indent, 7);
  EXPECT_EQ(Get().orderSwitch, 2);
  TabPageDestroyControls(host_);
}

// Needs neither dialog nor file. The result is a string resource id, or 0 for no note. The same
// setup can differ by report kind: name setup 2 on the person page gives 0 for kind 116 but 2955
// for kind 101. For kind 110, order switch 0 gives 2956 and 1 gives 0.
TEST(LayoutFieldNotes, FollowTheNameSetupAndTheFieldOrder) {
  struct Case {
    int16_t section, kind, nameSetup, orderSwitch, note;
  } cases[] = {
      {LAYOUT_PERSON, 116, 1, 0, 2954}, {LAYOUT_PERSON, 116, 4, 0, 2955},
      {LAYOUT_PERSON, 116, 2, 0, 0},    {LAYOUT_PERSON, 101, 2, 0, 2955},
      {LAYOUT_SPOUSE, 102, 0, 0, 2953}, {LAYOUT_SPOUSE, 102, 7, 0, 2955},
      {LAYOUT_SPOUSE, 103, 1, 0, 2955}, {LAYOUT_FAMILY, 116, 3, 0, 2953},
      {LAYOUT_PERSON, 110, 0, 0, 2956}, {LAYOUT_PERSON, 110, 0, 1, 0},
      {LAYOUT_FAMILY, 113, 0, 0, 2957}, {LAYOUT_CHILDREN, 111, 0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LayoutFieldPageNote(c.section, c.kind, c.nameSetup, c.orderSwitch), c.note)
        << c.section << " " << c.kind << " " << c.nameSetup;
}

// Adds what the field list pages need: an open family file, its record buffers, the field
// catalogue, and a layout filled with the default for kind 116.
class LayoutFieldPages : public LayoutPages {
protected:
  void SetUp() override {
    LayoutPages::SetUp();
    PathSpec spec;
    PathSplit(spec, (TestFolder() + "/pages.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    ASSERT_EQ(StoreOpenFile(spec, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    // The catalogue is built from the open file and has to be there before the default is parsed,
    // which turns field tags into this file's field ids.
    FieldCatalogueBuild();
    // The base fixture's block is only as large as the struct; the default also writes field
    // entries behind it.
    MemRealloc(layout_, LAYOUT_DEFAULT_BYTES);
    char name[256];
    ASSERT_EQ(LayoutParseDefault(layout_, 116, name, 0), 1);
  }
  // Undoes SetUp in reverse: the catalogue and buffers go before the file is closed, and the
  // dialog and layout last.
  void TearDown() override {
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    LayoutPages::TearDown();
  }
};

// Name setup 1 may stay only while no field is checked. Saving with one checked field turns it
// into 2; saving with none leaves it at 1.
TEST_F(LayoutFieldPages, CheckingAFieldLeavesANameSetupWithoutFields) {
  for (int16_t checked : {0, 1}) {
    // Set again on each pass, so that the second pass also starts from setup 1, whatever the first
    // one stored.
    Edit([](ReportLayout& l) { l.nameSetup = 1; });
    ASSERT_EQ(TabPageCreateControls(host_, 0, 425), 1);
    auto data = static_cast<intptr_t>(layout_);
    PersonFieldsPageLogic(host_, DLG_INIT, data);
    EXPECT_EQ(DlgGetItemTextString(host_, 101), ResString(2954));
    // The list is fetched after each DLG_INIT, because the pass before ended with DLG_DESTROY.
    MemHandle list = LayoutFieldPageList();
    ASSERT_NE(list, 0u);
    ASSERT_GT(DynaListGetCount(list), 0);
    // Each row is written, not just the first, since the default layout can bring checked fields
    // of its own. Part 2 of a row is its 16-bit checked flag.
    for (int16_t i = 0; i < DynaListGetCount(list); ++i) {
      int16_t on = i == 0 ? checked : 0;
      ItemSetPart(DynaListGetRow(list, i), 2, sizeof on, &on);
    }
    if (checked) {
      WinShow(host_, SW_SHOW);
      WinUpdate(host_);
      const char* folder = std::getenv("KW_ARTIFACTS");
      EXPECT_TRUE(WinTestSaveScreenPng({host_}, std::string(folder ? folder : ".") +
                                                    "/layout_page_425.png"));
    }
    PersonFieldsPageLogic(host_, DLG_SAVE, data);
    EXPECT_EQ(PersonFieldsPageLogic(host_, DLG_DESTROY, data), DLG_DESTROY);
    TabPageDestroyControls(host_);
    EXPECT_EQ(Get().nameSetup, checked ? 2 : 1) << checked;
  }
}

TEST_F(LayoutFieldPages, ReportChecksNeedDirectLinesAndMarkedPeople) {
  ASSERT_EQ(TabPageCreateControls(host_, 0, 446), 1); // three check boxes to stand for them
  // Both words ask for their box to be checked, so a box that ends up unchecked or disabled is due
  // to the family and not to the template.
  ReportJobTemplate t{};
  t.words[14] = 1;
  t.words[15] = 1;
  int32_t a = PersonNew(1), b = PersonNew(2);
  // A couple without children, so no direct line can run through the family.
  int32_t family = FamilyNew(a, b);
  ASSERT_GT(family, 0);
  ListSetFlag(REC_PERSON, a, 1, 1);
  FamilyInitReportChecks(host_, family, 100, 101, t);
  EXPECT_FALSE(WinIsEnabled(DlgGetItem(host_, 100))) << "no direct-line child";
  EXPECT_EQ(DlgIsButtonChecked(host_, 100), BST_UNCHECKED);
  EXPECT_FALSE(WinIsEnabled(DlgGetItem(host_, 101))) << "one marked person is not enough";
  ListSetFlag(REC_PERSON, b, 1, 1);
  // Passing 0 in place of the first id leaves that box out; only the marked people matter now.
  FamilyInitReportChecks(host_, family, 0, 101, t);
  EXPECT_TRUE(WinIsEnabled(DlgGetItem(host_, 101)));
  EXPECT_EQ(DlgIsButtonChecked(host_, 101), BST_CHECKED);
  TabPageDestroyControls(host_);

  // The web tree's person fields keep the age switch.
  ASSERT_EQ(TabPageCreateControls(host_, 0, 435), 1);
  auto data = static_cast<intptr_t>(layout_);
  WebPersonFieldsPageLogic(host_, DLG_INIT, data);
  EXPECT_GT(DynaListGetCount(LayoutFieldPageList()), 0);
  WinSendMessage(DlgGetItem(host_, 102), BM_CLICK, 0, 0);
  // The click on 102 was not passed to the logic this time, so saving has to read the state from
  // the button itself.
  WebPersonFieldsPageLogic(host_, DLG_SAVE, data);
  EXPECT_EQ(WebPersonFieldsPageLogic(host_, DLG_DESTROY, data), DLG_DESTROY);
  TabPageDestroyControls(host_);
  EXPECT_EQ(Get().includeAge, 1);
}

} // namespace
