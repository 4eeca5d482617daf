// Name capitalisation. The dashes that start a word are the Windows-1252 en and em dashes
// (150, 151): the codes 208 and 209 are the letters Eth and N tilde in this character set, and
// taking them as dashes would capitalise the letter after every N tilde.
#include "core/str_names.h"

#include "core/chars.h"

#include <cstring>

namespace {

constexpr unsigned char CHAR_EN_DASH = 150;
constexpr unsigned char CHAR_EM_DASH = 151;
constexpr unsigned char CHAR_LEFT_SINGLE_QUOTE = 145;
constexpr unsigned char CHAR_LEFT_DOUBLE_QUOTE = 147;

bool StrStartsWord(unsigned char c) {
  switch (c) {
  case ' ':
  case '(':
  case '[':
  case '{':
  case '"':
  case '-':
  case CHAR_EN_DASH:
  case CHAR_EM_DASH: return true;
  default: return false;
  }
}

bool StrStartsSurname(unsigned char c) {
  switch (c) {
  case ' ':
  case '(':
  case '[':
  case '{':
  case '"':
  case CHAR_LEFT_SINGLE_QUOTE:
  case CHAR_LEFT_DOUBLE_QUOTE: return true;
  default: return false;
  }
}

char StrUpper(char c) {
  return static_cast<char>(CharsToUpper(static_cast<unsigned char>(c)));
}

} // namespace

void StrInitialCaps(char* text) {
  bool atWordStart = true;
  for (size_t i = 0; text[i]; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (StrStartsWord(c)) {
      atWordStart = true;
      continue;
    }
    if (atWordStart || (i >= 2 && text[i - 2] == 'M' && text[i - 1] == 'c'))
      text[i] = StrUpper(text[i]);
    atWordStart = false;
  }
}

int16_t StrUpperCaseName(char* text) {
  size_t i = 0;
  for (; text[i]; ++i) {
    bool keepMc = text[i] == 'c' && i >= 1 && text[i - 1] == 'M' &&
                  (i == 1 || StrStartsSurname(static_cast<unsigned char>(text[i - 2])));
    if (!keepMc) text[i] = StrUpper(text[i]);
  }
  return static_cast<int16_t>(i);
}
