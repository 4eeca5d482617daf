// The grid list's selection, first visible row, column widths and geometry: where rows and
// cells lie in the control and which row or column a point hits.
#include "core/date_format.h"
#include "core/date_parse.h"
#include "core/item_block.h"
#include "core/settings_block.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/dynalist_state.h"
#include "ui/item_list.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The first visible row that keeps the selection in view.
void FollowSelection(DynaListState& s) {
  if (s.selection < 0) return;
  if (s.selection < s.firstVisible)
    s.firstVisible = s.selection;
  else if (s.selection >= s.firstVisible + s.visibleRows)
    s.firstVisible = static_cast<int16_t>(std::max(0, s.selection - s.visibleRows + 1));
}

int16_t FindId(DynaListState& s, int32_t id) {
  for (int16_t i = 0; i < s.rowCount; ++i)
    if (ItemGetId(s.Row(i)) == id) return i;
  return -1;
}

} // namespace

int16_t DynaListGetSel(MemHandle list) {
  DynaListLock s(list);
  return s ? s->selection : -1;
}

int16_t DynaListGetSelIdle(MemHandle list) {
  DynaListLock s(list);
  return s && !s->Editing() ? s->selection : -1;
}

void DynaListSetSel(MemHandle list, int16_t row) {
  DynaListLock s(list);
  if (!s) return;
  if (row < 0) {
    s->selection = -1;
    s->firstVisible = -1; // the next full refresh brings it back to 0
    return;
  }
  s->selection = std::min<int16_t>(row, static_cast<int16_t>(s->rowCount - 1));
  FollowSelection(*s.get());
}

MemHandle DynaListGetSelRow(MemHandle list) {
  DynaListLock s(list);
  if (!s || s->Editing() || s->selection < 0 || s->selection >= s->rowCount) return 0;
  return s->Row(s->selection);
}

int16_t DynaListSelectById(MemHandle list, int32_t id) {
  DynaListLock s(list);
  if (!s) return -1;
  int16_t i = FindId(*s.get(), id);
  if (i >= 0) s->selection = i, FollowSelection(*s.get());
  return i;
}

int16_t DynaListFindById(MemHandle list, int32_t id) {
  DynaListLock s(list);
  if (!s) return -1;
  int16_t i = FindId(*s.get(), id);
  if (i >= 0) s->selection = i;
  return i;
}

int16_t DynaListGetSelId(MemHandle list, int32_t* out) {
  DynaListLock s(list);
  if (!s || s->selection < 0 || s->selection >= s->rowCount) return 1;
  *out = ItemGetId(s->Row(s->selection));
  return 0;
}

int16_t DynaListGetTopRow(MemHandle list) {
  DynaListLock s(list);
  return s ? s->firstVisible : 0;
}

void DynaListSetTopRow(MemHandle list, int16_t row) {
  {
    DynaListLock s(list);
    if (!s) return;
    s->firstVisible = row;
  }
  DynaListRefresh(list, -1);
}

void DynaListSetColWidths(MemHandle list, const int16_t* widths, int16_t n) {
  DynaListLock s(list);
  if (!s || n <= 0 || widths[0] <= 0) return;
  int16_t visible = DynaListVisibleColumns(*s.get());
  int16_t set = std::min(n, visible);
  int32_t growth = 0;
  for (int16_t i = 0; i < set; ++i) {
    growth += widths[i] - s->columns[i].width;
    s->columns[i].width = widths[i];
  }
  // The growth comes out of the first following column wide enough to give it all.
  for (int16_t i = set; i < visible && growth > 0; ++i)
    if (s->columns[i].width > growth) {
      s->columns[i].width = static_cast<int16_t>(s->columns[i].width - growth);
      break;
    }
}

void DynaListGetColWidths(MemHandle list, int16_t* out, int16_t n) {
  DynaListLock s(list);
  if (!s) return;
  for (int16_t i = 0; i < n && i < s->columnCount; ++i)
    out[i] = s->columns[i].width;
}

void DynaListKeepFirstColWidth(MemHandle list, int16_t save) {
  DynaListLock s(list);
  if (!s || s->columnCount < 1) return;
  if (save) {
    // Kept in the family file, so the width the user gave comes back at the next session.
    gItemListFirstColWidth = s->columns[0].width;
    SettingsSetShort(FS_OFF_ITEM_LIST_FIRST_COL_WIDTH, gItemListFirstColWidth);
    return;
  }
  int16_t kept = gItemListFirstColWidth;
  if (kept <= 100 || kept >= 525 || s->columnCount < 2) return;
  int16_t old = s->columns[0].width;
  s->columns[0].width = kept;
  s->columns[1].width = static_cast<int16_t>(s->columns[1].width + old - kept);
}

MemHandle DynaListSetColData(MemHandle list, int16_t column, MemHandle data) {
  DynaListLock s(list);
  if (!s || column < 0 || column >= s->columnCount) return 0;
  MemHandle old = s->columns[column].data;
  s->columns[column].data = data;
  return old;
}

void DynaListSetDateField(MemHandle list, int16_t column, int16_t reference) {
  DynaListLock s(list);
  if (s && column >= 0 && column < s->columnCount) s->columns[column].dateField = reference;
}

int16_t DynaListIsEditing(MemHandle list) {
  DynaListLock s(list);
  return s && s->Editing() ? 1 : 0;
}

int16_t DynaListGetEditCol(MemHandle list) {
  DynaListLock s(list);
  return s ? s->editColumn : -1;
}

int16_t DynaListEditCell(MemHandle list, int16_t row, int16_t column) {
  if (!list || column < 0) return 0;
  DynaListSetSel(list, row);
  int16_t sel = DynaListGetSel(list);
  if (sel >= 0) DynaListStartEdit(list, sel, column);
  return 0;
}

int16_t DynaListEndEdit(MemHandle list) {
  return list ? DynaListSendEndEdit(list, 1) : 0;
}

int16_t DynaListForceEndEdit(MemHandle list) {
  return list ? DynaListSendEndEdit(list, 0) : 0;
}

int16_t DynaListHitTestRow(MemHandle list, WinPoint p) {
  DynaListLock s(list);
  if (!s) return -4;
  const GdiRect& r = s->listRect;
  if (p.x < r.left || p.x > r.right) return -4;
  if (p.y < r.top) return -1;
  if (p.y > r.bottom + 1) return -2;
  if (s->rowHeight <= 0) return -3;
  int32_t k = (p.y - r.top) / s->rowHeight;
  if (k >= s->visibleRows) return -3;
  int32_t row = s->firstVisible + k;
  return row < s->rowCount && row >= 0 ? static_cast<int16_t>(row) : -3;
}

int16_t DynaListHitTestCol(MemHandle list, WinPoint p) {
  DynaListLock s(list);
  if (!s) return -1;
  int32_t x = s->listRect.left;
  int16_t visible = DynaListVisibleColumns(*s.get());
  for (int16_t c = 0; c < visible; ++c) {
    int32_t right = x + s->columns[c].width;
    if (p.x > x && p.x < right) return c;
    x = right;
  }
  return -1;
}

int16_t DynaListGetRowRect(MemHandle list, int16_t row, GdiRect* out) {
  DynaListLock s(list);
  if (!s) return -1;
  int32_t k = row - s->firstVisible;
  if (k < 0) return -1;
  if (k >= s->visibleRows) return 1;
  int32_t h = s->rowHeight, top = s->listRect.top;
  *out = GdiRect{s->listRect.left + 1, top + k * h + 1, s->listRect.right - 1, top + (k + 1) * h};
  return 0;
}

int16_t DynaListGetSelRect(MemHandle list, GdiRect* out) {
  int16_t sel = DynaListGetSel(list);
  if (sel < 0) return 1;
  DynaListGetRowRect(list, sel, out);
  return 0;
}

int16_t DynaListGetCellRect(MemHandle list, int16_t row, int16_t column, GdiRect* out) {
  DynaListLock s(list);
  if (!s) return 0;
  int32_t x = s->listRect.left;
  for (int16_t c = 0; c < column && c < s->columnCount; ++c)
    x += s->columns[c].width;
  int16_t width = column >= 0 && column < s->columnCount ? s->columns[column].width : 0;
  int32_t right = std::min<int32_t>(x + width, s->listRect.right - 1) - 1;
  int32_t k = row - s->firstVisible, h = s->rowHeight, top = s->listRect.top;
  *out = GdiRect{x + 1, top + k * h + 1, right, top + (k + 1) * h};
  return 0;
}

namespace {

// The room a cell needs to show text whole: it starts 4 pixels in and keeps 2 free at the
// right (choice cells keep 21 for their arrow).
int32_t TextNeed(GdiDC dc, std::string_view text, int32_t rightSpare) {
  return GdiGetTextExtent(dc, text).cx + 4 + rightSpare + 1;
}

// A long date in the user's date style, for the room a date column needs.
std::string LongDate() {
  DateEntry entry{};
  DateParseText("28 Sep 2000", &entry, 0, 0);
  char shown[DATE_FORMAT_SIZE] = {};
  if (entry.value) DateFormat(shown, &entry, gDateStyle, 0);
  return shown[0] ? shown : "28 Sep 2000";
}

} // namespace

void DynaListFitColumns(MemHandle list) {
  DynaListLock s(list);
  if (!s || !s->control) return;
  int16_t visible = DynaListVisibleColumns(*s.get());
  if (visible < 2) return;
  GdiDC dc = WinGetDC(s->control);
  GdiFont font = static_cast<GdiFont>(CtlCreateFont(3)),
          bold = static_cast<GdiFont>(CtlCreateFont(102));
  GdiObject old = font ? GdiSelectObject(dc, font) : GdiFont();
  // What each column needs to show its values (0: anything goes) and the least it may have.
  std::vector<int32_t> need(static_cast<size_t>(visible), 0), least(need);
  const std::string date = LongDate();
  for (int16_t c = 0; c < visible; ++c) {
    const DynaListColumn& col = s->columns[c];
    GdiObject rows = bold ? GdiSelectObject(dc, bold) : GdiFont(); // the titles are bold
    int32_t title = TextNeed(dc, col.title, 2);
    if (rows) GdiSelectObject(dc, rows);
    least[static_cast<size_t>(c)] = std::max<int32_t>(title, 30);
    if (col.type == DynaListCode('R', 'd')) need[static_cast<size_t>(c)] = TextNeed(dc, date, 2);
    if (col.type == DynaListCode('P', 'u') && col.data) {
      char text[ITEM_MENU_TEXT_MAX + 1];
      for (int16_t n = 1; n <= ItemListGetCount(col.data); ++n) {
        ItemListGetText(col.data, n, text, sizeof text);
        need[static_cast<size_t>(c)] =
            std::max(need[static_cast<size_t>(c)], TextNeed(dc, text, 21));
      }
    }
    least[static_cast<size_t>(c)] =
        std::max(least[static_cast<size_t>(c)], need[static_cast<size_t>(c)]);
  }
  if (old) GdiSelectObject(dc, old);
  if (font) GdiDeleteObject(font);
  if (bold) GdiDeleteObject(bold);
  WinReleaseDC(s->control, dc);

  // The columns before the last get what their values need; the last one takes the rest and
  // must keep its least.
  int32_t room = s->listRect.right - s->listRect.left, used = 0;
  for (int16_t c = 0; c + 1 < visible; ++c) {
    DynaListColumn& col = s->columns[c];
    col.width = static_cast<int16_t>(std::max<int32_t>(col.width, need[static_cast<size_t>(c)]));
    used += col.width;
  }
  int32_t over = used + least[static_cast<size_t>(visible - 1)] - room;
  // Too wide: the columns that need nothing in particular (names, places) give way in
  // proportion to what they have above their titles, and when that is not enough, down to a
  // few letters; the last column may then lose its room, but not the ones before it.
  for (int pass = 0; pass < 2 && over > 0; ++pass) {
    auto floorOf = [&](int16_t c) {
      return pass == 0 ? least[static_cast<size_t>(c)]
                       : std::min<int32_t>(least[static_cast<size_t>(c)], 40);
    };
    if (pass == 1) over -= least[static_cast<size_t>(visible - 1)];
    int32_t spare = 0;
    for (int16_t c = 0; c + 1 < visible; ++c)
      if (!need[static_cast<size_t>(c)] && s->columns[c].resizable)
        spare += std::max<int32_t>(0, s->columns[c].width - floorOf(c));
    if (spare <= 0) continue;
    int32_t take = std::min(over, spare), taken = 0;
    for (int16_t c = 0; c + 1 < visible && taken < take; ++c) {
      DynaListColumn& col = s->columns[c];
      if (need[static_cast<size_t>(c)] || !col.resizable) continue;
      int32_t above = std::max<int32_t>(0, col.width - floorOf(c));
      int32_t give = std::min<int32_t>({above, (above * take + spare - 1) / spare, take - taken});
      col.width = static_cast<int16_t>(col.width - give);
      taken += give;
    }
    over -= taken;
    if (pass == 1) over += least[static_cast<size_t>(visible - 1)];
  }
}
