/*
 * Checks the units of an equation by running its postfix code over a stack of operands that carry
 * units, dimensions, a factor to SI and a value. CheckEquationUnits drops equations with nothing
 * to compare, then Walk hands positive codes to ApplyOperator and the others to ApplyOperand.
 * Operands push entries, and operators merge the top ones into the lower entry. The result is left
 * in the global error state, whose ErrorNo also stops the walk. A first, quiet walk does without
 * message texts; if a step needs them, the error state is put back and a second walk starts
 * afresh.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/ErrorState.h"
#include "core/EvalContext.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/PostfixCode.h"
#include "core/PropertyObject.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "units/UnitCheck.h"
#include "units/UnitCheckState.h"
#include "units/UnitConversionFactor.h"
#include "units/UserConstants.h"

namespace {

constexpr Integer UnknownUnitHelpContext = 182;
// Beyond any block's variable count: an operand that names no variable.
constexpr Integer MaxVarsLimit = 1 << 30;

// Used for the operand texts and also for the exponent that Power writes into a unit text, so a
// change here alters units as well as messages.
DecForm ConstantForm() {
  DecForm f;
  f.Style = 3;
  f.Digits = 4;
  return f;
}

// Cuts to three characters before comparing, so a result of "C" means the whole text was C. A
// leading degree sign (\xB0) is dropped and one letter kept: \xB0 followed by C gives "C", while
// "C-m" gives "C-M" and matches no scale.
std::string ShortUpper(const std::string& units) {
  std::string s = AsciiUpperText(units.substr(0, 3));
  if (s.size() > 1 && s[0] == '\xB0') s = s.substr(1, 1);
  return s;
}

// The letters of the temperature scales an operand's units name.
void ScanScaleLetters(TUnitCheck& c, const UnitCheckEntry& e, Boolean stopWhenBoth) {
  // Dims[4] is the temperature exponent; without it a letter such as C or F in the text names no
  // scale.
  if (e.Dims[4] == 0 || AsciiUpperText(e.Units) == "W/K") return;
  const std::string u = AsciiUpperText(e.Units);
  for (std::size_t i = 0; i < u.size(); ++i) {
    const char ch = u[i];
    if (!(ch == 'F' || ch == 'C' || ch == 'R' || ch == 'K') || !IsStandaloneLetter(u, i)) continue;
    // R and K count wherever they stand alone in the text, but C and F only when they are the
    // whole unit or follow "1/". So "C" and "1/C" set the relative letter and "kJ/kg-C" does not.
    // A later letter replaces an earlier one.
    if (ch == 'R' || ch == 'K') c.AbsoluteScaleLetter = std::string(1, ch);
    else if (u == std::string(1, ch) || u == std::string("1/") + ch) c.RelativeScaleLetter = std::string(1, ch);
    // The letters live in the check, not in the entry, so both may be known from earlier operands;
    // the scan then ends after the first letter it records.
    if (stopWhenBoth && !c.RelativeScaleLetter.empty() && !c.AbsoluteScaleLetter.empty()) return;
  }
}

// Takes the number that follows a code in the postfix array. Pc must move past it, or the walk
// would read the number as a code. Code that ends too early gives error 9.
Boolean NextOperand(TUnitCheck& c, Integer& value) {
  if (c.Pc >= c.Eqn->NPols || c.Pc >= static_cast<Integer>(c.Eqn->PolArray.size())) {
    SetError(9);
    return false;
  }
  value = c.Eqn->PolArray[c.Pc++];
  return true;
}

// A unit error in the units of a variable ends the check.
Boolean ParseOperandUnits(TUnitCheck& c, UnitCheckEntry& e, const std::string& name, Boolean isString) {
  e.Factor = ParseUnitString(e.Units, e.Dims);
  if (ErrorNo == 0) return true;
  // The units of a string variable are its text, which need not be a unit at all, so a failed
  // parse is no error here.
  if (isString) {
    ClearErrorState();
    return true;
  }
  ErrorHelpContext = UnknownUnitHelpContext;
  // The lead-in takes 23 of the 53 characters, which leaves room for 30 characters of the variable
  // name.
  AppendToFirstArgument((" appearing in variable " + name).substr(0, 53));
  c.EndAtOnce = true;
  return false;
}

// Constants have no index in the code: the k-th constant met takes element k of ConArray and
// ConUnitsArray. ConCount must therefore advance once per constant code, in the order of the code.
// A missing value counts as 1 and missing units as none.
void PushConstant(TUnitCheck& c) {
  UnitCheckEntry& e = c.A();
  const EquationRec& q = *c.Eqn;
  const Integer k = c.ConCount++;
  e.Value = k < static_cast<Integer>(q.ConArray.size()) ? q.ConArray[k] : 1;
  const Integer units = k < static_cast<Integer>(q.ConUnitsArray.size()) ? q.ConUnitsArray[k] : 0;
  e.Units.clear();
  e.Dims = UnitDims();
  e.Factor = 1;
  if (units > 0) {
    e.Units = PooledString(units);
    // A constant with "-" becomes one without units, whereas a variable with "-" gets "dim".
    if (e.Units == "-") e.Units.clear();
    e.Factor = ParseUnitString(e.Units, e.Dims);
  }
  if (!c.Quiet) e.OperandText = FormatNumber(ConstantForm(), e.Value);
  e.IsConstant = true;
  ScanScaleLetters(c, e, false);
}

// Sets every field, because a popped entry keeps its old contents and the next push at that
// position reuses it.
void PushUnitless(UnitCheckEntry& e, Extended value, const char* text) {
  e.Units.clear();
  e.Dims = UnitDims();
  e.Factor = 1;
  e.Value = value;
  e.IsConstant = true;
  e.OperandText = text;
}

// Fills the entry just pushed from variable n of the current block. The value matters as well as
// the units, since Power may use it as an exponent.
void PushVariable(TUnitCheck& c, Integer n) {
  UnitCheckEntry& e = c.A();
  VariableRec* v = CurrentBlock ? BlockVariableAt(CurrentBlock, n) : nullptr;
  if (!v) {
    SetError(9);
    return;
  }
  e.IsConstant = false;
  if (v->isStringVar) {
    // The value of a string variable is an index into the string pool, and the text found there is
    // tried as units. Error 346 empties it; after another error the text stays, and the error
    // state is cleared in both cases.
    e.Units = PooledString(RoundIndex(v->Value));
    UnitDims test;
    ParseUnitString(e.Units, test);
    if (ErrorNo == 346) e.Units.clear();
    ClearErrorState();
    e.Value = v->Value;
    // A string at the bottom of the stack ends the check. Top is 1 at that point, so the end rule
    // in Walk finds the stack in order and sets no error 9.
    if (c.Top == 1) c.StopWalk = true;
  } else if (v->DisplayF.Style == 6) {
    // Display style 6 overrides the Units field: the variable counts as hours.
    e.Units = "hr";
    e.Value = v->Value;
  } else {
    e.Units = ResolveStringVariable(v->Units.view(), 0, false);
    // "dim" keeps a variable marked as dimensionless apart from one with no units, whose text is
    // empty.
    if (e.Units == "-") e.Units = "dim";
    e.Units = TrimText(e.Units);
    // Unless InUse is -1 the guess stands in for the value.
    e.Value = v->InUse == -1 ? v->Value : v->Guess;
  }
  if (!ParseOperandUnits(c, e, v->Name.str(), v->isStringVar)) return;
  if (!c.Quiet) e.OperandText = v->Name.str();
  if (!v->isStringVar) ScanScaleLetters(c, e, true);
}

// A negative n names variable -n of the main block; zero or more names parameter n of the function
// being checked. ApplyOperand sends no quiet walk here, so the texts are set without a test of
// Quiet.
void PushLocalOperand(TUnitCheck& c, Integer n) {
  UnitCheckEntry& e = c.A();
  e.IsConstant = false;
  if (n < 0) {
    // The lower bound also keeps -n from overflowing for the most negative integer.
    VariableRec* v = MainBlock && n > -MaxVarsLimit ? BlockVariableAt(MainBlock, -n) : nullptr;
    if (!v) {
      e.OperandText = "?";
      e.Units.clear();
    } else {
      e.Units = v->Units.str();
      e.OperandText = v->Name.str();
      e.Value = v->InUse == -1 ? v->Value : v->Guess;
    }
    ParseOperandUnits(c, e, e.OperandText, false);
    return;
  }
  FunctionRec* f = c.FunctionNo >= 1 && c.FunctionNo <= MaxFunctions ? FunctionTable[c.FunctionNo] : nullptr;
  ParRec* p = nullptr;
  if (f && n < f->NParVars && n < static_cast<Integer>(f->ParVarArrayHndl.size())) p = f->ParVarArrayHndl[n];
  // The entry is already pushed. If it is the only one, the end rule accepts the stack; with
  // others below it, the end rule sets error 9.
  if (!p) {
    e.Units.clear();
    c.Pc = c.Eqn->NPols;  // the walk ends with the end rule
    return;
  }
  if (p->IsStringVar) {
    e.Units.clear();
    e.Value = p->Value;
    // The index is tested against the pool first; a value outside it leaves the parameter without
    // units.
    const Integer k = RoundIndex(p->Value);
    if (k >= 1 && k <= StringPoolCount()) e.Units = PooledString(k);
  } else if (p->DisplayF.Style == 6) {
    e.Units = "hr";
    e.Value = p->Value;
  } else {
    e.Units = ResolveStringVariable(p->Units.view(), c.FunctionNo, false);
    if (e.Units == "-") e.Units = "dim";
    e.Value = p->Value;
  }
  e.OperandText = p->Name.str();
  ParseOperandUnits(c, e, p->Name.str(), p->IsStringVar);
}

// An index outside ConstantsList still gives an entry, with an empty name. A unit error is left in
// ErrorNo, where the test of Walk's loop picks it up.
void PushNamedConstant(TUnitCheck& c, Integer k) {
  UnitCheckEntry& e = c.A();
  std::string units;
  e.Value = ConstantValueSource(k, units);
  e.Units = units;
  e.Factor = ParseUnitString(e.Units, e.Dims);
  e.OperandText = k >= 0 && k < static_cast<Integer>(ConstantsList.size()) && ConstantsList[k]
                      ? ConstantsList[k]->Name.str()
                      : std::string();
  e.IsConstant = true;
}

// ---- operators --------------------------------------------------------------------------------

// Add, subtract and equals: the values combine and the units must agree.
void SumOrEquals(TUnitCheck& c, Integer op) {
  // Pop only lowers the index, so the right operand can still be read as B() after it, until the
  // next push. The other binary rules rely on this too.
  if (!c.Pop()) return;
  UnitCheckEntry& l = c.A();
  const UnitCheckEntry& r = c.B();
  // Equals subtracts like minus, so 5=3 leaves a value of 2.
  l.Value = op == 5 ? l.Value + r.Value : l.Value - r.Value;
  if (op == 6) {
    const std::string u = ShortUpper(l.Units);
    // Tells Divide that a temperature difference has occurred, for which a ratio is meaningful:
    // (T1-T2)/(T3-T4) in C then passes. The flag holds for the rest of the walk.
    if (u == "C" || u == "F") c.TempDifferenceSeen = true;
  }
  CheckSameUnits(c, op);
  if (ErrorNo != 0 || c.Quiet) return;
  if (op == 7)
    l.OperandText = ParenthesizeIfOperator(l.OperandText + "=" + r.OperandText);
  else
    l.OperandText += (op == 5 ? "+" : "-") + r.OperandText;
}

// Works inside functions only and takes two entries off the stack. With three entries, the third
// is merged into the second, and the second Pop then leaves the first on top. In an equation
// outside a function the code has no effect on the stack.
void Relation(TUnitCheck& c) {
  if (c.FunctionNo == 0) return;
  if (c.Top < 3) {
    SetError(89);
    ErrorHelpContext = 150;
    c.EndAtOnce = true;
    return;
  }
  c.Pop();
  UnitCheckEntry& l = c.A();
  const UnitCheckEntry& r = c.B();
  l.Value += r.Value;
  l.IsConstant = l.IsConstant && r.IsConstant;
  // A constant on the right is accepted whatever the units on the left.
  if (!r.IsConstant) CheckSameUnits(c, 199);
  if (ErrorNo == 0) l.OperandText += "+" + r.OperandText;
  c.Pop();
}

// The unit text comes from LeftUnits and RightUnits, saved before the pop; a side without units
// adds nothing to it. Factors multiply and exponents add: a length (L 1) times a length gives L 2,
// and a factor of 1000 times 0.001 gives 1.
void Multiply(TUnitCheck& c) {
  if (!c.Pop()) return;
  UnitCheckEntry& l = c.A();
  const UnitCheckEntry& r = c.B();
  l.IsConstant = l.IsConstant && r.IsConstant;
  if (!c.LeftUnits.empty() && !c.RightUnits.empty())
    l.Units = ParenthesizeIfOperator(c.LeftUnits) + "*" + ParenthesizeIfOperator(c.RightUnits);
  else if (!c.RightUnits.empty())
    l.Units = ParenthesizeIfOperator(c.RightUnits);
  else
    l.Units = ParenthesizeIfOperator(c.LeftUnits);
  l.Factor *= r.Factor;
  l.Value *= r.Value;
  if (!c.Quiet) l.OperandText = ParenthesizeIfSum(l.OperandText) + "*" + ParenthesizeIfSum(r.OperandText);
  for (int i = 1; i <= 9; ++i) l.Dims[i] += r.Dims[i];
}

void Divide(TUnitCheck& c) {
  if (!c.Pop()) return;
  UnitCheckEntry& l = c.A();
  const UnitCheckEntry& r = c.B();
  l.IsConstant = l.IsConstant && r.IsConstant;
  const std::string lu = ShortUpper(l.Units), ru = ShortUpper(r.Units);
  Boolean ratio = false;
  // C and F do not start at absolute zero, so a ratio of two such temperatures depends on the
  // scale: 100 C / 50 C is 2, but 373.15 K / 323.15 K is about 1.15. A difference seen earlier
  // turns this test off.
  if ((lu == "C" || lu == "F") && (ru == "C" || ru == "F") && !c.TempDifferenceSeen) {
    SetError(TemperatureRatioMessage, {l.Units});
    ErrorText = GetMessageText(TemperatureRatioMessage);
    ratio = true;
  }
  // A zero divisor leaves the left side as it was, so 6/0 keeps 6. The values may be mere guesses,
  // and infinity must not reach a later exponent.
  if (r.Factor != 0) l.Factor /= r.Factor;
  if (r.Value != 0) l.Value /= r.Value;
  if (!c.LeftUnits.empty() && !c.RightUnits.empty())
    l.Units = "(" + c.LeftUnits + ")/(" + c.RightUnits + ")";
  else if (!c.RightUnits.empty())
    l.Units = "1/" + ParenthesizeIfOperator(c.RightUnits);
  else
    l.Units = ParenthesizeIfOperator(c.LeftUnits);
  if (!c.Quiet) l.OperandText = ParenthesizeIfSum(l.OperandText) + "/" + ParenthesizeIfSum(r.OperandText);
  for (int i = 1; i <= 9; ++i) l.Dims[i] -= r.Dims[i];
  // Set only now, so that the merged entry is complete before the walk stops.
  if (ratio) c.StopWalk = true;
}

void Power(TUnitCheck& c) {
  if (c.Top < 2) {
    SetError(9);
    return;
  }
  // The exponent is examined before the pop, hence S[Top - 1] and A() here. Both references point
  // into the stack and stay good after Pop.
  UnitCheckEntry& l = c.S[c.Top - 1];
  const UnitCheckEntry& r = c.A();
  l.IsConstant = l.IsConstant && r.IsConstant;
  Extended s = 0;
  // Absolute values are summed so that opposite exponents cannot cancel: L 1 and T -1 give 2, not
  // 0.
  for (int i = 1; i <= 9; ++i) s += std::fabs(r.Dims[i]);
  if (!r.Units.empty() && AsciiUpperText(r.Units) != "DIM" && s > 0) {
    SetError(ExponentUnitsMessage, {r.Units});
    ErrorText = GetMessageText(ExponentUnitsMessage);
    // The text is already composed, and number 100 marks an error whose message is in ErrorText.
    ErrorNo = 100;
    c.EndAtOnce = true;
    return;
  }
  if (!c.Pop()) return;
  const Extended n = r.Value;
  // A power of zero has no units whatever the base, so it gets its own branch, which resets the
  // entry to a plain 1.
  if (n != 0) {
    const auto shown = [n] { return ParenthesizeIfOperator(FormatNumber(ConstantForm(), n)); };
    l.Units = l.Units.empty() ? "dim" : ParenthesizeIfOperator(l.Units) + "^" + shown();
    // With an exponent of 2, a factor of 1000 becomes 1000000 and L 1 becomes L 2. A factor that
    // is not positive gives 0, which avoids a fractional power of a negative number.
    l.Factor = l.Factor > 0 ? RealPower(l.Factor, n) : 0;
    // The known value of the power, so that x^(2^2) reads an exponent of 4.
    l.Value = RealPower(l.Value, n);
    if (!c.Quiet) l.OperandText = Parenthesize(l.OperandText) + "^" + shown();
    for (int i = 1; i <= 9; ++i) l.Dims[i] *= n;
  } else {
    l.Units.clear();
    l.Value = 1;
    l.Factor = 1;
    l.Dims = UnitDims();
  }
}

void ApplyOperator(TUnitCheck& c, Integer e) {
  // The rules of functions, property calls and relations read operand texts.
  if (c.Quiet && !(e >= 5 && e <= 11) && e != CodeErrorWarning && e != CodeInterpolate2D && e != 254 && e != 255) {
    c.NeedsText = true;
    return;
  }
  // Saved before a rule runs, because the rules overwrite the left entry's Units while they still
  // need both texts.
  c.RightUnits = c.Top >= 1 ? c.S[c.Top].Units : std::string();
  c.LeftUnits = c.Top >= 2 ? c.S[c.Top - 1].Units : std::string();
  switch (e) {
    case 5:
    case 6:
    case 7:
      SumOrEquals(c, e);
      return;
    case 8: Multiply(c); return;
    case 9: Divide(c); return;
    case 10:
      // Units stay as they are, but the sign counts when the value becomes an exponent: x^(-2)
      // must reach Power as -2.
      if (c.Top >= 1) c.A().Value = -c.A().Value;
      return;
    case 11: Power(c); return;
    case CodeRelation: Relation(c); return;
    case CodeErrorWarning:
    case CodeInterpolate2D:
    case 254:
    case 255:
      c.EndAtOnce = true;
      return;
    default:
      break;
  }
  // Codes in none of these ranges fall through without touching the stack.
  if ((e >= 200 && e <= 204 && e != CodePolarToRect) || e == CodeUserFunction || (e >= 225 && e <= 241) ||
      (e >= 243 && e <= 253)) {
    ApplyFunctionRule(c, e);
    return;
  }
  if (e >= CodePropertyFirst && e <= CodePropertyLast) ApplyPropertyRule(c, e);
}

// A push that ends the check at once on overflow (the variable and named
// constant pushes end by the loop test instead, and the end rule clears 267).
Boolean PushEntry(TUnitCheck& c, Boolean endAtOnce) {
  if (c.Push()) return true;
  if (endAtOnce) c.EndAtOnce = true;
  return false;
}

void ApplyOperand(TUnitCheck& c, Integer e) {
  Integer n = 0;
  switch (e) {
    case CodeConstant:
      if (PushEntry(c, true)) PushConstant(c);
      return;
    case CodeVariable:
      // The operand is read before the push, so Pc is past it even when the stack is full.
      if (!NextOperand(c, n)) return;
      if (PushEntry(c, false)) PushVariable(c, n);
      return;
    case CodeLocal:
      if (c.Quiet) {
        c.NeedsText = true;
        return;
      }
      if (!NextOperand(c, n)) return;
      if (PushEntry(c, true)) PushLocalOperand(c, n);
      return;
    case CodeGoto:
      c.EndAtOnce = true;
      return;
    case CodeString:
      if (!PushEntry(c, true)) return;
      {
        const Integer k = c.StrCount++;
        const EquationRec& q = *c.Eqn;
        // Strings are numbered by their order in the code, like constants, with StrCount as the
        // counter. The value is the element of StrArray, or 1 when there is none.
        PushUnitless(c.A(), k < static_cast<Integer>(q.StrArray.size()) ? q.StrArray[k] : 1, "");
        c.A().OperandText.clear();
      }
      return;
    case CodeTableRun:
      if (PushEntry(c, true)) PushUnitless(c.A(), 1, "TableRun#");
      return;
    case CodeNamedConstant:
      if (!NextOperand(c, n)) return;
      if (PushEntry(c, false)) PushNamedConstant(c, n);
      return;
    case CodeTableName:
      if (PushEntry(c, true)) PushUnitless(c.A(), 1, "TableName$");
      return;
    case CodeLoopCount:
      if (PushEntry(c, true)) PushUnitless(c.A(), 1, "Loop#");
      return;
    case CodeImaginaryUnit:
      if (PushEntry(c, true)) {
        PushUnitless(c.A(), 1, "i");
        // Not a constant, so a product or power containing i is not taken for one either.
        c.A().IsConstant = false;
      }
      return;
    case CodeImagVariable:
      // The operand is taken and dropped; nothing is pushed.
      NextOperand(c, n);
      return;
    case CodeBindingStart:
      // The rest of the code is skipped, yet the end rule still runs, unlike with EndAtOnce.
      c.Pc = c.Eqn->NPols;
      return;
    case CodePixelsPerInch:
      if (PushEntry(c, true)) PushUnitless(c.A(), PixelsPerInch, "PixelsPerInch#");
      return;
    default:
      return;
  }
}

}  // namespace

namespace {

// The entries of the check stacks, one stack for each check in progress (a
// message of one check may lead to another): made once, not for every
// equation, and given back as new.
class CheckStack {
  using Stack = std::array<UnitCheckEntry, MaxUnitCheckEntries + 2>;

 public:
  // The stacks are held by pointer, so entries_ of an outer check stays valid when a nested check
  // makes the vector grow. Checks must end in the reverse order of their start, which the scope in
  // WalkEquation ensures.
  CheckStack() {
    static std::vector<std::unique_ptr<Stack>> stacks;
    if (depth_ == stacks.size()) stacks.push_back(std::make_unique<Stack>());
    entries_ = stacks[depth_++]->data();
  }
  ~CheckStack() {
    // Rules read and write at most one entry above the top; without a walk
    // that ended, every entry.
    const Integer last = std::min<Integer>(highestTop_ + 2, MaxUnitCheckEntries + 1);
    // With a HighestTop of 3, entries 0 to 5 are made new. If Ended was not called, the initial
    // 120 gives 122, cut to 121, the last entry of the array.
    for (Integer k = 0; k <= last; ++k) entries_[k] = UnitCheckEntry();
    --depth_;
  }
  CheckStack(const CheckStack&) = delete;
  CheckStack& operator=(const CheckStack&) = delete;
  UnitCheckEntry* Entries() const { return entries_; }
  void Ended(const TUnitCheck& check) { highestTop_ = check.HighestTop; }

 private:
  static inline std::size_t depth_ = 0;
  UnitCheckEntry* entries_ = nullptr;
  Integer highestTop_ = MaxUnitCheckEntries;
};

// False when a walk without texts came where it needs them (nothing of the
// walk's own is changed by then but the error state).
Boolean Walk(TUnitCheck& c, EquationRec& eqn) {
  const Integer n = std::min<Integer>(eqn.NPols, static_cast<Integer>(eqn.PolArray.size()));
  // For x=y*2 the code is x, y, 2, times, equals, and Top runs 1, 2, 3, 2, 1. An ErrorNo of zero
  // or below lets the walk go on.
  while (c.Pc < n && ErrorNo <= 0 && !c.StopWalk) {
    const Integer e = eqn.PolArray[c.Pc++];
    if (e > 0)
      ApplyOperator(c, e);
    else
      ApplyOperand(c, e);
    // Tested before EndAtOnce, so a step that wanted a text leads to the second walk even if it
    // also ended the check.
    if (c.NeedsText) return false;
    if (c.EndAtOnce) return true;
  }
  // A complete equation leaves exactly one entry. An overflow of the stack is then dropped, so an
  // equation too deep for it counts as unchecked rather than wrong.
  if (ErrorNo <= 0 && c.Top != 1) SetError(9);
  if (ErrorNo == StackOverflowError) ErrorNo = 0;
  return true;
}

Boolean WalkEquation(EquationRec& eqn, Integer helpContext, Integer funcNo, Boolean suggestFix, Boolean quiet) {
  CheckStack stack;
  TUnitCheck c(stack.Entries());
  c.Eqn = &eqn;
  c.HelpContext = helpContext;
  c.FunctionNo = funcNo;
  c.SuggestFix = suggestFix;
  c.CurrentProp = eqn.FirstPropFunc;
  c.Quiet = quiet;
  const Boolean done = Walk(c, eqn);
  stack.Ended(c);
  return done;
}


// The text and arguments are compared too, since a walk may leave a message without changing the
// number. Such an equation must be walked again next time to give the message again.
Boolean SameErrorState(const TErrorStateHold& held) {
  if (ErrorNo != held.No || ErrorHelpContext != held.HelpContext || ErrorText.view() != held.Text.view()) return false;
  for (int k = 0; k <= MaxErrorArgs; ++k)
    if (ErrorArgs[k].view() != held.Args[k].view()) return false;
  return true;
}

// The inputs that decide a check without texts of a block equation made of
// arithmetic alone, when they are all it reads: its code, its constants
// (their values can be exponents, and an exponent is one) and, of each
// variable, that it is a number without units. A variable's value then
// reaches no units, factor or message. False for any other equation.
Boolean ShapeOf(const EquationRec& eqn, Integer funcNo, std::string& shape) {
  // For x+y=z without units the shape is the flag, v, v, 5, v, 7: six bytes out of a buffer of
  // 1+11*8=89, cut to size at the end.
  shape.clear();
  if (funcNo != 0 || !CurrentBlock) return false;
  const Integer n = std::min<Integer>(eqn.NPols, static_cast<Integer>(eqn.PolArray.size()));
  // Written in place: a code takes at most 11 bytes, and the flag one.
  shape.resize(1 + 11 * static_cast<std::size_t>(std::max<Integer>(0, n)));
  char* const start = shape.data();
  char* out = start;
  *out++ = ActiveFormatInfo.DoAutoSetUnits ? 'A' : 'a';
  const Integer constantCount = static_cast<Integer>(eqn.ConArray.size());
  const Integer constantUnitsCount = static_cast<Integer>(eqn.ConUnitsArray.size());
  const BlockRec& block = *CurrentBlock;
  Integer constants = 0;
  Boolean constantOnTop = false;
  for (Integer pc = 0; pc < n;) {
    const Integer e = eqn.PolArray[pc++];
    if (e >= 5 && e <= 11) {
      // The value of an exponent decides the dimensions, so it must be a lone constant. The flag
      // falls after any operator, so x^(2^2) and x^(-2) have no shape and are walked in full.
      if (e == 11 && !constantOnTop) return false;
      *out++ = static_cast<char>(e);
      constantOnTop = false;
    } else if (e == CodeConstant) {
      const Integer k = constants++;
      if (k < constantUnitsCount && eqn.ConUnitsArray[k] != 0) return false;
      // Copied from where the value lies: a copy made here first would be
      // read back in pieces before its store completes.
      static const Extended one = 1;
      const Extended* value = k < constantCount ? &eqn.ConArray[k] : &one;
      *out++ = 'c';
      // An 80-bit extended value fills ten bytes; padding behind them could differ between equal
      // values and is left out of the key.
      std::memcpy(out, value, 10);
      out += 10;
      constantOnTop = true;
    } else if (e == CodeVariable) {
      if (pc >= n) return false;
      const VariableRec* v = BlockVariableAt(block, eqn.PolArray[pc++]);
      // The same cases that give a variable units in PushVariable, display style 6 with its "hr"
      // among them, rule out a shape.
      if (!v || v->isStringVar || v->DisplayF.Style == 6 || !v->Units.empty()) return false;
      *out++ = 'v';
      constantOnTop = false;
    } else {
      return false;
    }
  }
  shape.resize(static_cast<std::size_t>(out - start));
  return true;
}

}  // namespace

void CheckEquationUnits(EquationRec& eqn, Integer helpContext, Integer funcNo, Boolean suggestFix) {
  ErrorHelpContext = 0;
  if (eqn.EType == imagPart || !eqn.DoCheckUnits || eqn.isDiagramEqn || eqn.isVarInfoEqn) return;
  // A model repeats a few shapes of equations many times over. One of a
  // shape found clean passes before its operands are counted: either way it
  // leaves no error.
  static std::string known;
  const Boolean shaped = ErrorNo == 0 && CleanShapesKept() && ShapeOf(eqn, funcNo, known);
  // Equations with property calls must not leave here, because the loop over CodeCharNo below
  // still has to run for them.
  if (shaped && eqn.FirstPropFunc == nullptr && ShapeKnownClean(known)) return;
  // With fewer than two operands and no checked call there is nothing to compare, and an error
  // number from before is cleared.
  if (CountCheckedOperands(eqn, funcNo) < 2 && CountUnitCheckedCalls(eqn) == 0) {
    ErrorNo = 0;
    return;
  }
  for (PropertyObject* p = eqn.FirstPropFunc; p; p = p->NextObject) p->CodeCharNo = std::abs(p->CodeCharNo);
  if (shaped && ShapeKnownClean(known)) return;
  // A walk may check another equation: the shape is this one's own from here.
  const std::string shape = shaped ? known : std::string();

  // Most equations pass; their operand texts would only be thrown away.
  {
    const TErrorStateHold held;
    if (WalkEquation(eqn, helpContext, funcNo, suggestFix, true)) {
      // The shape is kept only if the walk left no trace in the error state, because a later
      // equation of that shape is not walked at all.
      if (shaped && SameErrorState(held)) NoteCleanShape(shape);
      return;
    }
    // Without this, whatever the unfinished walk left in the error state would mix with the result
    // of the second one.
    held.Restore();
  }
  WalkEquation(eqn, helpContext, funcNo, suggestFix, false);
}
