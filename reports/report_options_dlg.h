// The Report Options dialog and its pages, the "%s Layout" dialog, the Name Setup dialog, and
// the layout pages for name setup and name extras.
//
// The Report Options dialog edits one working copy of four groups: the family file's report
// options, citation options and report index options (in its settings block), the report
// block of the program's preferences (reports/services/report_prefs.h) and the return
// address (text item 4 of the settings list). Save copies every group back; Cancel drops
// the copy.
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>

// The working copy: where each group sits in it.
constexpr int32_t ROPT_COPY_BYTES = 4796;
constexpr int32_t ROPT_REPORT = 0;    // 112 bytes of the report options
constexpr int32_t ROPT_CITE = 112;    // 24 bytes of the citation options
constexpr int32_t ROPT_INDEX = 136;   // 8 bytes of the report index options
constexpr int32_t ROPT_PREFS = 144;   // the preferences' report block
constexpr int32_t ROPT_ADDRESS = 796; // the return address, at most 2000 bytes and a NUL
constexpr int32_t ROPT_REPORT_BYTES = 112;
constexpr int32_t ROPT_CITE_BYTES = 24;
constexpr int32_t ROPT_INDEX_BYTES = 8;
constexpr int32_t ROPT_ADDRESS_MAX = 2000;
// Fields the pages edit, as offsets in the copy.
constexpr int32_t ROPT_RETURN_ON = 0;        // i16
constexpr int32_t ROPT_SENSITIVE_ON = 4;     // i16
constexpr int32_t ROPT_SENSITIVE_DELIMS = 6; // i16, 0 to 3
constexpr int32_t ROPT_DIVIDER = 8;          // char[51]
constexpr int32_t ROPT_SIGNATURE = 59;       // char[51]
constexpr int32_t ROPT_CITE_STYLE = 112;     // i16
constexpr int32_t ROPT_CITE_DETAIL = 116;    // i32
constexpr int32_t ROPT_CITE_RENUMBER = 120;  // i32
constexpr int32_t ROPT_ENDNOTES = 124;       // i32
constexpr int32_t ROPT_AT_BATCH_END = 128;   // i32
constexpr int32_t ROPT_IBIDS = 132;          // i32
constexpr int32_t ROPT_INDEX_OMIT = 136;     // i16
constexpr int32_t ROPT_INDEX_YEARS = 138;    // i16
constexpr int32_t ROPT_INDEX_PER_PAGE = 140; // i16, 0 unlimited
constexpr int32_t ROPT_COUNTER = 144;        // i16, 1 to 999
constexpr int32_t ROPT_RTF_FONT = 186;       // i16
constexpr int32_t ROPT_RTF_COLOR = 192;      // i32
constexpr int32_t ROPT_FOLDER = 196;         // char[200]
constexpr int32_t ROPT_WORD_PROCESSOR = 396; // char[200]
constexpr int32_t ROPT_BROWSER = 596;        // char[200]
constexpr int32_t ROPT_TEXT_MAX = 49;        // the divider's and the signature's room

// Dialog 163; Save answers 1, Cancel 2.
int16_t ReportOptionsDlgLogic(WinHandle dialog, int16_t code);

// Pages of the Report Options dialog: (host, code, the working copy's handle).
int16_t WordProcessorPageLogic(WinHandle page, int16_t code, intptr_t copy);   // 460
int16_t WebBrowserPageLogic(WinHandle page, int16_t code, intptr_t copy);      // 461
int16_t ReportNumbersPageLogic(WinHandle page, int16_t code, intptr_t copy);   // 462
int16_t ReportFolderPageLogic(WinHandle page, int16_t code, intptr_t copy);    // 463
int16_t RtfPageLogic(WinHandle page, int16_t code, intptr_t copy);             // 464
int16_t ReturnAddressPageLogic(WinHandle page, int16_t code, intptr_t copy);   // 465
int16_t SignaturePageLogic(WinHandle page, int16_t code, intptr_t copy);       // 466
int16_t DividingLinePageLogic(WinHandle page, int16_t code, intptr_t copy);    // 467
int16_t IndexPageLogic(WinHandle page, int16_t code, intptr_t copy);           // 468
int16_t SourceCitationsPageLogic(WinHandle page, int16_t code, intptr_t copy); // 469
int16_t EndnotesPageLogic(WinHandle page, int16_t code, intptr_t copy);        // 470
int16_t SensitiveDataPageLogic(WinHandle page, int16_t code, intptr_t copy);   // 473

// Layout pages: (host, code, the layout's handle).
int16_t DescendNameSetupPageLogic(WinHandle page, int16_t code, intptr_t layout); // 434
int16_t AppendToNamesPageLogic(WinHandle page, int16_t code, intptr_t layout);    // 443

// The name extras of a layout in a grid list (kind 19): a row per position, id the extra,
// part 0 its name, part 1 non-zero when shown; an order with an extra of 0, 6 and above or
// named twice is reset to 1 to 5, none shown, first. Reading writes the rows' order back with
// its end byte; a list without all five rows (its filling failed) leaves the order alone.
void NameExtrasFillList(MemHandle list, uint8_t order[6]);
void NameExtrasReadList(MemHandle list, uint8_t order[6]);

// Dialog 198: state is the descendant name setup (0 to 7); with fields checked the two
// states that permit none cannot be chosen. Save stores the chosen state and answers 1.
int16_t NameSetupDlgLogic(WinHandle dialog, int16_t code, int16_t* state, int16_t hasFields);

// Dialog 212 for the layouts of kind; number is the layout chosen (in and out). Save answers 1.
int16_t LayoutDlgLogic(WinHandle dialog, int16_t code, int16_t kind, int16_t* number);
// Fills the page list from the kind's page set: a row per page, id its template, part 0 its
// icon, part 1 its tab name. Answers the number of pages.
int16_t LayoutFillPageList(MemHandle list, int16_t kind);
// The same from any page set string (field 0 a title, then "tab name,icon,template" pieces).
int16_t ReportFillPageSet(MemHandle list, int16_t stringId);

// Installs the dialogs' logics and every report page's logic (the layout pages included).
void ReportOptionsInstall();
