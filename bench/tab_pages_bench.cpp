// Switching a tabbed dialog between two pages of 40 controls each (labels, edit fields, check
// boxes and the program's push buttons): save, remove, build from the binary template, refresh
// and paint.
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/gattab.h"
#include "ui/services/page_logic.h"
#include "ui/tab_pages.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

intptr_t QuietProc(WinHandle, uint32_t msg, WParam, LParam) {
  return msg == WM_INITDIALOG ? 1 : 0;
}

int16_t Page(WinHandle, int16_t code, intptr_t) {
  return code == DLG_DESTROY ? DLG_DESTROY : 0;
}

struct Bytes {
  std::vector<uint8_t> v;
  void U16(uint32_t x) { v.push_back(x & 0xFF), v.push_back((x >> 8) & 0xFF); }
  void U32(uint32_t x) { U16(x & 0xFFFF), U16(x >> 16); }
  void Text(const std::string& s) {
    for (char c : s)
      U16(static_cast<uint8_t>(c));
    U16(0);
  }
  void Align() {
    while (v.size() % 4)
      v.push_back(0);
  }
};

// A page template of 40 controls in the resource compiler's binary form.
std::vector<uint8_t> FortyControls(int seed) {
  Bytes b;
  b.U32(WS_CHILD | DS_SETFONT);
  b.U32(0);
  b.U16(40);
  for (int i = 0; i < 4; ++i)
    b.U16(0);
  b.U16(0), b.U16(0), b.Text(""); // menu, class, title
  b.U16(8), b.Text("Helv");
  for (int i = 0; i < 40; ++i) {
    b.Align();
    b.U32(WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i % 4 == 2 ? 3u : 0u));
    b.U32(0);
    b.U16(10 + (i % 4) * 100), b.U16(30 + (i / 4) * 14), b.U16(90), b.U16(12);
    b.U16(100 + i);
    if (i % 4 == 3) {
      b.Text("RWBUTT");
    } else {
      b.U16(0xFFFF), b.U16(i % 4 == 0 ? 0x82 : i % 4 == 1 ? 0x81 : 0x80);
    }
    b.Text("Field " + std::to_string(seed * 100 + i));
    b.U16(0);
  }
  return b.v;
}

void BM_SwitchTabPagesOf40Controls(benchmark::State& state) {
  setenv("KW_BACKEND", "headless", 0);
  CtlRegisterClasses();
  std::vector<uint8_t> a = FortyControls(1), b = FortyControls(2);
  TabPageTestTemplate(402, a);
  TabPageTestTemplate(403, b);
  PageLogicInstall(402, Page);
  PageLogicInstall(403, Page);
  ResDlgTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;
  t.cx = 420, t.cy = 220;
  t.hasFont = true;
  t.pointSize = 8;
  t.faceName = "MS Sans Serif";
  ResDlgItem strip;
  strip.klass = "GATTAB";
  strip.style = WS_CHILD | WS_VISIBLE;
  strip.id = 23;
  strip.x = 4, strip.y = 4, strip.cx = 410, strip.cy = 16;
  t.items.push_back(strip);
  WinHandle host = DlgCreateIndirectParam(t, 0, QuietProc, 0);
  WinShow(host, SW_SHOW);
  GatTabLoadTabs(host, 23, 1, 402);
  WinHandle tab = DlgGetItem(host, 23);
  TabPageDispatch(host, DLG_INIT, 23, 0);
  int16_t next = 403;
  for (auto _ : state) {
    TabPageDispatch(host, DLG_SAVE, 23, 0);
    TabPageDispatch(host, DLG_DESTROY, 23, 0);
    GatTabSetSel(tab, next);
    TabPageDispatch(host, DLG_INIT, 23, 0);
    TabPageDispatch(host, DLG_REFRESH, 23, 0);
    WinUpdate(host);
    next = next == 403 ? 402 : 403;
  }
  WinDestroy(host);
  TabPageTestReset();
  PageLogicRemoveAll();
}
BENCHMARK(BM_SwitchTabPagesOf40Controls)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
