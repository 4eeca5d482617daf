// Speed of the whole GEDCOM import (analysis, record pass, links) of a generated file of
// 100,000 people (about 30 MB, UTF-8): families with children, events with places and
// citations, a fact, notes inline and as NOTE records, sources with titles and a repository.
// Counters: the record pass and the link step in seconds, and the peak memory of a child
// process that imports the file once, against the file's size. Run by hand in a release build:
//   build/rel/bench_ged_import_bench --benchmark_counters_tabular=true
#include "bench/bench_family.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/record_buffers.h"
#include "core/store.h"
#include "exchange/charsets.h"
#include "exchange/ged_analyze.h"
#include "exchange/ged_import.h"
#include "exchange/ged_import_internal.h"
#include "exchange/ged_tag_map.h"
#include "platform/os_file.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int32_t kPeople = 100000;
constexpr int32_t kSources = 500;

const std::string& Folder() {
  static const std::string folder = BenchTempFolder("kw-ged-import-bench");
  return folder;
}

// Couples of neighbours (2f-1, 2f) are family f; the people of the second half are the
// children, two per family of the first half.
const std::string& GedcomFile() {
  static std::string path;
  if (!path.empty()) return path;
  path = Folder() + "/people.ged";
  std::string text = "0 HEAD\r\n1 SOUR Bench\r\n1 GEDC\r\n2 VERS 5.5.1\r\n2 FORM LINEAGE-LINKED\r\n"
                     "1 CHAR UTF-8\r\n0 @R1@ REPO\r\n1 NAME County archive\r\n";
  char line[768];
  for (int32_t s = 1; s <= kSources; ++s) {
    std::snprintf(line, sizeof line,
                  "0 @S%d@ SOUR\r\n1 TITL Parish register %d of St. Mary\r\n1 AUTH Rev. Clerk\r\n"
                  "1 REPO @R1@\r\n",
                  s, s);
    text += line;
  }
  for (int32_t i = 1; i <= kPeople; ++i) {
    int32_t f = (i + 1) / 2;
    std::snprintf(line, sizeof line,
                  "0 @I%d@ INDI\r\n1 NAME J\xC3\xB6rg%d /M\xC3\xBCller%d/\r\n1 SEX %c\r\n"
                  "1 BIRT\r\n2 DATE %d MAR %d\r\n2 PLAC S\xC3\xA3o Paulo, Brasil\r\n"
                  "2 SOUR @S%d@\r\n3 PAGE p. %d\r\n3 QUAY 2\r\n1 DEAT\r\n2 DATE ABT %d\r\n"
                  "1 OCCU Farmer and smith\r\n",
                  i, i % 97, i % 89, i % 2 ? 'M' : 'F', 1 + i % 28, 1700 + i % 250,
                  1 + i % kSources, i % 400, 1760 + i % 250);
    text += line;
    if (i <= kPeople / 2) {
      std::snprintf(line, sizeof line, "1 FAMS @F%d@\r\n", f);
    } else {
      int32_t parents = 1 + (i - kPeople / 2 - 1) / 2;
      std::snprintf(line, sizeof line, "1 FAMC @F%d@\r\n", parents);
    }
    text += line;
    if (i % 2 == 0) {
      text += "1 NOTE A long note about this person, the farm and the village.\r\n"
              "2 CONT Second line of the note with more words in it.\r\n"
              "2 CONC And a joined piece.\r\n";
    } else if (i % 5 == 0) {
      std::snprintf(line, sizeof line, "1 NOTE @N%d@\r\n", i);
      text += line;
    }
  }
  for (int32_t f = 1; f <= kPeople / 4; ++f) {
    std::snprintf(line, sizeof line,
                  "0 @F%d@ FAM\r\n1 HUSB @I%d@\r\n1 WIFE @I%d@\r\n1 MARR\r\n2 DATE %d\r\n"
                  "2 PLAC Lisboa\r\n1 CHIL @I%d@\r\n1 CHIL @I%d@\r\n",
                  f, 2 * f - 1, 2 * f, 1720 + f % 250, kPeople / 2 + 2 * f - 1,
                  kPeople / 2 + 2 * f);
    text += line;
  }
  for (int32_t i = 5; i <= kPeople; i += 10) {
    std::snprintf(line, sizeof line, "0 @N%d@ NOTE Shared note %d\r\n1 CONT with a line\r\n", i, i);
    text += line;
  }
  text += "0 TRLR\r\n";
  FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  return path;
}

// One import into a new family file; answers false when a step failed.
bool ImportOnce(const std::string& ged, const char* name) {
  PathSpec family = BenchFileSpec(Folder(), name);
  if (StoreNewFamilyFile(family, 1) != 0 || StoreOpenFile(family, 1) != 0) return false;
  RecBuffersAlloc();
  FieldCatalogueBuild();
  PathSpec spec;
  PathSplit(spec, ged.c_str());
  GedInOpen(spec);
  bool ok = GedInAnalyze() == 0;
  if (ok) {
    GedInCreateTypes();
    FieldCatalogueBuild();
    ok = GedInImport() == 0;
  }
  GedInClose();
  CharsetConvert(nullptr, CHARSET_OFF);
  FieldCatalogueFree();
  RecBuffersFree();
  StoreCloseFile();
  return ok;
}

// The peak resident memory of a child that imports the file once, in MB.
double ChildPeakMB(const std::string& ged) {
  pid_t child = fork();
  if (child == 0) _exit(ImportOnce(ged, "memory") ? 0 : 1);
  int status = 0;
  struct rusage usage {};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_Import(benchmark::State& state) {
  setenv("KW_BACKEND", "headless", 0);
  const std::string& ged = GedcomFile();
  double peak = ChildPeakMB(ged);
  int32_t pass = 0, link = 0;
  double passSum = 0, linkSum = 0;
  for (auto _ : state) {
    if (!ImportOnce(ged, "bench")) state.SkipWithError("import failed");
    GedInLastPhaseMillis(&pass, &link);
    passSum += pass;
    linkSum += link;
  }
  double n = static_cast<double>(state.iterations());
  state.counters["pass2_s"] = passSum / n / 1000.0;
  state.counters["link_s"] = linkSum / n / 1000.0;
  state.counters["file_MB"] = static_cast<double>(OsPathSize(ged)) / 1e6;
  state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
