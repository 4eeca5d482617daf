#include "platform/resource.h"

#include "platform/res_dialog.h"

#include <cctype>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <string>

TEST(Resource, StringTableTextsComeFromTheCompiledScripts) {
  std::string s;
  ASSERT_TRUE(ResGetString(1035, s));
  EXPECT_EQ(s, "I1|That file is already open.");
  EXPECT_FALSE(ResGetString(1199, s)); // a number no script defines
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

// Every picture a template's button names after its marker ("Delete Person°1201") is among the
// compiled bitmaps, as is the mark the font lists give each scalable font (1802): a missing one
// leaves a button or a list row without its picture.
TEST(Resource, EveryIconTheTemplatesAndTheFontListsNameIsABitmap) {
  std::set<uint16_t> named = {1802};
  for (uint32_t id = 1; id <= 0xFFFF; ++id) {
    ResDlgTemplate t;
    if (ResFindRaw(RT_DIALOG, static_cast<uint16_t>(id)).empty() ||
        !ResLoadDialog(static_cast<uint16_t>(id), t))
      continue;
    for (const ResDlgItem& item : t.items) {
      if (item.klass != "RWBUTT" || item.text.isOrdinal) continue;
      const std::string& text = item.text.text;
      size_t at = text.find('\xB0');
      if (at == std::string::npos) at = text.find('\xAF');
      if (at == std::string::npos || at + 1 >= text.size() || !std::isdigit(text[at + 1])) continue;
      named.insert(static_cast<uint16_t>(std::atoi(text.c_str() + at + 1)));
    }
  }
  EXPECT_TRUE(named.count(1201) && named.count(1231));
  for (uint16_t bitmap : named)
    EXPECT_FALSE(ResFindRaw(RT_BITMAP, bitmap).empty()) << "bitmap " << bitmap;
}
