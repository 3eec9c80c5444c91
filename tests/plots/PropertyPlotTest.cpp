/*
 * Checks the property plot from its number formatting up to the dialog: units and label texts,
 * axis scaling, the building of curves and labels, and the model behind the dialog fields. A
 * request goes to BuildPropertyPlot, which asks a substance for lines by request code and adds
 * curves and texts to a new plot in PlotList. Most tests lend the build a scripted substance, so
 * the points are known in advance; the last group uses real fluids. PropertyPlotOk reads the
 * dialog fields, builds, records a macro line and remembers the entries. Units, plots and
 * remembered entries are global, so fixtures reset them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/ModelLifecycle.h"
#include "core/PropertyTables.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "plots/drawing/PlotCoordinates.h"
#include "plots/drawing/PlotPass.h"
#include "plots/PlotWindowState.h"
#include "properties/fluids/FluidCatalogue.h"
#include "solver/PropertyCallCodes.h"
#include "support/NullPlotCanvas.h"
#include "support/PlotRequests.h"
#include "support/PropertyCall.h"
#include "plots/PropertyPlotBuild.h"
#include "plots/PropertyPlotModel.h"

namespace {

// Lines given per request code; every other request as FixedCurveSubstance.
class ScriptedSubstance : public FixedCurveSubstance {
 public:
  // Fills x, y for a request it answers and returns true.
  std::function<bool(Integer code, Integer nCode, InfoArray& info, PlotValues& x, PlotValues& y)> Line;
  // Defaults of a defaults request (code -> values); others as the base.
  std::function<bool(Integer code, Integer& nCode, InfoArray& info)> Defaults;
  std::vector<std::pair<Integer, Integer>> Requests;  // (code, NCode) of every request

  // Tries Defaults first, then Line, then the base class. Requests logs the call whatever happens,
  // while Asked is filled here only for scripted answers, which do not reach the base class.
  void Plots(Integer Code, Integer& NCode, InfoArray& Info, Integer& N, PlotValues& x, PlotValues& y) override {
    Requests.push_back({Code, NCode});
    if (Defaults && Defaults(Code, NCode, Info)) {
      Asked.push_back(Code);
      return;
    }
    if (Line) {
      // Cleared before the script runs, so a script that returns true without touching x and y
      // answers with an empty line.
      x.clear();
      y.clear();
      if (Line(Code, NCode, Info, x, y)) {
        Asked.push_back(Code);
        N = static_cast<Integer>(x.size());
        return;
      }
    }
    FixedCurveSubstance::Plots(Code, NCode, Info, N, x, y);
  }
};

// Gives n evenly spaced values with both ends included: Ramp(0, 100, 11) yields 0, 10 and so on to
// 100. n must be at least 2, because n - 1 divides.
PlotValues Ramp(Extended a, Extended b, int n) {
  PlotValues v;
  for (int i = 0; i < n; ++i) v.push_back(a + (b - a) * i / (n - 1));
  return v;
}

std::vector<PlotInfoRec*> CurvesOf(const MultiplePlotRec* plot) {
  std::vector<PlotInfoRec*> out;
  // Walks the chain in the order in which the curves were appended, which the tests read as build
  // order. A null plot gives an empty list.
  for (PlotInfoRec* c = plot ? plot->PlotWInfo.FirstPlotInfo : nullptr; c; c = c->next) out.push_back(c);
  return out;
}

std::vector<std::string> TextsOf(const MultiplePlotRec* plot) {
  std::vector<std::string> out;
  if (plot)
    for (const auto& t : plot->PlotTextList) out.push_back(t->theText.str());
  return out;
}

bool HasText(const MultiplePlotRec* plot, const std::string& text) {
  for (const std::string& t : TextsOf(plot))
    if (t == text) return true;
  return false;
}

void SIUnits(TUnitType t = TUnitType::KR) {
  // Resets the whole record and not just the temperature unit, so pressure, energy and basis left
  // by an earlier case cannot leak in.
  ActiveUnitInfo = UnitInfoRec{};
  ActiveUnitInfo.TUnits = t;
}

class PropertyPlotFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before SIUnits overwrites the global units, so that TearDown can put them back.
    keptUnits_ = ActiveUnitInfo;
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    CurrentPlotNo = 0;
    // The remembered entries survive a dialog by design, and would survive a test as well.
    PropPlotMemory = PropertyPlotMemory{};
    ClearErrorState();
    SIUnits();
    // The build uses this substance instead of creating one. It is a member of the fixture, so the
    // host only borrows it.
    host.Lent = &fluid;
    host.Alert = [this](const std::string& text) { alerts.push_back(text); };
  }
  void TearDown() override {
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    CurrentPlotNo = 0;
    PropPlotMemory = PropertyPlotMemory{};
    ActiveUnitInfo = keptUnits_;
    ClearErrorState();
  }
  PropertyPlotRequest Request(PropertyPlotType type, Integer kind) {
    PropertyPlotRequest r;
    r.SubstanceNo = 1;
    r.Kind = kind;
    r.Name = "Fluid";
    r.Type = type;
    // Kind 1 is used for the ideal gas cases, 3 for the humid air chart, and the remaining tests
    // pass 2.
    r.SubTypeID = kind == 1 ? 1 : kind == 3 ? 3 : 2;
    r.Ticked2.fill(true);
    return r;
  }
  static void Tick1(PropertyPlotRequest& r, Integer box, Extended value) {
    // Boxes count from 1. The tick array counts from 0, but Info is indexed by the box number
    // itself.
    r.Values.Ticked1[static_cast<std::size_t>(box - 1)] = true;
    r.Values.Info[box] = value;
  }
  static void Add2(PropertyPlotRequest& r, Integer box, Extended value) {
    // NS is raised before it is used, so the entries of SIndex start at 1 and slot 0 stays unused.
    // A first Add2 for box 2 gives NS = 1, SIndex[1] = 2 and the value in InfoS[2].
    ++r.Values.NS;
    r.Values.SIndex[static_cast<std::size_t>(r.Values.NS)] = box;
    r.Values.InfoS[box] = value;
  }

  UnitInfoRec keptUnits_;
  ScriptedSubstance fluid;
  PropertyPlotBuildHost host;
  std::vector<std::string> alerts;
};

// ---- rounding, units and label texts -------------------------------------------------------

TEST(PropertyPlotValues, NiceValueRoundsToAFewDigitsAndStepsOfFiveAbove20) {
  // Size decides about the steps of five: with n = 2, 101.325 becomes 105 and 23.7 becomes 25,
  // while 12.34 keeps its tenth as 12.3. Negative values keep their sign and 0 stays 0.
  struct Case {
    Integer n;
    Extended x, want;
  } cases[] = {{2, 347.6L, 350},    {2, 101.325L, 105}, {2, 23.7L, 25},   {2, 12.34L, 12.3L},
               {2, 0.0347L, 0.034L}, {1, 347.6L, 340},   {3, -347.6L, -350}, {2, 0, 0}};
  for (const Case& c : cases) EXPECT_NEAR(NiceValue(c.n, c.x), c.want, 1E-12L) << c.n << " " << c.x;
}

TEST(PropertyPlotValues, UnitsTextsFollowTheUnitSystem) {
  // These plain tests have no fixture to restore the units, so they do it themselves. The loop
  // uses EXPECT rather than ASSERT so that a failure still reaches the restoring line.
  const UnitInfoRec kept = ActiveUnitInfo;
  // The same pressure choice reads differently in the two unit systems: kP is kPa in SI and psia
  // in Eng. Code 6 gives the volume unit with superscript markup, -6 gives it in plain characters,
  // and 7 has no unit.
  struct Case {
    UnitType units;
    SpecificType basis;
    TUnitType t;
    PUnitType p;
    EnergyType e;
    Integer code;
    const char* want;
  } cases[] = {
      {UnitType::SI, SpecificType::Mass, TUnitType::KR, PUnitType::kP, EnergyType::kJoule, 1, " [K]"},
      {UnitType::SI, SpecificType::Mass, TUnitType::CF, PUnitType::kP, EnergyType::kJoule, 1, " [\xB0" "C]"},
      {UnitType::Eng, SpecificType::Mass, TUnitType::CF, PUnitType::kP, EnergyType::kJoule, 1, " [\xB0" "F]"},
      {UnitType::SI, SpecificType::Mass, TUnitType::KR, PUnitType::MPa, EnergyType::kJoule, 2, " [MPa]"},
      {UnitType::SI, SpecificType::Mass, TUnitType::KR, PUnitType::baratm, EnergyType::kJoule, 2, " [bar]"},
      {UnitType::Eng, SpecificType::Mass, TUnitType::KR, PUnitType::kP, EnergyType::kJoule, 2, " [psia]"},
      {UnitType::Eng, SpecificType::Mass, TUnitType::KR, PUnitType::Pa, EnergyType::kJoule, 2, " [atm]"},
      {UnitType::SI, SpecificType::Molar, TUnitType::KR, PUnitType::kP, EnergyType::Joule, 3, " [J/kmol]"},
      {UnitType::SI, SpecificType::Mass, TUnitType::KR, PUnitType::kP, EnergyType::kJoule, 5, " [kJ/kg-K]"},
      {UnitType::Eng, SpecificType::Molar, TUnitType::KR, PUnitType::kP, EnergyType::kJoule, 5, " [Btu/lbmol-R]"},
      {UnitType::SI, SpecificType::Mass, TUnitType::KR, PUnitType::kP, EnergyType::kJoule, 6, " [m\\u3\\/kg]"},
      {UnitType::Eng, SpecificType::Mass, TUnitType::KR, PUnitType::kP, EnergyType::kJoule, -6, " [ft3/lbm]"},
      {UnitType::SI, SpecificType::Mass, TUnitType::KR, PUnitType::kP, EnergyType::kJoule, 7, ""},
  };
  for (const Case& c : cases) {
    ActiveUnitInfo = UnitInfoRec{};
    ActiveUnitInfo.Units = c.units;
    ActiveUnitInfo.Specific = c.basis;
    ActiveUnitInfo.TUnits = c.t;
    ActiveUnitInfo.PUnits = c.p;
    ActiveUnitInfo.EUnits = c.e;
    EXPECT_EQ(SUnits(c.code), c.want) << c.code;
  }
  ActiveUnitInfo = kept;
}

TEST(PropertyPlotValues, LabelTextsShortenExponentsAndDropBrackets) {
  const UnitInfoRec kept = ActiveUnitInfo;
  SIUnits(TUnitType::CF);
  EXPECT_EQ(IsolineLabelText(7, 1.5E6L), " 1.5E6 ");
  EXPECT_EQ(IsolineLabelText(7, 2.5E-7L), " 2.5E-07 ");
  EXPECT_EQ(IsolineLabelText(7, 0.5L), " 0.5 ");
  EXPECT_EQ(IsolineLabelText(2, 100), " 100 kPa ");
  // The literal is split after \xB0 because C is a hex digit and would otherwise be read as part
  // of the escape.
  EXPECT_EQ(IsolineLabelText(1, 25), " 25\xB0" "C ");
  // An isoline label uses the negative code to get the unit without markup, and drops the square
  // brackets.
  EXPECT_EQ(IsolineLabelText(-6, 0.9L), " 0.9 m3/kg ");
  ActiveUnitInfo = kept;
}

// ---- axes ------------------------------------------------------------------------------------

using PropertyPlotAxes = PropertyPlotFixture;

TEST_F(PropertyPlotAxes, ScaleAxisChoosesRoundLimitsAndDivisions) {
  // From 12 to 287 the axis becomes 0 to 300 in 6 divisions of 50. A lower end of -8E-17 is
  // rounding noise and must give 0, not a whole extra division below zero.
  struct Case {
    Integer code;
    Extended lo, hi, min, max;
    Integer ticks, digits;
  } cases[] = {{-13, 12, 287, 0, 300, 6, 0},           {-13, -20, 374, -50, 400, 9, 0},
               {-33, 0.6113L, 22064, 0.1L, 1E5L, 5, 0}, {-13, -8E-17L, 2726.85L, 0, 3000, 6, 0},
               // Ticks 0.125 apart need three digits: two would label -4.875 as -4.88.
               {-13, -5, -3.9L, -5, -3.875L, 9, 3}};
  for (const Case& c : cases) {
    PropertyPlotBuilder b(host, 1, "Fluid");
    // The data is split over two curves, so neither has the full range alone. The limits must
    // cover both and be written to both.
    ASSERT_NE(b.AddPropertyCurve(c.code, 1, 0, 0, 0, {c.lo, (c.lo + c.hi) / 2}, {1, 2}), nullptr);
    ASSERT_NE(b.AddPropertyCurve(c.code, 1, 0, 0, 0, {c.hi}, {3}), nullptr);
    b.ScaleAxis(1);
    for (PlotInfoRec* curve : CurvesOf(b.Plot())) {
      EXPECT_NEAR(curve->MinV[0], c.min, 1E-9L * std::fabs(c.max)) << c.lo << ".." << c.hi;
      EXPECT_NEAR(curve->MaxV[0], c.max, 1E-9L * std::fabs(c.max)) << c.hi;
      EXPECT_EQ(curve->MajorTicks[0], c.ticks) << c.lo;
      EXPECT_EQ(curve->PlotDigits[0], c.digits) << c.lo << ".." << c.hi;
    }
  }
}

TEST_F(PropertyPlotAxes, BuilderMapsOnlyInsideThePlotWhileTheWindowClamps) {
  PropertyPlotBuilder b(host, 1, "Fluid");
  b.AddPropertyCurve(-13, 1, 0, 0, 0, Ramp(12, 287, 5), Ramp(1, 5, 5));
  b.ScaleAxis(1);
  b.ScaleAxis(2);
  const SmallRect r = b.Plot()->PlotWInfo.PlotClipRect;
  EXPECT_EQ(b.ValueToPixel(1, 0), r.Left);
  EXPECT_EQ(b.ValueToPixel(1, 300), r.Right);
  // On an axis from 0 to 300 the value 150 lies halfway; the expected pixel is rounded in the same
  // way as a mapped one.
  EXPECT_EQ(b.ValueToPixel(1, 150), r.Left + static_cast<Integer>(std::nearbyint((r.Right - r.Left) / 2.0)));
  EXPECT_EQ(b.ValueToPixel(2, b.LastCurve()->MinV[1]), r.Bottom);
  // One unit past the end already gives -999, which callers can tell from a real position.
  EXPECT_EQ(b.ValueToPixel(1, 301), -999);
  // Such a value has to be turned away before the conversion to a pixel number, since casting an
  // out-of-range floating value to an integer is undefined.
  EXPECT_EQ(b.ValueToPixel(1, -1E30L), -999);
  EXPECT_EQ(b.ValueToPixel(2, 1E30L), -999);
  // The plot window's drawing maps the same value to its clamp.
  NullPlotCanvas canvas;
  PlotPass pass(canvas, PlotDrawContext{});
  // Only the horizontal frame is set, because the check maps an X value.
  pass.H0 = r.Left;
  pass.HMax = r.Right;
  pass.Curve = b.LastCurve();
  EXPECT_EQ(ValueToPixel(pass, 1, 1E30L), PixelLimit);

  PropertyPlotBuilder log(host, 1, "Fluid");
  log.AddPropertyCurve(-33, 1, 0, 0, 0, Ramp(0.6113L, 22064, 5), Ramp(1, 5, 5));
  log.ScaleAxis(1);
  // On a logarithmic axis zero and negative values have no position at all, so they are reported
  // as outside.
  EXPECT_EQ(log.ValueToPixel(1, 0), -999);
  EXPECT_EQ(log.ValueToPixel(1, -5), -999);
  EXPECT_EQ(log.ValueToPixel(1, 0.1L), log.Plot()->PlotWInfo.PlotClipRect.Left);
}

TEST_F(PropertyPlotAxes, ASingleVerticalLineGetsAWidenedAxisAndItsLabel) {
  // With six equal x values the range is zero, and mapping would divide by it. The value 0 is
  // included because widening by a share of the value would leave the range at zero there.
  for (Extended x : {1.5L, -2.0L, 0.0L}) {
    PropertyPlotBuilder b(host, 1, "Fluid");
    b.AddPropertyCurve(-16, 4, 0, 12, 0.9L, PlotValues(6, x), Ramp(300, 600, 6));
    b.ScaleAxis(1);
    b.ScaleAxis(2);
    const PlotInfoRec& c = *b.LastCurve();
    EXPECT_LT(c.MinV[0], x);
    EXPECT_GT(c.MaxV[0], x);
    const SmallRect r = b.Plot()->PlotWInfo.PlotClipRect;
    const Integer px = b.ValueToPixel(1, x);
    EXPECT_GT(px, r.Left) << x;
    EXPECT_LT(px, r.Right) << x;
    // A label needs a mapped position, so this succeeds only if the widened axis really holds x.
    EXPECT_NE(b.AddIsolineLabel(-6, 12, x, 450, 9999, 9999, 0.9L), nullptr) << x;
  }
}

TEST_F(PropertyPlotAxes, LabelsAreSkippedOutsideAndTurnedTowardTheirSecondPoint) {
  PropertyPlotBuilder b(host, 1, "Fluid");
  b.AddPropertyCurve(-13, 1, 0, 0, 0, Ramp(0, 100, 11), Ramp(0, 100, 11));
  b.ScaleAxis(1);
  b.ScaleAxis(2);
  // The anchor point has to lie on both axes: 9999 and 150 are past the end of the X axis, so no
  // text is made.
  EXPECT_EQ(b.AddIsolineLabel(7, 0, 9999, 9999, 9999, 9999, 1), nullptr);
  EXPECT_EQ(b.AddIsolineLabel(7, 0, 150, 50, 9999, 9999, 1), nullptr);
  EXPECT_EQ(b.AddIsolineLabel(7, 0, 50, 50, 200, 60, 1)->Orientation, Horizontal);  // beyond the axis: flat
  EXPECT_EQ(b.AddIsolineLabel(7, 0, 50, 50, 9900, 9999, 1)->Orientation, Vertical);
  // With a second point inside the plot, the text follows the direction from (50, 50) to (60, 60).
  PlotTextRec* up = b.AddIsolineLabel(7, 0, 50, 50, 60, 60, 1);
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(up->Orientation, Inclined);
  const SmallRect r = b.Plot()->PlotWInfo.PlotClipRect;
  // Both axes cover the same values, so that direction is the diagonal of the plot area. Pixel
  // rows grow downward, so Top - Bottom is negative and the -1 turns the rising line into a
  // positive angle.
  const double expect = std::atan(static_cast<double>(r.Top - r.Bottom) / (r.Right - r.Left) * -1) * 180 / M_PI;
  EXPECT_NEAR(up->Angle, expect, 1);
  EXPECT_GT(up->Angle, 0);
}

// ---- the build -------------------------------------------------------------------------------

using PropertyPlotBuildTest = PropertyPlotFixture;

TEST_F(PropertyPlotBuildTest, RequestsLinesInOrderWithTheirAppearance) {
  fluid.Points.clear();
  // Twenty points with x from 1.0 to 2.9 and y from 300 to 395 stand in for the lines that the
  // test does not script.
  for (int i = 0; i < 20; ++i) fluid.Points.push_back({1.0L + i * 0.1L, 300.0L + i * 5});
  PropertyPlotRequest r = Request(PropertyPlotType::TS, 2);
  Tick1(r, 1, 100);
  Tick1(r, 3, 1000);
  Add2(r, 2, 0.9L);
  r.QualityLines = true;
  const PropertyPlotBuildResult res = BuildPropertyPlot(r, host);
  ASSERT_TRUE(res.Made);
  // The second number is the box. Boxes 1 and 3 are ticked, so code 13 is asked for 1 and 3 and
  // box 2 is left out. Code 1 comes first and yields no curve, which leaves nine curves for ten
  // requests.
  const std::vector<std::pair<Integer, Integer>> want = {{1, 0},  {11, 0}, {12, 0}, {13, 1}, {13, 3}, {14, 1},
                                                         {14, 2}, {14, 3}, {14, 4}, {16, 2}};
  EXPECT_EQ(fluid.Requests, want);
  // TableNo is the negative request code. YScale is 1 for the first curve and 2 for the later
  // ones, which marks the first as the one that carries the axes.
  struct Look {
    Integer code, line, colour, spline, yscale;
  } looks[] = {{-11, 3, 0, 0, 1},  {-12, 3, 0, 0, 2},  {-13, 1, 0, 0, 2},  {-13, 1, 0, 0, 2}, {-14, 1, 14, 0, 2},
               {-14, 1, 14, 0, 2}, {-14, 1, 14, 0, 2}, {-14, 1, 14, 0, 2}, {-16, 4, 12, 0, 2}};
  const std::vector<PlotInfoRec*> curves = CurvesOf(res.Plot);
  ASSERT_EQ(curves.size(), std::size(looks));
  for (std::size_t i = 0; i < curves.size(); ++i) {
    EXPECT_EQ(curves[i]->TableNo, looks[i].code) << i;
    EXPECT_EQ(curves[i]->LineNo, looks[i].line) << i;
    EXPECT_EQ(curves[i]->ColorNo, looks[i].colour) << i;
    EXPECT_EQ(curves[i]->DoSpline, looks[i].spline) << i;
    EXPECT_EQ(curves[i]->YScale, looks[i].yscale) << i;
    EXPECT_EQ(curves[i]->PlotNo, static_cast<SmallInt>(i + 1));
  }
  EXPECT_EQ(curves[2]->ConstValue, 100);
  // Index 4 is the first of the four quality lines, after two dome lines and two isotherms.
  EXPECT_EQ(curves[4]->ConstValue, 0.2L);
  EXPECT_EQ(res.Plot->UserCaption.str(), "T-s: Fluid");
  EXPECT_EQ(res.Plot->PlotWInfo.SubstanceNo, 1);
  EXPECT_EQ(res.Plot->PlotWInfo.UnitSettings, PlotUnitsDefined | SIPlot | MassPlot | kPPlot);

  // The h choice asks for isenthalps instead.
  fluid.Requests.clear();
  r.HChoice = true;
  ASSERT_TRUE(BuildPropertyPlot(r, host).Made);
  // The box number stays 2; just the request code changes from 16 to 89.
  EXPECT_EQ(fluid.Requests.back(), (std::pair<Integer, Integer>{89, 2}));
  EXPECT_EQ(CurvesOf(PlotList.back().get()).back()->TableNo, -89);
}

// The window's smoothing takes y as a function of x.
TEST_F(PropertyPlotBuildTest, OnlyLinesOneWayInXAreSmoothed) {
  fluid.Line = [](Integer code, Integer, InfoArray&, PlotValues& x, PlotValues& y) {
    if (code == 41) x = {0, 50, 100, 150, 200};
    else if (code == 42) x = {200, 240, 260, 250, 220};
    else return false;
    y = {10, 100, 1000, 3000, 4000};
    return true;
  };
  PropertyPlotRequest r = Request(PropertyPlotType::PH, 2);
  const PropertyPlotBuildResult res = BuildPropertyPlot(r, host);
  ASSERT_TRUE(res.Made);
  const std::vector<PlotInfoRec*> curves = CurvesOf(res.Plot);
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0]->DoSpline, 1);
  EXPECT_EQ(curves[1]->DoSpline, 0);
}

TEST_F(PropertyPlotBuildTest, AnIdealGasIsochoreAloneCreatesAScaledPlot) {
  fluid.Line = [](Integer code, Integer, InfoArray&, PlotValues& x, PlotValues& y) {
    // Returning false hands the request on to the base class, which also answers code 1.
    if (code != 16) return false;
    x = Ramp(5.5L, 7.5L, 30);
    y = Ramp(273.15L, 1000, 30);
    return true;
  };
  PropertyPlotRequest r = Request(PropertyPlotType::TS, 1);
  Add2(r, 1, 0.9L);
  const PropertyPlotBuildResult res = BuildPropertyPlot(r, host);
  ASSERT_TRUE(res.Made);
  EXPECT_EQ(PlotList.size(), 1u);
  const std::vector<PlotInfoRec*> curves = CurvesOf(res.Plot);
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(curves[0]->TableNo, -16);
  // The isochore is the first curve here, so it has to carry the axes itself; there is no dome to
  // do it.
  EXPECT_EQ(curves[0]->YScale, 1);
  EXPECT_LE(curves[0]->MinV[1], 273.15L);
  EXPECT_GE(curves[0]->MaxV[1], 1000);
  EXPECT_EQ(std::vector<Integer>({1, 16}), fluid.Asked);  // no dome for an ideal gas
  // Its only label carries the units of volume.
  EXPECT_TRUE(HasText(res.Plot, " 0.9 m3/kg ")) << ::testing::PrintToString(TextsOf(res.Plot));
}

TEST_F(PropertyPlotBuildTest, LinesThatFailMakeNoCurveAndNoLabel) {
  fluid.Points.clear();
  for (int i = 0; i < 30; ++i) fluid.Points.push_back({100.0L + i * 10, 50.0L + i * 30});
  // Isotherm 2 has no points; isotherms 1..3 report an error; isentrope 2 has two points.
  fluid.Line = [](Integer code, Integer nCode, InfoArray&, PlotValues& x, PlotValues& y) {
    // Isotherms 1 and 3 do get points from the base class, but the error set here makes the build
    // drop them. Isotherm 2 has an error and no points.
    if (code == 43 && nCode <= 3) SetError(LogOfNonPositiveError);
    if (code == 43 && nCode == 2) return true;
    if (code == 46 && nCode == 2) {
      x = {200, 210};
      y = {100, 50};
      return true;
    }
    return false;
  };
  PropertyPlotRequest r = Request(PropertyPlotType::PH, 2);
  for (Integer i = 1; i <= 4; ++i) Tick1(r, i, 250 + 10 * i);
  Add2(r, 1, 1.1L);
  Add2(r, 2, 1.2L);
  const PropertyPlotBuildResult res = BuildPropertyPlot(r, host);
  ASSERT_TRUE(res.Made);
  // One alert for each of the three isotherms with an error. The isentrope with too few points is
  // dropped without one.
  EXPECT_EQ(alerts.size(), 3u);
  std::vector<Integer> codes;
  for (PlotInfoRec* c : CurvesOf(res.Plot)) codes.push_back(c->TableNo);
  EXPECT_EQ(codes, (std::vector<Integer>{-41, -42, -43, -46}));
  // Index 2 follows the two dome lines and is isotherm 4, with 250 + 10 * 4 = 290.
  EXPECT_EQ(CurvesOf(res.Plot)[2]->ConstValue, 290);
  EXPECT_TRUE(r.Ticked2[0]);
  // The build writes back into the caller's request: the tick of the isentrope that could not be
  // drawn is removed, the other stays.
  EXPECT_FALSE(r.Ticked2[1]);
  // Labels only for the lines made: isotherm 4 and isentrope 1.
  for (const std::string& t : TextsOf(res.Plot)) {
    EXPECT_EQ(t.find("260"), std::string::npos) << t;
    EXPECT_EQ(t.find("1.2"), std::string::npos) << t;
  }
  EXPECT_TRUE(HasText(res.Plot, " 290 K "));
}

TEST_F(PropertyPlotBuildTest, AnAbortKeepsTheLinesMadeSoFar) {
  Integer polls = 0;
  // The first poll lets the build go on and the second stops it, so one of the six isotherms is
  // made and the isentrope is never reached.
  host.Aborted = [&polls] { return ++polls > 1; };
  PropertyPlotRequest r = Request(PropertyPlotType::TS, 2);
  for (Integer i = 1; i <= 6; ++i) Tick1(r, i, 100 * i);
  Add2(r, 1, 0.5L);
  const PropertyPlotBuildResult res = BuildPropertyPlot(r, host);
  ASSERT_TRUE(res.Made);
  EXPECT_TRUE(res.Aborted);
  std::vector<Integer> codes;
  for (PlotInfoRec* c : CurvesOf(res.Plot)) codes.push_back(c->TableNo);
  EXPECT_EQ(codes, (std::vector<Integer>{-11, -12, -13}));
}

TEST_F(PropertyPlotBuildTest, NothingIsBuiltWithoutACurve) {
  // Every line answers without points.
  fluid.Line = [](Integer, Integer, InfoArray&, PlotValues&, PlotValues&) { return true; };
  PropertyPlotRequest r = Request(PropertyPlotType::TS, 1);
  Tick1(r, 1, 100);
  EXPECT_FALSE(BuildPropertyPlot(r, host).Made);
  // A build without curves must not leave an empty plot behind in the list.
  EXPECT_TRUE(PlotList.empty());
  PropertyPlotRequest gas = Request(PropertyPlotType::TV, 2);
  EXPECT_FALSE(BuildPropertyPlot(gas, host).Made);
  EXPECT_TRUE(PlotList.empty());
}

TEST_F(PropertyPlotBuildTest, SecondGroupLabelsShowUnitsOnlyOnTheLast) {
  fluid.Points.clear();
  for (int i = 0; i < 12; ++i) fluid.Points.push_back({0.01L * (i + 1), 250.0L + i * 20});
  PropertyPlotRequest r = Request(PropertyPlotType::TV, 2);
  // Boxes 2 and 5 are used so that "last" has to mean the last line drawn, not box 6.
  Add2(r, 2, 1.5L);
  Add2(r, 5, 1.7L);
  ASSERT_TRUE(BuildPropertyPlot(r, host).Made);
  const MultiplePlotRec* plot = PlotList.back().get();
  EXPECT_TRUE(HasText(plot, " 1.5 ")) << ::testing::PrintToString(TextsOf(plot));
  EXPECT_TRUE(HasText(plot, " 1.7 kJ/kg-K "));
  // Axis titles of the dome's first curve.
  EXPECT_TRUE(HasText(plot, "v [m\\u3\\/kg]"));
  EXPECT_TRUE(HasText(plot, "T [K]"));
}

class PropertyPlotChartTest : public PropertyPlotFixture {
 protected:
  void SetUp() override {
    PropertyPlotFixture::SetUp();
    // Has to follow the base SetUp, which sets kelvin. The chart tests expect degrees Celsius in
    // their titles.
    SIUnits(TUnitType::CF);
    // Saturation 10..40 °C; relative-humidity lines 0.4 and 0.8 start at 45.
    fluid.Line = [](Integer code, Integer nCode, InfoArray& info, PlotValues& x, PlotValues& y) {
      switch (code) {
        case 51:
          // The saturation line takes its temperature limits from Info 8 and 9, so the points
          // follow the requested range.
          x = Ramp(info[8], info[9], 19);
          y = Ramp(0.007L, 0.049L, 19);
          return true;
        case 52: {
          // The line's value arrives in info[1], the slot that also holds the first wet-bulb
          // entry, so the build has to restore it afterwards. Values 0.2 and 0.6 start at 12 and
          // are usable; 0.4 and 0.8 start above the upper limit of 40.
          const Extended start = info[1] < 0.3L || (info[1] > 0.5L && info[1] < 0.7L) ? 12 : 45;
          x = Ramp(start, 40, 10);
          y = Ramp(0.002L, 0.04L * info[1], 10);
          return true;
        }
        case 53:
          x = Ramp(info[nCode], info[nCode] + 15, 5);
          y = Ramp(0.02L, 0.01L, 5);
          return true;
        case 56:
          if (info[10] != 101.3L) return true;  // no pressure, no line
          x = Ramp(12, 30, 8);
          y = Ramp(0.03L, 0.005L, 8);
          return true;
      }
      return false;
    };
    r = Request(PropertyPlotType::Psy, 3);
    r.Values.Info[8] = 10;
    r.Values.Info[9] = 40;
    r.Values.Info[10] = 101.3L;
    r.QualityLines = true;
    // One wet-bulb line at 20 and one volume line at 0.85, besides the humidity lines that
    // QualityLines asks for.
    Tick1(r, 1, 20);
    Add2(r, 1, 0.85L);
  }
  PropertyPlotRequest r;
};

TEST_F(PropertyPlotChartTest, HumidityLinesStartingAtTheTopAreSkippedAndNumberedWithoutGaps) {
  const PropertyPlotBuildResult res = BuildPropertyPlot(r, host);
  ASSERT_TRUE(res.Made);
  std::vector<Extended> phis;
  for (PlotInfoRec* c : CurvesOf(res.Plot))
    if (c->TableNo == -52) phis.push_back(c->ConstValue);
  // Four humidity lines are requested and two remain. Their values must match the lines kept, so
  // the second one is 0.6 and not 0.4.
  ASSERT_EQ(phis.size(), 2u);
  EXPECT_NEAR(phis[0], 0.2L, 1E-12L);
  EXPECT_NEAR(phis[1], 0.6L, 1E-12L);
  EXPECT_TRUE(HasText(res.Plot, " 0.2 "));
  EXPECT_TRUE(HasText(res.Plot, " 0.6 ")) << ::testing::PrintToString(TextsOf(res.Plot));
  const PlotInfoRec& sat = *res.Plot->PlotWInfo.FirstPlotInfo;
  EXPECT_EQ(sat.TableNo, -51);
  EXPECT_EQ(sat.ConstValue, 101.3L);
  // The temperature axis runs exactly over the chart's range.
  EXPECT_EQ(sat.MinV[0], 10);
  EXPECT_EQ(sat.MaxV[0], 40);
  EXPECT_EQ(res.Plot->UserCaption.str(), "Psychrometric Plot");
  EXPECT_TRUE(HasText(res.Plot, "Pressure = 101.3 [kPa]       "));
  EXPECT_EQ(r.Values.Info[1], 20);  // the wet-bulb value is given back
  Integer volumes = 0;
  // The comparison adds 1 for a match, so the sum counts the volume lines with the value asked
  // for.
  for (PlotInfoRec* c : CurvesOf(res.Plot)) volumes += c->TableNo == -56 && c->ConstValue == 0.85L;
  EXPECT_EQ(volumes, 1);
  EXPECT_TRUE(HasText(res.Plot, " 0.85 m3/kg "));
}

TEST_F(PropertyPlotChartTest, MollierFormatPutsTemperatureUpAndThePressureLowerRight) {
  r.Mollier = true;
  const PropertyPlotBuildResult res = BuildPropertyPlot(r, host);
  ASSERT_TRUE(res.Made);
  const std::vector<PlotInfoRec*> curves = CurvesOf(res.Plot);
  ASSERT_GE(curves.size(), 3u);
  EXPECT_EQ(curves[0]->TableNo, -59);
  EXPECT_EQ(curves[0]->YScale, 1);
  for (std::size_t i = 1; i < curves.size(); ++i) EXPECT_EQ(curves[i]->YScale, 2);
  // In this format the line's x and y are exchanged: the temperatures from 10 to 40 stand in
  // XYData[1], and the humidity ratios, all below 1, in XYData[0].
  EXPECT_EQ(curves[0]->XYData[1].front(), 10);  // temperatures on Y
  EXPECT_EQ(curves[0]->XYData[1].back(), 40);
  EXPECT_LT(curves[0]->XYData[0].back(), 1);
  EXPECT_EQ(curves[0]->MinV[1], 10);
  EXPECT_EQ(curves[0]->MaxV[1], 40);
  const SmallRect rect = res.Plot->PlotWInfo.PlotClipRect;
  const PlotTextRec* pressure = nullptr;
  for (const auto& t : res.Plot->PlotTextList)
    if (t->theText.str().rfind("Pressure = ", 0) == 0) pressure = t.get();
  ASSERT_NE(pressure, nullptr);
  // Pixel rows grow downward, so a larger Top means the lower half.
  EXPECT_GT(pressure->theRect.Top, (rect.Top + rect.Bottom) / 2);
  EXPECT_GT(pressure->theRect.Left, (rect.Left + rect.Right) / 2);
  EXPECT_LT(pressure->theRect.Left, rect.Right);
  EXPECT_TRUE(HasText(res.Plot, "T [\xB0" "C]"));
  EXPECT_TRUE(HasText(res.Plot, "Humidity Ratio"));
}

// ---- the dialog model ------------------------------------------------------------------------

class PropertyPlotDialogTest : public PropertyPlotFixture {
 protected:
  void SetUp() override {
    PropertyPlotFixture::SetUp();
    BuildPropertyTables();
    CreateStringPool();
    lent = &fluid;
    // The counter is static because the hook is a static function without access to the fixture.
    // It therefore keeps its value between tests and has to be reset here.
    clearedModels = 0;
    RegisterClearCompiledModelHook(CountClear);
    // The recording flag and hook are global, so the former ones are held here and put back in
    // TearDown.
    heldRecording = MacroRecording;
    heldHook = MacroMemoAddHook;
    MacroRecording = true;
    MacroMemoAddHook = [this](const std::string& line) { recorded.push_back(line); };
  }
  void TearDown() override {
    // Unregistered by the same function that was registered; otherwise the hook would be
    // registered once more with the next test.
    UnregisterClearCompiledModelHook(CountClear);
    MacroRecording = heldRecording;
    MacroMemoAddHook = heldHook;
    PropertyPlotFixture::TearDown();
  }
  static inline Integer clearedModels = 0;
  static void CountClear(Integer mode) {
    if (mode == 1) ++clearedModels;
  }
  Integer IndexOf(PropertyPlotModel& m, const std::string& name) {
    // Fills the list on first use, so a test may ask for a name before it has activated the model.
    if (m.Substances.empty()) m.FillSubstanceList();
    for (std::size_t i = 0; i < m.Substances.size(); ++i)
      if (m.Substances[i].Name == name) return static_cast<Integer>(i);
    // An unknown name marks the test as failed but does not end it; index 0 keeps the caller
    // within the list.
    ADD_FAILURE() << name;
    return 0;
  }
  std::vector<std::string> Texts(const std::array<PropertyPlotRow, 6>& rows) {
    std::vector<std::string> out;
    // An unticked row gets a leading minus, so one string compares tick and text together. An
    // unticked empty row reads "-".
    for (const auto& r : rows) out.push_back(r.Checked ? r.Text : "-" + r.Text);
    return out;
  }
  PropertyObject* lent = nullptr;
  Boolean heldRecording = false;
  std::function<void(const std::string&)> heldHook;
  std::vector<std::string> recorded;
};

TEST_F(PropertyPlotDialogTest, FirstOpeningTicksRoundedDefaultsLaterOnesTheRemembered) {
  // Request 10 supplies the defaults of group 1 and request 15 those of group 2. nCode is also an
  // output here and says how many values are given.
  fluid.Defaults = [](Integer code, Integer& nCode, InfoArray& info) {
    if (code == 10) {
      nCode = 4;
      info[1] = 347.6L, info[2] = 101.325L, info[3] = 23.7L, info[4] = 12.34L;
      return true;
    }
    if (code == 15) {
      nCode = 2;
      info[1] = 0.0347L, info[2] = 1.234L;
      return true;
    }
    return false;
  };
  PropertyPlotModel first(lent);
  first.Activate();
  EXPECT_EQ(first.SubstanceIndex, 0);
  first.SelectSubstance(IndexOf(first, "R134a"));
  // The values passed through the rounding, for example 347.6 to 350. The two rows without a
  // default stay empty and unticked.
  EXPECT_EQ(Texts(first.Group1), (std::vector<std::string>{"350", "105", "25", "12.3", "-", "-"}));
  EXPECT_EQ(Texts(first.Group2), (std::vector<std::string>{"0.034", "1.23", "-", "-", "-", "-"}));
  EXPECT_EQ(first.Caption1, "P =");
  EXPECT_EQ(first.Units1, " [kPa]");
  EXPECT_EQ(first.Caption2, "v =");

  first.Group1[0].Text = "200";
  first.Group1[1].Checked = false;
  first.Group2[2] = {true, "0.5"};
  const PropertyPlotOkResult ok = PropertyPlotOk(first, host);
  ASSERT_TRUE(ok.Build.Made);
  ASSERT_EQ(recorded.size(), 1u);
  // After the fluid and plot type, each group is written as a count and its values. Row 2 is
  // unticked, so group 1 is 3 with 200, 25 and 12.3. DoQLines ends the line because the quality
  // lines are on.
  EXPECT_EQ(recorded[0], "PropPlot R134a TS 3 200 25 12.3 3 0.034 1.23 0.5 DoQLines");

  PropertyPlotModel again(lent);
  again.Activate();
  EXPECT_EQ(again.Substances[static_cast<std::size_t>(again.SubstanceIndex)].Name, "R134a");
  // Another fluid chosen by name still gets the remembered rows.
  PropPlotMemory.FluidByName = true;
  // Written in lower case on purpose: the name has to be found regardless of case.
  PropPlotMemory.FluidName = "nitrogen";
  PropertyPlotModel third(lent);
  third.Activate();
  EXPECT_EQ(third.Substances[static_cast<std::size_t>(third.SubstanceIndex)].Name, "Nitrogen");
  // Row 2 comes back as "-" and not "-105": the text of an unticked row is not remembered.
  EXPECT_EQ(Texts(third.Group1), (std::vector<std::string>{"200", "-", "25", "12.3", "-", "-"}));
  EXPECT_EQ(Texts(third.Group2), (std::vector<std::string>{"0.034", "1.23", "0.5", "-", "-", "-"}));
}

TEST_F(PropertyPlotDialogTest, TheSubstanceKindSetsUpTheDialog) {
  PropertyPlotModel m(lent);
  m.Activate();
  m.SelectSubstance(IndexOf(m, "R134a"));
  // Chosen first so that the switch to Air has something to undo. Air does not offer this type, so
  // the model has to fall back to TS.
  m.SetPlotType(PropertyPlotType::TH);
  EXPECT_TRUE(m.THEnabled);
  EXPECT_TRUE(m.VHVisible == false);
  EXPECT_TRUE(m.ReferenceVisible);
  m.SelectSubstance(IndexOf(m, "Air"));
  EXPECT_EQ(m.PlotType, PropertyPlotType::TS);
  EXPECT_FALSE(m.THEnabled);
  EXPECT_FALSE(m.QualityVisible);
  EXPECT_FALSE(m.ReferenceVisible);

  m.SelectSubstance(IndexOf(m, "AirH2O"));
  // Set after the substance was selected, so the model has not seen these values until Refresh is
  // called.
  fluid.Defaults = [](Integer code, Integer& nCode, InfoArray& info) {
    if (code != 50) return false;
    nCode = 6;
    for (int i = 1; i <= 6; ++i) info[i] = 5 + 5 * i;
    info[8] = 0, info[9] = 40, info[10] = 101.325L;
    return true;
  };
  m.Refresh();
  EXPECT_EQ(m.PlotType, PropertyPlotType::Psy);
  EXPECT_FALSE(m.TypeButtonsVisible);
  EXPECT_TRUE(m.ChartControlsVisible);
  EXPECT_EQ(m.Caption1, "wb=");
  EXPECT_EQ(m.Caption2, "v=");
  EXPECT_EQ(m.Units2, " [m3/kg]");
  // The volumes are not part of the scripted answer, which gives 10 to 35 for the wet-bulb rows.
  // The model supplies them itself, in steps of 0.025 for SI.
  EXPECT_EQ(Texts(m.Group2), (std::vector<std::string>{"0.8", "0.825", "0.85", "0.875", "0.9", "0.925"}));
  EXPECT_EQ(m.TLowText, "0.0");
  EXPECT_EQ(m.THighText, "40.0");
  // The limits and the pressure are shown with one decimal, so 101.325 reads 101.3.
  EXPECT_EQ(m.PressureText, "101.3");
  EXPECT_EQ(m.QualityCaption, "Show lines of constant rel. humidity");
  ActiveUnitInfo.Units = UnitType::Eng;
  m.Refresh();
  EXPECT_EQ(Texts(m.Group2), (std::vector<std::string>{"13", "13.5", "14", "14.5", "15", "15.5"}));
  EXPECT_EQ(m.Units2, " [ft3/lbm]");
  ActiveUnitInfo.Specific = SpecificType::Molar;
  m.Refresh();
  EXPECT_EQ(m.Group2[0].Text, "377");  // 13 x 29 on a molar basis
}

TEST_F(PropertyPlotDialogTest, BadFieldsAreRefusedAndNothingChanges) {
  // Fields 1 to 6 are the rows of group 1 and 11 to 16 those of group 2. The cases cover a ticked
  // row without text, trailing characters, a number too large for the type, the word INF, and an
  // upper temperature equal to the lower one.
  struct Case {
    Integer field;
    const char* text;
  } cases[] = {{1, "abc"}, {12, "1.2x"}, {6, ""}, {PropPlotTLowField, "cold"}, {PropPlotTHighField, "10"},
               {PropPlotPressureField, "1e5000"}, {2, "INF"}};
  for (const Case& c : cases) {
    PropPlotMemory = PropertyPlotMemory{};
    PropertyPlotModel m(lent);
    m.Activate();
    // The chart fields exist only for AirH2O. The comparison needs their numbers to start at
    // PropPlotPressureField.
    m.SelectSubstance(IndexOf(m, c.field >= PropPlotPressureField ? "AirH2O" : "R134a"));
    m.TLowText = "10";
    m.THighText = "40";
    m.PressureText = "101.3";
    if (c.field >= 1 && c.field <= 6) m.Group1[static_cast<std::size_t>(c.field - 1)] = {true, c.text};
    if (c.field >= 11 && c.field <= 16) m.Group2[static_cast<std::size_t>(c.field - 11)] = {true, c.text};
    if (c.field == PropPlotTLowField) m.TLowText = c.text;
    if (c.field == PropPlotTHighField) m.THighText = c.text;
    if (c.field == PropPlotPressureField) m.PressureText = c.text;
    const PropertyPlotOkResult ok = PropertyPlotOk(m, host);
    EXPECT_EQ(ok.Rejected.Field, c.field) << c.text;
    EXPECT_FALSE(ok.Rejected.Message.empty());
    EXPECT_FALSE(ok.Build.Made);
    EXPECT_TRUE(PlotList.empty());
    EXPECT_TRUE(recorded.empty());
    // A refused entry must not be remembered, so the memory still has its initial -1.
    EXPECT_EQ(PropPlotMemory.LastFluid, -1);
  }
}

TEST_F(PropertyPlotDialogTest, RowsFollowTypingAndTheCaptionClick) {
  PropertyPlotModel m(lent);
  m.Activate();
  m.SelectSubstance(IndexOf(m, "R134a"));
  for (int i = 0; i < 6; ++i) m.Group1[static_cast<std::size_t>(i)] = {i < 3, i < 3 ? "1" : ""};
  // With ticked rows in the group, a click on the caption clears the ticks but keeps the texts.
  // The next click ticks just the rows that hold a text, so rows 4 to 6 stay off.
  m.GroupCaptionClicked(1);
  EXPECT_EQ(Texts(m.Group1), (std::vector<std::string>{"-1", "-1", "-1", "-", "-", "-"}));
  EXPECT_EQ(m.Title1, "[ ] Include lines of ");
  m.GroupCaptionClicked(1);
  EXPECT_EQ(Texts(m.Group1), (std::vector<std::string>{"1", "1", "1", "-", "-", "-"}));
  EXPECT_EQ(m.Title1, "[X] Include lines of ");
  // Entering a field ticks its row. Leaving it with nothing but blanks takes the tick away again,
  // so no empty value is left for OK to refuse.
  m.FieldEntered(4);
  EXPECT_TRUE(m.Group1[3].Checked);
  m.Group1[3].Text = "   ";
  m.FieldLeft(4);
  EXPECT_FALSE(m.Group1[3].Checked);
}

// The number reader skips blanks inside a number; the line's words may not.
TEST_F(PropertyPlotDialogTest, MacroLineWordsHoldNoBlanks) {
  PropertyPlotModel m(lent);
  m.Activate();
  m.SelectSubstance(IndexOf(m, "Air"));
  for (auto& row : m.Group1) row = {};
  for (auto& row : m.Group2) row = {};
  m.Group1[0] = {true, " 1 000 "};
  m.Group2[3] = {true, ", 5"};
  PropertyPlotValues v;
  // A false result means that no field was rejected.
  ASSERT_FALSE(m.ReadFields(v));
  EXPECT_EQ(v.Info[1], 1000);
  // The inner blanks are gone from both words. Left in, "1 000" would be read back as two values
  // and no longer match the count before it.
  EXPECT_EQ(m.MacroLine(v), "PropPlot Air TS 1 1000 1 ,5 ");
}

// ---- real substances -------------------------------------------------------------------------

class PropertyPlotFluidTest : public PropertyPlotDialogTest {
 protected:
  void SetUp() override {
    PropertyPlotDialogTest::SetUp();
    InstallPropertyLibrary();
    // Without a lent substance the model and the build create the real one from the installed
    // library.
    lent = nullptr;
    host.Lent = nullptr;
  }
  void TearDown() override {
    // The reference state is kept in the global substance table, so a changed one would shift the
    // values of later tests.
    SetFluidReferenceState(FindSubstance("R134a"), 0);
    PropertyPlotDialogTest::TearDown();
  }
  // The model set to one ticked row in group 1 and nothing else.
  void OnlyRow(PropertyPlotModel& m, const std::string& text) {
    for (auto& row : m.Group1) row = {};
    for (auto& row : m.Group2) row = {};
    m.Group1[0] = {true, text};
    // Quality lines are switched off too, so the macro line ends without DoQLines.
    m.QualityChecked = false;
  }
};

TEST_F(PropertyPlotFluidTest, AirTSRecordsItsPropPlotLine) {
  PropertyPlotModel m(lent);
  m.Activate();
  m.SelectSubstance(IndexOf(m, "Air"));
  m.SetPlotType(PropertyPlotType::TS);
  OnlyRow(m, "100");
  m.Group1[1] = {true, "1000"};
  m.Group2[0] = {true, "0.9"};
  const PropertyPlotOkResult ok = PropertyPlotOk(m, host);
  ASSERT_TRUE(ok.Build.Made);
  ASSERT_EQ(recorded.size(), 1u);
  // Two values in group 1 and one in group 2. The blank after the last value stays when no quality
  // lines follow.
  EXPECT_EQ(recorded[0], "PropPlot Air TS 2 100 1000 1 0.9 ");
  EXPECT_EQ(PropPlotMemory.LastType, PropertyPlotType::TS);
  EXPECT_EQ(PropPlotMemory.Texts2[0], "0.9");
}

TEST_F(PropertyPlotFluidTest, ANewReferenceStateDiscardsTheModelAndRecomputesDefaults) {
  PropertyPlotModel m(lent);
  m.Activate();
  m.SelectSubstance(IndexOf(m, "R134a"));
  m.SetPlotType(PropertyPlotType::PH);
  ASSERT_TRUE(m.ReferenceVisible);
  EXPECT_EQ(m.Reference, 0);
  const std::string before = m.Group2[0].Text;
  // Set to true first, since otherwise the check for false below would prove nothing.
  CompiledModelCurrent = true;
  m.SetReference(3);
  EXPECT_EQ(clearedModels, 1);
  EXPECT_FALSE(CompiledModelCurrent);
  EXPECT_EQ(m.Reference, 3);
  EXPECT_EQ(SubstanceTable[static_cast<std::size_t>(FindSubstance("R134a"))].ReferenceState, 3);
  // Entropy and enthalpy are counted from the reference state, so the defaults that depend on it
  // have to be computed again.
  EXPECT_NE(m.Group2[0].Text, before);
  m.SetReference(7);  // not a state: nothing happens
  EXPECT_EQ(clearedModels, 1);
}

// Every point of a built isoline is a state of that isoline.
TEST_F(PropertyPlotFluidTest, IsolinePointsGiveBackTheirValue) {
  struct Case {
    const char* fluid;
    PropertyPlotType type;
    const char* value;
    Integer code;
  } cases[] = {{"R134a", PropertyPlotType::TS, "500", -13}, {"Steam_IAPWS", PropertyPlotType::PH, "400", -43}};
  for (const Case& c : cases) {
    PropertyPlotModel m(lent);
    m.Activate();
    m.SelectSubstance(IndexOf(m, c.fluid));
    m.SetPlotType(c.type);
    OnlyRow(m, c.value);
    const PropertyPlotOkResult ok = PropertyPlotOk(m, host);
    ASSERT_TRUE(ok.Build.Made) << c.fluid;
    PropertyObject* o = nullptr;
    // A separate object for the check, so the points are not tested against the state left in the
    // one that built them. It has to be released with Done at the end of the pass.
    CreatePropertyObject(FindSubstance(c.fluid), o);
    ASSERT_NE(o, nullptr);
    const Extended want = std::stold(c.value);
    const PlotInfoRec* line = nullptr;
    for (PlotInfoRec* curve : CurvesOf(ok.Build.Plot))
      if (curve->TableNo == c.code) line = curve;
    ASSERT_NE(line, nullptr);
    ASSERT_GT(line->NPts, 10);
    Integer inside = 0;
    for (Integer i = 0; i < line->NPts; ++i) {
      const Extended x = line->XYData[0][static_cast<std::size_t>(i)], y = line->XYData[1][static_cast<std::size_t>(i)];
      // An error left by one point must not affect the property call of the next.
      ClearErrorState();
      // The ends of the flat part of an isotherm lie on the dome, where the
      // flash from (P, h) is ill-conditioned: those are checked as saturation
      // states.
      const bool flatP = c.type == PropertyPlotType::PH && ((i > 0 && line->XYData[1][static_cast<std::size_t>(i - 1)] == y) ||
                                                           (i + 1 < line->NPts && line->XYData[1][static_cast<std::size_t>(i + 1)] == y));
      // The pairs are property code and value: 1 temperature, 2 pressure, 3 enthalpy, 5 entropy, 7
      // quality. On the T-s plot x is entropy and y temperature, and the pressure must come back
      // as 500. On the P-h plot x is enthalpy and y pressure, and the temperature must come back
      // as 400.
      const Extended got = c.type == PropertyPlotType::TS ? CallProperty(o, &PropertyObject::Pressure, {{1, y}, {5, x}})
                           : flatP ? CallProperty(o, &PropertyObject::Temperature, {{2, y}, {7, 0.5L}})
                                   : CallProperty(o, &PropertyObject::Temperature, {{2, y}, {3, x}});
      // The tolerance is relative: for 500 it allows 0.005.
      EXPECT_NEAR(got, want, 1E-5L * want) << c.fluid << " point " << i + 1;
      // Between two points of equal pressure the state lies inside the dome.
      if (c.type == PropertyPlotType::PH && i > 0 && line->XYData[1][static_cast<std::size_t>(i - 1)] == y) {
        // Takes the enthalpy midway between the two points. A quality strictly between 0 and 1
        // shows that the flat part really crosses the two-phase region.
        const Extended h = (x + line->XYData[0][static_cast<std::size_t>(i - 1)]) / 2;
        const Extended q = CallProperty(o, &PropertyObject::Quality, {{2, y}, {3, h}});
        EXPECT_GT(q, 0);
        EXPECT_LT(q, 1);
        ++inside;
      }
    }
    // Makes sure that the isotherm had a flat part at all; without one, the quality check above
    // would never have run.
    if (c.type == PropertyPlotType::PH) EXPECT_GT(inside, 0);
    o->Done();
  }
}

}  // namespace
