// Codes 198..204: ERROR and WARNING statements, the relations of IF
// conditions, the Bessel functions of order 0 and 1, CONVERT, the complex
// number functions, POLARTORECT and IF().
#include <cmath>
#include <string>

#include "compiler/BuiltInCalls.h"
#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/Warnings.h"
#include "platform/CodePage1252.h"
#include "solver/ComplexArithmetic.h"
#include "solver/Evaluator.h"
#include "solver/SpecialFunctions.h"
#include "units/UnitConversionFactor.h"

namespace {

// ReplacePlaceholder takes this off a larger value to get the pool index, so 216010 becomes 4.
constexpr Integer StringOffset = 216006;
// Bounds the scaled difference in EvalRelation, not the plain difference of the operands.
constexpr Extended EqualityTolerance = 1E-10L;

// A sub-code value as an integer; 0 when it is not a small whole number.
Integer SubCode(Extended v) {
  // Written as a negated range test so that NaN also gives 0, and so that the cast below sees only
  // values that fit. No switch on a sub-code has a case 0, so such a value ends in the default
  // branch.
  if (!(v >= -1000 && v <= 1000)) return 0;
  Integer n = static_cast<Integer>(v);
  return n == v ? n : 0;
}

std::string RoutineLabel(const EvalFrame& f) {
  if (!f.Func) return std::string();
  return std::string(f.Func->NOuts > 0 ? "PROCEDURE " : "FUNCTION ") + f.Func->Name.str();
}

// The text with its "XXX" placeholder replaced by the value.
std::string ReplacePlaceholder(const std::string& text, Extended value) {
  // The upper-case copy serves only to find the placeholder and its kind letter in either case.
  // Its positions are applied to text, so the conversion must keep the length. Only the first
  // "XXX" is replaced.
  const std::string upper = Cp1252UpperCase(text);
  std::size_t p = upper.find("XXX");
  if (p == std::string::npos) return text;

  std::size_t after = p + 3;  // index of the character after "XXX"
  // One kind letter and one more character may follow "XXX". For "T=XXXF2 C", p is 2, the kind is
  // F and the next character is '2', so count is 5, Digits is 2 and " C" stays.
  Boolean hasKind = after < text.size();
  char kind = hasKind ? upper[after] : '\0';
  std::size_t count = 3;
  std::string replacement;

  if (kind == 'S' || kind == '$') {
    // For a string placeholder the character after the kind letter is swallowed too, unless it is
    // a space or the text ends there.
    count = (after + 1 < text.size() && text[after + 1] != ' ') ? 5 : 4;
    Extended v = RoundValue(value);
    if (v > StringOffset) v -= StringOffset;
    // Converting an out-of-range floating value to an integer is undefined, hence the test first;
    // such a value becomes index 0.
    Integer index = (v >= -2147483648.0L && v <= 2147483647.0L) ? static_cast<Integer>(v) : 0;
    replacement = PooledString(index);
  } else {
    DecForm form;
    // These settings hold for a bare "XXX", whose following character stays in the text, and for
    // kind A, which changes only the digits.
    form.Style = 3;
    form.Digits = 3;
    if (kind == 'F' || kind == 'E' || kind == 'A' || kind == 'G') {
      if (kind == 'F') form.Style = 1;
      if (kind == 'E') form.Style = 0;
      if (kind == 'G') form.Style = 5;
      if (after + 1 >= text.size() || text[after + 1] == ' ') {
        count = 4;
      } else {
        count = 5;
        char d = text[after + 1];
        if (d >= '0' && d <= '9') form.Digits = static_cast<SmallInt>(d - '0');
      }
    }
    replacement = FormatNumber(form, value);
  }
  if (p + count > text.size()) count = text.size() - p;
  return text.substr(0, p) + replacement + text.substr(p + count);
}

}  // namespace

// ---- 198 -----------------------------------------------------------------------------------

void EvalErrorWarning(EvalFrame& f) {
  // Raised before the text is known. Further down a warning withdraws it by zeroing ErrorNo, and
  // an error with an empty text replaces it by CancelledError.
  SetError(ExplainedError);
  ErrorStatementFlag = (f.Func && f.Func->isExternal) ? 0 : 1;

  Extended textIndex, value = 0;
  // With more than three entries the text lies in y and the value in x. Otherwise only a text was
  // given and value stays 0.
  if (f.Depth() > 3) {
    textIndex = f.y;
    value = f.x;
    f.Pop(2);
  } else {
    textIndex = f.x;
    f.Pop(1);
  }
  // After the pop the sub-code is on top: above 1 it means WARNING, else ERROR.
  Boolean warning = f.At(0) > 1;
  ErrorText.clear();

  std::string message;
  if (textIndex == 0) {
    DecForm form;
    form.Style = 0;
    form.Digits = 4;
    ErrorArgs[1] = FormatValue(form, value);
    ErrorArgs[2] = RoutineLabel(f);
    message = GetMessageText(ParameterOutOfRangeMessage) + " ";
  } else {
    // A string variable as the only argument: its value names the text.
    Extended index = textIndex == -1 ? value : textIndex;
    Extended r = RoundValue(index);
    Integer n = (r >= -2147483648.0L && r <= 2147483647.0L) ? static_cast<Integer>(r) : 0;
    message = ReplacePlaceholder(PooledString(n), value);
  }
  ErrorText = message;

  if (ErrorText.empty()) {
    if (!warning) {
      SetError(CancelledError);
      return;
    }
    // A warning without text has nothing to say: the calculation goes on.
    ErrorNo = 0;
    ErrorHelpContext = 0;
    return;
  }
  // AddWarning must get the text before ErrorText is cleared. Zeroing the error state then lets
  // the evaluation go on.
  if (warning) {
    if (f.Func && f.Func->FirstParHndl && f.Func->FirstParHndl->next) f.Func->Warned = true;
    AddWarning(ErrorText.str());
    ErrorText.clear();
    ErrorNo = 0;
    ErrorHelpContext = 0;
  }
}

// ---- 199 -----------------------------------------------------------------------------------

void EvalRelation(EvalFrame& f) {
  if (f.Depth() < 3) {
    SetError(BooleanOperatorError);
    ErrorHelpContext = 150;
    f.ReturnAtOnce(-999);
    return;
  }
  Extended a = f.y, b = f.x;
  // Read before the pop, while the sub-code is still two below the top. Afterwards its slot is the
  // top and takes the result.
  Integer sub = SubCode(f.At(2));
  f.Pop(2);
  Boolean result;
  switch (sub) {
    // The four ordering relations compare exactly; only cases 5 and 6 allow a tolerance.
    case 1: result = a < b; break;
    case 2: result = a > b; break;
    case 3: result = a <= b; break;
    case 4: result = a >= b; break;
    case 5:
    case 6: {
      // The difference is scaled by |a + b|: 1 and 1.001 give 0.001 / 2.001, about 5E-4, so they
      // differ.
      Extended s = std::fabs(a + b);
      // A sum near zero would spoil the division, and 0 = 0 would become 0 / 0. With s = 1 the
      // plain difference counts: 5 and -5 give d = 10 and are unequal.
      if (!(s > EqualityTolerance)) s = 1;
      Extended d = std::fabs(b - a) / s;
      result = sub == 5 ? d < EqualityTolerance : d > EqualityTolerance;
      break;
    }
    case 7:
    case 8: {
      // AND and OR accept only operands that round to 0 or 1, as the relations above produce;
      // anything else ends the evaluation with an error.
      Extended ra = RoundValue(a), rb = RoundValue(b);
      if ((ra != 0 && ra != 1) || (rb != 0 && rb != 1)) {
        SetError(LogicalOperatorError);
        ErrorHelpContext = 176;
        f.ReturnAtOnce(-999);
        return;
      }
      result = sub == 7 ? (ra > 0 && rb > 0) : (ra > 0 || rb > 0);
      break;
    }
    default:
      return;
  }
  f.S[f.sp] = result ? 1 : 0;
}

// ---- 200 -----------------------------------------------------------------------------------

void EvalBessel(EvalFrame& f) {
  if (f.Complex) {
    SetError(NotForComplexError, {"Bessel functions are "});
    f.ReturnAtOnce(-999);
    return;
  }
  if (f.Depth() < 2) {
    SetError(SyntaxError9);
    return;
  }
  Integer sub = SubCode(f.y);
  Extended x = f.x;
  Extended r;
  switch (sub) {
    case 1: r = BesselI0(x); break;
    case 2: r = BesselI1(x); break;
    case 3: r = BesselJ0(x); break;
    case 4: r = BesselJ1(x); break;
    case 5: r = BesselK0(x); break;
    case 6: r = BesselK1(x); break;
    case 7: r = BesselY0(x); break;
    case 8: r = BesselY1(x); break;
    default:
      SetError(SyntaxError9);
      return;
  }
  // Popped only once the sub-code is known to be valid, so the error exits leave the stack as it
  // was.
  f.Pop(1);
  f.S[f.sp] = r;
}

// ---- 201 -----------------------------------------------------------------------------------

void EvalConvert(EvalFrame& f) {
  if (f.Depth() < 3) {
    SetError(SyntaxError9);
    return;
  }
  Extended from = f.y, to = f.x;
  f.sp -= 2;
  // When both codes are at or above UnitCodeBase, this block is skipped and the value in the
  // deepest slot stands as the result.
  if (from < UnitCodeBase || to < UnitCodeBase) {
    if (from >= UnitCodeBase) from -= UnitCodeBase;
    if (to >= UnitCodeBase) to -= UnitCodeBase;
    if (!ConversionFactorSource) {
      FunctionNotAvailable(f, "CONVERT");
      return;
    }
    std::string fromText = PooledString(static_cast<Integer>(RoundValue(from)));
    std::string toText = PooledString(static_cast<Integer>(RoundValue(to)));
    Extended factor = 0;
    // Remembered so that an error already pending is not taken for a failure of this conversion.
    Integer before = ErrorNo;
    std::string what = ConversionFactorSource(fromText, toText, factor);
    if (ErrorNo > 0 && ErrorNo != before) {
      SetError(ConvertFailedError, {std::string_view(what).substr(0, 120)});
      f.S[f.sp] = -999;
    } else {
      f.S[f.sp] = factor;
    }
  }
  // sp was lowered directly, so isp has to be brought level here, limited to the top of the
  // imaginary stack. The factor is real, hence the zero.
  if (f.Complex) {
    f.isp = f.sp <= EvalImagStackTop ? f.sp : EvalImagStackTop;
    f.I[f.isp] = 0;
  }
}

// ---- 202 -----------------------------------------------------------------------------------

void EvalComplexFunction(EvalFrame& f) {
  if (!f.Complex) {
    SetError(ComplexModeOnlyError);
    ErrorHelpContext = 207;
    f.ReturnAtOnce(-999);
    return;
  }
  AlignComplexStacks(f);
  if (f.sp < 2 || f.isp < 2) {
    // An error that is already set is kept rather than overwritten by the syntax error.
    if (ErrorNo <= 0) SetError(SyntaxError9);
    return;
  }
  Extended re = f.S[f.sp], im = f.I[f.isp];
  Integer sub = SubCode(f.S[f.sp - 1]);
  --f.sp;
  --f.isp;
  Extended rr, ri = 0;
  switch (sub) {
    case 1: rr = re; break;
    // The imaginary part stays on the imaginary stack with a zero real part; it is not moved into
    // the real slot.
    case 2: rr = 0; ri = im; break;
    case 3: rr = std::hypot(re, im); break;
    case 4:
    case 5:
    case 6: {
      Extended m, theta;
      RectToPolar(re, im, m, theta);
      // Sub-code 4 gives the angle in the active angle unit, 5 in degrees and 6 in radians. For 0
      // + 1i these are 90 for sub-code 5 and about 1.5708 for 6.
      if (sub == 4) rr = theta / ActiveUnitInfo.RDConv;
      else if (sub == 5) rr = theta / DegreesRDConv;
      else rr = theta;
      break;
    }
    case 7: rr = re; ri = -im; break;
    case 8: {
      // Only the real part serves as the angle. With degrees active, 90 gives cos 0 and sin 1,
      // that is 0 + 1i.
      Extended t = re;
      if (ActiveUnitInfo.Trig == TrigType::Degrees) t = t * DegreesRDConv;
      rr = std::cos(t);
      ri = std::sin(t);
      break;
    }
    default:
      return;
  }
  f.S[f.sp] = rr;
  f.I[f.isp] = ri;
}

// ---- 203 -----------------------------------------------------------------------------------

void EvalPolarToRect(EvalFrame& f) {
  if (!f.Complex) {
    SetError(ComplexModeOnlyError);
    ErrorHelpContext = 0;
    f.ReturnAtOnce(-999);
    return;
  }
  AlignComplexStacks(f);
  if (f.sp < 3 || f.isp < 3) {
    if (ErrorNo <= 0) SetError(SyntaxError9);
    return;
  }
  // Both operands are copied first, because PolarToRect writes its two results straight into the
  // stacks. Their imaginary parts are not used.
  Extended theta = f.S[f.sp], r = f.S[f.sp - 1];
  Integer sub = SubCode(f.S[f.sp - 2]);
  --f.sp;
  --f.isp;
  if (sub != 1) return;
  --f.sp;
  --f.isp;
  // Two entries have been dropped, so the sub-code's slot receives the result. With degrees
  // active, r = 2 and theta = 90 give 0 + 2i.
  PolarToRect(r, theta * ActiveUnitInfo.RDConv, f.S[f.sp], f.I[f.isp]);
}

// ---- 204 -----------------------------------------------------------------------------------

void EvalIf(EvalFrame& f) {
  if (f.Complex) AlignComplexStacks(f);
  // This code has no sub-code: the five entries are a, b and the values for less, equal and
  // greater, and the result goes into the slot of a.
  if (f.sp < 5 || (f.Complex && f.isp < 5)) {
    if (ErrorNo <= 0) SetError(SyntaxError9);
    return;
  }
  Extended a = f.S[f.sp - 4], b = f.S[f.sp - 3];
  // IF(3, 5, 10, 20, 30) has 3 < 5, so pick is 2 and 10 is chosen. The test is exact, without the
  // tolerance of EvalRelation, and in complex mode looks at real parts only.
  Integer pick = a < b ? 2 : (a == b ? 1 : 0);  // distance below the top
  Extended chosen = f.S[f.sp - pick];
  // The same distance is used on both stacks, which is why they are aligned first. Both parts are
  // read before the pop moves the tops.
  Extended chosenImag = f.Complex ? f.I[f.isp - pick] : 0;
  f.Pop(4);
  f.S[f.sp] = chosen;
  if (f.Complex) f.I[f.isp] = chosenImag;
}
