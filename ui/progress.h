// The progress dialog of long operations, its bar (PROGBARWIN), the busy cursor, the RSB
// bevel/rule/picture control, and reading a group of radio buttons.
#pragma once

#include "core/services/progress.h" // BusySetCursor, ProgressOpen, ProgressStep, ProgressClose
#include "platform/win_types.h"

#include <cstdint>

// Messages of the progress dialog; PROGBARWIN takes PROG_SETRANGE and PROG_SETPOS too.
constexpr uint32_t PROG_SETTEXT = 1025;   // lParam: text number (string 1300 + n)
constexpr uint32_t PROG_SETCANCEL = 1026; // lParam: cancellable
constexpr uint32_t PROG_SETRANGE = 1027;  // lParam: range (0 or less: moving stripes)
constexpr uint32_t PROG_SETPOS = 1028;    // lParam: position; answers 1 when redrawn
// Sent by an RSB with style bit 0x20 at the press (lParam the id) and release (lParam 0).
constexpr uint32_t CMD_RSBPRESS = 674;
constexpr uint32_t RSB_STYLE_PRESSNOTIFY = 0x20;

extern WinHandle gProgressDlg;      // the open progress dialog, or 0
extern int16_t gProgressCancelable; // whether it reacts to Esc

void ProgressSetText(int16_t textNo);
void ProgressSetRange(int32_t range);
intptr_t ProgressDlgProc(WinHandle hDlg, uint32_t msg, WParam wParam, LParam lParam);

// The id of the first checked button among firstId to endId - 1, else endId.
int16_t CtlGetCheckedButton(WinHandle hDlg, int16_t firstId, int16_t endId);

// Registers RSB and PROGBARWIN; later calls do nothing.
void ProgressRegisterClasses();
