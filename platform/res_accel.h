// Accelerator tables: the binary ACCELERATORS form, entries of {flags, key, command}.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

enum ResAccelFlag : uint16_t {
  RES_ACCEL_VIRTKEY = 0x01,
  RES_ACCEL_NOINVERT = 0x02,
  RES_ACCEL_SHIFT = 0x04,
  RES_ACCEL_CONTROL = 0x08,
  RES_ACCEL_ALT = 0x10,
  RES_ACCEL_END = 0x80,
};

struct ResAccel {
  uint16_t flags = 0; // without RES_ACCEL_END
  uint16_t key = 0;   // a virtual key with RES_ACCEL_VIRTKEY, else a character code
  uint16_t command = 0;
};

// Parses a table; false for a damaged one (no end flag before the data ends).
bool ResParseAccelerators(std::span<const uint8_t> data, std::vector<ResAccel>& out);
bool ResLoadAccelerators(uint16_t id, std::vector<ResAccel>& out);
