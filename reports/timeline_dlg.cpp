// The Timeline Chart dialog: everybody, the marked people or the couple's descendants (with
// their generations, direct lines, marked descendants and spouses), an optional span of years
// and the name format. The choices live in the family file's settings block.
#include "reports/timeline_chart.h"

#include "core/list.h"
#include "core/person_links.h"
#include "core/person_queries.h"
#include "core/settings_block.h"
#include "output/report_job.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/descend_lines.h"
#include "reports/sheet_dialogs_internal.h"
#include "ui/dialog_shell.h"
#include "ui/numcontrol.h"
#include "ui/pick_lists.h"
#include "ui/services/dialog_logic.h"

#include <cstring>

namespace {

constexpr int16_t kEverybody = 100, kMarked = 101, kDescendants = 102, kGenerations = 103,
                  kGenerationsLabel = 104, kDirect = 105, kMarkedOnly = 106, kSpouses = 107,
                  kAlive = 108, kFrom = 109, kAnd = 110, kTo = 111, kNameFormat = 112;
constexpr uint16_t kNameFormatMenu = 166;

ReportJobTemplate gWork{};

void Enable(WinHandle dlg, int16_t id, bool on) {
  WinEnable(DlgGetItem(dlg, id), on);
}

void Init(WinHandle dlg, int32_t familyId) {
  std::memcpy(&gWork, gFileSettings + FS_OFF_TIMELINE_JOB, sizeof gWork);
  gWork.title[sizeof gWork.title - 1] = 0;
  int16_t* w = gWork.words;
  SheetFormatCount(dlg, kEverybody, SheetUsedCount(REC_PERSON));
  const int32_t marked = PersonCountMarked();
  SheetFormatCount(dlg, kMarked, marked);
  int16_t who = w[JOB_WHO] >= 0 && w[JOB_WHO] <= 2 ? w[JOB_WHO] : 0;
  if (marked == 0) {
    Enable(dlg, kMarked, false);
    if (who == TIMELINE_WHO_MARKED) who = TIMELINE_WHO_EVERYBODY;
  }
  if (FamilyGetChild(familyId, 0, nullptr, nullptr) <= 0) {
    Enable(dlg, kDescendants, false);
    if (who == TIMELINE_WHO_DESCENDANTS) who = TIMELINE_WHO_EVERYBODY;
  }
  DlgCheckRadioButton(dlg, kEverybody, kDescendants, static_cast<int16_t>(kEverybody + who));
  auto number = [&](int16_t id, int16_t lo, int16_t hi, int16_t& value, int16_t fallback) {
    if (value < lo || value > hi) value = fallback;
    NumCtlSetRange(dlg, id, lo, hi);
    NumCtlSetValue(dlg, id, value);
  };
  number(kGenerations, 2, 99, w[JOB_DESCEND_GENERATIONS], 10);
  number(kFrom, 100, 2100, w[JOB_TIMELINE_FROM], 1800);
  number(kTo, 100, 2100, w[JOB_TIMELINE_TO], 1900);
  DlgSetButtonOn(dlg, kSpouses, w[JOB_TIMELINE_SPOUSES] != 0 || w[JOB_TIMELINE_SPOUSES + 1] != 0);
  DlgSetButtonOn(dlg, kDirect, w[JOB_DESCEND_DIRECT_ONLY] != 0);
  DlgSetButtonOn(dlg, kMarkedOnly, w[JOB_DESCEND_MARKED_ONLY] != 0);
  DlgSetButtonOn(dlg, kAlive, w[JOB_TIMELINE_ALIVE_BETWEEN] != 0);
  w[JOB_TIMELINE_NAME_FORMAT] =
      PickListFromMenu(dlg, kNameFormat, kNameFormatMenu, 0, 0, w[JOB_TIMELINE_NAME_FORMAT]);
  UiCenterWindow(dlg);
}

void Refresh(WinHandle dlg) {
  const bool descendants = DlgButtonIsOn(dlg, kDescendants);
  for (int16_t id : {kGenerations, kGenerationsLabel, kDirect, kMarkedOnly, kSpouses})
    Enable(dlg, id, descendants);
  const bool alive = DlgButtonIsOn(dlg, kAlive);
  Enable(dlg, kFrom, alive);
  Enable(dlg, kTo, alive);
  if (WinHandle item = DlgGetItem(dlg, kAnd)) WinShow(item, alive ? SW_SHOW : SW_HIDE);
}

} // namespace

int16_t TimelineChartDlgLogic(WinHandle dlg, int16_t code, int32_t familyId) {
  int16_t* w = gWork.words;
  switch (code) {
  case DLG_INIT: Init(dlg, familyId); return DLG_REFRESH;
  case DLG_REFRESH: Refresh(dlg); return 0;
  case kEverybody:
  case kMarked:
  case kDescendants:
  case kAlive: return DLG_REFRESH;
  case kNameFormat: {
    const int16_t format =
        PickListFromMenu(dlg, kNameFormat, kNameFormatMenu, 0, 0, w[JOB_TIMELINE_NAME_FORMAT]);
    if (format >= 0) w[JOB_TIMELINE_NAME_FORMAT] = format;
    return 0;
  }
  case IDOK: {
    if (NumCtlValidate(dlg, kGenerations, 0) || NumCtlValidate(dlg, kFrom, 0) ||
        NumCtlValidate(dlg, kTo, 0))
      return 0;
    w[JOB_KIND] = CHART_TIMELINE;
    w[JOB_DEST] = OUT_CHART_DATA;
    w[JOB_WHO] = DlgButtonIsOn(dlg, kDescendants) ? TIMELINE_WHO_DESCENDANTS
                 : DlgButtonIsOn(dlg, kMarked)    ? TIMELINE_WHO_MARKED
                                                  : TIMELINE_WHO_EVERYBODY;
    w[JOB_DESCEND_GENERATIONS] = static_cast<int16_t>(NumCtlGetValue(dlg, kGenerations));
    const int32_t spouses = DlgButtonIsOn(dlg, kSpouses) ? 1 : 0;
    std::memcpy(&w[JOB_TIMELINE_SPOUSES], &spouses, sizeof spouses);
    w[JOB_DESCEND_DIRECT_ONLY] = DlgButtonIsOn(dlg, kDirect) ? 1 : 0;
    w[JOB_DESCEND_MARKED_ONLY] = DlgButtonIsOn(dlg, kMarkedOnly) ? 1 : 0;
    w[JOB_TIMELINE_ALIVE_BETWEEN] = DlgButtonIsOn(dlg, kAlive) ? 1 : 0;
    w[JOB_TIMELINE_FROM] = static_cast<int16_t>(NumCtlGetValue(dlg, kFrom));
    w[JOB_TIMELINE_TO] = static_cast<int16_t>(NumCtlGetValue(dlg, kTo));
    std::memcpy(gFileSettings + FS_OFF_TIMELINE_JOB, &gWork, sizeof gWork);
    return TimelineBuildChart(dlg, familyId);
  }
  case IDCANCEL: return IDCANCEL;
  default: return 0;
  }
}

void TimelineInstallDialogLogic() {
  DlgLogicInstall(145, DlgLogicAdapt<TimelineChartDlgLogic>);
}
