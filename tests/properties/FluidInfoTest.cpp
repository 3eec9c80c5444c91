// The Fluid Info text: what the program knows of a fluid, read from its own
// property object in the document's units.
#include <gtest/gtest.h>

#include <string>

#include "properties/framework/FluidInfo.h"
#include "support/PropertyCall.h"

namespace {

using FluidInfoTest = SubstanceObjectTest;

// Compares the whole text, so the order of the lines, the rounding and the units all count. A line
// is left out where it does not apply: only R134a shows a range and a reference state, and
// nitrogen has no normal boiling point line.
TEST_F(FluidInfoTest, RealFluidsAndIdealGasesShowTheirOwnConstants) {
  struct Case {
    Integer substance;
    UnitType system;
    const char* text;
  } cases[] = {
      {30, UnitType::SI,
       "Name: Water\n"
       "Model: real fluid\n"
       "Molar mass: 18.0153 kg/kmol\n"
       "Critical point: T = 647.134 K, P = 22064 kPa, v = 0.0031059 m^3/kg\n"
       "Triple point: T = 273.16 K\n"
       "Normal boiling point: 373.144 K\n"
       "Acentric factor: 0.34429"},
      {47, UnitType::SI,
       "Name: R134a\n"
       "Model: real fluid, Helmholtz energy equation of state\n"
       "Molar mass: 102.032 kg/kmol\n"
       "Critical point: T = 374.18 K, P = 4059 kPa, v = 0.0019685 m^3/kg\n"
       "Triple point: T = 168.85 K\n"
       "Normal boiling point: 247.057 K\n"
       "Acentric factor: 0.326888\n"
       "Range of the equation: T = 169.85 K to 460 K, P up to 70000 kPa\n"
       "Reference state: DFT"},
      {12, UnitType::SI,
       "Name: N2\n"
       "Model: ideal gas\n"
       "Molar mass: 28.013 kg/kmol\n"
       "Critical point: T = 126.193 K, P = 3397.8 kPa, v = 0.00319381 m^3/kg\n"
       "Triple point: T = 63.151 K\n"
       "Acentric factor: 0.03719"},
      {12, UnitType::Eng,
       "Name: N2\n"
       "Model: ideal gas\n"
       "Molar mass: 28.013 lb_m/lbmol\n"
       "Critical point: T = 227.147 R, P = 492.809 psia, v = 0.0511599 ft^3/lb_m\n"
       "Triple point: T = 113.672 R\n"
       "Acentric factor: 0.03719"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.substance);
    // Nitrogen appears twice to show the conversion: 126.193 K times 1.8 is 227.147 R, while the
    // acentric factor, having no unit, stays at 0.03719.
    ActiveUnitInfo.Units = c.system;
    // A nonzero marker is planted first, so that a text routine that clears the error state, or
    // sets its own error, is noticed afterwards. It is reset to 0 at the end of the loop body.
    ErrorNo = 999;
    EXPECT_EQ(FluidInfoText(c.substance), c.text);
    EXPECT_EQ(ErrorNo, 999) << "the error state is left as it was";
    ErrorNo = 0;
  }
  EXPECT_EQ(FluidInfoText(0), "");
  EXPECT_EQ(FluidInfoText(MaxSubstances), "");
}

}  // namespace
