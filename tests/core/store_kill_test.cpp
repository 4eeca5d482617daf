// Family files whose writer was killed: whatever the writer had written must come back at the
// next open, which rebuilds the file.
#include "tests/core/killed_writer.h"
#include "tests/core/store_fixture.h"

#include <string>

namespace {

using StoreKillTest = StoreTest;

// Batch work holds back the header tables and the list indexes; the open flag must already
// be on disk, or the next open trusts the stale index and the moved records read as empty.
TEST_F(StoreKillTest, WriterKilledInBatchWorkRightAfterOpenLosesNothing) {
  CreateFamilyFile();
  for (int32_t n = 1; n <= 20; ++n)
    WriteText(REC_PERSON, n, "short");
  Close();
  const std::string longer(200, 'L'); // two blocks: every record moves
  KilledWriter writer([&](KilledWriter& w) {
    if (Open() != 0) KilledWriter::Fail();
    StoreSetWriteThrough(0);
    for (int32_t n = 1; n <= 20; ++n)
      if (WriteText(REC_PERSON, n, (longer + std::to_string(n)).c_str()) == 0) KilledWriter::Fail();
    w.Report(1);
  });
  ASSERT_EQ(writer.Next(), 1);
  writer.Kill();
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(StoreWasUnclean(), 1);
  for (int32_t n = 1; n <= 20; ++n)
    EXPECT_EQ(ReadText(REC_PERSON, n), longer + std::to_string(n)) << n;
  Reopen();
  EXPECT_EQ(StoreWasUnclean(), 0);
  EXPECT_EQ(ReadText(REC_PERSON, 20), longer + "20");
}

} // namespace
