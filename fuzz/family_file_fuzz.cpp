// A family file as a user can hand it to the program: the input is written to a file, which is
// opened by the store alone and then as the user's family file; whatever opens is read through
// every list, record and field, a person is added, and the file is closed. Opening may answer a
// message code; it must never crash, leak or leave the file open.
//
// With KW_FUZZ_SEEDS=<corpus folder> set, the target writes seeds for itself (a new file and one
// with people, families, events, a fact and a note) and for record_bytes (that file's records)
// and ends.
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
#include "fuzz/fuzz_env.h"
#include "platform/memory.h"
#include "tools/id_list.h"
#include "tools/name_index.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void ReadEverything(bool asFamilyFile) {
  MemOwned rec(MemAlloc(64));
  std::vector<char> text(40000);
  for (const ListShape& shape : kListShapes) {
    int32_t last = 0;
    if (ListScan(shape.type, nullptr, &last, nullptr, nullptr, nullptr, nullptr) != 0) continue;
    // A damaged index may claim a million slots; the records that matter are near the front.
    last = std::min(last, 300);
    for (int32_t n = 1; n <= last; ++n) {
      if (!ListRecordExists(shape.type, n)) continue;
      if (shape.type == REC_TEXT || shape.type == REC_INDEX_SORT || shape.type == REC_PREV_LIST) {
        if (ListReadText(shape.type, n, text.data(), 32767) > 32767) std::abort();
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
        RecGetString(rec.get(), tag, text.data(), 32767);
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

// The name index as the Index dialog and type-ahead use it.
void UseIndex() {
  for (int16_t kind : {INDEX_LAST_FIRST, INDEX_FIRST_LAST, INDEX_SOUNDEX_LAST}) {
    MemOwned list(IndexGetOrderedList(kind, 0, 0));
    char prefix[] = "SM";
    IndexFindPrefix(list.get(), prefix);
  }
}

void CloseEverything() {
  if (StoreIsOpen()) StoreCloseFamilyFile();
  RecBuffersFree();
  while (StoreIsOpen())
    StoreCloseFile();
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& b) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteSeeds(const std::string& corpus) {
  const std::string file = FuzzSetUp() + "/seed.kfw";
  PathSpec spec;
  PathSplit(spec, file.c_str());
  if (StoreNewFamilyFile(spec, 0) != 0) std::abort();
  WriteBytes(corpus + "/family_file/new", ReadBytes(file));
  if (StoreOpenFamilyFile(spec) != 0) std::abort();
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
    IndexUpdatePerson(id);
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
  // Records as stored, each behind the tag record_bytes reads first.
  int seed = 0;
  for (int16_t type : {REC_PERSON, REC_FAMILY}) {
    for (int32_t n = 1; n <= 3; ++n) {
      MemOwned rec(MemAlloc(64));
      if (ListReadRecord(type, rec.get(), n) != 0) continue;
      std::vector<uint8_t> b(MemSize(rec.get()) + 1);
      b[0] = static_cast<uint8_t>(seed % 2 ? TAG_LAST_NAME : 11 + seed);
      std::memcpy(b.data() + 1, MemLock(rec.get()), b.size() - 1);
      MemUnlock(rec.get());
      WriteBytes(corpus + "/record_bytes/record-" + std::to_string(seed++), b);
    }
  }
  StoreCloseFamilyFile();
  WriteBytes(corpus + "/family_file/people", ReadBytes(file));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSetUp();
  if (const char* corpus = std::getenv("KW_FUZZ_SEEDS")) {
    WriteSeeds(corpus);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Larger files only repeat what blocks already show and slow every run down.
  if (size > 256 * 1024) return 0;
  static const std::string file = FuzzSetUp() + "/input.kfw";
  PathSpec spec;
  PathSplit(spec, file.c_str());
  for (int asFamilyFile = 0; asFamilyFile < 2; ++asFamilyFile) {
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) std::abort();
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);
    int16_t rc = asFamilyFile ? StoreOpenFamilyFile(spec) : StoreOpenFile(spec, 0);
    if (rc != 0) {
      if (StoreIsOpen()) std::abort(); // a refused file is left closed
      continue;
    }
    if (!asFamilyFile && RecBuffersAlloc() != 0) std::abort();
    ReadEverything(asFamilyFile);
    if (asFamilyFile) {
      UseIndex();
      int32_t id = PersonNew(1);
      if (id > 0 && ListReadRecord(REC_PERSON, gPersonRec, id) == 0) {
        char last[] = "Smith";
        RecSetString(gPersonRec, TAG_LAST_NAME, last);
        ListReadRecord(REC_PERSON, 0, id);
        ListWriteRecord(REC_PERSON, gPersonRec);
        IndexUpdatePerson(id);
      }
      UseIndex();
      StoreCloseFamilyFile();
    } else {
      RecBuffersFree();
      StoreCloseFile();
    }
    CloseEverything();
  }
  return 0;
}
