// The curve fit's own-equation reader: the bytes are the X name, the Y name
// and the equation, one per line. Compiled into a solved model and evaluated
// at a few X, or refused with a message; either way the model keeps exactly
// its variables and their values.
#include <cmath>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/VariableLookup.h"
#include "fuzz/FuzzCore.h"
#include "plots/CurveFitModel.h"

namespace fuzz {

Result RunModel(const std::string& text);

std::vector<std::string> CurveFitModelSeeds() {
  return {"X\nY\nY = a0 + a1*X + a2*X^2",
          "T\nY\na0*exp(a1*T) = Y",
          "x\ny\ny = a0 + a1*ln(x) + a9*sin(q)",
          "X\nY\nY = a3/(1 + a4*X) + a1*X^a2",
          "X\nY\nY = a0 + b",
          "X\nY\nY = 2*X",
          "X\nY\nY = a0 + ("};
}

Result CurveFitModelTarget(const std::string& bytes) {
  // A solved model whose variables the equation may name.
  const Result solved = RunModel("T = 3\rq = 2*T\rs$ = 'a'");
  if (solved.What != Outcome::Accepted || !MainBlock) return Refused("model: " + solved.Note);
  std::vector<std::string> lines(3);
  std::size_t at = 0;
  for (std::size_t k = 0; k < 3 && at <= bytes.size(); ++k) {
    const std::size_t end = k < 2 ? bytes.find('\n', at) : std::string::npos;
    lines[k] = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at).substr(0, k < 2 ? 30 : 4000);
    at = end == std::string::npos ? bytes.size() + 1 : end + 1;
  }
  const Integer vars = MainBlock->NVars;
  std::vector<Extended> values;
  for (Integer n = 1; n <= vars; ++n) values.push_back(BlockVariableAt(MainBlock, n)->Value);
  auto untouched = [&] {
    if (MainBlock->NVars != vars) return false;
    for (Integer n = 1; n <= vars; ++n) {
      const Extended v = BlockVariableAt(MainBlock, n)->Value, w = values[static_cast<std::size_t>(n - 1)];
      if (v != w && !(std::isnan(static_cast<double>(v)) && std::isnan(static_cast<double>(w)))) return false;
    }
    return true;
  };
  LastAlert().clear();
  Boolean compiled = false;
  {
    TFitEquationModel model;
    compiled = model.Compile(lines[2], lines[0], lines[1]);
    if (compiled) {
      const std::vector<Extended> a(MaxFitCoefficients, 1.5L);
      for (Extended x : {-2.0L, 0.0L, 0.5L, 7.0L}) {
        Extended y = 0;
        model.Value(x, a.data(), y);
      }
    }
  }
  ClearErrorState();
  if (!untouched()) return NonFinite("the model's variables changed");
  if (compiled) return Accepted();
  return Refused(LastAlert());
}

}  // namespace fuzz
