// The person name index, loaded when a family file opens and saved when it closes.
#pragma once

#include <cstdint>

void IndexLoad();
int16_t IndexSave();
int16_t IndexFree();
