// Shared by the store and list tests: a family file in the test's folder, the program's lists
// made as a new family file has them, and byte-level access to the file for damage.
#pragma once

#include "core/list.h"
#include "core/path.h"
#include "core/store.h"
#include "core/store_internal.h"
#include "core/tagged_record.h"
#include "platform/os_file.h"
#include "platform/os_system.h"
#include "tests/test_util.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

// A family file built byte by byte: the header, the tables and records placed in blocks, in
// either byte order and either format.
struct FileImage {
  bool swapped = false;
  int16_t format = 512;
  int16_t openFlag = 0;
  const char* magic = "KFW2";
  std::vector<uint8_t> bytes = std::vector<uint8_t>(STORE_DATA_START, 0);
  int dirCount = 0;

  FileImage() {
    for (int i = 0; i < STORE_FREE_ENTRIES; ++i)
      Put32(88 + 8 * i + 4, 0xFFFFFFFF);
  }
  void Put16(size_t at, int32_t v) {
    uint16_t x = static_cast<uint16_t>(v);
    if (swapped) x = StoreSwap16(x);
    Raw(at, &x, 2);
  }
  void Put32(size_t at, uint32_t v) {
    if (swapped) v = StoreSwap32(v);
    Raw(at, &v, 4);
  }
  void Raw(size_t at, const void* p, size_t n) {
    if (bytes.size() < at + n) bytes.resize(at + n);
    std::memcpy(bytes.data() + at, p, n);
  }
  int HeaderSize() const { return format == 256 ? 12 : 20; }
  // Places a record at block `block`; answers its offset.
  uint32_t Record(int32_t block, int16_t type, int32_t number, const std::vector<uint8_t>& data,
                  uint32_t time = 1000, uint32_t magicWord = REC_MAGIC_LIVE) {
    uint32_t at = STORE_DATA_START + 128 * block;
    int32_t blocks = static_cast<int32_t>((HeaderSize() + data.size() + 127) / 128);
    Put16(at, blocks);
    Put16(at + 2, type);
    Put32(at + 4, magicWord);
    Put32(at + 8, static_cast<uint32_t>(data.size()));
    if (format != 256) {
      Put32(at + 12, static_cast<uint32_t>(number));
      Put32(at + 16, time);
    }
    Raw(at + HeaderSize(), data.data(), data.size());
    bytes.resize(std::max<size_t>(bytes.size(), at + 128 * blocks));
    return at;
  }
  void Dir(int16_t type, uint32_t offset) {
    Put16(88 + 4000 + 12 * dirCount, type);
    Put32(88 + 4000 + 12 * dirCount + 4, offset);
    ++dirCount;
  }
  // A list index's data in this file's order.
  std::vector<uint8_t> Index(int16_t type, int16_t step, const std::vector<uint32_t>& slots) {
    FileImage tmp;
    tmp.swapped = swapped;
    tmp.bytes.clear();
    tmp.Put32(0, static_cast<uint32_t>(20 + 4 * slots.size()));
    tmp.Put16(4, type);
    tmp.Put16(6, step);
    tmp.Put32(8, 0);
    tmp.Put32(12, 1);
    tmp.Put32(16, static_cast<uint32_t>(slots.size()));
    for (size_t i = 0; i < slots.size(); ++i)
      tmp.Put32(20 + 4 * i, slots[i]);
    return tmp.bytes;
  }
  // A tagged record with one text field, in this file's order.
  std::vector<uint8_t> Tagged(int16_t tag, const std::string& text) {
    FileImage tmp;
    tmp.swapped = swapped;
    tmp.bytes.clear();
    tmp.Put16(0, static_cast<int32_t>(2 + 4 + text.size()));
    tmp.Put16(2, static_cast<int32_t>(4 + text.size()));
    tmp.Put16(4, tag);
    tmp.Raw(6, text.data(), text.size());
    return tmp.bytes;
  }
  std::vector<uint8_t> Finish() {
    Raw(0, magic, 4);
    Put16(8, format);
    Put16(10, STORE_BYTE_ORDER_MARK);
    Put16(12, 1280);
    uint16_t flag = static_cast<uint16_t>(openFlag); // never converted
    Raw(18, &flag, 2);
    Raw(20, "Built", 6);
    return bytes;
  }
};

// A file whose person list holds one record, number 1, stored as the given bytes.
inline std::vector<uint8_t> FileWithOnePerson(const std::vector<uint8_t>& stored, bool swapped) {
  FileImage f;
  f.swapped = swapped;
  uint32_t person = STORE_DATA_START + 128;
  uint32_t index = f.Record(0, REC_PERSON, -1, f.Index(REC_PERSON, 50, {person}));
  f.Record(1, REC_PERSON + REC_ITEM_FLAG, 1, stored);
  f.Dir(REC_PERSON, index);
  return f.Finish();
}

class StoreTest : public testing::Test {
protected:
  void SetUp() override {
    folder_ = TestFolder();
    spec_ = Spec("family");
  }
  void TearDown() override {
    OsSimulateDiskFull(-1);
    OsSetKeyDown(0x11, false);
    while (StoreIsOpen())
      StoreCloseFile();
  }

  PathSpec Spec(const char* name) {
    PathSpec s;
    std::snprintf(s.folder, sizeof s.folder, "%s", folder_.c_str());
    std::snprintf(s.name, sizeof s.name, "%s", name);
    std::snprintf(s.ext, sizeof s.ext, "kfw");
    return s;
  }
  std::string FullPath(PathSpec s) { return PathGetFullName(s); }
  std::string FullPath() { return FullPath(spec_); }

  // A new file with the program's lists, open and current.
  void CreateFamilyFile(PathSpec* spec = nullptr) {
    PathSpec& s = spec ? *spec : spec_;
    ASSERT_EQ(StoreCreateFile(s, 1280, "My KFW Family"), 0);
    struct {
      int16_t type;
      int32_t slots;
      int16_t step;
      int32_t reserved;
    } lists[] = {{REC_PERSON, 100, 50, 0},  {REC_FAMILY, 50, 25, 0},  {REC_DEFINITION, 200, 10, 30},
                 {REC_SOURCE, 10, 10, 0},   {REC_TEXT, 100, 50, 0},   {REC_INDEX_SORT, 10, 1, 0},
                 {REC_SETTING, 80, 10, 30}, {REC_LAYOUT, 104, 10, 52}};
    for (auto& l : lists) {
      ASSERT_EQ(ListCreate(l.type, l.slots, l.step), 0);
      for (int32_t n = 1; n <= l.reserved; ++n)
        ListReserveSlot(l.type, n);
    }
  }
  void Close() { ASSERT_EQ(StoreCloseFile(), 0); }
  int16_t Open(int16_t forUse = 1) { return StoreOpenFile(spec_, forUse); }
  void Reopen() {
    Close();
    ASSERT_EQ(Open(), 0);
  }
  // Closes and sets the open flag again on disk, as a program that stopped would leave it.
  void CloseUnclean() {
    Close();
    std::vector<uint8_t> b = Bytes();
    b[18] = 1;
    SetBytes(b);
  }

  std::vector<uint8_t> Bytes() { return Bytes(FullPath()); }
  static std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void SetBytes(const std::vector<uint8_t>& b) { SetBytes(FullPath(), b); }
  static void SetBytes(const std::string& path, const std::vector<uint8_t>& b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  template <typename T> static void Put(std::vector<uint8_t>& b, size_t at, T v) {
    if (b.size() < at + sizeof v) b.resize(at + sizeof v);
    std::memcpy(b.data() + at, &v, sizeof v);
  }
  template <typename T> static T Get(const std::vector<uint8_t>& b, size_t at) {
    T v{};
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
  }

  // A person-like record holding one text field.
  MemHandle MakeRecord(const char* text) {
    MemHandle rec = MemAlloc(64);
    RecClear(rec);
    std::string t = text;
    RecSetString(rec, 100, t.data());
    return rec;
  }
  // Writes record number n of the list with one text field; answers its offset.
  int32_t WriteText(int16_t type, int32_t n, const char* text) {
    MemOwned rec(MakeRecord(text));
    EXPECT_EQ(ListReadRecord(type, 0, n), 0);
    EXPECT_EQ(ListWriteRecord(type, rec.get()), 0);
    return ListRecordExists(type, n);
  }
  std::string ReadText(int16_t type, int32_t n) {
    MemOwned rec(MemAlloc(16));
    if (ListReadRecord(type, rec.get(), n) != 0) return "<unreadable>";
    char out[256] = {};
    RecGetString(rec.get(), 100, out, 255);
    return out;
  }

  // The used free-table entries as {offset, blocks}.
  static std::vector<std::pair<uint32_t, int16_t>> Holes() {
    std::vector<std::pair<uint32_t, int16_t>> out;
    for (int i = 0; i < STORE_FREE_ENTRIES && gStoreFree[i].blocks > 0; ++i)
      out.push_back({gStoreFree[i].offset, gStoreFree[i].blocks});
    return out;
  }

  std::string folder_;
  PathSpec spec_;
};
