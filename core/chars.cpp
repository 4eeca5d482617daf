// Case tables: 191 entries of {result, 0} for the codes 65 to 255, read in place from the
// embedded resources. A missing or short table leaves the codes unchanged rather than read
// past its end.
#include "core/chars.h"

#include "platform/resource.h"

#include <cstring>

namespace {

constexpr uint16_t CHARS_UPPER_ID = 102;
constexpr uint16_t CHARS_LOWER_ID = 103;
constexpr uint16_t CHARS_SORT_ID = 104; // sort weights: loaded with the others, read by nobody
constexpr int CHARS_FIRST = 65;
constexpr size_t CHARS_TABLE_BYTES = (256 - CHARS_FIRST) * 2;

const uint8_t* gCharUpper = nullptr;
const uint8_t* gCharLower = nullptr;
const uint8_t* gCharSort = nullptr;
bool gCharsLoaded = false;

const uint8_t* CharsFindTable(uint16_t id) {
  auto raw = ResFindRaw(RT_RCDATA, id);
  return raw.size() >= CHARS_TABLE_BYTES ? raw.data() : nullptr;
}

unsigned char CharsLookup(const uint8_t* table, unsigned char c) {
  if (c < CHARS_FIRST || !table) return c;
  return table[(c - CHARS_FIRST) * 2];
}

void CharsEnsureLoaded() {
  if (!gCharsLoaded) CharsLoadTables();
}

} // namespace

void CharsLoadTables() {
  gCharLower = CharsFindTable(CHARS_LOWER_ID);
  gCharUpper = CharsFindTable(CHARS_UPPER_ID);
  gCharSort = CharsFindTable(CHARS_SORT_ID);
  gCharsLoaded = true;
}

void CharsFreeTables() {
  gCharUpper = gCharLower = gCharSort = nullptr;
  gCharsLoaded = false;
}

unsigned char CharsToUpper(unsigned char c) {
  CharsEnsureLoaded();
  return CharsLookup(gCharUpper, c);
}

unsigned char CharsToLower(unsigned char c) {
  CharsEnsureLoaded();
  return CharsLookup(gCharLower, c);
}

int16_t CharsStrToLower(char* text) {
  size_t n = 0;
  for (; text[n]; ++n)
    text[n] = static_cast<char>(CharsToLower(static_cast<unsigned char>(text[n])));
  return static_cast<int16_t>(n);
}

int16_t CharsStrToUpper(char* text) {
  size_t n = 0;
  for (; text[n]; ++n)
    text[n] = static_cast<char>(CharsToUpper(static_cast<unsigned char>(text[n])));
  return static_cast<int16_t>(n);
}
