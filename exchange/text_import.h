// Text import: a sheet saved by a spreadsheet or a database as tab- or comma-separated text
// becomes new people, one per record, each with a family of its own. The file is read whole
// into one block in a common form (fields ended by TAB, records by CR, Windows text) so the
// dialog can show any record's fields at once; the user assigns an import field to each
// column and leaves records out; the import then stores the fields of every record kept.
#pragma once

#include "core/path.h"
#include "platform/memory.h"
#include "platform/win_types.h"
#include "ui/item_list.h"

#include <cstdint>

// The bit of an offsets entry that leaves its record out; the bits below it are the offset of
// the record's first character in the text, so the text must stay below 2 GB.
constexpr uint32_t TEXTIN_SKIP_BIT = 0x80000000u;
constexpr int64_t TEXTIN_MAX_FILE_SIZE = 0x7FFFFFFF;
// More columns than a list of import fields can sensibly show are not offered.
constexpr int16_t TEXTIN_MAX_FIELDS = 250;

// Kinds of an import field's code (bits 12-15; bits 0-11 hold a tag or definition id).
enum : int16_t {
  TEXTIN_IGNORE = 0,
  TEXTIN_FACT = 2,
  TEXTIN_EVENT_DATE = 3,
  TEXTIN_EVENT_PLACE = 4,
  TEXTIN_NOTE = 6,
  TEXTIN_PERSON_TEXT = 7,
  TEXTIN_SEX = 8,
};
constexpr int16_t TextInCode(int16_t kind, int16_t low) {
  return static_cast<int16_t>((kind << 12) | (low & 0x0FFF));
}

// Answers of TextInReadFile besides 0 (message numbers; 2600 and up are strings 3600 and up).
enum : int16_t {
  TEXTIN_ERR_OPEN = 45,      // the file cannot be opened or read
  TEXTIN_ERR_MEMORY = 26,    // no memory for the text
  TEXTIN_ERR_TOO_BIG = 2600, // 2 GB or more
  TEXTIN_ERR_EMPTY = 2601,   // no record at all
  TEXTIN_ERR_BINARY = 2602,  // NUL bytes: no text file
};

// Invariants while a file is read in: recordCount <= capacity, the entries below recordCount
// are offsets below fileSize, text holds fileSize bytes and a NUL, 1 <= largestFieldCount <=
// TEXTIN_MAX_FIELDS.
struct TextImportFile {
  int32_t spare = 0;
  int32_t recordCount = 0;
  int32_t fileSize = 0; // of the text in its common form
  int32_t capacity = 0; // entries of offsets
  int16_t largestFieldCount = 0;
  MemHandle text = 0;    // the whole text, NUL-ended
  MemHandle offsets = 0; // u32 per record: offset and TEXTIN_SKIP_BIT
  // What the reading found, for the dialog's notice.
  int32_t firstFieldCount = 0; // fields of the first record
  int32_t longerRecords = 0;   // records with more fields than the first one
  int32_t shorterRecords = 0;  // and with fewer
  int32_t unmapped = 0;        // characters without a Windows form
  char separator = '\t';       // of the file as it was: TAB or comma
  bool utf8 = false;
};

extern TextImportFile gTextImport;       // while the dialog is open
extern int32_t gTextImportCurrentRecord; // -1 before the first display

// Reads the file: 0, or one of TEXTIN_ERR_* (nothing is kept then).
int16_t TextInReadFile(PathSpec& spec, TextImportFile& file);
void TextInFree(TextImportFile& file);
// Field fieldNo (from 0) of record index into dst (max characters and a NUL); control
// characters inside it (line breaks of a quoted field) become CR. Answers the length.
int16_t TextInGetField(const TextImportFile& file, int32_t index, int16_t fieldNo, char* dst,
                       int16_t max);
bool TextInIsSkipped(const TextImportFile& file, int32_t index);
void TextInSetSkipped(TextImportFile& file, int32_t index, bool skip);

// The import fields, item numbers from 1 (1 is "Ignore"); the codes go into a table kept
// beside the list until the next build.
ItemList TextInBuildFieldMenu();
int16_t TextInFieldCode(int16_t item);
// The item of a code in the last built list; 1 ("Ignore") when it is not there.
int16_t TextInFieldItem(int16_t code);

// One field's text into the person record.
void TextInStoreField(MemHandle personRec, int16_t code, const char* text);

// The import itself: every record not left out becomes a person with a family of its own,
// the columns stored by codes (one per column, 0 for none). Answers the number of people
// written; firstFamily receives the first new family's id.
int32_t TextInImportRecords(TextImportFile& file, const int16_t* codes, int16_t columns,
                            bool markNew, int32_t* firstFamily);

// Separator chooser over menu 158: the code chosen (the number after "ASCII ").
int16_t TextInPickSeparator(WinHandle hDlg, int16_t ctlId, int16_t current);

int16_t ImportTextFileDlgLogic(WinHandle hDlg, int16_t code);
void ExchangeInstallTextImportDialog();
