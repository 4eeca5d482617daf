// Drawing speed: a full repaint of a window-sized surface with text runs and rectangles, the
// way a grid list or the family card repaints.
#include "platform/gdi.h"
#include "platform/gdi_surface.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

// Draws a whole 1024 by 768 picture per iteration on a cairo image in memory: a background, 50
// filled boxes and 200 short texts. Fonts and brushes are made once before the loop, so the time
// covers drawing and selecting them, not creating them.
void FullRepaint(benchmark::State& state) {
  setenv("KW_BACKEND", "headless", 1);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1024, 768);
  GdiDC dc = GdiCreateDCForSurface(s, 0, 0, {});
  GdiFont font = GdiCreateFont(-12, FW_NORMAL, false, false, "Arial");
  GdiFont bold = GdiCreateFont(-12, FW_BOLD, false, false, "Arial");
  GdiBrush face = GdiCreateSolidBrush(GdiRgb(192, 192, 192));
  GdiBrush fill = GdiCreateSolidBrush(GdiRgb(255, 255, 225));
  char text[64];
  for (auto _ : state) {
    GdiFillRect(dc, WinRect{0, 0, 1024, 768}, face);
    GdiSelectObject(dc, fill);
    for (int i = 0; i < 50; ++i) {
      // Ten boxes to a row: box 23 starts at 304, 304, and the last one, 49, ends at 1000, 744,
      // still on the surface.
      int32_t x = (i % 10) * 100 + 4, y = (i / 10) * 150 + 4;
      GdiRectangle(dc, x, y, x + 96, y + 140);
    }
    GdiSetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < 200; ++i) {
      // Every fourth text is bold, so the font keeps changing as it does in a mixed list.
      GdiSelectObject(dc, i % 4 == 0 ? bold : font);
      std::snprintf(text, sizeof text, "Person %d, born 12 Mar 18%02d", i, i % 100);
      GdiTextOut(dc, (i % 5) * 200 + 8, (i / 5) * 19 + 2, text);
    }
    benchmark::ClobberMemory();
  }
  // Stock objects replace the font and brush, which must not be selected when they are deleted.
  GdiSelectObject(dc, GdiGetStockObject(SYSTEM_FONT));
  GdiSelectObject(dc, GdiGetStockObject(WHITE_BRUSH));
  GdiDeleteObject(font);
  GdiDeleteObject(bold);
  GdiDeleteObject(face);
  GdiDeleteObject(fill);
  GdiDeleteDC(dc);
  cairo_surface_destroy(s);
}
BENCHMARK(FullRepaint)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
