// Speed of the block store on a large family file: writing 100,000 person-sized records,
// reading them back after a reopen, and the rebuild after an unclean close, measured against
// a plain sequential read of the same file. Run by hand:
//   build/bench/bench_store_bench --benchmark_counters_tabular=true
#include "bench/bench_family.h"
#include "core/list.h"
#include "core/path.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "platform/os_file.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRecords = 100000;

PathSpec BenchSpec() {
  static const std::string folder = BenchTempFolder("kw-store-bench");
  return BenchFileSpec(folder, "bench");
}

// About 300 bytes: a name, a few dates and places, a note reference.
MemHandle PersonRecord(int32_t n) {
  MemHandle rec = MemAlloc(512);
  RecClear(rec);
  char text[128];
  std::snprintf(text, sizeof text, "Person number %d of the benchmark family", n);
  RecSetString(rec, 100, text);
  for (int16_t tag = 200; tag < 205; ++tag) {
    std::snprintf(text, sizeof text, "Event %d at a place in the old country", tag);
    RecSetString(rec, tag, text);
  }
  RecSetLong(rec, 300, n);
  return rec;
}

void WriteFile() {
  PathSpec spec = BenchSpec();
  StoreCreateFile(spec, 1280, "Bench");
  ListCreate(REC_PERSON, 100, 50);
  StoreSetWriteThrough(0); // batch work, as an import runs
  for (int32_t n = 1; n <= kRecords; ++n) {
    MemOwned rec(PersonRecord(n));
    ListReadRecord(REC_PERSON, 0, n);
    ListWriteRecord(REC_PERSON, rec.get());
  }
  StoreSetWriteThrough(1);
  StoreCloseFile();
}

void EnsureFile() {
  static bool written = false;
  PathSpec spec = BenchSpec();
  if (!written && FileGetSizeByPath(spec) == 0) WriteFile();
  written = true;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// cat: the whole file in 1 MB reads.
double SequentialRead() {
  PathSpec spec = BenchSpec();
  auto t = std::chrono::steady_clock::now();
  OsFile f = OsFileOpen(PathGetFullName(spec), OS_ACCESS_READ, OS_SHARE_ALL, OS_OPEN_EXISTING);
  std::vector<char> buf(1 << 20);
  int64_t total = 0;
  for (int32_t r; (r = OsFileRead(f, buf.data(), static_cast<int32_t>(buf.size()))) > 0;)
    total += r;
  OsFileClose(f);
  benchmark::DoNotOptimize(total);
  return Seconds(t);
}

void SetOpenFlag() {
  PathSpec spec = BenchSpec();
  OsFile f = OsFileOpen(PathGetFullName(spec), OS_ACCESS_RW, OS_SHARE_NONE, OS_OPEN_EXISTING);
  int16_t one = 1;
  OsFileSeek(f, 18);
  OsFileWrite(f, &one, 2);
  OsFileClose(f);
}

void BM_WriteRecords(benchmark::State& state) {
  for (auto _ : state)
    WriteFile();
  PathSpec spec = BenchSpec();
  state.counters["file_MB"] = FileGetSizeByPath(spec) / 1e6;
  state.counters["records"] = kRecords;
  MemOwned rec(PersonRecord(kRecords));
  state.counters["record_bytes"] = RecGetLength(rec.get());
}

void BM_ReopenAndReadAll(benchmark::State& state) {
  EnsureFile();
  PathSpec spec = BenchSpec();
  MemOwned rec(MemAlloc(512));
  int32_t bad = 0;
  double read = 0, loop = 0, close = 0, seq = 0;
  for (auto _ : state) {
    state.PauseTiming();
    seq += SequentialRead();
    state.ResumeTiming();
    auto t = std::chrono::steady_clock::now();
    StoreOpenFile(spec, 1);
    auto r = std::chrono::steady_clock::now();
    for (int32_t n = 1; n <= kRecords; ++n)
      if (ListReadRecord(REC_PERSON, rec.get(), n) != 0) ++bad;
    loop += Seconds(r);
    auto c = std::chrono::steady_clock::now();
    StoreCloseFile();
    close += Seconds(c);
    read += Seconds(t);
  }
  // The open marks the file open and the close saves the lists and commits the file, each
  // flushed to the disk, which a plain read does not pay; read_ms is the walk over the records
  // alone.
  state.counters["unreadable"] = bad;
  state.counters["seq_read_ms"] = 1000 * seq / state.iterations();
  state.counters["read_ms"] = 1000 * loop / state.iterations();
  state.counters["close_ms"] = 1000 * close / state.iterations();
  state.counters["open_read_close_ms"] = 1000 * read / state.iterations();
  state.counters["ratio"] = read / seq;
  state.counters["read_ratio"] = loop / seq;
}

// The rebuild runs inside the open of a file whose open flag was left set.
void BM_RebuildAfterUncleanClose(benchmark::State& state) {
  EnsureFile();
  PathSpec spec = BenchSpec();
  double rebuild = 0, seq = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SetOpenFlag();
    seq += SequentialRead();
    state.ResumeTiming();
    auto t = std::chrono::steady_clock::now();
    StoreOpenFile(spec, 1);
    rebuild += Seconds(t);
    state.PauseTiming();
    StoreCloseFile();
    state.ResumeTiming();
  }
  state.counters["seq_read_ms"] = 1000 * seq / state.iterations();
  state.counters["rebuild_ms"] = 1000 * rebuild / state.iterations();
  state.counters["ratio"] = rebuild / seq;
}

} // namespace

BENCHMARK(BM_WriteRecords)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReopenAndReadAll)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildAfterUncleanClose)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
