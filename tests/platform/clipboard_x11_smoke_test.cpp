// Under a real X server: text put on the clipboard reaches another X client as UTF-8, and
// text another client offers arrives as Windows-1252.
#include <gtest/gtest.h>

// Xlib's macros come after the test framework, whose names they would replace.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/clipboard.h"
#include "platform/memory.h"
#include "platform/win.h"

namespace {

bool OnX11() {
  const char* backend = std::getenv("KW_BACKEND");
  const char* display = std::getenv("DISPLAY");
  return backend && std::strcmp(backend, "x11") == 0 && display && *display &&
         !WinBackendIsHeadless();
}

} // namespace

TEST(X11Smoke, ClipboardTextCrossesToOtherPrograms) {
  if (!OnX11()) GTEST_SKIP() << "needs KW_BACKEND=x11 and a display";
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  Atom clipboard = XInternAtom(other, "CLIPBOARD", False);
  Atom utf8 = XInternAtom(other, "UTF8_STRING", False);
  Atom prop = XInternAtom(other, "OTHER_SEL", False);
  Window win = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);

  // The program copies; the other client pastes.
  const char text[] = "M\xFCller";
  MemHandle h = MemAlloc(sizeof text);
  std::memcpy(MemLock(h), text, sizeof text);
  MemUnlock(h);
  ASSERT_TRUE(ClipOpenClipboard(0));
  ClipEmptyClipboard();
  ASSERT_TRUE(ClipSetData(CF_TEXT, h));
  ClipCloseClipboard();
  XConvertSelection(other, clipboard, utf8, prop, win, CurrentTime);
  XFlush(other);
  XEvent e;
  bool got = false;
  for (int i = 0; i < 200 && !got; ++i) {
    WinMsg m;
    WinPeekMessage(&m, 0, 0, 0, PM_NOREMOVE); // lets the program answer the request
    got = XCheckTypedWindowEvent(other, win, SelectionNotify, &e);
    if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(got);
  ASSERT_NE(e.xselection.property, static_cast<Atom>(None));
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  XGetWindowProperty(other, win, prop, 0, 1024, True, AnyPropertyType, &type, &format, &n, &after,
                     &data);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), n), "M\xC3\xBCller");
  XFree(data);

  // The other client copies; the program pastes. The other side answers on its own thread.
  XSetSelectionOwner(other, clipboard, win, CurrentTime);
  XFlush(other);
  std::atomic<bool> stop{false};
  std::thread owner([&] {
    while (!stop) {
      XEvent r;
      if (!XCheckTypedWindowEvent(other, win, SelectionRequest, &r)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      XSelectionEvent reply{};
      reply.type = SelectionNotify;
      reply.requestor = r.xselectionrequest.requestor;
      reply.selection = r.xselectionrequest.selection;
      reply.target = r.xselectionrequest.target;
      reply.time = r.xselectionrequest.time;
      reply.property = None;
      if (r.xselectionrequest.target == utf8) {
        const char offer[] = "Caf\xC3\xA9 \xE2\x82\xAC";
        XChangeProperty(other, reply.requestor, r.xselectionrequest.property, utf8, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(offer),
                        sizeof offer - 1);
        reply.property = r.xselectionrequest.property;
      }
      XSendEvent(other, reply.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
      XFlush(other);
    }
  });
  // The program learns that it lost the selection before it asks.
  for (int i = 0; i < 20; ++i) {
    WinMsg m;
    WinPeekMessage(&m, 0, 0, 0, PM_NOREMOVE);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(ClipOpenClipboard(0));
  MemHandle pasted = ClipGetData(CF_TEXT);
  std::string got8 = pasted ? static_cast<const char*>(MemLock(pasted)) : "";
  if (pasted) MemUnlock(pasted);
  ClipCloseClipboard();
  stop = true;
  owner.join();
  EXPECT_EQ(got8, "Caf\xE9 \x80");
  XDestroyWindow(other, win);
  XCloseDisplay(other);
}
