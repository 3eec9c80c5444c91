// A helper program spoken to through its standard input and output, one
// request line and one or more reply lines at a time. It runs in a process
// group of its own, so that ending it also ends what it started; every read
// is bounded in size and time, and a write to a helper that died fails
// instead of raising SIGPIPE.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class PipedProcess {
 public:
  PipedProcess() = default;
  ~PipedProcess();
  PipedProcess(const PipedProcess&) = delete;
  PipedProcess& operator=(const PipedProcess&) = delete;

  // Starts args[0] (a native path, or a bare name looked for on PATH) with
  // the extra environment entries ("NAME=value"). Standard error goes with
  // standard output when mergeErrors, else nowhere. False, with a reason,
  // when it could not be started.
  bool Start(const std::vector<std::string>& args, const std::vector<std::string>& environment,
             bool mergeErrors, std::string& error);
  bool Running();
  int Pid() const { return pid_; }

  // Writes all of data; false when the helper is gone or stops reading for timeoutMs.
  bool Write(std::string_view data, int timeoutMs);

  enum class Read { Line, Timeout, Closed, TooLong, Stopped };
  // The next line without its line feed. stop, polled about every 50 ms,
  // ends the wait early (Stopped).
  Read ReadLine(std::string& line, std::size_t maxBytes, int timeoutMs,
                const std::function<bool()>& stop = {});

  // Closes its input, gives it graceMs to end, then ends its whole process
  // group and reaps it.
  void Close(int graceMs);
  // Ends the whole process group at once.
  void Kill();

 private:
  bool WaitExit(int ms);
  void Reap();
  int pid_ = -1;
  int fd_ = -1;
  std::string buffer_;
};
