// The UNCERTAINTY command's reader over a solved model: each line of the
// bytes is the rest of one UNCERTAINTY statement. After each statement the
// stored study names variables of the model within the limits of its lists,
// and every variable is back at a finite base value.
#include <cmath>
#include <string>
#include <vector>

#include "core/AnalysisSettings.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ServiceState.h"
#include "core/VariableLookup.h"
#include "fuzz/FuzzCore.h"
#include "fuzz/FuzzMacroHost.h"
#include "macro/MacroInterpreter.h"

namespace fuzz {

Result RunModel(const std::string& text);

namespace {

// Measured (X, a), red (Y), calculated (Z, W) and string (s$) variables.
constexpr const char* Model = "X = 3\rY = 2*X\rZ = 5*Y + a\ra = -4\rs$ = 'text'\rW = Z*X";
constexpr std::size_t MaxUncertaintyStatements = 12;

std::string StudyFault() {
  const UncertaintySettingsRec& s = UncertaintySettings;
  if (s.NCalculated < 0 || s.NCalculated > MaxUncertaintyCalculated) return "calculated count out of range";
  if (s.NMeasured < 0 || s.NMeasured > MaxUncertaintyMeasured) return "measured count out of range";
  for (Integer i = 1; i <= s.NCalculated; ++i)
    if (!BlockVariableAt(MainBlock, s.CalculatedVarNos[i])) return "a calculated variable is no variable";
  for (Integer k = 1; k <= s.NMeasured; ++k)
    if (!BlockVariableAt(MainBlock, s.MeasuredVarNos[k])) return "a measured variable is no variable";
  for (Integer n = 1; n <= MainBlock->NVars; ++n) {
    const VariableRec* v = BlockVariableAt(MainBlock, n);
    if (v && !v->isStringVar && !std::isfinite(static_cast<long double>(v->Value)))
      return v->Name.str() + " is not finite";
  }
  return {};
}

}  // namespace

std::vector<std::string> MacroUncertaintySeeds() {
  return {
      "Z, X=R0.01\nZ W X 0.1\n",
      "Z, Y=A0.1, a=0.5\nZ Y 0.2 X=A0.1\n",
      "W, X=AB\nW, s$=0.1\nW, Q=0.1\nW, X=1E+4000\nW Z X=0.1 a=R0.02 Y=0.3\n",
  };
}

Result MacroUncertaintyTarget(const std::string& bytes) {
  ResetUncertaintySettings();
  // Variables another target's macro set would be given twice.
  MacroRun.Variables.clear();
  const Result model = RunModel(Model);
  if (model.What != Outcome::Accepted || !MainBlock) return model;
  FuzzMacroHost host(100);
  SetMacroHost(&host);
  std::vector<std::string> lines(1);
  for (char c : bytes) {
    if (c == '\n') lines.emplace_back();
    else if (c != '\r') lines.back() += c;
  }
  if (lines.size() > MaxUncertaintyStatements) lines.resize(MaxUncertaintyStatements);
  std::string fault, refusal;
  for (const std::string& line : lines) {
    ClearErrorState();
    RunMacroLine("UNCERTAINTY " + line, false);
    if (ErrorNo > 0 && refusal.empty()) refusal = std::to_string(ErrorNo);
    fault = StudyFault();
    if (!fault.empty()) break;
  }
  ClearErrorState();
  SetMacroHost(nullptr);
  ResetUncertaintySettings();
  if (!fault.empty()) return NonFinite(fault);
  return refusal.empty() ? Accepted() : Refused("error " + refusal);
}

}  // namespace fuzz
