// The GEDCOM Import dialog: the file is chosen and analysed before the dialog shows; its
// General tab shows what the header says, the record counts and the character set, the
// automatic source and flag of the imported people; its Optional Fields tab lists every tag
// of the file with the destination it will take and whether it is imported. Import reads the
// choices back, makes the definitions still missing and runs the record pass and the links.
#include "exchange/ged_import_dlg.h"

#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/res_strings.h"
#include "core/services/messages.h"
#include "editing/sources.h"
#include "exchange/charsets.h"
#include "exchange/ged_analyze.h"
#include "exchange/ged_import.h"
#include "exchange/ged_tag_map.h"
#include "exchange/ged_tags.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/decor_controls.h"
#include "ui/dialog_shell.h"
#include "ui/dynalist.h"
#include "ui/file_dialogs.h"
#include "ui/gattab.h"
#include "ui/item_list.h"
#include "ui/pick_lists.h"
#include "ui/services/dialog_logic.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

enum : int16_t {
  kTabs = 100,
  kFileName = 101,
  kCharsetLabel = 102,
  kCharset = 103,
  kInfoList = 104,
  kPersonTags = 105,
  kFamilyTags = 106,
  kFrame = 107,
  kAutoSource = 108,
  kAutoFlag = 109,
  kSourceLabel = 110,
  kFlagLabel = 111,
  kSeparator = 112,
  kPersonLabel = 113,
  kFamilyLabel = 114,
};
constexpr int16_t kTabSet = 11; // string 3011
constexpr int16_t kInfoKind = 14, kPersonKind = 15, kFamilyKind = 16;
constexpr uint16_t kCharsetMenu = 172, kPersonDestinations = 199, kFamilyDestinations = 200;
constexpr int16_t kInfoStrings = 2500;
constexpr int16_t kUnmappedString = 2512; // "Characters without a Windows form"
constexpr int16_t kOpenGedcomKind = 4;
constexpr uint32_t kFrameEdges = 29, kSeparatorEdges = 258;

struct ImportDlg {
  MemHandle info = 0, persons = 0, families = 0;
  int16_t tab = 0;
  int16_t charset = 0;
  int32_t unmapped = 0; // characters the analysis found without a Windows form
};
ImportDlg gDlg;

void AddInfoRow(int16_t label, const std::string& value) {
  MemHandle row = ItemNew(1, label);
  if (!row) return;
  std::string text = ResString(static_cast<int16_t>(kInfoStrings + label));
  if (label == kUnmappedString - kInfoStrings && text.empty())
    text = "Characters without a Windows form";
  ItemSetPart(row, 0, static_cast<int16_t>(text.size() + 1), text.c_str());
  ItemSetPart(row, 1, static_cast<int16_t>(value.size() + 1), value.c_str());
  if (DynaListInsertRow(gDlg.info, row, -1) < 0) MemFree(row);
}

void FillInfo(const GedImportState& st) {
  const char* texts[] = {st.headerDate, st.headerSource, st.headerDest, st.version};
  for (int16_t n = 0; n < 4; ++n)
    if (texts[n][0]) AddInfoRow(static_cast<int16_t>(n + 1), texts[n]);
  AddInfoRow(5, std::to_string(st.persons));
  AddInfoRow(6, std::to_string(st.families));
  const int32_t counts[] = {st.sources, st.titles, st.repositories, st.others};
  for (int16_t n = 0; n < 4; ++n)
    if (counts[n]) AddInfoRow(static_cast<int16_t>(n + 7), std::to_string(counts[n]));
  if (gDlg.unmapped) AddInfoRow(kUnmappedString - kInfoStrings, std::to_string(gDlg.unmapped));
  DynaListRefresh(gDlg.info, -1);
}

void ShowTab(WinHandle hDlg, int16_t tab) {
  static constexpr int16_t kGeneral[] = {kCharsetLabel, kCharset,  kSourceLabel, kAutoSource,
                                         kFlagLabel,    kAutoFlag, kInfoList};
  static constexpr int16_t kOptional[] = {kPersonLabel, kFamilyLabel, kSeparator, kPersonTags,
                                          kFamilyTags};
  for (int16_t id : kGeneral)
    WinShow(DlgGetItem(hDlg, id), tab == 0 ? SW_SHOW : SW_HIDE);
  for (int16_t id : kOptional)
    WinShow(DlgGetItem(hDlg, id), tab == 1 ? SW_SHOW : SW_HIDE);
  // The controls of the two tabs overlap: the whole page is painted again.
  WinRedraw(hDlg, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  gDlg.tab = tab;
}

int16_t Prepare() {
  PathSpec spec;
  if (FileDlgOpen(gFrameWnd, spec, kOpenGedcomKind) != 1) return -1;
  GedInOpen(spec);
  int16_t rc = GedInAnalyze();
  gDlg = ImportDlg{};
  gDlg.unmapped = CharsetUnmappedCount();
  if (rc > 0) MsgBoxShow(rc, 0);
  return rc;
}

void Init(WinHandle hDlg) {
  GedImportState st{};
  GedInGetState(&st);
  gDlg.charset = st.charset;
  GatTabLoadTabs(hDlg, kTabs, kTabSet, 0);
  WinSendMessage(DlgGetItem(hDlg, kFrame), WM_COMMAND, CUSDRAW_SETEDGES, kFrameEdges);
  WinSendMessage(DlgGetItem(hDlg, kSeparator), WM_COMMAND, CUSDRAW_SETEDGES, kSeparatorEdges);
  gDlg.info = DynaListCreate(hDlg, kInfoList, kInfoKind, 0);
  gDlg.persons = DynaListCreate(hDlg, kPersonTags, kPersonKind, 0);
  gDlg.families = DynaListCreate(hDlg, kFamilyTags, kFamilyKind, 0);
  if (gDlg.persons) DynaListSetColData(gDlg.persons, 2, ItemListLoadMenu(kPersonDestinations));
  if (gDlg.families) DynaListSetColData(gDlg.families, 2, ItemListLoadMenu(kFamilyDestinations));
  SourcePickFromMenu(hDlg, kAutoSource, gImportAutoSource);
  PickListFlag(hDlg, kAutoFlag, PICK_BUILD);
  PickListFlag(hDlg, kAutoFlag, gImportAutoFlag);
  DlgSetItemText(hDlg, kFileName, st.fileName);
  PickListFromMenu(hDlg, kCharset, kCharsetMenu, 0, 0, gDlg.charset);
  if (gDlg.info) {
    static constexpr int16_t kInfoWidths[] = {150, 3000}; // room for the longest label
    DynaListSetColWidths(gDlg.info, kInfoWidths, 2);
    FillInfo(st);
  }
  if (gDlg.persons) GedInFillTagList(gDlg.persons, GED_REC_PERSON);
  if (gDlg.families) GedInFillTagList(gDlg.families, GED_REC_FAMILY);
  ShowTab(hDlg, 0);
  UiCenterWindow(hDlg);
}

int16_t RunImport() {
  if (gDlg.persons) DynaListForceEndEdit(gDlg.persons);
  if (gDlg.families) DynaListForceEndEdit(gDlg.families);
  GedInSetCharset(gDlg.charset);
  if (gDlg.persons) GedInReadTagList(gDlg.persons);
  if (gDlg.families) GedInReadTagList(gDlg.families);
  GedInMatchTypes();
  GedInCreateTypes();
  FieldCatalogueBuild();
  GedInImport();
  if (int32_t family = GedInFirstFamily(); family > 0) ListReadRecord(REC_FAMILY, 0, family);
  FieldCatalogueBuild();
  return 1;
}

} // namespace

int16_t GedcomImportDlgLogic(WinHandle hDlg, int16_t code) {
  switch (code) {
  case DLG_PREPARE: return Prepare();
  case DLG_INIT: Init(hDlg); return 0;
  case DLG_REFRESH: {
    int16_t tab = GatTabGetSel(DlgGetItem(hDlg, kTabs));
    if (tab >= 0 && tab != gDlg.tab) ShowTab(hDlg, tab);
    return 0;
  }
  case kTabs: return DLG_REFRESH;
  case kCharset: {
    int16_t chosen = PickListFromMenu(hDlg, kCharset, kCharsetMenu, 0, 0, gDlg.charset);
    if (chosen >= 0) gDlg.charset = chosen;
    return 0;
  }
  case kAutoSource:
    gImportAutoSource = SourcePickFromMenu(hDlg, kAutoSource, gImportAutoSource);
    return 0;
  case kAutoFlag: gImportAutoFlag = PickListFlag(hDlg, kAutoFlag, gImportAutoFlag); return 0;
  case IDOK: return RunImport();
  case IDCANCEL: return 2;
  case DLG_DESTROY:
    PickListFlag(hDlg, kAutoFlag, PICK_FREE);
    for (MemHandle* list : {&gDlg.info, &gDlg.persons, &gDlg.families}) {
      if (*list) DynaListDestroy(*list);
      *list = 0;
    }
    return 0;
  case DLG_FINISH:
    GedInClose();
    CharsetConvert(nullptr, CHARSET_OFF);
    return 0;
  default: return 0;
  }
}

void ExchangeInstallImportDialog() {
  DlgLogicInstall(165, DlgLogicAdapt<GedcomImportDlgLogic>);
}
