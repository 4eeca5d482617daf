// The print engine: lays the records of a print file out into pages of 1/72 inch units and
// draws them, the same way for the printer, a PDF file and the preview.
//
// A run makes two kinds of pass over the records: the layout pass measures everything on the
// measuring DC and records where each page starts and the state it starts in; a drawing pass
// restores one page's state and reads its records again, drawing them where the layout pass
// placed them.
#pragma once

#include "output/print_file.h"
#include "platform/gdi.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct PrinterState;

constexpr int16_t PRINT_COLOR_DEFAULT = 117;
constexpr int PRINT_REGIONS_MAX = 10; // taken areas beside which text flows, per page

// Margins of the page body in logical units; changed by Page Setup, not stored.
struct PrintMargins {
  int16_t left = 50, top = 50, right = 50, bottom = 50;
};
extern PrintMargins gPrintMargins;

struct PrintContext {
  int32_t paperWidth = 0, paperHeight = 0;
  int32_t printableWidth = 0, printableHeight = 0;
  int32_t offsetX = 0, offsetY = 0; // unprintable edge: paper less printable, halved
  int32_t scale = 100;
  int32_t drawX = 0, drawY = 0; // added to every coordinate drawn
  GdiDC drawDc = 0;
  GdiDC measureDc = 0;
};
void PrintContextInit(PrintContext& ctx, const PrinterState& printer);

// The state that runs through the records and that each page starts from (record indexes of
// the loaded file's record list; -1 none).
struct PrintRunState {
  int16_t color = PRINT_COLOR_DEFAULT;
  int16_t bold = -1, italic = -1, underline = -1, superscript = -1, ruled = -1;
  int32_t fontRecord = -1, setupRecord = -1, titleRecord = -1;
  int32_t person[2] = {-1, -1}; // person headings to continue at the top of the next page
  int32_t section = -1;         // section heading to continue
};

struct PrintPageEntry {
  int32_t number = 0;
  int32_t blockPages = 1;  // pages in its title block
  int32_t pageInBlock = 1; // its number within the block
  int32_t blockFirst = 1;  // the block's first page
  PrintRunState state;     // at its start
  int32_t firstRecord = 0; // the first record read on it
  size_t textPos = 0;      // where a text run split over pages goes on
  int32_t endRecord = -1;  // where its drawing stops; -1 the end of the file
};

struct PrintPageTable {
  int32_t pageToDraw = 1;
  int32_t firstPageNumber = 1;       // from the header record
  std::vector<PrintPageEntry> pages; // pages[0] is page 1
  int32_t PageCount() const { return static_cast<int32_t>(pages.size()); }
};

// Lays out (draw false: answers the number of pages) or draws the page table's page to draw
// (answers it, 0 when there is no such page).
int32_t PrintEngineRun(std::span<const PrintFileRecord> records, PrintPageTable& table,
                       PrintContext& ctx, bool draw);

// The whole file into memory; empty when it cannot be read. The file is deleted once read.
std::vector<uint8_t> PrintEngineLoadFile(const char* path);
// Prints the print file at path on the chosen printer after the Print dialog: 0 done,
// cancelled, or an unreadable file that the user has been told of; 1 failed; 2 no printer.
int16_t PrintEnginePrintFile(const char* path);
// Lays out the print file's bytes and writes pages first..last (0: to the end) to a PDF file
// on the printer's paper; 0 done, 1 failed, 2 no printer. pageCount: pages laid out.
int16_t PrintEngineToPdf(std::span<const uint8_t> file, const char* pdfPath, int32_t first,
                         int32_t last, int32_t* pageCount = nullptr);
int16_t PrintEngineHook(int16_t value);

// The card grid of a card sheet: cells of 520 x 348 (narrowed to the page body), filled column
// by column with even gaps around them.
struct PrintCardGrid {
  WinRect body{};
  int32_t cellWidth = 0, cellHeight = 0;
  int32_t columns = 0, rows = 0;
  int32_t gapX = 0, gapY = 0;
};
PrintCardGrid PrintCardGridMake(const WinRect& body);
// false when cell i lies beyond the grid.
bool PrintCardGridCell(const PrintCardGrid& grid, WinRect& out, int32_t i);

// The boxes of the 4- and 5-generation pedigree forms inside the form area, in Ahnentafel order
// (box k holds number k + 1; its child is box (k + 1) / 2 - 1): 15 and 31 boxes.
constexpr int PEDIGREE_BOXES_4 = 15, PEDIGREE_BOXES_5 = 31;
void PedigreeFormBoxes4(std::span<WinRect, PEDIGREE_BOXES_4> boxes, const WinRect& area);
void PedigreeFormBoxes5(std::span<WinRect, PEDIGREE_BOXES_5> boxes, const WinRect& area);

// The inset of the page body that a title of frame kind 2 keeps (20 in at the left, top and
// right, 216 up from the bottom); nothing lays out with it yet.
void PrintSaveInsetRect(const WinRect& body);
// The page's outline and a grey shadow along its right and bottom edges (the preview's).
void PrintDrawPageShadow(const PrintContext& ctx);
