#include "macro/MacroInterpreter.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <optional>

#include "compiler/CompilerState.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/RunOutcome.h"
#include "core/ScopedValue.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "macro/MacroFileCommands.h"
#include "macro/MacroHost.h"
#include "macro/MacroPrepass.h"
#include "macro/MacroWindowText.h"
#include "macro/OfficeAutomation.h"
#include "platform/FileIO.h"
#include "platform/CodePage1252.h"
#include "platform/FileNames.h"
#include "reports/records/PrintEngine.h"

MacroRunState MacroRun;

namespace {

constexpr int ErrorAlertKind = 0;
// A macro file is text typed by a person: a few megabytes is plenty.
constexpr std::size_t MaxMacroFileBytes = 8u << 20;
// The longest path the system opens.
constexpr std::size_t MaxSourceName = 4096;

std::string NowText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// The log named by the first LOGFILENAME line, which is then emptied; the
// default name without one; empty for a LOGFILENAME line without a name.
std::string TakeLogFileName(std::vector<std::string>& lines) {
  for (std::string& line : lines) {
    const std::string text = TrimLeftText(line);
    if (!AsciiUpperText(text.substr(0, 11)).starts_with("LOGFILENAME")) continue;
    std::string name = text.size() > 12 ? TrimText(text.substr(12)) : std::string();
    // A quoted name as the file commands read it; one that is not (a lone
    // quote inside) loses only its enclosing quotes.
    if (!UnquoteMacroName(name, name) && name.size() >= 2 && name.front() == '\'' && name.back() == '\'')
      name = name.substr(1, name.size() - 2);
    line.clear();
    return name;
  }
  return "ZOVMacro.log";
}

// Creates the log (an existing one is replaced) and writes its first line.
void OpenLog(const std::string& source, const std::string& logName) {
  MacroRun.LogOpened = false;
  MacroLogOpen = false;
  if (logName.empty()) return;
  std::string name = logName;
  if (ExtractFilePath(name).empty()) {
    const std::string folder = ExtractFilePath(source);
    if (!folder.empty()) {
      name = JoinFileName(folder, name);
      MacroHost().SetCurrentFolder(ExtractFileDir(source));
    }
  }
  std::string native;
  const std::string first = PersonText("Starting execution of " + source + " at: " + NowText() + "\n");
  const std::int32_t code = FindNewFile(name, native) ? WriteNativeFileReplacing(native, first) : NewFileFailureCode(name);
  if (code != 0) {
    // Said once, where the run's outcome says; the run goes on.
    RunOutcome().Tell(OutcomeKind::WriteFailure,
                      "The macro log " + name + " could not be written: " + IoFailureReason(code) +
                          ". The macro runs without it.",
                      Asking::Program);
    return;
  }
  StartMacroLogLines(first.size());
  // Kept with its folder: SETDIRECTORY later in the run does not move it.
  MacroLogFile = NameFromNative(native);
  MacroLogOpen = true;
  MacroRun.LogOpened = true;
  RunOutcome().LogOpened();
}

// The statements of a line, split at the statement separator outside a
// quoted name (brackets are not looked at); stops at the first error.
void RunStatements(const std::string& line, bool log) {
  const std::string separator = MacroStatementSeparator();
  std::string rest = TrimText(line);
  while (true) {
    const std::size_t at = FindOutsideMacroQuotes(rest, separator);
    if (at == std::string::npos) {
      ExecuteMacroStatement(rest, log);
      return;
    }
    ExecuteMacroStatement(rest.substr(0, at), log);
    rest = TrimText(std::string_view(rest).substr(at + 1));
    if (rest.empty() || ErrorNo != 0 || MacroRun.QuitRequested) return;
  }
}

void (*linePoll)() = nullptr;

void PollBetweenLines() {
  if (linePoll != nullptr) linePoll();
}

void ResetRun(const std::vector<std::string>& arguments) {
  MacroRun.ShowProgress = false;
  MacroFileCommandsRunStart();
  OfficeAutomationRunStart();
  AbortFlag = false;
  MinMaxRunning = false;
  // As CompileIfChanged leaves it: CLEAR and CHECK compile without solving.
  CompileOnly = true;
  MacroRun.Labels.clear();
  MacroRun.Variables.clear();
  // Neither a jump target nor a queued branch of an earlier run belongs to this one.
  MacroRun.OnErrorLabel = 0;
  MacroRun.PendingLines.clear();
  MacroRun.StopRequested = false;
  MacroRun.QuitRequested = false;
  MacroRun.StopReason.clear();
  MacroRun.StopNote.clear();
  MacroRun.NoLog = false;
  MacroRun.Arguments = arguments;
  MacroRun.Lines.clear();
  MacroRun.LineIndex = 0;
}

void ReportFailure() {
  // QUIT ends the run as asked: no error.
  if (ErrorNo <= 0 || (MacroRun.QuitRequested && MacroRun.StopReason.empty())) return;
  const std::string text = TRunOutcome::PendingFailure();
  ErrorText = text;
  // A stop's reason is no error of the model: it names no place.
  // A person who watches the Macro window sees its line, then the box.
  TShowing showing{.AlertKind = ErrorAlertKind};
  showing.Before = [&text] {
    const Integer index = std::max<Integer>(MacroRun.LineIndex - 1, 0);
    MacroHost().SelectMacroLine(index);
    MacroHost().ShowMacroStatus("Line " + std::to_string(index + 1) + ": " + text);
  };
  RunOutcome().Fail(text, MacroRun.StopReason.empty() ? ErrorNo : 0, {}, showing);
}

void EndRun() {
  MacroRun.ShowProgress = false;
  MacroRun.Lines.clear();
  MacroRun.PendingLines.clear();
  MacroFileCommandsRunEnd();
  // A PRINTSETUP file belongs to the run that named it: a later Print asks.
  SetPrintFileName(std::string());
  if (MacroRun.LogOpened) {
    MacroLogOpen = true;
    LogClosingLine("Stopping at: " + NowText());
  }
  MacroLogOpen = false;
  MacroRun.LogOpened = false;
  MacroRun.InRun = false;
  MacroHost().RepaintWindows();
}

// Runs MacroRun.Lines (read already) from source.
void RunLines(const std::string& source) {
  MacroRun.Lines.emplace_back(" ");
  OpenLog(source, TakeLogFileName(MacroRun.Lines));
  MacroRun.InRun = true;
  ClearErrorState();
  MacroRun.LineIndex = 0;
  ExpandRepeatUntil(MacroRun.Lines);
  CollectMacroLabels();
  // Each line is a step of the run: what it says is said once, at its end.
  // A failure the run goes on past (a table whose runs failed, a RUN that
  // could not start) is no statement's error: ONERROR does not take it.
  bool inStep = false;
  // The statements done when ONERROR last jumped: a target that fails again
  // before one more is done ends the run.
  std::optional<std::uint64_t> doneAtJump;
  try {
    PollBetweenLines();
    while (ErrorNo <= 0 && MacroRun.LineIndex < static_cast<Integer>(MacroRun.Lines.size()) &&
           !MacroRun.StopRequested) {
      AbortFlag = false;
      std::string line = TrimText(FetchMacroLine());
      RunOutcome().BeginStep();
      inStep = true;
      if (!line.empty() && line[0] != ';') RunMacroLine(line, true);
      PollBetweenLines();
      const bool caught = ErrorNo > 0 && MacroRun.OnErrorLabel > 0 && !MacroRun.StopRequested &&
                          doneAtJump != MacroRun.StatementsDone;
      const std::string error = ErrorNo > 0 ? TRunOutcome::PendingFailure() : std::string();
      inStep = false;
      RunOutcome().EndStep(caught ? std::string() : error, caught ? error : std::string());
      if (caught) {
        ClearErrorState();
        doneAtJump = MacroRun.StatementsDone;
        RunMacroLine("GoTo " + std::to_string(MacroRun.OnErrorLabel), true);
      }
    }
  } catch (const std::exception& e) {
    // The run ends as after any error, its log closed and its state cleared.
    RaiseMacroError(std::string("The macro stopped: ") + e.what());
    if (inStep) RunOutcome().EndStep(TRunOutcome::PendingFailure());
  }
  if (!MacroRun.StopReason.empty()) {
    // Whatever the statement it cut short said, the run ends for this reason.
    ErrorText = MacroRun.StopReason + MacroRun.StopNote;
    ErrorNo = ExplainedError;
  }
  if (MacroRun.StopRequested && !MacroRun.QuitRequested && ErrorNo <= 0) SetError(CancelledError);
  ReportFailure();
  EndRun();
}

}  // namespace

bool MacroRunActive() { return MacroRun.InRun; }

void RunMacro(const std::string& source, const std::vector<std::string>& arguments) {
  if (MacroRun.InRun) return;
  const std::string name = source.substr(0, MaxSourceName);
  const bool window = AsciiUpperText(name) == "MACROWINDOW";
  ScopedValue<Boolean> playing(MacroRunning, window);
  // Nobody is at the Macro window: alerts go to the log.
  ScopedValue<Boolean> quiet(QuietMode, QuietMode || MacroStart);
  ResetRun(arguments);
  ClearErrorState();
  if (window) {
    MacroRun.Lines = MacroHost().MacroWindowLines();
    MacroRun.FileName = MacroRun.WindowFileName;
  } else {
    MacroRun.FileName = name;
    std::string native;
    std::int32_t code = 0;
    if (!FileExistsOnPath(name, &native)) {
      SetError(ItemNotFoundError, {"File " + name});
      ErrorText = TRunOutcome::PendingFailure();
      return;
    }
    UnheldCharacter unheld;
    // A macro's file names may hold any character.
    if (!ReadPersonTextLines(native, MaxMacroFileBytes, MacroRun.Lines, code, unheld, true)) {
      MacroRun.Lines.clear();
      ErrorText = code == 0 ? "The macro file " + UnheldCharacterMessage(name, unheld)
                            : "The macro file " + name + " cannot be read.";
      ErrorNo = ExplainedError;
      return;
    }
  }
  RunLines(name);
}

void RunMacroText(const std::vector<std::string>& lines, const std::string& sourceName,
                  const std::vector<std::string>& arguments) {
  if (MacroRun.InRun) return;
  ScopedValue<Boolean> playing(MacroRunning, false);
  ScopedValue<Boolean> quiet(QuietMode, QuietMode || MacroStart);
  ResetRun(arguments);
  MacroRun.Lines = lines;
  RunLines(sourceName.substr(0, MaxSourceName));
}

void RunMacroLine(const std::string& line, bool log) {
  if (MacroRun.InRun) {
    RunStatements(line, log);
    return;
  }
  ClearErrorState();
  MacroRun.PendingLines.clear();
  MacroRun.NoLog = false;
  MacroRun.QuitRequested = false;
  RunStatements(line, log);
  // Outside a run nothing else would fetch the branch an IF queued: it runs
  // now, in the same request.
  for (int guard = 0; ErrorNo == 0 && !MacroRun.QuitRequested && !MacroRun.PendingLines.empty() && guard < 1000;
       ++guard) {
    const std::string branch = MacroRun.PendingLines.front();
    MacroRun.PendingLines.erase(MacroRun.PendingLines.begin());
    RunStatements(branch, log);
  }
  MacroRun.PendingLines.clear();
}

void RequestMacroStop() {
  MacroRun.StopRequested = true;
  AbortFlag = true;
  SetError(CancelledError);
}

void StopMacroRun(const std::string& reason) {
  if (!MacroRun.InRun || !MacroRun.StopReason.empty()) return;
  MacroRun.StopReason = reason;
  MacroRun.StopRequested = true;
  AbortFlag = true;
}

void SetMacroLinePoll(void (*poll)()) { linePoll = poll; }

void MacroLog(const std::string& text, bool log) {
  if (log && MacroLogOpen) LogLine(text);
}

void RaiseMacroError(const std::string& text) {
  ErrorText = text;
  ErrorNo = ExplainedError;
  RunOutcome().Tell(OutcomeKind::Error, ErrorText.str(), Asking::Program);
}



std::string MacroStatementSeparator() { return DecimalSeparator == ',' ? ": " : ";"; }
char MacroListSeparator() { return DecimalSeparator == ',' ? ';' : ','; }
