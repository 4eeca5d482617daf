// Device contexts over surfaces: creation, state, mapping and clip.
#include "platform/gdi.h"
#include "platform/gdi_surface.h"

#include <gtest/gtest.h>

TEST(GdiDC, CreateAndDeleteForSurface) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  GdiDC dc = GdiCreateDCForSurface(s, 0, 0, {});
  ASSERT_NE(dc, 0u);
  EXPECT_TRUE(GdiIsDC(dc));
  cairo_surface_destroy(s); // the DC keeps its own reference
  EXPECT_EQ(GdiSetPixel(dc, 3, 4, GdiRgb(1, 2, 3)), GdiRgb(1, 2, 3));
  EXPECT_EQ(GdiGetPixel(dc, 3, 4), GdiRgb(1, 2, 3));
  EXPECT_EQ(GdiGetPixel(dc, 8, 0), GDI_CLR_INVALID); // past the surface
  EXPECT_EQ(GdiGetDeviceCaps(dc, LOGPIXELSY), 96);
  GdiDeleteDC(dc);
  EXPECT_FALSE(GdiIsDC(dc));
}
