// Statistics over families built in the test: the whole table checked against figures the
// test works out from the people it wrote, the edges of each statistic (ages of 0, bands at
// their labels' bounds, the living past the not-living age, sexes outside the table), the
// summaries' rounding and counts past 32,767, the marked-only table and Esc.
#include "tools/statistics.h"

#include "core/date_today.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "tests/artifacts.h"
#include "tests/dialog_driving.h"
#include "tests/test_util.h"
#include "tools/feasibility.h"
#include "tools/tools_dialogs.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/msgbox.h"
#include "ui/services/dialog_logic.h"
#include "ui/sys_palette.h"

#include <array>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The fixture fixes today's date to this year, so the ages of living people do not change with the
// day the tests run.
constexpr int16_t kToday = 2026; // 1 June 2026
constexpr int16_t kNotLivingAge = 110;

// A date of the first of month m in year y; 0 for no year.
DateValue D(int16_t y, int16_t m = 6) {
  // All dates fall on the first of a month, so ages depend on year and month alone. Person and
  // Family take 0 as a sign to write no date.
  return y ? DateMake(m, 1, y, 0) : 0;
}

// What the test wrote about one person: years and months of the events, 0 for none.
struct Born {
  // 1 and 2 have their own columns in the table. Any other value is counted under slot 0, which
  // shows up only in the overall column.
  int16_t sex = 0;
  int16_t year = 0, month = 6;
  int16_t died = 0, diedMonth = 6;
  bool deathPlaceOnly = false; // a death known only by its place
  int32_t id = 0;
  int32_t family = -1; // index of the person's one spouse family
};
struct Fam {
  int h = -1, w = -1; // indexes into the people, -1 none
  int16_t married = 0, marriedMonth = 6;
  // Kept in the order they are added to the family; the first entry is the one used for the age at
  // first child.
  std::vector<int> children;
  int32_t id = 0;
};

// Whole years between two first-of-the-month dates.
int16_t Age(int16_t y1, int16_t m1, int16_t y2, int16_t m2) {
  // The year of a birthday not yet reached is taken off: September 1900 to March 1950 gives 49.
  // Equal months count as a full year. The result is negative when the second date comes before
  // the first.
  return static_cast<int16_t>(y2 - y1 - (m2 < m1 ? 1 : 0));
}

using Row = std::array<std::string, 4>;

// Reads the list through its handle, so it has to run while the dialog is still open.
std::vector<Row> GridRows(MemHandle grid) {
  std::vector<Row> out;
  for (int16_t r = 0; r < DynaListGetCount(grid); ++r) {
    Row row;
    for (int16_t c = 0; c < 4; ++c) {
      char text[600] = {};
      ItemGetPart(DynaListGetRow(grid, r), c, sizeof text - 1, text);
      row[static_cast<size_t>(c)] = text;
    }
    out.push_back(row);
  }
  return out;
}

class Statistics : public testing::Test {
protected:
  // The file is opened before the record buffers, settings and catalogue are set up, and TearDown
  // takes things down in the opposite order. If an ASSERT fails here, the test body is skipped but
  // TearDown still runs.
  void SetUp() override {
    std::memcpy(savedSettings_, gFileSettings, FS_SIZE);
    WinTestReset();
    MsgBoxTestReset(1);
    CtlRegisterClasses();
    if (!gPalette) SysCreatePalette();
    // boldMade_ is set only when the fixture creates the font itself, so TearDown never deletes a
    // font that somebody else owns.
    if (!gDialogBoldFont) gDialogBoldFont = boldMade_ = CtlCreateFont(102);
    PathSpec spec;
    PathSplit(spec, (TestFolder() + "/family.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    ASSERT_EQ(StoreOpenFile(spec, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    StoreResetSettings();
    FieldCatalogueBuild();
    // Day, month, year. The expected ages of the living are worked out against June of kToday, so
    // this date and those sums must change together.
    DateTestSetToday(1, 6, kToday);
    FeasSetSettings({FEAS_ALL, kNotLivingAge, 12, 12, 70, 110});
    ToolsInstallDialogLogic();
  }
  void TearDown() override {
    DlgLogicRemoveAll();
    DateTestSetToday(0, 0, 0);
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    WinTestReset();
    if (boldMade_) { // other tests draw with the layer's fonts alone
      GdiDeleteObject(boldMade_);
      gDialogBoldFont = boldMade_ = 0;
    }
    // Put back last, after closing the file and the other steps that might still use the settings.
    std::memcpy(gFileSettings, savedSettings_, FS_SIZE);
  }

  // Creates the person, then reads the record into the shared gPersonRec, fills it and writes it
  // back. Without the write the events would stay in the buffer and the scan would not find them.
  static int32_t Person(int16_t sex, DateValue birth, DateValue death = 0,
                        const char* deathPlace = nullptr) {
    int32_t id = PersonNew(sex);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_GT(id, 0);
    EXPECT_EQ(ListReadRecord(REC_PERSON, gPersonRec, id), 0);
    RecSetShort(gPersonRec, TAG_SEX, sex);
    DateEntry b{birth, {}}, d{death, {}};
    if (birth) RecSetEvent(gPersonRec, FIELD_BIRTH, &b, nullptr, nullptr);
    // A place alone still writes a death event, with a date of 0. This makes a person who is known
    // to be dead at an unknown age.
    if (death || deathPlace) RecSetEvent(gPersonRec, FIELD_DEATH, &d, deathPlace, nullptr);
    EXPECT_EQ(ListWriteRecord(REC_PERSON, gPersonRec), 0);
    return id;
  }
  static int32_t Family(int32_t h, int32_t w, DateValue married) {
    int32_t id = FamilyNew(h, w);
    EXPECT_GT(id, 0);
    // Without a date the family stays as FamilyNew made it: the couple still counts as spouses but
    // gives no age at marriage.
    if (married) {
      EXPECT_EQ(ListReadRecord(REC_FAMILY, gFamilyRec, id), 0);
      int16_t old = 0;
      // MemOwned keeps ownership of the item; the calls below only borrow it through get(), and it
      // is released at the end of the block.
      MemOwned item(FamilyRecLoadCoupleItem(gFamilyRec, 0, &old));
      DateEntry e{married, {}};
      ItemSetDate(item.get(), 0, &e);
      FamilyRecPutCoupleItem(gFamilyRec, 0, COUPLE_STATUS_MARRIAGE, item.get());
      EXPECT_EQ(ListWriteRecord(REC_FAMILY, gFamilyRec), 0);
    }
    return id;
  }
  // StatsScan only gathers the values. The totals and averages are ready to read once
  // StatsSummarize has run on each accumulator.
  static StatsTable Scan(int16_t markedOnly = 0) {
    StatsTable t;
    EXPECT_TRUE(StatsScan(t, markedOnly));
    for (StatsAccumulator& a : t.stats)
      StatsSummarize(a);
    return t;
  }
  // The table the dialog shows, read from its list.
  static std::vector<Row> DialogRows(int16_t markedOnly, std::string* label = nullptr,
                                     const char* png = nullptr) {
    std::vector<Row> rows;
    // The step has to be registered before the dialog is shown, because ShowStatisticsDlg returns
    // only once it is closed. Rows and label are read inside the step, and the click on OK then
    // gives the IDOK expected below.
    Steps({{"Statistics", [&](WinHandle dlg) {
              rows = GridRows(DynaListGetHandle(dlg, 100));
              if (label) *label = DlgGetItemTextString(dlg, 102);
              if (png) WinSaveScreenshot(dlg, ArtifactsOrTestFolder() + "/" + png);
              DlgSendItemMessage(dlg, IDOK, BM_CLICK, 0, 0);
            }}});
    EXPECT_EQ(ShowStatisticsDlg(markedOnly), IDOK);
    return rows;
  }

  uint8_t savedSettings_[FS_SIZE] = {};
  uint32_t boldMade_ = 0;
};

// The whole table over some sixty people of varied dates, against the figures worked out
// here from the people as written.
TEST_F(Statistics, TheTableHoldsWhatThePeopleWrittenAddUpTo) {
  std::vector<Born> people;
  std::vector<Fam> families;
  // All values derive from i through remainders, so the data is varied but the same on each run.
  // Sixteen couples, 24 children and the two people added afterwards make 58.
  for (int i = 0; i < 16; ++i) {
    Fam f;
    Born h, w;
    h.sex = 1;
    w.sex = i % 5 == 3 ? 0 : i % 7 == 4 ? 5 : 2; // some partners of unknown or odd sex
    // Every sixth husband has no birth year. The 0 then loses to the wife's year in base, so the
    // marriage is still placed after her birth.
    h.year = static_cast<int16_t>(i % 6 == 5 ? 0 : 1780 + (i * 37) % 160);
    h.month = static_cast<int16_t>(1 + (i * 5) % 12);
    w.year = static_cast<int16_t>(1784 + (i * 29) % 150);
    w.month = static_cast<int16_t>(1 + (i * 7) % 12);
    int16_t base = std::max(h.year, w.year);
    // Counted from the younger partner's birth year. For i = 1 the births are June 1817 and August
    // 1813 and the marriage is April 1834, giving ages of 16 and 20.
    f.married = static_cast<int16_t>(i % 4 == 2 ? 0 : base + 16 + i % 20);
    f.marriedMonth = static_cast<int16_t>(1 + (i * 3) % 12);
    if (h.year && h.year < 1900) h.died = static_cast<int16_t>(h.year + 30 + (i * 11) % 75);
    // The remainder can be 0, which puts death in the birth year. For i = 8 the wife is born in
    // September 1866 and dies in May 1866, an age of -1.
    if (w.year < 1880 && i % 3 != 1) w.died = static_cast<int16_t>(w.year + (i * 13) % 104);
    w.diedMonth = static_cast<int16_t>(1 + (i * 11) % 12);
    // Known to be dead but without a date: no age at death and no place in the bands, though
    // marriage and first child still count.
    if (i % 8 == 6) w.died = 0, w.deathPlaceOnly = true;
    h.family = w.family = i;
    f.h = static_cast<int>(people.size());
    people.push_back(h);
    f.w = static_cast<int>(people.size());
    people.push_back(w);
    for (int c = 0; c < i % 4; ++c) {
      Born k;
      k.sex = static_cast<int16_t>(c % 3);
      // In a family without a marriage date the children's years are counted from base instead, so
      // the age at first child is covered there too.
      k.year = static_cast<int16_t>(f.married ? f.married + 1 + 2 * c : base + 25 + c);
      k.month = static_cast<int16_t>(1 + (i + c) % 12);
      if (k.year < 1950 && c != 1) k.died = static_cast<int16_t>(k.year + (i * 17 + c) % 100);
      f.children.push_back(static_cast<int>(people.size()));
      people.push_back(k);
    }
    families.push_back(f);
  }
  // At 176 she is past the limit of 110, so she is left out of the bands but still counted for
  // spouses and children.
  people.push_back({2, 1850, 6, 0, 6, false, 0, -1}); // living past the not-living age
  people.push_back({1, 0, 6, 1900, 6, false, 0, -1}); // no birth: only the counts
  // People are written before families, since a family needs the ids of its partners and children.
  for (Born& p : people)
    p.id = Person(p.sex, D(p.year, p.month), D(p.died, p.diedMonth),
                  p.deathPlaceOnly ? "Salem" : nullptr);
  for (Fam& f : families) {
    f.id = Family(people[static_cast<size_t>(f.h)].id, people[static_cast<size_t>(f.w)].id,
                  D(f.married, f.marriedMonth));
    for (int c : f.children)
      ASSERT_GE(FamilyAddChild(f.id, people[static_cast<size_t>(c)].id), 0);
  }

  // The figures, from the people as written.
  struct Acc {
    // One list for each sex slot: 0 for unknown or odd, then 1 and 2. The five entries of acc
    // follow the order of the headers further down.
    std::vector<int> values[3];
  } acc[5];
  int bands[11][3] = {};
  for (const Born& p : people) {
    int s = p.sex == 1 || p.sex == 2 ? p.sex : 0;
    const Fam* f = p.family >= 0 ? &families[static_cast<size_t>(p.family)] : nullptr;
    if (p.year) {
      if (f && f->married) {
        int a = Age(p.year, p.month, f->married, f->marriedMonth);
        // An age of 0 or less at marriage, or at the first child, is left out, while an age of 0
        // at death counts.
        if (a > 0) acc[0].values[s].push_back(a);
      }
      if (p.died && Age(p.year, p.month, p.died, p.diedMonth) >= 0) // a death before the birth
        acc[1].values[s].push_back(Age(p.year, p.month, p.died, p.diedMonth));
      if (f && !f->children.empty()) {
        const Born& k = people[static_cast<size_t>(f->children[0])];
        int a = Age(p.year, p.month, k.year, k.month);
        if (a > 0) acc[2].values[s].push_back(a);
      }
      int age =
          p.died ? Age(p.year, p.month, p.died, p.diedMonth) : Age(p.year, p.month, kToday, 6);
      // Anyone with a death year is counted, even when the age is negative: the wife of i = 8 has
      // no age at death but falls into band 0. The living count up to and including 110.
      bool counted = p.died ? true : !p.deathPlaceOnly && age <= kNotLivingAge;
      // Taking 1 off before dividing keeps round ages in the lower band: 20 gives 19 / 10 = 1,
      // which is 11-20, and 21 gives 2.
      if (counted) bands[age <= 10 ? 0 : age > 100 ? 10 : (age - 1) / 10][s] += 1;
    }
    // Outside the birth year check, so everybody counts here, and people without a family add
    // zeros.
    acc[3].values[s].push_back(f ? 1 : 0);
    acc[4].values[s].push_back(f ? static_cast<int>(f->children.size()) : 0);
  }
  auto cell = [](int v) { return std::to_string(v); };
  auto average = [](const std::vector<int>& v) {
    long sum = 0;
    for (int x : v)
      sum += x;
    // Adding half the count before the division rounds halves up: 20 and 21 give (41 + 1) / 2 =
    // 21.
    return static_cast<int>((sum + static_cast<long>(v.size()) / 2) / static_cast<long>(v.size()));
  };
  std::vector<Row> want;
  const char* headers[] = {"Age at first marriage...", "Age at death...", "Age at first child...",
                           "Number of spouses...", "Number of children..."};
  for (int i = 0; i < 5; ++i) {
    want.push_back({std::string(headers[i]) + "\xB0"
                                              "B",
                    "", "", ""});
    std::vector<int> all;
    for (auto& v : acc[i].values)
      all.insert(all.end(), v.begin(), v.end());
    // Makes sure the people above reach each statistic; otherwise the comparison could pass on
    // empty cells.
    ASSERT_FALSE(all.empty());
    auto of = [&](const std::vector<int>& v, int which) -> std::string {
      if (v.empty()) return "";
      if (which == 0) return cell(*std::min_element(v.begin(), v.end()));
      if (which == 1) return cell(average(v));
      return cell(*std::max_element(v.begin(), v.end()));
    };
    const char* labels[] = {"Minimum", "Average", "Maximum"};
    // Values of unknown sex enter the overall column but have no column of their own, so the
    // overall minimum or maximum may match neither of the others.
    for (int which = 0; which < 3; ++which)
      want.push_back({labels[which], of(all, which), of(acc[i].values[1], which),
                      of(acc[i].values[2], which)});
  }
  want.push_back({"Age Distribution\xB0"
                  "B",
                  "", "", ""});
  const char* bandLabels[] = {"0-10",  "11-20", "21-30", "31-40",  "41-50", "51-60",
                              "61-70", "71-80", "81-90", "91-100", ">100"};
  // The first figure adds all three slots, so it can be larger than the two columns beside it
  // together.
  for (int b = 0; b < 11; ++b)
    want.push_back({bandLabels[b], cell(bands[b][0] + bands[b][1] + bands[b][2]), cell(bands[b][1]),
                    cell(bands[b][2])});

  std::string label;
  std::vector<Row> rows = DialogRows(0, &label, "statistics_dialog.png");
  EXPECT_EQ(rows, want);
  EXPECT_EQ(label, "All Individuals (" + std::to_string(people.size()) + ")");
}

TEST_F(Statistics, AgesOfZeroCountOnlyForDeath) {
  // March to September 1900 is less than a year, so her age at death is 0. She is the only one
  // here with a death date, which makes the total 1.
  int32_t mother = Person(2, D(1900, 3), D(1900, 9)); // dies in her first year
  int32_t father = Person(1, D(1900, 1));
  int32_t family = Family(father, mother, D(1900, 8)); // both married at 0
  int32_t child = Person(1, D(1900, 12));              // born when both were 0
  ASSERT_GE(FamilyAddChild(family, child), 0);
  StatsTable t = Scan();
  EXPECT_EQ(t.stats[0].total, 0) << "married at 0: not counted";
  EXPECT_EQ(t.stats[2].total, 0) << "a first child at 0: not counted";
  EXPECT_EQ(t.stats[1].total, 1);
  EXPECT_EQ(t.stats[1].minimum[2], 0) << "dying at 0 counts";
  EXPECT_EQ(t.stats[1].overallMaximum, 0);
}

TEST_F(Statistics, EachAgeFallsIntoTheBandWhoseLabelHoldsIt) {
  struct Case {
    // Ages below 0 fall into the first band and there is no upper limit on the last, so each input
    // has a valid index into the bands.
    int32_t years;
    int16_t band;
  } cases[] = {{-3, 0}, {0, 0},  {1, 0},  {9, 0},  {10, 0}, {11, 1},  {19, 1},   {20, 1},
               {21, 2}, {30, 2}, {31, 3}, {90, 8}, {91, 9}, {100, 9}, {101, 10}, {250, 10}};
  for (const Case& c : cases)
    EXPECT_EQ(StatsBandOfAge(c.years), c.band) << c.years;
}

TEST_F(Statistics, TheDistributionLeavesOutWhoseAgeIsUnknown) {
  Person(1, D(1800));                       // living and 226: surely dead, left out
  Person(1, D(1930));                       // living, 96
  Person(2, D(1900), DateMake(6, 0, 0, 0)); // a death date without a year: left out
  Person(2, D(1900), 0, "Boston");          // dead, known only by the place: left out
  Person(0, D(1900), D(1901));              // 1
  Person(7, D(1900), D(2010));              // 110, of a sex the table has no slot for
  StatsTable t = Scan();
  int32_t counted = 0;
  for (auto& band : t.bands)
    counted += band[0] + band[1] + band[2];
  // The three are the living person of 96 and the two with death years, aged 1 and 110. For 96 the
  // band is 95 / 10 = 9.
  EXPECT_EQ(counted, 3);
  EXPECT_EQ(t.bands[9][1], 1);
  EXPECT_EQ(t.bands[0][0], 1);
  EXPECT_EQ(t.bands[10][0], 1) << "an odd sex counts as unknown";
  // The deaths at 1 and at 110 share slot 0, since sex 7 is treated like sex 0.
  EXPECT_EQ(t.stats[1].count[0], 2);
  EXPECT_EQ(t.stats[3].total, 6) << "spouses are counted for everybody";
}

TEST_F(Statistics, SummariesRoundHalvesUpAndLeaveEmptySexesEmpty) {
  StatsAccumulator a;
  // Summarised while empty and again after counting, so the second call has to replace the empty
  // marks left by the first.
  StatsSummarize(a);
  EXPECT_EQ(a.total, 0);
  EXPECT_EQ(a.overallAverage, STATS_NO_VALUE) << "nothing counted: every cell empty";
  StatsCount(a, 1, 20);
  StatsCount(a, 1, 21);
  StatsCount(a, 0, 1200); // a value above any starting minimum
  StatsSummarize(a);
  EXPECT_EQ(a.average[1], 21);
  EXPECT_EQ(a.average[2], STATS_NO_VALUE);
  EXPECT_EQ(a.minimum[2], STATS_NO_VALUE);
  EXPECT_EQ(a.overallMinimum, 20);
  EXPECT_EQ(a.overallMaximum, 1200);
  EXPECT_EQ(a.minimum[0], 1200);
  // The overall average is taken over the values, not over the averages of the sexes: 1242 / 3 =
  // 414.
  EXPECT_EQ(a.overallAverage, (20 + 21 + 1200 + 1) / 3);

  StatsAccumulator many;
  // Half the values are 90 and half 91, so the exact mean is 90.5 and rounds up to 91. The sum of
  // 3,620,000 needs more than 16 bits, as does the count.
  for (int i = 0; i < 40000; ++i)
    StatsCount(many, 2, static_cast<int16_t>(i % 2 ? 90 : 91));
  StatsSummarize(many);
  EXPECT_EQ(many.count[2], 40000);
  EXPECT_EQ(many.total, 40000);
  EXPECT_EQ(many.average[2], 91);
}

// The unmarked woman died at 80, so she would show up in the overall maximum if she were counted.
TEST_F(Statistics, MarkedOnlyCountsTheMarkedAndSaysSo) {
  int32_t a = Person(1, D(1900), D(1950));
  Person(2, D(1900), D(1980));
  ListSetFlag(REC_PERSON, a, 1, 1);
  std::string label;
  std::vector<Row> rows = DialogRows(1, &label);
  EXPECT_EQ(label, "Marked Individuals (1)");
  // An ASSERT, because the lines below index the rows. Each statistic takes a header and three
  // lines, so row 4 is the header for age at death, 5 its minimum and 7 its maximum.
  ASSERT_GE(rows.size(), 8u);
  EXPECT_EQ(rows[5], (Row{"Minimum", "50", "50", ""}));
  EXPECT_EQ(rows[7], (Row{"Maximum", "50", "50", ""}));
}

TEST_F(Statistics, EscDuringTheScanClosesTheDialogWithoutATable) {
  for (int i = 0; i < 45; ++i)
    Person(1, D(1900));
  // Esc is waiting when the scan starts.
  WinPostMessage(gFrameWnd, WM_CHAR, 27, 0);
  bool shown = false;
  // The dialog should not appear. If it does, the step closes it with OK, so the test fails on the
  // checks below and does not hang.
  Steps({{"Statistics", [&](WinHandle dlg) {
            shown = true;
            DlgSendItemMessage(dlg, IDOK, BM_CLICK, 0, 0);
          }}});
  EXPECT_EQ(ShowStatisticsDlg(0), 0);
  EXPECT_FALSE(shown);
  // A second scan over the same people runs to its end only if the first one took the Esc off the
  // queue.
  StatsTable t;
  EXPECT_TRUE(StatsScan(t, 0)) << "nothing left waiting";
}

} // namespace
