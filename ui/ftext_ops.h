// What dialogs do with their formatted-text fields, by dialog and control id: several texts
// shown in turn in one field (FtextBuffer records swapped in and out), the modified flag,
// inserted text, a text file imported, source citations at the caret, the style of the
// selection, and the date of a date field. A control that is not an FTEXT_EDIT is left alone
// and answers 0. Every change goes through the editor, so limits, undo and redrawing behave
// as for typing.
#pragma once

#include "core/date_value.h"
#include "platform/memory.h"
#include "platform/win_types.h"
#include "ui/marked_text.h"

#include <cstdint>

// One text a dialog shows in a field; the dialog owns its handles. lines 0: never shown.
struct FtextBuffer {
  MemHandle text;
  MemHandle lines;
  MemHandle undo;
  int16_t modified;
  int32_t selAnchor, selEnd;
  int32_t storedLength, visibleLength;
  int16_t lineCount, firstVisibleLine;
  int16_t fontNumber, pointSize; // the first two words of the base style
};

// Attaches a buffer (none: the field forgets its text without freeing it).
void FtextAttachBuffer(WinHandle hDlg, int16_t ctlId, FtextBuffer* buffer);
// Reads the field back into the buffer (none: only answers); 1 when the text is not empty.
int16_t FtextReadBuffer(WinHandle hDlg, int16_t ctlId, FtextBuffer* out);
int16_t FtextIsModified(WinHandle hDlg, int16_t ctlId);
int16_t FtextSetModified(WinHandle hDlg, int16_t ctlId, int16_t flag);
// Replaces the selection by text; newLineFirst puts a line break before it in a non-empty
// field.
void FtextInsertText(WinHandle hDlg, int16_t ctlId, const char* text, int16_t newLineFirst);
// Asks for a .txt file and inserts it at the selection (cut to the field's room when the user
// agrees); beeps for a control that is not a formatted-text field.
void FtextImportFile(WinHandle hDlg, int16_t ctlId);
// The id a click on the field reports to the dialog; 0 its control id.
void FtextSetFieldId(WinHandle hDlg, int16_t ctlId, int16_t fieldId);
// Inserts a citation of the source at the selection start, replacing a citation of the same
// source standing there; never refused for length.
void FtextInsertCite(WinHandle hDlg, int16_t ctlId, int32_t sourceNo, const char* detail);
// The source cited at the selection start (0 none) and its detail into detail (detailSize
// bytes, cut to fit; left alone when there is no citation).
int32_t FtextGetCite(WinHandle hDlg, int16_t ctlId, char* detail, int32_t detailSize);
void FtextDeleteCite(WinHandle hDlg, int16_t ctlId);
void FtextGetStyle(WinHandle hDlg, int16_t ctlId, FtextStyleSpec& out);
void FtextApplyStyle(WinHandle hDlg, int16_t ctlId, const FtextStyleSpec& change);
// The colour chooser of button buttonId, and the bold, italic and underline toggles of button
// buttonId, starting from the selection's style and applied to the selection of field ctlId.
void FtextChooseColor(WinHandle hDlg, int16_t ctlId, int16_t buttonId);
void FtextChooseStyleToggles(WinHandle hDlg, int16_t ctlId, int16_t buttonId);
// The date of a date field (state from CtlGetDataHandle): set shows it in the user's style;
// get reads a changed text first (offering the Custom Date dialog) and answers 1 when it
// cannot be read. A text date's entry carries the field's text.
void FtextSetDate(MemHandle state, const DateEntry& entry);
int16_t FtextGetDate(MemHandle state, DateEntry& out);

constexpr int16_t FTEXT_IMPORT_KIND = 8; // the Open dialog's "Import Text" kind (*.txt)
