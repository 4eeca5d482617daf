// Marked text as a field, a pasted text or a stored note hands it over: the mark readers at
// every MARK_OPEN, the stripping writers, and a formatted-text field's layout (wrapping, index
// conversions, hit-tests, painting, scrolling). Input: byte 0 picks the field's width and
// whether it is a single line; the rest is the text.
#include "core/value_list.h"
#include "fuzz/fuzz_env.h"
#include "platform/gdi.h"
#include "ui/ftext_layout.h"
#include "ui/marked_text.h"
#include "ui/sys_palette.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Expect(bool ok) {
  if (!ok) std::abort();
}

void ReadMarks(const std::string& text) {
  for (size_t at = 0; at < text.size(); ++at) {
    if (static_cast<unsigned char>(text[at]) != MARK_OPEN) continue;
    TextStyle style{};
    MarkValue value;
    int16_t n = MarkParse(text.c_str() + at, &style, &value);
    Expect(n >= 1 && n <= MARK_MAX_LENGTH && at + static_cast<size_t>(n) <= text.size());
    char detail[16];
    int16_t code = 0;
    int32_t number = 0;
    Expect(MarkGetCode(text.c_str() + at, &code, &number, detail, sizeof detail) == n);
    Expect(std::strlen(detail) < sizeof detail);
  }
  std::string a = text;
  Expect(MarkStrip(a.data(), static_cast<int32_t>(a.size())) <=
         static_cast<int32_t>(std::strlen(text.c_str())));
  MemHandle list = ValueListNew();
  std::string b = text;
  Expect(MarkStripCites(b.data(), static_cast<int32_t>(b.size()), list) <=
         static_cast<int32_t>(b.size()));
  MemFree(list);
  std::string c = text;
  MarkToAngleBrackets(c.data(), 1);
}

void LayOut(const std::string& text, uint8_t shape) {
  FtextEditState s{};
  s.fieldRect = s.textRect = {0, 0, 8 + (shape & 0x7F) * 3, 200};
  s.singleLine = (shape & 0x80) ? 1 : 0;
  s.baseStyle.pointSize = 10;
  s.baseStyle.colour = TEXT_COLOUR_BLACK;
  s.storedLength = static_cast<int32_t>(std::strlen(text.c_str()));
  s.text = MemAlloc(static_cast<uint32_t>(text.size() + 1));
  std::memcpy(MemLock(s.text), text.c_str(), text.size() + 1);
  MemUnlock(s.text);
  FtextWrapLines(s, -1);
  Expect(s.lineCount >= 1);
  {
    MemLocked<FtextLine> lines(s.lines);
    for (int16_t i = 1; i < s.lineCount && !s.singleLine; ++i) {
      Expect(lines[i].start > lines[i - 1].start && lines[i].start <= s.storedLength);
      Expect(lines[i].visibleStart >= lines[i - 1].visibleStart + lines[i - 1].count);
    }
  }
  for (int32_t v = 0; v <= s.visibleLength; v += 1 + v / 8) {
    int32_t stored = FtextVisibleToStored(s, v);
    Expect(stored <= s.storedLength && FtextStoredToVisible(s, stored) == v);
  }
  for (int32_t y = -10; y < 240; y += 37) {
    for (int32_t x = -10; x < 420; x += 53) {
      int32_t hit = FtextHitTest(s, WinPoint{x, y});
      Expect(hit >= 0 && hit <= s.visibleLength);
    }
  }
  s.selAnchor = s.visibleLength / 3;
  s.selEnd = s.visibleLength;
  FtextPaint(s, 1);
  FtextScrollToIndex(s, s.selEnd);
  MemFree(s.text);
  if (s.lines) MemFree(s.lines);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSetUp();
  SysCreatePalette();
  // One bitmap DC for the life of the run, as a field's paint would lend it.
  GdiDC screen = GdiCreateScreenDC();
  GdiDC dc = GdiCreateCompatibleDC(screen);
  GdiBitmap bitmap = GdiCreateCompatibleBitmap(screen, 420, 240);
  GdiDeleteDC(screen);
  GdiSelectObject(dc, bitmap);
  GdiSetTextAlign(dc, TA_BASELINE | TA_UPDATECP);
  FtextSetDC(dc);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4000) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  ReadMarks(text);
  LayOut(text, data[0]);
  return 0;
}
