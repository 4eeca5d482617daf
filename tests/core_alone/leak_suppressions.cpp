// The leak checker of sanitizer builds, for the core-only tests as for the others: fontconfig
// keeps a few bytes of its configuration parse unreachable for the life of the process (the
// text fitting tests measure through it); that is the library's, not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
