// What the pick lists (ui/pick_lists.h) need from the floors above the toolkit: the program
// paths the preferences hold (the shell), a new flag definition and the source search's
// choices (record editing) and the Overview's family menu (reports). The owners install them at
// start-up; a service that is not installed reads as empty: no program set, no definition made, an
// empty menu.
#pragma once

#include "platform/win_types.h"
#include "ui/item_list.h"

#include <cstdint>

// Room of the Overview's person table: the person, 50 partners and 50 children of each.
constexpr int32_t PICK_OVERVIEW_ITEMS_MAX = 1 + 50 * (1 + 50);

struct PickListServices {
  // The preferences' word-processor and web-browser paths, "" when none was chosen.
  const char* (*wordProcessorPath)() = nullptr;
  const char* (*browserPath)() = nullptr;
  // A new definition of the kind holding only its kind: its number, 0 when none was made.
  int16_t (*createDefinition)(int16_t kind) = nullptr;
  // Empties the list and fills it with the person, the partners and their children; item k's
  // person goes to personIds[k - 1] (PICK_OVERVIEW_ITEMS_MAX entries). The count listed.
  int16_t (*overviewFillFamilyMenu)(int32_t* personIds, ItemList list, int32_t personId) = nullptr;
  // Appends the choices of the Find Sources dialog's field box (types 0: Any Field, Free-Form
  // Text and the source fields) or type box (types 1: Any Type and the source types), each
  // item's data its value; the number added.
  int16_t (*fillSourceChoices)(ItemList list, int16_t types) = nullptr;
  // The program chooser of a word-processor (listNo 14) or web-browser (15) button: path
  // (PREFS_PATH_SIZE bytes) takes the choice; null when "Other..." was cancelled (the shell's
  // ExtProgPickProgram).
  char* (*pickProgram)(WinHandle dlg, int16_t ctlId, int16_t listNo, char* path) = nullptr;
};
void PickListInstallServices(const PickListServices& services);
const PickListServices& PickListGetServices();
