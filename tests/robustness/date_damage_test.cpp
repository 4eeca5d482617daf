// Random and mangled date texts through the parser, and random stored date values (impossible
// days, months, qualifiers and calendars) through the formatter in every style: answers are
// error codes or dates, and texts always fit their buffers.
#include "core/date_format.h"
#include "core/date_parse.h"
#include "core/date_value.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// Drives the date code with input from fixed-seed generators, so a failing round can be replayed
// with the same standard library. One test edits these seed texts with Mutate or builds noise from
// RandomChar, then parses the result twice into one DateEntry and formats it after each parse that
// returns 0. The other test skips the parser and hands raw 32-bit values straight to the
// formatters.
const char* const kSeeds[] = {
    "12 Mar 1850",
    "abt 1850",
    "bef 3 JAN 1901",
    "bet 1850 and 1860",
    "1850-1860",
    "3/4/1901",
    "from 1800 to 1900",
    "1 Tishri 5700",
    "birth + 3 years",
    "today",
    "c. 1066 BC",
    "Mar 1850?",
    "31 Feb 1900",
    "0/0/0",
    "1850 xyz",
    "death - 2 days",
    "12.3.99",
    "between 2 and",
    "7238",
    "3761 BC",
};

// Hard-to-parse bytes: digits, separators, letters and high Windows-1252 characters.
char RandomChar(std::mt19937& rng) {
  static const char kChars[] =
      "0123456789 /-.,?+~<>abcdefghijklmnopqrstuvwxyzABTEFJMNOSD\t\xE9\xFF";
  // The distribution includes both ends, so sizeof minus 2 stops at \xFF and the literal's closing
  // NUL is never drawn.
  return kChars[std::uniform_int_distribution<size_t>(0, sizeof kChars - 2)(rng)];
}

std::string Mutate(std::string s, std::mt19937& rng) {
  // n must be at least 1, because n - 1 would wrap to a huge bound at zero. That is why replacing
  // and erasing skip an empty string, while the inserts pass size() + 1, which also lets them
  // append.
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  for (size_t i = 0, n = 1 + pick(4); i < n; ++i) {
    switch (pick(4)) {
    case 0:
      if (!s.empty()) s[pick(s.size())] = RandomChar(rng);
      break;
    case 1:
      s.insert(s.begin() + static_cast<ptrdiff_t>(pick(s.size() + 1)), RandomChar(rng));
      break;
    case 2:
      if (!s.empty()) s.erase(pick(s.size()), 1);
      break;
    default: s.insert(pick(s.size() + 1), std::to_string(pick(100000))); break;
    }
  }
  return s;
}

} // namespace

TEST(DateDamage, MangledTextsParseToAnErrorOrADateThatFormats) {
  std::mt19937 rng(1850);
  DateSetBaseDate(0x1F4A0A00, DATE_EVENT_BIRTH);
  for (int round = 0; round < 4000; ++round) {
    SCOPED_TRACE(round);
    std::string text;
    if (round % 5 == 0) {
      // Pure noise, sometimes longer than any field.
      size_t n = std::uniform_int_distribution<size_t>(0, round % 25 == 0 ? 400 : 40)(rng);
      for (size_t i = 0; i < n; ++i)
        text += RandomChar(rng);
    } else {
      text = Mutate(kSeeds[static_cast<size_t>(round) % std::size(kSeeds)], rng);
    }
    SCOPED_TRACE(text);
    DateEntry entry;
    // A non-zero fill means a field the parser leaves unset reaches DateFormat as 0x55 bytes
    // instead of a harmless zero.
    std::memset(&entry, 0x55, sizeof entry);
    int16_t rc = DateParseQuiet(text, &entry, DATE_EVENT_DEATH, 2);
    // The eight spare bytes and the 'x' fill let strlen measure a slightly overlong text inside
    // the array, so it fails the check below instead of overwriting the stack.
    char out[DATE_FORMAT_SIZE + 8];
    std::memset(out, 'x', sizeof out);
    if (rc == 0) {
      DateFormat(out, &entry, DATE_STYLE_DEFAULT, 0);
      EXPECT_LT(std::strlen(out), static_cast<size_t>(DATE_FORMAT_SIZE));
    }
    // Mode 1 turns every error but a missing base into a text date.
    rc = round % 2 ? DateParseQuiet(text, &entry, 0, 1) : DateParseText(text, &entry, 0, 1);
    EXPECT_TRUE(rc == 0 || rc == DATE_ERR_NO_BASE) << rc;
    // strnlen returns the full size when it finds no NUL, so this fails if the text was left
    // unterminated.
    EXPECT_LT(strnlen(entry.text, sizeof entry.text), sizeof entry.text);
    if (rc == 0) {
      DateFormat(out, &entry, DATE_STYLE_GEDCOM, 0);
      EXPECT_LT(std::strlen(out), static_cast<size_t>(DATE_FORMAT_SIZE));
    }
  }
}

TEST(DateDamage, AnyStoredValueFormatsInEveryStyleWithinTheBuffer) {
  std::mt19937 rng(7238);
  std::uniform_int_distribution<uint32_t> any;
  for (int round = 0; round < 1500; ++round) {
    SCOPED_TRACE(round);
    DateEntry entry = {};
    entry.value = any(rng);
    if (round % 4 == 0) std::strcpy(entry.text, "a text date of some length here");
    // Every style bit combination over the round trip of styles.
    int16_t style = static_cast<int16_t>(any(rng) & 0x0FFF);
    // The last style counts up with the round and ends at 1499 (0x5DB), so of the two masked
    // values only the random one can set bit 0x800.
    for (int16_t s :
         {style, DATE_STYLE_DEFAULT, DATE_STYLE_GEDCOM, static_cast<int16_t>(round & 0xFFF)}) {
      char out[DATE_FORMAT_SIZE + 8];
      std::memset(out, 'x', sizeof out);
      int16_t year = DateFormat(out, &entry, s, static_cast<int16_t>(round % 2));
      EXPECT_GE(year, -1);
      EXPECT_LT(std::strlen(out), static_cast<size_t>(DATE_FORMAT_SIZE)) << std::hex << entry.value;
    }
    char out[DATE_FORMAT_SIZE + 8];
    DateFormatYear(out, &entry);
    EXPECT_LT(std::strlen(out), static_cast<size_t>(DATE_FORMAT_SIZE));
    // Takes the bare value without the entry, so the text stored on every fourth round plays no
    // part here.
    DateChangedText(entry.value, out, style);
    EXPECT_LT(std::strlen(out), static_cast<size_t>(DATE_FORMAT_SIZE));
  }
}
