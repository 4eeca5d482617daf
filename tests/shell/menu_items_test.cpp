// The frame menus' run-time items: the cached pop-ups of menu 129, the item helpers, Ctrl+digit
// shortcuts in the accelerator table, and Window > View built from a family file's person
// views, with its check mark following the view chosen through the dispatcher.
#include "shell/app_menus.h"

#include "core/family_file.h"
#include "core/services/card.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "shell/card_elements.h"
#include "shell/dispatch.h"
#include "shell/dispatch_internal.h"
#include "shell/person_views.h"
#include "tests/core/family_file_fixture.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

WinHandle TestCardOpener() {
  if (StoreOpenFamilyFile(gFamilyFilePath) != 0) return 0;
  return WinCreate(0, "STATIC", "card", WS_POPUP | WS_VISIBLE, 0, 0, 640, 420, 0, 0, 0);
}

class MenuItemsTest : public FamilyFileTest {
protected:
  void SetUp() override {
    WinTestReset();
    CtlRegisterClasses();
    ASSERT_TRUE(AppLoadMenus());
    ASSERT_TRUE(AppLoadAccelerators());
  }
  void TearDown() override {
    CmdDispatch(103, 0);
    CmdTestSetCardOpener(nullptr);
    OsSetKeyDown(VK_CONTROL, false);
    AppFreeMenus();
    AppFreeAccelerators();
    WinTestReset();
    while (StoreIsOpen())
      StoreCloseFile();
  }
  // A new family file (it comes with the four built-in person views) opened on the card.
  void OpenFile() {
    PathSpec spec;
    PathSplit(spec, (TestFolder() + "/menus.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    CmdTestSetCardOpener(TestCardOpener);
    ASSERT_EQ(CmdDispatchWith(CMD_OPEN_PATH, &spec), 1);
    ASSERT_NE(gCardWnd, 0u);
  }
  static std::vector<int16_t> Checked(MenuHandle menu) {
    std::vector<int16_t> out;
    for (size_t i = 0; i < menu->size(); ++i)
      if ((*menu)[i].flags & RES_MF_CHECKED) out.push_back(static_cast<int16_t>(i + 1));
    return out;
  }
  static int CountKey(uint16_t key) {
    int n = 0;
    for (const ResAccel& a : gAccel)
      n += a.key == key;
    return n;
  }
};

} // namespace

TEST_F(MenuItemsTest, ThePopUpsOfTheMainMenuAreCached) {
  struct Case {
    MenuSubmenuId which;
    uint16_t firstId; // of the first item that is no pop-up
  };
  const Case cases[] = {
      {MENU_SUB_PERSON, 231},     {MENU_SUB_PRESETS, 331},  {MENU_SUB_MARK, 319},
      {MENU_SUB_LIST, 551},       {MENU_SUB_OPTIONS, 164},  {MENU_SUB_REPORTS, 341},
      {MENU_SUB_CHARTS, 351},     {MENU_SUB_INTERNET, 361}, {MENU_SUB_VIEW, 65535},
      {MENU_SUB_PREV_LISTS, 391},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.which);
    MenuHandle menu = MenuSubmenu(c.which);
    ASSERT_NE(menu, nullptr);
    uint16_t first = 0;
    for (const ResMenuItem& it : *menu)
      if (!(it.flags & RES_MF_POPUP) && it.id) {
        first = it.id;
        break;
      }
    EXPECT_EQ(first, c.firstId);
  }
  AppFreeMenus();
  EXPECT_EQ(MenuSubmenu(MENU_SUB_VIEW), nullptr);
}

TEST_F(MenuItemsTest, ItemsAreCheckedGreyedAppendedAndCleared) {
  std::vector<ResMenuItem> items;
  MenuHandle menu = &items;
  EXPECT_EQ(MenuAppendItem(menu, "One", 11), 0);
  EXPECT_EQ(MenuAppendItem(menu, "Two", 12), 1);
  EXPECT_EQ(MenuAppendItem(menu, "Three", 13), 2);
  EXPECT_EQ(MenuAppendItem(nullptr, "None", 14), -1);
  MenuCheckItem(menu, 2, 1);
  MenuEnableItem(menu, 3, 0);
  MenuCheckItem(menu, 4, 1); // past the end: nothing
  EXPECT_EQ(Checked(menu), std::vector<int16_t>{2});
  EXPECT_TRUE(items[2].flags & RES_MF_GRAYED);
  MenuEnableItem(menu, 3, 1);
  EXPECT_FALSE(items[2].flags & (RES_MF_GRAYED | RES_MF_DISABLED));
  EXPECT_EQ(MenuCheckOnlyItem(menu, 3), 3);
  EXPECT_EQ(Checked(menu), std::vector<int16_t>{3});
  EXPECT_EQ(MenuCheckOnlyItem(menu, 0), 3) << "position 0 unchecks every item";
  EXPECT_TRUE(Checked(menu).empty());
  // The same for an item list.
  ItemList list = ItemListCreate();
  ItemListAddText(list, "a");
  ItemListAddText(list, "b");
  ItemListSetCheck(list, 1, ITEM_CHECK_MARK);
  EXPECT_EQ(MenuCheckOnlyItem(list, 2), 2);
  EXPECT_EQ(ItemListIsChecked(list, 1), 0);
  EXPECT_NE(ItemListIsChecked(list, 2), 0);
  ItemListFree(list);
  MenuClear(menu);
  EXPECT_TRUE(items.empty());

  // A Ctrl+digit shortcut: the item's text and one accelerator sending key + 1001.
  size_t before = gAccel.size();
  MenuAppendItem(menu, "Default", 1050);
  EXPECT_EQ(MenuAddCtrlKey(menu, 1, '1'), 1);
  EXPECT_EQ(items[0].text, "Default\tCtrl+1");
  ASSERT_EQ(gAccel.size(), before + 1);
  EXPECT_EQ(gAccel.back().command, 1050);
  EXPECT_EQ(gAccel.back().flags, RES_ACCEL_VIRTKEY | RES_ACCEL_CONTROL);
  MenuAppendItem(menu, "Again", 1051);
  EXPECT_EQ(MenuAddCtrlKey(menu, 2, '1'), 1) << "the key is in the table already";
  EXPECT_EQ(gAccel.size(), before + 1);
  OsSetKeyDown(VK_CONTROL, true);
  WinMsg key{0, WM_KEYDOWN, '1', 0, 0, {}};
  EXPECT_EQ(AppFindAccelerator(key), 1050);
  AppFreeAccelerators();
  EXPECT_EQ(MenuAddCtrlKey(menu, 1, '2'), 0) << "no table";
}

TEST_F(MenuItemsTest, WindowViewListsTheViewsAndChecksTheCurrentOne) {
  OpenFile();
  MenuHandle view = MenuSubmenu(MENU_SUB_VIEW);
  ASSERT_NE(view, nullptr);
  // Opening the file built it: the four views of a new file, the current one checked.
  ASSERT_EQ(view->size(), 4u);
  for (int16_t i = 0; i < 4; ++i) {
    const std::string& text = (*view)[static_cast<size_t>(i)].text;
    EXPECT_EQ((*view)[static_cast<size_t>(i)].id, 1050 + i);
    std::string tail = "\tCtrl+" + std::to_string(i + 1);
    ASSERT_GT(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(text.find("Ctrl+"), text.size() - tail.size() + 1) << "once";
  }
  // The view chosen in Window > View (the frame sends 660 with its position) is checked.
  ASSERT_EQ(CmdDispatch(CMD_SET_VIEW, 2), 1);
  EXPECT_EQ(gCurrentViewId, ViewGetIdAt(2));
  EXPECT_EQ(Checked(view), std::vector<int16_t>{3});
  // Rebuilt again (as after Define Views): the same items, one accelerator per digit.
  EXPECT_EQ(MenuBuildViews(view), 3);
  EXPECT_EQ(MenuBuildViews(view), 3);
  ASSERT_EQ(view->size(), 4u);
  EXPECT_EQ((*view)[0].text.find("Ctrl+"), (*view)[0].text.rfind("Ctrl+"));
  for (char digit = '1'; digit <= '4'; ++digit)
    EXPECT_EQ(CountKey(static_cast<uint16_t>(digit)), 1) << digit;
  // A current view that is not listed checks the first.
  gCurrentViewId = 0;
  EXPECT_EQ(MenuBuildViews(view), 1);
  EXPECT_EQ(Checked(view), std::vector<int16_t>{1});
}
