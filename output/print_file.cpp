// Not built yet: the printer and preview destinations are refused at open, so nothing reaches
// these writers; they write nothing.
#include "output/print_file.h"

bool PrintFileReady() {
  return false;
}

void PrintFileWriteHeader() {}
void PrintFileWriteSetup() {}
void PrintFileWriteTitle(int16_t, int16_t, int16_t, const char*, const char*, const char*) {}
void PrintFileWriteFont(int16_t, int16_t) {}
void PrintFileWriteStyle(int16_t, int16_t) {}
void PrintFileWriteColor(int16_t) {}
void PrintFileWriteCode(int16_t) {}
void PrintFileWriteText(const char*, int16_t) {}
void PrintFileWriteHeading(const char*, int16_t) {}
void PrintFileSetRuleFlag(int16_t) {}
