// The previous result lists through a family file's life: saved as files, stored into the
// file's items at close (or all dropped with Shift held), loaded again in the next session,
// and damaged stored bytes refused without a crash.
#include "tests/tools/name_index_fixture.h"

#include "core/file.h"
#include "core/path.h"
#include "platform/os_system.h"
#include "tools/id_list.h"
#include "tools/prev_lists.h"

#include <filesystem>
#include <functional>

namespace {

// An id list freed with its text block.
struct OwnedList {
  explicit OwnedList(MemHandle list) : h(list) {}
  ~OwnedList() { IdListFree(h); }
  OwnedList(const OwnedList&) = delete;
  OwnedList& operator=(const OwnedList&) = delete;
  MemHandle get() const { return h; }
  explicit operator bool() const { return h != 0; }
  MemHandle h;
};

class PrevLists : public NameIndexTest {
protected:
  void SetUp() override {
    NameIndexTest::SetUp();
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s/program", TestFolderPath().c_str());
    std::filesystem::create_directories(std::string(gProgramFolder));
    CreateFamilyFile();
    PrevListInit();
  }
  void TearDown() override {
    OsSetKeyDown(0x10, false);
    gProgramFolder[0] = '\0';
    NameIndexTest::TearDown();
  }
  std::string TestFolderPath() { return FullPath().substr(0, FullPath().rfind('/')); }

  // The close and open of a family file around the lists.
  void Reopen() {
    PrevListStoreAll();
    Close();
    ASSERT_EQ(Open(), 0);
    PrevListInit();
  }

  // A list of people 1..n with a group header "Group" first.
  static MemHandle Sample(uint32_t n) {
    MemHandle list = IdListCreate(static_cast<int32_t>(n + 1));
    MemHandle texts = IdListCreateTextBlock();
    int32_t number = 0;
    IdListAddText(texts, "Group", &number);
    {
      MemLocked<IdListHeader> h(list);
      h->textBlock = texts;
      h->listKind = IDLIST_KIND_FOUND;
    }
    IdListAppend(list, IDLIST_GROUP | static_cast<uint32_t>(number));
    for (uint32_t id = 1; id <= n; ++id)
      IdListAppend(list, id);
    return list;
  }
  static std::vector<uint32_t> Entries(MemHandle list) {
    std::vector<uint32_t> out;
    for (int32_t i = 0; i < IdListGetCount(list); ++i)
      out.push_back(IdListGetAt(list, i));
    return out;
  }
  static ListViewSettings Settings(int16_t width) {
    ListViewSettings s{};
    s.sortKind = 2;
    s.listKind = IDLIST_KIND_FOUND;
    s.widths[0] = width;
    return s;
  }
  static std::vector<uint8_t> Item(int16_t k) {
    int32_t size = ListTextLength(REC_PREV_LIST, k);
    if (size <= 0) return {};
    std::vector<uint8_t> b(static_cast<size_t>(size));
    ListReadText(REC_PREV_LIST, k, reinterpret_cast<char*>(b.data()), size);
    return b;
  }
  static void PutItem(int16_t k, const std::vector<uint8_t>& b) {
    ListWriteText(REC_PREV_LIST, k, reinterpret_cast<const char*>(b.data()),
                  static_cast<int32_t>(b.size()));
  }
  std::vector<uint8_t> FileBytes(int16_t k) {
    PathSpec spec;
    PrevListGetPath(k, spec);
    std::vector<uint8_t> b(static_cast<size_t>(std::max(0, FileGetSizeByPath(spec))));
    FileHandle f = FileOpen(spec, 1);
    if (f != FILE_INVALID) {
      if (!b.empty()) FileReadAt(f, 0, b.data(), static_cast<int32_t>(b.size()));
      FileClose(f);
    }
    return b;
  }
};

TEST_F(PrevLists, ASavedListIsAFileUntilCloseAndAnItemInTheNextSession) {
  PathSpec spec;
  ASSERT_EQ(PrevListGetPath(1, spec), 1);
  EXPECT_STREQ(spec.name, "Gathery 5 Find List");
  EXPECT_STREQ(spec.ext, "prf");
  EXPECT_EQ(PrevListGetPath(7, spec), 0);
  EXPECT_EQ(PrevListExists(1), 0);

  OwnedList list(Sample(3));
  ListViewSettings s = Settings(123);
  ASSERT_EQ(PrevListSave(1, list.get(), &s), 0);
  EXPECT_EQ(PrevListExists(1), 1);
  std::vector<uint8_t> file = FileBytes(1);
  ASSERT_GE(file.size(), 40u);
  EXPECT_EQ(std::memcmp(file.data(), &s, 32), 0);
  int32_t listSize;
  std::memcpy(&listSize, file.data() + 32, 4);
  EXPECT_EQ(listSize, static_cast<int32_t>(MemSize(list.get())));

  Reopen();
  EXPECT_FALSE(FileExists(spec)) << "the file goes at close and at open";
  EXPECT_EQ(PrevListExists(1), 1);
  EXPECT_EQ(PrevListExists(2), 0);
  ListViewSettings back{};
  OwnedList loaded(PrevListLoad(1, &back));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(Entries(loaded.get()), Entries(list.get()));
  EXPECT_EQ(back.widths[0], 123);
  char text[32] = {};
  EXPECT_EQ(IdListGetText(loaded.get(), 1, text, sizeof text), 5);
  EXPECT_STREQ(text, "Group");
  EXPECT_EQ(IdListGetKind(loaded.get()), IDLIST_KIND_FOUND);

  // Saved again without settings: those of the stored version stay.
  OwnedList other(Sample(5));
  ASSERT_EQ(PrevListSave(1, other.get(), nullptr), 0);
  OwnedList again(PrevListLoad(1, &back));
  EXPECT_EQ(back.widths[0], 123);
  EXPECT_EQ(IdListGetCount(again.get()), 6);
}

TEST_F(PrevLists, OnlyListsWrittenThisSessionAreStoredAndShiftDropsThemAll) {
  OwnedList one(Sample(2)), two(Sample(4));
  ASSERT_EQ(PrevListSave(1, one.get(), nullptr), 0);
  ASSERT_EQ(PrevListSave(2, two.get(), nullptr), 0);
  Reopen();
  std::vector<uint8_t> stored = Item(2);
  ASSERT_FALSE(stored.empty());
  // List 2 only read, list 1 written again: list 2's item stays byte for byte.
  OwnedList read(PrevListLoad(2, nullptr));
  ASSERT_TRUE(read);
  OwnedList three(Sample(7));
  ASSERT_EQ(PrevListSave(1, three.get(), nullptr), 0);
  Reopen();
  EXPECT_EQ(Item(2), stored);
  OwnedList one7(PrevListLoad(1, nullptr));
  EXPECT_EQ(IdListGetCount(one7.get()), 8);

  OsSetKeyDown(0x10, true);
  Reopen();
  OsSetKeyDown(0x10, false);
  for (int16_t k = 1; k <= PREV_LIST_COUNT; ++k)
    EXPECT_EQ(PrevListExists(k), 0) << k;
  EXPECT_EQ(PrevListLoad(1, nullptr), 0u);
}

TEST_F(PrevLists, DamagedStoredBytesMakeTheListAbsent) {
  OwnedList list(Sample(3));
  ASSERT_EQ(PrevListSave(1, list.get(), nullptr), 0);
  Reopen();
  const std::vector<uint8_t> good = Item(1);
  ASSERT_GT(good.size(), 60u);
  auto put32 = [](std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); };
  int32_t listSize;
  std::memcpy(&listSize, &good[32], 4);
  size_t text = 40 + static_cast<size_t>(listSize);
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"shorter than its head", [](auto& b) { b.resize(30); }},
      {"list size below a list head", [&](auto& b) { put32(b, 32, 20); }},
      {"list size past the end", [&](auto& b) { put32(b, 32, 1 << 30); }},
      {"negative text size", [&](auto& b) { put32(b, 36, -8); }},
      {"count past the capacity", [&](auto& b) { put32(b, 40 + 24, 1000); }},
      {"capacity past the block",
       [&](auto& b) { put32(b, 40 + 20, 1 << 20), put32(b, 40 + 24, 1 << 20); }},
      {"negative count", [&](auto& b) { put32(b, 40 + 24, -1); }},
      {"text total past its block", [&](auto& b) { put32(b, text, 1 << 20); }},
      {"text count past its entries", [&](auto& b) { put32(b, text + 4, 50); }},
      {"text entry longer than the block", [&](auto& b) { b[text + 8] = 0x7F; }},
      {"text without its NUL", [&](auto& b) { b[text + 16 + 5] = 'x'; }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    c.damage(bad);
    PutItem(1, bad);
    PathSpec spec;
    PrevListGetPath(1, spec);
    FileDeleteIfExists(spec);
    MemHandle loaded = PrevListLoad(1, nullptr);
    EXPECT_EQ(loaded, 0u) << c.what;
    IdListFree(loaded);
  }
  PutItem(1, good);
  PathSpec spec;
  PrevListGetPath(1, spec);
  FileDeleteIfExists(spec);
  OwnedList fine(PrevListLoad(1, nullptr));
  EXPECT_TRUE(fine) << "the undamaged bytes load";
}

TEST_F(PrevLists, AListWhoseFileCannotBeMadeIsReportedAndTheOlderOneKept) {
  OwnedList older(Sample(2)), newer(Sample(9));
  ASSERT_EQ(PrevListSave(3, older.get(), nullptr), 0);
  Reopen();
  // A folder where the file should be: it can be neither removed nor replaced.
  PathSpec spec;
  PrevListGetPath(3, spec);
  std::filesystem::create_directories(std::string(PathGetFullName(spec)));
  MsgBoxTestReset();
  EXPECT_EQ(PrevListSave(3, newer.get(), nullptr), 1);
  EXPECT_EQ(MsgBoxLastShown(), 63);
  std::filesystem::remove_all(std::string(PathGetFullName(spec)));
  Reopen();
  OwnedList kept(PrevListLoad(3, nullptr));
  EXPECT_EQ(IdListGetCount(kept.get()), 3) << "the older list stays stored";
}

TEST_F(PrevLists, DefaultColumnsByStyleLeaveTheOtherFields) {
  ListViewSettings s{};
  std::fill(std::begin(s.codes), std::end(s.codes), int16_t(7));
  ListViewDefaultColumns(0, s);
  EXPECT_EQ(s.widths[0], 80);
  EXPECT_EQ(s.widths[4], 300);
  EXPECT_EQ(s.codes[0], 7);
  EXPECT_EQ(s.codes[2], 0x300A);
  EXPECT_EQ(s.codes[4], 0x300B);
  ListViewDefaultColumns(1, s);
  EXPECT_EQ(s.widths[3], 300);
  EXPECT_EQ(s.widths[4], 300) << "width 4 is not a family default";
  EXPECT_EQ(static_cast<uint16_t>(s.codes[1]), 0xB001);
  EXPECT_EQ(static_cast<uint16_t>(s.codes[3]), 0xB006);
  ListViewDefaultColumns(2, s);
  EXPECT_EQ(s.widths[0], 17);
  EXPECT_EQ(s.codes[4], 0x7056);
}

} // namespace
