// Formatted-text layout and drawing: marked text (ui/marked_text.h) measured and drawn on any
// device context, and the line table, hit-testing, painting and selection of a formatted-text
// field's state. Everything draws into and measures with one shared DC, gFtextDC, which a
// window sets for one paint or message (its text alignment baseline with update-current-
// position, set by the DC's owner) and then puts back; the engine is not re-entrant.
//
// A stored offset counts bytes of the text, marks included. A visible index counts the places
// a caret can stand between: each byte outside marks (blanks and line breaks included, an LF
// right after a CR excepted) and each mark that shows a citation; other marks count nothing.
#pragma once

#include "core/date_value.h"
#include "platform/gdi_base.h"
#include "platform/memory.h"
#include "platform/win_types.h"
#include "ui/text_style.h"

#include <cstdint>

// One entry of a field's line table (32 bytes; the line primitives take the same fields).
struct FtextLine {
  int32_t visibleStart; // visible index of the line's first character
  int32_t start;        // stored offset of its first byte
  int16_t count;        // visible characters shown on the line
  int16_t height;       // ascent + descent of the style at the line's start
  int16_t width;        // pixels; in a single-line field the horizontal scroll offset
  int16_t dirty;        // 1: to be drawn at the next paint
  TextStyle style;      // the style in force at the line's start
};
static_assert(sizeof(FtextLine) == 32);

// The state of one formatted-text field, in a movable block. Invariants: the text block holds
// storedLength bytes and a NUL (0 when empty); lines holds at least lineCount entries, line 0
// starting at 0; selection anchor and end lie within 0..visibleLength.
struct FtextEditState {
  WinHandle dialog;  // parent of the field
  WinHandle window;  // the field's window
  int32_t userValue; // a caller's value, kept only
  DateValue date;    // of a date field
  int16_t controlId;
  int16_t clickFieldId; // reported as the current field when clicked; 0: the control id
  WinRect fieldRect;    // client area less the scroll bar
  WinRect textRect;     // where lines are drawn
  int16_t modified;
  int16_t singleLine;        // one line scrolled sideways, no wrapping
  int16_t typographicQuotes; // option q
  int16_t keepSelection;     // option K
  int32_t lengthLimit;       // option L
  int16_t rich;              // option R
  int16_t selectAllOnFocus;  // option A
  int16_t lineLimit;         // option F<n>, 0 none
  int16_t clickLimit;
  int16_t capitalisation; // option C<n>
  int16_t contentKind;    // 1 multi-line text, 2 digits, 3 date, 4 surname, 5 place, 0 plain
  MemHandle completionList;
  int32_t selAnchor; // where the selection started
  int32_t selEnd;    // the caret's end of it
  TextStyle baseStyle;
  int32_t storedLength;
  int32_t visibleLength;
  int16_t lineCount;
  int16_t firstVisibleLine;
  int16_t lastDrawnLine;
  int16_t linesPerPage;
  MemHandle ownHandle;
  MemHandle text;  // NUL-ended marked text, 0 when empty
  MemHandle lines; // FtextLine entries
  MemHandle undo;
  WinHandle scrollBar; // of a multi-line field, else 0
  int16_t borrowed;    // 1 while text, lines and undo are a dialog's attached buffer
  // After a style key with nothing selected: 1 + the stored offset between the marks it
  // wrote, where the next typed text goes; 0 none. Any selection change forgets it.
  int32_t styleCaret;
};

constexpr int16_t FTEXT_KIND_MULTILINE = 1;
constexpr int32_t FTEXT_SCROLLBAR_ID = 50;
constexpr int32_t FTEXT_SCROLLBAR_WIDTH = 17;
constexpr int16_t FTEXT_LINES_GROWTH = 20;

extern GdiDC gFtextDC;
// The font-list number of "Arial", in which citation numbers are drawn; looked up at start-up
// (while there is no font list it names no listed face, and citations still use "Arial").
extern int16_t gCiteFontNo;

// ---- Drawing primitives (into gFtextDC)
GdiDC FtextSetDC(GdiDC dc); // answers the previous one
// Makes and selects the style's font (only fonts the engine made are ever deleted), fills the
// style's ascent and descent, realises the program palette and sets the text colour.
void FtextSelectStyle(TextStyle& style);
// Selects the system font and deletes the engine's font.
void FtextReleaseFont();
// Draws line.count visible characters from line.start at the current position; line.style
// then holds the style at the end of what was drawn.
void FtextDrawLine(const char* text, FtextLine& line);
// Wraps one line within maxWidth pixels (storedLength 0: no limit). In: style, start and
// visible start of a line; out: its count and width, and start, visible start and style of
// the next line. 1 when text follows.
int16_t FtextWrapLine(const char* text, int32_t storedLength, int32_t maxWidth, FtextLine& line);
// Width of the first count visible characters (-1: all); style is left as it came.
int32_t FtextMeasureText(const char* text, int32_t count, TextStyle& style);

// ---- Field layout (state locked by the caller)
int32_t FtextStoredToVisible(const FtextEditState& state, int32_t storedOffset);
int32_t FtextVisibleToStored(const FtextEditState& state, int32_t visibleIndex);
int16_t FtextLineOfIndex(const FtextEditState& state, int32_t index);
void FtextWrapLines(FtextEditState& state, int16_t fromLine); // -1: all
void FtextShiftLines(FtextEditState& state, int32_t newVisibleLength, int32_t newStoredLength);
void FtextLayoutSingleLine(FtextEditState& state, int32_t offset, int16_t line);
int32_t FtextHitTest(const FtextEditState& state, WinPoint point);
// The x just left of the character and the baseline y; 1 when that line is now shown.
int16_t FtextCaretPoint(const FtextEditState& state, int32_t index, WinPoint& out);
int16_t FtextDirtyRect(const FtextEditState& state, int16_t all, WinRect& out);
void FtextPaint(FtextEditState& state, int16_t all);
void FtextInvertSelection(const FtextEditState& state);
void FtextScrollToIndex(FtextEditState& state, int32_t index);
void FtextCreateScrollBar(FtextEditState& state);
void FtextDestroyScrollBar(FtextEditState& state);
