// The macro interpreter: reads macro text into lines, turns REPEAT ... UNTIL
// into labels and jumps, registers the labels and runs the lines one after
// another; each statement goes to the dispatcher, which offers it to the
// command handlers in a fixed order. The outcome of every statement is in the
// error state (core/ErrorState.h).
//
// Two program-wide flags of core/ServiceState.h carry the run's setting:
// MacroRunning is set while the Macro window's text plays, MacroStart while
// a run has nobody at the Macro window (command line, socket, Diagram
// buttons); callers of an unattended run also set QuietMode, so that alerts
// go to the macro log instead of the screen.
#pragma once

#include <cstddef>
#include <span>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/Types.h"
#include "frontend/CompilePass.h"

constexpr Integer MaxMacroLabels = 100;
// Labels of the REPEAT ... UNTIL loops count up from here.
constexpr Integer RepeatLabelBase = 85000;

struct MacroLabel {
  Integer Number = 0;
  Integer LineIndex = 0;
};

// The run state: one set, owned by the interpreter.
struct MacroRunState {
  std::vector<std::string> Lines;   // the lines of the run
  Integer LineIndex = 0;            // index of the next line to fetch
  std::vector<MacroLabel> Labels;   // at most MaxMacroLabels
  Integer OnErrorLabel = 0;         // 0: no jump on error
  bool NoLog = false;               // the line just fetched carried "//NOLOG"
  bool StopRequested = false;       // the Stop button or QUIT: ends after the current line
  bool QuitRequested = false;       // QUIT: the run ends as asked, no error
  // Why the run was stopped from outside (StopMacroRun): its error as it ends.
  std::string StopReason;
  // Said after StopReason: what the stop ended besides the run.
  std::string StopNote;
  // Lines queued by an IF statement, fetched before the next line.
  std::vector<std::string> PendingLines;
  // The run's argument texts ("%%1" is the first); empty without arguments.
  std::vector<std::string> Arguments;
  // Variables the run's assignments have set; the compile keeps their values
  // (the front end's list, which the automation server shares).
  std::vector<MacroSetVariable>& Variables = MacroSetVariables;
  std::string FileName;             // the macro file of the run
  // The Macro window's file: chosen, loaded or saved there. A file played by
  // anyone else never takes its place, so the recording is saved where its
  // person asked.
  std::string WindowFileName;
  bool ShowProgress = false;        // SHOW PROGRESS: the progress window may show
  bool InRun = false;               // RunMacro is running its lines
  // Statements that did what they say, IF and GOTO aside (an ONERROR that
  // sets another target counts): an ONERROR jump whose target fails before
  // one more is done would go round for ever.
  std::uint64_t StatementsDone = 0;
  bool LogOpened = false;           // this run created its log file
};

extern MacroRunState MacroRun;

// A run is going on (its PAUSE and statements let messages run, so a button
// or a request can arrive meanwhile). RunMacro and RunMacroText do nothing
// then; callers answer "busy" instead of running a line into it.
bool MacroRunActive();

// Runs macro text. source "MACROWINDOW" (any case) runs the Macro window's
// lines (MacroHost().MacroWindowLines()); anything else names a macro file.
// arguments become MacroRun.Arguments. The outcome is in the error state and
// the log; a missing file is error 256 "File <name> was not found."
void RunMacro(const std::string& source, const std::vector<std::string>& arguments = {});
// Runs the given lines as a macro whose source (for the log and the log's
// folder) is sourceName; the entry for text that does not come from a file.
void RunMacroText(const std::vector<std::string>& lines, const std::string& sourceName,
                  const std::vector<std::string>& arguments = {});
// Runs one line (one or more statements split at the statement separator).
// Outside a run, an IF branch the line queued runs at once.
void RunMacroLine(const std::string& line, bool log = true);

// ---- the dispatcher ----

// What a command handler receives.
struct MacroStatement {
  std::string Text;    // as written, leading blanks removed
  std::string Upper;   // upper-cased, at most 255 characters
  bool Log = true;     // handlers may write log lines
  bool Handled = false;
};

// A handler sets Handled when it takes the statement, does its work, logs
// through MacroLog and reports failure in the error state. It may decline
// (Handled clear, ErrorNo 0) and the dispatcher goes on.
using MacroCommandHandler = void (*)(MacroStatement& statement);
// The dispatcher's own test of a row; the handler runs only when it passes.
using MacroStatementTest = bool (*)(const MacroStatement& statement);

struct MacroDispatchRow {
  Integer Row;                 // 1..69, the dispatch order
  const char* Keyword;         // for messages and the command reference
  MacroStatementTest Test;     // nullptr: the handler makes its own test
  MacroCommandHandler Handler;
};

// The 69 rows in dispatch order.
std::span<const MacroDispatchRow> MacroDispatchTable();
// Offers one statement to the rows in order; an untaken, non-empty one is
// error 359 "Unrecognized command: <statement>."
void ExecuteMacroStatement(const std::string& statement, bool log = true);

// ---- log and errors ----

// Writes text as one log line when log is set and the log is on.
void MacroLog(const std::string& text, bool log = true);
inline void MacroLog(const std::string& text, const MacroStatement& s) { MacroLog(text, s.Log); }
// The text becomes the free message of error 100 and goes to the log (when it is on).
void RaiseMacroError(const std::string& text);

// The Stop button: the run ends after the current statement with error 58.
void RequestMacroStop();
// A stop from outside the run (a signal, a client's ABORT): a calculation
// going on is cancelled, the run ends after the current statement, no
// ONERROR takes it on, and it ends with the reason as its error.
void StopMacroRun(const std::string& reason);
// Called before each line of a run and after it, where the run may be
// stopped from outside; nullptr for none. It must be cheap.
void SetMacroLinePoll(void (*poll)());


// The statement separator of the number settings (";" or ": " with comma
// notation) and the list separator ("," or ";").
std::string MacroStatementSeparator();
char MacroListSeparator();
