// What the sheet dialogs share: record counts in the who texts and the title field.
#pragma once

#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>

// The number of used records of a list.
int32_t SheetUsedCount(int16_t type);
// Puts count in place of the "%ld" of a control's text.
void SheetFormatCount(WinHandle dlg, int16_t id, int32_t count);
// The title field's text, at most max characters, into out (size bytes, NUL-filled).
void SheetReadTitle(WinHandle dlg, int16_t id, char* out, size_t size, int32_t max);
