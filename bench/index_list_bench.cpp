// People list speed with 10 and with 1,000,000 rows (entries cycling over 2,000 named people):
// a full paint, a one-line scroll and a page down by key. Only the visible
// rows are ever drawn, so both sizes should cost the same. Run by hand in a release build:
//   build/rel/bench_index_list_bench
#include "bench/bench_family.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/store.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "tools/id_list.h"
#include "tools/list_view.h"
#include "tools/name_index.h"
#include "ui/ctl_basics.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

constexpr int32_t kPeople = 2000;

intptr_t HostProc(WinHandle, uint32_t msg, WParam, LParam) {
  return msg == WM_INITDIALOG ? 1 : 0;
}

// The family file, made once for every run.
void OpenFamily() {
  static bool open = false;
  if (open) return;
  open = true;
  setenv("KW_BACKEND", "headless", 1);
  static const std::string folder = BenchTempFolder("kw-index-list-bench");
  PathSpec spec = BenchFileSpec(folder, "bench");
  StoreCreateFile(spec, 1280, "Bench");
  ListCreate(REC_PERSON, 100, 50);
  ListCreate(REC_FAMILY, 50, 25);
  ListCreate(REC_INDEX_SORT, 10, 1);
  RecBuffersAlloc();
  BenchAddPeople(kPeople, 0);
  IndexRebuild();
  CtlRegisterClasses();
  IndexListRegisterClass();
}

struct Host {
  WinHandle dlg = 0;
  MemHandle model = 0;
  explicit Host(int32_t rows) {
    OpenFamily();
    ResDlgTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_SETFONT | WS_VISIBLE;
    t.cx = 300, t.cy = 230;
    t.title = "Index";
    t.hasFont = true;
    t.pointSize = 8;
    t.faceName = "MS Sans Serif";
    ResDlgItem i;
    i.klass = INDEXLIST_CLASS;
    i.style = WS_CHILD | WS_VISIBLE;
    i.id = 100, i.x = 8, i.y = 8, i.cx = 280, i.cy = 200;
    t.items.push_back(i);
    dlg = DlgCreateIndirectParam(t, 0, HostProc, 0);
    model = ListViewCreate(dlg, 100, 77, 1, 1);
    ListViewSetColumn(model, 0, LISTVIEW_FIELD_NUMBER, 50, 0);
    ListViewSetColumn(model, 1, 0x7000 | TAG_LAST_NAME, 150, 6000);
    ListViewSetColumn(model, 2, 0x7000 | TAG_FIRST_NAME, 120, 0);
    ListViewSetColumn(model, 3, 0x3000 | 10, 90, 0); // birth date
    MemHandle list = IdListCreate(rows);
    for (int32_t r = 0; r < rows; ++r)
      IdListAppend(list, static_cast<uint32_t>(1 + r % kPeople));
    ListViewSetIdList(model, list);
    ListViewSetSelection(model, 0);
    WinUpdate(dlg);
  }
  ~Host() {
    ListViewDestroy(model);
    WinDestroy(dlg);
  }
  WinHandle Control() const { return WinGetItem(dlg, 100); }
};

void ListPaint(benchmark::State& state) {
  Host h(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    WinInvalidateRect(h.Control(), nullptr, false);
    WinUpdate(h.Control());
  }
}
BENCHMARK(ListPaint)->Arg(10)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void ListScrollLine(benchmark::State& state) {
  Host h(static_cast<int32_t>(state.range(0)));
  int32_t n = 0;
  for (auto _ : state) {
    // Down and back, so a short list moves as much as a long one.
    WinSendMessage(h.Control(), WM_VSCROLL, (n++ & 1) ? SB_LINEUP : SB_LINEDOWN, 0);
  }
}
BENCHMARK(ListScrollLine)->Arg(10)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void ListPageDownKey(benchmark::State& state) {
  Host h(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    WinSendMessage(h.Control(), WM_KEYDOWN, VK_NEXT, 0);
    state.PauseTiming();
    if (ListViewGetCount(h.model) > 0) {
      int32_t row = 0;
      ListViewGetSelection(h.model, nullptr, &row);
      if (row >= ListViewGetCount(h.model) - 1) WinSendMessage(h.Control(), WM_KEYDOWN, VK_HOME, 0);
    }
    state.ResumeTiming();
  }
}
BENCHMARK(ListPageDownKey)->Arg(10)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
