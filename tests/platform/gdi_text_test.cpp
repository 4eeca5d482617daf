// Fonts and text: faces pinned to the Liberation set, deterministic metrics and extents,
// TextOut's alignment and current position, DrawText's layout.
#include "platform/gdi.h"
#include "tests/platform/gdi_pixels.h"

#include <gtest/gtest.h>

namespace {

// Owns a font handle for one scope. The tests select the stock font again before the scope ends,
// so the handle is no longer in use when the destructor deletes it.
struct Font {
  GdiFont h;
  Font(int32_t height, std::string_view face, int32_t weight = FW_NORMAL, bool italic = false,
       bool underline = false)
      : h(GdiCreateFont(height, weight, italic, underline, face)) {}
  ~Font() { GdiDeleteObject(h); }
};

// The columns and rows that hold any non-white pixel, as a box (right, bottom exclusive).
WinRect Ink(const TestSurface& t) {
  // The box starts inside out so that the first inked pixel sets all four sides. A blank surface
  // returns it unchanged, with left at the width and right at 0.
  WinRect r{t.width(), t.height(), 0, 0};
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x)
      if (t.At(x, y) != kWhite) {
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        // One is added because right and bottom are exclusive: a lone pixel at x = 4 gives left 4
        // and right 5.
        r.right = std::max(r.right, x + 1);
        r.bottom = std::max(r.bottom, y + 1);
      }
  return r;
}

} // namespace

TEST(GdiText, FacesResolveToTheLiberationSet) {
  EXPECT_EQ(GdiResolveFace("Arial", FW_NORMAL, false), "Liberation Sans");
  EXPECT_EQ(GdiResolveFace("Helv", FW_BOLD, false), "Liberation Sans");
  EXPECT_EQ(GdiResolveFace("MS Sans Serif", FW_NORMAL, false), "Liberation Sans");
  EXPECT_EQ(GdiResolveFace("Times New Roman", FW_BOLD, true), "Liberation Serif");
  // An unknown name is no failure; it resolves to the sans-serif face.
  EXPECT_EQ(GdiResolveFace("No Such Face", FW_NORMAL, false), "Liberation Sans");
  EXPECT_EQ(GdiResolveFace("", FW_NORMAL, false), "Liberation Sans");
  std::vector<std::string> families = GdiTrueTypeFamilies();
  // Callers can rely on the order, and the two lookups below check that the faces used as
  // substitutes are listed.
  EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
  EXPECT_NE(std::find(families.begin(), families.end(), "Liberation Sans"), families.end());
  EXPECT_NE(std::find(families.begin(), families.end(), "Liberation Serif"), families.end());
}

TEST(GdiText, MetricsAndExtentsAreFixedForAFace) {
  struct Case {
    int32_t height;
    const char* face;
    int32_t weight;
    struct {
      int32_t height, ascent, descent, internalLeading, externalLeading, aveCharWidth;
    } want;
    // Zero means that the width is not checked for this case.
    int32_t helloWidth;
  };
  // A negative height asks for the character height without internal leading, a positive one for
  // the whole cell. So -12 gives a cell of 14 with 2 of leading, 14 - 2 = 12, while 15 gives a
  // cell of exactly 15.
  const Case cases[] = {
      {-12, "Helv", FW_NORMAL, {14, 11, 3, 2, 0, 5}, 67},
      {-11, "MS Sans Serif", FW_NORMAL, {12, 10, 2, 1, 0, 5}, 58},
      {-12, "Helv", FW_BOLD, {14, 11, 3, 2, 0, 6}, 68},
      {-16, "Times New Roman", FW_NORMAL, {17, 14, 3, 1, 1, 6}, 83},
      {15, "Arial", FW_NORMAL, {15, 12, 3, 2, 0, 6}, 0},
  };
  // The surface can be tiny because the test measures and draws nothing.
  TestSurface t(4, 4);
  for (const Case& c : cases) {
    Font f(c.height, c.face, c.weight);
    GdiSelectObject(t.dc(), f.h);
    GdiTextMetrics m;
    // A failure stops the test here, since the checks below would read metrics that were not
    // filled in.
    ASSERT_TRUE(GdiGetTextMetrics(t.dc(), m));
    EXPECT_EQ(m.height, c.want.height) << c.face << c.height;
    EXPECT_EQ(m.ascent, c.want.ascent) << c.face << c.height;
    EXPECT_EQ(m.descent, c.want.descent) << c.face << c.height;
    EXPECT_EQ(m.internalLeading, c.want.internalLeading) << c.face << c.height;
    EXPECT_EQ(m.externalLeading, c.want.externalLeading) << c.face << c.height;
    EXPECT_EQ(m.aveCharWidth, c.want.aveCharWidth) << c.face << c.height;
    EXPECT_EQ(m.weight, c.weight);
    WinSize hello = GdiGetTextExtent(t.dc(), "Hello, World");
    if (c.helloWidth) {
      EXPECT_EQ(hello.cx, c.helloWidth) << c.face << c.height;
    }
    EXPECT_EQ(hello.cy, m.height);
    // Extents add up character by character.
    EXPECT_EQ(GdiGetTextExtent(t.dc(), "Hello,").cx + GdiGetTextExtent(t.dc(), " World").cx,
              hello.cx);
    EXPECT_EQ(GdiGetTextExtent(t.dc(), "").cx, 0);
    int32_t w = 0;
    // The limit is exactly the width of "Hel", so a character that ends right on the limit still
    // fits. The width used comes back in w.
    EXPECT_EQ(GdiGetTextFit(t.dc(), "Hello, World", GdiGetTextExtent(t.dc(), "Hel").cx, &w), 3);
    EXPECT_EQ(w, GdiGetTextExtent(t.dc(), "Hel").cx);
    // The font is deleted at the end of this pass while the surface lives on, so it has to be
    // deselected first.
    GdiSelectObject(t.dc(), GdiGetStockObject(SYSTEM_FONT));
  }
}

TEST(GdiText, FontHeightFollowsTheMapping) {
  TestSurface t(4, 4);
  Font f(-24, "Arial");
  GdiSelectObject(t.dc(), f.h);
  // The width is taken under the default mapping, before the scale changes, to compare with the
  // scaled one below.
  WinSize logical = GdiGetTextExtent(t.dc(), "Kinweave");
  GdiSetMapMode(t.dc(), MM_ANISOTROPIC);
  // Two logical units now make one device pixel, so the font of 24 units is realised at 12 pixels.
  // Its cell is 14 pixels high, as in the table above, and reads as 28 units. The font was
  // selected before the mapping changed, so its size must follow the mapping in force.
  GdiSetWindowExt(t.dc(), 2, 2);
  GdiSetViewportExt(t.dc(), 1, 1);
  GdiTextMetrics m;
  GdiGetTextMetrics(t.dc(), m);
  EXPECT_NEAR(m.height, 28, 2); // device 14 pixels high, in logical units of half a pixel
  EXPECT_NEAR(GdiGetTextExtent(t.dc(), "Kinweave").cx, logical.cx, 8); // advances round per pixel
  GdiSelectObject(t.dc(), GdiGetStockObject(SYSTEM_FONT));
}

TEST(GdiText, TextOutAlignsToTopBaselineAndRight) {
  Font f(-12, "Arial");
  struct Case {
    uint32_t align;
    int32_t x, y;
    int32_t left, top, rightMax, bottomMax; // the ink's box must lie inside these
  };
  // Ascent 11, descent 3; "H" is 9 pixels wide.
  const Case cases[] = {
      {TA_LEFT | TA_TOP, 2, 2, 2, 2, 11, 13},
      {TA_LEFT | TA_BASELINE, 2, 13, 2, 2, 11, 13},
      {TA_RIGHT | TA_TOP, 11, 2, 2, 2, 11, 13},
      {TA_LEFT | TA_BOTTOM, 2, 16, 2, 2, 11, 13},
  };
  for (const Case& c : cases) {
    TestSurface t(20, 20);
    GdiSelectObject(t.dc(), f.h);
    GdiSetBkMode(t.dc(), TRANSPARENT);
    GdiSetTextAlign(t.dc(), c.align);
    // The right-aligned case and the limits rest on this width, so it is checked before drawing.
    EXPECT_EQ(GdiGetTextExtent(t.dc(), "H").cx, 9);
    GdiTextOut(t.dc(), c.x, c.y, "H");
    WinRect ink = Ink(t);
    EXPECT_GE(ink.left, c.left) << c.align;
    EXPECT_GE(ink.top, c.top) << c.align;
    EXPECT_LE(ink.right, c.rightMax) << c.align;
    EXPECT_LE(ink.bottom, c.bottomMax) << c.align;
    EXPECT_GE(ink.bottom, 12) << c.align; // the letter stands on the baseline at 13
    GdiSelectObject(t.dc(), GdiGetStockObject(SYSTEM_FONT));
  }
}

TEST(GdiText, UpdateCurrentPositionMovesAlongTheText) {
  TestSurface t(60, 20);
  Font f(-12, "Arial");
  GdiSelectObject(t.dc(), f.h);
  GdiSetTextAlign(t.dc(), TA_UPDATECP);
  GdiMoveTo(t.dc(), 5, 2);
  // Row 40 is below the 20-pixel surface. Text drawn at the given point would leave no ink, and
  // the ink check below would fail.
  GdiTextOut(t.dc(), 40, 40, "Hello"); // the point is ignored
  // The position moves by the text's full extent and keeps its row, so a second call would
  // continue the line.
  EXPECT_EQ(GdiGetCurrentPosition(t.dc()).x, 5 + GdiGetTextExtent(t.dc(), "Hello").cx);
  EXPECT_EQ(GdiGetCurrentPosition(t.dc()).y, 2);
  EXPECT_LT(Ink(t).left, 10);
  GdiSelectObject(t.dc(), GdiGetStockObject(SYSTEM_FONT));
}

TEST(GdiText, OpaqueBackgroundFillsTheTextCell) {
  TestSurface t(30, 20);
  Font f(-12, "Arial");
  GdiSelectObject(t.dc(), f.h);
  GdiSetBkColor(t.dc(), GdiRgb(0, 0, 255));
  // The background mode is not set, so this relies on a new DC being opaque. The cell is w wide
  // and 14 high from (3, 2), and its last pixel is at (3 + w - 1, 15).
  GdiTextOut(t.dc(), 3, 2, "ii");
  int32_t w = GdiGetTextExtent(t.dc(), "ii").cx;
  // Corners of the cell are background, just outside is untouched.
  EXPECT_EQ(t.At(3, 2), GdiRgb(0, 0, 255));
  EXPECT_EQ(t.At(3 + w - 1, 2 + 14 - 1), GdiRgb(0, 0, 255));
  EXPECT_EQ(t.At(3 + w, 2), kWhite);
  EXPECT_EQ(t.At(3, 2 + 14), kWhite);
  EXPECT_EQ(t.At(2, 2), kWhite);
  GdiSelectObject(t.dc(), GdiGetStockObject(SYSTEM_FONT));
}

TEST(GdiText, DrawTextMeasuresAlignsAndStripsPrefixes) {
  TestSurface t(100, 40);
  Font f(-12, "Arial");
  GdiSelectObject(t.dc(), f.h);
  GdiSetBkMode(t.dc(), TRANSPARENT);
  int32_t fileW = GdiGetTextExtent(t.dc(), "File").cx;

  WinRect calc{10, 5, 10, 5};
  // The return value is the text height, one line of 14. The rectangle starts empty and is grown
  // to the text; the '&' marks a prefix and adds no width.
  EXPECT_EQ(GdiDrawText(t.dc(), "&File", calc, DT_SINGLELINE | DT_CALCRECT), 14);
  EXPECT_EQ(calc.right - calc.left, fileW);
  EXPECT_EQ(calc.bottom - calc.top, 14);
  WinRect literal{0, 0, 0, 0};
  // With DT_NOPREFIX the '&' is an ordinary character, so the text measures wider than "File".
  GdiDrawText(t.dc(), "&File", literal, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  EXPECT_GT(literal.right, fileW);
  WinRect amp{0, 0, 0, 0};
  // A doubled '&' stands for one literal '&'.
  GdiDrawText(t.dc(), "a&&b", amp, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(amp.right, GdiGetTextExtent(t.dc(), "a&b").cx);
  EXPECT_EQ(t.Pixels(), TestSurface(100, 40).Pixels()); // measuring draws nothing

  // Right-aligned and vertically centred in (0, 0, 100, 40).
  WinRect box{0, 0, 100, 40};
  // The line is 14 high in a box of 40, so it starts at (40 - 14) / 2 = 13, and its left edge is
  // at 100 - fileW. The limits below follow from these two numbers.
  GdiDrawText(t.dc(), "File", box, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
  WinRect ink = Ink(t);
  EXPECT_LE(ink.right, 100);
  EXPECT_GE(ink.left, 100 - fileW);
  EXPECT_GE(ink.top, 13);
  EXPECT_LE(ink.bottom, 13 + 14);

  // Word breaks: two lines when only one word fits.
  WinRect narrow{0, 0, GdiGetTextExtent(t.dc(), "Edit").cx + 2, 0};
  EXPECT_EQ(GdiDrawText(t.dc(), "Edit Children", narrow, DT_WORDBREAK | DT_CALCRECT), 28);
  WinRect twoLines{0, 0, 200, 0};
  // Without DT_WORDBREAK the lines come from the line ends alone. "\r\n" counts as one break, so
  // there are three lines, 3 * 14 = 42.
  EXPECT_EQ(GdiDrawText(t.dc(), "one\r\ntwo\nthree", twoLines, DT_CALCRECT), 42);
  GdiSelectObject(t.dc(), GdiGetStockObject(SYSTEM_FONT));
}

TEST(GdiText, DrawTextClipsToItsRectangleAndUnderlinesThePrefixedLetter) {
  TestSurface t(60, 20);
  Font f(-12, "Arial");
  GdiSelectObject(t.dc(), f.h);
  GdiSetBkMode(t.dc(), TRANSPARENT);
  WinRect box{0, 0, 8, 20};
  // Clipping is the default without DT_NOCLIP; the text is wider than 8 pixels and must be cut at
  // the box.
  GdiDrawText(t.dc(), "Wide text", box, DT_SINGLELINE);
  EXPECT_LE(Ink(t).right, 8);
  TestSurface u(60, 20);
  GdiSelectObject(u.dc(), f.h);
  GdiSetBkMode(u.dc(), TRANSPARENT);
  WinRect all{0, 0, 60, 20};
  GdiDrawText(u.dc(), "&o", all, DT_SINGLELINE);
  // 'o' sits on the baseline (11); the underline is a full row below it.
  int32_t w = GdiGetTextExtent(u.dc(), "o").cx;
  // Counts pure black pixels on row 12 across the letter's width. The check allows one column to
  // be missing at an end of the underline.
  int dark = 0;
  for (int x = 0; x < w; ++x)
    dark += u.At(x, 12) == kBlack;
  EXPECT_GE(dark, w - 1);
  GdiSelectObject(t.dc(), GdiGetStockObject(SYSTEM_FONT));
  GdiSelectObject(u.dc(), GdiGetStockObject(SYSTEM_FONT));
}

TEST(GdiText, TextIgnoresTheMixModeAndKeepsItsColour) {
  TestSurface t(30, 20);
  Font f(-16, "Arial", FW_BOLD);
  GdiSelectObject(t.dc(), f.h);
  // Red XORed with the white surface would give cyan. Finding pure red therefore shows that the
  // text was drawn as if in copy mode.
  GdiSetROP2(t.dc(), R2_XORPEN);
  GdiSetTextColor(t.dc(), GdiRgb(255, 0, 0));
  GdiSetBkMode(t.dc(), TRANSPARENT);
  GdiTextOut(t.dc(), 2, 0, "I");
  bool red = false;
  // One full red pixel is enough, since smoothed glyph edges may hold mixtures with white.
  for (GdiColor c : t.Pixels())
    red = red || c == GdiRgb(255, 0, 0);
  EXPECT_TRUE(red);
  GdiSelectObject(t.dc(), GdiGetStockObject(SYSTEM_FONT));
}

TEST(GdiText, ExtTextOutFillsAndClipsToItsRectangle) {
  TestSurface t(40, 20);
  Font f(-12, "Arial");
  GdiSelectObject(t.dc(), f.h);
  GdiSetBkColor(t.dc(), GdiRgb(0, 255, 0));
  // The rectangle covers columns 2 to 9 and rows 2 to 15, narrower than the four letters, so both
  // the fill and the clipping have work to do.
  WinRect rc{2, 2, 10, 16};
  GdiExtTextOut(t.dc(), 2, 2, ETO_OPAQUE | ETO_CLIPPED, &rc, "WWWW");
  EXPECT_EQ(t.At(2, 15), GdiRgb(0, 255, 0)); // the rectangle is filled
  // The whole height is scanned to the right of the rectangle; ASSERT stops at the first stray
  // pixel instead of reporting hundreds.
  for (int y = 0; y < 20; ++y)
    for (int x = 10; x < 40; ++x)
      ASSERT_EQ(t.At(x, y), kWhite) << x << "," << y; // nothing beyond it
  GdiSelectObject(t.dc(), GdiGetStockObject(SYSTEM_FONT));
}
