// The shared record buffers that person, family and definition operations load records into.
// They exist while a family file is open; which buffer an operation leaves loaded is part of
// that operation's contract.
#pragma once

#include "platform/memory.h"

#include <cstdint>

extern MemHandle gPersonRec;  // the person being worked on (5000 bytes)
extern MemHandle gPersonRec2; // a second person (4000 bytes)
extern MemHandle gFamilyRec;  // the family (1000 bytes)
extern MemHandle gDefRec;     // a definition (1000 bytes)

// Allocates the four buffers empty; 0, or 26 (out of memory, none kept).
int16_t RecBuffersAlloc();
void RecBuffersFree();
