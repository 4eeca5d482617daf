// The dialogs' frame and separator lines (CUSDRAW), the Overview dialog's name boxes (OV_CTL),
// the web-style dialog's preview (HTMLSAMPLE), the Define Views preview canvas (FACTBUTT) and
// the registered-only PopupCanvas.
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"
#include "ui/buttons.h" // CMD_RIGHTCLICK

#include <cstdint>

// CUSDRAW edges, set with WM_COMMAND CUSDRAW_SETEDGES and the flags in lParam.
constexpr uint32_t CDE_LEFT = 0x0001, CDE_TOP = 0x0002, CDE_RIGHT = 0x0004, CDE_BOTTOM = 0x0008,
                   CDE_BOX = 0x0010, CDE_ETCHED = 0x0700;
constexpr uint16_t CUSDRAW_SETEDGES = 150;

// The web style the HTMLSAMPLE boxes show (a web-style record: text colour at 2, background
// colour at 4, background text at 6, rule style at 38); 0 none.
extern MemHandle gHtmlSampleStyle;
void HtmlSampleSetStyle(WinHandle hDlg, int16_t ctlId, MemHandle style);

void DecorRegisterClasses();
