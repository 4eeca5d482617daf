// Speed of the Register report of the largest descendancy of a family file of 100,000 people:
// a couple whose descendants have three children each, every descendant with children married
// to someone from outside, generation after generation until the file holds 100,000 people.
// Everybody is numbered; each paragraph tells a birth, a death and a marriage. The report runs
// to RTF and as a web site, for 9 generations (about 10,000 descendants) and for all of them
// (about 75,000), to show that the time grows with the people written. Run by hand in a
// release build:
//   build/rel/bench_register_bench --benchmark_counters_tabular=true
#include "bench/bench_family.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "platform/dlg.h"
#include "platform/memory.h"
#include "platform/win.h"
#include "reports/register.h"
#include "reports/report_layout.h"
#include "ui/ctl_basics.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int32_t kPeople = 100000;
constexpr int32_t kChildren = 3;

std::string gFolder;
int32_t gCouple = 0;
int16_t gLayout = 0;

// Removed when the run ends, not between runs (see web_tree_bench.cpp).
void RemoveFolder() {
  if (!gFolder.empty()) std::filesystem::remove_all(gFolder);
}

// Seconds the kernel spent for the process: making thousands of page files costs more there
// than in the program on some file systems (see web_tree_bench.cpp).
double SystemSeconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(use.ru_stime.tv_usec);
}

int32_t NewPerson(int16_t sex, const char* first) {
  int32_t id = PersonNew(sex);
  BenchNamePerson(id, first, "Smith");
  return id;
}

// Birth and death for the person and the spouse; the marriage comes with every spouse.
int16_t MakeLayout() {
  ReportLayout head{};
  head.kind = REPORT_REGISTER;
  head.childrenSwitch = 1; // number everybody
  const LayoutField fields[] = {
      {1, 10, 1, 0}, {1, 11, 1, 0}, {2, 10, 1, 0}, {2, 11, 1, 0}, {0, 0, 0, 0}};
  MemOwned layout(MemAlloc(sizeof head + sizeof fields));
  {
    MemLocked<uint8_t> p(layout.get());
    std::memcpy(p.get(), &head, sizeof head);
    std::memcpy(p.get() + sizeof head, fields, sizeof fields);
  }
  return static_cast<int16_t>(LayoutWriteRecord(layout.get(), 0));
}

void OpenBenchFile() {
  if (gCouple) return;
  gFolder = BenchTempFolder("kw-register-bench");
  std::atexit(RemoveFolder);
  PathSpec spec = BenchFileSpec(gFolder, "register");
  StoreNewFamilyFile(spec, 1);
  StoreOpenFile(spec, 1);
  RecBuffersAlloc();
  StoreResetSettings();
  FieldCatalogueBuild();
  StoreSetWriteThrough(0);
  int32_t people = 0;
  std::deque<int32_t> parents{NewPerson(1, "Root")};
  ++people;
  while (!parents.empty() && people + 1 + kChildren <= kPeople) {
    int32_t parent = parents.front();
    parents.pop_front();
    int32_t spouse = NewPerson(2, "Spouse");
    int32_t family = FamilyNew(parent, spouse);
    if (!gCouple) gCouple = family;
    people += 1 + kChildren;
    for (int32_t c = 0; c < kChildren; ++c) {
      int32_t child = NewPerson(1, "Child");
      FamilyAddChild(family, child);
      parents.push_back(child);
    }
  }
  gLayout = MakeLayout();
  StoreSetWriteThrough(1);
}

void BM_Register(benchmark::State& state) {
  setenv("KW_BACKEND", "headless", 0);
  DlgRegisterClasses();
  CtlRegisterClasses();
  OpenBenchFile();
  gOutMinFree = 0;
  const auto dest = static_cast<OutDestination>(state.range(0));
  ReportJobTemplate t{};
  t.words[JOB_KIND] = REPORT_REGISTER;
  t.words[JOB_DEST] = dest;
  t.words[JOB_REGISTER_GENERATIONS] = static_cast<int16_t>(state.range(1));
  t.words[JOB_LAYOUT] = gLayout;
  std::snprintf(t.title, sizeof t.title, "Register");
  RegisterJobPut(t);
  int32_t written = 0;
  double systemSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    static int runs = 0;
    std::string reports = gFolder + "/Reports" + std::to_string(++runs);
    std::filesystem::create_directories(reports);
    std::snprintf(gReportFolder, sizeof gReportFolder, "%s", reports.c_str());
    gReportCounter = 1;
    const double systemBefore = SystemSeconds();
    state.ResumeTiming();
    if (OutIsWebDest(dest)) WinTestKeyPress(VK_RETURN); // takes the proposed web folder
    if (RegisterBuildReport(0, gCouple) == 0) state.SkipWithError("the report was not written");
    WinTestReset();
    state.PauseTiming();
    systemSeconds += SystemSeconds() - systemBefore;
    // The numbering again, outside the timing, to count the paragraphs written.
    MemHandle job = OutMakeJob(t);
    gReportJob = static_cast<ReportJob*>(MemLock(job));
    RegisterCreate();
    written = RegisterBuild(gCouple);
    RegisterFree();
    MemUnlock(job);
    MemFree(job);
    gReportJob = nullptr;
    state.ResumeTiming();
  }
  state.counters["paragraphs"] = written;
  state.counters["system_s"] = systemSeconds / static_cast<double>(state.iterations());
  state.counters["per_paragraph"] =
      benchmark::Counter(static_cast<double>(written) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Register)
    ->ArgNames({"dest", "generations"})
    ->Args({OUT_WORDPROC, 9})
    ->Args({OUT_WORDPROC, 99})
    ->Args({OUT_BROWSER, 9})
    ->Args({OUT_BROWSER, 99})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
