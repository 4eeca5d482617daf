#include "core/date_names.h"
#include "core/res_strings.h"
#include "core/scratch.h"
#include "core/str_fields.h"

#include <cstring>
#include <gtest/gtest.h>

TEST(ResStrings, LoadStringByBaseAndIndex) {
  char out[RES_STRING_MAX + 1];
  EXPECT_EQ(ResLoadString(out, 2200, 14), 4);
  EXPECT_STREQ(out, "%dst");
  EXPECT_EQ(ResLoadString(out, 1000, 35), 29);
  EXPECT_STREQ(out, "I1|That file is already open.");
  std::strcpy(out, "junk");
  EXPECT_EQ(ResLoadString(out, 2200, 0), 0); // no such string
  EXPECT_STREQ(out, "");
}

TEST(ResStrings, LoadStringSizedKeepsWithinTheBuffer) {
  char out[8];
  std::memset(out, '#', sizeof out);
  EXPECT_EQ(ResLoadStringSized(out, 6, 1000, 35), 5);
  EXPECT_STREQ(out, "I1|Th");
  EXPECT_EQ(out[6], '#');
  EXPECT_EQ(ResLoadStringSized(out, 0, 1000, 35), 0);
  EXPECT_EQ(out[0], 'I'); // nothing written to an empty buffer
}

TEST(ResStrings, LoadFieldPicksOnePiece) {
  char out[STR_FIELD_MAX + 1];
  EXPECT_EQ(ResLoadField(out, 1700, 8, 0), 7);
  EXPECT_STREQ(out, "January");
  EXPECT_EQ(ResLoadField(out, 1700, 8, 11), 8);
  EXPECT_STREQ(out, "December");
  EXPECT_EQ(ResLoadField(out, 1700, 8, 12), 0);
  EXPECT_EQ(ResLoadField(out, 1000, 35, 1), 26);
  EXPECT_STREQ(out, "That file is already open.");
  EXPECT_EQ(std::strchr(gStringBuf, '|'), nullptr); // the pieces were split in gStringBuf
}

TEST(ResStrings, LoadDataAnswersBytesAndSize) {
  int32_t size = -1;
  const uint8_t* data = ResLoadData(10, 102, &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, 382);
  EXPECT_EQ(data[0], 'A');
  EXPECT_NE(ResLoadData(10, 103, nullptr), nullptr);
  EXPECT_EQ(ResLoadData(10, 9999, &size), nullptr);
  EXPECT_EQ(size, 0);
}

TEST(DateNames, MonthNamesOfBothCalendars) {
  struct Case {
    int16_t month, hebrew;
    const char* name;
  } cases[] = {
      {1, 0, "January"}, {12, 0, "December"}, {13, 0, ""},     {0, 0, ""},  {-1, 0, ""},
      {1, 1, "Tishri"},  {7, 1, "VeAdar"},    {13, 1, "Elul"}, {14, 1, ""}, {0, 1, ""},
  };
  for (const Case& c : cases) {
    char out[DATE_MONTH_NAME_MAX + 1] = "junk";
    DateMonthName(out, c.month, c.hebrew);
    EXPECT_STREQ(out, c.name) << c.month << " " << c.hebrew;
  }
}
