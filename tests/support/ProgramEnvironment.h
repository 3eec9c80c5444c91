// The environment of a program a test starts: offscreen, with a home, a
// settings folder and the given private runtime folder of the test's own;
// and the waits for it, which a busy machine only makes longer.
#pragma once

#include <signal.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "support/CpuTime.h"
#include "support/TempFolder.h"

inline QProcessEnvironment OwnProgramEnvironment(const TempFolder& temp, const std::string& runtimeFolder) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", QString::fromStdString(temp.MakeFolder("home")));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(temp.MakeFolder("config")));
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtimeFolder));
  return env;
}

// Waits for a started program to end, for as long as it works: false when it
// went on past cpuSeconds of processor time or sat idle (waiting for an
// answer nobody gives). A busy machine only makes the wait longer.
inline bool WaitForProgramEnd(QProcess& program, double cpuSeconds) {
  if (program.state() == QProcess::Starting) program.waitForStarted(-1);
  if (program.state() == QProcess::NotRunning) return program.error() != QProcess::FailedToStart;
  const pid_t pid = pid_t(program.processId());
  WaitWhileWorking([&] { return program.state() == QProcess::NotRunning; }, [&] { program.waitForFinished(100); }, pid,
                   cpuSeconds);
  // Ended (not yet reaped) or still there.
  if (program.state() != QProcess::NotRunning && OtherProcessCpuSeconds(pid) < 0) program.waitForFinished(-1);
  return program.state() == QProcess::NotRunning;
}

// The started program's outcome once it ends (WaitForProgramEnd): its exit
// code, with its standard error in errors; -1 when it went on (it is killed),
// -2 when a signal ended it.
inline int ProgramOutcome(QProcess& program, double cpuSeconds, std::string& errors) {
  if (!WaitForProgramEnd(program, cpuSeconds)) {
    program.kill();
    program.waitForFinished(5000);
    return -1;
  }
  errors = program.readAllStandardError().toStdString();
  return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
}

// How often part stands in what a program said (its standard error, its log).
inline std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Runs call (a request that blocks until the program answers it or ends) on
// a thread of its own for as long as the program works: a program that sits
// idle instead, or spins past cpuSeconds, is killed, which ends the call.
// False then.
inline bool CallWhileProgramWorks(QProcess& program, const std::function<void()>& call, double cpuSeconds) {
  const pid_t pid = pid_t(program.processId());
  if (pid <= 0) {
    call();
    return true;
  }
  std::atomic<bool> over{false};
  std::thread caller([&] {
    call();
    over = true;
  });
  const bool stuck = !WaitWhileWorking([&] { return over.load(); }, [] { usleep(20000); }, pid, cpuSeconds) &&
                     OtherProcessCpuSeconds(pid) >= 0;
  if (stuck) ::kill(pid, SIGKILL);
  caller.join();
  return !stuck;
}
