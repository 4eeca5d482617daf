// Cost of opening and closing the family file the user works on: a file of 100,000 people
// with three events each in 30,000 families is built once, then opened (every per-file state
// loaded) and closed (written back) repeatedly.
#include "bench/bench_family.h"
#include "core/family_file.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/store.h"
#include "core/tagged_record.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr int32_t PEOPLE = 100000;
constexpr int32_t FAMILIES = 30000;

PathSpec BuildFile() {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "kw_family_bench";
  std::filesystem::create_directories(folder);
  PathSpec spec;
  PathSplit(spec, (folder / "big.kfw").string().c_str());
  if (StoreNewFamilyFile(spec, 0) != 0 || StoreOpenFamilyFile(spec) != 0) std::abort();
  StoreSetWriteThrough(0);
  BenchLinkFamilies(BenchAddPeople(PEOPLE, FAMILIES), FAMILIES);
  StoreSetWriteThrough(1);
  StoreCloseFamilyFile();
  return spec;
}

void BM_OpenAndCloseFamilyFile(benchmark::State& state) {
  static PathSpec spec = BuildFile();
  for (auto _ : state) {
    if (StoreOpenFamilyFile(spec) != 0) std::abort();
    StoreCloseFamilyFile();
  }
  state.counters["file MB"] = FileGetSizeByPath(spec) / 1e6;
}

} // namespace

BENCHMARK(BM_OpenAndCloseFamilyFile)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
