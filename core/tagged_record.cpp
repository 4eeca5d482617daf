// Tagged record buffers: field lookup, the getters and setters, deletion and the structure
// conversion for the other byte order. Every walk goes through RecFieldWalk, so a damaged
// length can neither loop nor reach past the record.
#include "core/tagged_record.h"

#include "core/store.h"
#include "core/str_edit.h"
#include "core/tagged_record_walk.h"

#include <cstring>

namespace {

std::span<const uint8_t> RecBytes(const MemLocked<uint8_t>& p, MemHandle h) {
  return {p.get(), MemSize(h)};
}

struct RecFieldAt {
  int32_t pos;    // the field's position, or the end of the trusted fields when absent
  int32_t length; // with its head; 0 when absent
};

RecFieldAt RecLocate(std::span<const uint8_t> rec, int16_t tag) {
  RecFieldWalk w(rec);
  while (w.Field()) {
    if (w.tag == tag) return {w.pos, w.length};
    w.Next();
  }
  return {w.pos, 0};
}

// Setters start here: a damaged tail cannot be reached by any reader, so it is dropped and
// the total made to match the fields that can be trusted. Answers that total.
int32_t RecRepair(MemHandle h) {
  MemLocked<uint8_t> p(h);
  if (MemSize(h) < 2) return 2;
  int32_t end = RecTrustedEnd(RecBytes(p, h));
  if (RecRead16(p.get()) != end) RecWrite16(p.get(), static_cast<int16_t>(end));
  return end;
}

bool RecEnsureSize(MemHandle h, int32_t bytes) {
  if (MemSize(h) >= static_cast<uint32_t>(bytes)) return true;
  return MemRealloc(h, static_cast<uint32_t>(bytes));
}

int16_t RecRemoveField(MemHandle h, int16_t tag) {
  int32_t total = RecRepair(h);
  MemLocked<uint8_t> p(h);
  if (MemSize(h) < 2) return 0;
  RecFieldAt f = RecLocate(RecBytes(p, h), tag);
  if (f.length == 0) return 0;
  std::memmove(p.get() + f.pos, p.get() + f.pos + f.length, total - f.pos - f.length);
  RecWrite16(p.get(), static_cast<int16_t>(total - f.length));
  return 0;
}

// Makes the field {length + 4, tag, data}: in its old place when it exists, else at the end.
int16_t RecPutField(MemHandle h, int16_t tag, const void* data, int32_t length) {
  int32_t total = RecRepair(h);
  RecFieldAt f{total, 0};
  if (MemSize(h) >= 2) {
    MemLocked<uint8_t> p(h);
    f = RecLocate(RecBytes(p, h), tag);
  }
  int32_t newTotal = total - f.length + length + 4;
  if (length < 0 || newTotal > REC_MAX_LENGTH) return 1;
  if (!RecEnsureSize(h, newTotal)) return 1;
  MemLocked<uint8_t> p(h);
  if (f.length != 0 && f.length != length + 4)
    std::memmove(p.get() + f.pos + length + 4, p.get() + f.pos + f.length,
                 total - (f.pos + f.length));
  RecWrite16(p.get() + f.pos, static_cast<int16_t>(length + 4));
  RecWrite16(p.get() + f.pos + 2, tag);
  if (length > 0) std::memcpy(p.get() + f.pos + 4, data, length);
  RecWrite16(p.get(), static_cast<int16_t>(newTotal));
  return 0;
}

// A value field keeps its length and place and has only its first bytes overwritten; one too
// short to hold the value is remade at the value's own size.
int16_t RecPutValue(MemHandle h, int16_t tag, const void* value, int32_t width) {
  RecRepair(h);
  if (MemSize(h) >= 2) {
    MemLocked<uint8_t> p(h);
    RecFieldAt f = RecLocate(RecBytes(p, h), tag);
    if (f.length >= width + 4) {
      std::memcpy(p.get() + f.pos + 4, value, width);
      return 0;
    }
  }
  return RecPutField(h, tag, value, width);
}

} // namespace

int16_t RecGetLength(MemHandle rec) {
  MemLocked<uint8_t> p(rec);
  return static_cast<int16_t>(RecTrustedTotal(RecBytes(p, rec)));
}

int16_t RecClear(MemHandle rec) {
  if (MemSize(rec) < 2 && !MemRealloc(rec, 2)) return 0;
  MemLocked<uint8_t> p(rec);
  RecWrite16(p.get(), 2);
  return 0;
}

int16_t RecFindTag(std::span<const uint8_t> rec, int16_t tag, int16_t* fieldLength) {
  RecFieldWalk w(rec);
  while (w.Field()) {
    if (w.tag == tag) {
      if (fieldLength) *fieldLength = static_cast<int16_t>(w.length);
      return static_cast<int16_t>(w.pos);
    }
    w.Next();
  }
  if (fieldLength) *fieldLength = 0;
  return static_cast<int16_t>(w.total);
}

int16_t RecGetShort(MemHandle rec, int16_t tag, int16_t* value) {
  int16_t v = 0;
  RecGetBytes(rec, tag, 2, &v);
  *value = v;
  return 0;
}

int16_t RecSetShort(MemHandle rec, int16_t tag, int16_t value) {
  if (value == 0) return RecRemoveField(rec, tag);
  return RecPutValue(rec, tag, &value, 2);
}

int16_t RecGetLong(MemHandle rec, int16_t tag, int32_t* value) {
  uint32_t v = 0;
  RecGetBytes(rec, tag, 4, &v);
  if (StoreIsSwapped() == 1) v = RecByteSwap32(v);
  *value = static_cast<int32_t>(v);
  return 0;
}

int16_t RecSetLong(MemHandle rec, int16_t tag, int32_t value) {
  if (value == 0) return RecRemoveField(rec, tag);
  uint32_t v = static_cast<uint32_t>(value);
  if (StoreIsSwapped() == 1) v = RecByteSwap32(v);
  return RecPutValue(rec, tag, &v, 4);
}

int16_t RecGetString(MemHandle rec, int16_t tag, char* out, int16_t maxLength) {
  if (maxLength <= 0) maxLength = REC_MAX_LENGTH;
  int16_t n = RecGetBytes(rec, tag, maxLength, out);
  out[n] = '\0';
  return n;
}

int16_t RecSetString(MemHandle rec, int16_t tag, char* text) {
  if (!text) return RecRemoveField(rec, tag);
  StrTrimRight(text);
  size_t n = std::strlen(text); // the trim's own answer is 16-bit
  if (n == 0) return RecRemoveField(rec, tag);
  if (n > static_cast<size_t>(REC_MAX_LENGTH)) return 1;
  return RecPutField(rec, tag, text, static_cast<int32_t>(n));
}

int16_t RecGetBytes(MemHandle rec, int16_t tag, int16_t maxLength, void* out) {
  MemLocked<uint8_t> p(rec);
  RecFieldAt f = RecLocate(RecBytes(p, rec), tag);
  if (f.length == 0 || maxLength <= 0) return 0;
  int32_t n = std::min<int32_t>(f.length - 4, maxLength);
  if (out && n > 0) std::memcpy(out, p.get() + f.pos + 4, n);
  return static_cast<int16_t>(n);
}

int16_t RecSetBytes(MemHandle rec, int16_t tag, int16_t length, const void* data) {
  if (!data || length == 0) return RecRemoveField(rec, tag);
  if (length < 0) return 1;
  return RecPutField(rec, tag, data, length);
}

int16_t RecDeleteTags(MemHandle rec, int16_t lo, int16_t hi) {
  int32_t total = RecRepair(rec);
  if (MemSize(rec) < 2) return 0;
  MemLocked<uint8_t> p(rec);
  int32_t pos = 2;
  while (pos + 4 <= total) {
    int32_t length = RecRead16(p.get() + pos);
    int16_t tag = RecRead16(p.get() + pos + 2);
    if (tag >= lo && tag < hi) {
      std::memmove(p.get() + pos, p.get() + pos + length, total - pos - length);
      total -= length;
    } else {
      pos += length;
    }
  }
  RecWrite16(p.get(), static_cast<int16_t>(total));
  return 0;
}

int16_t RecNextFreeTag(MemHandle rec, int16_t lo, int16_t hi) {
  MemLocked<uint8_t> p(rec);
  int32_t current = lo;
  RecFieldWalk w(RecBytes(p, rec));
  for (; w.Field(); w.Next())
    if (w.tag >= current && w.tag <= hi) current = w.tag + 1;
  return static_cast<int16_t>(current);
}

void RecSwapTagged(std::span<uint8_t> rec, int16_t toFile) {
  if (rec.size() < 2) return;
  uint8_t* p = rec.data();
  auto native = [toFile](int16_t raw) {
    return toFile ? raw : static_cast<int16_t>(RecByteSwap16(static_cast<uint16_t>(raw)));
  };
  int32_t limit = static_cast<int32_t>(std::min<size_t>(rec.size(), REC_MAX_LENGTH));
  int32_t total = std::clamp<int32_t>(native(RecRead16(p)), 2, limit);
  int32_t pos = 2;
  while (pos + 4 <= total) {
    int32_t length = native(RecRead16(p + pos));
    if (length < 4 || pos + length > total) break;
    RecSwapAt16(p + pos);
    RecSwapAt16(p + pos + 2);
    pos += length;
  }
  // A damaged field ends the record in both orders alike.
  RecWrite16(p, static_cast<int16_t>(pos));
  if (toFile) RecSwapAt16(p);
}
