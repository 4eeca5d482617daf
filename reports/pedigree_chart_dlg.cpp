// The Pedigree Chart dialog (whose ancestors, the prunes, how many generations, the layout or
// the one-page form with its Box Setup) and the Box Setup dialog over layout record 8: the
// name line, short or long dates, the name extras and the first-line-bold mode. "Chart"
// stores the choices in the family file's settings block and writes the chart data.
#include "reports/pedigree.h"
#include "reports/report_options_dlg.h"

#include "core/person_links.h"
#include "core/person_queries.h"
#include "core/record_tags.h"
#include "core/services/messages.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/ahnentafel.h"
#include "reports/report_layout.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/numcontrol.h"
#include "ui/person_links_dialog.h"
#include "ui/pick_lists.h"
#include "ui/services/dialog_logic.h"

#include <string>

namespace {

// Runs two dialogs over shared state: one edits a working copy of the pedigree job, the other a
// stored box layout. Init loads the job into gWork and sets the controls from it, Refresh fits the
// controls to the one-page choice, and Chart reads them back, stores the job and then builds the
// chart. Box Setup holds its record in gBoxLayout while open; BoxSave writes it back and BoxFree
// releases it. The two dialogs meet in that record: its fields decide how many generations the
// one-page form may have, so accepting a box setup refreshes the chart dialog.
constexpr int16_t kHusband = 100, kWife = 101, kMarkedOnly = 102, kNoDuplicates = 103,
                  kGenerations = 104, kLayout = 105, kOnePage = 106, kLayoutLabel = 107,
                  kBoxSetup = 108;
constexpr int16_t MSG_SCALE_70 = 61, MSG_LANDSCAPE = 60;
constexpr int16_t kBoxName = 101, kBoxNameDates = 102, kBoxNameLines = 103, kBoxShortDates = 105,
                  kBoxLongDates = 106, kBoxExtras = 100, kBoxBold = 104, kExtrasListKind = 19;
constexpr int32_t kLayoutList = 0x3003;

// Reloaded each time the chart dialog opens, so a layout picked before a Cancel is dropped at the
// next opening. Changes reach the settings only through PedigreeJobPut in Chart.
ReportJobTemplate gWork{};
// Owned by the Box Setup dialog; 0 means nothing is held, and BoxFree and BoxSave test for it.
MemHandle gBoxLayout = 0, gBoxExtras = 0;

bool HasAncestors(int32_t personId) {
  return personId > 0 && PersonGetParentFamily(personId) > 0;
}

void Show(WinHandle dlg, int16_t id, bool shown) {
  if (WinHandle item = DlgGetItem(dlg, id)) WinShow(item, shown ? SW_SHOW : SW_HIDE);
}

// The one-page form holds 7 generations of bare boxes, 4 of boxes with fields.
int16_t OnePageMost() {
  return LayoutGetInfo(PEDIGREE_BOX_LAYOUT, 2) == 2 ? 4 : 7;
}

// The label's wording stays in the dialog: only the first "%ld" in the control's text is replaced.
// Text without that mark is set again unchanged.
void FormatCount(WinHandle dlg, int16_t id, int32_t count) {
  std::string text = DlgGetItemTextString(dlg, id);
  if (size_t at = text.find("%ld"); at != std::string::npos)
    text.replace(at, 3, std::to_string(count));
  DlgSetItemText(dlg, id, text);
}

void Init(WinHandle dlg, int32_t familyId) {
  gWork = PedigreeJobGet();
  int16_t* w = gWork.words;
  LayoutChoosePopup(dlg, kLayout, CHART_PEDIGREE, &w[JOB_LAYOUT]);
  FamilyPartnersToDlg(dlg, familyId, kHusband, kWife, 1);
  int32_t husband = 0, wife = 0;
  FamilyGetPartners(familyId, &husband, &wife);
  const bool byHusband = HasAncestors(husband), byWife = HasAncestors(wife);
  WinEnable(DlgGetItem(dlg, kHusband), byHusband);
  WinEnable(DlgGetItem(dlg, kWife), byWife);
  // The stored choice of the wife counts only if she has parents on record. With JOB_WHO 2, a wife
  // without parents and a husband with them, the husband is checked; if neither has parents, the
  // wife is checked while both buttons are disabled.
  const bool wifeFirst = (w[JOB_WHO] == 2 && byWife) || !byHusband;
  DlgCheckRadioButton(dlg, kHusband, kWife, wifeFirst ? kWife : kHusband);
  DlgSetButtonOn(dlg, kNoDuplicates, w[PEDIGREE_JOB_NO_DUPLICATES] != 0);
  DlgSetButtonOn(dlg, kOnePage, w[PEDIGREE_JOB_ONE_PAGE] != 0);
  FormatCount(dlg, kMarkedOnly, PersonCountMarked());
  if (PedigreeHasMarkedParent(husband, wife))
    DlgSetButtonOn(dlg, kMarkedOnly, w[PEDIGREE_JOB_MARKED_ONLY] != 0);
  else
    WinEnable(DlgGetItem(dlg, kMarkedOnly), false);
  // A stored count outside the range, such as 0 or 1, starts at 4.
  int16_t generations = w[PEDIGREE_JOB_GENERATIONS];
  if (generations < 2 || generations > PEDIGREE_GENERATIONS_MAX) generations = 4;
  // The wide range goes in before the value; the refresh that follows DLG_INIT narrows it when the
  // one-page form is on.
  NumCtlSetRange(dlg, kGenerations, 2, PEDIGREE_GENERATIONS_MAX);
  NumCtlSetValue(dlg, kGenerations, generations);
  UiCenterWindow(dlg);
}

// Depends on both the one-page button and the stored box layout, so it has to run after either
// changes. Switching to boxes with fields lowers the one-page limit from 7 to 4.
void Refresh(WinHandle dlg) {
  const bool onePage = DlgButtonIsOn(dlg, kOnePage);
  Show(dlg, kLayout, !onePage);
  Show(dlg, kLayoutLabel, !onePage);
  Show(dlg, kBoxSetup, onePage);
  NumCtlSetRange(dlg, kGenerations, 2, onePage ? OnePageMost() : PEDIGREE_GENERATIONS_MAX);
}

int16_t Chart(WinHandle dlg, int32_t familyId) {
  // The number must pass validation before it is read below; otherwise nothing is stored and no
  // chart is built.
  if (NumCtlValidate(dlg, kGenerations, 0) != 0) return 0;
  int16_t* w = gWork.words;
  w[JOB_KIND] = CHART_PEDIGREE;
  w[JOB_DEST] = OUT_CHART_DATA;
  w[PEDIGREE_JOB_MARKED_ONLY] = DlgButtonIsOn(dlg, kMarkedOnly) ? 1 : 0;
  w[PEDIGREE_JOB_NO_DUPLICATES] = DlgButtonIsOn(dlg, kNoDuplicates) ? 1 : 0;
  w[PEDIGREE_JOB_ONE_PAGE] = DlgButtonIsOn(dlg, kOnePage) ? 1 : 0;
  const auto generations = static_cast<int16_t>(NumCtlGetValue(dlg, kGenerations));
  w[PEDIGREE_JOB_GENERATIONS] = generations;
  int32_t husband = 0, wife = 0;
  FamilyGetPartners(familyId, &husband, &wife);
  const bool byWife = DlgButtonIsOn(dlg, kWife);
  w[JOB_WHO] = byWife ? 2 : 1;
  // The choices are stored before the questions below, so they are kept even when the user
  // declines or the chart is not built.
  PedigreeJobPut(gWork);
  if (w[PEDIGREE_JOB_ONE_PAGE]) {
    // On the one-page form 7 and 6 generations each need a confirmation; an answer other than 1
    // returns without building. Counts of 2 to 5 go straight on.
    if (generations == 7 && MsgBoxShow(MSG_SCALE_70, 0) != 1) return 0;
    if (generations == 6 && MsgBoxShow(MSG_LANDSCAPE, 0) != 1) return 0;
  }
  const int16_t done = PedigreeBuildChart(dlg, byWife ? wife : husband);
  // A result of 2 from the builder is turned into 0, the same answer as a declined question.
  return done == 2 ? 0 : done;
}

// The handles are zeroed after release, so the call can be repeated: it runs both when the dialog
// is initialised and when it is destroyed.
void BoxFree() {
  if (gBoxExtras) DynaListDestroy(gBoxExtras);
  gBoxExtras = 0;
  if (gBoxLayout) MemFree(gBoxLayout);
  gBoxLayout = 0;
}

// The three name choices are kept in two places: the field lists tell name lines from the bare
// name, and nameSetup 1 marks the name with dates. The dialog's initialisation reads them back the
// same way.
int16_t BoxSave(WinHandle dlg) {
  if (!gBoxLayout) return IDCANCEL;
  if (DlgButtonIsOn(dlg, kBoxNameLines)) {
    const LayoutFieldRow person[] = {{FIELD_BIRTH, 1}, {FIELD_DEATH, 1}};
    const LayoutFieldRow family[] = {{FIELD_MARRIAGE, 1}};
    LayoutStoreFields(gBoxLayout, LAYOUT_PERSON, person);
    LayoutStoreFields(gBoxLayout, LAYOUT_FAMILY, family);
  } else {
    LayoutStoreFields(gBoxLayout, LAYOUT_PERSON, {});
    LayoutStoreFields(gBoxLayout, LAYOUT_FAMILY, {});
  }
  // The field lists are stored through the handle first; the lock then covers only the direct
  // writes and ends before the record is written.
  auto* l = static_cast<ReportLayout*>(MemLock(gBoxLayout));
  l->kind = CHART_PEDIGREE;
  l->nameSetup = DlgButtonIsOn(dlg, kBoxNameDates) ? 1 : 0;
  l->placesOwnLine = 1;
  l->excludeEmpty = 0;
  l->includeMemo = 0;
  // Without the extras list, the extras already in the record are kept.
  if (gBoxExtras) NameExtrasReadList(gBoxExtras, l->nameExtras);
  l->boldMode = DlgButtonIsOn(dlg, kBoxBold) ? 1 : 0;
  l->longDates = DlgButtonIsOn(dlg, kBoxLongDates) ? 1 : 0;
  MemUnlock(gBoxLayout);
  LayoutWriteRecord(gBoxLayout, PEDIGREE_BOX_LAYOUT);
  return IDOK;
}

} // namespace

int16_t PedigreeChartDlgLogic(WinHandle hDlg, int16_t code, int32_t familyId) {
  int16_t* w = gWork.words;
  switch (code) {
  case DLG_INIT: Init(hDlg, familyId); return DLG_REFRESH;
  case DLG_REFRESH: Refresh(hDlg); return 0;
  case kOnePage:
    if (DlgButtonIsOn(hDlg, kOnePage) && LayoutGetInfo(PEDIGREE_BOX_LAYOUT, 2) == 0) {
      // The one-page form's Box Setup starts out empty.
      MemOwned layout(LayoutReadRecord(PEDIGREE_BOX_LAYOUT));
      if (layout.get()) {
        LayoutSetKind(layout.get(), CHART_PEDIGREE);
        LayoutWriteRecord(layout.get(), PEDIGREE_BOX_LAYOUT);
      }
    }
    return DLG_REFRESH;
  case kBoxSetup: return ShowPedigreeBoxSetupDlg() == IDOK ? DLG_REFRESH : 0;
  case kLayout: LayoutChoosePopup(hDlg, kLayout, CHART_PEDIGREE, &w[JOB_LAYOUT]); return 0;
  case IDOK: return Chart(hDlg, familyId);
  case IDCANCEL: return IDCANCEL;
  default: return 0;
  }
}

int16_t PedigreeBoxSetupDlgLogic(WinHandle hDlg, int16_t code) {
  switch (code) {
  case DLG_INIT: {
    BoxFree();
    gBoxLayout = LayoutReadRecord(PEDIGREE_BOX_LAYOUT);
    if (!gBoxLayout) return IDCANCEL;
    const bool fields = LayoutGetInfo(PEDIGREE_BOX_LAYOUT, 2) == 2;
    auto* l = static_cast<ReportLayout*>(MemLock(gBoxLayout));
    gBoxExtras = DynaListCreate(hDlg, kBoxExtras, kExtrasListKind, 0);
    if (gBoxExtras) {
      NameExtrasFillList(gBoxExtras, l->nameExtras);
      DynaListRefresh(gBoxExtras, -1);
    }
    // nameSetup 1 wins over the fields; only when it is not 1 do they decide between name lines
    // and the bare name.
    const int16_t setup = l->nameSetup == 1 ? kBoxNameDates : fields ? kBoxNameLines : kBoxName;
    DlgCheckRadioButton(hDlg, kBoxName, kBoxNameLines, setup);
    DlgSetButtonOn(hDlg, kBoxBold, l->boldMode != 0);
    DlgCheckRadioButton(hDlg, kBoxShortDates, kBoxLongDates,
                        l->longDates ? kBoxLongDates : kBoxShortDates);
    MemUnlock(gBoxLayout);
    UiCenterWindow(hDlg);
    return DLG_REFRESH;
  }
  case DLG_REFRESH: {
    // The short or long date choice is open only with the name-and-dates form, though BoxSave
    // stores it in every case.
    const bool dates = DlgButtonIsOn(hDlg, kBoxNameDates);
    WinEnable(DlgGetItem(hDlg, kBoxShortDates), dates);
    WinEnable(DlgGetItem(hDlg, kBoxLongDates), dates);
    return 0;
  }
  case kBoxName:
  case kBoxNameDates:
  case kBoxNameLines: return DLG_REFRESH;
  case IDOK: return BoxSave(hDlg);
  case IDCANCEL: return IDCANCEL;
  case DLG_DESTROY: BoxFree(); return DLG_DESTROY;
  default: return 0;
  }
}

void PedigreeInstallDialogLogic() {
  DlgLogicInstall(167, DlgLogicAdapt<PedigreeChartDlgLogic>);
  DlgLogicInstall(221, DlgLogicAdapt<PedigreeBoxSetupDlgLogic>);
}
