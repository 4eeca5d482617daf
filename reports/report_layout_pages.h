// The option pages of a report layout that are switches of its header: sorting fields, field
// and event formats, generation prefix, the Register's miscellaneous options, parents of
// spouse, and the siblings and spouses a chart includes. Each page logic gets (page window,
// code, the layout's handle): DLG_INIT loads the controls, DLG_SAVE stores them, a control id
// refreshes what depends on it.
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>
#include <string>

int16_t SortingFieldsPageLogic(WinHandle page, int16_t code, intptr_t layout);    // 424
int16_t FieldFormatPageLogic(WinHandle page, int16_t code, intptr_t layout);      // 429
int16_t GenerationPrefixPageLogic(WinHandle page, int16_t code, intptr_t layout); // 431
int16_t RegisterMiscPageLogic(WinHandle page, int16_t code, intptr_t layout);     // 432
int16_t ParentsOfSpousePageLogic(WinHandle page, int16_t code, intptr_t layout);  // 437
int16_t IncludeSiblingsPageLogic(WinHandle page, int16_t code, intptr_t layout);  // 445
int16_t IncludeSpousesPageLogic(WinHandle page, int16_t code, intptr_t layout);   // 446
int16_t EventFormatPageLogic(WinHandle page, int16_t code, intptr_t layout);      // 447

// Installs the logics above for their page templates.
void ReportLayoutPagesInstall();

int16_t NameSetupPageLogic(WinHandle page, int16_t code, intptr_t layout);      // 444
int16_t AhnentafelMiscPageLogic(WinHandle page, int16_t code, intptr_t layout); // 436
int16_t IndentOutlinePageLogic(WinHandle page, int16_t code, intptr_t layout);  // 433
int16_t OutlinePageLogic(WinHandle page, int16_t code, intptr_t layout);        // 430

// Line (0 to 5) of the indent and outline sample: on the report page each level shows "|"
// with text lines, then the indent (1 to 6 blanks, 3 for tabs); on the chart page four
// blanks; then "(n) " with the generation prefix, the outline number (style 1 short, 2
// legal) and the name.
std::string LayoutOutlineSampleLine(int16_t line, bool reportPage, bool textLines, int16_t indent,
                                    bool prefix, int16_t outline);

// The field pages: DYNALIST 100 of the section's fields with check marks, and a note in
// static 101 on what the layout's name setup or field order allows.
int16_t PersonFieldsPageLogic(WinHandle page, int16_t code, intptr_t layout);   // 425
int16_t SpouseFieldsPageLogic(WinHandle page, int16_t code, intptr_t layout);   // 426
int16_t FamilyFieldsPageLogic(WinHandle page, int16_t code, intptr_t layout);   // 427
int16_t ChildrenFieldsPageLogic(WinHandle page, int16_t code, intptr_t layout); // 428
// The note's string for a field page (0 none): section 1, 2, 3 or 5 of a layout of kind, its
// name setup state and field-order switch.
int16_t LayoutFieldPageNote(int16_t section, int16_t kind, int16_t nameSetup, int16_t orderSwitch);
// The open field page's list (0 when none).
MemHandle LayoutFieldPageList();

// The web tree's person fields (435): DYNALIST 101 of the person fields, check 102 "Include
// Age".
int16_t WebPersonFieldsPageLogic(WinHandle page, int16_t code, intptr_t layout);

struct ReportJobTemplate;
// At a report dialog's DLG_INIT: "Direct Lines Only" (idDirectLines) is checked from the
// template when the family has a direct-line child, else disabled; "Marked Descendants Only"
// (idMarkedOnly) from the template when more than one person is marked, else disabled. An id
// of 0 leaves its box alone.
void FamilyInitReportChecks(WinHandle dialog, int32_t familyId, int16_t idDirectLines,
                            int16_t idMarkedOnly, const ReportJobTemplate& tmpl);
