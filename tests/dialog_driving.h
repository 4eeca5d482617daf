// Driving dialogs from a test. A modal dialog runs its own message loop, so the test cannot
// simply call into it after opening it: instead it queues work (WinTestCall) before opening
// the dialog, and that work runs from inside the loop. A queued step that finds the dialog it
// waits for not yet active (not made, not shown, or another dialog still in front) queues
// itself again, so each step runs once the active window has the caption it waits for.
#pragma once

#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/file_box.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Runs fn with the active window once it is shown and has the given caption.
inline void Inside(const char* caption, std::function<void(WinHandle)> fn) {
  WinTestCall([caption, fn] {
    WinHandle dlg = WinGetActive();
    if (!dlg || !WinIsVisible(dlg) || WinGetTextString(dlg) != caption) return Inside(caption, fn);
    fn(dlg);
  });
}

// Runs fn with whatever window is active when the queue reaches it.
inline void OnActive(std::function<void(WinHandle)> fn) {
  WinTestCall([fn] { fn(WinGetActive()); });
}

// Runs fn with the active window once it is shown and passes ready (a progress dialog, say,
// may come and go first).
inline void WhenActive(std::function<bool(WinHandle)> ready, std::function<void(WinHandle)> fn) {
  WinTestCall([ready, fn] {
    WinHandle w = WinGetActive();
    if (w && WinIsVisible(w) && ready(w))
      fn(w);
    else
      WhenActive(ready, fn);
  });
}

// Types name into the active file box's name field and opens it.
inline void ChooseFile(const char* name) {
  OnActive([](WinHandle box) { WinSetFocus(DlgGetItem(box, FILEBOX_NAME)); });
  WinTestText(name);
  WinTestKeyPress(VK_RETURN);
}

// Steps run one after the other inside the modal loops; each one's input comes before the
// next step. A step gets the active window.
using Step = std::function<void(WinHandle)>;

// Each step runs once some window is active and shown.
inline void RunFrom(std::shared_ptr<std::vector<Step>> steps, size_t i) {
  if (i >= steps->size()) return;
  WinTestCall([steps, i] {
    WinHandle active = WinGetActive();
    if (!active || !WinIsVisible(active)) return RunFrom(steps, i);
    (*steps)[i](active);
    RunFrom(steps, i + 1);
  });
}
inline void Steps(std::vector<Step> steps) {
  RunFrom(std::make_shared<std::vector<Step>>(std::move(steps)), 0);
}

// Each step runs once the active window has the caption paired with it (an empty caption
// takes any active, shown window).
inline void RunFrom(std::shared_ptr<std::vector<std::pair<std::string, Step>>> steps, size_t i) {
  if (i >= steps->size()) return;
  WinTestCall([steps, i] {
    WinHandle active = WinGetActive();
    const std::string& want = (*steps)[i].first;
    if (!active || !WinIsVisible(active) || (!want.empty() && WinGetTextString(active) != want))
      return RunFrom(steps, i);
    (*steps)[i].second(active);
    RunFrom(steps, i + 1);
  });
}
inline void Steps(std::vector<std::pair<std::string, Step>> steps) {
  RunFrom(std::make_shared<std::vector<std::pair<std::string, Step>>>(std::move(steps)), 0);
}

// Every step waits for the same caption.
inline void Steps(const char* caption, std::vector<Step> steps) {
  std::vector<std::pair<std::string, Step>> waiting;
  for (Step& s : steps)
    waiting.emplace_back(caption, std::move(s));
  Steps(std::move(waiting));
}

// The control's own visibility flag, whatever its parents' (the dialog may not be shown yet).
inline bool Visible(WinHandle dlg, int32_t id) {
  return (WinGetStyle(DlgGetItem(dlg, id)) & WS_VISIBLE) != 0;
}
inline bool Enabled(WinHandle dlg, int32_t id) {
  return WinIsEnabled(DlgGetItem(dlg, id));
}

// A button press handled before this returns.
inline void Command(WinHandle dlg, int32_t id) {
  WinSendMessage(dlg, WM_COMMAND, static_cast<WParam>(id), 0);
}
// Ends the dialog through its queue, so its modal loop sees the end at once.
inline void Close(WinHandle dlg, int32_t id) {
  WinPostMessage(dlg, WM_COMMAND, static_cast<WParam>(id), 0);
}
// After a command that ended the dialog from inside its loop: something for the loop to take,
// so it wakes and sees the end.
inline void Wake(WinHandle dlg) {
  WinPostMessage(dlg, WM_NULL, 0, 0);
}
