// Name texts of people and couples, and names typed as one text. Operations that read a
// person leave it in gPersonRec unless stated otherwise; person ids are taken on their low
// 24 bits.
#pragma once

#include "platform/memory.h"

#include <cstdint>

constexpr int16_t NAME_PART_MAX = 255; // longest name part read
constexpr int NAME_TEXT_SIZE = 1040;   // room of a full or sort name with its NUL
constexpr int COUPLE_TEXT_SIZE = 2100; // room of a couple text with its NUL

// Full names: prefix title, first name, last (or married) name, suffix title. Answer the sex.
// For id 0: "None" when emptyMode is -1, else "". An unnamed person gives "UNNAMED" unless
// emptyMode is 0.
int16_t PersonGetFullName(int32_t personId, char* out, int16_t marriedName, int16_t emptyMode);
int16_t PersonRecFullName(MemHandle personRec, char* out, int16_t marriedName,
                          int16_t unnamedIfEmpty);
// The married-name fact, else for a woman her last husband's last name, else her own
// (NAME_PART_MAX + 1 bytes). The caller's buffer is left as it was.
void PersonRecMarriedName(MemHandle personRec, char* out);
void PersonGetFirstName(int32_t personId, char* out);   // "UNNAMED" when empty
int16_t PersonGetLastName(int32_t personId, char* out); // 1 when not empty
// "Last, First Suffix"; answer the sex.
int16_t PersonGetSortName(int32_t personId, char* out);
int16_t PersonRecSortName(MemHandle personRec, char* out);

// "UNKNOWN" for a family without partners; else the partners joined by "& " (plainAmp) or
// "&& " (for texts where one ampersand is a control character).
void FamilyCoupleNames(int32_t familyId, char* out, int16_t fullNames, int16_t plainAmp);
// "John & Mary Smith"; one partner's full name; "" with none.
void FamilyCoupleShortName(int32_t familyId, char* out);

// Stores "First /Last" (or a first name with the last name of surnameDonorId) as the
// person's name, writes it, and puts the person on the Recalls.
void PersonSetNameFromText(int32_t personId, const char* text, int32_t surnameDonorId);
// Appends "/" and text to a text field of a loaded record, or sets it when empty.
void RecAppendFieldText(MemHandle rec, int16_t tag, const char* text);
