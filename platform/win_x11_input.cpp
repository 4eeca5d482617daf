// Typing under X11: the desktop's input method (dead keys, compose sequences, input method
// servers) and the mapping of what it types into Windows-1252, refusing what has no place
// there.
// The typographic marks (dashes, quotes, the ellipsis...) that Windows-1252 holds.
#define XK_PUBLISHING
#include "platform/win_x11.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <clocale>
#include <string>

namespace {

// 0x80..0x9F of Windows-1252; 0 where the code page leaves the code undefined.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The Windows-1252 byte of a character, -1 when it has none.
int ToCp1252(char32_t u) {
  if (u == 0) return -1;
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] != 0 && kCp1252High[i] == u) return 0x80 + i;
  return -1;
}

// The well-formed character at s[i]: its length, 0 for a byte that starts none (overlong
// forms, surrogates, past U+10FFFF, cut short).
size_t Decode(std::string_view s, size_t i, char32_t& u) {
  auto c = static_cast<unsigned char>(s[i]);
  size_t len = c < 0x80             ? 1
               : (c & 0xE0) == 0xC0 ? 2
               : (c & 0xF0) == 0xE0 ? 3
               : (c & 0xF8) == 0xF0 ? 4
                                    : 0;
  if (!len || i + len > s.size()) return 0;
  u = len == 1 ? c : c & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    u = (u << 6) | (cc & 0x3F);
  }
  constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (u < kLeast[len] || u > 0x10FFFF || (u >= 0xD800 && u < 0xE000)) return 0;
  return len;
}

// Input methods need a locale the library supports; the program's own texts are
// Windows-1252 whatever the locale, so the character type locale is set only while the
// method opens. Answers the locale to put back.
std::string UseTypingLocale() {
  const char* now = std::setlocale(LC_CTYPE, nullptr);
  std::string saved = now ? now : "C";
  for (const char* name : {"", "C.UTF-8"}) {
    const char* set = std::setlocale(LC_CTYPE, name);
    if (set && std::string(set) != "C" && std::string(set) != "POSIX" && XSupportsLocale())
      return saved;
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return saved;
}

} // namespace

uint8_t WinX11KeysymToCp1252(KeySym k) {
  if (k >= 0xA0 && k <= 0xFF) return static_cast<uint8_t>(k); // Latin-1 is Windows-1252
  static const struct {
    KeySym sym;
    char32_t code;
  } kNamed[] = {{XK_EuroSign, 0x20AC},
                {XK_Scaron, 0x160},
                {XK_scaron, 0x161},
                {XK_Zcaron, 0x17D},
                {XK_zcaron, 0x17E},
                {XK_OE, 0x152},
                {XK_oe, 0x153},
                {XK_Ydiaeresis, 0x178},
                {XK_emdash, 0x2014},
                {XK_endash, 0x2013},
                {XK_ellipsis, 0x2026},
                {XK_trademark, 0x2122},
                {XK_leftsinglequotemark, 0x2018},
                {XK_rightsinglequotemark, 0x2019},
                {XK_leftdoublequotemark, 0x201C},
                {XK_rightdoublequotemark, 0x201D},
                {XK_permille, 0x2030},
                {XK_enfilledcircbullet, 0x2022},
                {XK_dagger, 0x2020},
                {XK_doubledagger, 0x2021},
                {XK_singlelowquotemark, 0x201A},
                {XK_doublelowquotemark, 0x201E}};
  char32_t code = 0;
  if (k >= 0x10000A0 && k <= 0x110FFFF) code = static_cast<char32_t>(k - 0x1000000); // Unicode
  for (const auto& n : kNamed)
    if (n.sym == k) code = n.code;
  if (code < 0xA0) return 0;
  int b = ToCp1252(code);
  return b < 0 ? 0 : static_cast<uint8_t>(b);
}

bool WinX11KeysymTypesCharacter(KeySym k) {
  if (k >= 0x1000100 && k <= 0x110FFFF) return true; // Unicode
  return (k >= 0x20 && k <= 0x7E) || (k >= 0xA0 && k < 0xFD00);
}

int32_t WinX11TypedToCp1252(std::string_view utf8, std::string& out) {
  int32_t refused = 0;
  for (size_t i = 0; i < utf8.size();) {
    char32_t u = 0;
    size_t len = Decode(utf8, i, u);
    if (!len) {
      ++refused;
      ++i;
      continue;
    }
    int b = ToCp1252(u);
    if (b < 0)
      ++refused;
    else
      out += static_cast<char>(b);
    i += len;
  }
  return refused;
}

void WinX11Input::Open(Display* dpy) {
  dpy_ = dpy;
  std::string saved = UseTypingLocale();
  if (XSupportsLocale()) {
    // The desktop's method (XMODIFIERS), else the library's own, which reads the compose
    // table of the locale.
    if (XSetLocaleModifiers("")) im_ = XOpenIM(dpy, nullptr, nullptr, nullptr);
    if (!im_ && XSetLocaleModifiers("@im=none")) im_ = XOpenIM(dpy, nullptr, nullptr, nullptr);
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  if (!im_) return;
  XIMStyles* styles = nullptr;
  if (XGetIMValues(im_, XNQueryInputStyle, &styles, nullptr) == nullptr && styles) {
    // The program draws no preedit text of its own: the method shows it, or nothing does.
    for (XIMStyle want : {XIMPreeditNothing | XIMStatusNothing, XIMPreeditNone | XIMStatusNone})
      for (unsigned short i = 0; i < styles->count_styles && !style_; ++i)
        if (styles->supported_styles[i] == want) style_ = want;
    XFree(styles);
  }
  if (!style_) {
    Close();
    return;
  }
  // An input method server that goes away takes its contexts with it: the keys are then
  // translated here, and nothing is left that points at what it freed.
  XIMCallback gone{reinterpret_cast<XPointer>(this), &WinX11Input::MethodGone};
  XSetIMValues(im_, XNDestroyCallback, &gone, nullptr);
}

void WinX11Input::MethodGone(XIM, XPointer self, XPointer) {
  auto* input = reinterpret_cast<WinX11Input*>(self);
  input->ics_.clear();
  input->im_ = nullptr;
  input->style_ = 0;
}

void WinX11Input::Close() {
  for (auto& [w, ic] : ics_)
    XDestroyIC(ic);
  ics_.clear();
  if (im_) XCloseIM(im_);
  im_ = nullptr;
  style_ = 0;
}

long WinX11Input::WindowCreated(Window w) {
  if (!im_) return 0;
  XIC ic = XCreateIC(im_, XNInputStyle, style_, XNClientWindow, w, XNFocusWindow, w, nullptr);
  if (!ic) return 0;
  ics_.emplace_back(w, ic);
  long mask = 0;
  if (XGetICValues(ic, XNFilterEvents, &mask, nullptr) != nullptr) mask = 0;
  return mask;
}

void WinX11Input::WindowDestroyed(Window w) {
  for (auto it = ics_.begin(); it != ics_.end(); ++it)
    if (it->first == w) {
      XDestroyIC(it->second);
      ics_.erase(it);
      return;
    }
}

void WinX11Input::Focus(Window w, bool in) {
  for (auto& [win, ic] : ics_)
    if (win == w) {
      if (in)
        XSetICFocus(ic);
      else
        XUnsetICFocus(ic);
    }
}

bool WinX11Input::Filter(XEvent& e) {
  return im_ && XFilterEvent(&e, None);
}

bool WinX11Input::Lookup(XKeyEvent& key, std::string& utf8, KeySym& sym) {
  XIC ic = nullptr;
  for (auto& [win, c] : ics_)
    if (win == key.window) ic = c;
  if (!ic || key.type != KeyPress) return false;
  char buf[64];
  Status status = 0;
  sym = NoSymbol;
  int n = Xutf8LookupString(ic, &key, buf, sizeof buf - 1, &sym, &status);
  std::string big;
  if (status == XBufferOverflow) {
    big.resize(static_cast<size_t>(n) + 1);
    n = Xutf8LookupString(ic, &key, big.data(), n, &sym, &status);
  }
  if (status != XLookupKeySym && status != XLookupBoth) sym = NoSymbol;
  utf8.clear();
  if ((status == XLookupChars || status == XLookupBoth) && n > 0)
    utf8.assign(big.empty() ? buf : big.data(), static_cast<size_t>(n));
  return true;
}
