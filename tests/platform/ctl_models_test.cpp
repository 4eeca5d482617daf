#include "platform/ctl_edit_text.h"
#include "platform/ctl_list_items.h"

#include <gtest/gtest.h>

TEST(CtlEditText, TypingReplacesTheSelectionWithinTheLimit) {
  CtlEditText e;
  e.SetLimit(8);
  EXPECT_TRUE(e.ReplaceSel("Hello"));
  e.SetSel(1, 4);
  EXPECT_EQ(e.SelectedText(), "ell");
  EXPECT_TRUE(e.ReplaceSel("ipp"));
  EXPECT_EQ(e.Text(), "Hippo");
  e.Move(CTL_EDIT_BOTTOM, false);
  EXPECT_TRUE(e.ReplaceSel(" world")); // cut to the limit
  EXPECT_EQ(e.Text(), "Hippo wo");
  EXPECT_FALSE(e.ReplaceSel("x"));
  EXPECT_TRUE(e.Undo());
  EXPECT_EQ(e.Text(), "Hippo");
  e.readOnly = true;
  EXPECT_FALSE(e.ReplaceSel("x"));
  EXPECT_FALSE(e.Backspace());
}

TEST(CtlEditText, OptionsShapeWhatIsTyped) {
  CtlEditText e;
  e.upperCase = true;
  e.ReplaceSel("smith \xE9t\xE9\r\nnext"); // single line: the first line only
  EXPECT_EQ(e.Text(), "SMITH \xC9T\xC9");
  // The letters of 0x80-0x9F have their cases too: s and z with caron, oe, y with diaeresis.
  CtlEditText up, down;
  up.upperCase = true;
  down.lowerCase = true;
  up.ReplaceSel("\x9A\x9C\x9E\xFF\xDF\xF7");
  down.ReplaceSel("\x8A\x8C\x8E\x9F\xD7");
  EXPECT_EQ(up.Text(), "\x8A\x8C\x8E\x9F\xDF\xF7"); // sharp s and the division sign stay
  EXPECT_EQ(down.Text(), "\x9A\x9C\x9E\xFF\xD7");
  CtlEditText d;
  d.digitsOnly = true;
  EXPECT_FALSE(d.ReplaceSel("12a"));
  EXPECT_TRUE(d.ReplaceSel("12"));
  EXPECT_EQ(d.Text(), "12");
}

TEST(CtlEditText, MultiLineBreaksMovesAndDeletesWholeLineBreaks) {
  CtlEditText e;
  e.multiLine = true;
  e.ReplaceSel("one\ntwo\rthree");
  EXPECT_EQ(e.Text(), "one\r\ntwo\r\nthree");
  EXPECT_EQ(e.LineCount(), 3);
  EXPECT_EQ(e.LineIndex(2), 10);
  EXPECT_EQ(e.LineIndex(3), -1);
  EXPECT_EQ(e.LineLength(1), 3);
  EXPECT_EQ(e.LineFromChar(5), 1);
  EXPECT_EQ(e.LineFromChar(4), 0);
  e.SetSel(10, 10);
  EXPECT_TRUE(e.Backspace()); // removes CR LF together
  EXPECT_EQ(e.Text(), "one\r\ntwothree");
  e.SetSel(2, 2);
  e.Move(CTL_EDIT_DOWN, true);
  EXPECT_EQ(e.SelStart(), 2);
  EXPECT_EQ(e.SelEnd(), 7);
  e.Move(CTL_EDIT_END, false);
  EXPECT_EQ(e.Caret(), 13);
  e.Move(CTL_EDIT_WORD_LEFT, false);
  EXPECT_EQ(e.Caret(), 5);
  e.Move(CTL_EDIT_LEFT, false);
  EXPECT_EQ(e.Caret(), 3); // over the line break in one step
  e.SetSel(0, -1);
  EXPECT_EQ(e.SelEnd(), e.Length());
}

TEST(CtlListItems, SortedInsertSearchAndData) {
  CtlListItems l;
  for (const char* t : {"pear", "Apple", "banana", "apricot", "Banana"})
    l.Add(t, true);
  ASSERT_EQ(l.Count(), 5);
  EXPECT_EQ(l.At(0).text, "Apple");
  EXPECT_EQ(l.At(1).text, "apricot");
  EXPECT_EQ(l.At(2).text, "banana");
  EXPECT_EQ(l.At(3).text, "Banana"); // equal texts keep their order of arrival
  EXPECT_EQ(l.Find(-1, "AP", false), 0);
  EXPECT_EQ(l.Find(0, "ap", false), 1);
  EXPECT_EQ(l.Find(1, "ap", false), 0); // wraps round
  EXPECT_EQ(l.Find(-1, "banana", true), 2);
  EXPECT_EQ(l.Find(-1, "ban", true), -1);
  EXPECT_EQ(l.Find(-1, "x", false), -1);
  EXPECT_EQ(l.Insert(9, "bad"), -1);
  EXPECT_EQ(l.Insert(-1, "end"), 5);
  EXPECT_FALSE(l.Delete(6));
}

TEST(CtlListItems, TextAndDataAnswersRefuseIndexesOutOfRange) {
  CtlListItems l;
  l.Add("Birth", false);
  ASSERT_TRUE(l.SetData(0, 42));
  EXPECT_EQ(l.Data(0), 42);
  EXPECT_EQ(l.TextLength(0), 5);
  char buf[8] = "xxxxxxx";
  EXPECT_EQ(l.CopyText(0, buf), 5);
  EXPECT_STREQ(buf, "Birth");
  EXPECT_EQ(l.CopyText(0, nullptr), -1);
  for (int32_t bad : {-1, 1}) {
    EXPECT_FALSE(l.SetData(bad, 1)) << bad;
    EXPECT_EQ(l.Data(bad), -1) << bad;
    EXPECT_EQ(l.TextLength(bad), -1) << bad;
    EXPECT_EQ(l.CopyText(bad, buf), -1) << bad;
  }
  EXPECT_STREQ(buf, "Birth"); // refused copies leave the buffer alone
}

TEST(CtlListItems, SelectionFollowsItsItemWhenAnotherIsDeleted) {
  struct Case {
    int32_t sel, deleted, after;
  } cases[] = {{2, 2, -1}, {3, 1, 2}, {1, 3, 1}, {-1, 0, -1}, {0, 0, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(CtlListItems::SelectionAfterDelete(c.sel, c.deleted), c.after)
        << c.sel << " " << c.deleted;
}
