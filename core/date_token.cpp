// The date tokenizer. The keyword tables are read from the string table once and kept.
#include "core/date_token.h"

#include "core/date_text.h"

#include <array>
#include <vector>

namespace {

constexpr int TOKEN_WINDOW = 60;
constexpr int MAX_KEYWORDS = 30;

bool IsSeparator(char c) {
  return c == ' ' || c == '/' || c == '-' || c == '.' || c == ',';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

struct Keyword {
  std::string key;
  int16_t value;
};

struct KeywordTable {
  uint16_t stringId;
  int16_t token; // 0: the value is the token and the token's value is 0
};

// Searched in this order: relative bases, units and relative words, months, qualifiers,
// Hebrew months, eras.
constexpr std::array<KeywordTable, 6> TABLES = {{{1701, DATE_TOK_BASE},
                                                 {1702, 0},
                                                 {1703, DATE_TOK_MONTH},
                                                 {1704, DATE_TOK_QUALIFIER},
                                                 {1705, DATE_TOK_HEBREW_MONTH},
                                                 {1706, DATE_TOK_ERA}}};

int16_t ParseShort(std::string_view text) {
  int32_t v = 0;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ')
    ++i;
  for (int digits = 0; i < text.size() && IsDigit(text[i]) && digits < 5; ++i, ++digits)
    v = v * 10 + (text[i] - '0');
  return static_cast<int16_t>(v > 32767 ? 32767 : v);
}

const std::array<std::vector<Keyword>, 6>& Keywords() {
  static const std::array<std::vector<Keyword>, 6> tables = [] {
    std::array<std::vector<Keyword>, 6> t;
    for (size_t i = 0; i < TABLES.size(); ++i) {
      for (int n = 0; n < MAX_KEYWORDS; ++n) {
        const std::string& entry =
            DateStringPiece(static_cast<int16_t>(TABLES[i].stringId), static_cast<int16_t>(n));
        if (entry.empty()) break;
        size_t blank = entry.find(' ');
        if (blank == 0 || blank == std::string::npos) continue;
        Keyword k{entry.substr(0, blank), ParseShort(std::string_view(entry).substr(blank + 1))};
        for (char& c : k.key)
          c = AsciiUpper(c);
        t[i].push_back(std::move(k));
      }
    }
    return t;
  }();
  return tables;
}

bool BeginsWith(std::string_view word, std::string_view key) {
  if (word.size() < key.size()) return false;
  for (size_t i = 0; i < key.size(); ++i)
    if (AsciiUpper(word[i]) != key[i]) return false;
  return true;
}

} // namespace

void DateSpaceTokens(std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    char c = text[i], next = text[i + 1];
    if (IsSeparator(c)) continue;
    bool split = (!IsDigit(c) && c != '?' && IsDigit(next)) ||
                 (IsDigit(c) && !IsDigit(next) && !IsSeparator(next) && next != '?') || next == '*';
    if (split) text.insert(i + 1, 1, ' ');
  }
}

int16_t DateLookupKeyword(std::string_view word, int16_t* value, int16_t* token) {
  if (word.empty()) return 1;
  const auto& tables = Keywords();
  for (size_t i = 0; i < TABLES.size(); ++i) {
    for (const Keyword& k : tables[i]) {
      if (!BeginsWith(word, k.key)) continue;
      if (TABLES[i].token) {
        *token = TABLES[i].token;
        *value = k.value;
      } else {
        *token = k.value;
        *value = 0;
      }
      return 0;
    }
  }
  return 1;
}

int16_t DateNextToken(int16_t* value, std::string& text) {
  *value = 0;
  size_t limit = text.size() < TOKEN_WINDOW ? text.size() : TOKEN_WINDOW;
  size_t start = 0;
  while (start < limit && IsSeparator(text[start]))
    ++start;
  size_t end = start;
  while (end < limit && !IsSeparator(text[end]))
    ++end;
  if (start == end) {
    text.clear();
    return DATE_TOK_END;
  }
  if (text[start] == '?') {
    // Only the mark is taken, so "?1850" keeps its year.
    text.erase(0, start + 1);
    *value = 1;
    return DATE_TOK_QUALIFIER;
  }
  std::string word = text.substr(start, end - start);
  text.erase(0, end);
  if (word[0] == '*') {
    char mark = word.size() > 1 ? AsciiUpper(word[1]) : 0;
    *value = mark == 'H' ? 1 : (mark == 'S' ? 2 : 0);
    return DATE_TOK_CALENDAR;
  }
  int16_t token;
  if (DateLookupKeyword(word, value, &token) == 0) return token;
  for (char c : word)
    if (!IsDigit(c)) return DATE_TOK_UNKNOWN;
  int32_t number = 0;
  for (char c : word)
    number = number > 99999 ? number : number * 10 + (c - '0');
  if (word.size() <= 2) {
    *value = static_cast<int16_t>(number);
    return DATE_TOK_NUMBER;
  }
  if (number == 0) return DATE_TOK_UNKNOWN;
  *value = static_cast<int16_t>(number > 32767 ? 32767 : number);
  return DATE_TOK_YEAR;
}
