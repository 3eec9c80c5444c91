// MINIMIZE, MAXIMIZE, MINIMIZETABLE, MAXIMIZETABLE and UNCERTAINTY.
#include <algorithm>
#include <string>
#include <vector>

#include "analysis/AnalysisResults.h"
#include "analysis/MinMaxRoad.h"
#include "analysis/TableSolve.h"
#include "analysis/UncertaintyChoice.h"
#include "compiler/CompilerState.h"
#include "core/AnalysisSettings.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/ServiceState.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "frontend/CompileDriver.h"
#include "frontend/CompilePass.h"
#include "frontend/FrontEndHost.h"
#include "frontend/MinMaxServices.h"
#include "macro/MacroArguments.h"
#include "macro/MacroCommandWords.h"
#include "macro/MacroTableCommands.h"
#include "tables/TableStore.h"

using namespace macro_words;

namespace {

// The main-block number of the variable, 0 (error 652) when there is none.
Integer ExistingVariable(const std::string& name) {
  const Integer n = FindMainVariable(name);
  if (n <= 0) SetError(MacroNoSuchVariableError, {name});
  return std::max<Integer>(n, 0);
}

Boolean AllNamed(const MinMaxCommandWords& words) {
  if (MainBlock == nullptr || FindMainVariable(words.Objective) <= 0) return false;
  for (const std::string& name : words.Independents)
    if (FindMainVariable(name) <= 0) return false;
  return true;
}

void AfterAnalysis() {
  if (ErrorNo > 0) return;
  FrontEndHost().UpdateArraysTables(false);
  if (!SaveLookupList.empty() && ErrorNo <= 0) FrontEndHost().DoSaveLookupDirectives(SaveLookupList);
}

}  // namespace

void MinMaxMacroCommand(MacroStatement& s) {
  MinMaxCommandWords words;
  if (!ParseMinMaxCommand(s.Text, words)) return;
  s.Handled = true;
  if (words.Method > 0) MinMaxSettings.Method = static_cast<SmallInt>(words.Method);
  TTableStore* store = TableStores[TableKindParametric];
  if (words.HasTableName) {
    const std::string name = ResolveNameArgument(words.TableName);
    const Integer n = TableNumberByName(TableKindParametric, name);
    if (n < 1) {
      SetError(NoSuchTableError, {name, "Parametric"});
      return;
    }
    if (store->MultipleTableID != n) store->SelectTable(n);
  }
  if (words.HasRows) {
    Integer first = words.FirstRun, last = words.LastRun;
    ClampCommandRows(TableRows[TableKindParametric], first, last);
    RunRangeFirst = first;
    RunRangeLast = last;
  }
  // A model just read from a text file has no variables yet: it is compiled
  // first, as CHECK would, so that the names mean the same after every open.
  if (!CompiledModelCurrent && !AllNamed(words)) {
    CompileIfChanged(false);
    if (ErrorNo > 0) return;
  }
  if (words.Objective.empty() || MainBlock == nullptr) {
    SetError(MacroNoSuchVariableError, {words.Objective});
    return;
  }
  const Integer objective = ExistingVariable(words.Objective);
  if (objective == 0) return;
  // The settings hold at most 20 independent variables.
  if (static_cast<Integer>(words.Independents.size()) > MaxMacroIndependents) {
    RaiseMacroError("The min/max search takes at most " + std::to_string(MaxMacroIndependents) +
                    " independent variables; this command names " + std::to_string(words.Independents.size()) + ".");
    return;
  }
  std::vector<Integer> independents;
  for (const std::string& name : words.Independents) {
    const Integer n = ExistingVariable(name);
    if (n == 0) return;
    independents.push_back(n);
  }
  // The dialog refuses a search without bounds; so does its command.
  if (!CheckBoundsSet(independents)) {
    RaiseMacroError(BoundsNotSetStatement());
    return;
  }
  MinMaxSettings.Maximize = words.Maximize ? 1 : 0;
  MinMaxSettings.ObjectiveVar = static_cast<SmallInt>(objective);
  MinMaxSettings.IndepCount = static_cast<SmallInt>(independents.size());
  for (std::size_t i = 0; i < independents.size(); ++i)
    MinMaxSettings.IndepVars[i + 1] = static_cast<SmallInt>(independents[i]);
  for (std::size_t i = 0; i < 10; ++i)
    MinMaxSettings.IndepVarsOld[i] = i < independents.size() ? static_cast<SmallInt>(independents[i]) : 0;
  MacroLog(s.Text, s);
  // A word that names no method keeps the current one; the log says which runs.
  if (words.UnknownMethod)
    MacroLog("The min/max method " + MacroQuotedText(*words.UnknownMethod) + " is unknown: the current method, " +
                 MinMaxMethodOption(MinMaxSettings.Method, MinMaxSettings.IndepCount) + ", runs.",
             s);
  if (words.Table && (store == nullptr || store->Tables.empty())) {
    SetError(AlterValNoTableError);
    return;
  }
  if (MacroCommandHooks().BeforeSolve) MacroCommandHooks().BeforeSolve();
  const Boolean heldRunning = MinMaxRunning;
  MinMaxRunning = true;
  MinMaxMode = true;
  CompileOnly = true;
  CompileModel(false, false);
  CompileOnly = false;
  if (ErrorNo <= 0 && !words.Table) {
    if (CheckMinMaxDegreesOfFreedom()) RunInstalledMinMax();
  } else if (ErrorNo <= 0) {
    if (CheckDegreesOfFreedom(true)) {
      SelectedTableCount = 0;
      TableStopOnError = MinMaxSettings.StopIfError;
      MinMaxMode = true;
      SolveParametricTable();
      MarkTablesChanged();
      FrontEndHost().ReloadTableLinkedCurves();
      NotifyTablesChanged(TableKindParametric, ErrorNo <= 0 && MacroRunning);
    }
  }
  MinMaxRunning = heldRunning;
  MinMaxMode = false;
  if (ErrorNo <= 0 && !words.Table) ModelSolved = true;
  AfterAnalysis();
}

void UncertaintyMacroCommand(MacroStatement& s) {
  if (FirstTokenUpper(s.Text) != "UNCERTAINTY") return;
  s.Handled = true;
  if (MainBlock == nullptr) return;
  std::string text = AsciiUpperText(AfterFirstBlank(s.Text));
  for (const char* joined : {"= ", " ="})
    for (std::size_t p = text.find(joined); p != std::string::npos; p = text.find(joined)) text.replace(p, 2, "=");
  if (MacroCommandHooks().BeforeSolve) MacroCommandHooks().BeforeSolve();
  TableRunNo = 0;
  MinMaxMode = false;
  // The study sets the mode itself once it has run.
  DoingUncertainty = false;
  std::string summary;
  if (!CompileForUncertaintyChoice(&summary)) {
    // No study ran: the run must not go on as if one had.
    if (ErrorNo <= 0) RaiseMacroError(summary);
    DoingUncertainty = false;
    return;
  }
  const std::vector<UncertaintyCandidate> calculated = CalculatedCandidates();
  std::vector<UncertaintyCandidate> measured = MeasuredCandidates();
  UncertaintyChoiceRec choice;
  std::vector<Integer> measuredVarNos;
  auto find = [](const std::vector<UncertaintyCandidate>& list, Integer varNo) -> const UncertaintyCandidate* {
    for (const UncertaintyCandidate& c : list)
      if (c.VarNo == varNo) return &c;
    return nullptr;
  };
  TokenReader r(text);
  while (!r.Done() && ErrorNo <= 0) {
    const std::string before = r.Rest();
    const std::string name = r.Next();
    if (name.empty()) break;
    const Integer varNo = ExistingVariable(name);
    if (varNo == 0) break;
    if (const UncertaintyCandidate* c = find(calculated, varNo)) {
      // A red variable given an uncertainty was moved to the measured list,
      // as the dialog's arrow moves it and its recorded line says.
      const std::size_t at = before.find(name);
      TokenReader next = r;
      const bool given = (at != std::string::npos && before.compare(at + name.size(), 1, "=") == 0) ||
                         NumberToken(next.Next());
      if (!c->Red || !given) {
        choice.Calculated.push_back(varNo);
        continue;
      }
      MoveToMeasuredCandidates(measured, *c);
    } else if (!find(measured, varNo)) {
      SetError(UncertaintyVariableError, {name});
      break;
    }
    std::string u = r.Next();
    bool relative = false;
    if (!u.empty() && (u[0] == 'A' || u[0] == 'R')) {
      relative = u[0] == 'R';
      u = u.substr(1);
    }
    Extended value = 0;
    if (!TryParseNumber(u, value)) {
      SetError(UncertaintySetError, {name, u});
      break;
    }
    VariableRec* v = BlockVariableAt(MainBlock, varNo);
    v->SetExtra(&VariableExtrasRec::Uncertainty, value);
    v->SetExtra(&VariableExtrasRec::RelativeUC, relative);
    measuredVarNos.push_back(varNo);
  }
  // The places in the measured list as it ends up, moved variables included.
  for (Integer varNo : measuredVarNos)
    choice.Measured.push_back({varNo, static_cast<Integer>(find(measured, varNo) - measured.data())});
  if (ErrorNo > 0) {
    DoingUncertainty = false;
    return;
  }
  MacroLog(s.Text, s);
  // The uncertainties are the ones the command gives, whatever an earlier
  // study named for these places. No one can give a missing one now: the
  // study refuses it (712), the macro's error.
  choice.OwnUncertainties = true;
  if (StoreChoiceAndRunStudy(choice) == UncertaintyOkResult::Refused) return;
  if (ErrorNo <= 0) {
    ModelSolved = true;
    FrontEndHost().UpdateArraysTables(false);
  }
  if (!ExportList.empty()) FrontEndHost().DoExportDirectives(ExportList);
}
