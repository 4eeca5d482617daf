// Test entry: every test runs with the Windows folder and the program folder redirected to a
// fresh temporary folder, so no test touches the user's own settings.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::string base = (std::filesystem::temp_directory_path() / "kinweave-test-XXXXXX").string();
  if (!mkdtemp(base.data())) return 2;
  std::filesystem::create_directories(base + "/windows");
  std::filesystem::create_directories(base + "/home");
  setenv("KW_WINDIR", (base + "/windows").c_str(), 1);
  setenv("HOME", (base + "/home").c_str(), 1);
  setenv("KW_TEST_TMP", base.c_str(), 1);
  if (!getenv("KW_BACKEND")) setenv("KW_BACKEND", "headless", 1);
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(base, ec);
  return rc;
}
