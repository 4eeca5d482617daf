// Entering, completing and stepping through the speed names of a list, and the last surname
// and place entered. A list block is {i32 total, u16 capacity, u16 count} and entries
// {u16 size, u16 rank, text, NUL, pad to even} in StrCompareNoCase order; the ranks run 1..n.
// A stored block is not trusted: every walk keeps within its total and its size.
#include "editing/speed_names.h"

#include "core/chars.h"
#include "core/str_compare.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Keeps names in one packed block, alphabetical by position and numbered by recency of use, and
// finds them again by prefix or index. The list functions unpack the block into a vector with
// ReadEntries; only SpeedListAddName changes that vector and packs it again through WriteEntries,
// so an index holds only until the next add. The last surname and place live apart from the lists,
// in one static buffer split into two halves.
constexpr int32_t kHeader = 8, kEntryHead = 4;
constexpr size_t kLastHalf = 255;

struct Entry {
  int32_t offset, size;
  uint16_t rank;
  std::string text;
};

struct Header {
  int32_t total;
  uint16_t capacity, count;
};

// The caller must have checked that 8 bytes are readable. A total below 8 or beyond the block
// becomes 8, which leaves no room for entries, so ReadEntries then returns none whatever count
// says.
Header ReadHeader(const uint8_t* p, uint32_t blockSize) {
  Header h{};
  std::memcpy(&h.total, p, 4);
  std::memcpy(&h.capacity, p + 4, 2);
  std::memcpy(&h.count, p + 6, 2);
  if (h.total < kHeader || static_cast<uint32_t>(h.total) > blockSize) h.total = kHeader;
  return h;
}

std::vector<Entry> ReadEntries(MemHandle list, Header* headerOut = nullptr) {
  std::vector<Entry> out;
  if (!list || MemSize(list) < static_cast<uint32_t>(kHeader)) return out;
  MemLocked<uint8_t> p(list);
  Header h = ReadHeader(p.get(), MemSize(list));
  if (headerOut) *headerOut = h;
  int32_t pos = kHeader;
  for (uint16_t i = 0; i < h.count && pos + kEntryHead < h.total; ++i) {
    uint16_t size = 0, rank = 0;
    std::memcpy(&size, p.get() + pos, 2);
    std::memcpy(&rank, p.get() + pos + 2, 2);
    // A size of 4 or less has no room for text, and a size of 0 would keep the walk from moving
    // on. The entries read before a bad one are kept.
    if (size <= kEntryHead || pos + size > h.total) break;
    const char* text = reinterpret_cast<const char*>(p.get() + pos + kEntryHead);
    out.push_back(Entry{pos, size, rank, std::string(text, strnlen(text, size - kEntryHead))});
    pos += size;
  }
  return out;
}

// Writes the entries back as the whole block.
void WriteEntries(MemHandle list, uint16_t capacity, const std::vector<Entry>& entries) {
  // An entry takes its head, text and NUL, rounded up to even: 5 characters give (4 + 5 + 2) & ~1
  // = 10, and 4 characters also give 10, one byte of it padding.
  int32_t total = kHeader;
  for (const Entry& e : entries)
    total += static_cast<int32_t>((kEntryHead + e.text.size() + 2) & ~size_t{1});
  // The block must have its new size before it is locked and filled; if that fails, nothing is
  // written.
  if (!MemRealloc(list, static_cast<uint32_t>(total))) return;
  MemLocked<uint8_t> p(list);
  auto count = static_cast<uint16_t>(entries.size());
  std::memcpy(p.get(), &total, 4);
  std::memcpy(p.get() + 4, &capacity, 2);
  std::memcpy(p.get() + 6, &count, 2);
  int32_t pos = kHeader;
  for (const Entry& e : entries) {
    auto size = static_cast<uint16_t>((kEntryHead + e.text.size() + 2) & ~size_t{1});
    std::memset(p.get() + pos, 0, size);
    std::memcpy(p.get() + pos, &size, 2);
    std::memcpy(p.get() + pos + 2, &e.rank, 2);
    std::memcpy(p.get() + pos + kEntryHead, e.text.data(), e.text.size());
    pos += size;
  }
}

bool StartsWith(const std::string& text, const char* prefix) {
  size_t n = std::strlen(prefix);
  // An empty prefix matches nothing, rather than every name.
  if (n == 0 || text.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (CharsToUpper(static_cast<unsigned char>(text[i])) !=
        CharsToUpper(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

void CopyName(char* out, const std::string& text) {
  size_t n = std::min(text.size(), static_cast<size_t>(SPEED_NAME_MAX));
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// The last surname (first half) and place (second half); made when first needed.
std::array<char, 2 * kLastHalf> gLastEntry{};

char* LastHalf(int16_t fieldKind) {
  if (fieldKind == 4) return gLastEntry.data();
  if (fieldKind == 5) return gLastEntry.data() + kLastHalf;
  return nullptr;
}

} // namespace

int16_t SpeedListAddName(MemHandle list, const char* name) {
  if (!list || !name || std::strlen(name) < 3) return 0;
  Header h{};
  std::vector<Entry> entries = ReadEntries(list, &h);
  std::string text(name, std::min(std::strlen(name), static_cast<size_t>(SPEED_NAME_MAX)));
  // A name already present keeps its position and its stored spelling and takes rank 1. Only the
  // ranks below its old one move up, so reusing rank 3 turns 1, 2, 3 into 2, 3, 1.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (StrCompareNoCase(entries[i].text.c_str(), text.c_str()) != 0) continue;
    uint16_t old = entries[i].rank;
    for (Entry& e : entries)
      if (e.rank < old) ++e.rank;
    entries[i].rank = 1;
    WriteEntries(list, h.capacity, entries);
    return static_cast<int16_t>(i);
  }
  for (Entry& e : entries)
    ++e.rank;
  size_t at = 0;
  while (at < entries.size() && StrCompareNoCase(entries[at].text.c_str(), text.c_str()) < 0)
    ++at;
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), Entry{0, 0, 1, text});
  uint16_t capacity = h.capacity ? h.capacity : 100;
  // With 100 names and capacity 100 the new one makes 101, and the entry whose rank has become
  // 101, the least recently used, is dropped. If it stood before the new name, the index to return
  // moves down by one.
  if (entries.size() > capacity)
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].rank > capacity) {
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < at) --at;
        break;
      }
  WriteEntries(list, capacity, entries);
  return static_cast<int16_t>(at);
}

int16_t SpeedListComplete(MemHandle list, const char* typed, char* out) {
  if (out) out[0] = '\0';
  if (!list || !typed || !typed[0]) return -1;
  std::vector<Entry> entries = ReadEntries(list);
  for (size_t i = 0; i < entries.size(); ++i)
    if (StartsWith(entries[i].text, typed)) {
      if (out) CopyName(out, entries[i].text);
      return static_cast<int16_t>(i);
    }
  return -1;
}

// Counts the entries that can be walked, which may be fewer than the header says.
int16_t SpeedListCount(MemHandle list) {
  return static_cast<int16_t>(ReadEntries(list).size());
}

int16_t SpeedListGetName(MemHandle list, char* out, int16_t index) {
  if (!list || !out) return 0;
  std::vector<Entry> entries = ReadEntries(list);
  if (index < 0 || static_cast<size_t>(index) >= entries.size()) {
    out[0] = '\0';
    return 0;
  }
  CopyName(out, entries[static_cast<size_t>(index)].text);
  return static_cast<int16_t>(entries[static_cast<size_t>(index)].rank);
}

void SpeedSetLastEntry(const char* text, int16_t fieldKind) {
  char* half = LastHalf(fieldKind);
  if (!half || !text || !text[0]) return;
  // At most 254 bytes and a NUL are stored, so a surname cannot run into the place half.
  size_t n = std::min(std::strlen(text), kLastHalf - 1);
  std::memcpy(half, text, n);
  half[n] = '\0';
}

void SpeedGetLastEntry(char* out, int16_t fieldKind) {
  if (!out) return;
  const char* half = LastHalf(fieldKind);
  out[0] = '\0';
  if (half) std::memcpy(out, half, strnlen(half, kLastHalf - 1) + 1);
}
