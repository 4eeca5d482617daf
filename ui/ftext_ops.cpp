// The operations dialogs call on their formatted-text fields by control id: texts swapped in
// and out, the modified flag, inserted and imported text, citations, styles and dates.
#include "ui/ftext_ops.h"

#include "core/date_format.h"
#include "core/date_parse.h"
#include "core/file.h"
#include "core/services/messages.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/file_dialogs.h"
#include "ui/ftext_edit.h"
#include "ui/ftext_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

using namespace ftext;

namespace {

constexpr int16_t kMsgCannotOpen = 45, kMsgPartOnly = 32, kMsgNoMemory = 26;
constexpr int32_t kDateTextMax = 50;

// The field's state, locked, with gFtextDC on the field's DC, for one operation.
class Field {
public:
  // A control without field state leaves the object empty, so each user tests it with operator
  // bool before using * or ->.
  Field(WinHandle hDlg, int16_t ctlId) {
    MemHandle h = 0;
    if (!CtlGetDataHandle(hDlg, ctlId, h)) return;
    Open(h);
  }
  explicit Field(MemHandle state) { Open(state); }
  ~Field() {
    if (lock_) FtextSetDC(previous_);
  }
  // Not copyable, because a copy's destructor would put the previous DC back a second time, while
  // the other object may still be drawing.
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;
  explicit operator bool() const { return lock_ && lock_->get(); }
  FtextEditState& operator*() const { return *lock_->get(); }
  FtextEditState* operator->() const { return lock_->get(); }

private:
  void Open(MemHandle h) {
    if (!h) return;
    lock_.emplace(h);
    if (!*lock_) return;
    WinHandle w = (*lock_)->window;
    GdiDC dc = w ? WinGetDC(w) : 0;
    // A field without a window or DC keeps the DC already set, so the destructor can restore
    // previous_ in the same way in either case.
    previous_ = FtextSetDC(dc ? dc : gFtextDC);
  }
  std::optional<MemLocked<FtextEditState>> lock_;
  GdiDC previous_ = 0;
};

// Lines ended by LF alone (files and clipboards of this system) break as CR does.
void LineFeedsToBreaks(std::string& text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) text[i] = '\r';
}

// From pos on, past marks that are no citation (or cite another source when one is given),
// to the first matching citation; answers its length, 0 when a plain byte comes first.
int32_t FindCiteMark(const FtextEditState& s, int32_t& pos, int32_t source) {
  // A field with no text block has no citation to find; the lock is then empty and the search
  // answers 0.
  MemLocked<char> p(s.text);
  if (!p) return 0;
  const char* t = p.get();
  while (pos < s.storedLength && static_cast<unsigned char>(t[pos]) == MARK_OPEN) {
    int16_t code = 0;
    int32_t value = 0;
    int32_t len = MarkGetCode(t + pos, &code, &value, nullptr, 0);
    if (code == 's' && (source == 0 || value == source)) return len;
    // Moves at least one byte on, so a mark read with length 0 cannot hold the loop in place.
    pos += std::max(1, len);
  }
  return 0;
}

// Needed after bytes have changed, as the line table still holds the old offsets; every line is
// wrapped again before anything is painted from it.
void Relayout(FtextEditState& s) {
  FtextWrapLines(s, -1);
  FtextPaint(s, 1);
}

// Replaces length bytes at pos by bytes (the text grows or shrinks there).
bool Splice(FtextEditState& s, int32_t pos, int32_t length, const std::string& bytes) {
  // With 20 stored bytes, replacing 5 at offset 8 by 7 gives 22: the 8 bytes from offset 13, the
  // final NUL among them, move to 15, then the 7 new bytes fill 8 to 14. The move comes first
  // because the new bytes may overwrite the tail. visibleLength and the line table are left stale,
  // so callers run Relayout next.
  auto n = static_cast<int32_t>(bytes.size());
  int32_t stored = s.storedLength - length + n;
  if (!ReserveText(s, stored)) return false;
  MemLocked<char> p(s.text);
  char* t = p.get();
  std::memmove(t + pos + n, t + pos + length,
               static_cast<size_t>(s.storedLength - pos - length + 1));
  std::memcpy(t + pos, bytes.data(), bytes.size());
  s.storedLength = stored;
  return true;
}

} // namespace

// Puts a dialog's text, lines and undo handles into the field, or empties the field when buffer is
// null. The state keeps copies of the buffer's values and no pointer to it, so a dialog that wants
// later edits collects them with FtextReadBuffer before attaching another buffer.
void FtextAttachBuffer(WinHandle hDlg, int16_t ctlId, FtextBuffer* buffer) {
  Field f(hDlg, ctlId);
  if (!f) return;
  FtextEditState& s = *f;
  HideSelection(s);
  // When borrowed is already 1 the handles belong to the dialog's earlier buffer, so they are only
  // dropped here, not freed.
  if (!s.borrowed) { // the field's own text goes once a dialog's buffers take its place
    FtextFreeUndo(s.undo);
    if (s.text) MemFree(s.text);
    if (s.lines) MemFree(s.lines);
  }
  s.text = s.lines = s.undo = 0;
  s.storedLength = s.visibleLength = 0;
  s.selAnchor = s.selEnd = 0;
  s.lineCount = 1, s.firstVisibleLine = 0;
  s.borrowed = 0;
  if (!buffer) {
    FtextPaint(s, 1);
    return;
  }
  s.borrowed = 1;
  s.text = buffer->text;
  s.storedLength = buffer->storedLength;
  // The undo handle is stored in the buffer as well, so the same one is used again when this
  // buffer is next attached.
  if (!buffer->undo) buffer->undo = FtextNewUndo();
  s.undo = buffer->undo;
  // A buffer with a line table has been laid out before: its selection, counts and scroll position
  // are taken over without wrapping again.
  if (buffer->lines) {
    s.lines = buffer->lines;
    s.modified = buffer->modified;
    s.selAnchor = buffer->selAnchor, s.selEnd = buffer->selEnd;
    s.visibleLength = buffer->visibleLength;
    s.lineCount = std::max<int16_t>(1, buffer->lineCount);
    // When both are 0 the buffer names no font and the field keeps its own base style. Otherwise
    // the style is measured again, since its ascent and descent belong to the old font.
    if (buffer->fontNumber || buffer->pointSize) {
      s.baseStyle.fontNumber = buffer->fontNumber;
      s.baseStyle.pointSize = buffer->pointSize;
      FtextMeasureStyle(s.baseStyle);
    }
    // The last line that may stand at the top: 30 lines with 12 to a page give 18, so a saved 25
    // becomes 18, and a text shorter than a page gives 0. The clamped value also goes back into
    // the buffer.
    int32_t top = std::max(0, s.lineCount - s.linesPerPage);
    s.firstVisibleLine =
        static_cast<int16_t>(std::clamp<int32_t>(buffer->firstVisibleLine, 0, top));
    buffer->firstVisibleLine = s.firstVisibleLine;
    if (s.scrollBar) {
      WinScrollInfo info{};
      info.size = sizeof info;
      info.mask = SIF_RANGE | SIF_POS;
      info.max = top;
      info.pos = s.firstVisibleLine;
      WinSetScrollInfo(s.scrollBar, SB_CTL, &info, true);
      WinEnable(s.scrollBar, s.lineCount > s.linesPerPage);
    }
    FtextPaint(s, 1);
    return;
  }
  // No line table yet: the text is wrapped first, because visibleLength was set to 0 above and the
  // scroll and caret position at the end of the text depend on it.
  s.modified = 1;
  FtextWrapLines(s, -1);
  FtextScrollToIndex(s, s.visibleLength);
  s.selAnchor = s.selEnd = s.visibleLength;
  FtextPaint(s, 1);
}

// Answers 1 when the field holds text, even with no out given. The handles are handed over as they
// are, so field and buffer then refer to the same blocks. Redundant marks are removed first, so
// that the handles and lengths read afterwards agree.
int16_t FtextReadBuffer(WinHandle hDlg, int16_t ctlId, FtextBuffer* out) {
  Field f(hDlg, ctlId);
  if (!f) return 0;
  FtextEditState& s = *f;
  FtextRemoveRedundantMarks(s);
  if (out) {
    out->text = s.text, out->lines = s.lines, out->undo = s.undo;
    out->modified = s.modified;
    out->selAnchor = s.selAnchor, out->selEnd = s.selEnd;
    out->storedLength = s.storedLength, out->visibleLength = s.visibleLength;
    out->lineCount = s.lineCount, out->firstVisibleLine = s.firstVisibleLine;
    out->fontNumber = s.baseStyle.fontNumber, out->pointSize = s.baseStyle.pointSize;
  }
  return s.storedLength > 0 ? 1 : 0;
}

int16_t FtextIsModified(WinHandle hDlg, int16_t ctlId) {
  Field f(hDlg, ctlId);
  return f ? f->modified : 0;
}

// Answers the flag it was given; 0 can therefore also mean that the control has no field state.
int16_t FtextSetModified(WinHandle hDlg, int16_t ctlId, int16_t flag) {
  Field f(hDlg, ctlId);
  if (!f) return 0;
  f->modified = flag;
  return flag;
}

// In an empty field newLineFirst adds nothing, so the text does not begin with a blank line. The
// undo snapshot has to be taken before the selection is replaced.
void FtextInsertText(WinHandle hDlg, int16_t ctlId, const char* text, int16_t newLineFirst) {
  Field f(hDlg, ctlId);
  if (!f) return;
  // The break is added to a copy, so no caller's buffer needs room for it.
  std::string t = newLineFirst && f->storedLength > 0 ? "\r" : "";
  t += text ? text : "";
  FtextUndoSnapshot(*f, static_cast<int32_t>(t.size()));
  FtextReplaceSelection(*f, t.c_str(), 1);
}

// The field is opened three times for short spells, so that neither its lock nor the shared DC is
// held while the file dialog or a message box runs and other windows may paint.
void FtextImportFile(WinHandle hDlg, int16_t ctlId) {
  WinHandle field = 0;
  {
    Field f(hDlg, ctlId);
    if (!f) {
      Beep();
      return;
    }
    field = f->window;
  }
  if (field && WinGetFocus() != field) WinSetFocus(field);
  PathSpec path{};
  if (FileDlgOpen(hDlg, path, FTEXT_IMPORT_KIND) != 1) return;
  FileHandle file = FileOpen(path, 1);
  if (file == FILE_INVALID) {
    MsgBoxShow(kMsgCannotOpen, 0);
    return;
  }
  int32_t size = FileGetSize(file), room;
  int32_t limit;
  {
    Field f(hDlg, ctlId);
    if (!f) {
      FileClose(file);
      return;
    }
    limit = f->lengthLimit;
    // Selected characters will be replaced, so they count as free: a limit of 1000 with 900
    // visible and 50 selected leaves room for 150.
    room = limit - (f->visibleLength - std::abs(f->selEnd - f->selAnchor));
  }
  // Text already beyond the limit would give a negative room; it counts as none.
  room = std::max(0, room);
  if (size > room && MsgBoxShow(kMsgPartOnly, limit) != 1) {
    FileClose(file);
    return;
  }
  int32_t n = std::min(size, room);
  MemOwned block(MemAlloc(static_cast<uint32_t>(n) + 1u));
  if (!block.get()) {
    FileClose(file);
    MsgBoxShow(kMsgNoMemory, 0);
    return;
  }
  std::string text;
  {
    MemLocked<char> p(block.get());
    int32_t got = n > 0 ? FileRead(file, p.get(), n) : 0;
    // A negative count from a failed read becomes 0; the empty text then ends the import before
    // the undo snapshot or the selection is touched.
    text.assign(p.get(), static_cast<size_t>(std::clamp(got, 0, n)));
  }
  FileClose(file);
  text.resize(std::strlen(text.c_str())); // a NUL in the file ends the text
  LineFeedsToBreaks(text);
  Field f(hDlg, ctlId);
  if (!f || text.empty()) return;
  FtextUndoSnapshot(*f, static_cast<int32_t>(text.size()));
  FtextReplaceSelection(*f, text.c_str(), 1);
}

void FtextSetFieldId(WinHandle hDlg, int16_t ctlId, int16_t fieldId) {
  Field f(hDlg, ctlId);
  if (f) f->clickFieldId = fieldId;
}

// Source number 0 is refused, since FindCiteMark takes 0 to mean any source.
void FtextInsertCite(WinHandle hDlg, int16_t ctlId, int32_t sourceNo, const char* detail) {
  Field f(hDlg, ctlId);
  if (!f || sourceNo == 0) return;
  FtextEditState& s = *f;
  char mark[MARK_MAX_LENGTH + 1];
  std::string d = detail ? detail : "";
  // The mark keeps within the length every reader takes.
  size_t most = MARK_MAX_LENGTH - 16;
  if (d.size() > most) d.resize(most);
  if (d.empty())
    std::snprintf(mark, sizeof mark, "%cs%ld%c", MARK_OPEN, static_cast<long>(sourceNo),
                  MARK_CLOSE);
  else
    std::snprintf(mark, sizeof mark, "%cs%ld %s%c", MARK_OPEN, static_cast<long>(sourceNo),
                  d.c_str(), MARK_CLOSE);
  int32_t start = std::min(s.selAnchor, s.selEnd), end = std::max(s.selAnchor, s.selEnd);
  HideSelection(s);
  // FindCiteMark moves its position along, so it gets a copy; pos remains the place for a new
  // mark. Citations of other sources found there are passed over and end up after the new one.
  int32_t pos = FtextVisibleToStored(s, start), at = pos;
  int32_t same = FindCiteMark(s, at, sourceNo);
  bool inserted = false;
  if (same > 0)
    Splice(s, at, same, mark); // the same source: its detail is replaced
  else
    inserted = Splice(s, pos, 0, mark);
  Relayout(s);
  // A new citation stands before the selection, which moves on with its text.
  int32_t shift = inserted ? 1 : 0;
  // A citation counts as one visible character: a selection from 3 to 7 becomes 4 to 8 after an
  // insertion and stays as it was after a replacement or a failed splice.
  FtextSetSelection(s, start + shift, end + shift);
  s.modified = 1;
}

// Answers the source number of the citation at the start of the selection, or 0 with detail left
// untouched when a plain byte comes first. A detail too long for the caller's buffer is cut to
// detailSize - 1 bytes and a NUL.
int32_t FtextGetCite(WinHandle hDlg, int16_t ctlId, char* detail, int32_t detailSize) {
  Field f(hDlg, ctlId);
  if (!f) return 0;
  FtextEditState& s = *f;
  int32_t pos = FtextVisibleToStored(s, std::min(s.selAnchor, s.selEnd));
  if (FindCiteMark(s, pos, 0) == 0) return 0;
  MemLocked<char> p(s.text);
  int16_t code = 0;
  int32_t value = 0;
  char scratch[MARK_MAX_LENGTH];
  MarkGetCode(p.get() + pos, &code, &value, scratch, sizeof scratch);
  if (detail && detailSize > 0) {
    size_t n = std::min(std::strlen(scratch), static_cast<size_t>(detailSize - 1));
    std::memcpy(detail, scratch, n);
    detail[n] = '\0';
  }
  return value;
}

void FtextDeleteCite(WinHandle hDlg, int16_t ctlId) {
  Field f(hDlg, ctlId);
  if (!f) return;
  FtextEditState& s = *f;
  int32_t start = std::min(s.selAnchor, s.selEnd), end = std::max(s.selAnchor, s.selEnd);
  int32_t pos = FtextVisibleToStored(s, start);
  int32_t length = FindCiteMark(s, pos, 0);
  if (length == 0) return;
  HideSelection(s);
  Splice(s, pos, length, "");
  Relayout(s);
  // The selection loses the citation's one character: 3 to 7 becomes 3 to 6. With only a caret at
  // 3, the maximum keeps the end from falling to 2.
  FtextSetSelection(s, start, std::max(start, end - 1));
  s.modified = 1;
}

void FtextGetStyle(WinHandle hDlg, int16_t ctlId, FtextStyleSpec& out) {
  // Cleared before the field is opened, so the caller gets zeros when there is no field.
  out = FtextStyleSpec{0, 0, 0, 0};
  Field f(hDlg, ctlId);
  if (f) FtextSelectionStyle(*f, out);
}

void FtextApplyStyle(WinHandle hDlg, int16_t ctlId, const FtextStyleSpec& change) {
  Field f(hDlg, ctlId);
  if (f) FtextApplyStyleToSelection(*f, change);
}

void FtextSetDate(MemHandle state, const DateEntry& entry) {
  char shown[DATE_FORMAT_SIZE] = {};
  DateFormat(shown, &entry, gDateStyle, 0);
  Field f(state);
  if (!f) return;
  f->date = entry.value;
  FtextSetText(state, shown);
  // Cleared after the text is set, so FtextGetDate returns the stored value until the flag is set
  // again.
  f->modified = 0;
}

// Answers 1 when edited text does not parse, leaving the field and out as they were. Text that
// parses is rewritten in the program's date style and the flag cleared, so the next call uses the
// stored value without parsing.
int16_t FtextGetDate(MemHandle state, DateEntry& out) {
  Field f(state);
  if (!f) return 0;
  FtextEditState& s = *f;
  if (s.modified) {
    std::string text = FtextPlainText(s);
    if (static_cast<int32_t>(text.size()) > kDateTextMax) text.resize(kDateTextMax);
    DateEntry entry{};
    if (DateParseText(text, &entry, 0, 0) != 0) return 1;
    s.date = entry.value;
    char shown[DATE_FORMAT_SIZE] = {};
    DateFormat(shown, &entry, gDateStyle, 0);
    FtextSetText(state, shown);
    s.modified = 0;
  }
  out = DateEntry{};
  out.value = s.date;
  // For such values the field's text goes along with the value. At most DATE_ENTRY_TEXT - 1 bytes
  // are copied into the zeroed entry, which leaves a NUL at the end.
  if ((s.date & 3) == 2) {
    std::string text = FtextPlainText(s);
    size_t n = std::min(text.size(), static_cast<size_t>(DATE_ENTRY_TEXT - 1));
    std::memcpy(out.text, text.data(), n);
  }
  return 0;
}
