// Property-plot requests as the plot dialog issues them, and a substance
// with fixed curves for the tests of the dialog and builder.
#pragma once

#include <utility>
#include <vector>

#include "core/PropertyObject.h"

// The answer of one curve request. N starts at -1 so that an unanswered
// request shows.
struct PlotCurveAnswer {
  Integer N = -1;
  PlotValues x, y;
  Integer NCode = 0;
  InfoArray Info;
};

// A defaults request with the dialog's pre-filled fractions i/7.
inline PlotCurveAnswer PlotDefaults(PropertyObject* o, Integer code) {
  PlotCurveAnswer a;
  for (int i = 1; i <= 6; ++i) a.Info[i] = i / 7.0L;
  o->Plots(code, a.NCode, a.Info, a.N, a.x, a.y);
  return a;
}

// A curve request for value at position nCode of info.
inline PlotCurveAnswer PlotCurveOf(PropertyObject* o, Integer code, InfoArray info, Integer nCode) {
  PlotCurveAnswer a;
  a.Info = info;
  a.NCode = nCode;
  o->Plots(code, a.NCode, a.Info, a.N, a.x, a.y);
  return a;
}

inline PlotCurveAnswer PlotCurveAt(PropertyObject* o, Integer code, Extended value) {
  InfoArray info;
  info[1] = value;
  return PlotCurveOf(o, code, info, 1);
}

// Answers every defaults request with 1..NCode and every curve request with
// the same fixed points; other codes change nothing. Records the codes asked.
class FixedCurveSubstance : public PropertyObject {
 public:
  std::vector<std::pair<Extended, Extended>> Points = {{1, 10}, {2, 20}, {3, 30}};
  Integer Defaults = 4;
  std::vector<Integer> Asked;

  void Plots(Integer Code, Integer& NCode, InfoArray& Info, Integer& N, PlotValues& x, PlotValues& y) override {
    Asked.push_back(Code);
    if (Code < 10 || Code > 90) return;
    if (Code % 5 == 0 || Code == 88) {
      NCode = Defaults;
      for (Integer i = 1; i <= Defaults; ++i) Info[i] = i;
      return;
    }
    x.clear();
    y.clear();
    for (const auto& [px, py] : Points) {
      x.push_back(px);
      y.push_back(py);
    }
    N = static_cast<Integer>(Points.size());
  }
};
