// Seeded mutations of a GEDCOM file in each character set through the line reader, the split,
// the decoders and the import's analysis: every walk ends, nothing is read past a buffer (the
// sanitizer build checks), and the family file is not changed by the analysis.
#include "exchange/ged_analyze.h"

#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/store.h"
#include "exchange/charsets.h"
#include "exchange/ged_tag_map.h"
#include "platform/win.h"
#include "tests/test_util.h"
#include "ui/progress.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

const char* kFixture = "0 HEAD\r\n1 SOUR Other\r\n1 GEDC\r\n2 VERS 5.5.1\r\n1 CHAR UTF-8\r\n"
                       "1 RUE1 Military\r\n0 @C1@ CSTA\r\n1 NAME Adopted\r\n"
                       "0 @I1@ INDI\r\n1 NAME J\xC3\xB6rg /\xC5\x81"
                       "ark/\r\n1 SEX M\r\n"
                       "1 BIRT\r\n2 DATE 1 JAN 1900\r\n2 PLAC Oslo\r\n1 EVEN\r\n2 TYPE Census\r\n"
                       "1 _MILT Navy\r\n2 CONC more\r\n1 FLAG Twin\r\n1 FAMS @F1@\r\n"
                       "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 CHIL @I2@\r\n2 CSTA @C1@\r\n1 ENGA\r\n"
                       "0 @S1@ SOUR\r\n1 TITL Register\r\n1 _PUB x\r\n0 @N1@ NOTE a\r\n"
                       "1 CONT b\r\n0 TRLR\r\n";

TEST(GedDamage, MutatedFilesAnalyseWithoutHarm) {
  WinTestReset();
  std::string folder = TestFolder();
  PathSpec family;
  PathSplit(family, (folder + "/family.kfw").c_str());
  ASSERT_EQ(StoreNewFamilyFile(family, 1), 0);
  ASSERT_EQ(StoreOpenFile(family, 1), 0);
  ASSERT_EQ(RecBuffersAlloc(), 0);
  FieldCatalogueBuild();
  int32_t definitions = 0;
  ListScan(REC_DEFINITION, nullptr, nullptr, &definitions, nullptr, nullptr, nullptr);

  std::mt19937 rng(7101);
  std::string path = folder + "/damaged.ged";
  PathSpec spec;
  PathSplit(spec, path.c_str());
  const std::string base = kFixture;
  for (int round = 0; round < 300; ++round) {
    std::string bytes = base;
    int edits = 1 + static_cast<int>(rng() % 12);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      size_t at = rng() % bytes.size();
      switch (rng() % 6) {
      case 0: bytes[at] = static_cast<char>(rng()); break;
      case 1: bytes.erase(at, 1 + rng() % 20); break;
      case 2:
        bytes.insert(at, std::string(1 + rng() % 600, "x\n\r\0@ 9\xE2\xC3"[rng() % 9]));
        break;
      case 3: bytes.resize(at); break; // a cut last line
      case 4: bytes.insert(at, base.substr(rng() % base.size(), 40)); break;
      case 5: bytes[at] = "0123456789@\n\r\t \x1A"[rng() % 16]; break;
      }
    }
    if (round % 5 == 1) bytes.insert(0, "\xEF\xBB\xBF");
    if (round % 7 == 2) { // the same as UTF-16
      std::string wide = "\xFF\xFE";
      for (char c : bytes)
        wide += c, wide += '\0';
      bytes = wide;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    ASSERT_EQ(GedInOpen(spec), 0);
    int16_t rc = GedInAnalyze();
    EXPECT_TRUE(rc == 0 || rc == GED_MSG_NOT_GEDCOM) << "round " << round;
    EXPECT_LE(gGedTagMapCount, GED_TAG_MAP_MAX);
    GedInClose();
  }
  CharsetConvert(nullptr, CHARSET_OFF);
  int32_t after = 0;
  ListScan(REC_DEFINITION, nullptr, nullptr, &after, nullptr, nullptr, nullptr);
  EXPECT_EQ(after, definitions);

  FieldCatalogueFree();
  RecBuffersFree();
  StoreCloseFile();
  WinTestReset();
}

} // namespace
