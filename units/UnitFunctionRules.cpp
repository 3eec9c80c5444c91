/*
 * Works out what a function call does to the unit checker's operand stack, whose entries carry a
 * value, a factor to SI, a units text, dimensions and an operand text. ApplyFunctionRule passes
 * the function's code to a handler, which checks the arguments, writes the result over one of the
 * call's own entries and leaves Top there. Family codes serve several functions, and a member
 * number stored below the arguments picks the rule. Problems go to the global error state; a
 * handler that yields no entry to go on with sets EndAtOnce. Table functions reach the tables
 * through the callbacks in UnitCheckTables.
 */
#include <algorithm>
#include <cmath>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/PostfixCode.h"
#include "core/PropertyObject.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/UnitConversion.h"
#include "core/VariableLookup.h"
#include "units/UnitCheck.h"
#include "units/UnitCheckState.h"
#include "units/UnitConversionFactor.h"

// TableOfName and TableExists are tested for null before use. ColumnNumber and ColumnUnits are
// called directly once CheckedTable has returned true, so whoever sets TableExists must set these
// two as well.
UnitCheckTableServices UnitCheckTables;

namespace {

// Offset that marks a value as the pool index of a units text: 216010 stands for pool string 4. A
// value not above the offset is no such code.
constexpr Integer UnitCodeBase = 216006;

std::string Upper(const std::string& s) { return AsciiUpperText(s); }

// Number format shared by the messages that quote a factor.
DecForm Style3() {
  DecForm f;
  f.Style = 3;
  f.Digits = 4;
  return f;
}

// IsConstant exempts the entry from later checks: MinMaxFamily does not compare its dimensions,
// and the trig functions accept it without an angle unit.
void UnitlessConstant(UnitCheckEntry& e) {
  e.Value = 1;
  e.Factor = 1;
  e.Units.clear();
  e.Dims = UnitDims();
  e.IsConstant = true;
  e.OperandText.clear();
}

// Unlike UnitlessConstant this clears IsConstant, so later rules do hold the result to its
// dimensions. The operand text becomes the call as messages quote it, such as Ln(x).
void DimensionlessResult(UnitCheckEntry& e, const std::string& name, const std::string& argument) {
  e.Value = 1;
  e.Factor = 1;
  e.Units.clear();
  e.Dims = UnitDims();
  e.IsConstant = false;
  e.OperandText = name + "(" + argument + ")";
}

// The number and help context are set after the report, so they replace whatever
// ReportArgumentUnits left there.
void ReportArgument(const std::string& name, const std::string& expected, const std::string& units,
                    const std::string& ordinal, Integer help) {
  ReportArgumentUnits(name, expected, units, ordinal);
  ErrorNo = 100;
  ErrorHelpContext = help;
}

// Every exponent 0 (the angle one too unless angleOk), then a factor of 1.
void CheckDimensionlessArgument(const UnitCheckEntry& a, const std::string& name, Integer help, Boolean angleOk) {
  // The loop runs through all nine exponents without stopping, so the last offending one decides
  // the final error state. The factor is judged only when the exponents passed: a dimensionless
  // argument with factor 0.01 is off by 0.99, far above 1E-5, and is reported. angleOk lifts only
  // the exponent test at index 5, not the factor test.
  Boolean failed = false;
  for (int i = 1; i <= 9; ++i) {
    if (a.Dims[i] == 0 || (i == 5 && angleOk)) continue;
    ReportArgument(name, "dim", a.Units, "", help);
    failed = true;
  }
  if (failed || std::fabs(a.Factor - 1) <= 1E-5L) return;
  ReportBuiltMessage(ArgumentFactorMessage, {name, a.OperandText, FormatNumber(Style3(), a.Factor)});
  ErrorHelpContext = help;
}

// Accepts both forms of a units code: 216010 and a plain 4 give the same pool string.
std::string PooledUnitText(Extended value) {
  if (value > UnitCodeBase) value -= UnitCodeBase;
  return PooledString(RoundIndex(value));
}

// ---- single functions --------------------------------------------------------------------

void Elementary(TUnitCheck& c, Integer code) {
  // These functions take one argument and replace it in place, so Top does not move. The
  // argument's text is copied first because it becomes part of the result's operand text.
  UnitCheckEntry& a = c.A();
  const std::string arg = a.OperandText;
  switch (code) {
    case CodeExp:
    case CodeLog10:
    case CodeLn: {
      const char* name = code == CodeExp ? "Exp" : code == CodeLog10 ? "Log10" : "Ln";
      const Boolean angleOk = a.Dims[5] != 0 && std::fabs(a.Factor / c.B().Factor - 1) <= 1E-5L;
      CheckDimensionlessArgument(a, name, c.HelpContext, angleOk);
      // DimensionlessResult clears the dimensions, so they are kept here and put back. The result
      // of Exp, Log10 or Ln thus carries the exponents of its argument, an accepted angle among
      // them.
      const UnitDims d = a.Dims;
      DimensionlessResult(a, name, arg);
      a.Dims = d;
      return;
    }
    case CodeSin:
    case CodeCos:
    case CodeTan: {
      const char* name = code == CodeSin ? "sin" : code == CodeCos ? "cos" : "tan";
      // The unit asked for follows the trig setting, so the same equation can pass in one mode and
      // be reported in the other.
      const std::string expected = ActiveUnitInfo.Trig == TrigType::Degrees ? "deg" : "rad";
      UnitDims ed;
      const Extended ef = ParseUnitString(expected, ed);
      // A constant needs no unit, so sin(30) passes. The ErrorNo test also covers a failed parse
      // of the expected unit, after which ef and ed mean nothing.
      if (!a.IsConstant && ErrorNo == 0) {
        // SameDimensions leaves out the angle exponent, so a plain number gets through to the
        // factor test. In degree mode its factor 1 against pi/180 for deg gives a ratio of about
        // 57.3 and is reported there, with help 182 instead of 259.
        if (!SameDimensions(ed, a.Dims))
          ReportArgument(name, expected, a.Units, "", 259);
        else if (std::fabs(a.Factor / ef - 1) > 1E-9L)
          ReportArgument(name, expected, a.Units, "", 182);
      }
      // DimensionlessResult would set the value to 1; the argument's own value is carried on
      // instead.
      const Extended v = a.Value;
      DimensionlessResult(a, name, arg);
      a.Value = v;
      return;
    }
    case CodeSqrt:
      // A text that only says dimensionless stays as it is, since its root is dimensionless too.
      // Other units are wrapped: ft^2 becomes (ft^2)^0.5, its factor 0.09290304 becomes 0.3048 and
      // the length exponent goes from 2 to 1.
      if (!(a.Units.empty() || Upper(a.Units) == "DIM" || Upper(a.Units) == "1/DIM"))
        a.Units = Parenthesize(a.Units) + "^0.5";
      // The absolute value keeps a negative operand from turning into NaN and spreading through
      // later values.
      a.Value = std::sqrt(std::fabs(a.Value));
      a.Factor = std::sqrt(std::fabs(a.Factor));
      for (int i = 1; i <= 9; ++i) a.Dims[i] /= 2;
      return;
    case CodeAbs:
      a.Value = std::fabs(a.Value);
      return;
    case CodeArcSin:
    case CodeArcCos:
    case CodeArcTan: {
      const char* name = code == CodeArcSin ? "arcsin" : code == CodeArcCos ? "arccos" : "arctan";
      CheckDimensionlessArgument(a, name, 182, false);
      DimensionlessResult(a, name, arg);
      // The result is an angle in the unit of the trig setting. Radians keep the factor 1 and zero
      // exponents left by DimensionlessResult; degrees need the angle exponent and the factor
      // RDConv.
      if (ActiveUnitInfo.Trig == TrigType::Radians) {
        a.Units = "rad";
      } else {
        a.Units = "deg";
        a.Dims[5] = 1;
        a.Factor = ActiveUnitInfo.RDConv;
      }
      return;
    }
    default: {  // sinh, cosh, tanh
      const char* name = code == CodeSinh ? "sinh" : code == CodeCosh ? "cosh" : "tanh";
      CheckDimensionlessArgument(a, name, 259, false);
      DimensionlessResult(a, name, arg);
      return;
    }
  }
}

// Pop leaves the member number as A and the argument as B, still readable above the new top. The
// result is written over the member entry.
void Bessel(TUnitCheck& c) {
  if (!c.Pop()) return;
  UnitCheckEntry& m = c.A();
  const UnitCheckEntry& a = c.B();
  // Indexed by member number, so slot 0 is a filler: member 5 is K0. A number outside 1 to 8 gives
  // an empty name in the messages.
  static const char* const names[] = {"", "I0", "I1", "J0", "J1", "K0", "K1", "Y0", "Y1"};
  const Integer k = RoundIndex(m.Value);
  const std::string name = k >= 1 && k <= 8 ? names[k] : "";
  Boolean failed = false;
  for (int i = 1; i <= 9; ++i)
    if (a.Dims[i] != 0) {
      ReportArgument(name, "dim", a.Units, "", 182);
      failed = true;
    }
  if (!failed && std::fabs(a.Factor - 1) > 1E-5L) {
    ReportBuiltMessage(ArgumentFactorMessage, {name, a.OperandText, FormatNumber(Style3(), a.Factor)});
    ErrorHelpContext = c.HelpContext;
  }
  m.Value = 1;
  m.Factor = 1;
  m.Units.clear();
  m.IsConstant = false;
  m.OperandText = name + "(" + a.OperandText + ")";
}

// The result takes the argument's dimensions, except for members 4 and 5, which return an angle:
// exponent 1 at index 5 alone, in radians (factor 1) for 4 and in degrees for 5.
void ComplexFunction(TUnitCheck& c) {
  if (!c.Pop()) return;
  UnitCheckEntry& m = c.A();
  const Integer k = RoundIndex(m.Value);
  m.Dims = c.B().Dims;
  if (k == 4 || k == 5) {
    m.Dims = UnitDims();
    m.Dims[5] = 1;
    m.Factor = k == 4 ? 1 : DegreesRDConv;
  }
}

// The five entries are the two values compared and then the results for less, equal and greater.
// With 3 and 5 the second is larger, pick is 2 and the third entry is copied whole over the first.
// The units of the results not chosen are not looked at, and the comparison uses the bare values
// without their factors.
void IfFunction(TUnitCheck& c) {
  if (c.Top < 5) {
    SetError(9);
    return;
  }
  const Integer base = c.Top - 4;
  const UnitCheckEntry& a = c.S[base];
  const UnitCheckEntry& b = c.S[base + 1];
  const Integer pick = b.Value > a.Value ? 2 : b.Value == a.Value ? 3 : 4;
  c.S[base] = c.S[base + pick];
  c.Top = base;
}

void Convert(TUnitCheck& c) {
  if (c.Top < 3) {
    SetError(9);
    return;
  }
  // The top entry is the target unit and the one below it the source. Both are read before Top
  // drops by two to the entry that takes the result.
  const std::string from = PooledUnitText(c.S[c.Top - 1].Value);
  const std::string to = PooledUnitText(c.S[c.Top].Value);
  c.Top -= 2;
  UnitCheckEntry& m = c.A();
  m.Units = ParenthesizeIfOperator(to) + "/" + ParenthesizeIfOperator(from);
  // GetConversionFactor does nothing while an error is set, so factor and text need usable
  // starting values.
  Extended factor = 1;
  String255 text = "1";
  GetConversionFactor(from, to, factor, text);
  const std::string f = Upper(TrimText(from)), t = Upper(TrimText(to));
  auto scale = [](const std::string& s) { return s.size() == 1 && std::string_view("FCRK").find(s[0]) != std::string_view::npos; };
  // Between temperature scales a factor alone is right for differences but not for readings when F
  // or C is involved, because their zero points are shifted. K to R has a common zero and gives no
  // warning.
  if (ErrorNo == 0 && scale(f) && scale(t)) {
    const Boolean relative = f == "F" || f == "C" || t == "F" || t == "C";
    Boolean perDegree = false;
    if (c.Top >= 2) {
      // The entry below is the other operand. Units such as kJ/kg-C there mean a quantity per
      // degree, where only the size of the degree counts, so the warning is left out.
      const std::string below = Upper(c.S[c.Top - 1].Units);
      perDegree = below.find("-F") != std::string::npos || below.find("-C") != std::string::npos;
    }
    if (f != t && relative && !perDegree) ReportComposedMessage(ConvertWarning, {});
  }
  if (ErrorNo != 0) {
    // SetError builds its own text for ConvertFailedError. The earlier, more precise text is saved
    // and put back, so the number says that the conversion failed and the text says why.
    const MessageString composed = ErrorText;
    SetError(ConvertFailedError, {text.view()});
    ErrorText = composed;
    return;
  }
  m.OperandText = text.str();
  // From ft to m the factor is 0.3048, and an entry factor of 1 becomes 1/0.3048 = 3.2808, the
  // factor to SI of the text m/ft set above. A factor of 0 skips the division.
  if (factor != 0) {
    m.Factor /= factor;
    m.Value /= factor;
  }
  m.IsConstant = false;
}

// The entries from base are the member number, the source unit, the target unit and the
// temperature. ThreeArgFamily has already checked through MemberEntry that they exist; this method
// lowers Top itself.
void ConvertTemp(TUnitCheck& c) {
  const Integer base = c.Top - 3;
  UnitCheckEntry& m = c.S[base];
  UnitCheckEntry& from = c.S[base + 1];
  const UnitCheckEntry& to = c.S[base + 2];
  const UnitCheckEntry& t = c.S[base + 3];
  m.Value = 1;
  m.Factor = 1;
  m.Units.clear();
  m.OperandText.clear();
  // A value above the offset is a units text written in the call. Otherwise the source entry keeps
  // the units it already has.
  if (from.Value > UnitCodeBase) {
    from.Units = PooledString(RoundIndex(from.Value - UnitCodeBase));
    from.IsConstant = false;
  }
  if (to.Value > UnitCodeBase) {
    m.Units = PooledString(RoundIndex(to.Value - UnitCodeBase));
    m.IsConstant = false;
    m.OperandText = "ConvertTemp";
    c.ConvertTempSeen = true;
  } else {
    // Here the target is named by a string variable. Its text counts only if it is one of the four
    // scales; anything else leaves the result without units.
    std::string u = Upper(ResolveStringVariableValue(to.OperandText, c.FunctionNo));
    if (!(u == "C" || u == "K" || u == "F" || u == "R")) u.clear();
    m.Units = u;
  }
  // Done after both branches, so that factor and dimensions match the units text chosen there.
  m.Factor = ParseUnitString(m.Units, m.Dims);
  // Leading blanks, one degree sign (B0) and letter case do not count, so a source given as c
  // matches a temperature in °C.
  auto bare = [](std::string s) {
    s = TrimLeftText(s);
    if (!s.empty() && s[0] == '\xB0') s.erase(0, 1);
    return Upper(s);
  };
  const std::string fromText = from.Units;
  if (bare(fromText) != bare(t.Units)) {
    ReportBuiltMessage(ExpectedUnitsMessage, {"ConvertTemp", "temperature", fromText, t.Units});
  }
  c.Top = base;
}

// The entry of the member code below a family's arguments; 0 with error 9
// when the stack does not hold them.
Integer MemberEntry(TUnitCheck& c, Integer arguments) {
  // Stack entries count from 1, which leaves 0 free to mean failure. With Top 3 and two arguments
  // the member is entry 1; with Top 2 there is no room for it.
  if (c.Top > arguments) return c.Top - arguments;
  SetError(9);
  return 0;
}

// The result is written over the member entry, so k is read first. The arguments stay readable
// through a and b until Top drops to base.
void TwoArgFamily(TUnitCheck& c) {
  const Integer base = MemberEntry(c, 2);
  if (base == 0) return;
  UnitCheckEntry& m = c.S[base];
  const UnitCheckEntry& a = c.S[base + 1];
  const UnitCheckEntry& b = c.S[base + 2];
  const Integer k = RoundIndex(m.Value);
  switch (k) {
    case 1: case 2: case 6: case 7: case 8:
      UnitlessConstant(m);
      break;
    case 3: {  // INTEGRALVALUE: the variable of the integral-table column
      const Integer v = RoundIndex(b.Value);
      // The second argument is a variable number in the current block. Without that variable or
      // the integral table window there are no units to give, and the check ends.
      VariableRec* var = CurrentBlock ? BlockVariableAt(CurrentBlock, v) : nullptr;
      if (!var || WindowTable[IntegralWindowNo] == nullptr) {
        c.EndAtOnce = true;
        return;
      }
      m.OperandText = var->Name.str();
      std::string u = TrimText(ResolveStringVariable(var->Units.view(), 0, false));
      // A units text of - means dimensionless and is passed on in the spelling dim.
      if (u == "-") u = "dim";
      m.Value = var->InUse == -1 ? var->Value : var->Guess;
      SetEntryUnits(m, u);
      break;
    }
    case 4:
      m.OperandText = "MOD(" + a.OperandText + "," + b.OperandText + ")";
      m.Units = a.Units;
      m.Dims = a.Dims;
      m.Factor = a.Factor;
      // The quotient is cut toward zero, so the result has the sign of the first argument: 7.5 and
      // 2 give 7.5 - 3*2 = 1.5, and -7 and 2 give -1. A zero divisor gives 0 instead of a division
      // by zero. The units are those of the first argument.
      m.Value = b.Value != 0 ? a.Value - std::trunc(a.Value / b.Value) * b.Value : 0;
      m.IsConstant = false;
      break;
    case 5:
      m.OperandText = "UNCERTAINTYOF(" + a.OperandText + ")";
      m.Units = a.Units;
      m.Dims = a.Dims;
      m.Factor = a.Factor;
      m.Value = 0;
      m.IsConstant = false;
      break;
    case 11: case 12: case 13: case 14: {
      static const char* const names[] = {"BesselJ", "BesselY", "BesselI", "BesselK"};
      const char* const ordinals[] = {"first", "second"};
      const UnitCheckEntry* args[] = {&a, &b};
      // Both the order and the argument must be free of dimensions, angles included; the message
      // names the first or second argument. Member 11 maps to the first name.
      for (int j = 0; j < 2; ++j)
        for (int i = 1; i <= 9; ++i)
          if (args[j]->Dims[i] != 0) ReportArgument(names[k - 11], "dim", args[j]->Units, ordinals[j], 182);
      m.Value = 1;
      m.Factor = 1;
      m.Units.clear();
      m.Dims = UnitDims();
      break;
    }
    default:
      c.Top = base;
      return;
  }
  c.Top = base;
}

void ThreeArgFamily(TUnitCheck& c) {
  const Integer base = MemberEntry(c, 3);
  if (base == 0) return;
  UnitCheckEntry& m = c.S[base];
  const Integer k = RoundIndex(m.Value);
  switch (k) {
    case 1:
      UnitlessConstant(m);
      m.IsConstant = true;
      break;
    case 2:
      // ConvertTemp needs the argument entries and sets Top on its own, hence the return past the
      // common ending.
      ConvertTemp(c);
      return;
    case 3: case 4: case 5:
      m.Value = 1;
      m.Factor = 1;
      m.Units.clear();
      m.Dims = UnitDims();
      m.OperandText = k == 3 ? "Random" : k == 4 ? "RGB" : "RandG";
      break;
    default:
      break;
  }
  c.Top = base;
}

// After the Pop the member number is A and receives the result, while the argument is B. The
// members fall into groups that keep the argument's units, demand a dimensionless argument, or
// return a plain constant.
void OneArgFamily(TUnitCheck& c) {
  if (!c.Pop()) return;
  UnitCheckEntry& m = c.A();
  const UnitCheckEntry& a = c.B();
  const Integer k = RoundIndex(m.Value);
  switch (k) {
    case 1: case 2: case 16: case 26:  // ROUND, TRUNC, FLOOR and CEIL keep the argument's units
      m.Units = a.Units;
      m.Value = a.Value;
      m.Factor = a.Factor;
      m.Dims = a.Dims;
      return;
    case 3: case 4: case 5: case 8: case 9: {
      // Indexed by member number; the empty slots belong to members that other cases handle.
      static const char* const names[] = {"", "", "", "ArcCosh", "ArcSinh", "ArcTanh", "", "", "Erf", "Erfc"};
      // SameDimensions ignores the angle exponent, so index 5 needs its own test.
      if (!SameDimensions(a.Dims, UnitDims()) || a.Dims[5] != 0)
        ReportArgument(names[k], "dim", a.Units, "", 259);
      else
        m.Units.clear();
      return;
    }
    case 15:
      for (int i = 1; i <= 9; ++i)
        if (a.Dims[i] != 0) ReportArgument("GAMMA_", "dim", a.Units, "", c.HelpContext);
      return;
    case 6: case 10: case 11: case 12: case 13: case 14: case 20: case 21: case 22: case 23: case 24: case 25:
    case 27: case 28: case 29: case 30: case 31: case 32: case 33: case 34: case 35:
      UnitlessConstant(m);
      return;
    default:
      return;
  }
}

// The entries are the member number, n values and, on top, the count n. With Top 5 and n = 3 base
// is 1 and the values are entries 2 to 4. A count below 1, or one larger than the stack can hold,
// is error 9.
void MinMaxFamily(TUnitCheck& c) {
  const Integer n = RoundIndex(c.A().Value);
  const Integer base = c.Top - n - 1;
  if (n < 1 || base < 1) {
    SetError(9);
    return;
  }
  UnitCheckEntry& m = c.S[base];
  const Integer k = RoundIndex(m.Value);
  if (k == 9) {
    c.EndAtOnce = true;
    return;
  }
  // The last argument is the reference: the others are compared with it, and the result takes its
  // units, dimensions and factor.
  const UnitCheckEntry& ref = c.S[c.Top - 1];
  const std::string second = ref.OperandText + " [" + ref.Units + "]";
  // The starting values must lie beyond any real operand, or the first comparison would not
  // replace them.
  Extended smallest = NotSetValue, largest = DefaultLowerBound, sum = 0;
  for (Integer j = c.Top - 1; j > base; --j) {
    const UnitCheckEntry& e = c.S[j];
    // Constants are exempt, so a bare number may stand among values with units. The first mismatch
    // ends the check with both operands quoted.
    if (j != c.Top - 1 && !e.IsConstant && !SameDimensions(e.Dims, ref.Dims)) {
      ReportComposedMessage(InconsistentDimensionsMessage, {e.OperandText + " [" + e.Units + "]", second});
      c.EndAtOnce = true;
      return;
    }
    smallest = std::min(smallest, e.Value);
    largest = std::max(largest, e.Value);
    sum += e.Value;
  }
  const UnitDims d = ref.Dims;
  const std::string u = ref.Units;
  const Extended f = ref.Factor;
  m.Dims = d;
  m.Units = u;
  m.Factor = f;
  switch (k) {
    case 1: m.Value = smallest; m.OperandText = "Min( )"; break;
    case 2: m.Value = largest; m.OperandText = "Max( )"; break;
    case 3: m.Value = sum / n; m.OperandText = "Average( )"; break;
    case 4: m.Value = sum; m.OperandText = "Sum( )"; break;
    default: break;
  }
  c.Top = base;
}

// The entries are a sub-code, the pool index of the array name, k indices and, on top, the count k
// + 1. With Top 5 and count 3, k is 2, the sub-code is entry 1, the name entry 2 and the indices
// entries 3 and 4.
void ArrayElement(TUnitCheck& c) {
  const Integer count = RoundIndex(c.A().Value);
  const Integer k = count - 1;
  const Integer sub = c.Top - count - 1;
  if (k < 1 || sub < 1) {
    c.EndAtOnce = true;
    return;
  }
  std::string index;
  for (Integer j = 0; j < k; ++j) {
    if (j > 0) index += ListSeparator;
    index += std::to_string(RoundIndex(c.S[sub + 2 + j].Value));
  }
  // The element is looked up by its full upper-case name, such as X[1,2] where the list separator
  // is a comma. The indices must therefore be joined just as in the stored names.
  const std::string name = Upper(PooledString(RoundIndex(c.S[sub + 1].Value)) + "[" + index + "]");
  UnitCheckEntry& e = c.S[sub];
  // The sub-code must be read here, because the entry holding it is overwritten with the result
  // below.
  const Boolean inFunction = RoundValue(e.Value) == 1 && c.FunctionNo > 0;
  c.Top = sub;
  if (inFunction) {
    FunctionRec* f = FunctionTable[c.FunctionNo];
    ParRec* p = nullptr;
    for (ParRec* q = f ? f->FirstParHndl : nullptr; q && !p; q = q->next)
      if (q->UCName.view() == UpperCaseName(name).view()) p = q;
    if (!p) {
      c.EndAtOnce = true;
      return;
    }
    // A negative ParVarNo refers to a variable of the main block: -7 means its variable 7, which
    // then supplies value, name and units in place of the parameter.
    VariableRec* v = p->ParVarNo < 0 && MainBlock ? BlockVariableAt(MainBlock, -p->ParVarNo) : nullptr;
    e.Value = v ? v->Value : p->Value;
    e.OperandText = v ? v->Name.str() : p->Name.str();
    SetEntryUnits(e, v ? v->Units.str() : p->Units.str());
    // Only the first parameter found is recorded; a later one does not replace it.
    if (!c.Eqn->FirstDParHndl) c.Eqn->FirstDParHndl = p;
    return;
  }
  const Integer v = FindVariable(name);
  VariableRec* var = v > 0 && CurrentBlock ? BlockVariableAt(CurrentBlock, v) : nullptr;
  if (!var) {
    SetError(321, {name});
    return;
  }
  e.Value = var->Value;
  e.OperandText = var->Name.str();
  SetEntryUnits(e, var->Units.str());
}

// ---- tables ------------------------------------------------------------------------------

constexpr Integer ParametricTable = -1001;
// A table named through a variable: this plus the variable's number.
constexpr Integer TableNamedByVariable = 36001;

// The name a table reference through a variable stands for: a string
// variable's text, else the variable's name; empty when there is no such
// variable. Inside a function the reference is the function's variable; a
// negative one is a variable of the main block.
std::string TableVariableName(const TUnitCheck& c, Integer reference) {
  // The parameter number plus the offset must equal the reference: 36004 is the parameter whose
  // ParVarNo is 3.
  if (c.FunctionNo > 0 && c.FunctionNo <= MaxFunctions && reference > 0) {
    const FunctionRec* f = FunctionTable[c.FunctionNo];
    for (ParRecHndl p = f ? f->FirstParHndl : nullptr; p; p = p->next)
      if (p->ParVarNo + TableNamedByVariable == reference)
        return p->IsStringVar ? PooledString(RoundIndex(p->Value)) : p->Name.str();
    return std::string();
  }
  // Outside functions the sign picks the block: 36004 is variable 3 of the current block and
  // -36004 variable 3 of the main block.
  const VariableRec* v =
      BlockVariableAt(reference < 0 ? MainBlock : CurrentBlock, std::abs(reference) - TableNamedByVariable);
  if (!v) return std::string();
  return v->isStringVar ? PooledString(RoundIndex(v->Value)) : v->Name.str();
}

// The identifier of the table a table argument names (0 the current table
// of the Lookup window); false with error 304 for the Parametric table
// without its window, 66 for a table that does not exist, or the error of a
// name no table has.
Boolean CheckedTable(const TUnitCheck& c, const UnitCheckEntry& table, Integer& id) {
  id = RoundIndex(table.Value);
  if (std::abs(id) > TableNamedByVariable) {
    const std::string name = TableVariableName(c, id);
    // With no name or no name service the result is 0, which must not stand, since 0 means the
    // current Lookup table. It is turned into the offset itself, which the range test below
    // rejects with error 66.
    id = !name.empty() && UnitCheckTables.TableOfName ? UnitCheckTables.TableOfName(name) : 0;
    if (ErrorNo != 0) return false;
    if (id == 0) id = TableNamedByVariable;  // no table: error 66 below
  }
  // Tested before TableExists, so that a missing window is reported as 304 and not as a missing
  // table.
  if (id == ParametricTable && WindowTable[ParametricWindowNo] == nullptr) {
    SetError(304, {"Parametric"});
    return false;
  }
  if (std::abs(id) >= TableNamedByVariable || !UnitCheckTables.TableExists || !UnitCheckTables.TableExists(id)) {
    SetError(66);
    ErrorHelpContext = 8;
    return false;
  }
  return true;
}

// The column a pool string names in the table (a number for "#n").
Extended ColumnNumberOf(Extended poolString, Integer table) {
  return UnitCheckTables.ColumnNumber(RoundIndex(poolString), table);
}

// Units in the Parametric table may name a string variable and are resolved first; brackets are
// removed last, so they may come from the variable's text as well.
std::string ColumnUnits(Integer table, Integer column) {
  std::string units = UnitCheckTables.ColumnUnits(table, column);
  if (table == ParametricTable && !units.empty()) units = ResolveStringVariable(units, 0, false);
  return StripUnitBrackets(units);
}

// A bad units text in a table is hard to find from the equation, so the column number is added to
// the message.
void ColumnEntryUnits(UnitCheckEntry& e, const std::string& units, Integer column) {
  SetEntryUnits(e, units);
  if (ErrorNo != 0) {
    AppendToFirstArgument(" appearing in column " + std::to_string(column) + " of the table");
    ErrorHelpContext = 182;
  }
}

void TableFunction(TUnitCheck& c, Integer code) {
  switch (code) {
    case CodeInterpolate: {
      // member, table, column A, column B, flag, value
      const Integer base = MemberEntry(c, 5);
      if (base == 0) return;
      Integer table = 0;
      if (!CheckedTable(c, c.S[base + 1], table)) {
        c.EndAtOnce = true;
        return;
      }
      UnitCheckEntry& m = c.S[base];
      const Integer member = RoundIndex(m.Value);
      Integer a = RoundIndex(ColumnNumberOf(c.S[base + 2].Value, table));
      Integer b = RoundIndex(ColumnNumberOf(c.S[base + 3].Value, table));
      // Either column name may be unknown, so the error is tested before the numbers are used to
      // fetch units.
      if (ErrorNo != 0) {
        c.EndAtOnce = true;
        return;
      }
      // Members from 4 on differentiate, and a negative flag exchanges the two columns. For
      // columns in kJ and K the units are (kJ)/(K), or (K)/(kJ) after the exchange.
      if (member >= 4 && c.S[base + 4].Value < 0) std::swap(a, b);
      const std::string ua = ColumnUnits(table, a), ub = ColumnUnits(table, b);
      m.Value = 1;
      m.IsConstant = false;
      if (member >= 4) {
        m.OperandText = "Differentiate(" + ua + ", " + ub + ")";
        ColumnEntryUnits(m, "(" + ua + ")/(" + ub + ")", a);
      } else {
        m.OperandText = "Interpolate()";
        ColumnEntryUnits(m, ua, a);
      }
      c.Top = base;
      return;
    }
    case CodeTableStatistic: {
      const Integer base = c.Top - 4;
      const Integer member = base >= 1 ? RoundIndex(c.S[base].Value) : 0;
      if (member == 1 || member == 3) ClearErrorState();
      c.EndAtOnce = true;  // SUMPARAMETRIC, SUMLOOKUP; the others need their table window
      return;
    }
    case CodeLookup: {
      // member, table, row, column, column-is-text flag
      const Integer base = MemberEntry(c, 4);
      if (base == 0) return;
      UnitCheckEntry& m = c.S[base];
      Integer table = 0;
      if (!CheckedTable(c, c.S[base + 1], table)) {
        c.EndAtOnce = true;
        return;
      }
      if (RoundValue(m.Value) == 3) {
        m.Units.clear();
        m.IsConstant = true;
        m.OperandText = "LookupCellEmpty()";
      } else {
        m.Value = 1;
        m.OperandText = "Lookup()";
        m.IsConstant = false;
        Extended col = c.S[base + 3].Value;
        // The flag tells a column given as text from one given as a number; only text has to be
        // looked up.
        if (c.S[base + 4].Value > 0.5L) col = ColumnNumberOf(col, table);
        // A whole column number, within 1E-6, has units of its own. One such as 2.5 lies between
        // two columns, so the result goes on as a constant without units.
        if (std::fabs(col - RoundValue(col)) <= 1E-6L) {
          ColumnEntryUnits(m, ColumnUnits(table, RoundIndex(col)), RoundIndex(col));
        } else {
          m.Units.clear();
          m.IsConstant = true;
        }
      }
      c.Top = base;
      return;
    }
    case CodeLookupCol:
    case CodeLookupRow: {
      // member, table, row (or column and its flag), value
      const Integer base = MemberEntry(c, code == CodeLookupCol ? 3 : 4);
      if (base == 0) return;
      Integer table = 0;
      if (!CheckedTable(c, c.S[base + 1], table)) {
        // A missing table is not reported for these two functions; other errors of CheckedTable
        // stand.
        if (ErrorNo == 66) ClearErrorState();
        c.EndAtOnce = true;
        return;
      }
      UnitCheckEntry& m = c.S[base];
      m.Value = 1;
      m.Factor = 1;
      m.Units.clear();
      m.Dims = UnitDims();
      m.IsConstant = false;
      m.OperandText = code == CodeLookupCol ? "LookupCol()" : "LookupRow()";
      c.Top = base;
      return;
    }
    default:  // TABLEVALUE
      if (WindowTable[ParametricWindowNo] == nullptr) SetError(81);
      return;
  }
}

void Integral(TUnitCheck& c) {
  const Extended top = c.A().Value;
  // The integral's number is the top value if that lies in 88881 to 88889, else it is taken three
  // entries below the top; a stack too short for that gives 0.
  const Extended number = top > 88880 && top <= 88889 ? top : (c.Top > 3 ? c.S[c.Top - 3].Value : 0);
  IntegralRec* r = c.Eqn->FirstIntegral;
  while (r && r->Number != RoundIndex(number)) r = r->next;
  if (!r) {
    SetError(331);
    c.EndAtOnce = true;
    return;
  }
  // A table integral occupies three entries above the result, another integral six. At least one
  // entry must remain below them.
  const Integer drop = r->TableIntegral ? 3 : 6;
  if (c.Top - drop < 1) {
    SetError(9);
    return;
  }
  // The sub-code below the integrand takes the result.
  c.Top -= drop;
  // Lowering Top does not erase anything: the integrand is now just above it, followed by the
  // number of the integration variable.
  const UnitCheckEntry integrand = c.S[c.Top + 1];
  const Integer v = RoundIndex(c.S[c.Top + 2].Value);
  VariableRec* var = CurrentBlock && v >= 1 && v <= CurrentBlock->NVars ? BlockVariableAt(CurrentBlock, v) : nullptr;
  if (!var) {
    c.EndAtOnce = true;
    return;
  }
  // A variable shown in display style 6 is taken in hours, whatever its units text says.
  std::string vu = var->DisplayF.Style == 6 ? "hr" : ResolveStringVariable(var->Units.view(), 0, false);
  UnitDims vd;
  const Extended vf = ParseUnitString(vu, vd);
  UnitCheckEntry& e = c.A();
  // Integration multiplies units. An integrand in m/s over a variable in hr gives (m/s)*hr, factor
  // 1*3600 and a time exponent of -1 + 1 = 0. If one text is empty the other stands alone, without
  // a stray operator.
  if (!integrand.Units.empty() && !vu.empty())
    e.Units = ParenthesizeIfOperator(integrand.Units) + "*" + ParenthesizeIfOperator(vu);
  else
    e.Units = ParenthesizeIfOperator(integrand.Units.empty() ? vu : integrand.Units);
  e.Factor = integrand.Factor * vf;
  e.Value = integrand.Value * var->Value;
  e.Dims = integrand.Dims;
  for (int i = 1; i <= 9; ++i) e.Dims[i] += vd[i];
  e.OperandText = "Integral" + Parenthesize(integrand.OperandText + "," + var->Name.str());
  e.IsConstant = false;
}

// ---- user functions and subprograms ----------------------------------------------------------

void UserFunction(TUnitCheck& c) {
  const Integer funcNo = RoundIndex(c.A().Value);
  if (funcNo < 1 || funcNo > MaxFunctions || !FunctionTable[funcNo]) {
    // An unknown function ends the walk by moving to the end of the equation's code.
    c.Pc = c.Eqn->NPols;
    return;
  }
  FunctionRec& f = *FunctionTable[funcNo];
  if (!f.DoCheckUnits) {
    c.EndAtOnce = true;
    return;
  }
  const Integer saved = c.FunctionNo;
  c.RelativeScaleLetter.clear();
  c.AbsoluteScaleLetter.clear();
  Integer output = 0;
  // With several outputs, the entry below the function number says which output is wanted.
  if (f.NOuts > 0) {
    if (!c.Pop()) return;
    output = RoundIndex(c.A().Value);
  }
  // Finds the call record with this function's name. If none matches, ref ends up on the last
  // record of the list.
  FunctionRefRec* ref = nullptr;
  for (FunctionRefRec* r = c.Eqn->FirstFuncRefHndl; r; r = r->next) {
    if (Upper(r->FuncName.str()) == f.UCName.str()) {
      ref = r;
      break;
    }
    ref = r;
  }
  // An argument can occupy more than one stack entry, so the counts are summed: 1, 1 and 3 make 5
  // entries.
  Integer entries = 0;
  if (ref)
    for (Integer k = 1; k <= f.NIns && k <= ref->NActualArgs && k <= MaxFunctionRefArgs; ++k) entries += ref->ArgCount[k];
  // The arguments lie just below the top entry: with Top 6 and 3 entries they are 3, 4 and 5.
  const Integer first = c.Top - entries;
  // The first parameter record holds the function's own result, so the inputs start at the next
  // one. The loop moves entry and parameter together, also on continue.
  ParRec* p = f.FirstParHndl ? f.FirstParHndl->next : nullptr;
  c.FunctionNo = funcNo;
  for (Integer j = first; j < c.Top && p && ErrorNo <= 0; ++j, p = p->next) {
    if (j < 1 || p->IsStringVar) continue;
    const UnitCheckEntry& e = c.S[j];
    const std::string provided = e.Units;
    const std::string declared = ResolveStringVariable(p->Units.view(), funcNo, false);
    if (Upper(declared) == "ANY") continue;
    UnitDims pd, dd;
    const Extended pf = ParseUnitString(provided, pd);
    const Extended df = ParseUnitString(declared, dd);
    if (ErrorNo != 0) break;
    if (!SameDimensions(pd, dd)) {
      ReportBuiltMessage(declared.empty() ? 486 : 485,
                         {p->Name.str(), ("Function " + f.Name.str()).substr(0, 39), declared, provided});
      break;
    }
    // The dimensions agree here, so only the scale can differ: kPa passed where Pa is declared
    // gives a ratio of 1000. Values without dimensions are exempt.
    if (std::fabs(pf / df - 1) > 1E-4L && HasAnyDimension(pd)) {
      ReportBuiltMessage(FactorMessage,
                         {"parameter " + p->Name.str() + " in Function " + f.Name.str() + " [" + UnitsOrDim(declared) + "]",
                          "the units provided to this Function [" + UnitsOrDim(provided) + "]",
                          FormatNumber(Style3(), pf / df)});
      ErrorHelpContext = c.HelpContext;
      continue;
    }
    // C and K, like F and R, have degrees of equal size, so the tests above cannot tell them
    // apart. Comparing the first letters does.
    const char x = provided.empty() ? ' ' : AsciiUpperChar(provided[0]);
    const char y = declared.empty() ? ' ' : AsciiUpperChar(declared[0]);
    auto scale = [](char ch) { return ch == 'C' || ch == 'K' || ch == 'F' || ch == 'R'; };
    if (scale(x) && scale(y) && x != y)
      ReportComposedMessage(ExpectedUnitsMessage, {f.Name.str(), "temperature", declared, provided});
  }
  // Top falls on the first argument's entry, which takes the result. Without arguments it stays on
  // the function or output number.
  c.Top = std::max<Integer>(1, c.Top - entries);
  UnitCheckEntry& r = c.A();
  ParRec* result = f.FirstParHndl;
  if (f.NOuts > 0) {
    if (output < 1 || output > 100) {
      c.EndAtOnce = true;
      return;
    }
    result = f.FirstParHndl;
    // The outputs follow the result record and the inputs: with 2 inputs, output 1 is three steps
    // from the first record.
    for (Integer k = 0; result && k < f.NIns + output; ++k) result = result->next;
  }
  if (!result) {
    c.EndAtOnce = true;
    return;
  }
  r.IsConstant = false;
  r.Units = ResolveStringVariable(result->Units.view(), funcNo, false);
  // A text still ending in $ is a string variable that was not resolved, so there are no units to
  // parse.
  if (!r.Units.empty() && r.Units.back() == '$' && !ActiveFormatInfo.AutoCheckUnits) {
    c.EndAtOnce = true;
    return;
  }
  r.Value = result->Value;
  r.OperandText = result->Name.str();
  // Parsing the result's units can change ErrorNo; an error found among the arguments must outlive
  // that.
  const Integer hold = ErrorNo;
  r.Factor = ParseUnitString(r.Units, r.Dims);
  if (hold != 0) ErrorNo = hold;
  c.FunctionNo = saved;
}

void SubprogramCall(TUnitCheck& c) {
  const Integer blockNo = c.Eqn->CallBlockNo;
  if (blockNo < 0 || blockNo >= static_cast<Integer>(BlockList.size()) || !BlockList[blockNo]) {
    c.EndAtOnce = true;
    return;
  }
  BlockRec& b = *BlockList[blockNo];
  // Makes the called block current until this method returns, on whichever path.
  CurrentBlockScope scope(&b);
  auto compare = [&](Integer varNo, const UnitCheckEntry& e) {
    VariableRec* v = BlockVariableAt(&b, varNo);
    // String variables and units of ANY have nothing to compare, and an error already set is kept
    // instead of being replaced by a later one.
    if (!v || v->isStringVar || Upper(v->Units.str()) == "ANY" || ErrorNo > 0) return;
    UnitDims pd;
    const Extended pf = ParseUnitString(v->Units.view(), pd);
    if (ErrorNo != 0) return;
    CheckParameterUnits(c, varNo, pd, e.Dims, pf, e.Factor, v->Units.str(), e.Units);
  };
  // Entry 1 is the output, entries 2 to NIns + 1 the inputs and the next the output number. With 3
  // inputs the marker is entry 5, input 3 entry 4 and input 1 entry 2. An output number of 2 or
  // more compares that output only; otherwise the inputs and the first output are compared.
  const Integer marker = b.NIns + 2;
  if (marker <= c.Top && RoundValue(c.S[marker].Value) != 1) {
    const Integer k = RoundIndex(c.S[marker].Value);
    if (k >= 2 && k <= b.NOuts && k <= MaxBlockInsOuts) compare(b.VarNoOuts[k], c.S[1]);
  } else {
    for (Integer i = std::min<Integer>(b.NIns, MaxBlockInsOuts); i >= 1; --i) {
      const Integer at = c.Top - (std::min<Integer>(b.NIns, MaxBlockInsOuts) - i) - 1;
      if (at >= 1) compare(b.VarNoIns[i], c.S[at]);
    }
    if (b.NOuts >= 1) compare(b.VarNoOuts[1], c.S[1]);
  }
  c.EndAtOnce = true;
}

}  // namespace

// The handlers read the top entry at once, so an empty stack is stopped here with error 9. Deeper
// needs are checked by the handlers themselves. A code that matches no case and lies outside the
// elementary range leaves the stack as it is.
void ApplyFunctionRule(TUnitCheck& c, Integer code) {
  if (c.Top < 1) {
    SetError(9);
    return;
  }
  switch (code) {
    case CodeBessel: Bessel(c); return;
    case CodeConvert: Convert(c); return;
    case CodeComplexFamily: ComplexFunction(c); return;
    case CodeIf: IfFunction(c); return;
    case CodeUserFunction: UserFunction(c); return;
    case CodeMinMaxFamily: MinMaxFamily(c); return;
    case CodeArrayElement: ArrayElement(c); return;
    case CodeOneArgFamily: OneArgFamily(c); return;
    case CodeUnitSystem: UnitlessConstant(c.A()); return;
    case CodeMultiArgFamily: TwoArgFamily(c); return;
    case CodeStringFamily: ThreeArgFamily(c); return;
    case CodeIntegral: Integral(c); return;
    case 253: SubprogramCall(c); return;
    case CodeInterpolate:
    case CodeTableStatistic:
    case CodeLookup:
    case CodeLookupCol:
    case CodeLookupRow:
    case CodeTableValue:
      TableFunction(c, code);
      return;
    default:
      if (code >= CodeExp && code <= CodeTanh && code != CodeMinMaxFamily && code != CodeArrayElement)
        Elementary(c, code);
      return;
  }
}
