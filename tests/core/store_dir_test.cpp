// The directory and the records' own checks: entries filled from the front and moved down on
// removal, a full directory refusing a new type, and the header checks behind every read.
#include "tests/core/store_fixture.h"

namespace {

class StoreDirTest : public StoreTest {
protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_EQ(StoreCreateFile(spec_, 1280, "t"), 0);
  }
};

TEST_F(StoreDirTest, RemovalMovesLaterEntriesDownAndAFullDirectoryRefuses) {
  for (int16_t t = 0x1001; t <= 0x1004; ++t)
    ASSERT_EQ(StoreSetDirEntry(t, 8000 + t, 0, 0), 0);
  EXPECT_EQ(StoreFindDirEntry(0x1003), 2);
  EXPECT_EQ(StoreFindDirEntry(0), 4);
  ASSERT_EQ(StoreRemoveDirEntry(0x1002), 0);
  EXPECT_EQ(StoreFindDirEntry(0x1003), 1);
  EXPECT_EQ(StoreFindDirEntry(0x1004), 2);
  EXPECT_EQ(StoreFindDirEntry(0x1002), -1);
  EXPECT_EQ(StoreRemoveDirEntry(0x1002), 1);
  int32_t offset = 0;
  MemHandle h = 0;
  EXPECT_EQ(StoreGetDirEntry(0x1004, &offset, nullptr), 0);
  EXPECT_EQ(offset, 8000 + 0x1004);
  EXPECT_EQ(StoreGetDirEntry(0x1004, &offset, &h), 1); // no handle
  for (int16_t t = 0x1100; StoreFindDirEntry(0) >= 0; ++t)
    ASSERT_EQ(StoreSetDirEntry(t, 1, 0, 0), 0);
  EXPECT_EQ(StoreSetDirEntry(0x1050, 1, 0, 0), 1);
  EXPECT_EQ(StoreFindDirEntry(0x1050), -1);
  EXPECT_EQ(StorePutBlob(0x1050, "x", 1), 1);
  EXPECT_EQ(StoreSetDirEntry(0x1001, 9999, 0, 0), 0); // an existing type still changes
}

TEST_F(StoreDirTest, RecordChecksRefuseWrongTypeNumberMagicOrCount) {
  const char data[] = "0123456789";
  int32_t at = StorePutRecord(0, 0x2101, data, 10, 5);
  ASSERT_NE(at, 0);
  char out[16] = {};
  EXPECT_EQ(StoreGetRecord(at, 0x2101, out, 4, 5), 0);
  EXPECT_EQ(std::string(out), "0123");
  EXPECT_EQ(StoreGetRecord(at, 0x2101, out, 16, 0), 0); // number 0: any
  EXPECT_EQ(StoreGetRecord(at, 0x2101, out, 16, 6), 1);
  EXPECT_EQ(StoreGetRecord(at, 0x2102, out, 16, 5), 1);
  EXPECT_EQ(StoreGetRecord(at + 1, 0x2101, out, 16, 5), 1); // off a block boundary
  EXPECT_EQ(StoreGetRecord(100, 0, out, 16, 0), 1);         // inside the header tables
  EXPECT_EQ(StoreCheckRecord(at, 0), 10);
  uint32_t stamp = StoreRecordTime(at);
  EXPECT_GT(stamp, 1u);
  EXPECT_EQ(StoreRecordTime(0), 1u);
  EXPECT_EQ(StoreMarkRecord(at, 0), 0);
  EXPECT_EQ(StoreCheckRecord(at, 0), 0);
  EXPECT_EQ(StoreMarkRecord(at, 1), 0);
  EXPECT_EQ(StoreCheckRecord(at, 0), 10);
  // A header whose count disagrees with its length is no record.
  StoreCloseFile();
  std::vector<uint8_t> b = Bytes();
  Put<int16_t>(b, at, 3);
  SetBytes(b);
  ASSERT_EQ(Open(0), 0);
  EXPECT_EQ(StoreCheckRecord(at, 0), 0);
  EXPECT_EQ(StoreFreeRecord(at, 0), 1);
  EXPECT_EQ(StoreMarkRecord(at + 128, 1), 1);
}

} // namespace
