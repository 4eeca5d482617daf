// The name index as the record model reaches it: loaded and saved with the family file, and
// told when a person's name, sex or marriages change. Defined by tools/name_index*.
#pragma once

#include <cstdint>

void IndexLoad();
// 0, or 1 when the index could not be written (the stored copy is then dropped, so the
// next open rebuilds it).
int16_t IndexSave();
int16_t IndexFree();

// Re-indexes one person after its name, sex or marriage changed or it was deleted; reads it
// into gPersonRec. Answers the sex, -1 when memory ran out, 0 without an index or for an id
// below 1.
int16_t IndexUpdatePerson(int32_t personId);
