// Edit Person on a person with 200 events and a 60,000-character note: the dialog made from its
// template and initialised, every page shown in turn, then Save (store, commit, stamp, write,
// re-index). Run by hand in a release build:
//   build/rel/bench_edit_person_bench
#include "bench/bench_family.h"
#include "core/date_parse.h"
#include "core/family_file.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "editing/edit_dialogs.h"
#include "editing/edit_state.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/gattab.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

namespace {

// Times one full round of the Edit Person dialog on a heavy record. MakePerson builds the family
// file and the person once; each iteration then creates the dialog and drives EditPersonDlgLogic
// by hand through prepare, init, every page, Save, destroy and finish, in that order. The host
// procedure does nothing but accept initialisation, so the work comes from those direct calls and
// from painting.
intptr_t HostProc(WinHandle, uint32_t msg, WParam, LParam) {
  return msg == WM_INITDIALOG ? 1 : 0;
}

// The static id makes later calls return the same person: the benchmark library may call the timed
// function several times while it settles the iteration count, and the file must not be built
// again.
int32_t MakePerson() {
  static int32_t id = 0;
  if (id) return id;
  setenv("KW_BACKEND", "headless", 1);
  static const std::string folder = BenchTempFolder("kw-edit-person-bench");
  PathSpec spec = BenchFileSpec(folder, "bench");
  StoreNewFamilyFile(spec, 1);
  StoreOpenFamilyFile(spec);
  CtlRegisterClasses();
  EditingInstallDialogLogic();
  id = PersonNew(2);
  MemOwned rec(MemAlloc(EDIT_PERSON_REC_BYTES));
  ListReadRecord(REC_PERSON, rec.get(), id);
  std::string first = "Ada", last = "Byron";
  RecSetString(rec.get(), TAG_FIRST_NAME, first.data());
  RecSetString(rec.get(), TAG_LAST_NAME, last.data());
  for (int i = 0; i < 200; ++i) {
    MemOwned item(ItemNew(1, 0));
    // The first event gets field 10 and the other 199 get field 9.
    int16_t field = i == 0 ? 10 : 9;
    ItemSetPart(item.get(), 0, 2, &field);
    DateEntry d{};
    // Years run from 1800 to 1899 and then repeat, so events 50 and 150 both get 1850.
    DateParseQuiet(std::to_string(1800 + i % 100), &d, field, 0);
    ItemSetDate(item.get(), 1, &d);
    std::string place = "Place " + std::to_string(i);
    ItemSetPart(item.get(), 2, static_cast<int16_t>(place.size() + 1), place.c_str());
    // Events take consecutive tags, from TAG_EVENTS to TAG_EVENTS + 199.
    RecPutItem(rec.get(), static_cast<int16_t>(TAG_EVENTS + i), item.get());
  }
  std::string note(60000, 'n');
  // The text is written first because the person record holds its id; the record itself is written
  // last, with everything in it.
  int32_t text = ListWriteText(REC_TEXT, 0, note.c_str(), static_cast<int32_t>(note.size()));
  RecSetNoteId(rec.get(), 13, text);
  ListWriteRecord(REC_PERSON, rec.get());
  return id;
}

void BM_EditPersonEveryPageAndSave(benchmark::State& state) {
  const int32_t person = MakePerson();
  for (auto _ : state) {
    WinHandle dlg = DlgCreateParam(194, 0, HostProc, 0);
    // No dialog is passed here: the window argument carries the page to open on.
    EditPersonDlgLogic(static_cast<WinHandle>(EDIT_PAGE_NAME), DLG_PREPARE, person, 0);
    EditPersonDlgLogic(dlg, DLG_INIT, person, 0);
    WinShow(dlg, SW_SHOW);
    WinUpdate(dlg);
    // The name page comes last because the dialog was prepared to open on it; first in the list,
    // it would be no change of page.
    for (int16_t page : {EDIT_PAGE_EVENTS, EDIT_PAGE_FACTS, EDIT_PAGE_NOTES, EDIT_PAGE_FLAGS, EDIT_PAGE_NAME}) {
      GatTabSetSel(DlgGetItem(dlg, 23), page);
      EditPersonDlgLogic(dlg, 23, person, 0);
      WinUpdate(dlg);
    }
    benchmark::DoNotOptimize(EditPersonDlgLogic(dlg, IDOK, person, 0));
    EditPersonDlgLogic(dlg, DLG_DESTROY, person, 0);
    EditPersonDlgLogic(0, DLG_FINISH, person, 0);
    WinDestroy(dlg);
  }
}
BENCHMARK(BM_EditPersonEveryPageAndSave)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
