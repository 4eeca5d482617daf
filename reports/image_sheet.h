// The information sheet of one linked picture (an image item of media/image_items.h).
#pragma once

#include "platform/memory.h"

#include <cstdint>

// Prints the item's information sheet; the output layer's follow-up code (0: nothing printed).
int16_t ImagesPrintInfo(MemHandle item);
