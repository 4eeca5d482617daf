// Shared by the file wrappers only: the read-ahead window of positioned reads.
#pragma once

#include "core/file.h"

// Forgets what the window holds of f (before f is written or closed).
void FileDropReadAhead(FileHandle f);
