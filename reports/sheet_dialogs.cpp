// The Person Sheet and Family Group Sheet dialogs: whom the sheets are for, their order,
// normal or questionnaire form, sources, pictures, title, layout, web style and destination.
// OK stores the choices in the family file's settings block and runs the builder; a report
// that was not written keeps the dialog open.
#include "reports/sheet_build.h"

#include "core/list.h"
#include "core/person_queries.h"
#include "core/record_tags.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/report_layout.h"
#include "reports/sheet_dialogs_internal.h"
#include "reports/sheet_writer.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/person_links_dialog.h"
#include "ui/pick_lists.h"
#include "ui/services/dialog_logic.h"

#include <cstring>
#include <string>

namespace {

const uint8_t* gFromWebMenu = nullptr;

// Control ids of one of the two dialogs; the Family Group Sheet's are shifted from the Person
// Sheet's.
struct SheetControls {
  ReportKind kind;
  int16_t whoFirst, whoLast, sortLabel, sort, normal, questionnaire, roomLabel, room, sources,
      pictures, title, layout, styleLabel, style, dest, coverPage, fonts;
};
constexpr SheetControls kPerson{REPORT_PERSON_SHEET,
                                100,
                                104,
                                105,
                                106,
                                107,
                                108,
                                109,
                                110,
                                111,
                                112,
                                113,
                                114,
                                115,
                                116,
                                117,
                                118,
                                120};
constexpr SheetControls kFamily{REPORT_FAMILY_GROUP,
                                100,
                                102,
                                103,
                                104,
                                105,
                                106,
                                107,
                                108,
                                109,
                                110,
                                111,
                                112,
                                113,
                                114,
                                115,
                                116,
                                118};

constexpr uint16_t kSortMenu = 138;
constexpr uint16_t kRoomMenu = 178;
constexpr int16_t kFontsSheetsTab = 2;

// The dialog's working choices: the template it was opened with, changed by the popups. One
// sheet dialog is open at a time.
ReportJobTemplate gWork{};

bool FromWebMenu() {
  return gFromWebMenu && *gFromWebMenu != 0;
}

int16_t DestFlags(const SheetControls& c, bool initialising) {
  if (!FromWebMenu()) return PICK_DEST_TEXT | PICK_DEST_RTF | PICK_DEST_PRINT;
  // The Person Sheet opens on the web destinations; its popup then offers paper too.
  if (c.kind == REPORT_PERSON_SHEET && initialising) return PICK_DEST_WEB;
  return PICK_DEST_WEB | PICK_DEST_PRINT;
}

void Show(WinHandle dlg, int16_t id, bool shown) {
  if (WinHandle item = DlgGetItem(dlg, id)) WinShow(item, shown ? SW_SHOW : SW_HIDE);
}

int16_t Who(WinHandle dlg, const SheetControls& c) {
  return OutGetWhoRadios(dlg, c.kind);
}

void Init(WinHandle dlg, const SheetControls& c, int32_t familyId) {
  gWork = SheetJobGet(c.kind);
  int16_t* w = gWork.words;
  LayoutChoosePopup(dlg, c.layout, c.kind, &w[JOB_LAYOUT]);
  int16_t dest = PickListDestination(dlg, c.dest, DestFlags(c, true), w[JOB_DEST]);
  if (dest > 0) w[JOB_DEST] = dest;
  LayoutChoosePopup(dlg, c.style, REPORT_STYLE, &w[JOB_STYLE]);
  int16_t sort = PickListFromMenu(dlg, c.sort, kSortMenu, 1, 4, w[JOB_SORT]);
  w[JOB_SORT] = sort >= 1 ? sort : 4;
  if (w[JOB_SHEET_ROOM] < 0 || w[JOB_SHEET_ROOM] > SHEET_ROOM_MAX) w[JOB_SHEET_ROOM] = 0;
  PickListFromMenu(dlg, c.room, kRoomMenu, 0, 0, w[JOB_SHEET_ROOM]);
  DlgSetButtonOn(dlg, c.pictures, w[JOB_PICTURES] != 0 || w[JOB_PICTURES + 1] != 0);
  DlgSetButtonOn(dlg, c.sources, w[JOB_SOURCES] != 0 || w[JOB_SOURCES + 1] != 0);

  int16_t who = w[JOB_WHO];
  if (c.kind == REPORT_PERSON_SHEET) {
    int16_t partners = FamilyPartnersToDlg(dlg, familyId, 100, 101, 1);
    if (partners < 2) WinEnable(DlgGetItem(dlg, 102), false);
    SheetFormatCount(dlg, 104, SheetUsedCount(REC_PERSON));
    int32_t marked = PersonCountMarked();
    SheetFormatCount(dlg, 103, marked);
    if (marked == 0) {
      WinEnable(DlgGetItem(dlg, 103), false);
      if (who == 4) who = 3;
    }
  } else {
    SheetFormatCount(dlg, 102, SheetUsedCount(REC_FAMILY));
    if (PersonCountMarked() == 0) WinEnable(DlgGetItem(dlg, 101), false);
  }
  if (who < 1 || who > 5) who = 3; // a file whose block has zeros here
  OutSetWhoRadios(dlg, c.kind, who);
  const bool questionnaire = w[JOB_SHEET_FORMAT] == SHEET_QUESTIONNAIRE;
  DlgCheckRadioButton(dlg, c.normal, c.questionnaire, questionnaire ? c.questionnaire : c.normal);

  if (!gWork.title[0]) OutMakeTitle(gWork.title, c.kind, 0);
  DlgSendItemMessage(dlg, c.title, EM_LIMITTEXT, SHEET_TITLE_MAX, 0);
  DlgSetItemText(dlg, c.title, gWork.title);
  UiCenterWindow(dlg);
}

void Refresh(WinHandle dlg, const SheetControls& c) {
  const int16_t dest = gWork.words[JOB_DEST];
  const bool web = OutIsWebDest(dest), paper = OutIsPrintDest(dest);
  Show(dlg, c.styleLabel, web);
  Show(dlg, c.style, web);
  Show(dlg, c.coverPage, web);
  Show(dlg, c.fonts, paper);
  const bool questionnaire = DlgButtonIsOn(dlg, c.questionnaire);
  Show(dlg, c.roomLabel, questionnaire);
  Show(dlg, c.room, questionnaire);
  Show(dlg, c.pictures, web || paper);
  const int16_t who = Who(dlg, c);
  const bool sort = !web && (c.kind == REPORT_PERSON_SHEET ? who == 4 || who == 5 : who != 3);
  Show(dlg, c.sortLabel, sort);
  Show(dlg, c.sort, sort);
}

void Finish(WinHandle dlg, const SheetControls& c) {
  int16_t* w = gWork.words;
  w[JOB_KIND] = c.kind;
  w[JOB_WHO] = Who(dlg, c);
  w[JOB_SHEET_FORMAT] = DlgButtonIsOn(dlg, c.questionnaire) ? SHEET_QUESTIONNAIRE : SHEET_NORMAL;
  const int32_t pictures = DlgButtonIsOn(dlg, c.pictures) ? 1 : 0;
  const int32_t sources = DlgButtonIsOn(dlg, c.sources) ? 1 : 0;
  std::memcpy(&w[JOB_PICTURES], &pictures, sizeof pictures);
  std::memcpy(&w[JOB_SOURCES], &sources, sizeof sources);
  SheetReadTitle(dlg, c.title, gWork.title, sizeof gWork.title, SHEET_TITLE_MAX);
  SheetJobPut(c.kind, gWork);
}

int16_t Logic(WinHandle dlg, int16_t code, int32_t familyId, const SheetControls& c) {
  int16_t* w = gWork.words;
  switch (code) {
  case DLG_INIT: Init(dlg, c, familyId); return DLG_REFRESH;
  case DLG_REFRESH: Refresh(dlg, c); return 0;
  case IDOK: {
    Finish(dlg, c);
    return c.kind == REPORT_PERSON_SHEET ? SheetBuildPersonSheets(dlg, familyId)
                                         : SheetBuildFamilyGroupSheets(dlg, familyId);
  }
  case IDCANCEL: return IDCANCEL;
  default: break;
  }
  if ((code >= c.whoFirst && code <= c.whoLast) || code == c.normal || code == c.questionnaire)
    return DLG_REFRESH;
  if (code == c.sort) {
    int16_t sort = PickListFromMenu(dlg, c.sort, kSortMenu, 1, 4, w[JOB_SORT]);
    if (sort >= 1) w[JOB_SORT] = sort;
  } else if (code == c.room) {
    int16_t room = PickListFromMenu(dlg, c.room, kRoomMenu, 0, 0, w[JOB_SHEET_ROOM]);
    if (room >= 0) w[JOB_SHEET_ROOM] = room;
  } else if (code == c.layout) {
    LayoutChoosePopup(dlg, c.layout, c.kind, &w[JOB_LAYOUT]);
  } else if (code == c.style) {
    LayoutChoosePopup(dlg, c.style, REPORT_STYLE, &w[JOB_STYLE]);
  } else if (code == c.dest) {
    int16_t dest = PickListDestination(dlg, c.dest, DestFlags(c, false), w[JOB_DEST]);
    if (dest > 0) w[JOB_DEST] = dest;
    return DLG_REFRESH;
  } else if (code == c.coverPage) {
    ShowCoverPageDlg();
  } else if (code == c.fonts) {
    ShowFontsDlg(kFontsSheetsTab);
  }
  return 0;
}

} // namespace

int32_t SheetUsedCount(int16_t type) {
  int32_t used = 0;
  ListScan(type, nullptr, nullptr, &used, nullptr, nullptr, nullptr);
  return used;
}

void SheetFormatCount(WinHandle dlg, int16_t id, int32_t count) {
  // The template's text carries the place of the number; it is never used as a format.
  std::string text = DlgGetItemTextString(dlg, id);
  if (size_t at = text.find("%ld"); at != std::string::npos)
    text.replace(at, 3, std::to_string(count));
  DlgSetItemText(dlg, id, text);
}

void SheetReadTitle(WinHandle dlg, int16_t id, char* out, size_t size, int32_t max) {
  std::string title = DlgGetItemTextString(dlg, id);
  if (title.size() > static_cast<size_t>(max)) title.resize(static_cast<size_t>(max));
  if (title.size() >= size) title.resize(size - 1);
  std::memset(out, 0, size);
  std::memcpy(out, title.data(), title.size());
}

int16_t PersonSheetDlgLogic(WinHandle dlg, int16_t code, int32_t familyId) {
  return Logic(dlg, code, familyId, kPerson);
}

int16_t FamilyGroupSheetDlgLogic(WinHandle dlg, int16_t code, int32_t familyId) {
  return Logic(dlg, code, familyId, kFamily);
}

void SheetInstallDialogLogic(const uint8_t* fromWebMenu) {
  gFromWebMenu = fromWebMenu;
  DlgLogicInstall(162, DlgLogicAdapt<PersonSheetDlgLogic>);
  DlgLogicInstall(196, DlgLogicAdapt<FamilyGroupSheetDlgLogic>);
  DlgLogicInstall(224, DlgLogicAdapt<BlankFormsDlgLogic>);
}
