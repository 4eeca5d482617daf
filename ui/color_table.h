// The program's colour codes and their RGB values. A colour code is a small number that is
// also an index into the program palette (ui/sys_palette.h): 11-98 are the 88 colours the
// user picks from, laid out as 8 rows of 11 (code = 11 * (row + 1) + column), and 100-119 are
// the fixed colours the interface draws with. A negative code means no colour, the default.
#pragma once

#include "core/str_numbers.h"
#include "platform/gdi.h"
#include "platform/memory.h"

#include <array>
#include <cstdint>

constexpr int16_t COLOR_FIRST_PICK = 11;
constexpr int16_t COLOR_LAST_PICK = 98;
constexpr int16_t COLOR_FIRST_FIXED = 100;
constexpr int16_t COLOR_LAST_FIXED = 119;
constexpr int16_t COLOR_PICK_ROWS = 8;
constexpr int16_t COLOR_PICK_COLUMNS = 11;
constexpr int16_t COLOR_PICK_COUNT = COLOR_PICK_ROWS * COLOR_PICK_COLUMNS;
constexpr int16_t COLOR_TABLE_SIZE = COLOR_PICK_COUNT + (COLOR_LAST_FIXED - COLOR_FIRST_FIXED + 1);

// Entries 0-87 hold codes 11-98 in code order, entries 88-107 codes 100-119. Fixed at build
// time, so writers can turn codes into RGB before any window or palette exists.
extern const std::array<ColorRgb, COLOR_TABLE_SIZE> gColorTable;

// The picker's grid numbers its swatches down each column: column * 8 + row of a code 11-98;
// 0 for any other code.
int16_t ColorPickCodeToIndex(int16_t code);
// The RGB of a code 11-98 or 100-119; black for every other number, which the callers use for
// no colour.
void ColorPickGetRgb(ColorRgb* out, int16_t code);

// The picker colours in grid order, {red, green, blue} per swatch: one movable block made at
// start-up and freed at exit, for the lookups by grid index below.
extern MemHandle gColorGrid; // 0 while none is made
void ColorGridCreate();      // replaces an earlier one
void ColorGridFree();
// The RGB of grid index 0-87; false (black) for any other index or while there is no table.
bool ColorGridGetRgb(ColorRgb* out, int16_t index);
// A one-pixel solid pen or a solid brush of that colour, owned by the caller; 0 when the index
// is no swatch.
GdiPen ColorGridCreatePen(int16_t index);
GdiBrush ColorGridCreateBrush(int16_t index);
