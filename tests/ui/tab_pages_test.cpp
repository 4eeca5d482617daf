// Tabbed dialogs for real: a host shown through its shell with a GATTAB strip, pages built
// from compiled page templates, switched by clicks on the strip and by Ctrl+digit, the page
// logic hearing the dialog codes in order, DLG_SAVE keeping the old page's values, a tabbed
// dialog opened from a page, and the strip's own tab sets, selection and drawing.
#include "ui/tab_pages.h"

#include "core/item_block.h"
#include "core/settings_block.h"
#include "platform/dlg.h"
#include "platform/resource.h"
#include "platform/win.h"
#include "tests/platform/dlg_test_util.h"
#include "tests/platform/gdi_pixels.h"
#include "tests/platform/win_test_util.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/gattab.h"
#include "ui/services/page_logic.h"
#include "ui/sys_palette.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---- The working block of the test hosts and what their pages heard

struct Work {
  std::string givenNames = "Ada";
  int16_t innerResult = -1;
};

struct PageCall {
  int16_t page, code;
  bool operator==(const PageCall&) const = default;
};
std::vector<PageCall> gPageCalls;
std::vector<int16_t> gTabSeen; // the host's selector commands: the tab index they carried

constexpr int32_t kOuterStrip = 23, kInnerStrip = 20;

// A page logic for every page: the Name page shows and keeps the given names, its check box
// (control 103) opens the Dates dialog from inside the page; every page gives up its controls.
int16_t TestPage(int16_t page, WinHandle host, int16_t code, intptr_t data) {
  gPageCalls.push_back(PageCall{page, code});
  Work* work = reinterpret_cast<Work*>(data);
  if (page == 400 && work) {
    if (code == DLG_INIT) DlgSetItemText(host, 101, work->givenNames);
    if (code == DLG_SAVE) work->givenNames = DlgGetItemTextString(host, 101);
    if (code == 103) work->innerResult = ShowDatesDlg();
  }
  return code == DLG_DESTROY ? DLG_DESTROY : 0;
}
template <int16_t P> int16_t Page(WinHandle host, int16_t code, intptr_t data) {
  return TestPage(P, host, code, data);
}

// A host logic in the calling order tabbed dialogs keep.
int16_t Host(WinHandle w, int16_t code, int16_t strip, int16_t set, int16_t first, intptr_t data,
             bool nested) {
  switch (code) {
  case DLG_PREPARE:
  case DLG_FINISH: return 0;
  case DLG_INIT:
    if (nested) TabPageDispatch(w, PAGE_SAVE_STATE, strip, data);
    GatTabLoadTabs(w, strip, set, first);
    TabPageDispatch(w, DLG_INIT, strip, data);
    return 0;
  case DLG_REFRESH: TabPageDispatch(w, DLG_REFRESH, strip, data); return 0;
  case DLG_DESTROY:
    TabPageDispatch(w, DLG_DESTROY, strip, data);
    if (nested) {
      TabPageDispatch(w, PAGE_RESET, strip, data);
      TabPageDispatch(w, PAGE_RESTORE_STATE, strip, data);
    }
    return 0;
  case IDOK: TabPageDispatch(w, DLG_SAVE, strip, data); return IDOK;
  case IDCANCEL: return IDCANCEL;
  default: break;
  }
  if (code == strip) {
    TabPageDispatch(w, DLG_SAVE, strip, data);
    TabPageDispatch(w, DLG_DESTROY, strip, data);
    TabPageDispatch(w, DLG_INIT, strip, data);
    return DLG_REFRESH;
  }
  return TabPageDispatch(w, code, strip, data);
}

intptr_t gOuterData;
int16_t EditPersonHost(WinHandle w, int16_t code, const DlgLogicArgs& args) {
  if (code == DLG_INIT) gOuterData = args.b;
  return Host(w, code, kOuterStrip, 1, 400, gOuterData, false);
}
int16_t DatesHost(WinHandle w, int16_t code, const DlgLogicArgs&) {
  return Host(w, code, kInnerStrip, 23, 475, 0, true);
}

intptr_t QuietProc(WinHandle, uint32_t msg, WParam, LParam) {
  return msg == WM_INITDIALOG;
}

ResDlgTemplate HostTemplate(int16_t strip, const char* title) {
  ResDlgTemplate t = DlgTestTemplate(460, 160);
  t.title = title;
  t.items.push_back(DlgTestItem("GATTAB", 0, strip, 4, 4, 452, 16));
  t.items.push_back(DlgTestItem("NEWSTATIC", 0, 30, 8, 140, 200, 10, "Person 7"));
  t.items.push_back(DlgTestItem("RWBUTT", WS_TABSTOP, IDOK, 340, 140, 50, 14, "OK"));
  t.items.push_back(DlgTestItem("RWBUTT", WS_TABSTOP, IDCANCEL, 400, 140, 50, 14, "Cancel"));
  return t;
}

// Page templates 400 to 476 belong to the features; the tests build them from their own.
void UseTemplate(uint16_t page, uint16_t testTemplate) {
  TabPageTestTemplate(page, ResFindRaw(RT_DIALOG, testTemplate));
}

class TabPages : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    CtlRegisterClasses();
    if (!gPalette) SysCreatePalette();
    TabPageTestReset();
    gPageCalls.clear();
    gTabSeen.clear();
    DlgLogicInstall(194, EditPersonHost);
    DlgLogicInstall(135, DatesHost);
    DlgShellTestTemplate(194, &outer_);
    DlgShellTestTemplate(135, &inner_);
    UseTemplate(400, 9401);
    UseTemplate(402, 9402);
    UseTemplate(403, 9403);
    UseTemplate(475, 9402);
    UseTemplate(476, 9403);
    for (int16_t p : {400, 401, 402, 403, 404})
      PageLogicInstall(p, nullptr);
    PageLogicInstall(400, Page<400>);
    PageLogicInstall(401, Page<401>);
    PageLogicInstall(402, Page<402>);
    PageLogicInstall(403, Page<403>);
    PageLogicInstall(404, Page<404>);
    PageLogicInstall(475, Page<475>);
    PageLogicInstall(476, Page<476>);
  }
  void TearDown() override {
    DlgLogicRemoveAll();
    PageLogicRemoveAll();
    DlgShellTestTemplate(194, nullptr);
    DlgShellTestTemplate(135, nullptr);
    SettingsSetShort(FS_OFF_SHOW_SOURCE_CITATIONS, 0);
    TabPageTestReset();
    WinTestReset();
  }
  ResDlgTemplate outer_ = HostTemplate(kOuterStrip, "Edit Person");
  ResDlgTemplate inner_ = HostTemplate(kInnerStrip, "Dates");
};

WinHandle Active() {
  return WinGetActive();
}
WinHandle Strip(WinHandle dlg, int32_t id) {
  return DlgGetItem(dlg, id);
}

// A test script: each step runs when the input queued by the steps before it has been
// delivered, so that clicks and keys happen in the order written.
using Step = std::function<void()>;
void RunSteps(std::vector<Step> steps, size_t at = 0) {
  if (at >= steps.size()) return;
  WinTestCall([steps, at] {
    steps[at]();
    RunSteps(steps, at + 1);
  });
}

// A click on tab index of the active dialog's strip (x from the tab's left edge).
Step TabClick(int32_t stripId, int16_t index, int32_t dx = 10) {
  return [=] {
    WinHandle strip = Strip(Active(), stripId);
    MemLocked<GatTabTable> t(GatTabGetTable(strip));
    int32_t x = t->left + index * (t->width + t->gap) + dx;
    WinTestClick(strip, x, 12);
  };
}
Step CtrlDigit(char digit) {
  return [=] {
    WinTestKey(VK_CONTROL, true);
    WinTestKeyPress(digit);
    WinTestKey(VK_CONTROL, false);
  };
}
Step Button(int32_t id) {
  return [=] {
    WinHandle dlg = Active();
    WinRect r;
    WinGetWindowRect(DlgGetItem(dlg, id), &r);
    WinPoint p{r.left + 5, r.top + 5};
    WinScreenToClient(dlg, &p);
    WinTestClick(dlg, p.x, p.y);
  };
}

// The page calls without the page's control notifications.
std::vector<PageCall> ProtocolCalls() {
  std::vector<PageCall> out;
  for (const PageCall& c : gPageCalls)
    if (c.code >= DLG_INIT) out.push_back(c);
  return out;
}

bool Has(WinHandle dlg, int32_t id) {
  return DlgGetItem(dlg, id) != 0;
}

std::string Artifact(const char* name) {
  const char* artifacts = std::getenv("KW_ARTIFACTS");
  std::string folder = artifacts ? artifacts : ".";
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}

TEST_F(TabPages, ClicksAndCtrlDigitsSwitchPagesSavingTheOldOne) {
  Work work;
  constexpr int16_t I = DLG_INIT, R = DLG_REFRESH, S = DLG_SAVE, D = DLG_DESTROY;
  RunSteps({
      [] {
        WinHandle dlg = Active();
        EXPECT_EQ(TabPageCurrent(), 400);
        EXPECT_EQ(DlgGetItemTextString(dlg, 101), "Ada");
        for (int32_t id : {101, 102, 103, kOuterStrip, 30, IDOK, IDCANCEL})
          EXPECT_TRUE(Has(dlg, id));
        EXPECT_EQ(DlgGetItemTextString(dlg, 30), "Person 7");
        WinSetFocus(DlgGetItem(dlg, 101));
        DlgSendItemMessage(dlg, 101, EM_SETSEL, 0, -1);
        WinTestText("Grace");
      },
      TabClick(kOuterStrip, 1), // Events
      [&] {
        WinHandle dlg = Active();
        EXPECT_EQ(work.givenNames, "Grace"); // the Name page was saved before it went
        EXPECT_EQ(TabPageCurrent(), 402);
        EXPECT_EQ(GatTabGetSel(Strip(dlg, kOuterStrip)), 402);
        for (int32_t id : {101, 102, 103})
          EXPECT_FALSE(Has(dlg, id));
        for (int32_t id : {110, 111, 112, kOuterStrip, 30, IDOK, IDCANCEL})
          EXPECT_TRUE(Has(dlg, id));
      },
      TabClick(kOuterStrip, 1),     // the selected tab: nothing
      TabClick(kOuterStrip, 1, 90), // the gap after it: nothing
      CtrlDigit('3'),               // Facts
      [] {
        WinHandle dlg = Active();
        EXPECT_EQ(TabPageCurrent(), 403);
        EXPECT_EQ(DlgGetItemTextString(dlg, 120), "Notes on the family of Ren\xE9 Mu\xF1oz");
        EXPECT_TRUE(WinSaveScreenshot(dlg, Artifact("tabbed_dialog.png")));
      },
      CtrlDigit('3'), // already there: nothing
      CtrlDigit('8'), // no eighth tab: consumed, nothing
      CtrlDigit('1'), // back to Name, which shows the saved names
      [] { EXPECT_EQ(DlgGetItemTextString(Active(), 101), "Grace"); },
      Button(IDOK),
  });
  EXPECT_EQ(ShowEditPersonDlg(7, reinterpret_cast<intptr_t>(&work), 0), IDOK);

  const std::vector<PageCall> expected = {
      {400, I},                               // shown (Edit Person has no first refresh)
      {400, S}, {400, D}, {402, I}, {402, R}, // clicked to Events
      {402, S}, {402, D}, {403, I}, {403, R}, // Ctrl+3
      {403, S}, {403, D}, {400, I}, {400, R}, // Ctrl+1
      {400, S},                               // OK
      {400, D},                               // the dialog goes
  };
  EXPECT_EQ(ProtocolCalls(), expected);
  EXPECT_EQ(TabPageCurrent(), 0);
}

TEST_F(TabPages, CommandsOfThePageReachItsLogic) {
  RunSteps({TabClick(kOuterStrip, 1), Button(112), Button(IDCANCEL)});
  Work work;
  EXPECT_EQ(ShowEditPersonDlg(7, reinterpret_cast<intptr_t>(&work), 0), IDCANCEL);
  bool heard = false;
  for (const PageCall& c : gPageCalls)
    heard |= c == PageCall{402, 112};
  EXPECT_TRUE(heard);
}

// A tabbed dialog opened from a page: Ctrl+digit goes to the inner strip while it is open and
// to the outer one again after it; the outer dialog's later codes reach its own page.
TEST_F(TabPages, TabbedDialogOpenedFromAPageKeepsTheOuterPageState) {
  Work work;
  RunSteps({
      Button(103), // the Name page's check box opens the Dates dialog
      [] {
        EXPECT_EQ(TabPageCurrent(), 475);
        EXPECT_TRUE(Has(Active(), 111));
      },
      CtrlDigit('2'),
      [] {
        EXPECT_EQ(TabPageCurrent(), 476);
        EXPECT_EQ(GatTabGetSel(Strip(Active(), kInnerStrip)), 476);
      },
      Button(IDOK),
      [] {
        WinHandle outer = Active();
        EXPECT_EQ(TabPageCurrent(), 400);
        EXPECT_TRUE(Has(outer, 101));
        EXPECT_EQ(GatTabGetSel(Strip(outer, kOuterStrip)), 400);
      },
      CtrlDigit('2'),
      [] { EXPECT_EQ(TabPageCurrent(), 402); },
      Button(IDOK),
  });
  EXPECT_EQ(ShowEditPersonDlg(7, reinterpret_cast<intptr_t>(&work), 0), IDOK);
  EXPECT_EQ(work.innerResult, IDOK);
  // The outer Name page was saved once, when the outer dialog changed pages.
  int saves400 = 0;
  for (const PageCall& c : gPageCalls)
    saves400 += c == PageCall{400, DLG_SAVE};
  EXPECT_EQ(saves400, 1);
  EXPECT_FALSE(TabPageListMode());
}

TEST_F(TabPages, SourceCitationFormsKeepTheirTabsPageNumber) {
  SettingsSetShort(FS_OFF_SHOW_SOURCE_CITATIONS, 1);
  UseTemplate(410, 9403);
  RunSteps({
      [] {
        WinHandle dlg = Active();
        EXPECT_TRUE(Has(dlg, 121)); // template 410's controls
        EXPECT_FALSE(Has(dlg, 101));
        EXPECT_EQ(TabPageCurrent(), 400);
      },
      Button(IDCANCEL),
  });
  EXPECT_EQ(ShowEditPersonDlg(7, 0, 0), IDCANCEL);
  ASSERT_FALSE(gPageCalls.empty());
  EXPECT_EQ(gPageCalls.front(), (PageCall{400, DLG_INIT}));
}

// A host whose pages are chosen in a grid list of page names (list mode).
TEST_F(TabPages, AGridListOfPageNamesChoosesThePages) {
  ResDlgTemplate t = DlgTestTemplate(460, 160);
  t.items.push_back(DlgTestItem("DYNALIST", WS_BORDER, 10, 4, 4, 80, 120));
  t.items.push_back(DlgTestItem("RWBUTT", WS_TABSTOP, IDOK, 340, 140, 50, 14, "OK"));
  WinHandle host = DlgCreateIndirectParam(t, 0, QuietProc, 0);
  ASSERT_NE(host, 0u);
  MemHandle list = DynaListCreate(host, 10, 10, 0);
  ASSERT_NE(list, 0u);
  for (auto [page, name] : {std::pair<int16_t, const char*>{402, "Events"}, {403, "Facts"}}) {
    MemHandle row = ItemNew(1, page);
    ItemSetPart(row, 0, static_cast<int16_t>(std::strlen(name) + 1), name);
    ASSERT_GE(DynaListInsertRow(list, row, -1), 0);
  }
  EXPECT_EQ(TabPageDispatch(host, PAGE_RESET_LIST, 10, 0), 0);
  DynaListSetSel(list, -1);
  EXPECT_EQ(TabPageDispatch(host, DLG_INIT, 10, 0), 0); // no row selected: no page
  EXPECT_FALSE(Has(host, 111));
  DynaListSetSel(list, 0);
  TabPageDispatch(host, DLG_INIT, 10, 0);
  EXPECT_TRUE(Has(host, 111));
  DynaListSetSel(list, 1);
  TabPageDispatch(host, DLG_SAVE, 10, 0);
  TabPageDispatch(host, DLG_DESTROY, 10, 0);
  TabPageDispatch(host, DLG_INIT, 10, 0);
  EXPECT_FALSE(Has(host, 111));
  EXPECT_TRUE(Has(host, 121) && Has(host, 10) && Has(host, IDOK));
  TabPageDispatch(host, DLG_DESTROY, 10, 0);
  TabPageDispatch(host, PAGE_RESET, 10, 0);
  EXPECT_FALSE(TabPageListMode());
  EXPECT_EQ(ProtocolCalls(), (std::vector<PageCall>{{402, DLG_INIT},
                                                    {402, DLG_SAVE},
                                                    {402, DLG_DESTROY},
                                                    {403, DLG_INIT},
                                                    {403, DLG_DESTROY}}));
  DynaListDestroy(list);
  WinDestroy(host);
}

// ---- Direct calls on a modeless host

class TabPagesDirect : public TabPages {
protected:
  void SetUp() override {
    TabPages::SetUp();
    host_ = DlgCreateIndirectParam(outer_, 0, Quiet, 0);
    ASSERT_NE(host_, 0u);
    WinShow(host_, SW_SHOW);
    GatTabLoadTabs(host_, kOuterStrip, 1, 400);
  }
  static intptr_t Quiet(WinHandle, uint32_t msg, WParam, LParam) { return msg == WM_INITDIALOG; }
  WinHandle host_ = 0;
};

int16_t gNested = -1;
int16_t ReenteringPage(WinHandle host, int16_t code, intptr_t) {
  gPageCalls.push_back(PageCall{400, code});
  if (code == 150) gNested = TabPageDispatch(host, PAGE_RESET_LIST, kOuterStrip, 0);
  if (code == 102) gNested = TabPageDispatch(host, 150, kOuterStrip, 0);
  return code == DLG_DESTROY ? DLG_DESTROY : 7;
}

TEST_F(TabPagesDirect, CallsFromInsideAPageCallAreDroppedExceptFor102And103) {
  PageLogicInstall(400, ReenteringPage);
  EXPECT_EQ(TabPageDispatch(host_, DLG_INIT, kOuterStrip, 0), 7);
  EXPECT_EQ(TabPageDispatch(host_, 150, kOuterStrip, 0), 7);
  EXPECT_EQ(gNested, 0); // PAGE_RESET_LIST from inside was dropped
  EXPECT_FALSE(TabPageListMode());
  gNested = -1;
  EXPECT_EQ(TabPageDispatch(host_, 102, kOuterStrip, 0), 7);
  EXPECT_EQ(gNested, 7); // served: the page heard 150 from inside 102
}

TEST_F(TabPagesDirect, NoSelectedPageGivesZeroAndNoControls) {
  GatTabSetSel(Strip(host_, kOuterStrip), 999);
  EXPECT_EQ(TabPageDispatch(host_, DLG_INIT, kOuterStrip, 0), 0);
  EXPECT_FALSE(Has(host_, 101));
  EXPECT_TRUE(gPageCalls.empty());
  // In list mode with no list at the selector id, the same.
  EXPECT_EQ(TabPageDispatch(host_, PAGE_RESET_LIST, kOuterStrip, 0), 0);
  GatTabSetSel(Strip(host_, kOuterStrip), 400);
  EXPECT_EQ(TabPageDispatch(host_, DLG_INIT, kOuterStrip, 0), 0);
  EXPECT_TRUE(gPageCalls.empty());
  TabPageDispatch(host_, PAGE_RESET, kOuterStrip, 0);
}

TEST_F(TabPagesDirect, APageWithoutTemplateOrWithADamagedOneStillReachesItsLogic) {
  std::span<const uint8_t> good = ResFindRaw(RT_DIALOG, 9401);
  ASSERT_GT(good.size(), 120u);
  // Cut inside the third control: the first two stay, the call still reaches the page.
  std::vector<uint8_t> cut(good.begin(), good.end());
  size_t third = 0;
  {
    int32_t seen = 0;
    for (size_t i = 0; i + 4 < cut.size(); i += 2)
      if (cut[i] == 0xFF && cut[i + 1] == 0xFF && cut[i + 2] == 0x81 && ++seen == 2) third = i;
  }
  ASSERT_GT(third, 0u);
  cut.resize(third + 4);
  TabPageTestTemplate(400, cut);
  EXPECT_EQ(TabPageCreateControls(host_, 0, 400), 0);
  EXPECT_TRUE(Has(host_, 101));
  EXPECT_FALSE(Has(host_, 102));
  TabPageDestroyControls(host_);
  EXPECT_FALSE(Has(host_, 101));
  EXPECT_TRUE(Has(host_, IDOK) && Has(host_, kOuterStrip) && Has(host_, 30));

  EXPECT_EQ(TabPageCreateControls(host_, 0, 9999), 0); // no such template
  TabPageTestTemplate(401, std::vector<uint8_t>(good.begin(), good.begin() + 10));
  GatTabSetSel(Strip(host_, kOuterStrip), 401);
  EXPECT_EQ(TabPageDispatch(host_, DLG_INIT, kOuterStrip, 0), 0);
  EXPECT_EQ(TabPageCurrent(), 401);
  EXPECT_EQ(gPageCalls, (std::vector<PageCall>{{401, DLG_INIT}}));
}

TEST_F(TabPagesDirect, PageControlsLieAboveTheHostsInTemplateOrder) {
  EXPECT_EQ(TabPageCreateControls(host_, 0, 9401), 1);
  WinHandle first = WinGetWindow(host_, GW_CHILD);
  EXPECT_EQ(WinGetId(first) & 0xFFFF, 0xFFFFu); // the first label
  EXPECT_EQ(WinGetId(WinGetWindow(first, GW_HWNDNEXT)), 101u);
  WinRect r;
  WinGetWindowRect(DlgGetItem(host_, 101), &r);
  WinRect du{72, 32, 202, 44};
  DlgMapRect(host_, &du);
  EXPECT_EQ(r.right - r.left, du.right - du.left);
  char out[8];
  const uint16_t wide[] = {'R', 'e', 'n', 0xE9, 0x20AC, 0x4E00, 'x', 'y', 'z', 0};
  EXPECT_STREQ(TabPageWideToAnsi(out, wide, 8), "Ren\xE9\x80?x");
  EXPECT_EQ(TabPageWideToAnsi(out, wide, 0), nullptr);
  EXPECT_EQ(TabPageAlign4(5), 8u);
  EXPECT_EQ(TabPageAlign4(8), 8u);
}

TEST_F(TabPagesDirect, NestedSavesKeepEachLevelAndRefuseBeyondTheStack) {
  GatTabSetSel(Strip(host_, kOuterStrip), 402);
  TabPageDispatch(host_, DLG_INIT, kOuterStrip, 0);
  for (int i = 0; i < TAB_PAGE_SAVE_DEPTH; ++i)
    EXPECT_EQ(TabPageDispatch(host_, PAGE_SAVE_STATE, kOuterStrip, 0), 0);
  EXPECT_EQ(TabPageDispatch(host_, PAGE_SAVE_STATE, kOuterStrip, 0), 1); // refused
  TabPageDispatch(host_, PAGE_RESET_LIST, kOuterStrip, 0);
  TabPageDispatch(host_, PAGE_RESTORE_STATE, kOuterStrip, 0); // the refused one: nothing back
  EXPECT_TRUE(TabPageListMode());
  for (int i = 0; i < TAB_PAGE_SAVE_DEPTH; ++i)
    TabPageDispatch(host_, PAGE_RESTORE_STATE, kOuterStrip, 0);
  EXPECT_FALSE(TabPageListMode());
  EXPECT_EQ(TabPageCurrent(), 402);
}

// A template of n labels in the resource compiler's binary form.
std::vector<uint8_t> Labels(int32_t n) {
  std::vector<uint8_t> v;
  auto u16 = [&](uint32_t x) { v.push_back(x & 0xFF), v.push_back((x >> 8) & 0xFF); };
  auto u32 = [&](uint32_t x) { u16(x & 0xFFFF), u16(x >> 16); };
  u32(WS_CHILD | DS_SETFONT), u32(0), u16(static_cast<uint32_t>(n));
  for (int i = 0; i < 4; ++i)
    u16(0);
  u16(0), u16(0), u16(0);             // menu, class, title
  u16(8), u16('H'), u16('v'), u16(0); // font
  for (int32_t i = 0; i < n; ++i) {
    while (v.size() % 4)
      v.push_back(0);
    u32(WS_CHILD | WS_VISIBLE), u32(0);
    u16(static_cast<uint32_t>(i % 50) * 4), u16(30), u16(4), u16(8);
    u16(static_cast<uint32_t>(100 + i));
    u16(0xFFFF), u16(0x82), u16('x'), u16(0), u16(0);
  }
  return v;
}

TEST_F(TabPagesDirect, APageStopsAtTheControlsItCanKeepInOrder) {
  TabPageTestTemplate(9500, Labels(300));
  EXPECT_EQ(TabPageCreateControls(host_, 0, 9500), 0);
  EXPECT_TRUE(Has(host_, 100 + TAB_PAGE_MAX_CONTROLS - 1));
  EXPECT_FALSE(Has(host_, 100 + TAB_PAGE_MAX_CONTROLS));
  TabPageTestTemplate(9501, Labels(24));
  TabPageDestroyControls(host_);
  EXPECT_EQ(TabPageCreateControls(host_, 0, 9501), 1);
  EXPECT_TRUE(Has(host_, 123));
}

// ---- The strip on its own

TEST_F(TabPagesDirect, TabSetsFromTheStringTable) {
  WinHandle strip = Strip(host_, kOuterStrip);
  WinRect r;
  WinGetClientRect(strip, &r);
  EXPECT_EQ(r.bottom, GATTAB_HEIGHT); // placed 16 dialog units high
  struct Case {
    int16_t set, count, left, width, gap, firstId;
    const char* lastCaption;
  } const cases[] = {
      {22, 1, 12, 87, 16, 471, "Home"}, {13, 3, 12, 140, 12, 0, "Wife"},
      {1, 5, 16, 87, 12, 400, "Flags"}, {23, 2, 12, 145, 12, 475, "Feasibility Checking"},
      {99, 0, 0, 0, 0, 0, nullptr}, // no such string: an empty strip
  };
  for (const Case& c : cases) {
    GatTabLoadTabs(host_, kOuterStrip, c.set, 0);
    MemLocked<GatTabTable> t(GatTabGetTable(strip));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->count, c.count) << c.set;
    EXPECT_EQ(t->spare, -1);
    if (!c.count) continue;
    EXPECT_EQ(t->left, c.left);
    EXPECT_EQ(t->width, c.width);
    EXPECT_EQ(t->gap, c.gap);
    EXPECT_EQ(t->entries[0].id, c.firstId);
    EXPECT_STREQ(t->entries[c.count - 1].caption, c.lastCaption);
  }
  GatTabLoadTabs(host_, kOuterStrip, 15, 0);
  GatTabSetCaption(strip, 1, std::string(100, 'x').c_str());
  GatTabSetCount(strip, 7); // only two entries are filled
  MemLocked<GatTabTable> t(GatTabGetTable(strip));
  EXPECT_EQ(t->count, 2);
  EXPECT_EQ(std::string(t->entries[1].caption).size(), 74u);
}

TEST_F(TabPagesDirect, SelectionDrawsTheBaseLineBesideTheSelectedTabOnly) {
  WinHandle strip = Strip(host_, kOuterStrip);
  auto pixel = [&](int32_t x, int32_t y) {
    WinUpdate(host_);
    WinRect r;
    cairo_surface_t* s = WinGetSurface(strip, &r);
    return PixelAt(s, r.left + x, r.top + y);
  };
  const int32_t B = GATTAB_HEIGHT;
  GatTabSetSel(strip, 402);                    // tab 1: from x = 16 + 99
  EXPECT_EQ(pixel(5, B - 2), 0x000000u);       // base line left of it
  EXPECT_NE(pixel(16 + 99 + 40, B - 2), 0u);   // open below the selected tab
  EXPECT_EQ(pixel(16 + 40, B - 2), 0x000000u); // under an unselected tab
  GatTabSetSel(strip, 999);
  EXPECT_NE(pixel(5, B - 2), 0x000000u); // nothing selected: no base line
  EXPECT_EQ(GatTabGetSel(strip), 999);
}

// Ctrl+digit reaches the strip of the dialog it was pressed in, and a dialog above it (a
// message) gets nothing; strips leave the key stack wherever they stand in it.
TEST_F(TabPagesDirect, CtrlDigitGoesToTheActiveDialogsStripOnly) {
  WinHandle second = DlgCreateIndirectParam(inner_, 0, Quiet, 0);
  ASSERT_NE(second, 0u);
  EXPECT_EQ(GatTabKeyTarget(host_), Strip(host_, kOuterStrip));
  EXPECT_EQ(GatTabKeyTarget(second), Strip(second, kInnerStrip));
  ResDlgTemplate plain = DlgTestTemplate(100, 40);
  WinHandle message = DlgCreateIndirectParam(plain, 0, Quiet, 0);
  EXPECT_EQ(GatTabKeyTarget(message), 0u);
  WinHandle third = DlgCreateIndirectParam(inner_, 0, Quiet, 0); // past the stack: no keys
  EXPECT_EQ(GatTabKeyTarget(third), 0u);
  WinDestroy(host_); // the bottom entry goes; the second stays
  host_ = 0;
  EXPECT_EQ(GatTabKeyTarget(second), Strip(second, kInnerStrip));
  WinDestroy(second);
  WinDestroy(third);
  WinDestroy(message);
  // A fresh strip is keyed again once the stack has room.
  WinHandle again = DlgCreateIndirectParam(outer_, 0, Quiet, 0);
  EXPECT_EQ(GatTabKeyTarget(again), Strip(again, kOuterStrip));
  WinDestroy(again);
}

} // namespace
