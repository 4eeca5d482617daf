// The layout of a formatted-text field: index conversions, the line table and its relayout
// after an edit, sideways scrolling of a single-line field, hit-testing, the caret point,
// painting dirty lines, the selection highlight and the scroll bar.
#include "platform/gdi.h"
#include "platform/win.h"
#include "ui/caret.h"
#include "ui/ftext_internal.h"
#include "ui/ftext_layout.h"

#include <algorithm>
#include <cstring>

using namespace ftext;

namespace {

constexpr int32_t WRAP_MARGIN = 6;
constexpr int32_t SINGLE_LINE_MARGIN = 4;
constexpr int32_t HIT_SLOP = 3;
constexpr int32_t SCROLL_INSIDE = 12;

// The field's text, locked for one operation ("" when there is none).
class Text {
public:
  // The lock lasts as long as the object, so pointers from get() must not outlive it.
  explicit Text(const FtextEditState& s) : lock_(s.text) {}
  const char* get() const { return lock_ ? lock_.get() : ""; }
  bool empty() const { return !lock_ || !lock_.get()[0]; }

private:
  MemLocked<char> lock_;
};

// The line table, grown on demand; entries past the count are zero.
FtextLine* Lines(const FtextEditState& s) {
  // Pair with Unlock. A pointer got here must not be used across Reserve, which may move the
  // block.
  return s.lines ? static_cast<FtextLine*>(MemLock(s.lines)) : nullptr;
}
void Unlock(const FtextEditState& s) {
  if (s.lines) MemUnlock(s.lines);
}
int32_t Capacity(const FtextEditState& s) {
  return s.lines ? static_cast<int32_t>(MemSize(s.lines) / sizeof(FtextLine)) : 0;
}
// Room for at least n entries; false when the table cannot grow.
bool Reserve(FtextEditState& s, int32_t n) {
  if (Capacity(s) >= n) return true;
  // Call with the table unlocked. n is rounded up to a multiple of FTEXT_LINES_GROWTH, so a
  // growing text does not reallocate for each new line.
  int32_t want = ((n + FTEXT_LINES_GROWTH - 1) / FTEXT_LINES_GROWTH) * FTEXT_LINES_GROWTH;
  uint32_t bytes = static_cast<uint32_t>(want) * sizeof(FtextLine);
  if (!s.lines) {
    s.lines = MemAlloc(bytes);
    return s.lines != 0;
  }
  return MemRealloc(s.lines, bytes);
}

int16_t Height(const TextStyle& st) {
  return static_cast<int16_t>(st.ascent + st.descent);
}

// The base style selected, with its ascent and descent filled.
TextStyle Base(const FtextEditState& s) {
  TextStyle b = s.baseStyle;
  FtextSelectStyle(b);
  return b;
}

// Pixels from the text top to line i's top, counted from the first visible line.
int32_t LineTop(const FtextLine* lines, const FtextEditState& s, int32_t i) {
  int32_t y = 0;
  for (int32_t j = s.firstVisibleLine; j < i; ++j)
    y += lines[j].height;
  for (int32_t j = i; j < s.firstVisibleLine; ++j)
    y -= lines[j].height;
  return y;
}

// Width of the first n visible characters of a line, walked from its start in its style.
int32_t WidthInLine(const char* text, const FtextLine& line, int32_t n) {
  TextStyle st = line.style;
  return FtextMeasureText(text + line.start, n, st);
}

// ascent and descent are left out, as they follow from the font.
bool SameStyle(const TextStyle& a, const TextStyle& b) {
  return a.fontNumber == b.fontNumber && a.pointSize == b.pointSize &&
         a.attributes == b.attributes && a.colour == b.colour;
}

// Both offsets count: an inserted mark can move start while visibleStart stays.
bool SameStart(const FtextLine& a, const FtextLine& b) {
  return a.start == b.start && a.visibleStart == b.visibleStart;
}

WinRect Clipped(WinRect r, const WinRect& to) {
  r.left = std::max(r.left, to.left);
  r.top = std::max(r.top, to.top);
  r.right = std::min(r.right, to.right);
  r.bottom = std::min(r.bottom, to.bottom);
  return r;
}

} // namespace

int32_t FtextStoredToVisible(const FtextEditState& state, int32_t storedOffset) {
  Text t(state);
  int32_t pos = 0, vis = 0;
  while (pos < storedOffset) {
    Piece p = NextPiece(t.get(), pos, NO_LIMIT, nullptr);
    if (p.kind == PIECE_END) break;
    vis += p.Visible();
    pos += p.length;
  }
  return vis;
}

int32_t FtextVisibleToStored(const FtextEditState& state, int32_t visibleIndex) {
  if (visibleIndex <= 0) return 0;
  Text t(state);
  int32_t pos = 0, vis = 0;
  for (;;) {
    Piece p = NextPiece(t.get(), pos, NO_LIMIT, nullptr);
    // An index past the end gives the end of the stored text. With "a", a mark of 3 bytes and "b",
    // index 1 gives offset 1, the mark, and not 4.
    if (p.kind == PIECE_END) return state.storedLength;
    // An index lands before the marks that precede its character.
    if (vis == visibleIndex && p.kind != PIECE_SKIP) return pos;
    vis += p.Visible();
    pos += p.length;
  }
}

int16_t FtextLineOfIndex(const FtextEditState& state, int32_t index) {
  if (state.singleLine || state.lineCount <= 1) return 0;
  const FtextLine* lines = Lines(state);
  if (!lines) return 0;
  int16_t line = 0;
  for (int16_t i = 1; i < state.lineCount; ++i) {
    if (lines[i].visibleStart > index) break;
    line = i;
  }
  Unlock(state);
  return line;
}

// offset is the number of pixels scrolled off on the left. One walk finds the first character
// shown, how many fit after it, and the visible length of the whole text.
void FtextLayoutSingleLine(FtextEditState& state, int32_t offset, int16_t line) {
  if (!Reserve(state, line + 1)) return;
  Text t(state);
  FtextLine* lines = Lines(state);
  FtextLine& l = lines[line];
  TextStyle st = state.baseStyle;
  FtextSelectStyle(st);
  l.height = Height(st);
  if (t.empty()) {
    state.visibleLength = 0;
    l.start = l.visibleStart = 0;
    l.count = 0;
    // width holds the scroll offset here, not a width; FtextScrollToIndex compares with it.
    l.width = static_cast<int16_t>(offset);
    l.style = st;
    l.dirty = 1;
    state.lineCount = 1;
    Unlock(state);
    return;
  }
  const char* text = t.get();
  int32_t room = state.textRect.right - state.textRect.left - SINGLE_LINE_MARGIN;
  int32_t pos = 0, vis = 0, x = 0;
  bool started = offset <= 0;
  int32_t startX = 0, count = 0;
  l.start = 0, l.visibleStart = 0, l.style = st;
  bool counting = true;
  for (;;) {
    // The line must start in the style in force ahead of its first character, so that style is
    // kept before NextPiece can change it.
    TextStyle before = st;
    Piece p = NextPiece(text, pos, NO_LIMIT, &st);
    if (p.kind == PIECE_END) break;
    int32_t w = 0;
    if (p.kind == PIECE_CHAR) w = CharWidth(static_cast<unsigned char>(text[pos]));
    if (p.kind == PIECE_CITE) w = CiteWidth(p.value, st);
    if (p.kind == PIECE_MARK) FtextSelectStyle(st);
    if (p.Visible()) {
      // The first character whose right edge passes the offset: at 5 pixels each and offset 12,
      // the third (10 to 15) starts the line and startX is 10.
      if (!started && x + w > offset) {
        started = true;
        startX = x;
        l.start = pos, l.visibleStart = vis, l.style = before;
      }
      // Counting ends at the first character that does not fit, but the walk goes on, since
      // visibleLength needs the whole text.
      if (started && counting) {
        if (x + w - startX <= room)
          ++count;
        else
          counting = false;
      }
      x += w;
      ++vis;
    }
    pos += p.length;
  }
  if (!started) { // the offset lies past the end: nothing shown
    l.start = pos, l.visibleStart = vis, l.style = st;
  }
  l.count = static_cast<int16_t>(count);
  l.width = static_cast<int16_t>(offset);
  l.dirty = 1;
  state.visibleLength = vis;
  state.lineCount = 1;
  Unlock(state);
}

// A negative fromLine wraps the whole text. Otherwise wrapping runs from just above the edited
// line until a line start agrees with the old table, and the lines after it are kept. A
// single-line field goes back to offset 0.
void FtextWrapLines(FtextEditState& state, int16_t fromLine) {
  TextStyle base = Base(state);
  if (state.singleLine) {
    if (!Reserve(state, 1)) return;
    {
      FtextLine* lines = Lines(state);
      lines[0].style = base;
      lines[0].width = 0;
      Unlock(state);
    }
    FtextLayoutSingleLine(state, 0, 0);
    return;
  }
  Text t(state);
  if (t.empty()) {
    if (!Reserve(state, 1)) return;
    FtextLine* lines = Lines(state);
    std::memset(static_cast<void*>(lines), 0, static_cast<size_t>(Capacity(state)) * sizeof *lines);
    lines[0].style = base;
    lines[0].height = Height(base);
    lines[0].dirty = 1;
    Unlock(state);
    state.visibleLength = 0;
    state.lineCount = 1;
    if (state.scrollBar) WinEnable(state.scrollBar, false);
    return;
  }
  const char* text = t.get();
  int32_t maxWidth = state.textRect.right - state.textRect.left - WRAP_MARGIN;
  bool incremental = fromLine >= 0;
  // Wrapping begins a line early, because a shortened word may now fit on the line above: fromLine
  // 4 starts at 3.
  int32_t line = fromLine <= 0 ? 0 : fromLine - 1;
  if (line >= state.lineCount) line = std::max(0, state.lineCount - 1);
  if (!Reserve(state, line + 2)) return;
  int32_t oldCount = incremental ? state.lineCount : 0;
  bool endsWithCr = state.storedLength > 0 && text[state.storedLength - 1] == '\r';
  bool extraLineDone = false;
  FtextLine* lines = Lines(state);
  if (line == 0) {
    lines[0].visibleStart = 0, lines[0].start = 0;
    lines[0].style = base;
    lines[0].height = Height(base);
  }
  FtextLine saved{};
  bool haveSaved = false;
  for (;;) {
    // FtextWrapLine gets a copy: count and width in it belong to this line, while start,
    // visibleStart and style have moved on to the next.
    FtextLine next = lines[line];
    int16_t more = FtextWrapLine(text, state.storedLength, maxWidth, next);
    lines[line].count = next.count;
    lines[line].width = next.width;
    lines[line].dirty = 1;
    if (!more && endsWithCr && !extraLineDone) {
      extraLineDone = true; // the caret can stand on the empty line after a final break
      more = 1;
    }
    if (!more) {
      state.lineCount = static_cast<int16_t>(line + 1);
      state.visibleLength = next.visibleStart;
      break;
    }
    int32_t n = line + 1;
    if (n >= INT16_MAX - 1) break;
    if (n + 1 >= Capacity(state)) {
      // Growing may move the block, so it is unlocked first and the pointer fetched again.
      Unlock(state);
      if (!Reserve(state, n + 2)) return;
      lines = Lines(state);
    }
    TextStyle nextStyle = next.style;
    FtextSelectStyle(nextStyle);
    FtextLine entry{next.visibleStart, next.start, 0, Height(nextStyle), 0, 1, nextStyle};
    // Lines after the edited one may match the old table; the edited one is always wrapped.
    if (incremental && n > fromLine && n < oldCount) {
      const FtextLine& old = lines[n];
      // This needs old starts that already carry the shift of the edit, which FtextShiftLines
      // adds: after one character is inserted, an old start of 40 must read 41 to match. lineCount
      // and visibleLength then stay as they are.
      if (SameStart(old, entry) && SameStyle(old.style, entry.style)) break; // the rest stands
      // Old line n + 1 now begins where new line n does. With oldCount 10 and n 4, entries 5 to 9
      // move to 4 to 8, entry 9 is cleared and lineCount becomes 9.
      if (n + 1 < oldCount && SameStart(lines[n + 1], entry) &&
          SameStyle(lines[n + 1].style, entry.style)) {
        // A line went: close the gap and draw the shown lines from here again.
        std::memmove(static_cast<void*>(&lines[n]), &lines[n + 1],
                     static_cast<size_t>(oldCount - n - 1) * sizeof *lines);
        std::memset(static_cast<void*>(&lines[oldCount - 1]), 0, sizeof *lines);
        state.lineCount = static_cast<int16_t>(oldCount - 1);
        for (int32_t i = n; i < state.lineCount; ++i)
          lines[i].dirty = 1;
        break;
      }
      // saved is the old entry of the line before, overwritten in the last pass. If the new line
      // starts there, a line was added: with oldCount 10 and n 5, entries 5 to 9 move to 6 to 10,
      // saved goes to 5 and lineCount becomes 11.
      if (haveSaved && SameStart(saved, entry) && SameStyle(saved.style, entry.style)) {
        // A line came: put back the entry it displaced and move the rest down.
        if (oldCount + 1 >= Capacity(state)) {
          Unlock(state);
          if (!Reserve(state, oldCount + 2)) return;
          lines = Lines(state);
        }
        std::memmove(static_cast<void*>(&lines[n + 1]), &lines[n],
                     static_cast<size_t>(oldCount - n) * sizeof *lines);
        lines[n] = saved;
        state.lineCount = static_cast<int16_t>(oldCount + 1);
        for (int32_t i = n; i < state.lineCount; ++i)
          lines[i].dirty = 1;
        break;
      }
      // old refers into the table, so its value is copied before entry overwrites it below.
      saved = old;
      haveSaved = true;
    }
    lines[n] = entry;
    line = n;
  }
  // Entries past the table's end are cleared, so a later relayout compares with nothing.
  int32_t cap = Capacity(state);
  if (state.lineCount < cap)
    std::memset(static_cast<void*>(&lines[state.lineCount]), 0,
                static_cast<size_t>(cap - state.lineCount) * sizeof *lines);
  Unlock(state);
}

void FtextShiftLines(FtextEditState& state, int32_t newVisibleLength, int32_t newStoredLength) {
  // The state must still hold the old lengths on entry: the shifts are the differences from them.
  int32_t dv = newVisibleLength - state.visibleLength;
  int32_t ds = newStoredLength - state.storedLength;
  state.visibleLength = newVisibleLength;
  state.storedLength = newStoredLength;
  if (state.singleLine) return;
  FtextLine* lines = Lines(state);
  if (!lines) return;
  int32_t cap = Capacity(state);
  for (int32_t i = 1; i < state.lineCount; ++i)
    if (lines[i].visibleStart >= state.selAnchor) {
      lines[i].visibleStart += dv;
      lines[i].start += ds;
    }
  // After a deletion the table ends with the first line starting at or past the new end: at length
  // 30, starts 0, 18, 30 and 42 leave three lines. The last of them can be the empty line after a
  // final break.
  for (int32_t i = 1; i < state.lineCount; ++i)
    if (lines[i].visibleStart >= newVisibleLength) {
      std::memset(static_cast<void*>(&lines[i + 1]), 0,
                  static_cast<size_t>(std::max(0, cap - i - 1)) * sizeof *lines);
      state.lineCount = static_cast<int16_t>(i + 1);
      break;
    }
  Unlock(state);
}

int32_t FtextHitTest(const FtextEditState& state, WinPoint point) {
  const FtextLine* lines = Lines(state);
  if (!lines) return state.visibleLength;
  Text t(state);
  int32_t found = -1;
  for (int32_t i = 0; i < state.lineCount; ++i) {
    int32_t bottom = state.textRect.top + LineTop(lines, state, i) + lines[i].height;
    if (bottom > point.y) {
      found = i;
      break;
    }
  }
  if (found < 0) {
    Unlock(state);
    return state.visibleLength;
  }
  const FtextLine& line = lines[found];
  const char* text = t.get();
  TextStyle st = line.style;
  FtextSelectStyle(st);
  // The walk stops at the character whose right edge reaches the target and steps back before it.
  // With 8-pixel characters, a point 10 from the left gives target 13 and index 1; 14 gives 17 and
  // index 2, so a click just short of an edge goes past it.
  int32_t target = point.x - state.textRect.left + HIT_SLOP;
  int32_t width = 0, passed = 0, pos = line.start;
  bool onWidth = false;
  for (;;) {
    if (width >= target) {
      onWidth = true;
      break;
    }
    Piece p = NextPiece(text, pos, NO_LIMIT, &st);
    if (p.kind == PIECE_END || p.kind == PIECE_BREAK) break;
    if (p.kind == PIECE_CHAR) width += CharWidth(static_cast<unsigned char>(text[pos]));
    if (p.kind == PIECE_CITE) width += CiteWidth(p.value, st);
    if (p.kind == PIECE_MARK) FtextSelectStyle(st);
    passed += p.Visible();
    pos += p.length;
  }
  if (onWidth && passed > 0) --passed;
  // The walk stops at a break but not where a line wraps, so the index is held to the line's end.
  int32_t index = std::min(line.visibleStart + passed, line.visibleStart + line.count);
  Unlock(state);
  return index;
}

// out is a point on the baseline, one pixel left of the character, and is filled in even when the
// line is out of view. For a field with text, 1 means the line lies between firstVisibleLine and
// lastDrawnLine.
int16_t FtextCaretPoint(const FtextEditState& state, int32_t index, WinPoint& out) {
  TextStyle base = Base(state);
  Text t(state);
  const FtextLine* lines = Lines(state);
  if (t.empty() || !lines) {
    out = {state.textRect.left - 1, state.textRect.top + base.ascent};
    if (lines) Unlock(state);
    return 1;
  }
  int32_t i = 0;
  if (!state.singleLine)
    for (int32_t j = 1; j < state.lineCount && lines[j].visibleStart <= index; ++j)
      i = j;
  const FtextLine& line = lines[i];
  int32_t n = std::max(0, index - line.visibleStart);
  out.x = state.textRect.left - 1 + WidthInLine(t.get(), line, n);
  out.y = state.textRect.top + base.ascent + LineTop(lines, state, i);
  Unlock(state);
  return i >= state.firstVisibleLine && i <= state.lastDrawnLine ? 1 : 0;
}

int16_t FtextDirtyRect(const FtextEditState& state, int16_t all, WinRect& out) {
  out = state.fieldRect;
  const FtextLine* lines = Lines(state);
  if (!lines) return 0;
  const int32_t bottom = state.fieldRect.bottom;
  int32_t y = state.fieldRect.top + 2;
  int32_t first = -1, last = -1, runTop = y, runBottom = y;
  for (int32_t i = state.firstVisibleLine; i < state.lineCount && y < bottom; ++i) {
    if (lines[i].dirty) {
      if (first < 0) first = i, runTop = y;
      last = i;
      runBottom = y + lines[i].height;
    } else if (first >= 0) {
      break; // the first run of dirty lines only
    }
    y += lines[i].height;
  }
  Unlock(state);
  int16_t anyDirty = first >= 0 ? 1 : 0;
  if (all) return anyDirty;
  if (anyDirty) {
    out.top = runTop;
    out.bottom = last + 1 >= state.lineCount || runBottom >= bottom ? bottom : runBottom + 2;
  } else {
    out.top = std::min(y, bottom); // below the last line
  }
  return anyDirty;
}

void FtextPaint(FtextEditState& state, int16_t all) {
  if (!gFtextDC) return;
  bool focused = state.window && WinGetFocus() == state.window;
  // The caret goes before the background is drawn over; CaretMoveTo places it again when nothing
  // is selected.
  if (focused) CaretHide();
  if (state.singleLine) all = 1;
  WinRect rc;
  int16_t dirty = FtextDirtyRect(state, all, rc);
  // Drawing and highlighting keep to what this paint cleared.
  int32_t saved = GdiSaveDC(gFtextDC);
  GdiIntersectClipRect(gFtextDC, rc.left, rc.top, rc.right, rc.bottom);
  GdiFillRect(gFtextDC, rc, GdiGetStockObject(WHITE_BRUSH));
  CaretMarkHidden();
  TextStyle base = Base(state);
  Text t(state);
  if (t.empty() || !state.lines) {
    if (focused) {
      WinPoint p;
      FtextCaretPoint(state, 0, p);
      CaretMoveTo(p.x, p.y);
    }
    GdiRestoreDC(gFtextDC, saved);
    return;
  }
  FtextLine* lines = Lines(state);
  int32_t y = state.textRect.top + base.ascent;
  int32_t lastDrawn = state.firstVisibleLine;
  for (int32_t i = state.firstVisibleLine; i < state.lineCount; ++i) {
    if (all || !dirty || lines[i].dirty) {
      FtextLine copy = lines[i];
      GdiMoveTo(gFtextDC, state.textRect.left, y);
      FtextDrawLine(t.get(), copy);
    }
    lastDrawn = i;
    y += lines[i].height;
    // y is a baseline, so y - base.ascent is the next line's top, and the loop ends once that
    // reaches the bottom. A partly visible line is still drawn and counts in lastDrawnLine.
    if (y - base.ascent >= state.textRect.bottom) break;
  }
  state.lastDrawnLine = static_cast<int16_t>(lastDrawn);
  for (int32_t i = state.firstVisibleLine; i <= lastDrawn && i < state.lineCount; ++i)
    lines[i].dirty = 0;
  Unlock(state);
  if (state.selAnchor == state.selEnd) {
    if (focused) {
      WinPoint p;
      FtextCaretPoint(state, state.selAnchor, p);
      CaretMoveTo(p.x, p.y);
    }
  } else {
    // The fill took the highlight out of rc, and the clip limits this inversion to rc, so
    // highlighted parts outside are not inverted a second time and lost.
    FtextInvertSelection(state);
  }
  GdiRestoreDC(gFtextDC, saved);
}

// Inverting twice restores the pixels, so the same call puts the highlight on and takes it off. To
// take it off, the selection must still be the one that was shown.
void FtextInvertSelection(const FtextEditState& state) {
  if (!gFtextDC || state.selAnchor == state.selEnd) return;
  int32_t s = std::min(state.selAnchor, state.selEnd), e = std::max(state.selAnchor, state.selEnd);
  TextStyle base = Base(state);
  int32_t a = base.ascent, d = base.descent;
  WinPoint ps, pe;
  FtextCaretPoint(state, s, ps);
  FtextCaretPoint(state, e, pe);
  const WinRect& field = state.fieldRect;
  auto invert = [&](int32_t l, int32_t y, int32_t r) {
    GdiInvertRect(gFtextDC, Clipped(WinRect{l, y - a + 1, r, y + d + 1}, field));
  };
  int16_t ls = FtextLineOfIndex(state, s), le = FtextLineOfIndex(state, e);
  if (ls == le) {
    GdiInvertRect(gFtextDC,
                  Clipped(WinRect{ps.x + 2, ps.y - a + 1, pe.x + 1, pe.y + d + 1}, field));
    return;
  }
  invert(ps.x + 1, ps.y, state.textRect.right);
  const FtextLine* lines = Lines(state);
  if (lines) {
    for (int16_t i = static_cast<int16_t>(ls + 1); i < le; ++i) {
      WinPoint p;
      FtextCaretPoint(state, lines[i].visibleStart, p);
      invert(state.textRect.left, p.y, state.textRect.right);
    }
    Unlock(state);
  }
  invert(state.textRect.left, pe.y, pe.x + 1);
}

void FtextScrollToIndex(FtextEditState& state, int32_t index) {
  index = std::clamp(index, 0, state.visibleLength);
  if (state.singleLine) {
    Text t(state);
    if (t.empty() || !state.lines) return;
    FtextLine l0;
    {
      const FtextLine* lines = Lines(state);
      l0 = lines[0];
      Unlock(state);
    }
    // A line made up from the text's start in the base style, so that before is measured from
    // there and not from the first character shown.
    FtextLine whole{0, 0, 0, 0, 0, 0, state.baseStyle};
    int32_t before = WidthInLine(t.get(), whole, index);
    if (index <= l0.visibleStart && l0.visibleStart > 0) {
      FtextLayoutSingleLine(state, before, 0);
      FtextPaint(state, 1);
    } else if (index >= l0.visibleStart + l0.count && index > 0) {
      // In a field 100 wide with 130 pixels before the index, offset is 130 - 100 + 12 = 42, which
      // puts the index about 88 from the left. Short text gives a negative offset and is held at
      // 0.
      int32_t offset = before + state.textRect.left - state.textRect.right + SCROLL_INSIDE;
      if (offset < 0) offset = 0;
      if (offset != l0.width) {
        FtextLayoutSingleLine(state, offset, 0);
        FtextPaint(state, 1);
      }
    }
    return;
  }
  if (!state.scrollBar) return;
  WinHandle parent = WinGetParent(state.scrollBar);
  if (state.lineCount > state.linesPerPage) {
    WinEnable(state.scrollBar, true);
    int16_t line = FtextLineOfIndex(state, index);
    int32_t first = state.firstVisibleLine;
    if (line >= first + state.linesPerPage)
      first = line - state.linesPerPage + 1;
    else if (line < first)
      first = line;
    WinSendMessage(parent, WM_VSCROLL,
                   WinMakeWParam(SB_THUMBPOSITION, static_cast<uint32_t>(first)),
                   static_cast<LParam>(state.scrollBar));
  } else {
    WinSendMessage(parent, WM_VSCROLL, WinMakeWParam(SB_THUMBPOSITION, 0),
                   static_cast<LParam>(state.scrollBar));
    WinEnable(state.scrollBar, false);
  }
}

void FtextCreateScrollBar(FtextEditState& state) {
  if (state.contentKind == FTEXT_KIND_MULTILINE && !state.singleLine && state.window) {
    // The field is narrowed before textRect is copied from it, so the text wraps clear of the bar.
    // A second call would narrow it again.
    state.fieldRect.right -= FTEXT_SCROLLBAR_WIDTH;
    int32_t height = state.fieldRect.bottom - state.fieldRect.top;
    state.scrollBar =
        WinCreate(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, state.fieldRect.right, 3,
                  FTEXT_SCROLLBAR_WIDTH, height - 4, state.window, FTEXT_SCROLLBAR_ID, 0);
  }
  state.textRect = state.fieldRect;
  TextStyle base = state.baseStyle;
  FtextSelectStyle(base);
  // The measured ascent and descent are kept in the state, since FtextFocus takes the caret's
  // height from them.
  state.baseStyle.ascent = base.ascent;
  state.baseStyle.descent = base.descent;
}

void FtextDestroyScrollBar(FtextEditState& state) {
  if (state.scrollBar) WinDestroy(state.scrollBar);
  // Cleared so that later scrolling and wrapping skip the bar.
  state.scrollBar = 0;
}
