// The Cascading Pedigree dialog (whose ancestors, how many generations in all and per page,
// the prunes, the title and destination) and its Box Setup dialog over layout record 20 (the
// name extras and the first-line-bold mode). "Print..." stores the choices in the family
// file's settings block and prints; pages that were not printed keep the dialog open.
#include "reports/pedigree.h"
#include "reports/report_options_dlg.h"

#include "core/person_links.h"
#include "core/res_strings.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/ahnentafel.h"
#include "reports/report_layout.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/person_links_dialog.h"
#include "ui/pick_lists.h"
#include "ui/services/dialog_logic.h"

#include <cstring>
#include <string>

namespace {

// Runs two dialogs, each through one function that receives a code and answers with another. The
// pedigree dialog works on gWork: DLG_INIT loads the stored template into it, picks of page size,
// total and destination change it at once, and Print adds the title and the chosen person before
// storing it. As only Print stores the template, IDCANCEL leaves the stored one as it was. Box
// Setup keeps its layout record in a block of its own from DLG_INIT to DLG_DESTROY and writes it
// back on IDOK.
constexpr int16_t kHusband = 103, kWife = 104, kMarkedOnly = 105, kNoDuplicates = 106, kBlank = 109,
                  kTotal = 107, kPerPage = 108, kBoxSetup = 110, kTitle = 111, kDest = 112,
                  kFonts = 113;
constexpr uint16_t kPerPageMenu = 180;
constexpr int16_t STR_NO_HUSBAND = 3970;
constexpr int16_t kFontsPedigreeTab = 3;
constexpr int32_t kTitleMax = 50;
constexpr int16_t kBoxExtras = 103, kBoxBold = 104, kExtrasListKind = 19;

ReportJobTemplate gWork{};
MemHandle gBoxLayout = 0, gBoxExtras = 0;
bool gMarkedAllowed = false; // a partner has a marked parent

// A recorded parent family is enough; id 0, an absent partner, has none.
bool HasAncestors(int32_t personId) {
  return personId > 0 && PersonGetParentFamily(personId) > 0;
}

// Any stored value other than 4, such as the 0 of an empty template, reads as 5.
int16_t PerPage() {
  return gWork.words[CASCADE_JOB_PER_PAGE] == 4 ? 4 : 5;
}

// The totals a page size allows: step, 2 step - 1, ... below 100; others move down to one.
int16_t Stepped(int16_t total, int16_t step) {
  // A total below the first step comes out as the step itself, so 3 becomes 5 at five per page.
  // Otherwise the largest fitting value wins: 12 gives 9 from 5, 9, 13 and 10 from 4, 7, 10, 13.
  // Both series end at 97.
  int16_t best = step;
  for (int16_t n = step; n < 100; n = static_cast<int16_t>(n + step - 1))
    if (n <= total) best = n;
  return best;
}

// Fits the total to the page size before the list shows it. The earlier total is not remembered:
// 10 at four per page becomes 9 at five, and going back to four gives 7.
void ShowTotal(WinHandle dlg) {
  int16_t* w = gWork.words;
  w[CASCADE_JOB_TOTAL] = Stepped(w[CASCADE_JOB_TOTAL], PerPage());
  PickListNumberStep(dlg, kTotal, w[CASCADE_JOB_TOTAL], PerPage());
}

void Init(WinHandle dlg, int32_t familyId) {
  gWork = CascadeJobGet();
  int16_t* w = gWork.words;
  FamilyPartnersToDlg(dlg, familyId, kHusband, kWife, 1);
  int32_t husband = 0, wife = 0;
  FamilyGetPartners(familyId, &husband, &wife);
  if (husband <= 0) {
    char none[RES_STRING_MAX + 1] = {};
    ResLoadString(none, STR_NO_HUSBAND, 0);
    DlgSetItemText(dlg, kHusband, none);
  }
  const bool byHusband = HasAncestors(husband), byWife = HasAncestors(wife);
  // A partner without a parent family cannot be chosen, as there would be no ancestors to chart.
  WinEnable(DlgGetItem(dlg, kHusband), byHusband);
  WinEnable(DlgGetItem(dlg, kWife), byWife);
  DlgSetButtonOn(dlg, kNoDuplicates, w[CASCADE_JOB_NO_DUPLICATES] != 0);
  // Without a marked parent on either side the choice would prune the chart to nobody above the
  // partner, so it is neither ticked nor enabled.
  gMarkedAllowed = PedigreeHasMarkedParent(husband, wife) != 0;
  if (gMarkedAllowed) DlgSetButtonOn(dlg, kMarkedOnly, w[CASCADE_JOB_MARKED_ONLY] != 0);
  WinEnable(DlgGetItem(dlg, kMarkedOnly), gMarkedAllowed);
  int16_t who = kHusband;
  // JOB_WHO is 0 for a blank chart, 1 for the husband and 2 for the wife. A stored 2 falls back to
  // the husband when only he has ancestors, and a stored 1 goes to the wife when he has none.
  if (w[JOB_WHO] == 0)
    who = kBlank;
  else if ((w[JOB_WHO] == 2 && byWife) || !byHusband)
    who = kWife;
  DlgCheckRadioButton(dlg, kHusband, kBlank, who);
  w[CASCADE_JOB_PER_PAGE] = PerPage();
  PickListNumberedMenu(dlg, kPerPage, kPerPageMenu, PerPage());
  ShowTotal(dlg);
  // Any destination but the preview becomes the printer, since this dialog offers no file formats.
  if (w[JOB_DEST] != OUT_PREVIEW) w[JOB_DEST] = OUT_PRINTER;
  PickListDestination(dlg, kDest, PICK_DEST_PRINT, w[JOB_DEST]);
  if (!gWork.title[0]) OutMakeTitle(gWork.title, REPORT_CASCADING_PEDIGREE, 0);
  DlgSendItemMessage(dlg, kTitle, EM_LIMITTEXT, kTitleMax, 0);
  DlgSetItemText(dlg, kTitle, gWork.title);
  UiCenterWindow(dlg);
}

// A blank chart has no people, so the choices about them are disabled. The page size is not in the
// list and stays open.
void Refresh(WinHandle dlg) {
  const bool people = !DlgButtonIsOn(dlg, kBlank);
  for (int16_t id : {kTotal, kNoDuplicates, kBoxSetup})
    WinEnable(DlgGetItem(dlg, id), people);
  // Must repeat the condition from Init, or leaving the blank choice would enable the box without
  // any marked parent.
  WinEnable(DlgGetItem(dlg, kMarkedOnly), people && gMarkedAllowed);
}

int16_t Print(WinHandle dlg, int32_t familyId) {
  int16_t* w = gWork.words;
  w[JOB_KIND] = REPORT_CASCADING_PEDIGREE;
  w[CASCADE_JOB_NO_DUPLICATES] = DlgButtonIsOn(dlg, kNoDuplicates) ? 1 : 0;
  w[JOB_LAYOUT] = CASCADE_LAYOUT;
  std::string title = DlgGetItemTextString(dlg, kTitle);
  // Cut again here, so the copy below is bounded whatever the edit control returns.
  if (title.size() > static_cast<size_t>(kTitleMax)) title.resize(kTitleMax);
  // Cleared first, so that a shorter title leaves no tail of the previous one.
  std::memset(gWork.title, 0, sizeof gWork.title);
  std::memcpy(gWork.title, title.data(), title.size());
  int32_t husband = 0, wife = 0;
  FamilyGetPartners(familyId, &husband, &wife);
  int32_t person = husband, family = familyId;
  if (DlgButtonIsOn(dlg, kBlank)) {
    w[JOB_WHO] = 0;
    // Zero ids ask for the empty chart.
    person = family = 0;
  } else if (DlgButtonIsOn(dlg, kWife)) {
    w[JOB_WHO] = 2;
    person = wife;
  } else {
    w[JOB_WHO] = 1;
  }
  // The call below passes only the dialog, person and family, so the other choices must be in the
  // stored template by then. They stay stored even if nothing gets printed.
  CascadeJobPut(gWork);
  return CascadeBuildChart(dlg, person, family);
}

// Zeroes both handles, so a second call finds nothing to free.
void BoxFree() {
  if (gBoxExtras) DynaListDestroy(gBoxExtras);
  gBoxExtras = 0;
  if (gBoxLayout) MemFree(gBoxLayout);
  gBoxLayout = 0;
}

} // namespace

int16_t CascadingPedigreeDlgLogic(WinHandle hDlg, int16_t code, int32_t familyId) {
  int16_t* w = gWork.words;
  switch (code) {
  case DLG_INIT: Init(hDlg, familyId); return DLG_REFRESH;
  case DLG_REFRESH: Refresh(hDlg); return 0;
  case kTotal: {
    const int16_t total = PickListNumberStep(hDlg, kTotal, w[CASCADE_JOB_TOTAL], PerPage());
    // An answer of 0 or less is no choice and keeps the present total.
    if (total > 0) w[CASCADE_JOB_TOTAL] = total;
    return 0;
  }
  case kPerPage: {
    const int32_t n = PickListNumberedMenu(hDlg, kPerPage, kPerPageMenu, PerPage());
    if (n == 4 || n == 5) w[CASCADE_JOB_PER_PAGE] = static_cast<int16_t>(n);
    // The allowed totals depend on the page size, so the total is fitted again.
    ShowTotal(hDlg);
    return 0;
  }
  case kHusband:
  case kWife:
  case kBlank: return DLG_REFRESH;
  // Box Setup saves on its own IDOK, so its changes remain even when this dialog is then
  // cancelled.
  case kBoxSetup: ShowCascadeBoxSetupDlg(); return 0;
  case kDest: {
    const int16_t dest = PickListDestination(hDlg, kDest, PICK_DEST_PRINT, w[JOB_DEST]);
    if (dest > 0) w[JOB_DEST] = dest;
    return 0;
  }
  case kFonts: ShowFontsDlg(kFontsPedigreeTab); return 0;
  case IDOK: return Print(hDlg, familyId);
  case IDCANCEL: return IDCANCEL;
  default: return 0;
  }
}

int16_t CascadeBoxSetupDlgLogic(WinHandle hDlg, int16_t code) {
  switch (code) {
  case DLG_INIT: {
    // Frees what an earlier opening may have left before the handles are overwritten.
    BoxFree();
    gBoxLayout = LayoutReadRecord(CASCADE_LAYOUT);
    // Without the record there is nothing to edit, so the answer is the same as for Cancel.
    if (!gBoxLayout) return IDCANCEL;
    auto* l = static_cast<ReportLayout*>(MemLock(gBoxLayout));
    gBoxExtras = DynaListCreate(hDlg, kBoxExtras, kExtrasListKind, 0);
    if (gBoxExtras) {
      NameExtrasFillList(gBoxExtras, l->nameExtras);
      DynaListRefresh(gBoxExtras, -1);
    }
    DlgSetButtonOn(hDlg, kBoxBold, l->boldMode != 0);
    // The block stays allocated but unlocked while the user edits; IDOK locks it again.
    MemUnlock(gBoxLayout);
    UiCenterWindow(hDlg);
    return 0;
  }
  case IDOK: {
    if (!gBoxLayout) return IDCANCEL;
    auto* l = static_cast<ReportLayout*>(MemLock(gBoxLayout));
    // If the list could not be created, the record keeps the name extras it was read with.
    if (gBoxExtras) NameExtrasReadList(gBoxExtras, l->nameExtras);
    l->boldMode = DlgButtonIsOn(hDlg, kBoxBold) ? 1 : 0;
    l->kind = REPORT_CASCADING_PEDIGREE;
    // Unlocked before the write, which is given the handle and not the pointer. The block itself
    // is freed at DLG_DESTROY.
    MemUnlock(gBoxLayout);
    LayoutWriteRecord(gBoxLayout, CASCADE_LAYOUT);
    return IDOK;
  }
  case IDCANCEL: return IDCANCEL;
  case DLG_DESTROY: BoxFree(); return DLG_DESTROY;
  default: return 0;
  }
}

void CascadeInstallDialogLogic() {
  DlgLogicInstall(161, DlgLogicAdapt<CascadingPedigreeDlgLogic>);
  DlgLogicInstall(223, DlgLogicAdapt<CascadeBoxSetupDlgLogic>);
}
