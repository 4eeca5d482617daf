// Speed of the name index on a family file of 100,000 people (couples linked, so married
// names are looked up through the husbands): the full rebuild, loading the stored index,
// listing everyone in each sort order (with and without the order already built), merging
// an order after edits, and type-ahead lookups. Run by hand in a release build:
//   build/rel/bench_index_bench --benchmark_counters_tabular=true
#include "bench/bench_family.h"
#include "core/list.h"
#include "core/path.h"
#include "core/record_buffers.h"
#include "core/record_tags.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "tools/id_list.h"
#include "tools/name_index.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t kPeople = 100000;

const char* const kFirst[] = {"John",   "Mary",  "William", "Elizabeth", "James",  "Sarah",
                              "Thomas", "Anna",  "George",  "Margaret",  "Henry",  "Emma",
                              "Peter",  "Alice", "Jacob",   "Hannah",    "Samuel", "Martha"};

// Every person's name, for the baseline of sorting them in memory.
std::vector<std::string> gNames;

PathSpec BenchSpec() {
  static const std::string folder = BenchTempFolder("kw-index-bench");
  return BenchFileSpec(folder, "bench");
}

// About 8,000 distinct surnames, some with leading words, and numbered first names so that
// the text table holds tens of thousands of texts.
std::string Surname(std::mt19937& rng) {
  static const char* const stems[] = {"Smith", "Brown", "Miller", "Berg",  "Cruz",
                                      "Olsen", "Weber", "Novak",  "Rossi", "Kowal"};
  static const char* const lead[] = {"", "", "", "", "van der ", "de la ", "O'"};
  std::string s = lead[rng() % 7];
  s += stems[rng() % 10];
  s += std::to_string(rng() % 800);
  return s;
}

void WritePerson(int32_t id, const std::string& first, const std::string& last, int16_t sex,
                 int32_t family) {
  MemOwned rec(MemAlloc(256));
  RecClear(rec.get());
  std::string f = first, l = last;
  RecSetShort(rec.get(), TAG_SEX, sex);
  RecSetString(rec.get(), TAG_FIRST_NAME, f.data());
  RecSetString(rec.get(), TAG_LAST_NAME, l.data());
  if (family) RecSetLong(rec.get(), TAG_SPOUSES, family);
  ListReadRecord(REC_PERSON, 0, id);
  ListWriteRecord(REC_PERSON, rec.get());
}

void WriteFamily(int32_t id, int32_t husband, int32_t wife) {
  MemOwned rec(MemAlloc(64));
  RecClear(rec.get());
  RecSetLong(rec.get(), TAG_HUSBAND, husband);
  RecSetLong(rec.get(), TAG_WIFE, wife);
  ListReadRecord(REC_FAMILY, 0, id);
  ListWriteRecord(REC_FAMILY, rec.get());
}

// The file, open, with its index loaded; made once for all benchmarks.
void OpenBenchFile() {
  static bool open = false;
  if (open) return;
  open = true;
  PathSpec spec = BenchSpec();
  StoreCreateFile(spec, 1280, "Bench");
  ListCreate(REC_PERSON, 100, 50);
  ListCreate(REC_FAMILY, 50, 25);
  ListCreate(REC_INDEX_SORT, 10, 1);
  StoreSetWriteThrough(0);
  std::mt19937 rng(1);
  // Couples: 2k-1 the husband, 2k the wife (who takes his name as her married name).
  for (int32_t id = 1; id <= kPeople; ++id) {
    bool couple = (id + 1) / 2 % 3 != 0;
    int32_t family = couple ? (id + 1) / 2 : 0;
    std::string first = kFirst[rng() % 18];
    if (rng() % 4 == 0) first += " " + std::to_string(rng() % 3000);
    std::string last = Surname(rng);
    gNames.push_back(last + ", " + first);
    WritePerson(id, first, last, static_cast<int16_t>(id % 2 ? 1 : 2), family);
    if (couple && id % 2 == 0) WriteFamily(family, id - 1, id);
  }
  StoreSetWriteThrough(1);
  RecBuffersAlloc();
  IndexLoad();
}

// The rebuild against a std::sort of the same names in memory (its floor: the rebuild reads
// every person and sorts the texts).
void BM_Rebuild(benchmark::State& state) {
  OpenBenchFile();
  double rebuild = 0, sort = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> names = gNames;
    auto t = std::chrono::steady_clock::now();
    std::sort(names.begin(), names.end());
    sort += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    benchmark::DoNotOptimize(names.data());
    state.ResumeTiming();
    t = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(IndexRebuild());
    rebuild += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
  }
  IndexStats st{};
  IndexGetStats(&st);
  state.counters["people"] = st.entries;
  state.counters["texts"] = st.texts;
  state.counters["sort_ms"] = 1000 * sort / state.iterations();
  state.counters["rebuild_ms"] = 1000 * rebuild / state.iterations();
  state.counters["ratio"] = rebuild / sort;
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond);

void BM_LoadStored(benchmark::State& state) {
  OpenBenchFile();
  IndexSave();
  for (auto _ : state)
    IndexLoad();
}
BENCHMARK(BM_LoadStored)->Unit(benchmark::kMillisecond);

// A clean open of a file whose index is too long for one record (past about 262,000 people):
// the stored index is loaded, not rebuilt.
void BM_LoadStoredLarge(benchmark::State& state) {
  auto people = static_cast<int32_t>(state.range(0));
  OpenBenchFile();
  MemHandle bench = StoreSwitchFile(0);
  static const std::string folder = BenchTempFolder("kw-index-bench-large");
  PathSpec spec = BenchFileSpec(folder, "large");
  StoreCreateFile(spec, 1280, "Bench");
  ListCreate(REC_PERSON, 100, 50);
  ListCreate(REC_INDEX_SORT, 10, 1);
  StoreSetWriteThrough(0);
  std::mt19937 rng(3);
  for (int32_t id = 1; id <= people; ++id)
    WritePerson(id, kFirst[rng() % 18], Surname(rng), static_cast<int16_t>(1 + id % 2), 0);
  StoreSetWriteThrough(1);
  IndexLoad();
  IndexSave();
  for (auto _ : state)
    IndexLoad();
  IndexStats st{};
  IndexGetStats(&st);
  state.counters["people"] = st.entries;
  IndexFree();
  StoreCloseFile();
  StoreSwitchFile(bench);
  IndexLoad();
}
BENCHMARK(BM_LoadStoredLarge)->Arg(265000)->Unit(benchmark::kMillisecond);

// Everyone in one order, the order already built (what a list window pays).
void BM_ListAll(benchmark::State& state) {
  OpenBenchFile();
  int16_t kind = static_cast<int16_t>(state.range(0));
  IdListFree(IndexGetOrderedList(kind, 0, 0));
  for (auto _ : state) {
    MemHandle list = IndexGetOrderedList(kind, 0, 0);
    benchmark::DoNotOptimize(IdListGetCount(list));
    IdListFree(list);
  }
}
BENCHMARK(BM_ListAll)->DenseRange(1, 5)->DenseRange(7, 11)->Unit(benchmark::kMillisecond);

// The first use of an order after a rebuild: it is sorted from the entries.
void BM_BuildOrder(benchmark::State& state) {
  OpenBenchFile();
  int16_t kind = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    IndexRebuild();
    state.ResumeTiming();
    IdListFree(IndexGetOrderedList(kind, 0, 0));
  }
}
BENCHMARK(BM_BuildOrder)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(7)
    ->Arg(8)
    ->Arg(9)
    ->Unit(benchmark::kMillisecond);

// One edited person, then the list in name order: the order is merged, not sorted again.
void BM_EditThenList(benchmark::State& state) {
  OpenBenchFile();
  IdListFree(IndexGetOrderedList(INDEX_LAST_FIRST, 0, 0));
  int32_t id = 1;
  for (auto _ : state) {
    IndexUpdatePerson(id);
    id = id % kPeople + 7919;
    IdListFree(IndexGetOrderedList(INDEX_LAST_FIRST, 0, 0));
  }
}
BENCHMARK(BM_EditThenList)->Unit(benchmark::kMillisecond);

void BM_TypeAhead(benchmark::State& state) {
  OpenBenchFile();
  int16_t kind = static_cast<int16_t>(state.range(0));
  MemHandle list = IndexGetOrderedList(kind, 0, 0);
  const char* const typed[] = {"S",     "SM",     "SMITH4", "WEBER79", "ZZ",
                               "BERG1", "JOHN 2", "MARY",   "1",       "99999"};
  size_t i = 0;
  for (auto _ : state) {
    char text[16];
    std::snprintf(text, sizeof text, "%s", typed[i++ % 10]);
    benchmark::DoNotOptimize(IndexFindPrefix(list, text));
  }
  IdListFree(list);
}
BENCHMARK(BM_TypeAhead)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
