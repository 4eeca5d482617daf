// Speed of the Internet Family Tree: the whole site (family pages, name index, contents and
// surname pages) of a family file of 100,000 people in 30,000 families, and of one a tenth
// that size to show that the time grows with the families, and both again with a person
// sheet for each partner (6,000 and 60,000). Every husband but the first
// family's is a child of an earlier family, so the pages carry grandparents and links. Run
// by hand in a release build:
//   build/rel/bench_web_tree_bench --benchmark_counters_tabular=true
#include "bench/bench_family.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/value_list.h"
#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "platform/dlg.h"
#include "platform/os_file.h"
#include "platform/win.h"
#include "reports/report_layout.h"
#include "reports/web_site.h"
#include "ui/ctl_basics.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>

namespace {

int32_t gOpenFamilies = 0;
std::string gFolder;
int gSites = 0;

// The sites are removed only when the run ends: files deleted just before others are made
// slow the making down on some file systems (an ext4 without a journal passes over every
// recently freed inode for each new one), which would be the benchmark's cost, not the
// program's. KW_BENCH_KEEP=1 keeps them for comparing two builds' pages.
void RemoveSites() {
  if (!gFolder.empty() && !std::getenv("KW_BENCH_KEEP")) std::filesystem::remove_all(gFolder);
}

void OpenBenchFile(int32_t people, int32_t families) {
  if (gOpenFamilies == families) return;
  while (StoreIsOpen())
    StoreCloseFile();
  if (gFolder.empty()) {
    gFolder = BenchTempFolder("kw-web-tree-bench");
    std::atexit(RemoveSites);
  }
  std::string name = "tree" + std::to_string(families);
  PathSpec spec = BenchFileSpec(gFolder, name.c_str());
  StoreNewFamilyFile(spec, 1);
  StoreOpenFile(spec, 1);
  RecBuffersAlloc();
  StoreResetSettings();
  FieldCatalogueBuild();
  StoreSetWriteThrough(0);
  std::vector<int32_t> ids = BenchAddPeople(people, families);
  std::vector<int32_t> fams;
  for (int32_t f = 0; f < families; ++f)
    fams.push_back(FamilyNew(ids[static_cast<size_t>(2 * f)], ids[static_cast<size_t>(2 * f + 1)]));
  for (int32_t f = 1; f < families; ++f)
    FamilyAddChild(fams[static_cast<size_t>(f / 2)], ids[static_cast<size_t>(2 * f)]);
  for (size_t i = static_cast<size_t>(2 * families); i < ids.size(); ++i)
    FamilyAddChild(fams[i % fams.size()], ids[i]);
  gOpenFamilies = families;
}

double SystemSeconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(use.ru_stime.tv_usec);
}

void BM_InternetFamilyTree(benchmark::State& state) {
  setenv("KW_BACKEND", "headless", 0);
  DlgRegisterClasses();
  CtlRegisterClasses();
  const auto families = static_cast<int32_t>(state.range(0));
  OpenBenchFile(static_cast<int32_t>(state.range(1)), families);
  gOutMinFree = 0;
  ReportJobTemplate& t = WebTreeTemplate();
  t = ReportJobTemplate{};
  t.words[JOB_KIND] = REPORT_WEB_TREE;
  t.words[JOB_DEST] = OUT_WEB_FOLDER;
  t.words[JOB_WHO] = 5;
  MemHandle layouts = LayoutLoadNameList(REPORT_WEB_TREE);
  int32_t layout = 0;
  ValueListGet(layouts, 0, &layout, nullptr, 0);
  MemFree(layouts);
  t.words[JOB_LAYOUT2] = static_cast<int16_t>(layout);
  layouts = LayoutLoadNameList(REPORT_PERSON_SHEET);
  ValueListGet(layouts, 0, &layout, nullptr, 0);
  MemFree(layouts);
  t.words[JOB_LAYOUT] = static_cast<int16_t>(layout);
  t.words[JOB_FIXED_LAYOUT] = static_cast<int16_t>(state.range(2)); // person sheets too
  double systemSeconds = 0;
  int64_t reads = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string reports = gFolder + "/Reports" + std::to_string(++gSites);
    std::filesystem::create_directories(reports);
    std::snprintf(gReportFolder, sizeof gReportFolder, "%s", reports.c_str());
    gReportCounter = 1;
    OsFileCallCounts before = OsFileGetCallCounts();
    double systemBefore = SystemSeconds();
    state.ResumeTiming();
    WinTestKeyPress(VK_RETURN); // takes the proposed web folder
    int16_t followUp = WebExportFamilyTree(0);
    if (followUp != OUT_AFTER_NOTHING) state.SkipWithError("the site was not written");
    WinTestReset();
    state.PauseTiming();
    systemSeconds += SystemSeconds() - systemBefore;
    reads += OsFileGetCallCounts().reads - before.reads;
    state.ResumeTiming();
  }
  state.counters["families"] = families;
  state.counters["families_per_s"] =
      benchmark::Counter(families, benchmark::Counter::kIsIterationInvariantRate);
  // The time spent in the system (the page files' calls, mostly), and the reads of the family
  // file each family page costs.
  state.counters["system_s"] = systemSeconds / static_cast<double>(state.iterations());
  state.counters["reads_per_family"] =
      static_cast<double>(reads) / static_cast<double>(state.iterations() * families);
}
BENCHMARK(BM_InternetFamilyTree)
    ->Args({3000, 10000, 0})
    ->Args({3000, 10000, 1})
    ->Args({30000, 100000, 0})
    ->Args({30000, 100000, 1})
    ->Iterations(2)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
