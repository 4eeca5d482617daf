// The shells of every dialog template: the show function that callers use (and the name of
// its dialog procedure), one per template. Each passes its values to the template's logic
// function through the protocol of ui/dialog_shell.h. Modal dialogs answer their end code
// unless a comment says otherwise; a dialog whose logic or template is not there yet beeps,
// says so in the status bar and answers as its Cancel would.
#pragma once

#include "ui/custom_date_dlg.h"
#include "ui/dialog_shell.h"

#include <cstdint>

// 53 "Case"
int16_t ShowCaseDlg();
// 77 "Image Description"
int16_t ShowImageDescriptionDlg(intptr_t a, intptr_t b);
// 128 "Add Source"
int16_t ShowAddSourceDlg(WinHandle caller);
// 129 "Edit Family"
// family -1 answers 2 unshown; second goes to the preparation as its first value.
int16_t ShowEditFamilyDlg(int32_t familyId, int16_t second);
// 130 "Find ID#"
// The id as the logic left it, 0 after Cancel.
int32_t ShowFindIdDlg(int32_t id, int16_t b);
// 131 "Edit Parents"
int32_t ShowEditParentsDlg(int32_t value); // answers the in/out value
// 132 "Edit %s"
int16_t ShowEditEventDlg(int16_t b, intptr_t a); // the logic gets (a, b)
// 133 "%s Submitter"
int16_t ShowSubmitterDlg(int16_t value);
// 134 "Default %s Fields"
int16_t ShowDefaultFieldsDlg(intptr_t value);
// 135 "Dates"
int16_t ShowDatesDlg();
// 138 "Direct Lines"
void ShowDirectLinesDlg(intptr_t value);
// 139 "Select Spouse"
int32_t ShowSelectSpouseDlg(int32_t value); // answers the in/out value
// 141 "Overview - Click Names To Navigate"
int16_t ShowOverviewDlg(intptr_t value);
// 142 "Ages"
int16_t ShowAgesDlg(intptr_t value);
// 143 "Mark Groups"
int16_t ShowMarkGroupsDlg(intptr_t value);
// 144 "Relationships"
int16_t ShowRelationshipsDlg(intptr_t a, int16_t b);
// 145 "Timeline Chart"
int16_t ShowTimelineChartDlg(intptr_t value);
// 146 "Index"
int16_t ShowIndexDlg(intptr_t a, int16_t b);
// 147 "Find Person"
int16_t ShowFindPersonDlg(intptr_t value);
// 148 "Calendar"
int16_t ShowCalendarDlg();
// 149 "Enhanced Hourglass Chart"
int16_t ShowEnhancedHourglassChartDlg(intptr_t value);
// 150 "Statistics"
int16_t ShowStatisticsDlg(intptr_t value);
// 151 "Edit Spouses"
int32_t ShowEditSpousesDlg(int32_t value); // answers the in/out value
// 152 "Speed Names"
int16_t ShowSpeedNamesDlg();
// 153 "Information - %s"
int16_t ShowInformationDlg();
// 154 "Display"
int16_t ShowDisplayDlg();
// 155 "Define Source Fields"
// The preparation gets the source-field set number; its answer does not matter.
int16_t ShowDefineSourceFieldsDlg(int16_t setNumber);
// 156 "Startup"
int16_t ShowStartupDlg(intptr_t value);
// 157 "Delete People"
int16_t ShowDeletePeopleDlg(intptr_t value);
// 158 "Find Anything"
int16_t ShowFindAnythingDlg();
// 159 "Edit Source (%ld)"
int16_t ShowEditSourceDlg(intptr_t value);
// 160 "Logs"
int16_t ShowLogsDlg();
// 161 "Cascading Pedigree"
int16_t ShowCascadingPedigreeDlg(intptr_t value);
// 162 "Person Sheet"
int16_t ShowPersonSheetDlg(intptr_t value);
// 163 "Report Options"
int16_t ShowReportOptionsDlg();
// 165 "GEDCOM Import"
int16_t ShowGedcomImportDlg(); // 0 when the preparation refused
// 166 "GEDCOM Export"
int16_t ShowGedcomExportDlg();
// 167 "Pedigree Chart"
int16_t ShowPedigreeChartDlg(intptr_t value);
// 168 "Descendant Chart"
int16_t ShowDescendantChartDlg(intptr_t value);
// 169 "Descendant Report"
int16_t ShowDescendantReportDlg(intptr_t value);
// 170 "Family History Report"
int16_t ShowFamilyHistoryReportDlg(intptr_t value);
// 171 "Register Report"
int16_t ShowRegisterReportDlg(intptr_t value);
// 172 "Mailing Addresses"
int16_t ShowMailingAddressesDlg();
// 173 "Export Text File"
int16_t ShowExportTextFileDlg();
// 174 "Child Status"
int16_t ShowChildStatusDlg();
// 175 "(caption set by its logic)"
int16_t ShowFindPresetsDlg(intptr_t a, intptr_t b);
// 176 "Import Family File"
int16_t ShowImportFamilyFileDlg(); // the finish's answer; 0 when refused
// 177 "Image Folders"
int16_t ShowImageFoldersDlg();
// 178 "Define %s Fields"
int16_t ShowDefineFieldsDlg(int16_t value);
// 179 "Substitute Events"
int16_t ShowSubstituteEventsDlg();
// 180 "Fonts"
int16_t ShowFontsDlg(int16_t value);
// 181 "Print Cards"
int16_t ShowPrintCardsDlg(intptr_t value);
// 182 "Ahnentafel Report"
int16_t ShowAhnentafelReportDlg(intptr_t value);
// 183 "Source List"
// The current source (widened to 32 bits) goes first, in/out; answers what it holds at the end.
int32_t ShowSourceListDlg(int16_t current, intptr_t a, intptr_t b);
// 185 "Define HTML Style"
int16_t ShowDefineHtmlStyleDlg(intptr_t value);
// 187 "Delete/Move Fields"
int16_t ShowDeleteMoveFieldsDlg();
// 189 "Welcome to Kinweave"
int16_t ShowWelcomeDlg();
// 190 "Find Sources"
int32_t ShowFindSourcesDlg(); // the in/out value, from 0
// 191 "Indexing Options"
int16_t ShowIndexingOptionsDlg();
// 193 "Internet Family Tree"
int16_t ShowInternetFamilyTreeDlg();
// 194 "Edit Person"
// Answers 2 when the preparation (which gets third first) refused.
int16_t ShowEditPersonDlg(int32_t personId, intptr_t b, int16_t third);
// 195 "Events for %s"
int16_t ShowEventsForDlg(intptr_t a, intptr_t b);
// 196 "Family Group Sheet"
int16_t ShowFamilyGroupSheetDlg(intptr_t value);
// 198 "Name Setup"
// The logic gets the record's address and b; answers the record's a as the logic left it.
int16_t ShowNameSetupDlg(int16_t a, int16_t b);
// 199 "List Report"
int16_t ShowListReportDlg(int16_t a, intptr_t b);
// 201 "Import Text File"
int16_t ShowImportTextFileDlg(); // 0 when the preparation refused
// 202 "Flag Definition"
int16_t ShowFlagDefinitionDlg(int16_t value);
// 204 "Images"
int16_t ShowImagesDlg(); // modeless: 1 made, 0 open already (or unavailable)
// 205 "%s List"
int16_t ShowListDlg(intptr_t a, int16_t b);
// 206 "Choose Field"
// kind: a definition kind; its piece of string 2402 is loaded into gStringBuf first.
int16_t ShowChooseFieldDlg(int16_t kind);
// 207 "Define Source Types"
int16_t ShowDefineSourceTypesDlg();
// 210 "Places"
int16_t ShowPlacesDlg();
// 211 "Define Views"
int16_t ShowDefineViewsDlg(intptr_t value);
// 212 "%s Layout"
int16_t ShowLayoutDlg(int16_t a, intptr_t b);
// 213 "Trash"
int16_t ShowTrashDlg(); // modeless: 1 made, 0 open already (or unavailable)
// 214 "Tiny Tafel Report"
int16_t ShowTinyTafelReportDlg(intptr_t value);
// 216 "Mailing Address"
int16_t ShowMailingAddressDlg(intptr_t value);
// 217 "Cover Page"
int16_t ShowCoverPageDlg();
// 219 "Date Feasibility Warning"
int16_t ShowDateFeasibilityWarningDlg(intptr_t value);
// 220 "Mailing Address Report"
int16_t ShowMailingAddressReportDlg(intptr_t value);
// 221 "Box Setup"
int16_t ShowPedigreeBoxSetupDlg();
// 223 "Box Setup"
int16_t ShowCascadeBoxSetupDlg();
// 224 "Blank Forms"
int16_t ShowBlankFormsDlg();
// 226 "Message"
int16_t ShowImageMissingDlg(intptr_t value);
// 227 "Replace"
int16_t ShowReplaceDlg();
// 228 "Begin"
int16_t ShowBeginDlg();

// The dialog procedures, one name per template; they share the one procedure, which finds
// its template's rules and the dialog's own values through the dialog window.
inline constexpr DlgProc CaseDlgProc = DlgShellProc;
inline constexpr DlgProc ImageDescriptionDlgProc = DlgShellProc;
inline constexpr DlgProc AddSourceDlgProc = DlgShellProc;
inline constexpr DlgProc EditFamilyDlgProc = DlgShellProc;
inline constexpr DlgProc FindIdDlgProc = DlgShellProc;
inline constexpr DlgProc EditParentsDlgProc = DlgShellProc;
inline constexpr DlgProc EditEventDlgProc = DlgShellProc;
inline constexpr DlgProc SubmitterDlgProc = DlgShellProc;
inline constexpr DlgProc DefaultFieldsDlgProc = DlgShellProc;
inline constexpr DlgProc DatesDlgProc = DlgShellProc;
inline constexpr DlgProc DirectLinesDlgProc = DlgShellProc;
inline constexpr DlgProc SelectSpouseDlgProc = DlgShellProc;
inline constexpr DlgProc OverviewDlgProc = DlgShellProc;
inline constexpr DlgProc AgesDlgProc = DlgShellProc;
inline constexpr DlgProc MarkGroupsDlgProc = DlgShellProc;
inline constexpr DlgProc RelationshipsDlgProc = DlgShellProc;
inline constexpr DlgProc TimelineChartDlgProc = DlgShellProc;
inline constexpr DlgProc IndexDlgProc = DlgShellProc;
inline constexpr DlgProc FindPersonDlgProc = DlgShellProc;
inline constexpr DlgProc CalendarDlgProc = DlgShellProc;
inline constexpr DlgProc EnhancedHourglassChartDlgProc = DlgShellProc;
inline constexpr DlgProc StatisticsDlgProc = DlgShellProc;
inline constexpr DlgProc EditSpousesDlgProc = DlgShellProc;
inline constexpr DlgProc SpeedNamesDlgProc = DlgShellProc;
inline constexpr DlgProc InformationDlgProc = DlgShellProc;
inline constexpr DlgProc DisplayDlgProc = DlgShellProc;
inline constexpr DlgProc DefineSourceFieldsDlgProc = DlgShellProc;
inline constexpr DlgProc StartupDlgProc = DlgShellProc;
inline constexpr DlgProc DeletePeopleDlgProc = DlgShellProc;
inline constexpr DlgProc FindAnythingDlgProc = DlgShellProc;
inline constexpr DlgProc EditSourceDlgProc = DlgShellProc;
inline constexpr DlgProc LogsDlgProc = DlgShellProc;
inline constexpr DlgProc CascadingPedigreeDlgProc = DlgShellProc;
inline constexpr DlgProc PersonSheetDlgProc = DlgShellProc;
inline constexpr DlgProc ReportOptionsDlgProc = DlgShellProc;
inline constexpr DlgProc GedcomImportDlgProc = DlgShellProc;
inline constexpr DlgProc GedcomExportDlgProc = DlgShellProc;
inline constexpr DlgProc PedigreeChartDlgProc = DlgShellProc;
inline constexpr DlgProc DescendantChartDlgProc = DlgShellProc;
inline constexpr DlgProc DescendantReportDlgProc = DlgShellProc;
inline constexpr DlgProc FamilyHistoryReportDlgProc = DlgShellProc;
inline constexpr DlgProc RegisterReportDlgProc = DlgShellProc;
inline constexpr DlgProc MailingAddressesDlgProc = DlgShellProc;
inline constexpr DlgProc ExportTextFileDlgProc = DlgShellProc;
inline constexpr DlgProc ChildStatusDlgProc = DlgShellProc;
inline constexpr DlgProc FindPresetsDlgProc = DlgShellProc;
inline constexpr DlgProc ImportFamilyFileDlgProc = DlgShellProc;
inline constexpr DlgProc ImageFoldersDlgProc = DlgShellProc;
inline constexpr DlgProc DefineFieldsDlgProc = DlgShellProc;
inline constexpr DlgProc SubstituteEventsDlgProc = DlgShellProc;
inline constexpr DlgProc FontsDlgProc = DlgShellProc;
inline constexpr DlgProc PrintCardsDlgProc = DlgShellProc;
inline constexpr DlgProc AhnentafelReportDlgProc = DlgShellProc;
inline constexpr DlgProc SourceListDlgProc = DlgShellProc;
inline constexpr DlgProc DefineHtmlStyleDlgProc = DlgShellProc;
inline constexpr DlgProc DeleteMoveFieldsDlgProc = DlgShellProc;
inline constexpr DlgProc WelcomeDlgProc = DlgShellProc;
inline constexpr DlgProc FindSourcesDlgProc = DlgShellProc;
inline constexpr DlgProc IndexingOptionsDlgProc = DlgShellProc;
inline constexpr DlgProc InternetFamilyTreeDlgProc = DlgShellProc;
inline constexpr DlgProc EditPersonDlgProc = DlgShellProc;
inline constexpr DlgProc EventsForDlgProc = DlgShellProc;
inline constexpr DlgProc FamilyGroupSheetDlgProc = DlgShellProc;
inline constexpr DlgProc NameSetupDlgProc = DlgShellProc;
inline constexpr DlgProc ListReportDlgProc = DlgShellProc;
inline constexpr DlgProc ImportTextFileDlgProc = DlgShellProc;
inline constexpr DlgProc FlagDefinitionDlgProc = DlgShellProc;
inline constexpr DlgProc ImagesDlgProc = DlgShellProc;
inline constexpr DlgProc ListDlgProc = DlgShellProc;
inline constexpr DlgProc ChooseFieldDlgProc = DlgShellProc;
inline constexpr DlgProc DefineSourceTypesDlgProc = DlgShellProc;
inline constexpr DlgProc PlacesDlgProc = DlgShellProc;
inline constexpr DlgProc DefineViewsDlgProc = DlgShellProc;
inline constexpr DlgProc LayoutDlgProc = DlgShellProc;
inline constexpr DlgProc TrashDlgProc = DlgShellProc;
inline constexpr DlgProc TinyTafelReportDlgProc = DlgShellProc;
inline constexpr DlgProc MailingAddressDlgProc = DlgShellProc;
inline constexpr DlgProc CoverPageDlgProc = DlgShellProc;
inline constexpr DlgProc CustomDateDlgProc = DlgShellProc;
inline constexpr DlgProc DateFeasibilityWarningDlgProc = DlgShellProc;
inline constexpr DlgProc MailingAddressReportDlgProc = DlgShellProc;
inline constexpr DlgProc PedigreeBoxSetupDlgProc = DlgShellProc;
inline constexpr DlgProc CascadeBoxSetupDlgProc = DlgShellProc;
inline constexpr DlgProc BlankFormsDlgProc = DlgShellProc;
inline constexpr DlgProc ImageMissingDlgProc = DlgShellProc;
inline constexpr DlgProc ReplaceDlgProc = DlgShellProc;
inline constexpr DlgProc BeginDlgProc = DlgShellProc;
