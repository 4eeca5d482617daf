// A file written under a temporary name beside the one it becomes, renamed over it only once it
// is whole: a crash, a full disk or a cancel leaves whatever the destination held before, and
// what is left under the temporary name is removed on the way out.
#pragma once

#include "platform/os_file.h"

#include <string>

class PendingFile {
public:
  PendingFile() = default;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile();

  // Names the two files; nothing is made yet. An empty temp means nothing to remove.
  void Name(std::string target, std::string temp);
  // The exports' temporary name: the target's own with ".part" and the process number.
  void NameBeside(std::string target);
  const std::string& Temp() const { return temp_; }
  const std::string& Target() const { return target_; }
  // The temporary file made for writing alone, or OS_FILE_INVALID (and nothing to remove).
  OsFile Create();
  // The finished temporary file renamed over the target.
  bool Place();

private:
  std::string target_, temp_;
  bool placed_ = false;
};
