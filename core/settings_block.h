// The family file's settings block: 3332 bytes kept in memory while a file is open and stored
// byte for byte as settings blob 0x1001. Offsets are part of the stored format; fields are
// read and written through the accessors below, by their offset constants. The block is
// never byte-swapped: a file from the other byte order is never opened for use.
#pragma once

#include <cstdint>

constexpr int32_t FS_SIZE = 3332;
constexpr int16_t FS_VERSION = 1280;
constexpr int16_t BLOB_SETTINGS = 0x1001;

// Offsets of the fields the program's own code reads.
enum FileSettingsOffset : int32_t {
  FS_OFF_VERSION = 0,
  FS_OFF_CHECKSUM = 2,
  FS_OFF_CURRENT_VIEW = 4,        // i16
  FS_OFF_NAME_INITIAL_CAPS = 8,   // i32
  FS_OFF_NAME_UPPER_SURNAME = 12, // i32
  FS_OFF_SHOW_CITATION_NUMBERS = 96,
  FS_OFF_CITATION_COLOR = 98,
  FS_OFF_CARD_BACK_COLOR = 100,
  FS_OFF_PARENT_FULL_DATES = 102,
  FS_OFF_WARN_INTERNET = 104,
  FS_OFF_SUBSTITUTE_BIRTH_EVENT = 106,
  FS_OFF_SUBSTITUTE_DEATH_EVENT = 108,
  FS_OFF_ITEM_LIST_FIRST_COL_WIDTH = 110,
  FS_OFF_CARD_BUTTON_COLOR = 116,
  FS_OFF_CHILD_DESC_COLOR = 118,
  FS_OFF_CALENDAR_OPTIONS = 150, // 12 bytes
  FS_OFF_FEASIBILITY = 162,      // 12 bytes; the second i16 is the not-living age
  FS_OFF_NOT_LIVING_AGE = 164,
  FS_OFF_STARTUP_CALENDAR = 174,
  FS_OFF_STARTUP_CALENDAR_OPTIONS = 176,
  FS_OFF_HOME_FAMILY = 188, // i32
  FS_OFF_OPEN_FAMILY = 192, // i32
  FS_OFF_REPLACE_FIND = 234,
  FS_OFF_REPLACE_WITH = 334,
  FS_OFF_FIND_PERSON_1 = 434,
  FS_OFF_FIND_PERSON_2 = 459,
  FS_OFF_FIND_ANYTHING = 484,
  FS_OFF_RECALLS_ON = 808,     // i32
  FS_OFF_SPEED_NAMES_ON = 812, // i32
  FS_OFF_REL_REFERENCE = 816,  // i32
  FS_OFF_SHOW_SOURCE_CITATIONS = 896,
  FS_OFF_AUTOMATIC_SOURCE = 900, // i32
  FS_OFF_INDEX_SKIP_PREFIXES = 976,
  FS_OFF_INDEX_PREFIX_LETTERS = 978,
  FS_OFF_INDEX_OPTIONS = 980, // 32 bytes
  FS_OFF_REPORT_OPTIONS = 1048,
  FS_OFF_DIVIDER = 1056, // char[51]
  FS_OFF_BYLINE = 1107,  // char[53]
  FS_OFF_CITE_OPTIONS = 1160,
  FS_OFF_REPORT_INDEX_OPTIONS = 1184,
  FS_OFF_LIST_REPORT_JOB = 2572,
};

extern uint8_t gFileSettings[FS_SIZE];

int16_t SettingsGetShort(int32_t offset);
void SettingsSetShort(int32_t offset, int16_t value);
int32_t SettingsGetLong(int32_t offset);
void SettingsSetLong(int32_t offset, int32_t value);
char* SettingsText(int32_t offset); // a NUL-terminated field inside the block

// The home family: the start-up family and the Home button's target.
inline int32_t SettingsHomeFamily() {
  return SettingsGetLong(FS_OFF_HOME_FAMILY);
}
inline void SettingsSetHomeFamily(int32_t id) {
  SettingsSetLong(FS_OFF_HOME_FAMILY, id);
}

void StoreResetSettings();
int16_t StoreSettingsChecksum();
int16_t StoreSaveSettings(); // 0, or 1 when the block could not be written
void StoreLoadSettings();
