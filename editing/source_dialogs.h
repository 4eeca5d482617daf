// The source dialogs: Add Source (the type of a new source), Edit Source, the Source List
// and Find Sources. They work on the source records of editing/sources.h.
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>

// Find Sources' criteria in the family file's settings block.
enum : int32_t {
  FS_OFF_SOURCE_FIELD_WIDTH = 94,    // i16: Edit Source's first column, 0 the list's own
  FS_OFF_FIND_SOURCE_TYPE = 1012,    // i16: 1 any type
  FS_OFF_FIND_SOURCE_FIELD = 1014,   // i16: 1 any field, 2 the free-form text, else a field
  FS_OFF_FIND_SOURCE_BY_TEXT = 1016, // i32: the "Field:" box
  FS_OFF_FIND_SOURCE_TEXT = 1020,    // the text, at most 25 characters
};
constexpr int16_t FIND_SOURCE_TEXT_MAX = 25;
constexpr int16_t FIND_ANY_TYPE = 1, FIND_ANY_FIELD = 1, FIND_FREE_FORM = 2;
constexpr int32_t SOURCE_LIST_CHOOSE_MODE = 1; // bit 0 of the Source List's mode

int16_t AddSourceDlgLogic(WinHandle dialog, int16_t code);
int16_t EditSourceDlgLogic(WinHandle dialog, int16_t code, int32_t sourceId);
int16_t SourceListDlgLogic(WinHandle dialog, int16_t code, int32_t* mode, int16_t* followUp,
                           MemHandle foundList);
int16_t FindSourcesDlgLogic(WinHandle dialog, int16_t code, int32_t* result);
// At DLG_PREPARE the dialog is the source field to select first (0 none).
int16_t DefineSourceFieldsDlgLogic(WinHandle dialog, int16_t code);
int16_t DefineSourceTypesDlgLogic(WinHandle dialog, int16_t code);

// Find Sources' two combo boxes: -1 fills the box, any other value selects the entry whose
// item data equals it, else the first entry.
void FindSourcesFillFieldCombo(WinHandle combo, int32_t value);
void FindSourcesFillTypeCombo(WinHandle combo, int32_t value);

// Find Sources' search over every source with the stored criteria: a list of kind 146, or 0
// when nothing matched.
MemHandle FindSourcesRun();
// Whether a loaded source meets the stored criteria (its text already normalised).
int16_t FindSourcesMatch(MemHandle sourceRec);

// The open Source List's list model (0 when none), for tests.
MemHandle SourceListModel();

void EditingInstallSourceDialogs();
