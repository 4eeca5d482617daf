// Drawing the grid list: frame, header, rows with their typed cells, and the selection.
#include "core/date_format.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_tags.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/dynalist_window.h"
#include "ui/item_list.h"
#include "ui/popup_menu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Paints the list from the geometry in DynaListState and the fonts in DynaListWnd.
// DynaListPaintAll lays down the background, frame and header, then hands the rows in view to
// DynaListPaintRow, which works on its own for a single row as well. A row is filled white, its
// cells are drawn by DrawCell according to the column type, and the selection goes on last because
// it alters the pixels already there. Pens, brushes and bitmaps made here are deselected before
// they are deleted. DynaListDrawResizeLine stands apart: it takes its own device context and draws
// over the finished list.
constexpr int16_t kLineColor = 101, kFrameColor = 117, kAreaColor = 102, kSelColor = 107;
// The selection is inverted, then masked with the selection colour: destination AND NOT pen.
constexpr int kSelectionMix = R2_MASKNOTPEN;

constexpr uint16_t T_TX = DynaListCode('T', 'x'), T_RP = DynaListCode('R', 'p'),
                   T_RD = DynaListCode('R', 'd'), T_RF = DynaListCode('R', 'f'),
                   T_RN = DynaListCode('R', 'n'), T_NU = DynaListCode('N', 'u'),
                   T_IB = DynaListCode('I', 'b'), T_CX = DynaListCode('C', 'x'),
                   T_CB = DynaListCode('C', 'b'), T_CG = DynaListCode('C', 'g'),
                   T_CL = DynaListCode('C', 'l'), T_CR = DynaListCode('C', 'r'),
                   T_ML = DynaListCode('M', 'l'), T_MR = DynaListCode('M', 'r'),
                   T_PU = DynaListCode('P', 'u');

// GdiLineTo leaves out its end point, so the pixel at x1, y1 stays undrawn; the offsets used by
// the callers count on this.
void Line(GdiDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  GdiMoveTo(dc, x0, y0);
  GdiLineTo(dc, x1, y1);
}

// The longest start of text narrower than room.
std::string_view Cut(GdiDC dc, std::string_view text, int32_t room) {
  // A column narrower than its margins gives a negative room (width 4 less 6 is -2), which must
  // not reach the measuring call.
  if (room <= 0) return {};
  int32_t width = 0;
  int32_t fit = GdiGetTextFit(dc, text, room - 1, &width);
  return text.substr(0, static_cast<size_t>(std::max(0, fit)));
}

// A text cell: whatever follows a degree sign is options, of which B draws bold.
void CellText(GdiDC dc, DynaListWnd& w, const GdiRect& cell, int32_t x, int32_t room,
              const char* text) {
  std::string_view t(text);
  bool bold = false;
  size_t degree = t.find(static_cast<char>(0xB0));
  // The search for B starts at the degree sign, so a B in the visible text does not count:
  // "Bob\xB0B" shows a bold "Bob", "Bob\xB0" a plain one.
  if (degree != std::string_view::npos) {
    bold = t.find('B', degree) != std::string_view::npos;
    t = t.substr(0, degree);
  }
  GdiObject old = bold && w.boldFont ? GdiSelectObject(dc, w.boldFont) : GdiFont();
  // The cut is measured in the font now selected, so the bold font has to be in place before it.
  std::string_view shown = Cut(dc, t, room);
  GdiRect r{x, cell.top, x + room, cell.bottom};
  GdiDrawText(dc, shown, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
  if (old) GdiSelectObject(dc, old);
}

// Two strokes, the second one pixel to the right, make the tick thicker. It covers x0 + 1 to x0 +
// 8, which the centring in DrawCell relies on.
void Tick(GdiDC dc, int32_t x0, int32_t top, int16_t colour) {
  GdiPen pen = GdiCreatePen(PS_SOLID, 1, DynaListColor(colour));
  GdiObject old = GdiSelectObject(dc, pen);
  GdiMoveTo(dc, x0 + 1, top + 8);
  GdiLineTo(dc, x0 + 1, top + 13);
  GdiLineTo(dc, x0 + 9, top + 5);
  GdiMoveTo(dc, x0 + 2, top + 8);
  GdiLineTo(dc, x0 + 2, top + 11);
  GdiLineTo(dc, x0 + 9, top + 4);
  GdiSelectObject(dc, old);
  GdiDeleteObject(pen);
}

int16_t TickColour(uint16_t type) {
  if (type == T_CB) return 115;
  if (type == T_CG) return 111;
  if (type == T_CL || type == T_ML) return 110;
  return 113;
}

void Icon(GdiDC dc, int16_t id, int32_t x, int32_t y) {
  GdiBitmap bmp = GdiLoadBitmap(static_cast<uint16_t>(id));
  if (!bmp) return;
  WinSize size = GdiGetBitmapSize(bmp);
  GdiDC mem = GdiCreateCompatibleDC(dc);
  GdiObject old = GdiSelectObject(mem, bmp);
  // A bitmap up to 12 pixels wide is copied opaque at its own size; a wider one is drawn as a 12
  // by 12 image with its mask.
  if (size.cx <= 12) {
    GdiBitBlt(dc, x, y, size.cx, size.cy, mem, 0, 0, SRCCOPY);
  } else {
    // Image in the left half, its mask in the right: mask ANDed on, then the masked image ORed.
    GdiBitBlt(dc, x, y, 12, 12, mem, 12, 0, SRCAND);
    // This operation clears the screen bits that are set in the image, and the OR after it sets
    // them, so the result is (screen AND mask) OR image. A pixel white in the mask and black in
    // the image leaves the screen as it was.
    GdiBitBlt(dc, x, y, 12, 12, mem, 0, 0, 0x00220326); // image AND NOT mask
    GdiBitBlt(dc, x, y, 12, 12, mem, 0, 0, SRCPAINT);
  }
  // The bitmap must leave the memory context before either is deleted, since GDI does not delete a
  // bitmap that is still selected.
  GdiSelectObject(mem, old);
  GdiDeleteDC(mem);
  GdiDeleteObject(bmp);
}

void SourceTitle(int32_t number, char* out, int16_t size) {
  // Emptied first, so that no open file, an unknown number, a failed allocation or a failed read
  // all end in an empty title.
  out[0] = '\0';
  if (!gFamilyFile || number <= 0 || !ListRecordExists(REC_SOURCE, number)) return;
  MemOwned rec(MemAlloc(1000));
  if (!rec) return;
  // Painting must not move the list's current record under a dialog that is editing one.
  int32_t current = ListGetCurrent(REC_SOURCE);
  if (ListReadRecord(REC_SOURCE, rec.get(), number) == 0)
    RecGetString(rec.get(), 20, out, static_cast<int16_t>(size - 1));
  if (current > 0) ListReadRecord(REC_SOURCE, 0, current);
}

void DrawCell(DynaListWnd& w, DynaListState& s, GdiDC dc, MemHandle row, int16_t c,
              const GdiRect& rowRect, int32_t x, int16_t rowIndex) {
  const DynaListColumn& col = s.columns[c];
  // The extra pixel takes the cell up to the next column's line; a column running past the row is
  // cut at the row's edge.
  int32_t right = std::min<int32_t>(x + col.width + 1, rowRect.right);
  GdiRect cell{x, rowRect.top, right, rowRect.bottom};
  int32_t indent = col.type == T_RN ? 40 : 0;
  // Text keeps 6 pixels of margin, and a column that runs out of the list loses the hidden part
  // too. At x 200 with width 120 and a list ending at 280, room is 280 - 0 - 200 - 6 = 74 instead
  // of 114.
  int32_t room =
      x + col.width > s.listRect.right ? s.listRect.right - indent - x - 6 : col.width - indent - 6;
  char text[ITEM_TEXT_MAX + 1] = {};
  int16_t value = 0;
  if (ItemGetPart(row, c, -1, nullptr) <= 0) return; // a missing part is an empty cell
  switch (col.type) {
  case T_TX:
  case T_RP: {
    int16_t got = ItemGetPart(row, c, ITEM_TEXT_MAX, text);
    // The clamp keeps the terminator inside the buffer whatever length is answered, a negative one
    // included.
    text[std::clamp<int16_t>(got, 0, ITEM_TEXT_MAX)] = '\0';
    CellText(dc, w, cell, x + 4, room, text);
    break;
  }
  case T_RD: {
    // The date under the open editor is not drawn; the row stays selected during editing, so
    // selection and column together identify the cell.
    if (s.Editing() && s.selection == rowIndex && s.editColumn == c) break;
    DateEntry entry{};
    ItemGetDate(row, c, &entry);
    char shown[DATE_FORMAT_SIZE] = {};
    if (entry.value) DateFormat(shown, &entry, gDateStyle, 0);
    CellText(dc, w, cell, x + 4, room, shown);
    break;
  }
  case T_RF: {
    int16_t field = 0;
    ItemGetPart(row, c, 2, &field);
    char name[FIELD_NAME_MAX + 1] = {};
    if (field) FieldGetKindAndName(field, name);
    CellText(dc, w, cell, x + 4, room, name);
    break;
  }
  case T_RN: {
    int32_t number = 0;
    ItemGetPart(row, c, 4, &number);
    // Zero or less leaves the cell blank, unlike 'Nu' below, which prints any number.
    if (number <= 0) break;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(number));
    // The number is right-aligned in the first 35 pixels and the title starts at x + 44, so titles
    // line up whatever the number of digits.
    GdiRect r{x, cell.top, x + 35, cell.bottom};
    GdiDrawText(dc, digits, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_RIGHT);
    char title[76];
    SourceTitle(number, title, sizeof title);
    CellText(dc, w, cell, x + indent + 4, room, title);
    break;
  }
  case T_NU: {
    int32_t number = 0;
    ItemGetPart(row, c, 4, &number);
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(number));
    CellText(dc, w, cell, x + 4, room, text);
    break;
  }
  case T_IB:
    ItemGetPart(row, c, 2, &value);
    if (value > 0) Icon(dc, value, x + 4, cell.top + 2);
    break;
  case T_CX:
    ItemGetPart(row, c, 2, &value);
    // A negative value hides the box, 0 draws it empty and a positive one crosses it. With the
    // extra pixel in right, 20 is the narrowest column width that shows it.
    if (value >= 0 && right - x >= 21) {
      GdiRect box{x + 8, cell.top + 1, x + 22, cell.top + 15};
      GdiFrameRect(dc, box, GdiGetStockObject(BLACK_BRUSH));
      if (value > 0) {
        Line(dc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
        // Starting at right - 4 and ending at left + 2 allows for the undrawn end point: in a 14
        // pixel box both diagonals cover offsets 3 to 10.
        Line(dc, box.right - 4, box.top + 3, box.left + 2, box.bottom - 3);
      }
    }
    break;
  case T_CB:
  case T_CG:
  case T_CL:
  case T_CR:
  case T_ML:
  case T_MR:
    ItemGetPart(row, c, 2, &value);
    // For a column 40 wide, right - x is 41, so the tick's origin is x + 20 - 4 = x + 16 and its
    // pixels run from x + 17 to x + 24.
    if (value > 0) Tick(dc, x + (right - x) / 2 - 4, cell.top, TickColour(col.type));
    break;
  case T_PU: {
    ItemGetPart(row, c, 2, &value);
    // The stored choice counts from 0 and the item list from 1, so value 0 fetches item 1. Without
    // a choice list the text stays empty but the arrow is still drawn.
    if (col.data) ItemListGetText(col.data, static_cast<int16_t>(value + 1), text, sizeof text);
    CellText(dc, w, cell, x + 4, right - x - 21, text);
    // The lines shrink by two pixels each, 10, 8, 6, 4, 2 and 0, into a triangle pointing down.
    // The text's room ends at right - 17, just short of it.
    for (int32_t k = 0; k <= 5; ++k)
      Line(dc, right - 16 + k, cell.top + 7 + k, right - 6 - k, cell.top + 7 + k);
    break;
  }
  default: break; // 'Tf', 'Tt', 'Rs' and 'Hx' show nothing
  }
}

void DrawSelection(DynaListState& s, GdiDC dc, const GdiRect& rowRect) {
  GdiRect r = rowRect;
  // Without row lines the highlight also takes the pixel row at the bottom edge; with them that
  // row holds the line and stays clear.
  if (!s.rowLines) r.bottom += 1;
  GdiInvertRect(dc, r);
  GdiPen pen = GdiCreatePen(PS_SOLID, 1, DynaListColor(kSelColor));
  GdiObject old = GdiSelectObject(dc, pen);
  int mix = GdiSetROP2(dc, kSelectionMix);
  // The mix mode acts on pen drawing, so the area is covered line by line instead of with a brush.
  for (int32_t y = r.top; y < r.bottom; ++y)
    Line(dc, r.left, y, r.right, y);
  GdiSetROP2(dc, mix);
  GdiSelectObject(dc, old);
  GdiDeleteObject(pen);
}

void DrawHeader(DynaListWnd& w, DynaListState& s, GdiDC dc) {
  GdiSelection bold(dc, w.boldFont);
  int32_t x = s.listRect.left;
  int16_t visible = DynaListVisibleColumns(s);
  for (int16_t c = 0; c < visible && x + 3 < s.listRect.right; ++c) {
    const DynaListColumn& col = s.columns[c];
    // The title is cut to the column alone; where the list ends sooner, the rectangle below clips
    // it.
    std::string_view shown = Cut(dc, col.title, col.width - 6);
    GdiRect r{x + 3, 0, std::min<int32_t>(x + col.width - 3, s.listRect.right - 3), s.headerHeight};
    GdiDrawText(dc, shown, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    x += col.width;
  }
}

} // namespace

void DynaListPaintRow(DynaListWnd& w, DynaListState& s, GdiDC dc, int16_t row) {
  MemHandle block = DynaListGetRow(s.self, row);
  GdiRect rect{};
  // Nothing has been created or selected yet, so a row that is gone or has no rectangle can simply
  // be left.
  if (!block || DynaListGetRowRect(s.self, row, &rect) != 0) return;
  // A fill excludes its right and bottom edges; the extra pixel clears those where the row line
  // and the last column pixels lie.
  GdiRect fill{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
  GdiFillRect(dc, fill, GdiGetStockObject(WHITE_BRUSH));
  GdiPen pen = GdiCreatePen(PS_SOLID, 1, DynaListColor(kLineColor));
  GdiPen black = GdiCreatePen(PS_SOLID, 1, 0);
  GdiObject oldPen = GdiSelectObject(dc, pen);
  if (s.rowLines) Line(dc, rect.left, rect.bottom, rect.right, rect.bottom);
  GdiObject oldFont = GdiSelectObject(dc, w.rowFont);
  GdiSetBkMode(dc, TRANSPARENT);
  GdiSetTextColor(dc, 0);
  int32_t x = s.listRect.left;
  int16_t visible = DynaListVisibleColumns(s);
  for (int16_t c = 0; c < visible && x <= rect.right; ++c) {
    if (s.columnLines && c > 0) {
      GdiSelectObject(dc, pen);
      Line(dc, x, rect.top, x, rect.bottom);
    }
    // Crosses and choice arrows use whatever pen is selected, so black must return after each
    // column line.
    GdiSelectObject(dc, black);
    DrawCell(w, s, dc, block, c, rect, x, row);
    x += s.columns[c].width;
  }
  if (row == s.selection && !s.Editing() && !s.noHighlight) DrawSelection(s, dc, rect);
  GdiSelectObject(dc, oldFont);
  GdiSelectObject(dc, oldPen);
  GdiDeleteObject(pen);
  GdiDeleteObject(black);
}

void DynaListPaintAll(DynaListWnd& w, DynaListState& s, GdiDC dc, const GdiRect& client) {
  GdiFillRect(dc, client, GdiGetSysColorBrush(COLOR_BTNFACE));
  GdiPen frame = GdiCreatePen(PS_SOLID, 1, DynaListColor(kFrameColor));
  GdiBrush area = GdiCreateSolidBrush(DynaListColor(kAreaColor));
  GdiObject oldPen = GdiSelectObject(dc, frame);
  GdiObject oldBrush = GdiSelectObject(dc, area);
  int32_t W = client.right;
  GdiMoveTo(dc, W - 1, s.listRect.bottom);
  GdiLineTo(dc, W - 1, s.listRect.top);
  GdiLineTo(dc, W - 18, s.listRect.top);
  // One call fills the list with the area brush and outlines it with the frame pen. The right edge
  // is excluded, hence the extra pixel.
  GdiRectangle(dc, s.listRect.left, s.listRect.top, s.listRect.right + 1, s.listRect.bottom);
  GdiSelectObject(dc, oldBrush);
  GdiSelectObject(dc, oldPen);
  GdiDeleteObject(area);
  GdiDeleteObject(frame);
  GdiRect below{client.left, s.listRect.bottom, client.right, client.bottom};
  if (below.bottom > below.top) GdiFillRect(dc, below, GdiGetStockObject(LTGRAY_BRUSH));
  GdiSetBkMode(dc, TRANSPARENT);
  GdiSetTextColor(dc, 0);
  if (s.headerHeight) DrawHeader(w, s, dc);
  // A negative first row means there are none to paint; the header is already drawn by then.
  if (s.firstVisible < 0) return;
  // With first row 10, 8 visible rows and 15 rows in all, rows 10 to 14 are painted.
  for (int16_t r = s.firstVisible; r < s.rowCount && r < s.firstVisible + s.visibleRows; ++r)
    DynaListPaintRow(w, s, dc, r);
}

// The caller has to repeat the call with the same x to remove the line before drawing it
// elsewhere.
void DynaListDrawResizeLine(WinHandle hwnd, const DynaListState& s, int32_t x) {
  GdiDC dc = WinGetDC(hwnd);
  if (!dc) return;
  // Drawn twice at one place it leaves the list as it was.
  GdiPen pen = GdiCreatePen(PS_DOT, 1, DynaListColor(109));
  GdiObject old = GdiSelectObject(dc, pen);
  int mix = GdiSetROP2(dc, R2_XORPEN);
  Line(dc, x, s.headerRect.top, x, s.listRect.bottom);
  GdiSetROP2(dc, mix);
  GdiSelectObject(dc, old);
  GdiDeleteObject(pen);
  WinReleaseDC(hwnd, dc);
}
