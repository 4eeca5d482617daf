// Speed of the text export over family files of 50,000 and 100,000 people (named, with a birth,
// death and burial each, an occupation, every tenth one a two-paragraph note, couples with
// children): eight fields a person, comma separated, in last-name order. Run by hand in a
// release build:
//   build/rel/bench_text_export_bench
#include "bench/bench_family.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/record_buffers.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "exchange/text_export.h"
#include "platform/os_file.h"
#include "tools/name_index.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>

namespace {

struct Built {
  MemHandle context = 0;
  std::string folder;
};

// The family file of that many people made current (built on first use, kept for the run),
// with its name index and the fields chosen.
const Built& Open(int32_t people) {
  static std::map<int32_t, Built> built;
  Built& b = built[people];
  if (b.context) {
    IndexFree();
    StoreSwitchFile(b.context);
  } else {
    setenv("KW_BACKEND", "headless", 1);
    IndexFree();
    StoreSwitchFile(0);
    b.folder = BenchTempFolder("kw-text-export-bench");
    PathSpec spec = BenchFileSpec(b.folder, "bench");
    if (StoreNewFamilyFile(spec, 1) != 0 || StoreOpenFile(spec, 1) != 0) std::abort();
    gFamilyFilePath = spec;
    if (!gPersonRec) RecBuffersAlloc();
    StoreSetWriteThrough(0);
    std::vector<int32_t> ids = BenchAddPeople(people, people / 4);
    BenchLinkFamilies(ids, people / 4);
    for (int32_t id : ids) {
      ListReadRecord(REC_PERSON, gPersonRec, id);
      RecSetFact(gPersonRec, 60, "Farmer and smith in the village, \"the elder\"");
      if (id % 10 == 0)
        RecSetNoteId(gPersonRec, 13,
                     ListWriteText(REC_TEXT, 0,
                                   "A note about this person, the farm and the village.\rA "
                                   "second paragraph.",
                                   0));
      ListWriteRecord(REC_PERSON, gPersonRec);
    }
    const uint16_t codes[] = {0x8001,      0x7000 | 30, 0x7000 | 35, 0x3000 | 10,
                              0x4000 | 10, 0x3000 | 11, 0x2000 | 60, 0x6000 | 13};
    ListWriteText(REC_LAYOUT, TEXT_EXPORT_FIELDS_ITEM, reinterpret_cast<const char*>(codes),
                  sizeof codes);
    StoreSetWriteThrough(1);
    b.context = StoreSwitchFile(0);
    StoreSwitchFile(b.context);
  }
  StoreResetSettings();
  FieldCatalogueBuild();
  IndexRebuild();
  SettingsSetLong(FS_OFF_TEXT_EXPORT_COMMA, 1);
  SettingsSetShort(FS_OFF_TEXT_EXPORT_SORT, 1);
  return b;
}

void TextExportEverybody(benchmark::State& state) {
  const Built& b = Open(static_cast<int32_t>(state.range(0)));
  PathSpec out;
  PathSplit(out, (b.folder + "/out.txt").c_str());
  int64_t bytes = 0;
  for (auto _ : state) {
    if (TextOutExportFile(out) != TEXT_OUT_DONE) state.SkipWithError("export failed");
    state.PauseTiming();
    bytes = OsPathSize(b.folder + "/out.txt");
    state.ResumeTiming();
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["people/s"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsRate);
}
BENCHMARK(TextExportEverybody)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
