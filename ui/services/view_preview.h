// The Define Views dialog's live preview, which the FACTBUTT canvas shows: drawn and clicked by
// the shell's Define Views logic, installed here from above.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

struct ViewPreviewServices {
  void (*paint)(WinHandle dialog, int16_t controlId) = nullptr;
  // The command a click at (x, y) asks for; 0 or less: none.
  int16_t (*mouse)(WinHandle dialog, int16_t controlId, int32_t x, int32_t y) = nullptr;
};
void ViewPreviewInstall(const ViewPreviewServices& services);
