// The substance object behind every property-function reference of an
// equation: the fields all substance classes share and the 50 virtual property
// operations with their "not available for this substance" defaults.
#pragma once

#include <vector>

#include "core/Types.h"

// The three input values of a property operation, in the order of VarType.
// Indexed 1..3.
struct PropInfoItems {
  Extended Item[3] = {0, 0, 0};
  Extended& operator[](int i) { return Item[i - 1]; }
  const Extended& operator[](int i) const { return Item[i - 1]; }
};

// Independent-variable code of each input: the position of the indicator
// letter in "TPHUSVXCKVBDWR" (1..14; 102 for the concentration of a brine).
// Indexed 1..3.
struct VarTypeArray {
  Integer Item[3] = {0, 0, 0};
  Integer& operator[](int i) { return Item[i - 1]; }
  const Integer& operator[](int i) const { return Item[i - 1]; }
};

// Plot information a substance hands to the property-plot dialog. Indexed 1..10.
struct InfoArray {
  Extended Item[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Extended& operator[](int i) { return Item[i - 1]; }
  const Extended& operator[](int i) const { return Item[i - 1]; }
};

// The points of one property-plot curve: point i (1-based) is element [i - 1].
// A curve request fills both vectors and the caller moves them into its curve.
using PlotValues = std::vector<Extended>;

// Set by the evaluator as it hands the inputs of a property call to its
// object; the property models read and clear it.
extern Boolean NewPropertyCall;

// The value every failing property operation returns.
constexpr Extended PropertyFailValue = -999;

class PropertyObject {
 public:
  // SetPropInfo: a plain object of substance 0 with every field zero.
  PropertyObject();
  virtual ~PropertyObject();

  PropertyObject(const PropertyObject&) = delete;
  PropertyObject& operator=(const PropertyObject&) = delete;

  // Resets the common fields to those of a new object; substance classes call
  // it first from their own constructors.
  void SetPropInfo();

  Integer CodeCharNo = 0;      // property code of the call; negated once used in an evaluation
  Integer SubstanceNo = 0;     // number in the substance table
  Integer HelpContext = 0;     // help topic offered with this object's errors
  Integer ExternalStrNo = 0;   // pool index of a string-valued substance name, or
                               // 1-based position of a table substance; 0 = none
  Boolean Checking = false;    // being probed: the default operations set no error
  Integer NIndVar = 0;         // number of property inputs of the call
  VarTypeArray VarType;        // code of each input
  PropertyObject* NextObject = nullptr;  // next object of the same equation
  Extended DELTAH_Fusion = 0;  // enthalpy of fusion, where a class keeps one

  // The 50 operations, in slot order. Subclasses release their own resources
  // in their destructors; Done deletes the object.
  virtual void Done();
  virtual Extended isIdealGas();
  virtual Extended MolarMass();
  virtual Extended Tcrit();
  virtual Extended Pcrit();
  virtual Extended vcrit();
  virtual Extended diPoleF();
  virtual Extended Temperature(const PropInfoItems& Value);
  virtual Extended Pressure(const PropInfoItems& Value);
  virtual Extended Enthalpy(const PropInfoItems& Value);
  virtual Extended IntEnergy(const PropInfoItems& Value);
  virtual Extended Entropy(const PropInfoItems& Value);
  virtual Extended Volume(const PropInfoItems& Value);
  virtual Extended Quality(const PropInfoItems& Value);
  virtual Extended SpecHeat(const PropInfoItems& Value);
  virtual Extended CVF(const PropInfoItems& Value);
  virtual Extended Viscosity(const PropInfoItems& Value);
  virtual Extended Conductivity(const PropInfoItems& Value);
  virtual Extended WetBulb(const PropInfoItems& Value);
  virtual Extended DewPoint(const PropInfoItems& Value);
  virtual Extended AbsHum(const PropInfoItems& Value);
  virtual Extended RelHum(const PropInfoItems& Value);
  virtual Extended Prandtl(const PropInfoItems& Value);
  virtual Extended SoundSpeed(const PropInfoItems& Value);
  virtual Extended SurfaceTension(const PropInfoItems& Value);
  virtual Extended VolExpCoef(const PropInfoItems& Value);
  // Property-plot requests (Code = 10 * diagram + line kind): defaults write
  // NCode and Info, curve requests read Info[NCode] and return N points in
  // theXData, theYData. A code the class does not answer changes nothing; the
  // base only clears Info.
  virtual void Plots(Integer Code, Integer& NCode, InfoArray& Info, Integer& N, PlotValues& theXData,
                     PlotValues& theYData);
  virtual Extended aCentricFactor();
  virtual Extended Fugacity(const PropInfoItems& Value);
  virtual Extended Ttriple();
  virtual Extended T_sat(const PropInfoItems& Value);
  virtual Extended P_sat(const PropInfoItems& Value);
  virtual Extended enthalpyoffusion();
  virtual Extended LJ_ek();
  virtual Extended LJ_sigma();
  virtual Extended Phase(const PropInfoItems& Value);
  virtual Extended Compressibility(const PropInfoItems& Value);
  virtual Extended FreezingPt(const PropInfoItems& Value);
  virtual Extended ElectricalResistivity(const PropInfoItems& Value);
  virtual Extended LinearExpCoef(const PropInfoItems& Value);
  virtual Extended TotalThermalExp(const PropInfoItems& Value);
  virtual Extended YoungsModulus(const PropInfoItems& Value);
  virtual Extended PoissonsRatio(const PropInfoItems& Value);
  virtual Extended UltimateStress(const PropInfoItems& Value);
  virtual Extended YieldStress(const PropInfoItems& Value);
  virtual Extended Emissivity(const PropInfoItems& Value);
  virtual Extended NormalBoilingPt();
  virtual Extended Enthalpy_vaporization(const PropInfoItems& Value);
  virtual Extended MolarMass_soln(const PropInfoItems& Value);
  virtual Extended IsentropicExponent(const PropInfoItems& Value);

 protected:
  // op with n inputs (code1, v1), (code2, v2) in place of the object's own;
  // NIndVar and VarType are restored afterwards.
  Extended CallWithInputs(Extended (PropertyObject::*op)(const PropInfoItems&), Integer n, Integer code1, Extended v1,
                          Integer code2, Extended v2);

  // The three default patterns, each returning PropertyFailValue.
  // Unavailable: stores the argument text (when given) always, and the error
  // only when not probing and no error is pending.
  Extended Unavailable(const char* argText, Integer errorNo);
  // UnavailableQuiet: neither text nor error while probing or over a pending error.
  Extended UnavailableQuiet(const char* argText);
  // NotApplicable: the moist-air error 118, whatever is pending or probed.
  Extended NotApplicable(const char* argText);
};
