// Another X client for the smoke tests of the floors above the platform: it owns the
// CLIPBOARD offering UTF-8 text (answering from its own thread), or asks the owner for UTF-8,
// letting the program's queue run in between. Xlib stays in its source file.
#pragma once

#include <memory>
#include <string>

class X11OtherClient {
public:
  X11OtherClient();
  ~X11OtherClient();
  X11OtherClient(const X11OtherClient&) = delete;
  X11OtherClient& operator=(const X11OtherClient&) = delete;
  bool Connected() const;
  // Takes the CLIPBOARD and answers UTF8_STRING requests with the text until destroyed.
  void Offer(const std::string& utf8);
  // The CLIPBOARD owner's UTF-8 text ("" when it does not answer).
  std::string AskUtf8();

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
