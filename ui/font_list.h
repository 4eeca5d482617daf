// The list of TrueType font families made at start-up; fonts are known by their number in it
// (1 for the first family enumerated, -1 the default) while the program runs, and by face
// name in family files.
#pragma once

#include "core/services/fonts.h" // FontListFindName, FontListGetName
#include "platform/memory.h"
#include "platform/win_types.h"
#include "ui/item_list.h"

#include <cstdint>

// The icon every entry carries: the TrueType mark.
constexpr int16_t FONT_ICON_TRUETYPE = 1802;

// Frees a previous list and enumerates the scalable families of the screen; answers the
// block of entries {i16 entry length (name + 7), i16 icon, i16 number, name, NUL}.
MemHandle FontListBuild();
void FontListFree();
int16_t FontListGetCount();
// Copies the name of font number (empty when there is none) and answers its length.
int16_t FontListGetName(char* out, int32_t outSize, int16_t number);
int16_t FontListGetIcon(int16_t number); // 0 when there is none
// Appends every font with a non-empty name in name order: text the face, icon the font's,
// value the number. 1, or 0 when the list is empty.
int16_t FontListFillItems(ItemList items);

// Fills an empty font combo box once (every named font in number order, item data the number,
// then "Default" with data -1 when withDefault) and selects fontNo: the entry of that number
// while filling, in a filled box the first entry beginning with its name. -1 or a font not
// found selects "Default" (withDefault) or the first entry. 1, or 0 (the box untouched) when
// the font list is empty.
int16_t PickListFontCombo(WinHandle hCombo, int16_t fontNo, int16_t withDefault);
