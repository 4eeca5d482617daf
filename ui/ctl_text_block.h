// The texts the toolkit's controls keep: a movable block holding the text and its zero,
// answered to WM_GETTEXT and WM_GETTEXTLENGTH.
#pragma once

#include "platform/memory.h"
#include "platform/win.h"

#include <cstring>
#include <string_view>

// A new block holding text; 0 when it cannot be had (the control then shows no text).
inline MemHandle CtlTextBlockMake(std::string_view text) {
  MemHandle h = MemAlloc(static_cast<uint32_t>(text.size() + 1));
  if (!h) return 0;
  MemLocked<char> p(h);
  if (!p) {
    MemFree(h);
    return 0;
  }
  std::memcpy(p.get(), text.data(), text.size());
  p[text.size()] = 0;
  return h;
}

// WM_GETTEXT (length false) or WM_GETTEXTLENGTH (length true) from the block.
inline LResult CtlTextBlockAnswer(MemHandle h, bool length, WParam wParam, LParam lParam) {
  if (!h) {
    if (!length && wParam > 0 && lParam) reinterpret_cast<char*>(lParam)[0] = 0;
    return 0;
  }
  MemLocked<char> p(h);
  std::string_view text = p ? std::string_view(p.get()) : std::string_view();
  if (length) return static_cast<LResult>(text.size());
  return WinAnswerGetText(text, wParam, lParam);
}
