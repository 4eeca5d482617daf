// A family file with people for the name index tests: people written as records, the file
// opened and closed the way the program does it around the index, and byte-level access to
// the index's stored blobs and orders for damage.
#pragma once

#include "core/list.h"
#include "core/record_buffers.h"
#include "core/record_tags.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "platform/os_system.h"
#include "tests/core/store_fixture.h"
#include "tools/id_list.h"
#include "tools/name_index.h"
#include "ui/msgbox.h"

#include <cstring>
#include <string>
#include <vector>

class NameIndexTest : public StoreTest {
protected:
  void SetUp() override {
    StoreTest::SetUp();
    MsgBoxTestReset();
  }
  void TearDown() override {
    MemFailAfter(0);
    OsSetKeyDown(0x11, false);
    SettingsSetShort(FS_OFF_INDEX_SKIP_PREFIXES, 0);
    SettingsSetShort(FS_OFF_INDEX_PREFIX_LETTERS, 0);
    IndexFree();
    RecBuffersFree();
    StoreTest::TearDown();
  }

  // Writes person id with the given names and sex (and a spouse family when asked).
  void Person(int32_t id, const char* first, const char* last, int16_t sex, int32_t family = 0) {
    MemOwned rec(MemAlloc(64));
    RecClear(rec.get());
    std::string f = first, l = last;
    RecSetShort(rec.get(), TAG_SEX, sex);
    RecSetString(rec.get(), TAG_FIRST_NAME, f.data());
    RecSetString(rec.get(), TAG_LAST_NAME, l.data());
    if (family) RecSetLong(rec.get(), TAG_SPOUSES, family);
    ASSERT_EQ(ListReadRecord(REC_PERSON, 0, id), 0);
    ASSERT_EQ(ListWriteRecord(REC_PERSON, rec.get()), 0);
  }
  // Person records changed without the index hearing of it; other fields are kept.
  void Rename(int32_t id, const char* first, const char* last) {
    MemOwned rec(MemAlloc(64));
    ASSERT_EQ(ListReadRecord(REC_PERSON, rec.get(), id), 0);
    std::string f = first, l = last;
    RecSetString(rec.get(), TAG_FIRST_NAME, f.data());
    RecSetString(rec.get(), TAG_LAST_NAME, l.data());
    ASSERT_EQ(ListWriteRecord(REC_PERSON, rec.get()), 0);
  }

  // The program's open and close around the index.
  void OpenIndex() {
    ASSERT_EQ(RecBuffersAlloc(), 0);
    IndexLoad();
  }
  void CloseAll() {
    IndexSave();
    IndexFree();
    RecBuffersFree();
    Close();
  }
  void OpenAll() {
    ASSERT_EQ(Open(), 0);
    OpenIndex();
  }
  void ReopenAll() {
    CloseAll();
    OpenAll();
  }

  std::vector<int32_t> Ids(MemHandle list) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < IdListGetCount(list); ++i)
      out.push_back(static_cast<int32_t>(IdListGetAt(list, i)));
    return out;
  }
  std::vector<int32_t> Order(int16_t kind, int16_t sex = 0) {
    MemOwned list(IndexGetOrderedList(kind, sex, 0));
    return Ids(list.get());
  }

  static std::vector<uint8_t> Blob(int16_t type) {
    int32_t size = 0;
    StoreGetBlobSize(type, size);
    std::vector<uint8_t> b(static_cast<size_t>(size));
    if (size) StoreGetBlob(type, b.data(), size);
    return b;
  }
  static std::vector<uint8_t> Item(int16_t kind) {
    int32_t size = ListReadText(REC_INDEX_SORT, kind, nullptr, 0x7FFFFFF);
    if (size < 0) return {};
    std::vector<uint8_t> b(static_cast<size_t>(size));
    ListReadText(REC_INDEX_SORT, kind, reinterpret_cast<char*>(b.data()), size);
    return b;
  }
  static void PutItem(int16_t kind, const std::vector<uint8_t>& b) {
    ListWriteText(REC_INDEX_SORT, kind, reinterpret_cast<const char*>(b.data()),
                  static_cast<int32_t>(b.size()));
  }

  // The stored checksums, worked out here independently of the program's code.
  static uint16_t TableSum(const std::vector<uint8_t>& b) {
    int32_t count = Get<int32_t>(b, 4);
    uint16_t sum = static_cast<uint16_t>(Get<int16_t>(b, 0) + 28);
    for (int32_t i = 0; i <= count && 12 + 16 * i + 8 <= static_cast<int32_t>(b.size()); ++i)
      sum = static_cast<uint16_t>(sum + Get<uint16_t>(b, 12 + 16 * i + 4));
    return sum;
  }
  static uint16_t StringsSum(const std::vector<uint8_t>& b) {
    uint16_t sum = static_cast<uint16_t>(Get<int16_t>(b, 0) + 18);
    for (size_t i = 4; i < static_cast<size_t>(Get<int32_t>(b, 12)) && i < b.size(); ++i)
      sum = static_cast<uint16_t>(sum + static_cast<int8_t>(b[i]));
    return sum;
  }
  static uint16_t ListSum(const std::vector<uint8_t>& b) {
    int32_t n = 40 + 4 * Get<int32_t>(b, 20);
    uint16_t sum = static_cast<uint16_t>(n);
    for (int32_t i = 2; i < n && i < static_cast<int32_t>(b.size()); ++i)
      sum = static_cast<uint16_t>(sum + static_cast<int8_t>(b[i]));
    return sum;
  }
};
