// Stand-in until the name index is built: it neither reads nor writes its blobs, so a stored
// index is kept as it is. A refresh keeps no entry but reads the person into the shared
// buffer as the real one does, so callers meet the same buffer contract.
#include "tools/name_index.h"

#include "core/call_trace.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/record_tags.h"
#include "core/tagged_record.h"

void IndexLoad() {
  TraceCall("IndexLoad");
}
int16_t IndexSave() {
  TraceCall("IndexSave");
  return 0;
}
int16_t IndexFree() {
  TraceCall("IndexFree");
  return 0;
}

int16_t IndexUpdatePerson(int32_t personId) {
  if (personId < 1 || !gPersonRec) return -1;
  if (ListReadRecord(REC_PERSON, gPersonRec, personId)) return -1;
  int16_t sex = 0;
  RecGetShort(gPersonRec, TAG_SEX, &sex);
  return sex;
}
