// The table of dialog shells and their show functions. The table reads like the list of the
// program's dialogs: template, caption, logic function, how the values are handed over, the
// variant of the procedure and what else sets it apart.
#include "ui/dialog_shells.h"

#include "core/res_strings.h"
#include "core/scratch.h"
#include "core/str_fields.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Invariant: sorted by template id, each id once.
constexpr DlgShellRow kRows[] = {
    {53, "Case", "CaseDlgLogic", DlgParamForm::None, DlgVariant::N, 0},
    {77, "Image Description", "ImageDescriptionDlgLogic", DlgParamForm::Pair, DlgVariant::S, 0},
    {128, "Add Source", "AddSourceDlgLogic", DlgParamForm::None, DlgVariant::S, 0},
    {129, "Edit Family", "EditFamilyDlgLogic", DlgParamForm::Value, DlgVariant::S,
     DLGF_NO_INIT_FOCUS},
    {130, "Find ID#", "FindIdDlgLogic", DlgParamForm::Pair, DlgVariant::N, 0},
    {131, "Edit Parents", "EditParentsDlgLogic", DlgParamForm::InOut, DlgVariant::S, 0},
    {132, "Edit %s", "EditEventDlgLogic", DlgParamForm::Pair, DlgVariant::N, 0},
    {133, "%s Submitter", "SubmitterDlgLogic", DlgParamForm::Value16, DlgVariant::N, 0},
    {134, "Default %s Fields", "DefaultFieldsDlgLogic", DlgParamForm::Value, DlgVariant::C, 0},
    {135, "Dates", "DatesDlgLogic", DlgParamForm::None, DlgVariant::S, 0},
    {138, "Direct Lines", "DirectLinesDlgLogic", DlgParamForm::Value, DlgVariant::S,
     DLGF_CENTRE_FIRST},
    {139, "Select Spouse", "SelectSpouseDlgLogic", DlgParamForm::InOut, DlgVariant::N, 0},
    {141, "Overview - Click Names To Navigate", "OverviewDlgLogic", DlgParamForm::Value,
     DlgVariant::S, 0},
    {142, "Ages", "AgesDlgLogic", DlgParamForm::Value, DlgVariant::C, 0},
    {143, "Mark Groups", "MarkGroupsDlgLogic", DlgParamForm::Value, DlgVariant::S, 0},
    {144, "Relationships", "RelationshipsDlgLogic", DlgParamForm::Pair, DlgVariant::S, 0},
    {145, "Timeline Chart", "TimelineChartDlgLogic", DlgParamForm::Value, DlgVariant::S, 0},
    {146, "Index", "IndexDlgLogic", DlgParamForm::Pair, DlgVariant::S, DLGF_FOCUS_104},
    {147, "Find Person", "FindPersonDlgLogic", DlgParamForm::Value, DlgVariant::S,
     DLGF_FIND_PERSON},
    {148, "Calendar", "CalendarDlgLogic", DlgParamForm::None, DlgVariant::S, 0},
    {149, "Enhanced Hourglass Chart", "EnhancedHourglassChartDlgLogic", DlgParamForm::Value,
     DlgVariant::N, 0},
    {150, "Statistics", "StatisticsDlgLogic", DlgParamForm::Value, DlgVariant::N,
     DLGF_INIT_5011_ENDS},
    {151, "Edit Spouses", "EditSpousesDlgLogic", DlgParamForm::InOut, DlgVariant::S, 0},
    {152, "Speed Names", "SpeedNamesDlgLogic", DlgParamForm::None, DlgVariant::S, 0},
    {153, "Information - %s", "InformationDlgLogic", DlgParamForm::None, DlgVariant::C, 0},
    {154, "Display", "DisplayDlgLogic", DlgParamForm::None, DlgVariant::S, 0},
    {155, "Define Source Fields", "DefineSourceFieldsDlgLogic", DlgParamForm::None, DlgVariant::S,
     0},
    {156, "Startup", "StartupDlgLogic", DlgParamForm::Value, DlgVariant::S, 0},
    {157, "Delete People", "DeletePeopleDlgLogic", DlgParamForm::Value, DlgVariant::C, 0},
    {158, "Find Anything", "FindAnythingDlgLogic", DlgParamForm::None, DlgVariant::S, 0},
    {159, "Edit Source (%ld)", "EditSourceDlgLogic", DlgParamForm::Value, DlgVariant::S,
     DLGF_FONT_ARIAL_104},
    {160, "Logs", "LogsDlgLogic", DlgParamForm::None, DlgVariant::S, 0},
    {161, "Cascading Pedigree", "CascadingPedigreeDlgLogic", DlgParamForm::Value, DlgVariant::S, 0},
    {162, "Person Sheet", "PersonSheetDlgLogic", DlgParamForm::Value, DlgVariant::S, 0},
    {163, "Report Options", "ReportOptionsDlgLogic", DlgParamForm::None, DlgVariant::S, 0},
    {165, "GEDCOM Import", "GedcomImportDlgLogic", DlgParamForm::None, DlgVariant::S, 0},
    {166, "GEDCOM Export", "GedcomExportDlgLogic", DlgParamForm::None, DlgVariant::S, 0},
    {167, "Pedigree Chart", "PedigreeChartDlgLogic", DlgParamForm::Value, DlgVariant::S, 0},
    {168, "Descendant Chart", "DescendantChartDlgLogic", DlgParamForm::Value, DlgVariant::S, 0},
    {169, "Descendant Report", "DescendantReportDlgLogic", DlgParamForm::Value, DlgVariant::S, 0},
    {170, "Family History Report", "FamilyHistoryReportDlgLogic", DlgParamForm::Value,
     DlgVariant::S, 0},
    {171, "Register Report", "RegisterReportDlgLogic", DlgParamForm::Value, DlgVariant::S, 0},
    {172, "Mailing Addresses", "MailingAddressesDlgLogic", DlgParamForm::None, DlgVariant::S, 0},
    {173, "Export Text File", "ExportTextFileDlgLogic", DlgParamForm::None, DlgVariant::S, 0},
    {174, "Child Status", "ChildStatusDlgLogic", DlgParamForm::None, DlgVariant::N, 0},
    {175, "", "FindPresetsDlgLogic", DlgParamForm::Pair, DlgVariant::S, DLGF_NO_INIT_FOCUS},
    {176, "Import Family File", "ImportFamilyFileDlgLogic", DlgParamForm::None, DlgVariant::S, 0},
    {177, "Image Folders", "ImageFoldersDlgLogic", DlgParamForm::None, DlgVariant::S, 0},
    {178, "Define %s Fields", "DefineFieldsDlgLogic", DlgParamForm::Value16, DlgVariant::S, 0},
    {179, "Substitute Events", "SubstituteEventsDlgLogic", DlgParamForm::None, DlgVariant::S, 0},
    {180, "Fonts", "FontsDlgLogic", DlgParamForm::Value16, DlgVariant::S, 0},
    {181, "Print Cards", "PrintCardsDlgLogic", DlgParamForm::Value, DlgVariant::S,
     DLGF_EDIT_107_ONLY},
    {182, "Ahnentafel Report", "AhnentafelReportDlgLogic", DlgParamForm::Value, DlgVariant::S, 0},
    {183, "Source List", "SourceListDlgLogic", DlgParamForm::Triple, DlgVariant::S, 0},
    {185, "Define HTML Style", "DefineHtmlStyleDlgLogic", DlgParamForm::Value, DlgVariant::S, 0},
    {187, "Delete/Move Fields", "DeleteMoveFieldsDlgLogic", DlgParamForm::None, DlgVariant::S, 0},
    {189, "Welcome to Kinweave", "WelcomeDlgLogic", DlgParamForm::None, DlgVariant::N,
     DLGF_CANCEL_ENDS_1},
    {190, "Find Sources", "FindSourcesDlgLogic", DlgParamForm::InOut, DlgVariant::S, DLGF_BOLD_104},
    {191, "Indexing Options", "IndexingOptionsDlgLogic", DlgParamForm::None, DlgVariant::N, 0},
    {193, "Internet Family Tree", "InternetFamilyTreeDlgLogic", DlgParamForm::None, DlgVariant::S,
     0},
    {194, "Edit Person", "EditPersonDlgLogic", DlgParamForm::Pair, DlgVariant::S,
     DLGF_INIT_ONLY | DLGF_DEFAULT_OK | DLGF_NO_INIT_FOCUS},
    {195, "Events for %s", "EventsForDlgLogic", DlgParamForm::Pair, DlgVariant::S, 0},
    {196, "Family Group Sheet", "FamilyGroupSheetDlgLogic", DlgParamForm::Value, DlgVariant::S, 0},
    {198, "Name Setup", "NameSetupDlgLogic", DlgParamForm::Pair, DlgVariant::N, 0},
    {199, "List Report", "ListReportDlgLogic", DlgParamForm::Pair, DlgVariant::S,
     DLGF_CANCEL_IS_ZERO},
    {201, "Import Text File", "ImportTextFileDlgLogic", DlgParamForm::None, DlgVariant::S, 0},
    {202, "Flag Definition", "FlagDefinitionDlgLogic", DlgParamForm::Value16, DlgVariant::S, 0},
    {204, "Images", "ImagesDlgLogic", DlgParamForm::None, DlgVariant::S, DLGF_MODELESS},
    {205, "%s List", "ListDlgLogic", DlgParamForm::Pair, DlgVariant::S, 0},
    {206, "Choose Field", "ChooseFieldDlgLogic", DlgParamForm::None, DlgVariant::S,
     DLGF_INIT_ONLY | DLGF_NONZERO_ENDS_1},
    {207, "Define Source Types", "DefineSourceTypesDlgLogic", DlgParamForm::None, DlgVariant::S, 0},
    {210, "Places", "PlacesDlgLogic", DlgParamForm::None, DlgVariant::S, 0},
    {211, "Define Views", "DefineViewsDlgLogic", DlgParamForm::Value, DlgVariant::S, 0},
    {212, "%s Layout", "LayoutDlgLogic", DlgParamForm::Pair, DlgVariant::S, 0},
    {213, "Trash", "TrashDlgLogic", DlgParamForm::None, DlgVariant::S, DLGF_MODELESS},
    {214, "Tiny Tafel Report", "TinyTafelReportDlgLogic", DlgParamForm::Value, DlgVariant::S, 0},
    {216, "Mailing Address", "MailingAddressDlgLogic", DlgParamForm::Value, DlgVariant::S, 0},
    {217, "Cover Page", "CoverPageDlgLogic", DlgParamForm::None, DlgVariant::S, 0},
    {218, "Custom Date", "CustomDateDlgLogic", DlgParamForm::Value, DlgVariant::S, 0},
    {219, "Date Feasibility Warning", "DateFeasibilityWarningDlgLogic", DlgParamForm::Value,
     DlgVariant::S, DLGF_WARNING_ICON | DLGF_PARAM_FIRST_ONLY},
    {220, "Mailing Address Report", "MailingAddressReportDlgLogic", DlgParamForm::Value,
     DlgVariant::S, 0},
    {221, "Box Setup", "PedigreeBoxSetupDlgLogic", DlgParamForm::None, DlgVariant::S, 0},
    {223, "Box Setup", "CascadeBoxSetupDlgLogic", DlgParamForm::None, DlgVariant::S, 0},
    {224, "Blank Forms", "BlankFormsDlgLogic", DlgParamForm::None, DlgVariant::S, 0},
    {226, "Message", "ImageMissingDlgLogic", DlgParamForm::Value, DlgVariant::S, 0},
    {227, "Replace", "ReplaceDlgLogic", DlgParamForm::None, DlgVariant::S, 0},
    {228, "Begin", "BeginDlgLogic", DlgParamForm::None, DlgVariant::S,
     DLGF_INIT_ONLY | DLGF_CENTRE_AFTER | DLGF_ANY_ENDS},
};

// A template that is there but cannot be made into a dialog is refused as visibly.
int16_t RunOrCancel(uint16_t templateId, const DlgLogicArgs* args) {
  // The result is kept at pointer width until its sign has been tested: a negative value means the
  // dialog could not be run, and zero or above is the end code its logic chose.
  intptr_t r = DlgShellRunModal(templateId, args);
  if (r >= 0) return static_cast<int16_t>(r);
  DlgShellRefuseVisibly(templateId);
  // A failed run and a real Cancel give callers the same 2, so no caller needs a separate error
  // path, but none can tell the two apart either.
  return IDCANCEL;
}

// A modal shell of the standard shape: shown over the active window, answering the end code,
// or 2 (as a Cancel) when it cannot be shown.
int16_t Standard(uint16_t templateId, const DlgLogicArgs* args) {
  // Asking first means the run is not even tried for a template known to be unavailable.
  // RunOrCancel still has to handle a failure that shows only when the dialog is made, so the
  // refusal appears in both places but happens once per call.
  if (!DlgShellAvailable(templateId)) {
    DlgShellRefuseVisibly(templateId);
    return IDCANCEL;
  }
  return RunOrCancel(templateId, args);
}

// True, after the visible refusal, when the shell cannot be shown.
bool Unavailable(uint16_t templateId) {
  if (DlgShellAvailable(templateId)) return false;
  DlgShellRefuseVisibly(templateId);
  return true;
}

// An in/out shell: the logic reads and writes value through its address (the first value).
int32_t InOut(uint16_t templateId, int32_t value) {
  // An unavailable dialog leaves the caller's value as it was, so the answer looks like a dialog
  // in which nothing was changed.
  if (Unavailable(templateId)) return value;
  // The address is that of this function's own parameter. It stays valid because the run is modal
  // and returns before the function does, so the logic must not keep the pointer after the dialog
  // ends.
  DlgLogicArgs args{reinterpret_cast<intptr_t>(&value)};
  // The end code is dropped on purpose: the answer is whatever value holds afterwards. With 7
  // passed in, a logic that writes 9 and then cancels still gives 9, so a logic that wants Cancel
  // to change nothing must leave or restore the value itself.
  RunOrCancel(templateId, &args);
  return value;
}

// Import shells: the preparation (with no caller's value) asks for the file; the dialog shows
// only when it agreed, and the finish always follows.
int16_t Import(uint16_t templateId) {
  // This return comes before the preparation, so the finish is skipped too: the two calls are made
  // as a pair or not at all.
  if (Unavailable(templateId)) return 0;
  int16_t shown = 0;
  // Zero from the preparation means go ahead. Any other answer leaves shown at 0, which callers
  // can tell from a cancelled dialog because that gives 2.
  if (DlgShellCall(templateId, 0, DLG_PREPARE, {}) == 0) shown = RunOrCancel(templateId, nullptr);
  // The finish runs after a refused preparation, a Cancel and a failed run alike, so its logic
  // must cope with an import that never took place. Its answer is ignored here.
  DlgShellCall(templateId, 0, DLG_FINISH, {});
  return shown;
}

// Opens at most one window per handle variable. The caller's global is taken by reference, so the
// handle outlives this call and serves as the mark that the window is open. Nothing here sets it
// back to zero after a successful creation, so a new window can be made only once other code has
// cleared it.
int16_t Modeless(uint16_t templateId, WinHandle& open) {
  // An open window is a quiet 0, without the refusal that an unavailable or failed one gets.
  if (open) return 0;
  if (Unavailable(templateId)) return 0;
  // The result is stored before it is tested. A failed creation therefore leaves the handle at
  // zero, and the next call tries again.
  open = DlgShellCreateModeless(templateId);
  if (!open) DlgShellRefuseVisibly(templateId);
  return open ? 1 : 0;
}

} // namespace

// Finds the row by binary search, which works only while kRows stays sorted by template id; a row
// added out of order could make ids that are present seem to be missing. The pointer leads into
// the constant table, so it stays valid for the whole run and must not be freed.
const DlgShellRow* DlgShellFindRow(uint16_t templateId) {
  // Gives the first row whose id is not below the one wanted, which need not be an exact match:
  // 136 has no row and lands on 138.
  auto it = std::lower_bound(std::begin(kRows), std::end(kRows), templateId,
                             [](const DlgShellRow& r, uint16_t id) { return r.templateId < id; });
  // The end test must come first, since the end cannot be dereferenced. Looking for 229 goes past
  // the last row, 228, and gives null; looking for 136 stops at 138, fails the comparison and also
  // gives null.
  return it != std::end(kRows) && it->templateId == templateId ? &*it : nullptr;
}

// Gives the whole table in template id order, for callers that walk all rows. The count may be
// null when it is not wanted; without it the caller has no mark for the end, as the table has no
// closing row.
const DlgShellRow* DlgShellRows(size_t* count) {
  if (count) *count = std::size(kRows);
  return kRows;
}

// ---- Shells of the standard shape

int16_t ShowCaseDlg() {
  // A null argument pointer goes with the rows marked DlgParamForm::None. When a row's form
  // changes, its show function must change with it, because nothing here compares the two.
  return Standard(53, nullptr);
}

// The 16-bit value is widened with its sign into the first slot, so -1 arrives as -1 and not as
// 65535. The row says Value16 to match.
int16_t ShowSubmitterDlg(int16_t value) {
  // The arguments live on this function's stack, which is enough because Standard returns only
  // when the modal dialog is over. A modeless dialog could not be given its values this way.
  DlgLogicArgs args{value};
  return Standard(133, &args);
}

int16_t ShowDefaultFieldsDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(134, &args);
}

int16_t ShowDatesDlg() {
  return Standard(135, nullptr);
}

int16_t ShowOverviewDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(141, &args);
}

int16_t ShowAgesDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(142, &args);
}

int16_t ShowMarkGroupsDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(143, &args);
}

// The slots are filled in parameter order: a goes first at full width, b second, widened from 16
// bits with its sign.
int16_t ShowRelationshipsDlg(intptr_t a, int16_t b) {
  DlgLogicArgs args{a, b};
  return Standard(144, &args);
}

int16_t ShowTimelineChartDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(145, &args);
}

int16_t ShowIndexDlg(intptr_t a, int16_t b) {
  DlgLogicArgs args{a, b};
  return Standard(146, &args);
}

int16_t ShowFindPersonDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(147, &args);
}

int16_t ShowCalendarDlg() {
  return Standard(148, nullptr);
}

int16_t ShowEnhancedHourglassChartDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(149, &args);
}

int16_t ShowStatisticsDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(150, &args);
}

int16_t ShowSpeedNamesDlg() {
  return Standard(152, nullptr);
}

int16_t ShowInformationDlg() {
  return Standard(153, nullptr);
}

int16_t ShowDisplayDlg() {
  return Standard(154, nullptr);
}

int16_t ShowStartupDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(156, &args);
}

int16_t ShowDeletePeopleDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(157, &args);
}

int16_t ShowFindAnythingDlg() {
  return Standard(158, nullptr);
}

int16_t ShowEditSourceDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(159, &args);
}

int16_t ShowLogsDlg() {
  return Standard(160, nullptr);
}

int16_t ShowCascadingPedigreeDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(161, &args);
}

int16_t ShowPersonSheetDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(162, &args);
}

int16_t ShowReportOptionsDlg() {
  return Standard(163, nullptr);
}

// Unlike the GEDCOM import, the export has no preparation or finish step, so the answer is simply
// the end code, or 2 when the dialog could not be shown.
int16_t ShowGedcomExportDlg() {
  return Standard(166, nullptr);
}

int16_t ShowPedigreeChartDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(167, &args);
}

int16_t ShowDescendantChartDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(168, &args);
}

int16_t ShowDescendantReportDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(169, &args);
}

int16_t ShowFamilyHistoryReportDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(170, &args);
}

int16_t ShowRegisterReportDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(171, &args);
}

int16_t ShowMailingAddressesDlg() {
  return Standard(172, nullptr);
}

int16_t ShowExportTextFileDlg() {
  return Standard(173, nullptr);
}

int16_t ShowChildStatusDlg() {
  return Standard(174, nullptr);
}

// Both values are passed at full pointer width, so either slot can carry an address. The row has
// an empty caption, since the logic supplies the text.
int16_t ShowFindPresetsDlg(intptr_t a, intptr_t b) {
  DlgLogicArgs args{a, b};
  return Standard(175, &args);
}

int16_t ShowImageFoldersDlg() {
  return Standard(177, nullptr);
}

int16_t ShowDefineFieldsDlg(int16_t value) {
  DlgLogicArgs args{value};
  return Standard(178, &args);
}

int16_t ShowSubstituteEventsDlg() {
  return Standard(179, nullptr);
}

int16_t ShowFontsDlg(int16_t value) {
  DlgLogicArgs args{value};
  return Standard(180, &args);
}

int16_t ShowPrintCardsDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(181, &args);
}

int16_t ShowAhnentafelReportDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(182, &args);
}

int16_t ShowDefineHtmlStyleDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(185, &args);
}

int16_t ShowDeleteMoveFieldsDlg() {
  return Standard(187, nullptr);
}

int16_t ShowWelcomeDlg() {
  return Standard(189, nullptr);
}

int16_t ShowIndexingOptionsDlg() {
  return Standard(191, nullptr);
}

int16_t ShowInternetFamilyTreeDlg() {
  return Standard(193, nullptr);
}

int16_t ShowEventsForDlg(intptr_t a, intptr_t b) {
  DlgLogicArgs args{a, b};
  return Standard(195, &args);
}

int16_t ShowFamilyGroupSheetDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(196, &args);
}

// The narrow value comes first here and the wide one second, the reverse of ShowListDlg. Swapping
// the arguments in a call could cut an address down to 16 bits.
int16_t ShowListReportDlg(int16_t a, intptr_t b) {
  DlgLogicArgs args{a, b};
  return Standard(199, &args);
}

int16_t ShowFlagDefinitionDlg(int16_t value) {
  DlgLogicArgs args{value};
  return Standard(202, &args);
}

int16_t ShowListDlg(intptr_t a, int16_t b) {
  DlgLogicArgs args{a, b};
  return Standard(205, &args);
}

int16_t ShowDefineSourceTypesDlg() {
  return Standard(207, nullptr);
}

int16_t ShowPlacesDlg() {
  return Standard(210, nullptr);
}

int16_t ShowDefineViewsDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(211, &args);
}

// As in ShowListReportDlg, the first slot takes the 16-bit value and the second the full-width
// one.
int16_t ShowLayoutDlg(int16_t a, intptr_t b) {
  DlgLogicArgs args{a, b};
  return Standard(212, &args);
}

int16_t ShowTinyTafelReportDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(214, &args);
}

int16_t ShowMailingAddressDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(216, &args);
}

int16_t ShowCoverPageDlg() {
  return Standard(217, nullptr);
}

int16_t ShowDateFeasibilityWarningDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(219, &args);
}

int16_t ShowMailingAddressReportDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(220, &args);
}

// Templates 221 and 223 share the caption "Box Setup" but have separate logic functions, so the
// template id, not the caption, tells them apart.
int16_t ShowPedigreeBoxSetupDlg() {
  return Standard(221, nullptr);
}

int16_t ShowCascadeBoxSetupDlg() {
  return Standard(223, nullptr);
}

int16_t ShowBlankFormsDlg() {
  return Standard(224, nullptr);
}

int16_t ShowImageMissingDlg(intptr_t value) {
  DlgLogicArgs args{value};
  return Standard(226, &args);
}

int16_t ShowReplaceDlg() {
  return Standard(227, nullptr);
}

int16_t ShowBeginDlg() {
  return Standard(228, nullptr);
}

// ---- Shells with their own handling

int16_t ShowImageDescriptionDlg(intptr_t a, intptr_t b) {
  // While one is open the frame refuses to close.
  ++gImageDescOpenCount;
  // The count is raised before the dialog is tried and lowered after Standard returns, whether the
  // dialog ended normally or could not be shown. An early return added between the two would leave
  // the count too high and keep the frame from closing.
  DlgLogicArgs args{a, b};
  int16_t r = Standard(77, &args);
  --gImageDescOpenCount;
  return r;
}

int16_t ShowAddSourceDlg(WinHandle caller) {
  if (Unavailable(128)) return 0;
  // The caller's window goes to the preparation only; the finish gets 0 in that place. A refusal
  // ends here without a finish, unlike in the import shells.
  if (DlgShellCall(128, caller, DLG_PREPARE, {}) != 0) return 0;
  // The end code is ignored, and the finish runs even after a Cancel or a failed run. Its answer
  // is the result, so the logic itself must remember how the dialog ended.
  RunOrCancel(128, nullptr);
  return DlgShellCall(128, 0, DLG_FINISH, {});
}

int16_t ShowEditFamilyDlg(int32_t familyId, int16_t second) {
  // The test for -1 comes before the availability check, so a call without a family cancels
  // quietly, with no refusal shown.
  if (familyId == -1) return IDCANCEL;
  if (Unavailable(129)) return IDCANCEL;
  DlgLogicArgs args{familyId};
  // A refused preparation returns without a finish, so the preparation must leave nothing behind
  // that the finish would have to release.
  if (DlgShellCall(129, second, DLG_PREPARE, args) != 0) return IDCANCEL;
  int16_t r = RunOrCancel(129, &args);
  // The finish is called for its effect only; the caller gets the dialog's end code, saved in r
  // beforehand.
  DlgShellCall(129, 0, DLG_FINISH, args);
  return r;
}

int32_t ShowFindIdDlg(int32_t id, int16_t b) {
  if (Unavailable(130)) return 0;
  // The id goes by address, so the logic can replace it, while b goes by value and cannot come
  // back changed.
  DlgLogicArgs args{reinterpret_cast<intptr_t>(&id), b};
  // The dialog runs before id is read, so the answer holds the logic's change. Given 12, a logic
  // that writes 40 answers 40 if it ends with 1 and 0 if it ends with 2; a failed run counts as
  // Cancel and also gives 0.
  return RunOrCancel(130, &args) == IDCANCEL ? 0 : id;
}

int32_t ShowEditParentsDlg(int32_t value) {
  return InOut(131, value);
}

// The parameters come in the opposite order to the logic's slots: a call with (3, p) hands over p
// first and 3 second.
int16_t ShowEditEventDlg(int16_t b, intptr_t a) {
  DlgLogicArgs args{a, b};
  return Standard(132, &args);
}

void ShowDirectLinesDlg(intptr_t value) {
  DlgLogicArgs args{value};
  // The end code is dropped, so callers cannot learn whether the dialog was shown or cancelled.
  Standard(138, &args);
}

int32_t ShowSelectSpouseDlg(int32_t value) {
  if (Unavailable(139)) return value;
  DlgLogicArgs args{reinterpret_cast<intptr_t>(&value)};
  // The preparation gets the same address as the dialog, so it may already change value, even when
  // it then refuses the dialog.
  if (DlgShellCall(139, 0, DLG_PREPARE, args) == 0) RunOrCancel(139, &args);
  // The finish follows a refusal too and also gets the address, so value must not be read for the
  // answer until this call is done.
  DlgShellCall(139, 0, DLG_FINISH, args);
  return value;
}

int32_t ShowEditSpousesDlg(int32_t value) {
  return InOut(151, value);
}

int16_t ShowDefineSourceFieldsDlg(int16_t setNumber) {
  if (Unavailable(155)) return IDCANCEL;
  // The set number reaches the logic only through this call, as the dialog itself is run without
  // arguments. It must therefore come before the run. No finish follows.
  DlgShellCall(155, setNumber, DLG_PREPARE, {});
  return RunOrCancel(155, nullptr);
}

int16_t ShowGedcomImportDlg() {
  return Import(165);
}

int16_t ShowImportFamilyFileDlg() {
  if (Unavailable(176)) return 0;
  // This shell does not use Import because its answer differs: Import gives the dialog's end code,
  // this one the answer of the finish. After a refusal the finish is still called, but its answer
  // is dropped and 0 is returned.
  if (DlgShellCall(176, 0, DLG_PREPARE, {}) != 0) {
    DlgShellCall(176, 0, DLG_FINISH, {});
    return 0;
  }
  RunOrCancel(176, nullptr);
  return DlgShellCall(176, 0, DLG_FINISH, {});
}

int32_t ShowSourceListDlg(int16_t current, intptr_t a, intptr_t b) {
  // The logic writes through a 32-bit address, so the 16-bit parameter is copied into a wider
  // variable first; passing the address of current itself would let the write run over its
  // neighbours.
  int32_t value = current;
  if (Unavailable(183)) return value;
  DlgLogicArgs args{reinterpret_cast<intptr_t>(&value), a, b};
  RunOrCancel(183, &args);
  return value;
}

int32_t ShowFindSourcesDlg() {
  // The logic starts from 0, and 0 is also the answer when the dialog is unavailable, so it reads
  // as nothing chosen.
  return InOut(190, 0);
}

int16_t ShowEditPersonDlg(int32_t personId, intptr_t b, int16_t third) {
  if (Unavailable(194)) return IDCANCEL;
  DlgLogicArgs args{personId, b};
  // The order matches ShowEditFamilyDlg: third goes ahead of the arguments to the preparation
  // only, a refusal cancels without a finish, and after the run the finish gets 0 in its place.
  if (DlgShellCall(194, third, DLG_PREPARE, args) != 0) return IDCANCEL;
  int16_t r = RunOrCancel(194, &args);
  DlgShellCall(194, 0, DLG_FINISH, args);
  return r;
}

int16_t ShowNameSetupDlg(int16_t a, int16_t b) {
  // The two values sit side by side in one record, a at offset 0 and b at offset 2, so the logic
  // can reach both through a single address. The order of the fields is part of that agreement.
  struct {
    int16_t a, b;
  } record{a, b};
  if (Unavailable(198)) return a;
  DlgLogicArgs args{reinterpret_cast<intptr_t>(&record), record.b};
  RunOrCancel(198, &args);
  // Only a comes back, whatever the end code was. A change the logic makes to b in the record is
  // lost when this function returns.
  return record.a;
}

int16_t ShowImportTextFileDlg() {
  return Import(201);
}

int16_t ShowImagesDlg() {
  // Images and Trash each have a handle of their own, so both windows can be open at once, but not
  // two of the same kind.
  return Modeless(204, gImagesDlg);
}

int16_t ShowChooseFieldDlg(int16_t kind) {
  if (Unavailable(206)) return 0;
  // The field is built in a local buffer, with one extra character for the closing zero, because
  // the loader uses gStringBuf as working space; giving it gStringBuf as the target too would mix
  // source and result.
  char name[STR_FIELD_MAX + 1];
  ResLoadField(name, 2402, 0, kind); // uses gStringBuf on its way
  // The copy must come after the load, which overwrites gStringBuf, and before the preparation, so
  // that the logic finds the name there from its first call.
  std::strcpy(gStringBuf, name);
  if (DlgShellCall(206, kind, DLG_PREPARE, {}) != 0) return 0;
  RunOrCancel(206, nullptr);
  // The finish gets kind once more, and its answer is the result whatever the dialog's end code
  // was. A refused preparation returns 0 above without reaching it.
  return DlgShellCall(206, kind, DLG_FINISH, {});
}

int16_t ShowTrashDlg() {
  return Modeless(213, gTrashDlg);
}
