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
#include <initializer_list>
#include <iterator>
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

// The table holds only G#, so names such as G# in the pinned lines resolve from values fixed here.
// A changed value or unit moves the pins of the lines that use it.
class SamenessEnvironment : public ConstantTableEnvironment {
 public:
  SamenessEnvironment() : ConstantTableEnvironment({{"G#", 9.81L, "m/s^2"}}) {}
};

// Keeps printable ASCII and writes any other byte as a two-digit hex escape. The backslash is
// escaped too, so a real backslash can't be mistaken for the start of an escape. The loop variable
// must be unsigned: where char is signed, the byte C1 would reach snprintf as a negative int and
// print as ffffffc1, cut off by the buffer.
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

// Xors each byte in before multiplying, so the order of the bytes counts as well as their values.
// The product wraps modulo 2^64, which is well defined for unsigned types. Empty text returns the
// start value. Changing either constant moves every pin.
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
  // Both vectors are indexed by k, so the caller must supply one error number for each text.
  for (std::size_t k = 0; k < texts.size(); ++k) o += "text " + Hex(texts[k]) + " error " + std::to_string(errors[k]) + "\n";
  o += "start " + std::to_string(StatementStart) + " correction " + std::to_string(PositionCorrection) + "\n";
  for (EquationRecHndl e = CurrentBlock->FirstEqnHndl; e != nullptr; e = e->NextEqn) {
    o += "eqn " + Hex(e->PEqn) + " skip " + std::to_string(e->Skip) + " code";
    // The loop stops at the smaller of the equation's count and the array's real size, so a count
    // left larger than the array can't cause a read past its end. The constants and strings below
    // are bounded the same way.
    for (Integer i = 0; i < e->NPols && i < static_cast<Integer>(e->PolArray.size()); ++i)
      o += " " + std::to_string(e->PolArray[i]);
    o += " constants";
    for (Integer i = 0; i < e->NCons && i < static_cast<Integer>(e->ConArray.size()); ++i) {
      o += " " + Bits(e->ConArray[i]);
      // A units index of zero or less means no pooled string is looked up, and the constant is
      // printed without brackets.
      if (i < static_cast<Integer>(e->ConUnitsArray.size()) && e->ConUnitsArray[i] > 0)
        o += "[" + Hex(PooledString(e->ConUnitsArray[i])) + "]";
    }
    o += " strings";
    for (Integer i = 0; i < e->NStrs && i < static_cast<Integer>(e->StrArray.size()); ++i)
      o += " '" + Hex(PooledString(e->StrArray[i])) + "'";
    o += "\n";
  }
  // Variables are numbered from 1 to NVars inclusive, and empty slots are skipped without changing
  // the count.
  for (Integer v = 1; v <= CurrentBlock->NVars; ++v) {
    const VariableRec* var = CurrentBlock->Variable[static_cast<std::size_t>(v)];
    if (var == nullptr) continue;
    // Prints both the name as kept and its key, so a change in which spelling survives shows up
    // even when the look-up still finds the same variable.
    o += "var " + Hex(std::string(var->Name.view())) + " " + Hex(std::string(var->Key().view())) + " in use " +
         std::to_string(var->InUse) + " value " + Bits(var->Value) + " units " + Hex(var->Units) + "\n";
  }
  // Only the number of warnings goes in here; their texts are added by Compile when messages are
  // wanted.
  o += "refs " + std::to_string(CurrentBlock->NVarRefNo) + " eqns " + std::to_string(CurrentBlock->NEqns) +
       " warnings " + std::to_string(env.Warnings.size()) + "\n";
  return o;
}

// One model's worth of input. The lines are compiled in order into the same model, so each may
// depend on those before it. Compile never reads pinned; the random test leaves it at 0 and
// compares by group instead.
struct SamenessCase {
  char mark;
  bool complex;
  std::vector<std::string> lines;
  std::uint64_t pinned;
};

class CompiledLineSamenessTest : public ::testing::Test {
 protected:
  // Pass and table run are set to fixed numbers so that the outcome doesn't depend on what an
  // earlier test left in these globals. The format is copied here and put back in TearDown.
  void SetUp() override {
    StartCompilerModel();
    SetCompileEnvironment(&env_);
    keptFormat_ = ActiveFormatInfo;
    CompilePassNo = 2;
    TableRunNo = 0;
  }
  void TearDown() override {
    ActiveFormatInfo = keptFormat_;
    // Unhooks the environment while env_ still exists; the global pointer would otherwise outlive
    // the fixture.
    SetCompileEnvironment(nullptr);
    SetDecimalSeparator('.');
    EndCompilerModel();
  }

  // With messages, the error's arguments, text and help topic of each line
  // and the warnings' texts are part of the outcome.
  std::string Compile(const SamenessCase& c, bool messages = false) {
    // Replaces the model begun by SetUp or by the previous call, so no variable or equation
    // carries over between cases. The separator and complex mode are set after the restart, on the
    // new model.
    EndCompilerModel();
    StartCompilerModel();
    SetDecimalSeparator(c.mark);
    CurrentEqnHndl = nullptr;
    env_.Warnings.clear();
    MainBlock->doComplex = c.complex;
    // Set once before the loop and not for each line, so the start and correction printed by
    // Outcome are those standing after the last line.
    StatementStart = 100;
    PositionCorrection = 0;
    std::vector<std::string> texts;
    std::vector<Integer> errors;
    Integer lineNo = 1;
    for (const std::string& line : c.lines) {
      // Without this, an error from one line would be recorded again for the next line that
      // compiles cleanly.
      ClearErrorState();
      // CompileLine gets a copy because it may rewrite its argument; the rewritten text is what
      // gets recorded, while the case's own lines stay as written for the failure message.
      std::string text = line;
      CompileLine(text, 1, 0, lineNo++);
      texts.push_back(text);
      errors.push_back(ErrorNo);
      if (messages && ErrorNo != 0) {
        // Error arguments are numbered from 1. They are appended to the recorded text, so Outcome
        // escapes them along with it.
        for (int k = 1; k <= MaxErrorArgs; ++k) texts.back() += "|" + std::string(ErrorArgs[k].view());
        texts.back() += "|" + std::string(ErrorText.view()) + "|" + std::to_string(ErrorHelpContext);
      }
    }
    std::string outcome = Outcome(texts, errors, env_);
    if (messages)
      for (const auto& w : env_.Warnings) outcome += "warning " + Hex(std::string(w)) + "\n";
    return outcome;
  }

  SamenessEnvironment env_;
  FormatInfoRec keptFormat_;
};

// Builds a chain of n equations in T1 to Tn, each linked to its neighbours. The first takes 400 as
// its left neighbour; the last uses T(n-1) on both sides. For n = 12 the first begins "400 - 2*T1
// + T2" and the last "T11 - 2*T12 + T11". With n = 1 the right neighbour would be T0, a name
// outside the chain.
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
  // Each pin covers a whole entry, so adding, removing or reordering a line inside one moves it.
  // With the comma as decimal mark, arguments are separated by semicolons, as in max(a; 1,5E-3;
  // ,5).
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


// Lines made by chance from the pieces the compiler treats apart: names in
// any case, with subscripts and blanks in them, too long or marked as
// strings, constants or parts; numbers in every spelling; signs that fold or
// collide; units, quotes, calls, CONVERT, comments, labels, stray marks and
// blanks. About one line in four is then damaged by a character put in,
// taken out or changed. Two draws never meet in one expression: the order
// in which a call's operands are evaluated is each compiler's own, and the
// pinned lines were drawn last operand first.
class RandomLines {
 public:
  // The same seed and the same sequence of calls give the same lines; nothing else feeds the
  // generator.
  explicit RandomLines(std::uint64_t seed) : state_(seed) {}

  std::string Line(char mark) {
    mark_ = mark;
    std::string line;
    // Most lines are well formed; the rest try the corners.
    wild_ = Below(10) < 3;
    // A tame line takes 40, which matches none of the shape tests below. A wild line draws 0 to
    // 39, so each of the five special shapes comes up once in forty and the rest look ordinary.
    const unsigned shape = wild_ ? Below(40) : 40;
    if (shape == 0) line += std::to_string(Below(40)) + ":";
    if (shape == 1) line += Pick({"IF ", "if ", "g1.hide", "G[2].show", "CALL ", "Duplicate "});
    if (shape == 2) line += Blanks(3);
    line += Expression(0);
    // Shape 3 leaves out the equal sign and the right side altogether.
    if (shape != 3) {
      line += Blanks(1);
      line += wild_ ? Pick({"=", "=", "=", ":=", "==", "=-", "=+"}) : "=";
      line += Blanks(1);
      line += Expression(0);
    }
    if (shape == 4) line += Pick({" = y", "=", "+", " {c}", "  ", " \"note\""});
    if (Below(12) == 0) line += Pick({" {comment}", "  ", "\t", " // note", "\r"});
    // One wild line in three is damaged, about one in ten of all lines. The test of wild_ comes
    // first, so a tame line makes no draw here.
    if (wild_ && Below(3) == 0) Damage(line);
    return line;
  }

 private:
  // A linear congruential step that wraps modulo 2^64, returning 0 to n-1; n must not be 0. The
  // shift discards the low bits, which repeat with short periods in such a generator. Every call
  // advances the state, so adding, dropping or moving a single draw anywhere changes all lines
  // that follow.
  unsigned Below(unsigned n) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>((state_ >> 33) % n);
  }
  // Takes one draw from a non-empty list. Repeating an item raises its odds: "=" fills three of
  // the seven places in the wild list of equal signs.
  const char* Pick(std::initializer_list<const char*> items) { return items.begin()[Below(static_cast<unsigned>(items.size()))]; }
  // Draws above the limit count as no blanks, which keeps blanks rare. Blanks(1) draws 0 to 3 and
  // gives a blank only for 1, one time in four; Blanks(3) gives none in seven cases of ten.
  std::string Blanks(unsigned most) {
    const unsigned n = Below(most * 3 + 1);
    return n > most ? std::string() : std::string(n, ' ');
  }

  std::string Name() {
    // This draw is made even when a later kind replaces the name, so the replacement doesn't save
    // a draw.
    std::string name = Pick({"x", "X", "y", "Y1", "t", "T", "velocity_1", "Velocity_1", "z_r", "Z_I", "s$", "S$", "a",
                             "b", "c", "e", "E", "pi", "PI", "G#", "g#", "tablerun#", "q", "AbC_dEf", "i", "j", "w2"});
    const unsigned kind = Below(14);
    if (kind == 0) name = "n" + std::to_string(Below(30000));
    if (kind == 1 && wild_) name = "abcdefghij_klmnopqrst_uvwxyz_0123456789";
    if (kind == 2) name = std::string(30, 'k');
    if (kind >= 3 && kind <= 6) {
      const std::string subscript = Subscript();
      name = Pick({"T", "t", "A", "b", "Xx"}) + subscript;
    }
    if (kind == 7 && wild_) name += Pick({"_r", "_i", "$", "#", "..", "_"});
    return name;
  }

  std::string Subscript() {
    std::string s = "[";
    // Three times in four the inner choice is Below(1), which is 0 and gives one subscript;
    // otherwise there are one to three.
    const unsigned n = 1 + Below(Below(4) == 0 ? 3 : 1);
    for (unsigned k = 0; k < n; ++k) {
      if (k > 0) s += wild_ ? Pick({",", ", ", " ,", ";"}) : mark_ == ',' ? ";" : ",";
      s += Blanks(1);
      const unsigned kind = Below(wild_ ? 9 : 5);
      if (kind <= 3) s += std::to_string(Below(kind == 0 ? 20000 : 12));
      if (kind == 4) s += Pick({"i", "I", "j+1", "i - 1", "N", "2*i", "k"});
      if (kind == 5) s += Pick({"1..3", "i..j", "1 .. 2"});
      if (kind == 6) s += Pick({"", " ", "a b", "x[1]", "t[ 2 ]"});
      if (kind == 7) s += "-" + std::to_string(Below(5));
      if (kind == 8) s += Number();
      s += Blanks(1);
    }
    // One subscript in thirty stays open, even in a line that isn't wild.
    if (Below(30) != 0) s += "]";
    return s;
  }

  std::string Number() {
    std::string token;
    const unsigned digits = Below(Below(6) == 0 ? 24 : 6);
    // The point lies in 0 to digits + 2. With three digits, 0 puts the mark in front, 1 and 2
    // inside, 3 at the end, and 4 or 5 leave a whole number.
    const unsigned point = Below(digits + 3);
    const char mark = wild_ && Below(8) == 0 ? (mark_ == '.' ? ',' : '.') : mark_;
    for (unsigned k = 0; k < digits; ++k) {
      if (k == point) token += mark;
      // A third of the draws force a zero and the others can still give one, so about four digits
      // in ten are zeros, which favours leading and trailing zeros.
      token += Below(3) == 0 ? '0' : static_cast<char>('0' + Below(10));
    }
    if (point == digits) token += mark;
    // With no digits the token is empty or a bare mark; a number below 100 takes its place, so a
    // number always has a digit.
    if (token.empty() || token == "." || token == ",") token = std::to_string(Below(100));
    if (Below(4) == 0) {
      token += Below(2) == 0 ? 'E' : 'e';
      const unsigned sign = Below(3);
      if (sign == 1) token += '+';
      if (sign == 2) token += '-';
      // A wild exponent may have no digits at all or up to five, enough to pass the range of the
      // number type. A tame one has one to three.
      const unsigned expDigits = wild_ ? Below(6) : 1 + Below(3);
      for (unsigned k = 0; k < expDigits; ++k) token += static_cast<char>('0' + Below(10));
    }
    if (wild_ && Below(25) == 0) token += Pick({":30", ":30:15", "e5e3", ".2.3", "deg", "rad", "j"});
    return token;
  }

  std::string Units() {
    const std::string unit = Pick({"m", "m/s", "kJ/kg-K", "m^2", "s", "", "W", "kg m", "1/s", "C"});
    return Blanks(1) + "[" + unit + "]";
  }

  std::string Operand(int depth, bool first) {
    std::string s;
    // The value 10 means no sign. In a tame line only the first operand of an expression can carry
    // one, since later operands would put it right behind an operator.
    const unsigned sign = wild_ || first ? Below(10) : 10;
    if (sign == 0) s += "-";
    if (sign == 1) s += "+";
    if (sign == 2) s += "--";
    // Below depth 3 only names and numbers are left, which ends the recursion between Operand and
    // Expression. Kinds 9 to 11, the quotes, conversions and oddities, need a wild line.
    const unsigned kind = depth > 3 ? Below(2) : Below(wild_ ? 12 : 9);
    if (kind == 0 || kind == 2 || kind == 3) {
      s += Name();
    } else if (kind == 1 || kind == 4) {
      s += Number();
      if (Below(8) == 0) s += Units();
    } else if (kind == 5 || kind == 6) {
      const std::string after = Blanks(1);
      const std::string inner = Expression(depth + 1);
      s += "(" + Blanks(1) + inner + after + ")";
      if (Below(6) == 0) s += Units();
    } else if (kind == 7 || kind == 8) {
      // Tame calls match the function to its number of arguments and use the separator that suits
      // the decimal mark. Wild calls below pair any name with one to three arguments and any
      // separator.
      if (!wild_) {
        const bool two = Below(3) == 0;
        s += two ? Pick({"max", "MIN"}) : Pick({"sin", "EXP", "ln", "abs", "Sqrt"});
        s += "(" + Expression(depth + 1);
        if (two) {
          const std::string second = Expression(depth + 1);
          s += (mark_ == ',' ? ";" : ",") + Blanks(1) + second;
        }
      } else {
        s += Pick({"sin", "EXP", "ln", "abs", "max", "min", "sum", "f", "Sqrt", "convert", "CONVERT", "lookup", "integral"});
        const std::string first = Expression(depth + 1);
        s += Blanks(1) + "(" + first;
        const unsigned more = Below(3);
        for (unsigned k = 0; k < more; ++k) {
          const std::string next = Expression(depth + 1);
          const std::string blanks = Blanks(1);
          s += Pick({",", ", ", ";", ",,"}) + blanks + next;
        }
      }
      s += ")";
    } else if (kind == 9) {
      s += Pick({"'a  b'", "'it''s'", "''", "'q'", "'x=1'", "'[m]'"});
    } else if (kind == 10) {
      s += Pick({"convert(kJ, kg m)", "CONVERT(W, J / s)", "convert(m,ft)", "Convert (C, F)"});
    } else {
      s += Pick({"3 <30", "2 + 3*j", "45deg", "1rad", "a b", "x..y", "%,1", "%,-)"});
    }
    if (wild_ && Below(25) == 0) s += Pick({"^+2", "**2", "^-1", "[m]x", "!"});
    return s;
  }

  std::string Expression(int depth) {
    std::string s = Operand(depth, true);
    // Nested expressions get fewer operators than the outermost one, at most two against five in a
    // wild line, which keeps line lengths in check.
    const unsigned n = wild_ ? Below(depth == 0 ? 6 : 3) : Below(depth == 0 ? 5 : 2);
    for (unsigned k = 0; k < n; ++k) {
      s += Blanks(1);
      s += wild_ ? Pick({"+", "-", "*", "/", "^", "+", "-", "*", "**", "--", "+-", "-+", "++", "*-", "/(", "||", "&"})
                 : Pick({"+", "-", "*", "/", "^", "+", "-", "*", "**", "--", "+-", "-"});
      s += Blanks(1);
      s += Operand(depth, false);
    }
    return s;
  }

  void Damage(std::string& line) {
    static const char marks[] = {' ', '(', ')', '[', ']', '=', '\'', '-', '+', '*', '^', ',', ';', ':', '.', '$', '#',
                                 '\x01', '\x05', '\x08', '\xB7', '\xC0', '\xC1', '\xE9', '{', '"', '%', '!', '<', 'e'};
    // An empty line must not reach Below, which would divide by zero. The position is at most the
    // last character, so an insertion goes before it and never at the very end.
    const std::size_t at = line.empty() ? 0 : Below(static_cast<unsigned>(line.size()));
    // The array is a list of single chars without a terminator, so sizeof is exactly the number of
    // marks.
    const char c = marks[Below(sizeof marks)];
    const unsigned how = Below(3);
    if (how == 0 || line.empty()) line.insert(line.begin() + static_cast<std::ptrdiff_t>(at), c);
    else if (how == 1) line.erase(at, 1);
    else line[at] = c;
  }

  std::uint64_t state_;
  // Chosen once by Line and read by all the helpers, so the pieces of a line are tame or wild
  // together.
  bool wild_ = false;
  char mark_ = '.';
};

// Forty thousand lines, in models of eighty under the three notations: a
// change to how lines are cleaned, checked or translated that moves any
// outcome moves the fingerprint of its group.
TEST_F(CompiledLineSamenessTest, SeededRandomLinesKeepTheirOutcome) {
  const std::uint64_t pinned[] = {10192019443844995193ULL, 11588241762842883134ULL, 2288402885675120332ULL,
                                   1880261834872748828ULL,  638723292043575915ULL,   9341598123004202579ULL,
                                   2683884478917786264ULL,  11343432648019489062ULL, 8786132228119576417ULL,
                                   6259088205525696576ULL};
  // One generator runs through all groups, so a group's lines depend on the draws made for those
  // before it; a group can't be checked alone or moved without new pins.
  RandomLines lines(20261214);
  for (std::size_t group = 0; group < std::size(pinned); ++group) {
    std::uint64_t h = 1469598103934665603ULL;
    for (int model = 0; model < 50; ++model) {
      // Every fifth model uses the decimal comma and every seventh is complex. Of fifty models
      // that makes ten and seven, with model 34 being both.
      SamenessCase c{model % 5 == 4 ? ',' : '.', model % 7 == 6, {}, 0};
      for (int k = 0; k < 80; ++k) c.lines.push_back(lines.Line(c.mark));
      // Messages are switched on, so error texts and warnings count too. Multiplying after each
      // xor makes the order of the models matter. Ten groups of fifty models with eighty lines
      // give the forty thousand.
      h = (h ^ Fingerprint(Compile(c, true))) * 1099511628211ULL;
    }
    EXPECT_EQ(h, pinned[group]) << "group " << group;
  }
}

}  // namespace
