// The person name index, as far as record changes reach it.
#pragma once

#include <cstdint>

// Refreshes the person's index entry after its name, sex or marriage changed, or after it was
// deleted. Reads the person into gPersonRec, so callers reload their own person afterwards.
// Answers the person's sex, or -1.
int16_t IndexUpdatePerson(int32_t personId);
