// The conditions of $IF and $IFNOT: what the program is doing (a table run,
// min/max, uncertainty, a macro, the Diagram window), the unit system, or the
// value of a string variable.
#include <algorithm>

#include "compiler/BlockVariables.h"
#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/NumberFormat.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "frontend/Directives.h"
#include "tables/TableStore.h"

namespace {

// Goes into ErrorHelpContext after errors 681, 684 and 673; error 58 is raised without it.
constexpr Integer IfHelpContext = 432;

// The condition text comes without its "$", which is put back for the message. Callers return
// without touching result, so it keeps the true that EvaluateIfCondition set and only ErrorNo
// tells of the failure.
void UnrecognizedIfError(const std::string& condition) {
  SetError(681, {"$" + condition});
  ErrorHelpContext = IfHelpContext;
}

bool Contains(const std::string& text, std::string_view word) { return text.find(word) != std::string::npos; }

bool ParametricWindowExists() { return CompileEnv().ParametricTableExists(); }

// The name after the first "=", trimmed and without its quotes; false with
// error 343 for unmatched quotes.
bool QuotedName(const std::string& text, std::size_t from, std::string& name) {
  // The result rests on ErrorNo, so an error pending from before also makes this return false.
  String255 s = TrimText(text.substr(from));
  RemoveQuotesShort(s);
  name = s.str();
  return ErrorNo == 0;
}

// The run-time conditions without a table name.
bool RunCondition(Integer kind, Boolean negate) {
  // Above 0 during a table run. Each case spells out its negated form, because the two are not
  // plain opposites everywhere.
  const Integer run = TableRunNo;
  switch (kind) {
    case 1:  // PARAMETRIC
      return negate ? !(run > 0 && ParametricWindowExists()) : run != 0 && ParametricWindowExists();
    case 2:  // MINMAXTABLE
      return negate ? !(MinMaxRunning && run > 0) : MinMaxRunning && run > 0;
    case 3:  // MINMAX
      // Holds only outside a table run; with run 3 MINMAXTABLE holds instead. The negated form
      // ignores the run number.
      return negate ? !MinMaxRunning : MinMaxRunning && run == 0;
    case 4:  // UNCERTAINTYTABLE
      // The negated form also needs a table run: with run 0 both $IF and $IFNOT are false.
      return negate ? !UncertaintyRunning && run > 0 : UncertaintyRunning && run > 0;
    case 5:  // UNCERTAINTY
      return negate ? !UncertaintyRunning : UncertaintyRunning;
    case 7: {  // DIAGRAMWINDOW
      const bool shown = Ui().DiagramWindowShown();
      return negate ? !shown : shown;
    }
    case 8: {  // MACRO
      const bool macro = MacroOrRequestRunning();
      return negate ? !macro : macro;
    }
    case 9: {  // INTEGRALTABLE: the directive may stand further down the text
      SecondPassRequested = true;
      const bool table = MainBlock && !MainBlock->IntegralTableS.empty();
      return negate ? !table : table;
    }
    default:
      return true;
  }
}

void TableRunCondition(const std::string& c, Boolean negate, Boolean& result) {
  char op = '=';
  // Looks for "=", then "<", then ">"; the number is whatever follows the operator found.
  // "TABLERUN#<5" in run 3 holds, and its $IFNOT form does not.
  std::size_t at = c.find('=');
  if (at == std::string::npos) op = '<', at = c.find('<');
  if (at == std::string::npos) op = '>', at = c.find('>');
  Integer n = 0;
  if (at == std::string::npos || !TryShortStrToInt(TrimText(c.substr(at + 1)), n)) {
    UnrecognizedIfError(c);
    return;
  }
  const Integer run = TableRunNo;
  const bool holds = op == '=' ? run == n : op == '<' ? run < n : run > n;
  result = negate ? !holds : holds;
  // A later run can still meet the condition: the model is compiled for each run.
  if (!(op == '=' && run > n)) TableRunDependent = true;
}

void UnitSystemCondition(const std::string& c, Boolean negate, Boolean& result) {
  const std::size_t open = c.find('(');
  const std::size_t close = open == std::string::npos ? std::string::npos : c.find(')', open);
  if (close == std::string::npos) {
    UnrecognizedIfError(c);
    return;
  }
  // The text between the parentheses without quotes, cut to two characters: ('KPA') is looked up
  // as KP. Blanks are not removed and would count among the two.
  std::string key = c.substr(open + 1, close - open - 1);
  std::erase(key, '\'');
  if (key.size() > 2) key.resize(2);
  Integer k = 0;
  // The table is searched from index 1; k = 0 is left to mean not found.
  for (Integer i = 1; i <= NUnitSystemKeys; ++i)
    if (UnitSystemKeys[i].view() == key) {
      k = i;
      break;
    }
  if (k == 0) {
    UnrecognizedIfError(c);
    return;
  }
  const UnitInfoRec& u = ActiveUnitInfo;
  const bool si = u.Units == UnitType::SI, eng = u.Units == UnitType::Eng;
  bool holds = false;
  // The case numbers are positions in UnitSystemKeys, so the table and this switch must change
  // together. A key beyond the last case would count as not holding, without an error. The
  // pressure, temperature and energy cases also require their unit system.
  switch (k) {
    case 1: holds = si; break;
    case 2: holds = eng; break;
    case 3: holds = u.Specific == SpecificType::Mass; break;
    case 4: holds = u.Specific == SpecificType::Molar; break;
    case 5: holds = u.Trig == TrigType::Degrees; break;
    case 6: holds = u.Trig == TrigType::Radians; break;
    case 7: holds = si && u.PUnits == PUnitType::kP; break;
    case 8: holds = si && u.PUnits == PUnitType::baratm; break;
    case 9: holds = eng && u.PUnits == PUnitType::kP; break;
    case 10: holds = eng && u.PUnits == PUnitType::baratm; break;
    case 11: holds = si && u.TUnits == TUnitType::CF; break;
    case 12: holds = si && u.TUnits == TUnitType::KR; break;
    case 13: holds = eng && u.TUnits == TUnitType::CF; break;
    case 14: holds = eng && u.TUnits == TUnitType::KR; break;
    case 15: holds = si && u.PUnits == PUnitType::Pa; break;
    case 16: holds = si && u.PUnits == PUnitType::MPa; break;
    case 17: holds = si && u.EUnits == EnergyType::kJoule; break;
    case 18: holds = si && u.EUnits == EnergyType::Joule; break;
    default: break;
  }
  result = negate ? !holds : holds;
}

void StringVariableCondition(const std::string& c, Boolean negate, Boolean& result) {
  const std::string head = negate ? "IFNOT" : "IF";
  // For "IF FLUID$='WATER'" the rest is "FLUID$='WATER'", the "$" is at 5, the name is "FLUID$"
  // and the text compared is WATER.
  const std::size_t at = c.find(head);
  if (at == std::string::npos) {
    UnrecognizedIfError(c);
    return;
  }
  const std::string rest = TrimLeftText(c.substr(at + head.size()));
  std::size_t end = rest.find('$');
  if (end == std::string::npos) {
    if (ErrorNo == 0) UnrecognizedIfError(c);
    return;
  }
  // An array element keeps its subscript, so "A$[2]" is the name and not "A$"; without a "]" the
  // name runs to the end of the text.
  if (end + 1 < rest.size() && rest[end + 1] == '[') {
    const std::size_t close = rest.find(']', end + 1);
    end = close == std::string::npos ? rest.size() - 1 : close;
  }
  const std::string name = rest.substr(0, end + 1);
  const Integer varNo = FindOrAddVariable(name, 0, 0);
  VariableHndl v = varNo > 0 ? BlockVariableAt(CurrentBlock, varNo) : nullptr;
  if (v == nullptr) {
    SetError(684, {name});
    ErrorHelpContext = IfHelpContext;
    return;
  }
  if (TableRunNo > 0 && CompileOnly && v->InUse > 0 &&
      std::find(TableRunColumnVars.begin(), TableRunColumnVars.end(), varNo) != TableRunColumnVars.end()) {
    // Preset so that a cell without a value leaves the variable as it was. A value found is stored
    // in the variable for this run, and the model is marked as depending on the run because
    // another row may hold another value.
    Extended cell = NotSetValue;
    CompileEnv().ParametricCell(varNo, TableRunNo, cell);
    if (cell != NotSetValue) {
      TableRunDependent = true;
      v->Value = cell;
      v->InUse = InUseTableRow;
    }
  }
  // A negative InUse means there is a value to compare; otherwise the condition ends in an error
  // below.
  if (v->InUse < 0) {
    const std::string after = rest.substr(end + 1);
    const std::size_t eq = after.find('=');
    if (eq == std::string::npos) {
      SetError(673, {"$IF StringVariable$="});
      ErrorHelpContext = IfHelpContext;
      return;
    }
    std::string wanted = TrimText(after.substr(eq + 1));
    // Cuts after the closing quote, so text behind it is ignored: "'WATER' extra" becomes
    // "'WATER'".
    if (!wanted.empty() && wanted[0] == '\'') {
      const std::size_t close = wanted.find('\'', 1);
      if (close != std::string::npos) wanted.resize(close + 1);
    }
    String255 compared = wanted;
    RemoveQuotesShort(compared);
    if (ErrorNo != 0) return;
    // A string variable's Value is its number in the string pool; a numeric one is compared as
    // formatted text, so its display format matters. Only this side is put in upper case.
    const std::string value = AsciiUpperText(
        v->isStringVar ? PooledString(static_cast<Integer>(v->Value)) : FormatNumber(v->DisplayF, v->Value));
    const bool equal = value == compared.view();
    result = negate ? !equal : equal;
    return;
  }
  if (CompileOnly && !NewTableCompile && TableRunNo == 0) {
    SetError(58);
  } else {
    SetError(684, {name});
    ErrorHelpContext = IfHelpContext;
  }
}

}  // namespace

// Finds the kind of condition by its keyword and hands it to the matching function; with no
// keyword it is taken as a test of a string variable. The condition must arrive in upper case,
// since keywords are searched in capitals and names are compared with upper-cased ones.
void EvaluateIfCondition(const std::string& condition, Boolean negate, Boolean& result) {
  result = true;
  const std::string c = condition.substr(0, 255);
  Integer kind = 0;
  // The longer words must be tested first: MINMAXTABLE contains MINMAX, and UNCERTAINTYTABLE
  // contains UNCERTAINTY.
  if (Contains(c, " PARAMETRIC"))
    kind = 1;
  else if (Contains(c, " MINMAXTABLE") || Contains(c, " MIN/MAXTABLE"))
    kind = 2;
  else if (Contains(c, " MIN/MAX") || Contains(c, " MINMAX"))
    kind = 3;
  else if (Contains(c, " UNCERTAINTYTABLE"))
    kind = 4;
  else if (Contains(c, "UNCERTAINTY"))
    kind = 5;
  else if (Contains(c, " TABLERUN#"))
    kind = 6;
  else if (Contains(c, " DIAGRAMW"))
    kind = 7;
  else if (Contains(c, " MACRO"))
    kind = 8;
  else if (Contains(c, " INTEGRALT"))
    kind = 9;
  else if (Contains(c, " UNITSYSTEM"))
    kind = 10;

  if (kind == 6) return TableRunCondition(c, negate, result);
  if (kind == 10) return UnitSystemCondition(c, negate, result);
  if (kind == 0) return StringVariableCondition(c, negate, result);

  const std::size_t eq = c.find('=');
  // These three kinds may name a table after "="; for the other kinds that reach this point the
  // "=" is ignored.
  if ((kind == 1 || kind == 2 || kind == 4) && eq != std::string::npos) {
    std::string name;
    if (!QuotedName(c, eq + 1, name)) return;
    const TTableStore* store = TableStores[TableKindParametric];
    // Without a table window or a store no name matches, so $IF is false and $IFNOT true.
    const bool named = ParametricWindowExists() && store != nullptr &&
                       AsciiUpperText(store->TableName.view()) == name;
    result = negate ? !(TableRunNo > 0 && named) : TableRunNo != 0 && named;
    return;
  }
  result = RunCondition(kind, negate);
}
