// Shared by the file wrappers only: the read-ahead window of positioned reads.
#pragma once

#include "core/file.h"

// Forgets what the window holds of f (before f is written or closed).
void FileDropReadAhead(FileHandle f);
// Copies the n bytes written at offset of f into what the window holds of them.
void FilePatchReadAhead(FileHandle f, uint32_t offset, const void* data, int32_t n);
