// The report's name index: who is mentioned where in the report being written, sorted into
// the name order at the end and written as the report's index (on web destinations as pages
// of a given number of people with a letter bar).
#pragma once

#include "platform/memory.h"

#include <cstdint>

// Block: {i32 total bytes with the header, i32 count, i16 first page, i16 last page}, then
// entries {i16 length = 12 + payload, i16 relation, i16 page, i32 personId, payload}.
extern MemHandle gReportIndex;

constexpr int32_t REPORT_INDEX_HEADER = 12;
constexpr int32_t REPORT_INDEX_ENTRY_HEAD = 12;
constexpr int16_t INDEX_RELATION_SELF = 0;
constexpr int16_t INDEX_RELATION_SPOUSE = 1;
constexpr int16_t INDEX_RELATION_CHILD = 2;
constexpr int16_t INDEX_PAYLOAD_MAX = 16;

// 0, or 1 when memory is short.
int16_t ReportCreateIndex();
void ReportFreeIndex();
// Ignored without an index or for a person id below 1; payloadLength 4 or 16.
void ReportAddIndexEntry(int32_t personId, int16_t relation, int16_t payloadLength,
                         const void* payload);
int32_t ReportCountIndexEntries();
// Entry n (0-based): the upper-cased first letter of the person's normalised last name (0
// when none or n is out of range); any out pointer may be null.
char ReportGetIndexEntry(int32_t n, int32_t* personId, int16_t* relation, int16_t* page,
                         int16_t payloadMax, void* payloadOut);
void ReportGetIndexPages(int16_t page, int16_t* previous, int16_t* next);
// Puts the entries in name order and gives each its web page.
void ReportSortIndex();
int16_t ReportWriteNameIndex(int16_t status);
void ReportWriteIndexPageHead(int16_t page);
int16_t ReportWriteSurnamePage(int16_t status);
