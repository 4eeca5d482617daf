// In-place editing of single-byte texts.
#include "core/str_edit.h"

#include "core/chars.h"

#include <algorithm>
#include <cstring>

// The buffer must hold n characters beyond the text and its NUL. The n places opened at the front
// keep their old bytes until the caller fills them.
void StrMakeRoom(char* text, int16_t n) {
  if (n <= 0) return;
  std::memmove(text + n, text, std::strlen(text) + 1);
}

void StrDeleteFront(char* text, int16_t n) {
  if (n <= 0) return;
  size_t len = std::strlen(text);
  // An n beyond the length cuts everything and leaves an empty text.
  size_t cut = std::min(static_cast<size_t>(n), len);
  std::memmove(text, text + cut, len - cut + 1);
}

int16_t StrReplaceChar(char* text, char from, char to) {
  int16_t count = 0;
  for (char* p = text; *p; ++p)
    if (*p == from) *p = to, ++count;
  return count;
}

int16_t StrTrimRight(char* text) {
  size_t len = std::strlen(text);
  while (len && (text[len - 1] == ' ' || text[len - 1] == '\r' || text[len - 1] == '\n' ||
                 text[len - 1] == '\t'))
    --len;
  text[len] = 0;
  return static_cast<int16_t>(len);
}

int16_t StrTrimLeft(char* text) {
  size_t lead = 0;
  while (text[lead] == ' ' || text[lead] == '\t')
    ++lead;
  size_t len = std::strlen(text + lead);
  std::memmove(text, text + lead, len + 1);
  return static_cast<int16_t>(len);
}

int16_t StrDropExtraPeriod(char* text) {
  size_t len = std::strlen(text);
  for (size_t i = 0; i + 1 < len; ++i) {
    char c = text[i];
    if (text[i + 1] == '.' && (c == '.' || c == '!' || c == '?')) {
      // Moves the tail down with its NUL. The index still advances, so the shortened text is
      // compared from the next character: "...." loses one stop at i = 0 and one at i = 1, leaving
      // "..".
      std::memmove(text + i + 1, text + i + 2, len - i - 1);
      --len;
    }
  }
  return static_cast<int16_t>(len);
}

void StrCopyPad(char* out, const char* src, int16_t n) {
  int16_t i = 0;
  for (; i < n && src[i]; ++i)
    out[i] = src[i];
  for (; i < n; ++i)
    out[i] = 0;
}

void StrToUpper(char* text) {
  CharsStrToUpper(text);
}
