// Speed of the Family Group Sheets of every family of a family file of 10,000 people in 3,000
// families, written as a web site, with the reads of the family file they cost. Run by hand in
// a release build:
//   build/rel/bench_sheet_bench --benchmark_counters_tabular=true
#include "bench/bench_family.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "platform/dlg.h"
#include "platform/os_file.h"
#include "platform/win.h"
#include "reports/sheet_build.h"
#include "ui/ctl_basics.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>

namespace {

constexpr int32_t kPeople = 10000;
constexpr int32_t kFamilies = 3000;

std::string gFolder;

// Removed when the run ends, not between runs: files deleted just before others are made slow
// the making down on some file systems (see web_tree_bench.cpp).
void RemoveFolder() {
  std::filesystem::remove_all(gFolder);
}

double SystemSeconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(use.ru_stime.tv_usec);
}

std::string OpenBenchFile() {
  std::string folder = gFolder = BenchTempFolder("kw-sheet-bench");
  std::atexit(RemoveFolder);
  PathSpec spec = BenchFileSpec(folder, "sheets");
  StoreNewFamilyFile(spec, 1);
  StoreOpenFile(spec, 1);
  RecBuffersAlloc();
  StoreResetSettings();
  FieldCatalogueBuild();
  StoreSetWriteThrough(0);
  BenchLinkFamilies(BenchAddPeople(kPeople, kFamilies), kFamilies);
  StoreSetWriteThrough(1);
  return folder;
}

void BM_FamilyGroupSheetsOnTheWeb(benchmark::State& state) {
  setenv("KW_BACKEND", "headless", 0);
  DlgRegisterClasses();
  CtlRegisterClasses();
  static const std::string folder = OpenBenchFile();
  gOutMinFree = 0;
  ReportJobTemplate t = SheetJobGet(REPORT_FAMILY_GROUP);
  t.words[JOB_DEST] = OUT_WEB_FOLDER;
  t.words[JOB_WHO] = 5; // every family
  SheetJobPut(REPORT_FAMILY_GROUP, t);
  int64_t reads = 0;
  double systemSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    static int sites = 0;
    std::string reports = folder + "/Reports" + std::to_string(++sites);
    std::filesystem::create_directories(reports);
    std::snprintf(gReportFolder, sizeof gReportFolder, "%s", reports.c_str());
    gReportCounter = 1;
    int64_t before = OsFileGetCallCounts().reads;
    double systemBefore = SystemSeconds();
    state.ResumeTiming();
    WinTestKeyPress(VK_RETURN); // takes the proposed web folder
    if (SheetBuildFamilyGroupSheets(0, 1) != OUT_AFTER_NOTHING)
      state.SkipWithError("the sheets were not written");
    WinTestReset();
    state.PauseTiming();
    systemSeconds += SystemSeconds() - systemBefore;
    reads += OsFileGetCallCounts().reads - before;
    state.ResumeTiming();
  }
  state.counters["families"] = kFamilies;
  state.counters["system_s"] = systemSeconds / static_cast<double>(state.iterations());
  state.counters["reads_per_family"] =
      static_cast<double>(reads) / static_cast<double>(state.iterations() * kFamilies);
}
BENCHMARK(BM_FamilyGroupSheetsOnTheWeb)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
