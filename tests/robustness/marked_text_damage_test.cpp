// Seeded random marked text, rich in cut marks, stray delimiters, CRs and LFs, through the
// readers, the stripping writers and a field's layout: nothing reads past the text, every
// line moves on, indices convert back and forth, and hit-tests stay within the text.
#include "core/value_list.h"
#include "platform/gdi.h"
#include "ui/ftext_layout.h"
#include "ui/marked_text.h"
#include "ui/sys_palette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds random marked text for two fixed-seed tests. One calls the mark readers at each opening
// byte and then runs the strippers on copies. The other wraps the text in a field drawn to an
// off-screen bitmap, then uses the resulting lines and visible length to check index conversion,
// hit-testing, painting and scrolling. The layout works on a shared DC, so that test sets its own
// DC first and puts the previous one back at the end.
std::string RandomMarkedText(std::mt19937& rng, size_t length) {
  // The literals are split after \xAB because a hex escape takes every hex digit that follows;
  // joined up, "\xABb" would be read as one oversized escape.
  static const char* const kPieces[] = {"\xAB"
                                        "b\xBB",
                                        "\xAB"
                                        "b0\xBB",
                                        "\xAB"
                                        "i",
                                        "\xAB"
                                        "s12 Parish register\xBB",
                                        "\xAB"
                                        "s",
                                        "\xAB"
                                        "e3,4\xBB",
                                        "\xAB"
                                        "c28\xBB",
                                        "\xAB"
                                        "p12\xBB",
                                        "\xAB"
                                        "k0\xBB",
                                        "\xAB",
                                        "\xBB",
                                        "\r",
                                        "\n",
                                        "\r\n",
                                        " ",
                                        "  ",
                                        "word",
                                        "Hartley",
                                        "x"};
  std::string s;
  // The last piece may overshoot: the longest is 21 bytes, so a requested length of 400 can give
  // 420 before any tail.
  while (s.size() < length) {
    if (rng() % 5 == 0)
      s += static_cast<char>(1 + rng() % 255);
    else
      s += kPieces[rng() % std::size(kPieces)];
  }
  if (rng() % 4 == 0) s += std::string(1200, 'y'); // a long tail for a cut mark to run into
  return s;
}

} // namespace

TEST(MarkedTextDamage, ReadersAndStrippersKeepWithinTheText) {
  std::mt19937 rng(20261226);
  for (int round = 0; round < 400; ++round) {
    std::string text = RandomMarkedText(rng, 1 + rng() % 400);
    for (size_t at = 0; at < text.size(); ++at) {
      // The cast keeps high bytes such as 0xAB positive where plain char is signed.
      if (static_cast<unsigned char>(text[at]) != MARK_OPEN) continue;
      TextStyle st{};
      MarkValue v;
      int16_t n = MarkParse(text.c_str() + at, &st, &v);
      // Even a stray or cut mark must use up at least its opening byte, or a reader that advances
      // by n would never move on.
      ASSERT_GE(n, 1);
      ASSERT_LE(n, MARK_MAX_LENGTH);
      ASSERT_LE(at + static_cast<size_t>(n), text.size());
      char detail[16];
      // Both readers must agree on the mark's length, with null outputs accepted and the detail
      // cut to fit 16 bytes including its NUL.
      ASSERT_EQ(MarkGetCode(text.c_str() + at, nullptr, nullptr, detail, sizeof detail), n);
      ASSERT_LT(std::strlen(detail), sizeof detail);
    }
    std::string a = text;
    int32_t n = MarkStrip(a.data(), static_cast<int32_t>(a.size()));
    ASSERT_LE(n, static_cast<int32_t>(std::strlen(text.c_str())));
    MemHandle list = ValueListNew();
    // MarkStrip was given a to write into, so the second stripper starts from a fresh copy of the
    // text.
    std::string b = text;
    int32_t m = MarkStripCites(b.data(), static_cast<int32_t>(b.size()), list);
    ASSERT_LE(m, static_cast<int32_t>(b.size()));
    MemFree(list);
  }
}

TEST(MarkedTextDamage, AFieldLaysOutAnyTextAndKeepsItsIndices) {
  SysCreatePalette();
  GdiDC screen = GdiCreateScreenDC();
  GdiDC dc = GdiCreateCompatibleDC(screen);
  // Made from the screen DC because a new memory DC holds a 1 by 1 monochrome bitmap, and a bitmap
  // compatible with that would be monochrome too.
  GdiBitmap bmp = GdiCreateCompatibleBitmap(screen, 300, 200);
  GdiDeleteDC(screen);
  GdiObject oldBmp = GdiSelectObject(dc, bmp);
  GdiSetTextAlign(dc, TA_BASELINE | TA_UPDATECP);
  GdiDC previous = FtextSetDC(dc);
  std::mt19937 rng(7);
  for (int round = 0; round < 150; ++round) {
    std::string text = RandomMarkedText(rng, 1 + rng() % 600);
    FtextEditState s{};
    // Widths run from 20 to 279, so the field can be narrower than a word yet stays inside the
    // 300-pixel bitmap.
    s.fieldRect = s.textRect = {0, 0, static_cast<int32_t>(20 + rng() % 260), 200};
    s.singleLine = rng() % 4 == 0 ? 1 : 0;
    s.baseStyle.pointSize = 10;
    s.baseStyle.colour = TEXT_COLOUR_BLACK;
    s.storedLength = static_cast<int32_t>(std::strlen(text.c_str()));
    s.text = MemAlloc(static_cast<uint32_t>(text.size() + 1));
    std::memcpy(MemLock(s.text), text.c_str(), text.size() + 1);
    MemUnlock(s.text);
    FtextWrapLines(s, -1);
    ASSERT_GE(s.lineCount, 1);
    {
      // The enclosing block ends the lock before the layout functions below use the same lines.
      MemLocked<FtextLine> lines(s.lines);
      for (int16_t i = 1; i < s.lineCount && !s.singleLine; ++i) {
        // Starts must strictly increase, since a line that took no text would repeat for ever.
        // Visible ranges may leave a gap but not overlap: after a line at 10 with count 5, the
        // next begins at 15 or later.
        ASSERT_GT(lines[i].start, lines[i - 1].start) << round;
        ASSERT_GE(lines[i].visibleStart, lines[i - 1].visibleStart + lines[i - 1].count);
        ASSERT_LE(lines[i].start, s.storedLength);
      }
    }
    for (int32_t v = 0; v <= s.visibleLength; v += 1 + static_cast<int32_t>(rng() % 7)) {
      int32_t stored = FtextVisibleToStored(s, v);
      ASSERT_LE(stored, s.storedLength);
      // Only visible to stored and back is required to be exact; the opposite trip is not checked.
      ASSERT_EQ(FtextStoredToVisible(s, stored), v) << round;
    }
    for (int k = 0; k < 20; ++k) {
      // Points run from -10 to 309 across and -10 to 229 down, so some miss the field on each
      // side. The cast comes before the subtraction, which would otherwise wrap in unsigned
      // arithmetic.
      WinPoint p{static_cast<int32_t>(rng() % 320) - 10, static_cast<int32_t>(rng() % 240) - 10};
      int32_t hit = FtextHitTest(s, p);
      ASSERT_GE(hit, 0);
      ASSERT_LE(hit, s.visibleLength);
    }
    // The + 1 allows the position after the last character and avoids a modulo by zero when
    // nothing is visible. Anchor and end are drawn separately, so the selection may run backwards.
    s.selAnchor = static_cast<int32_t>(rng() % static_cast<uint32_t>(s.visibleLength + 1));
    s.selEnd = static_cast<int32_t>(rng() % static_cast<uint32_t>(s.visibleLength + 1));
    FtextPaint(s, 1);
    FtextScrollToIndex(s, s.selEnd);
    MemFree(s.text);
    if (s.lines) MemFree(s.lines);
  }
  FtextReleaseFont();
  FtextSetDC(previous);
  // GDI will not delete a bitmap that is still selected into a DC, so the old one goes back first.
  GdiSelectObject(dc, oldBmp);
  GdiDeleteDC(dc);
  GdiDeleteObject(bmp);
  SysDeletePalette();
}
