// Files over POSIX. Share modes: each open takes shared locks, on bytes far beyond any real
// data, for what it does (read, write) and for what it refuses to others (deny read, deny
// write); an open then tests the bytes that would conflict. Open-file-description locks are
// used so that two opens inside one process conflict just as two processes do.
#include "platform/os_file.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <map>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

OsError gOsError = OS_ERR_NONE;
int64_t gOsDiskFullAfter = -1;
OsFileCallCounts gOsCallCounts;

constexpr off_t kShareLockBase = 0x7FFFFFFF00000000LL;
enum ShareByte { SB_HAS_READ, SB_HAS_WRITE, SB_DENY_READ, SB_DENY_WRITE };

OsError OsErrorFromErrno(int e) {
  switch (e) {
  case ENOENT: return OS_ERR_NOT_FOUND;
  case ENOTDIR: return OS_ERR_PATH_NOT_FOUND;
  case EACCES:
  case EPERM:
  case EROFS: return OS_ERR_ACCESS;
  case EEXIST: return OS_ERR_EXISTS;
  case ENOSPC:
  case EDQUOT: return OS_ERR_DISK_FULL;
  default: return OS_ERR_OTHER;
  }
}

bool Fail(int e) {
  gOsError = OsErrorFromErrno(e);
  return false;
}

// A missing file whose folder is missing too is told apart, as callers create the folder.
void SetOpenError(const std::string& path, int e) {
  if (e == ENOENT) {
    auto slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash ? slash : 1);
    struct stat st {};
    gOsError = stat(folder.c_str(), &st) == 0 ? OS_ERR_NOT_FOUND : OS_ERR_PATH_NOT_FOUND;
    return;
  }
  gOsError = OsErrorFromErrno(e);
}

// The lock record of share byte b.
struct flock ShareByteLock(ShareByte b, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = kShareLockBase + b;
  fl.l_len = 1;
  return fl;
}

bool ShareByteHeldByOthers(int fd, ShareByte b) {
  struct flock fl = ShareByteLock(b, F_WRLCK);
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

bool TakeShareByte(int fd, ShareByte b) {
  struct flock fl = ShareByteLock(b, F_RDLCK);
  return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// One try: the bytes are taken before the others' are tested, so every test sees each lock
// taken before it and of two opens at the same moment at most one passes. (Testing first
// would let both pass and leave two writers on one file.)
bool TryShareMode(int fd, OsAccess access, OsShare share) {
  bool wantRead = access & OS_ACCESS_READ, wantWrite = access & OS_ACCESS_WRITE;
  bool denyRead = !(share & OS_SHARE_READ), denyWrite = !(share & OS_SHARE_WRITE);
  // Read locks need a descriptor open for reading; every open here can read.
  if (wantRead && !TakeShareByte(fd, SB_HAS_READ)) return false;
  if (wantWrite && !TakeShareByte(fd, SB_HAS_WRITE)) return false;
  if (denyRead && !TakeShareByte(fd, SB_DENY_READ)) return false;
  if (denyWrite && !TakeShareByte(fd, SB_DENY_WRITE)) return false;
  return !((wantRead && ShareByteHeldByOthers(fd, SB_DENY_READ)) ||
           (wantWrite && ShareByteHeldByOthers(fd, SB_DENY_WRITE)) ||
           (denyRead && ShareByteHeldByOthers(fd, SB_HAS_READ)) ||
           (denyWrite && ShareByteHeldByOthers(fd, SB_HAS_WRITE)));
}

// Two opens at the same moment may each see the other and both back off: they let go and try
// again after a short wait that differs between processes, so one of them gets the file.
bool ApplyShareMode(int fd, OsAccess access, OsShare share) {
  for (int attempt = 0;; ++attempt) {
    if (TryShareMode(fd, access, share)) return true;
    if (attempt == 3) return false;
    struct flock all = ShareByteLock(SB_HAS_READ, F_UNLCK);
    all.l_len = SB_DENY_WRITE + 1;
    fcntl(fd, F_OFD_SETLK, &all);
    uint32_t spread =
        static_cast<uint32_t>(getpid()) * 7919u + static_cast<uint32_t>(attempt) * 104729u;
    usleep(static_cast<useconds_t>(200 + spread % 1000));
  }
}

// The path as a system call takes it. The bytes are the system's own and stay as they are;
// only a NUL inside would cut the name short to another file's, so such a path names none.
bool SystemPath(std::string_view path, std::string& out) {
  if (path.find('\0') != std::string_view::npos) {
    gOsError = OS_ERR_NOT_FOUND;
    return false;
  }
  out.assign(path);
  return true;
}

struct OsSearch {
  DIR* dir = nullptr;
  std::string folder;
  std::string pattern;
};
std::map<OsFind, OsSearch> gOsSearches;
OsFind gOsNextSearch = 1;

bool OsFillFindEntry(OsSearch& s, OsFindEntry& out) {
  while (dirent* d = readdir(s.dir)) {
    if (fnmatch(s.pattern.c_str(), d->d_name, FNM_CASEFOLD) != 0) continue;
    out.name = d->d_name;
    std::string full = s.folder + "/" + d->d_name;
    struct stat st {};
    if (stat(full.c_str(), &st) == 0) {
      out.isFolder = S_ISDIR(st.st_mode);
      out.size = st.st_size;
      out.lastWrite = st.st_mtime;
    } else {
      out.isFolder = false, out.size = 0, out.lastWrite = 0;
    }
    return true;
  }
  return false;
}

} // namespace

OsError OsLastError() {
  return gOsError;
}

void OsSimulateDiskFull(int64_t bytes) {
  gOsDiskFullAfter = bytes;
}

OsFileCallCounts OsFileGetCallCounts() {
  return gOsCallCounts;
}

OsFile OsFileOpen(std::string_view path, OsAccess access, OsShare share, OsDisposition disp) {
  std::string p;
  if (!SystemPath(path, p)) return OS_FILE_INVALID;
  int flags = O_CLOEXEC | ((access & OS_ACCESS_WRITE) ? O_RDWR : O_RDONLY);
  if (disp == OS_CREATE_ALWAYS) flags |= O_CREAT;
  if (disp == OS_CREATE_NEW) flags |= O_CREAT | O_EXCL;
  int fd = open(p.c_str(), flags, 0644);
  if (fd < 0) {
    SetOpenError(p, errno);
    return OS_FILE_INVALID;
  }
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    gOsError = OS_ERR_ACCESS;
    return OS_FILE_INVALID;
  }
  if (!ApplyShareMode(fd, access, share)) {
    close(fd);
    gOsError = OS_ERR_SHARING;
    return OS_FILE_INVALID;
  }
  // Truncate only after the share test, so a file held by someone else is never emptied. A
  // file that is empty already (most often one just made) is left alone: on ext4 a truncation
  // to 0 makes the close write the file out at once, which costs a site of thousands of pages
  // a disk write for each.
  struct stat now {};
  bool truncate = disp == OS_CREATE_ALWAYS && (fstat(fd, &now) != 0 || now.st_size != 0);
  if (truncate) ++gOsCallCounts.changes;
  if (truncate && ftruncate(fd, 0) != 0) {
    int e = errno;
    close(fd);
    Fail(e);
    return OS_FILE_INVALID;
  }
  gOsError = OS_ERR_NONE;
  return fd;
}

void OsFileClose(OsFile f) {
  if (f >= 0) close(f);
}

int32_t OsFileRead(OsFile f, void* buf, int32_t n) {
  if (f < 0 || n < 0) return -1;
  int32_t done = 0;
  while (done < n) {
    ++gOsCallCounts.reads;
    ssize_t r = read(f, static_cast<char*>(buf) + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
      return done ? done : -1;
    }
    if (r == 0) break;
    done += static_cast<int32_t>(r);
  }
  return done;
}

int32_t OsFileReadAt(OsFile f, int64_t offset, void* buf, int32_t n) {
  if (f < 0 || n < 0 || offset < 0) return -1;
  int32_t done = 0;
  while (done < n) {
    ++gOsCallCounts.reads;
    ssize_t r = pread(f, static_cast<char*>(buf) + done, n - done, offset + done);
    if (r < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
      return done ? done : -1;
    }
    if (r == 0) break;
    done += static_cast<int32_t>(r);
  }
  return done;
}

namespace {

// A write at the file position (offset < 0) or at offset, with the simulated full disk.
int32_t WriteBytes(OsFile f, int64_t offset, const void* buf, int32_t n) {
  if (f < 0 || n < 0) return -1;
  int32_t allowed = n;
  if (gOsDiskFullAfter >= 0 && gOsDiskFullAfter < n)
    allowed = static_cast<int32_t>(gOsDiskFullAfter);
  int32_t done = 0;
  while (done < allowed) {
    const char* from = static_cast<const char*>(buf) + done;
    ssize_t r = offset < 0 ? write(f, from, allowed - done)
                           : pwrite(f, from, allowed - done, offset + done);
    if (r < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
      break;
    }
    done += static_cast<int32_t>(r);
  }
  gOsCallCounts.bytesWritten += done;
  if (done > 0) ++gOsCallCounts.changes;
  if (gOsDiskFullAfter >= 0) {
    gOsDiskFullAfter -= done;
    if (done < n) gOsError = OS_ERR_DISK_FULL;
  }
  return done == 0 && n > 0 ? -1 : done;
}

} // namespace

int32_t OsFileWrite(OsFile f, const void* buf, int32_t n) {
  return WriteBytes(f, -1, buf, n);
}

int32_t OsFileWriteAt(OsFile f, int64_t offset, const void* buf, int32_t n) {
  if (offset < 0) return -1;
  return WriteBytes(f, offset, buf, n);
}

bool OsFileSeek(OsFile f, int64_t offset) {
  if (f < 0 || offset < 0) return false;
  ++gOsCallCounts.seeks;
  return lseek(f, offset, SEEK_SET) == offset || Fail(errno);
}

// Told by seeking to the end and back rather than by a stat: a stat also asks for the file's
// times, and once they have been asked for, the system stamps the next write with a finer
// time and logs the file's entry again, which made every record written after a size check
// cost several times a plain write.
int64_t OsFileSize(OsFile f) {
  if (f < 0) return -1;
  off_t at = lseek(f, 0, SEEK_CUR);
  if (at < 0) return -1;
  off_t end = lseek(f, 0, SEEK_END);
  if (lseek(f, at, SEEK_SET) != at) return -1;
  return end < 0 ? -1 : static_cast<int64_t>(end);
}

bool OsFileFlush(OsFile f) {
  return f >= 0 && (fdatasync(f) == 0 || Fail(errno));
}

bool OsFileTruncate(OsFile f, int64_t size) {
  if (f < 0) return false;
  ++gOsCallCounts.changes;
  return ftruncate(f, size) == 0 || Fail(errno);
}

int64_t OsFileLastWriteTime(OsFile f) {
  struct stat st {};
  if (f < 0 || fstat(f, &st) != 0) return -1;
  return st.st_mtime;
}

bool OsPathExists(std::string_view path) {
  struct stat st {};
  std::string p;
  return SystemPath(path, p) && (stat(p.c_str(), &st) == 0 || Fail(errno));
}

bool OsIsFolder(std::string_view path) {
  struct stat st {};
  std::string p;
  return SystemPath(path, p) && stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t OsPathSize(std::string_view path) {
  struct stat st {};
  std::string p;
  if (!SystemPath(path, p)) return -1;
  if (stat(p.c_str(), &st) != 0) return Fail(errno), -1;
  return st.st_size;
}

int64_t OsPathLastWriteTime(std::string_view path) {
  struct stat st {};
  std::string p;
  if (!SystemPath(path, p)) return -1;
  if (stat(p.c_str(), &st) != 0) return Fail(errno), -1;
  return st.st_mtime;
}

bool OsFileDelete(std::string_view path) {
  std::string p;
  return SystemPath(path, p) && (unlink(p.c_str()) == 0 || Fail(errno));
}

bool OsFileCopy(std::string_view dest, std::string_view src) {
  OsFile in = OsFileOpen(src, OS_ACCESS_READ, OS_SHARE_READ, OS_OPEN_EXISTING);
  if (in < 0) return false;
  OsFile out = OsFileOpen(dest, OS_ACCESS_RW, OS_SHARE_NONE, OS_CREATE_ALWAYS);
  if (out < 0) {
    OsFileClose(in);
    return false;
  }
  char buf[65536];
  bool ok = true;
  for (;;) {
    int32_t r = OsFileRead(in, buf, sizeof buf);
    if (r < 0) ok = false;
    if (r <= 0) break;
    if (OsFileWrite(out, buf, r) != r) {
      ok = false;
      break;
    }
  }
  OsFileClose(in);
  OsFileClose(out);
  return ok;
}

bool OsFileRename(std::string_view from, std::string_view to) {
  std::string f, t;
  return SystemPath(from, f) && SystemPath(to, t) &&
         (rename(f.c_str(), t.c_str()) == 0 || Fail(errno));
}

bool OsFileIsPath(OsFile f, std::string_view path) {
  struct stat open {};
  struct stat named {};
  std::string p;
  if (f < 0 || !SystemPath(path, p) || fstat(f, &open) != 0 || stat(p.c_str(), &named) != 0)
    return false;
  return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool OsMakeFolder(std::string_view path) {
  std::string p;
  return SystemPath(path, p) && (mkdir(p.c_str(), 0755) == 0 || Fail(errno));
}

uint64_t OsDiskFree(std::string_view path) {
  struct statvfs vs {};
  std::string p;
  if (!SystemPath(path, p) || statvfs(p.c_str(), &vs) != 0) return 0;
  return static_cast<uint64_t>(vs.f_bavail) * vs.f_frsize;
}

OsFind OsFindFirst(std::string_view folder, std::string_view pattern, OsFindEntry& out) {
  OsSearch s;
  if (!SystemPath(folder.empty() ? "." : folder, s.folder) || !SystemPath(pattern, s.pattern))
    return 0;
  // "*.*" means every entry, also names without a dot.
  if (s.pattern == "*.*") s.pattern = "*";
  s.dir = opendir(s.folder.c_str());
  if (!s.dir) {
    Fail(errno);
    return 0;
  }
  if (!OsFillFindEntry(s, out)) {
    closedir(s.dir);
    gOsError = OS_ERR_NOT_FOUND;
    return 0;
  }
  OsFind h = gOsNextSearch++;
  gOsSearches.emplace(h, std::move(s));
  return h;
}

bool OsFindNext(OsFind h, OsFindEntry& out) {
  auto it = gOsSearches.find(h);
  return it != gOsSearches.end() && OsFillFindEntry(it->second, out);
}

void OsFindClose(OsFind h) {
  auto it = gOsSearches.find(h);
  if (it == gOsSearches.end()) return;
  closedir(it->second.dir);
  gOsSearches.erase(it);
}
