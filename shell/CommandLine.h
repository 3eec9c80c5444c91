// The command line of the program: documents, a macro file to play, the
// switches, and a distributable program's document-index option. Parameters
// are the process arguments after the program name, as engine text.
//
// Switches are recognised without regard to case; document and macro names
// are taken as given, blanks and case kept (names are resolved without regard
// to case when they are opened).
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"
#include "shell/CommandLineUsage.h"  // the usage request and text

// A parameter as the grammar compares it: blanks trimmed at both ends, at
// most 255 characters, upper case.
std::string CommandLineKey(const std::string& parameter);
// "/SOLVE", "/SOLVETABLE", "/HIDE", "/NOSPLASH" or "/MULT" (any case).
Boolean IsCommandLineSwitch(const std::string& parameter);
// At most three characters: a slash, then a digit or the decimal separator.
Boolean IsFileIndexOption(const std::string& parameter);

// Fills ShowStartBox, StartSolveMode, StartHidden, MacroStart,
// CommandLineMacroFile and CommandLineDocument (shell/ShellState.h) from
// params: the switch table parameter by parameter, then the joining rule (no
// switch seen: the document is every parameter joined with single blanks).
void ParseCommandLine(const std::vector<std::string>& params);
// Why the parameters cannot start the program as given, naming the word at
// fault; empty when they can. Refused: a "/word" that is no switch and names
// no file, /SOLVE with /SOLVETABLE, either with a macro file (the macro
// solves the document it is given itself), a second macro file, and a second
// document of a run nobody attends where the parts are not joined into one
// name (a switch was given): nothing given is dropped without a word; and a
// name that holds a backslash and names a file as given.
std::string CommandLineRefusal(const std::vector<std::string>& params);
// Why a file whose name holds a backslash cannot be opened by that name.
std::string BackslashNameRefusal(const std::string& name);
// The parameters ask for a run nobody attends: a macro file, /SOLVE or
// /SOLVETABLE. Such a run needs no window.
Boolean CommandLineRunsUnattended(const std::vector<std::string>& params);

// The document index 1..100 chosen by a "/n" option (three characters at
// most after "/"; a number above 100 or an unreadable one gives 1; a
// non-digit stops the reading of further parameters). 1 without an option.
SmallInt ParseFileIndexOption(const std::vector<std::string>& params);
