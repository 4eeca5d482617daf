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

// Entering, completing and stepping through names (the editor's surname and place fields).
// Names are at most SPEED_NAME_MAX bytes; out buffers hold SPEED_NAME_MAX + 1.
constexpr int32_t SPEED_NAME_MAX = 255;
// Enters a name (fewer than 3 characters, or a null list, change nothing) as the most recent
// one; answers its index in sorted order (0 when nothing was entered).
int16_t SpeedListAddName(MemHandle list, const char* name);
// The index of the first entry in sorted order that begins with typed (case folded), copied to
// out; -1 and an empty out when none does, typed is empty or the list is null.
int16_t SpeedListComplete(MemHandle list, const char* typed, char* out);
int16_t SpeedListCount(MemHandle list);
// The name at index in sorted order into out; answers its recency rank (0 outside the list).
int16_t SpeedListGetName(MemHandle list, char* out, int16_t index);
// The last surname (kind 4) or place (kind 5) entered; other kinds give an empty text.
void SpeedGetLastEntry(char* out, int16_t fieldKind);
void SpeedSetLastEntry(const char* text, int16_t fieldKind);
