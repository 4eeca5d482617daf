// Golden bytes of every primitive on the plain-text, memory-text and RTF destinations.
#include "tests/output/out_capture.h"

#include "core/settings_block.h"
#include "output/services/report_fields.h"

#include <gtest/gtest.h>

namespace {

// The tests compare the exact bytes of the output primitives on each kind of destination. Most
// pass a lambda to Capture, which resets the output state, opens the destination, runs the writes
// and returns what they made. The memory-text tests that need a block of a chosen size set
// gOutMemText and gOutDest themselves, and must free the block and put the destination back,
// because both are global. A failed write leaves gOutWriteFailed set, so these tests also call
// OutEmitReset. The last two tests cover helpers that only fill a caller's buffer.
struct PrimitiveCase {
  const char* name;
  // Run once for each of five destinations, so it must write the same thing every time.
  std::function<void()> write;
  std::string text; // destinations 2 and 6
  std::string memory;
  std::string rtf; // destinations 1 and 5
};

// The report options' dividing line, set for the test and put back after it.
class DividerText {
public:
  explicit DividerText(const char* text) {
    // The old bytes must be saved before the field is overwritten. The whole field is copied, not
    // just the text up to its NUL.
    std::memcpy(saved_, SettingsText(FS_OFF_DIVIDER), sizeof saved_);
    // The size bounds the copy to 50 characters and a NUL, and "%s" keeps a percent sign in the
    // text from acting as a format.
    std::snprintf(SettingsText(FS_OFF_DIVIDER), sizeof saved_, "%s", text);
  }
  ~DividerText() { std::memcpy(SettingsText(FS_OFF_DIVIDER), saved_, sizeof saved_); }

private:
  char saved_[51];
};

TEST(OutPrimitives, WriteTheirBytesOnEachDestinationGroup) {
  // The braces are there to show escaping: they stay bare in plain text and get a backslash in
  // RTF.
  const std::string div = "-=-=- {the options' line} -=-=-";
  // This needs a name: a temporary would put the old line back at the end of this statement,
  // before any case ran.
  DividerText divider(div.c_str());
  const std::string rtfDiv = "-=-=- \\{the options' line\\} -=-=-";
  const PrimitiveCase cases[] = {
      {"text", [] { OutWriteText("a{b}c\\d"); }, "a{b}c\\d", "a\\{b\\}c\\\\d", "a\\{b\\}c\\\\d"},
      {"empty text", [] { OutWriteText(""); }, "", "", ""},
      {"new line", [] { OutNewLine(0); }, "\r\n", "\r", "\r\\par "},
      {"new line clearing all", [] { OutNewLine(1); }, "\r\n", "\r", "\r\\par "},
      {"page break", [] { OutWritePageBreak(); }, "\r\n", "", "\\page "},
      {"tab", [] { OutWriteTab(); }, "\t", "", "\\tab "},
      {"space", [] { OutWriteSpace(); }, " ", "", " "},
      {"indent on", [] { OutWriteIndent(1); }, "\r\n\t", "", "\\par \\tab "},
      {"indent off", [] { OutWriteIndent(0); }, "", "", ""},
      {"centred on", [] { OutSetCentered(1); }, "\r\n", "", "\\par\r\\qc "},
      {"centred off", [] { OutSetCentered(0); }, "\r\n", "", "\\par\r\\ql "},
      {"heading 3", [] { OutSetHeading(3); }, "", "", "\\fs28 \\b "},
      {"heading 1", [] { OutSetHeading(1); }, "", "", "\\fs24 \\b "},
      {"heading off", [] { OutSetHeading(0); }, "", "", "\\fs20  \\b0 "},
      {"section", [] { OutWriteSection("Notes {x}", 2); }, "\r\nNotes {x}\r\n", "",
       "\\par {\\b Notes \\{x\\}}\\par "},
      {"bold line", [] { OutWriteLine("Smith\\", 1, 0); }, "Smith\\\r\n", "",
       "{\\b Smith\\\\}\r\\par "},
      {"plain line", [] { OutWriteLine("Smith", 0, 1); }, "Smith\r\n", "", "Smith\r\\par "},
      {"divider", [] { OutWriteDivider(); }, div + "\r\n", "", rtfDiv + "\r\\par "},
      {"anchor and link",
       [] {
         OutWriteAnchor("F1");
         OutWriteLink("x.htm");
         // A null link target is accepted.
         OutWriteLink(nullptr);
       },
       "", "", ""},
      {"bold then plain",
       [] {
         // The memory text puts style codes between the bytes AB and BB. In the expected strings
         // the literal is broken after \xAB because a hex escape takes in every hex digit that
         // follows, and the b of the bold code is one.
         OutSetStyle(OUT_BOLD);
         OutWriteText("B");
         OutSetStyle(0);
       },
       "B",
       "\xAB"
       "b\xBB"
       "B\xAB"
       "b0\xBB",
       "\\b B\\b0 "},
      {"italic underline",
       [] {
         // Two styles set in one call are written as separate codes, italic first, and are
         // switched off in the same order.
         OutSetStyle(OUT_ITALIC | OUT_UNDERLINE);
         OutSetStyle(0);
       },
       "",
       "\xAB"
       "i\xBB\xAB"
       "u\xBB\xAB"
       "i0\xBB\xAB"
       "u0\xBB",
       "\\i \\ul \\i0 \\ulnone "},
      {"superscript after bold",
       [] {
         OutSetStyle(OUT_BOLD);
         OutSetStyle(OUT_SUPERSCRIPT);
         OutWriteText("1");
         // In RTF the superscript is a group inside the bold text, so its closing brace alone
         // brings bold back. The memory text has no groups and must write bold off and on again.
         OutSetStyle(OUT_BOLD);
       },
       "1",
       "\xAB"
       "b\xBB\xAB"
       "b0\xBB\xAB"
       "up6\xBB"
       "1\xAB"
       "b\xBB\xAB"
       "up0\xBB",
       "\\b {\\fs16\\up6 1}"},
      {"colour", [] { OutSetColor(40); }, "", "", ""},
      {"keep together",
       [] {
         OutKeepTogether(1);
         OutKeepTogether(0);
       },
       "", "", ""},
  };
  for (const PrimitiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Capture resets the style, colour and font each time, so no destination sees what the one
    // before it left behind.
    EXPECT_EQ(Capture(OUT_WORDPROC_TEXT, c.write), c.text);
    EXPECT_EQ(Capture(OUT_TEXT_FILE, c.write), c.text);
    EXPECT_EQ(Capture(OUT_MEM_TEXT, c.write), c.memory);
    EXPECT_EQ(Capture(OUT_WORDPROC, c.write), c.rtf);
    EXPECT_EQ(Capture(OUT_RTF_FILE, c.write), c.rtf);
  }
}

TEST(OutPrimitives, DestinationsWithoutWritersWriteNothing) {
  for (int16_t dest : {int16_t{4}, int16_t{8}, int16_t{11}, int16_t{21}}) {
    std::string bytes = Capture(dest, [] {
      OutWriteText("x");
      OutNewLine(1);
      OutWriteTab();
      OutSetStyle(OUT_BOLD);
      OutWriteDivider();
    });
    EXPECT_EQ(bytes, "") << dest;
  }
}

TEST(OutPrimitives, StyleMinusOneClearsWithoutWriting) {
  std::string bytes = Capture(OUT_WORDPROC, [] {
    OutSetStyle(OUT_BOLD);
    // The call answers the old style and clears it without writing "\\b0 ". The next bold
    // therefore counts as a change and is written again, giving two bold codes in a row.
    EXPECT_EQ(OutSetStyle(-1), OUT_BOLD);
    EXPECT_EQ(gOutStyle, 0);
    OutSetStyle(OUT_BOLD);
  });
  EXPECT_EQ(bytes, "\\b \\b ");
}

TEST(OutPrimitives, ColourIsWrittenOnlyWhenItChangesAndColoursAreOn) {
  gRtfColors = 1;
  std::string bytes = Capture(OUT_RTF_FILE, [] {
    EXPECT_EQ(OutSetColor(40), OUT_COLOR_DEFAULT);
    // The same colour a second time writes nothing.
    OutSetColor(40);
    EXPECT_EQ(OutSetColor(OUT_COLOR_QUERY), 40);
    // A reset changes the remembered colour but writes no bytes, so only 40 and 12 show up in the
    // output.
    OutSetColor(OUT_COLOR_RESET);
    EXPECT_EQ(gOutColor, OUT_COLOR_DEFAULT);
    OutSetColor(12);
  });
  EXPECT_EQ(bytes, "\\cf40 \\cf12 ");
  gRtfColors = 0;
  EXPECT_EQ(Capture(OUT_RTF_FILE, [] { OutSetColor(40); }), "");
}

TEST(OutPrimitives, KeepTogetherIsRememberedOnEveryDestination) {
  Capture(OUT_WORDPROC_TEXT, [] { OutKeepTogether(1); });
  // Capture does not reset this flag, so its value can still be read after the destination is
  // closed.
  EXPECT_EQ(gOutKeepTogether, 1);
  Capture(OUT_MEM_TEXT, [] { OutKeepTogether(0); });
  EXPECT_EQ(gOutKeepTogether, 0);
}

TEST(OutPrimitives, ChartDataNewLineIsTheBoxLineSeparator) {
  EXPECT_EQ(Capture(OUT_CHART_DATA,
                    [] {
                      OutWriteText("John");
                      OutNewLine(0);
                      OutWriteSpace();
                    }),
            "John\xC2 ");
}

TEST(OutPrimitives, LineBreaksInTextBecomeTheDestinationsLineBreak) {
  // CR LF, a lone CR and a lone LF, in plain text, a section heading and a line.
  auto writes = [] {
    // CR LF must count as one break, not two: four words, three breaks.
    OutWriteText("one\r\ntwo\rthree\nfour");
    OutWriteSection("Notes\r\nof 1850", 0);
    OutWriteLine("a\rb", 1, 0);
  };
  EXPECT_EQ(Capture(OUT_RTF_FILE, writes), "one\\line two\\line three\\line four"
                                           "\\par {\\b Notes\\line of 1850}\\par "
                                           "{\\b a\\line b}\r\\par ");
  EXPECT_EQ(Capture(OUT_TEXT_FILE, writes), "one\r\ntwo\r\nthree\r\nfour"
                                            "\r\nNotes\r\nof 1850\r\n"
                                            "a\r\nb\r\n");
  // In the memory text each break shrinks to a single CR, and the brace is still escaped.
  EXPECT_EQ(Capture(OUT_MEM_TEXT, [] { OutWriteText("one\r\ntwo\nthree{"); }),
            "one\rtwo\rthree\\{");
  EXPECT_EQ(Capture(OUT_CHART_DATA, [] { OutWriteText("John\r\nSmith"); }), "John\xC2Smith");
}

TEST(OutMemText, GrowsItsBlockInsteadOfWritingPastIt) {
  // 300 writes of ten characters need 3001 bytes with the NUL, so a block of eight has to grow
  // along the way.
  gOutMemText = MemAlloc(8);
  gOutDest = OUT_MEM_TEXT;
  OutEmitReset();
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    OutWriteText("abcdefghij");
    expected += "abcdefghij";
  }
  EXPECT_GE(MemSize(gOutMemText), expected.size() + 1);
  {
    // The inner scope ends the lock before the block is freed below.
    MemLocked<char> p(gOutMemText);
    EXPECT_EQ(std::string(p.get()), expected);
  }
  EXPECT_EQ(gOutWriteFailed, 0);
  MemFree(gOutMemText);
  gOutMemText = 0;
  gOutDest = OUT_NONE;
}

TEST(OutMemText, StopsWholeWhenTheBlockCannotGrow) {
  gOutMemText = MemAlloc(16);
  gOutDest = OUT_MEM_TEXT;
  OutEmitReset();
  OutWriteText("0123456789");
  // The ten characters and their NUL fit in 16 bytes, but the next text adds 34 more, so the block
  // must grow and that allocation is made to fail.
  MemFailAfter(1);
  OutWriteText("this does not fit in sixteen bytes");
  MemFailAfter(0);
  // Memory can be had again here, but the failure sticks to this block, so later text is dropped
  // too and no gap is left in the middle.
  OutWriteText("nor is anything written after a failure");
  EXPECT_EQ(gOutWriteFailed, 1);
  EXPECT_EQ(MemSize(gOutMemText), 16u);
  {
    MemLocked<char> p(gOutMemText);
    // The text that did not fit is left out as a whole; no first part of it is stored.
    EXPECT_EQ(std::string(p.get()), "0123456789");
  }
  MemFree(gOutMemText);
  gOutMemText = 0;
  gOutDest = OUT_NONE;
  OutEmitReset();
}

TEST(OutMemText, WithoutABlockWritesNothing) {
  gOutMemText = 0;
  gOutDest = OUT_MEM_TEXT;
  OutEmitReset();
  OutWriteText("x");
  // A missing block is reported as a failed write.
  EXPECT_EQ(gOutWriteFailed, 1);
  gOutDest = OUT_NONE;
  OutEmitReset();
}

TEST(OutMemText, IsWrittenAfterAReportWhoseFileFailed) {
  gOutWriteFailed = 1; // as a report left it whose disk ran full
  std::string text = Capture(OUT_MEM_TEXT, [] {
    // Capture has cleared the flag by now, so it is set again here. A failure left by another
    // destination must not block a memory text that has not failed itself.
    gOutWriteFailed = 1;
    OutWriteText("Born 1735");
  });
  EXPECT_EQ(text, "Born 1735");
  OutEmitReset();
}

TEST(OutMemText, NextBlockStartsAfreshAfterOneThatCouldNotGrow) {
  gOutMemText = MemAlloc(4);
  gOutDest = OUT_MEM_TEXT;
  MemFailAfter(1);
  OutWriteText("more than four bytes");
  MemFailAfter(0);
  MemFree(gOutMemText);
  // No OutEmitReset runs between the two blocks, so the output layer itself has to drop the first
  // block's failure when it meets the new one.
  gOutMemText = MemAlloc(4);
  OutWriteText("next caller's text");
  {
    MemLocked<char> p(gOutMemText);
    EXPECT_STREQ(p.get(), "next caller's text");
  }
  MemFree(gOutMemText);
  gOutMemText = 0;
  gOutDest = OUT_NONE;
  OutEmitReset();
}

TEST(OutPrimitives, DividerStaysInsideItsFieldOfADamagedBlock) {
  // Used for its saved copy: the destructor restores the field after the next line fills it to the
  // last byte.
  DividerText keep("");
  std::memset(SettingsText(FS_OFF_DIVIDER), '=', 51); // no NUL before the next field
  // Without a NUL to stop at, reading must end after 50 characters.
  EXPECT_EQ(Capture(OUT_TEXT_FILE, [] { OutWriteDivider(); }), std::string(50, '=') + "\r\n");
}

TEST(OutGenerationTitle, AncestorWordsAndOrdinals) {
  char out[64];
  const struct {
    int16_t generation, ancestorWords;
    const char* title;
  } cases[] = {
      {0, 1, ""},
      {-2, 0, ""},
      {1, 1, "Source"},
      {2, 1, "Parents"},
      {3, 1, "Grandparents"},
      {4, 1, "G Grandparents"},
      {5, 1, "GG Grandparents"},
      {8, 1, "5G Grandparents"},
      {1, 0, "First Generation"},
      {13, 0, "Thirteenth Generation"},
      {14, 0, "14th Generation"},
      {22, 0, "22nd Generation"},
  };
  // From generation 4 on, the ancestor words carry generation minus 3 Gs: one for 4, two for 5,
  // and for 8 the count is written as "5G". Ordinals are words up to thirteenth and digits from
  // 14th. Generations below 1 give an empty title.
  for (const auto& c : cases) {
    OutGenerationTitle(out, c.generation, c.ancestorWords);
    EXPECT_STREQ(out, c.title) << c.generation << " " << c.ancestorWords;
  }
}

TEST(OutFillBlankValue, LeadersAndPlacesOnRtfAndTextOnly) {
  const std::string leader(51, '.');
  char value[OUT_BLANK_VALUE_SIZE];
  gOutDest = OUT_TEXT_FILE;
  // Dots go only into an empty value, so the buffer has to be emptied before each call.
  value[0] = 0;
  OutFillBlankValue(value, 1, 0);
  EXPECT_EQ(std::string(value), leader);
  value[0] = 0;
  OutFillBlankValue(value, 1, 1);
  EXPECT_EQ(std::string(value), leader.substr(0, 28));
  value[0] = 0;
  OutFillBlankValue(value, 1, 2);
  // The label takes seven of the 40 characters, which leaves 33 dots.
  EXPECT_EQ(std::string(value), ("Place: " + leader).substr(0, 40));
  std::strcpy(value, "Boston");
  // A filled value gets the label too, but no dots after it.
  OutFillBlankValue(value, 1, 2);
  EXPECT_STREQ(value, "Place: Boston");
  std::strcpy(value, "Boston");
  OutFillBlankValue(value, 1, 0);
  EXPECT_STREQ(value, "Boston");
  value[0] = 0;
  // With the second argument at 0, the value stays empty.
  OutFillBlankValue(value, 0, 0);
  EXPECT_STREQ(value, "");
  gOutDest = OUT_MEM_TEXT;
  OutFillBlankValue(value, 1, 0);
  EXPECT_STREQ(value, "");
  gOutDest = OUT_NONE;
}

} // namespace
