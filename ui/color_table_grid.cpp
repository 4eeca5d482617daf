// The picker colours in the order of the picker's grid (down each column), with lookups that
// turn a grid index into a colour, a pen or a brush.
#include "ui/color_table.h"

MemHandle gColorGrid = 0;

namespace {

GdiColor GridColor(int16_t index, bool* ok) {
  ColorRgb c{};
  *ok = ColorGridGetRgb(&c, index);
  return GdiRgb(static_cast<uint8_t>(c.red), static_cast<uint8_t>(c.green),
                static_cast<uint8_t>(c.blue));
}

} // namespace

void ColorGridCreate() {
  ColorGridFree();
  gColorGrid = MemAlloc(sizeof(ColorRgb) * COLOR_PICK_COUNT);
  MemLocked<ColorRgb> grid(gColorGrid);
  if (!grid) return;
  for (int16_t c = 0; c < COLOR_PICK_COLUMNS; ++c)
    for (int16_t r = 0; r < COLOR_PICK_ROWS; ++r)
      ColorPickGetRgb(&grid.get()[c * COLOR_PICK_ROWS + r],
                      static_cast<int16_t>(COLOR_FIRST_PICK * (r + 1) + c));
}

void ColorGridFree() {
  if (gColorGrid) MemFree(gColorGrid);
  gColorGrid = 0;
}

bool ColorGridGetRgb(ColorRgb* out, int16_t index) {
  *out = ColorRgb{0, 0, 0};
  if (index < 0 || index >= COLOR_PICK_COUNT || !gColorGrid ||
      MemSize(gColorGrid) < sizeof(ColorRgb) * COLOR_PICK_COUNT)
    return false;
  MemLocked<ColorRgb> grid(gColorGrid);
  if (!grid) return false;
  *out = grid.get()[index];
  return true;
}

GdiPen ColorGridCreatePen(int16_t index) {
  bool ok = false;
  GdiColor color = GridColor(index, &ok);
  return ok ? GdiCreatePen(PS_SOLID, 1, color) : GdiPen();
}

GdiBrush ColorGridCreateBrush(int16_t index) {
  bool ok = false;
  GdiColor color = GridColor(index, &ok);
  return ok ? GdiCreateSolidBrush(color) : GdiBrush();
}
