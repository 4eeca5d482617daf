// Speed of Save a Copy over family files of 10,000 and 100,000 people (30% in couples, the
// rest their children): the exact copy of the bytes and the compact copy record by record.
// Run by hand in a release build:
//   build/rel/bench_copy_file_bench
#include "bench/bench_family.h"
#include "core/store.h"
#include "exchange/copy_file.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

namespace {

void CopyBench(benchmark::State& state, int16_t kind) {
  setenv("KW_BACKEND", "headless", 1);
  const int32_t people = static_cast<int32_t>(state.range(0));
  const BenchFile& file = BenchOpenFamilyFile(people, "kw-copy-bench");
  PathSpec source = gFileCtx->path;
  std::string folder = source.folder;
  PathSpec target = BenchFileSpec(folder, "copy");
  for (auto _ : state) {
    if (CopyFileSaveCopy(target, source, kind) != 1) state.SkipWithError("copy failed");
  }
  state.counters["people"] = static_cast<double>(file.ids.size());
  state.counters["bytes"] = static_cast<double>(StoreGetFileSize());
}

void SaveExactCopy(benchmark::State& state) {
  CopyBench(state, COPY_KIND_EXACT);
}
void SaveCompactCopy(benchmark::State& state) {
  CopyBench(state, COPY_KIND_COMPACT);
}

BENCHMARK(SaveExactCopy)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveCompactCopy)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
