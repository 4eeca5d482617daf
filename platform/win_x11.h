// The X11 back end's CLIPBOARD selection (not a public interface): offers the program's text
// and picture to other programs and fetches theirs.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

class WinX11Clipboard {
public:
  void Init(Display* dpy, Window root);
  void Shutdown();
  // Takes the selection with UTF-8 text and / or PNG data (either may be empty).
  void Own(std::string utf8, std::vector<uint8_t> png);
  bool Owned() const { return owned_; }
  // Another program's selection: true with the data when it offers the kind asked for.
  bool Fetch(bool image, std::vector<uint8_t>& out);
  bool Handle(XEvent& e); // true when the event was the selection's

private:
  bool Convert(Atom target, std::vector<uint8_t>& out);
  Display* dpy_ = nullptr;
  Window win_ = 0;
  Atom clipboard_ = 0, targets_ = 0, utf8_ = 0, string_ = 0, text_ = 0, png_ = 0, prop_ = 0;
  bool owned_ = false;
  std::string text_data_;
  std::vector<uint8_t> png_data_;
};
