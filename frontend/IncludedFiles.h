// The $INCLUDE statement of the main text: the named file joins the model at
// that place. Text files are read statement by statement into the text pass
// (their errors point at the $INCLUDE line); equation libraries, external
// routines, variable information, preferences, unit lists and macro files
// are handed to their owners. A missing file offers a file dialog.
#pragma once

#include <string>

#include "core/Types.h"

// Carries out one $INCLUDE statement (as written, leading blanks allowed)
// and reports its own failures at the statement and its line: 238 for a
// model document, 58 when the user declined to locate a missing file or
// after the message of an I/O error, 374 for either in quiet mode, the error
// of a settings file or library that stands; the pass then stops and nothing
// is solved. A missing unit list only sounds the error sound. Inside a branch
// that is not compiled the statement is skipped.
void IncludeStep(const std::string& statement);
// The file name of an $INCLUDE statement: the text after "$INCLUDE " without
// single quotes, a "{" comment or a trailing double-quote comment, trimmed.
std::string IncludeFileName(const std::string& statement);
// Reads an included text file into the text pass ("{$DS" first line: the
// file's decimal mark; without it the file is read as written). False, with
// the error reported, when it cannot be read.
Boolean IncludeTextFile(const std::string& path);
// Compiles an equation library named by $INCLUDE through the editor and puts
// the user's text and the pass's state back. An error of the load waits for
// the second pass (ErrorNo 0, SecondPassRequested); in pass 2 it stays set.
void IncludeLibraryFile(const std::string& path);
// A name the user chose replaces oldName (the first from the statement's
// start on, case-blind with ignoreCase) in the Equations text; the stream
// positions after it move by the difference. False when it is not found.
Boolean ReplaceNameInText(const std::string& oldName, const std::string& newName, Boolean ignoreCase = false);
