// The grid list's model: kinds and layouts, rows and their growth, selection, sorting, column
// widths and geometry.
#include "tests/ui/dynalist_fixture.h"

#include "core/date_parse.h"
#include "core/date_value.h"

#include <algorithm>

#include <random>

// Checks the list's model through its public calls and through copies of its state, mostly without
// sending input. Each test opens a kind whose columns suit the rule under test, fills it with rows
// that carry recognisable ids, and compares positions, widths or rectangles after each call. A row
// belongs to the test until an insert accepts it, and again once it is removed. Tests that open
// several kinds destroy and zero both handles before the next Open. Steps within a test build on
// the state left by earlier ones, so their order matters.
TEST_F(GridList, EveryKindReadsItsLayout) {
  // kind, columns, first type, first width, resizable, header, row lines, column lines
  struct Case {
    int16_t kind, columns;
    const char* firstType;
    int16_t width, resizable, header, rowLines, columnLines;
  };
  const Case cases[] = {
      {1, 5, "Rf", 70, 1, 12, 1, 1},   {3, 8, "Ib", 20, 0, 0, 1, 1},
      {4, 2, "Tx", 3000, 1, 0, 0, 0},  {5, 2, "Tx", 3000, 1, 0, 0, 0},
      {7, 2, "Tx", 3000, 1, 0, 1, 0},  {8, 3, "Rn", 300, 1, 12, 1, 1},
      {12, 8, "Tx", 110, 1, 12, 1, 1}, {18, 2, "Ib", 20, 1, 0, 0, 1},
      {35, 3, "Ib", 20, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Open(c.kind);
    DynaListState s = State();
    EXPECT_EQ(s.columnCount, c.columns) << c.kind;
    EXPECT_EQ(s.columns[0].type, DynaListCode(c.firstType[0], c.firstType[1])) << c.kind;
    EXPECT_EQ(s.columns[0].width, c.width) << c.kind;
    EXPECT_EQ(s.columns[0].resizable, c.resizable) << c.kind;
    EXPECT_EQ(s.headerHeight, c.header) << c.kind;
    EXPECT_EQ(s.rowLines, c.rowLines) << c.kind;
    EXPECT_EQ(s.columnLines, c.columnLines) << c.kind;
    EXPECT_EQ(s.columns[0].dateField, -1);
    EXPECT_STREQ(s.columns[0].title, c.kind == 1 ? "Type" : c.kind == 12 ? "Given Name" : "");
    DynaListDestroy(list_), list_ = 0;
    WinDestroy(dlg_), dlg_ = 0;
  }
  // Kind-specific options.
  Open(18);
  EXPECT_EQ(State().dragCmd, 100);
  DynaListDestroy(list_), list_ = 0;
  WinDestroy(dlg_), dlg_ = 0;
  Open(6);
  EXPECT_EQ(State().uniqueColumn, 0);
  EXPECT_EQ(State().tabEditing, 0);
  EXPECT_EQ(State().spacing, 2);
}

TEST_F(GridList, AKindOutsideTheTableIsRefusedAndTakesNoRows) {
  // 0 and 36 lie just outside the accepted kinds and -1 covers negatives. The control is still
  // created, but with no columns and no capacity.
  for (int16_t kind : {0, 36, -1}) {
    Open(kind);
    DynaListState s = State();
    EXPECT_EQ(s.columnCount, 0);
    EXPECT_EQ(s.capacity, 0);
    MemHandle row = TextRow({"a"});
    EXPECT_EQ(DynaListInsertRow(list_, row, -1), -1) << kind;
    EXPECT_EQ(DynaListGetCount(list_), 0);
    MemFree(row); // still the caller's
    DynaListDestroy(list_), list_ = 0;
    WinDestroy(dlg_), dlg_ = 0;
  }
  // The return value is a failure flag: 1 for the refused 36, 0 for 35, the last valid kind.
  DynaListState s{};
  EXPECT_EQ(DynaListApplyKind(s, 36), 1);
  EXPECT_EQ(DynaListApplyKind(s, 35), 0);
}

TEST_F(GridList, RowsGrowInTheKindsStepsAndAFailedGrowthRefusesTheRow) {
  Open(1);
  EXPECT_EQ(State().capacity, 150);
  for (int i = 0; i < 150; ++i)
    ASSERT_EQ(DynaListInsertRow(list_, TextRow({"x"}, i), -1), i);
  // Row 151 exceeds the capacity of 150 and forces a step of 50. Inserting at 7 also shows that
  // the larger array keeps the order: id 150 takes index 7 and the old id 7 moves to 8.
  ASSERT_EQ(DynaListInsertRow(list_, TextRow({"y"}, 150), 7), 7);
  EXPECT_EQ(State().capacity, 200);
  EXPECT_EQ(ItemGetId(DynaListGetRow(list_, 7)), 150);
  EXPECT_EQ(ItemGetId(DynaListGetRow(list_, 8)), 7);
  for (int i = 151; i < 200; ++i)
    DynaListInsertRow(list_, TextRow({"z"}, i), -1);
  // The row is made before failures are switched on, so the failing allocation is the list's
  // growth from 200 and not the row itself.
  MemHandle extra = TextRow({"w"}, 999);
  MemFailAfter(1);
  // A refused insert leaves the count and contents alone, and the test still owns the row, which
  // is why the same handle can be inserted again below.
  EXPECT_EQ(DynaListInsertRow(list_, extra, -1), -1);
  MemFailAfter(0);
  EXPECT_EQ(DynaListGetCount(list_), 200);
  EXPECT_EQ(DynaListFindById(list_, 999), -1);
  EXPECT_EQ(DynaListInsertRow(list_, extra, 500), 200); // appended once memory is there
  EXPECT_EQ(State().capacity, 250);
}

TEST_F(GridList, RemovingRowsKeepsTheSelectionInRange) {
  Open(7);
  for (int i = 0; i < 5; ++i)
    DynaListInsertRow(list_, TextRow({"r"}, i), -1);
  DynaListSetSel(list_, 4);
  // Removing the selected last row moves the selection back from 4 to 3, the new last index.
  MemFree(DynaListRemoveRow(list_, 4));
  EXPECT_EQ(DynaListGetSel(list_), 3);
  DynaListSetSel(list_, 2);
  // The selection is an index and does not follow its row: with ids 0 to 3 and index 2 selected,
  // removing row 0 leaves 1, 2, 3, so index 2 now holds id 3.
  MemHandle row = DynaListRemoveRow(list_, 0);
  EXPECT_EQ(ItemGetId(row), 0);
  MemFree(row);
  EXPECT_EQ(DynaListGetSel(list_), 2); // now names the next row
  EXPECT_EQ(ItemGetId(DynaListGetSelRow(list_)), 3);
  EXPECT_EQ(DynaListRemoveRow(list_, 9), 0u);
  EXPECT_EQ(DynaListGetRow(list_, -1), 0u);
  // A second row with id 3 gives ids 1, 2, 3, 3, so the delete has to remove both duplicates to
  // reach a count of 2.
  DynaListInsertRow(list_, TextRow({"a"}, 3), -1);
  DynaListDeleteRowsById(list_, 3);
  EXPECT_EQ(DynaListGetCount(list_), 2);
  DynaListMoveRow(list_, 0, 1);
  EXPECT_EQ(ItemGetId(DynaListGetRow(list_, 0)), 2);
  int32_t id = 0;
  // 0 means that a selected row supplied the id, and 1 that nothing is selected.
  EXPECT_EQ(DynaListGetSelId(list_, &id), 0);
  DynaListSetSel(list_, -1);
  EXPECT_EQ(DynaListGetSelId(list_, &id), 1);
  // Clearing the selection leaves the top row at -1 here, until the refresh brings it to 0.
  EXPECT_EQ(DynaListGetTopRow(list_), -1);
  DynaListRefresh(list_, -1);
  EXPECT_EQ(DynaListGetTopRow(list_), 0);
}

TEST_F(GridList, SelectionScrollsIntoView) {
  Open(7);
  for (int i = 0; i < 40; ++i)
    DynaListInsertRow(list_, TextRow({"r"}, i), -1);
  int16_t v = State().visibleRows;
  ASSERT_GT(v, 2);
  DynaListSetSel(list_, 30);
  // Scrolling down goes only as far as needed to make the selected row the last visible one: with
  // 10 visible rows, selecting 30 puts 21 on top. Scrolling up makes the selected row the top one.
  EXPECT_EQ(DynaListGetTopRow(list_), 30 - v + 1);
  DynaListSetSel(list_, 2);
  EXPECT_EQ(DynaListGetTopRow(list_), 2);
  // An index past the end is clamped to the last row, 39.
  DynaListSetSel(list_, 99);
  EXPECT_EQ(DynaListGetSel(list_), 39);
  EXPECT_EQ(DynaListSelectById(list_, 5), 5);
  EXPECT_EQ(DynaListGetTopRow(list_), 5);
  // The find moves the selection to row 30 but does not scroll, so the top row stays at 5. The
  // failed select that follows leaves that selection alone, as the last check shows.
  EXPECT_EQ(DynaListFindById(list_, 30), 30);
  EXPECT_EQ(DynaListGetTopRow(list_), 5);
  EXPECT_EQ(DynaListSelectById(list_, 77), -1);
  EXPECT_EQ(DynaListGetSel(list_), 30);
}

namespace {
// The order a bubble sort by the column leaves, the reference the list's sort must equal.
std::vector<MemHandle> BubbleOrder(MemHandle list, int16_t column) {
  // Only this copy of the handles is reordered; the list keeps its own order.
  std::vector<MemHandle> rows;
  for (int16_t i = 0; i < DynaListGetCount(list); ++i)
    rows.push_back(DynaListGetRow(list, i));
  for (size_t n = rows.size(); n > 1; --n) {
    bool swapped = false;
    for (size_t j = 1; j < n; ++j)
      if (DynaListCompareRows(list, rows[j - 1], rows[j], column) > 0) {
        std::swap(rows[j - 1], rows[j]);
        swapped = true;
      }
    if (!swapped) break;
  }
  return rows;
}
} // namespace

TEST_F(GridList, SortingOrdersAsTheBubbleSortDoesForEveryColumnKind) {
  Open(1); // Rf, Rd, Rp, Tx, Hx
  // The fixed seed produces the same rows on every run. Few distinct words, years and types among
  // 300 rows guarantee many ties, which is where an unstable sort would differ.
  std::mt19937 random(7);
  const char* words[] = {"smith", "Smith", "adams", "", "Baker", "baker", "zane"};
  for (int i = 0; i < 300; ++i) {
    MemHandle row = ItemNew(1, i);
    SetShort(row, 0, static_cast<int16_t>(random() % 5));
    if (random() % 4) {
      DateEntry d{};
      d.value = DateMake(1, 1, static_cast<int16_t>(1700 + random() % 5), 0);
      ItemSetDate(row, 1, &d);
    } else {
      ItemSetPart(row, 1, 0, nullptr); // no date: value 0
    }
    const char* w = words[random() % 7];
    ItemSetPart(row, 2, static_cast<int16_t>(std::strlen(w) + 1), w);
    if (i % 9) ItemSetPart(row, 3, static_cast<int16_t>(std::strlen(w) + 1), w); // some lack it
    DynaListInsertRow(list_, row, -1);
  }
  // No row sets part 4, and 9 lies beyond this kind's five columns, so both must be handled
  // without data. Each pass starts from the order the previous column left.
  for (int16_t column : {0, 1, 2, 3, 4, 9}) {
    // The reference has to be taken before the sort, because it starts from the list's current
    // order.
    std::vector<MemHandle> expected = BubbleOrder(list_, column);
    DynaListSort(list_, column);
    for (int16_t i = 0; i < DynaListGetCount(list_); ++i)
      ASSERT_EQ(DynaListGetRow(list_, i), expected[i]) << "column " << column << " row " << i;
  }
  // Field names compare equal: sorting by them keeps the order.
  std::vector<MemHandle> before = BubbleOrder(list_, 2);
  DynaListSort(list_, 2);
  DynaListSort(list_, 0);
  for (int16_t i = 0; i < DynaListGetCount(list_); ++i)
    EXPECT_EQ(DynaListGetRow(list_, i), before[i]);
}

TEST_F(GridList, DatesSortByTheirValueWhateverTheirText) {
  Open(26); // Rd, Rp, Tx, Hx
  DateEntry a{}, b{}, c{};
  a.value = DateMake(5, 1, 1900, 0);
  b.value = DateMake(1, 1, 1850, 0);
  // The third entry gets whatever value the parser assigns to text that is not a date; the test
  // relies only on its sorting by that value.
  ASSERT_EQ(DateParseQuiet("sometime in spring", &c, 0, 1), 0); // a text date
  for (DateEntry* d : {&a, &b, &c}) {
    MemHandle row = ItemNew(1, static_cast<int32_t>(d->value & 0xFFFF));
    ItemSetDate(row, 0, d);
    DynaListInsertRow(list_, row, -1);
  }
  DynaListSort(list_, 0);
  std::vector<int32_t> values;
  for (int16_t i = 0; i < 3; ++i) {
    DateEntry d{};
    ItemGetDate(DynaListGetRow(list_, i), 0, &d);
    values.push_back(static_cast<int32_t>(d.value));
  }
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
}

TEST_F(GridList, ColumnWidthsTakeTheGrowthFromAWideEnoughNeighbour) {
  Open(1);
  // Passing one width sets column 0 alone. Growing it from 70 to 150 needs 80, which the 90 wide
  // neighbour can give, leaving it 10.
  int16_t w150 = 150;
  DynaListSetColWidths(list_, &w150, 1);
  int16_t got[4];
  DynaListGetColWidths(list_, got, 4);
  EXPECT_EQ(std::vector<int16_t>(got, got + 4), (std::vector<int16_t>{150, 10, 200, 3000}));
  int16_t back[2] = {70, 50};
  DynaListSetColWidths(list_, back, 2); // 70, 50: growth -40 from nobody
  DynaListGetColWidths(list_, got, 4);
  EXPECT_EQ(std::vector<int16_t>(got, got + 4), (std::vector<int16_t>{70, 50, 200, 3000}));
  DynaListSetColWidths(list_, &w150, 1); // the 50 is skipped, the 200 gives the 80
  DynaListGetColWidths(list_, got, 4);
  EXPECT_EQ(std::vector<int16_t>(got, got + 4), (std::vector<int16_t>{150, 50, 120, 3000}));
  // A width of 0 is ignored, so the column stays at 150.
  int16_t zero = 0;
  DynaListSetColWidths(list_, &zero, 1);
  DynaListGetColWidths(list_, got, 1);
  EXPECT_EQ(got[0], 150);
}

TEST_F(GridList, TheFirstColumnWidthIsKeptOnlyInItsRange) {
  Open(1);
  // Each of these values is ignored and the kind's own width of 70 stays.
  for (int16_t kept : {100, 525, 0}) {
    gItemListFirstColWidth = kept;
    DynaListKeepFirstColWidth(list_, 0);
    EXPECT_EQ(State().columns[0].width, 70) << kept;
  }
  gItemListFirstColWidth = 120;
  // With 0 the call applies the global to the list, and with 1, below, it stores the list's width
  // in the global. Applying 120 takes the growth of 50 from the second column, 90 to 40.
  DynaListKeepFirstColWidth(list_, 0);
  EXPECT_EQ(State().columns[0].width, 120);
  EXPECT_EQ(State().columns[1].width, 40);
  int16_t w = 200;
  DynaListSetColWidths(list_, &w, 1);
  DynaListKeepFirstColWidth(list_, 1);
  EXPECT_EQ(gItemListFirstColWidth, 200);
  // The global outlives this test, so it returns to 0, a value the list ignores.
  gItemListFirstColWidth = 0;
}

TEST_F(GridList, GeometryAnswersRowsColumnsAndRectangles) {
  Open(1);
  for (int i = 0; i < 3; ++i)
    DynaListInsertRow(list_, ItemNew(1, i), -1);
  DynaListState s = State();
  int32_t h = s.rowHeight, top = s.listRect.top;
  EXPECT_EQ(h, s.textHeight + 5 + 3);
  // Negative answers tell where a point missed: -4 left of the list, -1 above it, -2 below it, and
  // -3 inside it but under the last row.
  EXPECT_EQ(DynaListHitTestRow(list_, {s.listRect.left - 1, top + 2}), -4);
  EXPECT_EQ(DynaListHitTestRow(list_, {10, top - 1}), -1);
  EXPECT_EQ(DynaListHitTestRow(list_, {10, s.listRect.bottom + 2}), -2);
  EXPECT_EQ(DynaListHitTestRow(list_, {10, top + h + 1}), 1);
  EXPECT_EQ(DynaListHitTestRow(list_, {10, top + 3 * h + 1}), -3);
  // The pixel on a column's edge belongs to no column; the next one, at 71, is already in column
  // 1.
  EXPECT_EQ(DynaListHitTestCol(list_, {s.listRect.left + 70, top + 2}), -1); // on the edge
  EXPECT_EQ(DynaListHitTestCol(list_, {s.listRect.left + 71, top + 2}), 1);
  GdiRect r{};
  EXPECT_EQ(DynaListGetRowRect(list_, 1, &r), 0);
  // The rectangle starts one pixel inside the left and top lines, so row 1 spans top + h + 1 to
  // top + 2h.
  EXPECT_EQ(r.left, s.listRect.left + 1);
  EXPECT_EQ(r.top, top + h + 1);
  EXPECT_EQ(r.bottom, top + 2 * h);
  // 1 reports that there is no rectangle, for a row that does not exist and for a list with no
  // selection.
  EXPECT_EQ(DynaListGetRowRect(list_, 40, &r), 1);
  EXPECT_EQ(DynaListGetSelRect(list_, &r), 1);
  DynaListGetCellRect(list_, 0, 1, &r);
  EXPECT_EQ(r.left, s.listRect.left + 70 + 1);
  // Column 1 is 90 wide and starts at 70, so its cell runs from 71 to 159, one pixel inside each
  // edge.
  EXPECT_EQ(r.right, s.listRect.left + 70 + 90 - 1);
  // The control is exactly as high as the list, and the list ends at the scroll bar.
  WinRect client{};
  WinGetClientRect(Control(), &client);
  EXPECT_EQ(client.bottom, s.listRect.bottom);
  EXPECT_EQ(s.listRect.right, client.right - 18);
}
