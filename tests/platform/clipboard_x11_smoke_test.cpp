// Under a real X server: text put on the clipboard reaches another X client as UTF-8 and
// pictures as PNG; text another client offers arrives as Windows-1252, from the answer to the
// request the program made and no other.
#include <gtest/gtest.h>

// Xlib's macros come after the test framework, whose names they would replace.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/clipboard.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/win.h"
#include "tests/platform/win_test_util.h"

namespace {

bool OnX11() {
  const char* backend = std::getenv("KW_BACKEND");
  const char* display = std::getenv("DISPLAY");
  return backend && std::strcmp(backend, "x11") == 0 && display && *display &&
         !WinBackendIsHeadless();
}

// Asks the CLIPBOARD owner for a target on behalf of another client, letting the program
// answer in between.
std::vector<uint8_t> AskOwner(Display* other, Window win, const char* targetName) {
  Atom target = XInternAtom(other, targetName, False);
  Atom prop = XInternAtom(other, "OTHER_SEL", False);
  XConvertSelection(other, XInternAtom(other, "CLIPBOARD", False), target, prop, win, CurrentTime);
  XFlush(other);
  XEvent e;
  bool got = false;
  for (int i = 0; i < 200 && !got; ++i) {
    WinMsg m;
    WinPeekMessage(&m, 0, 0, 0, PM_NOREMOVE);
    got = XCheckTypedWindowEvent(other, win, SelectionNotify, &e);
    if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::vector<uint8_t> out;
  if (!got || e.xselection.property == None) return out;
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  XGetWindowProperty(other, win, prop, 0, 1 << 20, True, AnyPropertyType, &type, &format, &n,
                     &after, &data);
  if (data) {
    size_t bytes = format == 32 ? n * sizeof(long) : n;
    out.assign(data, data + bytes);
    XFree(data);
  }
  return out;
}

// Tells the requestor its answer is in the property (None: refused), as a selection owner does.
void SendNotify(Display* d, const XSelectionRequestEvent& r, Atom target, Atom property) {
  XSelectionEvent n{};
  n.type = SelectionNotify;
  n.requestor = r.requestor;
  n.selection = r.selection;
  n.target = target;
  n.property = property;
  n.time = r.time;
  XSendEvent(d, r.requestor, False, 0, reinterpret_cast<XEvent*>(&n));
  XFlush(d);
}

void PutUtf8(Display* d, const XSelectionRequestEvent& r, const char* bytes) {
  XChangeProperty(d, r.requestor, r.property, XInternAtom(d, "UTF8_STRING", False), 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(bytes),
                  static_cast<int>(std::strlen(bytes)));
}

// The other client as CLIPBOARD owner: answers each request on its own thread until stopped.
template <class Answer>
std::thread AnswerRequests(Display* d, Window win, std::atomic<bool>& stop, Answer answer) {
  return std::thread([d, win, &stop, answer] {
    while (!stop) {
      XEvent r;
      if (!XCheckTypedWindowEvent(d, win, SelectionRequest, &r)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      answer(r.xselectionrequest);
    }
  });
}

// Lets the program learn that another client took the selection, then pastes that client's
// text as CF_TEXT.
std::string PasteAfterTakeover() {
  for (int i = 0; i < 20; ++i) {
    WinMsg m;
    WinPeekMessage(&m, 0, 0, 0, PM_NOREMOVE);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!ClipOpenClipboard(0)) return "(the clipboard would not open)";
  MemHandle pasted = ClipGetData(CF_TEXT);
  std::string text = pasted ? static_cast<const char*>(MemLock(pasted)) : "";
  if (pasted) MemUnlock(pasted);
  ClipCloseClipboard();
  return text;
}

} // namespace

TEST(X11Smoke, ClipboardPictureGoesOutAsPng) {
  if (!OnX11()) GTEST_SKIP() << "needs KW_BACKEND=x11 and a display";
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  Window win = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
  // A 3 x 1 bottom-up 24-bit DIB: blue, green, red.
  std::vector<uint8_t> dib(40 + 12, 0);
  dib[0] = 40, dib[4] = 3, dib[8] = 1, dib[12] = 1, dib[14] = 24;
  const uint8_t px[] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
  std::memcpy(&dib[40], px, sizeof px);
  MemHandle h = MemAlloc(static_cast<uint32_t>(dib.size()));
  std::memcpy(MemLock(h), dib.data(), dib.size());
  MemUnlock(h);
  ASSERT_TRUE(ClipOpenClipboard(0));
  ClipEmptyClipboard();
  ASSERT_TRUE(ClipSetData(CF_DIB, h));
  ClipCloseClipboard();
  std::vector<uint8_t> targets = AskOwner(other, win, "TARGETS");
  const Atom* list = reinterpret_cast<const Atom*>(targets.data());
  Atom png = XInternAtom(other, "image/png", False);
  EXPECT_NE(std::find(list, list + targets.size() / sizeof(Atom), png),
            list + targets.size() / sizeof(Atom));
  std::vector<uint8_t> bytes = AskOwner(other, win, "image/png");
  PngImage image = DecodePng(bytes);
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 1);
  EXPECT_EQ(image.pixels[0], 0x0000FFu);
  EXPECT_EQ(image.pixels[2], 0xFF0000u);
  // Emptied, the program offers nothing any more.
  ASSERT_TRUE(ClipOpenClipboard(0));
  ClipEmptyClipboard();
  ClipCloseClipboard();
  EXPECT_EQ(XGetSelectionOwner(other, XInternAtom(other, "CLIPBOARD", False)),
            static_cast<Window>(None));
  XDestroyWindow(other, win);
  XCloseDisplay(other);
}

// A drawing put on the clipboard as an EMF is offered as one; the program's own stored form is not.
TEST(X11Smoke, ClipboardDrawingGoesOutAsEmf) {
  if (!OnX11()) GTEST_SKIP() << "needs KW_BACKEND=x11 and a display";
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  Window win = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
  GdiDC dc = GdiCreateEnhMetaFile(0, nullptr, "");
  GdiRectangle(dc, 1, 1, 20, 10);
  GdiMetafile mf = GdiCloseEnhMetaFile(dc);
  auto offer = [&](const std::vector<uint8_t>& bytes) {
    MemHandle h = MemAlloc(static_cast<uint32_t>(bytes.size()));
    std::memcpy(MemLock(h), bytes.data(), bytes.size());
    MemUnlock(h);
    ASSERT_TRUE(ClipOpenClipboard(0));
    ClipEmptyClipboard();
    ASSERT_TRUE(ClipSetData(CF_ENHMETAFILE, h));
    ClipCloseClipboard();
  };
  const std::vector<uint8_t> emf = GdiGetEnhMetaFileEmf(mf);
  offer(emf);
  std::vector<uint8_t> targets = AskOwner(other, win, "TARGETS");
  const Atom* list = reinterpret_cast<const Atom*>(targets.data());
  const size_t n = targets.size() / sizeof(Atom);
  for (const char* name : {"image/emf", "image/x-emf"})
    EXPECT_NE(std::find(list, list + n, XInternAtom(other, name, False)), list + n) << name;
  EXPECT_EQ(AskOwner(other, win, "image/x-emf"), emf);
  offer(GdiGetEnhMetaFileBits(mf));
  EXPECT_TRUE(AskOwner(other, win, "image/emf").empty());
  GdiDeleteEnhMetaFile(mf);
  ASSERT_TRUE(ClipOpenClipboard(0));
  ClipEmptyClipboard();
  ClipCloseClipboard();
  XDestroyWindow(other, win);
  XCloseDisplay(other);
}

TEST(X11Smoke, ClipboardTextCrossesToOtherPrograms) {
  if (!OnX11()) GTEST_SKIP() << "needs KW_BACKEND=x11 and a display";
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  Atom clipboard = XInternAtom(other, "CLIPBOARD", False);
  Atom utf8 = XInternAtom(other, "UTF8_STRING", False);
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
  std::vector<uint8_t> copied = AskOwner(other, win, "UTF8_STRING");
  ASSERT_EQ(std::string(copied.begin(), copied.end()), "M\xC3\xBCller");

  // The other client copies; the program pastes. The other side answers on its own thread.
  XSetSelectionOwner(other, clipboard, win, CurrentTime);
  XFlush(other);
  std::atomic<bool> stop{false};
  std::thread owner = AnswerRequests(other, win, stop, [&](const XSelectionRequestEvent& r) {
    if (r.target != utf8) return SendNotify(other, r, r.target, None);
    PutUtf8(other, r, "Caf\xC3\xA9 \xE2\x82\xAC");
    SendNotify(other, r, r.target, r.property);
  });
  std::string got8 = PasteAfterTakeover();
  stop = true;
  owner.join();
  EXPECT_EQ(got8, "Caf\xE9 \x80");
  XDestroyWindow(other, win);
  XCloseDisplay(other);
}

TEST(X11Smoke, ClipboardFetchTakesOnlyTheAnswerToItsOwnRequest) {
  if (!OnX11()) GTEST_SKIP() << "needs KW_BACKEND=x11 and a display";
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  Atom clipboard = XInternAtom(other, "CLIPBOARD", False);
  Atom targets = XInternAtom(other, "TARGETS", False);
  Window win = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(other, clipboard, win, CurrentTime);
  XFlush(other);
  // Before its answer the other side delivers a late one to some earlier request, with other
  // bytes in the property.
  std::atomic<bool> stop{false};
  std::thread owner = AnswerRequests(other, win, stop, [&](const XSelectionRequestEvent& r) {
    PutUtf8(other, r, "stale");
    SendNotify(other, r, targets, r.property);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    PutUtf8(other, r, "Fresh");
    SendNotify(other, r, r.target, r.property);
  });
  std::string got = PasteAfterTakeover();
  stop = true;
  owner.join();
  EXPECT_EQ(got, "Fresh");
  XDestroyWindow(other, win);
  XCloseDisplay(other);
}
