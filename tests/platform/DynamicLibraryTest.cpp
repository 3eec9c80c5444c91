// The guard around calls into user code: what ends the call, and what the
// call leaves behind (rounding mode, signal handlers).
#include <gtest/gtest.h>

#include <cfenv>
#include <csignal>
#include <stdexcept>
#include <string>

#include "platform/DynamicLibrary.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(DynamicLibraryTest, GuardEndsCallsThatCrashOrThrow) {
  struct sigaction before {};
  sigaction(SIGSEGV, nullptr, &before);
  int after = 0;
  EXPECT_EQ(CallGuardedFn([&] { after = 1; }), GuardedCallOutcome::Returned);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(CallGuardedFn([] { throw std::runtime_error("x"); }), GuardedCallOutcome::Exception);
  EXPECT_EQ(CallGuardedFn([] { throw 3; }), GuardedCallOutcome::Exception);
  EXPECT_EQ(CallGuardedFn([] {
              std::fesetround(FE_DOWNWARD);
              // Not null: the undefined-behaviour checker would stop at a null store first.
              volatile int* nil = reinterpret_cast<volatile int*>(alignof(int));
              *nil = 1;
            }),
            GuardedCallOutcome::Signal);
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  EXPECT_EQ(CallGuardedFn([] { raise(SIGFPE); }), GuardedCallOutcome::Signal);
  EXPECT_EQ(CallGuardedFn([] { raise(SIGBUS); }), GuardedCallOutcome::Signal);
  EXPECT_EQ(CallGuardedFn([] { raise(SIGILL); }), GuardedCallOutcome::Signal);
  // The handlers are the call's only.
  struct sigaction now {};
  sigaction(SIGSEGV, nullptr, &now);
  EXPECT_EQ(now.sa_handler, before.sa_handler);
  // A crash inside a nested guarded call ends that call only.
  GuardedCallOutcome inner = GuardedCallOutcome::Returned;
  EXPECT_EQ(CallGuardedFn([&] {
              inner = CallGuardedFn([] { raise(SIGSEGV); });
            }),
            GuardedCallOutcome::Returned);
  EXPECT_EQ(inner, GuardedCallOutcome::Signal);
  // A later call still works.
  EXPECT_EQ(CallGuardedFn([] {}), GuardedCallOutcome::Returned);
}

TEST(DynamicLibraryTest, OpenNeverSearchesTheSystemPath) {
  std::string reason;
  // A bare name of a system library is looked for in the current folder only.
  EXPECT_EQ(OpenSharedObject("libc.so.6", reason), nullptr);
  EXPECT_FALSE(reason.empty());
  TempFolder dir{"zov-dl-"};
  EXPECT_EQ(OpenSharedObject(dir.Write("x.DLF", "text"), reason), nullptr);
  EXPECT_NE(reason.find("x.DLF"), std::string::npos) << reason;
}

}  // namespace
