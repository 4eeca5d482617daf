// Report... in the Source List opened from the List menu: the List Report dialog for the
// sources list, then every source written to the word processor's file, and the follow-up
// handed back to the card; Cancel in the List Report dialog keeps the list open.
#include "core/family_file.h"
#include "core/list.h"
#include "core/record_tags.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "editing/source_dialogs.h"
#include "editing/sources.h"
#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/list_report.h"
#include "tests/test_util.h"
#include "tools/list_view.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/msgbox.h"
#include "ui/popup_menu.h"
#include "ui/services/dialog_logic.h"
#include "ui/services/pick_services.h"
#include "ui/sys_palette.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

WinHandle Active() {
  return WinGetActive();
}

// Steps run in order, each once a dialog is up and settled.
constexpr int kSettle = 20000, kMostWaits = 100000;
// Polls still to pass before the active dialog counts as settled, counted down only while a
// visible window is active. The value carries over between tests: from the initial 0 the first
// visible poll drops it to -1 and the step runs, while a later chain begins with the 20000 left by
// the last step before it.
int gSettle = 0;
// Each poll queues the next one through WinTestCall, so call this before the modal dialog is
// shown. The steps are copied into the queued call, but what they capture by reference must
// outlive the dialog. After a step, the 20001st poll that finds a visible window runs the next. A
// step still not ready after 100000 waits records a failure and then runs all the same.
void RunSteps(std::vector<std::function<void()>> steps, size_t at = 0, int waited = 0) {
  if (at >= steps.size()) return;
  WinTestCall([steps, at, waited] {
    bool ready = Active() && WinIsVisible(Active()) && --gSettle < 0;
    if (!ready && waited < kMostWaits) return RunSteps(steps, at, waited + 1);
    if (!ready) ADD_FAILURE() << "step " << at << " waited in vain";
    gSettle = kSettle;
    steps[at]();
    RunSteps(steps, at + 1);
  });
}

// Posted, not sent: a command that opens a modal dialog would otherwise hold up the running step,
// and RunSteps queues the following step only once this one has returned.
void Command(int16_t id) {
  WinPostMessage(Active(), WM_COMMAND, static_cast<WParam>(id), 0);
}

class SourceListReport : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    CtlRegisterClasses();
    PopupRegisterClass();
    IndexListRegisterClass();
    if (!gPalette) SysCreatePalette();
    MsgBoxTestReset(1);
    PathSpec spec;
    PathSplit(spec, (TestFolder() + "/source_report.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    ASSERT_EQ(StoreOpenFamilyFile(spec), 0);
    EditingInstallSourceDialogs();
    ListReportInstallDialogLogic();
    // The services are swapped as a whole struct, so one member is changed in a copy and the saved
    // set goes back in TearDown.
    saved_ = PickListGetServices();
    PickListServices pick = saved_;
    pick.wordProcessorPath = [] { return "/bin/true"; }; // a word processor that is there
    PickListInstallServices(pick);
    folder_ = TestFolder() + "/source_reports";
    // Reports left by an earlier test would upset the file counts below.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::snprintf(gReportFolder, sizeof gReportFolder, "%s", folder_.c_str());
  }
  void TearDown() override {
    gReportFolder[0] = '\0';
    PickListInstallServices(saved_);
    DlgLogicRemoveAll();
    if (StoreIsOpen()) StoreCloseFamilyFile();
    WinTestReset();
  }
  // Makes a free-form source whose memo is a text record of its own; the source record holds only
  // the number that ListWriteText returns. The length passed includes the closing zero.
  static int32_t NewSource(const char* memo) {
    int32_t id = SourceCreate(SOURCE_TYPE_FREE_FORM);
    MemOwned rec(MemAlloc(5000));
    ListReadRecord(REC_SOURCE, rec.get(), id);
    RecSetLong(rec.get(), SOURCE_TAG_MEMO,
               ListWriteText(REC_TEXT, 0, memo, static_cast<int32_t>(std::strlen(memo) + 1)));
    // ListWriteRecord is given no id, so keep this read of the same source directly before it; the
    // text write above worked on another record type.
    ListReadRecord(REC_SOURCE, 0, id);
    ListWriteRecord(REC_SOURCE, rec.get());
    SourceUpdateSummary(id);
    return id;
  }
  std::vector<fs::path> Reports() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(folder_))
      if (e.path().extension() == ".rtf") out.push_back(e.path());
    return out;
  }
  std::string folder_;
  PickListServices saved_{};
};

TEST_F(SourceListReport, ReportWritesEverySourceAndHandsBackTheFollowUp) {
  int32_t first = NewSource("Parish register of Stow");
  NewSource("Letters of Anne Harte");
  std::string asked;
  // The title is read before OK is posted, while the List Report dialog is still the active
  // window.
  RunSteps({[first] { ListViewSelectId(SourceListModel(), first), Command(106); },
            [&] { asked = WinGetTextString(Active()), Command(IDOK); }});
  int16_t followUp = 0;
  EXPECT_EQ(ShowSourceListDlg(2, reinterpret_cast<intptr_t>(&followUp), 0), 0);
  EXPECT_EQ(asked, "List Report");
  EXPECT_EQ(followUp, OUT_AFTER_WORDPROC) << "the card opens the word processor";
  EXPECT_EQ(ListReportJobGet().words[JOB_KIND], REPORT_SOURCES);
  std::vector<fs::path> files = Reports();
  ASSERT_EQ(files.size(), 1u);
  std::ifstream in(files[0], std::ios::binary);
  std::stringstream rtf;
  rtf << in.rdbuf();
  EXPECT_NE(rtf.str().find("Parish register of Stow"), std::string::npos) << rtf.str();
  EXPECT_NE(rtf.str().find("Letters of Anne Harte"), std::string::npos) << "every row, not the "
                                                                           "selected one";
}

TEST_F(SourceListReport, CancelInTheListReportDialogKeepsTheListOpen) {
  NewSource("Parish register of Stow");
  std::string back;
  // The third step finds the list active again after Cancel, and its OK closes the list so that
  // the call below can return.
  RunSteps({[] { Command(106); }, [] { Command(IDCANCEL); },
            [&] { back = WinGetTextString(Active()), Command(IDOK); }});
  int16_t followUp = 0;
  EXPECT_EQ(ShowSourceListDlg(2, reinterpret_cast<intptr_t>(&followUp), 0), 0);
  EXPECT_EQ(back, "Source List");
  EXPECT_EQ(followUp, 0) << "Close hands back no report";
  EXPECT_TRUE(Reports().empty());
}

} // namespace
