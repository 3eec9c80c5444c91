// The rules behind the Options commands and the Preferences dialog that need
// no window: the macro lines the commands record (and their reading back),
// the unit system's English/SI switch, the tab-stop and plot-size texts, and
// the checks of the stop-criteria and integration entries.
#pragma once

#include <array>
#include <string>

#include "core/Settings.h"
#include "core/Types.h"

// ---- macro lines -------------------------------------------------------------------

// "UNITS " and one word per setting, each followed by a blank: temperature,
// pressure (English: psia or atm only), basis, angle, and for SI the energy.
std::string UnitSystemMacroLine(const UnitInfoRec& u);
// Applies the words of a UNITS line (the text after the keyword): each word,
// upper-cased, names one setting; unknown words are ignored, the last wins.
// The unknown words, upper-cased, in their order.
std::vector<std::string> ApplyUnitsMacroWords(const std::string& words, UnitInfoRec& u);

// "StopCrit  It=250  Time=3600  Res=1.000E-06  Var=1.000E-09", cut to 255.
std::string StopCritMacroLine(const StopCriteriaRec& s);
// Applies the words of a STOPCRIT line (the text after the keyword, split at
// blanks and "="): IT and TIME take a whole number, RES and VAR a number;
// other words are ignored, and so is a value that does not read.
void ApplyStopCritMacroWords(const std::string& words, StopCriteriaRec& s);

// "PRINTSETUP  PRINTER='name'  ORIENTATION=PORTRAIT  COPIES=n" (cut to 255);
// fewer than one copy is recorded as one.
std::string PrintSetupMacroLine(const std::string& printer, Boolean landscape, Integer copies);
// Message 503, the file, "  /" and the caret position.
std::string MergeMacroLine(const std::string& fileName, Integer caret);

// ---- unit system ---------------------------------------------------------------------

// The unit system switched: English has only psia and atm (atm stands for bar
// and MPa), and its energy is kJ; SI keeps the pressure button (atm → bar).
void SwitchUnitSystem(UnitInfoRec& u, UnitType to);

// ---- tab stops and plot sizes (unit 1 cm, 2 in) --------------------------------------

// Up to five stops ("0.50 1.00"), ending at the first unused entry.
std::string TabStopsText(const std::array<Integer, 5>& widths, Byte unit, Extended pixelsPerInch);
// Reads stops in hundredths of a pixel; an empty text gives one stop of
// 0.394 in. False, widths unchanged, for a token that is not a number.
Boolean ReadTabStops(const std::string& text, Byte unit, Extended pixelsPerInch, std::array<Integer, 5>& widths);

inline constexpr Integer MinPlotPixels = 50;
inline constexpr Integer MaxPlotPixels = 32000;
// A plot size in pixels as the edit shows it.
std::string PlotSizeText(Integer pixels, Byte unit, Extended pixelsPerInch, Extended scale);
// False, pixels unchanged, for a text that does not read or a size outside
// 50 to 32000 pixels.
Boolean ReadPlotSize(const std::string& text, Byte unit, Extended pixelsPerInch, Extended scale, Integer& pixels);

// ---- stop criteria and integration entries --------------------------------------------

// The entries of the Stop Crit page, as typed.
struct StopCriteriaTexts {
  std::string Iterations, Residual, VarChange, Time;
};
// Stores each entry that checks into s, in the order iterations (1 to 32760),
// relative residual and change in variables (> 0 and <= 1), elapsed time
// (whole, >= 1), stopping at the first that fails: its index 0..3, or -1.
Integer ApplyStopCriteriaTexts(const StopCriteriaTexts& t, StopCriteriaRec& s);

struct IntegrationTexts {
  Boolean FixedStep = false;
  Integer FixedSteps = 250;    // "Use fixed step size with N steps"
  Boolean Richardson = false;
  Integer Interval = 5;        // "Vary step at intervals of N steps"
  Integer MinSteps = 50;       // "Minimum number of steps"
  Integer MaxSteps = 2000;     // "Maximum number of steps"
  std::string Halve, Double;   // relative-error thresholds
};
// The page's controls from the step settings.
IntegrationTexts IntegrationTextsOf(const IntegralStepInfoRec& s);
// Stores the page into s; the varying-step fields only when the step varies.
// Returns -1, or 0 for a halving threshold that does not read, 1 for a
// doubling threshold that does not read or exceeds the halving one.
Integer ApplyIntegrationTexts(const IntegrationTexts& t, IntegralStepInfoRec& s);

// A tolerance as the dialog shows it: exponent form with digits digits.
std::string ExponentText(Extended value, Integer digits);
