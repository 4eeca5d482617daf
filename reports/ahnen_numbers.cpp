// Ahnentafel numbers: 32 decimal digits packed two to a byte, with the few operations the
// numbering needs (doubling, adding one, comparing, writing out).
#include "reports/ahnentafel.h"

#include <cassert>
#include <cstring>

namespace {

bool InRange(int16_t i) {
  return i >= 0 && i < BCD_DIGITS;
}

} // namespace

int16_t BcdGetDigit(const AhnenNumber& number, int16_t i) {
  if (!InRange(i)) return 0;
  const uint8_t b = number.bytes[i / 2];
  return static_cast<int16_t>(i % 2 ? b >> 4 : b & 0x0F);
}

void BcdSetDigit(AhnenNumber& number, int16_t i, int16_t digit) {
  if (!InRange(i)) return;
  if (digit > 9) digit = 9;
  if (digit < 0) digit = 0;
  uint8_t& b = number.bytes[i / 2];
  b = i % 2 ? static_cast<uint8_t>((b & 0x0F) | (digit << 4))
            : static_cast<uint8_t>((b & 0xF0) | digit);
}

void BcdSet(AhnenNumber& number, uint16_t value) {
  std::memset(number.bytes, 0, sizeof number.bytes);
  BcdAdd(number, value);
}

uint32_t BcdAdd(AhnenNumber& number, uint16_t value) {
  uint32_t carry = value;
  for (int16_t i = 0; carry != 0 && i < BCD_DIGITS; ++i) {
    carry += static_cast<uint32_t>(BcdGetDigit(number, i));
    BcdSetDigit(number, i, static_cast<int16_t>(carry % 10));
    carry /= 10;
  }
  return carry;
}

uint64_t BcdMultiply(AhnenNumber& number, uint32_t factor) {
  uint64_t carry = 0;
  for (int16_t i = 0; i < BCD_DIGITS; ++i) {
    carry += static_cast<uint64_t>(factor) * static_cast<uint64_t>(BcdGetDigit(number, i));
    BcdSetDigit(number, i, static_cast<int16_t>(carry % 10));
    carry /= 10;
  }
  return carry;
}

void BcdCopy(AhnenNumber& to, const AhnenNumber& from) {
  std::memcpy(to.bytes, from.bytes, sizeof to.bytes);
}

int16_t BcdCompare(const AhnenNumber& a, const AhnenNumber& b) {
  for (int16_t i = BCD_DIGITS - 1; i >= 0; --i) {
    const int16_t d = static_cast<int16_t>(BcdGetDigit(a, i) - BcdGetDigit(b, i));
    if (d != 0) return d;
  }
  return 0;
}

int16_t BcdIsNonZero(const AhnenNumber& number) {
  for (uint8_t b : number.bytes)
    if (b) return 1;
  return 0;
}

int16_t BcdToText(const AhnenNumber& number, char* text) {
  int16_t top = BCD_DIGITS - 1;
  while (top > 0 && BcdGetDigit(number, top) == 0)
    --top;
  int16_t n = 0;
  for (int16_t i = top; i >= 0; --i)
    text[n++] = static_cast<char>('0' + BcdGetDigit(number, i));
  text[n] = '\0';
  assert(n < BCD_TEXT_SIZE);
  return n;
}
