// The Family History Report dialog: the couple, direct lines or marked descendants only, the
// generations, sources, pictures, title, layout, destination and web style. Save stores the
// choices in the family file's settings block and writes the report; a report that was not
// written keeps the dialog open.
#include "reports/family_history.h"

#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/descend_lines.h"
#include "reports/report_layout.h"
#include "reports/report_layout_pages.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/numcontrol.h"
#include "ui/person_links_dialog.h"
#include "ui/pick_lists.h"
#include "ui/services/dialog_logic.h"

#include <cstring>
#include <string>

namespace {

constexpr int16_t kHusband = 100, kWife = 101, kDirectLines = 102, kMarkedOnly = 103,
                  kGenerations = 104, kSources = 105, kPictures = 106, kTitle = 107, kLayout = 108,
                  kDest = 109, kStyleLabel = 110, kStyle = 111, kCoverPage = 113;
// A file whose settings block has no Family History choices yet.
constexpr int16_t kDefaultGenerations = 5;

const uint8_t* gFromWebMenu = nullptr;
// The dialog's working choices, changed by its popups. One report dialog is open at a time.
ReportJobTemplate gWork{};

// The reports menu offers the files and the printer, the web menu the web destinations.
int16_t DestFlags() {
  return gFromWebMenu && *gFromWebMenu ? PICK_DEST_WEB
                                       : PICK_DEST_TEXT | PICK_DEST_RTF | PICK_DEST_PRINT;
}

void Show(WinHandle dlg, int16_t id, bool shown) {
  if (WinHandle item = DlgGetItem(dlg, id)) WinShow(item, shown ? SW_SHOW : SW_HIDE);
}

bool Long(const int16_t* words, int at) {
  int32_t on = 0;
  std::memcpy(&on, &words[at], sizeof on);
  return on != 0;
}

void SetLong(int16_t* words, int at, bool on) {
  const int32_t value = on ? 1 : 0;
  std::memcpy(&words[at], &value, sizeof value);
}

void Init(WinHandle dlg, int32_t familyId) {
  gWork = FamilyHistoryJobGet();
  int16_t* w = gWork.words;
  FamilyPartnersToDlg(dlg, familyId, kHusband, kWife, 0);
  LayoutChoosePopup(dlg, kLayout, REPORT_FAMILY_HISTORY, &w[JOB_LAYOUT]);
  const int16_t dest = PickListDestination(dlg, kDest, DestFlags(), w[JOB_DEST]);
  if (dest > 0) w[JOB_DEST] = dest;
  LayoutChoosePopup(dlg, kStyle, REPORT_STYLE, &w[JOB_STYLE]);
  FamilyInitReportChecks(dlg, familyId, kDirectLines, kMarkedOnly, gWork);
  DlgSetButtonOn(dlg, kPictures, Long(w, JOB_PICTURES));
  DlgSetButtonOn(dlg, kSources, Long(w, JOB_SOURCES));
  int16_t generations = w[JOB_DESCEND_GENERATIONS];
  if (generations < FAMILY_HISTORY_GENERATIONS_MIN || generations > FAMILY_HISTORY_GENERATIONS_MAX)
    generations = kDefaultGenerations;
  NumCtlSetRange(dlg, kGenerations, FAMILY_HISTORY_GENERATIONS_MIN, FAMILY_HISTORY_GENERATIONS_MAX);
  NumCtlSetValue(dlg, kGenerations, generations);
  if (!gWork.title[0]) OutMakeTitle(gWork.title, REPORT_FAMILY_HISTORY, 0);
  DlgSendItemMessage(dlg, kTitle, EM_LIMITTEXT, FAMILY_HISTORY_TITLE_MAX, 0);
  DlgSetItemText(dlg, kTitle, gWork.title);
  UiCenterWindow(dlg);
}

void Refresh(WinHandle dlg) {
  const int16_t dest = gWork.words[JOB_DEST];
  const bool web = OutIsWebDest(dest);
  Show(dlg, kStyleLabel, web);
  Show(dlg, kStyle, web);
  Show(dlg, kCoverPage, web);
  Show(dlg, kPictures, web || OutIsPrintDest(dest));
}

void ReadTitle(WinHandle dlg) {
  std::string title = DlgGetItemTextString(dlg, kTitle);
  if (title.size() > static_cast<size_t>(FAMILY_HISTORY_TITLE_MAX))
    title.resize(FAMILY_HISTORY_TITLE_MAX);
  std::memset(gWork.title, 0, sizeof gWork.title);
  std::memcpy(gWork.title, title.data(), title.size());
}

int16_t Save(WinHandle dlg, int32_t familyId) {
  if (NumCtlValidate(dlg, kGenerations, 0) != 0) return 0; // message 76; the dialog stays
  int16_t* w = gWork.words;
  w[JOB_KIND] = REPORT_FAMILY_HISTORY;
  SetLong(w, JOB_SOURCES, DlgButtonIsOn(dlg, kSources));
  SetLong(w, JOB_PICTURES, DlgButtonIsOn(dlg, kPictures));
  w[JOB_DESCEND_GENERATIONS] = static_cast<int16_t>(NumCtlGetValue(dlg, kGenerations));
  w[JOB_DESCEND_DIRECT_ONLY] = DlgButtonIsOn(dlg, kDirectLines) ? 1 : 0;
  w[JOB_DESCEND_MARKED_ONLY] = DlgButtonIsOn(dlg, kMarkedOnly) ? 1 : 0;
  w[JOB_DESCEND_NO_DUPLICATES] = 1;
  ReadTitle(dlg);
  FamilyHistoryJobPut(gWork);
  return FamilyHistoryBuildReport(dlg, familyId);
}

} // namespace

int16_t FamilyHistoryReportDlgLogic(WinHandle hDlg, int16_t code, int32_t familyId) {
  int16_t* w = gWork.words;
  switch (code) {
  case DLG_INIT: Init(hDlg, familyId); return DLG_REFRESH;
  case DLG_REFRESH: Refresh(hDlg); return 0;
  case IDOK: return Save(hDlg, familyId);
  case IDCANCEL: return IDCANCEL;
  case kLayout: LayoutChoosePopup(hDlg, kLayout, REPORT_FAMILY_HISTORY, &w[JOB_LAYOUT]); return 0;
  case kStyle: LayoutChoosePopup(hDlg, kStyle, REPORT_STYLE, &w[JOB_STYLE]); return 0;
  case kDest: {
    const int16_t dest = PickListDestination(hDlg, kDest, DestFlags(), w[JOB_DEST]);
    if (dest > 0) w[JOB_DEST] = dest;
    return DLG_REFRESH;
  }
  case kCoverPage: ShowCoverPageDlg(); return 0;
  default: return 0;
  }
}

void FamilyHistoryInstallDialogLogic(const uint8_t* fromWebMenu) {
  gFromWebMenu = fromWebMenu;
  DlgLogicInstall(170, DlgLogicAdapt<FamilyHistoryReportDlgLogic>);
}
