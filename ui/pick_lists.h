// Pick lists: small choosers that let the user take one value from a fixed or computed set
// through the program's popup menu (ui/popup_menu.h). The dialog pick lists stand behind a
// POPUPCTRL drop-down button: they tick the current value's item and, only while the button
// is being pressed (CtlGetPressedRect), pop the list up over it; the chosen item's text goes
// into the button and its value is answered. Without a press (a dialog initialising or
// refreshing) no popup runs and the current value's item counts as chosen. The card pick
// lists take no control and pop up at the mouse pointer. A few helpers fill and read
// ordinary combo boxes.
//
// What the pick lists need from the floors above (the preferences' program paths, new flag
// definitions, the Overview's family menu) comes through ui/services/pick_services.h.
#pragma once

#include "platform/win_types.h"
#include "ui/item_list.h"

#include <cstdint>

struct CardCouple;

// The values table parallel to the shared event list or flag list (only one exists at a
// time): separators -1, the end marked by 0. Those lists hold at most PICK_VALUES_MAX - 1
// items, so the end mark always has its slot.
constexpr int16_t PICK_VALUES_MAX = 300;
extern int32_t gPickValues[PICK_VALUES_MAX];

// Operations of the shared lists.
constexpr int16_t PICK_BUILD = -1;
constexpr int16_t PICK_FREE = -2;

// ---- Dialog pick lists over fixed sets (see each for its nothing-chosen answer)
// "UNKNOWN", "Male", "Female": 0, 1, 2; -1 when nothing was chosen. Out of range shows 0.
int16_t PickListSex(WinHandle hDlg, int16_t ctlId, int16_t current);
// Menu 140: All, Males, Females, Unknown Sex: item - 1; -1 when nothing.
int16_t PickListSexFilter(WinHandle hDlg, int16_t ctlId, int16_t current);
// Menu 136, the name sort orders: the item number (1-5, 7-11); -1 when nothing.
int16_t PickListNameOrder(WinHandle hDlg, int16_t ctlId, int16_t current);
// The month names: 1-12; 0 when nothing.
int16_t PickListMonth(WinHandle hDlg, int16_t ctlId, int16_t month);
// "2" to "14": the number; 1 when nothing. Out of range shows 7.
int16_t PickListDays(WinHandle hDlg, int16_t ctlId, int16_t current);
// The numbers step, step + (step - 1), ... below 100 (step 4 or 5, anything else is 5): the
// number of the item; 0 when nothing.
int16_t PickListNumberStep(WinHandle hDlg, int16_t ctlId, int16_t current, int16_t step);
// A menu whose texts begin with a number: that number (0 for a text without one); current
// when nothing.
int32_t PickListNumberedMenu(WinHandle hDlg, int16_t ctlId, uint16_t menuId, int32_t current);
// A menu whose items stand for base, base + 1, ...: base + item - 1; base - 1 when nothing.
// A current value outside the menu ticks the fallback's item (at most the last).
int16_t PickListFromMenu(WinHandle hDlg, int16_t ctlId, uint16_t menuId, int16_t base,
                         int16_t fallback, int16_t current);
// The sentence formats of an event kind (piece 0 of strings 2700 + c, ...): the format
// number; 0 when nothing.
int16_t PickListSentence(WinHandle hDlg, int16_t ctlId, int16_t kind, int16_t current);
// Menu 144, Plain to Underline, always at the pointer: 0-3; -1 when nothing or the current
// style again.
int16_t PickListFontStyle(WinHandle hDlg, int16_t ctlId, int16_t current);
// Menu 142 over {bold, italic, underline}: after a choice answers 0 and sets style (1 on, 0
// off, -1 unchanged); 1 when nothing was chosen or the button is not pressed.
int16_t PickListStyleToggles(WinHandle hDlg, int16_t ctlId, int16_t style[3]);
// Menu 149, "Current" and the centuries: 0 for "Current", else the year; -1 when nothing.
int16_t PickListCentury(WinHandle hDlg, int16_t ctlId, int16_t current);
// Menu 139, the eight rule styles: 0-7; -1 when nothing.
int16_t PickListRuleStyle(WinHandle hDlg, int16_t ctlId, int16_t current);
// "Default", "Custom Color": 0 or 1; -1 when nothing.
int16_t PickListColorChoice(WinHandle hDlg, int16_t ctlId, int16_t custom);
inline int16_t PickListDefaultColor(WinHandle hDlg, int16_t ctlId, int16_t isCustom) {
  return PickListColorChoice(hDlg, ctlId, isCustom);
}

// Output destinations and their flag bits.
constexpr int16_t PICK_DEST_TEXT = 1;    // plain text file
constexpr int16_t PICK_DEST_RTF = 2;     // word processor and RTF file
constexpr int16_t PICK_DEST_PRINT = 4;   // printer and print preview
constexpr int16_t PICK_DEST_WEB = 8;     // web browser and web folder
constexpr int16_t PICK_DEST_WPTEXT = 16; // word processor, text only
// The destinations flags allows: the destination number (1-10) and the OK button's text;
// 0 when nothing was chosen, -1 when no item is enabled.
int16_t PickListDestination(WinHandle hDlg, int16_t ctlId, int16_t flags, int16_t current);

// ---- Pick lists over shared lists
// The person events, the couple events and the family events: PICK_BUILD, PICK_FREE, or the
// current event's definition number; answers the chosen one, 0 when nothing.
int16_t PickListEvent(WinHandle hDlg, int16_t ctlId, int16_t operation);
// "None", "New...", "Marked" and the flag definitions: PICK_BUILD, PICK_FREE, or the current
// flag (0 None, 1 Marked, else its definition); answers the chosen one, 0 when nothing.
// "New..." makes a flag through the Flag Definition dialog and answers it, or answers the
// current flag (nothing left behind) when that dialog is cancelled.
int16_t PickListFlag(WinHandle hDlg, int16_t ctlId, int16_t operation);
// "Default", "Custom Color" and the program folder's pictures: operation 1 builds, 2 frees, 0
// chooses; name (a web style's 32-byte field) becomes "" for Default, the byte 1 for Custom
// Color, the picture's file name otherwise. Answers the item number, 0 when nothing. A picture
// whose name does not fit the field (31 characters and its NUL) is refused with a beep: the
// answer is 0 and name stays as it was.
constexpr int32_t PICK_BACKGROUND_NAME_SIZE = 32;
int16_t PickListBackground(WinHandle hDlg, int16_t ctlId, int16_t operation, char* name);
// The Overview's family menu: PICK_BUILD, PICK_FREE, n > 0 fills it for person n (answers the
// count), 0 pops it up at the pointer and answers the chosen person, 0 when nothing.
int32_t PickListOverview(int32_t operation);
inline int32_t PickListOverview(WinHandle, int16_t, int32_t operation) {
  return PickListOverview(operation);
}
// The source search's choices (fields: Any Field, Free-Form Text, the source fields; types:
// Any Type, the source types) on a drop-down button: PICK_BUILD, PICK_FREE, or the current
// value; answers the chosen value, 0 when nothing.
int16_t PickListSourceField(WinHandle hDlg, int16_t ctlId, int16_t operation);
int16_t PickListSourceType(WinHandle hDlg, int16_t ctlId, int16_t operation);
// Builds the sorted font items on the first call and frees them on the next; -1.
int16_t PickListFont(WinHandle hDlg, int16_t ctlId);
ItemList PickListFontItems(); // the sorted font items, 0 while none are built

// ---- Item builders (the caller frees the list)
ItemList PickListSexItems();
ItemList PickListChildStatusItems(int16_t withCommands);

// ---- Card pick lists: no control, at the pointer
// item - 1: 0 None, 1-14 a status, 16 Child Status Options, 17 Edit Children; -1 nothing.
int16_t PickListChildStatus(int16_t current);
// A sibling (or its preferred spouse family with wantFamily); 0 when nothing or the person.
int32_t PickListSibling(int32_t person, int16_t wantFamily);
// A spouse family of the person (or what Edit Spouses answers); 0 when nothing.
int32_t PickListSpouseFamily(int32_t person, int16_t withNoOthers, int32_t currentFamily);
// A parent family of the person (or what Edit Parents answers); 0 when nothing.
int32_t PickListParentFamily(int32_t person, int32_t currentFamily, int32_t fallback);
// Card spots of the partners.
constexpr int16_t PICK_SPOT_HUSBAND = 19;
constexpr int16_t PICK_SPOT_WIFE = 39;
// The dispatcher's command that adds the chosen relative; 0 when nothing.
int16_t PickListAddRelative(int16_t cardSpot, const CardCouple* couple);
// The item of menu 143 chosen, 0 when nothing; -1 after message 15 with a full family.
int16_t PickListAddChild(int16_t childCount, int16_t noChildren);

// ---- Combo-box helpers (ordinary combo boxes, no popup)
int16_t CtlComboFillNumbers(WinHandle hCombo, int16_t current, int16_t lo, int16_t hi);
int16_t CtlComboFillPieces(WinHandle hDlg, int16_t ctlId, int16_t stringNo, int16_t select);
int16_t CtlComboFillFontStyles(WinHandle hCombo, int16_t select);
int32_t CtlComboGetData(WinHandle hCombo, int32_t fallback, int16_t noFallback);
int16_t CtlComboGetSel(WinHandle hCombo, int16_t fallback);
