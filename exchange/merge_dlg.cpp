// The Import Family File dialog: the other family file is chosen and opened beside the
// current one before the dialog shows; the dialog says how many people the open file holds
// and offers everybody or the marked people of the other one, its sources and the automatic
// flag. Import runs the merge; the other file is closed when the dialog has ended.
#include "core/list.h"
#include "core/path.h"
#include "core/services/messages.h"
#include "core/store.h"
#include "exchange/family_merge.h"
#include "exchange/ged_import.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/dialog_shell.h"
#include "ui/file_dialogs.h"
#include "ui/pick_lists.h"
#include "ui/services/dialog_logic.h"

#include <string>

namespace {

enum : int16_t {
  kExplain = 100,
  kMarked = 101,
  kEverybody = 102,
  kSources = 103,
  kAutoFlag = 104,
};
constexpr int16_t kOpenFamilyKind = 3;
constexpr int16_t kNoFile = -1;
constexpr int16_t MSG_MERGE_FAILED = 2640; // string 3640

struct MergeDialog {
  MemHandle current = 0, other = 0;
  int16_t otherSwapped = 0;
  int16_t result = kNoFile;
  bool currentWasEmpty = false;
};
MergeDialog gDlg;

// The template's text carries the places of the values; it is never used as a format.
void Fill(WinHandle hDlg, int16_t id, const char* name, int32_t count) {
  std::string text = DlgGetItemTextString(hDlg, id);
  // Both places are found in the template first: a file name may hold either marker.
  size_t nameAt = text.find("%s"), countAt = text.find("%ld");
  auto put = [&](size_t at, size_t width, const std::string& value) {
    if (at != std::string::npos) text.replace(at, width, value);
  };
  if (nameAt != std::string::npos && countAt != std::string::npos && nameAt < countAt) {
    put(countAt, 3, std::to_string(count));
    put(nameAt, 2, name ? name : "");
  } else {
    put(nameAt, 2, name ? name : "");
    put(countAt, 3, std::to_string(count)); // before the name, or no name
  }
  DlgSetItemText(hDlg, id, text);
}

int32_t Count(int32_t* marked) {
  int32_t used = 0;
  ListScan(REC_PERSON, nullptr, nullptr, &used, nullptr, marked, nullptr);
  return used;
}

int16_t Prepare() {
  gDlg = MergeDialog{};
  PathSpec spec;
  if (FileDlgOpen(gFrameWnd, spec, kOpenFamilyKind) != 1) return kNoFile;
  gDlg.current = StoreSwitchFile(0);
  int16_t rc = StoreOpenFile(spec, 0);
  if (rc != 0) {
    StoreSwitchFile(gDlg.current);
    gDlg = MergeDialog{};
    MsgBoxShow(rc, 0);
    return kNoFile;
  }
  gDlg.otherSwapped = StoreIsSwapped();
  gDlg.other = StoreSwitchFile(gDlg.current);
  return 0;
}

void Init(WinHandle hDlg) {
  int32_t people = Count(nullptr);
  gDlg.currentWasEmpty = people == 0;
  std::string name = gFileCtx ? PathForDisplay(gFileCtx->path.name) : std::string();
  Fill(hDlg, kExplain, name.c_str(), people);
  StoreSwitchFile(gDlg.other);
  int32_t marked = 0;
  int32_t everybody = Count(&marked);
  StoreSwitchFile(gDlg.current);
  Fill(hDlg, kEverybody, nullptr, everybody);
  Fill(hDlg, kMarked, nullptr, marked);
  WinEnable(DlgGetItem(hDlg, kMarked), marked > 0);
  DlgCheckRadioButton(hDlg, kMarked, kEverybody, kEverybody);
  DlgSetButtonOn(hDlg, kSources, true);
  PickListFlag(hDlg, kAutoFlag, PICK_BUILD);
  PickListFlag(hDlg, kAutoFlag, gImportAutoFlag);
  UiCenterWindow(hDlg);
}

int16_t Import(WinHandle hDlg) {
  MergeOptions options;
  options.markedOnly = DlgButtonIsOn(hDlg, kMarked) ? 1 : 0;
  options.importSources = DlgButtonIsOn(hDlg, kSources) ? 1 : 0;
  if (MergeRun(gDlg.current, gDlg.other, options) != 1) {
    MsgBoxShow(MSG_MERGE_FAILED, 0);
    gDlg.result = 0;
    return IDCANCEL; // the dialog ends: nothing was merged
  }
  gDlg.result = 1;
  return 1;
}

int16_t Finish() {
  if (gDlg.other) {
    StoreSwitchFile(gDlg.other);
    StoreCloseFile();
    StoreSwitchFile(gDlg.current);
  }
  int16_t result = gDlg.result;
  gDlg = MergeDialog{};
  return result;
}

} // namespace

int16_t ImportFamilyFileDlgLogic(WinHandle hDlg, int16_t code) {
  switch (code) {
  case DLG_PREPARE: return Prepare();
  case DLG_INIT: Init(hDlg); return 0;
  case kAutoFlag: gImportAutoFlag = PickListFlag(hDlg, kAutoFlag, gImportAutoFlag); return 0;
  case IDOK: return Import(hDlg);
  case IDCANCEL: gDlg.result = 2; return 2;
  case DLG_DESTROY: PickListFlag(hDlg, kAutoFlag, PICK_FREE); return 0;
  case DLG_FINISH: return Finish();
  default: return 0;
  }
}

void ExchangeInstallMergeDialog() {
  DlgLogicInstall(176, DlgLogicAdapt<ImportFamilyFileDlgLogic>);
}
