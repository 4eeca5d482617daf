// Typing into a long note: 1,000 characters typed into the middle of a 60,000-character note
// field, each key an edit, a re-wrap from the changed line and a repaint of what changed,
// through the field's window as the keyboard delivers them.
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/ftext_edit.h"
#include "ui/sys_palette.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

intptr_t QuietProc(WinHandle, uint32_t msg, WParam, LParam) {
  (void)msg;
  return 0;
}

std::string Note() {
  const std::string o(1, static_cast<char>(MARK_OPEN)), c(1, static_cast<char>(MARK_CLOSE));
  std::string para = "Elizabeth Mary Hartley was born on 12 March 1843 in Holbeck, Leeds" + o +
                     "s12 Parish register, p. 41" + c + ", the second daughter of " + o + "b" + c +
                     "Thomas Hartley" + o + "b0" + c + ", a " + o + "i" + c + "flax dresser" + o +
                     "i0" + c +
                     ", and his wife Ann, who kept a small shop in Water Lane until 1870.\r";
  std::string note;
  while (note.size() < 60000)
    note += para;
  note.resize(60000);
  return note;
}

void BM_TypeIntoALongNote(benchmark::State& state) {
  setenv("KW_BACKEND", "headless", 0);
  CtlRegisterClasses();
  SysCreatePalette();
  ResDlgTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE;
  t.cx = 300, t.cy = 200;
  t.hasFont = true;
  t.pointSize = 8;
  t.faceName = "MS Sans Serif";
  ResDlgItem item;
  item.klass = "FTEXT_EDIT";
  item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  item.id = 100;
  item.x = 8, item.y = 8, item.cx = 280, item.cy = 180;
  item.text.text = "\xB0SRKL64000";
  t.items.push_back(item);
  WinHandle dlg = DlgCreateIndirectParam(t, 0, QuietProc, 0);
  WinHandle field = DlgGetItem(dlg, 100);
  WinSetText(field, Note());
  WinSetFocus(field);
  WinSendMessage(field, EM_SETSEL, 30000, 30000);
  WinUpdate(dlg);
  const char* keys = "the quick brown fox jumps over the lazy dog ";
  size_t i = 0;
  for (auto _ : state) {
    WinSendMessage(field, WM_CHAR, static_cast<WParam>(keys[i++ % 44]), 0);
    WinUpdate(dlg);
  }
  // The text that came of it, so a run that typed nothing shows.
  std::string text(70000, '\0');
  WinGetText(field, text.data(), static_cast<int32_t>(text.size()));
  state.counters["chars"] = static_cast<double>(std::char_traits<char>::length(text.c_str()));
  WinDestroy(dlg);
  SysDeletePalette();
}
BENCHMARK(BM_TypeIntoALongNote)->Iterations(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
