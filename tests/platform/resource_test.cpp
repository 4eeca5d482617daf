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
