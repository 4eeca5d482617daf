// Grid list speed with 10,000 rows of the Children page's list: filling, sorting by each kind
// of column, scrolling one page and repainting.
#include "core/date_value.h"
#include "core/item_block.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/dynalist.h"
#include "ui/dynalist_state.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Times a grid control on a dialog built in memory, with no display needed. Host makes the dialog
// and ties a list to its control 100; Fill then clears that list and inserts 10,000 rows made by
// ChildRow. Each benchmark makes its own Host, so no list state passes from one to the next, and
// the fixed random seed gives them all the same rows. Scrolling and repainting go through the
// control's window, while filling and sorting call the list directly.
constexpr int kRows = 10000;

intptr_t HostProc(WinHandle, uint32_t msg, WParam, LParam) {
  return msg == WM_INITDIALOG ? 1 : 0;
}

struct Host {
  WinHandle dlg = 0;
  MemHandle list = 0;
  Host() {
    setenv("KW_BACKEND", "headless", 1);
    CtlRegisterClasses();
    ResDlgTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_SETFONT | WS_VISIBLE;
    t.cx = 420, t.cy = 200;
    t.title = "Children";
    t.hasFont = true;
    t.pointSize = 8;
    t.faceName = "MS Sans Serif";
    ResDlgItem i;
    i.klass = "DYNALIST";
    i.style = WS_CHILD | WS_VISIBLE;
    i.id = 100, i.x = 4, i.y = 4, i.cx = 410, i.cy = 190;
    t.items.push_back(i);
    dlg = DlgCreateIndirectParam(t, 0, HostProc, 0);
    list = DynaListCreate(dlg, 100, 12, 0);
  }
  // The list goes first, while the dialog it was created on still exists.
  ~Host() {
    DynaListDestroy(list);
    WinDestroy(dlg);
  }
};

MemHandle ChildRow(std::mt19937& random, int32_t id) {
  static const char* given[] = {"Mary", "John", "eliza", "George", "ann", "Thomas", "Sarah"};
  static const char* surname[] = {"Whitfield", "smith", "Jones", "Barrington", "adams"};
  MemHandle row = ItemNew(1, id);
  const char* g = given[random() % 7];
  const char* s = surname[random() % 5];
  // The stored length counts the terminating zero, so "Mary" goes in as 5 bytes.
  ItemSetPart(row, 0, static_cast<int16_t>(std::strlen(g) + 1), g);
  ItemSetPart(row, 1, static_cast<int16_t>(std::strlen(s) + 1), s);
  DateEntry born{};
  born.value =
      DateMake(static_cast<int16_t>(1 + random() % 12), static_cast<int16_t>(1 + random() % 28),
               static_cast<int16_t>(1700 + random() % 300), 0);
  ItemSetDate(row, 2, &born);
  ItemSetDate(row, 3, &born);
  // One value from 0 to 2 fills all three popup columns, as a two-byte part each.
  int16_t v = static_cast<int16_t>(random() % 3);
  ItemSetPart(row, 4, 2, &v);
  ItemSetPart(row, 5, 2, &v);
  ItemSetPart(row, 6, 2, &v);
  ItemSetPart(row, 7, 4, &id);
  return row;
}

void Fill(Host& h) {
  std::mt19937 random(1);
  // Clearing first lets GridFill call this repeatedly on one list; from its second iteration on,
  // the time includes emptying 10,000 rows.
  DynaListClear(h.list);
  for (int i = 0; i < kRows; ++i)
    DynaListInsertRow(h.list, ChildRow(random, i), -1);
  DynaListRefresh(h.list, -1);
}

void GridFill(benchmark::State& state) {
  Host h;
  for (auto _ : state)
    Fill(h);
}
BENCHMARK(GridFill)->Unit(benchmark::kMillisecond);

// Column 0 texts, 2 dates, 4 popups (compare equal). Each run starts from the filled order.
void GridSort(benchmark::State& state) {
  Host h;
  Fill(h);
  std::vector<MemHandle> filled(kRows);
  // Copies the row handles out of the list or back into it. Only the order is saved, not the rows,
  // so no row may be freed or added between the two calls. The lock ends with the call, before the
  // sort starts.
  auto order = [&](bool save) {
    DynaListLock s(h.list);
    // Row by row through the accessor: the optimiser cannot see that the rows follow the
    // state in its block, and would call a block copy out of bounds.
    for (int i = 0; i < kRows; ++i) {
      if (save)
        filled[static_cast<size_t>(i)] = s->Rows()[i];
      else
        s->Rows()[i] = filled[static_cast<size_t>(i)];
    }
  };
  order(true);
  int16_t column = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    // Without this, every iteration after the first would sort rows that are already in order.
    order(false);
    state.ResumeTiming();
    DynaListSort(h.list, column);
  }
}
BENCHMARK(GridSort)->Arg(0)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void GridScrollPage(benchmark::State& state) {
  Host h;
  Fill(h);
  WinHandle control = WinGetItem(h.dlg, 100);
  WinUpdate(h.dlg);
  for (auto _ : state) {
    WinSendMessage(control, WM_VSCROLL, SB_PAGEDOWN, 0);
    // Near the end the list jumps back to the top, here from row 9,960 on, so that paging down
    // does not get stuck at the bottom and time a scroll that moves nothing.
    if (DynaListGetTopRow(h.list) >= kRows - 40) DynaListSetTopRow(h.list, 0);
  }
}
BENCHMARK(GridScrollPage)->Unit(benchmark::kMillisecond);

void GridRepaint(benchmark::State& state) {
  Host h;
  Fill(h);
  DynaListSetSel(h.list, 3);
  WinHandle control = WinGetItem(h.dlg, 100);
  for (auto _ : state) {
    // The null rectangle marks the whole control, and the update paints it at once instead of
    // waiting for the message loop.
    WinInvalidateRect(control, nullptr, false);
    WinUpdate(control);
  }
}
BENCHMARK(GridRepaint)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
