// Pictures: recorded by drawing into their DC, sized by their frame, played back scaled.
#include "platform/gdi.h"
#include "platform/gdi_surface.h"
#include "tests/platform/gdi_pixels.h"

#include <gtest/gtest.h>

TEST(GdiMetafile, RecordsAtTheFrameSizeAndPlaysBackScaled) {
  TestSurface screen(1, 1);
  // 1280 pixels are 339 mm at 96 per inch: a frame of 2.65 mm is 10 pixels.
  int32_t mmPerTen =
      10 * GdiGetDeviceCaps(screen.dc(), HORZSIZE) * 100 / GdiGetDeviceCaps(screen.dc(), HORZRES);
  WinRect frame{0, 0, mmPerTen, mmPerTen / 2};
  const std::string_view description("Kinweave 6\0Test Picture\0", 25);
  GdiDC dc = GdiCreateEnhMetaFile(screen.dc(), &frame, description);
  ASSERT_NE(dc, 0u);
  GdiFillRect(dc, WinRect{0, 0, 5, 5}, GdiGetStockObject(BLACK_BRUSH));
  GdiMetafile mf = GdiCloseEnhMetaFile(dc);
  ASSERT_NE(mf, 0u);
  EXPECT_FALSE(GdiIsDC(dc));
  EXPECT_EQ(GdiGetObjectType(mf), OBJ_ENHMETAFILE);
  EXPECT_EQ(GdiGetEnhMetaFileDescription(mf), description);
  cairo_surface_t* s = GdiGetEnhMetaFileSurface(mf);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(s), 10);
  EXPECT_EQ(cairo_image_surface_get_height(s), 5);

  TestSurface t(4, 1);
  EXPECT_TRUE(GdiPlayEnhMetaFile(t.dc(), mf, WinRect{0, 0, 4, 1}));
  EXPECT_EQ(t.Picture(kBW)[0], "##..");
  EXPECT_TRUE(GdiDeleteEnhMetaFile(mf));
  EXPECT_EQ(GdiGetObjectType(mf), 0);
  EXPECT_EQ(GdiCloseEnhMetaFile(screen.dc()), 0u); // not a picture's DC
  // A picture DC deleted unclosed takes its bitmap with it.
  GdiDC dropped = GdiCreateEnhMetaFile(0, nullptr, "");
  ASSERT_NE(dropped, 0u);
  GdiDeleteDC(dropped);
}
