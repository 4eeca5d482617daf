// The shared record buffers: allocated empty together, freed together.
#include "core/record_buffers.h"
#include "core/shared_numbers.h"

#include <initializer_list>

// These globals hold four record handles that are valid together or zero together. RecBuffersAlloc
// first frees what is held, so a repeated call leaks nothing, and a single failed allocation
// releases the others.
MemHandle gPersonRec = 0;
MemHandle gPersonRec2 = 0;
MemHandle gFamilyRec = 0;
MemHandle gDefRec = 0;

namespace {

constexpr uint32_t PERSON_BUF_SIZE = 5000;
constexpr uint32_t PERSON2_BUF_SIZE = 4000;
constexpr uint32_t FAMILY_BUF_SIZE = 1000;
constexpr uint32_t DEF_BUF_SIZE = 1000;

MemHandle NewEmptyRecord(uint32_t bytes) {
  MemHandle h = MemAlloc(bytes);
  if (h) {
    MemLocked<int16_t> p(h);
    p[0] = 2; // an empty record is its own 2-byte length
  }
  return h;
}

} // namespace

int16_t RecBuffersAlloc() {
  RecBuffersFree();
  gPersonRec = NewEmptyRecord(PERSON_BUF_SIZE);
  gPersonRec2 = NewEmptyRecord(PERSON2_BUF_SIZE);
  gFamilyRec = NewEmptyRecord(FAMILY_BUF_SIZE);
  gDefRec = NewEmptyRecord(DEF_BUF_SIZE);
  if (!gPersonRec || !gPersonRec2 || !gFamilyRec || !gDefRec) {
    RecBuffersFree();
    return MSG_NO_MEMORY;
  }
  return 0;
}

void RecBuffersFree() {
  // The loop takes the addresses of the globals so that each handle is zeroed after its free,
  // which makes a second call harmless.
  for (MemHandle* h : {&gPersonRec, &gPersonRec2, &gFamilyRec, &gDefRec}) {
    if (*h) MemFree(*h);
    *h = 0;
  }
}
