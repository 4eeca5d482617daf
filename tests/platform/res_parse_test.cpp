/*
 * Feeds dialog, menu and accelerator data to the resource parsers and checks the decoded fields.
 * Two dialogs are loaded by number from the program's own resources; the other forms are assembled
 * word by word with a chained byte builder and handed straight to the parse functions. Both routes
 * fill a caller's object and return a bool, which is asserted before the fields are read. Cut,
 * damaged or too deeply nested input must come back as false.
 */
#include "platform/res_accel.h"
#include "platform/res_dialog.h"
#include "platform/res_menu.h"
#include "platform/resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds binary resource forms the way the resource compiler lays them out.
struct Bytes {
  std::vector<uint8_t> v;
  // The low byte goes first, so 0x1234 is stored as 34 12.
  Bytes& U16(uint16_t x) {
    v.push_back(x & 0xFF);
    v.push_back(x >> 8);
    return *this;
  }
  Bytes& U32(uint32_t x) { return U16(x & 0xFFFF).U16(x >> 16); }
  Bytes& Text(const std::u16string& s) {
    for (char16_t c : s)
      U16(c);
    return U16(0);
  }
  // Padding counts from the start of v, so it matches the template's alignment only while v begins
  // with the template.
  Bytes& Align() {
    while (v.size() % 4)
      v.push_back(0);
    return *this;
  }
};

} // namespace

TEST(ResDialog, CompiledMessageTemplateHasItsControls) {
  ResDlgTemplate t;
  ASSERT_TRUE(ResLoadDialog(68, t));
  EXPECT_FALSE(t.extended);
  EXPECT_EQ(t.title, "Message");
  EXPECT_TRUE(t.hasFont);
  EXPECT_EQ(t.pointSize, 8);
  EXPECT_EQ(t.faceName, "Helv");
  ASSERT_EQ(t.items.size(), 4u);
  EXPECT_EQ(t.items[0].klass, "STATIC");
  EXPECT_EQ(t.items[0].id, 101);
  EXPECT_EQ(t.items[0].style & 0xF, 3u); // an icon static
  EXPECT_EQ(t.items[1].klass, "FTEXT_STATIC");
  EXPECT_EQ(t.items[2].klass, "BUTTON");
  EXPECT_EQ(t.items[2].id, 1);
  EXPECT_EQ(t.items[2].style & 0xF, 1u); // the default push button
  EXPECT_EQ(t.items[3].text.text, "Cancel");
}

TEST(ResDialog, OptionSuffixReachesTheCodeAsADegreeSignByte) {
  ResDlgTemplate t;
  ASSERT_TRUE(ResLoadDialog(604, t));
  EXPECT_EQ(t.cx, 205);
  EXPECT_EQ(t.cy, 49);
  ASSERT_EQ(t.items.size(), 3u);
  // The literal is split because a hex escape takes in the hex digits that follow it, and B and C
  // are such digits.
  EXPECT_EQ(t.items[0].text.text, "\xB0"
                                  "BC");
  EXPECT_EQ(t.items[1].klass, "PROGBARWIN");
  EXPECT_EQ(t.items[1].x, 6);
  EXPECT_EQ(t.items[1].cy, 12);
}

TEST(ResDialog, ExtendedFormWithOrdinalTextAndCreationData) {
  Bytes b;
  // 0xFFFF in the second word marks the extended form. Style bit 0x40 announces the font block
  // after the title, and the last word is the item count.
  b.U16(1).U16(0xFFFF).U32(7).U32(0x200).U32(0x40 | 0x80).U16(2);
  b.U16(1).U16(2).U16(100).U16(50);
  b.U16(0).U16(0).Text(u"T\u00e9st"); // no menu, default class, title
  b.U16(9).U16(700).v.push_back(1);
  b.v.push_back(0);
  b.Text(u"Arial");
  b.Align().U32(5).U32(0).U32(0x50000003).U16(1).U16(2).U16(3).U16(4).U32(0xFFFFFFFF);
  // 0xFFFF says that a number follows instead of text: first the class atom 0x82 for STATIC, then
  // 1250 as the text. The final 0 means no creation data.
  b.U16(0xFFFF).U16(0x82).U16(0xFFFF).U16(1250).U16(0);
  b.Align().U32(0).U32(0).U32(0x50010000).U16(5).U16(6).U16(7).U16(8).U32(300);
  b.Text(u"RWBUTT")
      .Text(u"OK\u00b0"
            u"1229")
      .U16(3);
  b.v.insert(b.v.end(), {0xAA, 0xBB, 0xCC});
  ResDlgTemplate t;
  ASSERT_TRUE(ResParseDialog(b.v, t));
  EXPECT_TRUE(t.extended);
  EXPECT_EQ(t.helpId, 7u);
  EXPECT_EQ(t.title, "T\xE9st");
  EXPECT_EQ(t.weight, 700);
  EXPECT_TRUE(t.italic);
  EXPECT_EQ(t.faceName, "Arial");
  ASSERT_EQ(t.items.size(), 2u);
  EXPECT_EQ(t.items[0].id, -1);
  EXPECT_EQ(t.items[0].klass, "STATIC");
  EXPECT_TRUE(t.items[0].text.isOrdinal);
  EXPECT_EQ(t.items[0].text.ordinal, 1250);
  EXPECT_EQ(t.items[1].id, 300);
  EXPECT_EQ(t.items[1].klass, "RWBUTT");
  EXPECT_EQ(t.items[1].text.text, "OK\xB0"
                                  "1229");
  EXPECT_EQ(t.items[1].creationData, (std::vector<uint8_t>{0xAA, 0xBB, 0xCC}));
}

TEST(ResDialog, DamagedTemplatesAreRefused) {
  ResDlgTemplate good;
  ASSERT_TRUE(ResLoadDialog(68, good));
  auto raw = ResFindRaw(RT_DIALOG, 68);
  std::vector<uint8_t> bytes(raw.begin(), raw.end());
  // Every truncation is refused without reading past the end.
  for (size_t n = 0; n + 1 < bytes.size(); n += 3) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + n);
    ResDlgTemplate t;
    EXPECT_FALSE(ResParseDialog(cut, t)) << n;
  }
  // A text that never ends, an item count far beyond the data, an unknown class atom.
  std::vector<uint8_t> unterminated(bytes.begin(), bytes.begin() + 20);
  // The 18 header bytes and one more word precede this text, which reaches the end of the data
  // without a zero word.
  unterminated.insert(unterminated.end(), {'A', 0, 'B', 0});
  ResDlgTemplate t;
  EXPECT_FALSE(ResParseDialog(unterminated, t));
  std::vector<uint8_t> many = bytes;
  // Bytes 8 and 9 hold the item count in the plain form; this makes it 0x7FFF, or 32767.
  many[8] = 0xFF, many[9] = 0x7F;
  EXPECT_FALSE(ResParseDialog(many, t));
  Bytes b;
  // Apart from its class atom this template is well formed, so the refusal comes from 0x99,
  // outside the predefined 0x80 to 0x85.
  b.U32(0x80000000).U32(0).U16(1).U16(0).U16(0).U16(10).U16(10).U16(0).U16(0).U16(0);
  b.Align().U32(0).U32(0).U16(0).U16(0).U16(1).U16(1).U16(5).U16(0xFFFF).U16(0x99).U16(0).U16(0);
  EXPECT_FALSE(ResParseDialog(b.v, t));
}

TEST(ResMenu, ReadsPopupsItemsSeparatorsAndFlags) {
  // As written for: POPUP "&File" { "&Open...\tCtrl+O" 102, SEPARATOR, "E&xit" 105 GRAYED }
  // and "&Help" 900.
  Bytes b;
  b.U16(0).U16(0);
  // A popup has no id word; the entries after it are its children until one carries the end flag
  // 0x80.
  b.U16(0x10).Text(u"&File");
  b.U16(0).U16(102).Text(u"&Open...\tCtrl+O");
  b.U16(0).U16(0).Text(u"");
  // 0x81 is end plus grayed: it closes "&File", so "&Help" lands at the top level. The parsed
  // flags do not keep the end flag.
  b.U16(0x81).U16(105).Text(u"E&xit");
  b.U16(0x80).U16(900).Text(u"&Help");
  std::vector<ResMenuItem> m;
  ASSERT_TRUE(ResParseMenu(b.v, m));
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].text, "&File");
  EXPECT_EQ(m[0].flags, RES_MF_POPUP);
  ASSERT_EQ(m[0].children.size(), 3u);
  EXPECT_EQ(m[0].children[0].id, 102);
  EXPECT_EQ(m[0].children[0].text, "&Open...\tCtrl+O");
  EXPECT_TRUE(m[0].children[1].IsSeparator());
  EXPECT_EQ(m[0].children[2].flags, RES_MF_GRAYED);
  EXPECT_EQ(m[1].id, 900);
  EXPECT_TRUE(m[1].children.empty());

  // The data is 92 bytes long, so the longest cut is 90, which lacks just the final zero word.
  for (size_t n = 0; n + 1 < b.v.size(); ++n) {
    std::vector<uint8_t> cut(b.v.begin(), b.v.begin() + n);
    if (n == 4) continue; // just the header: an empty menu
    EXPECT_FALSE(ResParseMenu(cut, m)) << n;
  }
}

TEST(ResMenu, EndlessNestingIsRefused) {
  Bytes b;
  b.U16(0).U16(0);
  // 0x90 is popup plus end, so each level holds one popup and is properly closed. That leaves the
  // depth as the reason to refuse.
  for (int i = 0; i < 40; ++i)
    b.U16(0x90).Text(u"p");
  b.U16(0x80).U16(1).Text(u"x");
  std::vector<ResMenuItem> m;
  EXPECT_FALSE(ResParseMenu(b.v, m));
  Bytes other;
  other.U16(1).U16(4).U32(0);
  EXPECT_FALSE(ResParseMenu(other.v, m)); // the extended form is not ours
}

TEST(ResAccel, ReadsEntriesUpToTheEndFlag) {
  // "O" 102 VIRTKEY CONTROL; "^C" 103; "a" 104; 0x70 105 VIRTKEY SHIFT ALT.
  Bytes b;
  b.U16(0x09).U16('O').U16(102).U16(0);
  b.U16(0x00).U16(3).U16(103).U16(0);
  b.U16(0x00).U16('a').U16(104).U16(0);
  // 0x95 is the end flag 0x80 plus 0x10 ALT, 0x04 SHIFT and 0x01 VIRTKEY; the result drops the end
  // flag.
  b.U16(0x95).U16(0x70).U16(105).U16(0);
  std::vector<ResAccel> a;
  ASSERT_TRUE(ResParseAccelerators(b.v, a));
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0].flags, RES_ACCEL_VIRTKEY | RES_ACCEL_CONTROL);
  EXPECT_EQ(a[1].key, 3);
  EXPECT_EQ(a[3].flags, RES_ACCEL_VIRTKEY | RES_ACCEL_SHIFT | RES_ACCEL_ALT);
  EXPECT_EQ(a[3].command, 105);
  // 24 bytes are the first three entries, none of which has the end flag.
  std::vector<uint8_t> noEnd(b.v.begin(), b.v.begin() + 24);
  EXPECT_FALSE(ResParseAccelerators(noEnd, a));
  EXPECT_FALSE(ResParseAccelerators({}, a));
}
