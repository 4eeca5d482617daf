// Link targets made from addresses that users type into address fields. Only web, file-transfer
// and mail addresses become links: anything else with a scheme ("javascript:", "file:") is
// no link at all and is written as text.
#include "output/html_writer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool LinkSchemeAllowed(std::string_view scheme) {
  std::string lower(scheme);
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "http" || lower == "https" || lower == "ftp" || lower == "mailto";
}

} // namespace

int16_t HtmlMakeHref(char* out, size_t outSize, const char* address) {
  if (outSize == 0) return 0;
  out[0] = 0;
  if (!address) return 0;
  const char* mark = std::strpbrk(address, ":@");
  std::string target;
  if (mark && *mark == ':') {
    std::string_view scheme(address, static_cast<size_t>(mark - address));
    if (LinkSchemeAllowed(scheme)) return 1;
    // A host with a port ("www.example.org:8080") is a web address; any other scheme is refused.
    if (scheme.find('.') == std::string_view::npos) return 0;
    target = "http://" + std::string(address);
  } else {
    target = (mark ? "mailto:" : "http://") + std::string(address);
  }
  size_t n = std::min(target.size(), outSize - 1);
  std::memcpy(out, target.data(), n);
  out[n] = 0;
  return static_cast<int16_t>(n);
}
