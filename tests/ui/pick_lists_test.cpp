// The pick lists driven as a user drives them: a press on a drop-down button in a real dialog
// pops the list up over it, the pointer moves onto an item and Enter takes it (Esc dismisses);
// without a press no popup runs and the current value is shown. The card's lists pop up at
// the pointer. The fixed lists run from a table; the destination chooser, the style toggles
// and the combo-box helpers have their own cases, and a list is saved as a PNG.
#include "ui/pick_lists.h"

#include "core/services/card.h"
#include "core/services/messages.h"
#include "platform/dlg.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "tests/platform/dlg_test_util.h"
#include "ui/ctl_basics.h"
#include "ui/popup_menu.h"
#include "ui/services/pick_services.h"
#include "ui/sys_palette.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int32_t kButton = 10, kCombo = 11;

using PickCall = std::function<int32_t(WinHandle, int16_t)>;
// The pick list to run when the button is pressed. While it is empty, PickProc ignores the
// button's command.
PickCall gCall;
int32_t gAnswer = 0;
// Counts the presses that reached gCall, so that Press can tell a fresh gAnswer from one left by
// an earlier press.
int32_t gCalls = 0;

// The drop-down button draws its own copy of a new text and leaves the window text alone, so
// the test watches the texts it is given.
WinProc gButtonProc = nullptr;
std::string gShown;
// Stands in front of the button's own window procedure. The text is copied before the message is
// passed on, since the pointer need only be good during the call.
LResult WatchTexts(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  if (msg == WM_SETTEXT) gShown = reinterpret_cast<const char*>(lp);
  return gButtonProc(w, msg, wp, lp);
}

WinHandle OpenPopup() {
  return WinFindWindow(POPUP_CLASS, nullptr);
}

// Queues fn to run once a popup is up. If the queue gets here before the popup exists, the call
// queues itself again, so whatever follows must really open a popup. fn is captured by value
// because the caller may have returned by then.
void WhenOpen(std::function<void(WinHandle)> fn) {
  WinTestCall([fn] {
    if (WinHandle p = OpenPopup())
      fn(p);
    else
      WhenOpen(fn);
  });
}

intptr_t PickProc(WinHandle dlg, uint32_t msg, WParam wp, LParam) {
  if (msg == WM_INITDIALOG) return 1;
  // The pick list runs inside this command, so its popup loop finishes before gAnswer is set and
  // the press is reported as handled.
  if (msg == WM_COMMAND && WinLoWord(wp) == kButton && gCall) {
    ++gCalls;
    gAnswer = gCall(dlg, kButton);
    return 1;
  }
  return 0;
}

ResDlgTemplate PickTemplate() {
  ResDlgTemplate t = DlgTestTemplate(240, 160);
  t.title = "Pick lists";
  t.items.push_back(DlgTestItem("POPUPCTRL", 0, kButton, 10, 10, 150, 12, "Before"));
  t.items.push_back(DlgTestItem("COMBOBOX", CBS_DROPDOWNLIST, kCombo, 10, 40, 80, 100));
  // The OK button has id 1; the destination chooser rewrites its label, which the tests read with
  // Text(1).
  t.items.push_back(DlgTestItem("BUTTON", BS_DEFPUSHBUTTON, 1, 170, 130, 50, 14, "OK"));
  return t;
}

// What a popup showed while the test worked it.
struct Seen {
  int32_t rows = 0;
  WinRect rect{};
};

// Holds a real dialog with one drop-down button and one combo box. Tests call a pick list directly
// to see what it does without a press, through Press to work its popup from the button, or after
// WhenOpen for lists that pop up at the pointer.
class PickLists : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    CtlRegisterClasses();
    // The palette is made once and left in place for later tests, as TearDown does not free it.
    if (!gPalette) SysCreatePalette();
    PickListInstallServices({});
    gCall = nullptr;
    gCalls = 0;
    dlg_ = DlgCreateIndirectParam(PickTemplate(), 0, PickProc, 0);
    ASSERT_NE(dlg_, 0u);
    WinShow(dlg_, SW_SHOW);
    WinSetForeground(dlg_);
    // The watcher can be put in front only once the button exists, so it misses the template's
    // text; gShown is given that text by hand below.
    gButtonProc = WinSetProc(Button(), WatchTexts);
    gShown = "Before";
    Pump();
    // Measured rather than assumed, because Take turns item numbers into pointer positions and
    // popup heights into row counts with it.
    row_ = RowHeight();
  }
  void TearDown() override {
    gCall = nullptr;
    PickListInstallServices({});
    WinTestReset();
  }
  void Pump() {
    DlgTestPump(dlg_);
    WinUpdate(dlg_);
  }
  // The height of one popup row, from a list of one item shown at the pointer.
  static int32_t RowHeight() {
    ItemList one = ItemListCreate();
    ItemListAddText(one, "Row");
    int32_t h = 0;
    WhenOpen([&h](WinHandle p) {
      WinRect r;
      WinGetWindowRect(p, &r);
      // The popup has a border of one pixel above and below its rows. A one-row popup 18 pixels
      // high therefore gives a row of 16.
      h = r.bottom - r.top - 2;
      WinTestKeyPress(VK_ESCAPE);
    });
    // This does not return until the popup closes, so the callback that measures it and presses
    // Esc has to be queued beforehand, and h is filled in afterwards.
    PopupChoose(one, nullptr, 0);
    ItemListFree(one);
    return h;
  }
  // Works an open popup: counts its rows, then takes item n with the pointer and Enter (0:
  // Esc, which dismisses).
  std::function<void(WinHandle)> Take(int16_t n, Seen& seen) const {
    // The row height is copied so that the returned function does not depend on the fixture. It
    // does keep a reference to seen, which must outlive the popup.
    int32_t row = row_;
    return [n, row, &seen](WinHandle p) {
      WinGetWindowRect(p, &seen.rect);
      // With rows of 16, a popup 50 pixels high holds (50 - 2) / 16 = 3 rows. A row height of
      // zero, if the measuring failed, gives 0 rows instead of a division by zero.
      seen.rows = row > 0 ? (seen.rect.bottom - seen.rect.top - 2) / row : 0;
      // Aims at the middle of item n, counting from 1 and including separators. With rows of 16,
      // item 3 is at 1 + 2 * 16 + 8 = 41.
      if (n > 0) WinTestMouseMove(p, 30, 1 + (n - 1) * row + row / 2);
      WinTestKeyPress(n > 0 ? VK_RETURN : VK_ESCAPE);
    };
  }
  // Presses the drop-down button: the dialog calls the pick list inside the press.
  int32_t Press(const PickCall& call, int16_t take, Seen& seen) {
    gCall = call;
    WinRect r;
    WinGetWindowRect(Button(), &r);
    // Window rectangles are in screen coordinates, while the queued mouse events below are given
    // relative to the dialog, hence the conversion.
    WinPoint p{r.left + 8, (r.top + r.bottom) / 2};
    WinScreenToClient(dlg_, &p);
    int32_t before = gCalls;
    WinTestMouseButton(VK_LBUTTON, true, dlg_, p.x, p.y);
    WinTestMouseButton(VK_LBUTTON, false, dlg_, p.x, p.y);
    // Queued behind the mouse events, so the press is handled first and opens the popup that this
    // then works.
    WhenOpen(Take(take, seen));
    // The whole exchange happens in here: the press sends the command, PickProc calls the pick
    // list, and the popup's own loop takes the queued pointer move and key.
    Pump();
    EXPECT_EQ(gCalls, before + 1);
    gCall = nullptr;
    return gAnswer;
  }
  WinHandle Button() const { return DlgGetItem(dlg_, kButton); }
  // The button's text comes from the watcher, while the overload with an id reads the window text
  // of other items such as the OK button.
  std::string Text() const { return gShown; }
  std::string Text(int32_t id) const { return DlgGetItemTextString(dlg_, id); }
  // This goes through WM_SETTEXT and so also updates gShown; tests use it to put a known text on
  // the button before a call that should leave it alone.
  void SetText(const char* text) const { DlgSetItemText(dlg_, kButton, text); }

  WinHandle dlg_ = 0;
  int32_t row_ = 0;
};

// One dialog pick list: called with a current value, the items it shows, and what it answers
// and shows without a press, after choosing an item, and after Esc.
struct FixedCase {
  const char* name;
  PickCall call;
  std::vector<const char*> items; // nullptr: a separator
  int32_t quietAnswer;            // no press: the current value's item counts as chosen
  const char* quietText;          // nullptr: the button keeps its text
  // Counts from 1 and includes separators, so in the name order list item 9 is the third one after
  // the separator at 6.
  int16_t take;
  int32_t takenAnswer;
  // The answer to Esc differs from list to list: -1, 0, or the value just below the first item's,
  // as with the menu of base 10 that answers 9.
  int32_t dismissed;
};

// Each lambda fixes the current value for its case, so a PickCall needs just the dialog and the
// button. In the menu cases an item's value is the base plus its position from 0: with base 10 the
// fourth item answers 10 + 3 = 13, and a fallback of 99 settles on that last item.
std::vector<FixedCase> FixedCases() {
  using H = WinHandle;
  using I = int16_t;
  return {
      {"sex, out of range shows UNKNOWN",
       [](H d, I c) { return PickListSex(d, c, 5); },
       {"UNKNOWN", "Male", "Female"},
       0,
       "UNKNOWN",
       3,
       2,
       -1},
      {"sex filter",
       [](H d, I c) { return PickListSexFilter(d, c, 2); },
       {"All", "Males", "Females", "Unknown Sex"},
       2,
       "Females",
       1,
       0,
       -1},
      {"name order: the separator counts",
       [](H d, I c) { return PickListNameOrder(d, c, 8); },
       {"Last Name, First Name", "First Name, Last Name", "Soundex - Last Name, First Name",
        "ID # - Last Name, First Name", "ID # - First Name, Last Name", nullptr,
        "Married Name, First Name", "First Name, Married Name",
        "Soundex - Married Name, First Name", "ID # - Married Name, First Name",
        "ID # - First Name, Married Name"},
       8,
       "First Name, Married Name",
       9,
       9,
       -1},
      {"name order 6 is no order",
       [](H d, I c) { return PickListNameOrder(d, c, 6); },
       {},
       1,
       "Last Name, First Name",
       0,
       0,
       -1},
      {"month",
       [](H d, I c) { return PickListMonth(d, c, 3); },
       {"January", "February", "March", "April", "May", "June", "July", "August", "September",
        "October", "November", "December"},
       3,
       "March",
       12,
       12,
       0},
      {"days, 1 shows 7",
       [](H d, I c) { return PickListDays(d, c, 1); },
       {"2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"},
       7,
       "7",
       1,
       2,
       1},
      {"number step 3 steps by 5",
       [](H d, I c) { return PickListNumberStep(d, c, 10, 3); },
       {"5",  "9",  "13", "17", "21", "25", "29", "33", "37", "41", "45", "49",
        "53", "57", "61", "65", "69", "73", "77", "81", "85", "89", "93", "97"},
       9,
       "9",
       3,
       13,
       0},
      {"number step 4",
       [](H d, I c) { return PickListNumberStep(d, c, 4, 4); },
       {"4",  "7",  "10", "13", "16", "19", "22", "25", "28", "31", "34",
        "37", "40", "43", "46", "49", "52", "55", "58", "61", "64", "67",
        "70", "73", "76", "79", "82", "85", "88", "91", "94", "97"},
       4,
       "4",
       2,
       7,
       0},
      {"numbered menu: a leading number",
       [](H d, I c) { return PickListNumberedMenu(d, c, 149, 1900); },
       {"Current", "2000", "1900", "1800", "1700", "1600", "1500", "1400", "1300", "1200", "1100",
        "1000"},
       1900,
       "1900",
       1,
       0,
       1900},
      {"from menu, base 1, current outside: the fallback",
       [](H d, I c) { return PickListFromMenu(d, c, 140, 1, 3, 9); },
       {"All", "Males", "Females", "Unknown Sex"},
       3,
       "Females",
       4,
       4,
       0},
      {"from menu, fallback past the end: the last item",
       [](H d, I c) { return PickListFromMenu(d, c, 140, 10, 99, 2); },
       {"All", "Males", "Females", "Unknown Sex"},
       13,
       "Unknown Sex",
       1,
       10,
       9},
      {"century",
       [](H d, I c) { return PickListCentury(d, c, 1800); },
       {"Current", "2000", "1900", "1800", "1700", "1600", "1500", "1400", "1300", "1200", "1100",
        "1000"},
       1800,
       "1800",
       1,
       0,
       -1},
      {"century in no item",
       [](H d, I c) { return PickListCentury(d, c, 1850); },
       {"Current", "2000", "1900", "1800", "1700", "1600", "1500", "1400", "1300", "1200", "1100",
        "1000"},
       -1,
       nullptr,
       2,
       2000,
       -1},
      {"rule style",
       [](H d, I c) { return PickListRuleStyle(d, c, 4); },
       {"Very Fine", "3D Thin", "3D Wide", "3D Fat", "Solid & Thin", "Solid & Wide", "Solid & Fat",
        "Double Trouble"},
       4,
       "Solid & Thin",
       8,
       7,
       -1},
      {"colour choice",
       [](H d, I c) { return PickListColorChoice(d, c, 1); },
       {"Default", "Custom Color"},
       1,
       "Custom Color",
       1,
       0,
       -1},
      {"font style: the current one again is no change",
       [](H d, I c) { return PickListFontStyle(d, c, 2); },
       {"Plain", "Bold", "Italic", "Underline"},
       -1,
       "Italic",
       2,
       1,
       -1},
  };
}

} // namespace

TEST_F(PickLists, EachFixedListShowsItsItemsAndAnswersItsValue) {
  for (const FixedCase& c : FixedCases()) {
    SCOPED_TRACE(c.name);
    SetText("Before");
    // Called outside a press, the function settles the current value and labels the button at
    // once. An out-of-range value is replaced here too: days given 1 answers 7 and shows it.
    EXPECT_EQ(c.call(dlg_, kButton), c.quietAnswer) << "no press: no popup";
    EXPECT_EQ(OpenPopup(), 0u);
    // Kept for the check after the choice, where an item without a text must leave the button as
    // it was.
    std::string quiet = Text();
    EXPECT_EQ(quiet, c.quietText ? c.quietText : "Before");
    // A case without items, such as name order 6, tests just the call without a press.
    if (c.items.empty()) continue;

    Seen seen;
    int32_t answer = Press(c.call, c.take, seen);
    if (std::string(c.name).rfind("font style", 0) != 0) {
      WinRect b;
      WinGetWindowRect(Button(), &b);
      EXPECT_EQ(seen.rect.left, b.left) << "over the button";
      EXPECT_EQ(seen.rect.top, b.top);
    }
    EXPECT_EQ(seen.rows, static_cast<int32_t>(c.items.size()));
    EXPECT_EQ(answer, c.takenAnswer);
    // take counts from 1 and the vector from 0.
    const char* taken = c.items[c.take - 1];
    EXPECT_EQ(Text(), taken ? taken : quiet);

    // No list contains this word, so finding it after Esc proves that the button was not written
    // to.
    SetText("Kept");
    EXPECT_EQ(Press(c.call, 0, seen), c.dismissed) << "Esc";
    EXPECT_EQ(Text(), "Kept");
  }
}

TEST_F(PickLists, AChosenSeparatorOrDisabledItemIsNothing) {
  Seen seen;
  auto order = [](WinHandle d, int16_t c) { return PickListNameOrder(d, c, 1); };
  SetText("Kept");
  // Item 6 is the separator between the two groups of name orders. Enter on it closes the popup
  // with the same answer as Esc.
  EXPECT_EQ(Press(order, 6, seen), -1);
  EXPECT_EQ(Text(), "Kept");
}

TEST_F(PickLists, StyleTogglesTurnOneAttributeAndLeaveTheOthers) {
  // The three entries stand for bold, italic and underline. On the way back 1 means turn on, 0
  // turn off and -1 leave alone, so a caller can apply one change to text of mixed styles.
  int16_t style[3] = {1, 0, 0}; // bold
  auto call = [&style](WinHandle d, int16_t c) { return PickListStyleToggles(d, c, style); };
  // The answer is 1 when nothing was chosen and 0 when style holds a change, which is the reverse
  // of a success flag.
  EXPECT_EQ(call(dlg_, kButton), 1) << "runs only when pressed";
  Seen seen;
  EXPECT_EQ(Press(call, 2, seen), 0) << "Bold was ticked: it goes off";
  EXPECT_EQ(style[0], 0);
  EXPECT_EQ(style[1], -1);
  EXPECT_EQ(style[2], -1);
  int16_t none[3] = {0, 0, 0};
  // The last press left -1 in two entries, so plain off values are put back before the next toggle
  // is tried.
  std::copy(none, none + 3, style);
  EXPECT_EQ(Press(call, 4, seen), 0) << "Underline was off: it goes on";
  EXPECT_EQ(style[2], 1);
  EXPECT_EQ(style[0], -1);
  // The entries are -1, -1 and 1 at this point; Plain sets them to 0 whatever they held.
  EXPECT_EQ(Press(call, 1, seen), 0) << "Plain clears all three";
  EXPECT_EQ(style[0], 0);
  EXPECT_EQ(style[1], 0);
  EXPECT_EQ(style[2], 0);
  EXPECT_EQ(Press(call, 0, seen), 1) << "dismissed";
  EXPECT_EQ(seen.rows, 4);
  EXPECT_EQ(Text(), "Before") << "the button keeps its label";
}

TEST_F(PickLists, DestinationsListWhatTheReportAllowsAndNameTheOkButton) {
  // No word processor set: it shows disabled and the RTF file is the first choice.
  auto rtfAndPrint = [](WinHandle d, int16_t c) {
    // The third argument is a set of bits for the destinations the report allows, and the fourth
    // is the current one. Zero matches no destination, so the first enabled one is taken.
    return PickListDestination(d, c, PICK_DEST_RTF | PICK_DEST_PRINT, 0);
  };
  EXPECT_EQ(rtfAndPrint(dlg_, kButton), 5);
  EXPECT_EQ(Text(), "RTF File");
  // The choice also renames the dialog's OK button: Save... for a file, Print... for the printer,
  // Preview and Open for the others checked here.
  EXPECT_EQ(Text(1), "Save...");
  Seen seen;
  // "Word Processor, (None)", "RTF File", separator, "Printer", "Print Preview".
  EXPECT_EQ(Press(rtfAndPrint, 5, seen), 10);
  EXPECT_EQ(seen.rows, 5);
  EXPECT_EQ(Text(), "Print Preview");
  EXPECT_EQ(Text(1), "Preview");
  // This list answers 0 for a disabled item or a separator, unlike the name orders, which answer
  // -1. The label from the last good choice stays.
  EXPECT_EQ(Press(rtfAndPrint, 1, seen), 0) << "the disabled word processor";
  EXPECT_EQ(Press(rtfAndPrint, 3, seen), 0) << "the separator";
  EXPECT_EQ(Text(), "Print Preview");

  // The current destination when it is enabled; text files and the web folder.
  auto all = [](WinHandle d, int16_t c) { return PickListDestination(d, c, 0x1F, 9); };
  EXPECT_EQ(all(dlg_, kButton), 9);
  EXPECT_EQ(Text(), "Printer");
  EXPECT_EQ(Text(1), "Print...");
  // WP (None), Browser (None), sep, RTF, Text, Web Folder, sep, Printer, Preview.
  EXPECT_EQ(Press(all, 6, seen), 7);
  // Items that cannot be chosen still take up a row, as do the two separators, so the nine rows
  // include both programs marked (None).
  EXPECT_EQ(seen.rows, 9);
  EXPECT_EQ(Text(), "Web Folder");

  // A word processor set: its name, and the text-only form beside it.
  PickListServices s;
  s.wordProcessorPath = [] { return "/bin/sh"; };
  PickListInstallServices(s);
  auto wp = [](WinHandle d, int16_t c) {
    return PickListDestination(d, c, PICK_DEST_RTF | PICK_DEST_WPTEXT, 0);
  };
  EXPECT_EQ(wp(dlg_, kButton), 1);
  EXPECT_EQ(Text(1), "Open");
  // The name shown for the program is not fixed by this test; it is kept to check that the
  // text-only item is the same name with a suffix.
  std::string name = Text();
  EXPECT_FALSE(name.empty());
  EXPECT_EQ(Press(wp, 2, seen), 2);
  EXPECT_EQ(Text(), name + ", Text Only");
  EXPECT_EQ(seen.rows, 4) << "the two programs' items, a separator, RTF File";

  // With no destination allowed there is nothing to fall back on, so the answer is -1 even without
  // a press.
  EXPECT_EQ(PickListDestination(dlg_, kButton, 0, 0), -1) << "nothing enabled";
}

TEST_F(PickLists, CardListsPopUpAtThePointer) {
  WinTestMouseMove(dlg_, 100, 60);
  Pump();
  WinPoint at{};
  WinGetCursorPos(&at);

  // Relatives to add: the menu by spot and couple, the item turned into its command.
  struct AddCase {
    // The spot clicked and who is present pick the menu: a missing partner at that spot gives two
    // rows, a full couple seven. Item numbers are then mapped to commands, so item 2 of the short
    // menu gives 411, and the separator at 4 and Esc give 0.
    int16_t spot;
    bool husband, wife;
    int32_t rows;
    int16_t take;
    int16_t command;
  } addCases[] = {
      {PICK_SPOT_HUSBAND, false, true, 2, 2, 411}, {PICK_SPOT_WIFE, true, false, 2, 1, 402},
      {PICK_SPOT_HUSBAND, true, true, 7, 1, 402},  {PICK_SPOT_WIFE, true, true, 7, 7, 418},
      {PICK_SPOT_WIFE, true, true, 7, 4, 0},       {PICK_SPOT_HUSBAND, true, true, 7, 6, 415},
      {PICK_SPOT_HUSBAND, true, true, 7, 0, 0},
  };
  for (const AddCase& c : addCases) {
    SCOPED_TRACE(testing::Message() << c.spot << " take " << c.take);
    CardCouple couple{};
    // Here the ids serve as present or absent; they name no person in a file.
    couple.husband = c.husband ? 5 : 0;
    couple.wife = c.wife ? 6 : 0;
    // Take moves the pointer into the popup, so the spot where the next one should open is read
    // again on every round.
    WinGetCursorPos(&at); // where the last choice left it
    Seen seen;
    // The list runs its popup loop inside the call below, so the choice must be waiting in the
    // queue before it.
    WhenOpen(Take(c.take, seen));
    EXPECT_EQ(PickListAddRelative(c.spot, &couple), c.command);
    EXPECT_EQ(seen.rows, c.rows);
    EXPECT_EQ(seen.rect.left, at.x) << "at the pointer";
    EXPECT_EQ(seen.rect.top, at.y);
  }

  // Children to add: "No Children" ticked or disabled; a full family gets message 15.
  Seen seen;
  WhenOpen(Take(7, seen));
  EXPECT_EQ(PickListAddChild(0, 1), 7);
  EXPECT_EQ(seen.rows, 7);
  WhenOpen(Take(7, seen));
  // The first argument is the number of children and the second ticks "No Children". With three
  // children item 7 is disabled and choosing it gives 0.
  EXPECT_EQ(PickListAddChild(3, 0), 0) << "disabled while there are children";
  WhenOpen(Take(4, seen));
  // 49 children still leave room for one more; 50 is the limit, where the call shows a message and
  // answers -1 without opening a popup.
  EXPECT_EQ(PickListAddChild(49, 0), 4);
  MsgBoxTestReset();
  EXPECT_EQ(PickListAddChild(50, 0), -1);
  EXPECT_EQ(MsgBoxLastShown(), 15);
  EXPECT_EQ(OpenPopup(), 0u);

  // Child statuses: None, fourteen statuses, separator and two commands.
  WhenOpen(Take(17, seen));
  // The answer is the item number less one: None is 0, the statuses are 1 to 14, the separator
  // holds position 15, and the two commands at items 17 and 18 give 16 and 17.
  EXPECT_EQ(PickListChildStatus(0), 16);
  EXPECT_EQ(seen.rows, 18);
  WhenOpen(Take(18, seen));
  EXPECT_EQ(PickListChildStatus(3), 17);
  WhenOpen(Take(16, seen));
  EXPECT_EQ(PickListChildStatus(3), -1) << "the separator";
  WhenOpen(Take(0, seen));
  EXPECT_EQ(PickListChildStatus(3), -1);
}

TEST_F(PickLists, ItemBuildersNameTheirItems) {
  ItemList sex = PickListSexItems();
  char text[64];
  std::vector<std::string> names;
  // Items are numbered from 1 up to and including the count.
  for (int16_t i = 1; i <= ItemListGetCount(sex); ++i) {
    ItemListGetText(sex, i, text, sizeof text);
    names.push_back(text);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"UNKNOWN", "Male", "Female"}));
  ItemListFree(sex);

  ItemList status = PickListChildStatusItems(0);
  // None and fourteen statuses make 15; the argument 1 adds the separator and two commands, which
  // makes 18. The caller frees the list in both cases.
  EXPECT_EQ(ItemListGetCount(status), 15);
  ItemListFree(status);
  status = PickListChildStatusItems(1);
  ASSERT_EQ(ItemListGetCount(status), 18);
  EXPECT_TRUE(ItemListIsSeparator(status, 16));
  ItemListGetText(status, 17, text, sizeof text);
  EXPECT_STREQ(text, "Child Status Options...");
  ItemListGetText(status, 18, text, sizeof text);
  EXPECT_STREQ(text, "Edit Children...");
  ItemListFree(status);
}

TEST_F(PickLists, ComboHelpersFillSelectAndRead) {
  WinHandle combo = DlgGetItem(dlg_, kCombo);
  ASSERT_NE(combo, 0u);
  auto count = [combo] { return WinSendMessage(combo, CB_GETCOUNT, 0, 0); };

  // Fills the box with 10 to 20, which is 11 entries, selects 12 and answers its index, 12 - 10 =
  // 2.
  EXPECT_EQ(CtlComboFillNumbers(combo, 12, 10, 20), 2);
  EXPECT_EQ(count(), 11);
  // The number itself is stored as the entry's data, so 12 comes back rather than index 2. The
  // second argument is the value to answer when nothing is selected.
  EXPECT_EQ(CtlComboGetData(combo, -5, 0), 12);
  EXPECT_EQ(CtlComboFillNumbers(combo, 20, 10, 20), 10) << "a filled box is only selected";
  EXPECT_EQ(CtlComboFillNumbers(combo, 99, 10, 20), 0) << "no entry: the first";
  EXPECT_EQ(count(), 11);
  EXPECT_EQ(CtlComboFillNumbers(combo, 3, 1, 5), 2) << "another range fills again";
  EXPECT_EQ(count(), 5);

  // An index of -1 clears the selection, which brings out the fallbacks checked below.
  WinSendMessage(combo, CB_SETCURSEL, static_cast<WParam>(-1), 0);
  EXPECT_EQ(CtlComboGetSel(combo, 7), 7);
  EXPECT_EQ(CtlComboGetData(combo, 42, 0), 42);
  // With 1 as the last argument the fallback of 42 is ignored and a box without a selection gives
  // -1.
  EXPECT_EQ(CtlComboGetData(combo, 42, 1), -1);

  // Emptied first, because the box still holds the numbers 1 to 5 from the range above.
  WinSendMessage(combo, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(CtlComboFillFontStyles(combo, -1), 1);
  EXPECT_EQ(count(), 4);
  // The answer stays 1 although entry 3 gets selected, so the selection has to be read from the
  // box, as the next line does.
  EXPECT_EQ(CtlComboFillFontStyles(combo, 3), 1);
  EXPECT_EQ(CtlComboGetSel(combo, -1), 3);

  // String 4400 + n is not in these resources: the box stays empty and entry 1 is answered.
  EXPECT_EQ(CtlComboFillPieces(dlg_, kCombo, 99, -1), 1);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(CtlComboFillPieces(dlg_, kCombo, 99, 4), 1);
}

TEST_F(PickLists, APickListOverItsButtonAsTheUserSeesIt) {
  const char* artifacts = std::getenv("KW_ARTIFACTS");
  std::string folder = artifacts ? artifacts : ".";
  std::filesystem::create_directories(folder);
  bool saved = false;
  // Set by hand instead of through Press, which would take an item as soon as the popup opened and
  // leave no moment for a picture.
  gCall = [](WinHandle d, int16_t c) { return PickListMonth(d, c, 5); };
  WinRect r;
  WinGetWindowRect(Button(), &r);
  WinPoint p{r.left + 8, (r.top + r.bottom) / 2};
  WinScreenToClient(dlg_, &p);
  WinTestMouseButton(VK_LBUTTON, true, dlg_, p.x, p.y);
  WinTestMouseButton(VK_LBUTTON, false, dlg_, p.x, p.y);
  int32_t row = row_;
  WhenOpen([&](WinHandle popup) {
    WinTestMouseMove(popup, 30, 1 + 6 * row + row / 2); // over "July"
    // Each nested call goes to the back of the queue, so the pointer move is handled and July is
    // highlighted before the picture is taken. Enter comes last because it closes the popup.
    WinTestCall([&, popup] {
      WinTestCall([&, popup] {
        WinUpdate(popup);
        saved = WinSaveScreenshot(popup, folder + "/pick_list_months.png");
        WinTestKeyPress(VK_RETURN);
      });
    });
  });
  Pump();
  EXPECT_TRUE(saved);
  EXPECT_EQ(gAnswer, 7);
  EXPECT_EQ(Text(), "July");
  WinSaveScreenshot(dlg_, folder + "/pick_list_button.png");
}

// ---- Lists over the open family file
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/path.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_tags.h"
#include "core/tagged_record.h"
#include "tests/test_util.h"
#include "ui/font_list.h"

#include <algorithm>
#include <cstring>

namespace {

// Adds a fresh family file, created and opened for each test, to the dialog of the base class,
// with helpers that write people and definitions straight into its records.
class PickListsFile : public PickLists {
protected:
  void SetUp() override {
    PickLists::SetUp();
    PathSplit(spec_, (TestFolder() + "/picks.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec_, 1), 0);
    ASSERT_EQ(StoreOpenFamilyFile(spec_), 0);
    MsgBoxTestReset();
  }
  void TearDown() override {
    // The event and flag lists are kept between calls, so they are freed here while the family
    // file they were built from is still open.
    PickListEvent(0, 0, PICK_FREE);
    PickListFlag(0, 0, PICK_FREE);
    // SetUp can stop early at a failed check, in which case there may be no open file to close.
    if (StoreIsOpen()) StoreCloseFamilyFile();
    PickLists::TearDown();
  }
  static int32_t Person(int16_t sex, const char* first) {
    int32_t id = PersonNew(sex);
    ListReadRecord(REC_PERSON, gPersonRec, id);
    // RecSetString is given a writable buffer, so the name is copied into a local string that
    // lasts through the call.
    std::string copy = first;
    RecSetString(gPersonRec, TAG_FIRST_NAME, copy.data());
    // The write below takes no id. Reading with a null buffer just before it is what points it at
    // this record, without overwriting the changes held in gPersonRec.
    ListReadRecord(REC_PERSON, 0, id);
    ListWriteRecord(REC_PERSON, gPersonRec);
    return id;
  }
  // A new definition holding only its kind, as record editing makes one.
  static int16_t NewDefinition(int16_t kind) {
    int32_t id = ListFirstFree(REC_DEFINITION);
    RecClear(gDefRec);
    RecSetShort(gDefRec, DEF_TAG_KIND, kind);
    ListReadRecord(REC_DEFINITION, 0, id);
    // A failed write gives 0, which Flag and the flag list's New... item can tell from a real id.
    return ListWriteRecord(REC_DEFINITION, gDefRec) ? 0 : static_cast<int16_t>(id);
  }
  static int16_t Flag(const char* name) {
    int16_t id = NewDefinition(DEF_FLAG);
    EXPECT_GT(id, 0);
    ListReadRecord(REC_DEFINITION, gDefRec, id);
    std::string copy = name;
    RecSetString(gDefRec, DEF_TAG_NAME, copy.data());
    ListReadRecord(REC_DEFINITION, 0, id);
    ListWriteRecord(REC_DEFINITION, gDefRec);
    return id;
  }
  // Chooses at the pointer: the value and the rows shown.
  template <typename Fn> int32_t AtPointer(Fn call, int16_t take, Seen& seen) {
    // Must come before the call, which does not return until its popup has closed.
    WhenOpen(Take(take, seen));
    return call();
  }
  PathSpec spec_;
};

// Counts the entries before the zero that ends gPickValues. The bound stops the scan inside the
// table, so an answer of PICK_VALUES_MAX means that the end mark is missing.
int16_t ValuesEnd() {
  int16_t n = 0;
  while (n < PICK_VALUES_MAX && gPickValues[n])
    ++n;
  return n;
}

} // namespace

TEST_F(PickListsFile, EventsListPersonThenCoupleThenFamilyEvents) {
  PickListEvent(dlg_, kButton, PICK_BUILD);
  int16_t count = ValuesEnd();
  ASSERT_LT(count, PICK_VALUES_MAX);
  // A copy lets the test search the values and keep its iterators while later calls work with the
  // shared table.
  std::vector<int32_t> values(gPickValues, gPickValues + count);
  // Person events (kind 2) in use, a separator, Marriage and Divorce, then family events.
  auto marriage = std::find(values.begin(), values.end(), 14);
  ASSERT_NE(marriage, values.end());
  ASSERT_GT(marriage - values.begin(), 1);
  // Separators take a place in the table as -1, so table positions and popup items stay in step.
  EXPECT_EQ(*(marriage - 1), -1);
  EXPECT_EQ(*(marriage + 1), 19);
  char name[FIELD_NAME_MAX + 1];
  // Stops one short of Marriage, at the separator, so just the person events are checked for their
  // kind and their in-use flag.
  for (auto v = values.begin(); v != marriage - 1; ++v) {
    EXPECT_EQ(FieldGetKindAndName(static_cast<int16_t>(*v), name), DEF_EVENT) << *v;
    EXPECT_EQ(ListTestFlag(REC_DEFINITION, *v, 1), 1);
  }
  ASSERT_NE(std::find(values.begin(), marriage, 10), marriage) << "Birth";

  // The current event shows; 0 or less shows the first; a press takes another.
  EXPECT_EQ(PickListEvent(dlg_, kButton, 10), 10);
  EXPECT_EQ(Text(), "Birth");
  EXPECT_EQ(PickListEvent(dlg_, kButton, 0), values[0]);
  Seen seen;
  auto call = [](WinHandle d, int16_t c) { return PickListEvent(d, c, 10); };
  // Items count from 1 and positions from 0. If Marriage is at position 5 it is item 6 and Divorce
  // item 7; two less is item 5, the separator at position 4.
  int16_t divorceItem = static_cast<int16_t>(marriage - values.begin() + 2);
  EXPECT_EQ(Press(call, divorceItem, seen), 19);
  EXPECT_EQ(seen.rows, count);
  EXPECT_EQ(Text(), "Divorce");
  EXPECT_EQ(Press(call, static_cast<int16_t>(divorceItem - 2), seen), 0) << "the separator";
  EXPECT_EQ(Press(call, 0, seen), 0);
  EXPECT_EQ(Text(), "Divorce");
}

TEST_F(PickListsFile, FlagsListNoneNewMarkedAndEachFlag) {
  int16_t adopted = Flag("Adopted"), checked = Flag("Checked");
  PickListFlag(dlg_, kButton, PICK_BUILD);
  EXPECT_EQ(PickListFlag(dlg_, kButton, 0), 0);
  EXPECT_EQ(Text(), "None");
  EXPECT_EQ(PickListFlag(dlg_, kButton, 1), 1);
  EXPECT_EQ(Text(), "Marked");
  EXPECT_EQ(PickListFlag(dlg_, kButton, checked), checked);
  EXPECT_EQ(Text(), "Checked");

  Seen seen;
  auto call = [](WinHandle d, int16_t c) { return PickListFlag(d, c, 1); };
  // The file's own flags come first, then the two made here.
  int16_t flags = ValuesEnd();
  ASSERT_GE(flags, 2);
  EXPECT_EQ(gPickValues[flags - 2], adopted);
  // Five fixed items come before the flags, and Adopted is the last flag but one. With two flags
  // that is item 5 + 2 - 1 = 6 of 7.
  EXPECT_EQ(Press(call, static_cast<int16_t>(5 + flags - 1), seen), adopted);
  EXPECT_EQ(seen.rows, 5 + flags);
  EXPECT_EQ(Text(), "Adopted");
  EXPECT_EQ(Press(call, 1, seen), 0);
  EXPECT_EQ(Text(), "None");

  // "New..." whose dialog is cancelled (here it is not installed) leaves nothing behind.
  PickListServices s;
  s.createDefinition = NewDefinition;
  PickListInstallServices(s);
  // A definition is created before its dialog opens, so the number in use is taken before and
  // after to show that a cancelled one is removed again.
  int32_t used = 0;
  ListScan(REC_DEFINITION, nullptr, nullptr, &used, nullptr, nullptr, nullptr);
  SetText("Kept");
  EXPECT_EQ(Press(call, 2, seen), 1) << "the current flag";
  EXPECT_EQ(Text(), "Kept");
  int32_t after = 0;
  ListScan(REC_DEFINITION, nullptr, nullptr, &after, nullptr, nullptr, nullptr);
  EXPECT_EQ(after, used);
}

TEST_F(PickListsFile, TheValuesTableKeepsItsEndMarkHoweverManyFlagsThereAre) {
  for (int i = 0; i < 320; ++i)
    Flag(("Flag " + std::to_string(i)).c_str());
  PickListFlag(dlg_, kButton, PICK_BUILD);
  int16_t end = ValuesEnd();
  ASSERT_LT(end, PICK_VALUES_MAX);
  // The table is one longer than the item limit, to hold the end mark, and the five fixed items
  // have no entry in it. With 299 items that leaves 294 flags, so the 320 made here overflow the
  // list.
  EXPECT_EQ(end, PICK_VALUES_MAX - 1 - 5) << "299 items: the five fixed ones and the flags";
  int32_t last = gPickValues[end - 1];
  // The last flag that fitted can still be found and shown, so the cut leaves a usable entry at
  // the end.
  EXPECT_EQ(PickListFlag(dlg_, kButton, static_cast<int16_t>(last)), last);
  EXPECT_EQ(Text().rfind("Flag ", 0), 0u) << Text();
  PickListFlag(dlg_, kButton, PICK_FREE);

  // The event list has the same limit; building it drops the flag list's values.
  PickListEvent(dlg_, kButton, PICK_BUILD);
  EXPECT_LT(ValuesEnd(), PICK_VALUES_MAX);
  EXPECT_EQ(gPickValues[ValuesEnd() - 1] > 0, true);
}

TEST_F(PickListsFile, SiblingsSpousesAndParentsAtThePointer) {
  int32_t father = Person(1, "Adam"), mother = Person(2, "Eve");
  int32_t cain = Person(1, "Cain"), abel = Person(1, "Abel"), seth = Person(1, "Seth");
  int32_t parents = FamilyNew(father, mother);
  for (int32_t c : {cain, abel, seth})
    FamilyAddChild(parents, c);
  int32_t abelsWife = Person(2, "Awan");
  int32_t abelsFamily = FamilyNew(abel, abelsWife);
  Seen seen;

  // The list holds the whole family in the order the children were added, Cain included, so Seth
  // is item 3.
  EXPECT_EQ(AtPointer([&] { return PickListSibling(cain, 0); }, 3, seen), seth);
  EXPECT_EQ(seen.rows, 3);
  EXPECT_EQ(AtPointer([&] { return PickListSibling(cain, 0); }, 1, seen), 0) << "himself";
  // With 1 as the second argument the answer is the chosen sibling's own family instead of the
  // sibling.
  EXPECT_EQ(AtPointer([&] { return PickListSibling(cain, 1); }, 2, seen), abelsFamily);
  EXPECT_EQ(AtPointer([&] { return PickListSibling(father, 0); }, 1, seen), 0);
  EXPECT_EQ(seen.rows, 1) << "No Siblings";

  // Adam with two wives.
  int32_t lilith = Person(2, "Lilith");
  int32_t second = FamilyNew(father, lilith);
  // The last argument is the current family. It adds the separator and Edit Spouses... below the
  // wives.
  EXPECT_EQ(AtPointer([&] { return PickListSpouseFamily(father, 1, parents); }, 2, seen), second);
  EXPECT_EQ(seen.rows, 4) << "two wives, a separator, Edit Spouses...";
  EXPECT_EQ(AtPointer([&] { return PickListSpouseFamily(father, 1, 0); }, 1, seen), parents);
  EXPECT_EQ(seen.rows, 2) << "no current family: no Edit Spouses...";
  // Abel's one family is the current one, so there is no other to offer and a single item that
  // answers 0 takes its place.
  EXPECT_EQ(AtPointer([&] { return PickListSpouseFamily(abel, 1, abelsFamily); }, 1, seen), 0);
  EXPECT_EQ(seen.rows, 1) << "No Other Spouses";
  EXPECT_EQ(AtPointer([&] { return PickListSpouseFamily(abel, 0, -1); }, 1, seen), 0);
  EXPECT_EQ(AtPointer([&] { return PickListSpouseFamily(abel, 0, 0); }, 1, seen), abelsFamily);

  // Seth in a second parents' family as well.
  int32_t foster = FamilyNew(Person(1, "Enos"), 0);
  FamilyAddChild(foster, seth);
  EXPECT_EQ(AtPointer([&] { return PickListParentFamily(seth, parents, 77); }, 2, seen), foster);
  EXPECT_EQ(seen.rows, 4) << "two families, a separator, Edit Parents...";
  EXPECT_EQ(AtPointer([&] { return PickListParentFamily(seth, parents, 77); }, 0, seen), 0);
  // Edit Parents is not there yet: its Cancel leaves the fallback.
  EXPECT_EQ(AtPointer([&] { return PickListParentFamily(seth, parents, 77); }, 4, seen), 77);
  // Item 1 is the separator here, and it answers 0 rather than the fallback of 5; the fallback is
  // for a cancelled Edit Parents...
  EXPECT_EQ(AtPointer([&] { return PickListParentFamily(father, 0, 5); }, 1, seen), 0);
  EXPECT_EQ(seen.rows, 2) << "no parents: only the separator and Edit Parents...";
}

TEST_F(PickListsFile, BackgroundOverviewAndFontsAreSharedLists) {
  // The style's name field doubles as the choice: empty means Default, the single character \x01
  // means Custom Color, and anything else is a picture's file name.
  char name[PICK_BACKGROUND_NAME_SIZE] = "\x01";
  // The third argument builds the shared list with 1, uses it with 0 and frees it with 2, so this
  // call has to come first.
  EXPECT_EQ(PickListBackground(dlg_, kButton, 1, name), 2);
  EXPECT_EQ(Text(), "Custom Color");
  Seen seen;
  auto call = [&name](WinHandle d, int16_t c) { return PickListBackground(d, c, 0, name); };
  EXPECT_EQ(Press(call, 1, seen), 1);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(Text(), "Default");
  EXPECT_EQ(Press(call, 2, seen), 2);
  EXPECT_STREQ(name, "\x01");
  std::strcpy(name, "nothing.jpg");
  EXPECT_EQ(PickListBackground(dlg_, kButton, 0, name), 1) << "a picture not listed: Default";
  PickListBackground(dlg_, kButton, 2, name);

  // The Overview's menu, filled by its owner.
  PickListServices s;
  s.overviewFillFamilyMenu = [](int32_t* ids, ItemList list, int32_t person) -> int16_t {
    // The same list is filled again for another person, so the old items are cleared first.
    ItemListReset(list);
    for (int32_t i = 0; i < 3; ++i) {
      ItemListAddText(list, i == 0 ? "Person" : "Relative");
      ids[i] = person + i;
    }
    return 2;
  };
  PickListInstallServices(s);
  EXPECT_EQ(PickListOverview(PICK_BUILD), 0);
  // A person's id refills the menu and passes on the owner's answer, 2. A later call with 0 pops
  // it up; the third item then gives 40 + 2 = 42.
  EXPECT_EQ(PickListOverview(40), 2);
  EXPECT_EQ(AtPointer([] { return PickListOverview(0); }, 3, seen), 42);
  EXPECT_EQ(AtPointer([] { return PickListOverview(0); }, 0, seen), 0);
  PickListOverview(PICK_FREE);
  EXPECT_EQ(PickListOverview(0), 0) << "freed: nothing pops up";

  // The source search's choices, filled by record editing, chosen by their values.
  s.fillSourceChoices = [](ItemList list, int16_t types) -> int16_t {
    const char* names[2][3] = {{"Any Field", "Free-Form Text", "Page"},
                               {"Any Type", "Book", "Census"}};
    // The last value differs from its item number, 3, so a list that answered positions instead of
    // stored values would fail the checks below.
    const int32_t values[3] = {1, 2, 33};
    for (int i = 0; i < 3; ++i)
      ItemListSetData(list, ItemListAddText(list, names[types][i]), values[i]);
    return 3;
  };
  // Installed again because a function was added to s after the first call.
  PickListInstallServices(s);
  PickListSourceField(dlg_, kButton, PICK_BUILD);
  PickListSourceType(dlg_, kButton, PICK_BUILD);
  EXPECT_EQ(PickListSourceField(dlg_, kButton, 2), 2);
  EXPECT_EQ(Text(), "Free-Form Text");
  EXPECT_EQ(PickListSourceType(dlg_, kButton, 33), 33);
  EXPECT_EQ(Text(), "Census");
  auto field = [](WinHandle d, int16_t c) { return PickListSourceField(d, c, 1); };
  EXPECT_EQ(Press(field, 3, seen), 33);
  EXPECT_EQ(seen.rows, 3);
  EXPECT_EQ(Text(), "Page");
  EXPECT_EQ(Press(field, 0, seen), 0);
  EXPECT_EQ(Text(), "Page");
  PickListSourceField(dlg_, kButton, PICK_FREE);
  PickListSourceType(dlg_, kButton, PICK_FREE);

  EXPECT_EQ(PickListFontItems(), 0u);
  // Without a dialog, PickListFont switches the shared font list: this call builds it and the same
  // call further down frees it. Both answer -1, so the list itself has to be checked.
  EXPECT_EQ(PickListFont(0, 0), -1);
  ASSERT_NE(PickListFontItems(), 0u);
  EXPECT_EQ(ItemListGetCount(PickListFontItems()), FontListGetCount());
  EXPECT_EQ(PickListFont(0, 0), -1);
  EXPECT_EQ(PickListFontItems(), 0u);
}

// The program folder's background pictures: a name that fits the style's field is taken
// whole; a longer one is refused, since a cut name would name another file, and nothing is
// written past the field.
TEST_F(PickListsFile, BackgroundPictureNamesNeverOverrunTheStyleField) {
  // The program folder is a global shared with other tests; its value is saved here and put back
  // at the end.
  const std::string saved = gProgramFolder, program = TestFolder() + "/Program";
  const std::string fits = std::string(27, 'f') + ".jpg";    // 31 characters and its NUL
  const std::string tooLong = std::string(36, 'L') + ".gif"; // 40 characters
  std::filesystem::create_directories(program + "/Graphics/Backg");
  for (const std::string& file : {fits, tooLong})
    std::fclose(std::fopen((program + "/Graphics/Backg/" + file).c_str(), "wb"));
  std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", program.c_str());

  // The guard sits directly behind the name, so a single byte written past the field would change
  // the text checked below.
  struct {
    char name[PICK_BACKGROUND_NAME_SIZE] = "\x01";
    char guard[16] = "guard";
  } field;
  // Comes after the folder has been switched and filled, since building the list is what looks for
  // the pictures.
  EXPECT_EQ(PickListBackground(dlg_, kButton, 1, field.name), 2);
  Seen seen;
  auto call = [&field](WinHandle d, int16_t c) { return PickListBackground(d, c, 0, field.name); };
  // Default, Custom Color, a separator, the .jpg pictures, then the .gif ones.
  EXPECT_EQ(Press(call, 4, seen), 4);
  EXPECT_EQ(seen.rows, 5);
  EXPECT_EQ(std::string(field.name), fits);
  EXPECT_EQ(Text(), fits);
  const uint32_t beeps = OsBeepCount();
  // Refusing a name that is too long answers 0 with one beep, and both the field and the button
  // keep the earlier picture.
  EXPECT_EQ(Press(call, 5, seen), 0);
  EXPECT_EQ(OsBeepCount() - beeps, 1u);
  EXPECT_EQ(std::string(field.name), fits) << "the name stays as it was";
  EXPECT_EQ(Text(), fits) << "the control shows the name kept";
  EXPECT_STREQ(field.guard, "guard");
  // A field filled to its last byte without a NUL is read no further than its room.
  std::memset(field.name, 'x', sizeof field.name);
  EXPECT_EQ(PickListBackground(dlg_, kButton, 0, field.name), 1) << "not listed: Default";
  EXPECT_STREQ(field.name, "");
  PickListBackground(dlg_, kButton, 2, nullptr);
  std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", saved.c_str());
}
