// Find Anything's "Contains" on Any Field over the bench family file of 10,000 and of
// 100,000 people: every name, every event's date, place and memo, every fact and note of
// every person is compared (one person at the end holds the text, so the search never stops
// early and always ends with a list). The time per person should stay the same as the file
// grows. Run by hand in a release build:
//   build/rel/bench_find_anything_bench --benchmark_counters_tabular=true
#include "bench/bench_family.h"
#include "tools/find_anything.h"
#include "tools/id_list.h"
#include "ui/ctl_basics.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

// The bench file with its last person renamed "Needle", made current.
void OpenWithNeedle(int32_t people) {
  const BenchFile& f = BenchOpenFamilyFile(people, "kw_find_bench");
  ListReadRecord(REC_PERSON, gPersonRec, f.ids.back());
  char needle[] = "Needle";
  RecSetString(gPersonRec, TAG_LAST_NAME, needle);
  ListWriteRecord(REC_PERSON, gPersonRec);
}

void Run(benchmark::State& state, int16_t field, int16_t op) {
  setenv("KW_BACKEND", "headless", 0);
  CtlRegisterClasses();
  auto people = static_cast<int32_t>(state.range(0));
  OpenWithNeedle(people);
  std::array<FindCriterion, FIND_ROWS> rows{};
  rows[0].field = field;
  rows[0].op = op;
  std::snprintf(rows[0].value, sizeof rows[0].value, "needle");
  rows[0].used = 1;
  for (auto _ : state) {
    MemHandle list = FindRunSearch(rows, 0);
    if (!list || IdListGetCount(list) != 1) state.SkipWithError("the search did not find one");
    if (list) IdListFree(list);
  }
  state.counters["people"] = people;
  state.counters["per_person"] = benchmark::Counter(static_cast<double>(people),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

// Any field of a person (names, event dates, places and memos, facts, notes) contains it.
void BM_FindAnythingContains(benchmark::State& state) {
  Run(state, static_cast<int16_t>(0x9002), FIND_OP_CONTAINS);
}
BENCHMARK(BM_FindAnythingContains)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// For comparison, the walk itself: the last name is it.
void BM_FindAnythingLastNameIs(benchmark::State& state) {
  Run(state, 0x7023, FIND_OP_IS);
}
BENCHMARK(BM_FindAnythingLastNameIs)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
