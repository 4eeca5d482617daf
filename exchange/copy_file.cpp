// Save a Copy: the target's checks, the temporary file beside it, and the exact copy of the
// open file's bytes.
#include "exchange/copy_file.h"
#include "exchange/copy_file_internal.h"

#include "core/services/messages.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "output/report_job.h"
#include "output/shared_numbers.h"
#include "platform/os_file.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int64_t kCopySpareBytes = 1000; // free space wanted beyond the open file's size
constexpr int64_t kCloneBytes = 60000;    // free space wanted for a clone
constexpr int32_t kCopyChunk = 1 << 16;

// The file a symbolic link names (the copy replaces that file and the link stays), else the
// path as it is (also for a link that names nothing yet).
std::string ThroughLink(const std::string& path) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
  fs::path real = fs::canonical(path, ec);
  return ec ? path : real.string();
}

// The target names the file that is open (or source): writing there would destroy it.
bool NamesOpenFile(const std::string& path, const PathSpec* source) {
  if (gFileCtx && gFileCtx->file != FILE_INVALID && OsFileIsPath(gFileCtx->file, path)) return true;
  if (!source) return false;
  PathSpec s = *source;
  std::error_code ec;
  return fs::equivalent(fs::path(PathGetFullName(s)), fs::path(path), ec) && !ec;
}

// The open file's bytes as they are on disk after its lists and tables were saved and
// flushed, written under the temporary name and flushed.
int16_t CopyExact(PathSpec& target, PathSpec& source) {
  CopyTarget place;
  if (int16_t rc = place.Prepare(target, &source)) return rc;
  if (StoreSaveAll() != 0) return CopyWriteFailure();
  OsFile out = OsFileOpen(place.Temp(), OS_ACCESS_RW, OS_SHARE_NONE, OS_CREATE_ALWAYS);
  if (out == OS_FILE_INVALID) return MSG_COPY_NOT_CREATED;
  std::vector<uint8_t> chunk(kCopyChunk);
  int16_t rc = 0;
  for (int64_t at = 0;;) {
    int32_t got = OsFileReadAt(gFileCtx->file, at, chunk.data(), kCopyChunk);
    if (got == 0) break;
    if (got < 0 || OsFileWrite(out, chunk.data(), got) != got) {
      rc = got < 0 ? MSG_COPY_NOT_WRITTEN : CopyWriteFailure();
      break;
    }
    at += got;
  }
  if (rc == 0 && !OsFileFlush(out)) rc = CopyWriteFailure();
  OsFileClose(out);
  return rc ? rc : place.Place();
}

// The free space a copy needs in the target's folder; message 36 is shown when it is not
// there. The minimum the output layer keeps for reports is left as it was.
bool EnoughSpace(PathSpec& target, int64_t bytes) {
  int64_t reports = gOutMinFree;
  bool enough = OutCheckDiskSpace(&target, bytes) == 0;
  gOutMinFree = reports;
  return enough;
}

// The settings block reaches the open file before it is copied. A block stored already as it
// is in memory is not written again, so copying a file that has not changed since leaves it
// byte for byte as it was (every rewrite stamps the record anew).
int16_t SaveSettingsIfChanged() {
  std::array<uint8_t, FS_SIZE> stored;
  int32_t size = 0;
  bool same = StoreGetBlobSize(BLOB_SETTINGS, size) == 0 && size == FS_SIZE &&
              StoreGetBlob(BLOB_SETTINGS, stored.data(), FS_SIZE) == 0 &&
              std::memcmp(stored.data(), gFileSettings, FS_OFF_CHECKSUM) == 0 &&
              std::memcmp(stored.data() + FS_OFF_CHECKSUM + 2, gFileSettings + FS_OFF_CHECKSUM + 2,
                          FS_SIZE - FS_OFF_CHECKSUM - 2) == 0;
  if (same) {
    int16_t checksum = 0;
    std::memcpy(&checksum, stored.data() + FS_OFF_CHECKSUM, 2);
    same = checksum == StoreSettingsChecksum();
  }
  return same ? 0 : StoreSaveSettings();
}

} // namespace

int16_t CopyTarget::Prepare(PathSpec& target, const PathSpec* source) {
  std::string final = ThroughLink(PathGetFullName(target));
  if (NamesOpenFile(final, source)) return MSG_COPY_IS_OPEN_FILE;
  // A short name of our own, so that it fits the folder whatever the target's name is; the
  // leading dot keeps it out of the file dialogs.
  std::string folder = fs::path(final).parent_path().string();
  std::string temp =
      (folder.empty() ? "" : folder + "/") + ".kwcopy" + std::to_string(getpid()) + ".part";
  if (PathSplit(tempSpec_, temp.c_str()) != 0) return MSG_COPY_NOT_CREATED;
  out_.Name(std::move(final), std::move(temp));
  return 0;
}

int16_t CopyTarget::Place() {
  // A file replaced keeps who may read it: a private family file stays private.
  std::error_code ec;
  fs::file_status was = fs::status(out_.Target(), ec);
  if (!ec && fs::is_regular_file(was)) fs::permissions(out_.Temp(), was.permissions(), ec);
  return out_.Place() ? 0 : MSG_COPY_NOT_CREATED;
}

int16_t CopyWriteFailure() {
  return OsLastError() == OS_ERR_DISK_FULL ? MSG_DISK_FULL : MSG_COPY_NOT_WRITTEN;
}

int16_t CopyFileSaveCopy(PathSpec& target, PathSpec& source, int16_t kind) {
  if (!StoreIsOpen()) return 1;
  int16_t rc = 0;
  {
    CopyTarget check; // refused before anything is written, the open file included
    rc = check.Prepare(target, &source);
  }
  if (rc == 0 && SaveSettingsIfChanged() != 0 && kind == COPY_KIND_EXACT) rc = CopyWriteFailure();
  if (rc == 0) {
    int64_t size = StoreGetFileSize();
    switch (kind) {
    case COPY_KIND_EXACT:
      if (EnoughSpace(target, size + kCopySpareBytes)) rc = CopyExact(target, source);
      break;
    case COPY_KIND_COMPACT:
      if (EnoughSpace(target, size + kCopySpareBytes)) rc = CopyFileCompact(target);
      break;
    case COPY_KIND_CLONE:
      if (EnoughSpace(target, kCloneBytes)) rc = CopyFileClone(target);
      break;
    default: break;
    }
  }
  if (rc != 0) MsgBoxShow(rc, 0);
  return 1;
}
