// Reads the embedded .res files: a run of entries {data size, header size, type, name,
// versions and flags, data}, each header and data padded to four bytes. Types and names are
// numeric (0xFFFF then the id) or UTF-16 texts; only numeric ones are looked up. The first
// lookup indexes every entry once.
#include "platform/resource.h"

#include "platform/os_file.h"

#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>

struct KwEmbeddedRes {
  const unsigned char* begin;
  const unsigned char* end;
};
extern const KwEmbeddedRes gKwEmbeddedRes[];
extern const std::size_t gKwEmbeddedResCount;

namespace {

uint32_t ReadU32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t ReadU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Reads a type or name field; answers the numeric id or -1 for a text, and advances p.
int32_t ReadNameOrId(const uint8_t*& p, const uint8_t* end) {
  if (end - p >= 4 && ReadU16(p) == 0xFFFF) {
    int32_t id = ReadU16(p + 2);
    p += 4;
    return id;
  }
  while (end - p >= 2 && ReadU16(p) != 0)
    p += 2;
  p += 2;
  return -1;
}

using ResKey = uint32_t; // type << 16 | id
std::map<ResKey, std::span<const uint8_t>>* gResIndex = nullptr;
// String tables come in blocks of 16 ids, and each script writes its own block for the ids it
// holds; two scripts with ids in the same block give two blocks of one number, all kept here.
std::multimap<uint16_t, std::span<const uint8_t>>* gResStringBlocks = nullptr;

void ResIndexFile(const uint8_t* p, const uint8_t* end) {
  while (end - p >= 32) {
    uint32_t dataSize = ReadU32(p), headerSize = ReadU32(p + 4);
    if (headerSize < 32 || headerSize > static_cast<uint32_t>(end - p) ||
        dataSize > static_cast<uint32_t>(end - p) - headerSize)
      return;
    const uint8_t* q = p + 8;
    const uint8_t* headerEnd = p + headerSize;
    int32_t type = ReadNameOrId(q, headerEnd);
    int32_t id = ReadNameOrId(q, headerEnd);
    if (type == RT_STRING && id >= 0)
      gResStringBlocks->emplace(static_cast<uint16_t>(id),
                                std::span<const uint8_t>(headerEnd, dataSize));
    if (type > 0 && id >= 0)
      (*gResIndex)[(static_cast<uint32_t>(type) << 16) | static_cast<uint32_t>(id)] =
          std::span<const uint8_t>(headerEnd, dataSize);
    p = headerEnd + ((dataSize + 3) & ~3u);
  }
}

void ResBuildIndex() {
  static std::map<ResKey, std::span<const uint8_t>> index;
  static std::multimap<uint16_t, std::span<const uint8_t>> stringBlocks;
  gResIndex = &index;
  gResStringBlocks = &stringBlocks;
  for (std::size_t i = 0; i < gKwEmbeddedResCount; ++i)
    ResIndexFile(gKwEmbeddedRes[i].begin, gKwEmbeddedRes[i].end);
}

} // namespace

std::span<const uint8_t> ResFindRaw(uint16_t type, uint16_t id) {
  if (!gResIndex) ResBuildIndex();
  auto it = gResIndex->find((static_cast<uint32_t>(type) << 16) | id);
  return it == gResIndex->end() ? std::span<const uint8_t>() : it->second;
}

namespace {

// Entry k of one string block, converted to Windows-1252; false when it is empty.
bool ResStringFromBlock(std::span<const uint8_t> block, int entry, std::string& out) {
  const uint8_t* p = block.data();
  const uint8_t* end = p + block.size();
  for (int k = 0; k < 16; ++k) {
    if (end - p < 2) return false;
    uint16_t len = ReadU16(p);
    p += 2;
    if (static_cast<size_t>(end - p) < len * 2u) return false;
    if (k == entry) {
      if (len == 0) return false;
      std::string utf8;
      for (uint16_t i = 0; i < len; ++i) {
        char32_t u = ReadU16(p + 2 * i);
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < len) {
          char32_t lo = ReadU16(p + 2 * (i + 1));
          u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
          ++i;
        }
        OsAppendUtf8(utf8, u);
      }
      out = OsFromUtf8(utf8);
      return true;
    }
    p += len * 2;
  }
  return false;
}

} // namespace

bool ResGetString(uint16_t id, std::string& out) {
  out.clear();
  if (!gResIndex) ResBuildIndex();
  // The embedded strings never change while the program runs, and reports ask for the same
  // few texts for every paragraph: each id is decoded once and kept, found or not.
  static std::unordered_map<uint16_t, std::optional<std::string>> decoded;
  auto known = decoded.find(id);
  if (known == decoded.end()) {
    std::optional<std::string> text;
    // Strings live in blocks of 16; block b holds ids (b - 1) * 16 to (b - 1) * 16 + 15, each
    // as a 16-bit count of UTF-16 units and the units. Any script's block may hold the id.
    auto blocks = gResStringBlocks->equal_range(static_cast<uint16_t>((id >> 4) + 1));
    for (auto it = blocks.first; it != blocks.second && !text; ++it) {
      std::string found;
      if (ResStringFromBlock(it->second, id & 15, found)) text = std::move(found);
    }
    known = decoded.emplace(id, std::move(text)).first;
  }
  if (!known->second) return false;
  out = *known->second;
  return true;
}

int ResStringDefinitions(uint16_t id) {
  if (!gResIndex) ResBuildIndex();
  std::string text;
  int count = 0;
  auto blocks = gResStringBlocks->equal_range(static_cast<uint16_t>((id >> 4) + 1));
  for (auto it = blocks.first; it != blocks.second; ++it)
    if (ResStringFromBlock(it->second, id & 15, text)) ++count;
  return count;
}
