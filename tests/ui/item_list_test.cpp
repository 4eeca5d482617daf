// The item list: building by hand and from menus, icon suffixes, flags, texts into small
// buffers, the picture folder, and null or out-of-range handles and numbers.
#include "ui/item_list.h"

#include "core/path.h"
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string TextOf(ItemList l, int16_t n) {
  char buf[256];
  ItemListGetText(l, n, buf, sizeof buf);
  return buf;
}

} // namespace

TEST(ItemList, AppendsNumberedItemsWithIconSuffixesAndFlags) {
  ItemList l = ItemListCreate();
  ASSERT_NE(l, 0u);
  EXPECT_EQ(ItemListHasIcons(l), 0);
  EXPECT_EQ(ItemListHasCheckColumn(l), 0);
  EXPECT_EQ(ItemListAddText(l, "Plain"), 1);
  EXPECT_EQ(ItemListAddText(l, ""), 2);
  EXPECT_EQ(ItemListAddSeparator(l), 3);
  EXPECT_EQ(ItemListAddText(l, "Add Field\xB0"
                               "1229"),
            4);
  EXPECT_EQ(ItemListHasIcons(l), 1);
  EXPECT_EQ(ItemListAddText(l, "\xB0"), 5);
  EXPECT_EQ(ItemListGetCount(l), 5);
  // Header 14 bytes; each item 18 fixed bytes, its text and a NUL.
  EXPECT_EQ(MemSize(l), 14u + (18 + 6) + (18 + 1) + (18 + 1) + (18 + 10) + (18 + 1));

  EXPECT_EQ(TextOf(l, 1), "Plain");
  EXPECT_EQ(TextOf(l, 2), "");
  EXPECT_EQ(TextOf(l, 4), "Add Field");
  EXPECT_EQ(ItemListGetIcon(l, 4), 1229);
  EXPECT_EQ(TextOf(l, 5), "");
  EXPECT_EQ(ItemListGetIcon(l, 5), 0);
  EXPECT_EQ(ItemListIsSeparator(l, 3), 1);
  EXPECT_EQ(ItemListIsSeparator(l, 0), 0);
  EXPECT_EQ(ItemListIsEnabled(l, 1), 1);

  EXPECT_EQ(ItemListEnable(l, 1, 0), 1);
  EXPECT_EQ(ItemListIsEnabled(l, 1), 0);
  EXPECT_EQ(ItemListSetCheck(l, 2, 0), 0); // state 0 still asks for a check column
  EXPECT_EQ(ItemListHasCheckColumn(l), 1);
  EXPECT_EQ(ItemListSetCheck(l, 2, 2), 0);
  EXPECT_EQ(ItemListIsChecked(l, 2), 1);
  EXPECT_EQ(ItemListGetCheck(l, 2), 2);
  EXPECT_EQ(ItemListSetData(l, 4, -77), 1);
  EXPECT_EQ(ItemListGetData(l, 4), -77);
  EXPECT_EQ(ItemListSetIcon(l, 1, 404), 1);
  EXPECT_EQ(ItemListGetIcon(l, 1), 404);

  // Numbers outside 1..count address nothing.
  for (int16_t n : {0, 6, -1}) {
    EXPECT_EQ(TextOf(l, n), "");
    EXPECT_EQ(ItemListGetText(l, n, nullptr, 0), 0);
    EXPECT_EQ(ItemListSetData(l, n, 5), 0);
    EXPECT_EQ(ItemListSetIcon(l, n, 5), 0);
    EXPECT_EQ(ItemListIsEnabled(l, n), 0);
  }

  EXPECT_EQ(ItemListReset(l), 1);
  EXPECT_EQ(ItemListGetCount(l), 0);
  EXPECT_EQ(ItemListHasIcons(l), 0);
  EXPECT_EQ(ItemListHasCheckColumn(l), 1);
  EXPECT_EQ(MemSize(l), 14u);
  EXPECT_EQ(ItemListAddText(l, "Again"), 1);
  EXPECT_EQ(TextOf(l, 1), "Again");
  EXPECT_EQ(ItemListFree(l), 0);
}

TEST(ItemList, NullListIsEmptyAndChangesNothing) {
  char buf[8] = "x";
  EXPECT_EQ(ItemListAddText(0, "a"), 0);
  EXPECT_EQ(ItemListAddSeparator(0), 0);
  EXPECT_EQ(ItemListGetCount(0), 0);
  EXPECT_EQ(ItemListGetText(0, 1, buf, sizeof buf), 0);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(ItemListReset(0), 0);
  EXPECT_EQ(ItemListFree(0), 0);
  EXPECT_EQ(ItemListFromMenu(nullptr), 0u);
}

TEST(ItemList, TextIntoASmallBufferIsCutAndEnded) {
  ItemList l = ItemListCreate();
  ItemListAddText(l, "Existing Female Child...");
  char buf[8];
  std::memset(buf, '#', sizeof buf);
  char guard = '#';
  EXPECT_EQ(ItemListGetText(l, 1, buf, sizeof buf), 7);
  EXPECT_STREQ(buf, "Existin");
  EXPECT_EQ(guard, '#');
  char one[1] = {'#'};
  EXPECT_EQ(ItemListGetText(l, 1, one, 1), 0);
  EXPECT_EQ(one[0], 0);
  ItemListFree(l);
}

TEST(ItemList, ReplacingATextMovesTheItemsBehindIt) {
  ItemList l = ItemListCreate();
  ItemListAddText(l, "one");
  ItemListAddText(l, "two");
  ItemListAddText(l, "three");
  ItemListSetData(l, 3, 33);
  EXPECT_EQ(ItemListSetText(l, 2, "a much longer second text"), 1);
  EXPECT_EQ(TextOf(l, 2), "a much longer second text");
  EXPECT_EQ(TextOf(l, 3), "three");
  EXPECT_EQ(ItemListGetData(l, 3), 33);
  EXPECT_EQ(ItemListSetText(l, 2, ""), 1);
  EXPECT_EQ(TextOf(l, 3), "three");
  EXPECT_EQ(MemSize(l), 14u + 22 + 19 + 24);
  EXPECT_EQ(ItemListSetText(l, 4, "none"), 0);
  ItemListFree(l);
}

TEST(ItemList, FailedGrowthLeavesTheListAsItWas) {
  ItemList l = ItemListCreate();
  ItemListAddText(l, "kept");
  MemFailAfter(1);
  EXPECT_EQ(ItemListAddText(l, "lost"), 0);
  MemFailAfter(0);
  EXPECT_EQ(ItemListGetCount(l), 1);
  EXPECT_EQ(TextOf(l, 1), "kept");
  EXPECT_EQ(ItemListAddText(l, "next"), 2);
  ItemListFree(l);
}

TEST(ItemList, MenuPositionsBecomeItemsAndSeparators) {
  std::vector<ResMenuItem> menu(3);
  menu[0].id = 101, menu[0].text = "New Male Child...";
  menu[1].id = 0; // separator
  menu[2].id = 102, menu[2].text = "Picture\xB0"
                                   "1238";
  ItemList l = ItemListFromMenu(&menu);
  ASSERT_NE(l, 0u);
  EXPECT_EQ(ItemListGetCount(l), 3);
  EXPECT_EQ(TextOf(l, 1), "New Male Child...");
  EXPECT_EQ(ItemListIsSeparator(l, 2), 1);
  EXPECT_EQ(ItemListGetText(l, 2, nullptr, 0), 0);
  EXPECT_EQ(TextOf(l, 3), "Picture");
  EXPECT_EQ(ItemListGetIcon(l, 3), 1238);
  ItemListFree(l);
  EXPECT_EQ(ItemListLoadMenu(65000), 0u); // no such menu
}

TEST(ItemList, PictureFilesOfAFolderAfterASeparator) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("kw_items_" + std::to_string(::getpid()));
  fs::create_directories(dir / "Graphics" / "Backg");
  std::string saved = gProgramFolder;
  std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", dir.string().c_str());
  auto touch = [&](const std::string& name) { std::ofstream(dir / "Graphics" / "Backg" / name); };
  ItemList l = ItemListCreate();
  EXPECT_EQ(ItemListAddPictureFiles(l, 1, 5), 0); // an empty folder adds not even a separator
  EXPECT_EQ(ItemListGetCount(l), 0);
  touch("paper.jpg");
  touch("stone.gif");
  touch("notes.txt");
  fs::create_directories(dir / "Graphics" / "Backg" / "sub.jpg");
  EXPECT_EQ(ItemListAddPictureFiles(l, 1, 5), 2);
  ASSERT_EQ(ItemListGetCount(l), 3);
  EXPECT_EQ(ItemListIsSeparator(l, 1), 1);
  EXPECT_EQ(TextOf(l, 2), "paper.jpg"); // the jpg pictures come first
  EXPECT_EQ(TextOf(l, 3), "stone.gif");
  for (int i = 0; i < 60; ++i)
    touch("p" + std::to_string(i) + ".jpg");
  ItemListReset(l);
  EXPECT_EQ(ItemListAddPictureFiles(l, 0, 5), 51 + 1);
  ItemListFree(l);
  std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", saved.c_str());
  fs::remove_all(dir);
}
