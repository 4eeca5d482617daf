// Speed names: the lists of places and surnames offered while typing, kept as blobs 0x1004
// (places) and 0x1005 (surnames), loaded and saved with the family file. A list is one
// block: i32 total bytes, i16 capacity, i16 count, then the names. Defined by
// editing/speed_names.
#pragma once

#include "platform/memory.h"

#include <cstdint>

constexpr int16_t BLOB_SPEED_PLACES = 0x1004;
constexpr int16_t BLOB_SPEED_SURNAMES = 0x1005;

extern MemHandle gSpeedPlaces;
extern MemHandle gSpeedSurnames;

MemHandle SpeedListCreate();
// Replaces the list by the stored blob when one exists; answers the list to keep.
MemHandle SpeedListLoad(MemHandle list, int16_t blobType);
int16_t SpeedListSave(MemHandle list, int16_t blobType);
void SpeedListFree(MemHandle list);
