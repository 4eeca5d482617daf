// Text items: a length word counting itself, then the text.
#include "core/list_internal.h"
#include "tests/core/store_fixture.h"

namespace {

// Checks that text items keep their content and length through writes, rewrites, reopening, a
// damaged length word and a failed write. Each test starts from a new family file, which needs the
// base set-up first. Calls choose an item by list and number, and the raw record is reached
// through the offset from ListRecordExists.
class ListTextTest : public StoreTest {
protected:
  void SetUp() override {
    StoreTest::SetUp();
    CreateFamilyFile();
  }
};

TEST_F(ListTextTest, TextWithoutLengthKeepsItsNul) {
  // Length 0 means up to and including the NUL: "abc" gives 4 bytes, and the 4-byte length word
  // makes the record 8.
  ASSERT_EQ(ListWriteText(REC_TEXT, 5, "abc", 0), 5);
  int32_t at = ListRecordExists(REC_TEXT, 5);
  EXPECT_EQ(StoreCheckRecord(at, REC_TEXT + REC_ITEM_FLAG), 8);
  uint8_t data[8] = {};
  ASSERT_EQ(StoreGetRecord(at, REC_TEXT + REC_ITEM_FLAG, data, 8, 5), 0);
  EXPECT_EQ(Get<uint32_t>(std::vector<uint8_t>(data, data + 8), 0), 8u);
  EXPECT_EQ(std::memcmp(data + 4, "abc", 4), 0);
  char out[8];
  std::memset(out, '#', sizeof out);
  EXPECT_EQ(ListReadText(REC_TEXT, 5, out, 3), 3);
  EXPECT_EQ(std::string(out, 4), "abc#"); // cut: no NUL
  EXPECT_EQ(ListTextLength(REC_TEXT, 5), 4);
  // With no buffer nothing is copied; the answer is still the count, limited by the text and not
  // by the huge maximum.
  EXPECT_EQ(ListReadText(REC_TEXT, 5, nullptr, 0x7FFFFFF), 4);
  EXPECT_EQ(ListGetCurrent(REC_TEXT), 5);
}

TEST_F(ListTextTest, WriteWithNumberZeroTakesTheFirstFreeOrGrows) {
  EXPECT_EQ(ListWriteText(REC_PREV_LIST, 0, "x", 0), -1); // a missing list
  ASSERT_EQ(ListCreate(REC_PREV_LIST, 6, 5), 0);
  for (int32_t n = 1; n <= 6; ++n)
    ASSERT_EQ(ListWriteText(REC_PREV_LIST, 0, "item", 0), n);
  // All six slots are used, so the index grows to a multiple of the step 5, which is 10 and not 6
  // + 5.
  EXPECT_EQ(ListWriteText(REC_PREV_LIST, 0, "seventh", 0), 7);
  {
    MemLocked<ListIndex> index(ListIndexHandle(REC_PREV_LIST));
    EXPECT_EQ(index->slotCount, 10);
  }
  char out[16] = {};
  EXPECT_EQ(ListReadText(REC_PREV_LIST, 7, out, 15), 8);
  EXPECT_STREQ(out, "seventh");
  Reopen();
  EXPECT_EQ(ListReadText(REC_PREV_LIST, 7, out, 15), 8);
}

TEST_F(ListTextTest, RewritesKeepFlagsAndEmptyTextDeletes) {
  // An explicit length stores just those bytes, without a NUL, so the longer text below counts
  // 1000 and not 1001.
  ASSERT_EQ(ListWriteText(REC_SETTING, 40, "a", 1), 40);
  ListSetFlag(REC_SETTING, 40, 1, 1);
  std::string longer(1000, 'z');
  ASSERT_EQ(ListWriteText(REC_SETTING, 40, longer.c_str(), 1000), 40);
  EXPECT_EQ(ListTestFlag(REC_SETTING, 40, 1), 1);
  EXPECT_EQ(ListTextLength(REC_SETTING, 40), 1000);
  CloseUnclean(); // the moved item's index was saved at once
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(ListTextLength(REC_SETTING, 40), 1000);
  // A deletion answers 0, unlike the item number after a write or -1 after a failure.
  EXPECT_EQ(ListWriteText(REC_SETTING, 40, "", 0), 0);
  EXPECT_EQ(ListRecordExists(REC_SETTING, 40), 0);
  EXPECT_EQ(ListReadText(REC_SETTING, 40, nullptr, 10), -1);
  EXPECT_EQ(ListReadText(REC_SETTING, 999, nullptr, 10), -1);
  EXPECT_EQ(ListTextLength(REC_SETTING, 999), 0);
  // Writing a reserved number ends its reservation.
  ASSERT_EQ(ListWriteText(REC_SETTING, 3, "fixed", 0), 3);
  EXPECT_EQ(ListTestFlag(REC_SETTING, 3, 1), 0);
}

TEST_F(ListTextTest, LengthWordPastTheRecordIsCutToTheRecord) {
  ASSERT_EQ(ListWriteText(REC_TEXT, 1, "hello", 5), 1);
  int32_t at = ListRecordExists(REC_TEXT, 1);
  Close();
  std::vector<uint8_t> b = Bytes();
  // The length word is the first data after the record's 20-byte header. The record holds 9 data
  // bytes, so 9 - 4 leaves 5 of text.
  Put<uint32_t>(b, at + 20, 0x7FFFFFF0);
  SetBytes(b);
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(ListTextLength(REC_TEXT, 1), 5);
  char out[64] = {};
  EXPECT_EQ(ListReadText(REC_TEXT, 1, out, 63), 5);
  EXPECT_STREQ(out, "hello");
}

TEST_F(ListTextTest, FailedWriteKeepsTheOldText) {
  ASSERT_EQ(ListWriteText(REC_TEXT, 2, "kept", 0), 2);
  std::string big(2000, 'b');
  OsSimulateDiskFull(100);
  EXPECT_EQ(ListWriteText(REC_TEXT, 2, big.c_str(), 0), -1);
  OsSimulateDiskFull(-1);
  char out[8] = {};
  EXPECT_EQ(ListReadText(REC_TEXT, 2, out, 7), 5);
  EXPECT_STREQ(out, "kept");
}

} // namespace
