// Speed of the Ahnentafel report of a complete pedigree (every ancestor known), written to
// RTF and as a web site, at two depths so that the cost per ancestor can be compared. Run by
// hand in a release build:
//   build/rel/bench_ahnen_bench --benchmark_counters_tabular=true
#include "bench/bench_family.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/value_list.h"
#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/ahnentafel.h"
#include "reports/report_layout.h"
#include "reports/web_graphics.h"
#include "ui/ctl_basics.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

// Builds one pedigree per depth in a single scratch family file, then times whole report runs over
// it. Report is the body shared by both benchmarks: its first call for a depth makes the pedigree
// and later calls find it in a static map, so the RTF and web runs read the same people. Settings
// reach the report through global state (the open file, the stored job, the report folder and
// counter), so they must be in place before the build. The folder name stays empty until the first
// pedigree is made.
std::string gFolder;

void RemoveFolder() {
  std::filesystem::remove_all(gFolder);
}

// One family file holding a complete pedigree of each depth asked for; answers the person
// at its root and that person's own family.
struct Pedigree {
  int32_t root = 0, family = 0, people = 0;
};

Pedigree MakePedigree(int generations) {
  static bool open = false;
  if (!open) {
    gFolder = BenchTempFolder("kw-ahnen-bench");
    // Registered after gFolder was constructed, so at exit the handler runs before the string is
    // destroyed and can still read it.
    std::atexit(RemoveFolder);
    PathSpec spec = BenchFileSpec(gFolder, "pedigree");
    StoreNewFamilyFile(spec, 1);
    StoreOpenFile(spec, 1);
    RecBuffersAlloc();
    StoreResetSettings();
    FieldCatalogueBuild();
    // The program folder with the icons the pages use.
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s/Program", gFolder.c_str());
    std::filesystem::create_directories(gProgramFolder);
    WebInstallGraphics();
    open = true;
  }
  StoreSetWriteThrough(0);
  // A complete pedigree of g generations has 2^g - 1 people: 2,047 for 11 and 8,191 for 13. Slot 0
  // of p stays unused so that the index is the Ahnentafel number.
  const int32_t count = (1 << generations) - 1;
  std::vector<int32_t> p(static_cast<size_t>(count) + 1);
  for (int32_t n = 1; n <= count; ++n) {
    // Even numbers are fathers (sex 1) and odd ones mothers (sex 2); the root, number 1, is odd
    // and so a woman.
    p[static_cast<size_t>(n)] = PersonNew(static_cast<int16_t>(n % 2 ? 2 : 1));
    BenchNamePerson(p[static_cast<size_t>(n)], "Given", n % 3 ? "Smith" : "Jones");
  }
  // Person n has father 2n and mother 2n + 1, so number 5 is the child of 10 and 11. The loop ends
  // where the parents would pass count, which leaves the last generation without any.
  for (int32_t n = 1; 2 * n + 1 <= count; ++n) {
    int32_t f = FamilyNew(p[static_cast<size_t>(2 * n)], p[static_cast<size_t>(2 * n + 1)]);
    FamilyAddChild(f, p[static_cast<size_t>(n)]);
  }
  // The root gets a family as wife with no husband, because the report is given a family as well
  // as a person.
  Pedigree result{p[1], FamilyNew(0, p[1]), count};
  StoreSetWriteThrough(1);
  return result;
}

void Report(benchmark::State& state, OutDestination dest) {
  setenv("KW_BACKEND", "headless", 0);
  DlgRegisterClasses();
  CtlRegisterClasses();
  static std::map<int, Pedigree> pedigrees;
  const int generations = static_cast<int>(state.range(0));
  if (!pedigrees.count(generations)) pedigrees[generations] = MakePedigree(generations);
  const Pedigree& pedigree = pedigrees[generations];
  gOutMinFree = 0;
  ReportJobTemplate t = AhnenJobGet();
  t.words[JOB_DEST] = dest;
  t.words[AHNEN_JOB_GENERATIONS] = static_cast<int16_t>(generations);
  t.words[AHNEN_JOB_NO_DUPLICATES] = 1;
  MemHandle layouts = LayoutLoadNameList(REPORT_AHNENTAFEL);
  int32_t layout = 0;
  ValueListGet(layouts, 0, &layout, nullptr, 0);
  MemFree(layouts);
  t.words[JOB_LAYOUT] = static_cast<int16_t>(layout);
  AhnenJobPut(t);
  const int16_t expected = OutIsWebDest(dest) ? OUT_AFTER_NOTHING : OUT_AFTER_WORDPROC;
  for (auto _ : state) {
    state.PauseTiming();
    static int runs = 0;
    // The run number is static, so it goes on counting across depths and destinations and no
    // report lands in the folder of an earlier one.
    std::string reports = gFolder + "/Reports" + std::to_string(++runs);
    std::filesystem::create_directories(reports);
    std::snprintf(gReportFolder, sizeof gReportFolder, "%s", reports.c_str());
    gReportCounter = 1;
    state.ResumeTiming();
    WinTestKeyPress(VK_RETURN); // takes the proposed web folder
    const int16_t result = AhnenBuildReport(0, pedigree.root, pedigree.family);
    WinTestReset();
    if (result != expected) {
      state.SkipWithError(("the report was not written: " + std::to_string(result)).c_str());
      // SkipWithError does not leave a range-based loop by itself.
      break;
    }
  }
  state.counters["ancestors"] = pedigree.people;
  // The inverted rate is in seconds per ancestor: 2,047 people in 2 iterations taking 0.4094 s
  // give 0.0001, which the console shows as 100u.
  state.counters["us_per_ancestor"] = benchmark::Counter(
      static_cast<double>(pedigree.people) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_AhnentafelToRtf(benchmark::State& state) {
  Report(state, OUT_WORDPROC);
}
void BM_AhnentafelToWeb(benchmark::State& state) {
  Report(state, OUT_WEB_FOLDER);
}
BENCHMARK(BM_AhnentafelToRtf)->Arg(11)->Arg(13)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AhnentafelToWeb)->Arg(11)->Arg(13)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
