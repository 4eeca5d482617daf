// What the Report Options dialog asks of the program shell: the report block of the program's
// preferences record (its bytes 20 to 671: the report counter, the RTF font and colour
// switch, the report folder, the word processor and the web browser) and the program
// chooser of the Word Processor and Web Browser pages. The shell installs them at start-up;
// without them the block reads as zeros, a save keeps it nowhere, and the chooser only shows
// the program's name.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

constexpr int32_t REPORT_PREFS_FIRST = 20;  // where the block starts in the record
constexpr int32_t REPORT_PREFS_BYTES = 652; // up to the word processor's and browser's end

struct ReportPrefsServices {
  // The block as the program holds it now.
  void (*read)(uint8_t block[REPORT_PREFS_BYTES]) = nullptr;
  // Takes the block back and writes the preferences file.
  void (*write)(const uint8_t block[REPORT_PREFS_BYTES]) = nullptr;
  // The chooser of the known programs (list 14 word processors, 15 web browsers) under the
  // dialog's control: path as changed, or null when the user cancelled; control ids -1 and -2
  // build and free the chooser's lists.
  char* (*pickProgram)(WinHandle dialog, int16_t controlId, int16_t list, char* path) = nullptr;
};
void ReportInstallPrefsServices(const ReportPrefsServices& services);
const ReportPrefsServices& ReportGetPrefsServices();
