// Test scripts for dialogs that open pop-up menus. Each step runs from inside the modal loop
// when the input queued by the steps before it has been delivered: a step on a pop-up waits
// until the pop-up is open, any other step until no pop-up is open and a dialog is shown, so
// a pop-up's choice is made before the script goes on. A step that waits in vain fails the
// test instead of hanging it.
#pragma once

#include "platform/win.h"
#include "ui/popup_menu.h"

#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

struct PopupStep {
  template <typename F> PopupStep(F f, bool popup = false) : fn(std::move(f)), onPopup(popup) {}
  std::function<void()> fn;
  bool onPopup;
};

// A closed pop-up still lets the windows behind it repaint before its caller goes on; the
// next step waits that out.
inline constexpr int kPopupSettle = 40000, kPopupMostWaits = 100000;
inline int gPopupSettle = 0;

inline void RunSteps(std::vector<PopupStep> steps, size_t at = 0, int waited = 0) {
  if (at >= steps.size()) return;
  WinTestCall([steps, at, waited] {
    const PopupStep& s = steps[at];
    WinHandle popup = WinFindWindow(POPUP_CLASS, nullptr);
    WinHandle active = WinGetActive();
    bool ready =
        s.onPopup ? popup != 0 : !popup && active && WinIsVisible(active) && --gPopupSettle < 0;
    if (!ready && waited < kPopupMostWaits) return RunSteps(steps, at, waited + 1);
    if (!ready) ADD_FAILURE() << "step " << at << " waited in vain";
    if (s.onPopup) gPopupSettle = kPopupSettle;
    s.fn();
    RunSteps(steps, at + 1);
  });
}
