// The process set-up of the targets, the model target (compile and solve the
// text as Solve does) and the random model generator.
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "compiler/CompileHooks.h"
#include "compiler/CompilerState.h"
#include "core/BuiltInFunctions.h"
#include "core/EditorText.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/PropertyTables.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/Ticks.h"
#include "core/Startup.h"
#include "core/UiHost.h"
#include "documents/DocumentHost.h"
#include "documents/DocumentReset.h"
#include "documents/ModelDocument.h"
#include "frontend/CompileDriver.h"
#include "fuzz/FuzzCore.h"
#include "solver/SolvePasses.h"
#include "solver/PropertyCallCodes.h"
#include "solver/SolverState.h"
#include "units/UnitsList.h"

namespace fuzz {

namespace {

// Sets up the process once for the fuzz targets, runs one model text through compile and solve
// under a counted clock, and writes random model texts. PrepareProcess is meant to run first: it
// installs the editor, the UI host and the tables, which stay in place between runs. RunModel then
// puts its text in the shared static editor, resets the document and error state, and judges the
// result by the globals the solver leaves. GenerateModel drives Generator, which only builds a
// string and touches none of that global state.
TMemoryEditorText& Editor() {
  static TMemoryEditorText editor;
  return editor;
}

// Keeps the last alert: a reader that refuses with an alert has said why.
class AlertRecorder : public UiHost {
 public:
  // Records the text and leaves the answer to the base host. Only the newest alert is kept and
  // RunModel does not clear it, so a caller that wants the alert of one run has to empty LastAlert
  // first.
  int ShowMessageDialog(const std::string& text, AlertDialogType type, unsigned buttons, int help) override {
    LastAlert() = text;
    return UiHost::ShowMessageDialog(text, type, buttons, help);
  }
};

}  // namespace

std::string& LastAlert() {
  static std::string text;
  return text;
}

std::string ScratchProgramFolder() { return ScratchFolder() + "/program"; }
std::string ScratchWorkingFolder() { return ScratchFolder() + "/work"; }

// The flag makes repeated calls cheap, so any target may call this without knowing who came first.
void PrepareProcess() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  const std::string& folder = ScratchFolder();
  std::filesystem::create_directories(folder + "/config");
  std::filesystem::create_directories(ScratchProgramFolder() + "/USERLIB/ZOV_System");
  std::filesystem::create_directories(ScratchWorkingFolder() + "/USERLIB");
  // Code that follows the XDG rule then keeps its settings in the scratch folder and not in the
  // user's own; the 1 replaces a value already in the environment.
  setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
  ProgramVersion = "9.341";
  QuietMode = true;
  HideWindows = true;
  ProgramFolder = ScratchProgramFolder();
  WorkingFolder = ScratchWorkingFolder();
  SetSingleEquationSolver(SolveOneEquation);
  CreateMainBlock();
  ClearErrorState();
  SetFallbackDefaultVarInfo();
  ActiveDefaultVarInfo = PrefDefaultVarInfo;
  // Both separators are points because the generator writes numbers such as 0.5 and 3.25.
  SetDecimalSeparator('.');
  DocumentDecimalSeparator = '.';
  BuildBuiltInFunctionTable();
  BuildPropertyTables();
  LoadUnitsFile(SourcePath("data"));
  InstallPropertyLibrary();
  SetEquationEditor(&Editor());
  SetDocumentHost(nullptr);
  DocumentHost().UnprotectEquations();
  // Static because the program goes on using the host after this function has returned; Editor's
  // object is static for the same reason.
  static AlertRecorder alerts;
  SetUiHost(&alerts);
  ResetForNewDocument();
  // Clears whatever error the set-up raised, so that it is not charged to the first input.
  ClearErrorState();
}

// Some forty times what the longest model of the seeded inputs reads, a
// fraction of a second of processor time.
constexpr Cardinal ClockReadingsBeforeEsc = 2000000;

// An error number gives Refused with its message, a run with neither error nor solution gives
// Accepted, and a solved model is accepted only if its numeric variables are finite. MainBlock
// keeps the model afterwards, and the UNCERTAINTY target goes on working with it.
Result RunModel(const std::string& text) {
  ResetForNewDocument();
  ClearErrorState();
  // The program's data files (NASA.DAT among them) for property calls.
  ProgramFolder = SourcePath("data");
  WorkingFolder = ScratchWorkingFolder();
  Editor().SetText(text);
  // These are set again on each call: an AbortFlag left by an Esc in one input would otherwise
  // reach the next.
  CompileOnly = false;
  AbortFlag = false;
  ActiveStopCriteria.Iterations = 100;
  {
    // A model may run for as long as its user lets it (a REPEAT that never
    // ends, an integral of a billion steps): here the user presses Esc once
    // the calculation has read the clock ClockReadingsBeforeEsc times. The
    // clock moves a millisecond a reading, so that the abort poll comes after
    // a number of steps, not of seconds: an input ends the same way on every
    // machine, and only a loop that never asks shows as a hang.
    Cardinal readings = 0;
    SetTickSource([&readings] { return ++readings; });
    // Polling does not move the clock, only readings do. The limit itself still passes: the first
    // poll after reading 2,000,001 sets AbortFlag.
    SetAbortPollHook([&readings] {
      if (readings > ClockReadingsBeforeEsc) AbortFlag = true;
    });
    CompileModel(false, false);
    // Both hooks refer to the local readings, so they have to go before the block ends.
    SetAbortPollHook(nullptr);
    SetTickSource(nullptr);
  }
  // Done ahead of the error return, so that on either path later code finds the scratch program
  // folder and not the source tree's data folder.
  ProgramFolder = ScratchProgramFolder();
  if (ErrorNo > 0) {
    // The number and its message are taken before ClearErrorState resets them. Error 100 has its
    // words in ErrorText, the others in the message table.
    const Integer n = ErrorNo;
    std::string text = n == 100 ? ErrorText.str() : GetMessageText(n);
    ClearErrorState();
    return Refused("error " + std::to_string(n) + ": " + text.substr(0, 200));
  }
  // "CalcsDone": every variable of the main program has a finite value.
  ClearErrorState();
  if (!ModelSolved) return Accepted();
  // Variables count from 1. The second bound keeps the index inside the vector when NVars is
  // larger: with 5 variables and a vector of size 4 the last index read is 3.
  for (Integer i = 1; i <= MainBlock->NVars && i < static_cast<Integer>(MainBlock->Variable.size()); ++i) {
    const VariableRec* v = MainBlock->Variable[i];
    if (!v || v->Name.str().ends_with("$")) continue;
    // Tested as long double, since narrowing to double first could turn a large finite value into
    // infinity where long double is wider.
    if (!std::isfinite(static_cast<long double>(v->Value)))
      return NonFinite(v->Name.str() + " = " + std::to_string(static_cast<double>(v->Value)));
  }
  return Accepted();
}

// ---- the generator -------------------------------------------------------------------------------

namespace {

// Collects the model in text, one line at a time. A name enters known only after its defining
// equation is built, so no right-hand side refers to its own unknown. The Random is held by
// reference and must outlive the generator.
struct Generator {
  Random& random;
  std::vector<std::string> known;  // variables with a value by now
  std::vector<std::string> functions, procedures, modules;
  std::string text;
  int fresh = 0;

  // Apart from the special list, numbers run from -50 to 149, half of them with .5 added. Negative
  // ones get brackets so that they can follow an operator: -7 becomes (-7.5), and x^(-7.5) stays
  // readable.
  std::string Constant() {
    static const char* const special[] = {"0", "1", "2", "0.5", "1E3", "1E-3", "pi", "3.25", "(-4)", "1E10", "1E-10"};
    if (random.OneIn(3)) return special[random.Below(sizeof special / sizeof *special)];
    const int n = static_cast<int>(random.Below(200)) - 50;
    const std::string text = std::to_string(n) + (random.OneIn(2) ? ".5" : "");
    return n < 0 ? "(" + text + ")" : text;
  }
  // The first statements may find no known variable yet, and a constant takes its place.
  std::string Known() { return known.empty() ? Constant() : random.Pick(known); }

  // Each nested call lowers depth and depth 0 gives a leaf, so the recursion ends. Arguments are
  // not kept within a function's domain: ln((-4)) may appear, and such a model may well end as
  // Refused.
  std::string Expression(int depth) {
    if (depth <= 0 || random.OneIn(3)) return random.OneIn(2) ? Known() : Constant();
    static const char* const ops[] = {" + ", " - ", " * ", " / ", "^"};
    static const char* const unary[] = {"sqrt", "ln", "exp", "abs", "sin", "cos", "tanh", "arctan", "log10",
                                        "trunc", "round", "sign", "erf", "sinh"};
    // Values 5 and 6 go to the binary operators, as does 4 half the time, so these are the
    // commonest form. Without a function to call, case 2 becomes a bracketed expression.
    switch (random.Below(7)) {
      case 0:
        return std::string(unary[random.Below(sizeof unary / sizeof *unary)]) + "(" + Expression(depth - 1) + ")";
      case 1:
        return std::string(random.OneIn(2) ? "min(" : "max(") + Expression(depth - 1) + ", " + Expression(depth - 1) +
               ")";
      case 2:
        if (!functions.empty()) return random.Pick(functions) + "(" + Expression(depth - 1) + ", " + Known() + ")";
        [[fallthrough]];
      case 3:
        return "(" + Expression(depth - 1) + ")";
      case 4:
        if (random.OneIn(2))
          return "if(" + Expression(depth - 1) + ", " + Known() + ", " + Constant() + ", " + Constant() + ", " +
                 Known() + ")";
        [[fallthrough]];
      default: {
        const char* op = ops[random.Below(sizeof ops / sizeof *ops)];
        return Expression(depth - 1) + op + Expression(depth - 1);
      }
    }
  }

  // The counter is shared with arrays and strings and never goes back, so x1 is followed by T_2 or
  // x2 and no name comes twice.
  std::string NewName() { return (random.OneIn(4) ? "T_" : "x") + std::to_string(++fresh); }

  void Line(const std::string& s) { text += s + (random.OneIn(8) ? "  {a comment}" : "") + "\r"; }

  void Function() {
    const std::string name = "F" + std::to_string(functions.size() + 1);
    Line("FUNCTION " + name + "(a, b)");
    switch (random.Below(3)) {
      case 0:
        Line("  " + name + " := a * b + " + Constant());
        break;
      case 1:
        Line("  IF (a > b) THEN");
        Line("    " + name + " := a - b");
        Line("  ELSE");
        Line("    " + name + " := sqrt(abs(b - a)) + " + Constant());
        Line("  ENDIF");
        break;
      default:
        // The limit is 1 to 20, so the loop ends. With limit 3, a = 6 and b = 1, s grows to 6, 9
        // and 11, and the result is 12.
        Line("  i := 0");
        Line("  s := 0");
        Line("  REPEAT");
        Line("    i := i + 1");
        Line("    s := s + a / i");
        Line("  UNTIL (i >= " + std::to_string(1 + random.Below(20)) + ")");
        Line("  " + name + " := s + b");
        break;
    }
    Line("END");
    functions.push_back(name);
  }

  // Two inputs and two outputs, the shape that the CALL in Statement relies on.
  void Procedure() {
    const std::string name = "P" + std::to_string(procedures.size() + 1);
    Line("PROCEDURE " + name + "(a, b : c, d)");
    Line("  c := a + b");
    Line("  d := a * b - " + Constant());
    Line("END");
    procedures.push_back(name);
  }

  void Module() {
    const std::string name = "M" + std::to_string(modules.size() + 1);
    Line((random.OneIn(2) ? "MODULE " : "SUBPROGRAM ") + name + "(a : b)");
    Line("  b = a^2 + " + Constant());
    Line("  c = b / 2");
    Line("END");
    modules.push_back(name);
  }

  // Each case adds as many equations as unknowns, which keeps the system square; a new case must
  // do the same. Cases 4 and 5 fall through while there is nothing to call, ending at the property
  // call.
  void Statement() {
    switch (random.Below(12)) {
      case 0: {  // an equation solved for a new variable, written either way round
        const std::string v = NewName(), e = Expression(3);
        Line(random.OneIn(2) ? v + " = " + e : e + " = " + v);
        known.push_back(v);
        break;
      }
      case 1: {  // an implicit equation
        const std::string v = NewName();
        // The left side rises steadily, so any finite right side has exactly one real root: 10
        // gives 2, as 8 + 2.
        Line(v + "^3 + " + v + " = " + Expression(2));
        known.push_back(v);
        break;
      }
      case 2: {  // two coupled equations
        const std::string u = NewName(), w = NewName();
        // The two lines are independent whatever their right sides: with 9 and 0 the solution is w
        // = 3, u = 6.
        Line(u + " + " + w + " = " + Expression(2));
        Line(u + " - 2*" + w + " = " + Expression(2));
        known.push_back(u);
        known.push_back(w);
        break;
      }
      case 3: {  // an array in a DUPLICATE loop and its sum
        const std::string a = "A" + std::to_string(++fresh);
        const int n = 1 + static_cast<int>(random.Below(12));
        Line("DUPLICATE i=1," + std::to_string(n));
        Line("  " + a + "[i] = i * " + Expression(1));
        Line("END");
        Line("s" + a + " = sum(" + a + "[j], j=1," + std::to_string(n) + ")");
        known.push_back("s" + a);
        // Only the first element is recorded, because the loop may run just once.
        known.push_back(a + "[1]");
        break;
      }
      case 4:
        if (!procedures.empty()) {
          const std::string c = NewName(), d = NewName();
          Line("CALL " + random.Pick(procedures) + "(" + Known() + ", " + Expression(1) + " : " + c + ", " + d + ")");
          known.push_back(c);
          known.push_back(d);
          break;
        }
        [[fallthrough]];
      case 5:
        if (!modules.empty()) {
          const std::string b = NewName();
          Line("CALL " + random.Pick(modules) + "(" + Known() + " : " + b + ")");
          known.push_back(b);
          break;
        }
        [[fallthrough]];
      case 6: {  // a property call
        static const char* const calls[] = {"Enthalpy(Air, T=T_prop)", "Density(Water, T=T_prop, P=P_prop)",
                                            "Volume(Air, T=T_prop, P=P_prop)", "Cp(Air, T=T_prop)",
                                            "Entropy(Steam, T=T_prop, P=P_prop)"};
        // Shared by all property calls and written once, as a second definition would
        // overdetermine the model. The search depends on the exact spacing of the line below; the
        // calls' own "T=T_prop" does not match it.
        if (text.find("T_prop =") == std::string::npos) {
          Line("T_prop = " + std::to_string(300 + random.Below(200)));
          Line("P_prop = " + std::to_string(100 + random.Below(900)));
        }
        const std::string v = NewName();
        Line(v + " = " + calls[random.Below(5)]);
        known.push_back(v);
        break;
      }
      case 7: {  // strings
        const std::string s = "s" + std::to_string(++fresh) + "$";
        Line(s + " = 'text " + std::to_string(fresh) + "'");
        const std::string n = NewName();
        Line(n + " = StringLen(" + s + ")");
        known.push_back(n);
        break;
      }
      case 8: {  // a unit and a conversion
        const std::string v = NewName();
        Line(v + " = " + Constant() + " [m] * convert(m, ft)");
        known.push_back(v);
        break;
      }
      case 9: {  // an integral
        const std::string v = NewName();
        // Takes the number NewName has just used, so x7 goes with tt7. It is not added to known,
        // having no value outside the integral.
        const std::string t = "tt" + std::to_string(fresh);
        Line(v + " = integral(2*" + t + " + " + Known() + ", " + t + ", 0, " + std::to_string(1 + random.Below(5)) + ")");
        known.push_back(v);
        break;
      }
      case 10:  // a conditional block
        Line(random.OneIn(2) ? "$IFNOT MINMAX" : "$IF MINMAXTABLE");
        // The name stays out of known because the condition may leave this line out.
        Line(NewName() + " = 1");
        Line("$ENDIF");
        break;
      default: {  // a string constant in a comment and a text line
        Line("\"a text line " + std::to_string(fresh) + "\"");
        break;
      }
    }
  }
};

}  // namespace

// Directives come first, then up to two functions, one procedure and one module, so that the 1 to
// 20 statements can call them.
std::string GenerateModel(Random& random) {
  Generator g{random};
  if (random.OneIn(10)) g.Line("$COMPLEX ON i");
  if (random.OneIn(10)) g.Line("$UNITSYSTEM SI MASS DEG KPA C KJ");
  const int nf = static_cast<int>(random.Below(3)), np = static_cast<int>(random.Below(2)),
            nm = static_cast<int>(random.Below(2));
  for (int k = 0; k < nf; ++k) g.Function();
  for (int k = 0; k < np; ++k) g.Procedure();
  for (int k = 0; k < nm; ++k) g.Module();
  const int statements = 1 + static_cast<int>(random.Below(20));
  for (int k = 0; k < statements; ++k) g.Statement();
  return g.text;
}

}  // namespace fuzz
