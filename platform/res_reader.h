// Bounds-checked reading of the binary resource forms (dialog templates, menus,
// accelerators). Shared by the res_* parsers only. A read past the end sets the failed
// flag and answers zero, so a damaged resource is refused, never read beyond.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// A field that holds either a 16-bit ordinal or a text (class, menu, title of a template).
struct ResNameOrId {
  bool isOrdinal = false;
  uint16_t ordinal = 0;
  std::string text; // Windows-1252
  bool Empty() const { return !isOrdinal && text.empty(); }
};

class ResReader {
public:
  explicit ResReader(std::span<const uint8_t> data) : data_(data) {}

  bool Failed() const { return failed_; }
  bool AtEnd() const { return pos_ >= data_.size(); }
  size_t Pos() const { return pos_; }

  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  int16_t I16() { return static_cast<int16_t>(U16()); }
  // Skips to the next multiple of 4 (measured from the start of the data); running out of
  // data here is not an error, the template may end right after its last item.
  void Align4();
  // A zero-terminated UTF-16 text, converted to Windows-1252.
  std::string Text();
  // 0x0000 nothing, 0xFFFF then an ordinal, else a zero-terminated text.
  ResNameOrId NameOrId();
  // n raw bytes; empty and failed when fewer remain.
  std::span<const uint8_t> Bytes(size_t n);

private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool failed_ = false;
};
