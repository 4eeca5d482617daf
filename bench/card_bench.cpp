// Cost of rebuilding the family card's couple (partners, their parents, the marriage lines
// and twenty child buttons) for a family with twenty children, in a file of 1,000 and of
// 100,000 people. A rebuild reads only the records the card shows, so its cost must not grow
// with the file. Also the whole of a move to another family as the user sees it: the rebuild
// and the card's paint through its off-screen bitmap, between two families of twelve (and of
// twenty) children.
#include "bench/bench_family.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "platform/win.h"
#include "shell/card_couple.h"
#include "shell/card_draw.h"
#include "shell/card_elements.h"
#include "shell/card_layout.h"
#include "shell/card_window.h"
#include "shell/nav_history.h"

#include "ui/ctl_basics.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>

namespace {

// Makes current (building it on first use) a file of `people` people in couples with
// children, and answers a family with twenty children whose partners have parents.
int32_t OpenWithBigFamily(int32_t people) {
  static std::map<int32_t, std::pair<MemHandle, int32_t>> built;
  static int32_t current = 0;
  if (current == people) return built[people].second;
  if (built.count(people)) {
    StoreSwitchFile(built[people].first);
    current = people;
    return built[people].second;
  }
  int32_t family = 0;
  MemHandle file = BenchBuildFile("kw_card_bench", [&] {
    int32_t families = people * 3 / 10;
    std::vector<int32_t> ids = BenchAddPeople(people - 24, families);
    BenchLinkFamilies(ids, families);
    // The card's family: both partners children of existing couples, twenty children.
    std::vector<int32_t> own = BenchAddPeople(24, 2);
    family = FamilyNew(own[0], own[1]);
    FamilyAddChild(1, own[0]);
    FamilyAddChild(2, own[1]);
    for (size_t i = 4; i < own.size(); i++)
      FamilyAddChild(family, own[i]);
  });
  built[people] = {file, family};
  current = people;
  return family;
}

void BM_CardRebuildTwentyChildren(benchmark::State& state) {
  int32_t family = OpenWithBigFamily(static_cast<int32_t>(state.range(0)));
  if (!gCardElements) CardCreateElements();
  if (!gFamilyHistory) NavCreateHistories();
  CardLayoutElements(WinRect{0, 0, 640, 420}, 480);
  CardCouple couple{};
  for (auto _ : state) {
    CardBuildCouple(&couple, family, 1);
    benchmark::DoNotOptimize(couple.childCount);
  }
  if (couple.childCount != 20) state.SkipWithError("the family has not twenty children");
}
BENCHMARK(BM_CardRebuildTwentyChildren)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Two couples with parents and `children` named sons and daughters each, in a file of their
// own.
std::pair<int32_t, int32_t> OpenWithChildFamilies(int32_t children) {
  static std::map<int32_t, std::pair<MemHandle, std::pair<int32_t, int32_t>>> built;
  if (built.count(children)) {
    StoreSwitchFile(built[children].first);
    return built[children].second;
  }
  std::pair<int32_t, int32_t> families{};
  MemHandle file = BenchBuildFile("kw_card_move_bench", [&] {
    auto one = [children] {
      std::vector<int32_t> own = BenchAddPeople(6 + children, 3 + children / 2);
      int32_t family = FamilyNew(own[0], own[1]);
      FamilyAddChild(FamilyNew(own[2], own[3]), own[0]);
      FamilyAddChild(FamilyNew(own[4], own[5]), own[1]);
      for (size_t i = 6; i < own.size(); i++)
        FamilyAddChild(family, own[i]);
      return family;
    };
    families.first = one();
    families.second = one();
  });
  built[children] = {file, families};
  return families;
}

void BM_CardMoveAndPaint(benchmark::State& state) {
  setenv("KW_BACKEND", "headless", 0);
  auto children = static_cast<int32_t>(state.range(0));
  auto [a, b] = OpenWithChildFamilies(children);
  if (!gCardElements) CardCreateElements();
  if (!gFamilyHistory) NavCreateHistories();
  WinClass cls{};
  cls.proc = WinDefProc;
  cls.className = "BENCHCARD";
  WinRegisterClass(cls);
  WinHandle window = WinCreate(0, "BENCHCARD", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0);
  WinRect client{};
  WinGetClientRect(window, &client);
  CardLayoutElements(client, 480);
  CardCouple couple{};
  GdiDC dc = WinGetDC(window);
  bool flip = false;
  for (auto _ : state) {
    CardBuildCouple(&couple, flip ? a : b, 1);
    flip = !flip;
    CardPaintOffscreen(window, dc);
  }
  WinReleaseDC(window, dc);
  WinDestroy(window);
  if (couple.childCount != children) state.SkipWithError("the family has not its children");
}
BENCHMARK(BM_CardMoveAndPaint)->Arg(12)->Arg(20)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
