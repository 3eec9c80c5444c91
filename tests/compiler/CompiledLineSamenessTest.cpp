// Pinned outcomes of compiling lines: the cleaned text, the error, the code,
// every constant to the last bit with its units, the strings, the variables
// with the case they keep, the warnings and the position corrections. The
// pinned fingerprints were taken before the line cleaning, the checks, the
// name look-ups and the number reading were made faster; they must not move.
// A mismatch prints the whole outcome.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "compiler/ConstantTableEnvironment.h"
#include "compiler/LineCompiler.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/VariableLookup.h"
#include "support/CompilerFixture.h"
#include "support/TranslatorText.h"

namespace {

class SamenessEnvironment : public ConstantTableEnvironment {
 public:
  SamenessEnvironment() : ConstantTableEnvironment({{"G#", 9.81L, "m/s^2"}}) {}
};

std::string Hex(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02x", c);
      out += b;
    }
  }
  return out;
}

std::uint64_t Fingerprint(const std::string& s) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

// Everything the compile of the lines left behind, as text.
std::string Outcome(const std::vector<std::string>& texts, const std::vector<Integer>& errors,
                    const SamenessEnvironment& env) {
  std::string o;
  for (std::size_t k = 0; k < texts.size(); ++k) o += "text " + Hex(texts[k]) + " error " + std::to_string(errors[k]) + "\n";
  o += "start " + std::to_string(StatementStart) + " correction " + std::to_string(PositionCorrection) + "\n";
  for (EquationRecHndl e = CurrentBlock->FirstEqnHndl; e != nullptr; e = e->NextEqn) {
    o += "eqn " + Hex(e->PEqn) + " skip " + std::to_string(e->Skip) + " code";
    for (Integer i = 0; i < e->NPols && i < static_cast<Integer>(e->PolArray.size()); ++i)
      o += " " + std::to_string(e->PolArray[i]);
    o += " constants";
    for (Integer i = 0; i < e->NCons && i < static_cast<Integer>(e->ConArray.size()); ++i) {
      o += " " + Bits(e->ConArray[i]);
      if (i < static_cast<Integer>(e->ConUnitsArray.size()) && e->ConUnitsArray[i] > 0)
        o += "[" + Hex(PooledString(e->ConUnitsArray[i])) + "]";
    }
    o += " strings";
    for (Integer i = 0; i < e->NStrs && i < static_cast<Integer>(e->StrArray.size()); ++i)
      o += " '" + Hex(PooledString(e->StrArray[i])) + "'";
    o += "\n";
  }
  for (Integer v = 1; v <= CurrentBlock->NVars; ++v) {
    const VariableRec* var = CurrentBlock->Variable[static_cast<std::size_t>(v)];
    if (var == nullptr) continue;
    o += "var " + Hex(std::string(var->Name.view())) + " " + Hex(std::string(var->UCName.view())) + " in use " +
         std::to_string(var->InUse) + " value " + Bits(var->Value) + " units " + Hex(var->Units) + "\n";
  }
  o += "refs " + std::to_string(CurrentBlock->NVarRefNo) + " eqns " + std::to_string(CurrentBlock->NEqns) +
       " warnings " + std::to_string(env.Warnings.size()) + "\n";
  return o;
}

struct SamenessCase {
  char mark;
  bool complex;
  std::vector<std::string> lines;
  std::uint64_t pinned;
};

class CompiledLineSamenessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCompilerModel();
    SetCompileEnvironment(&env_);
    keptFormat_ = ActiveFormatInfo;
    CompilePassNo = 2;
    TableRunNo = 0;
  }
  void TearDown() override {
    ActiveFormatInfo = keptFormat_;
    SetCompileEnvironment(nullptr);
    SetDecimalSeparator('.');
    EndCompilerModel();
  }

  std::string Compile(const SamenessCase& c) {
    EndCompilerModel();
    StartCompilerModel();
    SetDecimalSeparator(c.mark);
    CurrentEqnHndl = nullptr;
    env_.Warnings.clear();
    MainBlock->doComplex = c.complex;
    StatementStart = 100;
    PositionCorrection = 0;
    std::vector<std::string> texts;
    std::vector<Integer> errors;
    Integer lineNo = 1;
    for (const std::string& line : c.lines) {
      ClearErrorState();
      std::string text = line;
      CompileLine(text, 1, 0, lineNo++);
      texts.push_back(text);
      errors.push_back(ErrorNo);
    }
    return Outcome(texts, errors, env_);
  }

  SamenessEnvironment env_;
  FormatInfoRec keptFormat_;
};

std::vector<std::string> FinLines(int n) {
  std::vector<std::string> lines;
  auto t = [](int i) { return "T" + std::to_string(i); };
  for (int i = 1; i <= n; ++i) {
    const std::string left = i == 1 ? std::string("400") : t(i - 1);
    const std::string right = i == n ? t(n - 1) : t(i + 1);
    lines.push_back(left + " - 2*" + t(i) + " + " + right + " = 0.0004*(" + t(i) + " - 300) + 1E-12*(" + t(i) +
                    "^4 - 300^4)");
  }
  return lines;
}

TEST_F(CompiledLineSamenessTest, CompiledLinesKeepTheirCodeConstantsAndNames) {
  const SamenessCase cases[] = {
      {'.', false, FinLines(12), 14518085672114786128ULL},
      {'.', false, {"x1 = x2 + 1", "X2 = 2*x3", "x3 = 4", "  Velocity_1 = 3 [m/s] + x1  {c}"}, 7282992822653860151ULL},
      {'.', false, {"y = -x + +3", "z = y--2", "w = z+-2 - -(y)", "v = (-w)*(+2)^-1", "u=v**2"}, 16328997353253929193ULL},
      {'.', false, {"a = 0.1 + 1E-4999 + 1e4932 + 123456789012345", "b = 1234567890123456789 + 1234567890123456789012345",
                    "c = .5 + 2. + 2.E3 + 7e-28", "d = 1.2E4932"}, 15716126128605251384ULL},
      {',', false, {"a = 1,5 + 0,1*2", "b = max(a; 1,5E-3; ,5)", "c = 2, + 1,2345678901234567890123E10"}, 134633833922414156ULL},
      {'.', false, {"s$ = 'a  b' ", "t$ = 'it''s' || s$", "u$ = ''", "x = 'q'"}, 11517013838887457919ULL},
      {'.', false, {"x = y[ i  + 1 ]", "y[1] = 2", "z[1,2] = y[1] + 3", "i = 0"}, 3879887917608953357ULL},
      {'.', false, {"x = convert(kJ, kg m) * CONVERT(W, J / s)", "y = MYCONVERT(a b)", "q = a b"}, 10765702660660581206ULL},
      {'.', false, {"x = (2+3)[m]", "y = (x)[m] + (x+1)[s]", "z = 5[m]x", "w = 3 [kJ/kg-K]"}, 1591148956161323576ULL},
      {'.', false, {"x = sin(y) + exp(2) - ln(3) + abs(-y)", "y = G# * 2", "f = pi + tablerun#", "g = sum(j, j=1,3)"}, 6051784380856777914ULL},
      {'.', false, {"x = (y", "x = y)", "x == y", "x = y = z", "x = ", "= y", "x = 2 3", "x = y * / z", "IF a b",
                    "x = f(a,,b)", "x = ()", "x = y[", "x = \xC1", "g1.hide", "G[2].show"}, 11054171537529515604ULL},
      {'.', true, {"z = 3 <30", "w = z_r + z_i*j", "v = 2 + 3*j", "u = 45deg + 1rad"}, 15692118153681079073ULL},
      // Folded signs before the equal sign move it.
      {'.', false, {"a**2 = b", "p+-q = 1", "r--s = 2", "t -+ u ++ v = 3", "(w)**2 = -(p)"}, 5713912046984103466ULL},
      {'.', false, {"x=1:30 + 12:30:15", "y = 1e5e3", "z = 1..2", "w = 1.2.3"}, 1971696814417088874ULL},
  };
  for (const SamenessCase& c : cases) {
    const std::string got = Compile(c);
    EXPECT_EQ(Fingerprint(got), c.pinned) << "first line: " << c.lines.front() << "\n" << got;
  }
}

}  // namespace
