/*
 * Names go in first, then Create, then Place once the caller has closed the handle; until Place
 * succeeds, the destructor deletes what temp_ names.
 */
#include "exchange/pending_file.h"

#include <unistd.h>
#include <utility>

PendingFile::~PendingFile() {
  if (!placed_ && !temp_.empty() && OsPathExists(temp_)) OsFileDelete(temp_);
}

void PendingFile::Name(std::string target, std::string temp) {
  target_ = std::move(target);
  temp_ = std::move(temp);
}

void PendingFile::NameBeside(std::string target) {
  // The process number keeps two running copies that export to one target out of each other's
  // temporary file.
  std::string temp = target + ".part" + std::to_string(getpid());
  Name(std::move(target), std::move(temp));
}

OsFile PendingFile::Create() {
  OsFile f = OsFileOpen(temp_, OS_ACCESS_WRITE, OS_SHARE_NONE, OS_CREATE_ALWAYS);
  if (f == OS_FILE_INVALID) temp_.clear(); // nothing was made: nothing to remove
  return f;
}

bool PendingFile::Place() {
  placed_ = OsFileRename(temp_, target_);
  return placed_;
}
