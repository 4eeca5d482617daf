// The state object of a media window (picture window, players, their bars): made with the
// window at WM_NCCREATE, kept in its user data, handed to the class's dispatch for every other
// message and deleted at WM_NCDESTROY. Unlike the toolkit's zero-filled blocks these objects
// own streams, bitmaps and timers, so they are real C++ objects.
#pragma once

#include "platform/win.h"

#include <memory>

template <typename T> T* MediaStateOf(WinHandle w) {
  return reinterpret_cast<T*>(WinGetUserData(w));
}

template <typename T, LResult (*Dispatch)(T&, WinHandle, uint32_t, WParam, LParam)>
LResult MediaStateProc(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  if (msg == WM_NCCREATE) {
    WinSetUserData(w, reinterpret_cast<intptr_t>(std::make_unique<T>().release()));
    return WinDefProc(w, msg, wp, lp);
  }
  T* s = MediaStateOf<T>(w);
  if (!s) return WinDefProc(w, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    WinSetUserData(w, 0);
    std::unique_ptr<T> gone(s);
    return WinDefProc(w, msg, wp, lp);
  }
  return Dispatch(*s, w, msg, wp, lp);
}
