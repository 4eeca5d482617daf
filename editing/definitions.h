// Field definitions: the default definitions of a new family file.
#pragma once

#include <cstdint>

int16_t DefCreateDefaults();
