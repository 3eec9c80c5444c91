// States of the Martin-Hou fluids through their substance objects.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/UnitConversion.h"
#include "properties/refrigerants/MartinHouEOS.h"
#include "properties/refrigerants/MartinHouFluids.h"
#include "properties/refrigerants/MartinHouSolver.h"
#include "windows/Warnings.h"

namespace {

// Substance numbers of the classes.
constexpr Integer kR11 = 15, kR134aMH = 19, kR14 = 20, kR22 = 21, kR114 = 22, kR500 = 23, kR502 = 24, kR407C = 44,
                  kR410A = 45, kR404A = 46, kHFE7500 = 111;

class MartinHouStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    keptUnits_ = ActiveUnitInfo;
    ActiveUnitInfo = UnitInfoRec{};
    BuildPropertyTables();
    WarningsList().SetupForWarnings();
    ClearErrorState();
    MHResultsFluidNo = 0;
  }
  void TearDown() override {
    ActiveUnitInfo = keptUnits_;
    PropertyUnitConversionOn = true;
    ClearErrorState();
  }
  static void English() {
    ActiveUnitInfo.Units = UnitType::Eng;
    ActiveUnitInfo.TUnits = TUnitType::KR;
  }
  std::unique_ptr<R11> Make(Integer n) {
    std::unique_ptr<R11> obj(R11::Create(n));
    EXPECT_NE(obj, nullptr) << n;
    obj->SubstanceNo = n;
    return obj;
  }
  // Prop: 'T','P','h','u','s','v','x'; codes are letters of "TPhusvx".
  static Extended Call(R11& o, char prop, char c1, Extended v1, char c2, Extended v2) {
    static const std::string letters = " TPhusvx";
    o.NIndVar = 2;
    o.VarType[1] = static_cast<Integer>(letters.find(c1));
    o.VarType[2] = static_cast<Integer>(letters.find(c2));
    PropInfoItems v;
    v[1] = v1;
    v[2] = v2;
    switch (prop) {
      case 'T': return o.Temperature(v);
      case 'P': return o.Pressure(v);
      case 'h': return o.Enthalpy(v);
      case 'u': return o.IntEnergy(v);
      case 's': return o.Entropy(v);
      case 'v': return o.Volume(v);
      case 'x': return o.Quality(v);
      case 'm': return o.Viscosity(v);
      case 'k': return o.Conductivity(v);
      default: return o.Phase(v);
    }
  }
  UnitInfoRec keptUnits_;
};

TEST_F(MartinHouStateTest, R22CycleInSI) {
  auto r22 = Make(kR22);
  const Extended h1 = Call(*r22, 'h', 'T', -10, 'x', 1);
  const Extended s1 = Call(*r22, 's', 'T', -10, 'x', 1);
  const Extended Pc = Call(*r22, 'P', 'T', 40, 'x', 0);
  const Extended h2 = Call(*r22, 'h', 'P', Pc, 's', s1);
  const Extended T2 = Call(*r22, 'T', 'P', Pc, 's', s1);
  const Extended h3 = Call(*r22, 'h', 'T', 40, 'x', 0);
  const Extended P5 = Call(*r22, 'P', 'T', 80, 'h', 300);
  const Extended mu2 = Call(*r22, 'm', 'P', Pc, 's', s1);
  const Extended k3 = Call(*r22, 'k', 'T', 40, 'x', 0);
  EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  printf("%.10Lg %.10Lg %.10Lg %.10Lg %.10Lg %.10Lg %.10Lg %.10Lg %.10Lg %.10Lg\n", h1, s1, Pc, h2, T2, h3, (h1 - h3) / (h2 - h1), P5, mu2, k3);
}


TEST_F(MartinHouStateTest, NearCriticalStatesOfR134aMHInEnglishUnits) {
  English();
  auto r = Make(kR134aMH);
  struct Case {
    char c1;
    Extended v1;
    char c2;
    Extended v2;
    char out;
    Extended want, tol, x;
  } cases[] = {
      {'T', 707.3325L, 's', 0.18678614L, 'P', 884.70L, 0.005L, 100},
      {'P', 707.76L, 'v', 0.028146L, 'T', 688.854L, 0.0005L, 100},
      {'P', 707.76L, 'h', 100.866L, 'T', 673.612L, 0.0005L, -100},
      {'P', 707.76L, 's', 0.29082726L, 'T', 875.745L, 0.0005L, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.c1) + "-" + c.c2);
    ClearErrorState();
    EXPECT_NEAR(static_cast<double>(Call(*r, c.out, c.c1, c.v1, c.c2, c.v2)), static_cast<double>(c.want),
                static_cast<double>(c.tol));
    EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    EXPECT_EQ(MHResults[7], c.x);
  }
  // In the loop of the equation near Tc no vapour root exists: the volume
  // search's estimate is no answer.
  ClearErrorState();
  Call(*r, 'h', 'T', 677.0L, 'P', 650.0L);
  EXPECT_EQ(ErrorNo, 217);
  EXPECT_EQ(std::string(ErrorArgs[1]), "T");
  EXPECT_EQ(std::string(ErrorArgs[3]), "P");
  auto r14 = Make(kR14);
  ClearErrorState();
  Call(*r14, 'h', 'T', 414.61875L, 'P', 599.6486L);
  EXPECT_EQ(ErrorNo, 217);
}

TEST_F(MartinHouStateTest, HFE7500HasOnlyItsConstantsAndSaturationCurve) {
  English();
  auto f = Make(kHFE7500);
  PropInfoItems v;
  f->NIndVar = 1;
  f->VarType[1] = 1;
  v[1] = 560;
  EXPECT_NEAR(static_cast<double>(f->P_sat(v)), 0.3467935, 5e-8);
  v[1] = 700;
  EXPECT_NEAR(static_cast<double>(f->P_sat(v)), 9.932518, 5e-7);
  EXPECT_NEAR(static_cast<double>(f->NormalBoilingPt()), 722.727, 5e-4);
  EXPECT_NEAR(static_cast<double>(f->aCentricFactor()), 0.57775, 5e-6);
  EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(static_cast<double>(Call(*f, 'T', 'P', 9.932518L, 'x', 0.3L)), 700, 1e-3);
  EXPECT_NEAR(static_cast<double>(Call(*f, 'P', 'x', 1, 'T', 700)), 9.932518, 5e-7);
  ClearErrorState();
  Call(*f, 'P', 'T', 1000, 'x', 0.5L);
  EXPECT_EQ(ErrorNo, 209);
  ClearErrorState();
  Call(*f, 'P', 'T', 700, 'x', 1.5L);
  EXPECT_EQ(ErrorNo, 211);

  ActiveUnitInfo = UnitInfoRec{};
  f->NIndVar = 1;
  f->VarType[1] = 1;
  v[1] = 300 - 273.15L;
  ClearErrorState();
  EXPECT_NEAR(static_cast<double>(f->SurfaceTension(v)), 0.0071014, 5e-8);
  for (char out : {'h', 'm', 's', 'v'}) {
    ClearErrorState();
    EXPECT_EQ(Call(*f, out, 'T', 20, 'x', 0.5L), -999);
    EXPECT_EQ(ErrorNo, 215) << out;
  }
  // Silent while the compiler checks the call.
  ClearErrorState();
  f->Checking = true;
  Call(*f, 'h', 'T', 20, 'x', 0.5L);
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(MartinHouStateTest, TransportWithoutData) {
  struct Case {
    Integer n;
    char out;
    Extended T, P;
    Integer error;
  } cases[] = {
      {kR114, 'm', 20, 100, 215}, {kR114, 'k', 80, 100, 215}, {kR502, 'm', 20, 2000, 215},
      {kR502, 'k', 20, 100, 215}, {kR500, 'k', 60, 100, 215}, {kR500, 'k', 30, 2000, 0},
      {kR11, 'm', 412 - 273.15L, 3000, 137},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + c.out + std::to_string(static_cast<double>(c.T)));
    auto o = Make(c.n);
    ClearErrorState();
    const Extended value = Call(*o, c.out, 'T', c.T, 'P', c.P);
    EXPECT_EQ(ErrorNo, c.error) << GetMessageText(ErrorNo);
    if (c.error == 0) EXPECT_GT(value, 0);
  }
}
}  // namespace
