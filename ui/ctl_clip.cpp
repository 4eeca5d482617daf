// Putting text on the clipboard for the toolkit's fields and lists.
#include "platform/clipboard.h"
#include "ui/ctl_basics.h"

#include <cstring>

void ClipOpen() {
  ClipOpenClipboard(0);
}

void ClipClose() {
  ClipCloseClipboard();
}

void ClipEmpty() {
  ClipEmptyClipboard();
}

int16_t ClipPutText(uint32_t format, const char* text, int32_t length) {
  if (!text || length <= 0) return 0;
  bool oem = format == CF_OEMTEXT;
  int32_t crs = 0;
  if (oem)
    for (int32_t i = 0; i < length; ++i)
      if (text[i] == '\r') ++crs;
  // Summed unsigned: a length near the int32 limit with as many carriage returns still fits.
  MemHandle h = MemAlloc(static_cast<uint32_t>(length) + static_cast<uint32_t>(crs) + 1u);
  if (!h) return 0;
  {
    MemLocked<char> p(h);
    int32_t o = 0;
    for (int32_t i = 0; i < length; ++i) {
      p[static_cast<size_t>(o++)] = text[i];
      // A lone carriage return gets its line feed; one already followed by a line feed, or
      // ending the text, does not.
      if (oem && text[i] == '\r' && i + 1 < length && text[i + 1] != '\n' && text[i + 1] != '\0')
        p[static_cast<size_t>(o++)] = '\n';
    }
  }
  if (!ClipSetData(format, h)) MemFree(h);
  return 0;
}
