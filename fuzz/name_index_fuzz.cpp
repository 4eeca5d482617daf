// The stored name index as a family file carries it: a small file with people is built once;
// each input replaces one of its stored pieces (the entry table 0x1007, the name texts 0x1006
// or one of the six stored orders), usually with the checksum made to match so the bytes get
// past it. The index is then loaded, used through every order, updated, saved and loaded once
// more: every order must list each person once.
//
// Input: byte 0 picks the piece (low 3 bits: 0 entries, 1 texts, 2-7 the orders 1, 2, 3, 7, 8,
// 9; bit 7 set keeps the input's own checksum); the rest are the piece's bytes.
// With KW_FUZZ_SEEDS=<folder> set, the target writes the good pieces there as seeds and ends.
#include "core/family_file.h"
#include "core/list.h"
#include "core/path.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_tags.h"
#include "core/store.h"
#include "core/tagged_record.h"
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

using Bytes = std::vector<uint8_t>;

constexpr int16_t kStoredKinds[6] = {1, 2, 3, 7, 8, 9};
constexpr int32_t kPeople = 6;

template <typename T> T Get(const Bytes& b, size_t at) {
  T v{};
  if (at + sizeof v <= b.size()) std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}
template <typename T> void Put(Bytes& b, size_t at, T v) {
  if (at + sizeof v <= b.size()) std::memcpy(b.data() + at, &v, sizeof v);
}

// The stored checksums, worked out as the file format gives them.
uint16_t TableSum(const Bytes& b) {
  int64_t count = Get<int32_t>(b, 4);
  uint16_t sum = static_cast<uint16_t>(Get<int16_t>(b, 0) + 28);
  for (int64_t i = 0; i <= count && 12 + 16 * i + 8 <= static_cast<int64_t>(b.size()); ++i)
    sum = static_cast<uint16_t>(sum + Get<uint16_t>(b, static_cast<size_t>(12 + 16 * i + 4)));
  return sum;
}
uint16_t StringsSum(const Bytes& b) {
  uint16_t sum = static_cast<uint16_t>(Get<int16_t>(b, 0) + 18);
  for (size_t i = 4; i < static_cast<size_t>(Get<uint32_t>(b, 12)) && i < b.size(); ++i)
    sum = static_cast<uint16_t>(sum + static_cast<int8_t>(b[i]));
  return sum;
}
uint16_t OrderSum(const Bytes& b) {
  int64_t n = 40 + 4 * static_cast<int64_t>(Get<int32_t>(b, 20));
  uint16_t sum = static_cast<uint16_t>(n);
  for (int64_t i = 2; i < n && i < static_cast<int64_t>(b.size()); ++i)
    sum = static_cast<uint16_t>(sum + static_cast<int8_t>(b[static_cast<size_t>(i)]));
  return sum;
}

const std::string& FilePath() {
  static const std::string path = FuzzSetUp() + "/index.kfw";
  return path;
}
PathSpec Spec() {
  PathSpec spec;
  PathSplit(spec, FilePath().c_str());
  return spec;
}
Bytes ReadFile() {
  std::ifstream in(FilePath(), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}
void WriteFile(const Bytes& b) {
  std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

Bytes Blob(int16_t type) {
  int32_t size = 0;
  StoreGetBlobSize(type, size);
  Bytes b(static_cast<size_t>(std::max(size, 0)));
  if (size > 0) StoreGetBlob(type, b.data(), size);
  return b;
}
Bytes Order(int16_t kind) {
  int32_t size = ListReadText(REC_INDEX_SORT, kind, nullptr, 0x7FFFFFF);
  if (size <= 0) return {};
  Bytes b(static_cast<size_t>(size));
  ListReadText(REC_INDEX_SORT, kind, reinterpret_cast<char*>(b.data()), size);
  return b;
}

// People with shared surnames, prefixes, married names and every sex, the index saved with
// every stored order.
Bytes BuildFile() {
  PathSpec spec = Spec();
  if (StoreNewFamilyFile(spec, 0) != 0 || StoreOpenFamilyFile(spec) != 0) std::abort();
  static const char* const kNames[kPeople][2] = {{"John", "Smith"},        {"Ann", "Smith"},
                                                 {"Mary", "van der Berg"}, {"Carl", "Adams"},
                                                 {"Ola", "Nordmann"},      {"", "\xC6sir"}};
  for (int32_t i = 0; i < kPeople; ++i) {
    int32_t id = PersonNew(static_cast<int16_t>(i % 3));
    if (id <= 0 || ListReadRecord(REC_PERSON, gPersonRec, id) != 0) std::abort();
    std::string first = kNames[i][0], last = kNames[i][1];
    RecSetString(gPersonRec, TAG_FIRST_NAME, first.data());
    RecSetString(gPersonRec, TAG_LAST_NAME, last.data());
    ListReadRecord(REC_PERSON, 0, id);
    ListWriteRecord(REC_PERSON, gPersonRec);
    IndexUpdatePerson(id);
  }
  for (int16_t kind : kStoredKinds)
    MemFree(IndexGetOrderedList(kind, 0, 0));
  StoreCloseFamilyFile();
  return ReadFile();
}

const Bytes& GoodFile() {
  static const Bytes good = BuildFile();
  return good;
}

void WriteSeeds(const char* folder) {
  WriteFile(GoodFile());
  PathSpec spec = Spec();
  if (StoreOpenFile(spec, 0) != 0) std::abort();
  for (uint8_t which = 0; which < 8; ++which) {
    Bytes piece = which == 0   ? Blob(BLOB_INDEX_ENTRIES)
                  : which == 1 ? Blob(BLOB_INDEX_STRINGS)
                               : Order(kStoredKinds[which - 2]);
    piece.insert(piece.begin(), which);
    std::ofstream out(std::string(folder) + "/seed-" + std::to_string(which), std::ios::binary);
    out.write(reinterpret_cast<const char*>(piece.data()),
              static_cast<std::streamsize>(piece.size()));
  }
  StoreCloseFile();
}

// Every order lists each person once; prefix search and an update keep working.
void UseIndex() {
  for (int16_t kind = 1; kind <= INDEX_KIND_MAX; ++kind) {
    MemOwned list(IndexGetOrderedList(kind, 0, 0));
    if (kind == 6) continue;
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < IdListGetCount(list.get()); ++i)
      ids.push_back(static_cast<int32_t>(IdListGetAt(list.get(), i)));
    std::sort(ids.begin(), ids.end());
    std::vector<int32_t> everyone(kPeople);
    for (int32_t i = 0; i < kPeople; ++i)
      everyone[static_cast<size_t>(i)] = i + 1;
    if (ids != everyone) std::abort();
    char prefix[] = "SM";
    IndexFindPrefix(list.get(), prefix);
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSetUp();
  GoodFile();
  if (const char* folder = std::getenv("KW_FUZZ_SEEDS")) {
    WriteSeeds(folder);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 64 * 1024) return 0;
  const int which = data[0] & 7;
  const bool ownSum = (data[0] & 0x80) != 0;
  Bytes piece(data + 1, data + size);

  WriteFile(GoodFile());
  PathSpec spec = Spec();
  if (StoreOpenFile(spec, 1) != 0) std::abort();
  if (which == 0) {
    if (!ownSum) Put<uint16_t>(piece, 2, TableSum(piece));
    StorePutBlob(BLOB_INDEX_ENTRIES, piece.data(), static_cast<int32_t>(piece.size()));
  } else if (which == 1) {
    if (!ownSum) Put<uint16_t>(piece, 2, StringsSum(piece));
    StorePutBlob(BLOB_INDEX_STRINGS, piece.data(), static_cast<int32_t>(piece.size()));
  } else {
    if (!ownSum) Put<uint16_t>(piece, 0, OrderSum(piece));
    ListWriteText(REC_INDEX_SORT, kStoredKinds[which - 2],
                  reinterpret_cast<const char*>(piece.data()), static_cast<int32_t>(piece.size()));
  }
  StoreCloseFile();

  // Twice: as the damaged file opens, then as the index this open saved opens again.
  for (int round = 0; round < 2; ++round) {
    if (StoreOpenFile(spec, 1) != 0 || RecBuffersAlloc() != 0) std::abort();
    IndexLoad();
    UseIndex();
    if (round == 0) IndexUpdatePerson(2);
    IndexSave();
    IndexFree();
    RecBuffersFree();
    StoreCloseFile();
  }
  return 0;
}
