// Packed DIB <-> PNG for pictures shared with the desktop. Every size read from the DIB is
// checked against the bytes there before any pixel is read, and a picture of either kind larger
// than the program's bitmaps may be is refused.
#include "platform/clipboard_image.h"

#include <cairo.h>

#include <cstring>

namespace {

uint32_t U32(std::span<const uint8_t> d, size_t at) {
  return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 |
         uint32_t(d[at + 3]) << 24;
}
uint16_t U16(std::span<const uint8_t> d, size_t at) {
  return static_cast<uint16_t>(d[at] | d[at + 1] << 8);
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i)
    v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// A small compressed PNG from another program can declare a huge picture: its size is read
// from the header before any pixel memory is taken.
constexpr uint32_t kMaxSide = 16384;
constexpr uint64_t kMaxPixels = uint64_t{64} * 1024 * 1024;

bool SizeOk(uint32_t width, uint32_t height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
         uint64_t{width} * height <= kMaxPixels;
}

uint32_t U32BigEndian(std::span<const uint8_t> d, size_t at) {
  return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 |
         uint32_t(d[at + 3]);
}

// The size in the PNG's header chunk, which comes first after the signature.
bool PngSizeOk(std::span<const uint8_t> png) {
  static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 24 || std::memcmp(png.data(), kSignature, sizeof kSignature) != 0 ||
      std::memcmp(png.data() + 12, "IHDR", 4) != 0)
    return false;
  return SizeOk(U32BigEndian(png, 16), U32BigEndian(png, 20));
}

struct Reader {
  std::span<const uint8_t> data;
  size_t at = 0;
};

cairo_status_t Read(void* closure, unsigned char* data, unsigned int length) {
  auto* r = static_cast<Reader*>(closure);
  if (r->data.size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, r->data.data() + r->at, length);
  r->at += length;
  return CAIRO_STATUS_SUCCESS;
}

} // namespace

std::vector<uint8_t> ClipDibToPng(std::span<const uint8_t> dib) {
  if (dib.size() < 40) return {};
  uint32_t headerSize = U32(dib, 0);
  int32_t width = static_cast<int32_t>(U32(dib, 4));
  int32_t height = static_cast<int32_t>(U32(dib, 8));
  uint16_t bits = U16(dib, 14);
  uint32_t compression = U32(dib, 16);
  uint32_t used = U32(dib, 32);
  if (headerSize < 40 || headerSize > dib.size() || width <= 0 || height == 0 ||
      height < -static_cast<int32_t>(kMaxSide) ||
      !SizeOk(static_cast<uint32_t>(width), static_cast<uint32_t>(height < 0 ? -height : height)))
    return {};
  bool bitfields = compression == 3 && (bits == 16 || bits == 32);
  if (compression != 0 && !bitfields) return {};
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return {};
  bool topDown = height < 0;
  int32_t rows = topDown ? -height : height;
  // A true-colour DIB may still carry a colour table (biClrUsed entries) before its pixels.
  size_t paletteCount = bits <= 8 ? (used ? used : (1u << bits)) : used;
  if (paletteCount > 256) return {};
  size_t palette = headerSize + (bitfields && headerSize == 40 ? 12 : 0);
  size_t pixels = palette + paletteCount * 4;
  size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  if (pixels > dib.size() || (dib.size() - pixels) / stride < static_cast<size_t>(rows)) return {};

  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, rows);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return {};
  }
  uint8_t* out = cairo_image_surface_get_data(s);
  int outStride = cairo_image_surface_get_stride(s);
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* row =
        dib.data() + pixels + stride * static_cast<size_t>(topDown ? y : rows - 1 - y);
    auto* dst = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * outStride);
    for (int32_t x = 0; x < width; ++x) {
      uint8_t b, g, r;
      if (bits >= 24) {
        const uint8_t* p = row + static_cast<size_t>(x) * (bits / 8);
        b = p[0], g = p[1], r = p[2];
      } else {
        int32_t perByte = 8 / bits;
        uint8_t byte = row[x / perByte];
        int shift = 8 - bits * (x % perByte + 1);
        size_t index = (byte >> shift) & ((1u << bits) - 1);
        if (index >= paletteCount) index = 0;
        const uint8_t* q = dib.data() + palette + index * 4;
        b = q[0], g = q[1], r = q[2];
      }
      dst[x] = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    }
  }
  cairo_surface_mark_dirty(s);
  std::vector<uint8_t> png;
  cairo_surface_write_to_png_stream(s, Append, &png);
  cairo_surface_destroy(s);
  return png;
}

std::vector<uint8_t> ClipPngToDib(std::span<const uint8_t> png) {
  if (!PngSizeOk(png)) return {};
  Reader reader{png, 0};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(Read, &reader);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return {};
  }
  cairo_surface_t* rgb = cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
  if (cairo_surface_status(rgb) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(rgb);
    cairo_surface_destroy(s);
    return {};
  }
  cairo_t* cr = cairo_create(rgb);
  cairo_set_source_rgb(cr, 1, 1, 1); // transparent parts become white
  cairo_paint(cr);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  cairo_surface_flush(rgb);
  int32_t w = cairo_image_surface_get_width(rgb), h = cairo_image_surface_get_height(rgb);
  size_t stride = ((static_cast<size_t>(w) * 24 + 31) / 32) * 4;
  std::vector<uint8_t> dib;
  dib.reserve(40 + stride * static_cast<size_t>(h));
  Put32(dib, 40);
  Put32(dib, static_cast<uint32_t>(w));
  Put32(dib, static_cast<uint32_t>(h));
  Put16(dib, 1);
  Put16(dib, 24);
  Put32(dib, 0);
  Put32(dib, static_cast<uint32_t>(stride * static_cast<size_t>(h)));
  Put32(dib, 3780); // 96 pixels per inch
  Put32(dib, 3780);
  Put32(dib, 0);
  Put32(dib, 0);
  const uint8_t* src = cairo_image_surface_get_data(rgb);
  int srcStride = cairo_image_surface_get_stride(rgb);
  for (int32_t y = h - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * srcStride);
    size_t start = dib.size();
    for (int32_t x = 0; x < w; ++x) {
      dib.push_back(static_cast<uint8_t>(row[x]));
      dib.push_back(static_cast<uint8_t>(row[x] >> 8));
      dib.push_back(static_cast<uint8_t>(row[x] >> 16));
    }
    dib.resize(start + stride, 0);
  }
  cairo_surface_destroy(rgb);
  return dib;
}
