#include "platform/resource.h"

#include <gtest/gtest.h>

TEST(Resource, StringTableTextsComeFromTheCompiledScripts) {
  std::string s;
  ASSERT_TRUE(ResGetString(1035, s));
  EXPECT_EQ(s, "I1|That file is already open.");
  EXPECT_FALSE(ResGetString(1037, s));
  EXPECT_TRUE(s.empty());
  EXPECT_FALSE(ResGetString(60000, s));
}

TEST(Resource, NoStringIsDefinedByTwoScripts) {
  for (uint32_t id = 0; id <= 0xFFFF; ++id)
    EXPECT_LE(ResStringDefinitions(static_cast<uint16_t>(id)), 1) << "string " << id;
}

TEST(Resource, StringTableTextsArriveInWindows1252) {
  // The scripts are UTF-8; the marks and the typographic apostrophe must come out as the
  // single bytes the rest of the program reads (0xAB, 0xBB, 0x92).
  std::string s;
  ASSERT_TRUE(ResGetString(1047, s));
  EXPECT_EQ(s, "qI1|This card is now the \xAB"
               "b\xBBHome\xAB"
               "b0\xBB card.");
  ASSERT_TRUE(ResGetString(1012, s));
  EXPECT_EQ(s, "S1OK|Date referred to doesn\x92t exist.");
}
