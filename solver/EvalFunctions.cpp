/*
 * Runs the function codes of postfix equation code, from exponentials and angles to string, table,
 * file, unit and random functions. EvalFunctionCode picks a handler by code number; the handler
 * reads its arguments from the top of the frame's stacks and writes the result over the deepest
 * slot it used. Codes 233, 234 and 247 to 250 find a sub-code in that slot, which selects the
 * member. Strings travel as numbers that index the string pool. Failures go through SetError, with
 * ReturnAtOnce where the evaluation must end with a given value. RandomSeed and RandomValueList
 * carry state from one evaluation to the next.
 */
#include "solver/EvalFunctions.h"

#include <sys/stat.h>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <limits>
#include <new>
#include <string>

#include "compiler/BlockVariables.h"
#include "compiler/BuiltInCalls.h"
#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/PrintFiles.h"
#include "core/Numeric.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "core/StringPool.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "core/UnitConversion.h"
#include "core/VariableLookup.h"
#include "core/Warnings.h"
#include "platform/FileIO.h"
#include "platform/CodePage1252.h"
#include "platform/FileNames.h"
#include "solver/ComplexArithmetic.h"
#include "solver/EvalTables.h"
#include "solver/IntegralTable.h"
#include "solver/SpecialFunctions.h"
#include "tables/ArraysTables.h"
#include "tables/TableStore.h"

// Random numbers already handed out, keyed by equation text and table run. RememberedRandomValue
// adds to it and the document reset hook at the end empties it.
std::vector<RandomValueRec> RandomValueList;
// Work format of StringOfNumber, which sets Style and Digits anew on each call, so one call's
// format does not leak into the next.
DecForm StringFunctionFormat{3, 4};
// Raised by UncertaintyOf once it reaches an existing variable during an uncertainty run, even if
// that variable has no uncertainty set and the result is 0.
Boolean UncertaintyOfUsed = false;

// Gives the size of a diagram window. While it is null, or when it returns false, the two diagram
// size functions end through FunctionNotAvailable.
Boolean (*DiagramClientSizeHook)(const std::string& name, Integer& width, Integer& height) = nullptr;

namespace {

constexpr Extended PoleAngle = AnglePi / 2;  // the pole of tan as the angle conversions give it
constexpr Extended Ln10 = 2.302585092994045684017991454684364208L;
constexpr Integer StringArgumentOffset = 36001;   // a string argument held in a string variable
constexpr Extended EmptyMarker = 4.995E+3998L;    // values above hold "not set"
constexpr Integer WindowArrays = 8, WindowIntegral = 10;

// ---- small helpers -------------------------------------------------------------------

Boolean IsPoolIndex(Integer n) { return n >= 1 && n <= StringPoolCount(); }

std::string LowerCaseText(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Cp1252LowerCase(c);
  return out;
}

void NotForComplex(EvalFrame& f, std::string_view name) {
  SetError(NotForComplexError, {name});
  f.ReturnAtOnce(-999);
}

// A real-mode function of one argument: the argument must be on the stack.
Boolean HasArgument(EvalFrame& f) {
  if (f.sp >= 1) return true;
  SetError(SyntaxError9);
  return false;
}

// The complex argument (a, b) of a one-argument function after the stacks
// are aligned; false with the error set when there is none.
Boolean ComplexArgument(EvalFrame& f, Extended& a, Extended& b) {
  AlignComplexStacks(f);
  if (ErrorNo > 0) return false;
  // The stacks are level by now, so a depth below 1 means that the argument itself is missing.
  if (f.sp < 1 || f.isp < 1) {
    SetError(SyntaxError9);
    return false;
  }
  a = f.S[f.sp];
  b = f.I[f.isp];
  return true;
}

void SetComplexResult(EvalFrame& f, Extended re, Extended im) {
  f.S[f.sp] = re;
  f.I[f.isp] = im;
}

// A result that is a real number in complex mode: the imaginary stack follows
// the value stack and the imaginary part is 0.
Boolean RealResultInComplexMode(EvalFrame& f) {
  // The value stack reaches slot 2010 but the imaginary stack ends at slot 120, so a result in a
  // higher slot has no place for its imaginary part.
  if (f.sp > EvalImagStackTop) {
    SetError(StackOverflowError);
    f.ReturnAtOnce(-999);
    return false;
  }
  f.isp = f.sp;
  f.I[f.isp] = 0;
  return true;
}

// Factor from the active angle unit to radians: the direct functions multiply by it and the
// inverse ones divide by it.
Extended RDConv() { return ActiveUnitInfo.RDConv; }

// The angle of a complex trigonometric function in radians.
Extended ComplexAngle(Extended a) {
  // Applied to the real part alone; the callers pass the imaginary part on unchanged.
  return ActiveUnitInfo.Trig == TrigType::Degrees ? a * DegreesRDConv : a;
}

// e^t through the guarded exponential.
Extended E(Extended t) { return ExpWithOverflowCheck(t); }

// ---- function locals -------------------------------------------------------------------

FunctionRecHndl FunctionOf(const EvalFrame& f) {
  // The frame's own pointer comes first, then the table by number. A block's equation has FuncNo 0
  // and gets null, which callers must test for.
  if (f.Func) return f.Func;
  if (f.FuncNo >= 1 && f.FuncNo <= MaxFunctions) return FunctionTable[f.FuncNo];
  return nullptr;
}

// The local of that key: through the name hash, else by a walk of the list.
ParRecHndl FindLocal(FunctionRecHndl fn, Integer funcNo, const VariableString& key) {
  // key must be in the upper-case form of UpperCaseName, because it is compared with UCName.
  if (!fn) return nullptr;
  Integer slot = FunctionVariableHashSlot(key.view(), funcNo);
  if (slot > 0 && slot < fn->NameHashSize && slot < static_cast<Integer>(fn->NameHashHndl.size())) {
    ParRecHndl p = fn->NameHashHndl[static_cast<std::size_t>(slot)];
    // A slot can hold a local of another name, so the name is compared before the entry is
    // accepted. A miss is not final: the list walk below still finds a local that lost its slot.
    if (p && p->UCName == key) return p;
  }
  for (ParRecHndl p = fn->FirstParHndl; p; p = p->next)
    if (p->UCName == key) return p;
  return nullptr;
}

// A local's value; a COMMON entry reads its main-program variable.
Extended LocalValue(const ParRec& p) {
  if (p.ParVarNo >= 0) return p.Value;
  // A negative ParVarNo is the negated number of the main-program variable: -7 reads variable 7.
  // If that variable cannot be reached, the local counts as not set.
  Integer v = -p.ParVarNo;
  if (MainBlock && v >= 1 && v <= MainBlock->NVars && v < static_cast<Integer>(MainBlock->Variable.size()) &&
      MainBlock->Variable[static_cast<std::size_t>(v)])
    return MainBlock->Variable[static_cast<std::size_t>(v)]->Value;
  return ParNotSetValue;
}

// ---- code 233 --------------------------------------------------------------------------

void ArrayRangeFunction(EvalFrame& f, Integer sub) {
  // Layout from the top down: the count 3, high, low, the name template, the sub-code. The caller
  // has checked that the count is 3, so the fixed offsets below hold.
  FunctionRecHndl fn = FunctionOf(f);
  // Sub-codes start from 40: 41 is the minimum, 42 the maximum, 43 the average, 44 the sum and 45
  // the product.
  const Integer kind = sub % 40;
  Extended acc = 0;
  // Each start value gives way to the first element or leaves it unchanged. If low is above high
  // the loop does not run and the start value is the result, 0 for a sum and 1 for a product.
  if (kind == 1) acc = 1E+3999L;
  if (kind == 2) acc = -1E+3999L;
  if (kind == 5) acc = 1;
  const std::string templ = PooledString(RoundIndex(f.S[f.sp - 3]));
  const Integer low = RoundIndex(f.S[f.sp - 2]);
  const Integer high = RoundIndex(f.S[f.sp - 1]);
  // The mark stands where the index goes: a template A[mark] with bounds 2 and 4 reads A[2], A[3]
  // and A[4].
  const std::size_t mark = templ.find('\x02');
  if (mark == std::string::npos) {
    SetError(100);
    ErrorText = "Array Index Error";
  } else {
    // Worked out in Extended because high - low can exceed the Integer range. The 64-bit loop
    // counter likewise lets the loop end when high is the largest Integer.
    const Extended count = static_cast<Extended>(high) - static_cast<Extended>(low) + 1;
    for (int64_t i = low; i <= high; ++i) {
      std::string name = templ.substr(0, mark) + std::to_string(i) + templ.substr(mark + 1);
      VariableString key = UpperCaseName(name);
      ParRecHndl p = FindLocal(fn, f.FuncNo, key);
      if (!p) {
        // An element that does not exist ends the evaluation at once. One that exists but is not
        // set raises error 37 below, and the loop goes on.
        SetError(37, {key.view()});
        f.ReturnAtOnce(-999);
        return;
      }
      Extended v = LocalValue(*p);
      if (f.sp > 1 && v == ParNotSetValue && ErrorNo <= 0) SetError(37, {p->Name.view()});
      switch (kind) {
        case 1: if (acc > v) acc = v; break;
        case 2: if (acc < v) acc = v; break;
        // Dividing each term by the count gives the average without a separate division at the
        // end.
        case 3: acc += v / count; break;
        case 4: acc += v; break;
        case 5: acc *= v; break;
        default: break;
      }
    }
  }
  // Drops the count and the three arguments, which leaves sp on the sub-code's slot for the
  // result.
  f.sp -= 4;
  f.S[f.sp] = acc;
}

// The stack holds the sub-code, n values and the count on top. MAX(3, 8, 5) has 2 in slot 1, the
// values in slots 2 to 4 and the count 3 in slot 5. The loop reads slots 4, 3 and 2, and the last
// step down reaches slot 1, where 8 is stored.
void ValueListFunction(EvalFrame& f, Integer n, Integer sub) {
  Extended mn = 9.99E+3998L, mx = -9.99E+3998L, acc = 0;
  // The sub-code is read ahead of the loop because a product needs another start value and another
  // operation than the sum.
  const Boolean product = f.sp > n && f.S[f.sp - n - 1] == 5;
  if (product) acc = 1;
  for (Integer i = 0; i < n; ++i) {
    // Stepping down before reading skips the count on the first pass.
    --f.sp;
    Extended v = f.S[f.sp];
    if (v < mn) mn = v;
    if (v > mx) mx = v;
    if (product)
      acc *= v;
    else
      acc += v;
  }
  --f.sp;
  switch (sub) {
    case 1: f.S[f.sp] = mn; break;
    case 2: f.S[f.sp] = mx; break;
    case 3:
      // The average of an empty list would divide by zero.
      if (n < 1) {
        SetError(SyntaxError9);
        return;
      }
      f.S[f.sp] = acc / n;
      break;
    case 4:
    case 5: f.S[f.sp] = acc; break;
    default: break;
  }
}

// Flags of the PRINT values that are strings: an argument whose text holds a
// "$". The statement text is scanned from its end back over the separators.
std::vector<Boolean> PrintStringFlags(std::string_view text, Integer values) {
  // Flags are numbered from 1 like the values, so entry 0 is unused and the vector has one entry
  // more than there are values.
  std::vector<Boolean> flags(static_cast<std::size_t>(values > 0 ? values + 1 : 1), false);
  Integer k = values;
  // Starts at the last character but one, passing over the closing character. For a text ending in
  // ",A$,B)" with two values, B sets nothing, the separator moves k to 1, and the "$" flags value
  // 1.
  for (int64_t i = static_cast<int64_t>(text.size()) - 2; i >= 0 && k >= 1; --i) {
    char c = text[static_cast<std::size_t>(i)];
    if (c == '$') {
      flags[static_cast<std::size_t>(k)] = true;
    } else if (c == ListSeparator) {
      --k;
      if (k >= 1) flags[static_cast<std::size_t>(k)] = false;
    }
  }
  return flags;
}

void PrintStatement(EvalFrame& f, Integer n, Integer subSlot) {
  FunctionRecHndl fn = FunctionOf(f);
  // The arguments are the append flag, the file name and then the values, so n must be at least 2.
  if (!fn || n < 2) {
    SetError(SyntaxError9);
    return;
  }
  // The dummy variable that receives the call's value stays hidden.
  if (f.Eqn && f.Eqn->PolArray.size() >= 2) {
    Integer k = f.Eqn->PolArray[1];
    if (k >= 0 && k < static_cast<Integer>(fn->ParVarArrayHndl.size()) && fn->ParVarArrayHndl[static_cast<std::size_t>(k)])
      fn->ParVarArrayHndl[static_cast<std::size_t>(k)]->Show = 0;
  }
  const Integer flag = RoundIndex(f.S[subSlot + 1]);
  const Boolean append = flag % 2 != 0;
  const std::string fileName = PooledString(RoundIndex(f.S[subSlot + 2]));
  // The first PRINT of the function to name the file in this run starts it
  // anew; the list holds each name once.
  std::string key = Cp1252UpperCase(fileName);
  // An odd flag appends. Otherwise the file is started anew unless this function already lists it;
  // the key is in upper case, so names that differ in letter case share one entry.
  const Boolean anew = !append && !fn->PrintFiles.contains(key);

  // Written under exactly the name given, never another file found by a search.
  std::string native;
  bool exists = false;
  if (!FindFileToWrite(fileName, native, exists)) {
    // The failure is reported here and control goes on to the common end, so the statement leaves
    // -999 whether or not it could write.
    TellPrintFailure(fileName, NewFileFailureCode(fileName));
  } else {
    std::string line = "\"";
    line += fn->Name.view();
    // Each line opens with the function name and call number in quotes, then a tab: the third call
    // of F starts with "F(3)".
    line += "(" + std::to_string(fn->CallCounter) + ")\"\t";
    const Integer values = n - 2;
    std::vector<Boolean> isString = PrintStringFlags(f.Eqn ? std::string_view(f.Eqn->PEqn) : std::string_view(), values);
    for (Integer j = 1; j <= values; ++j) {
      // Style 4 writes the text of a string value and style 3 a number. The format is shared, so
      // it is put back to 3 after the loop.
      MessageNumberFormat.Style = isString[static_cast<std::size_t>(j)] ? 4 : 3;
      line += FormatNumber(MessageNumberFormat, f.S[subSlot + 2 + j]);
      if (j < values) line += '\t';
    }
    MessageNumberFormat.Style = 3;
    line += '\n';
    // A shared folder may hold another user's link by that name: the file
    // routines refuse to write through it.
    if (PrintToFile(fileName, native, exists, line, anew))
      fn->PrintFiles.try_emplace(std::move(key), PrintFileEntry{fileName, append});
  }
  f.sp = subSlot;
  f.S[f.sp] = -999;
}

// ---- code 247 ---------------------------------------------------------------------------

const char* OneArgName(Integer sub) {
  // Names by sub-code, used to refuse a function in complex mode. A null entry marks a sub-code
  // without a member, which the caller lets through to its default case.
  static const char* const names[36] = {
      nullptr,          "ROUND",         "TRUNC",        "ARCCOSH",      "ARCSINH",
      "ARCTANH",        "STRINGVAL",     nullptr,        "ERF",          "ERFC",
      "STEP",           "LOWERCASE$",    "UPPERCASE$",   "STRINGLEN",    "NTABLEROWS",
      "GAMMA_",         "FLOOR",         "SIGN",         "DIAGRAMWIDTH", "DIAGRAMHEIGHT",
      "NLOOKUPCOLUMNS", "FACTORIAL",     "EXTRACTFILENAME$", "UNITSOF$", "TRIM$",
      "CHR$",           "CEIL",          "NARRAYCOLUMNS", "NARRAYROWS",  "NFILEROWS",
      "UNITSYSTEM$",    "TIMESTAMP",     "TIMESTAMP",    "FILEEXISTS",   "LOOKUPTABNAME$",
      "TABLETABNAME$"};
  return sub >= 0 && sub <= 35 ? names[sub] : nullptr;
}

// A routine's statement that assigns a new name to a Lookup column.
Boolean RenamesLookupColumn(const EvalFrame& f) {
  if (!f.Eqn) return false;
  std::string_view t = f.Eqn->PEqn;
  // A leading "~" is not part of the statement proper. The call must then open the text, so a
  // LOOKUPCOLNAME$ on the right of an assignment does not count as renaming.
  if (!t.empty() && t[0] == '~') t.remove_prefix(1);
  return Cp1252UpperCase(t).starts_with("LOOKUPCOLNAME$(");
}

// The pool index of an argument that may carry the string-variable offset.
Integer StringArgumentIndex(Extended v) {
  Integer n = RoundIndex(v);
  // Takes the offset off when it is there: 36005 becomes 4, while a plain index such as 4 stays as
  // it is.
  if (n > StringArgumentOffset) n -= StringArgumentOffset;
  return n;
}

Extended Factorial(Extended x) {
  Extended n = RoundValue(x);
  // Written as a negated test so that a value that is not a number also gives 1, as 0, 1 and
  // negative values do.
  if (!(n >= 2)) return 1;
  Extended r = n;
  // Stops as soon as the product overflows, which keeps a huge argument from looping for long; the
  // overflow is then reported as error 319. An argument of 4.6 is rounded to 5 and gives 120.
  for (Extended k = n - 1; k >= 2 && std::isfinite(r); k -= 1) r *= k;
  if (!std::isfinite(r)) SetError(319);
  return r;
}

// Counts rows for LF, CR and CR LF line ends alike. A file that is not found, cannot be opened or
// fails while being read gives 0.
Extended FileRowCount(std::string_view name) {
  std::string native;
  if (!FindFile(name, native, {}, FileKind::File)) return 0;
  std::ifstream in(native, std::ios::binary);
  if (!in) return 0;
  Extended rows = 0;
  Boolean open = false;  // characters after the last line break
  char prev = 0;
  char c;
  while (in.get(c)) {
    if (c == '\n') {
      // The LF of a CR LF pair was already counted at its CR. For "a", CR, LF, "b" the CR makes
      // one row and the open last line makes the second.
      if (prev != '\r') rows += 1;
      open = false;
    } else if (c == '\r') {
      rows += 1;
      open = false;
    } else {
      open = true;
    }
    prev = c;
  }
  if (in.bad()) return 0;
  // A last line without a line break still counts as a row.
  return open ? rows + 1 : rows;
}

std::string UnitSystemText(std::string_view keyword) {
  std::string s = Cp1252UpperCase(keyword);
  auto starts = [&s](std::string_view p) { return s.compare(0, p.size(), p) == 0; };
  if (starts("TEMP")) return PropertyUnitsText(pkTemperature);
  if (starts("PRES")) return PropertyUnitsText(pkPressure);
  if (starts("ENERGY")) return PropertyUnitsText(pkEnthalpy);
  if (starts("ENTROPY")) return PropertyUnitsText(pkEntropy);
  if (starts("VOL")) return PropertyUnitsText(pkVolume);
  if (starts("VISC")) return PropertyUnitsText(pkViscosity);
  if (starts("COND")) return PropertyUnitsText(pkConductivity);
  if (starts("TRIG")) return PropertyUnitsText(pkAngle);
  if (starts("MASS")) {
    const Boolean molar = ActiveUnitInfo.Specific == SpecificType::Molar;
    if (ActiveUnitInfo.Units == UnitType::Eng) return molar ? "lbmol" : "lb_m";
    return molar ? "kmol" : "kg";
  }
  return "??";
}

std::string UnitsOfVariable(const EvalFrame& f, Integer n) {
  // In a routine n indexes the table of locals, counted from 0; in a block it is a variable number
  // counted from 1. A number that leads to no entry gives an empty text.
  if (f.FuncNo > 0) {
    FunctionRecHndl fn = FunctionOf(f);
    if (fn && n >= 0 && n < static_cast<Integer>(fn->ParVarArrayHndl.size()) &&
        fn->ParVarArrayHndl[static_cast<std::size_t>(n)])
      return fn->ParVarArrayHndl[static_cast<std::size_t>(n)]->Units.str();
    return "";
  }
  BlockRec* b = CurrentBlock;
  if (b && n >= 1 && n <= b->NVars && n < static_cast<Integer>(b->Variable.size()) &&
      b->Variable[static_cast<std::size_t>(n)])
    return b->Variable[static_cast<std::size_t>(n)]->Units.str();
  return "";
}

// ---- code 249 ---------------------------------------------------------------------------

const char* TwoArgName(Integer sub) {
  switch (sub) {
    case 1: return "CONCAT$";
    case 2: return "STRINGPOS";
    case 3: return "INTEGRALVALUE";
    case 4: return "MOD";
    case 5: return "UNCERTAINTYOF";
    case 6: return "LOOKUPCOLNAME$";
    case 7: return "chi_squared";
    case 8: return "STRING$";
    case 11: return "BESSELJ";
    case 12: return "BESSELY";
    case 13: return "BESSELI";
    case 14: return "BESSELK";
    default: return nullptr;
  }
}

Extended UncertaintyOf(Extended b) {
  // Outside an uncertainty run the result is 0, as it is for a number that names no main-program
  // variable.
  if (!UncertaintyRunning || !MainBlock) return 0;
  Integer v = RoundIndex(b);
  if (v < 1 || v > MainBlock->NVars || v >= static_cast<Integer>(MainBlock->Variable.size())) return 0;
  VariableHndl var = MainBlock->Variable[static_cast<std::size_t>(v)];
  if (!var) return 0;
  UncertaintyOfUsed = true;
  Extended u = var->Extras().Uncertainty;
  if (u > EmptyMarker) return 0;
  // A relative uncertainty is a fraction of the value: 0.05 at a value of 200 gives 10.
  if (var->Extras().RelativeUC) u *= var->Value;
  return u;
}

Extended StringOfNumber(Extended value, Extended formatIndex) {
  StringFunctionFormat.Style = 3;
  StringFunctionFormat.Digits = 4;
  const std::string fmt = PooledString(RoundIndex(formatIndex));
  // A format is one letter and one digit: "F2" gives style 1 with 2 digits. Any other length keeps
  // style 3 with 4 digits, and an unknown letter keeps style 3 but still takes the digit.
  if (fmt.size() == 2) {
    switch (Cp1252UpperCase(fmt[0])) {
      case 'E': StringFunctionFormat.Style = 0; break;
      case 'F': StringFunctionFormat.Style = 1; break;
      case 'G': StringFunctionFormat.Style = 0; break;
      case 'T': StringFunctionFormat.Style = 6; break;
      default: break;
    }
    if (fmt[1] >= '0' && fmt[1] <= '9') StringFunctionFormat.Digits = static_cast<SmallInt>(fmt[1] - '0');
  }
  return InternString(FormatNumber(StringFunctionFormat, value));
}

// ---- code 250 ---------------------------------------------------------------------------

// A seed argument as the generator's 32-bit state.
Cardinal SeedOf(Extended c) {
  Extended r = RoundValue(c);
  if (!std::isfinite(r)) return 0;
  // Reduces the seed modulo 2^32 before the cast, since converting an out-of-range floating value
  // to an integer is undefined. -1 becomes 4294967295 and 4294967301 becomes 5.
  Extended m = std::fmod(r, 4294967296.0L);
  if (m < 0) m += 4294967296.0L;
  return static_cast<Cardinal>(static_cast<uint64_t>(m));
}

Extended RgbComponent(Extended v) {
  // The negated test also turns a value that is not a number into 0. Each component then lies in 0
  // to 255, as the packing by powers of 256 requires.
  if (!(v >= 0)) v = 0;
  if (v > 255) v = 255;
  return RoundValue(v);
}

}  // namespace

// ---- small routines ------------------------------------------------------------------------

Extended TanWithPole(Extended a) {
  // Tests for exact equality, because the cosine of the rounded pole angle is tiny but not zero
  // and the quotient would be an arbitrary large number. Neighbouring angles go through the
  // quotient.
  if (a == PoleAngle) return 1E+3999L;
  return std::sin(a) / std::cos(a);
}

Extended ArcSinClamped(Extended v) {
  // The ends are handled first because the root below is zero there. For 0.5 the quotient is 0.5 /
  // 0.8660 = 0.5774, whose arctangent is 0.5236.
  if (v >= 1) return PoleAngle;
  if (v <= -1) return -PoleAngle;
  return std::atan(v / std::sqrt(1 - v * v));
}

Extended ArcCosClamped(Extended v) {
  if (v >= 1) return 0;
  if (v <= -1) return AnglePi;
  // Uses arccos v = pi/2 - arcsin v: 0.5 gives 1.5708 - 0.5236 = 1.0472.
  return PoleAngle - std::atan(v / std::sqrt(1 - v * v));
}

Extended ConvertTemperature(Integer fromIndex, Integer toIndex, Extended t) {
  auto scale = [](Integer index, char& letter) {
    // A unit constant arrives as a pool index raised by UnitCodeBase.
    if (index > UnitCodeBase) index -= UnitCodeBase;
    std::string s = Cp1252UpperCase(PooledString(index));
    if (s.size() > 2) s.resize(2);
    if (s.size() != 1) return false;
    letter = s[0];
    return letter == 'C' || letter == 'F' || letter == 'K' || letter == 'R';
  };
  char from = 0, to = 0;
  if (!scale(fromIndex, from) || !scale(toIndex, to)) {
    SetError(496);
    ErrorHelpContext = 323;
    return -999;
  }
  Extended k = t;
  switch (from) {
    case 'C': k = t + 273.15L; break;
    case 'F': k = (t - 32) / 1.8L + 273.15L; break;
    case 'R': k = t / 1.8L; break;
    default: break;
  }
  switch (to) {
    case 'C': return k - 273.15L;
    case 'F': return (k - 273.15L) * 1.8L + 32;
    case 'R': return k * 1.8L;
    default: return k;
  }
}

std::string FileTimeStampText(std::string_view fileName) {
  std::string native;
  struct stat st;
  if (!FindFile(fileName, native, {}, FileKind::File) || stat(native.c_str(), &st) != 0)
    return "File not found";
  // A file that exists but cannot be opened for reading is also reported as not found.
  if (FILE* probe = std::fopen(native.c_str(), "rb"))
    std::fclose(probe);
  else
    return "File not found";
  time_t seconds = st.st_mtim.tv_sec;
  struct tm local;
  if (!localtime_r(&seconds, &local)) return "File not found";
  char buffer[256];
  // Date and time in the form of the current C locale. strftime returns 0 when the text does not
  // fit, which gives an empty string.
  std::size_t n = std::strftime(buffer, sizeof buffer, "%x %X", &local);
  return std::string(buffer, n);
}

Integer FileTimeStampPacked(std::string_view fileName) {
  std::string native;
  struct stat st;
  if (!FindFile(fileName, native, {}, FileKind::File) || stat(native.c_str(), &st) != 0) return -1;
  time_t seconds = st.st_mtim.tv_sec;
  struct tm t;
  if (!localtime_r(&seconds, &t)) return -1;
  int year = t.tm_year + 1900;
  // The year has seven bits as an offset from 1980, so it is held within 1980 to 2107.
  if (year < 1980) year = 1980;
  if (year > 2107) year = 2107;
  // From the top bit down: year, month, day, hour, minute and half the seconds. The time 10:20:30
  // contributes 20480 + 640 + 15 = 21135. Halving drops odd seconds, so stamps have a two-second
  // step.
  uint32_t packed = (static_cast<uint32_t>(year - 1980) << 25) | (static_cast<uint32_t>(t.tm_mon + 1) << 21) |
                    (static_cast<uint32_t>(t.tm_mday) << 16) | (static_cast<uint32_t>(t.tm_hour) << 11) |
                    (static_cast<uint32_t>(t.tm_min) << 5) | static_cast<uint32_t>(t.tm_sec / 2);
  return static_cast<Integer>(packed);
}

// ---- random numbers ----------------------------------------------------------------------

Extended RandomUniform() {
  // A linear congruential step that relies on unsigned wrap-around at 2^32. Dividing by 2^32 keeps
  // the result at or above 0 and below 1, and the same seed repeats the same sequence.
  RandomSeed = RandomSeed * 134775813u + 1u;
  return static_cast<Extended>(RandomSeed) / 4294967296.0L;
}

// Polar method: draws points in the square from -1 to 1 until one falls inside the unit circle,
// then scales it to a normal deviate with mean m and standard deviation d. The number of uniform
// draws per call therefore varies, but is at least two.
Extended RandomNormal(Extended m, Extended d) {
  Extended u1, u2, w;
  do {
    u1 = 2 * RandomUniform() - 1;
    u2 = 2 * RandomUniform() - 1;
    w = u1 * u1 + u2 * u2;
  } while (w >= 1 || w == 0);
  return std::sqrt(-2 * std::log(w) / w) * u1 * d + m;
}

void ClearRandomValueList() { RandomValueList.clear(); }

// Draws a number on the first evaluation of an equation in a table run and returns the same one
// afterwards, so repeated evaluation sees a constant. Kind 0 is uniform between a and b, other
// kinds are normal with mean a and deviation b.
Extended RememberedRandomValue(EquationRec& eqn, Integer kind, Extended a, Extended b) {
  eqn.OneUnknown = false;
  std::string key = Cp1252UpperCase(eqn.PEqn);
  // Each table run gets its own number; outside a table run the suffix is 0.
  key += std::to_string(TableRunNo > 0 ? TableRunNo : 0);
  for (const RandomValueRec& r : RandomValueList)
    if (r.Key == key) return r.Value;
  Extended v = kind == 0 ? a + RandomUniform() * (b - a) : RandomNormal(a, b);
  RandomValueList.push_back({std::move(key), v});
  return v;
}

// ---- elementary functions -------------------------------------------------------------------

void EvalExp(EvalFrame& f) {
  if (f.Complex) {
    Extended a, b, re, im;
    if (!ComplexArgument(f, a, b)) return;
    ComplexExp(re, im, a, b);
    SetComplexResult(f, re, im);
    return;
  }
  if (!HasArgument(f)) return;
  // The real branch uses the guarded exponential, unlike ComplexExp above.
  f.S[f.sp] = E(f.S[f.sp]);
}

namespace {
// Both logarithms share this routine; a decimal complex result is the natural one with both parts
// divided by ln 10. A real argument must be positive, while a complex one fails only at zero.
void Logarithm(EvalFrame& f, Boolean decimal) {
  if (f.Complex) {
    Extended a, b, re, im;
    if (!ComplexArgument(f, a, b)) return;
    ComplexLn(re, im, a, b);
    if (decimal) {
      re /= Ln10;
      im /= Ln10;
    }
    SetComplexResult(f, re, im);
    return;
  }
  if (!HasArgument(f)) return;
  Extended x = f.S[f.sp];
  if (x > 0) {
    f.S[f.sp] = decimal ? Log10Ext(x) : std::log(x);
    return;
  }
  // Zero, negative values and values that are not a number all arrive here, as the test above asks
  // for x > 0.
  SetError(6);
  ErrorHelpContext = 388;
  f.S[f.sp] = -100;
  f.ReturnAtOnce(-999);
}
}  // namespace

void EvalLog10(EvalFrame& f) { Logarithm(f, true); }
void EvalLn(EvalFrame& f) { Logarithm(f, false); }

void EvalSin(EvalFrame& f) {
  if (f.Complex) {
    Extended a, b, re, im;
    if (!ComplexArgument(f, a, b)) return;
    ComplexSin(re, im, ComplexAngle(a), b);
    SetComplexResult(f, re, im);
    return;
  }
  if (!HasArgument(f)) return;
  f.S[f.sp] = std::sin(f.S[f.sp] * RDConv());
}

void EvalCos(EvalFrame& f) {
  if (f.Complex) {
    Extended a, b, re, im;
    if (!ComplexArgument(f, a, b)) return;
    ComplexCos(re, im, ComplexAngle(a), b);
    SetComplexResult(f, re, im);
    return;
  }
  if (!HasArgument(f)) return;
  f.S[f.sp] = std::cos(f.S[f.sp] * RDConv());
}

// The complex branch divides sine by cosine, so a zero cosine raises the division error in
// ComplexDivide. The real branch scales to radians first and leaves the pole to TanWithPole.
void EvalTan(EvalFrame& f) {
  if (f.Complex) {
    Extended a, b, sr, si, cr, ci, re, im;
    if (!ComplexArgument(f, a, b)) return;
    a = ComplexAngle(a);
    ComplexSin(sr, si, a, b);
    ComplexCos(cr, ci, a, b);
    ComplexDivide(re, im, sr, si, cr, ci);
    SetComplexResult(f, re, im);
    return;
  }
  if (!HasArgument(f)) return;
  f.S[f.sp] = TanWithPole(f.S[f.sp] * RDConv());
}

void EvalSqrt(EvalFrame& f) {
  if (f.Complex) {
    Extended a, b, re, im;
    if (!ComplexArgument(f, a, b)) return;
    ComplexSqrt(re, im, a, b);
    SetComplexResult(f, re, im);
    return;
  }
  if (!HasArgument(f)) return;
  Extended x = f.S[f.sp];
  // A negative real argument is an error here, while in complex mode it has a root.
  if (x >= 0) {
    f.S[f.sp] = std::sqrt(x);
    return;
  }
  SetError(8);
  ErrorHelpContext = 388;
  f.ReturnAtOnce(-999);
}

void EvalAbs(EvalFrame& f) {
  if (f.Complex) {
    Extended a, b;
    if (!ComplexArgument(f, a, b)) return;
    // The modulus, a real number: 3 + 4i gives 5 with imaginary part 0.
    SetComplexResult(f, std::sqrt(a * a + b * b), 0);
    return;
  }
  if (!HasArgument(f)) return;
  f.S[f.sp] = std::fabs(f.S[f.sp]);
}

void EvalArcSin(EvalFrame& f) {
  if (f.Complex) {
    // -i ln(i z + sqrt(1 - z^2)), in radians whatever the angle unit.
    Extended a, b, sr, si, lr, li;
    if (!ComplexArgument(f, a, b)) return;
    // wr and wi are the parts of 1 - z^2.
    Extended wr = 1 - (a * a - b * b);
    Extended wi = -(2 * a * b);
    ComplexSqrt(sr, si, wr, wi);
    // Multiplying z by i turns (a, b) into (-b, a), which is added to the root. For z = 1 the root
    // is 0 and the logarithm of i is (0, pi/2).
    ComplexLn(lr, li, sr - b, si + a);
    // Multiplying by -i turns (lr, li) into (li, -lr), so z = 1 gives pi/2.
    SetComplexResult(f, li, -lr);
    return;
  }
  if (!HasArgument(f)) return;
  Extended x = f.S[f.sp];
  // Out-of-range arguments stop here, so the end branches of ArcSinClamped serve exactly 1 and -1.
  // The error is set without ReturnAtOnce.
  if (std::fabs(x) > 1) {
    SetError(11);
    return;
  }
  f.S[f.sp] = ArcSinClamped(x) / RDConv();
}

void EvalArcCos(EvalFrame& f) {
  if (f.Complex) {
    SetError(NotForComplexError, {"ARCCOS is"});
    return;
  }
  if (!HasArgument(f)) return;
  Extended x = f.S[f.sp];
  if (std::fabs(x) > 1) {
    SetError(11);
    return;
  }
  f.S[f.sp] = ArcCosClamped(x) / RDConv();
}

void EvalArcTan(EvalFrame& f) {
  if (f.Complex) {
    SetError(NotForComplexError, {"ARCTAN is"});
    return;
  }
  if (!HasArgument(f)) return;
  f.S[f.sp] = std::atan(f.S[f.sp]) / RDConv();
}

namespace {
// The hyperbolic functions: kind 0 sinh, 1 cosh, 2 tanh.
void Hyperbolic(EvalFrame& f, int kind) {
  if (f.Complex) {
    Extended a, b;
    if (!ComplexArgument(f, a, b)) return;
    // Both parts come from the two real exponentials: sinh(a + bi) is (cos b sinh a, sin b cosh a)
    // and cosh(a + bi) is (cos b cosh a, sin b sinh a). b is taken in radians whatever the angle
    // unit.
    const Extended ep = E(a), em = E(-a);
    const Extended sinhRe = std::cos(b) * (ep - em) / 2, sinhIm = std::sin(b) * (ep + em) / 2;
    const Extended coshRe = std::cos(b) * (ep + em) / 2, coshIm = std::sin(b) * (ep - em) / 2;
    Extended re, im;
    if (kind == 0) {
      re = sinhRe;
      im = sinhIm;
    } else if (kind == 1) {
      re = coshRe;
      im = coshIm;
    } else {
      ComplexDivide(re, im, sinhRe, sinhIm, coshRe, coshIm);
    }
    SetComplexResult(f, re, im);
    return;
  }
  if (!HasArgument(f)) return;
  const Extended x = f.S[f.sp];
  // For x = ln 2 the exponentials are 2 and 0.5, which gives sinh 0.75, cosh 1.25 and tanh 0.6.
  const Extended ep = E(x), em = E(-x);
  if (kind == 0)
    f.S[f.sp] = (ep - em) / 2;
  else if (kind == 1)
    f.S[f.sp] = (ep + em) / 2;
  else
    f.S[f.sp] = (ep - em) / (ep + em);
}
}  // namespace

void EvalSinh(EvalFrame& f) { Hyperbolic(f, 0); }
void EvalCosh(EvalFrame& f) { Hyperbolic(f, 1); }
void EvalTanh(EvalFrame& f) { Hyperbolic(f, 2); }

// ---- code 233 ---------------------------------------------------------------------------------

void EvalNArgFunction(EvalFrame& f) {
  if (f.Complex) {
    SetError(NotForComplexError, {"PRINT, MIN, MAX, and AVERAGE are"});
    return;
  }
  // Moves on before the checks and for each member alike, because the cursor has to follow the
  // calls in code order.
  if (f.NArgFuncRefCursor) f.NArgFuncRefCursor = f.NArgFuncRefCursor->next;
  if (f.sp < 1) {
    SetError(SyntaxError9);
    return;
  }
  const Integer n = RoundIndex(f.S[f.sp]);
  // The sub-code lies below the n arguments, so n may be at most sp - 2 for it to sit in slot 1 or
  // higher.
  if (n < 0 || n > f.sp - 2) {
    SetError(SyntaxError9);
    return;
  }
  const Integer subSlot = f.sp - n - 1;
  const Integer sub = RoundIndex(f.S[subSlot]);
  if (sub == 9) {
    PrintStatement(f, n, subSlot);
  } else if (f.FuncNo > 0 && sub >= 40) {
    if (n != 3) {
      SetError(SyntaxError9);
      return;
    }
    ArrayRangeFunction(f, sub);
  } else {
    ValueListFunction(f, n, sub);
  }
}

// ---- code 234 ---------------------------------------------------------------------------------

void EvalArrayElement(EvalFrame& f) {
  // The top holds the number of indices plus one, as the name is counted too. For two indices slot
  // 1 has the sub-code, slot 2 the name, slots 3 and 4 the indices and slot 5 the count 3, so
  // subSlot is 5 - 3 - 1 = 1.
  const Integer c = f.sp >= 1 ? RoundIndex(f.S[f.sp]) : 0;
  const Integer k = c - 1;
  // An empty stack gives c = 0 and fails here as well, as does a name without an index.
  if (k < 1) {
    SetError(3);
    f.ReturnAtOnce(-999);
    return;
  }
  const Integer subSlot = f.sp - c - 1;
  if (subSlot < 1) {
    SetError(SyntaxError9);
    return;
  }
  std::string index;
  for (Integer j = 0; j < k; ++j) {
    int64_t i;
    // A failed conversion has already set the error, so the handler just leaves.
    if (!TruncToInt64(RoundValue(f.S[subSlot + 2 + j]), i)) return;
    if (j > 0) index += ListSeparator;
    index += std::to_string(i);
  }
  // Builds the element's name as it is stored, with the list separator between indices: A with 2
  // and 3 becomes A[2,3] when that separator is a comma.
  const std::string name = PooledString(RoundIndex(f.S[subSlot + 1])) + "[" + index + "]";
  const Integer sub = RoundIndex(f.S[subSlot]);
  f.sp = subSlot;
  if (f.Complex && !RealResultInComplexMode(f)) return;
  if (sub != 1) return;

  // A block looks the element up among its variables and reports a missing one as error 321. A
  // routine creates the missing local instead.
  if (f.FuncNo <= 0) {
    const Integer v = FindVariable(name);
    BlockRec* b = CurrentBlock;
    if (v <= 0 || !b || v > b->NVars || v >= static_cast<Integer>(b->Variable.size()) ||
        !b->Variable[static_cast<std::size_t>(v)]) {
      SetError(321, {name});
      return;
    }
    f.S[f.sp] = b->Variable[static_cast<std::size_t>(v)]->Value;
    return;
  }

  FunctionRecHndl fn = FunctionOf(f);
  if (!fn) {
    SetError(SyntaxError9);
    return;
  }
  const VariableString key = UpperCaseName(name);
  ParRecHndl p = FindLocal(fn, f.FuncNo, key);
  if (!p) {
    p = new (std::nothrow) ParRec;
    if (!p) {
      SetError(75);
      f.ReturnAtOnce(-999);
      return;
    }
    Integer position = 0;
    // Walks to the link that ends the list, so the same assignment appends to an empty and to a
    // filled list, and counts the position for InitParRec on the way.
    ParRecHndl* link = &fn->FirstParHndl;
    while (*link) {
      link = &(*link)->next;
      ++position;
    }
    InitParRec(*p, f.FuncNo, position, name);
    p->IsStringVar = false;
    p->next = nullptr;
    *link = p;
    // This may push another local out of the slot; FindLocal still reaches that one through the
    // list.
    const Integer slot = FunctionVariableHashSlot(p->UCName.view(), f.FuncNo);
    if (slot > 0 && slot < static_cast<Integer>(fn->NameHashHndl.size()))
      fn->NameHashHndl[static_cast<std::size_t>(slot)] = p;
    // Keep the table by local number in step with the list.
    if (static_cast<Integer>(fn->ParVarArrayHndl.size()) == position) {
      fn->ParVarArrayHndl.push_back(p);
      fn->NParVars = position + 1;
    }
  }
  const Extended v = LocalValue(*p);
  f.S[f.sp] = v;
  // A value that is not set is an error only if another value lies below it; in slot 1 it passes.
  // A pending error is not replaced.
  if (f.sp > 1 && v == ParNotSetValue && ErrorNo <= 0) SetError(37, {p->Name.view()});
  // The equation keeps the first element met this way; later ones do not replace it.
  if (f.Eqn && !f.Eqn->FirstDParHndl) f.Eqn->FirstDParHndl = p;
}

// ---- code 247 ---------------------------------------------------------------------------------

void EvalOneArgFunction(EvalFrame& f) {
  if (f.sp < 2) {
    SetError(SyntaxError9);
    return;
  }
  const Integer sub = RoundIndex(f.S[f.sp - 1]);
  const Extended x = f.S[f.sp];
  if (f.Complex) {
    // Runs before the stack is lowered, so a refused call leaves both stacks as they were.
    if (const char* name = OneArgName(sub)) {
      NotForComplex(f, name);
      return;
    }
  }
  --f.sp;
  // r is the sub-code's slot itself and holds the sub-code until a case writes it. After a failed
  // conversion, for example, the sub-code is still there and the error is set.
  Extended& r = f.S[f.sp];
  switch (sub) {
    case 1: r = RoundValue(x); break;
    case 2: {
      int64_t n;
      // Drops the fraction toward zero: -2.7 gives -2.
      if (TruncToInt64(x, n)) r = static_cast<Extended>(n);
      break;
    }
    case 3:
      if (x < 1) {
        SetError(329, {"Arccosh"});
        r = 1;
        f.ReturnAtOnce(-999);
        return;
      }
      r = std::acosh(x);
      break;
    case 4: r = std::asinh(x); break;
    case 5:
      // The ends are excluded because the function is infinite at 1 and -1.
      if (std::fabs(x) >= 1) {
        SetError(329, {"Arctanh"});
        r = 1;
        f.ReturnAtOnce(-999);
        return;
      }
      r = std::atanh(x);
      break;
    case 6: {
      const Integer n = StringArgumentIndex(x);
      if (!IsPoolIndex(n)) {
        SetError(563);
        f.ReturnAtOnce(-999);
        return;
      }
      std::string s(PooledString(n));
      const std::size_t first = s.find_first_not_of(' ');
      // Cuts blanks at both ends. A text of nothing but blanks becomes empty, which the test below
      // refuses as it does a text that is not a number.
      s = first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(' ') - first + 1);
      Extended value = 0;
      Integer errorPos = 0;
      ParseNumberText(s, value, errorPos);
      if (errorPos != 0 || s.empty()) {
        SetError(562, {s});
        f.ReturnAtOnce(-999);
        return;
      }
      r = value;
      break;
    }
    case 8: r = ErrorFunction(x); break;
    case 9: r = ErrorFunctionComplement(x); break;
    case 10: r = x >= 0 ? 1 : 0; break;
    case 11: r = InternString(LowerCaseText(PooledString(RoundIndex(x)))); break;
    case 12: r = InternString(Cp1252UpperCase(PooledString(RoundIndex(x)))); break;
    case 13: {
      const Integer n = RoundIndex(x);
      // An index outside the pool counts as an empty string.
      r = IsPoolIndex(n) ? static_cast<Extended>(PooledString(n).size()) : 0;
      break;
    }
    case 14:
    case 20: {
      // The index is tested without the string-variable offset, but the argument is handed on with
      // the offset still in it.
      if (!IsPoolIndex(StringArgumentIndex(x))) {
        SetError(581);
        f.ReturnAtOnce(-999);
        return;
      }
      r = LookupTableRowsOrColumns(RoundIndex(x), sub == 20);
      break;
    }
    case 15: r = GammaFunction(x); break;
    case 16:
    case 26: {
      Integer n;
      // FLOOR goes down and CEIL goes up: -2.7 gives -3 and -2. Results beyond the Integer range
      // set the error in TruncToInt32.
      if (TruncToInt32(sub == 16 ? std::floor(x) : std::ceil(x), n)) r = n;
      break;
    }
    case 17: r = x >= 0 ? 1 : -1; break;
    case 18:
    case 19: {
      Integer width = 0, height = 0;
      const Integer n = StringArgumentIndex(x);
      if (DiagramClientSizeHook == nullptr ||
          !DiagramClientSizeHook(IsPoolIndex(n) ? std::string(PooledString(n)) : std::string(), width, height)) {
        FunctionNotAvailable(f, sub == 18 ? "DIAGRAMWIDTH#" : "DIAGRAMHEIGHT#");
        return;
      }
      r = sub == 18 ? width : height;
      break;
    }
    case 21: r = Factorial(x); break;
    case 22: r = InternString(ExtractFileName(PooledString(RoundIndex(x)))); break;
    case 23: r = InternString(UnitsOfVariable(f, RoundIndex(x))); break;
    case 24: r = InternString(TrimText(PooledString(RoundIndex(x)))); break;
    case 25:
      // The range is tested before rounding. On failure the evaluation ends with the value Result
      // already holds, not with -999.
      if (x < 0 || x > 255) {
        SetError(693);
        f.ReturnAtOnce(f.Result);
        return;
      }
      r = InternString(std::string(1, static_cast<char>(static_cast<unsigned char>(RoundIndex(x) & 0xFF))));
      break;
    case 27:
    case 28:
      r = ArraysTableSize(PooledString(RoundIndex(x)), sub == 27);
      break;
    case 29: r = FileRowCount(PooledString(RoundIndex(x))); break;
    case 30: r = InternString(UnitSystemText(PooledString(RoundIndex(x)))); break;
    case 31: r = InternString(FileTimeStampText(PooledString(RoundIndex(x)))); break;
    case 32: r = FileTimeStampPacked(PooledString(RoundIndex(x))); break;
    case 33: r = FileExistsOnPath(PooledString(RoundIndex(x))) ? 1 : 0; break;
    case 34:
    case 35:
      r = InternString(TableTabName(sub == 34 ? TableKindLookup : TableKindParametric, RoundIndex(x)));
      break;
    default: break;  // not a member: the slot keeps the sub-code
  }
}

// ---- code 248 ---------------------------------------------------------------------------------

void EvalUnitSystemTest(EvalFrame& f) {
  // These tests take no argument: the sub-code is alone in the top slot and is replaced by 1 or 0,
  // so sp does not change.
  if (f.sp < 1) {
    SetError(SyntaxError9);
    return;
  }
  const UnitInfoRec& u = ActiveUnitInfo;
  const Boolean si = u.Units == UnitType::SI, eng = u.Units == UnitType::Eng;
  Boolean holds = false;
  switch (RoundIndex(f.S[f.sp])) {
    case 1: holds = si; break;
    case 2: holds = eng; break;
    case 3: holds = u.Specific == SpecificType::Mass; break;
    case 4: holds = u.Specific == SpecificType::Molar; break;
    case 5: holds = u.Trig == TrigType::Degrees; break;
    case 6: holds = u.Trig == TrigType::Radians; break;
    // Codes 7 to 14 hold only if both the unit and the unit system match; kP under SI satisfies 7,
    // and the same setting under Eng satisfies 9.
    case 7: holds = u.PUnits == PUnitType::kP && si; break;
    case 8: holds = u.PUnits == PUnitType::baratm && si; break;
    case 9: holds = u.PUnits == PUnitType::kP && eng; break;
    case 10: holds = u.PUnits == PUnitType::baratm && eng; break;
    case 11: holds = u.TUnits == TUnitType::CF && si; break;
    case 12: holds = u.TUnits == TUnitType::KR && si; break;
    case 13: holds = u.TUnits == TUnitType::CF && eng; break;
    case 14: holds = u.TUnits == TUnitType::KR && eng; break;
    case 15: holds = u.PUnits == PUnitType::Pa; break;
    case 16: holds = u.PUnits == PUnitType::MPa; break;
    case 17: holds = u.EUnits == EnergyType::kJoule; break;
    case 18: holds = u.EUnits == EnergyType::Joule; break;
    default:
      // An unknown code takes the value of the slot below. With sp = 1 that is slot 0, which holds
      // 0.
      f.S[f.sp] = f.At(1);
      if (f.Complex) RealResultInComplexMode(f);
      return;
  }
  f.S[f.sp] = holds ? 1 : 0;
  if (f.Complex) RealResultInComplexMode(f);
}

// ---- code 249 ---------------------------------------------------------------------------------

void EvalTwoArgFunction(EvalFrame& f) {
  if (f.sp < 3) {
    SetError(SyntaxError9);
    return;
  }
  const Integer slot = f.sp - 2;
  const Integer sub = RoundIndex(f.S[slot]);
  const Extended a = f.S[f.sp - 1], b = f.S[f.sp];
  if (f.Complex) {
    if (const char* name = TwoArgName(sub)) {
      NotForComplex(f, name);
      return;
    }
  }
  // Starts as the sub-code, so an unknown member writes back what was in the slot.
  Extended r = f.S[slot];
  switch (sub) {
    case 1: {
      std::string s = PooledString(RoundIndex(a)) + PooledString(RoundIndex(b));
      if (s.size() > 255) s.resize(255);
      r = InternString(s);
      break;
    }
    case 2: {
      const std::string text = PooledString(RoundIndex(a));
      const Integer in = RoundIndex(b);
      if (in <= 0 || in > StringPoolCount()) {
        SetError(302);
        f.ReturnAtOnce(-999);
        return;
      }
      // Looks for the first argument inside the second and counts from 1: "lo" in "hello" gives 4.
      // An empty text gives 0, where find would report a match at the start.
      const std::size_t at = text.empty() ? std::string::npos : PooledString(in).find(text);
      r = at == std::string::npos ? 0 : static_cast<Extended>(at + 1);
      break;
    }
    case 3: {
      f.S[slot] = -999;
      Boolean failed = false;
      r = IntegralValueAt(a, RoundIndex(b), failed);
      if (failed) {
        f.ReturnAtOnce(-999);
        return;
      }
      break;
    }
    case 4: {
      if (b == 0) {
        SetError(4);
        return;
      }
      int64_t q;
      // The quotient is cut toward zero, so the remainder takes the sign of a: -7 and 3 give q =
      // -2 and -1.
      if (!TruncToInt64(a / b, q)) return;
      Extended rem = a - static_cast<Extended>(q) * b;
      // Rounding in a / b can leave the quotient just below a whole number, and then the remainder
      // is almost b. Such a remainder counts as 0.
      if (std::fabs(rem) >= 0.9999999999999999990L * std::fabs(b)) rem = 0;
      r = rem;
      break;
    }
    // The variable number is the second argument; the first one is not used.
    case 5: r = UncertaintyOf(b); break;
    case 6:
      if (!IsPoolIndex(StringArgumentIndex(a))) {
        SetError(581);
        f.ReturnAtOnce(-999);
        return;
      }
      // The last argument is true only in a routine whose statement begins with LOOKUPCOLNAME$,
      // which is the assignment of a new column name.
      r = LookupColumnNameIndex(RoundIndex(a), RoundIndex(b), f.FuncNo > 0 && RenamesLookupColumn(f));
      if (ErrorNo == 581) {
        f.ReturnAtOnce(-999);
        return;
      }
      break;
    case 7: r = ChiSquareProbability(a, b); break;
    case 8: r = StringOfNumber(a, b); break;
    case 11: r = BesselJOfRealOrder(a, b); break;
    case 12: r = BesselYOfRealOrder(a, b); break;
    case 13: r = BesselIOfRealOrder(a, b); break;
    case 14: r = BesselKOfRealOrder(a, b); break;
    default: break;  // not a member: the slot keeps the sub-code
  }
  f.sp = slot;
  f.S[slot] = r;
}

// ---- code 250 ---------------------------------------------------------------------------------

void EvalThreeArgFunction(EvalFrame& f) {
  if (f.sp < 4) {
    SetError(SyntaxError9);
    return;
  }
  const Integer slot = f.sp - 3;
  const Integer sub = RoundIndex(f.S[slot]);
  const Extended a = f.S[f.sp - 2], b = f.S[f.sp - 1], c = f.S[f.sp];
  if (f.Complex) {
    if (sub == 3 || sub == 4 || sub == 5) {
      NotForComplex(f, sub == 3 ? "RANDOM" : sub == 4 ? "RGB" : "RANDG");
      return;
    }
    // A temperature in complex mode is accepted when its imaginary part is zero.
    if (sub == 2 && f.ImagAt(0) != 0) {
      NotForComplex(f, "ConvertTemp");
      return;
    }
  }
  Extended r = f.S[slot];
  switch (sub) {
    case 1: {
      const std::string s = PooledString(RoundIndex(a));
      Integer start = RoundIndex(b);
      const Integer count = RoundIndex(c);
      // A start below 1 counts as 1, and a count beyond the end is cut: "hello" from 4 for 10
      // gives "lo". A start after the end or a count of 0 gives an empty string.
      if (start < 1) start = 1;
      std::string part;
      if (count > 0 && start <= static_cast<Integer>(s.size()))
        part = s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
      r = InternString(part);
      break;
    }
    case 2: r = ConvertTemperature(RoundIndex(a), RoundIndex(b), c); break;
    case 3:
    case 5:
      // Any c other than 0 and 99999 restarts the generator, so equal seeds repeat the same
      // numbers.
      if (c != 0 && c != 99999) RandomSeed = SeedOf(c);
      // A routine with a nonzero c gets a fresh number on each call. Otherwise the number is
      // remembered for the equation, unless there is no equation to key it by.
      if ((f.FuncNo > 0 && c != 0) || !f.Eqn)
        r = sub == 3 ? a + RandomUniform() * (b - a) : RandomNormal(a, b);
      else
        r = RememberedRandomValue(*f.Eqn, sub == 3 ? 0 : 1, a, b);
      break;
    // Packs the components into one number with the first in the lowest byte: 255, 128 and 0 give
    // 255 + 32768 = 33023.
    case 4: r = RgbComponent(a) + 256 * RgbComponent(b) + 65536 * RgbComponent(c); break;
    default: break;  // not a member: the slot keeps the sub-code
  }
  f.sp = slot;
  f.S[slot] = r;
  // Only sp was lowered above, so the imaginary stack is brought down to the same depth here.
  if (f.Complex && (sub == 1 || sub == 2)) RealResultInComplexMode(f);
}

// ---- dispatch ---------------------------------------------------------------------------------

EvalCodeHandler EvalFunctionHandler(Integer code) {
  switch (code) {
    case 225: return EvalExp;
    case 226: return EvalLog10;
    case 227: return EvalLn;
    case 228: return EvalSin;
    case 229: return EvalCos;
    case 230: return EvalTan;
    case 231: return EvalSqrt;
    case 232: return EvalAbs;
    case 233: return EvalNArgFunction;
    case 234: return EvalArrayElement;
    case 235: return EvalArcSin;
    case 236: return EvalArcCos;
    case 237: return EvalArcTan;
    case 238: return EvalSinh;
    case 239: return EvalCosh;
    case 240: return EvalTanh;
    case 247: return EvalOneArgFunction;
    case 248: return EvalUnitSystemTest;
    case 249: return EvalTwoArgFunction;
    case 250: return EvalThreeArgFunction;
    default: return nullptr;
  }
}

Boolean EvalFunctionCode(EvalFrame& f, Integer code) {
  EvalCodeHandler h = EvalFunctionHandler(code);
  // false leaves the frame untouched. true says only that a handler ran; its failure shows in
  // ErrorNo and ReturnNow.
  if (!h) return false;
  h(f);
  return true;
}

namespace {
// Exists for the effect of its initialiser, which registers the list's clearing at program start.
// Without it a new document with the same equation text would get the numbers of the previous one.
[[maybe_unused]] const bool RandomValuesResetRegistered =
    (RegisterDocumentResetHook(DocumentResetStep::RandomValues, ClearRandomValueList), true);
}  // namespace
