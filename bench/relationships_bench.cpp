// Cost of computing relationships from one person over the bench family file of 10,000 and
// of 100,000 people (couples with children), the progress dialog shown as for the user. The
// reference person alternates between two children of different couples, so every run both
// clears the last run's codes and writes new ones. The walk reads only the relatives, but
// the codes left by an earlier computation may be anywhere, so every person is read once:
// the time should grow with the file and no faster. Run by hand in a release build:
//   build/rel/bench_relationships_bench --benchmark_counters_tabular=true
#include "bench/bench_family.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "tools/relationships.h"
#include "ui/ctl_basics.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>

namespace {

// Makes current the bench file of `people` people; answers two children of different couples.
std::pair<int32_t, int32_t> OpenBenchFile(int32_t people) {
  const BenchFile& f = BenchOpenFamilyFile(people, "kw_rel_bench");
  return {f.ids[static_cast<size_t>(2 * f.families)],
          f.ids[static_cast<size_t>(2 * f.families + 1)]};
}

void BM_RelCalculate(benchmark::State& state) {
  setenv("KW_BACKEND", "headless", 0);
  CtlRegisterClasses();
  auto [a, b] = OpenBenchFile(static_cast<int32_t>(state.range(0)));
  bool flip = false;
  for (auto _ : state) {
    if (RelCalculate(flip ? a : b) != 1) state.SkipWithError("the computation did not finish");
    flip = !flip;
  }
  state.counters["people"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_RelCalculate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
