// Speed of the Descendant report of a top ancestor, to RTF and to a web site, for two trees
// in one family file: 6 and 7 generations of four married children a couple (1,365 and 5,461
// descendant lines), every person named with three events, the birth and death and the
// marriage in the layout, spouses on their own lines. Run by hand in a release build:
//   build/rel/bench_descendant_bench --benchmark_counters_tabular=true
#include "bench/bench_family.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/descend_lines.h"
#include "reports/descendant_report.h"
#include "reports/report_layout.h"
#include "ui/ctl_basics.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Sets up one family file with two trees, a layout and a job on the first call of Report, then
// times whole report runs over the tree picked by the benchmark's argument. OpenBenchFile fills
// gRoots and gLines, which Report reads by that argument, and it stores the job that Report later
// changes in its destination alone. The report takes its job, folder and counter from global
// state, so these are set before each build.
constexpr int kChildren = 4;

std::string gFolder;
// Indexed by tree, 0 for six generations and 1 for seven. The roots are the families of the top
// couples, not persons, and the lines count couples.
int32_t gRoots[2] = {0, 0};
int32_t gLines[2] = {0, 0};

void RemoveFolder() {
  std::filesystem::remove_all(gFolder);
}

int16_t Layout() {
  MemHandle layout = LayoutReadRecord(0);
  auto* l = static_cast<ReportLayout*>(MemLock(layout));
  l->kind = REPORT_DESCENDANT;
  l->nameSetup = 6;
  l->orderSwitch = 2;
  l->indent = 2;
  // The pointer l is good only while the handle is locked; the field rows below are stored through
  // the handle.
  MemUnlock(layout);
  // Fields 10 and 11 are the birth and death that BenchNamePerson gives everyone; spouses get the
  // same rows, and the marriage belongs to the family.
  const LayoutFieldRow person[] = {{10, 1}, {11, 1}};
  const LayoutFieldRow family[] = {{LAYOUT_PSEUDO_MARRIAGE, 1}};
  LayoutStoreFields(layout, LAYOUT_PERSON, person);
  LayoutStoreFields(layout, LAYOUT_SPOUSE, person);
  LayoutStoreFields(layout, LAYOUT_FAMILY, family);
  const int32_t number = LayoutWriteRecord(layout, 0);
  MemFree(layout);
  return static_cast<int16_t>(number);
}

void OpenBenchFile() {
  gFolder = BenchTempFolder("kw-descendant-bench");
  std::atexit(RemoveFolder);
  BenchOpenNewFamilyFile(gFolder, "descendants");
  gRoots[0] = BenchDescendantTree(6, kChildren, gLines[0]);
  gRoots[1] = BenchDescendantTree(7, kChildren, gLines[1]);
  ReportJobTemplate t{};
  // Higher than the depth of both trees, so the generation limit cuts neither.
  t.words[JOB_DESCEND_GENERATIONS] = 99;
  t.words[JOB_LAYOUT] = Layout();
  std::snprintf(t.title, sizeof t.title, "Descendants");
  DescendJobPut(REPORT_DESCENDANT, t);
  // BenchOpenNewFamilyFile left the writes held back; they stay so until both trees, the layout
  // and the job are in.
  StoreSetWriteThrough(1);
}

void Report(benchmark::State& state, OutDestination dest) {
  setenv("KW_BACKEND", "headless", 0);
  DlgRegisterClasses();
  CtlRegisterClasses();
  // The static initialiser runs the setup once in the process, however often the library calls
  // this function, and before gRoots is read.
  static const bool opened = (OpenBenchFile(), true);
  (void)opened;
  gOutMinFree = 0;
  const int tree = static_cast<int>(state.range(0));
  ReportJobTemplate t = DescendJobGet(REPORT_DESCENDANT);
  t.words[JOB_DEST] = dest;
  DescendJobPut(REPORT_DESCENDANT, t);
  for (auto _ : state) {
    state.PauseTiming();
    static int runs = 0;
    // Each run writes to a folder of its own with the counter back at 1, so no run meets the
    // output of an earlier one. Making the folder is not timed.
    std::string reports = gFolder + "/Reports" + std::to_string(++runs);
    std::filesystem::create_directories(reports);
    std::snprintf(gReportFolder, sizeof gReportFolder, "%s", reports.c_str());
    gReportCounter = 1;
    state.ResumeTiming();
    if (OutIsWebDest(dest)) WinTestKeyPress(VK_RETURN); // takes the proposed web folder
    const int16_t expected = dest == OUT_WORDPROC ? OUT_AFTER_WORDPROC : OUT_AFTER_NOTHING;
    if (DescendantBuildReport(0, gRoots[tree]) != expected)
      state.SkipWithError("the report was not written");
    WinTestReset();
  }
  state.counters["lines"] = gLines[tree];
  // This flag multiplies by the iterations itself, so the plain line count is passed. For 1,365
  // lines and 3 iterations in 4.095 s the inverted rate is 0.001 s per line.
  state.counters["s_per_line"] = benchmark::Counter(static_cast<double>(gLines[tree]),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void BM_DescendantReportToRtf(benchmark::State& state) {
  Report(state, OUT_WORDPROC);
}
void BM_DescendantReportToTheWeb(benchmark::State& state) {
  Report(state, OUT_WEB_FOLDER);
}
// The arguments are tree indexes, not sizes; tree 1 has about four times the lines of tree 0.
BENCHMARK(BM_DescendantReportToRtf)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescendantReportToTheWeb)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
