#include "platform/dlg_units.h"

#include <gtest/gtest.h>

TEST(DlgUnits, BaseUnitsRoundTheAverageLetterWidth) {
  // 52 letters 312 px wide: 6 px on average; 338 px: 6.5 rounds up to 7.
  EXPECT_EQ(DlgBaseUnitsFromFont(312, 13).cx, 6);
  EXPECT_EQ(DlgBaseUnitsFromFont(338, 13).cx, 7);
  EXPECT_EQ(DlgBaseUnitsFromFont(0, 0).cx, 1); // a font that measures nothing still maps
}

TEST(DlgUnits, RectanglesScaleAndRound) {
  DlgBaseUnits b = DlgBaseUnitsFromFont(312, 13); // 6 x 13
  GdiRect r = DlgUnitsToPixelRect(b, 6, 20, 193, 12);
  EXPECT_EQ(r.left, 9);         // 6 * 6 / 4
  EXPECT_EQ(r.top, 33);         // 20 * 13 / 8 = 32.5
  EXPECT_EQ(r.right, 9 + 290);  // 193 * 6 / 4 = 289.5
  EXPECT_EQ(r.bottom, 33 + 20); // 12 * 13 / 8 = 19.5
  EXPECT_EQ(DlgMulDiv(-5, 3, 2), -8);
  EXPECT_EQ(DlgMulDiv(5, 3, 0), 0);
}
