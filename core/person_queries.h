// Answers about one person or one family: sex, life-span text, changed dates, deceased and
// marked tests, and stepping to the next marked person's family or the next existing record.
// Operations that read a person leave it in gPersonRec unless stated otherwise.
#pragma once

#include "core/date_value.h"
#include "platform/memory.h"

#include <cstdint>

struct CardCouple;

constexpr int LIFE_DATES_SIZE = 200; // room of a life-span text with its NUL

int16_t PersonGetSex(int32_t personId); // 0 unknown, 1 male, 2 female

// "(birth-death)" into out (LIFE_DATES_SIZE bytes); answers its first character, 0 if empty.
int16_t PersonLifeDatesText(int32_t personId, char* out, int16_t fullDates, int16_t parens,
                            int16_t spacedDash);

// Sets the changed date (tag 26) of a loaded person or family record to today.
void RecStampChanged(MemHandle rec);
// The changed date; 0 for the imported marker or an id below 1.
int16_t PersonGetChangedDate(int32_t personId, DateValue* value);
// The later of the partners' changed dates.
int16_t FamilyGetChangedDate(int32_t familyId, DateValue* value);

int16_t PersonIsDeceased(int32_t personId);
int16_t FamilyHasDeceasedPartner(int32_t familyId);
int32_t PersonCountMarked();
int16_t FamilyHasMarkedPartner(int32_t familyId);
int16_t RecHasAddress(MemHandle rec);                              // any of fields 83-89 holds text
int16_t PersonHasSpouseFamily(int32_t personId, int32_t familyId); // reads into gPersonRec2
int32_t LinkFindDirectLineFamily(const CardCouple* couple);

// The family of the next marked person (direction 87 towards higher numbers, else lower);
// 0 after message 24 or 25.
int32_t PersonNextMarkedFamily(int32_t familyId, int16_t direction);
// Forgets where the marked walk stopped, so a walk in the next file opened starts afresh.
void PersonResetMarkedWalk();
// The next (direction 1) or previous (2) existing person or family number from start,
// wrapping; start -1 stands behind the highest used number. 0 for an empty list.
int32_t RecFindNextId(int32_t start, int16_t direction, int16_t isPerson);
