// The editor's keys: typed characters (digits only, upper case, typographic quotes, speed-name
// completion), moving the caret and the selection, deleting, undo, the clipboard and the
// style keys of rich fields.
#include "ui/ftext_edit.h"

#include "core/chars.h"
#include "core/services/speed_names.h"
#include "platform/clipboard.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/ftext_internal.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace ftext;

namespace {

// CMD_NONE hands the key back to the caller (0); CMD_NOTHING swallows it (1).
enum Command : int16_t {
  CMD_NONE,
  CMD_SELECT_ALL,
  CMD_UNDO,
  CMD_CUT,
  CMD_COPY,
  CMD_PASTE,
  CMD_BOLD,
  CMD_UNDERLINE,
  CMD_ITALIC,
  CMD_PLAIN,
  CMD_NOTHING, // consumed, no effect
  CMD_REPEAT,
};

bool Down(int32_t vk) {
  return WinGetKeyState(vk) < 0;
}

// Ctrl with a letter arrives as the letter's place in the alphabet: A is 1, C is 3, Z is 26.
// Virtual keys under Ctrl are no commands, so FtextKey answers 0 for them.
Command CtrlCommand(int32_t key) {
  if (key >= FTEXT_VKEY) return CMD_NONE;
  auto c = static_cast<unsigned char>(key);
  switch (c) {
  case 1: return CMD_SELECT_ALL;
  case 26: return CMD_UNDO;
  case 24: return CMD_CUT;
  case 3: return CMD_COPY;
  case 22: return CMD_PASTE;
  case 2: return CMD_BOLD;
  case 21: return CMD_UNDERLINE;
  case 9: return Down(VK_SHIFT) ? CMD_NOTHING : CMD_ITALIC;
  case 20: return CMD_PLAIN;
  case 5: return CMD_NOTHING;
  case FTEXT_REPEAT_KEY: return CMD_REPEAT;
  default: return CMD_NONE;
  }
}

int32_t SelStart(const FtextEditState& s) {
  return std::min(s.selAnchor, s.selEnd);
}
int32_t SelLength(const FtextEditState& s) {
  return std::abs(s.selEnd - s.selAnchor);
}

// The byte before visible index i (0 at the text start); marks in between are passed over.
unsigned char CharBefore(const FtextEditState& s, int32_t i) {
  if (i <= 0 || !s.text) return 0;
  // The offset found stands before any marks ahead of the character, so the loop steps over them.
  // A mark that yields something visible counts as the character itself.
  int32_t pos = FtextVisibleToStored(s, i - 1);
  MemLocked<char> p(s.text);
  const char* t = p.get();
  while (pos < s.storedLength && static_cast<unsigned char>(t[pos]) == MARK_OPEN) {
    MarkValue v;
    int32_t len = MarkParse(t + pos, nullptr, &v);
    if (v.Yields()) return MARK_OPEN;
    pos += len;
  }
  return pos < s.storedLength ? static_cast<unsigned char>(t[pos]) : 0;
}

// The whole text replaced as the user's change: caret at the end, modified.
void TakeText(FtextEditState& s, const std::string& text) {
  // Selecting everything first makes the replacement cover the whole text. The snapshot comes
  // before the change because it copies the text as it stands.
  FtextSetSelection(s, 0, s.visibleLength);
  FtextUndoSnapshot(s, static_cast<int32_t>(text.size()));
  FtextReplaceSelection(s, text.c_str(), 1);
}

void DeleteSelection(FtextEditState& s) {
  // Nothing selected means no snapshot, so a delete without effect does not disturb the undo copy.
  if (s.selAnchor == s.selEnd) return;
  FtextUndoSnapshot(s, 0);
  FtextReplaceSelection(s, nullptr, 0);
}

// After a typed character: the text completed from the speed names, the rest selected.
void Complete(FtextEditState& s) {
  if (!SpeedNamesOn() || !s.completionList || s.selEnd != s.visibleLength ||
      s.selAnchor != s.selEnd)
    return;
  std::string typed = FtextPlainText(s);
  char entry[SPEED_NAME_MAX + 1] = {};
  if (SpeedListComplete(s.completionList, typed.c_str(), entry) < 0) return;
  size_t n = std::strlen(entry);
  if (n <= typed.size()) return;
  int32_t caret = s.visibleLength;
  // Only the tail goes in, so the typed letters keep their case. No snapshot is taken here: the
  // one from Typed covers the tail too.
  FtextReplaceSelection(s, entry + typed.size(), 1);
  if (s.visibleLength == caret) return; // refused
  // The anchor is the new end and the caret stays behind the typed letters: "Lon" completed to
  // "London" gives anchor 6 and end 3, so the next letter typed replaces "don".
  FtextSetSelection(s, s.visibleLength, caret);
}

void Typed(FtextEditState& s, unsigned char c) {
  if (s.contentKind == FTEXT_KIND_DIGITS && (c < '0' || c > '9')) {
    Beep();
    return;
  }
  if (s.capitalisation == 4) c = CharsToUpper(c);
  if (s.typographicQuotes && (c == '"' || c == '\'')) {
    // The selection is about to be replaced, so the character before its start decides. After "("
    // or a space a double quote becomes 147, after a letter 148; the apostrophe in "don't" becomes
    // 146.
    unsigned char before = CharBefore(s, SelStart(s));
    bool opening = before == 0 || std::strchr("\r\n ([{", before) != nullptr;
    if (c == '"')
      c = opening ? 147 : 148;
    else
      c = opening ? 145 : 146;
  }
  char text[2] = {static_cast<char>(c), 0};
  FtextUndoSnapshot(s, 1);
  FtextReplaceSelection(s, text, 1);
  Complete(s);
}

bool SameName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (CharsToUpper(static_cast<unsigned char>(*a)) !=
        CharsToUpper(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

// Up (-1) or Down (+1) through the speed names of a single-line field.
void StepSpeedName(FtextEditState& s, int32_t direction) {
  if (!SpeedNamesOn()) return;
  std::string text = FtextPlainText(s);
  // The text is offered to the list first, so index and count must be read after this call, not
  // before.
  SpeedListAddName(s.completionList, text.c_str());
  char found[SPEED_NAME_MAX + 1] = {};
  int16_t index = SpeedListComplete(s.completionList, text.c_str(), found);
  int16_t count = SpeedListCount(s.completionList);
  int32_t next;
  // Without a match, Up begins at the last name and Down at the first. A partial match shows the
  // matching name itself; an exact one moves on: with 5 names, Down from index 4 gives 5, outside
  // the list, and name stays empty.
  if (index < 0)
    next = direction < 0 ? count - 1 : 0;
  else if (SameName(found, text.c_str()))
    next = index + direction; // past either end: the empty text
  else
    next = index;
  char name[SPEED_NAME_MAX + 1] = {};
  if (next >= 0 && next < count)
    SpeedListGetName(s.completionList, name, static_cast<int16_t>(next));
  TakeText(s, name);
}

void RepeatLastEntry(FtextEditState& s) {
  char last[SPEED_NAME_MAX + 1] = {};
  SpeedGetLastEntry(last, s.contentKind);
  if (!last[0]) {
    Beep();
    return;
  }
  TakeText(s, last);
}

std::string StoredRange(const FtextEditState& s, int32_t from, int32_t to) {
  MemLocked<char> p(s.text);
  if (!p || to <= from) return {};
  return std::string(p.get() + from, static_cast<size_t>(to - from));
}

// Text leaves as CF_TEXT (Windows-1252, UTF-8 on the desktop) with CR LF line ends.
void PutText(uint32_t format, std::string text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) out += '\n';
  }
  ClipPutText(format, out.data(), static_cast<int32_t>(out.size()));
}

// Cut deletes only after true, so a clipboard that cannot be opened leaves the selected text in
// the field.
bool Copy(FtextEditState& s) {
  if (s.selAnchor == s.selEnd) return false;
  int32_t start = SelStart(s), end = start + SelLength(s);
  std::string marked = StoredRange(s, FtextVisibleToStored(s, start), FtextVisibleToStored(s, end));
  if (!ClipOpenClipboard(s.window)) return false;
  ClipEmptyClipboard();
  std::string plain = marked;
  plain.resize(static_cast<size_t>(MarkStrip(plain.data(), static_cast<int32_t>(plain.size()))));
  PutText(CF_TEXT, plain);
  // This second copy keeps the marks; Paste prefers it in rich fields and otherwise takes CF_TEXT.
  if (s.rich) PutText(CF_DSPTEXT, marked);
  ClipCloseClipboard();
  return true;
}

std::string BlockText(MemHandle h) {
  MemLocked<char> p(h);
  if (!p) return {};
  // The block's size bounds the search for the NUL, so a block without one is not read past its
  // end.
  return std::string(p.get(), strnlen(p.get(), MemSize(h)));
}

void Paste(FtextEditState& s) {
  if (!ClipOpenClipboard(s.window)) return;
  std::string text;
  int16_t convert = 1;
  if (s.rich && ClipIsFormatAvailable(CF_DSPTEXT)) {
    text = BlockText(ClipGetData(CF_DSPTEXT));
    convert = 0;
  } else if (MemHandle h = ClipGetData(CF_TEXT)) {
    text = BlockText(h);
  }
  // Closing waits until the text is copied, since the handle belongs to the clipboard.
  ClipCloseClipboard();
  // Lines from the desktop may end in LF alone: each becomes a break before LFs are dropped.
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) text[i] = '\r';
  if (s.singleLine) {
    // Leading breaks are skipped before the cut at the first remaining one, so an empty line,
    // "Leeds" and "York" paste as "Leeds".
    size_t first = text.find_first_not_of("\r\n");
    text = first == std::string::npos ? std::string() : text.substr(first);
    size_t cr = text.find('\r');
    if (cr != std::string::npos) text.resize(cr);
  }
  if (text.empty()) return;
  FtextUndoSnapshot(s, static_cast<int32_t>(text.size()));
  FtextReplaceSelection(s, text.c_str(), convert);
}

void Toggle(FtextEditState& s, Command c) {
  FtextStyleSpec now;
  FtextSelectionStyle(s, now);
  // -1 leaves an attribute as it is, so bold is switched without touching the colour. CMD_PLAIN
  // clears bold, italic and underline but not the colour.
  FtextStyleSpec change{-1, -1, -1, -1};
  switch (c) {
  case CMD_BOLD: change.bold = now.bold ? 0 : 1; break;
  case CMD_UNDERLINE: change.underline = now.underline ? 0 : 1; break;
  case CMD_ITALIC: change.italic = now.italic ? 0 : 1; break;
  default: change.bold = change.italic = change.underline = 0; break;
  }
  FtextApplyStyleToSelection(s, change);
}

void RememberClickField(const FtextEditState& s) {
  // FtextKey has set the current field to -1 by now; moving sideways names clickFieldId again.
  if (s.clickFieldId) CtlCurrentFieldId(s.clickFieldId);
}

// Up or Down in a multi-line field: the point above or below the caret.
void MoveVertically(FtextEditState& s, int32_t dy) {
  WinPoint p;
  FtextCaretPoint(s, s.selEnd, p);
  p.y += dy;
  int32_t index = FtextHitTest(s, p);
  if (Down(VK_SHIFT)) {
    FtextSetSelection(s, s.selAnchor, index);
  } else {
    FtextSetSelection(s, index, index);
  }
  FtextScrollToIndex(s, index);
}

void MoveSideways(FtextEditState& s, int32_t direction) {
  int32_t end;
  if (Down(VK_SHIFT)) {
    end = std::clamp(s.selEnd + direction, 0, s.visibleLength);
    FtextSetSelection(s, s.selAnchor, end);
  } else {
    // A selection collapses to its edge on the side of the key, without a further step: 3 to 7
    // becomes 3 with Left and 7 with Right.
    if (s.selAnchor != s.selEnd)
      end = direction < 0 ? SelStart(s) : SelStart(s) + SelLength(s);
    else
      end = std::clamp(s.selEnd + direction, 0, s.visibleLength);
    FtextSetSelection(s, end, end);
  }
  FtextScrollToIndex(s, end);
  RememberClickField(s);
}

int16_t CtrlKey(FtextEditState& s, Command c) {
  switch (c) {
  case CMD_NONE: return 0;
  case CMD_SELECT_ALL: FtextSetSelection(s, 0, s.visibleLength); return 1;
  case CMD_UNDO: FtextUndoSwap(s); return 1;
  case CMD_COPY: Copy(s); return 1;
  case CMD_CUT:
    if (Copy(s)) DeleteSelection(s);
    return 1;
  case CMD_PASTE: Paste(s); return 1;
  case CMD_BOLD:
  case CMD_UNDERLINE:
  case CMD_ITALIC:
  case CMD_PLAIN:
    if (!s.rich) return 0;
    Toggle(s, c);
    return 1;
  case CMD_NOTHING: return 1;
  case CMD_REPEAT: RepeatLastEntry(s); return 1;
  }
  return 0;
}

int16_t VirtualKey(FtextEditState& s, int32_t vk) {
  switch (vk) {
  case VK_BACK:
    if (s.selAnchor == s.selEnd) {
      if (s.selEnd == 0) return 1;
      // The character before the caret is selected first, so both cases share DeleteSelection and
      // its undo copy.
      FtextSetSelection(s, s.selEnd - 1, s.selEnd);
    }
    DeleteSelection(s);
    return 1;
  case VK_DELETE:
    if (s.selAnchor == s.selEnd) {
      if (s.selEnd >= s.visibleLength) return 1;
      FtextSetSelection(s, s.selEnd, s.selEnd + 1);
    }
    DeleteSelection(s);
    return 1;
  case VK_TAB:
  case VK_ESCAPE: return 0;
  case VK_RETURN:
  case 10:
    if (s.singleLine) return 0;
    FtextUndoSnapshot(s, 1);
    FtextReplaceSelection(s, "\r", 1);
    return 1;
  case VK_PRIOR:
  case VK_NEXT:
    if (s.scrollBar && s.window)
      WinSendMessage(s.window, WM_VSCROLL, vk == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN,
                     static_cast<LParam>(s.scrollBar));
    return 1;
  case VK_HOME:
    // In a multi-line field Home and End scroll but leave the caret where it is.
    FtextScrollToIndex(s, 0);
    if (s.singleLine) FtextSetSelection(s, 0, 0);
    return 1;
  case VK_END:
    FtextScrollToIndex(s, s.visibleLength);
    if (s.singleLine) FtextSetSelection(s, s.visibleLength, s.visibleLength);
    return 1;
  case VK_LEFT: MoveSideways(s, -1); return 1;
  case VK_RIGHT: MoveSideways(s, 1); return 1;
  case VK_UP:
  case VK_DOWN: {
    int32_t direction = vk == VK_UP ? -1 : 1;
    if (!s.singleLine) {
      MoveVertically(s, direction < 0 ? -14 : 10);
      return 1;
    }
    if (!s.completionList) return 0;
    StepSpeedName(s, direction);
    return 1;
  }
  default: return 0;
  }
}

} // namespace

int16_t FtextKey(MemHandle state, int32_t key) {
  MemLocked<FtextEditState> lock(state);
  if (!lock) return 0;
  FtextEditState& s = *lock.get();
  CtlCurrentFieldId(-1);
  // AltGr arrives as Ctrl and Alt: what it types is a character, not a command.
  bool altGr = Down(VK_CONTROL) && Down(VK_MENU) && key < FTEXT_VKEY &&
               static_cast<unsigned char>(key) >= 0x20 &&
               static_cast<unsigned char>(key) != FTEXT_REPEAT_KEY;
  // Ctrl is settled before the virtual keys, so Ctrl+Left ends in CtrlCommand and does not reach
  // MoveSideways.
  if (Down(VK_CONTROL) && !altGr) return CtrlKey(s, CtrlCommand(key));
  if (key >= FTEXT_VKEY) return VirtualKey(s, key - FTEXT_VKEY);
  // Characters above 127 come in negative: -28 becomes 228, the byte that is stored.
  auto c = static_cast<unsigned char>(key);
  if (!altGr && Down(VK_MENU) && c >= '1' && c <= '9') return 0;
  Typed(s, c);
  return 1;
}
