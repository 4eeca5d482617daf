// Starting other programs: a program and one argument (a document's full path or a web
// address), through fork and exec with no shell in between, so nothing in a name can become a
// command. The program runs on its own; nobody waits for it.
#include "shell/ext_prog.h"

#include "shell/preferences.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child starts the program from a grandchild and ends at once, so a program that stays open
// never holds the card up and leaves no process behind to collect. The pipe closes on a
// successful start and carries the error of a failed one.
bool SpawnProgram(const char* program, const char* argument) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (child == 0) {
    close(fds[0]);
    pid_t grandchild = fork();
    if (grandchild == 0) {
      setsid();
      char* argv[] = {const_cast<char*>(program), const_cast<char*>(argument),
                      nullptr}; // argument may be null
      execvp(program, argv);
      int error = errno;
      ssize_t written = write(fds[1], &error, sizeof error);
      (void)written;
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  close(fds[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got;
  do
    got = read(fds[0], &error, sizeof error);
  while (got < 0 && errno == EINTR);
  close(fds[0]);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

bool (*gLauncher)(const char*, const char*) = SpawnProgram;

// A program the preferences name: set, and not the "Other..." entry's placeholder.
bool IsNamedProgram(const char* program) {
  return program && program[0] && std::strcmp(program, "xxxx") != 0;
}

} // namespace

bool ExtProgRunCommand(const char* program, const char* argument) {
  // An argument that begins with '-' could read as an option; callers hand full paths and
  // web addresses.
  if (!program || !program[0] || (argument && argument[0] == '-')) return false;
  return gLauncher(program, argument);
}

bool ExtProgOpenWith(const char* program, const char* argument) {
  if (!argument) return false;
  if (IsNamedProgram(program) && ExtProgRunCommand(program, argument)) return true;
  return ExtProgRunCommand("xdg-open", argument);
}

bool ExtProgOpenAddress(const char* address) {
  return ExtProgOpenWith(gPrefs.webBrowser, address);
}

void ExtProgTestSetLauncher(bool (*launch)(const char*, const char*)) {
  gLauncher = launch ? launch : SpawnProgram;
}
