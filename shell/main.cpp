// The program's entry point. Until the application shell exists it reports what was built.
#include <cstdio>

int main(int argc, char** argv) {
  std::printf("Kinweave: the family file store and platform layer are built; the application "
              "window is not yet part of this build.\n");
  if (argc > 1) std::printf("Family file given: %s\n", argv[1]);
  return 0;
}
