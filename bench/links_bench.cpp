// Cost of building and linking a large family file: 100,000 people with three events each in
// 30,000 families, then single link operations on that file and on a small one. Link
// operations read and write only the records they touch, so their cost must not grow with
// the file.
#include "bench/bench_family.h"
#include "core/list.h"
#include "core/path.h"
#include "core/person_links.h"
#include "core/person_names.h"
#include "core/person_queries.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <vector>

namespace {

struct BuiltFile {
  int32_t people = 0;
  int32_t families = 0;
  double buildSeconds = 0;
  double personSeconds = 0; // creating people with their names and events
  double linkSeconds = 0;   // creating families and linking children
};

// Makes current (building it on first use) a family file of `people` people: the first
// 2 x `families` are the couples' partners, the rest children spread over the families.
BuiltFile& Open(int32_t people, int32_t families) {
  static std::map<int32_t, BuiltFile> built;
  static int32_t current = 0;
  static std::map<int32_t, MemHandle> contextOf;
  if (current == people) return built[people];
  if (contextOf.count(people)) {
    StoreSwitchFile(contextOf[people]);
    current = people;
    return built[people];
  }
  BuiltFile& b = built[people];
  contextOf[people] = BenchBuildFile("kw_links_bench", [&] {
    auto t0 = std::chrono::steady_clock::now();
    std::vector<int32_t> ids = BenchAddPeople(people, families);
    auto t1 = std::chrono::steady_clock::now();
    BenchLinkFamilies(ids, families);
    auto t2 = std::chrono::steady_clock::now();
    b.personSeconds = std::chrono::duration<double>(t1 - t0).count();
    b.linkSeconds = std::chrono::duration<double>(t2 - t1).count();
  });
  b.people = people;
  b.families = families;
  b.buildSeconds = b.personSeconds + b.linkSeconds;
  current = people;
  return b;
}

int32_t FamiliesFor(int32_t people) {
  return people * 3 / 10;
}

// The file of the benchmark's first argument in people.
BuiltFile& OpenFor(const benchmark::State& state) {
  auto people = static_cast<int32_t>(state.range(0));
  return Open(people, FamiliesFor(people));
}

void BM_BuildFamilyFile(benchmark::State& state) {
  BuiltFile& b = OpenFor(state);
  for (auto _ : state)
    benchmark::DoNotOptimize(b.people);
  state.counters["build_s"] = b.buildSeconds;
  state.counters["person_us"] = 1e6 * b.personSeconds / b.people;
  state.counters["link_us"] = 1e6 * b.linkSeconds / (b.families + (b.people - 2 * b.families));
}

// One child linked and unlinked again: family and person records on both sides.
void BM_AddAndRemoveChild(benchmark::State& state) {
  BuiltFile& b = OpenFor(state);
  StoreSetWriteThrough(static_cast<int16_t>(state.range(1)));
  std::mt19937 rng(7);
  for (auto _ : state) {
    int32_t f = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(b.families));
    int32_t p = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(b.people));
    if (FamilyAddChild(f, p) >= 0) {
      FamilyRemoveChild(f, p);
      PersonRemoveParentFamily(p, f);
    }
  }
}

// A new family for a partner, then separated again (the partner keeps its own family).
void BM_NewFamilyAndUnlinkSpouse(benchmark::State& state) {
  BuiltFile& b = OpenFor(state);
  StoreSetWriteThrough(static_cast<int16_t>(state.range(1)));
  std::mt19937 rng(11);
  for (auto _ : state) {
    int32_t h = 1 + 2 * static_cast<int32_t>(rng() % static_cast<uint32_t>(b.families));
    int32_t f = FamilyNew(h, 0);
    FamilyUnlinkSpouse(h, f);
  }
}

void BM_PersonNames(benchmark::State& state) {
  BuiltFile& b = OpenFor(state);
  std::mt19937 rng(13);
  char out[COUPLE_TEXT_SIZE];
  for (auto _ : state) {
    int32_t f = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(b.families));
    FamilyCoupleNames(f, out, 1, 1);
    benchmark::DoNotOptimize(out[0]);
  }
}

void BM_PersonIsDeceased(benchmark::State& state) {
  BuiltFile& b = OpenFor(state);
  std::mt19937 rng(17);
  for (auto _ : state) {
    int32_t p = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(b.people));
    benchmark::DoNotOptimize(PersonIsDeceased(p));
  }
}

void BM_PersonNew(benchmark::State& state) {
  OpenFor(state);
  StoreSetWriteThrough(1);
  for (auto _ : state) {
    int32_t id = PersonNew(1);
    state.PauseTiming();
    ListDeleteRecord(REC_PERSON, id);
    state.ResumeTiming();
  }
}

// People made one by one in a batch (write-through off, as an import runs) until the file
// holds the argument's number: the cost of each new person must not grow with the file, so
// the last thousand cost what the first thousand did.
void BM_PersonNewBatch(benchmark::State& state) {
  auto people = static_cast<int32_t>(state.range(0));
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "kw_links_bench";
  std::filesystem::create_directories(folder);
  PathSpec spec;
  std::snprintf(spec.folder, sizeof spec.folder, "%s", folder.string().c_str());
  std::snprintf(spec.name, sizeof spec.name, "batch%d", people);
  std::snprintf(spec.ext, sizeof spec.ext, "kfw");
  MemHandle before = StoreSwitchFile(0);
  double first = 0, last = 0, all = 0;
  for (auto _ : state) {
    if (StoreCreateFile(spec, 1280, "Bench") != 0) std::abort();
    ListCreate(REC_PERSON, 100, 50);
    if (!gPersonRec) RecBuffersAlloc();
    StoreResetSettings();
    StoreSetWriteThrough(0);
    auto t0 = std::chrono::steady_clock::now();
    auto mark = t0; // where the last thousand begin
    for (int32_t i = 1; i <= people; ++i) {
      if (i == people - 999) mark = std::chrono::steady_clock::now();
      if (PersonNew(static_cast<int16_t>(i % 3)) != i) std::abort();
      if (i == 1000)
        first = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    auto t1 = std::chrono::steady_clock::now();
    last = std::chrono::duration<double>(t1 - mark).count();
    all = std::chrono::duration<double>(t1 - t0).count();
    StoreCloseFile();
  }
  StoreSwitchFile(before);
  state.counters["first_1000_us"] = 1e6 * first / 1000;
  state.counters["last_1000_us"] = 1e6 * last / 1000;
  state.counters["mean_us"] = 1e6 * all / people;
}

// Both file sizes, first with write-through off, then on.
void SizesAndWriteThrough(benchmark::internal::Benchmark* b) {
  for (int64_t writeThrough : {0, 1})
    for (int64_t people : {1000, 100000})
      b->Args({people, writeThrough});
}

} // namespace

BENCHMARK(BM_BuildFamilyFile)->Arg(1000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
// Second argument: write-through (each write flushed, as interactive changes run) on or off.
BENCHMARK(BM_AddAndRemoveChild)->Apply(SizesAndWriteThrough)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewFamilyAndUnlinkSpouse)->Apply(SizesAndWriteThrough)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PersonNames)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PersonIsDeceased)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PersonNew)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PersonNewBatch)->Arg(1000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
