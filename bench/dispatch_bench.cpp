// Cost of moving the family card by keys through the dispatcher: Shift+PgUp to the next
// family and PgUp to the next person's family, each rebuilding the card's couple, in files of
// 1,000 and 100,000 people. A move reads only what the card shows, so it must not grow with
// the file.
#include "bench/bench_family.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "shell/card_couple.h"
#include "shell/card_elements.h"
#include "shell/card_layout.h"
#include "shell/dispatch.h"
#include "shell/nav_history.h"

#include <benchmark/benchmark.h>

namespace {

// A thousand key presses per iteration, so one iteration's time in ms is the cost of a move
// in us.
void Walk(benchmark::State& state, int16_t key) {
  BenchOpenFamilyFile(static_cast<int32_t>(state.range(0)), "kw_dispatch_bench");
  if (!gCardElements) CardCreateElements();
  if (!gFamilyHistory) NavCreateHistories();
  if (!gCardWnd) {
    DlgRegisterClasses();
    gCardWnd = WinCreate(0, "STATIC", "card", WS_POPUP, 0, 0, 640, 420, 0, 0, 0);
  }
  if (!gCardWnd) {
    state.SkipWithError("no card window");
    return;
  }
  CardLayoutElements(WinRect{0, 0, 640, 420}, 480);
  CardBuildCouple(&gCurrentCouple, 1, 0);
  // One move before the timing shows the key moves the card at all; checking where the walk
  // ends would not, since whole rounds through the families come back to the start.
  int32_t start = gCurrentCouple.familyId;
  CmdDispatch(key, 0);
  if (gCurrentCouple.familyId == start && key == 650) {
    state.SkipWithError("the card did not move");
    return;
  }
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i)
      CmdDispatch(key, 0);
    benchmark::DoNotOptimize(gCurrentCouple.familyId);
  }
  if (gCurrentCouple.empty) state.SkipWithError("the card lost its family");
}

void BM_DispatchNextFamilyThousandMoves(benchmark::State& state) {
  Walk(state, 650); // Shift+PgUp
}
void BM_DispatchPersonWalkThousandMoves(benchmark::State& state) {
  Walk(state, 654); // PgUp
}
BENCHMARK(BM_DispatchNextFamilyThousandMoves)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DispatchPersonWalkThousandMoves)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
