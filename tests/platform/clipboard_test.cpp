// The clipboard: blocks by format, text under either text format, and pictures between the
// clipboard's DIB form and the PNG the desktop shares.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/clipboard_image.h"
#include "platform/memory.h"
#include "tests/platform/win_test_util.h"

namespace {

MemHandle Text(const char* s) {
  MemHandle h = MemAlloc(static_cast<uint32_t>(std::strlen(s) + 1));
  std::memcpy(MemLock(h), s, std::strlen(s) + 1);
  MemUnlock(h);
  return h;
}

std::string Read(MemHandle h) {
  std::string s(static_cast<const char*>(MemLock(h)));
  MemUnlock(h);
  return s;
}

} // namespace

TEST(Clipboard, HoldsBlocksByFormatWhileOpenAndFreesThemWhenEmptied) {
  uint32_t live = MemLiveBlocks();
  MemHandle early = Text("x");
  EXPECT_FALSE(ClipSetData(CF_TEXT, early)); // not open: refused, the block stays the caller's
  MemFree(early);
  ASSERT_TRUE(ClipOpenClipboard(0));
  EXPECT_FALSE(ClipOpenClipboard(0));
  ASSERT_TRUE(ClipEmptyClipboard());
  uint32_t mine = ClipRegisterFormat("Kinweave Card");
  EXPECT_EQ(ClipRegisterFormat("Kinweave Card"), mine);
  ASSERT_TRUE(ClipSetData(CF_OEMTEXT, Text("Smith \xE9")));
  ASSERT_TRUE(ClipSetData(mine, Text("card")));
  ASSERT_TRUE(ClipSetData(CF_OEMTEXT, Text("Jones"))); // replaces, freeing the first
  EXPECT_TRUE(ClipIsFormatAvailable(CF_TEXT));
  EXPECT_EQ(Read(ClipGetData(CF_TEXT)), "Jones");
  EXPECT_EQ(ClipCountFormats(), 2);
  EXPECT_EQ(ClipEnumFormats(0), CF_OEMTEXT);
  EXPECT_EQ(ClipEnumFormats(CF_OEMTEXT), mine);
  EXPECT_EQ(ClipEnumFormats(mine), 0u);
  ASSERT_TRUE(ClipCloseClipboard());
  EXPECT_EQ(ClipGetData(CF_TEXT), 0u); // closed
  ASSERT_TRUE(ClipOpenClipboard(0));
  EXPECT_EQ(Read(ClipGetData(mine)), "card");
  ClipEmptyClipboard();
  EXPECT_FALSE(ClipIsFormatAvailable(mine));
  ClipCloseClipboard();
  EXPECT_EQ(MemLiveBlocks(), live);
}

TEST(Clipboard, PictureRoundTripsThroughPngAndDamagedDibsAreRefused) {
  // A 2 x 2 bottom-up 24-bit DIB: rows of 6 bytes padded to 8.
  std::vector<uint8_t> dib(40 + 16, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      dib[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, 2);
  put32(8, 2);
  dib[12] = 1;
  dib[14] = 24;
  const uint8_t px[2][6] = {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}}; // BGR
  std::memcpy(&dib[40], px[0], 6);
  std::memcpy(&dib[48], px[1], 6);
  std::vector<uint8_t> png = ClipDibToPng(dib);
  ASSERT_FALSE(png.empty());
  std::vector<uint8_t> back = ClipPngToDib(png);
  ASSERT_EQ(back.size(), dib.size());
  EXPECT_TRUE(std::equal(back.begin() + 40, back.end(), dib.begin() + 40));

  std::vector<uint8_t> cut(dib.begin(), dib.end() - 1); // pixels short by a byte
  EXPECT_TRUE(ClipDibToPng(cut).empty());
  std::vector<uint8_t> huge = dib;
  huge[4] = 0xFF, huge[5] = 0xFF, huge[6] = 0xFF, huge[7] = 0x7F; // width far past the data
  EXPECT_TRUE(ClipDibToPng(huge).empty());
  std::vector<uint8_t> rle = dib;
  rle[16] = 1; // compressed
  EXPECT_TRUE(ClipDibToPng(rle).empty());
  EXPECT_TRUE(ClipPngToDib(std::vector<uint8_t>{1, 2, 3}).empty());
}

namespace {

cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

std::vector<uint8_t> PngOfSize(int width, int height) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  std::vector<uint8_t> png;
  cairo_surface_write_to_png_stream(s, AppendPng, &png);
  cairo_surface_destroy(s);
  return png;
}

} // namespace

TEST(Clipboard, OversizedPicturesAreRefusedBeforeDecoding) {
  // Another program's PNG: the size in its header decides, however small the file.
  struct Case {
    int width, height;
    bool taken;
  } cases[] = {{16384, 1, true}, {16385, 1, false}, {1, 16385, false}};
  for (const Case& c : cases) {
    std::vector<uint8_t> png = PngOfSize(c.width, c.height);
    ASSERT_FALSE(png.empty());
    std::vector<uint8_t> dib = ClipPngToDib(png);
    EXPECT_EQ(!dib.empty(), c.taken) << c.width << " x " << c.height;
    if (c.taken) {
      EXPECT_EQ(dib[4] | dib[5] << 8, c.width);
    }
  }
  // The program's own DIB: each side within bounds, but more pixels in all than a bitmap holds.
  const uint32_t side = 8193, stride = (side + 31) / 32 * 4;
  std::vector<uint8_t> dib(40 + 8 + size_t{stride} * side, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      dib[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, side);
  put32(8, side);
  dib[12] = 1;
  dib[14] = 1;
  EXPECT_TRUE(ClipDibToPng(dib).empty());
  put32(8, 2); // the same picture two rows high is fine
  EXPECT_FALSE(ClipDibToPng(dib).empty());
}

TEST(Clipboard, EveryKindOfUncompressedDibBecomesThePictureItHolds) {
  const uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, black = 0;
  struct Case {
    const char* what;
    int32_t width, height;
    uint16_t bits;
    uint32_t compression, used;
    std::vector<uint8_t> table; // colour table (and masks), as stored
    std::vector<uint8_t> rows;  // pixel rows, as stored (bottom-up unless height < 0)
    std::vector<uint32_t> want; // from the top
  } cases[] = {
      {"1 bit", 2, 1, 1, 0, 0, {0, 0, 0, 0, 0, 0, 255, 0}, {0x80, 0, 0, 0}, {red, black}},
      {"4 bits, 3 colours",
       2,
       1,
       4,
       0,
       3,
       {0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0},
       {0x21, 0, 0, 0},
       {blue, green}},
      {"8 bits", 2, 1, 8, 0, 2, {0, 0, 255, 0, 0, 255, 0, 0}, {1, 0, 0, 0}, {green, red}},
      {"24 bits with a colour table",
       2,
       1,
       24,
       0,
       2,
       {1, 2, 3, 0, 4, 5, 6, 0},
       {0, 0, 255, 0, 255, 0, 0, 0},
       {red, green}},
      {"32 bits with masks",
       2,
       1,
       32,
       3,
       0,
       {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0},
       {255, 0, 0, 0, 0, 0, 255, 0},
       {blue, red}},
      {"24 bits top-down", 1, -2, 24, 0, 0, {}, {0, 255, 0, 0, 255, 0, 0, 0}, {green, blue}},
      {"24 bits bottom-up", 1, 2, 24, 0, 0, {}, {0, 255, 0, 0, 255, 0, 0, 0}, {blue, green}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> dib(40, 0);
    auto put32 = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i)
        dib[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, static_cast<uint32_t>(c.width));
    put32(8, static_cast<uint32_t>(c.height));
    dib[12] = 1;
    dib[14] = static_cast<uint8_t>(c.bits);
    put32(16, c.compression);
    put32(32, c.used);
    dib.insert(dib.end(), c.table.begin(), c.table.end());
    dib.insert(dib.end(), c.rows.begin(), c.rows.end());
    EXPECT_EQ(DecodePng(ClipDibToPng(dib)).pixels, c.want) << c.what;
  }
}

TEST(Clipboard, ABlockHandedOverAgainOrUnderTwoFormatsIsFreedOnce) {
  uint32_t live = MemLiveBlocks();
  auto text = [](uint32_t format) {
    MemHandle h = ClipGetData(format);
    const char* p = h ? static_cast<const char*>(MemLock(h)) : nullptr;
    std::string s = p ? p : "(gone)";
    if (p) MemUnlock(h);
    return s;
  };
  ASSERT_TRUE(ClipOpenClipboard(0));
  ClipEmptyClipboard();
  MemHandle h = Text("Smith");
  ASSERT_TRUE(ClipSetData(CF_TEXT, h));
  ASSERT_TRUE(ClipSetData(CF_TEXT, h)); // the clipboard's own block again
  EXPECT_EQ(text(CF_TEXT), "Smith");
  uint32_t mine = ClipRegisterFormat("Kinweave Name");
  ASSERT_TRUE(ClipSetData(mine, h));
  ASSERT_TRUE(ClipSetData(CF_TEXT, Text("Jones"))); // replaced, but still held as mine
  EXPECT_EQ(text(mine), "Smith");
  EXPECT_EQ(text(CF_TEXT), "Jones");
  ClipEmptyClipboard();
  ClipCloseClipboard();
  EXPECT_EQ(MemLiveBlocks(), live);
}
