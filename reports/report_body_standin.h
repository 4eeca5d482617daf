// Stand-in for the report body helpers until they are built: a source's endnote is its
// number and title on one line.
#pragma once

#include "platform/memory.h"

#include <cstdint>

void ReportWriteSourceEndnote(int32_t number, MemHandle sourceRec, const char* text,
                              const char* detail);
