// The whole GEDCOM import over damaged files and a killed import: seeded mutations of a file
// with every kind of record and reference import without harm to the records already there and
// leave consistent links; an import killed half-way leaves a family file the next open rebuilds.
#include "tests/exchange/ged_import_fixture.h"

#include <csignal>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* kFixture =
    "0 HEAD\r\n1 SOUR Other\r\n1 GEDC\r\n2 VERS 5.5.1\r\n1 CHAR UTF-8\r\n1 RUE1 Military\r\n"
    "0 @C1@ CSTA\r\n1 NAME Adopted\r\n"
    "0 @I1@ INDI\r\n1 NAME J\xC3\xB6rg /\xC5\x81"
    "ark/\r\n1 SEX M\r\n1 BIRT\r\n2 DATE 1 JAN 1900\r\n2 PLAC Oslo\r\n2 SOUR @S1@\r\n3 QUAY 1\r\n"
    "1 EVEN\r\n2 TYPE Census\r\n1 _MILT Navy\r\n2 CONC more\r\n1 FLAG Twin\r\n1 FAMS @F1@\r\n"
    "1 NOTE @N1@\r\n1 NOTE inline \xAE"
    "1\r\n2 SOUR @S2@\r\n1 SOUR text source\r\n2 PAGE 3\r\n"
    "0 @I2@ INDI\r\n1 NAME Ann /Ark/\r\n1 SEX F\r\n1 FAMC @F1@\r\n1 OCCU Weaver\r\n"
    "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I3@\r\n1 CHIL @I2@\r\n2 CSTA @C1@\r\n1 CHIL @I4@\r\n"
    "1 MARR\r\n2 DATE 1899\r\n1 DIV N\r\n1 ENGA\r\n"
    "0 @S1@ SOUR\r\n1 TITL Register\r\n1 AUTH @I1@\r\n1 REPO @R1@\r\n1 _PUB x\r\n"
    "0 @S2@ SOUR\r\n1 TITL @S1@\r\n1 TEXT page\r\n0 @R1@ REPO\r\n1 NAME Archive\r\n"
    "0 @N1@ NOTE a\r\n1 CONT b\r\n0 TRLR\r\n";

TEST_F(GedImportTest, MutatedFilesImportWithoutHarm) {
  ASSERT_EQ(Import(kFixture), 0);
  ExpectLinksConsistent();
  std::vector<int32_t> first = Ids(REC_PERSON);
  std::vector<std::string> before;
  for (int32_t p : first) {
    ListReadRecord(REC_PERSON, gPersonRec, p);
    MemLocked<uint8_t> bytes(gPersonRec);
    before.emplace_back(reinterpret_cast<char*>(bytes.get()), RecGetLength(gPersonRec));
  }
  std::mt19937 rng(7103);
  const std::string base = kFixture;
  for (int round = 0; round < 120; ++round) {
    std::string bytes = base;
    int edits = 1 + static_cast<int>(rng() % 10);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      size_t at = rng() % bytes.size();
      switch (rng() % 6) {
      case 0: bytes[at] = static_cast<char>(rng()); break;
      case 1: bytes.erase(at, 1 + rng() % 30); break;
      case 2:
        bytes.insert(at, std::string(1 + rng() % 500, "x\n\r\0@ 19\xAE\xC3"[rng() % 10]));
        break;
      case 3: bytes.insert(at, bytes.substr(rng() % bytes.size(), 1 + rng() % 80)); break;
      case 4: bytes[at] = "0123456789"[rng() % 10]; break;
      default: bytes.resize(at); break;
      }
    }
    SCOPED_TRACE(round);
    Import(bytes);
    if (HasFatalFailure()) return;
  }
  ExpectLinksConsistent();
  for (size_t i = 0; i < first.size(); ++i) {
    ListReadRecord(REC_PERSON, gPersonRec, first[i]);
    MemLocked<uint8_t> bytes(gPersonRec);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.get()), RecGetLength(gPersonRec)),
              before[i]);
  }
}

TEST_F(GedImportTest, KilledImportLeavesARebuildableFile) {
  ASSERT_EQ(Import(kFixture), 0);
  std::vector<int32_t> people = Ids(REC_PERSON);
  std::string big = "0 HEAD\n1 GEDC\n2 VERS 5.5\n";
  for (int i = 1; i <= 40000; ++i)
    big += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Name" + std::to_string(i) +
           " /Last/\n1 BIRT\n2 DATE 1900\n1 FAMS @F" + std::to_string(i) +
           "@\n1 NOTE A note long enough to make the family file grow while people are read\n";
  big += "0 TRLR\n";
  std::string ged = WriteGed(big, "big.ged");
  std::string kfw = folder + "/family.kfw";
  RecBuffersFree();
  StoreCloseFile();
  struct stat st {};
  ASSERT_EQ(stat(kfw.c_str(), &st), 0);
  off_t start = st.st_size;

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PathSpec in;
    PathSplit(in, ged.c_str());
    if (StoreOpenFile(familySpec, 1) != 0 || RecBuffersAlloc() != 0) _exit(2);
    FieldCatalogueBuild();
    GedInOpen(in);
    if (GedInAnalyze() == 0) GedInImport();
    _exit(0);
  }
  // Killed once pass 2 has written a good part of the records.
  bool killed = false;
  for (int i = 0; i < 200000 && !killed; ++i) {
    if (stat(kfw.c_str(), &st) == 0 && st.st_size > start + 400000) {
      kill(child, SIGKILL);
      killed = true;
    } else {
      usleep(200);
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(killed) << "the import ended before it could be killed";
  ASSERT_TRUE(WIFSIGNALED(status));

  ASSERT_EQ(StoreOpenFile(familySpec, 1), 0);
  EXPECT_TRUE(StoreWasRebuilt());
  ASSERT_EQ(RecBuffersAlloc(), 0);
  FieldCatalogueBuild();
  // Killed while the file was read: the people wait for the links and none was written.
  EXPECT_EQ(Ids(REC_PERSON).size(), people.size());
  for (int32_t id : Ids(REC_PERSON))
    ASSERT_EQ(ListReadRecord(REC_PERSON, gPersonRec, id), 0) << id;
  for (int32_t id : Ids(REC_FAMILY))
    ASSERT_EQ(ListReadRecord(REC_FAMILY, gFamilyRec, id), 0) << id;
  // No record of the half-done import carries a link the other side does not know.
  ExpectLinksConsistent();
  // What was there before the import is all there.
  for (int32_t p : people)
    EXPECT_TRUE(ListRecordExists(REC_PERSON, p));
  EXPECT_GT(FindPerson("Ann", "Ark"), 0);
  // And the file takes the next import.
  ASSERT_EQ(Import(kFixture), 0);
  EXPECT_EQ(StoreCloseFile(), 0);
  ASSERT_EQ(StoreOpenFile(familySpec, 1), 0);
}

} // namespace
