#include <limits>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "units/UnitCheck.h"
#include "units/UnitCheckState.h"
#include "units/UnitConversionFactor.h"

namespace {

// The result of the check is kept with the equation.
void CheckAndStoreUnits(EquationRec& equation, Integer helpContext, Integer funcNo, Boolean suggestFix) {
  if (!suggestFix && KeptUnitCheck(equation, helpContext, funcNo)) return;
  CheckEquationUnits(equation, helpContext, funcNo, suggestFix);
  const Integer n = ErrorNo;
  equation.UnitsOK = static_cast<SmallInt>(n > std::numeric_limits<SmallInt>::max() ? 1 : n);
  if (!suggestFix) KeepUnitCheck(equation, helpContext, funcNo);
}

// CONVERT's factor; the text of the message when it fails, so that the
// evaluator's report names the real problem.
std::string ConversionFactorForConvert(const std::string& fromUnits, const std::string& toUnits, Extended& factor) {
  String255 text;
  GetConversionFactor(fromUnits, toUnits, factor, text);
  return ErrorNo != 0 ? GetMessageText(ErrorNo) : std::string();
}

}  // namespace

void InstallUnitServices() {
  SettingsServices.LoadUnitsFile = LoadUnitsFile;
  ConversionFactorSource = ConversionFactorForConvert;
  InstallUnitChecker(CheckAndStoreUnits);
}
