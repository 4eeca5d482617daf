// The termination signals set two flags and write one byte into a pipe: the byte wakes a
// message loop waiting on the desktop's connection, the flags say what woke it. Only
// async-signal-safe calls are made in the handler.
#include "platform/os_signals.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t gRequest = 0;
volatile sig_atomic_t gWake = 0;
int gPipe[2] = {-1, -1};

void OnSignal(int) {
  gRequest = 1;
  gWake = 1;
  if (gPipe[1] >= 0) {
    char b = 1;
    ssize_t n = write(gPipe[1], &b, 1);
    (void)n;
  }
}

void Drain() {
  if (gPipe[0] < 0) return;
  char buf[64];
  while (read(gPipe[0], buf, sizeof buf) > 0) {
  }
}

} // namespace

void OsCatchTermination() {
  if (gPipe[0] >= 0) return;
  if (pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) gPipe[0] = gPipe[1] = -1;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0; // no restart: a wait in progress returns at once
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
}

bool OsTakeTerminationRequest() {
  if (!gRequest) return false;
  gRequest = 0;
  return true;
}

int OsTerminationWakeFd() {
  return gPipe[0];
}

bool OsTakeTerminationWake() {
  if (!gWake) return false;
  gWake = 0;
  Drain();
  return true;
}

void OsTestRequestTermination() {
  gRequest = 1;
  gWake = 1;
}
