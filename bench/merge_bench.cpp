// Speed of File > Import Family File: the bench family file (named people with three events
// each, 30% of them in couples, the rest their children) merged whole into a new empty family
// file, at two sizes to show the cost grows in line with the people. Run by hand in a release
// build:
//   build/rel/bench_merge_bench
#include "bench/bench_family.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/record_buffers.h"
#include "core/services/definitions.h"
#include "core/store.h"
#include "exchange/family_merge.h"
#include "platform/os_file.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

namespace {

const std::string& Folder() {
  static const std::string folder = BenchTempFolder("kw-merge-bench");
  return folder;
}

// The bench file with the program's definitions, so the events find theirs by name.
void WithDefinitions(const BenchFile&) {
  DefCreateDefaults();
}

void MergeEverybody(benchmark::State& state) {
  setenv("KW_BACKEND", "headless", 1);
  int32_t people = static_cast<int32_t>(state.range(0));
  MemHandle other = BenchOpenFamilyFile(people, "kw-merge-source", WithDefinitions).context;
  StoreSwitchFile(0);
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PathSpec spec = BenchFileSpec(Folder(), ("empty" + std::to_string(n++)).c_str());
    if (StoreNewFamilyFile(spec, 1) != 0 || StoreOpenFile(spec, 1) != 0) std::abort();
    MemHandle current = StoreSwitchFile(0);
    StoreSwitchFile(current);
    FieldCatalogueBuild();
    state.ResumeTiming();
    if (MergeRun(current, other, MergeOptions{}) != 1) std::abort();
    state.PauseTiming();
    StoreCloseFile();
    OsFileDelete(PathGetFullName(spec));
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * people);
}
BENCHMARK(MergeEverybody)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
