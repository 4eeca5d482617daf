// The text of an EDIT control and the editing operations on it: selection with an anchor,
// typing that replaces the selection, the length limit, read-only, case conversion, lines of
// a multi-line field (broken at CR LF), one level of undo. Internal to the EDIT control.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum CtlEditMove : uint8_t {
  CTL_EDIT_LEFT,
  CTL_EDIT_RIGHT,
  CTL_EDIT_WORD_LEFT,
  CTL_EDIT_WORD_RIGHT,
  CTL_EDIT_HOME, // start of the line
  CTL_EDIT_END,  // end of the line
  CTL_EDIT_UP,
  CTL_EDIT_DOWN,
  CTL_EDIT_TOP, // start of the text
  CTL_EDIT_BOTTOM,
};

class CtlEditText {
public:
  static constexpr int32_t kDefaultLimit = 30000;

  bool multiLine = false, readOnly = false, upperCase = false, lowerCase = false;
  bool digitsOnly = false;

  const std::string& Text() const { return text_; }
  int32_t Length() const { return static_cast<int32_t>(text_.size()); }
  // Replaces the whole text (not subject to the limit, like a program setting it); the
  // selection collapses to the start and the undo is forgotten.
  void SetText(std::string_view text);

  int32_t Limit() const { return limit_; }
  void SetLimit(int32_t limit) { limit_ = limit <= 0 ? kDefaultLimit : limit; }

  int32_t SelStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
  int32_t SelEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
  int32_t Caret() const { return caret_; }
  std::string SelectedText() const;
  // start -1 removes the selection; end -1 (or beyond the text) means the end.
  void SetSel(int32_t start, int32_t end);

  // Typing or pasting: replaces the selection with text as the field's options allow;
  // false when nothing could be inserted (read-only, limit reached, refused characters).
  bool ReplaceSel(std::string_view text, bool canUndo = true);
  bool Backspace();
  bool DeleteForward();
  void Move(CtlEditMove move, bool extend);

  bool Modified() const { return modified_; }
  void SetModified(bool m) { modified_ = m; }
  bool CanUndo() const { return hasUndo_; }
  bool Undo();
  void EmptyUndo() { hasUndo_ = false; }

  // Lines of a multi-line field; a single-line field has one.
  int32_t LineCount() const;
  int32_t LineIndex(int32_t line) const; // offset of the line's first character, -1 if none
  int32_t LineFromChar(int32_t offset) const;
  int32_t LineLength(int32_t line) const; // without its CR LF

private:
  void SaveUndo();
  bool Edit(int32_t from, int32_t to, std::string_view insert, bool canUndo);

  std::string text_;
  int32_t anchor_ = 0, caret_ = 0;
  int32_t limit_ = kDefaultLimit;
  bool modified_ = false;
  bool hasUndo_ = false;
  std::string undoText_;
  int32_t undoAnchor_ = 0, undoCaret_ = 0;
};
