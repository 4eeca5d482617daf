// The Person Sheet and Family Group Sheet writers: one sheet of the running report job
// (gReportJob) with its sections, rows, notes and the frame a sheet has on each destination.
// The sheet dialogs, the Internet Family Tree's person pages and the Family History report
// write through them.
#pragma once

#include <cstdint>

// What a sheet writes.
constexpr int16_t SHEET_NORMAL = 0;        // the record's data
constexpr int16_t SHEET_QUESTIONNAIRE = 1; // the data, every empty field as a dotted place
constexpr int16_t SHEET_BLANK = 2;         // a form for nobody (record id 0)

// Control values of SheetQueueNote in place of a record id.
constexpr int32_t SHEET_QUEUE_CREATE = -1;
constexpr int32_t SHEET_QUEUE_FREE = -2;
constexpr int32_t SHEET_QUEUE_RESET = -3;
constexpr int32_t SHEET_QUEUE_FLUSH = -4;

// One Person Sheet (personId 0: an empty form); addToIndex enters the person in the report
// name index. Answers 1 when it wrote the sheet.
int16_t SheetWritePerson(int32_t personId, int16_t addToIndex);
// One Family Group Sheet (familyId 0: an empty form).
int16_t SheetWriteFamily(int32_t familyId);
// Writes the notes of one record's section now, or queues them for the end of the sheet;
// recordId may be one of the SHEET_QUEUE_ control values. Non-zero when notes were written or
// queued.
int16_t SheetQueueNote(int32_t recordId, int16_t section, int16_t number, int16_t format);
