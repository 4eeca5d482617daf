// Text: runs of glyphs at whole-pixel advances, rendered by cairo into a grey-level mask and
// blended onto the surface in the text colour (mix modes do not apply to text); TextOut's
// alignment and current-position update, ExtTextOut's opaque and clipping rectangle, and
// DrawText's lines, word breaks, alignment and '&' prefixes.
#include "platform/gdi_internal.h"

#include <algorithm>
#include <cmath>

using namespace gdi;

namespace {

struct Run {
  // A view, not a copy: the characters must outlive the run.
  std::string_view text;
  std::vector<int32_t> x; // surface x of each character's origin
  int32_t width = 0;
  std::vector<uint8_t> underline; // per character, prefix underlines; may be empty
};

// Lays a run out from x0; tabStop > 0 expands tabs to multiples of it from tabOrigin.
Run Layout(const SizedFont& f, std::string_view text, int32_t x0, int32_t tabStop = 0,
           int32_t tabOrigin = 0) {
  // The character is widened through unsigned char because codes from 128 up would otherwise index
  // the advance table with a negative number.
  Run r;
  r.text = text;
  r.x.reserve(text.size());
  int32_t x = x0;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    r.x.push_back(x);
    if (c == '\t' && tabStop > 0)
      x = tabOrigin + ((x - tabOrigin) / tabStop + 1) * tabStop;
    else
      x += f.advance[c];
  }
  r.width = x - x0;
  return r;
}

// Matches Layout's width without tab stops: a tab counts with the font's own advance.
int32_t Width(const SizedFont& f, std::string_view text) {
  int32_t w = 0;
  for (char ch : text)
    w += f.advance[static_cast<unsigned char>(ch)];
  return w;
}

int32_t ToLogical(int32_t v, double scale) {
  // Sizes stay positive on a mirrored axis; a caller that needs the direction adds the sign
  // itself. Rounds to nearest, so 15 at scale 2 gives 8.
  scale = std::abs(scale);
  return scale == 1.0 ? v : static_cast<int32_t>(std::lround(v / scale));
}

// Blends one glyph's coverage in the text colour onto the pixels of area that it covers.
void BlendGlyph(const PixelAccess& px, const Region& area, const GlyphMask& g, int32_t gx,
                int32_t gy, uint32_t color, bool mono) {
  // Pixels are written straight into the row, so area must already lie within the surface. The
  // glyph may stick out of area on any side; the loops cover just the overlap.
  uint32_t cr8 = (color >> 16) & 0xFF, cg8 = (color >> 8) & 0xFF, cb8 = color & 0xFF;
  int32_t gr = gx + g.width, gb = gy + g.height;
  for (const Band& band : area.Bands()) {
    // Bands run from top to bottom, which is why those above the glyph are skipped and the first
    // one below it ends the loop.
    if (band.bottom <= gy) continue;
    if (band.top >= gb) break;
    int32_t y0 = std::max(band.top, gy), y1 = std::min(band.bottom, gb);
    for (const Span& s : band.spans) {
      int32_t x0 = std::max(s.x0, gx), x1 = std::min(s.x1, gr);
      if (x0 >= x1) continue;
      for (int32_t y = y0; y < y1; ++y) {
        uint32_t* row = px.row(y);
        const uint8_t* m = g.alpha.data() + static_cast<size_t>(y - gy) * g.width;
        for (int32_t x = x0; x < x1; ++x) {
          uint32_t a = m[x - gx];
          if (!a) continue;
          if (a == 255 || mono) {
            // On a monochrome DC coverage is cut at half, so no in-between colours arise.
            if (a >= 128) row[x] = 0xFF000000u | color;
            continue;
          }
          uint32_t d = row[x];
          auto mix = [a](uint32_t src, uint32_t dst) {
            // Weighted mean of text and surface, with 127 added to round to nearest. Coverage 128
            // of white on black gives (32640 + 127) / 255 = 128.
            return (src * a + dst * (255 - a) + 127) / 255;
          };
          row[x] = 0xFF000000u | (mix(cr8, (d >> 16) & 0xFF) << 16) |
                   (mix(cg8, (d >> 8) & 0xFF) << 8) | mix(cb8, d & 0xFF);
        }
      }
    }
  }
}

// Draws a laid-out run with its baseline at y (surface units), inside the DC's clip and the
// optional extra clip.
void DrawRun(DC& dc, const SizedFont& f, const Run& run, int32_t baseline, const Region* extra,
             bool opaqueBg) {
  // Later steps take the first character's position, so an empty run has to leave here.
  if (run.text.empty()) return;
  Region clip = EffectiveClip(dc);
  if (extra) clip = clip.Intersect(*extra);
  int32_t x0 = run.x.front();
  if (opaqueBg) {
    Paint bk;
    bk.color = ResolveRgb(dc, dc.s.bkColor);
    // The background spans the run's advance width from ascent to descent. It is painted before
    // any glyph, so parts of letters that overhang the cell are not wiped out.
    Region cell = Region::FromRect(x0, baseline - f.ascent, x0 + run.width, baseline + f.descent);
    Region area = cell.Intersect(clip);
    PaintRegion(dc, area, bk, R2_COPYPEN);
  }
  // The box of all the run's glyph masks, cut to the clip once for the whole run.
  WinRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (size_t i = 0; i < run.text.size(); ++i) {
    const GlyphMask& g = GlyphMaskOf(f, static_cast<unsigned char>(run.text[i]));
    // Characters without a mask, such as blanks, add nothing to the box but still count in the
    // run's width and underline.
    if (g.alpha.empty()) continue;
    box = {std::min(box.left, run.x[i] + g.left), std::min(box.top, baseline + g.top),
           std::max(box.right, run.x[i] + g.left + g.width),
           std::max(box.bottom, baseline + g.top + g.height)};
  }
  uint32_t color = ResolveRgb(dc, dc.s.textColor);
  if (box.left < box.right) {
    Region area = clip.Intersect(Region::FromRect(box.left, box.top, box.right, box.bottom));
    // The pixel access ends with this block, before the bars below go through PaintRegion.
    PixelAccess px(dc.surface.s);
    if (px.ok() && !area.Empty()) {
      for (size_t i = 0; i < run.text.size(); ++i) {
        const GlyphMask& g = GlyphMaskOf(f, static_cast<unsigned char>(run.text[i]));
        if (g.alpha.empty()) continue;
        BlendGlyph(px, area, g, run.x[i] + g.left, baseline + g.top, color, dc.mono);
      }
    }
  }
  const GdiLogFont& lf = LogFontOf(dc.s.font);
  Paint ink;
  ink.color = color;
  auto bar = [&](int32_t from, int32_t to, int32_t y, int32_t thick) {
    PaintRegion(dc, Region::FromRect(from, y, to, y + thick).Intersect(clip), ink, R2_COPYPEN);
  };
  if (lf.underline) bar(x0, x0 + run.width, baseline + f.underlineOffset, f.underlineThickness);
  if (lf.strikeOut) bar(x0, x0 + run.width, baseline - f.strikeOffset, f.underlineThickness);
  for (size_t i = 0; i < run.underline.size() && i < run.text.size(); ++i)
    if (run.underline[i]) {
      // A prefix underline reaches to the next character's origin; the last character has no next
      // one and uses the end of the run.
      int32_t end = i + 1 < run.x.size() ? run.x[i + 1] : x0 + run.width;
      bar(run.x[i], end, baseline + f.underlineOffset, 1);
    }
}

// Places a run at the DC's alignment around the reference point; answers the run's width.
bool AlignedTextOut(GdiDC h, int32_t x, int32_t y, std::string_view text, const Region* extra) {
  DC* dc = FindDC(h);
  if (!dc) return false;
  const SizedFont* f = SizedFontFor(*dc);
  if (!f) return false;
  uint32_t align = dc->s.align;
  bool updateCp = align & TA_UPDATECP;
  // With TA_UPDATECP the passed x and y are ignored and the text starts from the current position.
  WinPoint ref = updateCp ? dc->s.cp : WinPoint{x, y};
  WinPoint p = ToSurface(*dc, ref.x, ref.y);
  int32_t width = Width(*f, text);
  int32_t left = p.x;
  // TA_CENTER includes the TA_RIGHT bit, so it serves as the mask for all three horizontal
  // choices. For p.x 100 and width 40, left becomes 60 for right, 80 for centre and stays 100
  // otherwise.
  switch (align & TA_CENTER) {
  case TA_RIGHT: left = p.x - width; break;
  case TA_CENTER: left = p.x - width / 2; break;
  default: break;
  }
  // By default the reference point is the top of the text. TA_BASELINE contains the TA_BOTTOM bit,
  // so it has to be compared in full and tested before it.
  int32_t baseline = p.y + f->ascent;
  if ((align & TA_BASELINE) == TA_BASELINE)
    baseline = p.y;
  else if (align & TA_BOTTOM)
    baseline = p.y - f->descent;
  DrawRun(*dc, *f, Layout(*f, text, left), baseline, extra, dc->s.bkMode == OPAQUE);
  if (updateCp) {
    // The width is measured on the surface but the position is logical, so it is scaled back. On a
    // mirrored axis, moving right on the surface means a smaller logical x, hence the sign.
    // Centred text leaves the position where it was.
    int32_t lw = ToLogical(width, ScaleX(*dc)) * (ScaleX(*dc) < 0 ? -1 : 1);
    if ((align & TA_CENTER) == TA_LEFT) dc->s.cp.x += lw;
    if ((align & TA_CENTER) == TA_RIGHT) dc->s.cp.x -= lw;
  }
  return true;
}

struct Line {
  // The two members run in step, one flag per character; anything that shortens or extends the
  // text must do the same to the flags.
  std::string text;
  std::vector<uint8_t> underline;
};

// Removes '&' prefixes: "&&" is one '&', "&x" underlines x.
void StripPrefixes(std::string_view in, bool show, std::string& out, std::vector<uint8_t>& ul) {
  // Out and ul grow together. "&Open" gives "Open" with the first flag set. With show false the
  // '&' still goes but nothing is marked, and a lone '&' at the very end is dropped.
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '&' && i + 1 < in.size()) {
      ++i;
      bool mark = in[i] != '&' && show;
      out += in[i];
      ul.push_back(mark);
      continue;
    }
    if (in[i] == '&') continue;
    out += in[i];
    ul.push_back(0);
  }
}

} // namespace

bool GdiGetTextMetrics(GdiDC h, GdiTextMetrics& out) {
  DC* dc = FindDC(h);
  if (!dc) return false;
  const SizedFont* f = SizedFontFor(*dc);
  if (!f) return false;
  const GdiLogFont& lf = LogFontOf(dc->s.font);
  double sy = ScaleY(*dc), sx = ScaleX(*dc);
  out = GdiTextMetrics{};
  out.ascent = ToLogical(f->ascent, sy);
  out.descent = ToLogical(f->descent, sy);
  // Summed from the rounded parts instead of rounding the font height itself, so height equals
  // ascent plus descent at any scale.
  out.height = out.ascent + out.descent;
  out.internalLeading = ToLogical(f->internalLeading, sy);
  out.externalLeading = ToLogical(f->externalLeading, sy);
  out.aveCharWidth = ToLogical(f->aveCharWidth, sx);
  out.maxCharWidth = ToLogical(f->maxCharWidth, sx);
  out.weight = lf.weight <= 0 ? FW_NORMAL : lf.weight;
  out.overhang = 0;
  out.digitizedAspectX = out.digitizedAspectY = 96;
  out.firstChar = 32;
  out.lastChar = 255;
  out.defaultChar = 31;
  out.breakChar = 32;
  out.italic = lf.italic;
  out.underlined = lf.underline;
  out.struckOut = lf.strikeOut;
  out.pitchAndFamily =
      static_cast<uint8_t>(TMPF_VECTOR | TMPF_TRUETYPE | (f->fixedPitch ? 0 : TMPF_FIXED_PITCH) |
                           (lf.pitchAndFamily & 0xF0));
  out.charSet = lf.charSet;
  return true;
}

WinSize GdiGetTextExtent(GdiDC h, std::string_view text) {
  DC* dc = FindDC(h);
  if (!dc) return {0, 0};
  const SizedFont* f = SizedFontFor(*dc);
  if (!f) return {0, 0};
  // Measured as one line: line breaks and tabs count with their plain advances. An unknown handle
  // or a missing font gives {0, 0}.
  return {ToLogical(Width(*f, text), ScaleX(*dc)), ToLogical(f->height, ScaleY(*dc))};
}

int32_t GdiGetTextFit(GdiDC h, std::string_view text, int32_t maxWidth, int32_t* width) {
  DC* dc = FindDC(h);
  const SizedFont* f = dc ? SizedFontFor(*dc) : nullptr;
  // Cleared first, so the caller reads 0 when the handle or font is missing.
  if (width) *width = 0;
  if (!f) return 0;
  double sx = ScaleX(*dc);
  int32_t w = 0, n = 0;
  for (char ch : text) {
    int32_t next = w + f->advance[static_cast<unsigned char>(ch)];
    // The sum is kept in surface units and converted for each test, so rounding errors do not pile
    // up. At scale 1 with advances of 10 and a limit of 25, two characters fit and the width is
    // 20.
    if (ToLogical(next, sx) > maxWidth) break;
    w = next;
    ++n;
  }
  if (width) *width = ToLogical(w, sx);
  return n;
}

// A picture's DC records the text where it stands (at the current position when the text
// moves it).
static void NoteText(GdiDC h, int32_t x, int32_t y, uint32_t options, const WinRect* rc,
              std::string_view text) {
  DC* dc = FindDC(h);
  if (!dc || !dc->meta) return;
  if (dc->s.align & TA_UPDATECP) x = dc->s.cp.x, y = dc->s.cp.y;
  MetaNoteText(*dc, x, y, options, rc, text);
}

bool GdiTextOut(GdiDC h, int32_t x, int32_t y, std::string_view text) {
  // Has to come before drawing, because AlignedTextOut may move the current position that the
  // record needs.
  NoteText(h, x, y, 0, nullptr, text);
  return AlignedTextOut(h, x, y, text, nullptr);
}

bool GdiExtTextOut(GdiDC h, int32_t x, int32_t y, uint32_t options, const WinRect* rc,
                   std::string_view text) {
  DC* dc = FindDC(h);
  if (!dc) return false;
  NoteText(h, x, y, options, rc, text);
  std::optional<Region> extra;
  // Without a rectangle the opaque and clipping options have no effect. The opaque fill covers the
  // whole rectangle even if the text is empty, and goes down first so the text lands on top.
  if (rc) {
    WinRect s = RectToSurface(*dc, rc->left, rc->top, rc->right, rc->bottom);
    Region r = Region::FromRect(s.left, s.top, s.right, s.bottom);
    if (options & ETO_OPAQUE) {
      Paint bk;
      bk.color = ResolveRgb(*dc, dc->s.bkColor);
      PaintRegion(*dc, r, bk, R2_COPYPEN);
    }
    if (options & ETO_CLIPPED) extra = std::move(r);
  }
  return AlignedTextOut(h, x, y, text, extra ? &*extra : nullptr);
}

// Works in stages: strip prefixes, split into lines, shorten with an ellipsis, then either measure
// or draw. Answers the text height in logical units, or 0 when the handle or font is missing.
int32_t GdiDrawText(GdiDC h, std::string_view text, WinRect& rc, uint32_t format) {
  DC* dc = FindDC(h);
  if (!dc) return 0;
  const SizedFont* f = SizedFontFor(*dc);
  if (!f) return 0;
  std::string plain;
  std::vector<uint8_t> ul;
  if (format & DT_NOPREFIX) {
    plain.assign(text);
    ul.assign(plain.size(), 0);
  } else {
    StripPrefixes(text, !(format & DT_HIDEPREFIX), plain, ul);
  }
  WinRect box = RectToSurface(*dc, rc.left, rc.top, rc.right, rc.bottom);
  int32_t maxW = box.right - box.left;
  // Tab stops lie eight average characters apart and count from the start of the line. Measuring
  // from 0 therefore gives the same width as drawing from the line's real x.
  int32_t tabStop = (format & DT_EXPANDTABS) ? 8 * f->aveCharWidth : 0;
  auto widthOf = [&](const std::string& s) { return Layout(*f, s, 0, tabStop, 0).width; };

  std::vector<Line> lines;
  auto addLine = [&](size_t b, size_t e) {
    Line l;
    l.text = plain.substr(b, e - b);
    l.underline.assign(ul.begin() + static_cast<std::ptrdiff_t>(b),
                       ul.begin() + static_cast<std::ptrdiff_t>(e));
    lines.push_back(std::move(l));
  };
  if (format & DT_SINGLELINE) {
    std::string s;
    std::vector<uint8_t> u;
    // Line breaks are dropped, not replaced by a blank, so the parts on either side join up. The
    // flags are filtered alongside.
    for (size_t i = 0; i < plain.size(); ++i)
      if (plain[i] != '\r' && plain[i] != '\n') {
        s += plain[i];
        u.push_back(ul[i]);
      }
    lines.push_back({s, u});
  } else {
    size_t start = 0;
    // Runs one step past the end so the last line is closed as well. Empty text gives one empty
    // line, and a final line break adds an empty line after it.
    for (size_t i = 0; i <= plain.size(); ++i) {
      if (i < plain.size() && plain[i] != '\r' && plain[i] != '\n') continue;
      size_t end = i;
      if (!(format & DT_WORDBREAK)) {
        addLine(start, end);
      } else {
        // Greedy breaking at blanks; a word wider than the box stands alone.
        size_t ls = start;
        // Keeps blank lines: the loop below would add nothing for an empty stretch.
        if (ls == end) addLine(ls, end);
        while (ls < end) {
          // lineEnd is the end of the last word accepted, j the start of the next. With characters
          // 10 wide and a box of 50, "aa bb cc" takes "aa bb" at exactly 50, breaks before "cc" at
          // 80 and goes on from there.
          size_t lineEnd = ls, j = ls;
          while (j < end) {
            size_t k = j;
            while (k < end && plain[k] != ' ')
              ++k;
            // The first test lets the first word through at any width; without it a too-wide word
            // would never be consumed and the loop would not end.
            if (lineEnd != ls && widthOf(plain.substr(ls, k - ls)) > maxW) break;
            lineEnd = k;
            while (k < end && plain[k] == ' ')
              ++k;
            // Blanks after a word are skipped but not counted into lineEnd, so those at a break
            // appear on neither line.
            j = k;
          }
          addLine(ls, lineEnd);
          ls = j;
        }
      }
      // Takes CR LF as a single break; a lone CR or LF also ends a line.
      if (i < plain.size() && plain[i] == '\r' && i + 1 < plain.size() && plain[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (format & DT_END_ELLIPSIS)
    for (Line& l : lines) {
      if (widthOf(l.text) <= maxW) continue;
      // Characters are taken off until the dots fit too: "abcdefgh" at 10 each in a box of 60
      // becomes "abc...". In a very narrow box only the dots remain, even if they are wider than
      // it.
      while (!l.text.empty() && widthOf(l.text + "...") > maxW) {
        l.text.pop_back();
        l.underline.pop_back();
      }
      l.text += "...";
      l.underline.resize(l.text.size(), 0);
    }

  int32_t lineH = f->height;
  int32_t total = lineH * static_cast<int32_t>(lines.size());
  // Measures without drawing. Left and top stay; right and bottom are set from the lines as
  // already broken and shortened, so the width passed in decides where text wraps.
  if (format & DT_CALCRECT) {
    int32_t widest = 0;
    for (const Line& l : lines)
      widest = std::max(widest, widthOf(l.text));
    rc.right = rc.left + ToLogical(widest, ScaleX(*dc));
    rc.bottom = rc.top + ToLogical(total, ScaleY(*dc));
    return ToLogical(total, ScaleY(*dc));
  }
  int32_t y = box.top;
  // Vertical placement applies to single-line text alone; several lines start at the top. A
  // 16-high line centred in a box 40 high starts 12 down.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = box.top + (box.bottom - box.top - lineH) / 2;
    else if (format & DT_BOTTOM)
      y = box.bottom - lineH;
  }
  Region clip = Region::FromRect(box.left, box.top, box.right, box.bottom);
  bool opaque = dc->s.bkMode == OPAQUE;
  for (const Line& l : lines) {
    int32_t w = widthOf(l.text);
    int32_t x = box.left;
    if (format & DT_CENTER)
      x = box.left + (maxW - w) / 2;
    else if (format & DT_RIGHT)
      x = box.right - w;
    // Tabs count from the line's own x, so centred or right-aligned lines keep the width just
    // measured. The run views l.text, which lives until the line is drawn.
    Run run = Layout(*f, l.text, x, tabStop, x);
    run.underline = l.underline;
    // With DT_NOCLIP the text may leave the box, but the DC's own clip still holds.
    DrawRun(*dc, *f, run, y + f->ascent, (format & DT_NOCLIP) ? nullptr : &clip, opaque);
    // After the loop y lies just below the last line, which the placed single-line answer uses:
    // starting 12 down with a height of 16, it is 28.
    y += lineH;
  }
  // Text placed lower in its box answers where its bottom lies.
  if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
    return ToLogical(y - box.top, ScaleY(*dc));
  return ToLogical(total, ScaleY(*dc));
}
