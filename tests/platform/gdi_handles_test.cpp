// Handles of each kind of drawing object, and the guard that selects one into a DC for a scope.
#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <type_traits>

// A handle of one kind never stands in for another kind; each still passes as a plain object.
static_assert(!std::is_convertible_v<GdiPen, GdiFont>);
static_assert(!std::is_convertible_v<GdiFont, GdiPen>);
static_assert(!std::is_convertible_v<GdiBrush, GdiBitmap>);
static_assert(!std::is_convertible_v<GdiBitmap, GdiRgn>);
static_assert(!std::is_convertible_v<GdiRgn, GdiBrush>);
static_assert(std::is_convertible_v<GdiFont, GdiObject>);
static_assert(std::is_convertible_v<GdiObject, GdiFont>);
static_assert(std::is_same_v<decltype(GdiSelectObject(GdiDC{}, GdiPen{})), GdiPen>);
static_assert(std::is_same_v<decltype(GdiSelectObject(GdiDC{}, GdiFont{})), GdiFont>);
static_assert(std::is_trivially_copyable_v<GdiFont> && sizeof(GdiFont) == sizeof(GdiObject));

TEST(GdiHandles, TheGuardSelectsForItsScopeAndPutsBackTheOldObject) {
  GdiDC dc = GdiCreateCompatibleDC(0);
  ASSERT_NE(dc, 0u);
  GdiObject pen0 = GdiGetCurrentObject(dc, OBJ_PEN);
  GdiObject brush0 = GdiGetCurrentObject(dc, OBJ_BRUSH);
  GdiPen red = GdiCreatePen(PS_SOLID, 1, GdiRgb(255, 0, 0));
  GdiBrush blue = GdiCreateSolidBrush(GdiRgb(0, 0, 255));
  {
    GdiSelection pen(dc, red);
    GdiSelection<GdiBrush> brush(dc, blue);
    EXPECT_EQ(GdiGetCurrentObject(dc, OBJ_PEN), red);
    EXPECT_EQ(GdiGetCurrentObject(dc, OBJ_BRUSH), blue);
    EXPECT_EQ(pen.Old(), pen0);
    EXPECT_EQ(brush.Old(), brush0);
  }
  EXPECT_EQ(GdiGetCurrentObject(dc, OBJ_PEN), pen0);
  EXPECT_EQ(GdiGetCurrentObject(dc, OBJ_BRUSH), brush0);
  {
    GdiSelection none(dc, GdiFont{}); // nothing to select: nothing is put back either
    EXPECT_EQ(none.Old(), 0u);
  }
  EXPECT_TRUE(GdiDeleteObject(red));
  EXPECT_TRUE(GdiDeleteObject(blue));
  EXPECT_EQ(GdiGetObjectType(red), 0);
  GdiDeleteDC(dc);
}
