/*
 * Supplies the working parts of the unit check: unit text algebra, the operand stack, the
 * comparison rules, the messages and the automatic setting of units. Unit text is split into names
 * with signed exponents, merged and rebuilt; the result is parsed again and may be swapped for a
 * single listed name. The comparison rules read text, factor and dimensions from the stack
 * entries, so these three must be kept in step. Failures travel through the shared error state,
 * and helpers that parse just to find something out put the earlier state back. While a
 * UnitsToGiveMemo lives, named units and clean shapes are cached across equations.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/PostfixCode.h"
#include "core/PropertyObject.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/UnitConversion.h"
#include "core/VariableLookup.h"
#include "platform/FileNames.h"
#include "units/UnitCheck.h"
#include "units/UnitCheckState.h"
#include "units/UnitConversionFactor.h"

namespace {

bool IsLetter(char c) {
  c = AsciiUpperChar(c);
  return c >= 'A' && c <= 'Z';
}

std::string Cut120(const std::string& s) { return s.substr(0, 120); }

std::string Upper(const std::string& s) { return AsciiUpperText(s); }

// ---- unit-string simplification ------------------------------------------------------------

struct UnitItem {
  // Keeps the spelling met first; later spellings that differ in case are merged into it.
  std::string Name;
  // Signed: above 0 belongs in the numerator, below 0 in the denominator, and 0 means the unit has
  // cancelled.
  Extended Exponent = 0;
};
using UnitItemList = std::vector<UnitItem>;

// Adds the exponent to an entry of the same name, ignoring case. A cancelled unit stays in the
// list with exponent 0, as kg does in kg/kg (1 - 1 = 0), and BuildUnitText leaves it out.
void MergeUnitItem(UnitItemList& list, const std::string& name, Extended exponent) {
  for (UnitItem& u : list)
    if (Upper(u.Name) == Upper(name)) {
      u.Exponent += exponent;
      return;
    }
  list.push_back({name, exponent});
}

bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == DecimalSeparator || c == '.'; }

// Reads text without parentheses. A "/" flips the sign, and "-" or "*" leaves it in force: in
// kJ/kg-K, kJ gets 1 while both kg and K get -1.
void AddUnitItems(const std::string& text, Extended sign, UnitItemList& list) {
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '*') {
      ++i;
      continue;
    }
    if (c == '/') {
      sign = -sign;
      ++i;
      continue;
    }
    // Characters that cannot start a name, such as the "-" between units or the 1 of 1/s, are
    // stepped over. Advancing i here is what keeps the loop from standing still.
    if (!(IsLetter(c) || c == '_' || c == '$' || static_cast<unsigned char>(c) >= 0x80)) {
      ++i;
      continue;
    }
    std::string name;
    while (i < text.size()) {
      const char d = text[i];
      if (IsLetter(d) || d == '_' || d == '$' || (static_cast<unsigned char>(d) >= 0x80 && d != UnitMinusChar)) {
        name += d;
        ++i;
      } else if (IsNumberChar(d) && i + 1 < text.size() && !IsNumberChar(text[i + 1]) &&
                 text[i + 1] != '^' && text[i + 1] != '-' && text[i + 1] != '/' && text[i + 1] != '*') {
        name += d;  // H2O: a digit inside a name
        ++i;
      } else {
        break;
      }
    }
    Extended exponent = sign;
    if (i < text.size() && text[i] == '^') {
      ++i;
      if (i < text.size() && text[i] == UnitMinusChar) {
        sign = -sign;
        ++i;
      }
      std::string number;
      while (i < text.size() && (std::string_view(".-0123456789").find(text[i]) != std::string_view::npos ||
                                 text[i] == DecimalSeparator))
        number += text[i++];
      Extended v = 1;
      // An exponent that cannot be read counts as 1, so the unit is kept. A comma is turned into a
      // point first because the parser expects one.
      if (!TryParsePointNumber(ReplaceAllNoCase(",", ".", number), v)) v = 1;
      exponent = v * sign;
    }
    MergeUnitItem(list, name, exponent);
  }
}

// One level of parentheses after the other, at most 26 passes.
void CollectUnitItems(std::string text, Extended sign, UnitItemList& list, int depth) {
  // The sign of this whole level. Each finished group goes back to it, so a "/" before one group
  // does not carry over to the next.
  const Extended base = sign;
  for (int pass = 0; pass < 26 && !text.empty(); ++pass) {
    const std::size_t open = text.find('(');
    if (open == std::string::npos) {
      AddUnitItems(text, sign, list);
      return;
    }
    if (text[0] == '*') {
      text.erase(0, 1);
      sign = base;
      continue;
    }
    if (text[0] == '/') {
      text.erase(0, 1);
      sign = -base;
      continue;
    }
    // Units before the group are merged first, then the operator in front of it is consumed. For
    // kJ/(kg-K), kJ gets 1, the sign flips, and the remaining (kg-K) gives kg and K -1 each.
    if (open > 0) {
      std::string prefix = text.substr(0, open);
      char end = prefix.back();
      if (end == '*' || end == '/') prefix.pop_back();
      UnitItemList level;
      AddUnitItems(prefix, sign, level);
      for (const UnitItem& u : level) MergeUnitItem(list, u.Name, u.Exponent);
      text.erase(0, end == '*' || end == '/' ? open - 1 : open);
      if (end == '/') sign = -sign;  // the "/" before the group stays as a flip of its sign
      if (end == '/' || end == '*') text.erase(0, 1);
      continue;
    }
    // A group at depth 0.
    Integer d = 0;
    // 0 can mean "not found" because text[0] is the opening parenthesis here, so a real closing
    // one sits at 1 or later.
    std::size_t close = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
      if (text[k] == '(') ++d;
      if (text[k] == ')' && --d == 0) {
        close = k;
        break;
      }
    }
    if (close == 0) return;  // unbalanced: keep what was read
    // The group is collected in a list of its own so that its exponent multiplies just its own
    // units, not those already merged from earlier text.
    UnitItemList level;
    if (depth < 26) CollectUnitItems(text.substr(1, close - 1), sign, level, depth + 1);
    std::size_t after = close + 1;
    // Applies an exponent written after the group, with or without parentheses: (m/s)^(-2) turns m
    // 1, s -1 into m -2, s 2. The scan stops at the closing parenthesis, which is then skipped
    // too.
    if (after < text.size() && text[after] == '^') {
      std::string number;
      std::size_t k = after + 1;
      while (k < text.size() && std::string_view(".(-0123456789").find(text[k]) != std::string_view::npos)
        number += text[k++];
      std::string digits;
      for (char ch : number)
        if (ch != '(') digits += ch;
      Extended v = 1;
      if (digits.empty() || !TryParsePointNumber(digits, v)) v = 1;
      for (UnitItem& u : level) u.Exponent *= v;
      after = k;
      if (after < text.size() && text[after] == ')') ++after;
    }
    for (const UnitItem& u : level) MergeUnitItem(list, u.Name, u.Exponent);
    text.erase(0, after);
    sign = base;
  }
}

std::string ItemText(const UnitItem& u, Extended exponent) {
  if (exponent == 1) return u.Name;
  return u.Name + "^" + FormatNumberAuto(exponent, 4);
}

// Joins positive exponents with "-" and puts negative ones behind a single "/", written without
// their sign. With no numerator the text starts "1/", and when everything has cancelled it is "-".
std::string BuildUnitText(const UnitItemList& list) {
  std::string s;
  for (const UnitItem& u : list)
    if (u.Exponent > 0) s += (s.empty() ? "" : "-") + ItemText(u, u.Exponent);
  std::string d;
  for (const UnitItem& u : list)
    if (u.Exponent < 0) d += (d.empty() ? "" : "-") + ItemText(u, -u.Exponent);
  if (!d.empty()) s += (s.empty() ? "1/" : "/") + d;
  return s.empty() ? "-" : s;
}

}  // namespace

// ---- the stack ----------------------------------------------------------------------------

Boolean TUnitCheck::Pop() {
  // The bottom entry is not given up: with one entry left this is an error and Top stays as it is.
  if (Top <= 1) {
    SetError(SyntaxError9);
    return false;
  }
  --Top;
  return true;
}

// Moves Top to a new slot without filling it; the caller sets the entry. On overflow Top is put
// back to the last slot, so indexing by it stays in range.
Boolean TUnitCheck::Push() {
  ++Top;
  if (Top > MaxUnitCheckEntries) {
    Top = MaxUnitCheckEntries;
    SetError(StackOverflowError);
    return false;
  }
  if (Top > HighestTop) HighestTop = Top;
  // Records the scale letters seen before this operand, so that CheckPropertyCallUnits can go back
  // to them once the inputs of a call are done.
  ScaleLettersBefore[static_cast<std::size_t>(Top)] = {RelativeScaleLetter, AbsoluteScaleLetter};
  return true;
}

// ---- predicates and texts -----------------------------------------------------------------

Boolean IsDimensionless(const UnitDims& d) { return d == UnitDims(); }
Boolean HasAnyDimension(const UnitDims& d) { return !IsDimensionless(d); }

std::string UnitsOrDim(const std::string& units) { return units.empty() ? "dim" : units; }
std::string Parenthesize(const std::string& text) { return "(" + text + ")"; }

// Text in a single pair of parentheses is left alone. The count of "(" matters: (a)*(b) also
// starts and ends with parentheses but holds two, so it still gets an outer pair.
std::string ParenthesizeIfOperator(const std::string& text) {
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')' &&
      std::count(text.begin(), text.end(), '(') == 1)
    return text;
  if ((!text.empty() && text[0] == '-') || text.find_first_of("*/^") != std::string::npos)
    return Parenthesize(text);
  return text;
}

std::string ParenthesizeIfSum(const std::string& text) {
  return text.find_first_of("-+") != std::string::npos ? Parenthesize(text) : text;
}

// The result is in upper case, so whatever it is compared with must be too: dim*F becomes F.
std::string StripDimWords(const std::string& units) {
  std::string s = Upper(units);
  s = ReplaceAllNoCase("DIM*", "", s);
  return ReplaceAllNoCase("*DIM", "", s);
}

std::string SpaceAroundStars(const std::string& text) { return ReplaceAllNoCase("*", " * ", text); }

// Covers a string variable, whose name ends in $, and an array element of one, such as A$[2].
Boolean IsStringOperandText(const std::string& text) {
  return (!text.empty() && text.back() == '$') || text.find("$[") != std::string::npos;
}

// Just letters count as neighbours, so the K of kJ/kg-K stands alone while the k of kJ does not.
// pos must lie inside text.
Boolean IsStandaloneLetter(const std::string& text, std::size_t pos) {
  const std::string s = Upper(text);
  if (pos > 0 && IsLetter(s[pos - 1])) return false;
  if (pos + 1 < s.size() && IsLetter(s[pos + 1])) return false;
  return true;
}

// Returns the first capital F, C, R or K that stands alone, or a space when there is none. Lower
// case is not recognised, so callers pass upper-case text. The degree sign is removed first.
std::string TemperatureScaleLetter(std::string units) {
  units.erase(std::remove(units.begin(), units.end(), '\xB0'), units.end());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char c = units[i];
    if ((c == 'F' || c == 'C' || c == 'R' || c == 'K') && IsStandaloneLetter(units, i)) return std::string(1, c);
  }
  return " ";
}

std::string ResolveStringVariableValue(const std::string& name, Integer funcNo) {
  if (name.empty() || name.back() != '$') return name;
  return ResolveStringVariable(name, funcNo, false);
}

std::string IndicatorKindName(Integer code) {
  switch (code) {
    case 1: return "temperature";
    case 2: return "pressure";
    case 3: return "enthalpy";
    case 4: return "internal energy";
    case 5: return "Entropy";
    case 6: return "volume";
    case 7: return "quality";
    case 11: return "wetbulb";
    case 12: return "dewpoint";
    case 13: return "humidity ratio";
    case 14: return "relative humidity";
    case 18: return "sound speed";
    case 102: return "composition";
    default: return "an input ";
  }
}

// Drops pairs nested in another pair unless a "/" stands before them or a "/" or "^" after:
// ((a*b)*c) becomes (a*b*c). Outermost pairs stay.
std::string DropRedundantParentheses(std::string text) {
  for (char& c : text)
    if (c == UnitMinusChar) c = '-';
  for (bool again = true; again;) {
    again = false;
    std::vector<std::size_t> opens;
    for (std::size_t k = 0; k < text.size(); ++k) {
      if (text[k] == '(') {
        opens.push_back(k);
      } else if (text[k] == ')' && !opens.empty()) {
        const std::size_t o = opens.back();
        const bool inner = opens.size() >= 2;
        opens.pop_back();
        if (!inner) continue;
        const bool canDrop = o > 0 && text[o - 1] != '/' && k + 1 < text.size() && text[k + 1] != '/' &&
                             text[k + 1] != '^';
        if (canDrop) {
          // The closing one goes first, since erasing the opening one would shift k. All recorded
          // positions are stale after this, hence the fresh scan.
          text.erase(k, 1);
          text.erase(o, 1);
          again = true;
          break;
        }
      }
    }
  }
  return text;
}

std::string SimplifyUnitString(const std::string& units) {
  const TErrorStateHold held;
  UnitItemList list;
  CollectUnitItems(units, 1, list, 0);
  std::string s = BuildUnitText(list);
  s = ReplaceAllNoCase("dim-", "", s);
  s = ReplaceAllNoCase("-dim", "", s);
  // Cleared so that an error seen after the parse is known to come from it. The caller's error
  // state comes back with Restore.
  ErrorNo = 0;
  UnitDims d;
  const Extended f = ParseUnitString(s, d);
  // The factor must be 1 as well: a ratio such as kJ/J has no dimensions but still scales the
  // number, so its text is kept.
  if (ErrorNo == 0 && f == 1 && IsDimensionless(d)) s = "-";
  // A rebuilt text that does not parse is given up for the original.
  if (ErrorNo != 0) s = units;
  held.Restore();
  return s;
}

namespace {

bool SameExponents(const UnitDims& a, const UnitDims& b) {
  for (int i = 1; i <= 9; ++i)
    if (std::fabs(a[i] - b[i]) > 1E-9L) return false;
  return true;
}

// Force, energy, pressure and the like: a single base dimension (a length,
// a time, 1/s) keeps its own text, which says more than a synonym would.
bool IsCompound(const UnitDims& d) {
  int used = 0;
  for (int i = 1; i <= 9; ++i)
    if (d[i] != 0) ++used;
  return used >= 2;
}

// Rounds to the nearest step and compares: 1000 gives k = 1 and fits exactly, while 100 rounds to
// k = 1 too and is off by 0.9. The first test keeps zero, negative values and NaN out of the
// logarithm.
bool IsPowerOf1000(Extended factor) {
  if (!(factor > 0)) return false;
  const Extended k = std::round(std::log10(factor) / 3);
  return std::fabs(factor / std::pow(10.0L, 3 * k) - 1) <= 1E-9L;
}

// A name the units list can hold as one word: letters, digits and "_" only.
bool IsPlainUnitName(std::string_view name) {
  if (name.empty()) return false;
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '_') return false;
  return true;
}

}  // namespace

std::string NamedUnitFor(const std::string& units) {
  if (units.empty() || units == "-") return units;
  // A text that is itself a listed name is left alone, even if another name has the same size.
  for (const UnitDefRec& u : UnitsList)
    if (SameTextNoCase(u.Name.view(), units)) return units;
  const TErrorStateHold held;
  ErrorNo = 0;
  UnitDims dims;
  const Extended factor = ParseUnitString(units, dims);
  const bool parsed = ErrorNo == 0;
  held.Restore();
  if (!parsed || !(factor > 0) || !IsCompound(dims)) return units;
  // SI users write the 1000-steps of the coherent unit (W, kW, kPa, MJ);
  // English users any name of the same size (psia for lbf/in^2).
  const bool si = ActiveUnitInfo.Units == UnitType::SI;
  // The first fitting entry wins, so the order of the units list decides between names of equal
  // size.
  for (const UnitDefRec& u : UnitsList) {
    if (!IsPlainUnitName(u.Name.view()) || !SameExponents(u.Dims, dims)) continue;
    if (std::fabs(u.Factor / factor - 1) > 1E-9L) continue;
    if (si && !IsPowerOf1000(u.Factor)) continue;
    return u.Name.str();
  }
  return units;
}

// Leaves a finished text under the general number 100. The message is fetched by id, so the
// arguments must be set before it is built.
void ReportBuiltMessage(Integer id, std::initializer_list<std::string_view> args) {
  SetError(id, args);
  ErrorText = GetMessageText(id);
  ErrorNo = 100;
}

// Unlike ReportBuiltMessage this keeps the id in ErrorNo, which AppendToFirstArgument needs in
// order to build the text again.
void ReportComposedMessage(Integer id, std::initializer_list<std::string_view> args) {
  SetError(id, args);
  ErrorText = GetMessageText(id);
}

// Needs an error that still has its own message number, since the text is rebuilt from ErrorNo
// after the argument changes.
void AppendToFirstArgument(const std::string& text) {
  ErrorArgs[1] = Cut120(ErrorArgs[1].str() + text);
  ErrorText = GetMessageText(ErrorNo);
}

// Expects the caller to have set ErrorNo already. The text is that of message 464, but the
// caller's number is put back afterwards.
void ReportArgumentUnits(const std::string& function, const std::string& expected, const std::string& actual,
                         const std::string& ordinal) {
  SetError(ErrorNo, {Cut120(function), Cut120(UnitsOrDim(expected)), Cut120(UnitsOrDim(actual)), ordinal});
  const Integer keep = ErrorNo;
  ErrorNo = 464;
  ErrorText = GetMessageText(464);
  ErrorNo = keep;
}

// Sets text, factor and dimensions together. The comparisons use the last two and the messages the
// first, so changing one alone would make them disagree.
void SetEntryUnits(UnitCheckEntry& e, const std::string& units) {
  e.Units = units;
  e.Factor = ParseUnitString(units, e.Dims);
}

// ---- automatic units ------------------------------------------------------------------------

namespace {

ParRec* FunctionVariableNamed(Integer funcNo, const std::string& name) {
  if (funcNo < 1 || funcNo > MaxFunctions || !FunctionTable[funcNo]) return nullptr;
  const VariableString key = UpperCaseName(name);
  for (ParRec* p = FunctionTable[funcNo]->FirstParHndl; p; p = p->next)
    if (p->UCName.view() == key.view()) return p;
  return nullptr;
}

// Number of living UnitsToGiveMemo objects. They may nest; the caches below are used while it is
// above 0 and emptied when it returns to 0.
Integer memoUsers = 0;
// From the unit text as it stood on the operand to its simplified and named form.
std::unordered_map<std::string, std::string> namedUnits;
std::unordered_set<std::string> cleanShapes;

std::string UnitsNamedFor(const std::string& units) {
  if (memoUsers == 0) return NamedUnitFor(SimplifyUnitString(units));
  const auto found = namedUnits.find(units);
  if (found != namedUnits.end()) return found->second;
  return namedUnits.emplace(units, NamedUnitFor(SimplifyUnitString(units))).first->second;
}

// When exactly one of the two operands has no units: its text and the
// simplified units of the other ("" when there is nothing to give).
Boolean UnitsToGive(TUnitCheck& c, std::string& name, std::string& units) {
  // Both empty or both filled gives false: there is nothing to pass on, or nobody to give it to.
  const UnitCheckEntry& a = c.A();
  const UnitCheckEntry& b = c.B();
  if (a.Units.empty() == b.Units.empty()) return false;
  units = UnitsNamedFor(a.Units.empty() ? b.Units : a.Units);
  if (units.empty() || units == "-") return false;
  // A quiet check stops here and just raises NeedsText, telling its caller that the answer depends
  // on the operand texts.
  if (c.Quiet) {
    c.NeedsText = true;
    return false;
  }
  name = a.Units.empty() ? a.OperandText : b.OperandText;
  return true;
}

Boolean AutoSetVariableUnits(TUnitCheck& c) {
  std::string name, units;
  if (!UnitsToGive(c, name, units)) return false;
  VariableRec* var = CurrentBlock ? BlockVariableAt(CurrentBlock, FindVariable(name)) : nullptr;
  // Units entered by hand are not overwritten: the variable must have none, or have units that
  // were themselves set automatically. An operand that is not a variable of the current block is
  // refused too.
  if (!var || !(var->AutoSetUnits || var->Units.empty())) return false;
  var->Units = units;
  var->AutoSetUnits = true;
  return true;
}

Boolean AutoSetParameterUnits(TUnitCheck& c) {
  std::string name, units;
  if (!UnitsToGive(c, name, units)) return false;
  ParRec* p = FunctionVariableNamed(c.FunctionNo, name);
  if (!p) return false;
  p->Units = units;
  p->AutoSetUnits = true;
  return true;
}

}  // namespace

UnitsToGiveMemo::UnitsToGiveMemo() { ++memoUsers; }

UnitsToGiveMemo::~UnitsToGiveMemo() {
  if (--memoUsers == 0) {
    namedUnits.clear();
    cleanShapes.clear();
  }
}

Boolean CleanShapesKept() { return memoUsers > 0; }

// False whenever no memo lives, so a shape noted in an earlier pass cannot vouch for an equation
// in a later one.
Boolean ShapeKnownClean(const std::string& shape) { return memoUsers > 0 && cleanShapes.count(shape) > 0; }

void NoteCleanShape(const std::string& shape) {
  if (memoUsers > 0) cleanShapes.insert(shape);
}

// Limited to operators 5, 6 and 7, and to the setting being on. A block equation gives units to a
// variable, a function's equation to a parameter or local of that function.
Boolean TryAutoSetUnits(TUnitCheck& c, Integer op) {
  if (!ActiveFormatInfo.DoAutoSetUnits || (op != 5 && op != 6 && op != 7)) return false;
  return c.FunctionNo == 0 ? AutoSetVariableUnits(c) : AutoSetParameterUnits(c);
}

void InsertConvertInEquation(Integer lineNo, const std::string& textA, const std::string& textB,
                             const std::string& unitsA, const std::string& unitsB) {
  TEquationEditorText* editor = EquationEditor();
  if (!editor || lineNo < 1) return;
  std::string line = editor->GetLine(lineNo - 1);
  // Positions found in this copy are used on line itself. That holds because ASCII upper-casing
  // keeps the length and at most one rewrite takes place.
  const std::string upper = Upper(line);
  const std::string s(1, ListSeparator);
  auto rewrite = [&](const std::string& text, const std::string& from, const std::string& to) {
    if (text.empty()) return false;
    const std::size_t at = upper.find(Upper(text));
    if (at == std::string::npos) return false;
    // With textB "b" in m and textA in ft, a=b becomes a=(b)*convert(m,ft) when the list separator
    // is a comma.
    line = line.substr(0, at) + "(" + text + ")*convert(" + from + s + to + ")" + line.substr(at + text.size());
    return true;
  };
  // textA is tried when textB was not found; if neither is in the line, the editor is left
  // untouched.
  if (!rewrite(textB, unitsB, unitsA) && !rewrite(textA, unitsA, unitsB)) return;
  editor->PutLine(lineNo - 1, line);
}

// ---- the rule of add, subtract and equals -------------------------------------------------

void CheckSameUnits(TUnitCheck& c, Integer op) {
  // Dimensions are compared first, then factors, then temperature scales. Each later test relies
  // on the earlier ones having passed or been waived.
  if (c.Top < 1) {
    SetError(StackError);
    return;
  }
  UnitCheckEntry& a = c.A();
  UnitCheckEntry& b = c.B();
  auto argument = [](const UnitCheckEntry& e) { return Cut120(e.OperandText + " [" + UnitsOrDim(e.Units) + "]"); };
  for (int i = 1; i <= 9; ++i) {
    if (std::fabs(a.Dims[i] - b.Dims[i]) <= 0.0001L) continue;
    // Exponent 5 is treated more loosely: a difference is let pass when the factors agree to 1E-5
    // or when both sides have some nonzero power of it.
    if (i == 5 && (std::fabs(a.Factor / b.Factor - 1) <= 1E-5L || (a.Dims[5] != 0 && b.Dims[5] != 0))) continue;
    if (c.Quiet) {
      c.NeedsText = true;
      return;
    }
    std::string a1 = argument(a), a2 = argument(b);
    if (Upper(a1).find("ANY") != std::string::npos || Upper(a2).find("ANY") != std::string::npos ||
        (!a.OperandText.empty() && a.OperandText.back() == '$')) {
      ErrorNo = 0;
      ErrorHelpContext = 0;
      // Equal factors keep the ratio test after the loop from reporting the pair that was just let
      // pass.
      b.Factor = a.Factor;
    } else {
      a1 = SpaceAroundStars(DropRedundantParentheses(a1));
      a2 = SpaceAroundStars(DropRedundantParentheses(a2));
      ReportBuiltMessage(InconsistentDimensionsMessage, {a1, a2});
      ErrorHelpContext = c.HelpContext;
      // A plain zero without units fits any units, so x [m] against 0 is no error. It is
      // recognised by its finished text, which is why the message is built first and then
      // withdrawn.
      if (a1 == "0 [dim]" || a2 == "0 [dim]") {
        ErrorNo = 0;
        ErrorHelpContext = 0;
        b.Factor = a.Factor;
      }
    }
    break;
  }
  if (ErrorNo != 0) {
    // If the side without units could take over those of the other, the mismatch is settled and
    // its error is dropped.
    if (TryAutoSetUnits(c, op)) ClearErrorState();
    return;
  }
  // There is no error here, yet one side may have a dimensionless unit by name and the other no
  // text at all. In a quiet check this call can raise NeedsText, hence the test that follows.
  if (IsDimensionless(a.Dims)) TryAutoSetUnits(c, op);
  if (c.NeedsText) return;
  // A relative test: the same dimensions in different sizes, such as kJ against J, give a ratio of
  // 1000 or 0.001, which is also shown in the message.
  if (std::fabs(a.Factor / b.Factor - 1) > 0.0001L) {
    if (c.Quiet) {
      c.NeedsText = true;
      return;
    }
    const std::string ratio = FormatNumberAuto(a.Factor / b.Factor, 4);
    const std::string a1 = SpaceAroundStars(DropRedundantParentheses(argument(a)));
    const std::string a2 = SpaceAroundStars(DropRedundantParentheses(argument(b)));
    if (c.SuggestFix && c.Eqn) InsertConvertInEquation(c.Eqn->LineNo, a.OperandText, b.OperandText, a.Units, b.Units);
    if (IsStringOperandText(a.OperandText) || IsStringOperandText(b.OperandText)) return;
    ReportBuiltMessage(FactorMessage, {a1, a2, ratio});
    ErrorHelpContext = c.HelpContext;
    if (TryAutoSetUnits(c, op)) ClearErrorState();
    return;
  }
  auto isTemperatureComparison = [&] {
    if (!(a.Dims == b.Dims) || a.Dims[4] == 0) return false;
    for (int i = 1; i <= 9; ++i)
      if (i != 4 && a.Dims[i] != 0) return false;
    return true;
  };
  // C and K have the same degree size, so the factor test cannot tell them apart; the letters do.
  // The relative letter is cleared because a pair of temperatures has used it up, and the test for
  // operator 7 should not see it again.
  if (op == 6 && !c.RelativeScaleLetter.empty() && isTemperatureComparison() && a.Units.size() <= 2) {
    c.RelativeScaleLetter.clear();
    const std::string la = TemperatureScaleLetter(Upper(a.Units.substr(0, 3)));
    const std::string lb = TemperatureScaleLetter(Upper(b.Units.substr(0, 3)));
    if (la != lb && la != " " && lb != " ") ReportBuiltMessage(ScalesMessage, {a.Units, b.Units});
    return;
  }
  // By now the equation has met both a relative and an absolute scale. That is reported unless
  // ConvertTempSeen says a conversion accounts for it.
  if (op == 7 && !c.RelativeScaleLetter.empty() && !c.AbsoluteScaleLetter.empty() && !c.ConvertTempSeen)
    ReportBuiltMessage(ScalesMessage, {c.RelativeScaleLetter, c.AbsoluteScaleLetter});
}

// ---- inputs of a property function ------------------------------------------------------------

void CheckPropertyCallUnits(TUnitCheck& c, const std::string& functionName, PropertyObject& object) {
  if (!c.Pop()) return;
  // At most three inputs are recorded with a property call.
  const Integer n = std::clamp<Integer>(object.NIndVar, 0, 3);
  // Taken after the Pop, so it is the slot of the last input; the inputs lie below it in the order
  // they were pushed.
  const Integer top = c.Top;
  // The K of an entropy's kJ/kg-K is no temperature of the equation: the
  // scales seen before the first input are the equation's.
  if (n > 0 && top - n + 1 >= 1) {
    const auto& before = c.ScaleLettersBefore[static_cast<std::size_t>(top - n + 1)];
    c.RelativeScaleLetter = before.first;
    c.AbsoluteScaleLetter = before.second;
  }
  for (Integer i = 1; i <= n && ErrorNo == 0; ++i) {
    // Walks from the last input to the first. With n = 2 and top = 5, entry 5 is matched with
    // VarType[2] and entry 4 with VarType[1].
    const Integer at = top - (i - 1);
    if (at < 1) break;
    UnitCheckEntry& e = c.S[at];
    const Integer code = object.VarType[static_cast<int>(n - i + 1)];
    std::string expected = PropertyUnitsText(code);
    const std::string kind = IndicatorKindName(code);
    std::string units = e.Units;
    if (code == 1) {
      if (!expected.empty() && expected[0] == '\xB0') expected.erase(0, 1);
      // The scale of an input temperature is judged here against the function's own, so it must
      // not count as a scale of the equation.
      c.RelativeScaleLetter.clear();
      c.AbsoluteScaleLetter.clear();
      if (!units.empty() && units[0] == '\xB0') units.erase(0, 1);
    }
    UnitDims ed;
    // An error from parsing the expected units is thrown away; left standing, it would end the
    // loop as if an input had failed.
    const Integer hold = ErrorNo;
    const Extended ef = ParseUnitString(expected, ed);
    ErrorNo = hold;
    Boolean report = false;
    if (!SameDimensions(ed, e.Dims)) {
      // An input without units is not reported for its dimensions; just units that are present and
      // wrong are.
      report = !e.Units.empty();
    } else if (code == 1) {
      // Temperatures are compared by text, not by factor, since C and K would pass as equal in
      // size.
      report = StripDimWords(units) != Upper(expected) && !units.empty();
    } else {
      report = std::fabs(e.Factor / ef - 1) > 1E-5L;
    }
    if (report) {
      ReportComposedMessage(ExpectedUnitsMessage,
                            {functionName, kind, UnitsOrDim(expected), UnitsOrDim(e.Units)});
      ErrorHelpContext = c.HelpContext;
      ErrorNo = 100;
    }
  }
  // Leaves one slot for the result in place of the inputs: with top = 5 and n = 2 it is 4. With n
  // = 0 it is the slot popped at the start.
  c.Top = std::max<Integer>(1, top - n + 1);
}

// ---- parameters of a SubProgram -----------------------------------------------------------------

void CheckParameterUnits(TUnitCheck& c, Integer varNo, const UnitDims& parameterDims, const UnitDims& suppliedDims,
                         Extended factorA, Extended factorB, const std::string& parameterUnits,
                         const std::string& suppliedUnits) {
  BlockRec* block = CurrentBlock;
  if (!block) return;
  VariableRec* v = BlockVariableAt(block, varNo);
  const std::string name = v ? v->Name.str() : std::string();
  if (!SameDimensions(parameterDims, suppliedDims)) {
    // The message depends on whether the parameter has units at all.
    const Integer id = parameterUnits.empty() ? 486 : 485;
    ReportBuiltMessage(id, {name, "SubProgram " + block->Name.str(), parameterUnits, suppliedUnits});
    return;
  }
  // The test for a factor near zero comes first and guards the division. When the sizes agree, the
  // first letters still tell C from K or F from R.
  if (std::fabs(factorA) <= 1E-20L || std::fabs(factorB / factorA - 1) <= 1E-4L) {
    const char x = parameterUnits.empty() ? ' ' : AsciiUpperChar(parameterUnits[0]);
    const char y = suppliedUnits.empty() ? ' ' : AsciiUpperChar(suppliedUnits[0]);
    auto scale = [](char ch) { return ch == 'C' || ch == 'K' || ch == 'F' || ch == 'R'; };
    if (scale(x) && scale(y) && x != y)
      ReportComposedMessage(ExpectedUnitsMessage, {block->Name.str(), "temperature", parameterUnits, suppliedUnits});
    return;
  }
  ReportBuiltMessage(FactorMessage,
                     {Cut120("parameter " + name + " in SubProgram " + block->Name.str() + " [" +
                             UnitsOrDim(parameterUnits) + "]"),
                      Cut120("the units provided to this SubProgram [" + UnitsOrDim(suppliedUnits) + "]"),
                      FormatNumberAuto(factorB / factorA, 4)});
  ErrorHelpContext = c.HelpContext;
}

// ---- counting -----------------------------------------------------------------------------------

Integer CountUnitCheckedCalls(const EquationRec& e) {
  Integer n = 0;
  for (Integer k = 0; k < e.NPols && k < static_cast<Integer>(e.PolArray.size()); ++k) {
    const Integer code = e.PolArray[k];
    if (code == CodeVariable) {
      // The element after the code is a variable's index, not a code. Without the skip, an index
      // of 210 would be counted as a call.
      ++k;
      continue;
    }
    if ((code >= 208 && code <= 223) || code == 241 || (code >= 243 && code <= 246) || code == 252 ||
        code == CodeNamedConstant)
      ++n;
  }
  return n;
}

Integer CountCheckedOperands(const EquationRec& e, Integer functionNo) {
  // A function's equation refers to its locals, a block equation to variables; just the kind that
  // fits is counted.
  const Integer operand = functionNo == 0 ? CodeVariable : CodeLocal;
  Integer n = 0;
  for (Integer k = 0; k < e.NPols && k < static_cast<Integer>(e.PolArray.size()); ++k) {
    const Integer code = e.PolArray[k];
    if (code == operand) ++n;
    if (code == CodeVariable || code == CodeLocal || code == CodeNamedConstant || code == CodeImagVariable ||
        code == CodeGoto)
      ++k;  // the operand element
  }
  // Constants with units add 1 in total, however many there are: two variables and two such
  // constants give 3.
  for (Integer k = 0; k < e.NCons && k < static_cast<Integer>(e.ConUnitsArray.size()); ++k)
    if (e.ConUnitsArray[k] > 0) {
      ++n;
      break;
    }
  return n;
}
