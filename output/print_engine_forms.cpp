// The fixed frames a title can ask for: the grid of family cards on a card sheet, the boxes of
// the 4- and 5-generation pedigree forms, and the inset page; and the small drawing helpers
// of the print surface.
#include "output/print_engine.h"

#include <algorithm>
#include <cassert>

namespace {

WinRect gInsetRect{};

// Each box of the columns left of the given one lies midway between its two parents' boxes.
void CentreOnParents(std::span<WinRect> boxes, int first, int last, int32_t left, int32_t width,
                     int32_t oddHeight, int32_t evenHeight) {
  for (int k = last; k >= first; --k) {
    const WinRect& a = boxes[static_cast<size_t>(2 * k + 1)];
    const WinRect& b = boxes[static_cast<size_t>(2 * k + 2)];
    const int32_t centre = ((a.top + a.bottom) / 2 + (b.top + b.bottom) / 2) / 2;
    const int32_t h = k == 0 || k % 2 == 1 ? oddHeight : evenHeight;
    boxes[static_cast<size_t>(k)] = {left, centre - h / 2, left + width, centre - h / 2 + h};
  }
}

} // namespace

PrintCardGrid PrintCardGridMake(const WinRect& body) {
  PrintCardGrid g;
  g.body = body;
  const int32_t bw = std::max(1, body.right - body.left), bh = std::max(1, body.bottom - body.top);
  g.cellWidth = std::min(520, bw);
  g.cellHeight = std::min(348, bh);
  g.columns = bw / g.cellWidth;
  g.rows = bh / g.cellHeight;
  g.gapX = (bw - g.columns * g.cellWidth) / (g.columns + 1);
  g.gapY = (bh - g.rows * g.cellHeight) / (g.rows + 1);
  return g;
}

// Cells fill the grid column by column.
bool PrintCardGridCell(const PrintCardGrid& g, WinRect& out, int32_t i) {
  if (i < 0 || g.rows <= 0 || g.columns <= 0 || i >= g.rows * g.columns) return false;
  const int32_t column = i / g.rows, row = i % g.rows;
  out.left = g.body.left + g.gapX + column * (g.cellWidth + g.gapX);
  out.top = g.body.top + g.gapY + row * (g.cellHeight + g.gapY);
  out.right = out.left + g.cellWidth;
  out.bottom = out.top + g.cellHeight;
  return true;
}

void PedigreeFormBoxes4(std::span<WinRect, PEDIGREE_BOXES_4> boxes, const WinRect& area) {
  const int32_t W = area.right - area.left, H = area.bottom - area.top, R = area.right;
  const int32_t w = W * 15 / 38;
  const int32_t gap = (H - 508) / 7;
  int32_t y = area.top;
  for (int k = 7; k <= 14; ++k) {
    const int32_t h = k % 2 == 1 ? 73 : 53;
    boxes[static_cast<size_t>(k)] = {R - w, y, R, y + h};
    y += h + gap;
  }
  const int32_t e = (R - 2 * w - area.left - 92) / 3;
  CentreOnParents(boxes, 3, 6, R - 2 * w - e - 20, w, 73, 53);
  CentreOnParents(boxes, 1, 2, R - 2 * w - 2 * e - 56, w, 73, 53);
  CentreOnParents(boxes, 0, 0, R - 2 * w - 3 * e - 92, w, 73, 53);
}

void PedigreeFormBoxes5(std::span<WinRect, PEDIGREE_BOXES_5> boxes, const WinRect& area) {
  const int32_t W = area.right - area.left, H = area.bottom - area.top, R = area.right;
  const int32_t e5 = W * 50 / 190, w = W * 60 / 190;
  const int32_t step = (H - 30) / 15;
  for (int k = 15; k <= 30; ++k) {
    const int32_t top = area.top + 2 + (k - 15) * step;
    boxes[static_cast<size_t>(k)] = {R - e5, top, R, top + 30};
  }
  const int32_t g = (R - e5 - 2 * w - area.left - 35) / 3;
  CentreOnParents(boxes, 7, 14, R - e5 - w - g - 10, w, 66, 48);
  CentreOnParents(boxes, 3, 6, R - e5 - 2 * w - 2 * g - 20, w, 66, 48);
  CentreOnParents(boxes, 0, 2, R - e5 - 2 * w - 3 * g - 35, w, 66, 48);
}

void PrintSaveInsetRect(const WinRect& body) {
  gInsetRect = {body.left + 20, body.top + 20, body.right - 20, body.bottom - 216};
}

void PrintDrawPageShadow(const PrintContext& ctx) {
  GdiDC dc = ctx.drawDc;
  if (!dc) return;
  const int32_t x = ctx.drawX, y = ctx.drawY, w = ctx.paperWidth, h = ctx.paperHeight;
  GdiSelectObject(dc, GdiGetStockObject(BLACK_PEN));
  GdiSelectObject(dc, GdiGetStockObject(NULL_BRUSH));
  GdiRectangle(dc, x, y, x + w, y + h);
  GdiBrush grey = GdiCreateSolidBrush(GdiRgb(128, 128, 128));
  GdiFillRect(dc, WinRect{x + w, y + 3, x + w + 4, y + h + 8}, grey);
  GdiFillRect(dc, WinRect{x + 3, y + h, x + w + 4, y + h + 4}, grey);
  GdiDeleteObject(grey);
}
