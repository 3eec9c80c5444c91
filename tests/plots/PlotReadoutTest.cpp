#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "core/ErrorState.h"
#include "core/NumberFormat.h"
#include "core/PropertyObject.h"
#include "core/Settings.h"
#include "core/PropertyTables.h"
#include "core/StringPool.h"
#include "core/UnitConversion.h"
#include "plots/PlotReadout.h"
#include "properties/helmholtz/GenEOS.h"
#include "support/PropertyCall.h"

namespace {

// A plot rectangle 300 pixels wide (100..400) and 200 high (rows 100..300).
PlotWorkingCopy Work(PlotInfoRec& first) {
  PlotWorkingCopy w;
  w.H0 = 100;
  w.HMax = 400;
  w.VMax = 100;
  w.V0 = 300;
  w.PlotWInfo.FirstPlotInfo = &first;
  return w;
}

PlotInfoRec Curve(Extended minX, Extended maxX, Extended minY, Extended maxY) {
  PlotInfoRec c;
  c.MinV[0] = minX;
  c.MaxV[0] = maxX;
  c.MinV[1] = minY;
  c.MaxV[1] = maxY;
  c.XScale = c.YScale = 1;
  return c;
}

std::string Read(const PlotWorkingCopy& w, TPoint p) { return CoordInfo(w, SetupCrossHairs(w), p); }

TEST(PlotReadoutTest, CartesianAxesReadLinearLogarithmicAndReversedValues) {
  struct Case {
    const char* name;
    Byte logX;
    Boolean reverseX;
    Extended minX, maxX;
    Integer column;
    Extended expected;
  } cases[] = {
      {"log axis middle", 1, false, 1, 1000, 250, std::pow(10.0L, 1.5L)},
      {"log axis start", 1, false, 1, 1000, 100, 1},
      {"linear quarter", 0, false, 0, 20, 175, 5},
      {"reversed linear start", 0, true, 0, 20, 100, 20},
      {"reversed log end", 1, true, 1, 1000, 400, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlotInfoRec first = Curve(c.minX, c.maxX, 0, 10);
    first.LogLinear[0] = c.logX;
    PlotWorkingCopy w = Work(first);
    w.PlotWInfo.ReverseScale[1] = c.reverseX;
    const CrossHairScales s = SetupCrossHairs(w);
    EXPECT_NEAR(static_cast<double>(ReadoutValue(w, s.Slot[1], 1, c.column)), static_cast<double>(c.expected),
                1e-6 * static_cast<double>(c.expected));
    // Rows count up from the bottom of the plot.
    EXPECT_NEAR(static_cast<double>(ReadoutValue(w, s.Slot[2], 2, 300)), 0, 1e-9);
    EXPECT_NEAR(static_cast<double>(ReadoutValue(w, s.Slot[2], 2, 100)), 10, 1e-9);
  }
  PlotInfoRec first = Curve(1, 1000, 0, 10);
  first.LogLinear[0] = 1;
  const std::string text = Read(Work(first), {250, 200});
  EXPECT_EQ(text.rfind(" X=31.62   Y=5", 0), 0u) << text;
}

TEST(PlotReadoutTest, SecondAxesAreNamedOnlyWhenTheirScaleDiffers) {
  PlotInfoRec first = Curve(0, 10, 0, 10);
  PlotInfoRec same = Curve(0, 10, 0, 10), other = Curve(0, 10, 0, 100);
  same.YScale = 2;
  other.YScale = 2;
  PlotWorkingCopy w = Work(first);
  first.next = &same;
  EXPECT_EQ(Read(w, {250, 200}).find("Y2="), std::string::npos);
  first.next = &other;
  const std::string text = Read(w, {250, 200});
  EXPECT_NE(text.find("Y1="), std::string::npos) << text;
  EXPECT_NE(text.find("Y2=50"), std::string::npos) << text;
}

TEST(PlotReadoutTest, CrossHairsStayOnThePlotBorder) {
  PlotInfoRec first = Curve(0, 10, 0, 10);
  const PlotWorkingCopy w = Work(first);
  EXPECT_EQ(ClampToPlotRect(w, {50, 500}), (TPoint{100, 300}));
  EXPECT_EQ(ClampToPlotRect(w, {999, 0}), (TPoint{400, 100}));
  EXPECT_EQ(ClampToPlotRect(w, {200, 150}), (TPoint{200, 150}));
}

TEST(PlotReadoutTest, PolarPlotsReadAngleAndRadiusInsideTheCircleOnly) {
  // A polar area is a square: radius 150 about (250, 250).
  PlotInfoRec first = Curve(0, 360, 0, 8);
  first.PlotType = PolarPlot;
  PlotWorkingCopy w = Work(first);
  w.V0 = 400;
  const TPoint halfUp{250, 175};
  struct Case {
    SmallInt orientation;
    const char* angle;
  } cases[] = {{0, "Angle=90\xB0"}, {1, "Angle=0\xB0"}, {2, "Angle=270\xB0"}, {3, "Angle=0\xB0"}};
  for (const Case& c : cases) {
    first.ZeroLine[0] = c.orientation;
    const std::string text = Read(w, halfUp);
    EXPECT_EQ(text.rfind(std::string(" ") + c.angle + "   R=4", 0), 0u) << text;
  }
  first.ZeroLine[0] = 0;
  EXPECT_EQ(Read(w, {105, 105}), "");  // the corner lies outside the circle
  first.LogLinear[0] = 1;  // angles in radians
  EXPECT_EQ(Read(w, halfUp), " Angle=0.50*pi   R=4");
}

// A 2 x 2 band grid over 0..2 x 0..2 whose node values lie on z = x + 10 y.
PlotInfoRec BandCurve(Extended nx, Extended ny) {
  PlotInfoRec c = Curve(0, 2, 0, 2);
  c.PlotType = BandedPlot;
  c.XYData[0] = {nx, 0, 2};
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; j <= 2; ++j) c.XYData[0].push_back(i + 10 * j);
  c.XYData[1] = {ny, 0, 2, 0, 20, 5, 0};
  c.XYData[1].resize(c.XYData[0].size());
  c.NPts = static_cast<SmallInt>(c.XYData[0].size());
  return c;
}

TEST(PlotReadoutTest, BandPlotsInterpolateZAndReadNothingFromADamagedGrid) {
  PlotInfoRec good = BandCurve(2, 2);
  Extended z = 0;
  ASSERT_TRUE(BandValueAt(good, 0.7L, 1.2L, z));
  EXPECT_NEAR(static_cast<double>(z), 12.7, 1e-9);
  ASSERT_TRUE(BandValueAt(good, 2, 2, z));  // the far corner node
  EXPECT_NEAR(static_cast<double>(z), 22, 1e-9);
  EXPECT_FALSE(BandValueAt(good, 3, 1, z));  // beyond the grid
  // Column 175 is x = 0.5, row 200 is y = 1.
  EXPECT_EQ(Read(Work(good), {175, 200}), " X=0.5000   Y=1.0000   Z=10.5");

  // Sides that need more values than the curve holds.
  for (auto [nx, ny] : {std::pair<Extended, Extended>{50, 2}, {2, 50}, {200, 200}}) {
    PlotInfoRec damaged = BandCurve(nx, ny);
    EXPECT_FALSE(BandValueAt(damaged, 1, 1, z)) << nx << " x " << ny;
    EXPECT_EQ(Read(Work(damaged), {175, 200}), "");
  }
}

// A surface as the 3-D generator stores it: 20 header values, then the
// heights scaled to 0..1, node (i, j) at 20 + (NX + 1) i + j; here node k
// has height k / 10 and z runs from 100 (X[3]) to 200 (Y[3]).
PlotInfoRec Surface(Extended nx, Extended ny, SmallInt points) {
  PlotInfoRec c;
  c.PlotType = Plot3D;
  c.XYData[0].assign(26, 0);
  c.XYData[1].assign(26, 0);
  c.XYData[0][0] = nx;
  c.XYData[1][0] = ny;
  c.XYData[0][2] = 4;  // x 0..4
  c.XYData[1][2] = 1;  // y 0..1
  c.XYData[0][3] = 100;
  c.XYData[1][3] = 200;
  for (int k = 20; k < 26; ++k) c.XYData[0][static_cast<std::size_t>(k)] = (k - 20) / 10.0L;
  c.NPts = points;
  c.AxisName[0] = "x";
  c.AxisName[1] = "y";
  c.ContourVarAxisName = "z";
  c.ContourColorVarName = "z";
  return c;
}

TEST(PlotReadoutTest, SurfaceGridPlanesReadTheirNodeAndNothingFromADamagedGrid) {
  // 1 x 1 cells: node (1, 1) at 20 + 2 + 1, height 0.3 of 100..200.
  EXPECT_EQ(SurfaceCoordinates(Surface(1, 1, 24), 1, 1), "at x=4 and y=1,   z=130");
  EXPECT_EQ(SurfaceCoordinates(Surface(1, 1, 24), 0, 0), "at x=0 and y=0,   z=100");
  PlotInfoRec coloured = Surface(1, 1, 24);
  coloured.ContourColorVarName = "c";
  coloured.XYData[1][10] = 10;  // colours 0..10, node value 0.5 there
  coloured.XYData[1][23] = 0.5;
  EXPECT_EQ(SurfaceCoordinates(coloured, 1, 1), "at x=4 and y=1,   z=130 and  c=5");
  EXPECT_EQ(SurfaceCoordinates(Surface(1, 1, 24), 1.5L, 0), "");  // beyond the grid
  // Grids needing more values than the curve holds, or none at all.
  for (auto [nx, ny, n] : {std::tuple<Extended, Extended, SmallInt>{1, 1, 23}, {40, 40, 26}, {0, 1, 26}, {2, 1, 25}})
    EXPECT_EQ(SurfaceCoordinates(Surface(nx, ny, n), 1, 1), "") << nx << " x " << ny << " in " << n;
  // A grid wider in X than in Y: column i holds NY + 1 nodes, so node (2, 1)
  // is the last of its six values.
  EXPECT_EQ(SurfaceCoordinates(Surface(2, 1, 26), 1, 1), "at x=4 and y=1,   z=150");
}

// A Helmholtz fluid that records what the read-out asked of it, with its
// property-plot flag at each call. Inside the dome (s between 1 and 2) the
// quality is s - 1; volume always fails.
struct SubstanceLog {
  std::vector<std::string> calls;
  std::vector<UnitInfoRec> units;
  std::vector<Boolean> plotting;
  Boolean flag = false;   // the flag after the read-out
  Boolean freed = false;  // Done was called
  Boolean idealGas = false;
  Extended relHum = 0.5;
};

class FakeSubstance : public GenEOS {
 public:
  explicit FakeSubstance(SubstanceLog& log) : log_(log) {}
  void Done() override { log_.freed = true; }
  Extended isIdealGas() override { return log_.idealGas ? 1 : 0; }
  Extended Pressure(const PropInfoItems& v) override { return Call("P", v, 100); }
  Extended Enthalpy(const PropInfoItems& v) override { return Call("h", v, 250); }
  Extended Entropy(const PropInfoItems& v) override { return Call("s", v, 1); }
  Extended Temperature(const PropInfoItems& v) override { return Call("T", v, 300); }
  Extended Quality(const PropInfoItems& v) override {
    const Extended s = v[2];
    Call("x", v, 0);
    return s >= 1 && s <= 2 ? s - 1 : 100;
  }
  Extended Volume(const PropInfoItems& v) override {
    Call("v", v, 0);
    SetError(75);
    return PropertyFailValue;
  }
  Extended RelHum(const PropInfoItems& v) override { return Call("rh", v, log_.relHum); }
  Extended WetBulb(const PropInfoItems& v) override { return Call("WB", v, 15); }
  Extended DewPoint(const PropInfoItems& v) override { return Call("DP", v, 10); }

 private:
  Extended Call(const char* name, const PropInfoItems& v, Extended result) {
    EXPECT_EQ(ErrorNo, 0) << name << ": an earlier failure was not cleared";
    log_.calls.push_back(std::string(name) + "/" + std::to_string(NIndVar) + ":" + std::to_string(VarType[1]) +
                         "," + std::to_string(VarType[2]));
    log_.units.push_back(ActiveUnitInfo);
    log_.plotting.push_back(doingPropertyPlot);
    return result;
  }
  SubstanceLog& log_;
};

// The read-out of a property plot from a fake substance lent to it.
std::string ReadState(const PlotWorkingCopy& w, TPoint p, SubstanceLog& log) {
  FakeSubstance substance(log);
  const std::string text = CoordInfo(w, SetupCrossHairs(w), p, &substance);
  log.flag = substance.doingPropertyPlot;
  return text;
}

class PropertyReadoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ActiveUnitInfo;
    ActiveUnitInfo = UnitInfoRec{};
    ActiveUnitInfo.Units = UnitType::Eng;
    ErrorNo = 0;
  }
  void TearDown() override { ActiveUnitInfo = saved_; }
  UnitInfoRec saved_;
};

TEST_F(PropertyReadoutTest, TsPlotReadsTheStateInThePlotsUnitsAndRestoresEverything) {
  // T 200..400 on Y, s 0..3 on X.
  PlotInfoRec first = Curve(0, 3, 200, 400);
  first.TableNo = -11;
  PlotWorkingCopy w = Work(first);
  w.PlotWInfo.SubstanceNo = 7;
  w.PlotWInfo.UnitSettings = PlotUnitsDefined | SIPlot | MassPlot | MPaPlot;
  SubstanceLog log;
  // s = 1.5: inside the dome.
  std::string text = ReadState(w, {250, 200}, log);
  EXPECT_FALSE(log.freed) << "a lent substance stays with its lender";
  EXPECT_FALSE(log.flag);
  EXPECT_EQ(ActiveUnitInfo.Units, UnitType::Eng);
  EXPECT_EQ(ErrorNo, 0);
  ASSERT_EQ(log.calls, (std::vector<std::string>{"P/2:1,5", "h/2:1,5", "x/2:1,5", "v/2:1,5"}));
  for (std::size_t i = 0; i < log.units.size(); ++i) {
    EXPECT_EQ(log.units[i].Units, UnitType::SI);
    EXPECT_EQ(log.units[i].TUnits, TUnitType::KR);
    EXPECT_EQ(log.units[i].PUnits, PUnitType::MPa);
    EXPECT_TRUE(log.plotting[i]);
  }
  // The failing volume drops only its own item.
  EXPECT_NE(text.find("   P=100 "), std::string::npos) << text;
  EXPECT_NE(text.find("   h=250 "), std::string::npos) << text;
  EXPECT_NE(text.find("   x=0.5"), std::string::npos) << text;
  EXPECT_EQ(text.find("v="), std::string::npos) << text;
  EXPECT_EQ(text.rfind(" s=1.5000", 0), 0u) << text;

  // Outside the dome no quality; an ideal gas takes its enthalpy from T alone
  // and never shows a quality.
  log = {};
  text = ReadState(w, {350, 200}, log);
  EXPECT_EQ(text.find("x="), std::string::npos) << text;
  log = {};
  log.idealGas = true;
  text = ReadState(w, {250, 200}, log);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"P/2:1,5", "h/1:1,0", "v/2:1,5"}));
  EXPECT_EQ(text.find("x="), std::string::npos) << text;
}

TEST_F(PropertyReadoutTest, PsychrometricChartAbandonsTheStateAboveSaturation) {
  // T 0..50 on X, w 0..0.03 on Y; the chart's pressure on the curve.
  PlotInfoRec first = Curve(0, 50, 0, 0.03L);
  first.TableNo = -51;
  first.ConstValue = 100;
  PlotWorkingCopy w = Work(first);
  w.PlotWInfo.SubstanceNo = 7;
  SubstanceLog log;
  std::string text = ReadState(w, {250, 200}, log);
  EXPECT_EQ(text.rfind(" T=25.0 ", 0), 0u) << text;
  EXPECT_NE(text.find("   rh=0.500   h=250 "), std::string::npos) << text;
  EXPECT_NE(text.find("   WB=15.0 "), std::string::npos) << text;
  EXPECT_EQ(log.calls.front(), "rh/3:1,13");
  for (Extended bad : {1.2L, -0.1L}) {
    log = {};
    log.relHum = bad;
    text = ReadState(w, {250, 200}, log);
    EXPECT_EQ(text.rfind(" T=25.000 " + PropertyUnitsText(pkTemperature) + "   w=0.015000 ", 0), 0u) << text;
    EXPECT_EQ(text.find("rh="), std::string::npos) << text;
  }
  first.ConstValue = -1;
  log = {};
  text = ReadState(w, {250, 200}, log);
  EXPECT_TRUE(log.calls.empty());
  EXPECT_EQ(text.find("rh="), std::string::npos) << text;
}

// Without a lent substance the read-out makes the plot's own and frees it
// (the suite's leak check would name a lost one).
class OwnSubstanceReadoutTest : public SubstanceObjectTest {};

TEST_F(OwnSubstanceReadoutTest, APropertyPlotReadsTheStateOfItsOwnSubstance) {
  // s 0..10 on X, T 300..700 on Y: the middle is s = 5, T = 500 K, inside the dome.
  PlotInfoRec first = Curve(0, 10, 300, 700);
  first.TableNo = -11;
  PlotWorkingCopy w = Work(first);
  w.PlotWInfo.SubstanceNo = static_cast<SmallInt>(FindSubstance("Steam_IAPWS"));
  ASSERT_GT(w.PlotWInfo.SubstanceNo, 0);
  const std::string text = Read(w, {250, 200});
  PropertyObject* steam = Make(w.PlotWInfo.SubstanceNo);
  const Extended p = CallProperty(steam, &PropertyObject::Pressure, {{pkTemperature, 500}, {pkEntropy, 5}});
  const Extended x = CallProperty(steam, &PropertyObject::Quality, {{pkTemperature, 500}, {pkEntropy, 5}});
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_NE(text.find("   P=" + FormatNumber(DecForm{3, 4}, p) + " "), std::string::npos) << text;
  EXPECT_NE(text.find("   x=" + FormatNumber(DecForm{3, 4}, x)), std::string::npos) << text;
  EXPECT_EQ(ErrorNo, 0);
}

}  // namespace
