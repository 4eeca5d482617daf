// The submitter: the name and address block that GEDCOM files (text item 5 of the setting
// list) and the Tiny Tafel report (item 6) carry in their headers, seven lines each ended by a
// carriage return (name, three address lines, phone, e-mail, web page), and the "%s
// Submitter" dialog that edits it.
#pragma once

#include "platform/win_types.h"

#include <cstdint>
#include <string>

constexpr int16_t SUBMITTER_GEDCOM = 5;
constexpr int16_t SUBMITTER_TINY_TAFEL = 6;
constexpr int16_t SUBMITTER_LINES = 7;
constexpr int32_t SUBMITTER_TEXT_MAX = 5000; // the text as it is read
constexpr int16_t SUBMITTER_LINE_MAX = 100;  // characters of a line in the dialog
// The dialogs' "Initial Caps" box (i32), shared with the mailing address dialog.
constexpr int32_t SUBMITTER_OFF_INITIAL_CAPS = 16;

// Puts the first seven CR- or tab-separated pieces of text into items firstId..firstId+6
// (missing pieces empty); answers the id of the first item left empty, firstId when none is.
int16_t StrSplitToDlgItems(WinHandle hDlg, int16_t firstId, const char* text);
// The texts of items firstId..firstId+6 (at most 200 characters each), each followed by a
// carriage return.
std::string StrJoinFromDlgItems(WinHandle hDlg, int16_t firstId);

// Dialog 133 for item 5 or 6: Save writes the text item, Cancel leaves it; both store the
// check box. Save answers 1, Cancel 2.
int16_t SubmitterDlgLogic(WinHandle hDlg, int16_t code, int16_t item);
void SubmitterInstallDialogLogic();
