// The Ahnentafel Report dialog: whose ancestors, how many generations, the prunes, sources
// and pictures, the title, layout, destination and web style. OK stores the choices in the
// family file's settings block and writes the report; a report that was not written keeps
// the dialog open.
#include "reports/ahnentafel.h"

#include "core/person_links.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/report_layout.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/numcontrol.h"
#include "ui/person_links_dialog.h"
#include "ui/pick_lists.h"
#include "ui/services/dialog_logic.h"

#include <cstring>
#include <string>

namespace {

constexpr int16_t kHusband = 100, kWife = 101, kMarkedOnly = 102, kNoDuplicates = 103,
                  kGenerations = 104, kSources = 105, kPictures = 106, kTitle = 107, kLayout = 108,
                  kDest = 109, kStyleLabel = 110, kStyle = 111, kCoverPage = 112;
constexpr int32_t kTitleMax = 50;

const uint8_t* gFromWebMenu = nullptr;
// The dialog's working template, changed by its popups. One report dialog is open at a time.
ReportJobTemplate gWork{};

int16_t DestFlags() {
  return gFromWebMenu && *gFromWebMenu ? PICK_DEST_WEB
                                       : PICK_DEST_TEXT | PICK_DEST_RTF | PICK_DEST_PRINT;
}

// A partner whose parents are unknown has no ancestors to list.
bool HasAncestors(int32_t personId) {
  return personId > 0 && PersonGetParentFamily(personId) > 0;
}

bool Long(const int16_t* words) {
  int32_t value = 0;
  std::memcpy(&value, words, sizeof value);
  return value != 0;
}

void PutLong(int16_t* words, bool on) {
  const int32_t value = on ? 1 : 0;
  std::memcpy(words, &value, sizeof value);
}

void Show(WinHandle dlg, int16_t id, bool shown) {
  if (WinHandle item = DlgGetItem(dlg, id)) WinShow(item, shown ? SW_SHOW : SW_HIDE);
}

void Init(WinHandle dlg, int32_t familyId) {
  gWork = AhnenJobGet();
  int16_t* w = gWork.words;
  LayoutChoosePopup(dlg, kLayout, REPORT_AHNENTAFEL, &w[JOB_LAYOUT]);
  const int16_t dest = PickListDestination(dlg, kDest, DestFlags(), w[JOB_DEST]);
  if (dest > 0) w[JOB_DEST] = dest;
  LayoutChoosePopup(dlg, kStyle, REPORT_STYLE, &w[JOB_STYLE]);
  DlgSetButtonOn(dlg, kPictures, Long(&w[JOB_PICTURES]));
  DlgSetButtonOn(dlg, kSources, Long(&w[JOB_SOURCES]));

  FamilyPartnersToDlg(dlg, familyId, kHusband, kWife, 1);
  int32_t husband = 0, wife = 0;
  FamilyGetPartners(familyId, &husband, &wife);
  const bool byHusband = HasAncestors(husband), byWife = HasAncestors(wife);
  WinEnable(DlgGetItem(dlg, kHusband), byHusband);
  WinEnable(DlgGetItem(dlg, kWife), byWife);
  const bool wifeFirst = (w[JOB_WHO] == 2 && byWife) || !byHusband;
  DlgCheckRadioButton(dlg, kHusband, kWife, wifeFirst ? kWife : kHusband);

  DlgSetButtonOn(dlg, kNoDuplicates, w[AHNEN_JOB_NO_DUPLICATES] != 0);
  if (PedigreeHasMarkedParent(husband, wife))
    DlgSetButtonOn(dlg, kMarkedOnly, w[AHNEN_JOB_MARKED_ONLY] != 0);
  else
    WinEnable(DlgGetItem(dlg, kMarkedOnly), false);

  int16_t generations = w[AHNEN_JOB_GENERATIONS];
  if (generations < AHNEN_GENERATIONS_MIN || generations > AHNEN_GENERATIONS_MAX)
    generations = AHNEN_GENERATIONS_MIN; // a file whose block has zeros here
  NumCtlSetRange(dlg, kGenerations, AHNEN_GENERATIONS_MIN, AHNEN_GENERATIONS_MAX);
  NumCtlSetValue(dlg, kGenerations, generations);

  if (!gWork.title[0]) OutMakeTitle(gWork.title, REPORT_AHNENTAFEL, 0);
  DlgSendItemMessage(dlg, kTitle, EM_LIMITTEXT, kTitleMax, 0);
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

int16_t Report(WinHandle dlg, int32_t familyId) {
  if (NumCtlValidate(dlg, kGenerations, 0) != 0) return 0;
  int16_t* w = gWork.words;
  w[JOB_KIND] = REPORT_AHNENTAFEL;
  w[AHNEN_JOB_MARKED_ONLY] = DlgButtonIsOn(dlg, kMarkedOnly) ? 1 : 0;
  w[AHNEN_JOB_NO_DUPLICATES] = DlgButtonIsOn(dlg, kNoDuplicates) ? 1 : 0;
  PutLong(&w[JOB_SOURCES], DlgButtonIsOn(dlg, kSources));
  PutLong(&w[JOB_PICTURES], DlgButtonIsOn(dlg, kPictures));
  w[AHNEN_JOB_GENERATIONS] = static_cast<int16_t>(NumCtlGetValue(dlg, kGenerations));
  std::string title = DlgGetItemTextString(dlg, kTitle);
  if (title.size() > static_cast<size_t>(kTitleMax)) title.resize(kTitleMax);
  std::memset(gWork.title, 0, sizeof gWork.title);
  std::memcpy(gWork.title, title.data(), title.size());
  int32_t husband = 0, wife = 0;
  FamilyGetPartners(familyId, &husband, &wife);
  const bool byWife = DlgButtonIsOn(dlg, kWife);
  w[JOB_WHO] = byWife ? 2 : 1;
  AhnenJobPut(gWork);
  return AhnenBuildReport(dlg, byWife ? wife : husband, familyId);
}

} // namespace

int16_t AhnentafelReportDlgLogic(WinHandle hDlg, int16_t code, int32_t familyId) {
  int16_t* w = gWork.words;
  switch (code) {
  case DLG_INIT: Init(hDlg, familyId); return DLG_REFRESH;
  case DLG_REFRESH: Refresh(hDlg); return 0;
  case kLayout: LayoutChoosePopup(hDlg, kLayout, REPORT_AHNENTAFEL, &w[JOB_LAYOUT]); return 0;
  case kDest: {
    const int16_t dest = PickListDestination(hDlg, kDest, DestFlags(), w[JOB_DEST]);
    if (dest > 0) w[JOB_DEST] = dest;
    return DLG_REFRESH;
  }
  case kStyle: LayoutChoosePopup(hDlg, kStyle, REPORT_STYLE, &w[JOB_STYLE]); return 0;
  case kCoverPage: ShowCoverPageDlg(); return 0;
  case IDOK: return Report(hDlg, familyId);
  case IDCANCEL: return IDCANCEL;
  default: return 0;
  }
}

void AhnenInstallDialogLogic(const uint8_t* fromWebMenu) {
  gFromWebMenu = fromWebMenu;
  DlgLogicInstall(182, DlgLogicAdapt<AhnentafelReportDlgLogic>);
}
