// The settings of the analysis tools that belong to a model: the min/max
// settings of the last minimisation or maximisation and the selections of the
// uncertainty-propagation dialog. Plain engine records; the dialogs and the
// model document read and write them. Also the best point of the running
// min/max, which the calculation progress window shows.
#pragma once

#include <array>
#include <string>

#include "core/Types.h"

// Largest numbers of selected variables of an uncertainty study.
inline constexpr Integer MaxUncertaintyCalculated = 50;
inline constexpr Integer MaxUncertaintyMeasured = 200;
inline constexpr Integer MinMaxIndependentListSize = 20;

struct MinMaxSettingsRec {
  // ---- stored (43 bytes) ----
  Byte Maximize = 0;                // 0 minimise, 1 maximise
  SmallInt ObjectiveVar = 0;        // main-block variable
  Word MaxCallsWord = 400;          // MaxCalls capped at 65534
  Extended RelTolerance = 1E-4L;
  SmallInt IndepCount = 0;          // 0..20
  SmallInt IndepVarsOld[10] = {};   // the first ten of IndepVars (older documents)
  SmallInt Method = 2;              // 1 direct search, 2 variable metric (quadratic for one
                                    // variable), 3 genetic, 4 Nelder-Mead, 5 DIRECT
  Boolean StopIfError = false;
  Byte MutationSlider = 2;          // 1..8; 0 when MutationRate was typed
  SmallInt GeneticCode = 1;         // 100 * g + k
  // ---- kept beside the record ----
  Integer Individuals = 32;         // 2^k, k 4..7; negative when typed
  Integer Generations = 128;        // 8 * 2^g, g 1..8; negative when typed
  Integer CallCount = 0;            // model solutions of the current (last) run
  Integer GenerationsDone = 0;      // of the last genetic run
  Integer BestGenerationPos = 0;    // progress-bar position of the last genetic improvement
  Extended MutationRate = 0.25L;    // typed largest mutation rate
  SmallInt IndepVars[MinMaxIndependentListSize + 1] = {};  // entries 1..20, selection order
  Integer MaxCalls = 400;           // the limit the runs test, as entered
  Integer DegreesOfFreedom = 0;     // of the compiled model (a table: less its inputs)
  Boolean ShowArrays1 = false;      // objective list shows array variables
  Boolean ShowArrays2 = false;      // independent-variable list shows array variables
  Byte LogMode = 0;                 // 0 none, 1 every evaluation, 2 each new best point
  std::string LogFileName;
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

// ---- the state of a min/max run the progress window shows ----
// The not-set best value.
inline constexpr Extended MinMaxNotSet = 9.99E+3998L;
// Independent-variable vectors, entries 1..20 (entry 0 unused).
using MinMaxVector = std::array<Extended, MinMaxIndependentListSize + 1>;
// +1 to minimise, -1 to maximise; negated once more for the genetic method,
// which maximises. Every objective function returns Value * MinMaxSign.
extern Extended MinMaxSign;
// The best returned objective value of the run and its point.
extern Extended MinMaxBest;
extern MinMaxVector MinMaxBestPoint;
// The genetic generation being computed (0 for the initial population).
extern Integer MinMaxGeneration;
