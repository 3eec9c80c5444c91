// One min/max run: the objective functions every method calls, the call
// limit, the log file, the one-variable and line searches and the five
// multi-variable methods. The driver (RunMinMax) prepares the model, makes a
// TMinMaxRun over it, calls RunAttempts and finishes the run.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/MinMaxModel.h"
#include "core/NumberFormat.h"
#include "core/AnalysisSettings.h"
#include "core/Types.h"

// The genetic control vector, entries 1..12 (entry 0 unused).
using GeneticControlVector = std::array<Extended, 13>;

// ---- globals of a run ----
// (MinMaxSign, MinMaxBest, MinMaxBestPoint and MinMaxGeneration are in
// core/AnalysisSettings.h: the progress window shows them.)
// Warnings listed when the run started; each evaluation cuts the list back to it.
extern Integer MinMaxWarningMark;

// ---- the log file (lines end in CR LF, fields are TAB separated) ----
// 23 characters: blank or minus, d.dddddddddddddd, "E", sign, four digits.
std::string FormatMinMaxLogNumber(Extended value);
// objective TAB, each variable TAB, "Function Calls" (TAB "Generation" for
// the genetic method); no line end.
std::string MinMaxLogHeader(const std::string& objective, const std::vector<std::string>& indepNames,
                            Boolean genetic);
// Creates (empties) the log file and writes the header line; 0 or the I/O
// code, in which case no log is open.
Integer OpenMinMaxLog(const std::string& native, const std::string& header);
Boolean MinMaxLogIsOpen();
// Appends one line (the CR LF is added) while the log is open.
void WriteMinMaxLogLine(const std::string& line);
// "Run n", before the lines of a table run.
void WriteMinMaxLogRunLine(Integer run);
// Writes what is buffered; the log stays open.
void FlushMinMaxLog();
void CloseMinMaxLog();

// |a| when b >= 0, else -|a|.
Extended SignOfExt(Extended a, Extended b);

// A point of a one-dimensional search: position and value.
struct TMinMaxPoint {
  Extended Pos = 0;
  Extended Value = 0;
};
struct TMinMaxBracket {
  TMinMaxPoint U, A, B, C;
};

// The state shared by the driver and the routines it calls during one run.
class TMinMaxRun {
 public:
  explicit TMinMaxRun(TMinMaxModel& model);

  TMinMaxModel& Model;
  Integer N = 0;                 // independent variables, 1..20
  Boolean StopFlag = false;      // error 58 seen, or the user declined a larger limit
  Boolean FailedFlag = false;    // the last solve failed while StopIfError is off
  Boolean NotConverged = false;  // the last scaled or vector evaluation failed
  std::string FailedText;        // message of the last failed solve
  MinMaxVector Base{};           // line base point
  MinMaxVector Direction{};      // line direction
  TMinMaxBracket Bracket;        // the one-variable bracket: a Lower, b Upper, c Guess
  GeneticControlVector GeneticControl{};
  MinMaxVector ScaledStart{};
  Integer GeneticEndCode = 0;
  // Some solve of the run gave a finite objective.
  Boolean FirstValueSet = false;
  // The calls the genetic or DIRECT search had made when its local finish began.
  Integer GlobalSearchCalls = 0;

  // Counters, sign, best value and stop flag for a new run (CallCount and
  // BestGenerationPos 0, MinMaxSign from Maximize and the method, MinMaxBest
  // not set).
  void Prepare();

  // ---- the objective functions ----
  // At line parameter t: with one variable t is its value, with several the
  // point Base + t * Direction. Polls the abort and enforces the call limit.
  Extended EvaluateObjective(Extended t);
  Extended EvaluateObjectiveSingle(Extended t);
  // x and u hold entries 1..N; clamped (clipped to [0, 1]) copies are solved.
  Extended EvaluateObjectiveVector(const MinMaxVector& x);
  Extended EvaluateObjectiveScaled(const MinMaxVector& u);
  void SolveForObjective();
  void NoteFirstValue();
  // Question 239: Yes doubles MaxCalls, No sets stop and takes back the last call.
  void AskDoubleIterationLimit(Boolean& stop);

  // The attempts of a run: the one-variable searches or the chosen
  // multi-variable method, again with twice the limit while the user agrees.
  // False when an error ended the run before its result was put in place
  // (the driver then goes straight to its end).
  Boolean RunAttempts();

  // ---- one-variable searches and the line search ----
  Extended GoldenSectionSearch(TMinMaxBracket bracket, Extended& xbest);
  Extended QuadraticSearch(TMinMaxBracket bracket, Extended& xmin);
  // Bounds far wider than the scale of the guess c.
  static Boolean WideOneVariableBounds(Extended a, Extended b, Extended c);
  // From c, steps growing downhill until the objective rises or a bound is
  // met: a and b become the bracket of the minimum, c its lowest point.
  void BracketAroundGuess(Extended& a, Extended& b, Extended& c);
  Boolean LineStepConverged(Extended d) const;
  Extended ClipLineStep(Extended step, Extended origin) const;
  void BracketMinimum(TMinMaxBracket& bracket);
  void LineMinimize(Integer n, Extended& fret);

  // ---- multi-variable methods ----
  void NelderMeadMethod(Integer n);
  // The simplex from a small start around the independent variables'
  // current values, ending by callLimit on the call count.
  void NelderMeadFinish(Integer n, Integer callLimit);
  void DirectSearchMethod(Integer n);
  void VariableMetricMethod(Integer n);
  void ObjectiveGradient(MinMaxVector& g);
  // Maximises EvaluateObjectiveScaled over the unit box; u in: the start,
  // out: the fittest individual.
  void GeneticMethod(Integer n, const GeneticControlVector& control, MinMaxVector& u, Integer& endCode,
                     Extended& fbest);
  void DirectGlobalSearch(Integer n, MinMaxVector& x, Extended& fmin, Integer& endCode);

 private:
  Extended PerturbedValue(Extended upper, Extended lower, Extended h, Extended v) const;
  void FinishAtBestPoint(Integer n);
  void NelderMeadSearch(Integer n, Boolean local, Integer callLimit);
  // After the genetic or DIRECT search: a local search from its best point
  // takes it to the tolerance, or the run ends with the call-limit error.
  void FinishGlobalSearch(Integer n);
  // No solve of the run succeeded: an error, never the not-set value as a result.
  Boolean RefuseWithoutSolvedPoint();
  // The best point of a multi-variable method is probed along each variable;
  // when the objective still falls markedly there, the run did not converge
  // and ends with an error. The model is left solved at the best point.
  void ConfirmOptimum(Integer n);
  // One solve at x for the probes, outside the run's best point; false when
  // it failed. value is the objective in the sense that is minimised.
  Boolean ProbeObjective(const MinMaxVector& x, Extended& value);
  // The independent variables' current (or best) values, each followed by a tab.
  std::string PointColumns(Boolean best) const;
  void LogAllPoints(Extended r);
  void LogBestPoint(Extended r);
  void LogScaledAllPoints(Extended r);
  void LogScaledBestPoint();
};
