// A window class that records what it receives, a fixture that starts every test from an
// empty window system, and a paint that fills one block straight onto a window's surface.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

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
