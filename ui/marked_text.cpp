// Removing marks: everything from a MARK_OPEN to the next MARK_CLOSE goes (marks do not nest).
#include "ui/marked_text.h"

int32_t MarkStrip(char* text) {
  char* out = text;
  bool inMark = false;
  for (const char* p = text; *p; ++p) {
    auto c = static_cast<unsigned char>(*p);
    if (inMark) {
      if (c == MARK_CLOSE) inMark = false;
    } else if (c == MARK_OPEN) {
      inMark = true;
    } else {
      *out++ = *p;
    }
  }
  *out = 0;
  return static_cast<int32_t>(out - text);
}
