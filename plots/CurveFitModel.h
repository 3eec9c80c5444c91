// The curve fit's own equation: the user's "Y = f(X)" with coefficients
// a0..a9, compiled detached into the main block. The coefficients become the
// variables A0! .. A9!, which no model can spell, so no model name clashes
// with them. The variables the compile adds live only as long as the compiled
// equation; the model's own variables it reads (when X or Y is a model name)
// get their values back.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Settings.h"
#include "core/Types.h"

inline constexpr Integer MaxFitCoefficients = 10;

// "!" after every a0..a9 (either case) that stands alone as a name, so that
// the compiler reads the coefficient variable A<n>!; blanks trimmed at both
// ends.
std::string MarkCoefficientNames(std::string_view text);

// The coefficients of one checked equation: NPars of them, the k-th being
// a<ROrderA[k]>, in increasing order; -1 past NPars.
struct FitCoefficients {
  Integer NPars = 0;
  std::array<Integer, MaxFitCoefficients> ROrderA{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

class TFitEquationModel {
 public:
  TFitEquationModel() = default;
  ~TFitEquationModel() { Release(); }
  TFitEquationModel(const TFitEquationModel&) = delete;
  TFitEquationModel& operator=(const TFitEquationModel&) = delete;

  // Compiles text as Y = f(X) with X and Y named xName and yName. On failure
  // the message is shown (a compile error, 591..594) and the main block is
  // as it was; false.
  Boolean Compile(std::string_view text, std::string_view xName, std::string_view yName);
  Boolean Compiled() const { return eqn_ != nullptr; }
  const FitCoefficients& Coefficients() const { return coef_; }

  // f(x) with the coefficients a[0..NPars-1] in fit order; false with the
  // error state set when the equation cannot be evaluated there.
  Boolean Value(Extended x, const Extended* a, Extended& y);

  // Drops the compiled equation and the variables it added; the model's
  // variables get their values back.
  void Release();

 private:
  EquationRecHndl eqn_ = nullptr;
  Integer keep_ = 0;        // main-block variables before the compile
  Boolean active_ = false;  // keep_ holds
  Integer xVar_ = 0, yVar_ = 0;
  std::array<Integer, MaxFitCoefficients> aVar_{};
  // Y stood on the right side ("f(X) = Y"): the residual is f itself.
  Boolean yOnRight_ = false;
  // Values of the model's own variables the equation reads, to put back.
  std::vector<std::pair<Integer, Extended>> held_;
  FitCoefficients coef_;
};
