// The style bits and the colour in force, and the words that change them on each
// destination. Only changes are written.
#include "output/out_primitives.h"

#include "output/html_writer.h"
#include "output/out_emit.h"
#include "output/print_file.h"
#include "output/report_job.h"
#include "output/rtf_writer.h"

#include <cstring>
#include <string>

int16_t gOutStyle = 0;
int16_t gOutColor = OUT_COLOR_DEFAULT;

namespace {

constexpr unsigned char MARK_OPEN = 0xAB;
constexpr unsigned char MARK_CLOSE = 0xBB;

// A style mark of the marked-text format: «b», «i0», «up6» ...
void OutMemTextStyle(int16_t bit, bool on) {
  const char* letters = bit == OUT_BOLD        ? "b"
                        : bit == OUT_ITALIC    ? "i"
                        : bit == OUT_UNDERLINE ? "u"
                                               : "up";
  std::string mark(1, static_cast<char>(MARK_OPEN));
  mark += letters;
  if (!on)
    mark += '0';
  else if (bit == OUT_SUPERSCRIPT)
    mark += '6';
  mark.push_back(static_cast<char>(MARK_CLOSE));
  OutEmit(mark);
}

// The web style's text colour, or the default when the page has none.
int16_t StyleTextColor() {
  HtmlStyle style;
  return HtmlJobStyle(style) && style.textColor >= 0 ? style.textColor : OUT_COLOR_DEFAULT;
}

bool StyleHasTextColor() {
  HtmlStyle style;
  return HtmlJobStyle(style) && style.textColor >= 0;
}

} // namespace

int16_t OutSetStyle(int16_t bits) {
  int16_t old = gOutStyle;
  if (bits == -1) {
    gOutStyle = 0;
    return old;
  }
  if (OutIsRtfDest(gOutDest) && bits == OUT_SUPERSCRIPT && old != OUT_SUPERSCRIPT) {
    // The group keeps what was in force before it and gives it back when it closes.
    RtfSetStyle(OUT_SUPERSCRIPT, 1);
    gOutStyle = bits;
    return old;
  }
  if (OutIsRtfDest(gOutDest) && old == OUT_SUPERSCRIPT && bits != OUT_SUPERSCRIPT) {
    RtfSetStyle(OUT_SUPERSCRIPT, 0);
    gOutStyle = bits;
    return old;
  }
  for (int16_t bit : {OUT_BOLD, OUT_ITALIC, OUT_UNDERLINE, OUT_SUPERSCRIPT}) {
    if ((old & bit) == (bits & bit)) continue;
    int16_t on = (bits & bit) ? 1 : 0;
    if (OutIsRtfDest(gOutDest))
      RtfSetStyle(bit, on);
    else if (OutIsWebDest(gOutDest))
      HtmlWriteStyleTag(bit, on);
    else if (OutIsPrintDest(gOutDest))
      PrintFileWriteStyle(bit, on);
    else if (gOutDest == OUT_MEM_TEXT)
      OutMemTextStyle(bit, on);
  }
  gOutStyle = bits;
  return old;
}

int16_t OutSetColor(int16_t code) {
  int16_t old = gOutColor;
  switch (code) {
  case OUT_COLOR_RESET: gOutColor = OUT_COLOR_DEFAULT; return old;
  case OUT_COLOR_QUERY: return old;
  case OUT_COLOR_STYLE_ON:
    if (OutIsWebDest(gOutDest) && StyleHasTextColor()) {
      gOutColor = StyleTextColor();
      HtmlWriteFontColor(gOutColor);
    }
    return old;
  case OUT_COLOR_STYLE_OFF:
    if (OutIsWebDest(gOutDest) && StyleHasTextColor()) HtmlWriteFontColor(-1);
    return old;
  default: break;
  }
  if (code == gOutColor) return old;
  if (OutIsRtfDest(gOutDest)) {
    RtfSetColor(code);
  } else if (OutIsPrintDest(gOutDest)) {
    PrintFileWriteColor(code);
  } else if (OutIsWebDest(gOutDest)) {
    int16_t styleColor = StyleTextColor();
    if (code == OUT_COLOR_DEFAULT) code = styleColor;
    if (code == gOutColor) return old;
    if (gOutColor != styleColor) HtmlWriteFontColor(-1);
    if (code != styleColor) HtmlWriteFontColor(code);
  }
  gOutColor = code;
  return old;
}
