// Creating and destroying a dialog of 100 controls (edits, buttons, statics, lists, combos).
#include "platform/dlg.h"
#include "platform/win.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

// Times a dialog's whole life: each iteration creates it from a template built beforehand, shows
// it, updates it and destroys it, so no windows pile up between iterations. The dialog procedure
// answers 1 to WM_INITDIALOG and 0 to other messages, which leaves them to the default handling.
intptr_t QuietProc(WinHandle, uint32_t msg, WParam, LParam) {
  return msg == WM_INITDIALOG ? 1 : 0;
}

ResDlgTemplate HundredControls() {
  ResDlgTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;
  t.cx = 400, t.cy = 300;
  t.title = "Bench";
  t.hasFont = true;
  t.pointSize = 8;
  t.faceName = "MS Sans Serif";
  const char* classes[] = {"STATIC", "EDIT", "BUTTON", "LISTBOX", "COMBOBOX"};
  for (int i = 0; i < 100; ++i) {
    ResDlgItem item;
    item.klass = classes[i % 5];
    item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    if (i % 5 == 4) item.style |= CBS_DROPDOWNLIST;
    item.id = 100 + i;
    // Ten columns of 40 by ten rows of 30: item 37 sits at 280, 90. The last one ends at 396, 282,
    // inside the 400 by 300 dialog.
    item.x = static_cast<int16_t>((i % 10) * 40);
    item.y = static_cast<int16_t>((i / 10) * 30);
    item.cx = 36, item.cy = 12;
    item.text.text = "Item " + std::to_string(i);
    t.items.push_back(item);
  }
  return t;
}

void BM_DialogOf100Controls(benchmark::State& state) {
  setenv("KW_BACKEND", "headless", 0);
  ResDlgTemplate t = HundredControls();
  for (auto _ : state) {
    WinHandle dlg = DlgCreateIndirectParam(t, 0, QuietProc, 0);
    WinShow(dlg, SW_SHOW);
    WinUpdate(dlg);
    benchmark::DoNotOptimize(dlg);
    WinDestroy(dlg);
  }
}
BENCHMARK(BM_DialogOf100Controls)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
