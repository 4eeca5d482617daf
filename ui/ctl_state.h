// The per-window state object of a toolkit control class: a zero-filled movable block made
// at WM_NCCREATE, kept in a window slot (the user data, or the class's own extra bytes) and
// cleared and freed at WM_NCDESTROY. The class remembers the last window it served.
#pragma once

#include "platform/memory.h"
#include "platform/win.h"

#include <cstring>
#include <type_traits>

template <typename T> class CtlWindowState {
  static_assert(std::is_trivially_copyable_v<T>, "state objects live in zero-filled blocks");

public:
  explicit CtlWindowState(int32_t slot = GWL_USERDATA) : slot_(slot) {}

  MemHandle Create(WinHandle w) {
    MemHandle h = MemAlloc(sizeof(T));
    WinSetLongPtr(w, slot_, static_cast<intptr_t>(h));
    last_ = w, lastBlock_ = h;
    return h;
  }
  MemHandle Get(WinHandle w) {
    if (w != last_) {
      last_ = w;
      lastBlock_ = static_cast<MemHandle>(WinGetLongPtr(w, slot_));
    }
    return lastBlock_;
  }
  void Destroy(WinHandle w) {
    MemHandle h = Get(w);
    if (h) {
      {
        MemLocked<T> p(h);
        if (p) std::memset(static_cast<void*>(p.get()), 0, sizeof(T));
      }
      MemFree(h);
    }
    WinSetLongPtr(w, slot_, 0);
    last_ = 0, lastBlock_ = 0;
  }

private:
  int32_t slot_;
  WinHandle last_ = 0;
  MemHandle lastBlock_ = 0;
};
