// The shared scratch buffers.
#include "core/scratch.h"

char gStringBuf[SCRATCH_STRING_SIZE];
char gTextBuf[SCRATCH_TEXT_SIZE];
