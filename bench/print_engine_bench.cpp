// Printing speed: a report of field rows laid out into pages and written as PDF, at 100 and
// 1,000 pages, so that the time per page shows whether it stays linear.
#include "output/print_engine.h"
#include "output/printer_setup.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void Put16(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Record(std::vector<uint8_t>& out, int code, const std::vector<uint8_t>& body) {
  Put16(out, static_cast<int>(body.size()) + 4);
  Put16(out, code);
  out.insert(out.end(), body.begin(), body.end());
}

// A title block of about rows / 60 pages of field rows.
std::vector<uint8_t> Report(int rows) {
  std::vector<uint8_t> out, body;
  Record(out, PRINT_CODE_HEADER, {'P', 'R', 'T', 'F', 1, 0, 0, 0});
  body.assign(190, 0);
  std::string title = "Descendants of John Smith";
  std::copy(title.begin(), title.end(), body.begin() + 10);
  Record(out, PRINT_CODE_TITLE, body);
  for (int i = 0; i < rows; ++i) {
    body.assign(8, 0);
    body[0] = 2;
    std::string texts = "Born" + std::string(1, '\0') + "12 Mar 18" + std::to_string(i % 100) +
                        " in Boston, Massachusetts" + std::string(3, '\0');
    body.insert(body.end(), texts.begin(), texts.end());
    Record(out, PRINT_CODE_FIELD_ROW, body);
  }
  Record(out, PRINT_CODE_END, {});
  return out;
}

void PrintToPdf(benchmark::State& state) {
  setenv("KW_BACKEND", "headless", 1);
  std::vector<uint8_t> file = Report(static_cast<int>(state.range(0)) * 60);
  char name[] = "/tmp/kw-print-bench-XXXXXX";
  int fd = mkstemp(name);
  close(fd);
  int32_t pages = 0;
  for (auto _ : state) {
    if (PrintEngineToPdf(file, name, 0, 0, &pages) != 0) state.SkipWithError("printing failed");
  }
  state.counters["pages"] = pages;
  state.counters["ms_per_page"] = benchmark::Counter(
      pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  std::remove(name);
}
BENCHMARK(PrintToPdf)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void LayOutOnly(benchmark::State& state) {
  setenv("KW_BACKEND", "headless", 1);
  std::vector<uint8_t> file = Report(static_cast<int>(state.range(0)) * 60);
  std::vector<PrintFileRecord> records = PrintFileReadRecords(file);
  PrinterCheckSetup(gPrinter);
  PrintContext ctx;
  PrintContextInit(ctx, gPrinter);
  ctx.measureDc = ctx.drawDc = PrinterInfoDc(gPrinter);
  for (auto _ : state) {
    PrintPageTable table;
    benchmark::DoNotOptimize(PrintEngineRun(records, table, ctx, false));
  }
  GdiDeleteDC(ctx.measureDc);
}
BENCHMARK(LayOutOnly)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Turning a page in the preview: one page drawn at a unit to a pixel into a window-sized
// picture, measured on the printer's DC, as the preview paints it.
void PreviewTurnPage(benchmark::State& state) {
  setenv("KW_BACKEND", "headless", 1);
  std::vector<uint8_t> file = Report(100 * 60);
  std::vector<PrintFileRecord> records = PrintFileReadRecords(file);
  PrinterCheckSetup(gPrinter);
  PrintContext ctx;
  PrintContextInit(ctx, gPrinter);
  GdiDC info = PrinterInfoDc(gPrinter);
  ctx.measureDc = ctx.drawDc = info;
  PrintPageTable table;
  PrintEngineRun(records, table, ctx, false);
  GdiBitmap bmp = GdiCreateBitmap(ctx.paperWidth + 46, ctx.paperHeight + 46, 1, 32);
  GdiDC screen = GdiCreateCompatibleDC(0);
  GdiSelectObject(screen, bmp);
  GdiSetTextAlign(screen, TA_BASELINE | TA_LEFT);
  GdiSetBkMode(screen, TRANSPARENT);
  ctx.drawDc = screen;
  ctx.drawX = ctx.drawY = 10;
  int32_t page = 1;
  for (auto _ : state) {
    GdiFillRect(screen, WinRect{0, 0, ctx.paperWidth + 46, ctx.paperHeight + 46},
                GdiGetStockObject(WHITE_BRUSH));
    PrintDrawPageShadow(ctx);
    table.pageToDraw = page;
    benchmark::DoNotOptimize(PrintEngineRun(records, table, ctx, true));
    page = page % table.PageCount() + 1;
  }
  GdiDeleteDC(screen);
  GdiDeleteObject(bmp);
  GdiDeleteDC(info);
}
BENCHMARK(PreviewTurnPage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
