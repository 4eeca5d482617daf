// The date tokenizer: words of a typed date become tokens by the keyword tables of the
// string table (1701-1706), case ignored for ASCII letters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum : int16_t {
  DATE_TOK_UNKNOWN = -1,
  DATE_TOK_END = 0,
  DATE_TOK_QUALIFIER = 1,
  DATE_TOK_CALENDAR = 2, // value 1 Hebrew display, 2 Gregorian display, 0 other
  DATE_TOK_MONTH = 3,
  DATE_TOK_HEBREW_MONTH = 4,
  DATE_TOK_YEAR = 6,
  DATE_TOK_ERA = 7, // value 1 BC
  DATE_TOK_NUMBER = 8,
  DATE_TOK_DAYS = 9,
  DATE_TOK_WEEKS = 10,
  DATE_TOK_MONTHS = 11,
  DATE_TOK_YEARS = 12,
  DATE_TOK_AGO = 13,
  DATE_TOK_OLD = 14,
  DATE_TOK_FROM = 15,
  DATE_TOK_BASE = 16, // value: 1 today, 2 yesterday, 3 tomorrow, 4-7 birth, death, burial, marriage
};

// Puts a blank between letters and digits that touch, and before every '*'.
void DateSpaceTokens(std::string& text);
// Takes the next word off the front of text (looking at no more than 60 characters) and
// answers its token, with its value in *value.
int16_t DateNextToken(int16_t* value, std::string& text);
// Finds the first key the word begins with; 0 with *value and *token set, 1 when none.
int16_t DateLookupKeyword(std::string_view word, int16_t* value, int16_t* token);
