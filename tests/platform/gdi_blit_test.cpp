// Block transfers and bitmaps: raster operations bit by bit, monochrome conversion, the
// mask-and-image idiom of transparent drawing, scaling, and reading damaged image data.
#include "platform/gdi.h"
#include "platform/gdi_surface.h"
#include "tests/platform/gdi_pixels.h"
#include "tests/test_util.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

// A memory DC holding a new bitmap of one colour.
struct MemBitmap {
  GdiDC dc;
  GdiBitmap bmp, old;
  MemBitmap(GdiDC like, int w, int h, GdiColor fill, bool mono = false) {
    dc = GdiCreateCompatibleDC(like);
    bmp = mono ? GdiCreateBitmap(w, h, 1, 1) : GdiCreateCompatibleBitmap(like, w, h);
    old = GdiSelectObject(dc, bmp);
    GdiBrush b = GdiCreateSolidBrush(fill);
    GdiFillRect(dc, WinRect{0, 0, w, h}, b);
    GdiDeleteObject(b);
  }
  ~MemBitmap() {
    GdiSelectObject(dc, old);
    GdiDeleteObject(bmp);
    GdiDeleteDC(dc);
  }
};

} // namespace

TEST(GdiBlit, RasterOperationsCombineSourcePatternAndDestination) {
  const GdiColor S = GdiRgb(0xF0, 0xCC, 0x0F), D = GdiRgb(0xAA, 0x0F, 0xFF),
                 P = GdiRgb(0x33, 0x55, 0x81);
  auto rgb = [](uint32_t v) { return GdiRgb(v >> 16, v >> 8, v); };
  const uint32_t s = 0xF0CC0F, d = 0xAA0FFF, p = 0x335581, m = 0xFFFFFF;
  const std::pair<uint32_t, uint32_t> cases[] = {
      {SRCCOPY, s},
      {SRCAND, s & d},
      {SRCPAINT, s | d},
      {SRCINVERT, s ^ d},
      {NOTSRCCOPY, ~s & m},
      {DSTINVERT, ~d & m},
      {PATCOPY, p},
      {SRCERASE, s & ~d & m},
      {MERGECOPY, p & s},
      {PATINVERT, p ^ d},
      {BLACKNESS, 0},
      {WHITENESS, m},
      {MERGEPAINT, (~s & m) | d},
  };
  (void)P;
  for (const auto& [rop, want] : cases) {
    TestSurface t(1, 1, D);
    MemBitmap src(t.dc(), 1, 1, S);
    GdiBrush pat = GdiCreateSolidBrush(P);
    GdiSelectObject(t.dc(), pat);
    EXPECT_TRUE(GdiBitBlt(t.dc(), 0, 0, 1, 1, src.dc, 0, 0, rop));
    EXPECT_EQ(t.At(0, 0), rgb(want)) << std::hex << rop;
    GdiSelectObject(t.dc(), GdiGetStockObject(WHITE_BRUSH));
    GdiDeleteObject(pat);
  }
}

TEST(GdiBlit, MaskAndImageDrawTransparently) {
  // A 2 x 1 picture: red then green; its mask: black (picture) then white (background).
  TestSurface t(2, 1, GdiRgb(0, 0, 255));
  MemBitmap image(t.dc(), 2, 1, GdiRgb(255, 0, 0));
  GdiSetPixel(image.dc, 1, 0, GdiRgb(0, 255, 0));
  MemBitmap mask(t.dc(), 2, 1, kBlack);
  GdiSetPixel(mask.dc, 1, 0, kWhite);
  // target AND mask, then (image AND NOT mask) OR target.
  MemBitmap scratch(t.dc(), 2, 1, kBlack);
  GdiBitBlt(scratch.dc, 0, 0, 2, 1, mask.dc, 0, 0, NOTSRCCOPY);
  GdiBitBlt(scratch.dc, 0, 0, 2, 1, image.dc, 0, 0, SRCAND);
  GdiBitBlt(t.dc(), 0, 0, 2, 1, mask.dc, 0, 0, SRCAND);
  GdiBitBlt(t.dc(), 0, 0, 2, 1, scratch.dc, 0, 0, SRCPAINT);
  EXPECT_EQ(t.At(0, 0), GdiRgb(255, 0, 0));
  EXPECT_EQ(t.At(1, 0), GdiRgb(0, 0, 255));
}

TEST(GdiBlit, MonochromeBitmapsConvertThroughTextAndBackgroundColours) {
  TestSurface t(3, 1);
  MemBitmap mono(t.dc(), 3, 1, kWhite, true);
  EXPECT_TRUE(GdiBitmapIsMonochrome(mono.bmp));
  GdiSetPixel(mono.dc, 1, 0, GdiRgb(10, 10, 10)); // dark: becomes black
  GdiSetTextColor(t.dc(), GdiRgb(255, 0, 0));
  GdiSetBkColor(t.dc(), GdiRgb(0, 0, 255));
  GdiBitBlt(t.dc(), 0, 0, 3, 1, mono.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(t.At(0, 0), GdiRgb(0, 0, 255));
  EXPECT_EQ(t.At(1, 0), GdiRgb(255, 0, 0));
  // Colour into monochrome: the source's background colour turns white, the rest black.
  MemBitmap colour(t.dc(), 3, 1, GdiRgb(1, 2, 3));
  GdiSetPixel(colour.dc, 2, 0, GdiRgb(200, 200, 200));
  GdiSetBkColor(colour.dc, GdiRgb(1, 2, 3));
  GdiBitBlt(mono.dc, 0, 0, 3, 1, colour.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GdiGetPixel(mono.dc, 0, 0), kWhite);
  EXPECT_EQ(GdiGetPixel(mono.dc, 2, 0), kBlack);
  // A memory DC starts with a monochrome bitmap, so a bitmap compatible with it is one too.
  GdiDC mem = GdiCreateCompatibleDC(t.dc());
  GdiBitmap b = GdiCreateCompatibleBitmap(mem, 4, 4);
  EXPECT_TRUE(GdiBitmapIsMonochrome(b));
  GdiDeleteObject(b);
  GdiDeleteDC(mem);
}

TEST(GdiBlit, StretchScalesByNearestPixelAndMirrors) {
  TestSurface t(4, 2);
  MemBitmap src(t.dc(), 2, 1, kBlack);
  GdiSetPixel(src.dc, 1, 0, kWhite);
  GdiStretchBlt(t.dc(), 0, 0, 4, 2, src.dc, 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(t.Picture(kBW), (std::vector<std::string>{"##..", "##.."}));
  GdiStretchBlt(t.dc(), 3, 0, -4, 1, src.dc, 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(t.Picture(kBW)[0], "..##");
}

TEST(GdiBlit, CopyOntoItselfOverlapping) {
  TestSurface t(5, 1);
  GdiSetPixel(t.dc(), 0, 0, kBlack);
  GdiSetPixel(t.dc(), 1, 0, GdiRgb(255, 0, 0));
  GdiBitBlt(t.dc(), 1, 0, 4, 1, t.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(t.At(1, 0), kBlack);
  EXPECT_EQ(t.At(2, 0), GdiRgb(255, 0, 0));
}

TEST(GdiBlit, TransferFarLargerThanItsSourceCopiesOnlyWhatTheSourceHas) {
  // The asked-for rectangles run far past the 2 x 2 source: only its own pixels arrive, and
  // the rest of the destination keeps what it had.
  TestSurface t(4, 3, GdiRgb(0, 0, 255));
  MemBitmap src(t.dc(), 2, 2, kBlack);
  GdiSetPixel(src.dc, 1, 1, kWhite);
  const std::map<GdiColor, char> legend = {{kWhite, '.'}, {kBlack, '#'}, {GdiRgb(0, 0, 255), 'b'}};
  const int32_t huge = 1 << 29;
  EXPECT_TRUE(GdiBitBlt(t.dc(), 1, 1, huge, huge, src.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(t.Picture(legend), (std::vector<std::string>{"bbbb", "b##b", "b#.b"}));
  TestSurface s(2, 1, GdiRgb(0, 0, 255));
  EXPECT_TRUE(GdiStretchBlt(s.dc(), 0, 0, 2, 1, src.dc, 0, 0, huge, 2, SRCCOPY));
  EXPECT_EQ(s.Picture(legend), (std::vector<std::string>{"#b"}));
}

namespace {

std::vector<uint8_t> Dib8(int w, int h) {
  // 8-bit bottom-up DIB with a two-entry colour table: index 0 black, 1 white.
  std::vector<uint8_t> d(40, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      d[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, w);
  put32(8, h);
  d[12] = 1;
  d[14] = 8;
  put32(32, 2);
  d.insert(d.end(), {0, 0, 0, 0, 255, 255, 255, 0});
  int stride = (w + 3) / 4 * 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < stride; ++x)
      d.push_back(x < w && y == 0 ? 1 : 0); // bottom row white
  return d;
}

} // namespace

TEST(GdiBitmapData, ReadsDibsAndRefusesDamagedOnes) {
  std::vector<uint8_t> dib = Dib8(3, 2);
  GdiBitmap b = GdiCreateBitmapFromDib(dib);
  ASSERT_NE(b, 0u);
  EXPECT_EQ(GdiGetBitmapSize(b).cx, 3);
  EXPECT_EQ(GdiGetBitmapSize(b).cy, 2);
  TestSurface t(3, 2, GdiRgb(9, 9, 9));
  GdiDC mem = GdiCreateCompatibleDC(t.dc());
  GdiBitmap old = GdiSelectObject(mem, b);
  GdiBitBlt(t.dc(), 0, 0, 3, 2, mem, 0, 0, SRCCOPY);
  EXPECT_EQ(t.At(0, 0), kBlack);
  EXPECT_EQ(t.At(2, 1), kWhite);
  GdiSelectObject(mem, old);
  GdiDeleteDC(mem);
  GdiDeleteObject(b);

  struct Damage {
    const char* what;
    size_t at;
    uint8_t value;
    size_t cut;
  };
  const Damage cases[] = {
      {"pixels cut short", 0, 40, 4}, {"header cut short", 0, 40, dib.size() - 20},
      {"huge width", 7, 0x7F, 0},     {"zero height", 8, 0, 0},
      {"odd depth", 14, 7, 0},        {"colour table too long", 33, 1, 0},
      {"compressed", 16, 1, 0},       {"header size wrong", 0, 39, 0},
  };
  for (const Damage& c : cases) {
    std::vector<uint8_t> bad = dib;
    bad[c.at] = c.value;
    if (c.what == std::string("zero height")) bad[9] = bad[10] = bad[11] = 0;
    bad.resize(bad.size() - c.cut);
    EXPECT_EQ(GdiCreateBitmapFromDib(bad), 0u) << c.what;
  }
  EXPECT_EQ(GdiCreateBitmapFromImageFile(std::vector<uint8_t>{'B', 'M', 1, 2}), 0u);
  EXPECT_EQ(GdiLoadBitmap(65000), 0u);
}

TEST(GdiBitmapData, DeepDibSkipsItsOptionalColourTable) {
  // 24-bit, 2 x 1, with a two-entry table before the pixels (blue, red).
  std::vector<uint8_t> d(40, 0);
  d[0] = 40, d[4] = 2, d[8] = 1, d[12] = 1, d[14] = 24, d[32] = 2;
  d.insert(d.end(), {0xAA, 0xAA, 0xAA, 0, 0xBB, 0xBB, 0xBB, 0}); // the table
  d.insert(d.end(), {255, 0, 0, 0, 0, 255, 0, 0});               // the row, padded to 8
  GdiBitmap b = GdiCreateBitmapFromDib(d);
  ASSERT_NE(b, 0u);
  TestSurface t(2, 1);
  GdiDC mem = GdiCreateCompatibleDC(t.dc());
  GdiBitmap old = GdiSelectObject(mem, b);
  EXPECT_EQ(GdiGetPixel(mem, 0, 0), GdiRgb(0, 0, 255));
  EXPECT_EQ(GdiGetPixel(mem, 1, 0), GdiRgb(255, 0, 0));
  GdiSelectObject(mem, old);
  GdiDeleteDC(mem);
  GdiDeleteObject(b);
  d[32] = 0, d[33] = 0, d[34] = 0, d[35] = 0x40; // a table far longer than the data
  EXPECT_EQ(GdiCreateBitmapFromDib(d), 0u);
}

TEST(GdiBitmapData, BmpFileAndPngRoundTrip) {
  std::vector<uint8_t> dib = Dib8(3, 2);
  std::vector<uint8_t> file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 14 + 48, 0, 0, 0};
  file.insert(file.end(), dib.begin(), dib.end());
  GdiBitmap b = GdiCreateBitmapFromImageFile(file);
  ASSERT_NE(b, 0u);
  std::string path = TestFolder() + "/b.png";
  ASSERT_TRUE(GdiSaveBitmapPng(b, path));
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  GdiBitmap back = GdiCreateBitmapFromImageFile(png);
  ASSERT_NE(back, 0u);
  EXPECT_EQ(GdiBitmapToDib(back), GdiBitmapToDib(b));
  std::vector<uint8_t> dibOut = GdiBitmapToDib(b);
  ASSERT_EQ(dibOut.size(), 40u + 2 * 12);
  EXPECT_EQ(dibOut[40], 255); // bottom row first: white
  EXPECT_EQ(dibOut[40 + 12], 0);
  png.resize(png.size() / 2);
  EXPECT_EQ(GdiCreateBitmapFromImageFile(png), 0u);
  GdiDeleteObject(b);
  GdiDeleteObject(back);
}

TEST(GdiBitmapData, SavedScreenshotsAreOpaque) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 1); // clear
  GdiDC dc = GdiCreateDCForSurface(s, 0, 0, {});
  GdiSetPixel(dc, 1, 0, GdiRgb(255, 0, 0));
  std::string path = TestFolder() + "/shot.png";
  ASSERT_TRUE(GdiSaveSurfacePng(s, path.c_str()));
  cairo_surface_t* back = cairo_image_surface_create_from_png(path.c_str());
  EXPECT_EQ(cairo_image_surface_get_format(back), CAIRO_FORMAT_RGB24);
  GdiBitmap b = GdiCreateBitmapFromSurface(back);
  TestSurface t(3, 1);
  GdiDC mem = GdiCreateCompatibleDC(t.dc());
  GdiBitmap old = GdiSelectObject(mem, b);
  EXPECT_EQ(GdiGetPixel(mem, 0, 0), kBlack);
  EXPECT_EQ(GdiGetPixel(mem, 1, 0), GdiRgb(255, 0, 0));
  EXPECT_FALSE(GdiSaveSurfacePng(s, (TestFolder() + "/no/such/dir/x.png").c_str()));
  GdiSelectObject(mem, old);
  GdiDeleteObject(b);
  GdiDeleteDC(mem);
  cairo_surface_destroy(back);
  GdiDeleteDC(dc);
  cairo_surface_destroy(s);
}
