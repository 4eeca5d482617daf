// Under a real X server: an accented name copied in another program pastes into a formatted-
// text field exactly, and one copied from the field reaches the other program as UTF-8.
#include "ftext_fixture.h"

#include "tests/platform/x11_other_client.h"

#include <cstdlib>
#include <cstring>

namespace {

bool OnX11() {
  const char* backend = std::getenv("KW_BACKEND");
  const char* display = std::getenv("DISPLAY");
  return backend && std::strcmp(backend, "x11") == 0 && display && *display &&
         !WinBackendIsHeadless();
}

class X11SmokeFtext : public FtextDialog {};

TEST_F(X11SmokeFtext, AnAccentedNamePastedFromAnotherClientComesBackExact) {
  if (!OnX11()) GTEST_SKIP() << "needs KW_BACKEND=x11 and a display";
  Open({{"FTEXT_EDIT", 100, "\xB0L100", 8, 8, 200, 14},
        {"FTEXT_EDIT", 101, "\xB0L100", 8, 26, 200, 14}});
  {
    X11OtherClient other;
    ASSERT_TRUE(other.Connected());
    other.Offer("Zo\xC3\xAB Bront\xC3\xAB \xE2\x80\x93 G\xC3\xA9rard");
    Focus(100);
    Keys("{C-V}");
    EXPECT_EQ(Text(100), "Zo\xEB Bront\xEB \x96 G\xE9rard");
  }
  // And back out: the field's copy reaches another client as UTF-8.
  Keys("{C-A}{C-C}");
  X11OtherClient reader;
  ASSERT_TRUE(reader.Connected());
  EXPECT_EQ(reader.AskUtf8(), "Zo\xC3\xAB Bront\xC3\xAB \xE2\x80\x93 G\xC3\xA9rard");
}

} // namespace
