// The settings of the analysis tools that belong to a model: the min/max
// settings of the last minimisation or maximisation and the selections of the
// uncertainty-propagation dialog. Plain engine records; the dialogs and the
// model document read and write them.
#pragma once

#include "core/Types.h"

// Largest numbers of selected variables of an uncertainty study.
inline constexpr Integer MaxUncertaintyCalculated = 50;
inline constexpr Integer MaxUncertaintyMeasured = 200;
inline constexpr Integer MinMaxIndependentListSize = 20;

struct MinMaxSettingsRec {
  // ---- stored (43 bytes) ----
  Byte Maximize = 0;                // 0 minimise, 1 maximise
  SmallInt ObjectiveVarNo = 0;      // main-block variable
  Word MaxCalls = 400;              // at most 65534
  Extended Tolerance = 1E-4L;
  SmallInt NIndependent = 0;
  SmallInt IndependentVarNos[10] = {};  // the first ten of IndependentList
  SmallInt Method = 2;
  Boolean StopOnError = false;
  Byte MutationSlider = 2;          // 1..8
  SmallInt GeneticSizes = 1;        // 100 * g + k
  // ---- kept beside the record ----
  Integer Individuals = 32;         // 2^k, k 4..7
  Integer Generations = 128;        // 8 * 2^g, g 1..8
  Integer IterationCount = 0;       // of the last run
  SmallInt IndependentList[MinMaxIndependentListSize + 1] = {};  // entries 1..20
};

struct UncertaintySettingsRec {
  Byte Reserved1 = 0, Reserved2 = 0;
  Integer NCalculated = 0;          // at most 50
  Integer NMeasured = 0;            // at most 200
  Integer Reserved3 = 0, Reserved4 = 0;
  Integer MeasuredVarNos[MaxUncertaintyMeasured + 1];      // entry 0 unused; -1 none
  Extended Values[31] = {};         // 26..30 carry the integration settings in a file
  SmallInt UncertaintyFromVar[MaxUncertaintyMeasured + 1] = {};  // 0 = its own uncertainty
  SmallInt CalculatedVarNos[MaxUncertaintyMeasured + 1] = {};
  Byte Flags[MaxUncertaintyMeasured + 1] = {};
  UncertaintySettingsRec();
};

extern MinMaxSettingsRec MinMaxSettings;
extern UncertaintySettingsRec UncertaintySettings;
// The stored results of the last uncertainty study: 50 x 200 values.
extern Extended UncertaintyStoredValues[MaxUncertaintyCalculated + 1][MaxUncertaintyMeasured + 1];

// The values after a reset for a new document.
void ResetMinMaxSettings();
void ResetUncertaintySettings();
