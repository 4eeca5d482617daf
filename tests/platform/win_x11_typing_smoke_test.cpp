// Typing under a real X server (KW_BACKEND=x11): a dead acute followed by e types "é" through
// the X input method where one opens (the library's own reads the locale's compose table, so
// one opens under Xvfb too); without one the keys are translated as they are. A character
// that Windows-1252 has no place for types nothing and beeps.
#include <gtest/gtest.h>

// Xlib's macros come after the test framework, whose names they would replace.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/os_system.h"
#include "platform/win.h"

namespace {

std::vector<WinMsg> gTyped;

LResult TypingProc(WinHandle h, uint32_t m, WParam wp, LParam lp) {
  if (m == WM_KEYDOWN || m == WM_CHAR) gTyped.push_back(WinMsg{h, m, wp, lp, 0, {0, 0}});
  return WinDefProc(h, m, wp, lp);
}

bool NoX11() {
  const char* backend = std::getenv("KW_BACKEND");
  return !backend || std::strcmp(backend, "x11") != 0 || WinBackendIsHeadless();
}

Window FindByTitle(Display* d, const char* title) {
  Window root, parent, *kids = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &kids, &n)) return 0;
  for (unsigned i = 0; i < n && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(d, kids[i], &name) && name) {
      if (std::strcmp(name, title) == 0) found = kids[i];
      XFree(name);
    }
  }
  if (kids) XFree(kids);
  return found;
}

void Pump(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    WinMsg m;
    while (WinPeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
      WinTranslateMessage(&m);
      WinDispatchMessage(&m);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Two key codes no key uses, for the symbols the test types.
std::vector<int> SpareKeycodes(Display* d, size_t want) {
  int minCode = 0, maxCode = 0, perCode = 0;
  XDisplayKeycodes(d, &minCode, &maxCode);
  KeySym* map =
      XGetKeyboardMapping(d, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
  std::vector<int> spare;
  for (int k = maxCode; k >= minCode && spare.size() < want; --k) {
    bool unused = true;
    for (int j = 0; j < perCode; ++j)
      unused = unused && map[(k - minCode) * perCode + j] == NoSymbol;
    if (unused) spare.push_back(k);
  }
  XFree(map);
  return spare;
}

void SendKey(Display* d, Window xw, int type, unsigned keycode) {
  XEvent e{};
  e.xkey.type = type;
  e.xkey.display = d;
  e.xkey.window = xw;
  e.xkey.root = DefaultRootWindow(d);
  e.xkey.keycode = keycode;
  e.xkey.same_screen = True;
  XSendEvent(d, xw, False, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
}

// Whether an input method opens here, as the back end opens one.
bool InputMethodOpens(Display* d) {
  std::string saved = std::setlocale(LC_CTYPE, nullptr);
  bool supported = false;
  for (const char* name : {"", "C.UTF-8"}) {
    const char* set = std::setlocale(LC_CTYPE, name);
    if (set && std::string(set) != "C" && std::string(set) != "POSIX" && XSupportsLocale()) {
      supported = true;
      break;
    }
  }
  XIM im = nullptr;
  if (supported && XSetLocaleModifiers("")) im = XOpenIM(d, nullptr, nullptr, nullptr);
  if (supported && !im && XSetLocaleModifiers("@im=none"))
    im = XOpenIM(d, nullptr, nullptr, nullptr);
  std::setlocale(LC_CTYPE, saved.c_str());
  if (im) XCloseIM(im);
  return im != nullptr;
}

std::vector<WParam> CharsTyped() {
  std::vector<WParam> chars;
  for (const WinMsg& m : gTyped)
    if (m.message == WM_CHAR) chars.push_back(m.wParam);
  return chars;
}

} // namespace

TEST(X11SmokeTyping, DeadKeysComposeAndCharactersOutsideTheCodePageBeep) {
  if (NoX11()) GTEST_SKIP() << "needs KW_BACKEND=x11 and a display";
  WinTestReset();
  WinClass c{};
  c.proc = TypingProc;
  c.className = "SmokeTyping";
  WinRegisterClass(c);
  WinHandle w = WinCreate(0, "SmokeTyping", "Kinweave typing", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                          100, 100, 200, 100, 0, 0, 0);
  WinSetFocus(w);
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  Window xw = 0;
  for (int i = 0; i < 200 && !xw; ++i) {
    Pump(1);
    xw = FindByTitle(other, "Kinweave typing");
  }
  ASSERT_NE(xw, 0u);
  std::vector<int> spare = SpareKeycodes(other, 2);
  ASSERT_EQ(spare.size(), 2u);
  KeySym dead[] = {XK_dead_acute, XK_dead_acute};
  XChangeKeyboardMapping(other, spare[0], 2, dead, 1);
  KeySym zhe[] = {0x1000416, 0x1000416};
  XChangeKeyboardMapping(other, spare[1], 2, zhe, 1);
  XSync(other, False);
  Pump(5); // the mapping change reaches the program's connection
  unsigned e = XKeysymToKeycode(other, XK_e);
  ASSERT_NE(e, 0u);

  bool method = InputMethodOpens(other);
  gTyped.clear();
  SendKey(other, xw, KeyPress, static_cast<unsigned>(spare[0]));
  SendKey(other, xw, KeyRelease, static_cast<unsigned>(spare[0]));
  SendKey(other, xw, KeyPress, e);
  SendKey(other, xw, KeyRelease, e);
  XSync(other, False);
  for (int i = 0; i < 100 && CharsTyped().empty(); ++i)
    Pump(1);
  Pump(5);
  std::vector<WParam> chars = CharsTyped();
  if (method) {
    EXPECT_EQ(chars, std::vector<WParam>{0xE9}) << "dead acute + e through the input method";
  } else {
    EXPECT_EQ(chars, std::vector<WParam>{'e'}) << "without a method the dead key types nothing";
  }
  RecordProperty("input_method", method ? "yes" : "no");

  // Cyrillic Zhe has no place in Windows-1252: no character, a beep.
  uint32_t beeps = OsBeepCount();
  gTyped.clear();
  SendKey(other, xw, KeyPress, static_cast<unsigned>(spare[1]));
  SendKey(other, xw, KeyRelease, static_cast<unsigned>(spare[1]));
  XSync(other, False);
  for (int i = 0; i < 100 && gTyped.empty(); ++i)
    Pump(1);
  Pump(5);
  EXPECT_FALSE(gTyped.empty()) << "the key itself still arrives";
  EXPECT_TRUE(CharsTyped().empty());
  EXPECT_EQ(OsBeepCount(), beeps + 1);

  KeySym none[] = {NoSymbol, NoSymbol};
  XChangeKeyboardMapping(other, spare[0], 2, none, 1);
  XChangeKeyboardMapping(other, spare[1], 2, none, 1);
  XSync(other, False);
  XCloseDisplay(other);
  WinTestReset();
}
