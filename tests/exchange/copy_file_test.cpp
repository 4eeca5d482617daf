// Save a Copy: the exact copy is the open file's bytes, the compact copy holds every record
// without the free space, the clone keeps the settings, definitions, layouts and saved
// searches with one empty family; a target that names the open file is refused, every failure
// has its own message, and a copy cut short never leaves a half-written file under the
// target's name nor touches the open file.
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/record_tags.h"
#include "core/services/history.h"
#include "core/services/messages.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/store_internal.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "exchange/copy_file.h"
#include "platform/os_file.h"
#include "platform/win.h"
#include "tests/artifacts.h"
#include "tests/core/killed_writer.h"
#include "tests/new_family_file.h"
#include "tests/test_util.h"
#include "ui/progress.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int16_t kTrashBlob = 0x1013;

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> FolderNames(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.insert(e.path().filename().string());
  return names;
}

// What a list of the current file holds: per number its bytes (a tagged record's or a text
// item's) and its mark and work bits.
struct Held {
  std::vector<uint8_t> bytes;
  bool mark = false, work = false;
  bool operator==(const Held&) const = default;
};
void PrintTo(const Held& h, std::ostream* os) {
  *os << h.bytes.size() << " bytes" << (h.mark ? " marked" : "") << (h.work ? " work" : "");
}
using ListContents = std::map<int32_t, Held>;

bool IsTextList(int16_t type) {
  return type >= REC_TEXT;
}

ListContents Contents(int16_t type) {
  ListContents out;
  int32_t last = 0;
  ListScan(type, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  MemOwned rec(MemAlloc(512));
  for (int32_t n = 1; n <= last; ++n) {
    if (!ListRecordExists(type, n)) continue;
    Held h;
    if (IsTextList(type)) {
      int32_t length = ListTextLength(type, n);
      h.bytes.resize(static_cast<size_t>(length));
      EXPECT_EQ(ListReadText(type, n, reinterpret_cast<char*>(h.bytes.data()), length), length);
    } else {
      EXPECT_EQ(ListReadRecord(type, rec.get(), n), 0) << type << " " << n;
      MemLocked<uint8_t> p(rec.get());
      h.bytes.assign(p.get(), p.get() + RecGetLength(rec.get()));
    }
    h.mark = ListTestFlag(type, n, 1) != 0;
    h.work = ListTestFlag(type, n, 0) != 0;
    out[n] = h;
  }
  return out;
}

std::vector<uint8_t> Blob(int16_t type) {
  int32_t size = 0;
  if (StoreGetBlobSize(type, size) != 0 || size <= 0) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  EXPECT_EQ(StoreGetBlob(type, bytes.data(), size), 0);
  return bytes;
}

int32_t SettingsLong(const std::vector<uint8_t>& block, int32_t offset) {
  int32_t v = 0;
  if (block.size() >= static_cast<size_t>(offset + 4)) std::memcpy(&v, block.data() + offset, 4);
  return v;
}

// Everything a copy is compared by, read from the current file.
struct FileContents {
  std::map<int16_t, ListContents> lists;
  std::vector<uint8_t> settings, trash;
};

constexpr int16_t kAllLists[] = {REC_PERSON, REC_FAMILY,  REC_SOURCE, REC_DEFINITION,
                                 REC_TEXT,   REC_SETTING, REC_LAYOUT};

FileContents ReadContents() {
  FileContents c;
  for (int16_t type : kAllLists)
    c.lists[type] = Contents(type);
  c.settings = Blob(BLOB_SETTINGS);
  c.trash = Blob(kTrashBlob);
  return c;
}

ListContents Only(const ListContents& all, std::initializer_list<int32_t> numbers) {
  ListContents out;
  for (int32_t n : numbers)
    if (all.count(n)) out[n] = all.at(n);
  return out;
}

class CopyFileTest : public testing::Test {
protected:
  std::string folder;
  std::string original;
  PathSpec source;

  void SetUp() override {
    WinTestReset();
    MsgBoxTestReset(1);
    OsSimulateDiskFull(-1);
    folder = TestFolder();
    ASSERT_NO_FATAL_FAILURE(OpenNewFamilyFile(folder));
    source = gFamilyFilePath;
    original = folder + "/family.kfw";
    TrashCreate();
  }
  void TearDown() override {
    OsSimulateDiskFull(-1);
    TrashFree();
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    gFamilyFilePath = PathSpec{};
    gFamilyFileName[0] = '\0';
    ProgressClose();
    MsgBoxTestReset(1);
    WinTestReset();
  }

  static void WriteRecord(int16_t type, int32_t n, int16_t tag, const std::string& text) {
    MemOwned rec(MemAlloc(512));
    RecClear(rec.get());
    std::string t = text;
    RecSetString(rec.get(), tag, t.data());
    ASSERT_EQ(ListReadRecord(type, 0, n), 0);
    ASSERT_EQ(ListWriteRecord(type, rec.get()), 0);
  }
  static void WriteText(int16_t type, int32_t n, const std::string& text) {
    ASSERT_EQ(ListWriteText(type, n, text.data(), static_cast<int32_t>(text.size())), n);
  }
  static void WriteList(int16_t type, int32_t n,
                        std::initializer_list<std::pair<int32_t, const char*>> entries) {
    MemOwned list(ValueListNew());
    for (auto [value, name] : entries)
      ValueListInsert(list.get(), -1, value, name);
    ASSERT_EQ(ValueListStore(static_cast<uint32_t>(n), type, list.get(), VALUE_LIST_IN_TEXT), n);
  }

  // A file with something of every kind a copy carries, and (with deleted) many people whose
  // records and notes were deleted again, so that the file holds much free space.
  void Fill(int32_t people, bool deleted) {
    StoreSetWriteThrough(0);
    const std::string note(400, 'n');
    for (int32_t n = 1; n <= people; ++n) {
      WriteRecord(REC_PERSON, n, TAG_FIRST_NAME, "Person " + std::to_string(n));
      WriteText(REC_TEXT, n, note + std::to_string(n));
    }
    for (int32_t n = 1; n <= people / 4; ++n)
      WriteRecord(REC_FAMILY, n, TAG_HUSBAND, "family " + std::to_string(n));
    for (int32_t n = 1; n <= 5; ++n)
      WriteRecord(REC_SOURCE, n, 10, "Source " + std::to_string(n));
    if (deleted) {
      for (int32_t n = 1; n <= people; ++n) {
        if (n % 5 == 0) continue;
        ASSERT_EQ(ListDeleteRecord(REC_PERSON, n), 0);
        ASSERT_EQ(ListDeleteRecord(REC_TEXT, n), 0);
      }
    }
    ListSetFlag(REC_PERSON, 5, 1, 1);
    ListSetFlag(REC_PERSON, 10, 0, 1); // a work bit of a person is not copied
    ListSetFlag(REC_DEFINITION, 31, 1, 1);
    ListSetFlag(REC_DEFINITION, 32, 0, 1);
    // A layout naming a text item of its list, a log list, saved searches (one empty), a
    // return address, and an item beyond the copied ones that nothing names.
    WriteList(REC_LAYOUT, 5, {{60, "My layout"}});
    WriteText(REC_LAYOUT, 60, "layout bytes");
    WriteList(REC_SETTING, 1, {{33, "Log"}});
    WriteText(REC_SETTING, 33, "log text");
    WriteList(REC_SETTING, 3, {{31, "Living Smiths"}, {32, "Empty"}});
    WriteText(REC_SETTING, 31, "criteria");
    WriteText(REC_SETTING, 32, std::string(1, '\0'));
    WriteText(REC_SETTING, 10, "12 Main Street");
    WriteText(REC_SETTING, 40, "named by nothing");
    SettingsSetLong(FS_OFF_REL_REFERENCE, 5);
    SettingsSetHomeFamily(2);
    SettingsSetLong(FS_OFF_OPEN_FAMILY, 3);
    ASSERT_EQ(StoreSaveSettings(), 0);
    const uint8_t trash[8] = {0, 0, 1, 0, 5, 0, 0, 0}; // person 5, unlinked
    ASSERT_EQ(StorePutBlob(kTrashBlob, trash, 8), 0);
    TrashLoad();
    StoreSetWriteThrough(1);
    ASSERT_EQ(StoreSaveAll(), 0);
  }

  // Opens the copy as the second file, checks the store's own invariants and reads it.
  FileContents ReadCopy(const std::string& path, bool cleanlyClosed = true) {
    PathSpec spec;
    PathSplit(spec, path.c_str());
    MemHandle mine = gFamilyFile;
    FileContents c;
    EXPECT_EQ(StoreOpenFile(spec, 1), 0) << path;
    if (gFamilyFile == mine) return c;
    EXPECT_TRUE(StoreCheckInvariants());
    if (cleanlyClosed) {
      EXPECT_EQ(StoreWasUnclean(), 0);
    }
    EXPECT_EQ(StoreLostRecords(), 0);
    c = ReadContents();
    EXPECT_EQ(StoreCloseFile(), 0);
    StoreSwitchFile(mine);
    return c;
  }

  int16_t Copy(const std::string& target, int16_t kind) {
    PathSpec spec;
    PathSplit(spec, target.c_str());
    MsgBoxTestReset(1);
    EXPECT_EQ(CopyFileSaveCopy(spec, source, kind), 1);
    return MsgBoxShownCount() ? MsgBoxLastShown() : 0;
  }
};

TEST_F(CopyFileTest, ExactCopyIsTheFlushedFileByteForByteAndOpensWithEverything) {
  ASSERT_NO_FATAL_FAILURE(Fill(60, false));
  FileContents before = ReadContents();
  const std::string target = folder + "/exact.kfw";
  ASSERT_EQ(Copy(target, COPY_KIND_EXACT), 0);
  EXPECT_EQ(FileBytes(target), FileBytes(original));
  EXPECT_EQ(FolderNames(folder), (std::set<std::string>{"family.kfw", "exact.kfw"}));
  // Taken from a file in use, the copy opens as one that was not closed: it is rebuilt, and
  // so are the per-file states it carries from the last close.
  FileContents copy = ReadCopy(target, false);
  for (int16_t type : kAllLists)
    EXPECT_EQ(copy.lists[type], before.lists[type]) << type;
  EXPECT_EQ(copy.settings, before.settings);
  EXPECT_EQ(copy.trash, before.trash);
}

TEST_F(CopyFileTest, CompactCopyOfAFileWithManyDeletedRecordsIsSmallerAndHoldsEveryRecord) {
  ASSERT_NO_FATAL_FAILURE(Fill(400, true));
  FileContents before = ReadContents();
  const std::string target = folder + "/compact.kfw";
  ASSERT_EQ(Copy(target, COPY_KIND_COMPACT), 0);
  EXPECT_LT(fs::file_size(target) * 2, fs::file_size(original));

  FileContents copy = ReadCopy(target);
  EXPECT_EQ(copy.lists[REC_FAMILY], before.lists[REC_FAMILY]);
  EXPECT_EQ(copy.lists[REC_SOURCE], before.lists[REC_SOURCE]);
  EXPECT_EQ(copy.lists[REC_TEXT], before.lists[REC_TEXT]);
  EXPECT_EQ(copy.lists[REC_DEFINITION], before.lists[REC_DEFINITION]);
  ListContents people = before.lists[REC_PERSON];
  ASSERT_TRUE(people.count(10) && people[10].work && people.count(5) && people[5].mark);
  people[10].work = false;
  EXPECT_EQ(copy.lists[REC_PERSON], people);
  EXPECT_EQ(copy.lists[REC_LAYOUT], Only(before.lists[REC_LAYOUT], {5, 60}));
  EXPECT_EQ(copy.lists[REC_SETTING], Only(before.lists[REC_SETTING], {1, 3, 10, 31, 32, 33}))
      << "the items up to 30 and what the lists name; the item nothing names stays behind";
  EXPECT_EQ(copy.trash, before.trash);
  ASSERT_EQ(copy.settings.size(), static_cast<size_t>(FS_SIZE));
  EXPECT_EQ(SettingsLong(copy.settings, FS_OFF_REL_REFERENCE), 0);
  EXPECT_EQ(SettingsLong(copy.settings, FS_OFF_HOME_FAMILY), 2);
  EXPECT_EQ(std::memcmp(copy.settings.data() + 1200, before.settings.data() + 1200, FS_SIZE - 1200),
            0);
}

TEST_F(CopyFileTest, CloneHasTheSettingsDefinitionsLayoutsAndSearchesAndOneEmptyFamily) {
  ASSERT_NO_FATAL_FAILURE(Fill(30, false));
  FileContents before = ReadContents();
  const std::string target = folder + "/clone.kfw";
  ASSERT_EQ(Copy(target, COPY_KIND_CLONE), 0);

  FileContents clone = ReadCopy(target);
  EXPECT_TRUE(clone.lists[REC_PERSON].empty());
  EXPECT_TRUE(clone.lists[REC_SOURCE].empty());
  EXPECT_TRUE(clone.lists[REC_TEXT].empty());
  ASSERT_EQ(clone.lists[REC_FAMILY].size(), 1u);
  ASSERT_EQ(clone.lists[REC_FAMILY].count(1), 1u);
  {
    const std::vector<uint8_t>& family = clone.lists[REC_FAMILY][1].bytes;
    MemOwned rec(MemAlloc(static_cast<uint32_t>(family.size()) + 16));
    std::memcpy(MemLocked<uint8_t>(rec.get()).get(), family.data(), family.size());
    int32_t husband = -1, wife = -1;
    RecGetLong(rec.get(), TAG_HUSBAND, &husband);
    RecGetLong(rec.get(), TAG_WIFE, &wife);
    EXPECT_EQ(husband, 0);
    EXPECT_EQ(wife, 0);
  }
  ListContents defs = before.lists[REC_DEFINITION];
  ASSERT_TRUE(defs[31].mark && defs[32].work);
  for (auto& [n, d] : defs)
    d.mark = false;
  EXPECT_EQ(clone.lists[REC_DEFINITION], defs);
  EXPECT_EQ(clone.lists[REC_LAYOUT], Only(before.lists[REC_LAYOUT], {5, 60}));

  // The search with a text comes along under a new number; the empty one stays behind.
  ListContents settings = clone.lists[REC_SETTING];
  ASSERT_EQ(settings.count(3), 1u);
  ASSERT_EQ(settings.size(), 2u);
  int32_t renumbered = std::prev(settings.end())->first;
  EXPECT_GT(renumbered, 30);
  EXPECT_EQ(settings[renumbered].bytes, before.lists[REC_SETTING][31].bytes);
  MemHandle mine = gFamilyFile;
  PathSpec spec;
  PathSplit(spec, target.c_str());
  ASSERT_EQ(StoreOpenFile(spec, 1), 0);
  {
    MemOwned names(ValueListLoad(3, REC_SETTING, VALUE_LIST_IN_TEXT));
    ASSERT_EQ(ValueListCount(names.get()), 1);
    int32_t value = 0;
    char name[64];
    ValueListGet(names.get(), 0, &value, name, sizeof name);
    EXPECT_EQ(value, renumbered);
    EXPECT_STREQ(name, "Living Smiths");
  }
  StoreCloseFile();
  StoreSwitchFile(mine);

  ASSERT_EQ(clone.settings.size(), static_cast<size_t>(FS_SIZE));
  EXPECT_EQ(SettingsLong(clone.settings, FS_OFF_REL_REFERENCE), 0);
  EXPECT_EQ(SettingsLong(clone.settings, FS_OFF_HOME_FAMILY), 1);
  EXPECT_EQ(SettingsLong(clone.settings, FS_OFF_OPEN_FAMILY), 1);
  EXPECT_EQ(
      std::memcmp(clone.settings.data() + 1200, before.settings.data() + 1200, FS_SIZE - 1200), 0)
      << "the report settings come along";
}

// Whatever kind is made, the open file stays current with its settings in memory, its lists'
// current records and its write-through setting as they were, and nothing is left beside the
// copy.
TEST_F(CopyFileTest, EveryKindLeavesTheOpenFileAsItWas) {
  ASSERT_NO_FATAL_FAILURE(Fill(40, false));
  for (int16_t kind : {COPY_KIND_EXACT, COPY_KIND_COMPACT, COPY_KIND_CLONE}) {
    SCOPED_TRACE(kind);
    ASSERT_EQ(ListReadRecord(REC_FAMILY, 0, 3), 0);
    ASSERT_EQ(ListReadRecord(REC_SETTING, 0, 10), 0);
    SettingsSetLong(FS_OFF_REL_REFERENCE, 7);
    SettingsSetLong(FS_OFF_HOME_FAMILY, 4);
    std::vector<uint8_t> settings(gFileSettings, gFileSettings + FS_SIZE);
    MemHandle mine = gFamilyFile;
    const std::string target = folder + "/copy" + std::to_string(kind) + ".kfw";
    ASSERT_EQ(Copy(target, kind), 0);
    EXPECT_EQ(gFamilyFile, mine);
    EXPECT_EQ(gWriteThrough, 1);
    // Storing the block first sets its checksum; every setting stays as it was.
    EXPECT_EQ(std::memcmp(gFileSettings + 4, settings.data() + 4, FS_SIZE - 4), 0);
    EXPECT_EQ(ListGetCurrent(REC_FAMILY), 3);
    EXPECT_EQ(ListGetCurrent(REC_SETTING), 10);
    std::vector<uint8_t> stored = Blob(BLOB_SETTINGS);
    ASSERT_EQ(stored.size(), settings.size());
    EXPECT_EQ(std::memcmp(stored.data() + 4, settings.data() + 4, FS_SIZE - 4), 0)
        << "the block was stored before the copy";
    EXPECT_TRUE(fs::exists(target));
    for (const std::string& name : FolderNames(folder))
      EXPECT_EQ(name.find(".part"), std::string::npos) << name;
  }
}

// Every way of naming the open file is refused before anything is written, for every kind.
TEST_F(CopyFileTest, TargetsNamingTheOpenFileAreRefused) {
  ASSERT_NO_FATAL_FAILURE(Fill(10, false));
  fs::create_directory(folder + "/sub");
  fs::create_symlink(original, folder + "/link.kfw");
  fs::create_hard_link(original, folder + "/hard.kfw");
  const std::vector<std::string> spellings = {
      original,
      folder + "/./family.kfw",
      folder + "/sub/../family.kfw",
      folder + "//family.kfw",
      folder + "/link.kfw",
      folder + "/hard.kfw",
  };
  const std::vector<uint8_t> bytes = FileBytes(original);
  const std::set<std::string> names = FolderNames(folder);
  for (int16_t kind : {COPY_KIND_EXACT, COPY_KIND_COMPACT, COPY_KIND_CLONE}) {
    for (const std::string& target : spellings) {
      SCOPED_TRACE(std::to_string(kind) + " " + target);
      EXPECT_EQ(Copy(target, kind), MSG_COPY_IS_OPEN_FILE);
      EXPECT_EQ(FileBytes(original), bytes);
      EXPECT_EQ(FolderNames(folder), names);
      EXPECT_TRUE(fs::is_symlink(folder + "/link.kfw"));
    }
  }
}

// A link to another file is followed: that file gets the copy and the link stays a link.
// A file replaced keeps its permissions.
TEST_F(CopyFileTest, ALinkToAnotherFileKeepsPointingAtTheCopy) {
  ASSERT_NO_FATAL_FAILURE(Fill(10, false));
  const std::string real = folder + "/real.kfw";
  std::ofstream(real) << "old";
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(real, folder + "/link.kfw");
  ASSERT_EQ(Copy(folder + "/link.kfw", COPY_KIND_COMPACT), 0);
  EXPECT_TRUE(fs::is_symlink(folder + "/link.kfw"));
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  ListContents people = Contents(REC_PERSON);
  people[10].work = false;
  EXPECT_EQ(ReadCopy(real).lists[REC_PERSON], people);
}

// Each failure is told by its own message, leaves an existing target as it was and leaves no
// temporary file behind.
TEST_F(CopyFileTest, EachFailureHasItsOwnMessageAndLeavesTheTargetAsItWas) {
  ASSERT_NO_FATAL_FAILURE(Fill(300, false));
  fs::create_directory(folder + "/a folder.kfw");
  const std::string existing = folder + "/existing.kfw";
  std::ofstream(existing) << "the user's earlier copy";
  struct Case {
    const char* what;
    std::string target;
    int64_t diskFullAfter; // -1: room enough
    int16_t message;
  };
  const std::vector<Case> cases = {
      {"no such folder", folder + "/no/such/copy.kfw", -1, MSG_COPY_NOT_CREATED},
      {"a folder of that name", folder + "/a folder.kfw", -1, MSG_COPY_NOT_CREATED},
      {"the disk fills up", existing, 60000, 36},
  };
  const std::set<std::string> names = FolderNames(folder);
  const std::vector<uint8_t> before = FileBytes(existing);
  for (int16_t kind : {COPY_KIND_EXACT, COPY_KIND_COMPACT, COPY_KIND_CLONE}) {
    for (const Case& c : cases) {
      if (kind == COPY_KIND_CLONE && c.diskFullAfter > 0) continue; // a clone is too small
      SCOPED_TRACE(std::to_string(kind) + " " + c.what);
      OsSimulateDiskFull(c.diskFullAfter);
      EXPECT_EQ(Copy(c.target, kind), c.message);
      OsSimulateDiskFull(-1);
      EXPECT_EQ(FolderNames(folder), names);
      EXPECT_EQ(FileBytes(existing), before);
      EXPECT_TRUE(fs::is_directory(folder + "/a folder.kfw"));
    }
  }
  EXPECT_EQ(Contents(REC_PERSON).size(), 300u) << "the open file still reads";
}

// A copy killed half way (a crash, a power cut) leaves the open file byte for byte as it was
// and the target either absent or a whole copy; what is left is only the temporary file.
TEST_F(CopyFileTest, ACopyKilledHalfWayLeavesTheOriginalAndNoHalfFileUnderTheTargetName) {
  ASSERT_NO_FATAL_FAILURE(Fill(3000, false));
  const ListContents people = Contents(REC_PERSON);
  for (int16_t kind : {COPY_KIND_COMPACT, COPY_KIND_CLONE, COPY_KIND_EXACT}) {
    SCOPED_TRACE(kind);
    const std::string target = folder + "/killed" + std::to_string(kind) + ".kfw";
    const std::vector<uint8_t> bytes = FileBytes(original);
    bool sawTemp = false;
    {
      KilledWriter writer([&](KilledWriter& w) {
        PathSpec spec;
        PathSplit(spec, target.c_str());
        w.Report(1);
        for (;;)
          CopyFileSaveCopy(spec, source, kind);
      });
      ASSERT_EQ(writer.Next(), 1);
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!sawTemp && std::chrono::steady_clock::now() < until) {
        for (const std::string& name : FolderNames(folder))
          if (name.find(".part") != std::string::npos) sawTemp = true;
      }
      writer.Kill();
    }
    ASSERT_TRUE(sawTemp) << "the copy was never seen under way";
    // The exact copy saves the open file's lists first, which stamps their records anew.
    if (kind != COPY_KIND_EXACT) {
      EXPECT_EQ(FileBytes(original), bytes);
    }
    // The copies made whole before the kill are whole: a busy machine may let several finish
    // before the temporary file is seen.
    if (fs::exists(target)) {
      FileContents copy = ReadCopy(target, kind != COPY_KIND_EXACT);
      ListContents expected = kind == COPY_KIND_CLONE ? ListContents{} : people;
      if (kind == COPY_KIND_COMPACT)
        for (auto& [number, held] : expected)
          held.work = false; // a compact copy starts with no work marks
      EXPECT_EQ(copy.lists[REC_PERSON], expected);
    }
    for (const std::string& name : FolderNames(folder))
      if (name.find(".part") != std::string::npos) fs::remove(folder + "/" + name);
  }
}

// The three messages of their own as the user sees them, saved for a look.
TEST_F(CopyFileTest, TheMessagesShowTheirTexts) {
  const std::string artifacts = ArtifactsOrTestTmp("copy_file");
  for (int16_t message : {MSG_COPY_IS_OPEN_FILE, MSG_COPY_NOT_CREATED, MSG_COPY_NOT_WRITTEN}) {
    const std::string path = artifacts + "/save_copy_message_" + std::to_string(message) + ".png";
    std::filesystem::remove(path);
    MsgBoxTestReset(0);
    bool saved = false;
    WinTestCall([&] { saved = WinSaveScreenshot(WinGetActive(), path); });
    WinTestKeyPress(VK_RETURN);
    EXPECT_EQ(MsgBoxShow(message, 0), 1);
    EXPECT_TRUE(saved) << message;
  }
  MsgBoxTestReset(1);
}

} // namespace
