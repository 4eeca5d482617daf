// The printer choice of the open family file, kept as text item 20 of the settings list:
// {u16 length + 2, printer settings, u16 length + 2, printer names}. Loaded and saved with
// the family file; defined by output/printer_setup.
#pragma once

#include "platform/memory.h"

#include <cstdint>

struct PrinterState {
  MemHandle devMode = 0;
  MemHandle devNames = 0;
};
extern PrinterState gPrinter;

void PrinterLoadSetup(PrinterState& state);
int16_t PrinterSaveSetup(PrinterState& state); // 1 when either part is empty
int16_t PrinterFreeSetup(PrinterState& state);
