/*
 * Ties the min/max analysis to the compiled main block, the parametric table and the front end,
 * both for the dialog and for command text. CheckDegreesOfFreedom comes first: it removes
 * integration variables from the count, stores the number of free variables in MinMaxSettings and
 * partitions the equations, and MinMaxCandidates then reads that partition to decide which
 * variables may be offered. MinMaxCommandLine turns the settings into a statement, and
 * ParseMinMaxCommand takes such a statement apart again without touching the settings. Failures
 * travel through the shared ErrorNo and ErrorText until ShowMinMaxError shows and clears them.
 */
#include "analysis/MinMaxRoad.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>

#include "analysis/MinMaxDriver.h"
#include "analysis/TableSolve.h"
#include "core/AnalysisSettings.h"
#include "core/CompileSummary.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/IntegralRecords.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "frontend/CompileDriver.h"
#include "frontend/FrontEndHost.h"
#include "frontend/MinMaxServices.h"
#include "solver/Blocking.h"
#include "tables/TableStore.h"

namespace {

constexpr int YesNoError = 3;

// COMMON declarations of the model: their variables cannot be varied.
Boolean ModelHasCommon() {
  for (Integer f = 1; f <= NFunctions && f <= MaxFunctions; ++f)
    if (FunctionTable[f] && FunctionTable[f]->HasCommon && FunctionTable[f]->HasNegativeParVarNo) return true;
  return false;
}

}  // namespace

// Counts the table columns that act as inputs in the given run: the cell must be entered and its
// variable must be in use in the main block. Without a parametric table or a main block the count
// is 0.
Integer CountTableInputs(Integer run) {
  TTableStore* s = TableStores[TableKindParametric];
  if (!s || !MainBlock) return 0;
  Integer count = 0;
  for (TDataLink* link = s->FirstDataLink; link; link = link->Next) {
    if (!RunCellEntered(run, link->Column)) continue;
    VariableHndl v = BlockVariableAt(MainBlock, link->VarNo);
    if (v && v->InUse != 0) ++count;
  }
  return count;
}

// Returns true when the number of free variables lies between 1 and MinMaxIndependentListSize. The
// number is stored even when it is out of range, and by the time false is returned for a bad count
// or a failed partition, the error has been shown and MinMaxMode is off.
Boolean CheckDegreesOfFreedom(Boolean forTable) {
  BlockRec* main = MainBlock;
  if (!main) return false;
  CurrentBlock = main;
  GroupIntegrals(main->NEqnIntegralVars);
  for (Integer g = 1; g <= main->NEqnIntegralVars && g <= MaxIntegralGroups; ++g) {
    const Integer varNo = main->IntegralInfo[g].VarNo;
    if (varNo <= 0) continue;
    RemoveVarRef(varNo);
    if (VariableHndl v = BlockVariableAt(main, varNo)) v->InUse = InUseIntegration;
  }
  // With 7 referenced variables and 5 equations, 2 remain free. The integration variables have to
  // be dealt with above, before this count is taken.
  Integer freedom = main->NVarRefNo - main->NEqns;
  if (forTable) {
    // A table's inputs of its first run are not free: the summary counts them.
    std::string summary;
    // Called for CompileDegreesOfFreedom, which is read next; the summary text itself is not used.
    CompileSummaryText(*main, CountTableInputs(RunRangeFirst), summary);
    freedom = CompileDegreesOfFreedom;
  }
  MinMaxSettings.DegreesOfFreedom = freedom;
  DegreesOfFreedom = freedom;

  Boolean ok = true;
  if (freedom < 1) {
    SetError(DegreesTooFewMessage, {std::to_string(freedom)});
    if (ModelHasCommon()) {
      // Two messages are joined here, so no single message number describes the result.
      // ExplainedError makes ShowMinMaxError take ErrorText as it stands instead of looking the
      // number up.
      ErrorText = GetMessageText(DegreesTooFewMessage) + GetMessageText(CommonNoteMessage);
      ErrorNo = ExplainedError;
    }
    ok = false;
  } else if (freedom > MinMaxIndependentListSize) {
    SetError(DegreesTooManyMessage, {std::to_string(freedom), std::to_string(MinMaxIndependentListSize)});
    ok = false;
  }
  // The dialog's candidate list reads the partition.
  const Integer pending = ErrorNo;
  // A count error is set aside while the equations are partitioned, so that a positive ErrorNo
  // afterwards can only come from the partition. If the partition fails, the set-aside error is
  // dropped and the user sees one message, not two.
  const MessageString pendingText = ErrorText;
  ErrorNo = 0;
  BlockEquations(nullptr);
  if (ErrorNo > 0) {
    // The partition has shown its own error.
    ClearErrorState();
    MinMaxMode = false;
    return false;
  }
  ErrorNo = pending;
  ErrorText = pendingText;
  if (!ok) ShowMinMaxError();
  return ok;
}

void RegisterAnalysisWithFrontEnd() {
  SetMinMaxServices({[]() -> Boolean { return CheckDegreesOfFreedom(false); }, RunMinMax});
}

void ShowMinMaxError() {
  // The text must be put together before ClearErrorState, because it is built from ErrorNo and
  // ErrorText.
  const std::string text =
      (ErrorNo == ExplainedError ? ErrorText.str() : GetMessageText(ErrorNo)) + GetMessageText(DebugOfferMessage);
  ClearErrorState();
  MinMaxMode = false;
  if (ShowAlert(text, YesNoError, true) == mrYes && MainBlock) FrontEndHost().ShowDebugWindow(MainBlock, 0);
}

// ---- the dialog's lists ----------------------------------------------------------

std::vector<Integer> MinMaxCandidates(Boolean tableMode) {
  // Extra serves as a mark during this call: 0 for a variable that may be varied, 1 for one fixed
  // by its block. It is reset for every referenced variable first, since marks of an earlier call
  // would otherwise hide variables.
  std::vector<Integer> result;
  BlockRec* main = MainBlock;
  if (!main) return result;
  for (Integer k = 1; k <= main->NVarRefNo && k < static_cast<Integer>(main->VarRefNo.size()); ++k)
    if (VariableHndl v = BlockVariableAt(main, main->VarRefNo[k])) v->Extra = 0;
  // A square block of two or more equations fixes its variables.
  const Integer blocks = std::min<Integer>(main->Blocks, static_cast<Integer>(main->StartElem.size()) - 1);
  // StartElem[b] holds the last row of block b. With StartElem[1] = 3 and StartElem[2] = 5, block
  // 1 covers rows 1 to 3 and block 2 rows 4 to 5.
  for (Integer b = 1; b <= blocks; ++b) {
    const Integer start = b == 1 ? 1 : main->StartElem[static_cast<std::size_t>(b - 1)] + 1;
    const Integer stop = main->StartElem[static_cast<std::size_t>(b)];
    if (stop - start + 1 < 2) continue;
    std::set<Integer> vars;
    for (Integer row = start; row <= stop && row < static_cast<Integer>(main->RowHead.size()); ++row)
      for (SparseMatrixPointerType p = main->RowHead[static_cast<std::size_t>(row)]; p; p = p->RowNext)
        if (p->VarNo > 0) vars.insert(p->VarNo);
    // Two equations that mention just x and y determine both, so neither can be varied. If they
    // also mention z, the counts differ and the block marks nothing.
    if (static_cast<Integer>(vars.size()) != stop - start + 1) continue;
    for (Integer varNo : vars)
      if (VariableHndl v = BlockVariableAt(main, varNo)) v->Extra = 1;
  }
  auto free = [&](Integer varNo) {
    VariableHndl v = BlockVariableAt(main, varNo);
    return v != nullptr && v->Extra == 0;
  };
  if (tableMode) {
    TTableStore* s = TableStores[TableKindParametric];
    for (TDataLink* link = s ? s->FirstDataLink : nullptr; link; link = link->Next) {
      VariableHndl v = BlockVariableAt(main, link->VarNo);
      if (!v || v->InUse <= 0) continue;
      // A variable entered in the first run of the range is an input of the table; the first run
      // alone decides this.
      if (free(link->VarNo) && !RunCellEntered(RunRangeFirst, link->Column)) result.push_back(link->VarNo);
    }
  } else {
    for (Integer k = 1; k <= main->NVarRefNo && k < static_cast<Integer>(main->VarRefNo.size()); ++k)
      if (free(main->VarRefNo[k])) result.push_back(main->VarRefNo[k]);
  }
  // Sorts by name without regard to case. The lookups find a variable each time, because free()
  // has already rejected numbers without one.
  std::stable_sort(result.begin(), result.end(), [&](Integer a, Integer b) {
    return AsciiUpperText(BlockVariableAt(main, a)->Name.view()) < AsciiUpperText(BlockVariableAt(main, b)->Name.view());
  });
  return result;
}

// Replaces each "@n\" marker by the name of block n, cut to 30 characters: with block 3 named
// Pump, "A@3\X" becomes "APump\X". The first marker that cannot be resolved ends the work and
// stays in the text. The pass limit matters when a block name itself contains a marker.
std::string DisplayVarName(const std::string& name) {
  std::string s = name;
  for (int guard = 0; guard < 101; ++guard) {
    const std::size_t at = s.find('@');
    if (at == std::string::npos) break;
    const std::size_t slash = s.find('\\', at + 1);
    if (slash == std::string::npos) break;
    const std::string digits = s.substr(at + 1, slash - at - 1);
    Integer n = -1;
    // Fewer than six digits keeps std::stoi within range.
    if (!digits.empty() && digits.size() < 6 &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      n = std::stoi(digits);
    if (n < 0 || n >= static_cast<Integer>(BlockList.size()) || !BlockList[static_cast<std::size_t>(n)]) break;
    std::string blockName = BlockList[static_cast<std::size_t>(n)]->Name.str();
    if (blockName.size() > 30) blockName.resize(30);
    s = s.substr(0, at) + blockName + s.substr(slash);
  }
  return s;
}

std::string SelectIndependentText(Integer degreesOfFreedom) {
  return "Select " + std::to_string(degreesOfFreedom) + " independent variable" + (degreesOfFreedom > 1 ? "s" : "");
}

// A linked bound is not tested here, and the order of the bounds is compared only when neither is
// linked. Besides checking, this may change guesses, even if a later variable makes the result
// false.
Boolean CheckBoundsSet(const std::vector<Integer>& varNos) {
  for (Integer varNo : varNos) {
    VariableHndl v = BlockVariableAt(MainBlock, varNo);
    if (!v) return false;
    const Boolean lowerLinked = v->LowerVarNo > 0, upperLinked = v->UpperVarNo > 0;
    if (!lowerLinked && !(v->Lower > -NotSetValue)) return false;
    if (!upperLinked && !(v->Upper < NotSetValue)) return false;
    if (!lowerLinked && !upperLinked && !(v->Lower <= v->Upper)) return false;
    // A guess outside the bounds moves to their middle: 10 between 2 and 8 becomes 5. The negated
    // comparison also catches an undefined guess.
    if (v->Guess < v->Lower || !(v->Guess <= v->Upper)) v->Guess = (v->Lower + v->Upper) / 2;
  }
  return true;
}

std::string BoundsNotSetStatement() { return QuestionStatement(GetMessageText(BoundsNotSetMessage)); }

// The same method number names different methods for one and for several independents: 2 is
// Quadratic or VariableMetric. With one independent, every number but 2 gives Golden.
std::string MinMaxMethodOption(Integer method, Integer independents) {
  if (independents == 1) return method == 2 ? "/Method=Quadratic" : "/Method=Golden";
  switch (method) {
    case 2: return "/Method=VariableMetric";
    case 3: return "/Method=Genetic";
    case 4: return "/Method=NelderMead";
    case 5: return "/DIRECT";
    default: return "/Method=Direct";
  }
}

std::string MinMaxCommandLine(Boolean tableMode, const std::string& tableName) {
  const MinMaxSettingsRec& m = MinMaxSettings;
  std::string s = m.Maximize ? "MAXIMIZE" : "MINIMIZE";
  s += tableMode ? "TABLE " : " ";
  s += " " + MinMaxMethodOption(m.Method, m.IndepCount) + " ";
  if (tableMode)
    s += "/Table=" + MacroQuotedText(tableName) + "  /Rows=" + std::to_string(RunRangeFirst) + ".." +
         std::to_string(RunRangeLast) + "  ";
  auto name = [](Integer varNo) {
    VariableHndl v = BlockVariableAt(MainBlock, varNo);
    return v ? v->Name.str() : std::string();
  };
  s += name(m.ObjectiveVar);
  for (Integer k = 1; k <= m.IndepCount && k <= MinMaxIndependentListSize; ++k) s += " " + name(m.IndepVars[k]);
  if (s.size() > 255) s.resize(255);
  return s;
}

namespace {

std::string Upper(std::string s) {
  // std::toupper is undefined for negative values, which a plain char may hold, hence the cast.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool StartsWith(const std::string& s, const char* head) { return s.rfind(head, 0) == 0; }

// Blank-separated words; a quoted name keeps its blanks (the quotes are
// dropped, a doubled one inside standing for one quote) and "=" with blanks
// around it joins its neighbours.
std::vector<std::string> CommandTokens(const std::string& statement) {
  std::string text;
  text.reserve(statement.size());
  for (std::size_t i = 0; i < statement.size(); ++i) {
    const char c = statement[i];
    // Turns "/Method = Golden" into "/Method=Golden", so that option and value arrive as one word.
    if (c == ' ' && ((i + 1 < statement.size() && statement[i + 1] == '=') || (!text.empty() && text.back() == '='))) continue;
    text += c;
  }
  std::vector<std::string> tokens;
  std::string word;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\'') {
      if (quoted && i + 1 < text.size() && text[i + 1] == '\'') {
        word += c;
        ++i;
        continue;
      }
      quoted = !quoted;
      continue;
    }
    if (!quoted && (c == ' ' || c == '\t')) {
      if (!word.empty()) tokens.push_back(word);
      word.clear();
      continue;
    }
    word += c;
  }
  if (!word.empty()) tokens.push_back(word);
  return tokens;
}

// 0 for a word that names no method.
Integer MethodFromWord(const std::string& word) {
  // Compares beginnings only, so "Nelder" and "NelderMead" both give 4. Golden and Direct share a
  // number, as do Quadratic and VariableMetric, matching MinMaxMethodOption.
  const std::string w = Upper(word);
  if (StartsWith(w, "GOLDEN") || StartsWith(w, "DIRECT")) return 1;
  if (StartsWith(w, "QUADRATIC") || StartsWith(w, "VARIABLE")) return 2;
  if (StartsWith(w, "GENETIC")) return 3;
  if (StartsWith(w, "NELDER")) return 4;
  return 0;
}

// Text that is not entirely a finite number gives 1. The value is limited before the cast, because
// converting an out-of-range double to an integer is undefined.
Integer RoundedRun(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return 1;
  return static_cast<Integer>(std::clamp(std::nearbyint(v), -1e9, 1e9));
}

}  // namespace

// False means only that the first word is no min/max keyword. A missing objective or an unknown
// method still returns true, so the caller has to look at the words. "MINIMIZETABLE /Table=T1
// /Rows=1..10 y x" gives table T1, runs 1 to 10, objective y and the independent x.
Boolean ParseMinMaxCommand(const std::string& statement, MinMaxCommandWords& words) {
  words = MinMaxCommandWords{};
  const std::vector<std::string> tokens = CommandTokens(statement.substr(0, 4096));
  if (tokens.empty()) return false;
  const std::string keyword = Upper(tokens[0]);
  if (keyword != "MINIMIZE" && keyword != "MAXIMIZE" && keyword != "MINIMIZETABLE" && keyword != "MAXIMIZETABLE")
    return false;
  words.Maximize = keyword.find("MINIMIZE") == std::string::npos;
  // MINIMIZE and MAXIMIZE have eight letters; only the table forms are longer.
  words.Table = keyword.size() > 8;
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    if (t[0] != '/') {
      (words.Objective.empty() ? words.Objective : words.Independents.emplace_back()) = t;
      continue;
    }
    // "/word=value", or "/word" with the value as the next word.
    const std::size_t eq = t.find('=');
    const std::string option = Upper(t.substr(1, eq == std::string::npos ? std::string::npos : eq - 1));
    // Only these options may take the next word as their value. Otherwise "/DIRECT y x" would lose
    // its objective y.
    const bool takesValue = option == "METHOD" || option == "TABLE" || StartsWith(option, "ROW") || StartsWith(option, "RUN");
    std::string value;
    if (eq != std::string::npos) value = t.substr(eq + 1);
    else if (takesValue && i + 1 < tokens.size()) value = tokens[++i];
    if (option == "METHOD") {
      const Integer method = MethodFromWord(value);
      if (method > 0) words.Method = method;
      else words.UnknownMethod = value;
    } else if (option == "DIRECT") {
      // The recorded form of the DIRECT global search; "/Method=Direct" is the direct search.
      words.Method = 5;
    } else if (option == "TABLE") {
      words.HasTableName = true;
      words.TableName = value;
    } else if (StartsWith(option, "ROW") || StartsWith(option, "RUN")) {
      words.HasRows = true;
      const std::size_t dots = value.find("..");
      if (dots == std::string::npos) {
        words.FirstRun = words.LastRun = 1;
      } else {
        words.FirstRun = RoundedRun(value.substr(0, dots));
        words.LastRun = RoundedRun(value.substr(dots + 2));
      }
    }
  }
  return true;
}

// An empty table counts as one row, which keeps the limits of std::clamp in order. With 10 rows,
// 12..3 first becomes 10..3 and then 3..3.
void ClampCommandRows(Integer rows, Integer& first, Integer& last) {
  const Integer top = std::max<Integer>(1, rows);
  first = std::clamp<Integer>(first, 1, top);
  last = std::clamp<Integer>(last, 1, top);
  if (first > last) first = last;
}

// Adds one position for each halving needed to come down to 16: 16 gives 4, 64 gives 6 and 100
// gives 7. The result stays within 4 to 9.
Integer IndividualsSliderPosition(Integer individuals) {
  Integer position = 4;
  for (Integer n = std::abs(individuals); n > 16 && position <= 9; n /= 2) ++position;
  return std::min<Integer>(position, 9);
}

// Finds the smallest p from 1 to 30 for which 8 * 2^p reaches the number: 100 gives 4, since 64 is
// too small and 128 is enough. Larger numbers stop at 30; the shift needs long long because its
// last values exceed 32 bits.
Integer GenerationsSliderPosition(Integer generations) {
  Integer p = 1;
  while (p < 30 && (8LL << p) < std::abs(static_cast<long long>(generations))) ++p;
  return p;
}
