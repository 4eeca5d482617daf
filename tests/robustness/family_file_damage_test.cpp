// Damaged family files: a small valid file is built once, then copies of it with bytes flipped,
// overwritten or cut off are opened by the store alone and as the user's family file. Opening
// answers a message code or succeeds; what opens is read through every list and closes cleanly.
// The sanitizer builds catch any read out of bounds on the way.
#include "core/date_value.h"
#include "core/family_file.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/path.h"
#include "core/person_links.h"
#include "core/person_names.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "core/tagged_record_walk.h"
#include "core/value_list.h"
#include "platform/memory.h"
#include "platform/os_file.h"
#include "tests/test_util.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

PathSpec SpecOf(const char* name) {
  PathSpec spec;
  PathSplit(spec, (TestFolder() + "/" + name + ".kfw").c_str());
  return spec;
}

Bytes ReadAll(PathSpec& spec) {
  std::ifstream in(PathGetFullName(spec), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(PathSpec& spec, const Bytes& b) {
  std::ofstream out(PathGetFullName(spec), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A file with people, families, events, a fact, a note and a text item.
Bytes BuildFamilyFile() {
  PathSpec spec = SpecOf("source");
  EXPECT_EQ(StoreNewFamilyFile(spec, 0), 0);
  EXPECT_EQ(StoreOpenFamilyFile(spec), 0);
  auto person = [](int16_t sex, const char* first, const char* last) {
    int32_t id = PersonNew(sex);
    ListReadRecord(REC_PERSON, gPersonRec, id);
    std::string f = first, l = last;
    RecSetString(gPersonRec, TAG_FIRST_NAME, f.data());
    RecSetString(gPersonRec, TAG_LAST_NAME, l.data());
    DateEntry date = {};
    date.value = 0x1F4A0A00;
    RecSetEvent(gPersonRec, 11, &date, "Oslo", "at home");
    RecSetFact(gPersonRec, 3, "Farmer");
    ListReadRecord(REC_PERSON, 0, id);
    ListWriteRecord(REC_PERSON, gPersonRec);
    return id;
  };
  int32_t john = person(1, "John", "Smith");
  int32_t mary = person(2, "Mary", "Brown");
  int32_t child = person(2, "Ann", "Smith");
  int32_t family = FamilyNew(john, mary);
  FamilyAddChild(family, child);
  int32_t note = ListWriteText(REC_TEXT, 0, "A note about the family.", 0);
  ListReadRecord(REC_PERSON, gPersonRec, john);
  RecSetNoteId(gPersonRec, 0, note);
  ListReadRecord(REC_PERSON, 0, john);
  ListWriteRecord(REC_PERSON, gPersonRec);
  StoreCloseFamilyFile();
  return ReadAll(spec);
}

// Every record of every list of the current file, read and walked field by field.
void ReadEverything(bool asFamilyFile) {
  MemOwned rec(MemAlloc(64));
  std::vector<char> text(40000);
  for (const ListShape& shape : kListShapes) {
    int32_t last = 0;
    if (ListScan(shape.type, nullptr, &last, nullptr, nullptr, nullptr, nullptr) != 0) continue;
    // A damaged index may claim millions of slots; the records that matter are near the front.
    last = std::min(last, 400);
    for (int32_t n = 1; n <= last; ++n) {
      if (!ListRecordExists(shape.type, n)) continue;
      if (shape.type == REC_TEXT || shape.type == REC_INDEX_SORT || shape.type == REC_PREV_LIST) {
        int32_t length = ListReadText(shape.type, n, text.data(), 32767);
        EXPECT_LE(length, 32767);
        continue;
      }
      if (ListReadRecord(shape.type, rec.get(), n) != 0) continue;
      std::vector<int16_t> tags;
      {
        MemLocked<uint8_t> bytes(rec.get());
        std::span<const uint8_t> all(bytes.get(), MemSize(rec.get()));
        for (RecFieldWalk w(all); w.Field(); w.Next())
          tags.push_back(w.tag);
      }
      for (int16_t tag : tags) {
        int16_t s = 0;
        int32_t l = 0;
        RecGetShort(rec.get(), tag, &s);
        RecGetLong(rec.get(), tag, &l);
        EXPECT_LE(RecGetString(rec.get(), tag, text.data(), 32767), 32767);
        RecGetBytes(rec.get(), tag, 32767, text.data());
        if (MemHandle item = RecGetItem(rec.get(), tag)) {
          for (int16_t part = 0; part < 6; ++part)
            ItemGetPart(item, part, 32767, text.data());
          MemFree(item);
        }
      }
      if (shape.type == REC_PERSON) {
        std::vector<char> name(4096);
        PersonRecSortName(rec.get(), name.data());
        PersonRecFullName(rec.get(), name.data(), 1, 1);
        if (asFamilyFile) PersonRecMarriedName(rec.get(), name.data());
        DateEntry date;
        char place[ITEM_TEXT_MAX], memo[ITEM_TEXT_MAX];
        for (int16_t field = 0; field < 16; ++field) {
          MemHandle cites = 0;
          RecGetEvent(rec.get(), field, &date, place, memo, &cites);
          MemFree(cites);
          RecGetFact(rec.get(), field, text.data(), nullptr);
        }
        if (asFamilyFile) {
          PersonGetFullName(n, name.data(), 0, 1);
          PersonCountSpouses(n);
          PersonCountChildren(n);
        }
      }
      if (shape.type == REC_FAMILY && asFamilyFile) {
        std::vector<char> name(4096);
        FamilyCoupleNames(n, name.data(), 1, 1);
        int32_t husband = 0, wife = 0;
        FamilyGetPartners(n, &husband, &wife);
      }
    }
  }
}

// One damaged copy of the file: a few random bytes, a run of them, or the file cut off.
Bytes Damage(const Bytes& good, std::mt19937& rng) {
  Bytes b = good;
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  // Most damage lands where the structure is: the header, the tables, the record heads.
  auto place = [&]() -> size_t {
    switch (pick(4)) {
    case 0: return pick(STORE_HEADER_BYTES);
    case 1: return pick(STORE_DATA_START);
    default: return pick(b.size());
    }
  };
  switch (pick(4)) {
  case 0: b.resize(pick(b.size())); break;
  case 1:
    for (size_t i = 0, n = 1 + pick(8); i < n; ++i)
      b[place()] ^= static_cast<uint8_t>(1u << pick(8));
    break;
  case 2:
    for (size_t i = 0, n = 1 + pick(8); i < n; ++i)
      b[place()] = static_cast<uint8_t>(pick(256));
    break;
  default: {
    // A run of one boundary value over a few words: zero, all ones, a huge count.
    static const uint8_t kFill[] = {0x00, 0xFF, 0x7F, 0x80};
    size_t at = place(), n = 1 + pick(16);
    std::fill(b.begin() + static_cast<ptrdiff_t>(at),
              b.begin() + static_cast<ptrdiff_t>(std::min(b.size(), at + n)), kFill[pick(4)]);
    break;
  }
  }
  return b;
}

struct FamilyFileDamage : testing::Test {
  void TearDown() override {
    if (StoreIsOpen()) StoreCloseFamilyFile();
    RecBuffersFree();
    while (StoreIsOpen())
      StoreCloseFile();
  }
};

} // namespace

TEST_F(FamilyFileDamage, DamagedFilesOpenWithAMessageOrReadSafelyAndClose) {
  const Bytes good = BuildFamilyFile();
  ASSERT_GT(good.size(), static_cast<size_t>(STORE_DATA_START));
  std::mt19937 rng(20261221);
  PathSpec spec = SpecOf("damaged");
  const std::set<int16_t> kCodes = {7, 26, 35, 45, 64, 81, 82, -100};
  int opened = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const Bytes bad = Damage(good, rng);
    bool asFamilyFile = round % 2 == 1;
    WriteAll(spec, bad);
    int16_t rc = asFamilyFile ? StoreOpenFamilyFile(spec) : StoreOpenFile(spec, 0);
    if (rc != 0) {
      EXPECT_TRUE(kCodes.count(rc)) << rc;
      EXPECT_EQ(StoreIsOpen(), 0);
      continue;
    }
    ++opened;
    if (!asFamilyFile) {
      ASSERT_EQ(RecBuffersAlloc(), 0);
    }
    ReadEverything(asFamilyFile);
    if (asFamilyFile) {
      StoreCloseFamilyFile();
    } else {
      RecBuffersFree();
      EXPECT_EQ(StoreCloseFile(), 0);
    }
    ASSERT_EQ(StoreIsOpen(), 0);
  }
  // Most single faults leave a file that still opens (after a rebuild when needed).
  EXPECT_GT(opened, 50);
}

TEST_F(FamilyFileDamage, HugeLinkIdInADamagedFamilyDoesNotGrowThePersonList) {
  const Bytes good = BuildFamilyFile();
  PathSpec spec = SpecOf("linked");
  WriteAll(spec, good);
  ASSERT_EQ(StoreOpenFile(spec, 0), 0);
  ASSERT_EQ(RecBuffersAlloc(), 0);
  MemOwned rec(MemAlloc(64));
  ASSERT_EQ(ListReadRecord(REC_FAMILY, rec.get(), 1), 0);
  RecSetLong(rec.get(), TAG_HUSBAND, 14024705);
  ASSERT_EQ(ListWriteRecord(REC_FAMILY, rec.get()), 0);
  int32_t sizeBefore = StoreGetFileSize();
  // Mary's married name is looked up through the damaged husband link.
  ASSERT_EQ(ListReadRecord(REC_PERSON, rec.get(), 2), 0);
  std::vector<char> name(4096);
  PersonRecFullName(rec.get(), name.data(), 1, 1);
  EXPECT_EQ(ListRecordExists(REC_PERSON, 14024705), 0);
  RecBuffersFree();
  EXPECT_EQ(StoreCloseFile(), 0);
  EXPECT_LT(static_cast<int32_t>(ReadAll(spec).size()), sizeBefore + 4096);
}
