// Drawing the people list: the frame, the title row, the rows with their field columns, the
// mark boxes and the selection.
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_tags.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "platform/win.h"
#include "tools/id_list.h"
#include "tools/list_view_internal.h"
#include "ui/color_table.h"
#include "ui/ctl_basics.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

// Paints the list with GDI from a ListViewModel, either whole through IndexListPaint or row by row
// through IndexListDrawRow. A full paint works from back to front: grey ground, titles, frame,
// then the visible rows. A row first clears its own area, then draws its mark and its group title
// or field columns, and is inverted last if it is selected. Field values come from records loaded
// through the program's current-record state, which DrawColumns puts back when the row is done.
constexpr int16_t kFrameColor = 117, kAreaColor = 102, kRowLineColor = 101, kSepColor = 100,
                  kTickColor = 111, kArrowColor = 110, kDragLineColor = 109;
constexpr int16_t kMarkBit = 1;
constexpr int32_t kCellTextMax = 1500;
constexpr uint16_t kPersonIcon = 1100, kFamilyIcon = 1109;

// GDI leaves out the end point of a line, so one from x 10 to x 20 covers pixels 10 to 19. The
// coordinates passed here count on that.
void Line(GdiDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  GdiMoveTo(dc, x0, y0);
  GdiLineTo(dc, x1, y1);
}

void PenLine(GdiDC dc, int16_t colour, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  GdiPen pen = GdiCreatePen(PS_SOLID, 1, IndexListColor(colour));
  GdiObject old = GdiSelectObject(dc, pen);
  Line(dc, x0, y0, x1, y1);
  // The pen has to leave the device context before it is deleted, since GDI objects must not be
  // deleted while selected.
  GdiSelectObject(dc, old);
  GdiDeleteObject(pen);
}

// The longest start of text whose width is below room: cut one character at a time from
// the end, as the list always has.
std::string_view Fit(GdiDC dc, std::string_view text, int32_t room) {
  if (room <= 0) return {};
  int32_t width = 0;
  // The limit is room - 1, so text exactly as wide as room is cut: a room of 76 lets at most 75
  // pixels through. The measure uses the font selected in dc, so callers must select the drawing
  // font first.
  int32_t fit = GdiGetTextFit(dc, text, room - 1, &width);
  return text.substr(0, static_cast<size_t>(std::clamp<int32_t>(fit, 0, int32_t(text.size()))));
}

void Icon(GdiDC dc, uint16_t id, int32_t x, int32_t y) {
  GdiBitmap bmp = GdiLoadBitmap(id);
  if (!bmp) return;
  WinSize size = GdiGetBitmapSize(bmp);
  GdiDC mem = GdiCreateCompatibleDC(dc);
  GdiObject old = GdiSelectObject(mem, bmp);
  GdiBitBlt(dc, x, y, size.cx, size.cy, mem, 0, 0, SRCCOPY);
  GdiSelectObject(mem, old);
  GdiDeleteDC(mem);
  GdiDeleteObject(bmp);
}

int16_t RecordType(uint32_t entry) {
  switch (entry & IDLIST_TYPE_MASK) {
  case IDLIST_FAMILY: return REC_FAMILY;
  case IDLIST_SOURCE: return REC_SOURCE;
  default: return REC_PERSON;
  }
}

// Loads the entry's record as its list's current record (computed fields read the current
// number); answers the number that was current, to be made current again when the row is
// drawn, since a dialog may be editing it. -1 when the record cannot be read.
int32_t LoadRecord(uint32_t entry, MemHandle rec) {
  int16_t type = RecordType(entry);
  int32_t id = static_cast<int32_t>(entry & IDLIST_ID_MASK);
  if (!gFamilyFile || id <= 0 || !ListRecordExists(type, id)) return -1;
  int32_t current = ListGetCurrent(type);
  if (ListReadRecord(type, rec, id) == 0) return current;
  // A failed read puts the former record back here, so a caller that gets -1 has nothing to
  // restore.
  if (current > 0) ListReadRecord(type, 0, current);
  return -1;
}

void CellText(GdiDC dc, const ListViewModel& m, const ListViewColumn& c, int32_t x,
              const GdiRect& row, std::string_view text) {
  // Both limits also stop at the right edge of the rows. A column 80 wide at x 100 has a room of
  // 76 when that edge is at 400, but only 47 when it is at 150, so a column that is partly out of
  // view is cut there.
  int32_t right = std::min<int32_t>(x + c.width, m.rowsRect.right);
  int32_t room = std::min<int32_t>(c.width - 4, m.rowsRect.right - 3 - x);
  std::string_view shown = Fit(dc, text, room);
  uint32_t format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  GdiRect cell{x + 4, row.top, right, row.bottom};
  if (c.alignment == 1) {
    cell.left = x;
    format |= DT_CENTER;
  } else if (c.alignment == 2) {
    cell.left = x;
    cell.right = right - 2;
    format |= DT_RIGHT;
  }
  GdiDrawText(dc, shown, cell, format);
}

void DrawColumns(IndexListWnd& w, ListViewModel& m, GdiDC dc, uint32_t entry, const GdiRect& row) {
  MemOwned rec(MemAlloc(1000));
  int32_t current = rec ? LoadRecord(entry, rec.get()) : -1;
  // Without a buffer or a readable record the row still gets its number, icon and separators; only
  // the fields taken from the record stay blank.
  bool loaded = current >= 0;
  GdiObject oldFont = GdiSelectObject(dc, w.listFont);
  GdiSetBkMode(dc, TRANSPARENT);
  GdiSetTextColor(dc, 0);
  static char text[kCellTextMax + 1];
  for (int16_t n = 0; n < m.columnCount; ++n) {
    const ListViewColumn& c = m.columns[n];
    int32_t x = ListViewColumnLeft(m, n);
    if (x >= m.rowsRect.right) break;
    if (c.field) {
      // The buffer is static and shared by the cells, so without this a field that writes nothing
      // would show the text of the cell before it.
      text[0] = '\0';
      switch (c.field) {
      case LISTVIEW_FIELD_NUMBER:
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(entry & IDLIST_NUMBER_MASK));
        break;
      case LISTVIEW_FIELD_TITLE:
        if (loaded) RecGetString(rec.get(), 20, text, 75);
        break;
      case LISTVIEW_FIELD_ICON:
        Icon(dc, (entry & IDLIST_TYPE_MASK) == IDLIST_FAMILY ? kFamilyIcon : kPersonIcon, x + 2,
             row.top + (row.bottom - row.top - 12) / 2);
        break;
      default:
        if (loaded) FieldCodeGetValue(c.field, rec.get(), text, kCellTextMax);
        break;
      }
      if (c.field != LISTVIEW_FIELD_ICON && text[0]) CellText(dc, m, c, x, row, text);
    }
    int32_t sep = x + c.width;
    if (sep < m.rowsRect.right) PenLine(dc, kSepColor, sep, row.top + 1, sep, row.bottom);
  }
  GdiSelectObject(dc, oldFont);
  // Restored only after the last column, because computed fields read the current number while the
  // row is drawn. With 0 or -1 there is no earlier record to bring back.
  if (current > 0 && current != static_cast<int32_t>(entry & IDLIST_ID_MASK))
    ListReadRecord(RecordType(entry), 0, current);
}

void DrawHighlight(const ListViewModel& m, GdiDC dc, const GdiRect& row) {
  // Inverting twice would undo the highlight, so the row must have been repainted just before.
  // With a mark strip the first 16 pixels are left out and the mark keeps its colours.
  GdiRect r{row.left + (m.markStrip ? 16 : 1), row.top + 1, row.right, row.bottom};
  GdiInvertRect(dc, r);
}

void DrawHeader(IndexListWnd& w, ListViewModel& m, GdiDC dc) {
  GdiRect header{m.headerRect.left, m.headerRect.top, m.rowsRect.right + 1, m.headerRect.bottom};
  GdiFillRect(dc, header, GdiGetStockObject(LTGRAY_BRUSH));
  if (m.markStrip) {
    GdiRect box{m.rowsRect.left, m.headerRect.top, m.rowsRect.left + LISTVIEW_MARK_BOX + 1,
                m.headerRect.bottom + 1};
    GdiFillRect(dc, box, GdiGetStockObject(WHITE_BRUSH));
    GdiFrameRect(dc, box, GdiGetStockObject(BLACK_BRUSH));
    IndexListDrawMarkBox(dc, box.left, box.top, true);
  }
  GdiObject oldFont = GdiSelectObject(dc, w.titleFont);
  GdiSetBkMode(dc, TRANSPARENT);
  GdiSetTextColor(dc, 0);
  char title[FIELD_TITLE_SIZE] = {};
  for (int16_t n = 0; n < m.columnCount; ++n) {
    const ListViewColumn& c = m.columns[n];
    int32_t x = ListViewColumnLeft(m, n);
    if (x >= m.rowsRect.right) break;
    GdiRect cell{x, m.headerRect.top, std::min<int32_t>(x + c.width + 1, m.rowsRect.right),
                 m.headerRect.bottom};
    int32_t room;
    // A title with a commandKey is one that HeaderPress answers with a command, so it is set apart
    // by a white ground, black edges and an arrow.
    if (c.commandKey) {
      GdiFillRect(dc, cell, GdiGetStockObject(WHITE_BRUSH));
      GdiPen black = GdiCreatePen(PS_SOLID, 1, 0);
      GdiObject old = GdiSelectObject(dc, black);
      Line(dc, cell.left, cell.bottom, cell.left, cell.top);
      Line(dc, cell.left, cell.top, cell.right, cell.top);
      GdiSelectObject(dc, old);
      GdiDeleteObject(black);
      // A small triangle pointing down says the title is a choice: five lines, 9 to 1 wide.
      int32_t end = cell.right - 8, tip = cell.bottom - 5;
      // With the cell's right at 100 and its bottom at 20, end is 92 and tip is 15: the first line
      // covers x 83 to 91 at y 11, the last only x 87 at y 15.
      for (int32_t k = 0; k < 5; ++k)
        PenLine(dc, kArrowColor, end - 9 + k, tip - 4 + k, end - k, tip - 4 + k);
      room = c.width - 15;
    } else {
      GdiRect inner{cell.left + 1, cell.top + 1, cell.right, cell.bottom};
      GdiFillRect(dc, inner, GdiGetStockObject(LTGRAY_BRUSH));
      room = c.width - 5;
    }
    FieldCodeGetTitle(c.field, title);
    std::string_view shown = Fit(dc, title, room);
    GdiRect text{cell.left + 4, cell.top, cell.left + 4 + std::max<int32_t>(room, 0), cell.bottom};
    GdiDrawText(dc, shown, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  GdiSelectObject(dc, oldFont);
  PenLine(dc, 0, m.rowsRect.right, m.headerRect.top, m.rowsRect.right, m.headerRect.bottom);
}

} // namespace

GdiColor IndexListColor(int16_t code) {
  if (code == 0) return GdiRgb(0, 0, 0);
  ColorRgb c{};
  ColorPickGetRgb(&c, code);
  return GdiRgb(static_cast<uint8_t>(c.red), static_cast<uint8_t>(c.green),
                static_cast<uint8_t>(c.blue));
}

bool IndexListEntryMarked(uint32_t entry) {
  int32_t id = static_cast<int32_t>(entry & IDLIST_ID_MASK);
  switch (entry & IDLIST_TYPE_MASK) {
  case IDLIST_PERSON: return ListTestFlag(REC_PERSON, id, kMarkBit) == 1;
  // A family has no mark of its own: it counts as marked when either partner is. ToggleMark
  // follows the same rule and sets or clears both partners together.
  case IDLIST_FAMILY: {
    int32_t husband = 0, wife = 0;
    FamilyGetPartners(id, &husband, &wife);
    return (husband > 0 && ListTestFlag(REC_PERSON, husband, kMarkBit) == 1) ||
           (wife > 0 && ListTestFlag(REC_PERSON, wife, kMarkBit) == 1);
  }
  default: return false; // group headers and sources
  }
}

void IndexListDrawMarkBox(GdiDC dc, int32_t left, int32_t top, bool marked) {
  // Unmarking wipes the inside and leaves the border alone. Marking only adds the tick and clears
  // nothing, so the box should be blank beforehand, as it is after the fill in IndexListDrawRow.
  if (!marked) {
    GdiRect box{left + 1, top + 1, left + LISTVIEW_MARK_BOX, top + LISTVIEW_MARK_BOX - 1};
    GdiFillRect(dc, box, GdiGetStockObject(WHITE_BRUSH));
    return;
  }
  GdiPen pen = GdiCreatePen(PS_SOLID, 1, IndexListColor(kTickColor));
  GdiObject old = GdiSelectObject(dc, pen);
  GdiMoveTo(dc, left + 5, top + 6);
  GdiLineTo(dc, left + 5, top + 11);
  GdiLineTo(dc, left + 12, top + 4);
  GdiMoveTo(dc, left + 6, top + 6);
  GdiLineTo(dc, left + 6, top + 9);
  GdiLineTo(dc, left + 12, top + 3);
  GdiSelectObject(dc, old);
  GdiDeleteObject(pen);
}

void IndexListDrawRow(IndexListWnd& w, ListViewModel& m, GdiDC dc, int32_t row) {
  if (row < m.topRow || row >= m.topRow + m.visibleRows || row >= m.count) return;
  // With rowsRect.top at 20, topRow 5 and rowHeight 16, row 7 starts at y 52 and its bottom line
  // lies at y 68.
  int32_t top = m.rowsRect.top + (row - m.topRow) * m.rowHeight;
  // A row owns the pixels below its top line down to its own bottom line, so rows drawn in
  // any order (as scrolling draws them) look as a full paint does.
  GdiRect r{m.rowsRect.left, top, m.rowsRect.right, top + m.rowHeight};
  GdiRect fill{r.left + 1, r.top + 1, r.right, r.bottom};
  GdiFillRect(dc, fill, GdiGetStockObject(WHITE_BRUSH));
  PenLine(dc, kRowLineColor, r.left + 1, r.bottom, r.right, r.bottom);
  uint32_t entry = IdListGetAt(m.list, row);
  bool group = (entry & IDLIST_TYPE_MASK) == IDLIST_GROUP;
  if (m.markStrip) {
    PenLine(dc, 0, r.left + LISTVIEW_MARK_BOX, r.top + 1, r.left + LISTVIEW_MARK_BOX, r.bottom);
    if (!group && IndexListEntryMarked(entry)) IndexListDrawMarkBox(dc, r.left, r.top, true);
  }
  if (group) {
    char title[256] = {};
    IdListGetText(m.list, static_cast<int32_t>(entry & IDLIST_NUMBER_MASK), title, sizeof title);
    GdiObject old = GdiSelectObject(dc, w.titleFont);
    GdiSetBkMode(dc, TRANSPARENT);
    GdiSetTextColor(dc, 0);
    int32_t x = r.left + (m.markStrip ? LISTVIEW_MARK_BOX : 0) + 3;
    GdiRect t{x, r.top + 2, r.right - 3, r.bottom};
    GdiDrawText(dc, Fit(dc, title, t.right - t.left), t, DT_SINGLELINE | DT_NOPREFIX);
    GdiSelectObject(dc, old);
  } else {
    DrawColumns(w, m, dc, entry, r);
  }
  if (row == m.selection) DrawHighlight(m, dc, r);
}

// Draws one row at once, without waiting for a paint message. Select passes the former selection
// here, so a negative row is ignored, and IndexListDrawRow skips a row that has scrolled out of
// view.
void IndexListDrawRowNow(IndexListWnd& w, ListViewModel& m, int32_t row) {
  if (row < 0 || !w.window) return;
  GdiDC dc = WinGetDC(w.window);
  if (!dc) return;
  IndexListDrawRow(w, m, dc, row);
  WinReleaseDC(w.window, dc);
}

void IndexListPaint(IndexListWnd& w, ListViewModel& m, GdiDC dc, const GdiRect& client) {
  GdiFillRect(dc, client, GdiGetStockObject(LTGRAY_BRUSH));
  if (m.headerHeight) DrawHeader(w, m, dc);
  GdiPen frame = GdiCreatePen(PS_SOLID, 1, IndexListColor(kFrameColor));
  GdiBrush area = GdiCreateSolidBrush(IndexListColor(kAreaColor));
  GdiObject oldPen = GdiSelectObject(dc, frame);
  GdiObject oldBrush = GdiSelectObject(dc, area);
  Line(dc, client.right - 1, m.rowsRect.top, client.right - 1, m.rowsRect.bottom);
  // A GDI rectangle leaves out its right and bottom coordinates, so the frame's right side falls
  // on rowsRect.right and its lower side on rowsRect.bottom - 1. It also fills the inside, which
  // is why the rows come after it.
  GdiRectangle(dc, m.rowsRect.left, m.rowsRect.top, m.rowsRect.right + 1, m.rowsRect.bottom);
  GdiSelectObject(dc, oldBrush);
  GdiSelectObject(dc, oldPen);
  GdiDeleteObject(area);
  GdiDeleteObject(frame);
  for (int32_t r = m.topRow; r < m.count && r < m.topRow + m.visibleRows; ++r)
    IndexListDrawRow(w, m, dc, r);
}

// DragSeparator calls this once to show the line, twice for each move (the old place, then the new
// one) and once more to remove it. The list must not be repainted in between, or the removing call
// would leave a line behind instead.
void IndexListDrawSeparatorLine(WinHandle hwnd, const ListViewModel& m, int32_t x) {
  GdiDC dc = WinGetDC(hwnd);
  if (!dc) return;
  // Drawn twice at one place it leaves the list as it was.
  GdiPen pen = GdiCreatePen(PS_DOT, 1, IndexListColor(kDragLineColor));
  GdiObject old = GdiSelectObject(dc, pen);
  int mix = GdiSetROP2(dc, R2_XORPEN);
  Line(dc, x, m.headerRect.top, x, m.rowsRect.bottom);
  GdiSetROP2(dc, mix);
  GdiSelectObject(dc, old);
  GdiDeleteObject(pen);
  WinReleaseDC(hwnd, dc);
}
