// Bounds a busy machine cannot break. Processor time counts only the work
// done, however long the scheduler keeps the process waiting; a wait for
// another process goes on as long as that process keeps working.
#pragma once

#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

// A time-out no call reaches on a working machine however busy: a call given
// it that returns sooner did not wait its time out.
inline constexpr int LongTimeoutMs = 10 * 60 * 1000;

// Seconds of processor time of this process (every thread) or of the calling
// thread alone.
inline double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The processor seconds spent since it was made (by this process).
class CpuStopwatch {
 public:
  CpuStopwatch() : start_(ProcessCpuSeconds()) {}
  double Seconds() const { return ProcessCpuSeconds() - start_; }
  double Milliseconds() const { return Seconds() * 1000; }
  void Restart() { start_ = ProcessCpuSeconds(); }

 private:
  double start_;
};

// Processor seconds another process and its ended, waited-for children have
// used; a negative number once it is gone.
inline double OtherProcessCpuSeconds(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
  std::FILE* f = std::fopen(path, "r");
  if (f == nullptr) return -1;
  char text[1024];
  const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  text[n] = '\0';
  // After the name in parentheses (which may hold blanks): the state, then
  // fields 4 to 13, then utime, stime, cutime, cstime in clock ticks.
  const std::string line(text);
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  char state = 0;
  unsigned long long utime = 0, stime = 0;
  long long cutime = 0, cstime = 0;
  if (std::sscanf(line.c_str() + close + 1,
                  " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu %lld %lld", &state, &utime, &stime,
                  &cutime, &cstime) != 5 ||
      state == 'Z' || state == 'X')
    return -1;
  return double(utime + stime + cutime + cstime) / double(sysconf(_SC_CLK_TCK));
}

// Runs step (a short wait: events, a sleep) until done() holds, for as long
// as the work goes on. Gives up when this process and the watched one (0:
// none) have spent cpuSeconds of processor time on the wait, when the watched
// process has ended, or when the one worked for (the watched one, else this
// one) used less than a hundredth of windowSeconds in a window of that many
// seconds: it waits for something that will not come, where a busy machine
// still gives a working process a share. It gives up on none of these before
// atLeastSeconds (a time the program itself waits). done() at the end.
inline bool WaitWhileWorking(const std::function<bool()>& done, const std::function<void()>& step, pid_t watched,
                             double cpuSeconds, double windowSeconds = 20, double atLeastSeconds = 0) {
  auto seconds = [] {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  };
  auto worker = [watched] { return watched > 0 ? OtherProcessCpuSeconds(watched) : ProcessCpuSeconds(); };
  const double ownStart = ProcessCpuSeconds();
  const double otherStart = watched > 0 ? OtherProcessCpuSeconds(watched) : 0.0;
  const double begun = seconds();
  double windowStart = begun, windowCpu = worker();
  while (!done()) {
    const double work = worker();
    if (work < 0) return done();
    if (seconds() - begun < atLeastSeconds) {
      step();
      continue;
    }
    if (ProcessCpuSeconds() - ownStart + (watched > 0 ? work - otherStart : 0.0) > cpuSeconds) return done();
    if (const double now = seconds(); now - windowStart > windowSeconds) {
      if (work - windowCpu < windowSeconds / 100) return done();
      windowStart = now;
      windowCpu = work;
    }
    step();
  }
  return true;
}
