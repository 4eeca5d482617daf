// Stand-in for the name index until it exists: it keeps no entries, but reads the person
// into the shared buffer as the real refresh does, so callers meet the same buffer contract.
#include "tools/name_index.h"

#include "core/list.h"
#include "core/record_buffers.h"
#include "core/record_tags.h"
#include "core/tagged_record.h"

int16_t IndexUpdatePerson(int32_t personId) {
  if (personId < 1 || !gPersonRec) return -1;
  if (ListReadRecord(REC_PERSON, gPersonRec, personId)) return -1;
  int16_t sex = 0;
  RecGetShort(gPersonRec, TAG_SEX, &sex);
  return sex;
}
