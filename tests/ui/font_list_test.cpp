// The font list: built from the platform's scalable families (headless: the pinned
// Liberation set), its packed entries and lookups, the sorted items of the font choosers,
// and the numbers a family file's font settings take at open and give back as face names
// at close.
#include "ui/font_list.h"

#include "core/family_file.h"
#include "core/path.h"
#include "core/store.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "tests/test_util.h"
#include "ui/ctl_basics.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct FontList : testing::Test {
  void TearDown() override {
    if (StoreIsOpen()) StoreCloseFamilyFile();
    FontListFree();
  }
};

} // namespace

TEST_F(FontList, WithoutAListNothingIsFound) {
  FontListFree();
  EXPECT_EQ(FontListGetCount(), 0);
  EXPECT_EQ(FontListFindName("Liberation Sans"), -1);
  EXPECT_EQ(FontListGetName(1), nullptr);
  char name[40] = "x";
  EXPECT_EQ(FontListGetName(name, sizeof name, 1), 0);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(FontListGetIcon(1), 0);
  ItemList items = ItemListCreate();
  EXPECT_EQ(FontListFillItems(items), 0);
  EXPECT_EQ(ItemListGetCount(items), 0);
  ItemListFree(items);
}

TEST_F(FontList, EntriesAreNumberedInEnumerationOrderAndFoundByExactName) {
  std::vector<std::string> families = GdiTrueTypeFamilies();
  ASSERT_FALSE(families.empty());
  MemHandle block = FontListBuild();
  ASSERT_NE(block, 0u);
  ASSERT_EQ(FontListGetCount(), static_cast<int16_t>(families.size()));
  {
    // The packed entries: length (name + 7), icon 1802, number, name and its NUL.
    MemLocked<uint8_t> p(block);
    uint32_t at = 0;
    for (size_t i = 0; i < families.size(); ++i) {
      int16_t w[3];
      std::memcpy(w, p.get() + at, 6);
      EXPECT_EQ(w[0], static_cast<int16_t>(families[i].size() + 7));
      EXPECT_EQ(w[1], FONT_ICON_TRUETYPE);
      EXPECT_EQ(w[2], static_cast<int16_t>(i + 1));
      EXPECT_STREQ(reinterpret_cast<const char*>(p.get() + at + 6), families[i].c_str());
      at += static_cast<uint32_t>(w[0]);
    }
    EXPECT_EQ(at, MemSize(block));
  }
  for (size_t i = 0; i < families.size(); ++i) {
    int16_t n = static_cast<int16_t>(i + 1);
    EXPECT_EQ(FontListFindName(families[i].c_str()), n);
    EXPECT_STREQ(FontListGetName(n), families[i].c_str());
    EXPECT_EQ(FontListGetIcon(n), FONT_ICON_TRUETYPE);
  }
  EXPECT_EQ(FontListFindName("liberation sans"), -1) << "letters and case must match";
  EXPECT_EQ(FontListFindName("Liberation"), -1);
  EXPECT_EQ(FontListGetName(0), nullptr);
  EXPECT_EQ(FontListGetName(static_cast<int16_t>(families.size() + 1)), nullptr);
  char small[5];
  EXPECT_EQ(FontListGetName(small, sizeof small, 1), 4);
  EXPECT_EQ(std::string(small), families[0].substr(0, 4));

  // A second build starts again from number 1.
  FontListBuild();
  EXPECT_EQ(FontListGetCount(), static_cast<int16_t>(families.size()));
  EXPECT_EQ(FontListFindName(families[0].c_str()), 1);

  ItemList items = ItemListCreate();
  EXPECT_EQ(FontListFillItems(items), 1);
  ASSERT_EQ(ItemListGetCount(items), static_cast<int16_t>(families.size()));
  std::string last;
  for (int16_t n = 1; n <= ItemListGetCount(items); ++n) {
    char text[64];
    ItemListGetText(items, n, text, sizeof text);
    EXPECT_LE(last, std::string(text));
    last = text;
    EXPECT_EQ(ItemListGetData(items, n), FontListFindName(text));
    EXPECT_EQ(ItemListGetIcon(items, n), FONT_ICON_TRUETYPE);
  }
  ItemListFree(items);
}

TEST_F(FontList, AFamilyFileKeepsFaceNamesAndItsSettingsTakeNumbersWhileOpen) {
  FontListBuild();
  int16_t serif = FontListFindName("Liberation Serif");
  ASSERT_GT(serif, 0);
  PathSpec spec;
  PathSplit(spec, (TestFolder() + "/fonts.kfw").c_str());
  ASSERT_EQ(StoreNewFamilyFile(spec, 0), 0);
  ASSERT_EQ(StoreOpenFamilyFile(spec), 0);
  // Setting 0 is given a listed font by number; setting 1 names a face this computer lacks.
  gFontSettings[0].fontNumber = serif;
  std::memset(gFontSettings[1].face, 0, sizeof gFontSettings[1].face);
  std::strcpy(gFontSettings[1].face, "Unlisted Face");
  gFontSettings[1].fontNumber = -1;
  FontSetting before[FONT_SETTING_COUNT];
  std::memcpy(before, gFontSettings, sizeof before);
  ASSERT_EQ(StoreCloseFamilyFile(), 1);
  std::memset(gFontSettings, 0, sizeof gFontSettings);

  ASSERT_EQ(StoreOpenFamilyFile(spec), 0);
  EXPECT_STREQ(gFontSettings[0].face, "Liberation Serif");
  EXPECT_EQ(gFontSettings[0].fontNumber, serif);
  EXPECT_STREQ(gFontSettings[1].face, "Unlisted Face") << "a face without a number stays";
  EXPECT_EQ(gFontSettings[1].fontNumber, -1);
  for (int n = 1; n < FONT_SETTING_COUNT; ++n)
    EXPECT_EQ(std::memcmp(&gFontSettings[n], &before[n], sizeof before[n]), 0) << n;
  EXPECT_EQ(gFontSettings[0].pointSize, before[0].pointSize);
  EXPECT_EQ(gFontSettings[0].style, before[0].style);
}

TEST_F(FontList, AFontComboIsFilledOnceAndSelectsTheFontOrItsDefault) {
  WinTestReset();
  CtlRegisterClasses();
  WinHandle parent = WinCreate(0, "RDLG", "", WS_POPUP, 0, 0, 300, 200, 0, 0, 0);
  auto makeCombo = [parent](int id) {
    return WinCreate(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, 10, 10, 200, 120,
                     parent, static_cast<uint32_t>(id), 0);
  };
  auto current = [](WinHandle combo) {
    LResult i = WinSendMessage(combo, CB_GETCURSEL, 0, 0);
    return static_cast<int32_t>(WinSendMessage(combo, CB_GETITEMDATA, static_cast<WParam>(i), 0));
  };
  WinHandle plain = makeCombo(1), withDefault = makeCombo(2);
  // No list: nothing is filled.
  EXPECT_EQ(PickListFontCombo(plain, -1, 1), 0);
  EXPECT_EQ(WinSendMessage(plain, CB_GETCOUNT, 0, 0), 0);

  FontListBuild();
  int16_t serif = FontListFindName("Liberation Serif");
  ASSERT_GT(serif, 0);
  EXPECT_EQ(PickListFontCombo(withDefault, -1, 1), 1);
  EXPECT_EQ(WinSendMessage(withDefault, CB_GETCOUNT, 0, 0), FontListGetCount() + 1);
  EXPECT_EQ(current(withDefault), -1);
  EXPECT_EQ(DlgGetItemTextString(parent, 2), "Default");
  // Filled already: found by name, nothing added; an unknown number falls back to Default.
  EXPECT_EQ(PickListFontCombo(withDefault, serif, 1), 1);
  EXPECT_EQ(current(withDefault), serif);
  EXPECT_EQ(WinSendMessage(withDefault, CB_GETCOUNT, 0, 0), FontListGetCount() + 1);
  EXPECT_EQ(PickListFontCombo(withDefault, 999, 1), 1);
  EXPECT_EQ(current(withDefault), -1);

  // Without a default entry: -1 shows the first font; the number is found while filling.
  EXPECT_EQ(PickListFontCombo(plain, serif, 0), 1);
  EXPECT_EQ(current(plain), serif);
  EXPECT_EQ(PickListFontCombo(plain, -1, 0), 1);
  EXPECT_EQ(WinSendMessage(plain, CB_GETCURSEL, 0, 0), 0);
  WinTestReset();
}
