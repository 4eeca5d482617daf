// The single-instance lock: an exclusive flock on a file of the user's own runtime folder. A
// flock belongs to the open file, so a second open of the same file (in this process or
// another) is refused while the first is open, and the system drops it when the holder ends.
#include "platform/os_instance.h"

#include "platform/os_system.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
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
  // The holder's process id and display, so a second start can say where the program runs.
  const char* display = std::getenv("DISPLAY");
  std::string who = std::to_string(getpid()) + "\n" + (display ? display : "") + "\n";
  if (ftruncate(fd, 0) == 0) {
    ssize_t written = write(fd, who.data(), who.size());
    (void)written;
  }
  gLockFd = fd;
  return 1;
}

bool OsInstanceHolder(const char* name, long* pid, std::string* display) {
  std::string folder = OsRuntimeFolder();
  if (folder.empty() || !name || !*name || std::strchr(name, '/')) return false;
  std::string path = folder + "/" + name + ".lock";
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  char text[512];
  ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return false;
  text[n] = 0;
  char* end = nullptr;
  long id = std::strtol(text, &end, 10);
  if (end == text || id <= 0 || *end != '\n') return false;
  std::string rest(end + 1);
  rest = rest.substr(0, rest.find('\n'));
  // The display is shown to the user: only the characters a display name is made of.
  for (char c : rest)
    if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr(":._-/", c)) return false;
  if (pid) *pid = id;
  if (display) *display = rest;
  return true;
}

namespace {

constexpr size_t kRequestMax = 4096;

std::string RequestPath(const char* name) {
  std::string folder = OsRuntimeFolder();
  if (folder.empty() || !name || !*name || std::strchr(name, '/')) return {};
  return folder + "/" + name + ".open";
}

} // namespace

bool OsInstancePostRequest(const char* name, const std::string& text) {
  std::string path = RequestPath(name);
  if (path.empty() || text.empty() || text.size() > kRequestMax) return false;
  // Written aside and renamed into place, so the running copy never reads half a request.
  std::string part = path + "." + std::to_string(getpid());
  int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ok = close(fd) == 0 && ok;
  if (ok && rename(part.c_str(), path.c_str()) == 0) return true;
  unlink(part.c_str());
  return false;
}

bool OsInstanceTakeRequest(const char* name, std::string* text) {
  std::string path = RequestPath(name);
  if (path.empty()) return false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  unlink(path.c_str()); // taken: a second look finds nothing
  char buf[kRequestMax + 1];
  ssize_t n = read(fd, buf, sizeof buf);
  close(fd);
  if (n <= 0 || static_cast<size_t>(n) > kRequestMax) return false;
  if (text) text->assign(buf, static_cast<size_t>(n));
  return true;
}

void OsInstanceUnlock() {
  if (gLockFd < 0) return;
  close(gLockFd); // closing the only descriptor drops the flock
  gLockFd = -1;
}

void OsInstanceTestFolder(const std::string& folder) {
  gTestFolder = folder;
}
