// Bounds-checked reader of the binary resource forms.
#include "platform/res_reader.h"

#include "platform/os_file.h"

uint8_t ResReader::U8() {
  if (failed_ || data_.size() - pos_ < 1) {
    failed_ = true;
    return 0;
  }
  return data_[pos_++];
}

uint16_t ResReader::U16() {
  if (failed_ || data_.size() - pos_ < 2) {
    failed_ = true;
    return 0;
  }
  uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return v;
}

uint32_t ResReader::U32() {
  uint32_t lo = U16();
  uint32_t hi = U16();
  return lo | (hi << 16);
}

void ResReader::Align4() {
  size_t next = (pos_ + 3) & ~static_cast<size_t>(3);
  pos_ = next < data_.size() ? next : data_.size();
}

std::string ResReader::Text() {
  // Surrogate pairs cannot map to Windows-1252; each half becomes '?' through the
  // converter, which is what an unmappable character becomes everywhere else.
  std::string utf8;
  for (;;) {
    uint16_t u = U16();
    if (failed_ || u == 0) break;
    OsAppendUtf8(utf8, u >= 0xD800 && u < 0xE000 ? U'?' : char32_t(u));
  }
  return OsFromUtf8(utf8);
}

ResNameOrId ResReader::NameOrId() {
  ResNameOrId r;
  size_t start = pos_;
  uint16_t first = U16();
  if (failed_ || first == 0) return r;
  if (first == 0xFFFF) {
    r.isOrdinal = true;
    r.ordinal = U16();
    return r;
  }
  pos_ = start;
  r.text = Text();
  return r;
}

std::span<const uint8_t> ResReader::Bytes(size_t n) {
  if (failed_ || data_.size() - pos_ < n) {
    failed_ = true;
    return {};
  }
  auto s = data_.subspan(pos_, n);
  pos_ += n;
  return s;
}
