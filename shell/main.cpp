// The program's entry point. Until the application shell exists it reports what was built.
#include <cstdio>

int main(int argc, char** argv) {
  std::printf("Kinweave: this build holds the family file and record model, the platform layer "
              "(windows, drawing, dialogs, clipboard), the toolkit's message and progress dialogs, "
              "the report output layer (text and RTF) and the name index; the application window "
              "is not yet part of it.\n");
  if (argc > 1) std::printf("Family file given: %s\n", argv[1]);
  return 0;
}
