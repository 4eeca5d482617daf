// The editor's state and its changes of the text: creation from the option letters, whole-text
// replacement and reading, replacing the selection, selection display, styles at an index and
// over a selection, redundant marks, and the one-step undo.
#include "ui/ftext_edit.h"

#include "core/chars.h"
#include "core/mem_dup.h"
#include "core/services/speed_names.h"
#include "core/settings_block.h"
#include "core/str_fields.h"
#include "core/str_numbers.h"
#include "platform/win.h"
#include "ui/caret.h"
#include "ui/ctl_basics.h"
#include "ui/ftext_internal.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace ftext;

// Keeps a field's text as stored bytes with style marks among them, while selections count visible
// positions. A typical change hides the selection while the old layout still stands, makes room
// with ReserveText, alters the bytes, wraps the lines again, then paints and restores a selection
// or caret. FtextUndoSnapshot has to be called before a change, with the selection still in place;
// FtextUndoSwap later trades the text with the copy it kept.
int16_t gFtextQuotesDefault = 0;

namespace {

constexpr int32_t kGrowSpare = 100, kGrowWhen = 10;

int32_t Ordered(const FtextEditState& s, int32_t& start, int32_t& end) {
  start = std::min(s.selAnchor, s.selEnd);
  end = std::max(s.selAnchor, s.selEnd);
  return end - start;
}

const char* TextOf(MemLocked<char>& lock) {
  return lock ? lock.get() : "";
}

// Style keys pressed with nothing selected leave their marks waiting at the caret for the text
// typed next (styleCaret is one past their place). When they wait at stored position `from`,
// style becomes the style among them and the answer is their place; else 0 and style stays.
int32_t WaitingStyle(const FtextEditState& s, int32_t from, TextStyle& style) {
  if (!s.text || s.styleCaret <= from || s.styleCaret - 1 > s.storedLength) return 0;
  MemLocked<char> p(s.text);
  for (int32_t pos = from; pos < s.styleCaret - 1;)
    pos += std::max<int32_t>(1, MarkParse(p.get() + pos, &style, nullptr));
  return s.styleCaret - 1;
}

// Reads a number after an option letter; pos moves past its digits.
int32_t OptionNumber(const char* p, size_t& pos, bool isLong) {
  char digits[12] = {};
  size_t n = 0;
  while (p[pos] >= '0' && p[pos] <= '9') {
    if (n < sizeof digits - 1) digits[n++] = p[pos];
    ++pos;
  }
  return isLong ? StrToLong(digits) : StrToShort(digits);
}

// Reads the letters in p[from, to), where case matters: S is multi-line, s is surname. L40F3R
// gives lengthLimit 40, lineLimit 3 and rich 1. Letters that set contentKind overwrite one
// another, so the last one counts.
void ApplyOptions(FtextEditState& s, const char* p, size_t from, size_t to) {
  for (size_t i = from; i < to;) {
    char c = p[i++];
    switch (c) {
    case 'L': s.lengthLimit = OptionNumber(p, i, true); break;
    case 'S': s.contentKind = FTEXT_KIND_MULTILINE; break;
    case 'N': s.contentKind = FTEXT_KIND_DIGITS; break;
    case 'D': s.contentKind = FTEXT_KIND_DATE; break;
    case 's': s.contentKind = FTEXT_KIND_SURNAME; break;
    case 'p': s.contentKind = FTEXT_KIND_PLACE; break;
    case 'R': s.rich = 1; break;
    case 'K': s.keepSelection = 1; break;
    case 'A': s.selectAllOnFocus = 1; break;
    case 'F': s.lineLimit = static_cast<int16_t>(OptionNumber(p, i, false)); break;
    case 'C': s.capitalisation = static_cast<int16_t>(OptionNumber(p, i, false)); break;
    case 'q':
      s.typographicQuotes = p[i] == '1' ? 1 : 0;
      if (p[i] == '0' || p[i] == '1') ++i;
      break;
    default: break; // I, U and anything else have no effect
    }
  }
  if (s.lengthLimit <= 0) s.lengthLimit = FTEXT_DEFAULT_LIMIT;
}

} // namespace

void FtextFreeUndo(MemHandle undo) {
  if (!undo) return;
  MemHandle text = 0;
  {
    MemLocked<FtextUndo> u(undo);
    if (u) text = u->text;
  }
  if (text) MemFree(text);
  MemFree(undo);
}

MemHandle FtextNewUndo() {
  MemHandle h = MemAlloc(sizeof(FtextUndo));
  if (h) {
    MemLocked<FtextUndo> u(h);
    // -1 marks a block without a copy: FtextUndoSwap does nothing with it, and the next
    // FtextUndoSnapshot takes one wherever the change is.
    u->runEnd = -1;
  }
  return h;
}

namespace {

// Drops the undo copy (a text replaced as a whole has nothing to go back to).
void ResetUndo(FtextEditState& s) {
  if (!s.undo) return;
  MemLocked<FtextUndo> u(s.undo);
  if (!u) return;
  if (u->text) MemFree(u->text);
  *u.get() = FtextUndo{};
  u->runEnd = -1;
}

// Redraws a field after its text changed as a whole.
void ShowAll(FtextEditState& s) {
  FtextWrapLines(s, -1);
  FtextPaint(s, 1);
}

} // namespace

namespace ftext {

// The block may move, so callers lock the text after this call, not before. 50 bytes ask for a
// block of 151; at exactly that size it serves up to 140 bytes (141 + 10 = 151), and 141 bytes
// enlarge it to 242.
bool ReserveText(FtextEditState& s, int32_t bytes) {
  uint32_t want = static_cast<uint32_t>(bytes) + 1u;
  if (!s.text) {
    s.text = MemAlloc(want + kGrowSpare);
    return s.text != 0;
  }
  if (MemSize(s.text) >= want + kGrowWhen) return true;
  return MemRealloc(s.text, want + kGrowSpare);
}

void Beep() {
  WinMessageBeep(0);
}

bool Focused(const FtextEditState& s) {
  return s.window && WinGetFocus() == s.window;
}

// The inversion is undone for the range as it was shown, so this has to run before the text, the
// lines or the selection change. The selection then shrinks to a caret at its lower end.
void HideSelection(FtextEditState& s) {
  if (s.selAnchor != s.selEnd) FtextInvertSelection(s);
  int32_t start = std::min(s.selAnchor, s.selEnd);
  s.selAnchor = s.selEnd = start;
}

bool SpeedNamesOn() {
  return SettingsGetLong(FS_OFF_SPEED_NAMES_ON) != 0;
}

} // namespace ftext

MemHandle FtextCreateState(WinHandle window, int16_t ctlId, const WinRect& client,
                           const char* creation, int32_t* initialOffset) {
  MemHandle h = MemAlloc(sizeof(FtextEditState));
  if (!h) return 0;
  MemLocked<FtextEditState> lock(h);
  FtextEditState& s = *lock.get();
  s.ownHandle = h;
  s.window = window;
  s.dialog = window ? WinGetParent(window) : 0;
  s.controlId = ctlId;
  s.lengthLimit = FTEXT_DEFAULT_LIMIT;
  s.typographicQuotes = gFtextQuotesDefault;
  const char* p = creation ? creation : "";
  size_t length = std::strlen(p);
  // Options stand between two degree marks and the initial text follows. With ^ for the mark,
  // ^L40^Smith has its options in bytes 1 to 3 and its initial offset is 5; without a mark the
  // offset is 0.
  const char* first = std::strchr(p, static_cast<char>(CTL_MARK_DEGREE));
  size_t initial = 0;
  if (first) {
    size_t from = static_cast<size_t>(first - p) + 1;
    const char* second = std::strchr(p + from, static_cast<char>(CTL_MARK_DEGREE));
    size_t to = second ? static_cast<size_t>(second - p) : length;
    ApplyOptions(s, p, from, to);
    initial = second ? to + 1 : 0;
  }
  if (initialOffset) *initialOffset = static_cast<int32_t>(initial);
  if (s.contentKind == FTEXT_KIND_SURNAME) s.completionList = gSpeedSurnames;
  if (s.contentKind == FTEXT_KIND_PLACE) s.completionList = gSpeedPlaces;
  s.singleLine = s.contentKind == FTEXT_KIND_MULTILINE || s.lineLimit > 1 ? 0 : 1;
  s.fieldRect = client;
  CtlGetTextStyle(3, s.baseStyle);
  s.baseStyle.colour = TEXT_COLOUR_BLACK;
  FtextMeasureStyle(s.baseStyle);
  // Nothing else here fills textRect, so this call has to come before linesPerPage is worked out.
  // A textRect 60 high with lines of 15 gives 4; both divisor and result are kept at 1 or more.
  FtextCreateScrollBar(s);
  int32_t lineHeight = std::max(1, s.baseStyle.ascent + s.baseStyle.descent);
  s.linesPerPage =
      static_cast<int16_t>(std::max(1, (s.textRect.bottom - s.textRect.top) / lineHeight));
  s.clickLimit = s.lineLimit ? 3 : s.scrollBar ? 4 : 2;
  s.lineCount = 1;
  s.undo = FtextNewUndo();
  FtextWrapLines(s, -1);
  return h;
}

void FtextDestroyState(MemHandle state) {
  if (!state) return;
  {
    MemLocked<FtextEditState> s(state);
    if (s) {
      if (!s->borrowed) { // an attached buffer's blocks are its dialog's to free
        FtextFreeUndo(s->undo);
        if (s->text) MemFree(s->text);
        if (s->lines) MemFree(s->lines);
      }
      FtextDestroyScrollBar(*s.get());
    }
  }
  MemFree(state);
}

// Replaces the whole text, cut to lengthLimit stored bytes, marks included, and leaves the caret
// at its end. The undo copy is dropped and modified stays as it was.
void FtextSetText(MemHandle state, const char* text) {
  MemLocked<FtextEditState> lock(state);
  if (!lock) return;
  FtextEditState& s = *lock.get();
  HideSelection(s);
  std::string t = text ? text : "";
  if (static_cast<int64_t>(t.size()) > s.lengthLimit) t.resize(static_cast<size_t>(s.lengthLimit));
  if (!ReserveText(s, static_cast<int32_t>(t.size()))) return;
  {
    MemLocked<char> p(s.text);
    std::memcpy(p.get(), t.c_str(), t.size() + 1);
  }
  s.storedLength = static_cast<int32_t>(t.size());
  s.firstVisibleLine = 0;
  ResetUndo(s);
  FtextWrapLines(s, -1);
  if (s.scrollBar) FtextScrollToIndex(s, 0);
  s.selAnchor = s.selEnd = s.visibleLength;
  FtextPaint(s, 1);
}

// Answers the modified flag, not a length. Redundant marks are first taken out of the field's own
// text. buffer needs max + 1 bytes: with max 10 and 12 stored bytes, 10 are copied and the NUL
// goes to buffer[10].
int16_t FtextGetText(MemHandle state, char* buffer, int32_t max) {
  MemLocked<FtextEditState> lock(state);
  if (!lock) return 0;
  FtextEditState& s = *lock.get();
  FtextRemoveRedundantMarks(s);
  if (buffer && max > 0) {
    MemLocked<char> p(s.text);
    int32_t n = std::min(max, s.storedLength);
    if (p) std::memcpy(buffer, p.get(), static_cast<size_t>(n));
    buffer[n] = '\0';
  }
  return s.modified;
}

// Leaves out marks, citations and the LF of a CR LF. A citation takes a visible position but gives
// no character here, so after one, indexes into the answer fall behind the field's.
std::string FtextPlainText(const FtextEditState& s) {
  MemLocked<char> lock(s.text);
  const char* t = TextOf(lock);
  std::string out;
  for (int32_t pos = 0;;) {
    Piece p = NextPiece(t, pos, s.storedLength, nullptr);
    if (p.kind == PIECE_END) break;
    if (p.kind == PIECE_CHAR || p.kind == PIECE_BREAK) out += t[pos];
    pos += p.length;
  }
  return out;
}

// A negative index means the end of the text. Clearing styleCaret ends the wait of marks at the
// caret, though they stay stored. The old range is inverted back before the new one is shown.
void FtextSetSelection(FtextEditState& s, int32_t anchor, int32_t end) {
  s.styleCaret = 0;
  if (s.selAnchor != s.selEnd) FtextInvertSelection(s);
  if (anchor < 0) anchor = s.visibleLength;
  if (end < 0) end = s.visibleLength;
  s.selAnchor = std::clamp(anchor, 0, s.visibleLength);
  s.selEnd = std::clamp(end, 0, s.visibleLength);
  if (s.selAnchor != s.selEnd) {
    if (Focused(s)) CaretHide();
    FtextInvertSelection(s);
    return;
  }
  // One caret serves the program: only the field with the focus moves it.
  if (!Focused(s)) return;
  WinPoint p;
  if (FtextCaretPoint(s, s.selAnchor, p))
    CaretMoveTo(p.x, p.y);
  else
    CaretHide();
}

// To learn a character's own style, pass its index + 1: in a single line ab<b>c, with <b> for a
// bold mark, 2 still gives plain and 3 gives bold. A multi-line field starts from the style and
// positions saved for its line.
TextStyle FtextStyleAt(const FtextEditState& s, int32_t index, int16_t* lineOut) {
  TextStyle st = s.baseStyle;
  if (lineOut) *lineOut = 0;
  if (!s.text || s.storedLength == 0) {
    st.attributes = 0;
    st.colour = TEXT_COLOUR_BLACK;
    return st;
  }
  int32_t pos = 0, vis = 0;
  if (!s.singleLine && s.lines) {
    int16_t line = FtextLineOfIndex(s, index);
    if (lineOut) *lineOut = line;
    MemLocked<FtextLine> lines(s.lines);
    st = lines[static_cast<size_t>(line)].style;
    pos = lines[static_cast<size_t>(line)].start;
    vis = lines[static_cast<size_t>(line)].visibleStart;
  }
  MemLocked<char> lock(s.text);
  const char* t = lock.get();
  // The walk stops before the marks in front of the character at index.
  while (vis < index) {
    Piece p = NextPiece(t, pos, s.storedLength, &st);
    if (p.kind == PIECE_END) break;
    vis += p.Visible();
    pos += p.length;
  }
  return st;
}

// The first selected character decides for the whole selection; at a bare caret, waiting marks
// count too. The flags are raw bits (0 or 1, 0 or 2, 0 or 4), so test them for non-zero.
void FtextSelectionStyle(const FtextEditState& s, FtextStyleSpec& out) {
  int32_t start, end;
  int32_t n = Ordered(s, start, end);
  TextStyle st = FtextStyleAt(s, start + (n > 0 ? 1 : 0), nullptr);
  if (n == 0) WaitingStyle(s, FtextVisibleToStored(s, start), st);
  out.bold = static_cast<int16_t>(st.attributes & 1);
  out.italic = static_cast<int16_t>(st.attributes & 2);
  out.underline = static_cast<int16_t>(st.attributes & 4);
  out.colour = st.colour;
}

// Puts text in place of the selection without disturbing the style of what follows. a is the style
// at the insertion point and b that of the character after the selection; marks leading from a to
// b go in behind the new text and make up for marks deleted with the selection.
void FtextReplaceSelection(FtextEditState& s, const char* text, int16_t convert) {
  std::string t = text ? text : "";
  if (!t.empty()) {
    StrTabsToBlanks(t.data());
    t.resize(std::strlen(t.c_str()));
    MarkToAngleBrackets(t.data(), convert);
  }
  const auto n = static_cast<int32_t>(t.size());
  int32_t start, end;
  int32_t selected = Ordered(s, start, end);
  // The limit counts visible positions: with 40 allowed, 38 present and 3 selected, 5 new
  // characters fit exactly and 6 are refused.
  if (static_cast<int64_t>(s.visibleLength) + n - selected > s.lengthLimit) {
    Beep();
    return;
  }
  // With a line limit a change that makes too many lines is taken back.
  MemHandle kept = 0;
  bool haveCopy = false;
  int32_t keptStored = 0, keptVisible = 0;
  if (s.lineLimit > 0 && s.lineCount <= s.lineLimit) {
    kept = s.text ? MemDupHandle(s.text, 0) : 0;
    // A field without text has nothing to copy yet can still be restored, so haveCopy is tracked
    // apart from the handle.
    haveCopy = kept || !s.text;
    keptStored = s.storedLength, keptVisible = s.visibleLength;
  }
  int16_t line = 0;
  TextStyle a = FtextStyleAt(s, start, &line);
  TextStyle b = FtextStyleAt(s, std::min(end + 1, s.visibleLength), nullptr);
  int32_t o = FtextVisibleToStored(s, start), r = FtextVisibleToStored(s, end);
  // Text typed right after a style key goes between the marks it wrote, in the new style.
  if (selected == 0)
    if (int32_t at = WaitingStyle(s, o, a)) o = r = at;
  char marks[64];
  int16_t m = MarkStyleDiff(a, b, marks, sizeof marks);
  int32_t newStored = s.storedLength - (r - o) + n + m;
  if (!ReserveText(s, newStored)) {
    if (kept) MemFree(kept);
    Beep();
    return;
  }
  HideSelection(s);
  s.selAnchor = s.selEnd = start;
  {
    MemLocked<char> p(s.text);
    char* d = p.get();
    // The tail moves first, NUL included, or the copies below could overwrite it.
    std::memmove(d + o + n + m, d + r, static_cast<size_t>(s.storedLength - r + 1));
    std::memcpy(d + o, t.data(), static_cast<size_t>(n));
    std::memcpy(d + o + n, marks, static_cast<size_t>(m));
  }
  FtextShiftLines(s, s.visibleLength - selected + n, newStored);
  int32_t caret = FtextStoredToVisible(s, o + n);
  FtextWrapLines(s, line);
  if (haveCopy && s.lineCount > s.lineLimit) {
    if (s.text) MemFree(s.text);
    // The copy becomes the field's text, so kept is cleared to stop the MemFree below from freeing
    // it.
    s.text = kept;
    s.storedLength = keptStored, s.visibleLength = keptVisible;
    kept = 0;
    caret = start;
    FtextWrapLines(s, -1);
    FtextPaint(s, 1);
    Beep();
  }
  if (kept) MemFree(kept);
  FtextScrollToIndex(s, caret);
  FtextPaint(s, 0);
  FtextSetSelection(s, caret, caret);
  s.modified = 1;
  CtlCurrentFieldId(s.controlId);
}

namespace {

bool SetsKind(const FtextStyleSpec& c, char code) {
  switch (code) {
  case 'b': return c.bold != -1;
  case 'i': return c.italic != -1;
  case 'u': return c.underline != -1;
  case 'c': return c.colour != -1;
  default: return false;
  }
}

// Removes from f on the marks of the kinds the change sets that start before g, and those of
// the run of marks at g; answers the bytes removed before g.
int32_t RemoveStyleMarks(FtextEditState& s, const FtextStyleSpec& change, int32_t f, int32_t g) {
  MemLocked<char> p(s.text);
  char* t = p.get();
  int32_t removedBefore = 0, pos = f;
  while (pos < s.storedLength) {
    // g slides down as marks before it go: with g 10 and a 3-byte mark removed at 4, it is now 7,
    // and that is where the closing marks belong.
    int32_t gNow = g - removedBefore;
    auto c = static_cast<unsigned char>(t[pos]);
    if (c != MARK_OPEN) {
      if (pos >= gNow) break;
      ++pos;
      continue;
    }
    int32_t len = std::max<int32_t>(1, MarkParse(t + pos, nullptr, nullptr));
    if (pos + 1 < s.storedLength && SetsKind(change, t[pos + 1])) {
      std::memmove(t + pos, t + pos + len, static_cast<size_t>(s.storedLength - pos - len + 1));
      s.storedLength -= len;
      if (pos < gNow) removedBefore += len;
      continue;
    }
    pos += len;
  }
  return removedBefore;
}

void InsertBytes(FtextEditState& s, int32_t at, const char* bytes, int32_t n) {
  if (n <= 0 || !ReserveText(s, s.storedLength + n)) return;
  MemLocked<char> p(s.text);
  char* t = p.get();
  std::memmove(t + at + n, t + at, static_cast<size_t>(s.storedLength - at + 1));
  std::memcpy(t + at, bytes, static_cast<size_t>(n));
  s.storedLength += n;
}

} // namespace

// Puts opening marks for the change at f and closing marks that lead back to b at g. Marks of the
// same kinds in between are removed, as they would override the opening ones. With nothing
// selected, styleCaret remembers the place between both sets: f 5 and 6 opening bytes give 12, so
// place 11.
void FtextApplyStyleToSelection(FtextEditState& s, const FtextStyleSpec& change) {
  if (!s.text) return;
  int32_t start, end;
  Ordered(s, start, end);
  int32_t anchor = s.selAnchor, selEnd = s.selEnd;
  TextStyle a = FtextStyleAt(s, start, nullptr);
  TextStyle b = FtextStyleAt(s, std::min(end + 1, s.visibleLength), nullptr);
  int32_t f = FtextVisibleToStored(s, start), g = FtextVisibleToStored(s, end);
  // A second style key before anything is typed adds to the marks of the first, inside them.
  if (start == end)
    if (int32_t at = WaitingStyle(s, f, a)) {
      f = g = at;
      b = a;
    }
  char open[64], close[64];
  int16_t no = MarkStyleChange(open, sizeof open, a, change, 1);
  int16_t nc = MarkStyleChange(close, sizeof close, b, change, 0);
  HideSelection(s);
  int32_t removed = RemoveStyleMarks(s, change, f, g);
  // Closing marks go in first: inserting at f would shift the later position.
  InsertBytes(s, g - removed, close, nc);
  InsertBytes(s, f, open, no);
  // Visible positions do not change when style marks come and go, so the old selection is valid
  // again.
  s.selAnchor = anchor, s.selEnd = selEnd;
  s.styleCaret = start == end ? f + no + 1 : 0;
  // Marks went in at two places: every later line start moves, so all lines are wrapped.
  ShowAll(s);
  s.modified = 1;
}

// Removes marks that leave the running style unchanged, and those after the last visible position.
// Each mark is compared with the style just before it, so inside the text an on mark followed at
// once by its off mark stays. Answers 1 when something went.
int16_t FtextRemoveRedundantMarks(FtextEditState& s) {
  if (!s.text || s.storedLength == 0) return 0;
  int16_t removed = 0;
  {
    MemLocked<char> p(s.text);
    char* t = p.get();
    TextStyle running = s.baseStyle;
    int32_t pos = 0, count = 0;
    while (pos < s.storedLength && t[pos]) {
      auto c = static_cast<unsigned char>(t[pos]);
      if (c != MARK_OPEN) {
        Piece piece = NextPiece(t, pos, s.storedLength, nullptr);
        count += piece.Visible();
        pos += std::max<int32_t>(1, piece.length);
        continue;
      }
      TextStyle before = running;
      MarkValue value;
      int32_t len = std::max<int32_t>(1, MarkParse(t + pos, &running, &value));
      // Font and size marks count as changes too: a stored text keeps what it was given.
      bool same = before.attributes == running.attributes && before.colour == running.colour &&
                  before.fontNumber == running.fontNumber && before.pointSize == running.pointSize;
      if (count >= s.visibleLength || (!value.Yields() && same)) {
        std::memmove(t + pos, t + pos + len, static_cast<size_t>(s.storedLength - pos - len + 1));
        s.storedLength -= len;
        running = before;
        removed = 1;
        continue;
      }
      if (value.Yields()) ++count;
      pos += len;
    }
  }
  if (removed) FtextWrapLines(s, -1);
  return removed;
}

// Takes a copy only when a change begins a new run, so one undo takes back a whole run of typing.
// A first letter at 10 makes a copy and a run from 10 to 11; the next at 11 joins and extends it
// to 12; a change at 20 lies past 12 and takes a new copy.
void FtextUndoSnapshot(FtextEditState& s, int32_t newLength) {
  if (!s.undo) return;
  MemLocked<FtextUndo> u(s.undo);
  if (!u) return;
  int32_t start, end;
  Ordered(s, start, end);
  if (start + 1 < u->runStart || start > u->runEnd) {
    if (u->text) MemFree(u->text);
    u->text = s.text ? MemDupHandle(s.text, 0) : 0;
    u->selAnchor = s.selAnchor, u->selEnd = s.selEnd;
    u->storedLength = s.storedLength, u->visibleLength = s.visibleLength;
    u->runStart = u->runEnd = start;
  }
  u->runEnd += end - start + newLength;
}

// Trades the field's text with the copy, so a second call brings the change back. Ownership of the
// two blocks is exchanged and nothing is freed.
void FtextUndoSwap(FtextEditState& s) {
  if (!s.undo) return;
  FtextUndo saved;
  {
    MemLocked<FtextUndo> u(s.undo);
    if (!u || u->runEnd == -1) return;
    saved = *u.get();
    HideSelection(s);
    u->text = s.text;
    u->storedLength = s.storedLength, u->visibleLength = s.visibleLength;
    u->selAnchor = saved.selAnchor, u->selEnd = saved.selEnd;
    u->runStart = u->runEnd = 0;
  }
  s.text = saved.text;
  s.storedLength = saved.storedLength, s.visibleLength = saved.visibleLength;
  FtextWrapLines(s, -1);
  // An empty selection until the call below, which would otherwise begin by inverting a range that
  // is not shown.
  s.selAnchor = s.selEnd = 0;
  FtextScrollToIndex(s, saved.runStart);
  FtextPaint(s, 1);
  FtextSetSelection(s, saved.selAnchor, saved.selEnd);
}

DateValue FtextGetDateValue(MemHandle state) {
  MemLocked<FtextEditState> s(state);
  return s ? s->date : DateValue{};
}

// The handle forms lock the state for the length of the call and do nothing when it cannot be
// locked.
void FtextSetSelection(MemHandle state, int32_t anchor, int32_t end) {
  MemLocked<FtextEditState> s(state);
  if (s) FtextSetSelection(*s.get(), anchor, end);
}

void FtextReplaceSelection(MemHandle state, const char* text, int16_t convert) {
  MemLocked<FtextEditState> s(state);
  if (s) FtextReplaceSelection(*s.get(), text, convert);
}
