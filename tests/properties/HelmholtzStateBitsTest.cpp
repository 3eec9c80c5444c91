// The resolved states of a table of inputs keep their values: R134a over every
// pair of inputs, in liquid, vapour, supercritical and two-phase states and
// beside the saturated ends; water, carbon dioxide and a few more fluids by
// (T,P), (P,h) and (P,s).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "properties/HelmholtzFixture.h"
#include "properties/framework/PropertyRandom.h"
#include "solver/PropertyCallCodes.h"

namespace {

// The rows were written on one processor. Another gives other last bits for
// exp and log, and the searches for a state carry them on: on an ill-posed
// two-phase state (fluid 47 at 200 K) up to 1.3e-14 of the value where the
// library's results moved by one unit in the last place. A change of a
// formula or constant moves the states far more.
constexpr Extended MaxRelativeChange = 1E-13L;
// T, P, h, u, s, v, x: below these a change counts against them, so that a
// value near zero (an energy's or entropy's reference, a quality) is not
// held to bits it never had.
constexpr Extended ValueScale[7] = {0, 0, 1, 1, 0.01L, 0, 1};

struct StateRow {
  Integer fluid, in1;
  Extended v1;
  Integer in2;
  Extended v2;
  Integer error;
  Extended state[7];  // EOSLastState[1..7]
};

const StateRow Rows[] = {
#include "properties/HelmholtzStateBits.inc"
};

std::string Hex(Extended x) {
  char text[64];
  std::snprintf(text, sizeof text, "%La", x);
  return text;
}

// The whole library, for the fluids the catalogue makes by group.
class HelmholtzStateBitsTest : public HelmholtzFixture {
 protected:
  void SetUp() override {
    InstallPropertyLibrary();
    HelmholtzFixture::SetUp();
  }
};

TEST_F(HelmholtzStateBitsTest, StatesKeepTheirBits) {
  static const char* const names[] = {"T", "P", "h", "u", "s", "v", "x"};
  std::map<Integer, GenEOS*> fluids;
  for (const StateRow& row : Rows) {
    GenEOS*& f = fluids[row.fluid];
    if (f == nullptr) f = Fluid(row.fluid);
    ASSERT_NE(f, nullptr) << row.fluid;
    ForgetEOSLastState();
    ClearErrorState();
    SeedPropertyRandom(1);
    Integer wanted = 1;
    while (wanted == row.in1 || wanted == row.in2) ++wanted;
    f->doCalc(2, wanted, row.in1, row.in2, row.v1, row.v2);
    const std::string call = "fluid " + std::to_string(row.fluid) + ", " + names[row.in1 - 1] + "=" + Hex(row.v1) +
                             ", " + names[row.in2 - 1] + "=" + Hex(row.v2);
    EXPECT_EQ(ErrorNo, row.error) << call;
    for (int k = 0; k < 7; ++k) {
      const Extended scale = std::max(std::fabs(row.state[k]), ValueScale[k]);
      EXPECT_LE(std::fabs(EOSLastState[k + 1] - row.state[k]), MaxRelativeChange * scale)
          << call << ": " << names[k] << " " << Hex(EOSLastState[k + 1]) << ", was " << Hex(row.state[k]);
    }
  }
}

}  // namespace
