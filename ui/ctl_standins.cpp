// The stand-in for FTEXT_STATIC over the system STATIC class.
#include "ui/ctl_standins.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/marked_text.h"

#include <string>

namespace {

WinProc gStaticProc = nullptr;

// The label is always text, whatever type bits its template carries: the alignment from its
// suffix picks left, centre or right.
uint32_t TextType(int16_t alignment) {
  return alignment == 1 ? SS_CENTER : alignment == 2 ? SS_RIGHT : SS_LEFT;
}

// The text as shown: the suffix cut (its alignment applied to the style), marks dropped for
// the formatted-text label, line breaks as LF.
std::string Prepare(WinHandle w, const char* text, bool marked) {
  std::string s = text ? text : "";
  // Letters a new suffix does not name keep what the control shows now.
  CtlOptions o{};
  uint32_t type = WinGetStyle(w) & SS_TYPEMASK;
  o.alignment = static_cast<int16_t>(type == SS_CENTER ? 1 : type == SS_RIGHT ? 2 : 0);
  o.font = static_cast<uint32_t>(WinGetUserData(w));
  if (marked) {
    // The formatted-text label reads its letters after the first degree sign only; a macron
    // is text there.
    size_t degree = s.find(static_cast<char>(CTL_MARK_DEGREE));
    if (degree != std::string::npos) {
      std::string suffix = s.substr(degree);
      for (char& c : suffix)
        if (static_cast<unsigned char>(c) == CTL_MARK_MACRON) c = ' ';
      CtlParseOptions(suffix.data(), o);
      s.resize(degree);
    }
  } else {
    CtlParseOptions(s.data(), o);
    s.resize(std::char_traits<char>::length(s.c_str()));
  }
  uint32_t style = (WinGetStyle(w) & ~SS_TYPEMASK) | TextType(o.alignment);
  if (o.flagX || marked) style |= SS_NOPREFIX;
  WinSetLong(w, GWL_STYLE, static_cast<int32_t>(style));
  if (o.font) WinSetUserData(w, static_cast<intptr_t>(o.font));
  if (!marked) return s;
  s.resize(static_cast<size_t>(MarkStrip(s.data(), static_cast<int32_t>(s.size()))));
  for (char& c : s)
    if (c == '\r') c = '\n';
  return s;
}

LResult Forward(WinHandle w, uint32_t msg, WParam wp, LParam lp, bool marked) {
  switch (msg) {
  case WM_NCCREATE: {
    auto* cs = reinterpret_cast<WinCreateStruct*>(lp);
    std::string text = Prepare(w, cs ? cs->name : nullptr, marked);
    WinCreateStruct copy = cs ? *cs : WinCreateStruct{};
    copy.name = text.c_str();
    return WinCallProc(gStaticProc, w, msg, wp, reinterpret_cast<LParam>(&copy));
  }
  case WM_SETTEXT: {
    std::string text = Prepare(w, reinterpret_cast<const char*>(lp), marked);
    return WinCallProc(gStaticProc, w, msg, wp, reinterpret_cast<LParam>(text.c_str()));
  }
  case WM_SETFONT:
    // The suffix's bold font wins over the dialog's.
    if (WinGetUserData(w)) wp = static_cast<WParam>(WinGetUserData(w));
    return WinCallProc(gStaticProc, w, msg, wp, lp);
  default: return WinCallProc(gStaticProc, w, msg, wp, lp);
  }
}

LResult FtextStaticProc(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  return Forward(w, msg, wp, lp, true);
}

void Register(const char* name, WinProc proc) {
  WinClass existing{};
  if (WinGetClassInfo(name, &existing)) return; // the real class is there
  WinClass c{};
  if (!WinGetClassInfo("STATIC", &c)) return;
  gStaticProc = c.proc;
  c.proc = proc;
  c.style &= ~CS_GLOBALCLASS;
  c.className = name;
  WinRegisterClass(c);
}

} // namespace

void CtlRegisterStandIns() {
  Register("FTEXT_STATIC", FtextStaticProc);
}
