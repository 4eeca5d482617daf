// Stand-in until the list windows exist: no computed field has a value yet.
#include "tools/list_view_fields.h"

int32_t ListViewComputePersonField(MemHandle, int16_t, char* out) {
  out[0] = 0;
  return -1;
}

int32_t ListViewComputeFamilyField(MemHandle, int16_t, char* out) {
  out[0] = 0;
  return -1;
}
