/*
 * Runs a minimisation or maximisation over a model's independent variables and keeps its text log.
 * Prepare sets the sign and clears the counters, then RunAttempts picks a search method, repeats
 * it while a larger call limit is granted, and has the result checked. The evaluation functions
 * set the variables, solve the model and record an improved point in MinMaxBest and
 * MinMaxBestPoint. Errors and stop requests travel through the shared ErrorNo, StopFlag and
 * FailedFlag, not through return values. Log lines gather in memory, so a flush or close is needed
 * before the last of them reach the disk.
 */
#include "analysis/MinMaxRun.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/UiHost.h"
#include "core/Warnings.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"

// EvaluateObjective hands this mark to ClearWarningsAfter before each evaluation, so that one
// trial point's warnings do not pile up on the next.
Integer MinMaxWarningMark = 0;

// ---- log file ---------------------------------------------------------------------------

namespace {

// Pending holds complete lines not yet in the file. While Open is false, writing and flushing do
// nothing, so callers need not test it first.
struct MinMaxLogState {
  Boolean Open = false;
  std::string Name;
  std::string Pending;
};
MinMaxLogState LogState;

// Lines are gathered and appended in blocks, not one write per evaluation.
constexpr std::size_t LogFlushSize = 64 * 1024;

std::string CountText(Integer n) { return std::to_string(n); }

}  // namespace

// Fixed width of 23 characters, so columns line up: 1234.5 gives " 1.23450000000000E+0003" and
// -0.05 gives "-5.00000000000000E-0002". Infinities and NaN are padded on the left to the same
// width.
std::string FormatMinMaxLogNumber(Extended value) {
  std::string out;
  if (!std::isfinite(value)) {
    out = std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "+INF");
    return std::string(23 - out.size(), ' ') + out;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14Le", value);
  std::string s(buf);
  const std::size_t e = s.find('e');
  std::string mant = s.substr(0, e);
  // The exponent is read back as a number because printf writes at least two digits, while the log
  // wants four with an explicit sign.
  const long exponent = std::strtol(s.c_str() + e + 1, nullptr, 10);
  if (!mant.empty() && mant[0] == '-') {
    out = "-" + mant.substr(1);
  } else {
    out = " " + mant;
  }
  char exp[32];
  std::snprintf(exp, sizeof exp, "E%c%04ld", exponent < 0 ? '-' : '+', std::labs(exponent));
  return out + exp;
}

// The column order must match what the Log... functions write: objective, variables, call count
// and, for the genetic search, the generation.
std::string MinMaxLogHeader(const std::string& objective, const std::vector<std::string>& indepNames,
                            Boolean genetic) {
  std::string line = objective + "\t";
  for (const std::string& name : indepNames) line += name + "\t";
  line += "Function Calls";
  if (genetic) line += "\tGeneration";
  return line;
}

// Closing first writes out the previous log's pending lines and resets the state. If the new file
// cannot be written, the log therefore stays closed and the file error code is returned.
Integer OpenMinMaxLog(const std::string& native, const std::string& header) {
  CloseMinMaxLog();
  const Integer code = WriteNativeFileReplacing(native, TextFileBytes(header + "\r\n"));
  if (code != 0) return code;
  LogState.Open = true;
  LogState.Name = native;
  LogState.Pending.clear();
  return 0;
}

Boolean MinMaxLogIsOpen() { return LogState.Open; }

void FlushMinMaxLog() {
  if (!LogState.Open || LogState.Pending.empty()) return;
  const Integer code = AppendNativeTextFile(LogState.Name, LogState.Pending);
  // Cleared whether or not the append worked, so a failed block is dropped and cannot be written
  // twice.
  LogState.Pending.clear();
  // A log that cannot be written any more is given up, not retried per line.
  if (code != 0) LogState.Open = false;
  if (code == IoForeignLink) AddWarning(ForeignLinkMessage(LogState.Name));
}

void WriteMinMaxLogLine(const std::string& line) {
  if (!LogState.Open) return;
  LogState.Pending += line;
  LogState.Pending += "\r\n";
  // A line is added whole before the size is tested, so a block never ends in the middle of a
  // line.
  if (LogState.Pending.size() >= LogFlushSize) FlushMinMaxLog();
}

void WriteMinMaxLogRunLine(Integer run) { WriteMinMaxLogLine("Run " + CountText(run)); }

// The flush must come before the reset, which discards the pending text and the file name.
void CloseMinMaxLog() {
  FlushMinMaxLog();
  LogState = MinMaxLogState{};
}

// ---- small helpers ----------------------------------------------------------------------

Extended SignOfExt(Extended a, Extended b) { return b >= 0 ? std::fabs(a) : -std::fabs(a); }


// ---- the run ----------------------------------------------------------------------------

TMinMaxRun::TMinMaxRun(TMinMaxModel& model) : Model(model) {
  // Variables are numbered from 1, so the loops run 1..N. The clamp bounds those indices by the
  // list size, and an N of 0 makes RunAttempts return at once.
  N = std::clamp<Integer>(model.IndepCount(), 0, MinMaxIndependentListSize);
}

// Must run before RunAttempts. The sign turns the task into one direction: normally smaller is
// better, so maximising uses -1. The genetic search (method 3) looks for larger values, so its
// sign is reversed, but only with several variables, since a single variable takes the ordinary
// one-variable path.
void TMinMaxRun::Prepare() {
  MinMaxSettings.CallCount = 0;
  MinMaxSettings.BestGenerationPos = 0;
  MinMaxSign = MinMaxSettings.Maximize ? -1 : 1;
  if (MinMaxSettings.Method == 3 && N > 1) MinMaxSign = -MinMaxSign;
  StopFlag = false;
  MinMaxBest = MinMaxNotSet;
  FirstValueSet = false;
}

namespace {
// The objective as the methods minimise it, whatever the method's own sign.
Extended MinimisedObjective(const TMinMaxModel& model) {
  return MinMaxSettings.Maximize ? -model.ObjectiveValue() : model.ObjectiveValue();
}
}  // namespace

// Each value ends with a tab, so the call count can follow directly. The best point comes from
// MinMaxBestPoint, any other from the model's present values.
std::string TMinMaxRun::PointColumns(Boolean best) const {
  std::string columns;
  for (Integer i = 1; i <= N; ++i)
    columns += FormatMinMaxLogNumber(best ? MinMaxBestPoint[i] : Model.IndepValue(i)) + "\t";
  return columns;
}

void TMinMaxRun::LogAllPoints(Extended r) {
  if (!MinMaxLogIsOpen()) return;
  WriteMinMaxLogLine(FormatMinMaxLogNumber(r) + "\t" + PointColumns(false) + CountText(MinMaxSettings.CallCount));
}

void TMinMaxRun::LogBestPoint(Extended r) {
  if (!MinMaxLogIsOpen()) return;
  WriteMinMaxLogLine(FormatMinMaxLogNumber(r) + "\t" + PointColumns(true) + CountText(MinMaxSettings.CallCount));
}

// Multiplying by the sign, which is 1 or -1, undoes it, so the column shows the real objective. A
// failed point gets a text there instead, which keeps the other columns in place.
void TMinMaxRun::LogScaledAllPoints(Extended r) {
  if (!MinMaxLogIsOpen()) return;
  const std::string value = NotConverged ? std::string("***DID NOT CONVERGE***") : FormatMinMaxLogNumber(r * MinMaxSign);
  WriteMinMaxLogLine(value + "\t" + PointColumns(false) + CountText(MinMaxSettings.CallCount) + "\t" +
                     CountText(MinMaxGeneration));
}

// The objective is read from the model while the variables come from the best point. The two agree
// only when this is called straight after the evaluation that set the new best.
void TMinMaxRun::LogScaledBestPoint() {
  if (!MinMaxLogIsOpen()) return;
  WriteMinMaxLogLine(FormatMinMaxLogNumber(Model.ObjectiveValue()) + "\t" + PointColumns(true) +
                     CountText(MinMaxSettings.CallCount) + "\t" + CountText(MinMaxGeneration));
}

// ---- objective functions ----------------------------------------------------------------

Extended TMinMaxRun::EvaluateObjective(Extended t) {
  CheckUserAbort();
  FailedFlag = false;
  Model.ClearWarningsAfter(MinMaxWarningMark);
  Extended r;
  if (N == 1) {
    r = EvaluateObjectiveSingle(t);
  } else {
    MinMaxVector x{};
    for (Integer i = 1; i <= N; ++i) x[i] = t * Direction[i] + Base[i];
    r = EvaluateObjectiveVector(x);
  }
  // The limit is tested after the evaluation, so the value is still returned and a new best still
  // kept. An error already pending is not overwritten.
  if (MinMaxSettings.CallCount > MinMaxSettings.MaxCalls && ErrorNo <= 0)
    SetError(MinMaxSettings.Method == 5 ? 912 : OptimumCallLimitError);
  return r;
}

// One-variable evaluation. The guess and bounds are refreshed after the solve, so later reads of
// them follow the solved model.
Extended TMinMaxRun::EvaluateObjectiveSingle(Extended t) {
  Model.SetIndepValue(1, t);
  Model.ResetIterationCounter();
  if (ErrorNo <= 0 && Model.HasUnknowns()) {
    SolveForObjective();
    Model.RefreshIndepGuess(1);
    Model.RefreshIndepUpper(1);
    Model.RefreshIndepLower(1);
  }
  Extended r = Model.ObjectiveValue() * MinMaxSign;
  // A failed point is made worse than the best so far, so the search turns away from it and it
  // cannot be recorded as the best.
  if (Model.ResidualExceeded() || FailedFlag) r = MinMaxBest + 1;
  else NoteFirstValue();
  if (ErrorNo == 0 && MinMaxSettings.LogMode == 1) LogAllPoints(r);
  if (r < MinMaxBest) {
    MinMaxBest = r;
    MinMaxBestPoint[1] = t;
    if (Model.ProgressExists()) Model.ProgressForceDraw();
    if (MinMaxSettings.LogMode == 2) LogBestPoint(r);
  }
  return r;
}

// Several variables in their own units, smaller being better. Values outside the bounds are moved
// to the nearest bound before solving.
Extended TMinMaxRun::EvaluateObjectiveVector(const MinMaxVector& x) {
  for (Integer i = 1; i <= N; ++i) {
    Extended v = x[i];
    const Extended lower = Model.IndepLower(i);
    const Extended upper = Model.IndepUpper(i);
    if (v < lower) v = lower;
    if (v > upper) v = upper;
    Model.SetIndepValue(i, v);
  }
  Model.ResetIterationCounter();
  FailedFlag = false;
  if (ErrorNo <= 0 && Model.HasUnknowns()) SolveForObjective();
  Extended r = Model.ObjectiveValue() * MinMaxSign;
  NotConverged = Model.ResidualExceeded() || FailedFlag;
  // The penalty grows with the size of the best value: a best of 2 gives 22, a best of -3 gives
  // 27.
  if (NotConverged) r = MinMaxBest + std::fabs(MinMaxBest) * 10;
  else NoteFirstValue();
  // The genetic search's local finish writes its lines as the search does.
  const Boolean genetic = MinMaxSettings.Method == 3;
  if (ErrorNo == 0 && MinMaxSettings.LogMode == 1) genetic ? LogScaledAllPoints(r) : LogAllPoints(r);
  if (r < MinMaxBest) {
    MinMaxBest = r;
    // Read back from the model, not from x, so the stored point is the one inside the bounds: an x
    // of 12 with an upper bound of 10 is stored as 10.
    for (Integer i = 1; i <= N; ++i) MinMaxBestPoint[i] = Model.IndepValue(i);
    if (Model.ProgressExists()) Model.ProgressForceDraw();
    if (MinMaxSettings.LogMode == 2) genetic ? LogScaledBestPoint() : LogBestPoint(r);
  }
  return r;
}

// Takes each variable as a fraction of its range and treats larger as better, the reverse of the
// other evaluations. Bounds 2 and 10 with a fraction of 0.25 give 4.
Extended TMinMaxRun::EvaluateObjectiveScaled(const MinMaxVector& u) {
  MinMaxVector w = u;
  for (Integer i = 1; i <= N; ++i) {
    if (w[i] > 1) w[i] = 1;
    // Written as a negated test so that NaN also becomes 0.
    if (!(w[i] >= 0)) w[i] = 0;
    Model.RefreshIndepUpper(i);
    Model.RefreshIndepLower(i);
    const Extended lower = Model.IndepLower(i);
    Model.SetIndepValue(i, lower + w[i] * (Model.IndepUpper(i) - lower));
  }
  Model.ResetIterationCounter();
  FailedFlag = false;
  NotConverged = false;
  // A raised StopFlag still lets the model be solved although an error is pending;
  // SolveForObjective clears that error before it starts.
  if ((ErrorNo <= 0 || StopFlag) && Model.HasUnknowns()) SolveForObjective();
  Extended r = Model.ObjectiveValue() * MinMaxSign;
  if (Model.ResidualExceeded() || FailedFlag) {
    NotConverged = true;
    // The penalty points downwards here because larger is better: a best of 2 gives -18.
    if (MinMaxBest > -MinMaxNotSet) r = MinMaxBest - std::fabs(MinMaxBest) * 10;
  } else {
    NoteFirstValue();
  }
  if (ErrorNo == 0 && MinMaxSettings.LogMode == 1) LogScaledAllPoints(r);
  if (r > MinMaxBest) {
    MinMaxBest = r;
    for (Integer i = 1; i <= N; ++i) {
      const Extended lower = Model.IndepLower(i);
      MinMaxBestPoint[i] = lower + w[i] * (Model.IndepUpper(i) - lower);
    }
    if (Model.ProgressExists()) {
      MinMaxSettings.BestGenerationPos = Model.ProgressBarPosition();
      Model.ProgressForceDraw();
    }
    if (MinMaxSettings.LogMode == 2) LogScaledBestPoint();
  }
  return r;
}

// Once true it stays true until Prepare. It records that some evaluation solved the model with a
// finite objective, which FinishGlobalSearch and RefuseWithoutSolvedPoint rely on.
void TMinMaxRun::NoteFirstValue() {
  if (!FirstValueSet) FirstValueSet = std::isfinite(Model.ObjectiveValue());
}

// Solves the model once and counts the call. The result comes back in the globals: without
// StopIfError a failure sets only FailedFlag, with it ErrorNo stays set and ends the search.
void TMinMaxRun::SolveForObjective() {
  const Integer helpContext = ErrorHelpContext;
  ErrorNo = 0;
  FailedFlag = false;
  ++MinMaxSettings.CallCount;
  Model.Solve();
  if (ErrorNo <= 0) return;

  // For error 100 the text is already in ErrorText; other codes are looked up in the message
  // table.
  std::string text = ErrorNo == 100 ? ErrorText.str() : GetMessageText(ErrorNo);
  if (ErrorNo == 57) {
    ErrorHelpContext = 46;
    const std::size_t dot = text.find('.');
    if (dot != std::string::npos) text.resize(dot + 1);
  }
  // Set even when the error itself is cleared below, so the retry loops still end.
  if (ErrorNo == 58) StopFlag = true;
  text = "Call " + CountText(MinMaxSettings.CallCount).substr(0, 5) + ": " + text;
  if (TableRunNo > 0) text = "Run " + CountText(TableRunNo).substr(0, 5) + ", " + text;
  // Kept in both cases, because RefuseWithoutSolvedPoint quotes the last failure.
  FailedText = text.substr(0, 255);

  if (!MinMaxSettings.StopIfError) {
    // The failure only makes the point look bad: nothing of it stays for the next alert.
    FailedFlag = true;
    ErrorNo = 0;
    ErrorHelpContext = helpContext;
  } else {
    Model.ProgressHide();
    ErrorText = FailedText;
    // With StopFlag up the original code stays; otherwise 100 marks the error as one whose text is
    // in ErrorText.
    if (!StopFlag) ErrorNo = 100;
  }
}

// A Yes leaves ErrorNo as it is, and that makes the calling loop go round again. A No clears it
// and sets stop, so the run ends normally with the best point so far.
void TMinMaxRun::AskDoubleIterationLimit(Boolean& stop) {
  Model.SetCursor(MinMaxCursor::Arrow);
  Model.ProgressSetShow(true);
  Model.ProgressDraw();
  // Where nobody can answer, the question is not put: the run says below
  // that it found no optimum.
  if (Ui().PersonCanAnswer() && ShowAlert(GetMessageText(239), 5, true) == mrYes) {
    stop = false;
    // A stored limit of 0 must still grow, or every Yes would ask again at once.
    MinMaxSettings.MaxCalls =
        MinMaxSettings.MaxCalls > INT_MAX / 2 ? INT_MAX : std::max<Integer>(1, 2 * MinMaxSettings.MaxCalls);
    Model.SetCursor(MinMaxCursor::Hourglass);
    Model.ProgressFocus();
  } else {
    stop = true;
    ErrorNo = 0;
    --MinMaxSettings.CallCount;
    // Where nobody could answer, the best point is kept as a person's No
    // keeps it, but the run says that it is no optimum.
    if (!Ui().PersonCanAnswer()) {
      const std::string text = GetMessageText(239);
      const std::size_t question = text.find(".  ");
      // Keeps the message up to and including the full stop before the question.
      ErrorText = question == std::string::npos ? text : text.substr(0, question + 1);
      SetError(ExplainedError);
    }
  }
}

// ---- the attempts -----------------------------------------------------------------------

Boolean TMinMaxRun::RunAttempts() {
  if (N < 1) return true;
  if (N == 1) {
    // Solving at the guess first refreshes the guess and bounds that are read below.
    EvaluateObjective(Model.IndepGuess(1));
    const Extended lower = Model.IndepLower(1);
    const Extended upper = Model.IndepUpper(1);
    const Extended guess = Model.IndepGuess(1);
    const Boolean wide = WideOneVariableBounds(lower, upper, guess);
    Extended a = lower, b = upper, c = guess;
    Bracket = TMinMaxBracket{};
    Bracket.A.Pos = a;
    Bracket.B.Pos = b;
    Bracket.C.Pos = c;
    // The trial at the guess must not count as a best point, since on a wide range the value of
    // MinMaxBest decides where the bracket starts.
    MinMaxBest = MinMaxNotSet;
    do {
      ErrorNo = 0;
      StopFlag = false;
      if (wide) {
        // Again after a larger call limit, from the best point so far.
        a = lower;
        b = upper;
        c = MinMaxBest < MinMaxNotSet ? MinMaxBestPoint[1] : guess;
        BracketAroundGuess(a, b, c);
        Bracket.A.Pos = a;
        Bracket.B.Pos = b;
        Bracket.C.Pos = c;
      }
      if (ErrorNo != 0) {
        // The bracket used up the calls or met an error: no search this time.
      } else if (MinMaxSettings.Method == 2) {
        Bracket.A.Value = EvaluateObjective(a);
        if (ErrorNo != 0) {
          a += 0.001L * (b - a);
          if (ErrorNo > 0) return false;
        }
        Bracket.B.Value = EvaluateObjective(b);
        if (ErrorNo != 0) {
          b -= 0.001L * (b - a);
          if (ErrorNo > 0) return false;
        }
        Bracket.C.Value = EvaluateObjective(c);
        Bracket.A.Pos = a;
        Bracket.B.Pos = b;
        Bracket.C.Pos = c;
        Extended xmin = 0;
        QuadraticSearch(Bracket, xmin);
      } else {
        Extended xbest = 0;
        GoldenSectionSearch(Bracket, xbest);
      }
      if (ErrorNo == 65) AskDoubleIterationLimit(StopFlag);
    } while (ErrorNo == 65 && !StopFlag);
    if (!RefuseWithoutSolvedPoint()) return true;
    // The last point tried is seldom the best one, so the best is put back, and the sign is undone
    // for the objective: maximising with a best of -7 shows 7.
    Model.SetIndepValue(1, MinMaxBestPoint[1]);
    Model.SetObjectiveValue(MinMaxBest * MinMaxSign);
    return true;
  }

  do {
    ErrorNo = 0;
    StopFlag = false;
    switch (MinMaxSettings.Method) {
      case 3: {
        // The genetic search maximises, so its best starts at the lowest value instead of the
        // highest.
        MinMaxBest = -MinMaxNotSet;
        GeneticControl.fill(-1);
        GeneticControl[0] = 0;
        GeneticControl[1] = std::fabs(static_cast<Extended>(MinMaxSettings.Individuals));
        GeneticControl[2] = std::fabs(static_cast<Extended>(MinMaxSettings.Generations));
        // A slider above 0 takes precedence over the typed rate: position 4 gives 4 / 8 * 0.7 =
        // 0.35.
        GeneticControl[8] = MinMaxSettings.MutationSlider > 0
                                ? std::fabs(MinMaxSettings.MutationSlider / 8.0L * 0.7L)
                                : std::fabs(MinMaxSettings.MutationRate);
        for (Integer i = 1; i <= N; ++i) {
          const Extended lower = Model.IndepLower(i);
          // The start is passed as a fraction of the range: a value of 4 between 2 and 10 becomes
          // 0.25.
          ScaledStart[i] = (Model.IndepValue(i) - lower) / (Model.IndepUpper(i) - lower);
        }
        Extended fbest = 0;
        GeneticMethod(N, GeneticControl, ScaledStart, GeneticEndCode, fbest);
        MinMaxVector best{};
        for (Integer i = 1; i <= N; ++i) {
          const Extended lower = Model.IndepLower(i);
          best[i] = (MinMaxBestPoint[i] - lower) / (Model.IndepUpper(i) - lower);
        }
        const Boolean abort = AbortFlag;
        // The best point is solved once more so that the model holds it. A pending abort is
        // lowered for this one evaluation and then put back, so the code after it still sees the
        // abort.
        AbortFlag = false;
        if (abort) Model.SetCursor(MinMaxCursor::ArrowHourglass);
        EvaluateObjectiveScaled(best);
        AbortFlag = abort;
        if (FailedFlag) {
          const Boolean show = ActiveFormatInfo.ShowWarnings;
          // The best point failed on being solved again, so it is repeated with warnings switched
          // on to let its cause be seen; the user's setting is restored afterwards.
          ActiveFormatInfo.ShowWarnings = true;
          EvaluateObjectiveScaled(best);
          ActiveFormatInfo.ShowWarnings = show;
        }
        FinishGlobalSearch(N);
        break;
      }
      case 5: {
        MinMaxVector work{};
        Extended fmin = 0;
        Integer endCode = 0;
        DirectGlobalSearch(N, work, fmin, endCode);
        FinishGlobalSearch(N);
        break;
      }
      case 4: NelderMeadMethod(N); break;
      case 2: VariableMetricMethod(N); break;
      default: DirectSearchMethod(N); break;
    }
    Model.SetObjectiveValue(MinMaxBest * MinMaxSign);
    if (ErrorNo == 65) AskDoubleIterationLimit(StopFlag);
  } while (ErrorNo == 65 && !StopFlag);
  if (RefuseWithoutSolvedPoint()) ConfirmOptimum(N);
  return true;
}

// Polishes the best point of a global search with the simplex. The number of calls is noted first,
// so the global search's share stays separate from the finish.
void TMinMaxRun::FinishGlobalSearch(Integer n) {
  GlobalSearchCalls = MinMaxSettings.CallCount;
  if (ErrorNo > 0 || StopFlag || AbortFlag || !Model.HasUnknowns() || !FirstValueSet) return;
  // The genetic search maximises: the simplex minimises, as its evaluations do.
  const Boolean genetic = MinMaxSettings.Method == 3;
  if (genetic) {
    // Sign and best are reversed together, so their product, the real objective, does not change.
    // Both are turned back after the loop, and nothing in between may return early.
    MinMaxSign = -MinMaxSign;
    MinMaxBest = -MinMaxBest;
  }
  // DIRECT spends the call limit itself; the genetic search has its own
  // budget of generations, so its finish gets the whole limit.
  const Integer spent = genetic ? MinMaxSettings.CallCount : 0;
  do {
    ErrorNo = 0;
    for (Integer i = 1; i <= n; ++i) Model.SetIndepValue(i, MinMaxBestPoint[i]);
    // Worked out anew on each pass, because a Yes raises MaxCalls. A genetic search that used 300
    // calls with a limit of 1000 may go on to 1300; the test keeps the sum from overflowing.
    const Integer limit = MinMaxSettings.MaxCalls > INT_MAX - spent ? INT_MAX : spent + MinMaxSettings.MaxCalls;
    NelderMeadFinish(n, limit);
    // DIRECT's own budget error, as the search ending on its budget raises it.
    if (ErrorNo == OptimumCallLimitError && !genetic) SetError(912);
    if (ErrorNo == OptimumCallLimitError) AskDoubleIterationLimit(StopFlag);
  } while (ErrorNo == OptimumCallLimitError && !StopFlag);
  if (genetic) {
    MinMaxSign = -MinMaxSign;
    MinMaxBest = -MinMaxBest;
  }
}

// Returns true when the caller may go on. That includes a pending error, which already explains
// the outcome and must not be replaced by this message.
Boolean TMinMaxRun::RefuseWithoutSolvedPoint() {
  if (ErrorNo > 0 || FirstValueSet) return true;
  std::string text = "The min/max search found no point at which the model could be solved.";
  if (!FailedText.empty()) text += "  The last failure: " + FailedText;
  ErrorText = text;
  SetError(ExplainedError);
  return false;
}

// Solves at x without touching the best point or the log. It uses the plain minimised objective,
// so its values compare the same way for each method. False means a failed solve, an excessive
// residual or a value that is not finite.
Boolean TMinMaxRun::ProbeObjective(const MinMaxVector& x, Extended& value) {
  for (Integer i = 1; i <= N; ++i) Model.SetIndepValue(i, x[i]);
  Model.ResetIterationCounter();
  FailedFlag = false;
  if (Model.HasUnknowns()) SolveForObjective();
  if (ErrorNo > 0) return false;
  value = MinimisedObjective(Model);
  return !(FailedFlag || Model.ResidualExceeded()) && std::isfinite(value);
}

// Tests the best point by moving one variable at a time a little up and down. If the objective
// could still fall by more than the tolerance, the run reports that it did not converge.
void TMinMaxRun::ConfirmOptimum(Integer n) {
  if (n < 2 || ErrorNo > 0 || StopFlag || AbortFlag || !Model.HasUnknowns()) return;
  // The probes are a check, not part of the search: they leave the call
  // count (and so the call limit's verdict) as the method left it.
  const Integer calls = MinMaxSettings.CallCount;
  const MinMaxVector best = MinMaxBestPoint;
  const Extended tol = MinMaxSettings.RelTolerance > 0 ? MinMaxSettings.RelTolerance : 1E-4L;
  Extended f0 = 0;
  Boolean converged = ProbeObjective(best, f0);
  // What a parabola through the probes of each variable says is still to be
  // gained, against a tolerance on the scale of the objective.
  Extended gain = 0;
  for (Integer i = 1; i <= n && converged; ++i) {
    const Extended lower = Model.IndepLower(i), upper = Model.IndepUpper(i);
    // With a tolerance of 1E-4, a best of 5 and bounds 0 and 10 the step is 0.01 * 5 = 0.05. A
    // quarter of the range is the upper limit, and equal bounds give 0, which skips the variable.
    const Extended step =
        std::min<Extended>(std::sqrt(tol) * std::max<Extended>(std::fabs(best[i]), 1), (upper - lower) / 4);
    if (!(step > 0)) continue;
    Extended fPlus = 0, fMinus = 0;
    MinMaxVector x = best;
    x[i] = best[i] + step;
    const Boolean plus = x[i] <= upper && ProbeObjective(x, fPlus);
    x[i] = best[i] - step;
    const Boolean minus = x[i] >= lower && ProbeObjective(x, fMinus);
    if (ErrorNo > 0) break;
    // This is the depth of the fitted parabola below f0: probes of 1.3 and 1.1 around 1 give a
    // curvature of 0.4 and a gain of 0.04 / 3.2 = 0.0125. Without both probes or an upward curve,
    // the largest fall actually seen counts instead.
    const Extended curvature = fPlus + fMinus - 2 * f0;
    if (plus && minus && curvature > 0)
      gain += (fPlus - fMinus) * (fPlus - fMinus) / (8 * curvature);
    else
      gain += std::max<Extended>({0, plus ? f0 - fPlus : 0, minus ? f0 - fMinus : 0});
  }
  // The tolerance asked, relative to the objective where it is at least the
  // tolerance, else absolute (as the simplex judges its spread).
  const Extended scale = std::fabs(f0) >= tol ? std::fabs(f0) : 1;
  // An objective of 200 with a tolerance of 1E-4 allows a gain of 0.02, an objective of 0 allows
  // 0.0001. The negated test also rejects a NaN gain.
  if (converged && !(gain <= tol * scale)) converged = false;
  // Back to the best point, so that the model shows it.
  Extended ignored = 0;
  if (ErrorNo <= 0) ProbeObjective(best, ignored);
  MinMaxSettings.CallCount = calls;
  if (ErrorNo > 0 || converged) return;
  ErrorText = "The min/max search did not converge: " + Model.ObjectiveName() +
              " still changes markedly near the best point found.  Try another method, a better guess or narrower "
              "bounds for the independent variables.";
  SetError(ExplainedError);
}
