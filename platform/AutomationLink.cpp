/*
 * Sends one request line to a running copy over a Unix socket and reads one reply line, as a
 * library call and as the --send command. RunAutomationClient parses the options, gets the
 * possible socket paths from AutomationSocketFiles and passes them to SendAutomationLine, which
 * uses the first that accepts a connection. Sockets are non-blocking and waits go through poll
 * with a time bound. TAutomationReplyReader collects the received pieces until a line end or its
 * length bound.
 */
#include "platform/AutomationLink.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/InstanceLock.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits for a connection or a write to move on before giving up.
constexpr auto StepBound = std::chrono::milliseconds(5000);

// A deadline already passed gives 0, with which poll looks once and does not wait. The upper cap
// is there because poll takes an int.
int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, INT_MAX));
}

// False when nothing happened on fd before the deadline. An error or hang-up
// counts as something: the next call on fd tells which.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    // The time left is worked out again in each round, so repeated signals cannot stretch the
    // wait.
    const int r = poll(&p, 1, MsLeft(deadline));
    if (r > 0) return true;
    if (r == 0 || errno != EINTR) return false;
  }
}

class TSocket {
 public:
  // Non-blocking mode makes connect, send and recv return at once and leaves the waiting to
  // WaitFor. A failed creation leaves -1, which callers check through Fd().
  TSocket() : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}
  ~TSocket() {
    if (fd_ >= 0) close(fd_);
  }
  // A copy would close the same descriptor twice.
  TSocket(const TSocket&) = delete;
  TSocket& operator=(const TSocket&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

bool Connect(int fd, const std::string& path, Clock::time_point deadline) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must leave room for the ending zero that the cleared address supplies. A zero inside
  // the path would cut it short and name another file.
  if (path.empty() || path.size() >= sizeof(address.sun_path) || path.find('\0') != std::string::npos) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  for (;;) {
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return true;
    if (errno == EAGAIN) {
      // Every place in the server's queue is taken: ask again shortly.
      const int left = MsLeft(deadline);
      if (left == 0) return false;
      poll(nullptr, 0, std::min(left, 10));
      continue;
    }
    // An interrupted connect goes on in the background, so it is waited for like one in progress
    // and not called again.
    if (errno != EINPROGRESS && errno != EINTR) return false;
    if (!WaitFor(fd, POLLOUT, deadline)) return false;
    // The socket becomes writable after a failed connect too; only SO_ERROR tells the two apart.
    int error = 0;
    socklen_t size = sizeof(error);
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
}

bool SendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE could end the
    // program. A send may take only part of the bytes, so the loop goes on from sent.
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The bound starts anew for each wait, so it limits a stall and not the whole transfer.
      if (!WaitFor(fd, POLLOUT, Clock::now() + StepBound)) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

std::size_t MaxSocketPathBytes() { return sizeof(sockaddr_un{}.sun_path) - 1; }

std::vector<std::string> AutomationSocketFiles(int copyNo, std::string* refusal) {
  const std::string folder = InstanceLockFolder(refusal);
  if (folder.empty()) return {};
  const std::string name = InstanceTitle(copyNo) + ".dde";
  std::vector<std::string> files;
  if (folder.size() + 1 + name.size() <= MaxSocketPathBytes()) files.push_back(folder + "/" + name);
  // Where the path is too long, or a listen there fails for any reason, the
  // socket goes where its path fits, under a name of the folder's own, a
  // hash of its path (FNV-1a).
  const std::string shortFolder = "/tmp/zov-" + std::to_string(getuid());
  std::string shortRefusal;
  if (!PrivateFolder(shortFolder, &shortRefusal)) {
    // A refused fallback folder matters only when there is no other path; otherwise the first path
    // is returned and the refusal is not reported.
    if (files.empty() && refusal != nullptr) *refusal = shortRefusal;
    return files;
  }
  std::uint64_t hash = 14695981039346656037ull;
  // Copies with different lock folders share the short folder, and the hash keeps their socket
  // names apart.
  for (const unsigned char c : folder) hash = (hash ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  files.push_back(shortFolder + "/" + hex + "-" + name);
  return files;
}

std::string AutomationSocketFile(int copyNo, std::string* refusal) {
  const std::vector<std::string> files = AutomationSocketFiles(copyNo, refusal);
  return files.empty() ? std::string() : files.front();
}

TAutomationReplyReader::State TAutomationReplyReader::Feed(const char* bytes, std::size_t n) {
  if (state_ != State::More) return state_;
  const void* end = n == 0 ? nullptr : std::memchr(bytes, '\n', n);
  const std::size_t take = end == nullptr ? n : static_cast<std::size_t>(static_cast<const char*>(end) - bytes);
  // One byte over the bound may still be the "\r" of a "\r\n".
  if (take > bound_ + 1 - line_.size()) return TooLong();
  line_.append(bytes, take);
  if (end != nullptr && !line_.empty() && line_.back() == '\r') line_.pop_back();
  if (line_.size() > bound_ && (end != nullptr || line_.back() != '\r')) return TooLong();
  if (end != nullptr) state_ = State::Done;
  return state_;
}

TAutomationReplyReader::State TAutomationReplyReader::TooLong() {
  // Swapping with an empty string gives the memory back, which clear() need not do.
  std::string().swap(line_);
  return state_ = State::TooLong;
}

const std::string& TAutomationReplyReader::Line() const {
  static const std::string none;
  return state_ == State::Done ? line_ : none;
}

int SendAutomationLine(const std::string& socketPath, const std::string& line, int timeoutMs, std::string& reply) {
  return SendAutomationLine(std::vector<std::string>{socketPath}, line, timeoutMs, reply);
}

int SendAutomationLine(const std::vector<std::string>& socketPaths, const std::string& line, int timeoutMs,
                       std::string& reply) {
  reply.clear();
  // The first path a server listens on: the copy's socket may lie in the
  // fallback folder.
  std::unique_ptr<TSocket> connected;
  for (const std::string& path : socketPaths) {
    // Each path gets a fresh socket, because one whose connect failed cannot be relied on for
    // another try.
    auto socket = std::make_unique<TSocket>();
    if (socket->Fd() >= 0 && Connect(socket->Fd(), path, Clock::now() + StepBound)) {
      connected = std::move(socket);
      break;
    }
  }
  if (connected == nullptr) return AutomationNoAnswer;
  const TSocket& socket = *connected;
  std::string request = line;
  // One request is one line: a line end inside it would start a second one.
  for (char& c : request)
    if (c == '\n' || c == '\r') c = ' ';
  request += '\n';
  if (!SendAll(socket.Fd(), request)) return AutomationNoAnswer;

  // The program's replies are short lines: endless text is no reply.
  if (timeoutMs <= 0) return AutomationNoAnswer;
  // One deadline covers the whole reply, so pieces that arrive slowly do not extend it.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  TAutomationReplyReader reader;
  char buffer[4096];
  while (reader.Current() == TAutomationReplyReader::State::More) {
    const ssize_t n = recv(socket.Fd(), buffer, sizeof(buffer), 0);
    if (n > 0) {
      reader.Feed(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      return AutomationNoAnswer;  // closed before the line ended
    } else if (errno == EINTR) {
      continue;
    } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
      return AutomationNoAnswer;
    } else if (!WaitFor(socket.Fd(), POLLIN, deadline)) {
      return AutomationNoAnswer;
    }
  }
  if (reader.Current() != TAutomationReplyReader::State::Done) return AutomationNoAnswer;
  reply = reader.Line();
  // The word must stand alone or be followed by a space: "CalcsDone 3" counts as done,
  // "CalcsDone3" as an error.
  const bool done = reply == "CalcsDone" || reply.rfind("CalcsDone ", 0) == 0;
  return done ? AutomationCalcsDone : AutomationError;
}

// True even when --send has no value after it; RunAutomationClient then prints the usage.
bool IsAutomationClientCall(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--send") == 0) return true;
  return false;
}

int RunAutomationClient(int argc, char* argv[]) {
  std::string line;
  bool haveLine = false;
  long copyNo = 1;
  long seconds = 600;  // calculations can be long
  bool usage = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const bool hasValue = i + 1 < argc;
    char* end = nullptr;
    if (std::strcmp(arg, "--send") == 0 && hasValue) {
      line = argv[++i];
      haveLine = true;
    } else if (std::strcmp(arg, "--copy") == 0 && hasValue) {
      copyNo = std::strtol(argv[++i], &end, 10);
      // strtol leaves end at the first character it did not read, so "3x" is refused; an empty
      // value gives 0 and fails the range check.
      if (*end != 0 || copyNo < 1 || copyNo > 10) usage = true;
    } else if (std::strcmp(arg, "--timeout") == 0 && hasValue) {
      seconds = std::strtol(argv[++i], &end, 10);
      if (*end != 0 || seconds < 1 || seconds > 24L * 3600) usage = true;
    } else {
      usage = true;
    }
  }
  if (usage || !haveLine) {
    std::fprintf(stderr, "usage: zov --send \"<request line>\" [--copy n] [--timeout seconds]\n");
    return AutomationNoAnswer;
  }
  std::string reply;
  std::string refusal;
  const std::vector<std::string> paths = AutomationSocketFiles(static_cast<int>(copyNo), &refusal);
  if (paths.empty()) {
    std::fprintf(stderr, "zov: no private folder for the automation socket%s%s\n", refusal.empty() ? "" : ": ",
                 refusal.c_str());
    return AutomationNoAnswer;
  }
  // The largest timeout, 86400 seconds, gives 86,400,000 milliseconds, which fits an int.
  const int code = SendAutomationLine(paths, line, static_cast<int>(seconds * 1000), reply);
  if (code == AutomationNoAnswer) {
    std::fprintf(stderr, "zov: no answer from copy %ld\n", copyNo);
    return code;
  }
  // Error replies are printed here too; the exit code tells them from a finished calculation.
  std::printf("%s\n", reply.c_str());
  std::fflush(stdout);
  return code;
}
