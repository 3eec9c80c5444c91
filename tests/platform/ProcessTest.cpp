#include "platform/Process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/FileNames.h"
#include "support/TempFolder.h"

namespace {

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { savedFolder_ = CurrentFolderNative(); }
  void TearDown() override { SetCurrentFolderNative(savedFolder_); }
  std::string Script(const std::string& relative, const std::string& body, bool executable = true) {
    return temp_.WriteScript(relative, body, executable);
  }
  int RunToEnd(const std::vector<std::string>& args) {
    int pid = -1;
    int rc = StartProgram(args, pid);
    EXPECT_EQ(rc, 0);
    if (rc != 0) return -1;
    int exitCode = -1;
    EXPECT_EQ(WaitForProcess(pid, {}, exitCode), WaitOutcome::Ended);
    return exitCode;
  }

  TempFolder temp_{"zov-proc-"};
  const std::string root_ = temp_.Root();
  ScopedEnvVar path_{"PATH"};
  std::string savedFolder_;
};

TEST(CommandLine, SplitsLikeAShellWithoutExpanding) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitCommandLine("  prog  a\tb "), (V{"prog", "a", "b"}));
  EXPECT_EQ(SplitCommandLine("'C:\\My Tools\\x.exe' \"two words\" it''s"),
            (V{"C:\\My Tools\\x.exe", "two words", "its"}));
  EXPECT_EQ(SplitCommandLine("a '' b"), (V{"a", "", "b"}));
  EXPECT_EQ(SplitCommandLine("echo $HOME;rm `x` *"), (V{"echo", "$HOME;rm", "`x`", "*"}));
  EXPECT_EQ(SplitCommandLine("open 'unclosed quote"), (V{"open", "unclosed quote"}));
  EXPECT_TRUE(SplitCommandLine("   ").empty());
}

TEST_F(ProcessTest, ExitCodeOfAProgramFoundOnPathAndByStoredName) {
  EXPECT_EQ(RunToEnd({"sh", "-c", "exit 3"}), 3);
  Script("Tools/Exit7.sh", "exit 7");
  EXPECT_EQ(RunToEnd({root_ + "\\TOOLS\\EXIT7.SH"}), 7);
  // Arguments arrive unchanged, with no shell in between.
  Script("args.sh", "[ \"$1\" = 'a b;$x' ] && [ $# -eq 1 ] && exit 0; exit 1");
  int pid = -1;
  ASSERT_EQ(StartCommandLine("'" + root_ + "/args.sh' 'a b;$x'", pid), 0);
  int exitCode = -1;
  ASSERT_EQ(WaitForProcess(pid, {}, exitCode), WaitOutcome::Ended);
  EXPECT_EQ(exitCode, 0);
}

TEST_F(ProcessTest, RunsInTheEnginesCurrentFolder) {
  temp_.Write("marker");
  std::string script = Script("where.sh", "[ -f marker ] && exit 5; exit 6");
  ASSERT_TRUE(SetCurrentFolder(root_));
  EXPECT_EQ(RunToEnd({script}), 5);
}

TEST_F(ProcessTest, StartFailuresGiveTheSystemCode) {
  int pid = 123;
  EXPECT_EQ(StartProgram({"zov-no-such-program-xyz"}, pid), ENOENT);
  EXPECT_EQ(pid, -1);
  EXPECT_EQ(StartCommandLine(root_ + "\\MISSING\\PROG", pid), ENOENT);
  EXPECT_EQ(StartCommandLine("", pid), ENOENT);
  std::string plain = Script("notexec.sh", "exit 0", false);
  EXPECT_EQ(StartProgram({plain}, pid), EACCES);
  EXPECT_EQ(StartProgram({root_}, pid), EACCES);  // a folder
}

TEST_F(ProcessTest, PollRunsDuringTheWaitAndCanEndIt) {
  int pid = -1;
  ASSERT_EQ(StartProgram({"sleep", "0.2"}, pid), 0);
  int polls = 0;
  int exitCode = -1;
  EXPECT_EQ(WaitForProcess(pid, [&] { ++polls; return false; }, exitCode), WaitOutcome::Ended);
  EXPECT_EQ(exitCode, 0);
  EXPECT_GE(polls, 3);  // about every 10 ms

  // Stopped by the poll, not at the program's end: the wait never outlasts it.
  ASSERT_EQ(StartProgram({"sleep", "600"}, pid), 0);
  polls = 0;
  EXPECT_EQ(WaitForProcess(pid, [&] { return ++polls == 3; }, exitCode), WaitOutcome::Stopped);
  EXPECT_EQ(polls, 3);
  EndProcessGroup(pid);
  int again = 0;
  EXPECT_EQ(WaitForProcess(pid, {}, again), WaitOutcome::Failed);  // reaped: no such child
}

// A program runs in a group of its own, which EndProcessGroup ends whole:
// also a program it started that ignores the polite request, and one left
// running after the program itself has ended.
TEST_F(ProcessTest, EndProcessGroupEndsWhatTheProgramStarted) {
  const std::string pids = root_ + "/pids.txt";
  struct Case {
    const char* what;
    std::string body;
  } cases[] = {
      {"waiting", "sleep 600 &\necho $! > '" + pids + ".tmp'; mv '" + pids + ".tmp' '" + pids + "'\nwait"},
      {"deaf", "sh -c 'trap \"\" TERM; sleep 600' &\necho $! > '" + pids + ".tmp'; mv '" + pids + ".tmp' '" + pids +
                   "'\nwait"},
      {"ended first", "sleep 600 &\necho $! > '" + pids + ".tmp'; mv '" + pids + ".tmp' '" + pids + "'"},
  };
  for (const Case& c : cases) {
    std::remove(pids.c_str());
    const std::string script = Script("group.sh", c.body);
    int pid = -1;
    ASSERT_EQ(StartProgram({script}, pid), 0) << c.what;
    EXPECT_EQ(getpgid(pid), pid) << c.what;
    std::string text;
    for (int i = 0; i < 3000 && text.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      text = ReadFileText(pids);
    }
    const pid_t started = pid_t(std::atoi(text.c_str()));
    ASSERT_GT(started, 0) << c.what;
    EndProcessGroup(pid);
    // The program it started has ended (whoever reaps it may take a moment).
    const auto gone = [started] {
      const std::string stat = ReadFileText("/proc/" + std::to_string(started) + "/stat");
      const std::size_t close = stat.rfind(')');
      return stat.empty() || (close != std::string::npos && stat.compare(close + 1, 3, " Z ") == 0);
    };
    for (int i = 0; i < 3000 && !gone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(gone()) << c.what;
    if (!gone()) kill(started, SIGKILL);
    int again = 0;
    EXPECT_EQ(WaitForProcess(pid, {}, again), WaitOutcome::Failed) << c.what;  // reaped
  }
}

TEST_F(ProcessTest, ShellOpenHandsTheTargetToXdgOpen) {
  std::string log = root_ + "/opened.txt";
  Script("bin/xdg-open", "printf '%s' \"$1\" > '" + log + "'");
  path_.Set(root_ + "/bin");
  ASSERT_EQ(ShellOpen("/tmp/report \xE9t\xE9.pdf"), 0);
  std::string text;
  for (int i = 0; i < 200 && text.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    text = ReadFileText(log);
  }
  EXPECT_EQ(text, "/tmp/report \xC3\xA9t\xC3\xA9.pdf");  // UTF-8 on the way out

  path_.Set(root_ + "/nothing-here");
  EXPECT_EQ(ShellOpen("x.pdf"), ENOENT);
}

}  // namespace

namespace {
std::vector<void (*)()> postedTasks;
void RecordTask(void (*task)()) { postedTasks.push_back(task); }
}  // namespace

// With a poster, the trim is handed to it every time (so that it can wait
// anew after each document); without one it runs at once.
TEST(FreedMemory, TrimIsHandedToThePosterEachTime) {
  postedTasks.clear();
  SetIdleTaskPoster(&RecordTask);
  ReturnFreedMemory();
  ReturnFreedMemory();
  ASSERT_EQ(postedTasks.size(), 2u);
  EXPECT_EQ(postedTasks[0], postedTasks[1]);
  postedTasks.front()();
  SetIdleTaskPoster(nullptr);
  ReturnFreedMemory();
  EXPECT_EQ(postedTasks.size(), 2u);
}

// The trim waits for the poster's quiet time, and work that comes meanwhile
// starts that wait anew; once it ran (or with no poster) work posts nothing.
TEST(FreedMemory, TrimWaitsForQuietAndWorkStartsTheWaitAnew) {
  postedTasks.clear();
  SetIdleTaskPoster(&RecordTask);
  const int trims = HeapTrimCount();
  NoteProgramBusy();
  EXPECT_TRUE(postedTasks.empty()) << "nothing waits yet";
  ReturnFreedMemory();
  EXPECT_EQ(HeapTrimCount(), trims) << "trimmed at once";
  ASSERT_EQ(postedTasks.size(), 1u);
  NoteProgramBusy();
  NoteProgramBusy();
  ASSERT_EQ(postedTasks.size(), 3u);
  EXPECT_EQ(postedTasks[1], postedTasks[0]);
  EXPECT_EQ(HeapTrimCount(), trims);
  postedTasks.back()();
  EXPECT_EQ(HeapTrimCount(), trims + 1);
  // A copy the poster still held (a wait it dropped) trims no second time.
  postedTasks.front()();
  EXPECT_EQ(HeapTrimCount(), trims + 1);
  NoteProgramBusy();
  EXPECT_EQ(postedTasks.size(), 3u);
  SetIdleTaskPoster(nullptr);
  NoteProgramBusy();
  ReturnFreedMemory();
  EXPECT_EQ(HeapTrimCount(), trims + 2);
  EXPECT_EQ(postedTasks.size(), 3u);
}

namespace {

long MinorFaultsNow() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

long ResidentAnonKbNow() {
  const std::string text = ReadFileText("/proc/self/status");
  const std::size_t at = text.find("RssAnon:");
  return at == std::string::npos ? -1 : std::strtol(text.c_str() + at + 8, nullptr, 10);
}

// The flags the kernel keeps for the mapping that holds address: "hg" when it
// asked for 2 MiB pages.
std::string MappingFlags(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::istringstream maps(ReadFileText("/proc/self/smaps"));
  std::string line;
  bool inside = false;
  while (std::getline(maps, line)) {
    unsigned long from = 0, to = 0;
    // A mapping's first line starts with its range; its fields do not.
    if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find('-') < line.find(' '))
      inside = at >= from && at < to;
    else if (inside && line.rfind("VmFlags:", 0) == 0)
      return line.substr(8) + " ";
  }
  return "";
}

// A model's work: many small blocks, each written.
std::vector<char*> TouchSmallBlocks(std::size_t bytes) {
  std::vector<char*> blocks;
  blocks.reserve(bytes / 200);
  for (std::size_t done = 0; done < bytes; done += 200) {
    char* p = static_cast<char*>(std::malloc(200));
    std::memset(p, 1, 200);
    blocks.push_back(p);
  }
  return blocks;
}

}  // namespace

// The laid-out heap asks for 2 MiB pages where a model's memory goes, the
// trim takes that back before it thins the heap (an idle program's freed
// ranges are not filled again by the kernel) and still hands the memory back,
// and the next model's work asks for large pages again, in the thinned ranges
// too. Faults are reported, not asserted: whether the kernel has 2 MiB pages
// free at the moment is its own affair.
TEST(FreedMemory, LaidOutHeapAsksForLargePagesAndTheTrimStillGivesMemoryBack) {
  SetIdleTaskPoster(nullptr);
  LayHeapOutForModels();
  if (PrepareHeapForWork() == 0) GTEST_SKIP() << "the system gives no 2 MiB pages on request";
  constexpr std::size_t bytes = 16u << 20;
  for (int round = 0; round < 2; ++round) {
    ASSERT_GT(PrepareHeapForWork(), bytes) << "round " << round;
    const long faults = MinorFaultsNow();
    const long resident = ResidentAnonKbNow();
    std::vector<char*> blocks = TouchSmallBlocks(bytes);
    RecordProperty("faults" + std::to_string(round), static_cast<int>(MinorFaultsNow() - faults));
    const char* middle = blocks[blocks.size() / 2];
    EXPECT_NE(MappingFlags(middle).find(" hg "), std::string::npos) << "round " << round;
    EXPECT_GE(ResidentAnonKbNow() - resident, long{bytes / 1024}) << "round " << round;
    const long held = ResidentAnonKbNow();
    for (char* p : blocks) std::free(p);
    blocks = {};
    ReturnFreedMemory();
    EXPECT_EQ(MappingFlags(middle).find(" hg "), std::string::npos) << "round " << round << ": kept after the trim";
    EXPECT_LT(ResidentAnonKbNow(), held - long{(bytes * 3 / 4) / 1024}) << "round " << round << ": not given back";
  }
}

// A thread that yields runs ten steps nicer than the one that started it;
// the others keep their priority.
TEST(ThreadPriority, AYieldingThreadGoesBehindTheOthers) {
  errno = 0;
  const int own = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  ASSERT_EQ(errno, 0);
  int yielded = 0;
  bool done = false;
  std::thread worker([&] {
    done = YieldCallingThread();
    yielded = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  });
  worker.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(yielded, std::min(own + 10, 19));
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), own);
}
