// The program's main road under the headless back end: started on a family file, the frame's
// start command opens it through the dispatcher and the card window shows its home family; a
// click on a child's button travels from the card to the frame and the dispatcher and shows
// the child's own family; the close leaves the file cleanly closed.
#include "core/family_file.h"
#include "core/path.h"
#include "core/person_links.h"
#include "core/settings_block.h"
#include "platform/os_instance.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "shell/card_couple.h"
#include "shell/card_elements.h"
#include "shell/frame.h"
#include "shell/preferences.h"
#include "tests/core/family_file_fixture.h"
#include "ui/dialog_shell.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

class ProgramRoad : public FamilyFileTest {
protected:
  void SetUp() override {
    folder_ = TestFolder();
    std::ofstream(OsWindowsFolder() + "/velmor.ini") << "[Kth7m]\nkthdir=" << folder_ << "\n";
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", folder_.c_str());
    OsInstanceTestFolder(folder_);
    WinTestUseManualClock(true);
    gPrefs = Preferences{};
  }
  void TearDown() override {
    if (gFrameWnd) WinDestroy(gFrameWnd);
    gCardWnd = 0;
    AppFinish();
    WinTestUseManualClock(false);
    WinTestReset();
    OsInstanceTestFolder("");
    std::filesystem::remove(OsWindowsFolder() + "/velmor.ini");
    gProgramFolder[0] = 0;
    gPrefs = Preferences{};
    while (StoreIsOpen())
      StoreCloseFile();
  }
  std::string folder_;
};

} // namespace

TEST_F(ProgramRoad, StartedOnAFileAClickOnAChildShowsTheChildsFamily) {
  // A couple with two children, the first married.
  PathSpec spec;
  std::string path = folder_ + "/road.kfw";
  PathSplit(spec, path.c_str());
  ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
  ASSERT_EQ(StoreOpenFamilyFile(spec), 0);
  int32_t father = Person(1, "Henry", "Walker"), mother = Person(2, "Alice", "Brook");
  int32_t son = Person(1, "George", "Walker"), daughter = Person(2, "Edith", "Walker");
  int32_t wife = Person(2, "Clara", "Dean");
  int32_t home = FamilyNew(father, mother);
  FamilyAddChild(home, son);
  FamilyAddChild(home, daughter);
  int32_t sonFamily = FamilyNew(son, wife);
  SettingsSetHomeFamily(home);
  ASSERT_EQ(StoreCloseFamilyFile(), 1);

  gPrefs.version = PREFS_VERSION;
  gPrefs.showState = 1;
  gPrefs.width = 900, gPrefs.height = 640;
  ASSERT_EQ(PrefsSave(), 1);
  gPrefs = Preferences{};
  ASSERT_EQ(AppStart(path.c_str(), SW_SHOWNORMAL), 0);
  ASSERT_NE(gFrameWnd, 0u);

  int32_t opened = 0, shown = 0;
  bool card = false;
  // Each step queues the next behind its own input, so they run in this order.
  WinTestCall([&] {
    card = gCardWnd != 0;
    opened = gCurrentCouple.familyId;
    WinRect r{};
    CardGetElementRect(CARD_ID_FIRST_CHILD, &r);
    WinTestClick(gCardWnd, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    WinTestCall([&] {
      shown = gCurrentCouple.familyId;
      std::string png = folder_ + "/program_road.png";
      EXPECT_TRUE(WinSaveScreenshot(gFrameWnd, png));
      if (const char* art = std::getenv("KW_ARTIFACTS"))
        std::filesystem::copy_file(png, std::string(art) + "/program_road.png",
                                   std::filesystem::copy_options::overwrite_existing);
      WinPostMessage(gFrameWnd, WM_CLOSE, 0, 0);
    });
  });
  EXPECT_EQ(AppRunMessageLoop(), 0);
  EXPECT_TRUE(card);
  EXPECT_EQ(opened, home);
  EXPECT_EQ(shown, sonFamily);
  EXPECT_EQ(gCardWnd, 0u);
  EXPECT_FALSE(StoreIsOpen());
  // Closed cleanly: the open flag (byte 18) is cleared.
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 18u);
  EXPECT_EQ(bytes[18], 0);
}
