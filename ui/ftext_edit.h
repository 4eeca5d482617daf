// The editor behind every formatted-text field: option letters, typing, deleting, pasting and
// style commands on the field's marked text, a one-step undo, caret and selection by keys and
// mouse, and the checks when the focus leaves (numbers, dates, capitals, speed names). Every
// change of the text by the user goes through FtextReplaceSelection, which re-wraps from the
// changed line and paints only what changed. The caller sets gFtextDC to the field's DC first.
//
// A state handle is the movable block of an FtextEditState (ui/ftext_layout.h); the engine
// locks it for each call. Keys: typed characters as they are (Windows-1252, as signed bytes),
// virtual keys as FTEXT_VKEY + the key code.
#pragma once

#include "core/date_value.h"
#include "platform/memory.h"
#include "platform/win_types.h"
#include "ui/ftext_layout.h"
#include "ui/marked_text.h"

#include <cstdint>
#include <string>

constexpr int32_t FTEXT_VKEY = 1000;
constexpr int32_t FTEXT_DEFAULT_LIMIT = 100000;
constexpr int16_t FTEXT_KIND_DIGITS = 2;
constexpr int16_t FTEXT_KIND_DATE = 3;
constexpr int16_t FTEXT_KIND_SURNAME = 4;
constexpr int16_t FTEXT_KIND_PLACE = 5;
constexpr unsigned char FTEXT_REPEAT_KEY = 0xC7; // with Ctrl: the last entry of the kind

// The undo of a field: a copy of the whole text taken before the first change of a run of
// changes at adjacent places. runEnd -1: no copy.
struct FtextUndo {
  int32_t runStart, runEnd;
  int32_t selAnchor, selEnd;
  int32_t storedLength, visibleLength;
  MemHandle text;
};

// Units a click series extends the selection by.
enum FtextUnit : int16_t { FTEXT_UNIT_CHAR = 1, FTEXT_UNIT_WORD, FTEXT_UNIT_LINE, FTEXT_UNIT_PARA };

// Typographic quotes for fields without a q option; the preferences set it when they load.
extern int16_t gFtextQuotesDefault;

// ---- State (the FTEXT_EDIT window and the grid's cell editor)
// The creation text is an initial text, a degree sign and options, or a degree sign, options,
// a second degree sign and the initial text; initialOffset receives where the initial text
// starts in it. Needs the field's window (for the scroll bar) unless it is single-line.
MemHandle FtextCreateState(WinHandle window, int16_t ctlId, const WinRect& client,
                           const char* creation, int32_t* initialOffset);
void FtextDestroyState(MemHandle state);
// Replaces the whole text (cut to the length limit), shown from the top, caret at the end;
// the modified flag stays.
void FtextSetText(MemHandle state, const char* text);
// Removes redundant marks, then copies the stored text with its marks: at most max bytes and a
// NUL (the buffer holds max + 1); max <= 0 copies nothing. Answers the modified flag.
int16_t FtextGetText(MemHandle state, char* buffer, int32_t max);
int16_t FtextKey(MemHandle state, int32_t key);                            // 1: consumed
int16_t FtextFocus(MemHandle state, int16_t gained, int16_t keepPosition); // 1: invalid
int16_t FtextMouseDown(MemHandle state, int32_t x, int32_t y); // 1: the click was in the field

// ---- On a locked state
// A negative anchor or end is the end of the text.
void FtextSetSelection(FtextEditState& s, int32_t anchor, int32_t end);
// The one path of every change by the user: refused with a beep over the length or line limit.
void FtextReplaceSelection(FtextEditState& s, const char* text, int16_t convert);
// The same by state handle.
void FtextSetSelection(MemHandle state, int32_t anchor, int32_t end);
void FtextReplaceSelection(MemHandle state, const char* text, int16_t convert);
// The style in force before the character at index; line (when given) receives its line.
TextStyle FtextStyleAt(const FtextEditState& s, int32_t index, int16_t* line);
// The raw attribute bits (bold 1, italic 2, underline 4) and the colour of the selection.
void FtextSelectionStyle(const FtextEditState& s, FtextStyleSpec& out);
void FtextApplyStyleToSelection(FtextEditState& s, const FtextStyleSpec& change);
// 1 when a mark was removed (the lines are re-wrapped then).
int16_t FtextRemoveRedundantMarks(FtextEditState& s);
void FtextUndoSnapshot(FtextEditState& s, int32_t newLength);
MemHandle FtextNewUndo(); // an empty undo block
void FtextFreeUndo(MemHandle undo);
void FtextUndoSwap(FtextEditState& s);
void FtextExtendSelection(const FtextEditState& s, int16_t unit, int32_t& start, int32_t& end);
// The visible text without marks (citations drop out).
std::string FtextPlainText(const FtextEditState& s);

// ---- By dialog: the check boxes that switch capitalisation on for fields with C1 or C2.
void FtextSetCapsChecks(WinHandle hDlg, int16_t checkIdC1, int16_t checkIdC2);

// The date value a caller keeps with the text.
DateValue FtextGetDateValue(MemHandle state);

// ---- What the engine's modules share
namespace ftext {
// The text block with room for at least bytes + 1; false when memory runs out.
bool ReserveText(FtextEditState& s, int32_t bytes);
void Beep();
void HideSelection(FtextEditState& s); // inverts a shown selection off and collapses it
bool Focused(const FtextEditState& s);
bool SpeedNamesOn();
} // namespace ftext
