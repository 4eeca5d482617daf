// The text export: one line per person (everybody or the marked people, in a name-index
// order) of the fields the user ticked, separated by tabs or commas, after a line of the
// fields' titles, for spreadsheets and databases. The file is UTF-8 with its byte order mark
// (readers that look for the mark take the letters beyond ASCII without being told the set);
// a value holding a double quote, the separator or a line break is put in double quotes with
// its quotes doubled, so that every reader of delimited text gets the cells back as they were.
// The file is written beside its destination under a temporary name and put in place only
// when complete: a stopped export leaves no partial file and keeps an older one.
#pragma once

#include "core/field_codes.h"
#include "core/path.h"
#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The options of dialog 173 in the family file's settings block.
constexpr int32_t FS_OFF_TEXT_EXPORT_MARKED = 196; // i32: 1 marked people only, 0 everybody
constexpr int32_t FS_OFF_TEXT_EXPORT_COMMA = 200;  // i32: 1 comma, 0 tab
constexpr int32_t FS_OFF_TEXT_EXPORT_QUOTES = 204; // i32: 1 every field in double quotes
constexpr int32_t FS_OFF_TEXT_EXPORT_SORT = 208;   // i16: 1..4 (menu 138); anything else is 4

// The ticked fields: a text item of REC_LAYOUT holding 16-bit field codes in their order.
constexpr int32_t TEXT_EXPORT_FIELDS_ITEM = 30;
constexpr int16_t TEXT_EXPORT_LIST_KIND = 33; // the dialog's DYNALIST kind
constexpr int32_t TEXT_EXPORT_FIELD_MAX = 64000;

enum : int16_t {
  TEXT_OUT_DONE = 0,
  TEXT_OUT_NO_FIELD,     // nothing ticked (message 86)
  TEXT_OUT_NOT_CREATED,  // the file could not be made or put in place
  TEXT_OUT_CANCELLED,    // Esc in the progress dialog
  TEXT_OUT_DISK_FULL,    // message 36 shown
  TEXT_OUT_WRITE_FAILED, // message 2620 shown
};

// The sort order the dialog offers (1..4), 4 when the stored one is none of them.
int16_t TextExportSortOrder();

// The field rows of list (kind 33): person fields, family columns, event dates and places,
// facts and notes, the saved fields ticked and first in their saved order. Answers the rows.
int16_t TextOutFillFields(MemHandle list);
// The ids of the ticked rows in list order become the saved field list.
void TextOutSaveFields(MemHandle list);
// The saved field list (empty when none was saved).
std::vector<FieldCode> TextOutSavedFields();

// One line (the titles for person 0) with its CR LF, in Windows-1252, appended to line.
// fieldBuffer holds TEXT_EXPORT_FIELD_MAX + 1 bytes; rec is a record block for the person.
void TextOutWriteLine(std::string& line, std::span<const FieldCode> codes, int32_t personId,
                      char separator, bool quotes, MemHandle rec, char* fieldBuffer);
// value as one field: in double quotes with its quotes doubled when quotes is on or it holds a
// double quote, the separator or a line break; every line break inside it made CR LF.
void TextOutAppendField(std::string& line, std::string_view value, char separator, bool quotes);

// Writes the saved fields of everybody (or the marked people) with the settings' options to
// path, with the progress dialog; one of TEXT_OUT_*.
int16_t TextOutExportFile(const PathSpec& path);
// OK of dialog 173: asks for the file and writes it; 1 when a file was written, 0 when the
// dialog stays.
int16_t TextOutWriteFile(WinHandle hDlg);

int16_t ExportTextFileDlgLogic(WinHandle hDlg, int16_t code);
void TextExportInstallDialogLogic();
