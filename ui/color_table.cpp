// The table of colour codes and the lookups from a code to its grid place and RGB value.
#include "ui/color_table.h"

namespace {

// Slot of a code in gColorTable, -1 when the number is no colour code.
int16_t TableSlot(int16_t code) {
  if (code >= COLOR_FIRST_PICK && code <= COLOR_LAST_PICK) return code - COLOR_FIRST_PICK;
  if (code >= COLOR_FIRST_FIXED && code <= COLOR_LAST_FIXED)
    return code - COLOR_FIRST_FIXED + COLOR_PICK_COUNT;
  return -1;
}

} // namespace

// clang-format off
const std::array<ColorRgb, COLOR_TABLE_SIZE> gColorTable = {{
    // The picker's rows, each from column 0 to column 10.
    {255, 255, 255}, {0, 0, 0}, {68, 0, 0}, {102, 51, 0}, {0, 34, 0}, {0, 51, 51},
    {0, 0, 85}, {54, 0, 64}, {64, 0, 64}, {168, 152, 144}, {120, 96, 88},

    {127, 127, 127}, {17, 17, 17}, {127, 0, 0}, {162, 86, 61}, {0, 64, 29}, {40, 72, 72},
    {0, 0, 127}, {51, 0, 102}, {197, 62, 197}, {131, 153, 177}, {32, 72, 152},

    {153, 153, 153}, {34, 34, 34}, {174, 39, 39}, {178, 112, 63}, {0, 127, 0}, {0, 127, 127},
    {19, 47, 105}, {127, 0, 137}, {255, 0, 255}, {207, 207, 150}, {185, 185, 65},

    {170, 170, 170}, {51, 51, 51}, {255, 116, 116}, {127, 127, 0}, {0, 190, 0}, {0, 191, 191},
    {0, 51, 153}, {79, 64, 96}, {159, 96, 112}, {192, 220, 192}, {43, 79, 79},

    {187, 187, 187}, {68, 68, 68}, {182, 147, 147}, {198, 198, 66}, {0, 255, 0}, {98, 235, 235},
    {0, 0, 191}, {129, 121, 139}, {207, 175, 183}, {174, 168, 217}, {90, 78, 177},

    {192, 192, 192}, {85, 85, 85}, {228, 167, 167}, {255, 255, 0}, {110, 185, 110}, {0, 255, 255},
    {47, 47, 249}, {157, 150, 165}, {213, 198, 202}, {241, 213, 213}, {226, 145, 145},

    {214, 214, 214}, {102, 102, 102}, {214, 191, 197}, {207, 207, 150}, {137, 208, 137}, {192, 220, 192},
    {148, 148, 239}, {193, 204, 217}, {241, 222, 222}, {233, 212, 225}, {212, 85, 212},

    {238, 238, 238}, {119, 119, 119}, {231, 216, 220}, {229, 229, 184}, {195, 255, 195}, {213, 238, 213},
    {187, 187, 248}, {234, 241, 234}, {251, 225, 225}, {197, 231, 221}, {93, 146, 146},

    // The interface's fixed colours, codes 100-119.
    {128, 128, 128}, {192, 192, 192}, {255, 255, 255}, {0, 0, 255}, {0, 255, 0},
    {255, 0, 0}, {255, 0, 255}, {0, 255, 255}, {255, 255, 0}, {127, 127, 127},
    {0, 0, 127}, {0, 127, 0}, {0, 127, 127}, {127, 0, 0}, {127, 0, 127},
    {127, 127, 0}, {64, 64, 64}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
}};
// clang-format on

int16_t ColorPickCodeToIndex(int16_t code) {
  if (code < COLOR_FIRST_PICK || code > COLOR_LAST_PICK) return 0;
  int16_t row = code / COLOR_PICK_COLUMNS - 1;
  int16_t column = code % COLOR_PICK_COLUMNS;
  return column * COLOR_PICK_ROWS + row;
}

void ColorPickGetRgb(ColorRgb* out, int16_t code) {
  int16_t slot = TableSlot(code);
  *out = slot < 0 ? ColorRgb{0, 0, 0} : gColorTable[slot];
}
