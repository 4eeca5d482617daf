// Family files whose writer was killed: whatever the writer had written must come back at the
// next open, which rebuilds the file.
#include "tests/core/killed_writer.h"
#include "tests/core/store_fixture.h"

#include <fcntl.h>
#include <string>
#include <vector>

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

// A file only read (here one in the other byte order, opened to merge from, which can never
// be rebuilt) is not marked open until something changes it: a kill while reading leaves it
// as it was, and it opens again.
TEST_F(StoreKillTest, ReaderKilledBeforeAnyChangeLeavesTheFileAsItWas) {
  FileImage f;
  f.swapped = true;
  uint32_t person = STORE_DATA_START + 128;
  uint32_t index = f.Record(0, REC_PERSON, -1, f.Index(REC_PERSON, 50, {person}));
  f.Record(1, REC_PERSON + REC_ITEM_FLAG, 1, f.Tagged(100, "Ada"));
  f.Dir(REC_PERSON, index);
  const std::vector<uint8_t> image = f.Finish();
  SetBytes(image);
  KilledWriter reader([&](KilledWriter& r) {
    if (Open(0) != 0 || ReadText(REC_PERSON, 1) != "Ada") KilledWriter::Fail();
    r.Report(1);
  });
  ASSERT_EQ(reader.Next(), 1);
  reader.Kill();
  EXPECT_EQ(Bytes(), image);
  ASSERT_EQ(Open(0), 0);
  EXPECT_EQ(ReadText(REC_PERSON, 1), "Ada");
}

// The file is held for writing from open to close: growing it (which commits the new length)
// must never let go of it, not even for a moment.
TEST_F(StoreKillTest, NoOtherProcessOpensTheFileWhileItsHolderAddsPeople) {
  CreateFamilyFile();
  Close();
  constexpr int kOpeners = 2;
  int go[2], stop[2], results[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(stop), 0);
  ASSERT_EQ(pipe(results), 0);
  // Forked before the holder opens, so that no opener shares the holder's descriptors.
  std::vector<pid_t> openers;
  for (int i = 0; i < kOpeners; ++i) {
    pid_t pid = fork();
    if (pid != 0) {
      openers.push_back(pid);
      continue;
    }
    close(go[1]);
    close(stop[1]);
    close(results[0]);
    char c;
    (void)!read(go[0], &c, 1);
    fcntl(stop[0], F_SETFL, O_NONBLOCK);
    uint32_t tries = 0;
    for (;;) {
      if (read(stop[0], &c, 1) == 0) break; // the holder is done
      if (StoreOpenFile(spec_, 0) == 0) {
        (void)!write(results[1], "!", 1); // got in: stop at once, writing nothing more
        _exit(0);
      }
      // Alive: after the first refusal (the holder waits for it), then every 64th.
      if (tries++ % 64 == 0) (void)!write(results[1], ".", 1);
    }
    _exit(0);
  }
  close(go[0]);
  close(stop[0]);
  close(results[1]);
  ASSERT_EQ(Open(), 0);
  close(go[1]);
  // Each opener has tried once before the file starts to grow, however busy the machine is.
  int gotIn = 0, alive = 0;
  for (int i = 0; i < kOpeners; ++i) {
    char c = 0;
    if (read(results[0], &c, 1) != 1) break; // an opener died: the counts below say so
    (c == '!' ? gotIn : alive)++;
  }
  int written = 0;
  for (int32_t n = 1; n <= 400; ++n) // every new person makes the file longer
    written += WriteText(REC_PERSON, n, "held") != 0;
  close(stop[1]);
  for (char c; read(results[0], &c, 1) == 1;)
    (c == '!' ? gotIn : alive)++;
  close(results[0]);
  for (pid_t pid : openers)
    waitpid(pid, nullptr, 0);
  EXPECT_EQ(gotIn, 0);
  EXPECT_GT(alive, 0); // the openers really tried meanwhile
  EXPECT_EQ(written, 400);
  Reopen();
  EXPECT_EQ(StoreWasUnclean(), 0);
  for (int32_t n = 1; n <= 400; ++n)
    ASSERT_EQ(ReadText(REC_PERSON, n), "held") << n;
}

} // namespace
