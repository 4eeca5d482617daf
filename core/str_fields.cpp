// Field, word and line walks over single-byte texts.
#include "core/str_fields.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

bool StrIsFieldSeparator(char c) {
  return c == '\t' || c == '\r';
}

bool StrIsBlankOrTab(char c) {
  return c == ' ' || c == '\t';
}

} // namespace

int16_t StrGetField(char* out, const char* src, int16_t index) {
  // The field number of each character is the counter plus the separator flag, so a
  // separator that follows a separator opens an empty field.
  int32_t counter = -1, copied = 0;
  // Starts as if a separator had just passed, so the first character raises the counter from -1 to
  // field 0.
  int32_t separatorSeen = 1;
  out[0] = 0;
  for (const char* p = src; *p; ++p) {
    int32_t field = counter + separatorSeen;
    if (field > index) return 1;
    counter = field;
    if (StrIsFieldSeparator(*p)) {
      separatorSeen = 1;
      continue;
    }
    separatorSeen = 0;
    if (field == index && copied < STR_FIELD_MAX) out[copied++] = *p, out[copied] = 0;
  }
  // Reached when no character lies beyond the wanted field. For "a\t" the sum is 1: index 0
  // answers 1, index 1 answers 0 as an empty last field.
  return index < counter + separatorSeen || copied > 0 ? 1 : 0;
}

int16_t StrGetWord(char* out, const char* src, int16_t index) {
  if (out) out[0] = 0;
  int16_t word = 0;
  const char* p = src;
  for (;;) {
    while (*p == ' ')
      ++p;
    if (*p == 0) break;
    const char* start = p;
    while (*p && *p != ' ')
      ++p;
    if (word == index) {
      int16_t n = static_cast<int16_t>(std::min<std::ptrdiff_t>(p - start, STR_FIELD_MAX));
      if (out) {
        std::memcpy(out, start, n);
        out[n] = 0;
      }
      return n;
    }
    ++word;
  }
  // Word numbers start at 0 and never equal -1, so that index walks to the end and gets the count;
  // a missing word answers 0.
  return index == -1 ? word : 0;
}

int32_t StrReadLine(char* out, const char* src) {
  const char* p = src;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
    ++p;
  int16_t n = 0;
  // A line feed within the line joins its neighbours, and characters past the limit are still
  // consumed, so the next call begins at the next line.
  for (; *p && *p != '\r'; ++p)
    if (*p != '\n' && n < STR_LINE_MAX) out[n++] = *p;
  out[n] = 0;
  // After CR LF the line feed stays unread; the next call skips it with the leading blanks.
  if (*p == '\r') ++p;
  return static_cast<int32_t>(p - src);
}

// Both answer in 16 bits, so a longer text is counted up to INT16_MAX rather than wrapping
// to a negative count a caller would index with.
int16_t StrCountLines(const char* text) {
  if (!text[0]) return 0;
  int16_t lines = 1;
  for (const char* p = text; *p && lines < INT16_MAX; ++p)
    if (*p == '\r') ++lines;
  return lines;
}

int16_t StrLenToBreak(const char* text) {
  if (!text) return 0;
  int16_t n = 0;
  while (n < INT16_MAX && text[n] && text[n] != '\t' && text[n] != '\r' && text[n] != '\n')
    ++n;
  return n;
}

// A text that begins with a blank or tab loses just those leading blanks, since the first loop
// stops at once.
void StrDropFirstWord(char* text) {
  char* p = text;
  while (*p && !StrIsBlankOrTab(*p))
    ++p;
  while (StrIsBlankOrTab(*p))
    ++p;
  std::memmove(text, p, std::strlen(p) + 1);
}

int16_t StrTidyCommaList(char* text) {
  size_t len = std::strlen(text);
  auto erase = [&](size_t at) {
    std::memmove(text + at, text + at + 1, len - at);
    --len;
  };
  while (len && (text[0] == ',' || text[0] == ' '))
    erase(0);
  while (len && (text[len - 1] == ',' || text[len - 1] == ' '))
    erase(len - 1);
  // i stays put after an erase so that the new neighbour is tested too: "a, ,b" becomes "a,,b",
  // then "a,b", and the last loop makes it "a, b".
  for (size_t i = 0; i < len;) {
    if (text[i] == ',' && (text[i + 1] == ',' || text[i + 1] == ' '))
      erase(i + 1);
    else
      ++i;
  }
  for (size_t i = 0; i < len; ++i) {
    if (text[i] == ',' && text[i + 1] != ' ') {
      std::memmove(text + i + 2, text + i + 1, len - i);
      text[i + 1] = ' ';
      ++len;
    }
  }
  return static_cast<int16_t>(len);
}

int16_t StrRemoveAtPointer(char* text) {
  size_t len = std::strlen(text);
  auto singleAt = [&](size_t from) -> size_t {
    for (size_t i = from; i < len; ++i) {
      if (text[i] != '@') continue;
      if (text[i + 1] == '@') {
        ++i; // a doubled mark stands for itself
        continue;
      }
      return i;
    }
    return len;
  };
  size_t first = singleAt(0);
  if (first == len) return static_cast<int16_t>(len);
  size_t second = singleAt(first + 1);
  if (second == len) return static_cast<int16_t>(len);
  // With "a@x@b", first is 1 and second is 3: two bytes, "b" and its NUL, move to place 1, and len
  // drops from 5 to 2.
  std::memmove(text + first, text + second + 1, len - second);
  len -= second + 1 - first;
  size_t lead = 0;
  while (StrIsBlankOrTab(text[lead]))
    ++lead;
  std::memmove(text, text + lead, len - lead + 1);
  return static_cast<int16_t>(len - lead);
}

void StrTabsToBlanks(char* text) {
  char* to = text;
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') continue;
    *to++ = *p == '\t' ? ' ' : *p;
  }
  *to = 0;
}

// The buffer must already have room for line plus CR and LF.
void StrAppendLine(char* text, const char* line) {
  std::strcat(text, "\r\n");
  std::strcat(text, line);
}
