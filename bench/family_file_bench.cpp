// Cost of opening and closing the family file the user works on: a file of 100,000 people
// with three events each in 30,000 families is built once, then opened (every per-file state
// loaded) and closed (written back) repeatedly.
#include "core/family_file.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/store.h"
#include "core/tagged_record.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
  std::vector<int32_t> ids;
  ids.reserve(PEOPLE);
  for (int32_t i = 0; i < PEOPLE; ++i) {
    int32_t id = PersonNew(static_cast<int16_t>(i < 2 * FAMILIES ? 1 + i % 2 : 0));
    ListReadRecord(REC_PERSON, gPersonRec, id);
    std::string first = "Given", last = i % 2 ? "Smith" : "Jones";
    RecSetString(gPersonRec, TAG_FIRST_NAME, first.data());
    RecSetString(gPersonRec, TAG_LAST_NAME, last.data());
    const int16_t events[] = {10, 11, 21};
    for (int e = 0; e < 3; ++e) {
      DateEntry date{};
      date.value = DateMake(static_cast<int16_t>(1 + id % 12), static_cast<int16_t>(1 + id % 28),
                            static_cast<int16_t>(1700 + id % 250 + e * 40), 0, nullptr);
      RecSetEvent(gPersonRec, events[e], &date, "Somewhere, Someshire", nullptr);
    }
    ListReadRecord(REC_PERSON, 0, id);
    ListWriteRecord(REC_PERSON, gPersonRec);
    ids.push_back(id);
  }
  std::vector<int32_t> fams;
  for (int32_t f = 0; f < FAMILIES; ++f) fams.push_back(FamilyNew(ids[2 * f], ids[2 * f + 1]));
  for (int32_t i = 2 * FAMILIES; i < PEOPLE; ++i)
    FamilyAddChild(fams[static_cast<size_t>(i) % fams.size()], ids[static_cast<size_t>(i)]);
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
