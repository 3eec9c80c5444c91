/*
 * Translates the numeric codes of functions, properties and indicators into the names shown in
 * formatted equations. Most families are tables read through Pick, where the position of a name is
 * its sub-code, so an entry may not be moved or dropped without shifting those behind it. Unknown
 * codes give an empty name, or 0 for a letter. The views refer to string literals and stay valid
 * for the whole run.
 */
#include "reports/formatted/FormattedNames.h"

#include <array>

namespace formatted {

namespace {

// Index 0 is sub-code 1.
template <std::size_t N>
std::string_view Pick(const std::array<std::string_view, N>& names, Integer subCode) {
  // Sub-code 1 reads index 0 and sub-code N the last entry; 0, negative and larger values give an
  // empty name.
  if (subCode < 1 || subCode > static_cast<Integer>(N)) return {};
  return names[static_cast<std::size_t>(subCode - 1)];
}

constexpr std::array<std::string_view, 8> kBessel = {"I_0", "I_1", "J_0", "J_1", "K_0", "K_1", "Y_0", "Y_1"};
constexpr std::array<std::string_view, 8> kComplex = {"real",     "imag",     "magnitude", "angle",
                                                      "angleDeg", "angleRad", "conj",      "cis"};
// Sub-code 7 is not produced; its empty name makes it an unknown member.
constexpr std::array<std::string_view, 35> kOneArg = {
    "Round",          "Trunc",          "arccosh",        "arcsinh",       "arctanh",     "StringVal",
    "",               "Erf",            "Erfc",           "Step",          "lowercase$",  "UPPERCASE$",
    "StringLen",      "NLookupRows",    "GAMMA",          "FLOOR",         "SIGN",        "DIAGRAMWIDTH#",
    "DIAGRAMHEIGHT#", "NLookupColumns", "Factorial",      "ShortFileName$", "UnitsOf$",   "TRIM$",
    "CHR$",           "Ceil",           "NArrayColumns",  "NArrayRows",    "NFileRows",   "UnitSystem$",
    "TimeStamp$",     "TimeStamp",      "FileExists",     "LookupTabName$", "TableTabName$"};
// The empty names at 9 and 10 hold their places, so that "J" remains sub-code 11.
constexpr std::array<std::string_view, 14> kTwoArg = {
    "CONCAT$", "STRINGPOS", "INTEGRALVALUE", "MOD", "UncertaintyOf", "LOOKUPCOLNAME$", "CHI_SQUARE",
    "STRING$", "",          "",              "J",   "Y",             "I",              "K"};
constexpr std::array<std::string_view, 5> kThreeArg = {"COPY$", "ConvertTemp", "RANDOM", "RGB", "RANDG"};

// "Cp" stands at both 1 and 8, so a name from this table does not lead back to a single sub-code.
constexpr std::array<std::string_view, 13> kCp216 = {
    "Cp", "Visc", "k", "Pr", "SoundSpeed", "SurfaceTension", "b", "Cp", "Cv", "Fugacity", "Phase$", "Z", "k_s"};
constexpr std::array<std::string_view, 11> kSolid223 = {
    "FreezingPt",    "ElectricalResistivity", "a",           "TotalThermalExp", "YoungsModulus",
    "PoissonsRatio", "UltimateStress",        "YieldStress", "epsilon",         "Enthalpy_vaporization",
    "MolarMass_soln"};
constexpr std::array<std::string_view, 13> kSubstance = {
    "MolarMass", "T_Crit", "P_Crit", "v_Crit", "isIdealGas", "AcentricFactor", "T_triple",
    "Dipole",    "Enthalpy_fusion", "ek_LJ", "sigma_LJ", "FluidType$", "NormalBoilingPt"};
constexpr std::array<std::string_view, 6> kInterpolate = {"Interpolate1",   "Interpolate2",   "Interpolate",
                                                          "Differentiate1", "Differentiate2", "Differentiate"};
// The order is not regular: the parametric minimum and maximum are 7 and 8, the lookup ones 9 and
// 10.
constexpr std::array<std::string_view, 10> kStatistic = {
    "SumParametric",    "AvgParametric",  "SumLookup",     "AvgLookup",     "StdDevParametric",
    "StdDevLookup",     "MinParametric",  "MaxParametric", "MinLookup",     "MaxLookup"};

}  // namespace

std::string_view PlainFunctionName(Integer code) {
  static constexpr std::array<std::string_view, 6> low = {"exp", "log", "ln", "sin", "cos", "tan"};
  static constexpr std::array<std::string_view, 6> high = {"arcsin", "arccos", "arctan", "sinh", "cosh", "tanh"};
  // The two runs of codes are not adjacent: 227 gives "ln" and 237 gives "arctan", while 231 to
  // 234 give no name here.
  if (code >= 225 && code <= 230) return low[static_cast<std::size_t>(code - 225)];
  if (code >= 235 && code <= 240) return high[static_cast<std::size_t>(code - 235)];
  return {};
}

// The code chooses the family and the sub-code its member: 202 with 5 gives "angleDeg". A family
// unknown here and an unknown member both come back empty, so the caller cannot tell them apart.
std::string_view FamilyFunctionName(Integer code, Integer subCode) {
  switch (code) {
    case 200: return Pick(kBessel, subCode);
    case 202: return Pick(kComplex, subCode);
    case 247: return Pick(kOneArg, subCode);
    case 249: return Pick(kTwoArg, subCode);
    case 250: return Pick(kThreeArg, subCode);
    case 233:
      // The sub-codes jump from 5 to 9, hence a switch in place of a table.
      switch (subCode) {
        case 1: return "Min";
        case 2: return "Max";
        case 3: return "Average";
        case 4: return "Sum";
        case 5: return "Product";  // PRODUCT over an array range
        case 9: return "Print";
        default: return {};
      }
    default: return {};
  }
}

// These are the four codes for which PropertyFunctionName looks at subCode; the two functions must
// be changed together.
Boolean PropertyFunctionHasSubCode(Integer code) { return code == 214 || code == 216 || code == 218 || code == 223; }

// For codes without a sub-code the second argument is ignored. For 214 and 218 a sub-code other
// than 1 or 2 gives an empty name.
std::string_view PropertyFunctionName(Integer code, Integer subCode) {
  switch (code) {
    case 209: return "T";
    case 210: return "P";
    case 211: return "h";
    case 212: return "u";
    case 213: return "s";
    case 214: return subCode == 1 ? "v" : subCode == 2 ? "r" : "";
    case 215: return "x";
    case 216: return Pick(kCp216, subCode);
    case 218: return subCode == 1 ? "T_sat" : subCode == 2 ? "P_sat" : "";
    case 219: return "WB";
    case 220: return "DP";
    case 221: return "w";
    case 222: return "RH";
    case 223: return Pick(kSolid223, subCode);
    default: return {};
  }
}

// Takes the names exactly as PropertyFunctionName returns them, for example "r" for 214 with
// sub-code 2 or "b" for 216 with 7. The comparison is case-sensitive, and other single letters
// such as "k" or "x" are not Greek.
Boolean PropertyNameIsGreek(std::string_view name) {
  return name == "r" || name == "w" || name == "b" || name == "a" || name == "epsilon";
}

std::string_view SubstancePropertyName(Integer subCode) { return Pick(kSubstance, subCode); }

char IndependentVariableLetter(Integer code) {
  // The positions are the compiler's indicator codes (K is 9, the second V
  // never occurs); the case is the one the user reads in property calls.
  static constexpr std::string_view letters = "TPhusvxCKVBDwR";
  // 102 lies beyond the string and must be tested before the range check would reject it. It gives
  // the same "C" as code 8.
  if (code == 102) return 'C';
  if (code < 1 || code > static_cast<Integer>(letters.size())) return 0;
  // Code 1 is the first letter, so 12 gives "D" and 14, the last, "R".
  return letters[static_cast<std::size_t>(code - 1)];
}

std::string_view InterpolateName(Integer subCode) { return Pick(kInterpolate, subCode); }

std::string_view TableStatisticName(Integer subCode) {
  // 101 lies outside the table, so it is handled before Pick, which would return an empty name.
  if (subCode == 101) return "Probability";
  return Pick(kStatistic, subCode);
}

}  // namespace formatted
