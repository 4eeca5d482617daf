// Making a family file usable as the file the user works on: creating a new one with its
// lists, opening one with all its per-file state loaded in a fixed order, and closing it
// with that state written back.
#pragma once

#include "core/path.h"

#include <cstdint>

constexpr int16_t FAMILY_DATA_VERSION = 1280;
constexpr int32_t FAMILY_MAX_PEOPLE = 16000000;

extern char gFamilyFileName[PATH_PART_MAX + 1]; // the open file's name, no folder or extension
extern PathSpec gFamilyFilePath; // the open file's full name in parts; empty when none is open

// 0, or 1 when the file cannot be created; the file is closed again afterwards.
int16_t StoreNewFamilyFile(PathSpec& spec, int16_t withDefaults);
// 0, or a message code: 26, 35, 45, 64, 81, 82 from the store, 7 for more than 16,000,000
// people, 26 when the shared record buffers cannot be made.
int16_t StoreOpenFamilyFile(PathSpec& spec);
// 1, or 0 when the settings block or the file's lists and header tables could not be written
// (a full disk): the file is closed all the same, and a list index left unsaved makes the
// next open rebuild it.
int16_t StoreCloseFamilyFile();
