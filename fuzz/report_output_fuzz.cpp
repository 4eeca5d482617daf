// Text from a family file on its way into a web page, and a print file read back: escaping in
// place and unbounded, attribute values, page names from a given file name, and the record
// walk. Whatever the input, no markup but the writer's own links may come out, nothing is
// written past a buffer, and every record read lies inside the data.
// Input: byte 0 picks the buffer size of the in-place escape; the rest is the text and, read
// as bytes, a print file.
#include "core/path.h"
#include "fuzz/fuzz_env.h"
#include "output/html_writer.h"
#include "output/print_file.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Expect(bool ok) {
  if (!ok) std::abort();
}

// The escaped text with the writer's own link tags taken out: no markup character may be left.
void ExpectNoMarkup(std::string html) {
  for (size_t at; (at = html.find("<A HREF=\"")) != std::string::npos;) {
    size_t end = html.find("\">", at + 9);
    Expect(end != std::string::npos);
    std::string value = html.substr(at + 9, end - at - 9);
    Expect(value.find_first_of("\"<>") == std::string::npos);
    html.erase(at, end + 2 - at);
    size_t close = html.find("</A>", at);
    Expect(close != std::string::npos);
    html.erase(close, 4);
  }
  Expect(html.find_first_of("\"<>") == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSetUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 8000) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string whole = HtmlEscapeString(text);
  ExpectNoMarkup(whole);
  Expect(HtmlAttributeText(text).find_first_of("\"<>") == std::string::npos);

  // In place, in a buffer with a guard behind it.
  size_t room = static_cast<size_t>(data[0]) * 8 + 1;
  std::vector<char> buffer(room + 16, '\x5A');
  size_t n = std::min(text.size(), room - 1);
  std::memcpy(buffer.data(), text.data(), n);
  buffer[n] = 0;
  HtmlEscapeText(buffer.data(), static_cast<int32_t>(room));
  for (size_t i = room; i < buffer.size(); ++i)
    Expect(buffer[i] == '\x5A');
  size_t length = strnlen(buffer.data(), room);
  Expect(length < room);
  ExpectNoMarkup(std::string(buffer.data(), length));
  HtmlEncodeSpaces(buffer.data(), static_cast<int32_t>(room));
  Expect(strnlen(buffer.data(), room) < room);

  // A file name from a web style or the cover page names a file inside the picture folder.
  std::string name = text.substr(0, std::min<size_t>(text.size(), 200));
  name = name.substr(0, name.find('\0'));
  char folder[PATH_FULL_MAX + 1], path[PATH_FULL_MAX + 1];
  WebMakePageName(folder, path, WEB_PAGE_PICTURE, 113, 0, name.c_str());
  std::string placed = path;
  Expect(placed.empty() ||
         (placed.rfind("IMG/", 0) == 0 && placed.find('/', 4) == std::string::npos &&
          placed != "IMG/.." && placed.find('\\') == std::string::npos));

  auto records = PrintFileReadRecords({data, size});
  for (const PrintFileRecord& r : records) {
    Expect(r.bytes.data() >= data && r.bytes.data() + r.bytes.size() <= data + size);
    for (int i = 0; i < 6; ++i)
      Expect(r.Text(8, i).size() <= r.bytes.size());
  }
  return 0;
}
