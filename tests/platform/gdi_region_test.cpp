// Regions: exact combination, shapes' pixels, and their kinds and boxes.
#include "platform/gdi.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// Owns one region handle: the destructor deletes it, so keep a single Rgn per handle and hand
// calls the bare h.
struct Rgn {
  GdiRgn h;
  explicit Rgn(GdiRgn r) : h(r) {}
  ~Rgn() { GdiDeleteObject(h); }
  // Sums rectangle areas, which equals the pixel count only while the rectangles do not overlap.
  // Right and bottom edges are exclusive, so {0, 0, 4, 4} counts 16.
  int Count() const {
    int n = 0;
    for (const WinRect& r : GdiGetRegionRects(h))
      n += (r.right - r.left) * (r.bottom - r.top);
    return n;
  }
};

} // namespace

TEST(GdiRegion, CombineModesGiveExactPixelSets) {
  struct Case {
    int mode;
    int pixels, kind;
    WinRect box;
  };
  // a = [0,4) x [0,4), b = [2,6) x [2,6)
  const Case cases[] = {
      {RGN_AND, 4, SIMPLEREGION, {2, 2, 4, 4}},   {RGN_OR, 28, COMPLEXREGION, {0, 0, 6, 6}},
      {RGN_XOR, 24, COMPLEXREGION, {0, 0, 6, 6}}, {RGN_DIFF, 12, COMPLEXREGION, {0, 0, 4, 4}},
      {RGN_COPY, 16, SIMPLEREGION, {0, 0, 4, 4}},
  };
  for (const Case& c : cases) {
    Rgn a(GdiCreateRectRgn(0, 0, 4, 4)), b(GdiCreateRectRgn(2, 2, 6, 6)),
        d(GdiCreateRectRgn(0, 0, 0, 0));
    // The two 16-pixel squares share the 2 x 2 block at (2,2), hence OR 16 + 16 - 4 = 28, XOR 28 -
    // 4 = 24 and DIFF 16 - 4 = 12.
    EXPECT_EQ(GdiCombineRgn(d.h, a.h, b.h, c.mode), c.kind) << c.mode;
    EXPECT_EQ(d.Count(), c.pixels) << c.mode;
    WinRect box;
    GdiGetRgnBox(d.h, box);
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.top, c.box.top);
    EXPECT_EQ(box.right, c.box.right);
    EXPECT_EQ(box.bottom, c.box.bottom);
  }
  // The destination may be one of the sources; an empty result is a null region.
  Rgn a(GdiCreateRectRgn(0, 0, 4, 4));
  EXPECT_EQ(GdiCombineRgn(a.h, a.h, a.h, RGN_DIFF), NULLREGION);
  // By now a is empty; a source handle that names no region must give an error, not count as an
  // empty region.
  EXPECT_EQ(GdiCombineRgn(a.h, a.h, 12345, RGN_OR), GDI_RGN_ERROR);
}

TEST(GdiRegion, XorWithItselfTwiceGivesBackTheRegion) {
  WinPoint tri[] = {{0, 0}, {10, 0}, {0, 10}};
  Rgn a(GdiCreatePolygonRgn(tri, ALTERNATE)), b(GdiCreateEllipticRgn(2, 2, 12, 9));
  Rgn copy(GdiCreateRectRgn(0, 0, 0, 0));
  // RGN_COPY takes only the first source, so the second may be 0.
  GdiCombineRgn(copy.h, a.h, 0, RGN_COPY);
  GdiCombineRgn(a.h, a.h, b.h, RGN_XOR);
  // Without this check, an XOR that changed nothing would also pass the final comparison.
  EXPECT_FALSE(GdiEqualRgn(a.h, copy.h));
  GdiCombineRgn(a.h, a.h, b.h, RGN_XOR);
  EXPECT_TRUE(GdiEqualRgn(a.h, copy.h));
}

TEST(GdiRegion, PolygonSquareCoversItsCornerToCornerPixels) {
  WinPoint sq[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  Rgn a(GdiCreatePolygonRgn(sq, ALTERNATE));
  EXPECT_EQ(a.Count(), 100);
  EXPECT_TRUE(GdiPtInRegion(a.h, 9, 9));
  EXPECT_FALSE(GdiPtInRegion(a.h, 10, 5));
  // A star's centre is a hole under alternate filling and filled under winding.
  WinPoint star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  Rgn alt(GdiCreatePolygonRgn(star, ALTERNATE)), wind(GdiCreatePolygonRgn(star, WINDING));
  // A ray going right from the centre crosses two edges, both running downward: an even count, so
  // outside for ALTERNATE, but a winding number of 2, so inside for WINDING.
  EXPECT_FALSE(GdiPtInRegion(alt.h, 10, 10));
  EXPECT_TRUE(GdiPtInRegion(wind.h, 10, 10));
}

TEST(GdiRegion, RoundRectAndOffsetAndRectTest) {
  Rgn r(GdiCreateRoundRectRgn(0, 0, 20, 10, 8, 8));
  EXPECT_FALSE(GdiPtInRegion(r.h, 0, 0));
  EXPECT_TRUE(GdiPtInRegion(r.h, 10, 0));
  EXPECT_TRUE(GdiPtInRegion(r.h, 0, 5));
  EXPECT_EQ(GdiOffsetRgn(r.h, 5, -3), COMPLEXREGION);
  WinRect box;
  GdiGetRgnBox(r.h, box);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.top, -3);
  // After the move the region starts at column 5, so a rectangle ending at 6 reaches it and one
  // ending at 5 only touches it.
  EXPECT_TRUE(GdiRectInRegion(r.h, WinRect{0, 0, 6, 1}));
  EXPECT_FALSE(GdiRectInRegion(r.h, WinRect{0, 0, 5, 10}));
  // Corners given in reverse are put in order: columns and rows 1 to 2, four pixels.
  GdiSetRectRgn(r.h, 3, 3, 1, 1);
  EXPECT_EQ(r.Count(), 4);
}

TEST(GdiRegion, RegionsKeepToSixteenBitCoordinatesAndRefuseMovesOutOfReach) {
  const int32_t lo = INT32_MIN, hi = INT32_MAX;
  WinPoint far[] = {{lo, lo}, {hi, lo}, {hi, hi}};
  Rgn rect(GdiCreateRectRgn(lo, lo, hi, hi)), round(GdiCreateRoundRectRgn(lo, -5, hi, 5, 4, 4)),
      poly(GdiCreatePolygonRgn(far, WINDING)), set(GdiCreateRectRgn(0, 0, 1, 1));
  GdiSetRectRgn(set.h, hi, hi, lo, lo);
  for (GdiRgn r : {rect.h, round.h, poly.h, set.h}) {
    WinRect box;
    GdiGetRgnBox(r, box);
    EXPECT_GE(box.left, -32768);
    EXPECT_GE(box.top, -32768);
    EXPECT_LE(box.right, 32768);
    EXPECT_LE(box.bottom, 32768);
    // Clamping must not collapse the region to zero width.
    EXPECT_NE(box.left, box.right);
  }
  // 32768 + INT32_MAX does not fit in 32 bits, so the move is refused whole.
  EXPECT_EQ(GdiOffsetRgn(rect.h, hi, 0), GDI_RGN_ERROR);
  EXPECT_EQ(GdiOffsetRgn(rect.h, 0, lo), GDI_RGN_ERROR);
  WinRect box;
  GdiGetRgnBox(rect.h, box);
  EXPECT_EQ(box.right, 32768); // left where it was
  // The 16-bit range binds creation and setting, not moves: this one ends well beyond it and still
  // succeeds.
  EXPECT_EQ(GdiOffsetRgn(rect.h, 100000, 0), SIMPLEREGION);
  GdiGetRgnBox(rect.h, box);
  EXPECT_EQ(box.left, 100000 - 32768);
}
