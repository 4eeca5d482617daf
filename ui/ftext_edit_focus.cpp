// The editor's focus and mouse: what a field checks and normalises when the focus leaves it
// (numbers, dates, capitals, speed names), and click series with drag selection by words,
// lines and paragraphs.
#include "ui/ftext_edit.h"

#include "core/date_format.h"
#include "core/date_parse.h"
#include "core/services/speed_names.h"
#include "core/str_names.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/caret.h"
#include "ui/ctl_basics.h"
#include "ui/ftext_internal.h"
#include "ui/numcontrol.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace ftext;

namespace {

// An id of 0 stands for no check box; Capitalise then takes it as unchecked.
struct CapsChecks {
  WinHandle dialog;
  int16_t c1, c2;
};
CapsChecks gCaps{};

struct ClickSeries {
  int16_t count;
  uint32_t deadline;
  WinPoint last;
};
ClickSeries gClicks{};

constexpr int32_t kClickSlop = 2;

// Applies a case rule to the plain characters of the text, leaving its marks as they are (the
// rules change letters one for one).
template <typename Rule> void ChangeCase(FtextEditState& s, Rule rule) {
  if (!s.text) return;
  MemLocked<char> p(s.text);
  char* t = p.get();
  // where[i] is the stored offset of plain[i], so after the rule each letter returns to its own
  // place. With "a", a mark of 3 bytes and "b", where is {0, 4} and plain is "ab".
  std::vector<int32_t> where;
  std::string plain;
  for (int32_t pos = 0;;) {
    Piece piece = NextPiece(t, pos, s.storedLength, nullptr);
    if (piece.kind == PIECE_END) break;
    if (piece.kind == PIECE_CHAR || piece.kind == PIECE_BREAK) {
      where.push_back(pos);
      plain += t[pos];
    }
    pos += piece.length;
  }
  // The rule works in place on the NUL-terminated copy and must keep its length. Bytes are
  // exchanged one for one, so storedLength and the marks stay valid.
  rule(plain.data());
  for (size_t i = 0; i < where.size() && i < plain.size(); ++i)
    t[where[i]] = plain[i];
}

void Capitalise(FtextEditState& s) {
  if (!gCaps.dialog || s.storedLength == 0) return;
  bool c1 = gCaps.c1 && DlgIsButtonChecked(gCaps.dialog, gCaps.c1) == BST_CHECKED;
  bool c2 = gCaps.c2 && DlgIsButtonChecked(gCaps.dialog, gCaps.c2) == BST_CHECKED;
  // Mode 2 prefers StrUpperCaseName and falls back to StrInitialCaps when c2 is unchecked and c1
  // checked; mode 1 looks at c1 alone.
  if (s.capitalisation == 2 && c2)
    ChangeCase(s, [](char* t) { StrUpperCaseName(t); });
  else if ((s.capitalisation == 1 || s.capitalisation == 2) && c1)
    ChangeCase(s, [](char* t) { StrInitialCaps(t); });
  else
    return;
  // Changed letters can have other widths, so the whole text is wrapped and painted again.
  FtextWrapLines(s, -1);
  FtextPaint(s, 1);
}

// 1 when the date typed cannot be read; a read date is written back in the user's style.
int16_t NormaliseDate(FtextEditState& s) {
  std::string text = FtextPlainText(s);
  DateEntry entry{};
  // An unreadable date leaves the text, s.date and the modified flag as they were.
  if (DateParseQuiet(text, &entry, 0, 0) != DATE_ERR_NONE) return 1;
  s.date = entry.value;
  char shown[DATE_FORMAT_SIZE] = {};
  DateFormat(shown, &entry, gDateStyle, 0);
  FtextSetText(s.ownHandle, shown);
  // FtextFocus parses a date only while modified is set, so the rewritten text is not parsed again
  // until the flag is set once more.
  s.modified = 0;
  return 0;
}

// Hyphens and apostrophes are no breaks: a double click takes "well-to-do" whole.
bool IsWordBreak(unsigned char c) {
  return c == ' ' || c == '\r' || c == '\n' || c == ',' || c == '.' || c == '!' || c == '?';
}

// One byte per visible index: the character, or MARK_OPEN for a citation.
std::string VisibleBytes(const FtextEditState& s) {
  MemLocked<char> p(s.text);
  std::string out;
  if (!p) return out;
  const char* t = p.get();
  for (int32_t pos = 0;;) {
    Piece piece = NextPiece(t, pos, s.storedLength, nullptr);
    if (piece.kind == PIECE_END) break;
    if (piece.kind == PIECE_CITE) out += static_cast<char>(MARK_OPEN);
    if (piece.kind == PIECE_CHAR || piece.kind == PIECE_BREAK) out += t[pos];
    pos += piece.length;
  }
  return out;
}

// Track takes no messages from the queue while it loops, so the buttons are read as they are now,
// not as of the last message.
bool ButtonHeld() {
  return WinGetAsyncKeyState(VK_LBUTTON) < 0 || WinGetAsyncKeyState(VK_RBUTTON) < 0;
}

void SetRange(FtextEditState& s, int16_t unit, int32_t anchor, int32_t index) {
  if (unit <= FTEXT_UNIT_CHAR) {
    // Here the anchor may lie after index, so a backward drag keeps its direction. Larger units
    // order the ends first: anchor 8 and index 3 become 3 to 8, then widen.
    FtextSetSelection(s, anchor, index);
    return;
  }
  int32_t start = std::min(anchor, index), end = std::max(anchor, index);
  FtextExtendSelection(s, unit, start, end);
  FtextSetSelection(s, start, end);
}

// Follows the pointer until the buttons are up, scrolling a line at a time past the edges.
void Track(FtextEditState& s, int16_t unit, int32_t anchor) {
  WinPoint last{-100000, -100000};
  while (ButtonHeld()) {
    WinPoint p{};
    CtlGetCursorPos(p, s.window);
    // Scrolling comes before the comparison below, so a pointer held still outside the field goes
    // on scrolling.
    if (!s.singleLine && s.window) {
      if (p.y < s.textRect.top && s.firstVisibleLine > 0)
        WinSendMessage(s.window, WM_VSCROLL, SB_LINEUP, static_cast<LParam>(s.scrollBar));
      else if (p.y > s.textRect.bottom && s.lastDrawnLine + 1 < s.lineCount)
        WinSendMessage(s.window, WM_VSCROLL, SB_LINEDOWN, static_cast<LParam>(s.scrollBar));
    }
    if (p.x == last.x && p.y == last.y) continue;
    last = p;
    int32_t index = FtextHitTest(s, p);
    SetRange(s, unit, anchor, index);
    if (s.singleLine) FtextScrollToIndex(s, index);
  }
}

} // namespace

void FtextSetCapsChecks(WinHandle hDlg, int16_t checkIdC1, int16_t checkIdC2) {
  gCaps = CapsChecks{hDlg, checkIdC1, checkIdC2};
}

void FtextExtendSelection(const FtextEditState& s, int16_t unit, int32_t& start, int32_t& end) {
  // Both ends are clamped first, and an end before start becomes start, so callers must pass them
  // in order.
  start = std::clamp(start, 0, s.visibleLength);
  end = std::clamp(end, start, s.visibleLength);
  if (unit <= FTEXT_UNIT_CHAR) return;
  if (unit == FTEXT_UNIT_LINE) {
    if (s.singleLine || !s.lines) {
      start = 0, end = s.visibleLength;
      return;
    }
    MemLocked<FtextLine> lines(s.lines);
    int16_t ls = FtextLineOfIndex(s, start), le = FtextLineOfIndex(s, end);
    start = lines[static_cast<size_t>(ls)].visibleStart;
    const FtextLine& last = lines[static_cast<size_t>(le)];
    // count takes in the line's closing break: with visibleStart 10, count 6 and the break at 15,
    // end falls from 16 to 15.
    end = last.visibleStart + last.count;
    std::string v = VisibleBytes(s);
    if (end > last.visibleStart && end <= static_cast<int32_t>(v.size()) && v[end - 1] == '\r')
      --end; // the break stays out
    end = std::clamp(end, start, s.visibleLength);
    return;
  }
  std::string v = VisibleBytes(s);
  auto n = static_cast<int32_t>(v.size());
  auto at = [&](int32_t i) { return static_cast<unsigned char>(v[static_cast<size_t>(i)]); };
  if (unit == FTEXT_UNIT_WORD) {
    // In "red hat, blue" a caret at 5 grows to 4 and 7, taking "hat" without the comma. A citation
    // ends a word too.
    while (start > 0 && !IsWordBreak(at(start - 1)) && at(start - 1) != MARK_OPEN)
      --start;
    while (end < n && !IsWordBreak(at(end)) && at(end) != MARK_OPEN)
      ++end;
    return;
  }
  while (start > 0 && at(start - 1) != '\r')
    --start;
  while (end < n && at(end) != '\r')
    ++end;
}

// An answer of 1 leaves before the selection, the scrolling and the caret are touched here, so the
// user can go on where the entry was refused.
int16_t FtextFocus(MemHandle state, int16_t gained, int16_t keepPosition) {
  MemLocked<FtextEditState> lock(state);
  if (!lock) return 0;
  FtextEditState& s = *lock.get();
  if (gained) {
    CaretSetHeight(s.baseStyle.ascent, static_cast<int16_t>(s.baseStyle.descent - 1));
    if (!keepPosition) FtextScrollToIndex(s, s.singleLine ? s.visibleLength : 0);
    if (s.selectAllOnFocus)
      FtextSetSelection(s, 0, s.visibleLength);
    else if (s.singleLine)
      FtextSetSelection(s, s.visibleLength, s.visibleLength);
    else
      FtextSetSelection(s, 0, 0);
    return 0;
  }
  if (s.contentKind == FTEXT_KIND_DIGITS && s.dialog &&
      NumCtlValidate(s.dialog, s.controlId - 1, 0) != 0)
    return 1;
  if (s.contentKind == FTEXT_KIND_DATE && s.modified && NormaliseDate(s) != 0) return 1;
  // Capitals come before the speed names, so the list and the last entry receive the text in its
  // final form.
  Capitalise(s);
  if (s.completionList && s.storedLength > 0) {
    std::string text = FtextPlainText(s);
    // Kept even with speed names off: RepeatLastEntry reads it back by contentKind.
    SpeedSetLastEntry(text.c_str(), s.contentKind);
    if (SpeedNamesOn()) SpeedListAddName(s.completionList, text.c_str());
  }
  if (s.singleLine) FtextScrollToIndex(s, 0);
  if (!s.keepSelection) FtextSetSelection(s, 0, 0);
  CaretHide();
  return 0;
}

int16_t FtextMouseDown(MemHandle state, int32_t x, int32_t y) {
  MemLocked<FtextEditState> lock(state);
  if (!lock) return 0;
  FtextEditState& s = *lock.get();
  const WinRect& r = s.fieldRect;
  if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return 0;
  uint32_t now = WinGetTickCount();
  // count is tested before it grows, so a series reaches clickLimit + 1: with a limit of 1 the
  // second click selects a word and a third starts again at 1.
  bool inSeries = now < gClicks.deadline && std::abs(x - gClicks.last.x) <= kClickSlop &&
                  std::abs(y - gClicks.last.y) <= kClickSlop && gClicks.count <= s.clickLimit &&
                  gClicks.count > 0;
  if (inSeries) {
    ++gClicks.count;
  } else {
    gClicks.count = 1;
    // The focus moves before anything is selected, since the field losing it may refuse its
    // contents. If the focus does not arrive, the click is used up and no selection is made.
    if (s.window && WinGetFocus() != s.window) {
      WinSetFocus(s.window);
      if (WinGetFocus() != s.window) return 1;
    }
  }
  gClicks.deadline = now + CtlDoubleClickTime();
  gClicks.last = WinPoint{x, y};
  int16_t unit = static_cast<int16_t>(std::min<int32_t>(gClicks.count, FTEXT_UNIT_PARA));
  int32_t index = FtextHitTest(s, WinPoint{x, y});
  bool shift = WinGetKeyState(VK_SHIFT) < 0;
  int32_t anchor = shift ? s.selAnchor : index;
  SetRange(s, unit, anchor, index);
  Track(s, unit, anchor);
  CtlCurrentFieldId(s.clickFieldId ? s.clickFieldId : s.controlId);
  return 1;
}
