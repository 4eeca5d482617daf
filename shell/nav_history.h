// Navigation histories: the family history, the Recalls (stored as blob 0x1003) and the
// Overview history; they live from a family file's open to its close.
#pragma once

#include <cstdint>

void NavCreateHistories();
void NavFreeHistories();
void NavPushFamily(int32_t familyId);
int16_t NavLoadRecalls(); // 1 when stored data was rejected
void NavSaveRecalls();
