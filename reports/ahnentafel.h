// The Ahnentafel report: the ancestors of one person in the classic numbering (the person is
// 1, the father of n is 2n and the mother 2n + 1), generation by generation, one narrative
// entry per ancestor. A person met again through another line (a pedigree collapse) is shown
// at the later number as a reference to the first entry. On the web the entries are cut into
// pages of about twenty people.
//
// Ahnentafel numbers outgrow any machine integer (99 generations need 30 digits), so they are
// kept as 32 packed decimal digits.
#pragma once

#include "output/report_job.h"
#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>

// Where the settings block keeps the dialog's job template (132 bytes).
constexpr int32_t FS_OFF_AHNEN_JOB = 2308;
// Words of the template besides the common ones (JOB_KIND, JOB_DEST, JOB_WHO, JOB_SOURCES,
// JOB_PICTURES, JOB_LAYOUT, JOB_STYLE).
constexpr int AHNEN_JOB_GENERATIONS = 8; // 2 to 99
constexpr int AHNEN_JOB_MARKED_ONLY = 15;
constexpr int AHNEN_JOB_NO_DUPLICATES = 16;
constexpr int16_t AHNEN_GENERATIONS_MIN = 2;
constexpr int16_t AHNEN_GENERATIONS_MAX = 99;

ReportJobTemplate AhnenJobGet();
void AhnenJobPut(const ReportJobTemplate& job);

// ---- Numbers
// Digit i (0 = units) is in byte i / 2, even digits in the low nibble, odd digits in the high
// one. Invariant: no nibble holds more than 9. Zero is all zero bytes.
constexpr int16_t BCD_DIGITS = 32;
constexpr int BCD_TEXT_SIZE = BCD_DIGITS + 1; // the digits as text with their NUL
struct AhnenNumber {
  uint8_t bytes[BCD_DIGITS / 2];
};
static_assert(sizeof(AhnenNumber) == 16);

void BcdSet(AhnenNumber& number, uint16_t value);
// Both answer the carry left over beyond the 32 digits (the highest digits are lost then).
uint32_t BcdAdd(AhnenNumber& number, uint16_t value);
uint64_t BcdMultiply(AhnenNumber& number, uint32_t factor);
void BcdCopy(AhnenNumber& to, const AhnenNumber& from);
// The difference of the first unequal pair of digits from the highest, 0 when equal.
int16_t BcdCompare(const AhnenNumber& a, const AhnenNumber& b);
int16_t BcdIsNonZero(const AhnenNumber& number);
// Digit i, 0 outside 0 to 31.
int16_t BcdGetDigit(const AhnenNumber& number, int16_t i);
// A digit above 9 is stored as 9, below 0 as 0; nothing outside 0 to 31.
void BcdSetDigit(AhnenNumber& number, int16_t i, int16_t digit);
// The digits from the highest without leading zeros ("0" for zero) into text (BCD_TEXT_SIZE
// bytes); answers the length.
int16_t BcdToText(const AhnenNumber& number, char* text);

// ---- The table of entries
struct AhnenEntry {
  AhnenNumber number;
  int32_t personId = 0;
  int32_t familyId = 0;         // the couple through which the person is a parent of the previous
                                // generation's entry; 0 when the couple is written with the father
  int16_t generation = 0;       // 1 the source person
  int32_t page = 0;             // web page, from 1
  int32_t firstOccurrence = -1; // index of the same person's earlier entry, -1 when first
};

// One movable block: {i32 capacity, i32 count}, then the entries in the order they were made.
// It grows by AHNEN_TABLE_STEP entries; it exists while a report runs.
extern MemHandle gAhnenTable;
// The web page being written: 0 before the first entry, -1 after the last.
extern int32_t gAhnenPage;
constexpr int32_t AHNEN_TABLE_STEP = 50;
constexpr int32_t AHNEN_PAGE_PEOPLE = 20; // a page holds 21 first occurrences at most

// 0, or 1 when memory is short.
int16_t AhnenCreate();
void AhnenFree();
// 0, or 1 when memory is short (the entry is not added).
int16_t AhnenAddEntry(const AhnenEntry& entry);
int16_t AhnenGetEntry(int32_t index, AhnenEntry* entry);
int32_t AhnenCount();
// The ancestors of personId (whose couple on the card is familyId) within the stored
// template's generations and prunes, paged; answers the number of entries.
int32_t AhnenBuild(int32_t personId, int32_t familyId);
int32_t AhnenAssignPages();

// ---- Lookups, while a report runs
int32_t AhnenFindPerson(int32_t personId);
int32_t AhnenFindNumber(const AhnenNumber& number);
int16_t AhnenGetNumber(int32_t index, AhnenNumber* number);
// The link to the entry with that number (out holds PATH_FULL_MAX + 1): only "#P<id>" on the
// page being written, else the entry's page name first; "" when the number has no entry.
void AhnenMakeLink(char* out, const AhnenNumber& number);
void AhnenGetAdjacentPages(int32_t page, int32_t* previous, int32_t* next);
// The page of the generation's first entry (0 when none); 1 when the entry before it lies on
// the same page.
int16_t AhnenGetGenerationPage(int16_t generation, int32_t* page);

// 1 when a parent of either person (0 for none) carries the user's mark.
int16_t PedigreeHasMarkedParent(int32_t husbandId, int32_t wifeId);

// ---- The report
void AhnenWriteEntry(const AhnenEntry& entry);
void AhnenWriteParentLink(int32_t personId);
// Answers the spouse id (0 none).
int32_t AhnenWriteMarriage(int32_t personId, int32_t familyId);
// The follow-up code of OutCloseReport, 0 when the output did not open.
int16_t AhnenBuildReport(WinHandle hDlg, int32_t personId, int32_t familyId);

// Dialog logic of template 182, and its installation. fromWebMenu is the shell's flag that
// the dialog was opened from the Internet menu; null reads as never.
int16_t AhnentafelReportDlgLogic(WinHandle hDlg, int16_t code, int32_t familyId);
void AhnenInstallDialogLogic(const uint8_t* fromWebMenu);
