// The formatted-equation builder over compiled fuzzed models: every equation
// of every block and function is typeset. The builder must end each one with
// a chain or with a clear error (a message number the program knows), never
// touch the program's error, and leave chains whose boxes hold together.
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "fuzz/FuzzCore.h"
#include "reports/formatted/FormattedBuilder.h"

namespace fuzz {

Result RunModel(const std::string& text);
std::vector<std::string> ModelTextSeeds();

std::vector<std::string> FormattedSeeds() {
  std::vector<std::string> seeds = {
      "x = sin(y)^2 + log10(y) + GAMMA_(y)\ry = 2",
      "a = MIN(1, 2, 3) + MAX(4, 5)\rb = RANDOM(1, 5)\rc = CONVERT(ft, m)*a",
      "h = Enthalpy(Water, T=100, P=1)\rr = Density(Water, T=100, P=1)\rw = HumRat(AirH2O, T=25, P=101.3, R=0.5)",
      "y = INTEGRAL(x^2, x, 0, 1)\rs = SUM(X[i], i=1, 4)\rX[1..4] = 2\rp = PRODUCT(X[k]^2, k=1, 2)",
      "y = 1.5E-7 [ohm]\rz = 15000000\rq = 3.14159265359*y/(1+z)",
      "FUNCTION f(a, b)\r  IF (a > b) THEN\r    f := a\r  ELSE\r    f := sqrt(abs(b))\r  ENDIF\rEND\rv = f(2, 3)",
      "PROCEDURE p(a : b, c)\r  b := a*2\r  c := a/3\rEND\rCALL p(4 : u, t)",
      "T_dot = 2\rX_ddot = T_dot^2\rY|PLUS = -(X_ddot + 1)\rk = ABS(Y|PLUS) + MOD(5, 3) + ROUND(2.5)",
  };
  for (std::string& s : ModelTextSeeds()) seeds.push_back(std::move(s));
  return seeds;
}

namespace {

bool BoxesHold(const SItemRec* chain) {
  long n = 0;
  for (const SItemRec* p = chain; p; p = p->next) {
    if (++n > 1000000) return false;  // a loop in the chain
    if (p->S.size() > MaxItemText) return false;
  }
  return true;
}

}  // namespace

Result FormattedBuilderTarget(const std::string& bytes) {
  // A model that fails to compile or solve still shows what compiled.
  (void)RunModel(bytes.substr(0, 8192));
  ClearErrorState();

  TFixedTextMeasure measure;
  TFormatSettings settings;
  settings.ShowUnitsOfConstants = true;
  settings.ShowUnitsOfVariables = true;
  TFormatWindowState state;
  TFormatBuilder builder(measure, settings, state);
  Result r = Accepted();
  long shown = 0;
  Integer firstError = 0;
  auto formatAll = [&](EquationRecHndl first, Integer openFunction, BlockRec* block) {
    long guard = 0;
    for (EquationRecHndl e = first; e && r.What == Outcome::Accepted && ++guard < 20000; e = e->NextEqn) {
      ItemChain chain = builder.Format(*e, 0, openFunction, block);
      if (ErrorNo != 0) r = NonFinite("the builder set the program's error " + std::to_string(ErrorNo));
      else if (!chain && builder.Error() != 0 && GetMessageText(builder.Error()).empty())
        r = NonFinite("error " + std::to_string(builder.Error()) + " has no message");
      else if (chain && !BoxesHold(chain.get()))
        r = NonFinite("a chain that does not end or an item text beyond 30 characters");
      if (chain) ++shown;
      if (!firstError) firstError = builder.Error();
    }
  };
  for (BlockRec* block : BlockList) {
    if (!block) continue;
    state.StartRoutine();
    formatAll(block->FirstEqnHndl, 0, block);
  }
  for (Integer f = 1; f <= NFunctions && f <= MaxFunctions; ++f) {
    if (!FunctionTable[f]) continue;
    state.StartRoutine();
    formatAll(FunctionTable[f]->FirstEqnHndl, f, MainBlock);
  }
  ClearErrorState();
  // Nothing to show counts as refused, so the run's counts tell how much was typeset.
  if (r.What == Outcome::Accepted && shown == 0) return Refused("nothing shown, error " + std::to_string(firstError));
  return r;
}

}  // namespace fuzz
