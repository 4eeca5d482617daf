// Placeholders until the sheet writers land.
#include "reports/sheet_writer.h"

int16_t SheetWritePerson(int32_t, int16_t) {
  return 0;
}

int16_t SheetWriteFamily(int32_t) {
  return 0;
}

int16_t SheetQueueNote(int32_t, int16_t, int16_t, int16_t) {
  return 0;
}
