// The leak checker of sanitizer builds: fontconfig keeps a few bytes of its configuration
// parse unreachable for the life of the process; that is the library's, not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
