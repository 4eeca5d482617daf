// The Blank Forms dialog: an empty Person Sheet or Family Group Sheet with room for further
// spouses or children, to fill in by hand. The run borrows the chosen sheet's job template and
// puts it back afterwards, so the sheet dialog's own choices survive.
#include "reports/sheet_build.h"

#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/report_layout.h"
#include "reports/sheet_dialogs_internal.h"
#include "reports/sheet_writer.h"
#include "ui/dialog_shell.h"
#include "ui/pick_lists.h"

#include <cstring>

namespace {

constexpr int16_t kPersonForm = 103, kFamilyForm = 104, kRoom = 105, kChildren = 106,
                  kSpouses = 107, kLayout = 108, kTitle = 109, kDest = 110;
constexpr uint16_t kRoomMenu = 178;
constexpr int16_t kDestFlags = PICK_DEST_TEXT | PICK_DEST_RTF | PICK_DEST_PRINT;
// The stored title keeps its NUL within its 50 bytes.
constexpr int32_t kTitleMax = static_cast<int32_t>(sizeof(BlankFormsSettings::title)) - 1;

BlankFormsSettings gWork{};

ReportKind FormKind(WinHandle dlg) {
  return DlgButtonIsOn(dlg, kPersonForm) ? REPORT_PERSON_SHEET : REPORT_FAMILY_GROUP;
}

void Init(WinHandle dlg) {
  gWork = BlankFormsGet();
  if (gWork.room < 0 || gWork.room > SHEET_ROOM_MAX) gWork.room = 0;
  DlgCheckRadioButton(dlg, kPersonForm, kFamilyForm,
                      gWork.familyForm == 1 ? kFamilyForm : kPersonForm);
  PickListFromMenu(dlg, kRoom, kRoomMenu, 0, 0, gWork.room);
  LayoutChoosePopup(dlg, kLayout, FormKind(dlg), &gWork.layout);
  int16_t dest = PickListDestination(dlg, kDest, kDestFlags, gWork.destination);
  if (dest > 0) gWork.destination = dest;
  if (!gWork.title[0]) {
    char title[OUT_TITLE_SIZE];
    OutMakeTitle(title, REPORT_BLANK_FORM, 0);
    // The default title is cut to what the stored field holds.
    std::memset(gWork.title, 0, sizeof gWork.title);
    std::memcpy(gWork.title, title, strnlen(title, sizeof gWork.title - 1));
  }
  DlgSendItemMessage(dlg, kTitle, EM_LIMITTEXT, kTitleMax, 0);
  DlgSetItemText(dlg, kTitle, gWork.title);
  UiCenterWindow(dlg);
}

void Refresh(WinHandle dlg) {
  const ReportKind kind = FormKind(dlg);
  WinShow(DlgGetItem(dlg, kSpouses), kind == REPORT_PERSON_SHEET ? SW_SHOW : SW_HIDE);
  WinShow(DlgGetItem(dlg, kChildren), kind == REPORT_FAMILY_GROUP ? SW_SHOW : SW_HIDE);
  LayoutChoosePopup(dlg, kLayout, kind, &gWork.layout); // a layout of the form's own kind
}

int16_t Run(WinHandle dlg) {
  const ReportKind kind = FormKind(dlg);
  gWork.reserved = 0;
  gWork.familyForm = kind == REPORT_FAMILY_GROUP ? 1 : 0;
  SheetReadTitle(dlg, kTitle, gWork.title, sizeof gWork.title, kTitleMax);
  BlankFormsPut(gWork);

  const ReportJobTemplate saved = SheetJobGet(kind);
  ReportJobTemplate job = saved;
  job.words[JOB_KIND] = kind;
  job.words[JOB_WHO] = 0;
  job.words[JOB_SHEET_FORMAT] = SHEET_BLANK;
  job.words[JOB_SHEET_ROOM] = gWork.room;
  job.words[JOB_LAYOUT] = gWork.layout;
  job.words[JOB_DEST] = gWork.destination;
  std::memset(job.title, 0, sizeof job.title);
  std::memcpy(job.title, gWork.title, std::strlen(gWork.title));
  SheetJobPut(kind, job);
  const int16_t result = kind == REPORT_PERSON_SHEET ? SheetBuildPersonSheets(dlg, 0)
                                                     : SheetBuildFamilyGroupSheets(dlg, 0);
  SheetJobPut(kind, saved);
  return result;
}

} // namespace

int16_t BlankFormsDlgLogic(WinHandle dlg, int16_t code) {
  switch (code) {
  case DLG_INIT: Init(dlg); return DLG_REFRESH;
  case DLG_REFRESH: Refresh(dlg); return 0;
  case kPersonForm:
  case kFamilyForm: return DLG_REFRESH;
  case kRoom: {
    int16_t room = PickListFromMenu(dlg, kRoom, kRoomMenu, 0, 0, gWork.room);
    if (room >= 0) gWork.room = room;
    return 0;
  }
  case kLayout: LayoutChoosePopup(dlg, kLayout, FormKind(dlg), &gWork.layout); return 0;
  case kDest: {
    int16_t dest = PickListDestination(dlg, kDest, kDestFlags, gWork.destination);
    if (dest > 0) gWork.destination = dest;
    return 0;
  }
  case IDOK: return Run(dlg);
  case IDCANCEL: return IDCANCEL;
  default: return 0;
  }
}
