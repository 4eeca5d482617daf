// The Descendant Report and Descendant Chart dialogs: the couple, which descendants, the
// generations, the layout and (for the report) sources, title, destination and web style.
// The choices live in the family file's settings block; a report that was not written keeps
// the dialog open.
#include "reports/descendant_report.h"

#include "core/person_queries.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/descend_lines.h"
#include "reports/report_layout.h"
#include "reports/report_layout_pages.h"
#include "reports/sheet_dialogs_internal.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/numcontrol.h"
#include "ui/person_links_dialog.h"
#include "ui/pick_lists.h"
#include "ui/services/dialog_logic.h"

#include <cstring>

namespace {

// Dialog 169.
constexpr int16_t kRepHusband = 100, kRepWife = 101, kRepDirect = 102, kRepMarked = 103,
                  kRepNoDuplicates = 104, kRepSources = 105, kRepGenerations = 106, kRepTitle = 107,
                  kRepLayout = 108, kRepDest = 109, kRepStyleLabel = 110, kRepStyle = 111,
                  kRepCoverPage = 112;
// Dialog 168.
constexpr int16_t kChHusband = 100, kChWife = 101, kChDirect = 102, kChMarked = 103,
                  kChNoDuplicates = 104, kChGenerations = 105, kChLayout = 106;
// The limits of the number control. The default replaces a stored count that lies outside them.
constexpr int16_t kGenerationsMin = 2, kGenerationsMax = 99, kGenerationsDefault = 10;
constexpr int32_t kTitleMax = 50;

// The caller's flag is kept by address and read at each use, so it must outlive the dialogs, and a
// later change of it takes effect.
const uint8_t* gFromWebMenu = nullptr;
// The open dialog's working template, changed by its popups. One report dialog is open at a
// time.
ReportJobTemplate gWork{};

bool FromWebMenu() {
  return gFromWebMenu && *gFromWebMenu != 0;
}

// From the web menu only web destinations are offered; otherwise only text, RTF and print.
int16_t DestFlags() {
  return FromWebMenu() ? PICK_DEST_WEB : PICK_DEST_TEXT | PICK_DEST_RTF | PICK_DEST_PRINT;
}

void Show(WinHandle dlg, int16_t id, bool shown) {
  if (WinHandle item = DlgGetItem(dlg, id)) WinShow(item, shown ? SW_SHOW : SW_HIDE);
}

// The reference reaches into gWork, so the correction changes the template as well as the control.
// A stored 0 or 120 both become 10; the value is replaced, not clamped to the nearest limit.
void InitGenerations(WinHandle dlg, int16_t id) {
  int16_t& g = gWork.words[JOB_DESCEND_GENERATIONS];
  if (g < kGenerationsMin || g > kGenerationsMax) g = kGenerationsDefault;
  NumCtlSetRange(dlg, id, kGenerationsMin, kGenerationsMax);
  NumCtlSetValue(dlg, id, g);
}

void ReadChecks(WinHandle dlg, int16_t direct, int16_t marked, int16_t noDuplicates) {
  int16_t* w = gWork.words;
  w[JOB_DESCEND_DIRECT_ONLY] = DlgButtonIsOn(dlg, direct) ? 1 : 0;
  w[JOB_DESCEND_MARKED_ONLY] = DlgButtonIsOn(dlg, marked) ? 1 : 0;
  w[JOB_DESCEND_NO_DUPLICATES] = DlgButtonIsOn(dlg, noDuplicates) ? 1 : 0;
}

// Loads the stored choices into gWork first, since every control below is filled from it. Nothing
// is written back to the settings block here.
void InitReport(WinHandle dlg, int32_t familyId) {
  gWork = DescendJobGet(REPORT_DESCENDANT);
  int16_t* w = gWork.words;
  LayoutChoosePopup(dlg, kRepLayout, REPORT_DESCENDANT, &w[JOB_LAYOUT]);
  const int16_t dest = PickListDestination(dlg, kRepDest, DestFlags(), w[JOB_DEST]);
  // An answer of 0 or less leaves the stored destination as it was.
  if (dest > 0) w[JOB_DEST] = dest;
  LayoutChoosePopup(dlg, kRepStyle, REPORT_STYLE, &w[JOB_STYLE]);
  // The sources choice is a 32-bit value spread over two 16-bit words, so both are tested.
  DlgSetButtonOn(dlg, kRepSources, w[JOB_SOURCES] != 0 || w[JOB_SOURCES + 1] != 0);
  DlgSetButtonOn(dlg, kRepNoDuplicates, w[JOB_DESCEND_NO_DUPLICATES] != 0);
  FamilyPartnersToDlg(dlg, familyId, kRepHusband, kRepWife, 0);
  // Only an empty stored title is replaced by a generated one; a title the user typed earlier is
  // kept.
  if (!gWork.title[0]) OutMakeTitle(gWork.title, REPORT_DESCENDANT, 0);
  DlgSendItemMessage(dlg, kRepTitle, EM_LIMITTEXT, kTitleMax, 0);
  DlgSetItemText(dlg, kRepTitle, gWork.title);
  FamilyInitReportChecks(dlg, familyId, kRepDirect, kRepMarked, gWork);
  InitGenerations(dlg, kRepGenerations);
  UiCenterWindow(dlg);
}

// Uses the same gWork as the report dialog, so whatever that dialog left there is overwritten. The
// chart has no title, destination or source controls to fill.
void InitChart(WinHandle dlg, int32_t familyId) {
  gWork = DescendJobGet(CHART_DESCENDANT);
  int16_t* w = gWork.words;
  LayoutChoosePopup(dlg, kChLayout, CHART_DESCENDANT, &w[JOB_LAYOUT]);
  FamilyPartnersToDlg(dlg, familyId, kChHusband, kChWife, 0);
  SheetFormatCount(dlg, kChMarked, PersonCountMarked());
  FamilyInitReportChecks(dlg, familyId, kChDirect, kChMarked, gWork);
  DlgSetButtonOn(dlg, kChNoDuplicates, w[JOB_DESCEND_NO_DUPLICATES] != 0);
  InitGenerations(dlg, kChGenerations);
  UiCenterWindow(dlg);
}

} // namespace

// The pointer stays valid through DLG_INIT because InitReport assigns into gWork without moving
// it. Both the start and a destination pick answer DLG_REFRESH, the code whose case shows or hides
// the web-only items to match the destination.
int16_t DescendantReportDlgLogic(WinHandle dlg, int16_t code, int32_t familyId) {
  int16_t* w = gWork.words;
  switch (code) {
  case DLG_INIT: InitReport(dlg, familyId); return DLG_REFRESH;
  case DLG_REFRESH: {
    const bool web = OutIsWebDest(w[JOB_DEST]);
    Show(dlg, kRepStyleLabel, web);
    Show(dlg, kRepStyle, web);
    Show(dlg, kRepCoverPage, web);
    return 0;
  }
  case kRepLayout: LayoutChoosePopup(dlg, kRepLayout, REPORT_DESCENDANT, &w[JOB_LAYOUT]); return 0;
  case kRepStyle: LayoutChoosePopup(dlg, kRepStyle, REPORT_STYLE, &w[JOB_STYLE]); return 0;
  case kRepDest: {
    const int16_t dest = PickListDestination(dlg, kRepDest, DestFlags(), w[JOB_DEST]);
    if (dest > 0) w[JOB_DEST] = dest;
    return DLG_REFRESH;
  }
  case kRepCoverPage: ShowCoverPageDlg(); return 0;
  case IDOK: {
    // The generation count is validated before anything is read or stored, so a refused number
    // leaves the settings block unchanged and the dialog open.
    if (NumCtlValidate(dlg, kRepGenerations, 0) != 0) return 0;
    w[JOB_KIND] = REPORT_DESCENDANT;
    w[JOB_DESCEND_GENERATIONS] = static_cast<int16_t>(NumCtlGetValue(dlg, kRepGenerations));
    ReadChecks(dlg, kRepDirect, kRepMarked, kRepNoDuplicates);
    const int32_t sources = DlgButtonIsOn(dlg, kRepSources) ? 1 : 0;
    // Copies all 32 bits so that both words are replaced; setting just one word could leave an old
    // nonzero half, which InitReport would read as sources on.
    std::memcpy(&w[JOB_SOURCES], &sources, sizeof sources);
    SheetReadTitle(dlg, kRepTitle, gWork.title, sizeof gWork.title, kTitleMax);
    // The choices must be stored before the build, because DescendantBuildReport reads its
    // template from the settings block and not from gWork. On cancel gWork is never stored, so the
    // earlier choices remain.
    DescendJobPut(REPORT_DESCENDANT, gWork);
    return DescendantBuildReport(dlg, familyId);
  }
  case IDCANCEL: return IDCANCEL;
  default: return 0;
  }
}

int16_t DescendantChartDlgLogic(WinHandle dlg, int16_t code, int32_t familyId) {
  int16_t* w = gWork.words;
  switch (code) {
  case DLG_INIT: InitChart(dlg, familyId); return 0;
  case kChLayout: LayoutChoosePopup(dlg, kChLayout, CHART_DESCENDANT, &w[JOB_LAYOUT]); return 0;
  case IDOK: {
    if (NumCtlValidate(dlg, kChGenerations, 0) != 0) return 0;
    w[JOB_KIND] = CHART_DESCENDANT;
    // The destination is fixed here because the chart dialog offers no choice of it.
    w[JOB_DEST] = OUT_CHART_DATA;
    w[JOB_DESCEND_GENERATIONS] = static_cast<int16_t>(NumCtlGetValue(dlg, kChGenerations));
    ReadChecks(dlg, kChDirect, kChMarked, kChNoDuplicates);
    // As with the report, DescendantBuildChart fetches the template from the settings block, so it
    // has to be stored first.
    DescendJobPut(CHART_DESCENDANT, gWork);
    const int16_t result = DescendantBuildChart(dlg, familyId);
    // Results 0 and 2 are both answered as 0, which keeps the dialog open; other results are
    // passed on.
    return result == 0 || result == 2 ? 0 : result;
  }
  case IDCANCEL: return IDCANCEL;
  default: return 0;
  }
}

// Must run before either dialog opens, since it ties their numbers to the logic above and supplies
// the flag that DestFlags reads.
void DescendantInstallDialogLogic(const uint8_t* fromWebMenu) {
  gFromWebMenu = fromWebMenu;
  DlgLogicInstall(168, DlgLogicAdapt<DescendantChartDlgLogic>);
  DlgLogicInstall(169, DlgLogicAdapt<DescendantReportDlgLogic>);
}
