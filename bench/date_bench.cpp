// Cost of formatting and parsing dates: a million of each over a spread of typed forms.
#include "core/date_format.h"
#include "core/date_parse.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Prepares a million dates or typed texts before the clock starts, then times one call for each of
// them. The three format benchmarks differ just in the style and calendar kind they hand to
// FormatDates, while parsing has its own loop over MakeTexts. Both input makers derive their
// values from the index, so every run works on the same data.
constexpr int COUNT = 1000000;

std::vector<DateEntry> MakeDates(int16_t kind) {
  std::vector<DateEntry> dates(COUNT);
  for (int i = 0; i < COUNT; ++i) {
    DateParts p{};
    // Years run from 1500 to 2099 and days stop at 28, so a Gregorian day exists in every month.
    // Index 61 gives day 6, month 2, year 1561. The same numbers are used for the Hebrew kind,
    // without conversion.
    p.year = static_cast<int16_t>(1500 + i % 600);
    p.month = static_cast<int16_t>(1 + i % 12);
    p.day = static_cast<int16_t>(1 + i % 28);
    p.qualifier = static_cast<int16_t>(i % 5 == 0 ? DATE_QUAL_ABOUT : 0);
    p.kind = kind;
    DatePack(&dates[i], &p);
  }
  return dates;
}

std::vector<std::string> MakeTexts() {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::vector<std::string> texts(COUNT);
  char buf[48];
  for (int i = 0; i < COUNT; ++i) {
    int day = 1 + i % 28, month = i % 12, year = 1500 + i % 600;
    // Four forms by turns: the first texts are "1 Jan 1500", "abt 1501", "3/3/1502" (month first)
    // and "4Apr1503".
    switch (i % 4) {
    case 0: std::snprintf(buf, sizeof buf, "%d %s %d", day, months[month], year); break;
    case 1: std::snprintf(buf, sizeof buf, "abt %d", year); break;
    case 2: std::snprintf(buf, sizeof buf, "%d/%d/%d", month + 1, day, year); break;
    default: std::snprintf(buf, sizeof buf, "%d%s%d", day, months[month], year); break;
    }
    texts[i] = buf;
  }
  return texts;
}

void FormatDates(benchmark::State& state, int16_t style, int16_t kind) {
  std::vector<DateEntry> dates = MakeDates(kind);
  char out[DATE_FORMAT_SIZE];
  for (auto _ : state) {
    for (const DateEntry& e : dates) {
      DateFormat(out, &e, style, 0);
      // Keeps the compiler from dropping a formatted text that nothing reads.
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * COUNT);
}

void BM_FormatDisplayStyle(benchmark::State& state) {
  FormatDates(state, DATE_STYLE_DEFAULT, DATE_KIND_GREGORIAN);
}
void BM_FormatGedcom(benchmark::State& state) {
  FormatDates(state, DATE_STYLE_GEDCOM, DATE_KIND_GREGORIAN);
}
void BM_FormatHebrew(benchmark::State& state) {
  FormatDates(state, DATE_STYLE_DEFAULT, DATE_KIND_HEBREW);
}

void BM_ParseTypedDates(benchmark::State& state) {
  std::vector<std::string> texts = MakeTexts();
  DateEntry e{};
  for (auto _ : state) {
    for (const std::string& t : texts) {
      benchmark::DoNotOptimize(DateParseQuiet(t, &e, 0, 1));
    }
  }
  state.SetItemsProcessed(state.iterations() * COUNT);
}

} // namespace

// One iteration already covers all the dates, so the milliseconds shown equal nanoseconds per
// date: 250 ms means 250 ns each.
BENCHMARK(BM_FormatDisplayStyle)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FormatGedcom)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FormatHebrew)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ParseTypedDates)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
