// Speed of a report's endings on a family file of 100,000 people and 500 sources: writing
// the name index of a report that mentions everyone (sorting included), and numbering 10,000
// citations and writing their endnotes. Both go to a plain-text file. Run by hand in a
// release build:
//   build/rel/bench_report_bench --benchmark_counters_tabular=true
#include "bench/bench_family.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/file.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "editing/definitions.h"
#include "editing/sources.h"
#include "output/out_emit.h"
#include "output/report_job.h"
#include "output/services/citations.h"
#include "reports/report_cite.h"
#include "reports/report_index.h"
#include "reports/report_options.h"
#include "tools/name_index.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t kPeople = 100000;
constexpr int32_t kSources = 500;
constexpr int32_t kCitations = 10000;

std::vector<int32_t> gSources;

void WritePerson(int32_t id, const std::string& first, const std::string& last) {
  MemOwned rec(MemAlloc(256));
  RecClear(rec.get());
  std::string f = first, l = last;
  RecSetShort(rec.get(), TAG_SEX, static_cast<int16_t>(1 + id % 2));
  RecSetString(rec.get(), TAG_FIRST_NAME, f.data());
  RecSetString(rec.get(), TAG_LAST_NAME, l.data());
  ListReadRecord(REC_PERSON, 0, id);
  ListWriteRecord(REC_PERSON, rec.get());
}

int16_t SourceField(const char* tag) {
  int16_t kind = DEF_SOURCE_FIELD;
  return FieldFindByTag(&kind, tag);
}

void OpenBenchFile() {
  static bool open = false;
  if (open) return;
  open = true;
  static const std::string folder = BenchTempFolder("kw-report-bench");
  PathSpec spec = BenchFileSpec(folder, "bench");
  StoreNewFamilyFile(spec, 1);
  StoreOpenFile(spec, 1);
  RecBuffersAlloc();
  StoreResetSettings();
  FieldCatalogueBuild();
  StoreSetWriteThrough(0);
  std::mt19937 rng(1);
  static const char* const stems[] = {"Smith", "Brown", "Miller", "Berg", "Cruz", "Olsen"};
  for (int32_t id = 1; id <= kPeople; ++id)
    WritePerson(id, "Given " + std::to_string(rng() % 3000),
                std::string(stems[rng() % 6]) + std::to_string(rng() % 800));
  int16_t author = SourceField("AUTH"), title = SourceField("TITL");
  for (int32_t s = 0; s < kSources; ++s) {
    int32_t id = SourceCreate(SOURCE_TYPE_FREE_FORM);
    ListReadRecord(REC_SOURCE, gPersonRec2, id);
    int16_t tag = SOURCE_TAG_FIELDS;
    for (auto [field, text] :
         {std::pair<int16_t, std::string>{author, "Author " + std::to_string(s)},
          {title, "Title of source " + std::to_string(s)}}) {
      MemOwned item(ItemNew(1, 0));
      ItemSetPart(item.get(), 0, 2, &field);
      ItemSetPart(item.get(), 1, static_cast<int16_t>(text.size() + 1), text.c_str());
      RecPutItem(gPersonRec2, tag++, item.get());
    }
    ListWriteRecord(REC_SOURCE, gPersonRec2);
    gSources.push_back(id);
  }
  StoreSetWriteThrough(1);
  IndexLoad();
  IndexGetOrderedList(INDEX_LAST_FIRST, INDEX_SEX_ALL, 0); // the stored order, as a session has it
}

// The report's text file, opened for one iteration.
struct TextOutput {
  explicit TextOutput(const char* name) {
    static const std::string folder = BenchTempFolder("kw-report-out");
    PathSplit(spec, (folder + "/" + name).c_str());
    gOutFile = FileCreate(spec);
    gOutDest = OUT_TEXT_FILE;
  }
  ~TextOutput() {
    OutEmitFlush();
    FileClose(gOutFile);
    gOutFile = FILE_INVALID;
    gOutDest = OUT_NONE;
  }
  PathSpec spec;
};

void BM_NameIndex(benchmark::State& state) {
  OpenBenchFile();
  std::mt19937 rng(2);
  std::vector<int32_t> order(kPeople);
  for (int32_t i = 0; i < kPeople; ++i)
    order[static_cast<size_t>(i)] = i + 1;
  std::shuffle(order.begin(), order.end(), rng);
  for (auto _ : state) {
    state.PauseTiming();
    ReportCreateIndex();
    state.ResumeTiming();
    for (int32_t id : order)
      ReportAddIndexEntry(id, 0, 4, &id);
    TextOutput out("index.txt");
    benchmark::DoNotOptimize(ReportWriteNameIndex(0));
    state.PauseTiming();
    ReportFreeIndex();
    state.ResumeTiming();
  }
  state.counters["entries"] = kPeople;
}
BENCHMARK(BM_NameIndex)->Unit(benchmark::kMillisecond);

// The sort alone (reading the name order, ordering the entries, sharing the web pages).
void BM_SortIndex(benchmark::State& state) {
  OpenBenchFile();
  std::mt19937 rng(2);
  ReportCreateIndex();
  for (int32_t i = 0; i < kPeople; ++i) {
    int32_t id = static_cast<int32_t>(1 + rng() % kPeople);
    ReportAddIndexEntry(id, 0, 4, &id);
  }
  SettingsSetShort(RIDX_OPT_PER_PAGE, 50);
  gOutDest = OUT_WEB_FOLDER;
  for (auto _ : state)
    ReportSortIndex();
  gOutDest = OUT_NONE;
  SettingsSetShort(RIDX_OPT_PER_PAGE, 0);
  ReportFreeIndex();
  state.counters["entries"] = kPeople;
}
BENCHMARK(BM_SortIndex)->Unit(benchmark::kMillisecond);

void BM_Endnotes(benchmark::State& state) {
  OpenBenchFile();
  SettingsSetLong(CITE_OPT_ENDNOTES, 1);
  SettingsSetLong(CITE_OPT_DETAIL, CITE_DETAIL_WITH_ENDNOTES);
  SettingsSetLong(CITE_OPT_IBIDS, 1);
  std::mt19937 rng(3);
  std::vector<std::pair<int32_t, std::string>> citations;
  for (int32_t i = 0; i < kCitations; ++i)
    citations.push_back({gSources[rng() % kSources], "page " + std::to_string(i)});
  for (auto _ : state) {
    CiteNumCreate();
    TextOutput out("endnotes.txt");
    char marker[CITE_MARKER_SIZE];
    for (auto& [source, detail] : citations)
      benchmark::DoNotOptimize(CiteNumGetMarker(source, detail.c_str(), marker));
    benchmark::DoNotOptimize(ReportWriteEndnotes(1, 1, 0));
    CiteNumFree();
  }
  state.counters["citations"] = kCitations;
}
BENCHMARK(BM_Endnotes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
