// The single-instance lock: an exclusive flock on a file of the user's own runtime folder. A
// flock belongs to the open file, so a second open of the same file (in this process or
// another) is refused while the first is open, and the system drops it when the holder ends.
#include "platform/os_instance.h"

#include "platform/os_system.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int gLockFd = -1;
std::string gTestFolder;

// A folder that belongs to this user and that no one else may write into.
bool IsPrivateFolder(const std::string& path) {
  struct stat st {};
  if (path.empty() || path[0] != '/' || lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 022) == 0;
}

} // namespace

std::string OsRuntimeFolder() {
  if (!gTestFolder.empty()) return gTestFolder;
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && IsPrivateFolder(xdg)) return xdg;
  std::string tmp = "/tmp/kinweave-" + std::to_string(geteuid());
  if (mkdir(tmp.c_str(), 0700) != 0 && errno != EEXIST) tmp.clear();
  if (IsPrivateFolder(tmp)) return tmp;
  std::string own = OsDefaultProgramFolder();
  if (IsPrivateFolder(own)) return own;
  return {};
}

int OsInstanceLock(const char* name) {
  if (gLockFd >= 0) return 1;
  std::string folder = OsRuntimeFolder();
  if (folder.empty() || !name || !*name || std::strchr(name, '/')) return -1;
  std::string path = folder + "/" + name + ".lock";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    close(fd);
    return err == EWOULDBLOCK ? 0 : -1;
  }
  // The holder's process id, for a person looking at the folder; nothing reads it.
  std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) == 0) {
    ssize_t written = write(fd, pid.data(), pid.size());
    (void)written;
  }
  gLockFd = fd;
  return 1;
}

void OsInstanceUnlock() {
  if (gLockFd < 0) return;
  close(gLockFd); // closing the only descriptor drops the flock
  gLockFd = -1;
}

void OsInstanceTestFolder(const std::string& folder) {
  gTestFolder = folder;
}
