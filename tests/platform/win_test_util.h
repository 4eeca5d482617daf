// A window class that records what it receives, a fixture that starts every test from an
// empty window system, a paint that fills one block straight onto a window's surface, and
// readers of pixels from surfaces and PNG bytes.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/gdi_surface.h"
#include "platform/win.h"

struct RecordedMsg {
  WinHandle hwnd;
  uint32_t msg;
  WParam wParam;
  LParam lParam;
};

inline std::vector<RecordedMsg>& Recorded() {
  static std::vector<RecordedMsg> log;
  return log;
}

// Messages the recorder ignores because every window gets them all the time.
inline bool Noise(uint32_t m) {
  return m == WM_SETCURSOR || m == WM_NCHITTEST || m == WM_NCPAINT || m == WM_PARENTNOTIFY;
}

inline LResult RecorderProc(WinHandle h, uint32_t m, WParam wp, LParam lp) {
  if (!Noise(m)) Recorded().push_back(RecordedMsg{h, m, wp, lp});
  return WinDefProc(h, m, wp, lp);
}

inline void RegisterRecorder(const char* name, uint32_t style) {
  WinClass c{};
  c.style = style;
  c.proc = RecorderProc;
  c.windowExtra = 16;
  c.className = name;
  WinRegisterClass(c); // a second registration fails harmlessly
}

// Answers a WM_PAINT of h by filling the block (client coordinates) in the colour r, g, b
// (0 to 1 each).
inline void PaintBlock(WinHandle h, WinRect block, double r, double g, double b) {
  WinPaintStruct ps;
  WinBeginPaint(h, &ps);
  WinRect at;
  cairo_surface_t* s = WinGetSurface(h, &at);
  cairo_t* cr = cairo_create(s);
  cairo_rectangle(cr, at.left + block.left, at.top + block.top, block.right - block.left,
                  block.bottom - block.top);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_fill(cr);
  cairo_destroy(cr);
  WinEndPaint(h, &ps);
}

// The colour (0xRRGGBB) of a pixel of an image surface.
inline uint32_t PixelAt(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  const uint8_t* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

// A PNG decoded: its size and its colours (0xRRGGBB) row by row from the top; all empty when
// the bytes do not decode.
struct PngImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

inline PngImage DecodePng(const std::vector<uint8_t>& png) {
  struct Reader {
    const std::vector<uint8_t>* data;
    size_t at;
    static cairo_status_t Read(void* closure, unsigned char* out, unsigned int length) {
      auto* r = static_cast<Reader*>(closure);
      if (r->data->size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
      std::memcpy(out, r->data->data() + r->at, length);
      r->at += length;
      return CAIRO_STATUS_SUCCESS;
    }
  } reader{&png, 0};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(Reader::Read, &reader);
  PngImage image;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    image.width = cairo_image_surface_get_width(s);
    image.height = cairo_image_surface_get_height(s);
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        image.pixels.push_back(PixelAt(s, x, y));
  }
  cairo_surface_destroy(s);
  return image;
}

inline std::vector<uint32_t> RecordedFor(WinHandle h) {
  std::vector<uint32_t> out;
  for (const RecordedMsg& r : Recorded())
    if (r.hwnd == h) out.push_back(r.msg);
  return out;
}

class WinFixture : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    RegisterRecorder("TestRecorder", 0);
    RegisterRecorder("TestRecorderDbl", CS_DBLCLKS);
    Recorded().clear();
  }
  void TearDown() override {
    WinTestReset();
    Recorded().clear();
  }
  WinHandle Top(int32_t x = 100, int32_t y = 100, int32_t w = 200, int32_t h = 150,
                const char* cls = "TestRecorder") {
    return WinCreate(0, cls, "top", WS_POPUP | WS_VISIBLE, x, y, w, h, 0, 0, 0);
  }
  WinHandle Child(WinHandle parent, uint32_t id, WinRect r, const char* cls = "TestRecorder",
                  uint32_t style = 0) {
    return WinCreate(0, cls, "", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                     r.bottom - r.top, parent, id, 0);
  }
  // Dispatches everything waiting, paints included.
  static void Drain() {
    WinMsg m;
    while (WinPeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
      WinTranslateMessage(&m);
      WinDispatchMessage(&m);
    }
  }
};

// Saves as a PNG what the top-level windows (bottom first) show where they stand on the
// screen, over a plain desktop colour: a dialog with a popup open over it, say.
inline bool WinTestSaveScreenPng(std::initializer_list<WinHandle> tops, const std::string& path) {
  if (tops.size() == 0) return false;
  WinRect u{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (WinHandle w : tops) {
    WinUpdate(w);
    WinRect r;
    WinGetWindowRect(w, &r);
    u = WinRect{std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
                std::max(u.bottom, r.bottom)};
  }
  cairo_surface_t* shot =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, u.right - u.left, u.bottom - u.top);
  cairo_t* cr = cairo_create(shot);
  cairo_set_source_rgb(cr, 0.25, 0.4, 0.5);
  cairo_paint(cr);
  for (WinHandle w : tops) {
    WinRect r, on;
    WinGetWindowRect(w, &r);
    cairo_surface_t* s = WinGetSurface(w, &on);
    if (!s) continue;
    cairo_surface_flush(s);
    cairo_set_source_surface(cr, s, r.left - u.left - on.left, r.top - u.top - on.top);
    cairo_rectangle(cr, r.left - u.left, r.top - u.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  bool ok = GdiSaveSurfacePng(shot, path.c_str());
  cairo_surface_destroy(shot);
  return ok;
}
