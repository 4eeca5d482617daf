// Marked text as the program reads it today: stripping the marks from any text. The marked-text
// engine that lays marks out joins this target when it is built.
#include "fuzz/fuzz_env.h"
#include "ui/marked_text.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back(0);
  size_t before = std::strlen(text.data());
  int32_t n = MarkStrip(text.data(), static_cast<int32_t>(before));
  if (n < 0 || static_cast<size_t>(n) > before) std::abort();
  text[static_cast<size_t>(n)] = 0; // the caller ends the string
  if (std::strlen(text.data()) != static_cast<size_t>(n)) std::abort();
  // Stripping again finds nothing left to take but what stays unmatched.
  int32_t again = MarkStrip(text.data(), n);
  if (again < 0 || again > n) std::abort();
  return 0;
}
