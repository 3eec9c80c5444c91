/*
 * Turns a fatal signal or a used-up time allowance into a saved input, a STOP line and exit status
 * 3. InstallGuard stores the names and sets the handlers; Arm then notes an input and starts a
 * processor-time timer, which Disarm stops. The handler learns about the input only from globals
 * set beforehand and builds its text in stack buffers, since allocating in a signal handler could
 * deadlock. InstallGuard has to come before Arm, because an unhandled SIGPROF ends the process
 * with nothing saved.
 */
#include "fuzz/FuzzGuard.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace fuzz {

namespace {

// Everything the handlers use is fixed before an input runs.
char targetName[128];
char resultsFolder[1024];
std::uint64_t guardSeed = 0;
volatile std::uint64_t currentIndex = 0;
const char* volatile currentBytes = nullptr;
volatile std::size_t currentSize = 0;
GuardCounts counts;
std::vector<char> altStack;

// Appends text at *at (async-signal-safe).
void Put(char* buffer, std::size_t& at, std::size_t size, const char* text) {
  while (*text && at + 1 < size) buffer[at++] = *text++;
  buffer[at] = '\0';
}
void PutNumber(char* buffer, std::size_t& at, std::size_t size, std::uint64_t n) {
  // Digits come out lowest first, so 305 is stored as 5, 0, 3 and copied backwards. The largest
  // 64-bit number has 20 digits.
  char digits[24];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (k > 0 && at + 1 < size) buffer[at++] = digits[--k];
  buffer[at] = '\0';
}

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // write may take only part of the data, so the rest is offered again; an error or zero gives
    // up silently.
    const ssize_t n = ::write(fd, data, size);
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void SaveRaw(const char* kind, std::uint64_t index, const char* bytes, std::size_t size) {
  if (resultsFolder[0] == '\0') return;
  char path[1400];
  std::size_t at = 0;
  Put(path, at, sizeof path, resultsFolder);
  Put(path, at, sizeof path, "/");
  Put(path, at, sizeof path, targetName);
  Put(path, at, sizeof path, "-");
  Put(path, at, sizeof path, kind);
  Put(path, at, sizeof path, "-");
  PutNumber(path, at, sizeof path, guardSeed);
  Put(path, at, sizeof path, "-");
  PutNumber(path, at, sizeof path, index);
  Put(path, at, sizeof path, ".bin");
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  // After Disarm there are no bytes, so a crash between inputs leaves an empty file.
  if (bytes) WriteAll(fd, bytes, size);
  ::close(fd);
}

void OnFinding(int signal) {
  const char* kind = signal == SIGPROF ? "hang" : "crash";
  SaveRaw(kind, currentIndex, currentBytes, currentSize);
  char line[512];
  std::size_t at = 0;
  Put(line, at, sizeof line, "STOP ");
  Put(line, at, sizeof line, kind);
  Put(line, at, sizeof line, " ");
  PutNumber(line, at, sizeof line, currentIndex);
  const std::uint64_t numbers[] = {counts.Execs + 1, counts.Accepted, counts.Refused, counts.NonFinite};
  for (std::uint64_t n : numbers) {
    Put(line, at, sizeof line, " ");
    PutNumber(line, at, sizeof line, n);
  }
  Put(line, at, sizeof line, " ");
  Put(line, at, sizeof line, targetName);
  Put(line, at, sizeof line, " signal ");
  PutNumber(line, at, sizeof line, static_cast<std::uint64_t>(signal));
  Put(line, at, sizeof line, "\n");
  WriteAll(1, line, at);
  WriteAll(2, line, at);
  ::_exit(3);
}

}  // namespace

void InstallGuard(const std::string& target, std::uint64_t seed, const std::string& folder) {
  // A longer name is cut; the last byte is never written and stays zero, which ends the string.
  std::strncpy(targetName, target.c_str(), sizeof targetName - 1);
  std::strncpy(resultsFolder, folder.c_str(), sizeof resultsFolder - 1);
  guardSeed = seed;
  // Allocated once, since resizing would free the stack the kernel still has registered.
  if (altStack.empty()) {
    altStack.resize(1 << 16);
    stack_t ss{};
    ss.ss_sp = altStack.data();
    ss.ss_size = altStack.size();
    sigaltstack(&ss, nullptr);
  }
  struct sigaction sa{};
  sa.sa_handler = OnFinding;
  sa.sa_flags = SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGPROF}) sigaction(s, &sa, nullptr);
}

void Arm(std::uint64_t index, const std::string& bytes, double seconds) {
  currentIndex = index;
  currentBytes = bytes.data();
  currentSize = bytes.size();
  itimerval t{};
  // 2.5 seconds become 2 and 500000 microseconds. The interval stays zero, so the timer fires
  // once.
  t.it_value.tv_sec = static_cast<time_t>(seconds);
  t.it_value.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(t.it_value.tv_sec)) * 1e6);
  setitimer(ITIMER_PROF, &t, nullptr);
}

void Disarm() {
  // The timer stops before the bytes are forgotten, or a late hang would be saved empty.
  itimerval t{};
  setitimer(ITIMER_PROF, &t, nullptr);
  currentBytes = nullptr;
  currentSize = 0;
}

GuardCounts& Counts() { return counts; }

void SaveFinding(const char* kind, std::uint64_t index, const std::string& bytes) {
  SaveRaw(kind, index, bytes.data(), bytes.size());
}

}  // namespace fuzz
