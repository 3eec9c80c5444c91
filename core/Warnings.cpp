/*
 * Turns a warning text into at most one new entry of the warnings list. The free AddWarning offers
 * the text to the detour first, then passes it to the list's own AddWarning, which drops silenced
 * warnings, adds the run prefix and hands the run's outcome a callback; the list changes only when
 * that callback runs and reaches InsertLine. Lines and WarningEqnList run in parallel, so an
 * insertion or removal has to touch both. SetupForWarnings empties them and resets the two globals
 * that mirror their size.
 */
#include "core/Warnings.h"

#include <algorithm>
#include <cctype>

#include "core/EvalContext.h"
#include "core/Globals.h"
#include "core/RunOutcome.h"
#include "core/ServiceState.h"

Boolean DisplayWarnings = true;
Boolean ScrollToWarningLine = true;
Boolean WarningsPending = false;
Integer WarningLineCount = 0;
Boolean PropertyWarningsOff = false;
std::string SolvedTableName;

namespace {

// During an evaluation the evaluator's equation and function count; else the
// compiler's.
EquationRecHndl CurrentWarningEquation() {
  return CurrentEquation ? CurrentEquation : CurrentEqnHndl;
}

Integer CurrentWarningFunction() { return CurrentEquation ? EvalFunctionNo : CurrentFunctionNo; }

Boolean SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A warning raised in library code counts against the user's equation that
// called into the library.
EquationRecHndl WarningEquation(EquationRecHndl current, Integer funcNo) {
  // Function numbers from 1 to MaxFunctions index FunctionTable, and 0 stands for code in a block.
  // The first traceback entry that is not external and has an equation wins; without one, current
  // is returned.
  Boolean inLibrary = false;
  if (funcNo > 0 && funcNo <= MaxFunctions && FunctionTable[funcNo])
    inLibrary = FunctionTable[funcNo]->isExternal || !FunctionTable[funcNo]->LibraryFile.empty();
  else if (funcNo == 0 && CurrentBlock)
    inLibrary = CurrentBlock->isExternal;
  if (!inLibrary || !WarningList) return current;
  for (const TracebackRec& entry : *WarningList)
    if (entry.IsExternal == 0 && entry.Eqn) return entry.Eqn;
  return current;
}

// True when the line is "Run K: ..." of a run other than runNo.
Boolean LineOfOtherRun(const std::string& line, Integer runNo) {
  if (line.compare(0, 4, "Run ") != 0) return false;
  size_t colon = line.find(':', 4);
  if (colon == std::string::npos || colon == 4) return false;
  long long k = 0;
  for (size_t i = 4; i < colon; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(line[i]))) return false;
    // Stops growing once k reaches 1000000000, so a long digit string cannot overflow. "Run 12: x"
    // with runNo 3 yields 12 and the answer true.
    if (k < 1000000000LL) k = k * 10 + (line[i] - '0');
  }
  return k != runNo;
}

// An entry may outlive its equation when the model was recompiled without a
// fresh list; only equations still in the model are read.
Boolean EquationInModel(EquationRecHndl eqn) {
  // Compares addresses only, so eqn is not dereferenced here and may point to an equation that is
  // gone.
  for (BlockRec* block : BlockList) {
    if (!block) continue;
    for (EquationRecHndl e = block->FirstEqnHndl; e; e = e->NextEqn)
      if (e == eqn) return true;
  }
  for (Integer f = 1; f <= MaxFunctions; ++f) {
    if (!FunctionTable[f]) continue;
    for (EquationRecHndl e = FunctionTable[f]->FirstEqnHndl; e; e = e->NextEqn)
      if (e == eqn) return true;
  }
  return false;
}

}  // namespace

TWarningsList& WarningsList() {
  // Built on the first call, so code that runs during static initialization can already use it.
  static TWarningsList list;
  return list;
}

namespace {
Boolean (*warningDetour)(const std::string& text) = nullptr;
}  // namespace

void SetWarningDetour(Boolean (*detour)(const std::string& text)) { warningDetour = detour; }

void AddWarning(const std::string& text) {
  if (warningDetour && warningDetour(text)) return;
  WarningsList().AddWarning(text);
}

void AddWarningToList(const std::string& text) { WarningsList().AddWarning(text); }

void TWarningsList::SetupForWarnings() {
  Lines.clear();
  WarningEqnList.clear();
  WarningLineCount = 0;
  WarningsPending = false;
}

void TWarningsList::ClearWarningsAfter(Integer) {}

// Later entries move down one index, so a caller looping upward must test i again instead of
// advancing. i must be below the line count.
void TWarningsList::RemoveAt(size_t i) {
  Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(i));
  WarningEqnList.erase(WarningEqnList.begin() + static_cast<std::ptrdiff_t>(i));
}

void TWarningsList::AddWarning(const std::string& text) {
  if (PropertyWarningsOff) return;
  EquationRecHndl current = CurrentWarningEquation();
  Integer funcNo = CurrentWarningFunction();
  // The owner only decides whether the warning is silenced; the line itself is filed under
  // current.
  EquationRecHndl owner = WarningEquation(current, funcNo);
  if (owner && !owner->DoWarning) return;

  std::string line = text;
  // Run 3 of a table named Flow gives "Flow, Run 3: text"; without a table name it is "Run 3:
  // text".
  if (TableRunNo > 0) {
    std::string prefix = SolvedTableName.empty() ? std::string("Run ") : SolvedTableName + ", Run ";
    line = prefix + std::to_string(TableRunNo) + ": " + text;
  }
  // Who hears it is the run's outcome's to say; the list is the warnings
  // window's.
  TShowing showing;
  // Holds the local line by reference, so it may run only while this call is still active.
  showing.After = [this, &line, current, funcNo] {
    if (Lines.size() < static_cast<size_t>(MaxWarningLines)) {
      InsertLine(line, current, funcNo, TableRunNo);
    } else if (Lines.size() == static_cast<size_t>(MaxWarningLines)) {
      Lines.push_back(WarningsCutNote);
      WarningEqnList.push_back(nullptr);
    }
    // Counted afresh because InsertLine can remove several lines and add none, when the text
    // already stands there for another equation.
    WarningLineCount = static_cast<Integer>(Lines.size());
    WarningsPending = WarningLineCount > 0;
  };
  RunOutcome().TellWarning(line, text, showing);
}

void TWarningsList::InsertLine(const std::string& text, EquationRecHndl current, Integer funcNo,
                               Integer runNo) {
  if (!current) {
    for (const std::string& l : Lines)
      if (SameIgnoringCase(l, text)) return;
  }
  // Lines without an equation never replace each other: they cannot be told
  // apart as belonging to one equation.
  if (current) {
    size_t i = 0;
    while (i < Lines.size()) {
      const TWarningInfo* info = WarningEqnList[i].get();
      if (!info || info->theEqnHndl != current) {
        ++i;
        continue;
      }
      // A function can be called from many places, so its differing texts stay side by side. In a
      // table run, "Run 2: ..." survives a warning of run 3, while an older "Run 3: ..." from a
      // block is replaced.
      Boolean keep = (funcNo > 0 && Lines[i] != text) || (runNo > 0 && LineOfOtherRun(Lines[i], runNo));
      if (keep)
        ++i;
      else
        RemoveAt(i);
    }
  }
  for (const std::string& l : Lines)
    if (l == text) return;

  Lines.push_back(text);
  std::unique_ptr<TWarningInfo> info;
  if (current) {
    current->SetExtra(&EquationExtrasRec::CountUseWarning, current->CountUse);
    const std::string& eqnText = current->PEqn;
    // A '~' as second character, or an empty text, leaves the line without an entry. A '~' as
    // first character keeps the text range but no handle, so later warnings do not replace that
    // line.
    if (!eqnText.empty() && !(eqnText.size() > 1 && eqnText[1] == '~')) {
      info = std::make_unique<TWarningInfo>();
      info->theEqnHndl = eqnText[0] == '~' ? nullptr : current;
      info->SelBeg = current->SelBeg;
      info->SelEnd = current->SelEnd;
      info->theIterationNo = current->IterationNo;
      info->theFuncOpen = funcNo;
    }
  }
  // Pushed even when null, to keep both vectors the same length.
  WarningEqnList.push_back(std::move(info));
}

std::vector<Integer> TWarningsList::OldWarningLines() const {
  std::vector<Integer> result;
  size_t n = std::min(WarningEqnList.size(), static_cast<size_t>(MaxWarningLines));
  for (size_t i = 0; i < n; ++i) {
    const TWarningInfo* info = WarningEqnList[i].get();
    if (!info || !info->theEqnHndl) continue;
    Integer reference = 0;
    // A line is old when its iteration lies below the counter's present value: recorded at 4 with
    // the counter at 7, it is reported. Function lines use the call counter and so need no look at
    // the equation.
    if (info->theFuncOpen > 0) {
      if (info->theFuncOpen > MaxFunctions || !FunctionTable[info->theFuncOpen]) continue;
      reference = FunctionTable[info->theFuncOpen]->CallCounter;
    } else {
      if (!EquationInModel(info->theEqnHndl)) continue;
      reference = info->theEqnHndl->CountUse;
    }
    if (info->theIterationNo < reference) result.push_back(static_cast<Integer>(i));
  }
  return result;
}
