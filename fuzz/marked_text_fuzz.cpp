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
  int32_t n = MarkStrip(text.data());
  if (n < 0 || static_cast<size_t>(n) > before ||
      std::strlen(text.data()) != static_cast<size_t>(n))
    std::abort();
  for (int32_t i = 0; i < n; ++i)
    if (static_cast<unsigned char>(text[static_cast<size_t>(i)]) == MARK_OPEN) std::abort();
  return 0;
}
