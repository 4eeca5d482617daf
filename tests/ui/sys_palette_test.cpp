// The program palette: its layout and drawing colour codes through it.
#include "ui/sys_palette.h"

#include "tests/platform/gdi_pixels.h"
#include "ui/color_table.h"

#include <gtest/gtest.h>

#include <array>

namespace {

class SysPalette : public testing::Test {
protected:
  // Copies the fresh palette into entries_, which the tests read instead of asking the palette
  // again.
  void SetUp() override {
    SysCreatePalette();
    ASSERT_NE(gPalette, 0u);
    ASSERT_EQ(GdiGetPaletteEntries(gPalette, 0, entries_), 256u);
  }
  void TearDown() override { SysDeletePalette(); }
  std::array<GdiPaletteEntry, 256> entries_{};
};

void ExpectEntry(const GdiPaletteEntry& e, int r, int g, int b, int flags, int index) {
  EXPECT_EQ(e.red, r) << "entry " << index;
  EXPECT_EQ(e.green, g) << "entry " << index;
  EXPECT_EQ(e.blue, b) << "entry " << index;
  EXPECT_EQ(e.flags, flags) << "entry " << index;
}

} // namespace

TEST_F(SysPalette, CodeEntriesHoldTheirColoursMarkedNoCollapse) {
  for (int16_t code = 0; code < 256; ++code) {
    bool isCode = (code >= COLOR_FIRST_PICK && code <= COLOR_LAST_PICK) ||
                  (code >= COLOR_FIRST_FIXED && code <= COLOR_LAST_FIXED);
    if (!isCode) continue;
    ColorRgb rgb;
    SysGetColorRgb(&rgb, code);
    ExpectEntry(entries_[code], rgb.red, rgb.green, rgb.blue, PC_NOCOLLAPSE, code);
  }
  // The loop takes its expected values from the colour table, so a wrong table entry would pass
  // there; these two colours are written out to catch that.
  ExpectEntry(entries_[22], 127, 127, 127, PC_NOCOLLAPSE, 22);
  ExpectEntry(entries_[117], 0, 0, 0, PC_NOCOLLAPSE, 117);
}

TEST_F(SysPalette, SystemColoursAtTheEndsWhiteFillerBetween) {
  std::array<GdiPaletteEntry, 256> system{};
  GdiGetSystemPaletteEntries(0, system);
  for (int i = 0; i < 10; ++i) {
    const GdiPaletteEntry& s = system[i];
    ExpectEntry(entries_[i], s.red, s.green, s.blue, s.flags, i);
  }
  for (int i = 246; i < 256; ++i) {
    const GdiPaletteEntry& s = system[i];
    ExpectEntry(entries_[i], s.red, s.green, s.blue, s.flags, i);
  }
  for (int i = 120; i <= 245; ++i)
    ExpectEntry(entries_[i], 255, 255, 255, PC_NOCOLLAPSE, i);
  // Slots 10 and 99 belong to no code: they stay all zero, without the PC_NOCOLLAPSE that the
  // white filler carries.
  ExpectEntry(entries_[10], 0, 0, 0, 0, 10);
  ExpectEntry(entries_[99], 0, 0, 0, 0, 99);
}

TEST_F(SysPalette, CodesDrawAsPaletteIndexesThroughThePalette) {
  TestSurface t{3, 1};
  GdiPalette old = GdiSelectPalette(t.dc(), gPalette, false);
  // Palette indexes resolve through the palette selected into the DC, so it is selected and
  // realized before the first pixel.
  GdiRealizePalette(t.dc());
  GdiSetPixel(t.dc(), 0, 0, GdiPaletteIndex(98));
  GdiSetPixel(t.dc(), 1, 0, GdiPaletteIndex(30));
  GdiSetPixel(t.dc(), 2, 0, GdiPaletteIndex(103));
  EXPECT_EQ(t.At(0, 0), GdiRgb(93, 146, 146));
  EXPECT_EQ(t.At(1, 0), GdiRgb(197, 62, 197));
  EXPECT_EQ(t.At(2, 0), GdiRgb(0, 0, 255));
  // The old palette goes back before TearDown deletes gPalette, which should not be in a DC by
  // then.
  GdiSelectPalette(t.dc(), old, false);
}

// Uses no fixture, since the test itself decides when the palette is created and deleted.
TEST(SysPaletteLife, CreatingAgainReplacesAndDeletingTwiceIsHarmless) {
  SysCreatePalette();
  // Kept because the second call overwrites gPalette; the old handle is then asked for its type,
  // and 0 means no object.
  GdiPalette first = gPalette;
  SysCreatePalette();
  EXPECT_EQ(GdiGetObjectType(first), 0); // the old one is gone, not leaked
  EXPECT_NE(GdiGetObjectType(gPalette), 0);
  SysDeletePalette();
  EXPECT_EQ(gPalette, 0u);
  SysDeletePalette();
  EXPECT_EQ(gPalette, 0u);
  ColorRgb rgb;
  SysGetColorRgb(&rgb, 87); // the table needs no palette
  EXPECT_EQ(rgb.red, 212);
  EXPECT_EQ(rgb.green, 85);
  EXPECT_EQ(rgb.blue, 212);
}
