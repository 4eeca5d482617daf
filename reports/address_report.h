// The Mailing Address Report (dialog 220): the chosen address lines of every entry of an
// address list, in the chosen order, one record per line or per block, for example as a
// mail-merge file. Its choices are kept in the family file (84 bytes at offset 3248), and
// they are also its report job's template.
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>

constexpr int16_t ADDRESS_REPORT_LINES = 9;
constexpr uint16_t ADDRESS_LINE_ON = 0x8000;
constexpr int16_t ADDRESS_LINE_DIVIDER = 1;
constexpr int16_t ADDRESS_REPORT_TITLE_SIZE = 50;

enum : int16_t { ADDRESS_SEP_NEW_LINE = 0, ADDRESS_SEP_TAB = 1, ADDRESS_SEP_COMMA = 2 };

// As stored. lines: each a tag 82..89 or 1 (the dividing line), with ADDRESS_LINE_ON when
// included; 0 ends the list.
struct AddressReportSettings {
  int16_t kind;
  int16_t destination;
  int16_t includeTitle;
  int16_t includeEmpty;
  int16_t quotes;
  int16_t separator;
  char title[ADDRESS_REPORT_TITLE_SIZE];
  uint16_t lines[ADDRESS_REPORT_LINES];
  int16_t spare[2];
};
static_assert(sizeof(AddressReportSettings) == 84);

AddressReportSettings AddressReportGetSettings();
void AddressReportPutSettings(const AddressReportSettings& settings);

// The grid (list kind 34) from the nine line choices in the stored order and ticks, and back.
void AddressReportFillGrid(MemHandle grid, const AddressReportSettings& settings);
void AddressReportStoreGrid(MemHandle grid, AddressReportSettings& settings);
// Writes the report of the list model's entries; answers the follow-up code (0: not written).
int16_t AddressReportWrite(WinHandle owner, MemHandle listModel);
// One loaded record's chosen lines; answers the number of fields written.
int16_t AddressReportWriteRecord(MemHandle rec);

int16_t MailingAddressReportDlgLogic(WinHandle hDlg, int16_t code, MemHandle listModel);
void AddressReportInstallDialogLogic();
