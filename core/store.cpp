// Block store (first piece: the current-file queries).
#include "core/store.h"

int16_t StoreIsOpen() {
  return 0;
}
int16_t StoreIsSwapped() {
  return 0;
}
