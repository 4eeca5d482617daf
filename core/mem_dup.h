// Copies of movable blocks.
#pragma once

#include "platform/memory.h"

#include <cstdint>

// A new zero-filled block holding the first bytes bytes of h (0: the whole block); when bytes
// is more than the block holds, the rest of the copy stays zero. 0 for a null handle or when
// memory runs out.
MemHandle MemDupHandle(MemHandle h, int32_t bytes);
