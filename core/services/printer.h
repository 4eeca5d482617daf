// The printer choice of the open family file, kept as text item 20 of the settings list:
// {u16 length + 2, printer settings, u16 length + 2, printer names}. Loaded and saved with
// the family file; defined by output/printer_setup.
#pragma once

#include "platform/memory.h"

#include <cstdint>

// The chosen printer and the page metrics the print engine lays out with (sizes in logical
// units of 1/resolution inch). Filled by the printing subsystem when the printer is checked.
struct PrinterState {
  int16_t resolution = 72;
  int16_t scale = 100; // percent, 25..400
  int16_t printableWidth = 0, printableHeight = 0;
  int16_t paperWidth = 0, paperHeight = 0;
  int16_t paperCode = 0;
  int16_t overlap = 0, lowerText = 0, fractionalWidths = 0; // chart-printing options
  int16_t color = 0;
  int16_t collate = 0, firstPage = 1, lastPage = 1, copies = 1;
  int16_t gutter = 0, flag1 = 0, flag2 = 0;
  MemHandle devMode = 0; // none: no printer chosen
  MemHandle devNames = 0;
  char deviceName[32] = "Default Device";
};
extern PrinterState gPrinter;

void PrinterLoadSetup(PrinterState& state);
int16_t PrinterSaveSetup(PrinterState& state); // 1 when either part is empty
int16_t PrinterFreeSetup(PrinterState& state);
