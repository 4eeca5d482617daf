// Clipboard text for the controls.
#include "platform/ctl_clipboard_text.h"

namespace {
std::string gHeld; // until the system clipboard is reachable
}

bool CtlClipboardPutText(WinHandle, const std::string& text) {
  gHeld = text;
  return true;
}

bool CtlClipboardGetText(WinHandle, std::string& out) {
  out = gHeld;
  return !out.empty();
}
