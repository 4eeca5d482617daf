// EDIT control text operations.
#include "platform/ctl_edit_text.h"

#include "platform/ctl_chars.h"

#include <algorithm>

namespace {

// Everything above the blank counts, punctuation included, so "a,b" is a single word.
bool IsWordChar(unsigned char c) {
  return c > ' ' && c != '\r' && c != '\n';
}

} // namespace

// Stores the text as given: read-only, the filters and the limit are not applied here, unlike in
// ReplaceSel. The undo state is dropped, since it belongs to the old text.
void CtlEditText::SetText(std::string_view text) {
  text_.assign(text);
  anchor_ = caret_ = 0;
  hasUndo_ = false;
  modified_ = false;
}

std::string CtlEditText::SelectedText() const {
  return text_.substr(static_cast<size_t>(SelStart()), static_cast<size_t>(SelEnd() - SelStart()));
}

// For a text of 5 characters, (0, -1) selects 0 to 5 and (2, 9) selects 2 to 5. A start above the
// end is kept, as in (4, 1), which leaves the caret at the front of the selection.
void CtlEditText::SetSel(int32_t start, int32_t end) {
  int32_t n = Length();
  if (start < 0) {
    anchor_ = caret_ = std::clamp(caret_, 0, n);
    return;
  }
  if (end < 0 || end > n) end = n;
  if (start > n) start = n;
  anchor_ = start;
  caret_ = end;
}

void CtlEditText::SaveUndo() {
  undoText_ = text_;
  undoAnchor_ = anchor_;
  undoCaret_ = caret_;
  hasUndo_ = true;
}

// Typing, pasting and deleting all end here. Callers pass offsets with from not above to and both
// inside the text. The undo copy must be taken before the replacement.
bool CtlEditText::Edit(int32_t from, int32_t to, std::string_view insert, bool canUndo) {
  if (from == to && insert.empty()) return false;
  if (canUndo) SaveUndo();
  text_.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), insert);
  anchor_ = caret_ = from + static_cast<int32_t>(insert.size());
  modified_ = true;
  return true;
}

// Filters the input into a copy first, so that a refusal leaves the text and selection untouched.
bool CtlEditText::ReplaceSel(std::string_view text, bool canUndo) {
  if (readOnly) return false;
  std::string in;
  in.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' || c == '\n') {
      if (!multiLine) break; // a single-line field keeps the first line only
      in += "\r\n";          // CR LF, a lone CR and a lone LF all become one line break
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    // One wrong character refuses the whole input: "12a" inserts nothing. Line breaks were handled
    // above and do not count as wrong.
    if (digitsOnly && (c < '0' || c > '9')) return false;
    in += static_cast<char>(upperCase ? CtlCharUpper(c) : lowerCase ? CtlCharLower(c) : c);
  }
  int32_t from = SelStart(), to = SelEnd();
  // The selected text is about to go, so its length counts as free. With limit 10, length 10 and 3
  // characters selected, the room is 3.
  int32_t room = limit_ - (Length() - (to - from));
  if (room <= 0 && !in.empty()) return false;
  if (static_cast<int32_t>(in.size()) > room) {
    in.resize(static_cast<size_t>(room));
    // With room 2, "a" and a line break are cut to "a" and CR, and then to "a".
    if (!in.empty() && in.back() == '\r') in.pop_back(); // never half a line break
  }
  if (in.empty() && from == to) return false;
  return Edit(from, to, in, canUndo);
}

bool CtlEditText::Backspace() {
  if (readOnly) return false;
  if (SelStart() != SelEnd()) return Edit(SelStart(), SelEnd(), {}, true);
  if (caret_ == 0) return false;
  int32_t from = caret_ - 1;
  // A line break goes as a pair: behind "ab" CR LF the caret is at 4, and offsets 2 and 3 are both
  // removed.
  if (from > 0 && text_[static_cast<size_t>(from)] == '\n' &&
      text_[static_cast<size_t>(from) - 1] == '\r')
    --from;
  return Edit(from, caret_, {}, true);
}

bool CtlEditText::DeleteForward() {
  if (readOnly) return false;
  if (SelStart() != SelEnd()) return Edit(SelStart(), SelEnd(), {}, true);
  if (caret_ >= Length()) return false;
  int32_t to = caret_ + 1;
  // The same rule forwards: in front of a CR LF both characters are deleted.
  if (text_[static_cast<size_t>(caret_)] == '\r' && to < Length() &&
      text_[static_cast<size_t>(to)] == '\n')
    ++to;
  return Edit(caret_, to, {}, true);
}

void CtlEditText::Move(CtlEditMove move, bool extend) {
  int32_t n = Length();
  int32_t c = caret_;
  auto at = [&](int32_t i) { return static_cast<unsigned char>(text_[static_cast<size_t>(i)]); };
  int32_t line = LineFromChar(c);
  switch (move) {
  case CTL_EDIT_LEFT:
    // Without extending, an arrow key only collapses the selection to its edge on that side.
    if (!extend && SelStart() != SelEnd()) {
      c = SelStart();
      break;
    }
    if (c > 0) --c;
    // Steps over CR LF as one character, so the caret does not stop between the two.
    if (c > 0 && at(c) == '\n' && at(c - 1) == '\r') --c;
    break;
  case CTL_EDIT_RIGHT:
    if (!extend && SelStart() != SelEnd()) {
      c = SelEnd();
      break;
    }
    if (c < n && at(c) == '\r' && c + 1 < n && at(c + 1) == '\n') ++c;
    if (c < n) ++c;
    break;
  case CTL_EDIT_WORD_LEFT:
    // Going left ends at the start of a word; going right passes the word and the blanks after it,
    // ending at the start of the next.
    while (c > 0 && !IsWordChar(at(c - 1)))
      --c;
    while (c > 0 && IsWordChar(at(c - 1)))
      --c;
    break;
  case CTL_EDIT_WORD_RIGHT:
    while (c < n && IsWordChar(at(c)))
      ++c;
    while (c < n && !IsWordChar(at(c)))
      ++c;
    break;
  case CTL_EDIT_HOME: c = LineIndex(line); break;
  case CTL_EDIT_END: c = LineIndex(line) + LineLength(line); break;
  case CTL_EDIT_UP:
  case CTL_EDIT_DOWN: {
    int32_t target = line + (move == CTL_EDIT_UP ? -1 : 1);
    if (target < 0 || target >= LineCount()) break;
    int32_t column = c - LineIndex(line);
    // The column is taken from the current caret and not remembered. From column 8 onto a line of
    // 3 characters the caret lands at 3, and the next move starts from 3.
    c = LineIndex(target) + std::min(column, LineLength(target));
    break;
  }
  case CTL_EDIT_TOP: c = 0; break;
  case CTL_EDIT_BOTTOM: c = n; break;
  }
  caret_ = c;
  // An anchor left in place makes the selection reach from it to the new caret.
  if (!extend) anchor_ = c;
}

// Swaps the current text, anchor and caret with the saved ones, so the undo state stays available.
bool CtlEditText::Undo() {
  if (!hasUndo_) return false;
  std::string t = text_;
  int32_t a = anchor_, c = caret_;
  text_ = undoText_;
  anchor_ = undoAnchor_;
  caret_ = undoCaret_;
  undoText_ = t; // a second undo redoes
  undoAnchor_ = a;
  undoCaret_ = c;
  modified_ = true;
  return true;
}

int32_t CtlEditText::LineCount() const {
  if (!multiLine) return 1;
  int32_t lines = 1;
  for (size_t i = 0; i + 1 < text_.size(); ++i)
    if (text_[i] == '\r' && text_[i + 1] == '\n') ++lines;
  return lines;
}

int32_t CtlEditText::LineIndex(int32_t line) const {
  if (line < 0) return -1;
  if (line == 0) return 0;
  if (!multiLine) return -1;
  int32_t l = 0;
  for (size_t i = 0; i + 1 < text_.size(); ++i)
    if (text_[i] == '\r' && text_[i + 1] == '\n' && ++l == line) return static_cast<int32_t>(i + 2);
  return -1;
}

int32_t CtlEditText::LineFromChar(int32_t offset) const {
  if (!multiLine) return 0;
  offset = std::clamp(offset, 0, Length());
  int32_t l = 0;
  for (int32_t i = 0; i + 2 <= offset; ++i)
    if (text_[static_cast<size_t>(i)] == '\r' && text_[static_cast<size_t>(i) + 1] == '\n') ++l;
  return l;
}

// The length leaves out the line break, and a missing line counts as 0.
int32_t CtlEditText::LineLength(int32_t line) const {
  int32_t start = LineIndex(line);
  if (start < 0) return 0;
  size_t end = multiLine ? text_.find("\r\n", static_cast<size_t>(start)) : std::string::npos;
  if (end == std::string::npos) end = text_.size();
  return static_cast<int32_t>(end) - start;
}
