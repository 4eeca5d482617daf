// The GEDCOM Import dialog (template 165), behind File > Import GEDCOM.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

// Ends with 1 after an import, 2 when cancelled; the preparation answers -1 when no file was
// chosen or Esc stopped the analysis, 16 after the message that the file is no GEDCOM file.
int16_t GedcomImportDlgLogic(WinHandle hDlg, int16_t code);

// Installs the dialog's logic into the dialog shells.
void ExchangeInstallImportDialog();
