// The Person Sheet, Family Group Sheet and Blank Forms: their settings in the family file's
// settings block, the three dialogs, and the builders that write one sheet per chosen person
// or family through the sheet writers (reports/sheet_writer.h) to any destination.
#pragma once

#include "output/report_job.h"
#include "platform/win_types.h"

#include <cstdint>

// Words of a sheet's job template beyond those of output/report_job.h.
constexpr int JOB_SHEET_FORMAT = 12; // SHEET_NORMAL, SHEET_QUESTIONNAIRE or SHEET_BLANK
constexpr int JOB_SHEET_ROOM = 16;   // further empty spouses or children, 0 to 8

constexpr int32_t SHEET_TITLE_MAX = 50; // characters the dialogs let the user type
constexpr int16_t SHEET_ROOM_MAX = 8;

// Where the settings block keeps them.
constexpr int32_t FS_OFF_PERSON_SHEET_JOB = 1588;
constexpr int32_t FS_OFF_FAMILY_GROUP_JOB = 1720;
constexpr int32_t FS_OFF_BLANK_FORMS = 1852;

// The last choices of the Blank Forms dialog, stored as they are laid out here.
struct BlankFormsSettings {
  int16_t reserved;    // always 0
  int16_t destination; // OutDestination
  int16_t familyForm;  // 0 Person Sheet, 1 Family Group Sheet
  int16_t room;        // 0 to 8
  int16_t layout;
  char title[50];
};
static_assert(sizeof(BlankFormsSettings) == 60);

// The job template of kind REPORT_PERSON_SHEET or REPORT_FAMILY_GROUP as the settings block
// holds it (a file whose block has zeros there gives the dialog's defaults).
ReportJobTemplate SheetJobGet(ReportKind kind);
void SheetJobPut(ReportKind kind, const ReportJobTemplate& job);
BlankFormsSettings BlankFormsGet();
void BlankFormsPut(const BlankFormsSettings& settings);

// The report from the stored template: the follow-up code of OutCloseReport, 0 when nothing
// was opened or the run was cancelled. familyId is the family card's family (0 for a form
// for nobody).
int16_t SheetBuildPersonSheets(WinHandle owner, int32_t familyId);
int16_t SheetBuildFamilyGroupSheets(WinHandle owner, int32_t familyId);

// Dialog logic of templates 162, 196 and 224: OK runs the builder and ends the dialog with
// its follow-up code; 0 keeps the dialog open.
int16_t PersonSheetDlgLogic(WinHandle dlg, int16_t code, int32_t familyId);
int16_t FamilyGroupSheetDlgLogic(WinHandle dlg, int16_t code, int32_t familyId);
int16_t BlankFormsDlgLogic(WinHandle dlg, int16_t code);

// Installs the three dialogs. fromWebMenu is the shell's flag that a report dialog was opened
// from the Internet menu (it offers the web destinations then); null reads as never.
void SheetInstallDialogLogic(const uint8_t* fromWebMenu);
