// Bitmaps: colour and monochrome bitmaps made by the program, read from resources and from
// device-independent bitmap, .bmp and PNG data (every size and offset checked against the
// data), and written back as a packed DIB or a PNG file.
#include "platform/gdi_internal.h"

#include "platform/resource.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <png.h>

using namespace gdi;

namespace {

// Both limits apply together: a side may reach 16384, but then the other stops at 4096, because
// 16384 x 4096 is exactly 64 Mi pixels. At four bytes a pixel, that caps a surface at 256 MiB.
constexpr int32_t kMaxSide = 16384;
constexpr int64_t kMaxPixels = 64ll * 1024 * 1024;

// The 64-bit parameters let callers pass signed or unsigned 32-bit sizes without wrapping, and the
// side tests come first, so the product stays small.
bool SizeOk(int64_t w, int64_t h) {
  return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

// Returns a surface the caller owns, filled with opaque black, or null on failure. Readers that
// leave some pixels unwritten rely on that fill.
cairo_surface_t* NewSurface(int32_t w, int32_t h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  PixelAccess px(s);
  for (int32_t y = 0; y < h; ++y)
    std::fill_n(px.row(y), w, 0xFF000000u);
  return s;
}

// Accepts null so that a caller can pass NewSurface's result straight in. Callers give up the
// surface here and don't destroy it afterwards. The mono flag changes no storage: monochrome
// bitmaps also hold 32-bit pixels, black or white.
GdiBitmap AddBitmap(cairo_surface_t* s, bool mono) {
  if (!s) return 0;
  Object o;
  o.type = OBJ_BITMAP;
  BitmapObj b;
  b.surface = SurfaceRef(s);
  b.mono = mono;
  o.data = std::move(b);
  return AddObject(std::move(o));
}

BitmapObj* BitmapOf(GdiBitmap h) {
  Object* o = FindObject(h, OBJ_BITMAP);
  return o ? &std::get<BitmapObj>(o->data) : nullptr;
}

// Bytes are read low first, and the caller must have checked that four exist. The last byte is
// cast before the shift because as a plain int a value of 0x80 or more would run into the sign
// bit.
uint32_t U32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

int MaskShift(uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// Scales a masked field to 0..255, rounding to nearest. With mask 0x7C00 the shift is 10 and m is
// 31, so a field of 16 gives (4080 + 15) / 31 = 132. An 8-bit field comes out unchanged.
uint32_t MaskValue(uint32_t v, uint32_t mask) {
  if (!mask) return 0;
  int shift = MaskShift(mask);
  uint32_t m = mask >> shift;
  uint32_t x = (v & mask) >> shift;
  return m ? (x * 255 + m / 2) / m : 0;
}

// Reads a DIB whose header starts at data and whose pixels start at bitsOffset (0: right
// after the colour table).
GdiBitmap ReadDib(std::span<const uint8_t> data, size_t bitsOffset) {
  if (data.size() < 12) return 0;
  const uint8_t* p = data.data();
  uint32_t hs = U32(p);
  int64_t w, h;
  uint32_t bpp, compression = 0, clrUsed = 0;
  size_t entrySize;
  // The 12-byte header has 16-bit sizes and three-byte colour entries; the longer ones have 32-bit
  // sizes and four-byte entries.
  if (hs == 12) {
    w = U16(p + 4);
    h = static_cast<int16_t>(U16(p + 6));
    bpp = U16(p + 10);
    entrySize = 3;
  } else if (hs >= 40 && hs <= data.size()) {
    w = static_cast<int32_t>(U32(p + 4));
    h = static_cast<int32_t>(U32(p + 8));
    bpp = U16(p + 14);
    compression = U32(p + 16);
    clrUsed = U32(p + 32);
    entrySize = 4;
  } else {
    return 0;
  }
  if (hs > data.size()) return 0;
  // A negative height means the rows are stored top first. As h is 64 bits wide, negating even the
  // lowest 32-bit value is well defined.
  bool topDown = h < 0;
  if (topDown) h = -h;
  if (!SizeOk(w, h)) return 0;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
  if (compression != 0 && !(compression == 3 && (bpp == 16 || bpp == 32))) return 0;

  size_t pos = hs;
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bpp == 32) {
    masks[0] = 0xFF0000;
    masks[1] = 0xFF00;
    masks[2] = 0xFF;
  }
  if (compression == 3) {
    // Headers of 52 bytes or more carry the masks inside, within the size already checked. After a
    // shorter header they come as 12 separate bytes, which pos must skip to reach what follows.
    if (hs >= 52) {
      for (int i = 0; i < 3; ++i)
        masks[i] = U32(p + 40 + 4 * i);
    } else {
      if (data.size() < pos + 12) return 0;
      for (int i = 0; i < 3; ++i)
        masks[i] = U32(p + pos + 4 * i);
      pos += 12;
    }
  }
  std::vector<uint32_t> colors;
  if (bpp <= 8) {
    // A count of zero means a full table, such as 16 entries at 4 bits per pixel.
    size_t n = clrUsed ? clrUsed : (1u << bpp);
    if (n > 256) return 0;
    if (data.size() < pos + n * entrySize) return 0;
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* e = p + pos + i * entrySize;
      colors.push_back((uint32_t{e[2]} << 16) | (uint32_t{e[1]} << 8) | e[0]);
    }
    pos += n * entrySize;
    // Sizing the table to every index the depth can express keeps the pixel loop's lookups in
    // range. An 8-bit image with 16 entries gets 240 more, all black.
    colors.resize(size_t{1} << bpp, 0);
  } else if (clrUsed) {
    // Deeper pixels may still bring a table (a palette for displays with few colours); the
    // pixels follow it.
    if ((data.size() - pos) / entrySize < clrUsed) return 0;
    pos += size_t{clrUsed} * entrySize;
  }
  // An explicit offset replaces the computed position, but the masks and colours above still had
  // to be read.
  if (bitsOffset) pos = bitsOffset;
  // Rows are padded to four bytes: 5 pixels at 24 bits are 15 bytes, stored as 16.
  size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
  // Testing pos first keeps the subtraction from wrapping. The last row must have its padding too.
  if (pos > data.size() || (data.size() - pos) / stride < static_cast<size_t>(h)) return 0;

  cairo_surface_t* s = NewSurface(static_cast<int32_t>(w), static_cast<int32_t>(h));
  if (!s) return 0;
  {
    PixelAccess px(s);
    for (int64_t row = 0; row < h; ++row) {
      const uint8_t* src = p + pos + static_cast<size_t>(row) * stride;
      uint32_t* out = px.row(static_cast<int32_t>(topDown ? row : h - 1 - row));
      for (int64_t x = 0; x < w; ++x) {
        uint32_t v = 0;
        switch (bpp) {
        // The leftmost pixel is the top bit: x = 10 reads bit 5 of byte 1. At 4 bits, even x takes
        // the high half of the byte.
        case 1: v = colors[(src[x / 8] >> (7 - x % 8)) & 1]; break;
        case 4: v = colors[(src[x / 2] >> (x % 2 ? 0 : 4)) & 15]; break;
        case 8: v = colors[src[x]]; break;
        case 16: {
          uint32_t raw = U16(src + 2 * x);
          v = (MaskValue(raw, masks[0]) << 16) | (MaskValue(raw, masks[1]) << 8) |
              MaskValue(raw, masks[2]);
          break;
        }
        case 24:
          v = (uint32_t{src[3 * x + 2]} << 16) | (uint32_t{src[3 * x + 1]} << 8) | src[3 * x];
          break;
        case 32: {
          uint32_t raw = U32(src + 4 * x);
          v = (MaskValue(raw, masks[0]) << 16) | (MaskValue(raw, masks[1]) << 8) |
              MaskValue(raw, masks[2]);
          break;
        }
        }
        out[x] = 0xFF000000u | v;
      }
    }
  }
  return AddBitmap(s, false);
}

GdiBitmap ReadPng(std::span<const uint8_t> data) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data.data(), data.size())) return 0;
  if (!SizeOk(img.width, img.height)) {
    // Once the read has begun, libpng holds state of its own, so the early exits before it
    // finishes must free it.
    png_image_free(&img);
    return 0;
  }
  // The format must be set after the begin call, which fills in the image's own, and before
  // PNG_IMAGE_SIZE, which depends on it.
  img.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> buf;
  try {
    buf.resize(PNG_IMAGE_SIZE(img));
  } catch (const std::bad_alloc&) {
    png_image_free(&img);
    return 0;
  }
  png_color white{255, 255, 255};
  if (!png_image_finish_read(&img, &white, buf.data(), 0, nullptr)) {
    png_image_free(&img);
    return 0;
  }
  int32_t w = static_cast<int32_t>(img.width), h = static_cast<int32_t>(img.height);
  cairo_surface_t* s = NewSurface(w, h);
  if (!s) return 0;
  {
    PixelAccess px(s);
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* src = buf.data() + static_cast<size_t>(y) * w * 4;
      uint32_t* out = px.row(y);
      for (int32_t x = 0; x < w; ++x) {
        // Transparent parts are shown over white.
        uint32_t a = src[4 * x + 3];
        // Blends one channel over white with rounding: c = 0 at a = 128 gives (32385 + 127) / 255
        // = 127, and a = 255 returns c itself.
        auto ch = [a](uint32_t c) { return (c * a + 255 * (255 - a) + 127) / 255; };
        out[x] =
            0xFF000000u | (ch(src[4 * x + 2]) << 16) | (ch(src[4 * x + 1]) << 8) | ch(src[4 * x]);
      }
    }
  }
  return AddBitmap(s, false);
}

} // namespace

GdiBitmap GdiCreateCompatibleBitmap(GdiDC h, int32_t w, int32_t ht) {
  DC* dc = FindDC(h);
  if (!dc) return 0;
  // Tested before SizeOk, which would refuse a zero side; the caller gets a 1 x 1 monochrome
  // bitmap instead. Negative sizes still fail.
  if (w == 0 || ht == 0) return GdiCreateBitmap(1, 1, 1, 1);
  if (!SizeOk(w, ht)) return 0;
  if (dc->mono) return GdiCreateBitmap(w, ht, 1, 1);
  return AddBitmap(NewSurface(w, ht), false);
}

// The initial bits are used only for one plane of one bit. Other depths give a black colour
// bitmap, whatever bits holds.
GdiBitmap GdiCreateBitmap(int32_t w, int32_t h, uint32_t planes, uint32_t bitsPerPixel,
                          std::span<const uint8_t> bits) {
  if (!SizeOk(w, h)) return 0;
  bool mono = planes * bitsPerPixel == 1;
  cairo_surface_t* s = NewSurface(w, h);
  if (!s) return 0;
  if (mono && !bits.empty()) {
    // Rows here are padded to two bytes, not four as in a DIB, and run top first: 17 pixels take 4
    // bytes.
    size_t stride = ((static_cast<size_t>(w) + 15) / 16) * 2;
    PixelAccess px(s);
    // Stops at the first row that bits doesn't hold completely, leaving the remaining rows black.
    for (int32_t y = 0; y < h && (static_cast<size_t>(y) + 1) * stride <= bits.size(); ++y) {
      const uint8_t* src = bits.data() + static_cast<size_t>(y) * stride;
      for (int32_t x = 0; x < w; ++x)
        px.row(y)[x] = ((src[x / 8] >> (7 - x % 8)) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
    }
  }
  return AddBitmap(s, mono);
}

WinSize GdiGetBitmapSize(GdiBitmap h) {
  BitmapObj* b = BitmapOf(h);
  if (!b) return {0, 0};
  return {cairo_image_surface_get_width(b->surface.s),
          cairo_image_surface_get_height(b->surface.s)};
}

bool GdiBitmapIsMonochrome(GdiBitmap h) {
  BitmapObj* b = BitmapOf(h);
  return b && b->mono;
}

// Hands out the bitmap's own surface without adding a reference, so drawing on it changes the
// bitmap.
cairo_surface_t* GdiGetBitmapSurface(GdiBitmap h) {
  BitmapObj* b = BitmapOf(h);
  return b ? b->surface.s : nullptr;
}

GdiBitmap GdiCreateBitmapFromSurface(cairo_surface_t* surface) {
  PixelAccess in(surface);
  if (!in.ok() || !SizeOk(in.width(), in.height())) return 0;
  cairo_surface_t* s = NewSurface(in.width(), in.height());
  if (!s) return 0;
  {
    PixelAccess out(s);
    for (int32_t y = 0; y < in.height(); ++y)
      for (int32_t x = 0; x < in.width(); ++x)
        out.row(y)[x] = 0xFF000000u | in.row(y)[x];
  }
  return AddBitmap(s, false);
}

// An empty span fails ReadDib's first size test and so gives 0.
GdiBitmap GdiLoadBitmap(uint16_t resourceId) {
  return GdiCreateBitmapFromDib(ResFindRaw(RT_BITMAP, resourceId));
}

GdiBitmap GdiCreateBitmapFromDib(std::span<const uint8_t> dib) {
  return ReadDib(dib, 0);
}

GdiBitmap GdiCreateBitmapFromImageFile(std::span<const uint8_t> data) {
  static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data.size() >= 8 && std::equal(kPng, kPng + 8, data.begin())) return ReadPng(data);
  if (data.size() >= 14 && data[0] == 'B' && data[1] == 'M') {
    // This offset counts from the start of the file, while ReadDib sees the data after the 14-byte
    // file header. An offset of 54 becomes 40; one of exactly 14 becomes 0, which ReadDib takes as
    // "after the colour table".
    uint32_t off = U32(data.data() + 10);
    if (off < 14 || off > data.size()) return 0;
    return ReadDib(data.subspan(14), off - 14);
  }
  return 0;
}

// Writes 24-bit rows for monochrome bitmaps too. Fields left at zero, compression and colour count
// among them, mean plain pixels with no table, so ReadDib can read the result back.
std::vector<uint8_t> GdiBitmapToDib(GdiBitmap h) {
  BitmapObj* b = BitmapOf(h);
  if (!b) return {};
  PixelAccess px(b->surface.s);
  if (!px.ok()) return {};
  int32_t w = px.width(), ht = px.height();
  size_t stride = ((static_cast<size_t>(w) * 24 + 31) / 32) * 4;
  std::vector<uint8_t> out(40 + stride * ht, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, static_cast<uint32_t>(w));
  put32(8, static_cast<uint32_t>(ht));
  out[12] = 1;
  out[14] = 24;
  put32(20, static_cast<uint32_t>(stride * ht));
  put32(24, 3780); // 96 pixels per inch
  put32(28, 3780);
  for (int32_t y = 0; y < ht; ++y) {
    // The height is written as positive, so the rows go bottom first: surface row 0 lands last.
    // Padding bytes keep the zeros from the vector's construction.
    uint8_t* dst = out.data() + 40 + static_cast<size_t>(ht - 1 - y) * stride;
    for (int32_t x = 0; x < w; ++x) {
      uint32_t v = px.row(y)[x];
      dst[3 * x] = static_cast<uint8_t>(v);
      dst[3 * x + 1] = static_cast<uint8_t>(v >> 8);
      dst[3 * x + 2] = static_cast<uint8_t>(v >> 16);
    }
  }
  return out;
}

bool GdiSaveBitmapPng(GdiBitmap h, const std::string& path) {
  BitmapObj* b = BitmapOf(h);
  return b && GdiSaveSurfacePng(b->surface.s, path.c_str());
}
