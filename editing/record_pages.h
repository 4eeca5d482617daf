// The record dialogs' pages for notes, the couple's statuses and children, and the Default
// Fields dialog's three list pages, with the "Edit %s" dialog of a couple status. Each page
// works on its host's working record (the data of every call: a MemHandle of a person,
// family or definition record) and reaches the file only through the edit cache and the
// pending children, so the host's Cancel leaves the file as it was.
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>

// Page templates.
enum : int16_t {
  PAGE_NOTES = 401,
  PAGE_MARRIAGE = 405,
  PAGE_CHILDREN = 406,
  PAGE_NOTES_CITED = 411,
  PAGE_MARRIAGE_CITED = 415,
  PAGE_DEFAULT_EVENTS = 421,
  PAGE_DEFAULT_FACTS = 422,
  PAGE_DEFAULT_NOTES = 423,
};
constexpr int16_t PAGE_STORED = 5003;    // DLG_SAVE's answer when the page's values were taken
constexpr int16_t PAGE_NOTE_CITES = 25;  // the Notes page asks its host for the citation form
constexpr uint16_t EDIT_EVENT_DLG = 132; // "Edit %s"

// Couple statuses (definition ids) and the settings the pages keep.
enum : int16_t {
  STATUS_NONE = 0,
  STATUS_MARRIAGE = 14,
  STATUS_UNMARRIED = 15,
  STATUS_COMMON_LAW = 16,
  STATUS_SEPARATION = 17,
  STATUS_ANNULMENT = 18,
  STATUS_DIVORCE = 19,
};
enum : int32_t {
  FS_OFF_MARRIAGE_COL_WIDTHS = 80, // 2 i16
  FS_OFF_CHILDREN_COL_WIDTHS = 84, // 4 i16
};

int16_t NotesPageLogic(WinHandle page, int16_t code, intptr_t workingRecord);
int16_t MarriagePageLogic(WinHandle page, int16_t code, intptr_t workingRecord);
int16_t ChildrenPageLogic(WinHandle page, int16_t code, intptr_t workingRecord);
int16_t DefaultEventsPageLogic(WinHandle page, int16_t code, intptr_t workingRecord);
int16_t DefaultFactsPageLogic(WinHandle page, int16_t code, intptr_t workingRecord);
int16_t DefaultNotesPageLogic(WinHandle page, int16_t code, intptr_t workingRecord);

// The two status pop-ups of the Marriage page: pop up only while the control is pressed,
// write the status's name into the control and answer the status (the current one when
// nothing was chosen).
int16_t MarriageStatusPick(WinHandle dialog, int16_t popupCtl, int16_t current);
int16_t MarriageEndStatusPick(WinHandle dialog, int16_t popupCtl, int16_t current);

// "Edit %s" over a couple item (date part 0, place 1, memo 2): 1 Save, 2 Cancel.
int16_t EditEventDlgLogic(WinHandle dialog, int16_t code, MemHandle item, int16_t statusId);

// Installs the page logics and the "Edit %s" dialog.
void EditingInstallRecordPages();
