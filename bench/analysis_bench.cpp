// Speed of the analysis tools on family files of 10,000 and 100,000 people in married couples
// with children (three events each, at one place): the Statistics scan (every person, the
// first spouse family and its first child read for the ages) and the place list of births,
// deaths, burials and marriages, and Replace putting a new place text in every event of the
// file (each person written). The time per person should stay flat. Run by hand in a
// release build:
//   build/rel/bench_analysis_bench
#include "bench/bench_family.h"
#include "core/item_block.h"
#include "core/services/messages.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "tools/id_list.h"
#include "tools/places.h"
#include "tools/replace.h"
#include "tools/statistics.h"
#include "ui/ctl_basics.h"

#include <benchmark/benchmark.h>
#include <map>

namespace {

// Gives each couple of the bench file a marriage on a date of its own.
void DateMarriages(const BenchFile& file) {
  for (int32_t f = 1; f <= file.families; ++f) {
    ListReadRecord(REC_FAMILY, gFamilyRec, f);
    int16_t status = 0;
    MemOwned item(FamilyRecLoadCoupleItem(gFamilyRec, 0, &status));
    DateEntry married{DateMake(5, 1, static_cast<int16_t>(1725 + f % 250), 0), {}};
    ItemSetDate(item.get(), 0, &married);
    FamilyRecPutCoupleItem(gFamilyRec, 0, COUPLE_STATUS_MARRIAGE, item.get());
    ListWriteRecord(REC_FAMILY, gFamilyRec);
  }
}

// Makes current (building it on first use) a file of `people` people, three in ten in couples
// married on a date of their own, the others their children.
void OpenFamilyFile(int32_t people) {
  BenchOpenFamilyFile(people, "kw_stats_bench", DateMarriages);
}

void BM_StatisticsScan(benchmark::State& state) {
  CtlRegisterClasses();
  auto people = static_cast<int32_t>(state.range(0));
  OpenFamilyFile(people);
  StatsTable table;
  for (auto _ : state) {
    StatsScan(table, 0);
    benchmark::DoNotOptimize(table);
  }
  state.SetItemsProcessed(state.iterations() * people); // people per second
}
BENCHMARK(BM_StatisticsScan)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PlacesBuildList(benchmark::State& state) {
  CtlRegisterClasses();
  auto people = static_cast<int32_t>(state.range(0));
  OpenFamilyFile(people);
  const std::vector<int16_t> kinds = {10, 11, 21, PLACES_MARRIAGE};
  for (auto _ : state) {
    MemHandle list = PlacesBuildListOf(kinds, 0);
    benchmark::DoNotOptimize(list);
    IdListFree(list);
  }
  state.SetItemsProcessed(state.iterations() * people);
}
BENCHMARK(BM_PlacesBuildList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Every person's three places change, so every person is written; the runs go back and forth
// between two spellings, and the messages are answered at once.
void BM_ReplaceRun(benchmark::State& state) {
  CtlRegisterClasses();
  MsgBoxTestReset(1);
  auto people = static_cast<int32_t>(state.range(0));
  OpenFamilyFile(people);
  const ReplaceSpec there{"Somewhere", "Elsewhere", true}, back{"Elsewhere", "Somewhere", true};
  // Which spelling the file holds now: it is kept from one run of the benchmark to the next,
  // so that no run replaces a text the file no longer holds.
  static std::map<int32_t, bool> holdsSomewhere;
  bool& forth = holdsSomewhere.try_emplace(people, true).first->second;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReplaceRun(forth ? there : back, false));
    forth = !forth;
  }
  state.SetItemsProcessed(state.iterations() * people);
}
BENCHMARK(BM_ReplaceRun)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A text found nowhere: every person and family read and searched, nothing written.
void BM_ReplaceRunNothingFound(benchmark::State& state) {
  CtlRegisterClasses();
  MsgBoxTestReset(1);
  auto people = static_cast<int32_t>(state.range(0));
  OpenFamilyFile(people);
  const ReplaceSpec spec{"Nowhere", "Anywhere", false};
  for (auto _ : state)
    benchmark::DoNotOptimize(ReplaceRun(spec, false));
  state.SetItemsProcessed(state.iterations() * people);
}
BENCHMARK(BM_ReplaceRunNothingFound)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
