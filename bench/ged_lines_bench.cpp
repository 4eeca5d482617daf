// Speed of reading a GEDCOM file of 100,000 people (about 30 MB, UTF-8, with families, events,
// sources and notes): the line walk alone (read, split, decode every value), the same file in
// UTF-16, and the import's whole analysis pass over it. Run by hand in a release build:
//   build/rel/bench_ged_lines_bench --benchmark_counters_tabular=true
#include "bench/bench_family.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/record_buffers.h"
#include "core/store.h"
#include "exchange/charsets.h"
#include "exchange/ged_analyze.h"
#include "exchange/ged_line_reader.h"
#include "platform/os_file.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int32_t kPeople = 100000;

const std::string& Folder() {
  static const std::string folder = BenchTempFolder("kw-ged-bench");
  return folder;
}

// Writes the GEDCOM file once: every person with a name, birth, death and an occupation, every
// second one a note, couples of neighbours as families with two children each.
std::string GedcomFile(bool utf16) {
  std::string path = Folder() + (utf16 ? "/people16.ged" : "/people.ged");
  static std::string done8, done16;
  std::string& done = utf16 ? done16 : done8;
  if (!done.empty()) return done;
  std::string text = "0 HEAD\r\n1 SOUR Bench\r\n1 GEDC\r\n2 VERS 5.5.1\r\n2 FORM LINEAGE-LINKED\r\n"
                     "1 CHAR UTF-8\r\n0 @S1@ SOUR\r\n1 TITL Parish register of St. Mary\r\n";
  char line[512];
  for (int32_t i = 1; i <= kPeople; ++i) {
    std::snprintf(line, sizeof line,
                  "0 @I%d@ INDI\r\n1 NAME J\xC3\xB6rg%d /M\xC3\xBCller%d/\r\n1 SEX %c\r\n"
                  "1 BIRT\r\n2 DATE %d MAR %d\r\n2 PLAC S\xC3\xA3o Paulo, Brasil\r\n"
                  "2 SOUR @S1@\r\n3 PAGE p. %d\r\n1 DEAT\r\n2 DATE ABT %d\r\n"
                  "1 OCCU Farmer and smith\r\n1 FAMS @F%d@\r\n",
                  i, i % 97, i % 89, i % 2 ? 'M' : 'F', 1 + i % 28, 1700 + i % 250, i % 400,
                  1760 + i % 250, (i + 1) / 2);
    text += line;
    if (i % 2 == 0) {
      std::snprintf(line, sizeof line,
                    "1 NOTE A long note about this person, the farm and the village.\r\n"
                    "2 CONT Second line of the note with more words in it.\r\n"
                    "2 CONC And a joined piece.\r\n");
      text += line;
    }
  }
  for (int32_t f = 1; f <= kPeople / 2; ++f) {
    std::snprintf(line, sizeof line,
                  "0 @F%d@ FAM\r\n1 HUSB @I%d@\r\n1 WIFE @I%d@\r\n1 MARR\r\n2 DATE %d\r\n"
                  "1 CHIL @I%d@\r\n1 CHIL @I%d@\r\n",
                  f, 2 * f - 1, 2 * f, 1720 + f % 250, (2 * f + 3) % kPeople + 1,
                  (2 * f + 5) % kPeople + 1);
    text += line;
  }
  text += "0 TRLR\r\n";
  std::string bytes;
  if (utf16) {
    // Decoded to UTF-16 little-endian with its mark (every character here is in the BMP).
    bytes = "\xFF\xFE";
    for (size_t i = 0; i < text.size();) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      char32_t u = c;
      int n = 1;
      if (c >= 0xC0) u = ((c & 0x1F) << 6) | (text[i + 1] & 0x3F), n = 2;
      bytes += static_cast<char>(u & 0xFF);
      bytes += static_cast<char>(u >> 8);
      i += n;
    }
  } else {
    bytes = std::move(text);
  }
  FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
  return done = path;
}

void Walk(benchmark::State& state, bool utf16) {
  std::string path = GedcomFile(utf16);
  int64_t lines = 0;
  for (auto _ : state) {
    MapFileOpen(path.c_str());
    CharsetConvert(nullptr, CHARSET_FROM_UTF8);
    char text[MAPFILE_LINE_SIZE], tag[MAPFILE_LINE_SIZE];
    int32_t offset = 0, size = MapFileSize();
    lines = 0;
    while (offset < size) {
      offset += MapFileReadLine(text, offset);
      StrSplitGedcomLine(text, tag, nullptr);
      CharsetConvert(text, CHARSET_APPLY);
      ++lines;
    }
    benchmark::DoNotOptimize(offset);
    CharsetConvert(nullptr, CHARSET_OFF);
    MapFileClose();
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["MB"] = static_cast<double>(OsPathSize(path)) / 1e6;
}

void BM_WalkUtf8(benchmark::State& state) {
  Walk(state, false);
}
BENCHMARK(BM_WalkUtf8)->Unit(benchmark::kMillisecond);

void BM_WalkUtf16(benchmark::State& state) {
  Walk(state, true);
}
BENCHMARK(BM_WalkUtf16)->Unit(benchmark::kMillisecond);

void BM_Analyze(benchmark::State& state) {
  setenv("KW_BACKEND", "headless", 0);
  std::string path = GedcomFile(false);
  PathSpec family = BenchFileSpec(Folder(), "bench");
  StoreNewFamilyFile(family, 1);
  StoreOpenFile(family, 1);
  RecBuffersAlloc();
  FieldCatalogueBuild();
  PathSpec spec;
  PathSplit(spec, path.c_str());
  GedImportState st{};
  for (auto _ : state) {
    GedInOpen(spec);
    if (GedInAnalyze() != 0) state.SkipWithError("analysis failed");
    GedInGetState(&st);
    GedInClose();
  }
  state.counters["people"] = st.persons;
  state.counters["families"] = st.families;
  FieldCatalogueFree();
  RecBuffersFree();
  StoreCloseFile();
}
BENCHMARK(BM_Analyze)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
