// Comparing and searching single-byte texts. The case-blind forms fold only A to Z; every
// other code compares exactly.
#pragma once

#include <cstdint>

// The difference of the first unequal bytes (as unsigned) among the first n; 0 when they
// agree or n is 0.
int16_t StrCompareN(const char* a, const char* b, int16_t n);
int16_t StrCompareNoCaseN(const char* a, const char* b, int16_t n);
int16_t StrCompareNoCase(const char* a, const char* b);
int16_t StrStartsWithNoCase(const char* text, const char* prefix);
// The first occurrence of sub, or null; an empty sub is found at the start.
const char* StrFind(const char* text, const char* sub);
char* StrFind(char* text, const char* sub);
int16_t StrIsAllDigits(const char* text); // 1 also for an empty text
char StrKeepUpperAlnum(char c);           // c when A-Z or 0-9, else 0
