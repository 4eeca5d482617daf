// Conversion of the family files of the program's earlier DOS edition. One DOS family is a set
// of files of one name: "RCX" (settings and the user-defined field names), "PDB" (people),
// "FDB" (families), "NDB" (note text blocks) and "NDX" (the note index). The conversion
// writes it into the open (new, empty) family file keeping the numbers: DOS person n becomes
// person n, family n family n, note n source n.
//
// The DOS files are read, never written. All their numbers are little-endian, and every data
// file starts with a 160-byte header. Nothing read from them is trusted: a field is read only
// inside its record, a note chain only inside its file and for a bounded number of blocks, a
// link only when it names a record of the set that is in use.
#pragma once

#include "core/date_value.h"
#include "core/file.h"
#include "core/path.h"
#include "platform/memory.h"

#include <cstdint>
#include <span>
#include <string>

constexpr int32_t LEGACY_HEADER_SIZE = 160;
constexpr int32_t LEGACY_PERSON_SIZE = 675;
constexpr int32_t LEGACY_FAMILY_SIZE = 315;
constexpr int32_t LEGACY_NOTE_BLOCK_SIZE = 105; // u32 next block, 101 bytes of text
constexpr int32_t LEGACY_NOTE_TEXT_SIZE = 101;
constexpr int32_t LEGACY_RCX_HEADER = 25;
constexpr int32_t LEGACY_RCX_BLOCK = 1576;
constexpr int16_t LEGACY_RCX_FORMAT = 5;
constexpr int32_t LEGACY_MAX_RECORD = 32766; // person and family numbers a link may name
constexpr int16_t LEGACY_NOTE_MAX_BLOCKS = 320;
constexpr int32_t LEGACY_NOTE_MAX_BYTES = 0x8000;
constexpr int16_t LEGACY_MAX_NOTE = 999; // notes 1..999 become sources
constexpr uint8_t LEGACY_MARKER = 0xAE;  // a cited note's number follows it in DOS texts

// Field widths of a person and a family record; a width of 0 ends the table and every later
// field is 4 bytes.
inline constexpr int16_t kLegacyPersonWidths[] = {26, 41, 17, 2,  8,  61, 8, 61, 8, 61,
                                                  8,  61, 61, 61, 61, 4,  4, 4,  2, 0};
inline constexpr int16_t kLegacyFamilyWidths[] = {4, 4, 8, 61, 2, 8, 101, 41, 2, 0};
constexpr int16_t LEGACY_PERSON_FIELDS = 48;
constexpr int16_t LEGACY_FAMILY_FIELDS = 30;

// An 8-byte DOS date: a day number (day 1 = 1 January of the year 1, Gregorian), flags (bit 0
// BC, 1 no day, 2 no month, 3 no year, 4 the year is 400 too high, 5-7 a qualifier code, 8-15
// the offset of a second year) and a source number (0xFFFF: the date is in the notes).
struct LegacyDate {
  uint32_t day = 0;
  uint16_t flags = 0;
  uint16_t source = 0;
};
constexpr uint16_t LEGACY_DATE_IN_NOTES = 0xFFFF;

// Message codes of the checks (the message is string 1000 + code).
enum : int16_t {
  LEGACY_MSG_ALREADY_OPEN = 35,
  LEGACY_MSG_DISK_FULL = 36,
  LEGACY_MSG_NOT_FAMILY_FOLDER = 37,
  LEGACY_MSG_INVALID_FORMAT = 64,
  LEGACY_MSG_FILE_MISSING = 2660, // %s: the file's name
  LEGACY_MSG_FILE_DAMAGED = 2661, // %s: size not a whole number of records
  LEGACY_MSG_SETTINGS_SHORT = 2662,
  LEGACY_MSG_SETTINGS_FORMAT = 2663,
  LEGACY_MSG_TARGET_IN_SET = 2665, // %s: the new family file's name
};

// The conversion's own texts: pieces of string 3664.
constexpr int16_t LEGACY_STR_TEXTS = 3664;
enum : int16_t {
  LEGACY_TEXT_SEE_NOTES = 0,   // the text date of a date kept in the notes
  LEGACY_TEXT_USER_LOG = 1,    // the name of the log the DOS user log becomes
  LEGACY_TEXT_USER_FIELDS = 2, // pieces 2..6: names of unnamed user fields
};
std::string LegacyTextPiece(int16_t piece);

// The files of one DOS family, found beside the chosen one whatever the case of their names
// (FAMILY.PDB or family.pdb); a part that is missing keeps an empty name.
struct LegacyFileSet {
  PathSpec base; // the file the user chose
  PathSpec rcx, pdb, fdb, ndb, ndx;
};

// Finds the set's files beside spec (any of them, or the name without extension).
void LegacyFindFiles(const PathSpec& spec, LegacyFileSet& set);
// Checks the set before anything is converted: people, families and settings present, the
// data files a header and whole records, the settings file long enough and of format 5, the
// note files (when there) whole blocks. 0, or a message code; badFile gets the full name of
// the file at fault.
int16_t LegacyCheckFiles(const LegacyFileSet& set, std::string* badFile);

// Field n of a record laid out by widths: its width, with its bytes copied into out (cut to
// out's size); 0 and nothing copied when the field does not lie inside the record.
int16_t LegacyGetField(std::span<const int16_t> widths, std::span<const uint8_t> record,
                       int16_t field, std::span<uint8_t> out);
// The field as text: up to its first NUL, trailing blanks dropped.
std::string LegacyFieldText(std::span<const int16_t> widths, std::span<const uint8_t> record,
                            int16_t field);
// A 4-byte field as a number; 0 when it is not inside the record.
int32_t LegacyFieldLong(std::span<const int16_t> widths, std::span<const uint8_t> record,
                        int16_t field);
LegacyDate LegacyFieldDate(std::span<const int16_t> widths, std::span<const uint8_t> record,
                           int16_t field);

// The first block of note n (u32 at offset 4n of the index); 0 when unreadable.
int32_t LegacyReadNoteIndex(FileHandle ndx, int32_t note);
// The note's text from its first block into out; answers its length. A chain ends at an empty
// block, at a block it has read before, at a block past the end of the file, after 320 blocks
// or once the text passes 0x8000 bytes.
int32_t LegacyReadNote(FileHandle ndb, int32_t firstBlock, std::string& out);

// The date as an entry of this program; 1 when it added a source to citations (which may be
// 0). A day number outside the years 1-5000 gives no date.
int16_t LegacyConvertDate(const LegacyDate& date, DateEntry* out, MemHandle citations);

// Turns « and » into < and >, then takes every marker 0xAE n (n 1..999) out of the text with
// one blank before it, adding n to citations when source n exists; answers the new length.
int32_t LegacyTakeMarkers(std::string& text, MemHandle citations);
// Turns « and » into < and >, then makes every marker the citation mark of source n, or takes
// it out when there is no source n; the scan stops at a marker without a number 1..999.
int32_t LegacyMarkersToCites(std::string& text);

// A definition of kind and name, reused when there is one; a new one gets its short names
// from the abbreviation (null: the name's first five characters) and its GEDCOM tag. 0 when it
// cannot be written.
int16_t LegacyMakeDefinition(int16_t kind, const char* name, const char* abbreviation,
                             const char* tag);

// The person slots of a DOS record: events 0..3, facts 0..2 and notes 0..2 as definitions.
struct LegacySlots {
  int16_t events[4];
  int16_t facts[3];
  int16_t notes[3];
};
// Reads the settings file into the open family file (home family, recent citation source,
// name options, the settings text, child-status names, the user fields into slots, the image
// folders): 0, 37 when it cannot be read, 64 when its format is not 5 (nothing is taken then).
int16_t LegacyReadSettings(const PathSpec& rcx, LegacySlots& slots);

// Converts the DOS family named by spec (any of its files) into the open family file:
// 0, or a message code (the checks' codes before anything is written; 37 and 64 as the
// settings reader answers them; 36 when a record could not be written).
int16_t LegacyConvertFiles(const PathSpec& spec);
