// Drawing and measuring marked text in gFtextDC: the engine's one font, the walk piece by
// piece, line drawing with raised citations, wrapping one line, and measuring.
//
// The engine owns at most one font at a time and deletes only that one, never a font a
// caller selected. Widths of the 256 bytes are kept per font for as long as gFtextDC stays the
// same DC, so wrapping and hit-testing add up widths instead of asking for each prefix.
#include "ui/sys_palette.h"
#include "platform/gdi.h"
#include "ui/ctl_basics.h"
#include "ui/font_list.h"
#include "ui/ftext_internal.h"
#include "ui/ftext_layout.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

// Turns marked text into output and widths on the DC in gFtextDC. NextPiece cuts the text into
// characters, breaks, marks and citations and carries the running style across marks; drawing,
// wrapping and measuring loop over it and call FtextSelectStyle when the style changes. That call
// keeps the shared gEngine in step with the DC: font, width table, ascent and descent. Set a DC
// and select a style before asking for widths.
GdiDC gFtextDC = 0;
int16_t gCiteFontNo = -1;

namespace {

constexpr const char* DEFAULT_FACE = "Helv";
constexpr int16_t DEFAULT_POINTS = 9;
constexpr const char* CITE_FACE = "Arial";
constexpr int16_t CITE_POINTS = 9;

struct FontKey {
  std::string face;
  int32_t height;
  int16_t attributes;
  auto operator<=>(const FontKey&) const = default;
};

struct FontMetrics {
  int16_t ascent = 0, descent = 0;
  std::array<int16_t, 256> widths{};
};

struct Engine {
  GdiFont font = 0; // the one font the engine made and has not deleted
  FontKey key;
  GdiDC dc = 0; // where it was selected
  // Points into `measured`; a std::map leaves its entries in place when others are added, so this
  // stays good until the map is cleared for a new DC.
  const FontMetrics* metrics = nullptr;
  std::map<FontKey, FontMetrics> measured; // for the DC in `measuredDC`
  GdiDC measuredDC = 0;
};
Engine gEngine;

int32_t ScreenDpi() {
  static int32_t dpi = [] {
    GdiDC dc = GdiCreateScreenDC();
    int32_t d = dc ? GdiGetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) GdiDeleteDC(dc);
    return d > 0 ? d : 96;
  }();
  return dpi;
}

FontKey KeyOf(const TextStyle& style) {
  FontKey k;
  int32_t points = DEFAULT_POINTS;
  if (style.fontNumber == 0) {
    k.face = DEFAULT_FACE;
  } else {
    const char* listed = FontListGetName(style.fontNumber);
    // Citations are drawn in Arial even while no font list gives it a number.
    k.face = listed ? listed : style.fontNumber == gCiteFontNo ? CITE_FACE : "";
    points = style.pointSize;
  }
  // A negative height asks GDI for character height without internal leading. At 96 dpi, 9 points
  // give 9 * 96 / 72 = 12, so -12.
  k.height = -static_cast<int32_t>(std::lround(points * static_cast<double>(ScreenDpi()) / 72.0));
  k.attributes = static_cast<int16_t>(style.attributes & 7);
  return k;
}

// Answers the cached metrics for key, or measures whatever font is selected in gFtextDC. The font
// for key must therefore be selected first, or its table would hold another font's widths.
const FontMetrics& MetricsOfSelected(const FontKey& key) {
  if (gEngine.measuredDC != gFtextDC) {
    gEngine.measured.clear();
    gEngine.measuredDC = gFtextDC;
  }
  auto it = gEngine.measured.find(key);
  if (it != gEngine.measured.end()) return it->second;
  FontMetrics m;
  GdiTextMetrics tm{};
  GdiGetTextMetrics(gFtextDC, tm);
  m.ascent = static_cast<int16_t>(tm.ascent);
  m.descent = static_cast<int16_t>(tm.descent);
  for (int c = 0; c < 256; ++c) {
    char ch = static_cast<char>(c);
    m.widths[c] = static_cast<int16_t>(GdiGetTextExtent(gFtextDC, std::string_view(&ch, 1)).cx);
  }
  return gEngine.measured.emplace(key, m).first->second;
}

GdiFont MakeFont(const FontKey& key) {
  GdiLogFont lf{};
  lf.height = key.height;
  lf.weight = (key.attributes & 1) ? FW_BOLD : 0;
  lf.italic = (key.attributes & 2) ? 1 : 0;
  lf.underline = (key.attributes & 4) ? 1 : 0;
  lf.charSet = ANSI_CHARSET;
  std::strncpy(lf.faceName, key.face.c_str(), sizeof lf.faceName - 1);
  return GdiCreateFontIndirect(lf);
}

GdiColor TextColour(int16_t code) {
  return GdiPaletteIndex(static_cast<uint16_t>(code < 0 ? TEXT_COLOUR_BLACK : code));
}

} // namespace

namespace ftext {

// Reports the piece at pos; callers add its length themselves. The end has length 0, so a loop
// must stop on PIECE_END or it would never finish.
Piece NextPiece(const char* text, int32_t pos, int32_t limit, TextStyle* style) {
  Piece p{PIECE_END, 0, {}};
  if (pos >= limit) return p;
  auto c = static_cast<unsigned char>(text[pos]);
  switch (c) {
  case 0: return p;
  case MARK_OPEN:
    p.length = MarkParse(text + pos, style, &p.value);
    p.kind = p.value.Yields() ? PIECE_CITE : PIECE_MARK;
    return p;
  case '\r': p.kind = PIECE_BREAK; break;
  // Stored notes hold CR alone; an LF from elsewhere breaks the line as CR does.
  case '\n': p.kind = pos > 0 && text[pos - 1] == '\r' ? PIECE_SKIP : PIECE_BREAK; break;
  default: p.kind = PIECE_CHAR; break;
  }
  p.length = 1;
  return p;
}

int32_t CharWidth(unsigned char c) {
  return gEngine.metrics ? gEngine.metrics->widths[c] : 0;
}

int32_t RunWidth(const char* p, int32_t n) {
  int32_t w = 0;
  for (int32_t i = 0; i < n; ++i)
    w += CharWidth(static_cast<unsigned char>(p[i]));
  return w;
}

void FormatCite(const MarkValue& v, char* out, size_t size) {
  if (v.literal)
    std::snprintf(out, size, "%s", v.literal);
  else
    std::snprintf(out, size, "%ld", static_cast<long>(v.number));
}

TextStyle CiteStyle(const TextStyle& running) {
  TextStyle s = running;
  s.fontNumber = gCiteFontNo;
  s.pointSize = CITE_POINTS;
  s.attributes = 0;
  s.colour = running.citationColour;
  return s;
}

int32_t CiteWidth(const MarkValue& v, TextStyle& running) {
  char text[MARK_MAX_LENGTH + 1];
  FormatCite(v, text, sizeof text);
  TextStyle cite = CiteStyle(running);
  cite.colour = TEXT_COLOUR_BLACK;
  FtextSelectStyle(cite);
  int32_t w = RunWidth(text, static_cast<int32_t>(std::strlen(text)));
  FtextSelectStyle(running);
  return w;
}

} // namespace ftext

using namespace ftext;

GdiDC FtextSetDC(GdiDC dc) {
  GdiDC old = gFtextDC;
  gFtextDC = dc;
  return old;
}

// Selects the style's font and writes its ascent and descent back into style. The font is made
// anew when the key or DC differs, or when another font was selected in the DC meanwhile.
void FtextSelectStyle(TextStyle& style) {
  if (!gFtextDC) return;
  FontKey key = KeyOf(style);
  bool current = gEngine.font && gEngine.dc == gFtextDC && key == gEngine.key &&
                 GdiGetCurrentObject(gFtextDC, OBJ_FONT) == gEngine.font;
  if (!current) {
    GdiFont font = MakeFont(key);
    if (font) {
      // The new font goes in before the old one is deleted, because GDI does not delete a font
      // that is still selected in a DC.
      GdiSelectObject(gFtextDC, font);
      // Only the engine's own font goes: one a caller selected stays theirs.
      if (gEngine.font) GdiDeleteObject(gEngine.font);
      gEngine.font = font;
      gEngine.key = key;
      gEngine.dc = gFtextDC;
      gEngine.metrics = nullptr;
    }
  }
  // When no new font could be made, the old one is kept, so its own key is the one to measure
  // under.
  if (!gEngine.metrics || gEngine.measuredDC != gFtextDC)
    gEngine.metrics = &MetricsOfSelected(gEngine.font ? gEngine.key : key);
  style.ascent = gEngine.metrics->ascent;
  style.descent = gEngine.metrics->descent;
  if (gPalette) {
    GdiSelectPalette(gFtextDC, gPalette, false);
    GdiRealizePalette(gFtextDC);
  }
  GdiSetTextColor(gFtextDC, TextColour(style.colour));
}

void FtextReleaseFont() {
  if (gFtextDC) GdiSelectObject(gFtextDC, GdiGetStockObject(SYSTEM_FONT));
  if (gEngine.font) GdiDeleteObject(gEngine.font);
  gEngine.font = 0;
  gEngine.dc = 0;
  gEngine.metrics = nullptr;
}

// Collects plain characters from run on and writes them with one call when another piece or the
// end comes. The runs join up only when the DC has TA_UPDATECP set, since GdiTextOut is given 0, 0
// each time. The caller's line.style is advanced through the marks.
void FtextDrawLine(const char* text, FtextLine& line) {
  if (!text || !gFtextDC) return;
  FtextSelectStyle(line.style);
  int32_t pos = line.start, done = 0, run = pos;
  auto flush = [&](int32_t end) {
    if (end > run)
      GdiTextOut(gFtextDC, 0, 0, std::string_view(text + run, static_cast<size_t>(end - run)));
  };
  while (done < line.count) {
    Piece p = NextPiece(text, pos, NO_LIMIT, &line.style);
    if (p.kind == PIECE_END) break;
    if (p.kind == PIECE_CHAR) {
      ++pos;
      ++done;
      continue;
    }
    // NextPiece may already have changed line.style, but the DC still has the old font, which is
    // the right one for the characters waiting here.
    flush(pos);
    if (p.kind == PIECE_CITE) {
      char cite[MARK_MAX_LENGTH + 1];
      FormatCite(p.value, cite, sizeof cite);
      int32_t raise = line.style.pointSize >= 12 ? 4 : 2;
      TextStyle citeStyle = CiteStyle(line.style);
      FtextSelectStyle(citeStyle);
      // The current position goes up and later down by the same amount, so following text returns
      // to the baseline.
      CtlMoveToRel(gFtextDC, 0, -raise);
      GdiTextOut(gFtextDC, 0, 0, cite);
      CtlMoveToRel(gFtextDC, 0, raise);
    }
    if (p.kind != PIECE_CHAR) done += p.Visible();
    if (p.kind == PIECE_MARK || p.kind == PIECE_CITE) FtextSelectStyle(line.style);
    pos += p.length;
    run = pos;
  }
  flush(pos);
}

// Measures one line and advances line to the start of the next. With characters 10 wide, blanks 5
// and maxWidth 30, "ab cd" reaches 20 at the blank and 35 at c, so the line gets count 2 and width
// 20, and the next starts at index 3. Blanks at the wrap belong to neither line, so visibleStart
// can move further than count.
int16_t FtextWrapLine(const char* text, int32_t storedLength, int32_t maxWidth, FtextLine& line) {
  int32_t limit = storedLength > 0 ? storedLength : NO_LIMIT;
  TextStyle style = line.style;
  FtextSelectStyle(style);
  int32_t pos = line.start, vis = line.visibleStart;
  int32_t width = 0, blanks = 0, count = 0;
  bool wordOpen = false, haveEnd = false, inText = false;
  int32_t endCount = 0, endWidth = 0, nextStart = 0, nextVis = 0;
  TextStyle nextStyle{};
  PieceKind stop = PIECE_END;
  for (;;) {
    // At least one character per line, so that a narrow field still moves on.
    if (count > 0 && width >= maxWidth) {
      inText = true;
      break;
    }
    TextStyle before = style;
    Piece p = NextPiece(text, pos, limit, &style);
    if (p.kind == PIECE_END || p.kind == PIECE_BREAK) {
      stop = p.kind;
      break;
    }
    if (p.kind == PIECE_MARK || p.kind == PIECE_CITE) {
      if (p.kind == PIECE_CITE) {
        // A citation after a blank begins a word of its own.
        if (!wordOpen) {
          nextStart = pos, nextVis = vis, nextStyle = before;
          wordOpen = true;
        }
        width += blanks + CiteWidth(p.value, style);
        blanks = 0;
        ++count, ++vis;
      } else {
        FtextSelectStyle(style);
      }
      pos += p.length;
      continue;
    }
    if (p.kind == PIECE_SKIP) {
      ++pos;
      continue;
    }
    auto c = static_cast<unsigned char>(text[pos]);
    if (c != ' ') {
      if (!wordOpen) {
        nextStart = pos, nextVis = vis, nextStyle = style;
        wordOpen = true;
      }
      width += blanks + CharWidth(c);
      blanks = 0;
    } else {
      if (wordOpen) {
        endCount = count, endWidth = width;
        haveEnd = true;
        wordOpen = false;
      }
      blanks += CharWidth(c); // measured with the word that follows them
    }
    ++count, ++vis, ++pos;
  }
  // The line is cut back to a word end only when room ran out and a later word had begun. A single
  // word that is too wide is broken instead, and the character that reached the width stays on
  // this line.
  if (haveEnd && inText && nextStart > line.start) {
    line.count = static_cast<int16_t>(endCount);
    line.width = static_cast<int16_t>(endWidth);
    line.start = nextStart;
    line.visibleStart = nextVis;
    line.style = nextStyle;
  } else {
    if (stop == PIECE_BREAK) {
      ++count, ++vis, ++pos;
      // A CR LF counts as one visible position. Passing the LF here keeps a text ending in CR LF
      // from being reported as having one more line.
      if (pos < limit && text[pos] == '\n' && text[pos - 1] == '\r') ++pos;
    }
    line.count = static_cast<int16_t>(count);
    line.width = static_cast<int16_t>(width + blanks);
    line.start = pos;
    line.visibleStart = vis;
    line.style = style;
  }
  return line.start < limit && text[line.start] != 0 ? 1 : 0;
}

// A negative count measures the whole text. Marks are followed in a copy, and style is selected
// again at the end with its ascent and descent filled in.
int32_t FtextMeasureText(const char* text, int32_t count, TextStyle& style) {
  if (!text) return 0;
  TextStyle running = style;
  FtextSelectStyle(running);
  int32_t width = 0, done = 0, pos = 0;
  while (count < 0 || done < count) {
    Piece p = NextPiece(text, pos, NO_LIMIT, &running);
    if (p.kind == PIECE_END) break;
    if (p.kind == PIECE_CHAR) width += CharWidth(static_cast<unsigned char>(text[pos]));
    if (p.kind == PIECE_CITE) width += CiteWidth(p.value, running);
    if (p.kind == PIECE_MARK) FtextSelectStyle(running);
    done += p.Visible();
    pos += p.length;
  }
  FtextSelectStyle(style);
  return width;
}
