// Small surfaces for drawing tests, and their pixels as pictures of one letter per pixel.
#pragma once

#include "platform/gdi.h"
#include "platform/gdi_surface.h"

#include <cairo.h>
#include <map>
#include <string>
#include <vector>

class TestSurface {
public:
  TestSurface(int w, int h, GdiColor fill = GdiRgb(255, 255, 255))
      : s_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)) {
    dc_ = GdiCreateDCForSurface(s_, 0, 0, {});
    WinRect all{0, 0, w, h};
    GdiBrush b = GdiCreateSolidBrush(fill);
    GdiFillRect(dc_, all, b);
    GdiDeleteObject(b);
  }
  ~TestSurface() {
    GdiDeleteDC(dc_);
    cairo_surface_destroy(s_);
  }
  TestSurface(const TestSurface&) = delete;
  TestSurface& operator=(const TestSurface&) = delete;

  GdiDC dc() const { return dc_; }
  cairo_surface_t* surface() const { return s_; }
  int width() const { return cairo_image_surface_get_width(s_); }
  int height() const { return cairo_image_surface_get_height(s_); }

  // 0x00BBGGRR of a pixel, read straight from the surface.
  GdiColor At(int x, int y) const {
    cairo_surface_flush(s_);
    const uint8_t* d = cairo_image_surface_get_data(s_);
    uint32_t p = reinterpret_cast<const uint32_t*>(d + y * cairo_image_surface_get_stride(s_))[x];
    return GdiRgb((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  std::vector<GdiColor> Pixels() const {
    std::vector<GdiColor> out;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x)
        out.push_back(At(x, y));
    return out;
  }
  // One row per line, one letter per pixel by the legend; '?' for other colours.
  std::vector<std::string> Picture(const std::map<GdiColor, char>& legend) const {
    std::vector<std::string> rows;
    for (int y = 0; y < height(); ++y) {
      std::string r;
      for (int x = 0; x < width(); ++x) {
        auto it = legend.find(At(x, y));
        r += it == legend.end() ? '?' : it->second;
      }
      rows.push_back(r);
    }
    return rows;
  }
  // Fills the surface with a fixed pattern of many colours.
  void Scramble() {
    cairo_surface_flush(s_);
    uint8_t* d = cairo_image_surface_get_data(s_);
    uint32_t v = 12345;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) {
        v = v * 1103515245u + 12345u;
        reinterpret_cast<uint32_t*>(d + y * cairo_image_surface_get_stride(s_))[x] =
            0xFF000000u | (v >> 8);
      }
    cairo_surface_mark_dirty(s_);
  }

private:
  cairo_surface_t* s_;
  GdiDC dc_;
};

constexpr GdiColor kWhite = GdiRgb(255, 255, 255);
constexpr GdiColor kBlack = GdiRgb(0, 0, 0);
inline const std::map<GdiColor, char> kBW = {{kWhite, '.'}, {kBlack, '#'}};
