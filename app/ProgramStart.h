// The program's main block: from the command line to the message loop.
#pragma once

#include <QStringList>
#include <memory>
#include <string>
#include <vector>

class QApplication;
class TZOV_D;

struct ProgramStartOptions {
  // Run the instance check (tests that start several windows turn it off).
  bool CheckInstances = true;
  // Show the start box and wait in it (tests turn it off).
  bool StartBox = true;
  // Receives the exit status when the start itself ends the program (a
  // macro file or /SOLVE of the command line: 0, or 1 after a failure; a
  // document the start could not open: 1).
  int* ExitStatus = nullptr;
};

// The main block's steps up to the message loop: the folders and the
// engine's start, instance check, command line, main window and child
// windows, placement, start box, the first document (the one named on the
// command line, else HELLO.TXT when present), the Equations window shown and
// focused. arguments as QCoreApplication::arguments() gives them: the
// program's own name first, then the parameters. nullptr when the program
// must end.
std::unique_ptr<TZOV_D> StartProgram(const QStringList& arguments,
                                     const ProgramStartOptions& options = {});
// The same with the parameters after the program's own name as engine names.
std::unique_ptr<TZOV_D> StartProgramWith(const std::vector<std::string>& parameters,
                                         const ProgramStartOptions& options = {});
// The parameters of argv after the program's own name as engine names, every
// byte kept: the toolkit's arguments() turn a name that is no UTF-8 into
// another name.
std::vector<std::string> EngineParameters(int argc, char* argv[]);
// Before the toolkit starts: where the starter named no platform, the
// toolkit falls back to drawing offscreen when no display opens, so that a
// run nobody attends (a macro file, /SOLVE, /SOLVETABLE) needs none.
// RunProgram then ends a start that is to show a window with a line on
// standard error and status 1.
void PrepareDisplay(int argc, char* argv[]);
// First of all, for a command line that runs unattended (a macro file,
// /SOLVE, /SOLVETABLE): its stop signals are caught from here on, so that
// one sent while the program starts stops the run, said and logged, instead
// of ending the process without a word.
void CatchStopsOfUnattendedStart(int argc, char* argv[]);
// main's body: the user-interface host, StartProgram, the message loop, the
// end. parameters as EngineParameters gives them once the toolkit has taken its own.
int RunProgram(QApplication& app, const std::vector<std::string>& parameters);
// Runs task once, when the event loop next waits for input: not inside the
// pumps of a calculation, which only take what is waiting.
void RunWhenIdle(void (*task)());
// Runs task once, as RunWhenIdle, after the program has had quietMs without
// another call of this: each call starts the wait anew (one task waits at a
// time; the last one posted).
void RunWhenQuiet(void (*task)(), int quietMs);
