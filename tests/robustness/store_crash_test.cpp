// A writer killed at a random moment: a child process commits records one by one (people
// written, rewritten at the same size and at other sizes, deleted; a settings blob replaced),
// reporting each commit; the test kills it with SIGKILL while it writes, reopens the file and
// checks every committed change. The operation the kill cut short may show its old or its new
// state, never a mix. Rounds alternate write-through on and off (batch work). Seeded, so a
// failure repeats; bounded, so it runs in seconds under the sanitizers.
#include "tests/core/killed_writer.h"
#include "tests/core/store_fixture.h"

#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSeed = 20261226;
constexpr int kRounds = 8;
constexpr int kOpsPerRound = 1500; // the child stops there and waits to be killed
constexpr int32_t kPeople = 120;
constexpr int16_t kBlob = 0x1003;

struct Op {
  enum Kind : uint8_t { WRITE, DELETE, BLOB } kind;
  int32_t number;
  std::string text;
};

// The same list in the writer and in the checker.
std::vector<Op> OpsOfRound(int round) {
  std::mt19937 rng(kSeed + static_cast<uint32_t>(round));
  std::vector<Op> ops;
  for (int i = 0; i < kOpsPerRound; ++i) {
    int pick = static_cast<int>(rng() % 10);
    Op op{pick < 7   ? Op::WRITE
          : pick < 9 ? Op::DELETE
                     : Op::BLOB,
          static_cast<int32_t>(1 + rng() % kPeople), ""};
    // Lengths from under one block to four blocks: same-size rewrites and moves both.
    size_t length = 1 + rng() % 420;
    std::string head = "r" + std::to_string(round) + "o" + std::to_string(i) + ":";
    op.text = head + std::string(length > head.size() ? length - head.size() : 0,
                                 static_cast<char>('a' + i % 26));
    ops.push_back(op);
  }
  return ops;
}

using State = std::map<int32_t, std::string>; // person number -> text; kBlob's text at 0

void Apply(State& s, const Op& op) {
  switch (op.kind) {
  case Op::WRITE: s[op.number] = op.text; break;
  case Op::DELETE: s.erase(op.number); break;
  case Op::BLOB: s[0] = op.text; break;
  }
}

class StoreCrashTest : public StoreTest {
protected:
  static std::optional<std::string> Person(int32_t n) {
    if (!ListRecordExists(REC_PERSON, n)) return std::nullopt;
    MemOwned rec(MemAlloc(16));
    if (ListReadRecord(REC_PERSON, rec.get(), n) != 0) return "<unreadable>";
    char out[1024] = {};
    RecGetString(rec.get(), 100, out, sizeof out - 1);
    return std::string(out);
  }
  static std::optional<std::string> Blob() {
    int32_t size = 0;
    if (StoreGetBlobSize(kBlob, size) != 0 || size == 0) return std::nullopt;
    std::string out(static_cast<size_t>(size), '\0');
    if (StoreGetBlob(kBlob, out.data(), size) != 0) return "<unreadable>";
    return std::string(out.c_str());
  }
  static std::optional<std::string> Found(int32_t key) { return key == 0 ? Blob() : Person(key); }
  static std::optional<std::string> Expected(const State& s, int32_t key) {
    auto it = s.find(key);
    if (it == s.end()) return std::nullopt;
    return it->second;
  }

  // Runs one operation in the writer; false when it was refused.
  bool Run(const Op& op) {
    switch (op.kind) {
    case Op::WRITE: return WriteText(REC_PERSON, op.number, op.text.c_str()) != 0;
    case Op::DELETE: return ListDeleteRecord(REC_PERSON, op.number) == 0;
    case Op::BLOB:
      return StorePutBlob(kBlob, op.text.c_str(), static_cast<int32_t>(op.text.size() + 1)) == 0;
    }
    return false;
  }
};

TEST_F(StoreCrashTest, EveryCommittedRecordSurvivesAKillAtAnyMoment) {
  CreateFamilyFile();
  Close();
  std::mt19937 rng(kSeed);
  State state;
  for (int round = 0; round < kRounds; ++round) {
    const bool writeThrough = round % 2 == 0;
    const std::vector<Op> ops = OpsOfRound(round);
    KilledWriter writer([&](KilledWriter& w) {
      if (Open() != 0) KilledWriter::Fail();
      StoreSetWriteThrough(writeThrough ? 1 : 0);
      for (const Op& op : ops) {
        if (!Run(op)) KilledWriter::Fail();
        w.Report(1);
      }
    });
    ASSERT_TRUE(writer.Started());
    // Let a random number of commits pass, then kill it at a moment of its own.
    int wanted = 5 + static_cast<int>(rng() % 80), reported = 0;
    while (reported < wanted && writer.Next() == 1)
      ++reported;
    ASSERT_EQ(reported, wanted) << "the writer failed; round " << round;
    usleep(static_cast<useconds_t>(rng() % 3000));
    writer.Kill();
    while (writer.Next() == 1) // commits it reported before it died count too
      ++reported;
    const int committed = reported;
    std::string where = "seed " + std::to_string(kSeed) + " round " + std::to_string(round) +
                        (writeThrough ? " (write-through)" : " (batch)") + " after " +
                        std::to_string(committed) + " commits";

    // Everything up to the last report is committed; the one after it, which the kill may
    // have cut short, shows its old or its new state.
    for (int i = 0; i < committed; ++i)
      Apply(state, ops[static_cast<size_t>(i)]);
    ASSERT_EQ(Open(), 0) << where;
    EXPECT_EQ(StoreWasUnclean(), 1) << where;
    int32_t inFlightKey = -1;
    std::optional<std::string> inFlight;
    if (static_cast<size_t>(committed) < ops.size()) {
      const Op& op = ops[static_cast<size_t>(committed)];
      inFlightKey = op.kind == Op::BLOB ? 0 : op.number;
      State later = state;
      Apply(later, op);
      inFlight = Expected(later, inFlightKey);
    }
    for (int32_t key = 0; key <= kPeople; ++key) {
      std::optional<std::string> found = Found(key);
      if (found == Expected(state, key)) continue;
      EXPECT_TRUE(key == inFlightKey && found == inFlight)
          << where << ": " << (key ? "person " + std::to_string(key) : "blob") << " holds "
          << found.value_or("<none>").substr(0, 40) << ", committed "
          << Expected(state, key).value_or("<none>").substr(0, 40);
      if (found)
        state[key] = *found;
      else
        state.erase(key);
    }
    // The rebuilt free table hands out nothing that is still in use: everything written now
    // reads back after a clean close.
    for (int32_t n = 1; n <= kPeople; n += 7) {
      std::string text = "after round " + std::to_string(round) + " " + std::to_string(n);
      ASSERT_NE(WriteText(REC_PERSON, n, text.c_str()), 0) << where;
      state[n] = text;
    }
    Reopen();
    EXPECT_EQ(StoreWasUnclean(), 0) << where;
    for (int32_t key = 0; key <= kPeople; ++key)
      ASSERT_EQ(Found(key), Expected(state, key)) << where << ", key " << key;
    Close();
  }
}

} // namespace
