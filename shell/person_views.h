// Person views: the stored choices of what the family card shows of each person.
#pragma once

#include <cstdint>

extern int32_t gFirstViewId;

int32_t ViewGetIdAt(int16_t position); // 0 when there is no view at that position
