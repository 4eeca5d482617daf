// Speed of the Enhanced Hourglass chart's chart-data file for a full pedigree of 6, 8 and 10
// generations above one person, where every ancestral family has besides the direct-line
// child a married child with two children of their own (6,139 people and 5,116 rows for 10
// generations), all named with three events; the birth and death are in the layout. Down 2.
// Run by hand in a release build:
//   build/rel/bench_hourglass_bench --benchmark_counters_tabular=true
#include "bench/bench_family.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "output/report_job.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/hourglass_chart.h"
#include "reports/report_layout.h"
#include "ui/ctl_basics.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string gFolder;
int32_t gSource = 0;
int32_t gNamed = 0;

void RemoveFolder() {
  std::filesystem::remove_all(gFolder);
}

int32_t NamedPerson(int16_t sex) {
  const int32_t id = PersonNew(sex);
  ++gNamed;
  BenchNamePerson(id, gNamed % 2 ? "Anna" : "John", gNamed % 3 ? "Smith" : "Jones");
  return id;
}

// The person's parents and their parents up to `generations`, each couple with a second
// child who married and had two children.
void Ancestors(int32_t person, int generations) {
  if (generations == 0) return;
  const int32_t father = NamedPerson(1), mother = NamedPerson(2);
  const int32_t family = FamilyNew(father, mother);
  FamilyAddChild(family, person);
  const int32_t sibling = NamedPerson(1);
  FamilyAddChild(family, sibling);
  const int32_t own = FamilyNew(sibling, NamedPerson(2));
  FamilyAddChild(own, NamedPerson(1));
  FamilyAddChild(own, NamedPerson(2));
  Ancestors(father, generations - 1);
  Ancestors(mother, generations - 1);
}

int16_t Layout() {
  MemHandle layout = LayoutReadRecord(0);
  auto* l = static_cast<ReportLayout*>(MemLock(layout));
  l->kind = CHART_HOURGLASS;
  l->nameSetup = 1;
  MemUnlock(layout);
  const LayoutFieldRow person[] = {{10, 1}, {11, 1}};
  LayoutStoreFields(layout, LAYOUT_PERSON, person);
  LayoutStoreFields(layout, LAYOUT_SPOUSE, person);
  const int32_t number = LayoutWriteRecord(layout, 0);
  MemFree(layout);
  return static_cast<int16_t>(number);
}

void OpenBenchFile() {
  gFolder = BenchTempFolder("kw-hourglass-bench");
  std::atexit(RemoveFolder);
  BenchOpenNewFamilyFile(gFolder, "hourglass");
  gSource = NamedPerson(1);
  Ancestors(gSource, 10);
  const std::string program = gFolder + "/Prog";
  std::filesystem::create_directories(program);
  std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s/", program.c_str());
  StoreSetWriteThrough(1);
}

int64_t Rows() {
  std::ifstream in(std::string(gProgramFolder) + "~Chart.txt", std::ios::binary);
  int64_t records = 0;
  for (char c; in.get(c);)
    records += c == '\r';
  return records - 6; // the header's records
}

void BM_HourglassChartData(benchmark::State& state) {
  setenv("KW_BACKEND", "headless", 0);
  DlgRegisterClasses();
  CtlRegisterClasses();
  static const bool opened = (OpenBenchFile(), true);
  (void)opened;
  static const int16_t layout = Layout();
  gOutMinFree = 0;
  ReportJobTemplate t{};
  t.words[JOB_WHO] = HOURGLASS_WHO_HUSBAND;
  t.words[JOB_HOURGLASS_UP] = static_cast<int16_t>(state.range(0));
  t.words[JOB_HOURGLASS_DOWN] = 2;
  t.words[JOB_LAYOUT] = layout;
  std::memcpy(gFileSettings + FS_OFF_HOURGLASS_JOB, &t, sizeof t);
  for (auto _ : state) {
    if (HourglassBuildChart(0, gSource) != OUT_AFTER_CHART)
      state.SkipWithError("the chart was not written");
    WinTestReset();
  }
  const int64_t rows = Rows();
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["s_per_row"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_HourglassChartData)
    ->Arg(6)
    ->Arg(8)
    ->Arg(10)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
