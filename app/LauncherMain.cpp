// "zov": usage requests and client calls are answered here; everything else
// starts the program beside this executable in this same process. This
// executable links neither the toolkit nor the engine, so a script's
// "zov --send" costs a small start instead of loading the program's libraries.
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "shell/CommandLineUsage.h"

namespace {

// The program's file in the folder of this executable (the real one, not
// that of a link to it).
std::string ProgramBeside(const char* argv0) {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  std::string self = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string(argv0 ? argv0 : "");
  const std::size_t slash = self.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : self.substr(0, slash);
  return folder + "/" ZOV_PROGRAM_FILE_NAME;
}

}  // namespace

int main(int argc, char* argv[]) {
  const int answered = AnswerWithoutProgram(argc, argv);
  if (answered >= 0) return answered;
  // argv goes on as given (argv[0] too: the toolkit names the program after
  // it); the process id, folder and environment stay.
  const std::string program = ProgramBeside(argc > 0 ? argv[0] : nullptr);
  // A run nobody attends: a stop sent while the program loads waits for it
  // to take its signals, which it does first thing, instead of ending it
  // without a word.
  if (ArgumentsRunUnattended(argc, argv)) {
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signo : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stops, signo);
    sigprocmask(SIG_BLOCK, &stops, nullptr);
  }
  execv(program.c_str(), argv);
  std::fprintf(stderr, "zov: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
  return 127;
}
