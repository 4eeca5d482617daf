// File > Save a Copy: the open family file written under another name as an exact copy of its
// bytes, a compact copy of its records without the free space, or a clone that keeps the
// settings, definitions, layouts and saved searches but no people, families or sources.
//
// A copy is built under a temporary name in the target's folder, flushed to the disk and only
// then renamed over the target, so a copy cut short (a full disk, a kill) never leaves a
// half-written file under the target's name, and the open file is never written over: a
// target that names it (another spelling, "..", a symbolic or a hard link) is refused. The
// open file stays current throughout, and its settings in memory are left as they were.
#pragma once

#include "core/path.h"

#include <cstdint>

// The kinds, as the save dialog's Type box answers them.
constexpr int16_t COPY_KIND_EXACT = 1;
constexpr int16_t COPY_KIND_COMPACT = 11;
constexpr int16_t COPY_KIND_CLONE = 12;

// Message codes of the ways a copy fails (message 36 is a full disk).
constexpr int16_t MSG_COPY_IS_OPEN_FILE = 2680;
constexpr int16_t MSG_COPY_NOT_CREATED = 2681;
constexpr int16_t MSG_COPY_NOT_WRITTEN = 2682;

// Writes the copy of the open file source at target and tells the user when it failed; 1.
int16_t CopyFileSaveCopy(PathSpec& target, PathSpec& source, int16_t kind);
// The compact copy and the clone of the current family file at target: 0, or the message code
// of what went wrong (MSG_COPY_IS_OPEN_FILE, MSG_COPY_NOT_CREATED, MSG_COPY_NOT_WRITTEN, 36),
// not yet shown. The target is then as it was.
int16_t CopyFileCompact(PathSpec& target);
int16_t CopyFileClone(PathSpec& target);
