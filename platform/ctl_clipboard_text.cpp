// Clipboard text for the controls, through the system clipboard as CF_TEXT.
#include "platform/ctl_clipboard_text.h"

#include "platform/clipboard.h"

#include <cstring>

bool CtlClipboardPutText(WinHandle owner, const std::string& text) {
  if (!ClipOpenClipboard(owner)) return false;
  ClipEmptyClipboard();
  MemHandle h = MemAlloc(static_cast<uint32_t>(text.size() + 1));
  bool ok = false;
  if (h) {
    {
      MemLocked<char> p(h);
      std::memcpy(p.get(), text.data(), text.size());
    }
    ok = ClipSetData(CF_TEXT, h);
    if (!ok) MemFree(h);
  }
  ClipCloseClipboard();
  return ok;
}

bool CtlClipboardGetText(WinHandle owner, std::string& out) {
  out.clear();
  if (!ClipOpenClipboard(owner)) return false;
  if (MemHandle h = ClipGetData(CF_TEXT)) {
    MemLocked<char> p(h);
    if (p) out.assign(p.get(), strnlen(p.get(), MemSize(h)));
  }
  ClipCloseClipboard();
  return !out.empty();
}
