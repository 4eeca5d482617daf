// Find Anything: searching every person or every family for those that meet up to four
// criteria (a field, an operator and a value each, all of which must hold), the criteria as
// a text for the saved presets, the presets and marked sets kept as items of the settings
// list, and the Find Anything (158) and presets (175) dialogs.
#pragma once

#include "core/date_value.h"
#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>
#include <span>

// One row of a search, as stored in the settings block and read from a preset text.
// Invariant: value always ends within its 28 bytes.
struct FindCriterion {
  int16_t field;    // FieldCode of the searched field
  int16_t op;       // index into the operator menu of the field's class (FIND_OP_*)
  char value[28];   // as typed: at most 24 characters from the dialog, 27 from a preset
  int16_t used;     // 1 when the row takes part
  uint8_t zero[2];  // always zero
  int32_t prepared; // set by the search: a DateValue, a number, or 2 for other fields
};
static_assert(sizeof(FindCriterion) == 40);

constexpr int16_t FIND_ROWS = 4;
constexpr int16_t FIND_VALUE_TYPED_MAX = 24;
constexpr int16_t FIND_VALUE_PRESET_MAX = 27;

// Operators of text, date and other fields (menu 300).
enum : int16_t {
  FIND_OP_IS = 0,
  FIND_OP_IS_NOT = 1,
  FIND_OP_BEFORE = 2,
  FIND_OP_AFTER = 3,
  FIND_OP_CONTAINS = 4,
  FIND_OP_NOT_CONTAINS = 5,
  FIND_OP_STARTS_WITH = 6,
};
// Operators of number fields (menu 301) and of check marks (menu 302).
enum : int16_t { FIND_OP_EQUAL = 0, FIND_OP_NOT_EQUAL = 1, FIND_OP_LESS = 2, FIND_OP_MORE = 3 };
enum : int16_t { FIND_OP_YES = 0, FIND_OP_NO = 1 };

// Where the dialog keeps its last criteria in the family file's settings block.
constexpr int32_t FS_OFF_FIND_TAB = 484;      // i16: 0 People, 1 Couples
constexpr int32_t FS_OFF_FIND_PEOPLE = 488;   // FindCriterion[4]
constexpr int32_t FS_OFF_FIND_FAMILIES = 648; // FindCriterion[4]

// Named-entry kinds of the presets dialog's lists.
constexpr int16_t FIND_NAMED_MARKED_SETS = 128;
constexpr int16_t FIND_NAMED_PRESETS = 129;
// Settings text items with the (item number, name) lists.
constexpr int32_t FIND_MARKED_SET_NAMES_ITEM = 2;
constexpr int32_t FIND_PRESET_NAMES_ITEM = 3;

// ---- Matching (tools/find_match.cpp)

// Typographic quotes made plain, then upper case, in place; answers the length.
int16_t FindNormalizeText(char* text);
// Each answers 1 when the record's value meets the criterion (whose value is prepared).
int16_t FindMatchText(const FindCriterion& c, const char* text); // text already normalised
int16_t FindMatchNumber(const FindCriterion& c, int32_t value);
int16_t FindMatchCheck(const FindCriterion& c, int32_t value);
int16_t FindMatchDate(const FindCriterion& c, DateValue value, const char* textDate = nullptr);
// Text item n of the text list (the marks of marked text left out).
int16_t FindMatchMemo(const FindCriterion& c, int32_t n);
int16_t FindMatchAnyField(MemHandle rec, const FindCriterion& c, int16_t families);
// Whether the loaded person or family (the current record of its list) meets every used row.
int16_t FindMatchRecord(MemHandle rec, std::span<const FindCriterion, FIND_ROWS> criteria,
                        int16_t families);
// The value normalised and prepared for the field's class, as the search does to every row.
void FindPrepareCriterion(FindCriterion& c);

// ---- Searching and presets (tools/find_search.cpp)

// The four rows' defaults (people or families), as a set whose first field code is 0 gets.
void FindDefaultCriteria(std::span<FindCriterion, FIND_ROWS> criteria, int16_t families);
// Searches with a prepared copy of the rows (the caller's stay as typed). A new IdList, or
// 0: after message 14 when nothing matched, quietly when Esc ended the search.
MemHandle FindRunSearch(std::span<const FindCriterion, FIND_ROWS> criteria, int16_t families);
// The criteria text of a preset, NUL-ended, in a new block (0 when memory is short); with
// Shift held it also goes to the clipboard.
MemHandle FindFormatCriteria(int16_t families, std::span<const FindCriterion, FIND_ROWS> criteria);
// Reads a criteria text into the rows; answers 1 for a family search.
int16_t FindParseCriteria(MemHandle text, std::span<FindCriterion, FIND_ROWS> criteria);
int16_t FindCriteriaIsFamily(MemHandle text);
// The first used row whose field no longer exists (a deleted definition), or -1.
int16_t FindMissingField(std::span<const FindCriterion, FIND_ROWS> criteria);
// Writes the whole block as settings item n (0: a new number); answers the number, or -1.
int32_t FindSavePreset(MemHandle block, int32_t n);
// A copy of settings item n (n at least 2) in a new block, or 0.
MemHandle FindLoadPreset(int32_t n);
// Runs entry n of the Find > Presets list: answers 55 when a list was saved as previous list
// 1, 0 otherwise (nothing matched, cancelled, or the preset could not be run).
int16_t FindRunPresetCommand(int32_t n);

// ---- Dialogs (tools/find_anything_dlg.cpp, tools/find_presets_dlg.cpp)

// What the presets dialog is handed: its mode (0 presets, 1 marked sets), and at Save the
// item number of the chosen entry (-1 when none).
struct FindPresetsChoice {
  int32_t mode = 0;
  int32_t result = -1;
};
int16_t FindAnythingDlgLogic(WinHandle hDlg, int16_t code);
// a: a FindPresetsChoice; b: the block to save (a criteria text or a bit set), or 0. The
// dialog takes the block: it is stored on Save and freed otherwise.
int16_t FindPresetsDlgLogic(WinHandle hDlg, int16_t code, intptr_t a, intptr_t b);
