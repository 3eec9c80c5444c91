// States plainly off the saturation dome skip the refined saturated densities
// and ends; near the dome the full test runs. Both ways must give the same
// state to the bit, the same error and the same later draws of the random
// restarts, so each grid runs twice from one seed and the runs are compared.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "properties/fluids/FluidCatalogue.h"
#include "properties/fluids/FluidGroups.h"
#include "properties/framework/PropertyRandom.h"
#include "properties/helmholtz/HelmholtzSolver.h"
#include "properties/HelmholtzFixture.h"

namespace {

struct Outcome {
  Integer in1, in2;
  Extended v1, v2;
  Integer error;
  std::string text;
  Extended state[8];
};

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

class HelmholtzPlainStatesTest : public HelmholtzFixture {
 protected:
  void TearDown() override {
    HelmholtzPlainStateShortcuts = true;
    HelmholtzFixture::TearDown();
  }

  Outcome Resolve(GenEOS* f, Integer in1, Extended v1, Integer in2, Extended v2) {
    ForgetEOSLastState();
    ClearErrorState();
    Integer wanted = 1;
    while (wanted == in1 || wanted == in2) ++wanted;
    f->doCalc(2, wanted, in1, in2, v1, v2);
    Outcome o{in1, in2, v1, v2, ErrorNo, ErrorNo > 0 ? GetMessageText(ErrorNo) : "", {}};
    for (int i = 1; i <= 7; ++i) o.state[i] = EOSLastState[i];
    ClearErrorState();
    return o;
  }

  // Pressure pairs (h, u, s) around the saturated ends at fractions of the
  // critical pressure, and temperature-pressure pairs around the saturation
  // pressure, from well inside the liquid to well inside the vapour.
  std::vector<Outcome> Grid(GenEOS* f) {
    std::vector<Outcome> out;
    const Extended beyond[] = {-2, -0.5L, -0.2L, -0.12L, -0.1L, -0.09L, -0.05L, -0.01L, -1e-4L, 1e-4L, 0.3L};
    for (Extended pr : {0.001L, 0.01L, 0.1L, 0.3L, 0.55L, 0.8L, 0.9L, 0.97L, 0.995L}) {
      const Extended P = pr * f->PCC;
      for (Integer code : {cH, cU, cS}) {
        const Outcome liquid = Resolve(f, cP, P, cX, 0), vapour = Resolve(f, cP, P, cX, 1);
        if (liquid.error > 0 || vapour.error > 0) continue;  // below the fluid's triple point
        const Extended yf = liquid.state[code], yg = vapour.state[code], gap = yg - yf;
        for (Extended k : beyond) {
          out.push_back(Resolve(f, cP, P, code, yf - k * gap));
          out.push_back(Resolve(f, cP, P, code, yg + k * gap));
        }
      }
    }
    for (Extended tr : {0.5L, 0.62L, 0.75L, 0.85L, 0.93L, 0.95L, 0.96L, 0.99L}) {
      const Extended T = tr * f->TCC;
      const Outcome sat = Resolve(f, cT, T, cX, 0.5L);
      if (sat.error > 0) continue;
      for (Extended e : {-0.5L, -0.1L, -1e-3L, -1e-6L, 1e-6L, 1e-3L, 0.1L, 2.0L}) {
        const Outcome tp = Resolve(f, cT, T, cP, sat.state[cP] * (1 + e));
        out.push_back(tp);
        if (tp.error > 0) continue;
        out.push_back(Resolve(f, cT, T, cH, tp.state[cH]));
        out.push_back(Resolve(f, cT, T, cS, tp.state[cS]));
        out.push_back(Resolve(f, cP, tp.state[cP], cV, tp.state[cV]));
        out.push_back(Resolve(f, cH, tp.state[cH], cS, tp.state[cS]));
      }
      // Mixtures given by their volume, energy or entropy, and densities
      // just beyond the saturated ends.
      for (Extended x : {1e-4L, 0.01L, 0.5L, 0.99L, 0.9999L}) {
        const Outcome mix = Resolve(f, cT, T, cX, x);
        if (mix.error > 0) continue;
        out.push_back(Resolve(f, cT, T, cV, mix.state[cV]));
        out.push_back(Resolve(f, cT, T, cH, mix.state[cH]));
        out.push_back(Resolve(f, cP, mix.state[cP], cV, mix.state[cV]));
        out.push_back(Resolve(f, cV, mix.state[cV], cS, mix.state[cS]));
      }
      const Outcome liquid = Resolve(f, cT, T, cX, 0), vapour = Resolve(f, cT, T, cX, 1);
      if (liquid.error > 0 || vapour.error > 0) continue;
      for (Extended e : {0.5L, 0.9L, 0.99L, 1 - 1e-7L, 1 + 1e-7L, 1.01L, 1.2L, 2.0L}) {
        out.push_back(Resolve(f, cT, T, cV, liquid.state[cV] * e));
        out.push_back(Resolve(f, cT, T, cV, vapour.state[cV] * e));
      }
    }
    return out;
  }

  // The refinements of saturated densities each way, full and plain.
  void ExpectBothWaysAlike(GenEOS* f, std::uint64_t& fullWork, std::uint64_t& plainWork) {
    ASSERT_NE(f, nullptr);
    HelmholtzPlainStateShortcuts = false;
    SeedPropertyRandom(17);
    std::uint64_t start = f->RefinementSteps;
    const std::vector<Outcome> full = Grid(f);
    fullWork = f->RefinementSteps - start;
    HelmholtzPlainStateShortcuts = true;
    SeedPropertyRandom(17);
    start = f->RefinementSteps;
    const std::vector<Outcome> plain = Grid(f);
    plainWork = f->RefinementSteps - start;
    ASSERT_EQ(full.size(), plain.size());
    int resolved = 0;
    for (size_t i = 0; i < full.size(); ++i) {
      const Outcome &a = full[i], &b = plain[i];
      SCOPED_TRACE(std::to_string(a.in1) + "=" + std::to_string(static_cast<double>(a.v1)) + " " +
                   std::to_string(a.in2) + "=" + std::to_string(static_cast<double>(a.v2)));
      ASSERT_TRUE(SameBits(a.v1, b.v1) && SameBits(a.v2, b.v2));
      EXPECT_EQ(a.error, b.error);
      EXPECT_EQ(a.text, b.text);
      if (a.error > 0) continue;
      ++resolved;
      for (int k = 1; k <= 7; ++k) EXPECT_TRUE(SameBits(a.state[k], b.state[k])) << "entry " << k;
    }
    EXPECT_GT(resolved, 300);
  }
};

// Water's saturated densities are its ancillaries themselves: nothing to skip.
TEST_F(HelmholtzPlainStatesTest, WaterStatesNearTheDomeAreTheSameEitherWay) {
  std::uint64_t full = 0, plain = 0;
  ExpectBothWaysAlike(Fluid(56), full, plain);
}

// R134a and fluids given as tables, with fits of several shapes; the
// shortcut is taken even on a grid crowded about the dome.
TEST_F(HelmholtzPlainStatesTest, RefinedFluidsNearTheDomeAreTheSameEitherWay) {
  // R134a, Ethylene, Methanol, CarbonMonoxide.
  for (Integer n : {47, 34, 64, 67}) {
    SCOPED_TRACE(n);
    std::uint64_t full = 0, plain = 0;
    PropertyObject* o = n == 47 ? CreateHelmholtzFluid(n) : CreateHelmholtzFluidOtherGroups(n);
    if (o) objects_.push_back(o);
    ExpectBothWaysAlike(dynamic_cast<GenEOS*>(o), full, plain);
    EXPECT_LT(plain, full / 10 * 9);
  }
}

}  // namespace
