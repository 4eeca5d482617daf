// What Edit Source asks of the report builders for its Preview tab: the endnote the source
// gives, written through the output layer's memory-text destination. Defined by
// reports/source_preview, since the report builders use the record editing floor.
#pragma once

#include "platform/memory.h"

#include <string>

// Switches the output to the memory-text destination for the dialog's life, and back to none.
void SourcePreviewBegin();
void SourcePreviewEnd();
// The endnote of a loaded source record with its free-form text, as marked text.
std::string SourcePreviewEndnote(MemHandle sourceRec, const char* memo);
