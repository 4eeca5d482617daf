// The GEDCOM import's file and its first pass: the file is mapped, the tag map and the
// child-status table made, and the analysis reads every line once to count the records, read
// the header (dates, source, destination, GEDCOM version, character set, user tags it
// declares) and map every event, fact, note and flag tag (exchange/ged_tag_map.h), so the
// import dialog can show what the file holds before anything is written.
#pragma once

#include "core/path.h"
#include "platform/memory.h"

#include <cstdint>

// The import's findings while its dialog is open.
struct GedImportState {
  int16_t headerCount; // HEAD and TRLR records
  int16_t charset;     // GED_CHARSET_* (exchange/ged_tags.h), changed in the dialog
  int16_t wordSeen;
  int16_t rule5x; // texts continue by the 5.x rule: a CONT line starts a new paragraph
  int32_t fileSize;
  int32_t persons, families, sources, titles, repositories, others; // level-0 records
  char fileName[255];                                               // the full path
  char headerDate[25];
  char headerSource[255];
  char headerDest[255];
  char version[26]; // the GEDCOM version
};
static_assert(sizeof(GedImportState) == 852);

extern MemHandle gGedImport; // GedImportState; 0 while no import runs

constexpr int16_t GED_MSG_NOT_GEDCOM = 16;  // no header or no person record
constexpr int16_t GED_PROGRESS_ANALYZE = 5; // "Analyzing file"

// Maps the file (a file that cannot be mapped reads as empty), builds the tag map and the
// child-status table and the state with the full path and the file size; answers 0.
int16_t GedInOpen(PathSpec& spec);
void GedInClose();
// Pass 1 with the progress dialog: 0, GED_MSG_NOT_GEDCOM, or -1 when Esc stopped it. The
// file's character set stays selected (exchange/charsets.h) until the caller turns it off.
int16_t GedInAnalyze();
// A copy of the findings, false while no import runs.
bool GedInGetState(GedImportState* out);
