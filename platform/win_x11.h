// The X11 back end's CLIPBOARD selection (not a public interface): offers the program's text
// and picture to other programs and fetches theirs.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class WinX11Clipboard {
public:
  void Init(Display* dpy, Window root);
  void Shutdown();
  // Takes the selection with UTF-8 text, PNG and / or EMF data (any may be empty).
  void Own(std::string utf8, std::vector<uint8_t> png, std::vector<uint8_t> emf = {});
  bool Owned() const { return owned_; }
  // Another program's selection: true with the data when it offers the kind asked for.
  bool Fetch(bool image, std::vector<uint8_t>& out);
  bool Handle(XEvent& e); // true when the event was the selection's

private:
  bool Convert(Atom target, std::vector<uint8_t>& out);
  Display* dpy_ = nullptr;
  Window win_ = 0;
  Atom clipboard_ = 0, targets_ = 0, utf8_ = 0, string_ = 0, text_ = 0, png_ = 0, prop_ = 0;
  Atom emf_ = 0, emfOld_ = 0; // image/emf, and the older image/x-emf
  bool owned_ = false;
  std::string text_data_;
  std::vector<uint8_t> png_data_;
  std::vector<uint8_t> emf_data_;
};

// Typing through the desktop's input method (not a public interface): an X input method and
// one input context per top-level window where a method runs, so dead keys and compose
// sequences type their characters; without one, keys are translated as they are.
class WinX11Input {
public:
  void Open(Display* dpy); // opens an input method where one runs; else none
  void Close();
  bool HasMethod() const { return im_ != nullptr; }
  // Makes the window's input context and answers the events the method needs besides the
  // window's own (0 without a method).
  long WindowCreated(Window w);
  void WindowDestroyed(Window w);
  void Focus(Window w, bool in);
  // True when the method took the event (a dead key, a step of a compose sequence).
  bool Filter(XEvent& e);
  // The text a key press types, in UTF-8, and its key symbol: false when the window has no
  // input context (the caller translates the key itself).
  bool Lookup(XKeyEvent& key, std::string& utf8, KeySym& sym);

private:
  static void MethodGone(XIM im, XPointer self, XPointer unused);
  Display* dpy_ = nullptr;
  XIM im_ = nullptr;
  XIMStyle style_ = 0;
  std::vector<std::pair<Window, XIC>> ics_;
};

// Typed text into Windows-1252: appends the characters that have a place there and answers
// how many characters (or broken bytes) were refused. C1 controls are refused as well: their
// bytes stand for other characters in Windows-1252.
int32_t WinX11TypedToCp1252(std::string_view utf8, std::string& out);
// Without an input method: the Windows-1252 character a key symbol types beyond what the
// plain translation gives (Latin-1 only): the euro sign, the typographic marks, Œ, Š, Ž, Ÿ and
// their small letters; 0 when it has none.
uint8_t WinX11KeysymToCp1252(KeySym k);
// Whether a key symbol stands for a character (not a function, modifier or dead key), so a
// key whose character has no Windows-1252 form is refused with a beep.
bool WinX11KeysymTypesCharacter(KeySym k);
