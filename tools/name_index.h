// The person name index: loaded when a family file opens, saved when it closes, and kept up
// to date as people change.
#pragma once

#include <cstdint>

void IndexLoad();
int16_t IndexSave();
int16_t IndexFree();
// Refreshes the person's index entry after its name, sex or marriage changed, or after it was
// deleted. Reads the person into gPersonRec, so callers reload their own person afterwards.
// Answers the person's sex, or -1.
int16_t IndexUpdatePerson(int32_t personId);
