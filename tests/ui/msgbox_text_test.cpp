/*
 * Checks the two text steps behind a message box without opening one: MsgBoxParseString splits a
 * table string into sound, icon, buttons, label and text, and MsgBoxFormat puts the arguments into
 * the text.
 */
#include "ui/msgbox_text.h"

#include <gtest/gtest.h>

TEST(MsgBoxParseString, HeadersOfTheStringTable) {
  struct Case {
    // The header runs up to the first bar, and a bar after that becomes a line break. Literals are
    // split after \xAB because a following b would be read as another hex digit.
    const char* s;
    // The number can overrule the header: 18 has a 2 and the label Link, yet gives one button and
    // no label.
    int16_t n;
    bool silent;
    char icon;
    bool two;
    const char* label; // nullptr: keeps the template's
    const char* text;
  } cases[] = {
      {"Q2Delete|Delete \xAB"
       "b\xBB%s\xAB"
       "b0\xBB from the family file?",
       3, false, 'Q', true, "Delete",
       "Delete \xAB"
       "b\xBB%s\xAB"
       "b0\xBB from the family file?"},
      {"S1OK|Invalid date format.", 11, false, 'S', false, "OK", "Invalid date format."},
      {"I1|There were %ld changes made.", 6, false, 'I', false, nullptr,
       "There were %ld changes made."},
      {"qI1|This card is now the Home card.", 47, true, 'I', false, nullptr,
       "This card is now the Home card."},
      {"oI2Proceed...|Move «b»%s«b0»|Deleted.", 20, false, 'I', true, "Proceed...",
       "Move «b»%s«b0»\rDeleted."},
      {"I2|In order to fit this chart on one page.", 60, false, 'I', true, nullptr,
       "In order to fit this chart on one page."},
      {"IxOK|Odd.", 90, false, 'I', false, "OK", "Odd."},
      {"Iz|Whole", 91, false, 'I', false, nullptr, "z\rWhole"},
      {"Q2Link|%s is a child of %s.", 18, false, 'Q', false, nullptr, "%s is a child of %s."},
      {"", 92, false, 0, false, nullptr, ""},
  };
  for (const auto& c : cases) {
    MsgBoxLayout l = MsgBoxParseString(c.s, c.n);
    EXPECT_EQ(l.silent, c.silent) << c.s;
    EXPECT_EQ(l.icon, c.icon) << c.s;
    EXPECT_EQ(l.twoButtons, c.two) << c.s;
    EXPECT_EQ(l.hasLabel, c.label != nullptr) << c.s;
    if (c.label) {
      EXPECT_EQ(l.label, c.label) << c.s;
    }
    EXPECT_EQ(l.text, c.text) << c.s;
  }
}

TEST(MsgBoxFormat, ArgumentsGoInOrderAndFormatsStayInert) {
  EXPECT_EQ(MsgBoxFormat("There were %ld changes made.", {"12"}), "There were 12 changes made.");
  EXPECT_EQ(MsgBoxFormat("%s to %s; %s deleted", {"A", "B", "A"}), "A to B; A deleted");
  // Inserted text is not scanned again, so the argument's own %n%s comes out as written.
  EXPECT_EQ(MsgBoxFormat("100%% sure, %x %n %s", {"%n%s"}), "100% sure, %x %n %n%s");
  EXPECT_EQ(MsgBoxFormat("%s and %s", {"one"}), "one and ");
  std::string longArg(600, 'a');
  // The result stops at 511 characters: the x and 510 of the 600 letters.
  EXPECT_EQ(MsgBoxFormat("x%s", {longArg}).size(), 511u);
}
