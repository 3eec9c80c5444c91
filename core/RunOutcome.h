// The one owner of a run's outcome. Every error, warning,
// unit-check finding, write failure and refusal of a run comes here; it
// decides who hears each (a box where a person can answer; else standard
// error and the macro log, once each), spells names as the system gave them,
// and keeps how the run ends: the exit code of a run of the command line and
// the reply of a request on the socket.
//
// The roads only say what happened: the command line's macro, /SOLVE and
// /SOLVETABLE (app/ProgramStart.cpp), a client's request (app/
// AutomationServer.cpp) and the macro interpreter (macro/MacroInterpreter.cpp)
// begin and end their runs and steps here, the alerts (core/Messages.cpp),
// warnings (core/Warnings.cpp) and the error report (windows/ErrorReport.cpp)
// tell their texts here, and each road asks this for its end.
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/Types.h"
#include "core/UiHost.h"

// The road a run came by.
enum class RunRoad {
  Window,            // a person at the program's windows (also the Macro window's play)
  CommandLineMacro,  // zov model.zov run.zmf
  // The command line's other runs: /SOLVE and /SOLVETABLE, a start nobody
  // sees until its document is read and compiled, a command line refused.
  CommandLine,
  Request            // a client's request on the socket
};

// What a message of a run is.
enum class OutcomeKind { Error, Warning, UnitFinding, WriteFailure, Information };

// How a person at the program's windows is shown a message: the box of an
// alert kind (ShowAlert's; none when below 0), and what is shown before and
// after it (the macro's line, the model's line, the warnings window's line).
struct TShowing {
  int AlertKind = -1;
  bool Sound = true;
  std::function<void()> Before, After;
};

// Who hears what a run tells, once the owner has decided who: a person at
// the windows, standard error, the macro log. The engine's own shows a
// person the box through the installed UiHost and writes the lines; a
// program or a test installs another (SetOutcomeListener).
class TOutcomeListener {
 public:
  virtual ~TOutcomeListener() = default;
  // A person at the windows hears a message.
  virtual void Show(OutcomeKind kind, const std::string& text, const TShowing& showing);
  // A person answers an alert's box: the answer.
  virtual int Ask(const Question& q);
  // One line on standard error (spelled, without "ZOV: ").
  virtual void SayOnStandardError(const std::string& line);
  // One line in the open macro log (closing: a line that ends the run);
  // false when the log refused it.
  virtual bool Log(const std::string& line, bool closing);
};

// The installed listener (the engine's own until another is installed).
TOutcomeListener& OutcomeListener();
// Installs a listener; nullptr restores the engine's own. The caller keeps
// ownership.
void SetOutcomeListener(TOutcomeListener* listener);

class TRunOutcome {
 public:
  // ---- the run --------------------------------------------------------------------------
  // A run of road begins: nothing said, nothing failed. subject names the
  // run before its failure on standard error (the macro file, the document).
  // The flags that say nobody waits follow from the road until its End: on
  // every road nobody attends QuietMode, on a request's also MacroStart and
  // DDERunning.
  void Begin(RunRoad road, const std::string& subject);
  // The run's subject from here on (a macro that starts after its document
  // was read).
  void SetSubject(const std::string& subject) { run_.Subject = subject; }
  // A run begun while another is open nests: the outer's messages,
  // failures, steps and road are kept, and given back at the inner's End.
  // The run is over: what is still held is said, and the road is the outer
  // run's again, or a person's window. The exit code of the run (ExitCode).
  int End();
  RunRoad Road() const { return run_.Road; }
  // A run nobody attends goes on: the command line's macro, /SOLVE,
  // /SOLVETABLE or a client's request.
  bool Unattended() const { return run_.Road != RunRoad::Window; }

  // ---- messages -------------------------------------------------------------------------
  // A message of the run. Where a person hears it (UiHost::PersonCanAnswer
  // for asking), the listener shows it
  // (showing: its box, what goes with it); a macro the person watches logs it
  // too. Elsewhere it is taken here: within a step it is held and said at the
  // step's end, each text once (a warning a calculation raises six times is
  // said once); outside one at once. Said is a line in the macro log while
  // one is open (its kind before it), and a line on standard error ("ZOV: ",
  // and "Warning: " or "Unit check: " before a warning or a finding) where
  // nobody can answer: on a road nobody attends, or in a person's window
  // that asks nobody now (a quiet calculation, no display, a macro playing
  // for the program's own questions). A run nobody attends says a warning,
  // finding or note once in all. Outside a step, a line the log of a
  // person's macro refused is shown to the person instead.
  void Tell(OutcomeKind kind, const std::string& text, Asking asking = Asking::Person,
            const TShowing& showing = {});
  // As Tell, for a message about line (from 1; 0 for none) of document:
  // "document, line 4: text".
  void TellAt(OutcomeKind kind, const std::string& document, Integer line, const std::string& text,
              Asking asking = Asking::Person, const TShowing& showing = {});
  // A warning of a calculation. Shown (showing: the warnings window's line)
  // where it belongs in the warnings window, a person's, whose calculation
  // shows it at its end; else taken as Tell takes a message: a macro or a
  // request runs, or nobody attends the run. same: what makes it the same
  // warning as another (a table run's warning without its run, said once
  // for every run that meets it); text when empty.
  void TellWarning(const std::string& text, const std::string& same = {}, const TShowing& showing = {});
  // An alert's box: the answer of the person who hears it, else the
  // question's unattended answer after the alert's text was told as Tell
  // tells it.
  int Alert(OutcomeKind kind, const Question& q);
  // Where the error errorNo just reported points: the document and the line
  // (from 1) of its text, 0 for none. A failure of that error names it.
  void NoteErrorPlace(Integer errorNo, const std::string& document, Integer line);
  // The line the last noted place of errorNo (its magnitude) points at; 0
  // when the last place was another error's or pointed at no line.
  Integer ErrorLine(Integer errorNo) const;

  // ---- steps ----------------------------------------------------------------------------
  // A step of the run begins (a line of a macro, the solve of /SOLVE, a
  // request); what it tells is held until it ends.
  void BeginStep();
  // The step ends. failure: the text of the error that ends the run with
  // this step, empty when the run goes on: the messages that only repeat it
  // are not said (the failure says it, with its place). taken: the step's
  // error that the run took and goes on after (ONERROR): it and the errors
  // the step held are the run's own, a line of information in the log and
  // nothing on standard error. The rest of what it held is said now.
  void EndStep(const std::string& failure = {}, const std::string& taken = {});
  // The step ends, and what it held is not said: the compile of a macro's
  // document as the run starts, whose messages the statements that meet
  // them say.
  void DropStep();

  // The engine's pending error (ErrorNo) as the text of a failure; empty
  // when none is pending. The one conversion of every road.
  static std::string PendingFailure();
  // The run fails with the engine's pending error, when one is pending and
  // the run has not failed yet: its text at its place (document as Fail's).
  // True when the run has failed.
  bool FailOnError(const std::string& document = {});

  // The error the open step showed last (an error or a write failure it
  // holds); empty when none.
  std::string HeldError() const;
  // The macro log of the run was opened: what the run said before (a
  // warning of the document read first) is written into it.
  void LogOpened();
  // How many held texts were compared with another in this run: the work
  // of finding a message that only repeats one held already.
  std::size_t HeldComparisons() const { return heldCompared_; }

  // ---- how the run ends -----------------------------------------------------------------
  // The run failed, and this ends it: text is why (errorNo the error it
  // comes from, whose noted place it names; document the document that
  // could not be read, named before a text that does not name it). The
  // first failure is the reply to a request; each is said once, on standard
  // error after the run's subject and place, and in the log as "*** Error
  // ***". Where a person hears it instead, the listener shows it (showing).
  // A person's window keeps no failure: it has no end to give one.
  void Fail(const std::string& text, Integer errorNo = 0, const std::string& document = {},
            const TShowing& showing = {});
  // The run failed and goes on (a table whose runs failed goes on to its
  // last run and the statements after it, a macro past a RUN that could not
  // start): it ends failed as after Fail, said once as Fail says it, but its
  // log line reads as the run's other lines, "Error: ...": "*** Error ***"
  // marks the run's end.
  void FailAndGoOn(const std::string& text);
  bool Failed() const { return !run_.Failures.empty(); }
  // The run went on past what a person is shown as an error (an alert, a
  // file the model named that was not written): on a road nobody attends it
  // ends failed, text at line of document being why. Within a step that is
  // said, as Fail says it, when the step ends (not when it is dropped), and
  // no ONERROR takes it; outside one at once. Where a person hears the run,
  // what the person was shown says it: nothing more.
  void FailGoingOn(const std::string& document, Integer line, const std::string& text);
  // The run is refused before anything of it runs (a command line that
  // cannot run as given, a request that came busy or unknown): exit code 2,
  // the reply "Error" and text; said on standard error unless a client
  // hears it in the reply.
  void Refuse(const std::string& text);
  // Why the run failed first; empty when it did not.
  std::string FailureText() const { return run_.Failures.empty() ? std::string() : run_.Failures.front(); }
  // The words of a stop from outside: "<what> was stopped by SIGTERM." (the
  // signal's name), or "... by an ABORT request." when signo is 0.
  static std::string StopText(const std::string& what, int signo);
  // 0: done as asked; 1: failed, or stopped by a client's ABORT; 2: refused
  // before it ran; 128 and the signal's number when a signal stopped it.
  int ExitCode() const;
  // The reply line of a request (UTF-8): "CalcsDone", or "Error" and why
  // (AutomationReply).
  std::string Reply() const;

  // ---- names ----------------------------------------------------------------------------
  // The text a person reads (UTF-8) of engine text: every name as the
  // system gave it. The one routine every road spells with.
  static std::string Spelled(std::string_view engineText);
  // Puts one line on standard error: "ZOV: " and the text spelled. The
  // lines of a loop are folded as the macro log folds them.
  static void SayOnStandardError(std::string_view engineText);
  // The count of a repetition still open: said before the program ends.
  static void FlushStandardError();

 private:
  struct Held {
    OutcomeKind Kind;
    std::string Text;
    Asking Who;
    std::string Same;  // what another message must hold to repeat it
  };
  // Tell, for a message that repeats any other whose same it shares.
  void TellAs(OutcomeKind kind, const std::string& text, const std::string& same, Asking asking,
              const TShowing& showing);
  // Says a message nobody hears where it is: false when an open log refused
  // it (the log then said it on standard error itself).
  bool Say(OutcomeKind kind, const std::string& text, Asking asking, const std::string& same);
  std::string FailureLine(const std::string& text, Integer errorNo) const;
  // Fail, and whether the failure ends the run.
  void Failure(const std::string& reason, Integer errorNo, const std::string& document, const TShowing& showing,
               bool ending);
  // "document, line 4", the place a message points at.
  static std::string Place(const std::string& document, Integer line);

  // A held message's kind and text, and the comparisons that tell two apart
  // (texts are compared only where their hashes agree).
  struct HeldKey {
    HeldKey(OutcomeKind kind, std::string text);
    OutcomeKind Kind;
    std::string Text;
    std::size_t Hash;
  };
  struct HeldKeyHash {
    std::size_t operator()(const HeldKey& k) const;
  };
  struct HeldKeyEqual {
    std::size_t* Compared;
    bool operator()(const HeldKey& a, const HeldKey& b) const;
  };
  void ClearHeld();

  // What a step went on past (FailGoingOn): why, and where.
  struct GoingOn {
    std::string Text, Document;
    Integer Line;
  };
  // Fails the run for what it went on past, at its place.
  void FailWentOn(const GoingOn& g);
  // The open steps (a request's PLAY nests a macro's), each with what it
  // went on past.
  struct Step {
    std::vector<GoingOn> WentOnPast;
  };
  // What a run keeps while it goes on.
  struct RunState {
    RunRoad Road = RunRoad::Window;
    std::string Subject;
    // The open steps (a request's PLAY nests a macro's).
    std::vector<Step> Steps;
    std::vector<Held> HeldMessages;  // in the order they came
    // The warnings, findings and notes said in the run: on standard error,
    // in the log.
    std::set<std::string> Said, Logged;
    std::vector<Held> Unlogged;  // said while no log was open
    std::vector<std::string> Failures;
    std::unordered_set<std::string> Failed;  // Failures, to find one again
    bool Refused = false;
    Integer PlacedError = 0;  // the error the last noted place belongs to
    std::string PlacedDocument;
    Integer PlacedLine = 0;
  };
  RunState run_;
  std::size_t heldCompared_ = 0;
  // The held messages by kind and text: a step of many distinct messages
  // finds a repeat without reading them all.
  std::unordered_set<HeldKey, HeldKeyHash, HeldKeyEqual> heldIndex_{16, HeldKeyHash{}, HeldKeyEqual{&heldCompared_}};
  // The flags as they were before each run nobody attends began.
  struct Flags {
    Boolean Quiet, MacroStart, DDERunning;
  };
  std::vector<Flags> flags_;
  // The runs begun and not ended; the outer runs of the innermost, as they
  // were when a run began inside them.
  std::size_t open_ = 0;
  std::vector<RunState> outer_;
};

// The program's one owner.
TRunOutcome& RunOutcome();

// ---- the reply line of a request ----------------------------------------------------

// Longest message a reply carries, in characters: room for a message that
// names two files of the longest path the system takes.
inline constexpr std::size_t MaxAutomationReplyMessage = 10000;
// A message as the one line of a reply: line ends, tabs and other control
// characters become blanks (a run of them one blank), the ends are trimmed,
// and a longer text is cut to MaxAutomationReplyMessage characters ending in
// "...".
std::string AutomationReplyMessage(const std::string& text);
// The reply to a command that ran: "CalcsDone" when errorNo <= 0, else
// "Error", a blank and the message as AutomationReplyMessage makes it ("Error"
// alone when that is empty). Engine text, as the message.
std::string AutomationReply(Integer errorNo, const std::string& message = {});

// A run of a road for the length of a scope.
class TRunScope {
 public:
  TRunScope(RunRoad road, const std::string& subject);
  ~TRunScope();
  // Ends the run now (the exit code); the scope's end then does nothing.
  int End();
  TRunScope(const TRunScope&) = delete;
  TRunScope& operator=(const TRunScope&) = delete;

 private:
  bool ended_ = false;
};
