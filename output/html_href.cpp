// Link targets made from addresses that users type into address fields.
#include "output/html_writer.h"

#include <algorithm>
#include <cstring>
#include <string>

int16_t HtmlMakeHref(char* out, size_t outSize, const char* address) {
  if (outSize == 0) return 0;
  out[0] = 0;
  const char* mark = std::strpbrk(address, ":@");
  if (mark && *mark == ':') return 1;
  std::string target = (mark ? "mailto:" : "http://") + std::string(address);
  size_t n = std::min(target.size(), outSize - 1);
  std::memcpy(out, target.data(), n);
  out[n] = 0;
  return static_cast<int16_t>(n);
}
