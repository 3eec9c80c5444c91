#include "core/RunOutcome.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <set>
#include <utility>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/PersonAsked.h"
#include "core/RepeatedLines.h"
#include "core/ServiceState.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "platform/CodePage1252.h"
#include "platform/StopSignals.h"

namespace {

// Standard error folds the lines of a loop as the log does; each outermost
// run starts afresh.
TRepeatedLines standardErrorRepeats;

void PutOnStandardError(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) OutcomeListener().SayOnStandardError(line);
}

bool PutInLog(std::string_view line, bool closing = false) {
  return OutcomeListener().Log(std::string(line), closing);
}

TOutcomeListener enginesListener;
TOutcomeListener* listener = &enginesListener;

// The kind before a message's text in the log, as the alerts of a macro
// have always been logged.
std::string LogPrefix(OutcomeKind kind) {
  switch (kind) {
    case OutcomeKind::Warning: return "Warning: ";
    case OutcomeKind::UnitFinding: return "Unit check: ";
    case OutcomeKind::Information: return "Information: ";
    default: return "Error: ";
  }
}

// The kind before a message's text on standard error: what is no error or
// note says what it is.
std::string StandardErrorPrefix(OutcomeKind kind) {
  switch (kind) {
    case OutcomeKind::Warning: return "Warning: ";
    case OutcomeKind::UnitFinding: return "Unit check: ";
    default: return std::string();
  }
}

// One message only repeats another when either holds the other whole (a
// failure "Run 3: ..." says what its run's error said).
bool Repeats(const std::string& text, const std::string& other) {
  if (text.empty() || other.empty()) return false;
  const std::string a = TrimText(text), b = TrimText(other);
  return a.find(b) != std::string::npos || b.find(a) != std::string::npos;
}

}  // namespace

TRunOutcome::HeldKey::HeldKey(OutcomeKind kind, std::string text)
    : Kind(kind), Text(std::move(text)), Hash(std::hash<std::string>()(Text) * 7 + static_cast<std::size_t>(kind)) {}

std::size_t TRunOutcome::HeldKeyHash::operator()(const HeldKey& k) const { return k.Hash; }

bool TRunOutcome::HeldKeyEqual::operator()(const HeldKey& a, const HeldKey& b) const {
  if (a.Hash != b.Hash || a.Kind != b.Kind) return false;
  ++*Compared;
  return a.Text == b.Text;
}

void TRunOutcome::ClearHeld() {
  run_.HeldMessages.clear();
  heldIndex_.clear();
}

void TRunOutcome::Begin(RunRoad road, const std::string& subject) {
  // Standard error is one stream: a run inside another goes on with the
  // outer's folding, so a line the outer repeats before and after it is
  // counted as it would be without it.
  if (open_ == 0) {
    FlushStandardError();
    standardErrorRepeats = TRepeatedLines();
  }
  if (road != RunRoad::Window) {
    flags_.push_back({QuietMode, MacroStart, DDERunning});
    QuietMode = true;
    if (road == RunRoad::Request) MacroStart = DDERunning = true;
  }
  // A run inside a run: the outer's is kept until the inner ends.
  if (open_ > 0) outer_.push_back(std::move(run_));
  ++open_;
  run_ = RunState();
  run_.Road = road;
  run_.Subject = subject;
  ClearHeld();
  heldCompared_ = 0;
}

int TRunOutcome::End() {
  EndStep();
  run_.Steps.clear();
  if (open_ <= 1) FlushStandardError();
  const int code = ExitCode();
  if (run_.Road != RunRoad::Window && !flags_.empty()) {
    QuietMode = flags_.back().Quiet;
    MacroStart = flags_.back().MacroStart;
    DDERunning = flags_.back().DDERunning;
    flags_.pop_back();
  }
  if (open_ > 0) --open_;
  if (!outer_.empty() && outer_.size() == open_) {
    // The outer run goes on as it was.
    run_ = std::move(outer_.back());
    heldIndex_.clear();
    for (const Held& h : run_.HeldMessages) heldIndex_.insert(HeldKey(h.Kind, h.Same));
    outer_.pop_back();
    return code;
  }
  run_.Road = RunRoad::Window;
  run_.Subject.clear();
  return code;
}

void TRunOutcome::Tell(OutcomeKind kind, const std::string& text, Asking asking, const TShowing& showing) {
  TellAs(kind, text, text, asking, showing);
}

void TRunOutcome::TellAs(OutcomeKind kind, const std::string& text, const std::string& same, Asking asking,
                         const TShowing& showing) {
  if (Ui().PersonCanAnswer(asking)) {
    // The Macro window's play: its log keeps what its person is shown (a
    // box logs its own).
    if (MacroLogOpen && showing.AlertKind < 0 && !Ui().PersonCanAnswer(Asking::Program))
      PutInLog(LogPrefix(kind) + text);
    OutcomeListener().Show(kind, text, showing);
    return;
  }
  if (TrimText(text).empty()) return;
  if (!run_.Steps.empty()) {
    if (heldIndex_.insert(HeldKey(kind, same)).second) run_.HeldMessages.push_back({kind, text, asking, same});
    return;
  }
  // A log that refuses the line of a person's macro: the person is shown it.
  if (!Say(kind, text, asking, same) && Ui().PersonCanAnswer(Asking::Person))
    OutcomeListener().Show(kind, text, showing);
}

void TRunOutcome::TellAt(OutcomeKind kind, const std::string& document, Integer line, const std::string& text,
                         Asking asking, const TShowing& showing) {
  const std::string place = Place(document, line);
  Tell(kind, place.empty() ? text : place + ": " + text, asking, showing);
}

std::string TRunOutcome::Place(const std::string& document, Integer line) {
  if (line <= 0) return document;
  return document.empty() ? "line " + std::to_string(line) : document + ", line " + std::to_string(line);
}

void TRunOutcome::TellWarning(const std::string& text, const std::string& same, const TShowing& showing) {
  if (run_.Road == RunRoad::Window && !MacroOrRequestRunning()) {
    OutcomeListener().Show(OutcomeKind::Warning, text, showing);
    return;
  }
  TellAs(OutcomeKind::Warning, text, same.empty() ? text : same, Asking::Program, {});
}

int TRunOutcome::Alert(OutcomeKind kind, const Question& q) {
  if (Ui().PersonCanAnswer(Asking::Person)) {
    if (MacroLogOpen && !Ui().PersonCanAnswer(Asking::Program)) PutInLog(LogPrefix(kind) + q.text);
    return OutcomeListener().Ask(q);
  }
  TellAs(kind, q.text, q.text, Asking::Person, {});
  return q.UnattendedAnswer();
}

bool TRunOutcome::Say(OutcomeKind kind, const std::string& text, Asking asking, const std::string& same) {
  // A warning, a finding or a note of a run nobody attends is said once in
  // the run, however many calculations meet it; an error each time a step
  // meets it.
  const bool once = Unattended() && kind != OutcomeKind::Error && kind != OutcomeKind::WriteFailure;
  if (MacroLogOpen && (!once || run_.Logged.insert(same).second) && !PutInLog(LogPrefix(kind) + text)) return false;
  if (!MacroLogOpen && Unattended()) run_.Unlogged.push_back({kind, text, asking, same});
  // In a person's window only what the person cannot answer.
  if (Ui().PersonCanAnswer(asking)) return true;
  if (!once || run_.Said.insert(same).second) SayOnStandardError(StandardErrorPrefix(kind) + text);
  return true;
}

void TRunOutcome::NoteErrorPlace(Integer errorNo, const std::string& document, Integer line) {
  run_.PlacedError = errorNo < 0 ? -errorNo : errorNo;
  run_.PlacedDocument = document;
  run_.PlacedLine = line > 0 ? line : 0;
}

Integer TRunOutcome::ErrorLine(Integer errorNo) const {
  const Integer n = errorNo < 0 ? -errorNo : errorNo;
  return n != 0 && n == run_.PlacedError ? run_.PlacedLine : 0;
}

void TRunOutcome::BeginStep() { run_.Steps.push_back({}); }

void TRunOutcome::EndStep(const std::string& failure, const std::string& taken) {
  std::vector<GoingOn> wentOnPast;
  if (!run_.Steps.empty()) {
    wentOnPast.swap(run_.Steps.back().WentOnPast);
    run_.Steps.pop_back();
  }
  std::vector<Held> held;
  held.swap(run_.HeldMessages);
  heldIndex_.clear();
  // What only repeats a failure is said by that failure.
  const auto repeatsFailure = [&](const Held& h) {
    if (Repeats(h.Text, failure)) return true;
    return std::any_of(wentOnPast.begin(), wentOnPast.end(), [&h](const GoingOn& g) {
      return Repeats(h.Text, g.Text) || Repeats(h.Same, g.Text);
    });
  };
  for (const Held& h : held) {
    if (repeatsFailure(h)) continue;
    if (!taken.empty() && (h.Kind == OutcomeKind::Error || h.Kind == OutcomeKind::WriteFailure)) continue;
    Say(h.Kind, h.Text, h.Who, h.Same);
  }
  if (!taken.empty()) {
    // What the run took is its own: not a failure a caller must read.
    if (MacroLogOpen) PutInLog(LogPrefix(OutcomeKind::Information) + taken);
    for (const Held& h : held)
      if ((h.Kind == OutcomeKind::Error || h.Kind == OutcomeKind::WriteFailure) && !Repeats(h.Text, taken) &&
          !repeatsFailure(h) && MacroLogOpen)
        PutInLog(LogPrefix(OutcomeKind::Information) + h.Text);
  }
  // The step went on past these: the run ends failed for them.
  for (const GoingOn& g : wentOnPast) FailWentOn(g);
}

void TRunOutcome::FailGoingOn(const std::string& document, Integer line, const std::string& text) {
  if (!Unattended() || TrimText(text).empty()) return;
  const GoingOn g{text, document, line};
  if (run_.Steps.empty())
    FailWentOn(g);
  else
    run_.Steps.back().WentOnPast.push_back(g);
}

void TRunOutcome::FailWentOn(const GoingOn& g) {
  // Its own place, which leaves the place of the engine's error as it was.
  constexpr Integer WentOnPastError = std::numeric_limits<Integer>::max();
  const Integer error = run_.PlacedError, line = run_.PlacedLine;
  const std::string document = run_.PlacedDocument;
  NoteErrorPlace(WentOnPastError, g.Document, g.Line);
  // The run went on: its log line reads as the run's other lines.
  Failure(g.Text, WentOnPastError, {}, {}, false);
  run_.PlacedError = error;
  run_.PlacedDocument = document;
  run_.PlacedLine = line;
}

std::string TRunOutcome::PendingFailure() { return ErrorNo > 0 ? TrimText(PendingErrorText()) : std::string(); }

bool TRunOutcome::FailOnError(const std::string& document) {
  if (ErrorNo > 0 && !Failed()) Fail(PendingFailure(), ErrorNo, document);
  return Failed();
}

std::string TRunOutcome::HeldError() const {
  for (auto h = run_.HeldMessages.rbegin(); h != run_.HeldMessages.rend(); ++h)
    if (h->Kind == OutcomeKind::Error || h->Kind == OutcomeKind::WriteFailure)
      return TrimText(h->Text);
  return std::string();
}

void TRunOutcome::LogOpened() {
  std::vector<Held> said;
  said.swap(run_.Unlogged);
  for (const Held& h : said) {
    const bool once = h.Kind != OutcomeKind::Error && h.Kind != OutcomeKind::WriteFailure;
    if (MacroLogOpen && (!once || run_.Logged.insert(h.Same).second)) PutInLog(LogPrefix(h.Kind) + h.Text);
  }
}

void TRunOutcome::DropStep() {
  if (!run_.Steps.empty()) run_.Steps.pop_back();
  ClearHeld();
}

void TRunOutcome::Fail(const std::string& reason, Integer errorNo, const std::string& document,
                       const TShowing& showing) {
  Failure(reason, errorNo, document, showing, true);
}

void TRunOutcome::FailAndGoOn(const std::string& text) { Failure(text, 0, {}, {}, false); }

void TRunOutcome::Failure(const std::string& reason, Integer errorNo, const std::string& document,
                          const TShowing& showing, bool ending) {
  // Said as every road says an error: without the blanks around it.
  const std::string trimmed = TrimText(reason);
  const std::string text =
      document.empty() || trimmed.find(document) != std::string::npos ? trimmed : document + ": " + trimmed;
  if (Ui().PersonCanAnswer(Asking::Person)) {
    OutcomeListener().Show(OutcomeKind::Error, text, showing);
    return;
  }
  // What the step held that only repeats the failure is said by it.
  std::vector<Held> kept;
  for (Held& h : run_.HeldMessages) {
    if (Repeats(h.Text, text))
      heldIndex_.erase(HeldKey(h.Kind, h.Same));
    else
      kept.push_back(std::move(h));
  }
  run_.HeldMessages.swap(kept);
  // A run nobody attends ends failed; in a person's window it is said.
  if (Unattended()) {
    if (!run_.Failed.insert(text).second) return;
    run_.Failures.push_back(text);
  }
  if (MacroLogOpen) PutInLog(ending ? "*** Error *** " + text : LogPrefix(OutcomeKind::Error) + text, ending);
  SayOnStandardError(FailureLine(text, errorNo));
}

void TRunOutcome::Refuse(const std::string& text) {
  run_.Refused = true;
  run_.Failed.insert(text);
  run_.Failures.push_back(text);
  // A client hears its request refused in the reply; nothing of it ran.
  if (run_.Road != RunRoad::Request) SayOnStandardError(text);
}

std::string TRunOutcome::FailureLine(const std::string& text, Integer errorNo) const {
  // The run's subject, unless the text names it already; then the place in
  // the document the error points at, when it points at a line.
  std::string where;
  if (!run_.Subject.empty() && text.find(run_.Subject) == std::string::npos) where = run_.Subject;
  const Integer line = ErrorLine(errorNo);
  if (line > 0 && !run_.PlacedDocument.empty()) {
    const std::string place = Place(run_.PlacedDocument, line);
    where = where.empty() || where == run_.PlacedDocument ? place : where + ": " + place;
  }
  return where.empty() ? text : where + ": " + text;
}

std::string TRunOutcome::StopText(const std::string& what, int signo) {
  return what + " was stopped by " + (signo != 0 ? std::string(StopSignalName(signo)) : "an ABORT request") + ".";
}

int TRunOutcome::ExitCode() const {
  if (run_.Road == RunRoad::CommandLineMacro || run_.Road == RunRoad::CommandLine)
    if (const int signo = CaughtStopSignal(); signo != 0) return 128 + signo;
  if (run_.Refused) return 2;
  return run_.Failures.empty() ? 0 : 1;
}

std::string TRunOutcome::Reply() const {
  return Spelled(AutomationReply(run_.Failures.empty() ? 0 : 1, FailureText()));
}

std::string TRunOutcome::Spelled(std::string_view engineText) { return PersonText(engineText); }

void TRunOutcome::FlushStandardError() { PutOnStandardError(standardErrorRepeats.Flush()); }

void TRunOutcome::SayOnStandardError(std::string_view engineText) {
  // One message, one line: its line breaks become a blank.
  std::string line;
  bool broken = false;
  for (char c : engineText) {
    if (c == '\r' || c == '\n') {
      broken = true;
      continue;
    }
    if (broken && !line.empty() && line.back() != ' ' && c != ' ') line += ' ';
    broken = false;
    line += c;
  }
  PutOnStandardError(standardErrorRepeats.Take(Spelled(line)));
}

void TOutcomeListener::Show(OutcomeKind, const std::string& text, const TShowing& showing) {
  if (showing.Before) showing.Before();
  if (showing.AlertKind >= 0) ShowAlert(text, showing.AlertKind, showing.Sound);
  if (showing.After) showing.After();
}

int TOutcomeListener::Ask(const Question& q) {
  const TPersonAsked asked;
  int result;
  // The warnings alert has no answer that keeps the work: a question that
  // destroys it is always its own box.
  if (!q.keepsWork && WarningList && WarningList->size() > 1 && (q.buttons & abOK)) {
    if (ErrorHelpContext == 0) ErrorHelpContext = 494;
    result = Ui().ShowWarningsAlert(q.text, ErrorHelpContext, q.helpContext > 0,
                                    Ui().WarningsWindowHasLines(), Ui().AlwaysDisplayWarnings());
    if (result == mrYes) Ui().ShowTraceback();
  } else {
    result = Ui().AskPerson(q);
  }
  ErrorHelpContext = 0;
  return result;
}

void TOutcomeListener::SayOnStandardError(const std::string& line) { std::fprintf(stderr, "ZOV: %s\n", line.c_str()); }

bool TOutcomeListener::Log(const std::string& line, bool closing) {
  return closing ? LogClosingLine(line) : LogLine(line);
}

TOutcomeListener& OutcomeListener() { return *listener; }

void SetOutcomeListener(TOutcomeListener* l) { listener = l ? l : &enginesListener; }

TRunOutcome& RunOutcome() {
  static TRunOutcome outcome;
  return outcome;
}

TRunScope::TRunScope(RunRoad road, const std::string& subject) { RunOutcome().Begin(road, subject); }

TRunScope::~TRunScope() {
  if (!ended_) RunOutcome().End();
}

int TRunScope::End() {
  ended_ = true;
  return RunOutcome().End();
}

// ---- the reply line of a request ----------------------------------------------------

std::string AutomationReplyMessage(const std::string& text) {
  std::string line;
  line.reserve(std::min(text.size(), MaxAutomationReplyMessage + 1));
  bool gap = false;
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code == 0x7F) {
      gap = true;
      continue;
    }
    if (gap && c != ' ' && !line.empty() && line.back() != ' ') line += ' ';
    gap = false;
    line += c;
    if (line.size() > MaxAutomationReplyMessage) break;
  }
  line = TrimText(line);
  if (line.size() > MaxAutomationReplyMessage) line = TrimText(line.substr(0, MaxAutomationReplyMessage - 3)) + "...";
  return line;
}

std::string AutomationReply(Integer errorNo, const std::string& message) {
  if (errorNo <= 0) return "CalcsDone";
  const std::string text = AutomationReplyMessage(message);
  return text.empty() ? std::string("Error") : "Error " + text;
}
