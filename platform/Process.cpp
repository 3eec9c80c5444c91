#include "platform/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <mutex>
#include <thread>

#include "platform/CodePage1252.h"
#include "platform/FileNames.h"

extern char** environ;

namespace {

// Processes whose wait was given up; reaped whenever we next touch processes.
std::mutex abandonedLock;
std::vector<int> abandoned;

void ReapAbandoned() {
  std::lock_guard<std::mutex> g(abandonedLock);
  abandoned.erase(std::remove_if(abandoned.begin(), abandoned.end(),
                                 [](int pid) {
                                   int status;
                                   pid_t r = waitpid(pid, &status, WNOHANG);
                                   return r == pid || (r < 0 && errno == ECHILD);
                                 }),
                  abandoned.end());
}

void Abandon(int pid) {
  std::lock_guard<std::mutex> g(abandonedLock);
  abandoned.push_back(pid);
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program a bare name stands for, searched on PATH.
bool SearchPath(const std::string& name, std::string& path) {
  const char* env = getenv("PATH");
  const std::string_view list = env ? std::string_view(env) : std::string_view("/usr/local/bin:/usr/bin:/bin");
  std::size_t i = 0;
  while (i <= list.size()) {
    std::size_t j = list.find(':', i);
    if (j == std::string::npos) j = list.size();
    std::string candidate(j > i ? list.substr(i, j - i) : std::string_view("."));
    candidate += '/';
    candidate += name;
    if (IsExecutableFile(candidate)) {
      path = candidate;
      return true;
    }
    i = j + 1;
  }
  return false;
}

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (char c : commandLine) {
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        word += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      inWord = true;
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

int StartProgram(const std::vector<std::string>& args, int& pid) {
  ReapAbandoned();
  pid = -1;
  if (args.empty() || args[0].empty()) return ENOENT;
  std::string program;
  bool hasFolder = std::any_of(args[0].begin(), args[0].end(), IsPathSeparator) ||
                   (args[0].size() >= 2 && args[0][1] == ':');
  if (hasFolder) {
    if (!FindFile(args[0], program, {}, FileKind::Any)) return ENOENT;
  } else if (!SearchPath(Cp1252ToUtf8(args[0]), program)) {
    return ENOENT;
  }
  struct stat st;
  if (stat(program.c_str(), &st) != 0) return ENOENT;
  if (!S_ISREG(st.st_mode) || access(program.c_str(), X_OK) != 0) return EACCES;

  std::vector<std::string> native;
  native.reserve(args.size());
  native.push_back(program);
  for (std::size_t i = 1; i < args.size(); ++i) native.push_back(Cp1252ToUtf8(args[i]));
  std::vector<char*> argv;
  for (std::string& a : native) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string folder = CurrentFolderNative();
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // A group of its own, so that a stop ends what the program started too.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  pid_t child = -1;
  int rc = posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return rc;
  pid = child;
  return 0;
}

int StartCommandLine(std::string_view commandLine, int& pid) {
  return StartProgram(SplitCommandLine(commandLine), pid);
}

WaitOutcome WaitForProcess(int pid, const std::function<bool()>& poll, int& exitCode,
                           int intervalMs) {
  exitCode = -1;
  if (pid <= 0) return WaitOutcome::Failed;
  if (intervalMs < 1) intervalMs = 1;
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      exitCode = ExitCodeOf(status);
      return WaitOutcome::Ended;
    }
    if (r < 0 && errno != EINTR) return WaitOutcome::Failed;
    if (poll && poll()) {
      Abandon(pid);
      return WaitOutcome::Stopped;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
  }
}

void EndProcessGroup(int pid, int graceMs) {
  if (pid <= 0) return;
  {
    std::lock_guard<std::mutex> g(abandonedLock);
    abandoned.erase(std::remove(abandoned.begin(), abandoned.end(), pid), abandoned.end());
  }
  int status;
  // The group outlives its first process when that one has ended and left
  // others running: they are ended all the same.
  bool reaped = waitpid(pid, &status, WNOHANG) != 0;
  kill(-pid, SIGTERM);
  if (!reaped) kill(pid, SIGTERM);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(graceMs, 0));
  while (std::chrono::steady_clock::now() < until) {
    if (!reaped) reaped = waitpid(pid, &status, WNOHANG) != 0;
    // Done once no process of the group is left.
    if (reaped && kill(-pid, 0) != 0 && errno == ESRCH) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(-pid, SIGKILL);
  if (!reaped) {
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

int ShellOpen(std::string_view target) { return ShellOpenNative(Cp1252ToUtf8(target)); }

int ShellOpenNative(const std::string& target) {
  ReapAbandoned();
  std::string opener;
  if (!SearchPath("xdg-open", opener)) return ENOENT;
  std::string arg = target;
  char* argv[] = {opener.data(), arg.data(), nullptr};

  // The handler may live long; a grandchild of ours is adopted by init, so
  // nothing is left for us to reap. A close-on-exec pipe carries an exec failure back.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return errno;
  std::string folder = CurrentFolderNative();
  pid_t middle = fork();
  if (middle < 0) {
    int e = errno;
    close(fds[0]);
    close(fds[1]);
    return e;
  }
  if (middle == 0) {
    close(fds[0]);
    pid_t grandchild = fork();
    if (grandchild == 0) {
      setsid();
      if (chdir(folder.c_str()) != 0) {
        // Stay in the inherited folder.
      }
      execv(argv[0], argv);
      int e = errno;
      ssize_t w = write(fds[1], &e, sizeof e);
      (void)w;
      _exit(127);
    }
    if (grandchild < 0) {
      int e = errno;
      ssize_t w = write(fds[1], &e, sizeof e);
      (void)w;
    }
    _exit(0);
  }
  close(fds[1]);
  int status;
  while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t n;
  while ((n = read(fds[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(fds[0]);
  return n == static_cast<ssize_t>(sizeof error) ? error : 0;
}

namespace {

IdleTaskPoster idlePoster = nullptr;
// A trim was handed to the poster and has not run yet.
bool trimWaiting = false;
int heapTrims = 0;

#if defined(__GLIBC__)
constexpr std::uintptr_t HugePageBytes = 2u << 20;
// Room taken ahead of the top: a 12,000-equation model's work fits in it.
// Below the allocator's largest heap block, so that it comes from the heap.
constexpr size_t HeapRoomBytes = 30u << 20;
// The heap below this was the program's start-up; 0: not laid out yet. Only
// the heap above it, up to the heap's end, is given 2 MiB pages.
std::uintptr_t heapFrom = 0;

std::uintptr_t HugeDown(std::uintptr_t a) { return a & ~(HugePageBytes - 1); }
std::uintptr_t HugeUp(std::uintptr_t a) { return HugeDown(a + HugePageBytes - 1); }
std::uintptr_t HeapEnd() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

bool HugePagesOnAsk() {
  static const bool onAsk = [] {
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string mode;
    std::getline(file, mode);
    return mode.find("[madvise]") != std::string::npos || mode.find("[always]") != std::string::npos;
  }();
  return onAsk;
}

bool AdviseHugePages(std::uintptr_t from, std::uintptr_t to, int advice = MADV_HUGEPAGE) {
  from = std::max(from, heapFrom);
  // A range past the heap (a block from a map of its own) is not laid out.
  if (to <= from || to - from > (size_t{1} << 36)) return false;
  return madvise(reinterpret_cast<void*>(from), to - from, advice) == 0;
}

// Moves the top out by the room when it is shorter, with a block taken and
// freed at once, and gives the fresh room 2 MiB pages. The pages the block's
// headers touched lie outside it, so nothing in it is resident: an idle
// program's room is not filled by the kernel's collapsing of ranges.
void ReserveHeapRoom() {
  void* probe = std::malloc(HeapRoomBytes);
  if (probe == nullptr) return;
  const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(probe);
  std::free(probe);
  AdviseHugePages(HugeUp(from + 1), HugeDown(from + HeapRoomBytes));
}
#endif

void (*trimTasks[8])() = {};

void TrimHeap() {
  ++heapTrims;
  for (auto task : trimTasks)
    if (task != nullptr) task();
#if defined(__GLIBC__)
  // Trimming walks the heap: worth it only when much is held free.
  constexpr size_t worthTrimming = 8u << 20;
  if (mallinfo2().fordblks < worthTrimming) return;
  const bool laidOut = heapFrom != 0 && HugePagesOnAsk();
  // While idle the kernel would collapse the ranges the trim thins back into
  // whole 2 MiB pages; the next model's work asks for them again.
  if (laidOut) AdviseHugePages(heapFrom, HugeDown(HeapEnd()), MADV_NOHUGEPAGE);
  malloc_trim(0);
  if (laidOut) ReserveHeapRoom();
#endif
}

void TrimWaitingHeap() {
  if (!trimWaiting) return;
  trimWaiting = false;
  TrimHeap();
}

}  // namespace

void ReturnFreedMemory() {
  if (idlePoster == nullptr) {
    TrimHeap();
    return;
  }
  // Posted again while queued: the poster moves it later.
  trimWaiting = true;
  idlePoster(&TrimWaitingHeap);
}

void NoteProgramBusy() {
  if (trimWaiting && idlePoster != nullptr) idlePoster(&TrimWaitingHeap);
}

int HeapTrimCount() { return heapTrims; }

bool YieldCallingThread() {
  const auto self = static_cast<id_t>(gettid());
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, self);
  if (nice == -1 && errno != 0) return false;
  return setpriority(PRIO_PROCESS, self, std::min(nice + 10, 19)) == 0;
}

void AddTrimTask(void (*task)()) {
  for (auto& slot : trimTasks) {
    if (slot == task) return;
    if (slot == nullptr) {
      slot = task;
      return;
    }
  }
}

void LayHeapOutForModels() {
#if defined(__GLIBC__)
  if (heapFrom != 0) return;
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_TOP_PAD, 16 << 20);
  heapFrom = HugeUp(HeapEnd());
  if (HugePagesOnAsk()) ReserveHeapRoom();
#endif
}

std::size_t PrepareHeapForWork() {
#if defined(__GLIBC__)
  if (heapFrom == 0 || !HugePagesOnAsk()) return 0;
  // The free ranges a model before left (thinned by the trim) and the room.
  const std::uintptr_t to = HugeDown(HeapEnd());
  return AdviseHugePages(heapFrom, to) ? to - heapFrom : 0;
#else
  return 0;
#endif
}

void SetIdleTaskPoster(IdleTaskPoster poster) {
  idlePoster = poster;
  // A poster taken away drops what it held.
  if (poster == nullptr) trimWaiting = false;
}
