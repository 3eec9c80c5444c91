// The client side of the automation socket: one request line to a running
// copy of the program and its reply line. Plain POSIX and the C++ library
// only, so that "zov --send" starts without the toolkit (app/LauncherMain.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Exit codes of the client.
inline constexpr int AutomationCalcsDone = 0;  // reply "CalcsDone"
inline constexpr int AutomationError = 1;      // reply "Error..."
inline constexpr int AutomationNoAnswer = 2;   // no server, or no reply in time

// Longest reply line the client takes.
inline constexpr std::size_t MaxAutomationReplyBytes = 64 * 1024;

// The socket of copy n (1 = the first copy): "ZOV.dde", "ZOV(n).dde" in the
// folder of the instance locks. Where that path is too long for a socket, in
// /tmp/zov-<uid> (held to the same rules as the folder of the locks), named
// after the folder of the locks as well, so that two runtime folders never
// share a socket. Empty when no private folder can be had; refusal (when
// given) then says why.
std::string AutomationSocketFile(int copyNo, std::string* refusal = nullptr);
// The places of copy n's socket in the order a server tries to listen and a
// client to connect: that of AutomationSocketFile, then (where it differs)
// the one in /tmp/zov-<uid>, taken when a listen at the first fails.
std::vector<std::string> AutomationSocketFiles(int copyNo, std::string* refusal = nullptr);
// The longest path a socket can have (the system's address holds it and its end).
std::size_t MaxSocketPathBytes();

// Collects the reply line from the bytes as they arrive.
class TAutomationReplyReader {
 public:
  enum class State { More, Done, TooLong };
  explicit TAutomationReplyReader(std::size_t bound = MaxAutomationReplyBytes) : bound_(bound) {}
  // Takes the next bytes; Done once a line end came (bytes after it are
  // ignored), TooLong as soon as the line (without its "\r\n" or "\n")
  // cannot end within the bound: nothing more is kept.
  State Feed(const char* bytes, std::size_t n);
  State Current() const { return state_; }
  // The line without its end (a "\r" before the "\n" dropped); empty unless Done.
  const std::string& Line() const;

 private:
  State TooLong();

  std::size_t bound_;
  State state_ = State::More;
  std::string line_;
};

// Sends line (UTF-8, without line end; a line end inside becomes a blank) to
// the server at socketPath and waits up to timeoutMs for its reply line.
// reply gets the line (empty without one); a reply longer than
// MaxAutomationReplyBytes counts as none.
int SendAutomationLine(const std::string& socketPath, const std::string& line, int timeoutMs, std::string& reply);
// As above, to the first of the paths a server accepts on.
int SendAutomationLine(const std::vector<std::string>& socketPaths, const std::string& line, int timeoutMs,
                       std::string& reply);

// True when argv holds "--send": a client call, no program of its own.
bool IsAutomationClientCall(int argc, char* argv[]);
// The client's main: zov --send "<line>" [--copy n] [--timeout seconds].
// Prints the reply on standard output; returns the exit code above.
int RunAutomationClient(int argc, char* argv[]);
