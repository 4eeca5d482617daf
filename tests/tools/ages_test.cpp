// The Ages dialog over a small family built here: each partner's rows (weekday, age, the
// marriage's length up to today or to the divorce, a child's birth, the deceased's Birth
// without an age), "Show years and days" off, one tab without a husband, the life table's
// shape and the life expectancy line, also past the table's last age and for a birth after
// today.
#include "tests/tools/index_dlg_fixture.h"

#include "core/date_today.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/path.h"
#include "core/record_items.h"
#include "core/res_strings.h"
#include "platform/resource.h"
#include "tests/test_util.h"
#include "tools/ages.h"
#include "ui/dynalist.h"
#include "ui/gattab.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

DateValue D(int16_t year, int16_t month, int16_t day) {
  return DateMake(month, day, year, 0);
}

// A row as "event|weekday|age" (the date column is the sort key the list is in).
std::vector<std::string> Rows(MemHandle list) {
  std::vector<std::string> out;
  for (int16_t i = 0; i < DynaListGetCount(list); ++i) {
    MemHandle row = DynaListGetRow(list, i);
    std::string r;
    for (int16_t part : {0, 2, 3}) {
      char text[300] = "";
      int16_t n = ItemGetPart(row, part, sizeof text - 1, text);
      text[n > 0 ? n : 0] = 0;
      r += (part ? "|" : "") + std::string(text);
    }
    out.push_back(r);
  }
  return out;
}

class Ages : public testing::Test {
protected:
  void SetUp() override {
    std::memcpy(savedSettings_, gFileSettings, FS_SIZE);
    WinTestReset();
    CtlRegisterClasses();
    MsgBoxTestReset(1);
    ToolsInstallDialogLogic();
    PathSplit(spec_, (TestFolder() + "/ages.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec_, 1), 0);
    ASSERT_EQ(StoreOpenFamilyFile(spec_), 0);
    DateTestSetToday(27, 12, 2026);
    index_dlg_test::gPopupPending = false;
    index_dlg_test::gSettle = 0;
    index_dlg_test::gAwaited.clear();
  }
  void TearDown() override {
    DateTestSetToday(0, 0, 0);
    DlgLogicRemoveAll();
    if (StoreIsOpen()) StoreCloseFamilyFile();
    WinTestReset();
    std::memcpy(gFileSettings, savedSettings_, FS_SIZE);
  }

  static int32_t Person(const char* first, int16_t sex, DateValue birth, DateValue death = 0) {
    int32_t id = PersonNew(sex);
    EXPECT_GT(id, 0);
    EXPECT_EQ(ListReadRecord(REC_PERSON, gPersonRec, id), 0);
    std::string f = first, l = "Test";
    RecSetString(gPersonRec, TAG_FIRST_NAME, f.data());
    RecSetString(gPersonRec, TAG_LAST_NAME, l.data());
    DateEntry b{birth, ""}, d{death, ""};
    if (birth) RecSetEvent(gPersonRec, FIELD_BIRTH, &b, "", "");
    if (death) RecSetEvent(gPersonRec, FIELD_DEATH, &d, "", "");
    EXPECT_EQ(ListWriteRecord(REC_PERSON, gPersonRec), 0);
    return id;
  }
  static void SetCouple(int16_t which, int16_t status, DateValue date) {
    int16_t old = 0;
    MemOwned item(FamilyRecLoadCoupleItem(gFamilyRec, which, &old));
    DateEntry e{date, ""};
    ItemSetDate(item.get(), 0, &e);
    FamilyRecPutCoupleItem(gFamilyRec, which, status, item.get());
  }
  static int32_t Couple(int32_t h, int32_t w, DateValue married, DateValue divorced = 0) {
    int32_t id = FamilyNew(h, w);
    EXPECT_GT(id, 0);
    EXPECT_EQ(ListReadRecord(REC_FAMILY, gFamilyRec, id), 0);
    if (married) SetCouple(0, COUPLE_STATUS_MARRIAGE, married);
    if (divorced) SetCouple(1, 19, divorced);
    EXPECT_EQ(ListWriteRecord(REC_FAMILY, gFamilyRec), 0);
    return id;
  }
  static const uint8_t* Table(int32_t* size) { return ResLoadData(RT_RCDATA, 105, size); }

  // Opens the dialog over family and hands it to look before Close.
  static void Look(int32_t family, std::function<void(WinHandle)> look) {
    using namespace index_dlg_test;
    Steps({look, ClickOn(IDOK)});
    EXPECT_EQ(ShowAgesDlg(family), IDOK);
  }

  PathSpec spec_{};
  uint8_t savedSettings_[FS_SIZE] = {};
};

TEST_F(Ages, LifeTableHasEveryAgeAndFallsByAtMostAYear) {
  int32_t size = 0;
  const uint8_t* t = Table(&size);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(size, 444);
  for (int32_t age = 0; age < 111; ++age)
    for (int k = 0; k < 4; ++k) {
      EXPECT_GE(t[age * 4 + k], 1) << age;
      if (age) {
        EXPECT_LE(t[(age - 1) * 4 + k] - t[age * 4 + k], 1) << age << "/" << k;
      }
    }
  for (int k = 0; k < 4; k += 2) // smokers expect no more than the others
    for (int32_t age = 0; age < 111; ++age)
      EXPECT_LE(t[age * 4 + k], t[age * 4 + k + 1]) << age;
  EXPECT_EQ(t[1], 76); // a newborn boy
  EXPECT_EQ(t[3], 81); // a newborn girl
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(t[110 * 4 + k], 1);
}

// The line reads the person's row of the table: the female columns for a woman; a person older
// than the table's last age reads its last row; the dead and the not yet born get no line.
TEST_F(Ages, LifeExpectancyLine) {
  int32_t size = 0;
  const uint8_t* t = Table(&size);
  ASSERT_EQ(size, 444);
  auto line = [](int plain, int smoker) {
    char s[100];
    std::snprintf(s, sizeof s, "Life Expectancy: %d more years (smoker %d more)", plain, smoker);
    return std::string(s);
  };
  struct {
    const char* what;
    int16_t sex;
    DateValue birth, death;
    std::string want;
  } const cases[] = {
      {"a man of 30", 1, D(1996, 6, 1), 0, line(t[30 * 4 + 1], t[30 * 4])},
      {"a woman of 60", 2, D(1966, 12, 27), 0, line(t[60 * 4 + 3], t[60 * 4 + 2])},
      {"a man of 116", 1, D(1910, 1, 1), 0, line(t[110 * 4 + 1], t[110 * 4])},
      {"born after today", 1, D(2027, 1, 5), 0, ""},
      {"born later this month", 2, D(2026, 12, 30), 0, ""},
      {"dead", 1, D(1950, 1, 1), D(2000, 1, 1), ""},
      {"no birth date", 1, 0, 0, ""},
  };
  SettingsSetShort(FS_OFF_NOT_LIVING_AGE, 120); // so a man of 116 still counts as living
  for (const auto& c : cases) {
    int32_t id = Person("X", c.sex, c.birth, c.death);
    char out[256] = "x";
    AgesLifeExpectancy(id, out);
    EXPECT_EQ(std::string(out), c.want) << c.what;
  }
}

// A living husband's rows: his Birth aged to today, the marriage with its length up to today,
// the child's birth; the wife's list is there too, in her tab.
TEST_F(Ages, RowsOfALivingCouple) {
  int32_t john = Person("John", 1, D(1950, 3, 15));
  int32_t mary = Person("Mary", 2, D(1952, 7, 2));
  int32_t anna = Person("Anna", 2, D(1980, 1, 1));
  int32_t family = Couple(john, mary, D(1975, 6, 10));
  ASSERT_EQ(FamilyAddChild(family, anna), 0);
  Person("Nobody", 1, DateMake(3, 4, 0, 0)); // a date without a year is no row anywhere
  std::vector<std::string> husband, wife;
  std::string expectancy;
  bool boxShown = false;
  int16_t tabs = 0;
  Look(family, [&](WinHandle dlg) {
    husband = Rows(DynaListGetHandle(dlg, 102));
    wife = Rows(DynaListGetHandle(dlg, 103));
    expectancy = DlgGetItemTextString(dlg, 105);
    boxShown = WinIsVisible(DlgGetItem(dlg, 104));
    tabs = MemLocked<GatTabTable>(GatTabGetTable(DlgGetItem(dlg, 100)))->count;
    EXPECT_TRUE(WinSaveScreenshot(dlg, Artifacts() + "/ages_dialog.png"));
  });
  EXPECT_EQ(husband, (std::vector<std::string>{
                         "Birth|Wednesday|76 years 287 days",
                         "Marriage: Mary|Tuesday|25 years 87 days; length 51 years 200 days",
                         "Birth: Anna|Tuesday|29 years 292 days"}));
  ASSERT_EQ(wife.size(), 3u);
  EXPECT_EQ(wife[1].substr(0, 15), "Marriage: John|");
  EXPECT_EQ(tabs, 2);
  EXPECT_TRUE(boxShown);
  EXPECT_EQ(expectancy, ""); // "Life Expectancy" is off in a new file

  SettingsSetShort(FS_OFF_AGES_LIFE_EXPECTANCY, 1);
  SettingsSetShort(FS_OFF_AGES_YEARS_AND_DAYS, 0);
  Look(family, [&](WinHandle dlg) {
    husband = Rows(DynaListGetHandle(dlg, 102));
    expectancy = DlgGetItemTextString(dlg, 105);
    EXPECT_TRUE(WinSaveScreenshot(dlg, Artifacts() + "/ages_dialog_expectancy.png"));
  });
  EXPECT_EQ(husband,
            (std::vector<std::string>{"Birth|Wednesday|76", "Marriage: Mary|Tuesday|25; length 51",
                                      "Birth: Anna|Tuesday|29"}));
  EXPECT_EQ(expectancy.substr(0, 20), "Life Expectancy: 10 ");
}

// A dead husband, divorced: his Birth has no age, the marriage lasts to the divorce, the
// divorce has a row of its own, and there is no life expectancy box. A wife alone has one tab.
TEST_F(Ages, DivorcedDeceasedAndAWifeAlone) {
  int32_t peter = Person("Peter", 1, D(1940, 2, 1), D(2000, 1, 1));
  int32_t eve = Person("Eve", 2, 0);
  int32_t family = Couple(peter, eve, D(1960, 5, 1), D(1970, 5, 1));
  std::vector<std::string> rows, hers;
  bool boxShown = true;
  Look(family, [&](WinHandle dlg) {
    rows = Rows(DynaListGetHandle(dlg, 102));
    hers = Rows(DynaListGetHandle(dlg, 103));
    boxShown = WinIsVisible(DlgGetItem(dlg, 104));
  });
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "Birth|Thursday|", "Marriage: Eve|Sunday|20 years 90 days; length 10 years",
                      "Divorce: Eve|Friday|30 years 89 days", "Death|Saturday|59 years 334 days"}));
  EXPECT_EQ(hers, (std::vector<std::string>{"Marriage: Peter|Sunday|?; length 10 years",
                                            "Divorce: Peter|Friday|?"}));
  EXPECT_FALSE(boxShown);

  int32_t alone = Couple(0, Person("Ruth", 2, D(1990, 4, 4)), 0);
  int16_t tabs = 0;
  std::vector<std::string> first;
  Look(alone, [&](WinHandle dlg) {
    tabs = MemLocked<GatTabTable>(GatTabGetTable(DlgGetItem(dlg, 100)))->count;
    first = Rows(DynaListGetHandle(dlg, 102));
    EXPECT_TRUE(WinSaveScreenshot(dlg, Artifacts() + "/ages_dialog_wife.png"));
  });
  EXPECT_EQ(tabs, 1);
  EXPECT_EQ(first, (std::vector<std::string>{"Birth|Wednesday|36 years 267 days"}));
}

// Choosing the wife's tab shows her list in place of his; a deceased wife's tab hides the
// life expectancy box and its line.
TEST_F(Ages, TheTabShowsItsPartnersList) {
  int32_t tom = Person("Tom", 1, D(1950, 3, 15));
  int32_t ann = Person("Ann", 2, D(1936, 12, 27), D(2020, 1, 1));
  int32_t family = Couple(tom, ann, D(1975, 6, 10));
  SettingsSetShort(FS_OFF_AGES_LIFE_EXPECTANCY, 1);
  bool shown[4] = {};
  std::string text[2];
  using namespace index_dlg_test;
  Steps({[&](WinHandle dlg) {
           shown[0] = WinIsVisible(DlgGetItem(dlg, 102));
           text[0] = DlgGetItemTextString(dlg, 105);
           GatTabSetSel(DlgGetItem(dlg, 100), 1);
           WinSendMessage(dlg, WM_COMMAND, 100, 1);
         },
         [&](WinHandle dlg) {
           shown[1] = WinIsVisible(DlgGetItem(dlg, 102));
           shown[2] = WinIsVisible(DlgGetItem(dlg, 103));
           shown[3] = WinIsVisible(DlgGetItem(dlg, 104));
           text[1] = DlgGetItemTextString(dlg, 105);
           EXPECT_TRUE(WinSaveScreenshot(dlg, Artifacts() + "/ages_dialog_second_tab.png"));
         },
         ClickOn(IDOK)});
  EXPECT_EQ(ShowAgesDlg(family), IDOK);
  EXPECT_TRUE(shown[0]);
  EXPECT_EQ(text[0].substr(0, 16), "Life Expectancy:");
  EXPECT_FALSE(shown[1]);
  EXPECT_TRUE(shown[2]);
  EXPECT_FALSE(shown[3]);
  EXPECT_EQ(text[1], "");
}

} // namespace
