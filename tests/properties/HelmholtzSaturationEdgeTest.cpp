// Pressure and enthalpy at and just beside the saturated ends: on the dome
// the saturation temperature, off it a single-phase state on its own side
// of the line and close to it, or the saturated end when the enthalpy lies
// between the end and the single-phase surface.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "properties/HelmholtzFixture.h"

namespace {

class HelmholtzSaturationEdgeTest : public HelmholtzFixture {
 protected:
  Extended Fresh(PropertyObject* o, Op op, const Inputs& in) {
    ClearErrorState();
    ForgetEOSLastState();
    return Call(o, op, in);
  }
};

TEST_F(HelmholtzSaturationEdgeTest, TemperatureFromPressureAndEnthalpyBesideTheSaturatedEnds) {
  struct Fluid {
    Integer number;
    std::vector<Extended> pressures;
  };
  // Water (its ends from ancillary equations) and R134a (refined ends).
  const Fluid fluids[] = {{56, {1, 100, 245.765L, 10000, 21000}}, {47, {1, 100, 245.765L, 1000, 3900}}};
  for (const Fluid& fluid : fluids) {
    PropertyObject* f = Made(fluid.number);
    for (Extended P : fluid.pressures) {
      const Extended Ts = Fresh(f, &PropertyObject::Temperature, {{cP, P}, {cX, 0}});
      const Extended hf = Fresh(f, &PropertyObject::Enthalpy, {{cP, P}, {cX, 0}});
      const Extended hg = Fresh(f, &PropertyObject::Enthalpy, {{cP, P}, {cX, 1}});
      ASSERT_EQ(ErrorNo, 0);
      // side: 0 on the dome, 1 vapour, -1 liquid.
      const struct {
        const char* what;
        Extended h;
        int side;
      } cases[] = {{"hf", hf, 0},
                   {"hf + 1e-6", hf + 1e-6L * std::fabs(hf), 0},
                   {"hg - 1e-6", hg * (1 - 1e-6L), 0},
                   {"hg", hg, 0},
                   {"hg + rounding", hg * (1 + 1e-13L), 0},
                   {"hf - rounding", hf - 1e-13L * std::fabs(hf), 0},
                   {"hg + 1e-6", hg * (1 + 1e-6L), 1},
                   {"hf - 1e-6", hf - 1e-6L * std::fabs(hf), -1}};
      for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(fluid.number) + " at " + std::to_string(double(P)) + " kPa, h = " + c.what);
        const Extended T = Fresh(f, &PropertyObject::Temperature, {{cP, P}, {cH, c.h}});
        ASSERT_EQ(ErrorNo, 0);
        const Extended x = Fresh(f, &PropertyObject::Quality, {{cP, P}, {cH, c.h}});
        const bool saturated = x >= 0 && x <= 1;
        if (c.side == 0 || saturated) {
          EXPECT_TRUE(saturated) << double(x);
          EXPECT_NEAR(T / Ts, 1, 1e-9) << double(T) << " K against " << double(Ts) << " K";
          if (c.side > 0) EXPECT_EQ(x, 1);
          if (c.side < 0) EXPECT_EQ(x, 0);
          continue;
        }
        EXPECT_EQ(x, c.side > 0 ? 100 : -100);
        // On its side of the line and near it: 1e-6 of h moves T by some 1e-6.
        EXPECT_GT(c.side * (T - Ts), 0) << double(T) << " K against " << double(Ts) << " K";
        EXPECT_LT(std::fabs(T / Ts - 1), 1e-5) << double(T) << " K against " << double(Ts) << " K";
      }
    }
  }
}

// Saturated vapour at 400 K given by a pressure rounded to 245.765 kPa (a
// little below its saturation pressure): a vapour a few 1e-5 K above the
// saturation temperature, not one 0.009 K away across the gap between the
// water ends and the single-phase surface.
TEST_F(HelmholtzSaturationEdgeTest, WaterVapourAtARoundedSaturationPressure) {
  PropertyObject* w = Water();
  const Extended h = Fresh(w, &PropertyObject::Enthalpy, {{cT, 400}, {cX, 1}});
  const Extended T = Fresh(w, &PropertyObject::Temperature, {{cP, 245.765L}, {cH, h}});
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_NEAR(T, 400, 1e-4);
}

}  // namespace
