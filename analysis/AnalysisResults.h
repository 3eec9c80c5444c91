// What the last uncertainty propagation and the last min/max run left for
// the result windows. The analysis tools fill these records; the Solution
// window and the reports only read them.
#pragma once

#include "core/AnalysisSettings.h"
#include "core/Types.h"

// Uncertainty mode: the Solution window shows the Uncertainty Results tab.
extern Boolean DoingUncertainty;

struct UncertaintyResultsRec {
  Integer NCalculated = 0;                                 // at most 50
  Integer CalculatedVarNos[MaxUncertaintyCalculated + 1] = {};  // main-block numbers, 1-based
  Integer NMeasured = 0;                                   // at most 200
  Integer MeasuredVarNos[MaxUncertaintyMeasured + 1] = {};      // 1-based
  // Per measured variable: the main-block variable holding its uncertainty,
  // 0 for its own Uncertainty field.
  Integer UncertaintyFromVar[MaxUncertaintyMeasured + 1] = {};
  // d calculated[i] / d measured[j], i 1..NCalculated, j 1..NMeasured.
  Extended Partial[MaxUncertaintyCalculated + 1][MaxUncertaintyMeasured + 1] = {};
  // A Parametric-table uncertainty run reached its last run and kept an
  // integral uncertainty per calculated variable.
  Boolean HasIntegralUncertainty = false;
  Extended IntegralUncertainty[MaxUncertaintyCalculated + 1] = {};
};
extern UncertaintyResultsRec UncertaintyResults;

// Position (1-based) of a main-block variable among the calculated or the
// measured variables; 0 when it is not listed.
Integer UncertaintyCalculatedPos(Integer varNo);
Integer UncertaintyMeasuredPos(Integer varNo);

// A min/max run ended and its summary belongs on the Solution window; the
// objective, the independent variables, the method and the counts are in
// MinMaxSettings.
extern Boolean MinMaxDone;

// Both records back to "nothing done" (new document, reset).
void ResetAnalysisResults();
