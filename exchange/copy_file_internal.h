// Shared by the Save a Copy files: where a copy is written and how a failed write is told.
#pragma once

#include "core/path.h"
#include "exchange/pending_file.h"

#include <cstdint>
#include <string>

// The place of one copy: the target (through a symbolic link, the file it names, so the link
// stays) and a temporary name in the same folder that the copy is written under. Whatever is
// left under the temporary name is removed unless the copy was put in place.
class CopyTarget {
public:
  CopyTarget() = default;
  CopyTarget(const CopyTarget&) = delete;
  CopyTarget& operator=(const CopyTarget&) = delete;

  // 0, or MSG_COPY_IS_OPEN_FILE when the target names the current family file (or source,
  // when given), or MSG_COPY_NOT_CREATED when no temporary name fits the folder.
  int16_t Prepare(PathSpec& target, const PathSpec* source = nullptr);
  PathSpec& TempSpec() { return tempSpec_; }
  const std::string& Temp() const { return out_.Temp(); }
  // The finished temporary file renamed over the target: 0 or MSG_COPY_NOT_CREATED.
  int16_t Place();

private:
  PendingFile out_;
  PathSpec tempSpec_;
};

// The message code for a write that failed just now: 36 when the disk is full, else
// MSG_COPY_NOT_WRITTEN.
int16_t CopyWriteFailure();
