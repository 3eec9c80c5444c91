#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/PropertyTables.h"
#include "core/Warnings.h"
#include "properties/HelmholtzFixture.h"
#include "properties/fluids/FluidCatalogue.h"
#include "properties/fluids/FluidClasses.h"

namespace {

class HelmholtzFluidCasesTest : public HelmholtzFixture {};

TEST_F(HelmholtzFluidCasesTest, AmmoniaUnderBothNamesSharesOneStateAndReference) {
  GenEOS* r717 = Fluid(41);
  GenEOS* nh3 = Fluid(50);
  ASSERT_TRUE(r717 && nh3);
  EXPECT_EQ(r717->ID, 50);
  EXPECT_NEAR(nh3->PSat(405.4L, 0), 11320.45L, 0.005L);
  const Inputs gas{{cT, 350}, {cV, 0.5L}};
  const Extended p = Call(r717, &PropertyObject::Pressure, gas);
  EXPECT_EQ(EOSLastState[10], 50);
  EXPECT_EQ(Call(nh3, &PropertyObject::Pressure, gas), p);
  // Above TCC, within TSurTenMax, the surface tension is 0.
  EXPECT_EQ(Call(nh3, &PropertyObject::SurfaceTension, {{cT, 405.5L}}), 0);
  // Transport of a saturated state; a two-phase one has none.
  EXPECT_GT(Call(nh3, &PropertyObject::Viscosity, {{cT, 300}, {cX, 0}}), 0);
  EXPECT_GT(Call(nh3, &PropertyObject::Conductivity, {{cT, 300}, {cX, 1}}), 0);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(Call(nh3, &PropertyObject::Viscosity, {{cT, 300}, {cX, 0.5L}}), -999);
  EXPECT_EQ(ErrorNo, 214);
  ClearErrorState();

  // NBP chosen under "R717" is the reference the class reads.
  SetFluidReferenceState(41, 1);
  EXPECT_EQ(SubstanceTable[50].ReferenceState, 1);
  ForgetEOSLastState();
  GenEOS* nbp = Fluid(41);
  EXPECT_NEAR(Call(nbp, &PropertyObject::Enthalpy, {{cP, 101.325L}, {cX, 0}}), 0, 1e-6L);
  EXPECT_NEAR(Call(Fluid(50), &PropertyObject::Entropy, {{cP, 101.325L}, {cX, 0}}), 0, 1e-9L);
  SetFluidReferenceState(50, 0);
  EXPECT_EQ(SubstanceTable[41].ReferenceState, 0);
}

TEST_F(HelmholtzFluidCasesTest, AirAnswersItsOwnCriticalPointAndBubbleAndDewLines) {
  auto* air = dynamic_cast<Air_ha*>(Fluid(74));
  ASSERT_NE(air, nullptr);
  EXPECT_NEAR(air->PSat(132.6312L, 0.5L), 3785.02L, 1e-9L);
  EXPECT_NEAR(air->PSat(100, 0.5L), (air->PBub(100) + air->PDew(100)) / 2, 1e-9L);
  EXPECT_GT(air->PBub(100), air->PDew(100));
  EXPECT_NEAR(air->Tcrit(), 132.5306L, 1e-12L);
  EXPECT_NEAR(air->Pcrit(), 3786, 1e-12L);
  EXPECT_NEAR(air->rho_f(140), 302.5508L, 1e-4L);
  EXPECT_EQ(air->rho_f(140), air->rho_g(140));
  EXPECT_EQ(air->Ttriple(), -999);
  EXPECT_EQ(ErrorNo, 334);
  EXPECT_EQ(ErrorArgs[1], "Triple point");
  ClearErrorState();
  EXPECT_EQ(Call(air, &PropertyObject::T_sat, {{cP, 1000}}), -999);
  EXPECT_EQ(ErrorNo, 118);
  ClearErrorState();
  // A volume between the saturated ones stands at the dew pressure.
  EXPECT_NEAR(Call(air, &PropertyObject::Pressure, {{cT, 100}, {cV, 0.01L}}) / air->PDew(100), 1, 1e-9L);
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(HelmholtzFluidCasesTest, NeonIdealPartAtZeroDensity) {
  auto* neon = dynamic_cast<NEON*>(Fluid(55));
  ASSERT_NE(neon, nullptr);
  EXPECT_NEAR(neon->Phi_id(1, 0), neon->Phi_id(1, 1e-6L), 1e-12L);
  EXPECT_TRUE(std::isfinite(neon->Phi_id(1, 0)));
}

TEST_F(HelmholtzFluidCasesTest, AncillariesAtAndAboveTheCriticalPointStayFinite) {
  const Integer fluids[] = {50, 28, 59, 31, 74, 51, 48, 29, 47, 57, 37, 58, 33, 55};
  for (Integer n : fluids) {
    GenEOS* f = Fluid(n);
    SCOPED_TRACE(std::string(HelmholtzClassName(n)));
    for (Extended r : {1.0L, 1.02L, 1.2L}) {
      const Extended T = r * f->TCC;
      EXPECT_TRUE(std::isfinite(f->PSat(T, 0)) && f->PSat(T, 0) > 0);
      EXPECT_TRUE(std::isfinite(f->rho_f(T)) && f->rho_f(T) > 0);
      EXPECT_TRUE(std::isfinite(f->rho_g(T)) && f->rho_g(T) > 0);
    }
    // A saturation pressure at T <= 0 is a division by zero.
    EXPECT_EQ(f->PSat(0, 0), -999);
    EXPECT_EQ(ErrorNo, 4);
    ClearErrorState();
  }
  EXPECT_NEAR(Fluid(51)->rho_f(190.564L), 162.66L, 1e-9L);
  EXPECT_NEAR(Fluid(33)->rho_f(6), 69.6412374L, 1e-3L);
}

TEST_F(HelmholtzFluidCasesTest, R32VapourBelow220KStartsFromTheIdealGas) {
  GenEOS* r32 = Fluid(37);
  const Extended T = 220;
  const Extended ideal = r32->PSat(T, 0) * r32->MW / (8.314471L * T);
  // The refined density lies within 0.1 % in pressure of the ideal-gas start at this low pressure.
  EXPECT_NEAR(r32->rho_g(T) / ideal, 1, 0.05L);
  EXPECT_NE(r32->rho_g(T), r32->rho_g(220.001L));
}

// The phase of a state names its text in the string pool, also after a new
// pool has put other texts where the phase texts were.
TEST_F(HelmholtzFluidCasesTest, PhaseTextsSurviveANewStringPool) {
  GenEOS* f = Fluid(47);
  auto phase = [&](Extended T, Extended P) {
    ForgetEOSLastState();
    const Extended index = Call(f, &PropertyObject::Phase, {{cT, T}, {cP, P}});
    EXPECT_EQ(ErrorNo, 0);
    return PooledString(static_cast<Integer>(index));
  };
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(phase(250, 1000), "liquid") << round;
    EXPECT_EQ(phase(300, 200), "superheated") << round;
    EXPECT_EQ(phase(420, 6000), "supercritical") << round;
    EXPECT_EQ(phase(250, 1000), "liquid") << round;
    CreateStringPool();
    for (const char* text : {"superheated", "LIQUID", "a", "b", "supercritical"}) InternString(text);
  }
}

TEST_F(HelmholtzFluidCasesTest, R134aViscosityStopsAboveItsDensityLimit) {
  GenEOS* f = Fluid(47);
  EXPECT_GT(Call(f, &PropertyObject::Viscosity, {{cT, 210}, {cV, 1 / (2.97L * 511.9L)}}), 0);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(Call(f, &PropertyObject::Viscosity, {{cT, 210}, {cV, 1 / (2.98L * 511.9L)}}), -999);
  EXPECT_EQ(ErrorNo, 100);
  EXPECT_EQ(GetMessageText(100),
            "The R134a viscosity correlation is valid for critical densities between 0 and 2.97. The critical density "
            "for this state is 2.98");
  ClearErrorState();
}

TEST_F(HelmholtzFluidCasesTest, HeliumViscosityIsContinuousWhereItsFormsMeet) {
  for (Extended T : {100.0L, 120.0L}) {
    const Extended rho = 5;
    const Extended below = Helium::ViscositySI(T - 1e-9L, rho), above = Helium::ViscositySI(T + 1e-9L, rho);
    EXPECT_NEAR(below / above, 1, 1e-8L) << double(T);
  }
  GenEOS* he = Fluid(33);
  EXPECT_EQ(he->Ttriple(), -999);
  EXPECT_EQ(ErrorNo, 334);
  ClearErrorState();
}

// Below its range helium's viscosity has no value (at 1 K its correlation
// divides by ln T): the call fails with the range message its state warned
// with, not as an unexpected error.
TEST_F(HelmholtzFluidCasesTest, HeliumViscosityWithoutAValueBelowItsRangeGivesTheRange) {
  GenEOS* he = Fluid(33);
  const Inputs cold{{cT, 1}, {cP, 100}};
  EXPECT_EQ(Call(he, &PropertyObject::Viscosity, cold), -999);
  EXPECT_EQ(ErrorNo, 137);
  EXPECT_EQ(GetMessageText(ErrorNo),
            "Temperature is out of range for Helium.  The allowable range is 2.177 < T [K] < 1500. The "
            "temperature provided to this function is 1 K.");
  ClearErrorState();
  // Where a value exists outside the range, it stands, with the warning.
  EXPECT_GT(Call(he, &PropertyObject::Viscosity, {{cT, 1.5L}, {cP, 100}}), 0);
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(HelmholtzFluidCasesTest, CarbonDioxideConductivityHasNoCriticalEnhancementFrom445K) {
  GenEOS* co2 = Fluid(43);
  EXPECT_EQ(co2->ID, 29);
  const Extended v = 1 / 200.0L;
  const Extended below = Call(co2, &PropertyObject::Conductivity, {{cT, 444.999L}, {cV, v}});
  const Extended at = Call(co2, &PropertyObject::Conductivity, {{cT, 445}, {cV, v}});
  const Extended after = Call(co2, &PropertyObject::Conductivity, {{cT, 445.001L}, {cV, v}});
  EXPECT_EQ(ErrorNo, 0);
  // The enhancement below 445 K is positive and ends there; the rest is smooth.
  EXPECT_GT(below - at, 10 * std::fabs(after - at));
  // Near the critical point it dominates.
  const Extended nearCritical = Call(co2, &PropertyObject::Conductivity, {{cT, 305}, {cV, 1 / 467.6L}});
  EXPECT_GT(nearCritical, 0.1L);
}

TEST_F(HelmholtzFluidCasesTest, AuxiliaryStatesLeaveTheInputsAndWarningsAsTheyWere) {
  GenEOS* n2 = Fluid(28);
  n2->VarType[1] = cT;
  n2->VarType[2] = cP;
  const Extended k = Call(n2, &PropertyObject::Conductivity, {{cT, 130}, {cP, 3500}});
  EXPECT_GT(k, 0);
  EXPECT_EQ(n2->VarType[1], cT);
  EXPECT_EQ(n2->VarType[2], cP);
  EXPECT_EQ(n2->NIndVar, 2);
  EXPECT_FALSE(PropertyWarningsOff);
  {
    AuxiliaryStates guard(*n2);
    n2->NIndVar = 2;
    n2->VarType[1] = cV;
    EXPECT_TRUE(PropertyWarningsOff);
  }
  EXPECT_EQ(n2->VarType[1], cT);
  EXPECT_FALSE(PropertyWarningsOff);
}

}  // namespace
