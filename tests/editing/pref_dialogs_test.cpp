// The preference dialogs worked as a user works them: Display's choices and colours, the
// Dates dialog's Format page and its feasibility page, the Startup dialog's home family and
// the Fonts dialog's tabs; Save puts every choice in place, Cancel none.
#include "tests/editing/edit_dialogs_fixture.h"

#include "core/date_format.h"
#include "core/services/fonts.h"
#include "core/settings_block.h"
#include "editing/pref_dialogs.h"
#include "ui/buttons.h"
#include "ui/font_list.h"
#include "ui/sys_palette.h"

#include <cstring>

namespace {

// Adds to the editing fixture what the preference dialogs change outside the family file: the date
// style, the century and the font settings are globals, so each test gets them saved before and
// restored after. The write of the preferences is replaced by a counter.
class PrefDialogs : public EditDialogs {
protected:
  void SetUp() override {
    EditDialogs::SetUp();
    PrefDialogsInstall();
    SysCreatePalette(); // made at start-up by the program: the swatches show their colours
    // The counter is shared by the whole class, so it must go back to 0 before each test counts
    // its own saves.
    gSaves = 0;
    PrefDialogsInstallServices({[] { ++gSaves; }});
    savedStyle_ = gDateStyle;
    savedCentury_ = gDateCentury;
    std::memcpy(savedFonts_, gFontSettings, sizeof savedFonts_);
  }
  // Removes the counting callback and restores the globals before the base class takes down the
  // rest.
  void TearDown() override {
    PrefDialogsInstallServices({});
    gDateStyle = savedStyle_;
    gDateCentury = savedCentury_;
    std::memcpy(gFontSettings, savedFonts_, sizeof savedFonts_);
    FontListFree();
    SysDeletePalette();
    EditDialogs::TearDown();
  }
  // Builds a step that selects a tab and then sends the strip's command to the dialog, the pair
  // that makes the dialog change pages.
  static Step Strip(int16_t strip, int16_t tab) {
    return [strip, tab](WinHandle dlg) {
      GatTabSetSel(DlgGetItem(dlg, strip), tab);
      WinSendMessage(dlg, WM_COMMAND, static_cast<WParam>(strip), 0);
    };
  }
  static std::string Text(WinHandle dlg, int16_t id) { return DlgGetItemTextString(dlg, id); }
  static bool Enabled(WinHandle dlg, int16_t id) { return WinIsEnabled(DlgGetItem(dlg, id)); }

  // Static because the callback installed in SetUp captures nothing and so has no fixture object
  // to reach a member through.
  static inline int gSaves = 0;
  int16_t savedStyle_ = 0, savedCentury_ = 0;
  FontSetting savedFonts_[FONT_SETTING_COUNT] = {};
};

// ---- Display

struct DisplayState {
  int16_t back, buttons, childText, citations, fullDates, showCitations, warn;
};
DisplayState ReadDisplay() {
  // The values are listed in the order of DisplayState's members; a change to one order must be
  // made in the other too.
  return {
      SettingsGetShort(FS_OFF_CARD_BACK_COLOR),   SettingsGetShort(FS_OFF_CARD_BUTTON_COLOR),
      SettingsGetShort(FS_OFF_CHILD_DESC_COLOR),  SettingsGetShort(FS_OFF_CITATION_COLOR),
      SettingsGetShort(FS_OFF_PARENT_FULL_DATES), SettingsGetShort(FS_OFF_SHOW_CITATION_NUMBERS),
      SettingsGetShort(FS_OFF_WARN_INTERNET)};
}
void WriteDisplay(const DisplayState& d) {
  SettingsSetShort(FS_OFF_CARD_BACK_COLOR, d.back);
  SettingsSetShort(FS_OFF_CARD_BUTTON_COLOR, d.buttons);
  SettingsSetShort(FS_OFF_CHILD_DESC_COLOR, d.childText);
  SettingsSetShort(FS_OFF_CITATION_COLOR, d.citations);
  SettingsSetShort(FS_OFF_PARENT_FULL_DATES, d.fullDates);
  SettingsSetShort(FS_OFF_SHOW_CITATION_NUMBERS, d.showCitations);
  SettingsSetShort(FS_OFF_WARN_INTERNET, d.warn);
}
bool operator==(const DisplayState& a, const DisplayState& b) {
  // Comparing bytes works because the members are all int16_t, which leaves no padding with
  // undefined contents between them.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(PrefDialogs, DisplaySavesEveryChoiceAndCancelKeepsThem) {
  // The four colours differ from one another, so a value stored under the wrong setting would
  // show.
  const DisplayState before{40, 50, 60, 70, 0, 1, 1};
  WriteDisplay(before);
  uint32_t swatch = 0;
  bool yearsOnly = false;
  // Cancel after the same clicks changes nothing.
  const std::vector<Step> clicks = {ClickOn(104), ClickOn(105), ClickOn(117), ClickOn(108),
                                    ClickOn(116)};
  // A copy, so that the same clicks can be used again for the Save run.
  std::vector<Step> steps = clicks;
  steps.push_back(ClickOn(IDCANCEL));
  Steps(steps);
  EXPECT_EQ(ShowDisplayDlg(), IDCANCEL);
  EXPECT_TRUE(ReadDisplay() == before);

  // This check runs before the clicks and sees the stored state: full dates are 0, so the
  // years-only button is on, and the swatch has the stored colour 40.
  steps = {Check([&](WinHandle dlg) {
    yearsOnly = DlgButtonIsOn(dlg, 103);
    swatch = static_cast<uint32_t>(DlgSendItemMessage(dlg, 107, PICTBTN_GETCOLOR, 0, 0));
  })};
  steps.insert(steps.end(), clicks.begin(), clicks.end());
  // Runs after the clicks but before Save, so the swatch has to show the default 96 while the
  // setting still holds 40.
  steps.push_back(Check([&](WinHandle dlg) {
    EXPECT_EQ(DlgSendItemMessage(dlg, 107, PICTBTN_GETCOLOR, 0, 0), 96) << "Default shown";
  }));
  steps.push_back(Shot("display.png"));
  steps.push_back(ClickOn(IDOK));
  Steps(steps);
  EXPECT_EQ(ShowDisplayDlg(), IDOK);
  EXPECT_TRUE(yearsOnly);
  EXPECT_EQ(swatch, 40u);
  // The five clicks change five of the seven settings. The button colour stays 50 and the citation
  // colour 70 because nothing was clicked for them.
  const DisplayState after = ReadDisplay();
  EXPECT_EQ(after.back, 96);
  EXPECT_EQ(after.buttons, 50) << "no default clicked";
  EXPECT_EQ(after.childText, 24);
  EXPECT_EQ(after.citations, 70);
  EXPECT_EQ(after.fullDates, 1);
  EXPECT_EQ(after.showCitations, 0);
  EXPECT_EQ(after.warn, 0);
}

// ---- Dates

TEST_F(PrefDialogs, TheStyleWordIsBuiltFromTheChoicesAlone) {
  // The word is a sum: the order in the low bits, 0x08 for upper case, 0x10 for abbreviate and the
  // separator times 0x20. Order 3 with separator 2 in upper case is 3 + 0x08 + 0x40 = 0x4B.
  struct Case {
    int16_t order, separator;
    bool upper, abbreviate;
    int16_t word;
  } cases[] = {
      {0, 0, false, false, 0x00}, {1, 0, false, true, 0x11}, {1, 0, true, true, 0x19},
      {2, 3, false, false, 0x62}, {3, 1, false, true, 0x33}, {3, 2, true, false, 0x4B},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DateStyleFromChoices(c.order, c.separator, c.upper, c.abbreviate), c.word)
        << c.order << "/" << c.separator;
}

TEST_F(PrefDialogs, TheFormatPageShowsTheSampleInEachOrderAndEnablesWhatApplies) {
  gDateStyle = 0x111; // abbreviated, day month year, and the weekday bit the page drops
  gDateCentury = 0;
  DateEntry sample{};
  ASSERT_EQ(DateParseQuiet("JAN 28,1980", &sample, 0, 0), 0);
  // Formats the sample with the program's own formatter, so the expected texts follow it and are
  // not spelled out here.
  auto formatted = [&](int16_t style) {
    char text[DATE_FORMAT_SIZE] = "";
    DateFormat(text, &sample, style, 0);
    return std::string(text);
  };
  std::vector<std::string> before, after;
  bool monthsOn = false, separatorsOff = false, monthsOffLater = false, separatorsOnLater = false;
  Steps({Check([&](WinHandle dlg) {
           // Controls 101 to 104 show the sample in orders 0 to 3, so the index in the vector is
           // the order.
           for (int16_t id = 101; id <= 104; ++id)
             before.push_back(Text(dlg, id));
           // The style opens with order 1, where months are words: the month controls are on and
           // the separators are off. Choosing order 2 turns this round.
           monthsOn = Enabled(dlg, 106) && Enabled(dlg, 110);
           separatorsOff = !Enabled(dlg, 111) && !Enabled(dlg, 114);
         }),
         Shot("dates_format.png"), ClickOn(103), ClickOn(114), Check([&](WinHandle dlg) {
           for (int16_t id = 101; id <= 104; ++id)
             after.push_back(Text(dlg, id));
           monthsOffLater = !Enabled(dlg, 106) && !Enabled(dlg, 110);
           separatorsOnLater = Enabled(dlg, 111) && Enabled(dlg, 114);
         }),
         ClickOn(IDOK)});
  EXPECT_EQ(ShowDatesDlg(), IDOK);
  // Stops here if the first check did not run, since the loop below indexes the vector.
  ASSERT_EQ(before.size(), 4u);
  for (int16_t order = 0; order < 4; ++order) {
    EXPECT_EQ(before[order], formatted(static_cast<int16_t>(0x10 | order))) << order;
    // The separator clicked is number 3, or 0x60, and abbreviate is still 0x10, which makes 0x70
    // before the order is added. With the chosen order 2 the saved word is 0x72.
    EXPECT_EQ(after[order], formatted(static_cast<int16_t>(0x70 | order))) << order;
  }
  EXPECT_NE(before[2], after[2]) << "the separator shows at once";
  EXPECT_TRUE(monthsOn && separatorsOff);
  EXPECT_TRUE(monthsOffLater && separatorsOnLater) << "no Abbreviate for numeric orders";
  EXPECT_EQ(gDateStyle, 0x72) << "order 2, slash, abbreviated, bits 8 and above cleared";
  EXPECT_EQ(gSaves, 1) << "the preferences are written";
}

TEST_F(PrefDialogs, ChecksTurnedOffFromTheWarningCanBeTurnedOnAgain) {
  FeasibilitySettings s = FeasGetSettings();
  // Only the on bit is cleared; the other flags and the ages keep their values.
  s.flags = static_cast<int16_t>(s.flags & ~FEAS_ON);
  FeasSetSettings(s);
  // The word already means order 1, which is what control 102 chooses, so the click leaves it as
  // 0x11 after Cancel and after Save alike.
  gDateStyle = 0x11;
  // Cancel keeps the style and the checks as they were.
  Steps({ClickOn(102), Strip(20, 476), ClickOn(121), ClickOn(IDCANCEL)});
  EXPECT_EQ(ShowDatesDlg(), IDCANCEL);
  EXPECT_EQ(gDateStyle, 0x11);
  EXPECT_EQ(FeasGetSettings().flags & FEAS_ON, 0);
  // The Format page's choice survives the trip to the other page.
  Steps({ClickOn(102), Strip(20, 476), ClickOn(121), Shot("dates_feasibility.png"), ClickOn(IDOK)});
  EXPECT_EQ(ShowDatesDlg(), IDOK);
  EXPECT_NE(FeasGetSettings().flags & FEAS_ON, 0);
  // Turning the checks on again must not disturb the rest of the feasibility settings.
  EXPECT_EQ(FeasGetSettings().notLivingAge, s.notLivingAge);
  EXPECT_EQ(gDateStyle, 0x11);
}

TEST_F(PrefDialogs, TheCenturyIsChosenFromItsList) {
  // The first run starts from 0, so 1900 can only come from the list; the second starts from that
  // 1900 and has to bring back 0.
  gDateCentury = 0;
  gDateStyle = 0x11;
  Steps({Choose(115, 3, 12), ClickOn(IDOK)});
  EXPECT_EQ(ShowDatesDlg(), IDOK);
  EXPECT_EQ(gDateCentury, 1900);
  // "Current" is the value 0.
  Steps({Choose(115, 1, 12), ClickOn(IDOK)});
  EXPECT_EQ(ShowDatesDlg(), IDOK);
  EXPECT_EQ(gDateCentury, 0);
}

// ---- Startup

TEST_F(PrefDialogs, UseCurrentFamilyTakesEffectOnlyOnSave) {
  int32_t ada = Person("Ada", "Byron", 2);
  int32_t family = PersonEnsureFamily(ada);
  ASSERT_GT(family, 0);
  // A known home family that the cancelled run must leave as it is.
  SettingsSetHomeFamily(1);
  std::string id, name;
  Steps({ClickOn(105), ClickOn(IDCANCEL)});
  EXPECT_EQ(ShowStartupDlg(family), IDCANCEL);
  EXPECT_EQ(SettingsHomeFamily(), 1);
  // Reads the number and name while the dialog is open, after the button and before Save, so they
  // are what the user is shown.
  Steps({ClickOn(105), Check([&](WinHandle dlg) {
           id = Text(dlg, 103);
           name = Text(dlg, 101);
         }),
         ClickOn(IDOK)});
  EXPECT_EQ(ShowStartupDlg(family), IDOK);
  EXPECT_EQ(SettingsHomeFamily(), family);
  EXPECT_EQ(id, std::to_string(family));
  EXPECT_NE(name.find("Ada"), std::string::npos) << name;
  // Save wrote the settings block: the file opens at the new home.
  StoreCloseFamilyFile();
  ASSERT_EQ(StoreOpenFamilyFile(spec_), 0);
  EXPECT_EQ(SettingsHomeFamily(), family);
}

// ---- Fonts

TEST_F(PrefDialogs, FontsShowsEachTabsSettingsAndSavesThem) {
  FontListBuild();
  // Every setting starts from its default, and only the two sizes changed below differ. Setting 0
  // belongs to the first tab and setting 3 to the second.
  for (int16_t n = 0; n < FONT_SETTING_COUNT; ++n)
    FontsSetDefault(gFontSettings[n], n);
  gFontSettings[0].pointSize = 14;
  gFontSettings[3].pointSize = 10;
  std::string size0, size3;
  LResult dataEntrySizes = 0;
  bool primaryHidden = false;
  Steps({Check([&](WinHandle dlg) { size0 = Text(dlg, 104); }), Shot("fonts.png"), Strip(100, 1),
         Check([&](WinHandle dlg) {
           size3 = Text(dlg, 108);
           dataEntrySizes = DlgSendItemMessage(dlg, 108, CB_GETCOUNT, 0, 0);
           primaryHidden = !WinIsVisible(DlgGetItem(dlg, 103));
           // 9 points for the fields typed into.
           DlgSendItemMessage(dlg, 108, CB_SETCURSEL, 1, 0);
         }),
         Strip(100, 0), ClickOn(101), ClickOn(IDOK)});
  EXPECT_EQ(ShowFontsDlg(0), IDOK);
  EXPECT_EQ(size0, "14");
  EXPECT_EQ(size3, "10");
  EXPECT_EQ(dataEntrySizes, 3) << "8 to 10";
  EXPECT_TRUE(primaryHidden);
  // The 9 was set on the second tab and survives the return to the first, where the Default button
  // resets setting 0 alone.
  EXPECT_EQ(gFontSettings[3].pointSize, 9);
  EXPECT_EQ(gFontSettings[0].pointSize, 12) << "Default on the Family Card tab";
  EXPECT_EQ(gSaves, 1);
}

TEST_F(PrefDialogs, FontsCancelKeepsTheSettings) {
  FontListBuild();
  gFontSettings[0].pointSize = 14;
  FontSetting before[FONT_SETTING_COUNT];
  std::memcpy(before, gFontSettings, sizeof before);
  // Default would turn the 14 into another size, so unchanged bytes show that the dialog works on
  // a copy until Save.
  Steps({ClickOn(101), ClickOn(IDCANCEL)});
  EXPECT_EQ(ShowFontsDlg(2), IDCANCEL);
  EXPECT_EQ(std::memcmp(before, gFontSettings, sizeof before), 0);
  EXPECT_EQ(gSaves, 0);
}

TEST_F(PrefDialogs, AFaceThisMachineLacksIsKeptUnlessAnotherIsChosen) {
  FontListBuild();
  // The test picks entry 1 of the face box further down, which needs at least two faces.
  ASSERT_GT(FontListGetCount(), 1);
  std::strcpy(gFontSettings[4].face, "No Such Face");
  // The number -1 marks a face that was not found here; the name alone says what was wanted.
  gFontSettings[4].fontNumber = -1;
  gFontSettings[5].fontNumber = -1;
  // Saves without touching a box: the missing face must not be replaced by whatever the box
  // happens to show.
  Steps({ClickOn(IDOK)});
  EXPECT_EQ(ShowFontsDlg(2), IDOK);
  EXPECT_EQ(gFontSettings[4].fontNumber, -1);
  EXPECT_STREQ(gFontSettings[4].face, "No Such Face");
  // A face chosen in its box is taken.
  int32_t chosen = 0;
  Steps({[&](WinHandle dlg) {
           DlgSendItemMessage(dlg, 107, CB_SETCURSEL, 1, 0);
           // Each entry carries its font number as item data, and that number, not the position in
           // the box, is what Save has to store.
           chosen = static_cast<int32_t>(DlgSendItemMessage(dlg, 107, CB_GETITEMDATA, 1, 0));
         },
         ClickOn(IDOK)});
  EXPECT_EQ(ShowFontsDlg(2), IDOK);
  EXPECT_EQ(gFontSettings[5].fontNumber, chosen);
  // Only the box that was used changes its setting; the missing face beside it stays as it was.
  EXPECT_EQ(gFontSettings[4].fontNumber, -1);
}

} // namespace
