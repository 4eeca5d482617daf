// Citation numbers and endnotes of the running report. The table gives each cited source
// (and, when details go with endnotes, each distinct detail of it) one endnote number; the
// endings write the collected endnotes in number order, with ibids for runs of one source.
#pragma once

#include "output/cite_options.h"
#include "platform/memory.h"

#include <cstdint>

// The table: CiteNumEntry records one after another in one movable block, ended by a length
// below 10. An entry is {i16 length = 13 + detail length, i32 number, i32 sourceId, detail
// NUL}; it never starts unless the block holds it and the ending short.
extern MemHandle gCiteNumTable;
extern int32_t gCiteTableBytes;
extern int32_t gCiteNextNumber;

constexpr int32_t CITE_TABLE_START_BYTES = 5000;
constexpr int32_t CITE_TABLE_STEP = 1000;
constexpr int32_t CITE_TABLE_SLACK = 250;

// 0, or 1 when memory is short.
int16_t CiteNumCreate();
void CiteNumFree();
// Empties the table; the next number is 1.
void CiteNumReset();
int16_t CiteNumExists();
// The endnote number of this citation, 0 without a table, and its marker text (markerOut
// holds CITE_MARKER_SIZE bytes; a long detail is cut so the marker keeps its closing bracket).
int32_t CiteNumGetMarker(int32_t sourceId, const char* detail, char* markerOut);
// The smallest number above after (0 when none) with its source and detail (detailOut,
// CITE_DETAIL_SIZE bytes, may be null).
int32_t CiteNumNext(int32_t after, int32_t* sourceId, char* detailOut);

// Endings: writes every collected endnote (mode 0 a separate sources page, 1 a section of the
// report, 2 a separate "Source List" part) and resets the table; answers status.
int16_t ReportWriteEndnotes(int16_t endnotesOn, int16_t mode, int16_t status);
// One endnote; a null source writes an "Ibid." endnote.
void ReportWriteSourceEndnote(int32_t number, MemHandle sourceRec, const char* text,
                              const char* detail);
