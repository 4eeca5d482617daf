// The printer choice of the open family file, kept as text item 20 of the settings list.
#pragma once

#include "core/services/printer.h" // PrinterState, gPrinter, Printer*Setup
