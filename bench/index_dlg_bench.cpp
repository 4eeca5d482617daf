// The Index dialog on a family file of 100,000 people: opening it (the dialog made from its
// template, initialised, listed and painted), typing a three-letter prefix into its list, and
// paging down through the list a hundred times. Run by hand in a release build:
//   build/rel/bench_index_dlg_bench
#include "bench/bench_family.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/store.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "tools/list_view.h"
#include "tools/list_view_internal.h"
#include "tools/name_index.h"
#include "tools/tools_dialogs.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

constexpr int32_t kPeople = 100000;

intptr_t HostProc(WinHandle, uint32_t msg, WParam, LParam) {
  return msg == WM_INITDIALOG ? 1 : 0;
}

void OpenFamily() {
  static bool open = false;
  if (open) return;
  open = true;
  setenv("KW_BACKEND", "headless", 1);
  static const std::string folder = BenchTempFolder("kw-index-dlg-bench");
  PathSpec spec = BenchFileSpec(folder, "bench");
  StoreCreateFile(spec, 1280, "Bench");
  ListCreate(REC_PERSON, 100, 50);
  ListCreate(REC_FAMILY, 50, 25);
  ListCreate(REC_INDEX_SORT, 10, 1);
  RecBuffersAlloc();
  StoreSetWriteThrough(0);
  std::vector<int32_t> ids = BenchAddPeople(kPeople, kPeople / 4);
  BenchLinkFamilies(ids, kPeople / 4);
  StoreSetWriteThrough(1);
  IndexRebuild();
  CtlRegisterClasses();
  IndexListRegisterClass();
}

// The Index as its shell opens it: the template, the initialisation and the first refresh.
WinHandle OpenIndex(int32_t* result) {
  WinHandle dlg = DlgCreateParam(146, 0, HostProc, 0);
  IndexDlgLogic(dlg, DLG_INIT, result, INDEX_MODE_GO);
  IndexDlgLogic(dlg, DLG_REFRESH, result, INDEX_MODE_GO);
  WinShow(dlg, SW_SHOW);
  WinUpdate(dlg);
  return dlg;
}
void CloseIndex(WinHandle dlg, int32_t* result) {
  IndexDlgLogic(dlg, DLG_DESTROY, result, INDEX_MODE_GO);
  WinDestroy(dlg);
}

void IndexOpen(benchmark::State& state) {
  OpenFamily();
  int32_t result = 0;
  for (auto _ : state) {
    WinHandle dlg = OpenIndex(&result);
    state.PauseTiming();
    CloseIndex(dlg, &result);
    state.ResumeTiming();
  }
}
BENCHMARK(IndexOpen)->Unit(benchmark::kMillisecond);

// One key into the list and the repaint it causes.
void Press(WinHandle list, int32_t vk) {
  WinSendMessage(list, WM_KEYDOWN, static_cast<WParam>(vk), 0);
  WinUpdate(list);
}

void IndexTypePrefix(benchmark::State& state) {
  OpenFamily();
  int32_t result = 0;
  WinHandle dlg = OpenIndex(&result);
  WinHandle list = DlgGetItem(dlg, 104);
  for (auto _ : state) {
    ListViewTestResetTyping();
    Press(list, VK_HOME);
    for (int32_t vk : {'S', 'M', 'I'})
      Press(list, vk);
  }
  state.counters["per key"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 4,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  CloseIndex(dlg, &result);
}
BENCHMARK(IndexTypePrefix)->Unit(benchmark::kMicrosecond);

void IndexPageDown100(benchmark::State& state) {
  OpenFamily();
  int32_t result = 0;
  WinHandle dlg = OpenIndex(&result);
  WinHandle list = DlgGetItem(dlg, 104);
  for (auto _ : state) {
    state.PauseTiming();
    Press(list, VK_HOME);
    state.ResumeTiming();
    for (int i = 0; i < 100; ++i)
      Press(list, VK_NEXT);
  }
  state.counters["per key"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 100,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  CloseIndex(dlg, &result);
}
BENCHMARK(IndexPageDown100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
