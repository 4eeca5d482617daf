// The Logs dialog over a new family file: the first log made for a file without any, texts
// written only by Save, Add and Delete undone by Cancel, Report... saving first and staying
// open when the List Report dialog is cancelled, and the named-entry list's load and save.
#include "reports/logs.h"

#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/services/field_texts.h"
#include "core/services/messages.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/value_list.h"
#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/list_report.h"
#include "tests/dialog_driving.h"
#include "tests/test_util.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/ftext_ops.h"
#include "ui/services/dialog_logic.h"
#include "ui/sys_palette.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the Logs dialog by steps queued before it is shown, then compares what the family file
// holds with what was done. SetUp creates and opens an empty family file and installs the logic of
// the Logs and List Report dialogs; TearDown takes this down again before the next test. Stored
// reads names and texts from the file, so changes still held in the dialog don't appear there,
// while GridNames shows the dialog's own view. The last two tests call the log's print, load and
// save functions without a dialog.
void Click(WinHandle dlg, int32_t id) {
  DlgSendItemMessage(dlg, id, BM_CLICK, 0, 0);
}
// Posts the click instead of sending it, so it is handled after the step has returned. Buttons
// that close the dialog or open another are pressed this way; Click has done its work by the time
// it returns.
void Press(WinHandle dlg, int32_t id) {
  WinPostMessage(DlgGetItem(dlg, id), BM_CLICK, 0, 0);
}
// Text set by the program is not typing, so the field is marked as modified by hand, as a user's
// edit would have left it.
void Type(WinHandle dlg, const char* text) {
  DlgSetItemText(dlg, 105, text);
  FtextSetModified(dlg, 105, 1);
}

struct Log {
  std::string name, text;
  bool operator==(const Log&) const = default;
};
// Lets a failed comparison show the logs as {name, text}.
std::ostream& operator<<(std::ostream& o, const Log& l) {
  return o << "{" << l.name << ", " << l.text << "}";
}

class Logs : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    MsgBoxTestReset(1);
    CtlRegisterClasses();
    if (!gPalette) SysCreatePalette();
    PathSpec spec;
    PathSplit(spec, (TestFolder() + "/family.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    ASSERT_EQ(StoreOpenFile(spec, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    StoreResetSettings();
    FieldCatalogueBuild();
    LogsInstallDialogLogic();
    ListReportInstallDialogLogic();
  }
  void TearDown() override {
    DlgLogicRemoveAll();
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    WinTestReset();
  }
  // The stored logs in order.
  static std::vector<Log> Stored() {
    std::vector<Log> out;
    // Setting record 1 holds the list of names, and each entry's number leads to the record with
    // its text.
    MemOwned names(ValueListLoad(1, REC_SETTING, VALUE_LIST_IN_TEXT));
    for (int16_t i = 0; i < ValueListCount(names.get()); ++i) {
      int32_t number = 0;
      char name[256] = {};
      ValueListGet(names.get(), i, &number, name, sizeof name);
      std::string text;
      // An entry without a positive number has no text record, so its text stays empty.
      if (number > 0) {
        char buf[1000] = {};
        ListReadText(REC_SETTING, number, buf, sizeof buf - 1);
        text = buf;
      }
      out.push_back({name, text});
    }
    return out;
  }
  static std::vector<std::string> GridNames(WinHandle dlg) {
    std::vector<std::string> out;
    MemHandle grid = DynaListGetHandle(dlg, 104);
    for (int16_t r = 0; r < DynaListGetCount(grid); ++r) {
      char name[256] = {};
      ItemGetPart(DynaListGetRow(grid, r), 0, sizeof name - 1, name);
      out.push_back(name);
    }
    return out;
  }
};

TEST_F(Logs, AFileWithoutLogsGetsOneAndSaveWritesItsText) {
  std::vector<std::string> names;
  // Starts as "?" so that the empty text expected below must have been read from the dialog.
  std::string text = "?";
  Steps({{"Logs", [&](WinHandle dlg) {
            names = GridNames(dlg);
            char t[100] = {};
            DlgGetItemText(dlg, 105, t, sizeof t);
            text = t;
            WinSaveScreenshot(dlg, (std::getenv("KW_ARTIFACTS")
                                        ? std::string(std::getenv("KW_ARTIFACTS"))
                                        : std::string(".")) +
                                       "/logs_dialog.png");
            Type(dlg, "Write to the parish.");
            Press(dlg, IDOK);
          }}});
  EXPECT_EQ(ShowLogsDlg(), IDOK);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_NE(names[0].find("Log"), std::string::npos) << names[0];
  EXPECT_EQ(text, "");
  EXPECT_EQ(Stored(), (std::vector<Log>{{names[0], "Write to the parish."}}));
}

TEST_F(Logs, AddAndDeleteAreUndoneByCancelAndKeptBySave) {
  Steps({{"Logs", [&](WinHandle dlg) {
            Type(dlg, "first");
            Press(dlg, IDOK);
          }}});
  ASSERT_EQ(ShowLogsDlg(), IDOK);
  const std::vector<Log> before = Stored();
  ASSERT_EQ(before.size(), 1u);

  Steps({{"Logs", [&](WinHandle dlg) {
            Click(dlg, 103); // a second log
            Type(dlg, "second");
            MemHandle grid = DynaListGetHandle(dlg, 104);
            // Ends any editing in the grid before the selection moves. Selecting a row from code
            // doesn't tell the dialog, so the command that follows does, and Delete then acts on
            // the first log and not on the new one.
            DynaListEndEdit(grid);
            DynaListSetSel(grid, 0);
            WinSendMessage(dlg, WM_COMMAND, 104, 0);
            Click(dlg, 102); // the first one deleted
            Press(dlg, IDCANCEL);
          }}});
  EXPECT_EQ(ShowLogsDlg(), IDCANCEL);
  EXPECT_EQ(Stored(), before) << "Cancel writes nothing";

  std::vector<std::string> names;
  Steps({{"Logs", [&](WinHandle dlg) {
            Click(dlg, 103);
            Type(dlg, "second");
            MemHandle grid = DynaListGetHandle(dlg, 104);
            DynaListEndEdit(grid);
            DynaListSetSel(grid, 0);
            WinSendMessage(dlg, WM_COMMAND, 104, 0);
            Click(dlg, 102);
            // Read before the dialog closes, because the grid goes with it.
            names = GridNames(dlg);
            Press(dlg, IDOK);
          }}});
  EXPECT_EQ(ShowLogsDlg(), IDOK);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(Stored(), (std::vector<Log>{{names[0], "second"}}));
  // The deleted log's text item is gone with it.
  int32_t texts = 0;
  // Counts the text records from 2 to 79, leaving out 1, which holds the names, and 5 and 6. One
  // remains, the text of the log that was kept.
  for (int32_t n = 2; n < 80; ++n)
    if (ListTextLength(REC_SETTING, n) > 0 && n != 5 && n != 6) ++texts;
  EXPECT_EQ(texts, 1);
}

TEST_F(Logs, ReportSavesFirstAndACancelledListReportKeepsTheDialogOpen) {
  bool stillOpen = false;
  // The steps wait for dialogs by title, in order. The second "Logs" step can run only if the
  // dialog is still there after List Report was cancelled.
  Steps({{"Logs",
          [&](WinHandle dlg) {
            Type(dlg, "notes to print");
            Press(dlg, 100);
          }},
         {"List Report", [&](WinHandle dlg) { Press(dlg, IDCANCEL); }},
         {"Logs", [&](WinHandle dlg) {
            stillOpen = true;
            Type(dlg, "notes to print, then more");
            Press(dlg, IDOK);
          }}});
  EXPECT_EQ(ShowLogsDlg(), IDOK);
  EXPECT_TRUE(stillOpen);
  std::vector<Log> logs = Stored();
  ASSERT_EQ(logs.size(), 1u) << "saving twice makes no second log";
  EXPECT_EQ(logs[0].text, "notes to print, then more");
  int32_t texts = 0;
  // The second save went into the record made by the first. A new record for each save would give
  // 2 here.
  for (int32_t n = 2; n < 80; ++n)
    if (ListTextLength(REC_SETTING, n) > 0 && n != 5 && n != 6) ++texts;
  EXPECT_EQ(texts, 1);
}

TEST_F(Logs, ALogPrintsItsTextWithoutMarks) {
  // The marks and the text between them are both left out in print, so "about ", the marked "b"
  // and "1850" come out as "about 1850".
  const std::string text = "Ask the vicar about " + std::string(1, static_cast<char>(MARK_OPEN)) +
                           "b" + std::string(1, static_cast<char>(MARK_CLOSE)) + "1850";
  int32_t number = ListWriteText(REC_SETTING, 0, text.c_str(), 0);
  MemOwned row(ItemNew(1, 0));
  // Part 1 of a row holds the four-byte number of the log's text. The empty row further down lacks
  // this part, and LogPrint returns 0 for it.
  ItemSetPart(row.get(), 1, 4, &number);
  ReportJobTemplate job = ListReportJobGet();
  job.words[JOB_DEST] = OUT_WORDPROC_TEXT; // a plain text file in the report folder
  ListReportJobPut(job);
  const std::string reports = std::string(std::getenv("KW_TEST_TMP")) + "/logs_print_reports";
  std::filesystem::create_directories(reports);
  std::snprintf(gReportFolder, sizeof gReportFolder, "%s", reports.c_str());
  EXPECT_EQ(LogPrint(0, row.get()), OUT_AFTER_WORDPROC);
  gReportFolder[0] = '\0';
  std::string printed;
  for (auto& e : std::filesystem::directory_iterator(reports)) {
    std::ifstream in(e.path(), std::ios::binary);
    printed.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_NE(printed.find("Ask the vicar about 1850"), std::string::npos) << printed;
  MemOwned empty(ItemNew(1, 0));
  EXPECT_EQ(LogPrint(0, empty.get()), 0) << "a log without a text prints nothing";
}

TEST_F(Logs, LoadAndSaveItemKeepTheText) {
  int32_t number = ListWriteText(REC_SETTING, 0, "a log's text", 0);
  MemOwned log(LogLoadItem(number));
  ASSERT_TRUE(log);
  // The text is a block of its own, referred to by the record. Freeing the record doesn't free it,
  // so the test does that by hand once the item has been saved.
  MemHandle text = MemLocked<LogRecord>(log.get())->text;
  ASSERT_TRUE(text);
  EXPECT_STREQ(MemLocked<char>(text).get(), "a log's text");
  // Saving under 0 asks for a new record, and the first text still occupies its own number.
  EXPECT_EQ(LogSaveItem(log.get(), 0), number + 1); // the first free number
  // "a log's text" has 12 characters, and the stored length includes the closing zero.
  EXPECT_EQ(ListTextLength(REC_SETTING, number + 1), 13);
  MemFree(text);
  MemOwned none(LogLoadItem(1));
  EXPECT_EQ(MemLocked<LogRecord>(none.get())->text, 0u);
  // With no text to write, saving returns the number it was given.
  EXPECT_EQ(LogSaveItem(none.get(), 7), 7);
}

} // namespace
