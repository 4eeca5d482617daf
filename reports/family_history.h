// The Family History report: the descendants of the card's couple, one block per descendant
// line in outline order, each block a small family group sheet: the outline number and the
// descendant's name, the descendant's fields as labelled rows, the spouse with the spouse's
// fields and parents, the marriage and the family's fields, the children (each linked to
// their own block) and the descendant's other spouses. On the web fifteen blocks make a page
// and every name links to its block.
#pragma once

#include "core/date_value.h"
#include "output/report_job.h"
#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>

struct DescendLine;

// Where the dialog keeps its template in the family file's settings block.
constexpr int32_t FS_OFF_FAMILY_HISTORY_JOB = 2176;
constexpr int32_t FAMILY_HISTORY_LINES_PER_PAGE = 15;
constexpr int32_t FAMILY_HISTORY_TITLE_MAX = 50;
constexpr int16_t FAMILY_HISTORY_GENERATIONS_MIN = 2;
constexpr int16_t FAMILY_HISTORY_GENERATIONS_MAX = 99;

ReportJobTemplate FamilyHistoryJobGet();
void FamilyHistoryJobPut(const ReportJobTemplate& job);

// Writes the report from the stored template: the follow-up code of the closed output, 0 when
// the output did not open (the dialog then stays).
int16_t FamilyHistoryBuildReport(WinHandle hDlg, int32_t familyId);
// One block: the line at index of the descendant table.
void FamilyHistoryWriteLine(const DescendLine& line, int32_t index);
// One event item (part 0 field, 1 date, 2 place, 3 memo, 4 citations) as rows; birthDate 0
// when no age is to be shown. 1 when a row was written.
int16_t FamilyHistoryWriteEvent(MemHandle item, DateValue birthDate);
// The family's marriage and end-of-marriage events.
void FamilyHistoryWriteCouple(MemHandle familyRec);
// The checked fields of one kind of a section of a loaded record; non-zero when anything
// was written (the notes writer answers the number of notes).
int16_t FamilyHistoryWriteEvents(MemHandle rec, int16_t section);
int16_t FamilyHistoryWriteFacts(MemHandle rec, int16_t section);
int16_t FamilyHistoryWriteAddress(MemHandle rec, int16_t section);
int16_t FamilyHistoryWriteFlags(MemHandle rec, int16_t section);
int16_t FamilyHistoryWriteNotes(MemHandle rec, int16_t section);
// The web table framing of a block (nothing on other destinations). personId is the person
// whose picture the block shows, 0 none.
void FamilyHistoryBeginBlock(int32_t personId);
void FamilyHistoryBeginTitle();
void FamilyHistoryEndRow();

// Dialog 170 "Family History Report". fromWebMenu: the shell's flag that the report was
// started from the Internet menu; null reads as never.
int16_t FamilyHistoryReportDlgLogic(WinHandle hDlg, int16_t code, int32_t familyId);
void FamilyHistoryInstallDialogLogic(const uint8_t* fromWebMenu);
