/*
 * Holds the one shared record of the last uncertainty study and the flags beside it, finds a
 * variable's position in the record's lists, and registers the reset that empties them with the
 * document.
 */
#include "analysis/AnalysisResults.h"

#include "core/ModelLifecycle.h"

Boolean DoingUncertainty = false;
UncertaintyResultsRec UncertaintyResults;
Boolean MinMaxDone = false;

Integer UncertaintyCalculatedPos(Integer varNo) {
  // The second bound stops a count larger than the array from reading past its last slot.
  for (Integer i = 1; i <= UncertaintyResults.NCalculated && i <= MaxUncertaintyCalculated; ++i)
    if (UncertaintyResults.CalculatedVarNos[i] == varNo) return i;
  return 0;
}

Integer UncertaintyMeasuredPos(Integer varNo) {
  for (Integer i = 1; i <= UncertaintyResults.NMeasured && i <= MaxUncertaintyMeasured; ++i)
    if (UncertaintyResults.MeasuredVarNos[i] == varNo) return i;
  return 0;
}

void ResetAnalysisResults() {
  DoingUncertainty = false;
  UncertaintyResults = UncertaintyResultsRec{};
  MinMaxDone = false;
}

namespace {
[[maybe_unused]] const bool AnalysisResultsResetRegistered =
    (RegisterDocumentResetHook(DocumentResetStep::AnalysisResults, ResetAnalysisResults), true);
}  // namespace
