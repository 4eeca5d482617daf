// The Enhanced Hourglass Chart dialog: which partner the chart starts from (only one with a
// parent family can be chosen), the generations up and down, "Marked Relatives Only" and the
// layout. The choices live in the family file's settings block; a chart that was not written
// keeps the dialog open.
#include "reports/hourglass_chart.h"

#include "core/list.h"
#include "core/person_links.h"
#include "core/person_queries.h"
#include "core/settings_block.h"
#include "output/report_job.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/report_layout.h"
#include "ui/dialog_shell.h"
#include "ui/msgbox.h"
#include "ui/numcontrol.h"
#include "ui/person_links_dialog.h"
#include "ui/services/dialog_logic.h"

#include <cstring>

namespace {

constexpr int16_t kHusband = 100, kWife = 101, kMarkedOnly = 102, kUp = 103, kDown = 104,
                  kLayout = 105;
constexpr int16_t kNothingToChart = 28;
constexpr int16_t kUpMin = 1, kUpMax = 99, kDownMin = 0, kDownMax = 99;

ReportJobTemplate gWork{};
int32_t gHusband = 0, gWife = 0;

void Enable(WinHandle dlg, int16_t id, bool on) {
  WinEnable(DlgGetItem(dlg, id), on);
}

// A partner the chart can start from: somebody with a parent family.
int32_t Starter(int32_t personId) {
  return personId > 0 && PersonGetParentFamily(personId) > 0 ? personId : 0;
}

void Init(WinHandle dlg, int32_t familyId) {
  std::memcpy(&gWork, gFileSettings + FS_OFF_HOURGLASS_JOB, sizeof gWork);
  gWork.title[sizeof gWork.title - 1] = 0;
  int16_t* w = gWork.words;
  LayoutChoosePopup(dlg, kLayout, CHART_HOURGLASS, &w[JOB_LAYOUT]);
  FamilyPartnersToDlg(dlg, familyId, kHusband, kWife, 1);
  int32_t husband = 0, wife = 0;
  if (familyId > 0) FamilyGetPartners(familyId, &husband, &wife);
  gHusband = Starter(husband);
  gWife = Starter(wife);
  Enable(dlg, kHusband, gHusband != 0);
  Enable(dlg, kWife, gWife != 0);
  const bool wifeFirst = gWife && (w[JOB_WHO] == HOURGLASS_WHO_WIFE || !gHusband);
  DlgCheckRadioButton(dlg, kHusband, kWife, wifeFirst ? kWife : kHusband);
  if (PersonCountMarked() > 0)
    DlgSetButtonOn(dlg, kMarkedOnly, w[JOB_HOURGLASS_MARKED_ONLY] != 0);
  else
    Enable(dlg, kMarkedOnly, false);
  auto number = [&](int16_t id, int16_t lo, int16_t hi, int16_t& value) {
    if (value < lo || value > hi) value = lo;
    NumCtlSetRange(dlg, id, lo, hi);
    NumCtlSetValue(dlg, id, value);
  };
  number(kUp, kUpMin, kUpMax, w[JOB_HOURGLASS_UP]);
  number(kDown, kDownMin, kDownMax, w[JOB_HOURGLASS_DOWN]);
  UiCenterWindow(dlg);
}

} // namespace

int16_t EnhancedHourglassChartDlgLogic(WinHandle dlg, int16_t code, int32_t familyId) {
  int16_t* w = gWork.words;
  switch (code) {
  case DLG_INIT: Init(dlg, familyId); return 0;
  case kLayout: LayoutChoosePopup(dlg, kLayout, CHART_HOURGLASS, &w[JOB_LAYOUT]); return 0;
  case IDOK: {
    if (NumCtlValidate(dlg, kUp, 0) != 0 || NumCtlValidate(dlg, kDown, 0) != 0) return 0;
    const bool wife = DlgButtonIsOn(dlg, kWife) && gWife;
    w[JOB_KIND] = CHART_HOURGLASS;
    w[JOB_DEST] = OUT_CHART_DATA;
    w[JOB_WHO] = wife ? HOURGLASS_WHO_WIFE : HOURGLASS_WHO_HUSBAND;
    w[JOB_HOURGLASS_UP] = static_cast<int16_t>(NumCtlGetValue(dlg, kUp));
    w[JOB_HOURGLASS_DOWN] = static_cast<int16_t>(NumCtlGetValue(dlg, kDown));
    w[JOB_HOURGLASS_MARKED_ONLY] = DlgButtonIsOn(dlg, kMarkedOnly) ? 1 : 0;
    std::memcpy(gFileSettings + FS_OFF_HOURGLASS_JOB, &gWork, sizeof gWork);
    // Neither partner has parents: there is no ancestor to start from.
    const int32_t source = wife ? gWife : gHusband;
    if (!source) {
      MsgBoxShow(kNothingToChart, 0);
      return 0;
    }
    return HourglassBuildChart(dlg, source);
  }
  case IDCANCEL: return IDCANCEL;
  default: return 0;
  }
}

void HourglassInstallDialogLogic() {
  DlgLogicInstall(149, DlgLogicAdapt<EnhancedHourglassChartDlgLogic>);
}
