// Test fixtures for the record modules: blocks built byte by byte and read back as bytes.
#pragma once

#include "core/tagged_record.h"
#include "platform/memory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Little-endian helpers for writing fixtures: W16(6) gives {6, 0}.
inline Bytes W16(int32_t v) {
  return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF)};
}
inline Bytes W32(int64_t v) {
  Bytes b;
  for (int i = 0; i < 4; ++i)
    b.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
  return b;
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts)
    out.insert(out.end(), p.begin(), p.end());
  return out;
}
inline Bytes Text(const char* s, bool withNul = false) {
  Bytes b(s, s + std::strlen(s));
  if (withNul) b.push_back(0);
  return b;
}
// A record from its fields: the total is computed.
inline Bytes RecordOf(std::initializer_list<Bytes> fields) {
  Bytes body = Cat(fields);
  return Cat({W16(static_cast<int32_t>(body.size() + 2)), body});
}
inline Bytes Field(int16_t tag, const Bytes& data) {
  return Cat({W16(static_cast<int32_t>(data.size() + 4)), W16(tag), data});
}

// A block holding bytes, at least blockSize large (the rest zero).
inline MemHandle BlockOf(const Bytes& bytes, size_t blockSize = 0) {
  MemHandle h = MemAlloc(static_cast<uint32_t>(std::max(bytes.size(), blockSize)));
  MemLocked<uint8_t> p(h);
  if (!bytes.empty()) std::memcpy(p.get(), bytes.data(), bytes.size());
  return h;
}
inline Bytes BlockBytes(MemHandle h, size_t n) {
  MemLocked<uint8_t> p(h);
  return Bytes(p.get(), p.get() + n);
}
// A tagged record's bytes, as many as its total says.
inline Bytes RecordBytes(MemHandle rec) {
  return BlockBytes(rec, static_cast<size_t>(RecGetLength(rec)));
}

// Owns a block for a test.
struct TestBlock {
  MemHandle h;
  explicit TestBlock(MemHandle handle) : h(handle) {}
  ~TestBlock() {
    if (h && MemIsValid(h)) MemFree(h);
  }
  TestBlock(const TestBlock&) = delete;
  TestBlock& operator=(const TestBlock&) = delete;
  operator MemHandle() const { return h; }
};

// A record from fields already joined.
inline Bytes RecordOf(const Bytes& fields) {
  return Cat({W16(static_cast<int32_t>(fields.size() + 2)), fields});
}
