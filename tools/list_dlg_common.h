// What the Index dialog and the list window share: the columns that follow the sort kind,
// the counts, the "Find ID#" button's text and the widths and codes kept in the settings.
#pragma once

#include "core/field_codes.h"
#include "platform/memory.h"
#include "platform/win_types.h"
#include "tools/prev_lists.h"

#include <cstdint>

namespace listdlg {

constexpr FieldCode kFirstName = 0x701E;
constexpr FieldCode kLastName = 0x7023;
constexpr FieldCode kMarriedName = 0x8014;
constexpr int16_t kWidthLast = 299; // the last column reaches past the list's right edge

// A sort kind the index serves (1-5, 7-11), else 1.
int16_t ValidSortKind(int16_t kind);
// The codes of columns 0 and 1 for a sort kind.
void SortColumns(int16_t kind, FieldCode& first, FieldCode& second);
// Columns 0 and 1 by the sort kind with the widths of the settings.
void SetSortColumns(MemHandle model, const ListViewSettings& s);
// Columns 2 to 4 from the settings' codes (widths at 12 and 14, then the last width), keys
// 6000 to 6002.
void SetPeopleColumns(MemHandle model, const ListViewSettings& s);
// 107 the records of the list, 108 the marked people of the family file.
void ShowCounts(WinHandle hDlg, MemHandle model);
// Button 109: the id with "%ld", "None" for 0.
void ShowId(WinHandle hDlg, int32_t id);
// The id of the selected person or family, 0 for a group header, a source or nothing.
int32_t SelectedRecordId(MemHandle model, uint32_t* entry = nullptr);
// The model's five widths into the settings (and, with codes, the codes of columns 2 to 4).
void KeepWidths(MemHandle model, ListViewSettings& s, bool codes);
// The list's marks set or cleared (1, 2), or the family file's (4, 5); the counts and the
// mark boxes redrawn.
void ApplyMarkAction(WinHandle hDlg, MemHandle model, int16_t action);
// A column title was clicked (6000 to 6002): the chooser under it; a chosen code is kept in
// the settings and set on the column.
void ChooseColumn(MemHandle model, ListViewSettings& s, int16_t key);
// At the dialog's end: the field chooser's lists and the model freed, and the family card
// drawn again so that changed marks show.
void CloseList(MemHandle& model);

} // namespace listdlg
