// What the command line is answered with before the program itself starts:
// the usage text and a client call of a running copy. None of it needs the
// program's state, so the launcher in front of the program
// (app/LauncherMain.cpp) answers with this same code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A request for the usage text, answered before any window is made.
enum class UsageRequestType {
  None,    // start as usual
  Help,    // "-h" or "--help": print the usage, exit 0
  Unknown  // an option beginning "--" that neither we nor the toolkit know: usage, exit 2
};
// params as for ParseCommandLine. With "--send" (a client call) only the help
// options count: the client checks its own options.
UsageRequestType CommandLineUsageRequest(const std::vector<std::string>& params);
// The usage text: the start-up switches and the options of a client call.
std::string CommandLineUsageText();

// A usage request or a client call ("--send") answered, with its exit code;
// -1 when the program itself must start.
int AnswerWithoutProgram(int argc, char* argv[]);

// A macro file to play: ".ZMF" in any case, however long its path; blanks
// at the parameter's ends do not count.
bool IsMacroFileParameter(std::string_view parameter);
// A parameter that makes the start a run nobody attends: a macro file,
// "/SOLVE" or "/SOLVETABLE" (any case, blanks at its ends not counted).
bool IsUnattendedRunParameter(std::string_view parameter);
// Some argument of argv after the program's own name is one: known before
// the program itself has started.
bool ArgumentsRunUnattended(int argc, char* argv[]);
