// Fitting texts into a width, measured in a real font.
#include "core/str_fit.h"
#include "tests/platform/gdi_pixels.h"

#include <gtest/gtest.h>

namespace {

// Gives the tests a drawing surface with a known font selected, so that the expected widths and
// the routines use the same measurements.
class StrFit : public testing::Test {
protected:
  StrFit() : font_(GdiCreateFont(-12, FW_NORMAL, false, false, "Arial")) {
    GdiSelectObject(t_.dc(), font_);
  }
  ~StrFit() override {
    // The font has to leave the device context first, since GDI does not delete an object that is
    // still selected.
    GdiSelectObject(t_.dc(), GdiGetStockObject(SYSTEM_FONT));
    GdiDeleteObject(font_);
  }
  int32_t W(const char* s) { return GdiGetTextExtent(t_.dc(), s).cx; }
  TestSurface t_{4, 4};
  GdiFont font_;
};

} // namespace

TEST_F(StrFit, FitWidthCutsFromTheEndAndAnswersTheWidthReached) {
  char text[] = "Abbreviation";
  // One pixel more than "Abbrev" needs, which is too little for the next letter.
  int32_t limit = W("Abbrev") + 1;
  EXPECT_EQ(StrFitWidth(t_.dc(), text, limit), W("Abbrev"));
  EXPECT_STREQ(text, "Abbrev");
  // A text that fits is left alone; one character always stays.
  char fits[] = "Ab";
  EXPECT_EQ(StrFitWidth(t_.dc(), fits, 1000), W("Ab"));
  EXPECT_STREQ(fits, "Ab");
  char one[] = "WWW";
  // The width answered can exceed the limit, here W("W") against 0, because the last character is
  // never cut.
  EXPECT_EQ(StrFitWidth(t_.dc(), one, 0), W("W"));
  EXPECT_STREQ(one, "W");
  char empty[] = "";
  EXPECT_EQ(StrFitWidth(t_.dc(), empty, 5), 0);
}

TEST_F(StrFit, CharsThatFitCountsStrictlyBelowTheWidthOnTheFirstLine) {
  EXPECT_EQ(StrCharsThatFit(t_.dc(), "Hello", W("Hel") + 1), 3);
  EXPECT_EQ(StrCharsThatFit(t_.dc(), "Hello", W("Hel")), 2); // equal width is not below
  EXPECT_EQ(StrCharsThatFit(t_.dc(), "Hi\tthere", 1000), 2);
  EXPECT_EQ(StrCharsThatFit(t_.dc(), "Hi\rthere", 1000), 2);
  // Unlike StrFitWidth, this count may be 0 when not even one character fits.
  EXPECT_EQ(StrCharsThatFit(t_.dc(), "Wide", 1), 0);
  EXPECT_EQ(StrCharsThatFit(t_.dc(), "", 100), 0);
}
