#include "platform/StopSignals.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

namespace {

// A stop sent before the run could take it (the process held it blocked,
// as the launcher does while the program loads) is the run's stop once the
// signals are caught; catching them again while caught keeps it; released,
// the signal is no longer blocked.
TEST(StopSignals, AStopHeldBeforeTheSignalsAreCaughtIsTaken) {
  sigset_t term, held;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &term, &held), 0);
  ASSERT_EQ(raise(SIGTERM), 0);
  CatchStopSignals();
  EXPECT_EQ(CaughtStopSignal(), SIGTERM);
  CatchStopSignals();
  EXPECT_EQ(CaughtStopSignal(), SIGTERM);
  ReleaseStopSignals();
  sigset_t now;
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, nullptr, &now), 0);
  EXPECT_EQ(sigismember(&now, SIGTERM), 0);
  // Whatever is still pending goes before the mask is put back.
  const timespec none{};
  while (sigtimedwait(&term, nullptr, &none) == SIGTERM) {
  }
  pthread_sigmask(SIG_SETMASK, &held, nullptr);

  // A fresh catch forgets the stop of the run before.
  CatchStopSignals();
  EXPECT_EQ(CaughtStopSignal(), 0);
  ReleaseStopSignals();
}

}  // namespace
