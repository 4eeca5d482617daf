// Speed of Delete/Move Fields moving an event into a fact over family files of 10,000 and
// 100,000 people (birth, death, burial and the moved event each, cited). Between runs, with
// the clock stopped, every person gets the event back and the definition is made again. The
// time per person should stay flat. Run by hand in a release build:
//   build/rel/bench_delete_move_bench
#include "bench/bench_family.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/store.h"
#include "editing/def_delete_move.h"
#include "editing/definitions.h"
#include "ui/ctl_basics.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>

namespace {

int16_t gEvent = 0, gFact = 0;

int16_t Definition(int16_t kind, const char* name, int16_t id = 0) {
  if (!id) id = DefCreate(kind);
  RecClear(gDefRec);
  RecSetShort(gDefRec, DEF_TAG_KIND, kind);
  std::string n = name;
  RecSetString(gDefRec, DEF_TAG_NAME, n.data());
  ListReadRecord(REC_DEFINITION, 0, id);
  ListWriteRecord(REC_DEFINITION, gDefRec);
  ListSetFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE, 1);
  ListSetFlag(REC_DEFINITION, id, DEF_BIT_IN_USE, 1);
  return id;
}

// Every person's facts dropped and the event put back after the burial.
void GiveEveryoneTheEvent(int32_t people) {
  const uint8_t cites[] = {1, 0, 0, 0, 2, 0, 0, 0, 'p', '.', '1', 0};
  for (int32_t id = 1; id <= people; ++id) {
    ListReadRecord(REC_PERSON, gPersonRec, id);
    RecDeleteTags(gPersonRec, TAG_FACTS, TAG_FACTS + ITEM_FACT_SLOTS);
    MemOwned item(ItemNew(1, 0));
    ItemSetPart(item.get(), 0, 2, &gEvent);
    DateEntry d{DateMake(6, 1, static_cast<int16_t>(1800 + id % 100), 0), {}};
    ItemSetDate(item.get(), 1, &d);
    ItemSetPart(item.get(), 2, 8, "Harbour");
    ItemSetPart(item.get(), 3, 1, "");
    ItemSetPart(item.get(), 4, sizeof cites, cites);
    RecPutItem(gPersonRec, TAG_EVENTS + 3, item.get());
    ListReadRecord(REC_PERSON, 0, id);
    ListWriteRecord(REC_PERSON, gPersonRec);
  }
  Definition(DEF_EVENT, "Voyage", gEvent);
  FieldCatalogueBuild();
}

void OpenFamilyFile(int32_t people) {
  static std::map<int32_t, MemHandle> built;
  static int32_t current = 0;
  if (current == people) return;
  if (built.count(people)) {
    StoreSwitchFile(built[people]);
    current = people;
    return;
  }
  setenv("KW_BACKEND", "headless", 0);
  CtlRegisterClasses();
  std::string folder = BenchTempFolder("kw_delete_move_bench");
  PathSpec spec = BenchFileSpec(folder, std::to_string(people).c_str());
  StoreSwitchFile(0);
  if (StoreNewFamilyFile(spec, 1) != 0 || StoreOpenFamilyFile(spec) != 0) std::abort();
  StoreSetWriteThrough(0);
  BenchAddPeople(people, 0);
  gEvent = Definition(DEF_EVENT, "Voyage");
  gFact = Definition(DEF_FACT, "Voyages");
  StoreSetWriteThrough(1);
  built[people] = StoreSwitchFile(0);
  StoreSwitchFile(built[people]);
  current = people;
}

void BM_MoveEventToFact(benchmark::State& state) {
  auto people = static_cast<int32_t>(state.range(0));
  OpenFamilyFile(people);
  for (auto _ : state) {
    state.PauseTiming();
    GiveEveryoneTheEvent(people);
    state.ResumeTiming();
    if (DefApplyDeleteMove(gEvent, gFact) != people) std::abort();
  }
  state.SetItemsProcessed(state.iterations() * people); // people per second
}
BENCHMARK(BM_MoveEventToFact)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
