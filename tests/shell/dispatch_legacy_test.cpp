// File > Open's "Upgrade..." (command 647) as a user goes through it: the earlier edition's
// family list, the name of the new family file, the conversion, and the new file open on the
// card; a damaged set is refused with its message and leaves no family file behind.
#include "core/family_file.h"
#include "core/file.h"
#include "core/list.h"
#include "core/person_names.h"
#include "core/record_buffers.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "exchange/legacy_convert.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "shell/card_elements.h"
#include "shell/dispatch.h"
#include "tests/artifacts.h"
#include "tests/dialog_driving.h"
#include "tests/exchange/legacy_fixture.h"
#include "tests/test_util.h"
#include "ui/ctl_basics.h"
#include "ui/file_box.h"
#include "ui/file_dialogs.h"
#include "ui/msgbox.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

WinHandle TestCardOpener() {
  if (StoreOpenFamilyFile(gFamilyFilePath) != 0) return 0;
  return WinCreate(0, "STATIC", "card", WS_POPUP | WS_VISIBLE, 0, 0, 640, 420, 0, 0, 0);
}

class DispatchLegacyTest : public testing::Test {
protected:
  std::string folder;

  void SetUp() override {
    WinTestReset();
    CtlRegisterClasses();
    MsgBoxTestReset();
    folder = TestFolder();
    std::filesystem::create_directories(folder + "/old");
    std::snprintf(gStartFolder, sizeof gStartFolder, "%s/old", folder.c_str());
    CmdTestSetCardOpener(TestCardOpener);
  }
  void TearDown() override {
    CmdDispatch(103, 0);
    CmdTestSetCardOpener(nullptr);
    gStartFolder[0] = '\0';
    MsgBoxTestReset();
    WinTestReset();
  }

  // OK in the family list, then the new file's name typed into the save dialog.
  void ChooseAndName(const std::string& target) {
    OnActive([](WinHandle box) { DlgSendItemMessage(box, IDOK, BM_CLICK, 0, 0); });
    OnActive([](WinHandle box) { WinSetFocus(DlgGetItem(box, FILEBOX_NAME)); });
    OnActive([](WinHandle box) { DlgSendItemMessage(box, FILEBOX_NAME, EM_SETSEL, 0, -1); });
    WinTestText(target);
    WinTestKeyPress(VK_RETURN);
  }

  legacy_fixture::Set Family() {
    legacy_fixture::Set s;
    legacy_fixture::Person john, mary;
    john.last = "Smith", john.first = "John", john.spouses = {1};
    mary.last = "Jones", mary.first = "Mary", mary.sex = "F", mary.spouses = {1};
    legacy_fixture::Family f;
    f.husband = 1, f.wife = 2, f.status = "3";
    s.people = {john, mary};
    s.families = {f};
    s.home = 1;
    return s;
  }
};

TEST_F(DispatchLegacyTest, UpgradeConvertsTheChosenFamilyAndOpensTheNewFile) {
  Family().Write(folder + "/old");
  std::string target = folder + "/converted.kfw";
  ChooseAndName(target);
  EXPECT_EQ(CmdDispatch(647, 0), 1);
  ASSERT_NE(gCardWnd, 0u) << "the converted file is open";
  EXPECT_STREQ(gFamilyFileName, "converted");
  EXPECT_EQ(MsgBoxShownCount(), 0);
  char name[256] = {};
  PersonGetFirstName(2, name);
  EXPECT_STREQ(name, "Mary");
  EXPECT_EQ(SettingsHomeFamily(), 1);
}

TEST_F(DispatchLegacyTest, ADamagedSetIsRefusedAndNoFamilyFileIsMade) {
  legacy_fixture::Set s = Family();
  s.bytesOf[2] = s.Fdb().substr(0, 200); // the families file cut inside its first record
  s.Write(folder + "/old");
  std::string target = folder + "/converted.kfw";
  MsgBoxTestReset(0); // the message waits for its OK, so that it can be looked at
  OnActive([](WinHandle box) { DlgSendItemMessage(box, IDOK, BM_CLICK, 0, 0); });
  bool shot = false;
  OnActive([&](WinHandle box) {
    shot = WinSaveScreenshot(box, Artifacts() + "/legacy_damaged_set.png");
    WinTestKeyPress(VK_RETURN);
  });
  EXPECT_EQ(CmdDispatch(647, 0), 1);
  EXPECT_TRUE(shot);
  EXPECT_EQ(MsgBoxLastShown(), LEGACY_MSG_FILE_DAMAGED);
  EXPECT_EQ(gCardWnd, 0u);
  EXPECT_FALSE(std::filesystem::exists(target));
  WinTestReset(); // the save dialog's steps were never needed
}

TEST_F(DispatchLegacyTest, TheNewFileCannotTakeThePlaceOfTheFilesItIsMadeFrom) {
  Family().Write(folder + "/old");
  std::string people = folder + "/old/SMITH.PDB";
  auto before = std::filesystem::file_size(people);
  ChooseAndName(people);
  WinTestKeyPress(VK_RETURN); // yes, replace it
  EXPECT_EQ(CmdDispatch(647, 0), 1);
  EXPECT_EQ(MsgBoxLastShown(), LEGACY_MSG_TARGET_IN_SET);
  EXPECT_EQ(std::filesystem::file_size(people), before);
  EXPECT_EQ(gCardWnd, 0u);
  WinTestReset();
}

} // namespace
