// The item list: the choices behind every popup menu and pick list. One movable block holds a
// header and the items packed end to end; items are numbered from 1 in the order they were
// added (separators count) and found by walking the item lengths.
//
// A null handle is an empty list: queries answer 0 or an empty text and changes do nothing;
// so does an item number outside 1..count. The caller owns the handle until ItemListFree; the
// popup and the pick lists only borrow it.
#pragma once

#include "platform/memory.h"
#include "platform/res_menu.h"

#include <cstdint>
#include <vector>

using ItemList = MemHandle;

// Check states an item can carry.
constexpr int16_t ITEM_CHECK_NONE = 0;
constexpr int16_t ITEM_CHECK_MARK = 1;
constexpr int16_t ITEM_CHECK_DOT = 2;
// Menu texts are taken up to this many characters.
constexpr int32_t ITEM_MENU_TEXT_MAX = 1500;
// Picture files taken per pattern ("*.jpg", then "*.gif").
constexpr int16_t ITEM_PICTURES_PER_PATTERN = 51;

ItemList ItemListCreate(); // 0 when memory runs out
// One item per top-level position of the menu, in order: a separator for a position whose
// command id is 0 (a popup position counts as a command), else the position's text (through
// ItemListAddText, so a degree-sign suffix names an icon). 0 for a null menu.
ItemList ItemListFromMenu(const std::vector<ResMenuItem>* menu);
// The list of MENU resource menuId; 0 when there is no such menu.
ItemList ItemListLoadMenu(uint16_t menuId);
int16_t ItemListReset(ItemList list); // empties it; no icon column, a check column; 1
int16_t ItemListFree(ItemList list);  // 0

// Appends an enabled item; text after a degree sign (0xB0) is read as the item's icon bitmap
// id and cut off. The new count (the item's number), 0 when nothing was added.
int16_t ItemListAddText(ItemList list, const char* text);
int16_t ItemListAddSeparator(ItemList list);
// Replaces item n's text (no icon suffix is read); 1 when item n exists and could be changed.
int16_t ItemListSetText(ItemList list, int16_t n, const char* text);

int16_t ItemListGetCount(ItemList list);
// Copies item n's text, cut to fit outSize bytes and always ended, and answers the bytes
// copied; the buffer is emptied first (a separator has an empty text).
int16_t ItemListGetText(ItemList list, int16_t n, char* out, int32_t outSize);
int16_t ItemListIsEnabled(ItemList list, int16_t n);
int16_t ItemListEnable(ItemList list, int16_t n, int16_t enabled); // the previous flag
int16_t ItemListIsChecked(ItemList list, int16_t n);
int16_t ItemListGetCheck(ItemList list, int16_t n); // ITEM_CHECK_*
// Sets the check state and the list's check column, also for state 0; the previous state.
int16_t ItemListSetCheck(ItemList list, int16_t n, int16_t state);
int16_t ItemListIsSeparator(ItemList list, int16_t n);
int16_t ItemListSetIcon(ItemList list, int16_t n, int16_t bitmapId); // and the icon column
int16_t ItemListGetIcon(ItemList list, int16_t n);
int16_t ItemListSetData(ItemList list, int16_t n, int32_t value);
int32_t ItemListGetData(ItemList list, int16_t n);

// Whether the popup reserves an icon column and a check-mark column.
int32_t ItemListHasIcons(ItemList list);
int32_t ItemListHasCheckColumn(ItemList list);

// Appends the "*.jpg" and then the "*.gif" pictures of program sub-folder folderKind (see
// PathGetProgramSubfolder), at most 51 of each, after a separator when addSeparator is set
// and a file is found; each item's text is the file name. The number of files added.
int16_t ItemListAddPictureFiles(ItemList list, int16_t addSeparator, int16_t folderKind);
