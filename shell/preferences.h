#pragma once
// The program's preferences: one fixed 684-byte record that belongs to the installation, not to
// a family file, kept in memory as gPrefs from start-up to exit and stored byte for byte, in
// little-endian order, as the file k7pref.dat in the program folder. Read once at start-up
// (before the frame exists), written at exit and when the Fonts or Report Options dialog is
// confirmed.
#include <bit>
#include <cstddef>
#include <cstdint>

constexpr int16_t PREFS_VERSION = 1280;
constexpr int PREFS_SIZE = 684;
constexpr int PREFS_PATH_SIZE = 200;
constexpr const char* PREFS_FILE_NAME = "k7pref.dat";

// The record is its own file image: fields at the offsets the file has, no padding, so it is
// read and written as bytes. Every path is NUL-terminated within its 200 bytes.
struct Preferences {
  int16_t version;     // 0: 1280
  int16_t checksum;    // 2: PrefsChecksum when written
  int16_t dateStyle;   // 4: gDateStyle
  int16_t dateCentury; // 6: gDateCentury
  int16_t value8;      // 8: written as 681 by the defaults, read by nothing
  uint8_t reserved10[8];
  int16_t speedNames; // 18: the speed-names switch (Options > Speed Names)
  // 20..671: the report block, edited whole by the Report Options dialog.
  int16_t reportCounter; // 20: gReportCounter
  uint8_t report22[40];
  int16_t rtfFont; // 62: gRtfFont
  uint8_t report64[4];
  int32_t rtfColors;                   // 68: gRtfColors
  char reportFolder[PREFS_PATH_SIZE];  // 72: gReportFolder
  char wordProcessor[PREFS_PATH_SIZE]; // 272: the word processor's program
  char webBrowser[PREFS_PATH_SIZE];    // 472: the web browser's program
  int16_t showState;                   // 672: 2 maximised, 1 normal, 0 minimised, -1 not active
  int16_t x, y, width, height;         // 674..680: the frame's window rectangle
  int16_t value682;                    // 682: written as 0 by the defaults
};
static_assert(sizeof(Preferences) == PREFS_SIZE);
static_assert(offsetof(Preferences, speedNames) == 18 && offsetof(Preferences, rtfFont) == 62);
static_assert(offsetof(Preferences, rtfColors) == 68 && offsetof(Preferences, reportFolder) == 72);
static_assert(offsetof(Preferences, showState) == 672 && offsetof(Preferences, value682) == 682);
static_assert(std::endian::native == std::endian::little, "the record is stored little-endian");

extern Preferences gPrefs;

// Reads k7pref.dat; a missing, short or damaged file, another version, or Shift held gives the
// defaults (and the Welcome dialog). The report folder must already hold its start-up value.
void PrefsLoad();
// Writes the record (fresh checksum) to k7pref.dat, replacing it as a whole; 0 when it could not
// be written (nothing is reported), else 1.
int16_t PrefsSave();
int16_t PrefsChecksum(); // of gPrefs
// The defaults, then the Welcome dialog, which chooses the word processor and web browser.
void PrefsSetDefaults();
// The full name of the preferences file (the program folder and k7pref.dat).
void PrefsGetPath(char* out); // out holds PATH_FULL_MAX + 1

// The record and the globals of its fields (date style, century, report counter, RTF options,
// report folder) are the same values; these copy one way or the other.
void PrefsToGlobals();
void PrefsFromGlobals();

// Gives the preference dialogs (editing/pref_dialogs.h) the writing of the preferences file.
void PrefsInstallDialogServices();
