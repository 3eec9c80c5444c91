// The warnings list behind the warnings window: every subsystem hands it one
// line of text, it keeps at most 750 lines (plus a note line), drops
// duplicates, replaces an equation's earlier warning and remembers for each
// line the equation that raised it. The window only renders this list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"

// Show the warnings window after a calculation that left warnings (the
// Equations window's status bar switch).
extern Boolean DisplayWarnings;
// "Scroll to line in Equations window" as last confirmed with OK.
extern Boolean ScrollToWarningLine;
// The list holds at least one line / its number of lines; both written after
// every AddWarning.
extern Boolean WarningsPending;
extern Integer WarningLineCount;
// Set by the property library for the span of an auxiliary computation whose
// warnings nobody should see.
extern Boolean PropertyWarningsOff;
// Name of the table being solved (set by the table run; "" when none). With a
// run number above 0 it heads the run prefix of each warning.
extern std::string SolvedTableName;

constexpr Integer MaxWarningLines = 750;
inline constexpr const char* WarningsCutNote = "Additional warnings are not displayed...";
inline constexpr const char* GrayWarningsNote =
    "Warnings shown in gray did not occur in the final iteration.  Updating guess values may "
    "eliminate these warnings.";

// What a line remembers of the equation that raised it.
struct TWarningInfo {
  EquationRecHndl theEqnHndl = nullptr;  // nil for a system-generated equation
  Integer SelBeg = 0, SelEnd = 0;        // 1-based range in the Equations text
  Integer theIterationNo = 0;
  Integer theFuncOpen = 0;               // function evaluated, 0 in a block
};

class TWarningsList {
 public:
  // Lines and entries stay aligned: entry i belongs to line i; a nil entry
  // is a line without an equation.
  std::vector<std::string> Lines;
  std::vector<std::unique_ptr<TWarningInfo>> WarningEqnList;

  // Starts an empty list.
  void SetupForWarnings();
  // Lists text, whole, for the current equation, or drops it; never shows
  // anything.
  void AddWarning(const std::string& text);
  // Warnings of trial evaluations stay listed: nothing changes.
  void ClearWarningsAfter(Integer count);
  // Lines whose equation was not warned in its final evaluation, ascending.
  std::vector<Integer> OldWarningLines() const;

 private:
  void InsertLine(const std::string& text, EquationRecHndl current, Integer funcNo, Integer runNo);
  void RemoveAt(size_t i);
};

// The program's one warnings list.
TWarningsList& WarningsList();

// The one road of a warning: every subsystem that raises one calls this, in
// the program as in a headless run. The whole text goes to the warnings list
// unless a detour takes it.
void AddWarning(const std::string& text);

// A test seam: while set, AddWarning offers every line to the detour first;
// a line it takes (returns true) never reaches the list. The compile
// environment sets it while a test's environment is installed
// (compiler/CompileEnvironment.h); nullptr removes it.
void SetWarningDetour(Boolean (*detour)(const std::string& text));

// WarningsList().AddWarning as a free function, past any detour: a test's
// WarningSink that feeds the list.
void AddWarningToList(const std::string& text);
