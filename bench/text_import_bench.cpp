// Speed of the text import of a sheet of people (UTF-8, comma-separated with quoted fields):
// reading the file into its records, then storing every record as a new person with a
// family of its own into an empty family file with its name index loaded. Two sizes show
// whether the time grows in line with the records. Run by hand in a release build:
//   build/rel/bench_text_import_bench --benchmark_counters_tabular=true
#include "bench/bench_family.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/record_buffers.h"
#include "core/record_tags.h"
#include "core/services/name_index.h"
#include "core/store.h"
#include "exchange/text_import.h"
#include "platform/os_file.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

const std::string& Folder() {
  static const std::string folder = BenchTempFolder("kw-text-import-bench");
  return folder;
}

// First, last, sex, birth date, birth place, death date, occupation, note.
const std::string& SheetFile(int32_t people) {
  static std::map<int32_t, std::string> paths;
  std::string& path = paths[people];
  if (!path.empty()) return path;
  path = Folder() + "/people" + std::to_string(people) + ".csv";
  std::string text = "\xEF\xBB\xBF"
                     "First,Last,Sex,Born,Place,Died,Occupation,Note\r\n";
  char line[512];
  for (int32_t i = 1; i <= people; ++i) {
    std::snprintf(line, sizeof line,
                  "J\xC3\xB6rg%d,M\xC3\xBCller%d,%s,%d Mar %d,\"S\xC3\xA3o Paulo, Brasil\",%d,"
                  "Farmer and smith,\"A note about the farm, \"\"the old mill\"\" and the "
                  "village.\"\r\n",
                  i % 97, i % 89, i % 2 ? "M" : "F", 1 + i % 28, 1700 + i % 250, 1760 + i % 250);
    text += line;
  }
  FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  return path;
}

int16_t Code(ItemList list, const char* text) {
  char t[300];
  for (int16_t n = 1; n <= ItemListGetCount(list); ++n) {
    ItemListGetText(list, n, t, sizeof t);
    if (std::string(t) == text) return TextInFieldCode(n);
  }
  return 0;
}

// One import into a new family file; answers the people written, -1 when a step failed.
int32_t ImportOnce(const std::string& sheet, double* readSeconds, double* storeSeconds) {
  PathSpec family = BenchFileSpec(Folder(), "bench");
  if (StoreNewFamilyFile(family, 1) != 0 || StoreOpenFile(family, 1) != 0) return -1;
  RecBuffersAlloc();
  FieldCatalogueBuild();
  IndexLoad();
  ItemList list = TextInBuildFieldMenu();
  const int16_t codes[] = {Code(list, "First Name"),  Code(list, "Last Name"),
                           Code(list, "Sex"),         Code(list, "Birth Date"),
                           Code(list, "Birth Place"), Code(list, "Death Date"),
                           Code(list, "Occupation"),  Code(list, "Misc. Notes")};
  ItemListFree(list);
  PathSpec spec;
  PathSplit(spec, sheet.c_str());
  auto t0 = std::chrono::steady_clock::now();
  int32_t written = -1;
  if (TextInReadFile(spec, gTextImport) == 0) {
    auto t1 = std::chrono::steady_clock::now();
    TextInSetSkipped(gTextImport, 0, true); // the column titles
    int32_t first = 0;
    written = TextInImportRecords(gTextImport, codes, 8, true, &first);
    auto t2 = std::chrono::steady_clock::now();
    *readSeconds += std::chrono::duration<double>(t1 - t0).count();
    *storeSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  TextInFree(gTextImport);
  IndexFree();
  FieldCatalogueFree();
  RecBuffersFree();
  StoreCloseFile();
  return written;
}

void BM_TextImport(benchmark::State& state) {
  setenv("KW_BACKEND", "headless", 0);
  const int32_t people = static_cast<int32_t>(state.range(0));
  const std::string& sheet = SheetFile(people);
  double read = 0, store = 0;
  for (auto _ : state) {
    if (ImportOnce(sheet, &read, &store) != people) state.SkipWithError("import failed");
  }
  double n = static_cast<double>(state.iterations());
  state.counters["read_s"] = read / n;
  state.counters["store_s"] = store / n;
  state.counters["us_per_person"] = (read + store) / n / people * 1e6;
  state.counters["file_MB"] = static_cast<double>(OsPathSize(sheet)) / 1e6;
}
BENCHMARK(BM_TextImport)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
