#include "platform/StopSignals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iterator>

namespace {

// SIGHUP: the terminal or session the run was started from has gone.
constexpr int StopSignalList[] = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t caught = 0;
int wakeRead = -1;
volatile std::sig_atomic_t wakeWrite = -1;
bool catching = false;
struct sigaction before[std::size(StopSignalList)] {};
// Caught by us, not left as they were.
bool taken[std::size(StopSignalList)] {};

void OnStopSignal(int signo) {
  if (caught != 0) {
    // Asked twice: the run may be stuck in something that does not poll.
    std::signal(signo, SIG_DFL);
    std::raise(signo);
    return;
  }
  caught = signo;
  const int saved = errno;
  if (wakeWrite >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wakeWrite, &byte, 1);
  }
  errno = saved;
}

}  // namespace

int CatchStopSignals() {
  if (catching) return wakeRead;
  caught = 0;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeRead = ends[0];
    wakeWrite = ends[1];
  }
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // A read or wait the signal interrupts goes on; the run polls the flag.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(StopSignalList); ++i) {
    taken[i] = false;
    if (sigaction(StopSignalList[i], nullptr, &before[i]) != 0) continue;
    // A run started to outlive its terminal (nohup) keeps ignoring the hangup.
    if (StopSignalList[i] == SIGHUP && before[i].sa_handler == SIG_IGN) continue;
    taken[i] = sigaction(StopSignalList[i], &action, nullptr) == 0;
  }
  // A signal held back until now (the launcher holds them while the program
  // loads) arrives here, to the handler.
  sigset_t ours;
  sigemptyset(&ours);
  for (std::size_t i = 0; i < std::size(StopSignalList); ++i)
    if (taken[i]) sigaddset(&ours, StopSignalList[i]);
  pthread_sigmask(SIG_UNBLOCK, &ours, nullptr);
  catching = true;
  return wakeRead;
}

void ReleaseStopSignals() {
  if (!catching) return;
  for (std::size_t i = 0; i < std::size(StopSignalList); ++i)
    if (taken[i]) sigaction(StopSignalList[i], &before[i], nullptr);
  catching = false;
  const int write = wakeWrite;
  wakeWrite = -1;
  if (write >= 0) close(write);
  if (wakeRead >= 0) close(wakeRead);
  wakeRead = -1;
}

int CaughtStopSignal() { return caught; }

void DrainStopSignalWake() {
  if (wakeRead < 0) return;
  char bytes[16];
  while (read(wakeRead, bytes, sizeof bytes) > 0) {
  }
}

const char* StopSignalName(int signo) {
  switch (signo) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: {
      static char text[24];
      std::snprintf(text, sizeof text, "signal %d", signo);
      return text;
    }
  }
}
