// Every dialog shell, shown for real over a test template and driven by clicks on its
// buttons: the values its logic gets, the codes in the order of its variant, what the show
// function answers, and the visible Cancel of a shell that cannot be shown yet.
#include "ui/dialog_shells.h"

#include "core/scratch.h"
#include "platform/os_system.h"
#include "platform/resource.h"
#include "platform/win.h"
#include "tests/platform/dlg_test_util.h"
#include "ui/buttons.h"
#include "ui/ctl_basics.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// ---- A logic that records its calls and answers from a script

struct LogicCall {
  int16_t code;
  intptr_t first; // the window, or the caller's value at DLG_PREPARE and DLG_FINISH
  DlgLogicArgs args;
};

std::vector<LogicCall> gCalls;
std::deque<int16_t> gAnswers; // for commands, in order; 0 once used up
int16_t gPrepareAnswer = 0, gFinishAnswer = 0, gInitAnswer = 0;
std::set<intptr_t> gInOut;        // rows whose first value is the address of an int32
bool gNameSetup = false;          // the first value is the address of two int16
std::vector<std::string> gStatus; // status texts of refusals
std::vector<int32_t> gHelp;       // help topics asked for

int16_t RecordingLogic(WinHandle w, int16_t code, const DlgLogicArgs& args) {
  gCalls.push_back(LogicCall{code, static_cast<intptr_t>(w), args});
  switch (code) {
  case DLG_PREPARE: return gPrepareAnswer;
  case DLG_FINISH: return gFinishAnswer;
  case DLG_INIT: return gInitAnswer;
  case DLG_REFRESH:
  case DLG_DESTROY: return 0;
  default: break;
  }
  // A command changes an in/out value, so the test sees what the show function returns.
  if (gNameSetup && args.a)
    *reinterpret_cast<int16_t*>(args.a) = 77;
  else if (gInOut.count(1) && args.a)
    *reinterpret_cast<int32_t*>(args.a) = 4242;
  if (gAnswers.empty()) return 0;
  int16_t r = gAnswers.front();
  gAnswers.pop_front();
  return r;
}

std::vector<int16_t> Codes() {
  std::vector<int16_t> out;
  for (const LogicCall& c : gCalls)
    out.push_back(c.code);
  return out;
}

const LogicCall* FirstCall(int16_t code) {
  for (const LogicCall& c : gCalls)
    if (c.code == code) return &c;
  return nullptr;
}

// The template every shell is shown with here: the buttons the scripts click and the
// controls some shells prepare.
ResDlgTemplate ShellTemplate() {
  ResDlgTemplate t = DlgTestTemplate(200, 80);
  t.title = "Shell";
  t.style |= WS_VISIBLE; // the modeless ones show themselves
  t.items.push_back(DlgTestItem("RWBUTT", WS_TABSTOP, 100, 5, 40, 40, 14, "More"));
  t.items.push_back(DlgTestItem("RWBUTT", WS_TABSTOP, IDOK, 60, 60, 40, 14, "OK"));
  t.items.push_back(DlgTestItem("RWBUTT", WS_TABSTOP, IDCANCEL, 110, 60, 40, 14, "Cancel"));
  t.items.push_back(DlgTestItem("STATIC", 0, 104, 70, 5, 60, 12, "Name"));
  // No tab stop: it never has the focus, so its notifications come only when a test sends them.
  t.items.push_back(DlgTestItem("EDIT", WS_BORDER, 107, 5, 5, 60, 12));
  t.items.push_back(DlgTestItem("STATIC", SS_ICON, 103, 140, 5, 20, 20));
  return t;
}

// Clicks the buttons of the dialog that is active when the clicks are due, in order.
void QueueClicks(std::vector<int32_t> ids) {
  WinTestCall([ids] {
    WinHandle dlg = WinGetActive();
    for (int32_t id : ids) {
      WinRect r;
      WinGetWindowRect(DlgGetItem(dlg, id), &r);
      WinPoint p{r.left + 5, r.top + 5};
      WinScreenToClient(dlg, &p);
      WinTestClick(dlg, p.x, p.y);
    }
  });
}

// How each shell is driven: the buttons clicked, with the logic's answers, and the codes the
// logic then gets between DLG_PREPARE and DLG_FINISH.
enum class Script {
  S,
  C,
  N,
  InitOnlyS,
  FindPerson,
  ListReport,
  Welcome,
  ChooseField,
  Begin,
  Modeless
};
struct ScriptDef {
  std::vector<std::pair<int32_t, int16_t>> clicks;
  std::vector<int16_t> codes;
};
ScriptDef Define(Script s) {
  constexpr int16_t I = DLG_INIT, R = DLG_REFRESH, D = DLG_DESTROY;
  switch (s) {
  case Script::S: return {{{100, 0}, {100, R}, {2, 0}, {1, 1}}, {I, R, 100, 100, R, 2, 1, D}};
  case Script::C: return {{{100, R}, {2, 0}}, {I, R, 100, R, 2, D}};
  case Script::N: return {{{100, R}}, {I, 100, D}};
  case Script::InitOnlyS: return {{{100, 0}, {100, R}, {2, 0}, {1, 1}}, {I, 100, 100, R, 2, 1, D}};
  case Script::FindPerson:
    return {{{1, 1}, {100, R}, {100, 9}, {100, 100}}, {I, R, 1, 100, R, 100, 100, D}};
  case Script::ListReport: return {{{100, 0}, {2, 2}}, {I, R, 100, 2, D}};
  case Script::Welcome: return {{{2, 0}}, {I, 2, D}};
  case Script::ChooseField: return {{{100, 0}, {100, 7}}, {I, 100, 100, D}};
  case Script::Begin: return {{{100, 0}}, {I, 100, D}};
  case Script::Modeless: return {{{100, R}, {2, 0}}, {I, R, 100, R, 2, D}};
  }
  return {};
}

constexpr intptr_t kValue = 0x1234567;
constexpr int16_t kValue16 = -5;
constexpr intptr_t kNotSeen = -99;  // a value the logic never gets
constexpr int64_t kNoResult = -777; // the show function answers nothing

// One shell: how it is called, what its logic gets, what it answers.
struct Row {
  uint16_t id;
  Script script;
  std::function<int64_t()> show;
  // The values at DLG_INIT; an address is given as kInOut (the test reads through it).
  intptr_t a, b, c;
  bool prepare, finish;
  intptr_t prepareFirst; // the caller's value at DLG_PREPARE
  int64_t result;        // after the script
  int64_t cancelled;     // when the shell cannot be shown
};
constexpr intptr_t kInOut = -1000;  // the first value is the address of the in/out variable
constexpr intptr_t kRecord = -1001; // the first value is the address of the record

int64_t V(int64_t v) {
  return v;
}

std::vector<Row> Rows() {
  const intptr_t v = kValue, w = kValue16, n = 0, io = kInOut;
  const Script S = Script::S, C = Script::C, N = Script::N;
  using R = Row;
  return {
      R{53, N, [] { return V(ShowCaseDlg()); }, n, n, n, 0, 0, 0, 5002, 2},
      R{77, S, [] { return V(ShowImageDescriptionDlg(kValue, 9)); }, v, 9, n, 0, 0, 0, 1, 2},
      R{128, S, [] { return V(ShowAddSourceDlg(55)); }, n, n, n, 1, 1, 55, 33, 0},
      R{129, S, [] { return V(ShowEditFamilyDlg(kValue, 9)); }, v, n, n, 1, 1, 9, 1, 2},
      R{130, N, [] { return V(ShowFindIdDlg(31, kValue16)); }, io, w, n, 0, 0, 0, 4242, 0},
      R{131, S, [] { return V(ShowEditParentsDlg(31)); }, io, n, n, 0, 0, 0, 4242, 31},
      R{132, N, [] { return V(ShowEditEventDlg(kValue16, kValue)); }, v, w, n, 0, 0, 0, 5002, 2},
      R{133, N, [] { return V(ShowSubmitterDlg(kValue16)); }, w, n, n, 0, 0, 0, 5002, 2},
      R{134, C, [] { return V(ShowDefaultFieldsDlg(kValue)); }, v, n, n, 0, 0, 0, 2, 2},
      R{135, S, [] { return V(ShowDatesDlg()); }, n, n, n, 0, 0, 0, 1, 2},
      R{138, S,
        [] {
          ShowDirectLinesDlg(kValue);
          return kNoResult;
        },
        v, n, n, 0, 0, 0, kNoResult, kNoResult},
      R{139, N, [] { return V(ShowSelectSpouseDlg(31)); }, io, n, n, 1, 1, 0, 4242, 31},
      R{141, S, [] { return V(ShowOverviewDlg(kValue)); }, v, n, n, 0, 0, 0, 1, 2},
      R{142, C, [] { return V(ShowAgesDlg(kValue)); }, v, n, n, 0, 0, 0, 2, 2},
      R{143, S, [] { return V(ShowMarkGroupsDlg(kValue)); }, v, n, n, 0, 0, 0, 1, 2},
      R{144, S, [] { return V(ShowRelationshipsDlg(kValue, kValue16)); }, v, w, n, 0, 0, 0, 1, 2},
      R{145, S, [] { return V(ShowTimelineChartDlg(kValue)); }, v, n, n, 0, 0, 0, 1, 2},
      R{146, S, [] { return V(ShowIndexDlg(kValue, kValue16)); }, v, w, n, 0, 0, 0, 1, 2},
      R{147, Script::FindPerson, [] { return V(ShowFindPersonDlg(kValue)); }, v, n, n, 0, 0, 0, 100,
        2},
      R{148, S, [] { return V(ShowCalendarDlg()); }, n, n, n, 0, 0, 0, 1, 2},
      R{149, N, [] { return V(ShowEnhancedHourglassChartDlg(kValue)); }, v, n, n, 0, 0, 0, 5002, 2},
      R{150, N, [] { return V(ShowStatisticsDlg(kValue)); }, v, n, n, 0, 0, 0, 5002, 2},
      R{151, S, [] { return V(ShowEditSpousesDlg(31)); }, io, n, n, 0, 0, 0, 4242, 31},
      R{152, S, [] { return V(ShowSpeedNamesDlg()); }, n, n, n, 0, 0, 0, 1, 2},
      R{153, C, [] { return V(ShowInformationDlg()); }, n, n, n, 0, 0, 0, 2, 2},
      R{154, S, [] { return V(ShowDisplayDlg()); }, n, n, n, 0, 0, 0, 1, 2},
      R{155, S, [] { return V(ShowDefineSourceFieldsDlg(12)); }, n, n, n, 1, 0, 12, 1, 2},
      R{156, S, [] { return V(ShowStartupDlg(kValue)); }, v, n, n, 0, 0, 0, 1, 2},
      R{157, C, [] { return V(ShowDeletePeopleDlg(kValue)); }, v, n, n, 0, 0, 0, 2, 2},
      R{158, S, [] { return V(ShowFindAnythingDlg()); }, n, n, n, 0, 0, 0, 1, 2},
      R{159, S, [] { return V(ShowEditSourceDlg(kValue)); }, v, n, n, 0, 0, 0, 1, 2},
      R{160, S, [] { return V(ShowLogsDlg()); }, n, n, n, 0, 0, 0, 1, 2},
      R{161, S, [] { return V(ShowCascadingPedigreeDlg(kValue)); }, v, n, n, 0, 0, 0, 1, 2},
      R{162, S, [] { return V(ShowPersonSheetDlg(kValue)); }, v, n, n, 0, 0, 0, 1, 2},
      R{163, S, [] { return V(ShowReportOptionsDlg()); }, n, n, n, 0, 0, 0, 1, 2},
      R{165, S, [] { return V(ShowGedcomImportDlg()); }, n, n, n, 1, 1, 0, 1, 0},
      R{166, S, [] { return V(ShowGedcomExportDlg()); }, n, n, n, 0, 0, 0, 1, 2},
      R{167, S, [] { return V(ShowPedigreeChartDlg(kValue)); }, v, n, n, 0, 0, 0, 1, 2},
      R{168, S, [] { return V(ShowDescendantChartDlg(kValue)); }, v, n, n, 0, 0, 0, 1, 2},
      R{169, S, [] { return V(ShowDescendantReportDlg(kValue)); }, v, n, n, 0, 0, 0, 1, 2},
      R{170, S, [] { return V(ShowFamilyHistoryReportDlg(kValue)); }, v, n, n, 0, 0, 0, 1, 2},
      R{171, S, [] { return V(ShowRegisterReportDlg(kValue)); }, v, n, n, 0, 0, 0, 1, 2},
      R{172, S, [] { return V(ShowMailingAddressesDlg()); }, n, n, n, 0, 0, 0, 1, 2},
      R{173, S, [] { return V(ShowExportTextFileDlg()); }, n, n, n, 0, 0, 0, 1, 2},
      R{174, N, [] { return V(ShowChildStatusDlg()); }, n, n, n, 0, 0, 0, 5002, 2},
      R{175, S, [] { return V(ShowFindPresetsDlg(kValue, 9)); }, v, 9, n, 0, 0, 0, 1, 2},
      R{176, S, [] { return V(ShowImportFamilyFileDlg()); }, n, n, n, 1, 1, 0, 33, 0},
      R{177, S, [] { return V(ShowImageFoldersDlg()); }, n, n, n, 0, 0, 0, 1, 2},
      R{178, S, [] { return V(ShowDefineFieldsDlg(kValue16)); }, w, n, n, 0, 0, 0, 1, 2},
      R{179, S, [] { return V(ShowSubstituteEventsDlg()); }, n, n, n, 0, 0, 0, 1, 2},
      R{180, S, [] { return V(ShowFontsDlg(kValue16)); }, w, n, n, 0, 0, 0, 1, 2},
      R{181, S, [] { return V(ShowPrintCardsDlg(kValue)); }, v, n, n, 0, 0, 0, 1, 2},
      R{182, S, [] { return V(ShowAhnentafelReportDlg(kValue)); }, v, n, n, 0, 0, 0, 1, 2},
      R{183, S, [] { return V(ShowSourceListDlg(31, 7, 8)); }, io, 7, 8, 0, 0, 0, 4242, 31},
      R{185, S, [] { return V(ShowDefineHtmlStyleDlg(kValue)); }, v, n, n, 0, 0, 0, 1, 2},
      R{187, S, [] { return V(ShowDeleteMoveFieldsDlg()); }, n, n, n, 0, 0, 0, 1, 2},
      R{189, Script::Welcome, [] { return V(ShowWelcomeDlg()); }, n, n, n, 0, 0, 0, 1, 2},
      R{190, S, [] { return V(ShowFindSourcesDlg()); }, io, n, n, 0, 0, 0, 4242, 0},
      R{191, N, [] { return V(ShowIndexingOptionsDlg()); }, n, n, n, 0, 0, 0, 5002, 2},
      R{193, S, [] { return V(ShowInternetFamilyTreeDlg()); }, n, n, n, 0, 0, 0, 1, 2},
      R{194, Script::InitOnlyS, [] { return V(ShowEditPersonDlg(kValue, 9, 13)); }, v, 9, n, 1, 1,
        13, 1, 2},
      R{195, S, [] { return V(ShowEventsForDlg(kValue, 9)); }, v, 9, n, 0, 0, 0, 1, 2},
      R{196, S, [] { return V(ShowFamilyGroupSheetDlg(kValue)); }, v, n, n, 0, 0, 0, 1, 2},
      R{198, N, [] { return V(ShowNameSetupDlg(3, kValue16)); }, kRecord, w, n, 0, 0, 0, 77, 3},
      R{199, Script::ListReport, [] { return V(ShowListReportDlg(kValue16, kValue)); }, w, v, n, 0,
        0, 0, 0, 2},
      R{201, S, [] { return V(ShowImportTextFileDlg()); }, n, n, n, 1, 1, 0, 1, 0},
      R{202, S, [] { return V(ShowFlagDefinitionDlg(kValue16)); }, w, n, n, 0, 0, 0, 1, 2},
      R{204, Script::Modeless, [] { return V(ShowImagesDlg()); }, n, n, n, 0, 0, 0, 1, 0},
      R{205, S, [] { return V(ShowListDlg(kValue, kValue16)); }, v, w, n, 0, 0, 0, 1, 2},
      R{206, Script::ChooseField, [] { return V(ShowChooseFieldDlg(4)); }, n, n, n, 1, 1, 4, 33, 0},
      R{207, S, [] { return V(ShowDefineSourceTypesDlg()); }, n, n, n, 0, 0, 0, 1, 2},
      R{210, S, [] { return V(ShowPlacesDlg()); }, n, n, n, 0, 0, 0, 1, 2},
      R{211, S, [] { return V(ShowDefineViewsDlg(kValue)); }, v, n, n, 0, 0, 0, 1, 2},
      R{212, S, [] { return V(ShowLayoutDlg(kValue16, kValue)); }, w, v, n, 0, 0, 0, 1, 2},
      R{213, Script::Modeless, [] { return V(ShowTrashDlg()); }, n, n, n, 0, 0, 0, 1, 0},
      R{214, S, [] { return V(ShowTinyTafelReportDlg(kValue)); }, v, n, n, 0, 0, 0, 1, 2},
      R{216, S, [] { return V(ShowMailingAddressDlg(kValue)); }, v, n, n, 0, 0, 0, 1, 2},
      R{217, S, [] { return V(ShowCoverPageDlg()); }, n, n, n, 0, 0, 0, 1, 2},
      R{218, S, [] { return V(ShowCustomDateDlg(reinterpret_cast<DateEntry*>(kValue))); }, v, n, n,
        0, 0, 0, 1, kNotSeen},
      R{219, S, [] { return V(ShowDateFeasibilityWarningDlg(kValue)); }, v, n, n, 0, 0, 0, 1, 2},
      R{220, S, [] { return V(ShowMailingAddressReportDlg(kValue)); }, v, n, n, 0, 0, 0, 1, 2},
      R{221, S, [] { return V(ShowPedigreeBoxSetupDlg()); }, n, n, n, 0, 0, 0, 1, 2},
      R{223, S, [] { return V(ShowCascadeBoxSetupDlg()); }, n, n, n, 0, 0, 0, 1, 2},
      R{224, S, [] { return V(ShowBlankFormsDlg()); }, n, n, n, 0, 0, 0, 1, 2},
      R{226, S, [] { return V(ShowImageMissingDlg(kValue)); }, v, n, n, 0, 0, 0, 1, 2},
      R{227, S, [] { return V(ShowReplaceDlg()); }, n, n, n, 0, 0, 0, 1, 2},
      R{228, Script::Begin, [] { return V(ShowBeginDlg()); }, n, n, n, 0, 0, 0, 0, 2},
  };
}

class Shells : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    CtlRegisterClasses();
    DlgLogicRemoveAll();
    DlgShellInstallServices(DlgShellServices{[](const char* t) { gStatus.push_back(t); },
                                             [](int32_t h) { gHelp.push_back(h); }, nullptr});
    tmpl_ = ShellTemplate();
    Clear();
    gFrameWnd = WinCreate(0, "STATIC", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0);
    WinSetActive(gFrameWnd);
  }
  void TearDown() override {
    WinTestReset();
    DlgLogicRemoveAll();
    DlgShellInstallServices({});
    size_t count = 0;
    const DlgShellRow* rows = DlgShellRows(&count);
    for (size_t i = 0; i < count; ++i)
      DlgShellTestTemplate(rows[i].templateId, nullptr);
    gFrameWnd = gTrashDlg = gImagesDlg = 0;
    gInOut.clear();
    gNameSetup = false;
  }
  static void Clear() {
    gCalls.clear();
    gAnswers.clear();
    gStatus.clear();
    gHelp.clear();
    gPrepareAnswer = gFinishAnswer = gInitAnswer = 0;
  }
  void Ready(uint16_t id) {
    DlgLogicInstall(id, RecordingLogic);
    DlgShellTestTemplate(id, &tmpl_);
  }
  ResDlgTemplate tmpl_;
};

} // namespace

TEST_F(Shells, EveryShellRunsItsLogicByItsRow) {
  size_t count = 0;
  DlgShellRows(&count);
  std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 87u);
  ASSERT_EQ(count, 87u);
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "template " << row.id);
    ASSERT_NE(DlgShellFindRow(row.id), nullptr);
    Clear();
    Ready(row.id);
    gInOut.clear();
    if (row.a == kInOut) gInOut.insert(1);
    gNameSetup = row.a == kRecord;
    gFinishAnswer = 33;
    ScriptDef script = Define(row.script);
    std::vector<int32_t> clicks;
    for (auto [id, answer] : script.clicks) {
      clicks.push_back(id);
      gAnswers.push_back(answer);
    }
    int64_t result;
    if (row.script == Script::Modeless) {
      result = row.show();
      WinHandle dlg = row.id == 204 ? gImagesDlg : gTrashDlg;
      ASSERT_NE(dlg, 0u);
      EXPECT_EQ(row.show(), 0) << "a second show while it is open";
      WinSetActive(dlg);
      QueueClicks(clicks);
      DlgTestPump(dlg);
      EXPECT_EQ(row.id == 204 ? gImagesDlg : gTrashDlg, 0u) << "Cancel closed it";
    } else {
      QueueClicks(clicks);
      result = row.show();
    }
    EXPECT_EQ(result, row.result);

    std::vector<int16_t> expected;
    if (row.prepare) expected.push_back(DLG_PREPARE);
    expected.insert(expected.end(), script.codes.begin(), script.codes.end());
    if (row.finish) expected.push_back(DLG_FINISH);
    EXPECT_EQ(Codes(), expected);

    const LogicCall* init = FirstCall(DLG_INIT);
    ASSERT_NE(init, nullptr);
    EXPECT_NE(init->first, 0) << "the dialog's window";
    if (row.a == kInOut) {
      ASSERT_NE(init->args.a, 0);
    } else if (row.a == kRecord) {
      ASSERT_NE(init->args.a, 0);
    } else {
      EXPECT_EQ(init->args.a, row.a);
    }
    EXPECT_EQ(init->args.b, row.b);
    EXPECT_EQ(init->args.c, row.c);
    if (row.prepare) {
      EXPECT_EQ(gCalls.front().first, row.prepareFirst);
      if (row.finish) {
        EXPECT_EQ(gCalls.back().first, row.id == 206 ? 4 : 0);
      }
    }
    // Every later call of the same dialog gets the same values (DLG_DESTROY included).
    for (const LogicCall& c : gCalls) {
      if (c.code != DLG_PREPARE && c.code != DLG_FINISH && row.id != 219) {
        EXPECT_EQ(c.args.a, init->args.a) << "code " << c.code;
      }
    }
    EXPECT_TRUE(gStatus.empty());
    EXPECT_EQ(gHelp, row.id == 147 ? std::vector<int32_t>{147} : std::vector<int32_t>{});
  }
}

TEST_F(Shells, AShellThatCannotBeShownYetAnswersAsItsCancelVisibly) {
  for (const Row& row : Rows()) {
    if (row.cancelled == kNotSeen) continue; // Custom Date keeps its stand-in until then
    SCOPED_TRACE(testing::Message() << "template " << row.id);
    for (int pass = 0; pass < 2; ++pass) {
      // Pass 0: no logic installed; pass 1: a logic, but no template (a template the
      // resources already hold cannot be missing).
      if (pass == 1 && !ResFindRaw(RT_DIALOG, row.id).empty()) continue;
      Clear();
      if (pass == 1) DlgLogicInstall(row.id, RecordingLogic);
      uint32_t beeps = OsBeepCount();
      EXPECT_EQ(row.show(), row.cancelled);
      EXPECT_EQ(OsBeepCount() - beeps, 1u);
      ASSERT_EQ(gStatus.size(), 1u);
      EXPECT_NE(gStatus[0].find("not available"), std::string::npos) << gStatus[0];
      EXPECT_TRUE(gCalls.empty());
      DlgLogicInstall(row.id, nullptr);
    }
  }
  EXPECT_EQ(gTrashDlg, 0u);
  EXPECT_EQ(gImagesDlg, 0u);
}

// A dialog's values belong to that dialog: a logic that opens its own template again with
// other values leaves the outer dialog its own when the inner one has ended.
TEST_F(Shells, NestedDialogsOfOneTemplateKeepTheirOwnValues) {
  Ready(156);
  static std::vector<std::pair<int16_t, intptr_t>> seen;
  seen.clear();
  DlgLogicInstall(156, [](WinHandle, int16_t code, const DlgLogicArgs& args) -> int16_t {
    seen.emplace_back(code, args.a);
    if (code == 100) {
      QueueClicks({IDOK});
      ShowStartupDlg(2);
      return 0;
    }
    return code == IDOK ? IDOK : 0;
  });
  QueueClicks({100, IDOK});
  EXPECT_EQ(ShowStartupDlg(1), IDOK);
  std::vector<std::pair<int16_t, intptr_t>> expected = {
      {DLG_INIT, 1}, {DLG_REFRESH, 1}, {100, 1},  {DLG_INIT, 2},   {DLG_REFRESH, 2},
      {IDOK, 2},     {DLG_DESTROY, 2}, {IDOK, 1}, {DLG_DESTROY, 1}};
  EXPECT_EQ(seen, expected);
}

TEST_F(Shells, PreparationRefusalsAnswerWhatTheCallerTreatsAsCancelled) {
  struct Case {
    uint16_t id;
    std::function<int64_t()> show;
    int64_t answer;
    std::vector<int16_t> codes;
  } cases[] = {
      {128, [] { return V(ShowAddSourceDlg(0)); }, 0, {DLG_PREPARE}},
      {129, [] { return V(ShowEditFamilyDlg(5, 0)); }, 2, {DLG_PREPARE}},
      {139, [] { return V(ShowSelectSpouseDlg(31)); }, 31, {DLG_PREPARE, DLG_FINISH}},
      {165, [] { return V(ShowGedcomImportDlg()); }, 0, {DLG_PREPARE, DLG_FINISH}},
      {176, [] { return V(ShowImportFamilyFileDlg()); }, 0, {DLG_PREPARE, DLG_FINISH}},
      {194, [] { return V(ShowEditPersonDlg(5, 0, 0)); }, 2, {DLG_PREPARE}},
      {201, [] { return V(ShowImportTextFileDlg()); }, 0, {DLG_PREPARE, DLG_FINISH}},
      {206, [] { return V(ShowChooseFieldDlg(1)); }, 0, {DLG_PREPARE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "template " << c.id);
    Clear();
    Ready(c.id);
    gPrepareAnswer = 1;
    gFinishAnswer = 33;
    EXPECT_EQ(c.show(), c.answer);
    EXPECT_EQ(Codes(), c.codes);
  }
  // Define Source Fields shows its dialog whatever its preparation answered.
  Clear();
  Ready(155);
  gPrepareAnswer = 1;
  QueueClicks({IDOK});
  gAnswers = {IDOK};
  EXPECT_EQ(ShowDefineSourceFieldsDlg(3), IDOK);
  // Edit Family is not asked about family -1 at all.
  Clear();
  Ready(129);
  EXPECT_EQ(ShowEditFamilyDlg(-1, 0), IDCANCEL);
  EXPECT_TRUE(gCalls.empty());
  // Find ID# answers 0 after Cancel, even when the logic changed the number.
  Clear();
  Ready(130);
  gInOut = {1};
  QueueClicks({IDCANCEL});
  gAnswers = {IDCANCEL};
  EXPECT_EQ(ShowFindIdDlg(31, 0), 0);
  // Choose Field loads the name of its definition kind first.
  Clear();
  Ready(206);
  gPrepareAnswer = 1;
  ShowChooseFieldDlg(14);
  EXPECT_STREQ(gStringBuf, "Child Statuses");
}

TEST_F(Shells, ProceduresPrepareTheirControlsAsTheirRowsSay) {
  // Index: the focus on control 104 after the first refresh.
  Ready(146);
  int32_t focus = 0;
  WinTestCall([&] { focus = static_cast<int32_t>(WinGetId(WinGetFocus())); });
  QueueClicks({IDCANCEL});
  gAnswers = {IDCANCEL};
  ShowIndexDlg(0, 0);
  EXPECT_EQ(focus, 104);

  // Edit Source: control 104 in "Arial" 9 for the dialog's life; Find Sources: in bold.
  Clear();
  Ready(159);
  uint32_t font = 0;
  WinTestCall([&] { font = CtlGetItemFont(WinGetActive(), 104); });
  QueueClicks({IDCANCEL});
  gAnswers = {IDCANCEL};
  ShowEditSourceDlg(0);
  EXPECT_NE(font, 0u);
  EXPECT_EQ(GdiGetObjectType(font), 0) << "deleted with the dialog";
  Clear();
  Ready(190);
  gDialogBoldFont = CtlCreateFont(102);
  font = 0;
  WinTestCall([&] { font = CtlGetItemFont(WinGetActive(), 104); });
  QueueClicks({IDCANCEL});
  gAnswers = {IDCANCEL};
  ShowFindSourcesDlg();
  EXPECT_EQ(font, gDialogBoldFont);

  // Date Feasibility Warning: the warning icon, and the value only at the start.
  Clear();
  Ready(219);
  WinIcon icon = 0;
  WinTestCall([&] {
    icon = static_cast<WinIcon>(DlgSendItemMessage(WinGetActive(), 103, STM_GETICON, 0, 0));
  });
  QueueClicks({100, IDOK});
  gAnswers = {DLG_REFRESH, IDOK};
  ShowDateFeasibilityWarningDlg(kValue);
  EXPECT_EQ(icon, WinLoadIcon(IDI_EXCLAMATION));
  std::vector<intptr_t> values;
  for (const LogicCall& c : gCalls)
    values.push_back(c.args.a);
  EXPECT_EQ(values, (std::vector<intptr_t>{kValue, kValue, 0, 0, 0, 0}));

  // Statistics ends at once with 0 when there is nothing to show.
  Clear();
  Ready(150);
  gInitAnswer = DLG_DESTROY;
  EXPECT_EQ(ShowStatisticsDlg(0), 0);
  EXPECT_EQ(Codes(), (std::vector<int16_t>{DLG_INIT, DLG_DESTROY}));

  // Image Description counts itself open while it runs.
  Clear();
  Ready(77);
  int16_t open = 0;
  WinTestCall([&] { open = gImageDescOpenCount; });
  QueueClicks({IDCANCEL});
  gAnswers = {IDCANCEL};
  EXPECT_EQ(ShowImageDescriptionDlg(0, 0), IDCANCEL);
  EXPECT_EQ(open, 1);
  EXPECT_EQ(gImageDescOpenCount, 0);

  // Begin and Direct Lines are centred on the screen.
  for (uint16_t id : {228, 138}) {
    Clear();
    Ready(id);
    int32_t offCentre = 1000;
    WinTestCall([&] {
      WinRect r, work = WinGetWorkArea();
      WinGetWindowRect(WinGetActive(), &r);
      offCentre = std::abs((r.left + r.right) / 2 - (work.left + work.right) / 2);
    });
    QueueClicks({IDCANCEL});
    gAnswers = {IDCANCEL};
    if (id == 228)
      ShowBeginDlg();
    else
      ShowDirectLinesDlg(0);
    EXPECT_LE(offCentre, 1) << id;
  }
}

TEST_F(Shells, CommandsReachTheLogicAsBareControlIdsButPrintCardsFiltersItsField) {
  for (uint16_t id : {156, 181}) {
    Clear();
    Ready(id);
    WinTestCall([] {
      WinHandle dlg = WinGetActive();
      WinSendMessage(dlg, WM_COMMAND, WinMakeWParam(107, 0x100), 0); // EN_SETFOCUS
      WinSendMessage(dlg, WM_COMMAND, WinMakeWParam(107, 0x300), 0); // EN_CHANGE
      WinSendMessage(dlg, WM_COMMAND, WinMakeWParam(108, 0x100), 0);
    });
    QueueClicks({IDOK});
    gAnswers = id == 156 ? std::deque<int16_t>{0, 0, 0, IDOK} : std::deque<int16_t>{0, 0, IDOK};
    EXPECT_EQ(id == 156 ? ShowStartupDlg(0) : ShowPrintCardsDlg(0), IDOK);
    std::vector<int16_t> expected = {DLG_INIT, DLG_REFRESH, 107, 107, 108, IDOK, DLG_DESTROY};
    if (id == 181) expected = {DLG_INIT, DLG_REFRESH, 107, 108, IDOK, DLG_DESTROY};
    EXPECT_EQ(Codes(), expected) << id;
  }
}

TEST_F(Shells, ClosingImagesRedrawsTheCardAndItsCommandsWaitForItsStart) {
  static int redraws = 0;
  redraws = 0;
  DlgShellInstallServices(DlgShellServices{nullptr, nullptr, [] { ++redraws; }});
  Ready(204);
  ASSERT_EQ(ShowImagesDlg(), 1);
  WinHandle dlg = gImagesDlg;
  WinSendMessage(dlg, WM_CLOSE, 0, 0);
  EXPECT_FALSE(WinIsWindow(dlg));
  EXPECT_EQ(gImagesDlg, 0u);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(Codes(), (std::vector<int16_t>{DLG_INIT, DLG_REFRESH, DLG_DESTROY}));

  // The Trash stays open when its logic answers Cancel with a refresh.
  Clear();
  Ready(213);
  ASSERT_EQ(ShowTrashDlg(), 1);
  gAnswers = {DLG_REFRESH};
  WinSendMessage(gTrashDlg, WM_COMMAND, IDCANCEL, 0);
  EXPECT_NE(gTrashDlg, 0u);
  WinSendMessage(gTrashDlg, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(gTrashDlg, 0u);
  EXPECT_EQ(redraws, 1);
}

TEST(ShellsEditorHook, CtrlEDoesNothing) {
  EXPECT_EQ(EditorHookCtrlE(0x7FFFFFFF), 0);
}
