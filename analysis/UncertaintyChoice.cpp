/*
 * Supports choosing the calculated and measured variables of an uncertainty study, for a single
 * solve or for runs of the Parametric table. The model is first compiled and checked for free
 * variables, then candidate lists are built, the picks are stored and the study is started from
 * them. The functions share UncertaintySettings, whose lists count from 1, and the UCXTra and
 * UncertaintyPos values held with each variable of MainBlock. The UCXTra marks come from a solving
 * pass run while the calculated candidates are collected, so the measured candidates should be
 * collected after them. The remaining functions show, check and store the uncertainty entered for
 * each measured variable.
 */
#include "analysis/UncertaintyChoice.h"

#include <algorithm>
#include <cmath>

#include "analysis/TableSolve.h"
#include "analysis/UncertaintyStudy.h"
#include "compiler/CompilerState.h"
#include "core/AnalysisSettings.h"
#include "core/CompileSummary.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/NumberFormat.h"
#include "core/ServiceState.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "frontend/CompileDriver.h"
#include "solver/SolvePasses.h"
#include "solver/SolverState.h"
#include "tables/TableStore.h"

namespace {

VariableHndl MainVar(Integer varNo) { return BlockVariableAt(MainBlock, varNo); }

// The lists in the settings are filled from index 1, so slot 0 is skipped; a count of 0 gives
// false.
Boolean InList(const auto& list, Integer count, Integer varNo) {
  for (Integer i = 1; i <= count; ++i)
    if (list[i] == varNo) return true;
  return false;
}

void SortByName(std::vector<UncertaintyCandidate>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const UncertaintyCandidate& a, const UncertaintyCandidate& b) { return a.Name < b.Name; });
}

// Guards the stored count, so callers may pass a k from outside and get null instead of an old
// entry beyond NMeasured.
VariableHndl Measured(Integer k) {
  const UncertaintySettingsRec& s = UncertaintySettings;
  return k >= 1 && k <= s.NMeasured ? MainVar(s.MeasuredVarNos[k]) : nullptr;
}

// The value a variable shows: a value not yet computed falls back to the held one.
Extended ShownValue(const VariableRec& v) { return v.Value == NotComputedValue ? v.HoldValue : v.Value; }

std::string WithoutSpaces(const std::string& text) {
  std::string s = text;
  RemoveSpacesAnsi(s);
  return s;
}

}  // namespace

void ClearUncertaintyMarks() {
  if (MainBlock)
    for (Integer n = 1; n <= MainBlock->NVars; ++n)
      if (VariableHndl v = MainVar(n)) v->SetExtra(&VariableExtrasRec::UCXTra, 0);
}

// Compiles without solving and tells whether the model leaves nothing free. On an error it returns
// false and leaves summary untouched; a model that merely has free variables still gets its
// summary.
Boolean CompileForUncertaintyChoice(std::string* summary) {
  ClearUncertaintyMarks();
  // The flag is on only around the compile and then gets its earlier value back, so a call made
  // while it was already set does not switch it off.
  const Boolean held = UncertaintyRunning;
  UncertaintyRunning = true;
  CompileOnly = true;
  CompileModel(false, false);
  CompileOnly = false;
  UncertaintyRunning = held;
  if (ErrorNo > 0 || !MainBlock) return false;
  std::string text;
  CompileSummaryText(*MainBlock, 0, text);
  if (summary) *summary = text;
  // A variable a macro or an automation client set is given, as it is to
  // Solve and Min/Max; the summary counts it among the variables.
  Integer setOutside = 0;
  // AlphaVar is read from index 1, and the size test keeps the loop inside the vector if NAlphaVar
  // exceeds it.
  for (Integer k = 1; k <= MainBlock->NAlphaVar && k < static_cast<Integer>(MainBlock->AlphaVar.size()); ++k)
    if (VariableHndl v = MainVar(MainBlock->AlphaVar[k]); v && v->InUse == InUseSetOutside) ++setOutside;
  // Each variable set from outside takes up one degree of freedom: with 2 left and both set
  // outside, 2 - 2 = 0 passes; with only one set, 1 remains and the result is false.
  return CompileDegreesOfFreedom - setOutside <= 0;
}

// Runs an equations pass to get fresh marks, then lists the non-string variables with InUse not
// negative, except those marked -2, which MeasuredCandidates offers instead. A candidate is
// preselected when the stored list has it or its UncertaintyPos is 0.
std::vector<UncertaintyCandidate> CalculatedCandidates() {
  std::vector<UncertaintyCandidate> list;
  if (!MainBlock) return list;
  const UncertaintySettingsRec& s = UncertaintySettings;
  {
    // The pass marks, while a study is on, the variables one equation sets.
    const Boolean held = UncertaintyRunning;
    UncertaintyRunning = true;
    CurrentBlock = MainBlock;
    SolveEquationsPass(true);
    UncertaintyRunning = held;
    // Set again after the pass, so the current block is the main one whatever the pass left there.
    CurrentBlock = MainBlock;
  }
  for (Integer n = 1; n <= MainBlock->NVars; ++n) {
    VariableHndl v = MainVar(n);
    if (!v || v->isStringVar || v->InUse < 0 || v->Extras().UCXTra == -2) continue;
    list.push_back({v->Name.str(), n, InList(s.CalculatedVarNos, s.NCalculated, n) || v->Extras().UncertaintyPos == 0,
                    v->Extras().UCXTra < 0});
  }
  SortByName(list);
  return list;
}

std::vector<UncertaintyCandidate> MeasuredCandidates() {
  std::vector<UncertaintyCandidate> list;
  if (!MainBlock) return list;
  const UncertaintySettingsRec& s = UncertaintySettings;
  for (Integer n = 1; n <= MainBlock->NVars; ++n) {
    VariableHndl v = MainVar(n);
    // A mark of -2 admits a variable whatever its InUse; others need a negative InUse and must not
    // be strings. Preselection below is narrower: InUse must be InUseKnown.
    if (!v || !((!v->isStringVar && v->InUse < 0) || v->Extras().UCXTra == -2)) continue;
    list.push_back({v->Name.str(), n, v->InUse == InUseKnown && InList(s.MeasuredVarNos, s.NMeasured, n), false});
  }
  SortByName(list);
  return list;
}

// Adding a variable already listed changes nothing, so repeated moves give no duplicates.
void MoveToMeasuredCandidates(std::vector<UncertaintyCandidate>& measured, const UncertaintyCandidate& red) {
  for (const UncertaintyCandidate& c : measured)
    if (c.VarNo == red.VarNo) return;
  measured.push_back(red);
  SortByName(measured);
}

// In a table the first run decides the role: a column whose cell is entered there is an input, and
// the others are offered here. The list keeps the order of the data links instead of being sorted
// by name.
std::vector<UncertaintyCandidate> TableCalculatedCandidates(Integer firstRun) {
  std::vector<UncertaintyCandidate> list;
  TTableStore* store = TableStores[TableKindParametric];
  const UncertaintySettingsRec& s = UncertaintySettings;
  for (TDataLink* link = store ? store->FirstDataLink : nullptr; link; link = link->Next) {
    VariableHndl v = MainVar(link->VarNo);
    if (!v || v->isStringVar || link->isStrVar || RunCellEntered(firstRun, link->Column)) continue;
    list.push_back({v->Name.str(), link->VarNo,
                    InList(s.CalculatedVarNos, s.NCalculated, link->VarNo) || v->Extras().UncertaintyPos == 0, false});
  }
  return list;
}

std::vector<UncertaintyCandidate> TableMeasuredCandidates(Integer firstRun) {
  std::vector<UncertaintyCandidate> list;
  TTableStore* store = TableStores[TableKindParametric];
  for (TDataLink* link = store ? store->FirstDataLink : nullptr; link; link = link->Next) {
    VariableHndl v = MainVar(link->VarNo);
    if (v && !v->isStringVar && !link->isStrVar && RunCellEntered(firstRun, link->Column))
      list.push_back({v->Name.str(), link->VarNo, false, false});
  }
  if (MainBlock)
    for (Integer n = 1; n <= MainBlock->NVars; ++n) {
      VariableHndl v = MainVar(n);
      if (v && !v->isStringVar && (v->InUse == InUseKnown || v->Extras().UCXTra == -2))
        list.push_back({v->Name.str(), n, false, false});
    }
  SortByName(list);
  // Positions above 0 are those StoreMeasuredChoice gave. Preselection stops at the limit that
  // function accepts, so the initial selection alone cannot be refused as too long.
  Integer selected = 0;
  for (UncertaintyCandidate& c : list) {
    VariableHndl v = MainVar(c.VarNo);
    if (v->Extras().UncertaintyPos > 0 && selected < MaxUncertaintyMeasured) {
      c.Selected = true;
      ++selected;
    }
  }
  return list;
}

// Takes back the positions of an earlier choice, and in table mode the uncertainty data of the
// columns too. The calculated list is left for StoreCalculatedChoice to replace.
void ClearUncertaintyPos(Boolean tableMode) {
  if (tableMode)
    if (TTableStore* store = TableStores[TableKindParametric])
      for (TDataLink* link = store->FirstDataLink; link; link = link->Next) {
        link->UncertData.clear();
        link->UncertaintyPos = NewUncertaintyPos;
      }
  if (MainBlock)
    for (Integer n = 1; n <= MainBlock->NVars; ++n)
      if (VariableHndl v = MainVar(n)) v->SetExtra(&VariableExtrasRec::UncertaintyPos, NewUncertaintyPos);
  UncertaintySettings.NMeasured = 0;
}

// The size is tested before anything is written, so a refused choice leaves the stored list as it
// was.
Boolean StoreCalculatedChoice(const std::vector<Integer>& varNos) {
  UncertaintySettingsRec& s = UncertaintySettings;
  if (Integer(varNos.size()) > MaxUncertaintyCalculated) {
    SetError(TooManyVariables, {std::to_string(MaxUncertaintyCalculated), "calculated"});
    return false;
  }
  s.NCalculated = 0;
  for (Integer varNo : varNos) s.CalculatedVarNos[++s.NCalculated] = SmallInt(varNo);
  return true;
}

Boolean StoreMeasuredChoice(const std::vector<MeasuredChoice>& chosen) {
  UncertaintySettingsRec& s = UncertaintySettings;
  if (Integer(chosen.size()) > MaxUncertaintyMeasured) {
    SetError(TooManyVariables, {std::to_string(MaxUncertaintyMeasured), "measured"});
    return false;
  }
  s.NMeasured = 0;
  for (const MeasuredChoice& c : chosen) {
    s.MeasuredVarNos[++s.NMeasured] = c.VarNo;
    if (VariableHndl v = MainVar(c.VarNo)) {
      // ListIndex counts from 0 and the position from 1, so the first entry gets 1. This keeps
      // measured variables apart from position 0, which the candidate lists take as calculated.
      v->SetExtra(&VariableExtrasRec::UncertaintyPos, SmallInt(c.ListIndex + 1));
      if (v->Extras().UCXTra == -1) v->SetExtra(&VariableExtrasRec::UCXTra, 1);
    }
  }
  return true;
}

// Returns the 1-based place of the first measured variable without an uncertainty, or 0. One that
// takes its uncertainty from another variable counts as specified.
Integer FirstUnspecifiedMeasured() {
  const UncertaintySettingsRec& s = UncertaintySettings;
  for (Integer k = 1; k <= s.NMeasured; ++k)
    if (VariableHndl v = Measured(k); v && s.UncertaintyFromVar[k] < 1 && v->Extras().Uncertainty >= NotSetValue)
      return k;
  return 0;
}

UncertaintyOkResult StoreChoiceAndRunStudy(const UncertaintyChoiceRec& choice, const UncertaintyOkHooks& hooks) {
  // Must come before the two stores: StoreMeasuredChoice writes new positions and the measured
  // count, which clearing afterwards would wipe out.
  ClearUncertaintyPos(choice.TableMode);
  if (!StoreCalculatedChoice(choice.Calculated) || !StoreMeasuredChoice(choice.Measured))
    return UncertaintyOkResult::Refused;
  if (choice.OwnUncertainties)
    for (Integer k = 1; k <= UncertaintySettings.NMeasured; ++k) UncertaintySettings.UncertaintyFromVar[k] = 0;
  // The question is asked only when an uncertainty is missing. A yes ends here with the choice
  // stored but no study run; a no, or no hook, goes on to the study.
  if (FirstUnspecifiedMeasured() != 0 && hooks.SpecifyNow && hooks.SpecifyNow())
    return UncertaintyOkResult::SpecifyFirst;
  if (hooks.BeforeStudy) hooks.BeforeStudy();
  if (choice.TableMode)
    PrepareUncertaintyTable(choice.FirstRun, choice.LastRun);
  else
    RunUncertaintyStudy();
  ClearUncertaintyMarks();
  return UncertaintyOkResult::Ran;
}

// Calculated names come first, then measured ones with R for relative or A for absolute. With P
// calculated and T measured with an absolute 0.5, a plain format gives "UNCERTAINTY P, T=A0.5".
std::string UncertaintyMacroLine() {
  const UncertaintySettingsRec& s = UncertaintySettings;
  std::string line = "UNCERTAINTY ";
  bool first = true;
  auto add = [&](const std::string& entry) {
    if (!first) line += ", ";
    line += entry;
    first = false;
  };
  for (Integer i = 1; i <= s.NCalculated; ++i)
    if (VariableHndl v = MainVar(s.CalculatedVarNos[i])) add(v->Name.str());
  for (Integer k = 1; k <= s.NMeasured; ++k)
    if (VariableHndl v = Measured(k))
      add(v->Name.str() + "=" + (v->Extras().RelativeUC ? "R" : "A") + FormatNumber(v->DisplayF, v->Extras().Uncertainty));
  return line;
}

// Not a pure read: for an uncertainty taken from another variable, it also copies that variable's
// current value into the measured one.
std::string MeasuredCellText(Integer k, Integer column) {
  VariableHndl v = Measured(k);
  if (!v) return {};
  switch (column) {
    case 0: return v->Name.str();
    case 1: {
      const Extended x = ShownValue(*v);
      return x == NotComputedValue ? std::string() : FormatNumber(v->DisplayF, x);
    }
    case 2: return v->Units.str();
    case UncertaintyAbsoluteColumn:
    case UncertaintyRelativeColumn: {
      // Only the column matching the variable's kind of uncertainty is filled; the other stays
      // blank.
      if ((column == UncertaintyRelativeColumn) != bool(v->Extras().RelativeUC)) return {};
      if (v->Extras().Uncertainty >= NotSetValue) return "unspecified";
      const Integer from = UncertaintySettings.UncertaintyFromVar[k];
      if (from >= 1) {
        VariableHndl u = MainVar(from);
        if (!u) return {};
        // The shown name stands for that variable's current value.
        v->SetExtra(&VariableExtrasRec::Uncertainty, ShownValue(*u));
        return u->Name.str();
      }
      if (v->Extras().Uncertainty == NotComputedValue) return {};
      return column == UncertaintyAbsoluteColumn ? FormatNumber(v->DisplayF, v->Extras().Uncertainty)
                                                 : FormatNumberAuto(v->Extras().Uncertainty, 3);
    }
    default: return {};
  }
}

// Stores an entry as a number or, failing that, as the name of a variable. Blank text changes
// nothing, and a number drops any earlier link to a variable.
void TypeMeasuredUncertainty(Integer k, const std::string& text) {
  VariableHndl v = Measured(k);
  const std::string s = WithoutSpaces(text);
  if (!v || s.empty()) return;
  SmallInt& from = UncertaintySettings.UncertaintyFromVar[k];
  from = 0;
  Extended x = 0;
  if (TryParseNumber(s, x)) {
    v->SetExtra(&VariableExtrasRec::Uncertainty, x);
    return;
  }
  CurrentBlock = MainBlock;
  from = SmallInt(FindVariable(s));
  VariableHndl u = MainVar(from);
  // The number is taken at once when the named variable is known, else 0 is stored;
  // MeasuredCellText refreshes it later.
  v->SetExtra(&VariableExtrasRec::Uncertainty, u && u->InUse == InUseKnown ? u->Value : 0);
}

// Checks an entry without storing it and returns the error number, or 0. Old errors are cleared
// first so the result belongs to this entry. Text starting with a digit or a point must be a
// number above 0: ".5" passes, "0" does not.
Integer CheckMeasuredEntry(Integer k, const std::string& text, Integer firstRun) {
  ClearErrorState();
  const std::string s = WithoutSpaces(text);
  if (s.empty() || !Measured(k)) return 0;
  if (std::string_view("0123456789.").find(s.front()) != std::string_view::npos) {
    Extended x = 0;
    if (!TryParseNumber(s, x) || x <= 0) {
      SetError(NotAboveZero);
      return ErrorNo;
    }
    return 0;
  }
  CurrentBlock = MainBlock;
  const Integer varNo = FindVariable(s);
  VariableHndl u = MainVar(varNo);
  if (!u) {
    SetError(UnknownVariable, {s});
    return ErrorNo;
  }
  // A firstRun above 0 means table mode, where the named variable must have an entered cell in
  // that run; otherwise it is enough that its InUse is not 0.
  if (firstRun > 0) {
    if (!RunCellEntered(firstRun, ColumnOfVariable(varNo))) {
      SetError(NotInTable, {s, Measured(k)->Name.str()});
      return ErrorNo;
    }
    return 0;
  }
  if (u->InUse == 0) {
    SetError(UncertaintyVariableUnset, {s});
    return ErrorNo;
  }
  return 0;
}

void SetMeasuredRelative(Integer k, Boolean relative) {
  VariableHndl v = Measured(k);
  // Returning when the kind is unchanged keeps the number from being scaled twice.
  if (!v || bool(v->Extras().RelativeUC) == bool(relative)) return;
  v->SetExtra(&VariableExtrasRec::RelativeUC, relative);
  if (v->Extras().Uncertainty >= NotSetValue) return;
  // The uncertainty is converted so that it keeps its size: with a value of 50, an absolute 2
  // becomes 2 / 50 = 0.04, and back 0.04 * 50 = 2. A value of 0 skips the division.
  if (!relative)
    v->EditExtras().Uncertainty *= v->Value;
  else if (v->Value != 0)
    v->EditExtras().Uncertainty /= v->Value;
}

// Makes room in columns that have a position and uncertainty data. A width of 80 becomes 121,
// while 100 is above the narrow limit and is kept.
void WidenUncertaintyColumns() {
  constexpr Integer NarrowWidth = 91, UncertaintyWidth = 121;
  TTableStore* store = TableStores[TableKindParametric];
  for (TDataLink* link = store ? store->FirstDataLink : nullptr; link; link = link->Next)
    if (link->UncertaintyPos >= 0 && !link->UncertData.empty() && link->ColWidth <= NarrowWidth)
      link->ColWidth = UncertaintyWidth;
}
