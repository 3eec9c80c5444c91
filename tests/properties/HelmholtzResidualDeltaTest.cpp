#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "properties/HelmholtzFixture.h"
#include "solver/PropertyCallCodes.h"

namespace {

// The whole library, for the fluids the catalogue makes by group.
class HelmholtzResidualDeltaTest : public HelmholtzFixture {
 protected:
  void SetUp() override {
    InstallPropertyLibrary();
    HelmholtzFixture::SetUp();
  }
};

bool IdenticalBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// The density searches take phi_delta through ResidualDelta. For every
// Helmholtz fluid it is the value of dPhi_res_delta, bit for bit: asked as
// the searches ask (one tau, a run of deltas) of one object and at the same
// points in another order of a second object, over dilute gas, vapour,
// liquid, near-critical and dense states and zero density.
TEST_F(HelmholtzResidualDeltaTest, IsDPhiResDeltaForEveryFluid) {
  const Extended taus[] = {0.4L, 0.8L, 0.97L, 0.999999L, 1, 1.02L, 1.3L, 2.2L};
  const Extended deltas[] = {0, 1e-7L, 0.004L, 0.2L, 0.8L, 1, 1.001L, 1.6L, 2.4L, 3.3L};
  int fluids = 0;
  for (Integer n = 1; n < 150; ++n) {
    PropertyObject *a = nullptr, *b = nullptr;
    CreatePropertyObject(n, a);
    CreatePropertyObject(n, b);
    auto* fa = dynamic_cast<GenEOS*>(a);
    auto* fb = dynamic_cast<GenEOS*>(b);
    if (fa != nullptr && fb != nullptr) {
      ++fluids;
      Extended got[8][10];
      for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 10; ++j) got[i][j] = fa->ResidualDelta(taus[i], deltas[j]);
      for (int j = 9; j >= 0; --j)
        for (int i = 0; i < 8; ++i)
          EXPECT_TRUE(IdenticalBits(got[i][j], fb->dPhi_res_delta(taus[i], deltas[j])))
              << "fluid " << n << " tau " << static_cast<double>(taus[i]) << " delta "
              << static_cast<double>(deltas[j]);
    }
    for (PropertyObject* o : {a, b})
      if (o != nullptr) o->Done();
    ClearErrorState();
  }
  EXPECT_GT(fluids, 40);
}

}  // namespace
