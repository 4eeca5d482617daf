// Previous result lists (Find, Calendar, Relationship, Address, Place, Link): the search and
// analysis tools save their results as one of six lists, which the list window shows. While
// the family file is open a list is a file in the program folder; between sessions it is item
// k of the previous-lists list, stored at close.
#pragma once

#include "core/path.h"
#include "core/services/prev_lists.h"
#include "platform/memory.h"

#include <cstdint>

constexpr int16_t PREV_LIST_COUNT = 6;
constexpr int32_t PREV_LIST_HEAD_BYTES = 40; // the settings and the two block sizes

// The list windows' settings (32 bytes, stored at the head of every list): one copy is shared
// by the list windows, and each stored list keeps the copy in force when it was saved.
struct ListViewSettings {
  int16_t sortKind;   // IndexSortKind; 0 for family and address lists
  int16_t listKind;   // the list kind they were made for; 0 none
  int16_t word4;      // 0; the Index dialog keeps its sex filter here
  int16_t familyFlag; // the family flag they were made for
  int16_t widths[5];
  int16_t word18;
  int16_t codes[5]; // column field codes; 0: decided by the sort kind
  int16_t word30;
};
static_assert(sizeof(ListViewSettings) == 32);

// Default columns by style: 0 people, 1 families, 2 addresses; other fields stay.
void ListViewDefaultColumns(int16_t style, ListViewSettings& settings);

int16_t PrevListExists(int16_t k);
int16_t PrevListGetPath(int16_t k, PathSpec& out); // 1, or 0 for k outside 1..6
// Writes the file of list k (the list stays the caller's); with no settings those of the
// list's previous version stay. 0 when saved; 1 when the file could not be written (message
// 63 has said so, and the older list, if any, is kept).
int16_t PrevListSave(int16_t k, MemHandle list, const ListViewSettings* settings);
// A new list with its text block, or 0 when list k does not exist or its stored bytes do not
// hold together (then it is treated as absent).
MemHandle PrevListLoad(int16_t k, ListViewSettings* settingsOut);
