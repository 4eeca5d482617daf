// A writer in a child process that the test kills with SIGKILL, as a crash or a power cut
// would stop the program: nothing of the child's clean-up runs. The child reports progress
// through a pipe, one byte at a time; the parent reads what it needs and kills it.
#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

class KilledWriter {
public:
  // Starts body in a child; body reports with Report and never returns normally (the child
  // waits to be killed when it does).
  explicit KilledWriter(std::function<void(KilledWriter&)> body) {
    if (pipe(pipe_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(pipe_[0]);
      body(*this);
      for (;;)
        pause();
    }
    close(pipe_[1]);
    if (pid_ < 0) {
      close(pipe_[0]);
      pipe_[0] = -1;
    }
  }
  ~KilledWriter() {
    Kill();
    if (pipe_[0] >= 0) close(pipe_[0]);
  }
  KilledWriter(const KilledWriter&) = delete;
  KilledWriter& operator=(const KilledWriter&) = delete;

  // In the child: one byte to the parent.
  void Report(uint8_t b) { (void)!write(pipe_[1], &b, 1); }
  // In the child: stops it at once, as a failure the parent sees as a missing report.
  [[noreturn]] static void Fail() { _exit(3); }

  // In the parent: the next byte, or -1 when the child ended without one (after a kill, the
  // bytes it had sent are still read first).
  int Next() {
    uint8_t b;
    return pipe_[0] >= 0 && read(pipe_[0], &b, 1) == 1 ? b : -1;
  }
  bool Started() const { return pid_ > 0; }
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

private:
  int pipe_[2] = {-1, -1};
  pid_t pid_ = -1;
};
