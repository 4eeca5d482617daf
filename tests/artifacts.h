// Where tests save the pictures they draw (PNGs of dialogs, charts and pages) for a person to
// look at: the folder KW_ARTIFACTS names when it is set, created if need be; otherwise a
// fallback that differs by test, so each helper below names its own.
#pragma once

#include "tests/test_util.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

// KW_ARTIFACTS, or the folder the tests run in.
inline std::string Artifacts() {
  const char* a = std::getenv("KW_ARTIFACTS");
  std::string folder = a ? a : ".";
  std::filesystem::create_directories(folder);
  return folder;
}

// KW_ARTIFACTS, or this test's own folder. That folder is emptied by the call (it is
// TestFolder()), so a test asks for it before it writes anything there it still needs.
inline std::string ArtifactsOrTestFolder() {
  const char* a = std::getenv("KW_ARTIFACTS");
  if (!a) return TestFolder();
  std::filesystem::create_directories(a);
  return a;
}

// KW_ARTIFACTS, or the folder `sub` under the run's temporary folder: unlike TestFolder(),
// it outlasts the test and no later TestFolder() call empties it.
inline std::string ArtifactsOrTestTmp(std::string_view sub) {
  const char* a = std::getenv("KW_ARTIFACTS");
  std::string folder = a ? a : std::string(std::getenv("KW_TEST_TMP")) + "/" + std::string(sub);
  std::filesystem::create_directories(folder);
  return folder;
}
