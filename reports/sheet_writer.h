// The Person Sheet and Family Group Sheet writers: one sheet of the running report job
// (gReportJob) with its sections, rows, notes and the frame a sheet has on each destination.
// The sheet dialogs, the Internet Family Tree's person pages and the Family History report
// write through them.
#pragma once

#include "core/date_value.h"
#include "platform/memory.h"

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

// ---- The frame of a sheet on each destination
// RTF gets the sheets' tab set, web pages a table of entries, the print file its setup and
// entry records; text gets nothing but the rows.
void SheetBeginTable();
void SheetEndTable();
// One entry of the sheet: with a label, its bold name row for the person (a child link's id
// in the low 24 bits, its status above). link is the name's link target on web pages.
void SheetBeginEntry(const char* label, uint32_t id, const char* link, int16_t ruleUnder,
                     int16_t mainEntry);
// The person whose picture the open entry shows at its end on web pages (0 none), for an entry
// begun by a builder's own framing.
void SheetSetEntryPerson(int32_t personId);
void SheetEndEntry();
void SheetBeginNoteCell();
void SheetEndNoteCell();
// closing 0: the changed and created rows (not on web pages); closing 1: the web trailer.
void SheetWriteTrailer(DateValue changedDate, int16_t closing);

// ---- Rows of one record (each answers 1 when it wrote a row)
int16_t SheetWriteFieldsInLayoutOrder(int32_t recordId, int16_t section, int16_t format);
int16_t SheetWriteEvents(int32_t recordId, int16_t section);
// item is an event item (part 0 field, 1 date, 2 place, 3 memo, 4 citations); birthDate is
// the person's birth date value (0 unknown), deathKnown whether the death is known.
int16_t SheetWriteEvent(int16_t fieldId, MemHandle item, DateValue birthDate, int16_t deathKnown,
                        int16_t format);
int16_t SheetWriteFacts(int32_t personId, int16_t section);
int16_t SheetWriteFact(int16_t fieldId, MemHandle item, int16_t format);
int16_t SheetWriteAddressFields(int32_t recordId, int16_t section);
int16_t SheetWriteAddressField(MemHandle record, int16_t pseudoField, int16_t format);
int16_t SheetWriteFlags(int32_t personId, int16_t section);
int16_t SheetWriteFlagRow(MemHandle record, int16_t format);
int16_t SheetWriteCoupleEvents(int32_t familyId, int16_t section);
// item is a couple item (part 0 date, 1 place, 2 memo, 3 citations), or 0.
int16_t SheetWriteCoupleEvent(int16_t status, MemHandle item, int16_t partnerCount, int16_t format);

// ---- The people around the subject
// linkFamilies: the parents' names link to their family's sheet, else to their own.
int16_t SheetWriteParents(int32_t personId, int16_t linkFamilies, int16_t format);
int16_t SheetWriteSpouses(int32_t personId, int16_t format);
int16_t SheetWriteMarriage(int32_t personId, int32_t familyId, int16_t number, int16_t format);
int16_t SheetWriteChildList(int32_t familyId, int16_t format);
// index from 0; childLink 0 writes an empty child block.
int16_t SheetWriteChild(int16_t index, uint32_t childLink, int16_t format);
int16_t SheetWriteOtherSpouses(int32_t personId, int32_t partnerId, int16_t format);

// ---- Notes
int16_t SheetWriteNotes(int32_t recordId, int16_t section, int16_t number, int16_t format);
void SheetWriteNoteHeading(int32_t recordId, int16_t section, int16_t fullHeading, int16_t fieldId,
                           int16_t number);
// The entries the note queue holds at the moment (tests and the builders' checks).
int32_t SheetQueuedNoteCount();
