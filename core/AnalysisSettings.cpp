/*
 * Holds the analysis tools' global settings, stored results and min/max run state; a reset assigns
 * a freshly constructed record, and the uncertainty reset also zeroes the separate result table.
 */
#include "core/AnalysisSettings.h"

UncertaintySettingsRec::UncertaintySettingsRec() {
  for (Integer& v : MeasuredVarNos) v = -1;
}

MinMaxSettingsRec MinMaxSettings;
UncertaintySettingsRec UncertaintySettings;
Extended UncertaintyStoredValues[MaxUncertaintyCalculated + 1][MaxUncertaintyMeasured + 1] = {};

Extended MinMaxSign = 1;
Extended MinMaxBest = MinMaxNotSet;
MinMaxVector MinMaxBestPoint{};
Integer MinMaxGeneration = 0;

// The run state (sign, best value, best point, generation) keeps its values.
void ResetMinMaxSettings() { MinMaxSettings = MinMaxSettingsRec{}; }

void ResetUncertaintySettings() {
  UncertaintySettings = UncertaintySettingsRec{};
  for (auto& row : UncertaintyStoredValues)
    for (Extended& v : row) v = 0;
}
