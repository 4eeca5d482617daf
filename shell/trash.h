// The Trash: up to 200 people and families put aside from the card, kept as blob 0x1013 of
// the family file (8 bytes an entry: i16 linked, i16 isPerson, i32 id, little-endian) and
// written at every change; its modeless dialog, and the Delete People dialog.
#pragma once

#include "core/services/history.h"   // TrashCreate, TrashLoad, TrashFree, TrashPrune
#include "exchange/services/trash.h" // TrashSave
#include "platform/memory.h"
#include "platform/win_types.h"
#include "shell/trash_drop.h"

#include <cstdint>

constexpr int16_t TRASH_BLOB = 0x1013;
constexpr int16_t TRASH_ICON_LINKED = 1218;
constexpr int16_t TRASH_ICON_UNLINKED = 1000;

struct TrashEntry {
  int16_t linked;   // 1 while the record still has links (every family counts as linked)
  int16_t isPerson; // 1 person, 0 family
  int32_t id;
};

void TrashClear();
int16_t TrashFindPerson(int32_t id);    // the entry's index, -1 when the person is not there
TrashEntry TrashEntryAt(int16_t index); // {0, 0, 0} out of range
// Brings the open Trash dialog and the card's trash can up to date and saves the Trash.
void TrashRefresh();

// The dialogs' logic, installed at start-up by TrashInstallDialogs.
int16_t TrashFillList(MemHandle list);
int16_t TrashDragRow(WinHandle dialog, int16_t listId, MemHandle list);
int16_t TrashDlgLogic(WinHandle dialog, int16_t code);
WinHandle TrashDialogWindow(); // the open Trash dialog, 0 when closed
int16_t DeletePeopleDlgLogic(WinHandle dialog, int16_t code, int32_t family);
void TrashInstallDialogs();
