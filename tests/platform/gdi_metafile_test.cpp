// Pictures: recorded by drawing into their DC, sized by their frame, played back scaled.
#include "platform/gdi.h"
#include "platform/gdi_surface.h"
#include "tests/platform/gdi_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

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

// The stored form keeps the drawing calls: played into a rectangle twice the size, a line and
// a filled box land at twice their places, sharp, and text is drawn again in a font twice as
// tall, not a scaled copy of the small picture.
TEST(GdiMetafile, StoredFormReplaysTheCallsAtAnyScale) {
  GdiDC dc = GdiCreateEnhMetaFile(0, nullptr, "Kinweave 6");
  ASSERT_NE(dc, 0u);
  GdiMoveTo(dc, 0, 5);
  GdiLineTo(dc, 20, 5);
  GdiFillRect(dc, WinRect{10, 0, 12, 2}, GdiGetStockObject(BLACK_BRUSH));
  GdiSelectObject(dc, GdiGetStockObject(NULL_BRUSH));
  GdiRectangle(dc, 0, 0, 20, 10);
  GdiFont font = GdiCreateFont(-8, FW_BOLD, false, false, "Arial");
  GdiSelectObject(dc, font);
  GdiSetBkMode(dc, TRANSPARENT);
  GdiTextOut(dc, 1, 1, "W");
  GdiMetafile mf = GdiCloseEnhMetaFile(dc);
  GdiDeleteObject(font);
  ASSERT_NE(mf, 0u);
  std::vector<uint8_t> bits = GdiGetEnhMetaFileBits(mf);
  ASSERT_GT(bits.size(), 18u);
  EXPECT_EQ(std::string(bits.begin(), bits.begin() + 4), "KWMF");
  GdiDeleteEnhMetaFile(mf);

  GdiMetafile copy = GdiSetEnhMetaFileBits(bits);
  ASSERT_NE(copy, 0u);
  EXPECT_EQ(GdiGetEnhMetaFileDescription(copy), "Kinweave 6");
  EXPECT_EQ(GdiGetEnhMetaFileBits(copy), bits);
  // Drawn at its own size (the extent grew to what was drawn: 20 x 10) ...
  cairo_surface_t* own = GdiGetEnhMetaFileSurface(copy);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(own), 20);
  EXPECT_EQ(cairo_image_surface_get_height(own), 10);
  // ... and at twice its size.
  TestSurface big(40, 20);
  ASSERT_TRUE(GdiPlayEnhMetaFile(big.dc(), copy, WinRect{0, 0, 40, 20}));
  EXPECT_EQ(big.At(30, 10), GdiRgb(0, 0, 0));       // the line, at y 5 x 2
  EXPECT_EQ(big.At(30, 12), GdiRgb(255, 255, 255)); // one pixel wide, not stretched to two
  for (int x = 20; x < 24; ++x)
    EXPECT_EQ(big.At(x, 2), GdiRgb(0, 0, 0)) << x; // the box, 4 wide
  EXPECT_EQ(big.At(25, 2), GdiRgb(255, 255, 255));
  int ink = 0; // the W, in a 16-unit font: far more ink than a stretched 8-unit one
  for (int y = 2; y < 9; ++y)
    for (int x = 2; x < 18; ++x)
      ink += big.At(x, y) != GdiRgb(255, 255, 255);
  EXPECT_GT(ink, 15);
  GdiDeleteEnhMetaFile(copy);
}

// Bytes that are no picture are refused; damaged records end the playing, never read past the
// data.
TEST(GdiMetafile, DamagedStoredFormsAreRefusedOrPlaySafely) {
  GdiDC dc = GdiCreateEnhMetaFile(0, nullptr, "x");
  GdiMoveTo(dc, 0, 0);
  GdiLineTo(dc, 30, 30);
  const WinPoint pts[3] = {{0, 0}, {10, 20}, {30, 5}};
  GdiPolygon(dc, pts);
  GdiTextOut(dc, 2, 2, "Text");
  GdiMetafile mf = GdiCloseEnhMetaFile(dc);
  const std::vector<uint8_t> good = GdiGetEnhMetaFileBits(mf);
  GdiDeleteEnhMetaFile(mf);
  EXPECT_EQ(GdiSetEnhMetaFileBits({}), 0u);
  EXPECT_EQ(GdiSetEnhMetaFileBits(std::span(good).first(10)), 0u);
  std::vector<uint8_t> wrong = good;
  wrong[0] = 'X';
  EXPECT_EQ(GdiSetEnhMetaFileBits(wrong), 0u);
  std::mt19937 rng(7);
  TestSurface t(30, 30);
  for (int round = 0; round < 150; ++round) {
    std::vector<uint8_t> bad = good;
    for (int n = 0; n < 4; ++n)
      bad[18 + rng() % (bad.size() - 18)] = static_cast<uint8_t>(rng());
    bad.resize(18 + rng() % (bad.size() - 17));
    if (GdiMetafile m = GdiSetEnhMetaFileBits(bad)) {
      GdiPlayEnhMetaFile(t.dc(), m, WinRect{0, 0, 30, 30});
      GdiDeleteEnhMetaFile(m);
    }
  }
}

namespace {

uint32_t EmfU32(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}

// The records' types when the chain is whole (sizes in words, the header's length and count
// right, the end record last); empty when it is not.
std::vector<uint32_t> EmfTypes(std::span<const uint8_t> emf) {
  std::vector<uint32_t> types;
  size_t at = 0;
  while (at + 8 <= emf.size()) {
    const uint32_t size = EmfU32(emf, at + 4);
    if (size < 8 || size % 4 || size > emf.size() - at) return {};
    types.push_back(EmfU32(emf, at));
    at += size;
  }
  if (at != emf.size() || types.empty() || types.front() != 1 || types.back() != 14 ||
      EmfU32(emf, 48) != emf.size() || EmfU32(emf, 52) != types.size())
    return {};
  return types;
}

} // namespace

// As an EMF the picture keeps its calls as the records other programs read, its texts in
// UTF-16; the program reads the EMF back as drawn, and refuses an EMF that is not its own.
// Damaged stored forms still give a whole EMF.
TEST(GdiMetafile, EmfCarriesTheCallsAndReadsBack) {
  GdiDC dc = GdiCreateEnhMetaFile(0, nullptr, "Kinweave 6");
  GdiMoveTo(dc, 0, 5);
  GdiLineTo(dc, 20, 5);
  GdiRectangle(dc, 0, 0, 20, 10);
  const WinPoint pts[3] = {{0, 0}, {10, 20}, {30, 5}};
  GdiPolygon(dc, pts);
  GdiTextOut(dc, 1, 1, "\x80\xE9");
  GdiMetafile mf = GdiCloseEnhMetaFile(dc);
  const std::vector<uint8_t> emf = GdiGetEnhMetaFileEmf(mf);
  const std::vector<uint32_t> types = EmfTypes(emf);
  for (uint32_t type : {27u, 54u, 43u, 86u, 84u, 38u, 82u}) // move, line, box, polygon, text,
    EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << type; // pen, font
  EXPECT_EQ(EmfU32(emf, 40), 0x464D4520u);
  EXPECT_EQ(EmfU32(emf, 16), 29u); // bounds: the extent drawn, inclusive
  EXPECT_EQ(EmfU32(emf, 20), 19u);
  size_t at = 0;
  while (EmfU32(emf, at) != 84)
    at += EmfU32(emf, at + 4);
  ASSERT_EQ(EmfU32(emf, at + 44), 2u); // two characters, at their offset
  const size_t text = at + EmfU32(emf, at + 48);
  EXPECT_EQ(emf[text] | emf[text + 1] << 8, 0x20AC);
  EXPECT_EQ(emf[text + 2] | emf[text + 3] << 8, 0xE9);

  GdiMetafile back = GdiSetEnhMetaFileBits(emf);
  ASSERT_NE(back, 0u);
  EXPECT_EQ(GdiGetEnhMetaFileBits(back), GdiGetEnhMetaFileBits(mf));
  EXPECT_EQ(GdiGetEnhMetaFileDescription(back), "Kinweave 6");
  GdiDeleteEnhMetaFile(back);
  std::vector<uint8_t> foreign = emf;
  size_t comment = 0;
  while (EmfU32(emf, comment) != 70)
    comment += EmfU32(emf, comment + 4);
  foreign[comment + 12] ^= 0xFF; // the comment's data no longer the program's own
  EXPECT_EQ(GdiSetEnhMetaFileBits(foreign), 0u);
  EXPECT_EQ(GdiSetEnhMetaFileBits(std::span(emf).first(100)), 0u);

  const std::vector<uint8_t> good = GdiGetEnhMetaFileBits(mf);
  GdiDeleteEnhMetaFile(mf);
  std::mt19937 rng(11);
  for (int round = 0; round < 100; ++round) {
    std::vector<uint8_t> bad = good;
    for (int n = 0; n < 4; ++n)
      bad[18 + rng() % (bad.size() - 18)] = static_cast<uint8_t>(rng());
    bad.resize(18 + rng() % (bad.size() - 17));
    if (GdiMetafile m = GdiSetEnhMetaFileBits(bad)) {
      EXPECT_FALSE(EmfTypes(GdiGetEnhMetaFileEmf(m)).empty()) << round;
      GdiDeleteEnhMetaFile(m);
    }
  }
}
