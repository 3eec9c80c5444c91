/*
 * Builds the Fluid Info text by creating a property object for the substance and asking it for its
 * constants one at a time. Each query goes through Read, which clears the error state before and
 * after, so a constant that fails only loses its own line. The caller's pending error and unit
 * conversion flag are saved first and put back at the end.
 */
#include "properties/framework/FluidInfo.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "core/ErrorState.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/UnitConversion.h"
#include "properties/framework/PropertyFactory.h"
#include "properties/helmholtz/GenEOS.h"

namespace {

// The pending error and its texts, put back when the probing is done.
class KeptErrorState {
 public:
  KeptErrorState() : no_(ErrorNo), help_(ErrorHelpContext), text_(ErrorText) {
    for (int i = 0; i <= MaxErrorArgs; ++i) args_[i] = ErrorArgs[i];
  }
  ~KeptErrorState() {
    ErrorNo = no_;
    ErrorHelpContext = help_;
    ErrorText = text_;
    for (int i = 0; i <= MaxErrorArgs; ++i) ErrorArgs[i] = args_[i];
  }

 private:
  Integer no_, help_;
  MessageString text_;
  MessageString args_[MaxErrorArgs + 1];
};

// Six significant digits: 373.1243 becomes "373.124", or "373,124" when the decimal separator is a
// comma.
std::string Number(Extended x) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.6g", static_cast<double>(x));
  std::string text = buffer;
  if (DecimalSeparator != '.')
    for (char& c : text)
      if (c == '.') c = DecimalSeparator;
  return text;
}

std::string WithUnits(Extended x, PropertyKind kind) {
  const std::string units = PropertyUnitsText(kind);
  return units.empty() ? Number(x) : Number(x) + " " + units;
}

// One constant of the object; false when the model does not hold it.
bool Read(const std::function<Extended()>& read, Extended& value) {
  // An error left over from an earlier call would make this constant look missing, so the state is
  // cleared before reading too.
  ClearErrorState();
  value = read();
  // A value of exactly -999 counts as "not held", even when no error was raised.
  const bool held = ErrorNo <= 0 && std::isfinite(static_cast<double>(value)) && value != -999;
  ClearErrorState();
  return held;
}

// SI internal value in the user's units.
Extended InUserUnits(PropertyKind kind, Extended value) {
  // The flag stays on after this call; FluidInfoText restores it before it returns.
  PropertyUnitConversionOn = true;
  ToUserUnits(kind, value);
  return value;
}

// Indexed by ReferenceState, so the order is fixed; the caller checks for less than 4 before
// indexing.
const char* const ReferenceStateNames[] = {"DFT", "NBP", "ASH", "IIR"};

}  // namespace

std::string FluidInfoText(Integer substanceNo) {
  // The number is checked before it is used as an index. Zero is refused as well.
  if (substanceNo < 1 || substanceNo >= MaxSubstances || substanceNo > NSubstances) return {};
  const SubstanceRec& s = SubstanceTable[static_cast<std::size_t>(substanceNo)];
  if (s.Name.empty()) return {};
  // Constructed before the object is created, so errors raised during creation are undone too,
  // also on the early return below.
  KeptErrorState kept;
  const Boolean conversion = PropertyUnitConversionOn;
  PropertyObject* o = nullptr;
  CreatePropertyObject(substanceNo, o);
  if (!o) return {};
  // Null for models not derived from GenEOS; the range line below depends on it.
  const auto* eos = dynamic_cast<const GenEOS*>(o);

  std::string text = "Name: " + s.Name.str() + "\n";
  Extended ideal = 0;
  // A model that raises an error on this question counts as not ideal.
  const bool idealGas = Read([&] { return o->isIdealGas(); }, ideal) && ideal != 0;
  std::string model = idealGas ? "ideal gas" : s.Kind == SubstanceMoistAir ? "air-water vapour mixture" : "real fluid";
  if (eos) model += ", Helmholtz energy equation of state";
  text += "Model: " + model + "\n";

  Extended v = 0;
  if (Read([&] { return o->MolarMass(); }, v) && v > 0) text += "Molar mass: " + WithUnits(v, pkMolarMass) + "\n";
  Extended tc = 0, pc = 0, vc = 0;
  const bool hasTc = Read([&] { return o->Tcrit(); }, tc);
  const bool hasPc = Read([&] { return o->Pcrit(); }, pc);
  const bool hasVc = Read([&] { return o->vcrit(); }, vc) && vc > 0;
  if (hasTc || hasPc) {
    std::string line = "Critical point:";
    if (hasTc) line += " T = " + WithUnits(tc, pkTemperature);
    // The comma depends on the temperature having been written. The critical volume appears only
    // beside a critical temperature or pressure.
    if (hasPc) line += std::string(hasTc ? "," : "") + " P = " + WithUnits(pc, pkPressure);
    if (hasVc) line += ", v = " + WithUnits(vc, pkVolume);
    text += line + "\n";
  }
  if (Read([&] { return o->Ttriple(); }, v)) text += "Triple point: T = " + WithUnits(v, pkTemperature) + "\n";
  if (Read([&] { return o->NormalBoilingPt(); }, v))
    text += "Normal boiling point: " + WithUnits(v, pkTemperature) + "\n";
  if (Read([&] { return o->aCentricFactor(); }, v)) text += "Acentric factor: " + Number(v) + "\n";
  // Limits that are equal, reversed or not above zero are taken as no range, and the line is left
  // out.
  if (eos && eos->TCorrMax > eos->TCorrMin && eos->TCorrMin > 0) {
    std::string line = "Range of the equation: T = " + WithUnits(InUserUnits(pkTemperature, eos->TCorrMin), pkTemperature) +
                       " to " + WithUnits(InUserUnits(pkTemperature, eos->TCorrMax), pkTemperature);
    if (eos->PCorrMax > 0) line += ", P up to " + WithUnits(InUserUnits(pkPressure, eos->PCorrMax), pkPressure);
    text += line + "\n";
  }
  if (s.Kind == SubstanceHelmholtz && s.ReferenceState < 4)
    text += std::string("Reference state: ") + ReferenceStateNames[s.ReferenceState] + "\n";
  o->Done();
  PropertyUnitConversionOn = conversion;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}
