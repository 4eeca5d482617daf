// Marked-text speed: laying out and drawing a 20 KB note with style marks and citations, the
// way a note field wraps after it opens and repaints.
#include "platform/gdi.h"
#include "platform/memory.h"
#include "ui/ftext_layout.h"
#include "ui/marked_text.h"
#include "ui/sys_palette.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Times wrapping and painting of a long marked note, without a window around it. Note builds the
// text, and Fixture puts it in an FtextEditState and points the text code at a memory DC with a
// bitmap as tall as the field. The benchmarks then call FtextWrapLines, FtextPaint or both on that
// state. Wrapping has to come before painting, since it makes the lines that are painted. The
// drawing DC is shared by the text code, so only one Fixture may be alive at a time.
std::string Note() {
  const std::string o(1, static_cast<char>(MARK_OPEN)), c(1, static_cast<char>(MARK_CLOSE));
  std::string para = "Elizabeth Mary Hartley was born on 12 March 1843 in Holbeck, Leeds" + o +
                     "s12 Parish register, p. 41" + c + ", the second daughter of " + o + "b" + c +
                     "Thomas Hartley" + o + "b0" + c + ", a " + o + "i" + c + "flax dresser" + o +
                     "i0" + c +
                     ", and his wife Ann, who kept a small shop in Water Lane until 1870.\r";
  std::string note;
  // Whole paragraphs are added until the length reaches 20,000, so the note runs slightly over and
  // no mark is cut in half.
  while (note.size() < 20000)
    note += para;
  return note;
}

struct Fixture {
  GdiDC dc;
  GdiBitmap bitmap;
  GdiObject oldBitmap;
  FtextEditState state{};
  Fixture(int32_t height) {
    setenv("KW_BACKEND", "headless", 1);
    SysCreatePalette();
    GdiDC screen = GdiCreateScreenDC();
    dc = GdiCreateCompatibleDC(screen);
    bitmap = GdiCreateCompatibleBitmap(screen, 420, height);
    GdiDeleteDC(screen);
    // The DC's first bitmap is kept so that the destructor can put it back.
    oldBitmap = GdiSelectObject(dc, bitmap);
    // With TA_UPDATECP each text run starts where the last one ended, and with TA_BASELINE runs of
    // different fonts line up.
    GdiSetTextAlign(dc, TA_BASELINE | TA_UPDATECP);
    GdiSetBkMode(dc, TRANSPARENT);
    FtextSetDC(dc);
    std::string note = Note();
    state.fieldRect = state.textRect = {0, 0, 420, height};
    state.baseStyle.pointSize = 10;
    state.baseStyle.colour = TEXT_COLOUR_BLACK;
    state.baseStyle.citationColour = 28;
    // The length leaves out the terminating zero, which the block below has room for and copies.
    state.storedLength = static_cast<int32_t>(note.size());
    state.text = MemAlloc(static_cast<uint32_t>(note.size() + 1));
    std::memcpy(MemLock(state.text), note.c_str(), note.size() + 1);
    MemUnlock(state.text);
    state.linesPerPage = 100;
  }
  ~Fixture() {
    MemFree(state.text);
    // The line block stays zero until something wraps the text.
    if (state.lines) MemFree(state.lines);
    FtextReleaseFont();
    FtextSetDC(0);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    GdiSelectObject(dc, oldBitmap);
    GdiDeleteDC(dc);
    GdiDeleteObject(bitmap);
    SysDeletePalette();
  }
};

void NoteLayout(benchmark::State& st) {
  Fixture f(600);
  for (auto _ : st) {
    FtextWrapLines(f.state, -1);
    benchmark::DoNotOptimize(f.state.lineCount);
  }
  st.counters["lines"] = f.state.lineCount;
}
BENCHMARK(NoteLayout)->Unit(benchmark::kMillisecond);

// One page of the note in its field, as after scrolling.
void NotePaintPage(benchmark::State& st) {
  Fixture f(600);
  // Wrapped once, outside the loop, so that only painting is timed.
  FtextWrapLines(f.state, -1);
  for (auto _ : st)
    FtextPaint(f.state, 1);
}
BENCHMARK(NotePaintPage)->Unit(benchmark::kMillisecond);

// The whole note drawn at once, as into a tall memory DC for a print-out.
void NoteLayoutAndDrawAll(benchmark::State& st) {
  // The field is 8,000 high instead of 600, so that the note's lines fall inside it and are drawn.
  Fixture f(8000);
  for (auto _ : st) {
    FtextWrapLines(f.state, -1);
    FtextPaint(f.state, 1);
  }
  st.counters["lines"] = f.state.lineCount;
}
BENCHMARK(NoteLayoutAndDrawAll)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
