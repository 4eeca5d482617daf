#include "fuzz/fuzz_env.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

const std::string& FuzzSetUp() {
  static const std::string folder = [] {
    // Family files are flushed on every write; a memory file system keeps that cheap.
    std::error_code ec;
    std::filesystem::path root = std::filesystem::is_directory("/dev/shm", ec)
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    std::string base = (root / "kinweave-fuzz-XXXXXX").string();
    if (!mkdtemp(base.data())) std::abort();
    std::filesystem::create_directories(base + "/windows");
    std::filesystem::create_directories(base + "/home");
    setenv("KW_WINDIR", (base + "/windows").c_str(), 1);
    setenv("HOME", (base + "/home").c_str(), 1);
    setenv("KW_BACKEND", "headless", 1);
    // The folder goes when the run ends, also after a crash report has been written.
    static std::string keep = base;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(keep, ec);
    });
    return base;
  }();
  return folder;
}

// fontconfig keeps a few bytes of its configuration parse unreachable for the life of the
// process; that is the library's, not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
