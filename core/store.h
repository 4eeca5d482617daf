// The family file block store: the only code that reads or writes a family file's bytes.
#pragma once

#include <cstdint>

// Non-zero while a family file is current; 1 when the current file is in the other byte order.
int16_t StoreIsOpen();
int16_t StoreIsSwapped();
