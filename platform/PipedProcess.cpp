/*
 * Runs a helper program with its standard input and output on one end of a socket pair, and
 * exchanges data with it under time limits. Start fills pid_ and fd_ for the other methods; Write
 * sends on the socket, and ReadLine keeps bytes beyond the returned line in buffer_ for its next
 * call. The helper leads its own process group, so ending it also reaches its children. WaitExit
 * only observes the exit, while Reap kills the group and collects the helper, and Close, Kill and
 * Running all finish through it.
 */
#include "platform/PipedProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as waiting forever.
int MsLeft(Clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

PipedProcess::~PipedProcess() { Close(2000); }

bool PipedProcess::Start(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                         bool mergeErrors, std::string& error) {
  // Ends an earlier helper first, so its process and socket are not lost when pid_ and fd_ are
  // overwritten.
  Kill();
  if (args.empty() || args[0].empty()) {
    error = "no program named";
    return false;
  }
  // A socket pair in place of two pipes: send() with MSG_NOSIGNAL spares us SIGPIPE.
  int pair[2];
  // Both ends close on exec, while the copies made on 0 and 1 stay open. The helper thus never
  // holds our end, which would keep it from seeing the end of its input.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    error = std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
  posix_spawn_file_actions_adddup2(&actions, pair[1], 1);
  if (mergeErrors) posix_spawn_file_actions_adddup2(&actions, pair[1], 2);
  else posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Group 0 means a new group numbered like the helper, which is what lets kill(-pid_) reach its
  // descendants.
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none;
  sigemptyset(&none);
  // Blocked and ignored signals would pass through exec to the helper. An empty mask and default
  // actions make sure SIGTERM from Close can end it.
  posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGINT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> envText;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) envText.emplace_back(*e);
  for (const std::string& entry : environment) {
    // The "=" is part of the compared text: "A=1" replaces "A=0" but leaves "AB=0" alone.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(envText, [&](const std::string& e) { return e.starts_with(name); });
    envText.push_back(entry);
  }
  // These arrays point into args and envText, so neither may change before the spawn. Each ends
  // with a null pointer.
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : envText) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  pid_t pid = -1;
  const int code = posix_spawnp(&pid, args[0].c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // With our copy of the helper's end left open, ReadLine would never see the stream close.
  close(pair[1]);
  if (code != 0) {
    close(pair[0]);
    error = std::strerror(code);
    return false;
  }
  pid_ = pid;
  fd_ = pair[0];
  buffer_.clear();
  return true;
}

bool PipedProcess::Running() {
  if (pid_ <= 0) return false;
  if (!WaitExit(0)) return true;
  // Only the process is cleared. fd_ and buffer_ stay, so output sent before the exit can still be
  // read.
  Reap();
  return false;
}

// The timeout covers all of data, not each piece. On false, part of it may already have been sent.
bool PipedProcess::Write(std::string_view data, int timeoutMs) {
  if (fd_ < 0) return false;
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!data.empty()) {
    pollfd p{fd_, POLLOUT, 0};
    const int ready = poll(&p, 1, MsLeft(end));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (p.revents & (POLLERR | POLLHUP)) != 0) return false;
    const ssize_t n = send(fd_, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

PipedProcess::Read PipedProcess::ReadLine(std::string& line, std::size_t maxBytes, int timeoutMs,
                                          const std::function<bool()>& stop) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    // The buffer is searched before the socket and the clock, so a line already received is
    // returned even after closing or with a timeout of 0.
    const std::size_t feed = buffer_.find('\n');
    if (feed != std::string::npos) {
      // Nothing is removed from the buffer, so another call with the same limit gives TooLong
      // again.
      if (feed > maxBytes) return Read::TooLong;
      line = buffer_.substr(0, feed);
      buffer_.erase(0, feed + 1);
      return Read::Line;
    }
    if (buffer_.size() > maxBytes) return Read::TooLong;
    if (fd_ < 0) return Read::Closed;
    const int left = MsLeft(end);
    if (left == 0) return Read::Timeout;
    if (stop && stop()) return Read::Stopped;
    pollfd p{fd_, POLLIN, 0};
    // Waits at most 50 ms at a time so that stop is asked regularly during a long timeout.
    const int ready = poll(&p, 1, left < 50 ? left : 50);
    if (ready < 0 && errno != EINTR) return Read::Closed;
    if (ready <= 0) continue;
    char chunk[65536];
    const ssize_t n = recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    // Zero bytes mean the other side closed. An unfinished last line stays in buffer_ and is not
    // returned.
    if (n <= 0) return Read::Closed;
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

// The leader ended; it stays unreaped (a zombie keeps its number, and with
// it the group's, from being reused) until Reap.
bool PipedProcess::WaitExit(int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (true) {
    siginfo_t info{};
    const int r = waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
    // With WNOHANG, si_pid stays 0 while the helper runs. ECHILD means there is no child left to
    // wait for, which counts as ended.
    if ((r == 0 && info.si_pid == pid_) || (r < 0 && errno == ECHILD)) return true;
    if (MsLeft(end) == 0) return false;
    usleep(20000);
  }
}

// Ends whatever the helper left in its group, then reaps it.
void PipedProcess::Reap() {
  // Must come before waitpid: the unreaped leader still reserves the group's number, and a leader
  // still running has to be killed or waitpid would block.
  kill(-pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

// Escalates step by step: end of input, graceMs to finish, SIGTERM, one more second, then SIGKILL.
void PipedProcess::Close(int graceMs) {
  if (fd_ >= 0) {
    shutdown(fd_, SHUT_WR);
  }
  if (pid_ > 0) {
    if (!WaitExit(graceMs)) {
      kill(-pid_, SIGTERM);
      if (!WaitExit(1000)) kill(-pid_, SIGKILL);
    }
    Reap();
  }
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  buffer_.clear();
}

void PipedProcess::Kill() {
  if (pid_ > 0) Reap();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  buffer_.clear();
}
