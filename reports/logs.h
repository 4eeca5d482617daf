// User logs: free texts kept in the family file under a name (research notes, to-do lists,
// correspondence). The names are the named-entry list of kind 123 (item 1 of the setting list,
// (text item number, name) pairs, at most 100), each text a text item of the setting list.
// The Logs dialog edits them through the edit cache, so nothing is written before Save, and
// prints one through the list report. It lives with the reports, since it prints through the
// report layer and keeps its names as a named-entry list.
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>

constexpr int16_t LOG_MAX = 100;
constexpr int32_t LOG_TEXT_MAX = 64000;

// A log loaded for the named-entry lists: 52 zero-filled bytes with the handle of its text at
// byte 36 (0 when none) and its text item number at byte 40.
struct LogRecord {
  uint8_t spare[36];
  MemHandle text;
  int16_t itemNumber;
  uint8_t rest[10];
};
static_assert(sizeof(LogRecord) == 52);

// A new LogRecord block for text item itemNumber of the setting list: above 1 the text is read
// into a block of its length (an empty block for an empty or missing item). 0 when memory runs
// out. The caller frees the record and its text.
MemHandle LogLoadItem(int32_t itemNumber);
// Writes the log's text (ended with a NUL) as text item itemNumber (0: the first free one)
// when it has one; answers the item number written, or itemNumber unchanged.
int32_t LogSaveItem(MemHandle log, int32_t itemNumber);

// The text of the log at logRow of the Logs dialog's grid printed as a list report of kind
// 123: the follow-up code, 0 when the row has no text in the edit cache or the report did not
// open.
int16_t LogPrint(WinHandle owner, MemHandle logRow);

// Dialog 160.
int16_t LogsDlgLogic(WinHandle hDlg, int16_t code);
void LogsInstallDialogLogic();
