// The store's shared state and the queries on the current family file.
#include "core/store.h"

MemHandle gFamilyFile = 0;
FamilyFileCtx* gFileCtx = nullptr;
int16_t gWriteThrough = 1;
int16_t gFileGrew = 0;

int16_t StoreIsOpen() {
  return gFamilyFile != 0 && gFileCtx ? 1 : 0;
}

int16_t StoreIsSwapped() {
  return gFileCtx && gFileCtx->swapped ? 1 : 0;
}
