// The record dialogs: Edit Person (194), Edit Family (129) and Default %s Fields (134). Each
// holds its record in a working copy (editing/edit_state.h) that its tab pages read and fill;
// nothing reaches the family file until Save, which checks the dates, commits the edit cache
// (and the pending children), stamps, writes and re-indexes. Cancel writes nothing.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

// The page templates of the record pages (tab sets 3001 to 3004).
constexpr int16_t EDIT_PAGE_NAME = 400;
constexpr int16_t EDIT_PAGE_NOTES = 401;
constexpr int16_t EDIT_PAGE_EVENTS = 402;
constexpr int16_t EDIT_PAGE_FACTS = 403;
constexpr int16_t EDIT_PAGE_FLAGS = 404;
constexpr int16_t EDIT_PAGE_MARRIAGE = 405;
constexpr int16_t EDIT_PAGE_CHILDREN = 406;
constexpr int16_t EDIT_PAGE_DEFAULT_EVENTS = 421;
constexpr int16_t EDIT_PAGE_DEFAULT_FACTS = 422;
constexpr int16_t EDIT_PAGE_DEFAULT_NOTES = 423;
// The Name page's User ID box, where the card's User ID line opens the page.
constexpr int16_t EDIT_NAME_USER_ID = 108;

// What a page answers at DLG_SAVE when it was stored (anything else keeps it shown), and
// what it answers to have the dialog toggle the citation lists.
constexpr int16_t EDIT_PAGE_STORED = 5003;
constexpr int16_t EDIT_PAGE_TOGGLE_CITATIONS = 25;

// Installs the three dialogs' logic and the Name, Events, Facts and Flags pages.
void EditingInstallDialogLogic();

// The dialogs' logic functions as the shells call them. At DLG_PREPARE the window argument
// carries the start tab.
int16_t EditPersonDlgLogic(WinHandle hDlg, int16_t code, int32_t personId, int32_t lastNameFrom);
int16_t EditFamilyDlgLogic(WinHandle hDlg, int16_t code, int32_t familyId);
int16_t DefaultFieldsDlgLogic(WinHandle hDlg, int16_t code, int32_t isFamily);

// The field (or page control) the next Name, Events, Facts or Notes page focuses; answers the
// previous value (a page reads it with 0, which clears it).
int16_t EditPersonSetStartField(int16_t field);
// The command that made the person about to be edited and the relative it names; answers 0.
int16_t EditPersonSetNewRole(int16_t command, int32_t related);
// "Father of %s" and the like for the role set last, for the caption line (a couple's "&" is
// doubled there; dst: EDIT_CAPTION_SIZE bytes); 1 when it wrote one, 0 when the role names
// none. Clears the role either way.
constexpr int EDIT_CAPTION_SIZE = 2200;
int16_t EditPersonCaptionText(char* dst);
