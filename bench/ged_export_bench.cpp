// Speed of the GEDCOM export over a family file of 100,000 people (named, with a birth, death
// and burial each, an occupation, every tenth one a note, couples with children), written as
// GEDCOM 5.5 with sources. Run by hand in a release build:
//   build/rel/bench_ged_export_bench
#include "bench/bench_family.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/record_buffers.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "exchange/ged_analyze.h"
#include "exchange/ged_export.h"
#include "exchange/ged_import.h"
#include "exchange/ged_tag_map.h"
#include "platform/os_file.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

constexpr int32_t kPeople = 100000;

const std::string& Folder() {
  static const std::string folder = BenchTempFolder("kw-ged-export-bench");
  return folder;
}

void OpenFamily() {
  // Set once and never cleared, so a call after the import has closed the file does not open it
  // again.
  static bool open = false;
  if (open) return;
  open = true;
  setenv("KW_BACKEND", "headless", 1);
  PathSpec spec = BenchFileSpec(Folder(), "bench");
  StoreNewFamilyFile(spec, 1);
  StoreOpenFile(spec, 1);
  gFamilyFilePath = spec;
  RecBuffersAlloc();
  StoreResetSettings();
  FieldCatalogueBuild();
  // Write-through is off only while the people are added and filled in.
  StoreSetWriteThrough(0);
  std::vector<int32_t> ids = BenchAddPeople(kPeople, kPeople / 4);
  BenchLinkFamilies(ids, kPeople / 4);
  for (int32_t id : ids) {
    ListReadRecord(REC_PERSON, gPersonRec, id);
    RecSetFact(gPersonRec, 60, "Farmer and smith in the village");
    if (id % 10 == 0) {
      // The note's text is stored first, as the person keeps only its id.
      int32_t note = ListWriteText(REC_TEXT, 0,
                                   "A note about this person, the farm and the village, long "
                                   "enough to be cut once at eighty characters.\rA second "
                                   "paragraph.",
                                   0);
      RecSetNoteId(gPersonRec, 13, note);
    }
    // The fact and the note are only in the shared buffer until this writes them back.
    ListWriteRecord(REC_PERSON, gPersonRec);
  }
  StoreSetWriteThrough(1);
}

void GedExportEverybody(benchmark::State& state) {
  OpenFamily();
  PathSpec out;
  PathSplit(out, (Folder() + "/out.ged").c_str());
  int64_t bytes = 0;
  for (auto _ : state) {
    GedOutBuildTable();
    {
      // The inner block ends the lock before the export runs. The options are set on each pass
      // because the table is built anew and freed each time.
      MemLocked<GedExportHeader> h(gGedExportTable);
      h->options[GED_OPT_SOURCES] = 1;
      h->options[GED_OPT_DEST] = GED_DEST_55;
    }
    if (GedOutExportFile(out) != GED_OUT_DONE) state.SkipWithError("export failed");
    GedOutFreeTable();
    // Looking up the size is not part of the export, so the clock stops for it.
    state.PauseTiming();
    bytes = OsPathSize(Folder() + "/out.ged");
    state.ResumeTiming();
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(GedExportEverybody)->Unit(benchmark::kMillisecond)->Iterations(3);

// The exported file read back by the import into a new family file each time (analysis,
// record pass and link step).
void GedImportTheExport(benchmark::State& state) {
  OpenFamily();
  PathSpec out;
  PathSplit(out, (Folder() + "/out.ged").c_str());
  // When the export benchmark was filtered out there is no file yet, so one is written here, with
  // the options the table starts with.
  if (OsPathSize(Folder() + "/out.ged") <= 0) {
    GedOutBuildTable();
    GedOutExportFile(out);
    GedOutFreeTable();
  }
  // The big family file is closed along with its catalogue and buffers, because the loop opens
  // files of its own.
  FieldCatalogueFree();
  RecBuffersFree();
  StoreCloseFile();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The counter gives each pass a new name, fresh0 and then fresh1, so no import lands in a file
    // that already has people.
    PathSpec fresh = BenchFileSpec(Folder(), ("fresh" + std::to_string(n++)).c_str());
    StoreNewFamilyFile(fresh, 1);
    StoreOpenFile(fresh, 1);
    RecBuffersAlloc();
    FieldCatalogueBuild();
    state.ResumeTiming();
    GedInOpen(out);
    GedInAnalyze();
    GedInMatchTypes();
    GedInCreateTypes();
    // Built a second time so that the catalogue includes the types GedInCreateTypes has just
    // added, before the records are read.
    FieldCatalogueBuild();
    if (GedInImport() != 0) state.SkipWithError("import failed");
    GedInClose();
    // Counting the people and closing the file stay out of the time; the counter shows how many
    // the last import brought in.
    state.PauseTiming();
    int32_t people = 0;
    ListScan(REC_PERSON, nullptr, nullptr, &people, nullptr, nullptr, nullptr);
    state.counters["people"] = people;
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    state.ResumeTiming();
  }
}
BENCHMARK(GedImportTheExport)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
