// Marked text from anywhere (a file, a paste, an import): every mark read where it starts,
// stripping all marks and the citations, and the layout of a note field over it in a memory
// DC, with its index conversions, hit-tests and a paint.
#include "core/value_list.h"
#include "fuzz/fuzz_env.h"
#include "platform/gdi.h"
#include "ui/ftext_layout.h"
#include "ui/marked_text.h"
#include "ui/sys_palette.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// One memory DC for the life of the target, as a window keeps its own.
GdiDC LayoutDC() {
  static GdiDC dc = [] {
    SysCreatePalette();
    GdiDC screen = GdiCreateScreenDC();
    GdiDC mem = GdiCreateCompatibleDC(screen);
    GdiSelectObject(mem, GdiCreateCompatibleBitmap(screen, 240, 160));
    GdiDeleteDC(screen);
    GdiSetTextAlign(mem, TA_BASELINE | TA_UPDATECP);
    return mem;
  }();
  return dc;
}

void Readers(const std::vector<char>& text, size_t length) {
  for (size_t at = 0; at < length; ++at) {
    if (static_cast<unsigned char>(text[at]) != MARK_OPEN) continue;
    TextStyle st{};
    MarkValue v;
    int16_t n = MarkParse(text.data() + at, &st, &v);
    Check(n >= 1 && n <= MARK_MAX_LENGTH && at + static_cast<size_t>(n) <= length);
    char detail[24];
    Check(MarkGetCode(text.data() + at, nullptr, nullptr, detail, sizeof detail) == n);
    Check(std::strlen(detail) < sizeof detail);
  }
  std::vector<char> a = text;
  int32_t n = MarkStrip(a.data(), static_cast<int32_t>(length));
  Check(n >= 0 && static_cast<size_t>(n) <= length);
  std::vector<char> b = text;
  MemHandle list = ValueListNew();
  int32_t m = MarkStripCites(b.data(), static_cast<int32_t>(length), list);
  Check(m >= 0 && static_cast<size_t>(m) <= length);
  MemFree(list);
}

void Layout(const std::vector<char>& text, size_t length, bool singleLine) {
  GdiDC previous = FtextSetDC(LayoutDC());
  FtextEditState s{};
  s.fieldRect = s.textRect = {0, 0, 240, 160};
  s.singleLine = singleLine ? 1 : 0;
  s.baseStyle.pointSize = 10;
  s.baseStyle.colour = TEXT_COLOUR_BLACK;
  s.storedLength = static_cast<int32_t>(length);
  if (length) {
    s.text = MemAlloc(static_cast<uint32_t>(length + 1));
    std::memcpy(MemLock(s.text), text.data(), length + 1);
    MemUnlock(s.text);
  }
  FtextWrapLines(s, -1);
  Check(s.lineCount >= 1);
  for (int32_t v = 0; v <= s.visibleLength; v += 1 + v / 8) {
    int32_t stored = FtextVisibleToStored(s, v);
    Check(stored >= 0 && stored <= s.storedLength && FtextStoredToVisible(s, stored) == v);
  }
  for (int32_t y = -5; y < 170; y += 15) {
    int32_t hit = FtextHitTest(s, WinPoint{y * 2 - 20, y});
    Check(hit >= 0 && hit <= s.visibleLength);
  }
  s.selAnchor = s.visibleLength / 3;
  s.selEnd = s.visibleLength;
  FtextPaint(s, 1);
  FtextScrollToIndex(s, s.selEnd);
  if (s.text) MemFree(s.text);
  if (s.lines) MemFree(s.lines);
  FtextReleaseFont();
  FtextSetDC(previous);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetUp();
  if (size > 20000) return 0; // a long note is 20 KB
  std::vector<char> text(data, data + size);
  text.push_back(0);
  size_t length = std::strlen(text.data());
  Readers(text, length);
  Layout(text, length, size % 2 == 1);
  return 0;
}
