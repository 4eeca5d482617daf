// Inside the record modules only: unaligned reads and writes of the 16- and 32-bit words of
// stored records, items and lists, byte swapping, and the bounded walk over a tagged
// record's fields that every reader and writer shares.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

inline int16_t RecRead16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void RecWrite16(uint8_t* p, int16_t v) {
  std::memcpy(p, &v, 2);
}
inline int32_t RecRead32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void RecWrite32(uint8_t* p, int32_t v) {
  std::memcpy(p, &v, 4);
}

inline uint16_t RecByteSwap16(uint16_t v) {
  return static_cast<uint16_t>((v >> 8) | (v << 8));
}
inline uint32_t RecByteSwap32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
// Reverses the bytes of the word at p in place.
inline void RecSwapAt16(uint8_t* p) {
  std::swap(p[0], p[1]);
}
inline void RecSwapAt32(uint8_t* p) {
  std::swap(p[0], p[3]);
  std::swap(p[1], p[2]);
}

// The part of the block the stored total may claim: at least the 2-byte total itself, never
// past the block nor past the 16-bit limit. 0 when the block cannot even hold the total.
inline int32_t RecTrustedTotal(std::span<const uint8_t> rec) {
  if (rec.size() < 2) return 0;
  int32_t limit = static_cast<int32_t>(std::min<size_t>(rec.size(), 32767));
  return std::clamp<int32_t>(RecRead16(rec.data()), 2, limit);
}

// Steps over the fields of a record that can be trusted. Field() is false at the end and at
// the first damaged field (length below 4 or running past the total); pos then tells where
// the trusted fields end.
struct RecFieldWalk {
  std::span<const uint8_t> rec;
  int32_t total;
  int32_t pos = 2;
  int32_t length = 0;
  int16_t tag = 0;

  explicit RecFieldWalk(std::span<const uint8_t> r) : rec(r), total(RecTrustedTotal(r)) {}
  bool Field() {
    if (pos + 4 > total) return false;
    length = RecRead16(rec.data() + pos);
    tag = RecRead16(rec.data() + pos + 2);
    return length >= 4 && pos + length <= total;
  }
  void Next() { pos += length; }
};

// Where the trusted fields of a record end (the total of an undamaged record).
inline int32_t RecTrustedEnd(std::span<const uint8_t> rec) {
  if (rec.size() < 2) return 2;
  RecFieldWalk w(rec);
  while (w.Field())
    w.Next();
  return w.pos;
}
