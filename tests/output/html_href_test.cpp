#include "output/html_writer.h"

#include <gtest/gtest.h>

TEST(HtmlHref, TheFirstColonOrAtDecides) {
  struct Case {
    const char* address;
    int16_t result;
    const char* out;
  } cases[] = {
      {"ann@example.org", 22, "mailto:ann@example.org"},
      {"www.example.org", 22, "http://www.example.org"},
      {"http://example.org", 1, ""},
      {"HTTPS://example.org", 1, ""},
      {"ftp://files.example.org", 1, ""},
      {"mailto:ann@example.org", 1, ""}, // ':' before '@'
      {"ann@host:8080", 20, "mailto:ann@host:8080"},
      {"www.example.org:8080/a", 29, "http://www.example.org:8080/a"},
      // Any other scheme makes no link.
      {"javascript:alert(1)", 0, ""},
      {"JavaScript:alert('a@b')", 0, ""},
      {"data:text/html,x", 0, ""},
      {"file:///etc/passwd", 0, ""},
      {"C:\\Users\\ann", 0, ""},
  };
  for (const Case& c : cases) {
    char out[64] = "old";
    EXPECT_EQ(HtmlMakeHref(out, sizeof out, c.address), c.result) << c.address;
    EXPECT_STREQ(out, c.out) << c.address;
  }
  char small[10];
  // Ten bytes hold nine characters and the ending zero, and the result counts what was written,
  // not the full length.
  EXPECT_EQ(HtmlMakeHref(small, sizeof small, "example.org"), 9);
  EXPECT_STREQ(small, "http://ex");
}
