// GEDCOM export: everybody, or the marked people with their spouse families (and, when asked,
// their children), written as a GEDCOM 4.0 or 5.5 file (or for the Ancestral File) in the
// Windows, DOS or Mac character set, with long texts cut to the chosen line length.
//
// The export table (one movable block while the export dialog is open) holds the person
// counts, the six options and, per exportable field, its GEDCOM tag and whether it is written;
// the dialog's pages edit it and the writers read it. The writers walk the records once per
// record kind and use the slots' work bit as "selected or referred to by this export".
//
// The file is written under a temporary name beside the chosen one and renamed over it only
// when everything was written; Esc, a full disk or a write error delete it, so a partial file
// is never left behind and an existing file of that name survives a failed export.
#pragma once

#include "core/path.h"
#include "core/record_fields.h"
#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>
#include <span>
#include <string>

// The six export options, kept in the family file's settings block.
enum : int16_t {
  GED_OPT_WHO = 0,         // 0 everybody, 1 the marked people
  GED_OPT_CHILDREN = 1,    // with the marked people, also their spouse families' children
  GED_OPT_SOURCES = 2,     // citations and SOUR records
  GED_OPT_DEST = 3,        // 0 Ancestral File, 1 GEDCOM 4.0, 2 GEDCOM 5.5
  GED_OPT_CHARSET = 4,     // 0 Windows, 1 MS-DOS, 2 Macintosh
  GED_OPT_LINE_LENGTH = 5, // 72, 80, 127 or 255
  GED_OPT_COUNT = 6,
};
constexpr int32_t GED_OPT_SETTINGS_OFFSET = 964; // 6 x i16 in FileSettings
constexpr int16_t GED_DEST_ANCESTRAL_FILE = 0;
constexpr int16_t GED_DEST_40 = 1;
constexpr int16_t GED_DEST_55 = 2;
// What a file that never chose a line length (0) or holds another value writes with.
constexpr int16_t GED_LINE_LENGTH_DEFAULT = 80;
constexpr int16_t GED_VERSION_40 = 1024;
constexpr int16_t GED_VERSION_55 = 1360;
constexpr int16_t GED_VERSION_CONT_MAX = 1312; // up to here: CONT cuts, TITL prefixes

int16_t GedOutGetOption(int16_t option);
void GedOutSetOption(int16_t option, int16_t value);
// 72, 80, 127 or 255: the stored length, or GED_LINE_LENGTH_DEFAULT when it is none of them.
int16_t GedOutValidLineLength(int16_t length);

// Contexts of the table's entries: a person or family field, else the definition's kind.
enum : int16_t {
  GED_CTX_PERSON = 7,
  GED_CTX_FAMILY = 8,
};

// The table: a header, then entryCount entries. Invariant: entryCount entries fit the block.
struct GedExportHeader {
  int32_t persons;
  int32_t marked;
  int16_t options[GED_OPT_COUNT];
  int16_t versionCode; // GED_VERSION_40 or _55
  char versionText[6]; // "4.0" or "5.5"
  int16_t entryCount;
  int16_t withSources; // 1 while sources are included
  int16_t spare[2];
};
static_assert(sizeof(GedExportHeader) == 36);

struct GedExportEntry {
  int16_t fieldId; // a record tag for the built-in fields, else a definition id
  int16_t context; // GED_CTX_* or a definition kind
  int32_t exportFlag;
  int32_t listed; // shown on the Optional Fields page
  char tag[5];
  char label[51];
};
static_assert(sizeof(GedExportEntry) == 68);

constexpr int16_t GED_TABLE_FIRST_ROOM = 50;
constexpr int16_t GED_TABLE_GROWTH = 21;
// The person and family fields with an export label (core/record_fields.h): eleven today.
constexpr int16_t GED_BUILT_IN_ENTRIES = RecordFieldExportCount();

extern MemHandle gGedExportTable; // 0 while no export dialog is open

// Builds the table for the open file (the counts, the stored options with the line length
// made valid, the built-in entries and one per exportable definition). 0, or 1 when
// memory runs out.
int16_t GedOutBuildTable();
void GedOutFreeTable();

// The Optional Fields page's grid rows: one per listed entry of the contexts (person: 2, 3,
// 4, 5 and 7; family: 8, 10, 11 and 12), row id the entry's index, parts label, tag and the
// export flag (i16). Answers the rows added.
int16_t GedOutFillTagList(MemHandle grid, bool family);
// Every row's tag (at most 4 characters, upper-cased) and export flag back into its entry.
void GedOutReadTagList(MemHandle grid);

// ---- Writing
// "@I12@" and the like: letter I, F, S or N and the id; the submitter is "@U1@".
void GedOutXref(char* out, char letter, int32_t id);

// The outcome of a write.
enum : int16_t {
  GED_OUT_DONE = 0,
  GED_OUT_CANCELLED = 1, // Esc in the progress dialog
  GED_OUT_DISK_FULL = 2, // too little disk space, or a write the disk refused (message 36)
  GED_OUT_NOT_CREATED = 3,
};

// Writes the whole export with the options of the table (which must exist) into the file at
// path, showing the progress dialog: the table's options are stored in the settings block,
// then selection, header, people, submitter, families, note records, sources and trailer.
// On any outcome but GED_OUT_DONE no file of that name is left by the export (an existing one
// is kept as it was). The character conversion is off afterwards in every case.
int16_t GedOutExportFile(const PathSpec& path);

// The text writer, for its callers and tests: text as [level tag first-segment] and its
// continuation lines, cut at the line length (see the source for the rules). Appends the
// lines (CR LF ended, not converted) to out.
void GedOutFormatText(std::string& out, int16_t level, const char* tag, std::string_view text,
                      int16_t lineLength, int16_t versionCode);

// The export dialog and its pages, installed at start-up.
void GedExportInstallDialogLogic();
int16_t GedcomExportDlgLogic(WinHandle hDlg, int16_t code);
int16_t GedExportGeneralPageLogic(WinHandle host, int16_t code, intptr_t data);
int16_t GedExportFieldsPageLogic(WinHandle host, int16_t code, intptr_t data);
