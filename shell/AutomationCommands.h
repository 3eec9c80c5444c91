// The automation server's request lines, without Qt: one line becomes one
// command, the name of the text file a RUN writes, and the reply word.
#pragma once

#include <cstddef>
#include <string>

#include "core/RunOutcome.h"
#include "core/Types.h"

enum class AutomationCommandKind {
  Unknown,    // an empty line or a word the server does not know
  Malformed,  // "[" without the closing "]"
  MacroLine,  // "[" macro line "]"
  Play,       // play a macro file
  Solve,      // solve the open model
  Run,        // open a document, solve it, save its solution as text
  Quit,       // end the program
  Abort       // stop the calculation that runs, as Esc does
};

struct AutomationCommand {
  AutomationCommandKind Kind = AutomationCommandKind::Unknown;
  // The command word in capitals (empty for a bracketed line).
  std::string Word;
  // The macro line of a bracketed command, or the file of PLAY and RUN as
  // given (case kept).
  std::string Argument;
};

// Parses one request line (its line end already removed).
// Execute form (the default): trailing blanks go first, so "[line] " runs
// "line"; a bracketed command needs its closing "]". Otherwise the text is
// split at its first blank: the word before it (compared without regard to
// case) and the argument after it, trimmed. The file of PLAY and RUN may be
// enclosed in single or double quotes, which are then dropped.
// Request form "REQUEST <item>\t<second string>": the item is parsed as above,
// but PLAY takes the second string when its argument is empty and RUN always
// takes the second string.
AutomationCommand ParseAutomationRequest(const std::string& line);

// The text file RUN saves the solution of fileName to, in the same folder: a
// final ".zov" extension (letters compared without regard to case) replaced by
// ".TXT" or ".txt", any other name with ".TXT" or ".txt" appended. The suffix
// takes the case of the name's last extension: all capitals give ".TXT",
// anything else ".txt". So pump.zov -> pump.txt, PUMP.ZOV -> PUMP.TXT,
// pump.zvz -> pump.zvz.txt, notes.zov.txt -> notes.zov.txt.txt.
std::string AutomationTextFileName(const std::string& fileName);

// The reply of a command that ran (AutomationReply) is the run's outcome's:
// core/RunOutcome.h.

// The reply to a request that came while another run goes on (a calculation,
// the Macro window's play, a macro, /SOLVE or /SOLVETABLE of the command
// line): nothing of it ran, and the run goes on.
inline constexpr const char* AutomationBusyReason = "Busy: another run is under way; this request was not run.";
inline const std::string AutomationBusyReply = std::string("Error ") + AutomationBusyReason;

