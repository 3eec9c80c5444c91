/*
 * Checks the exact legend text built for a curve from its table number, axis scales and plot type,
 * and the unit labels used beside property values. Two helpers supply plain curve and unit records
 * that the tests then alter. Negative table numbers select special wordings such as fits or lines
 * of constant property, and the contour case also looks up a variable in the model.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Settings.h"
#include "core/ModelLifecycle.h"
#include "plots/CurveLegends.h"
#include "support/MainVariables.h"

namespace {

PlotInfoRec Curve(SmallInt plotNo, SmallInt tableNo, const char* x = "s", const char* y = "T") {
  PlotInfoRec c;
  c.PlotNo = plotNo;
  c.TableNo = tableNo;
  c.AxisName[0] = x;
  c.AxisName[1] = y;
  c.XScale = 1;
  c.YScale = 1;
  return c;
}

UnitInfoRec Si() {
  UnitInfoRec u;
  u.Units = UnitType::SI;
  u.Specific = SpecificType::Mass;
  u.TUnits = TUnitType::CF;
  u.PUnits = PUnitType::kP;
  u.EUnits = EnergyType::kJoule;
  return u;
}

TEST(CurveLegends, TableCurvesFitsAndRegressionLines) {
  PlotInfoRec right = Curve(3, 1);
  right.YScale = 2;
  PlotInfoRec upper = Curve(2, 3, "x", "y");
  upper.XScale = 2;
  PlotInfoRec banded = Curve(4, 2);
  banded.PlotType = 5;
  struct Case {
    PlotInfoRec curve;
    const char* text;
  };
  // The table number picks the wording: -999, -1999 and -4997 give three kinds of fit, while 0 and
  // -15 leave just the number prefix. The entries for -477, -478 and the banded plot carry no
  // prefix at all.
  const Case cases[] = {
      {right, "3.  T (Y2) vs s"},
      {upper, "2.  y vs x (X2)"},
      {Curve(5, -999), "5.  Poly fit of T vs s"},
      {Curve(5, -1999), "5.  Exp fit of T vs s"},
      {Curve(6, -4997), "6.  User fit of T vs s"},
      {banded, "Contour plot of Lookup table"},
      {Curve(1, -477, "a", "b"), "b vs a"},
      {Curve(2, -478, "a", "b"), "a"},
      {Curve(7, 0), "7.  "},
      {Curve(8, -15), "8.  "},
  };
  for (const Case& c : cases) EXPECT_EQ(CurveLegendText(&c.curve, Si()), c.text) << c.text;
  EXPECT_EQ(CurveLegendText(nullptr, Si()), "");
}

TEST(CurveLegends, ContourOfAParametricTableNamesItsVariable) {
  CreateMainBlock();
  AddMainVariable("a");
  const Integer z = AddMainVariable("Z_top");
  PlotInfoRec banded = Curve(2, 1);
  banded.PlotType = 5;
  banded.ContourVarNo = static_cast<SmallInt>(z);
  EXPECT_EQ(CurveLegendText(&banded, Si()), "Contour plot of Z_top");
  banded.ContourVarNo = static_cast<SmallInt>(z + 5);  // no such variable
  EXPECT_EQ(CurveLegendText(&banded, Si()), "Contour plot of Parametric table");
  // The main block is reached without a handle, so it is released here to keep its variables out
  // of later tests.
  DisposeAllModelRecords();
}

TEST(CurveLegends, PropertyPlotLinesShowValueAndUnits) {
  UnitInfoRec eng = Si();
  eng.Units = UnitType::Eng;
  eng.TUnits = TUnitType::KR;
  struct Case {
    SmallInt tableNo;
    Extended value;
    UnitInfoRec units;
    const char* text;
  };
  const Case cases[] = {
      {-43, 100, Si(), "4.  T=100 [C]"},
      {-43, 100, eng, "4.  T=100 [R]"},
      {-11, 0, Si(), "4.  Saturated liquid line"},
      {-72, 0, Si(), "4.  Saturated vapor line"},
      {-51, 0, Si(), "4.  Saturation line"},
      {-26, 1.5, Si(), "4.  s=1.500 [kJ/kg-K]"},
      {-34, 0.5, Si(), "4.  x=0.50"},
      {-52, 0.25, Si(), "4.  Rel. Humidity=0.25"},
      {-56, 0.9, Si(), "4.  Volume=0.900 [m3/kg]"},
  };
  for (const Case& c : cases) {
    PlotInfoRec curve = Curve(4, c.tableNo);
    curve.ConstValue = c.value;
    EXPECT_EQ(CurveLegendText(&curve, c.units), c.text) << c.tableNo;
  }
  // The start and the end of the text are checked separately, which leaves the number of decimals
  // in the pressure open.
  PlotInfoRec isobar = Curve(2, -13);
  isobar.ConstValue = 101.325;
  const std::string text = CurveLegendText(&isobar, Si());
  EXPECT_EQ(text.rfind("2.  P=1", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - 6), " [kPa]") << text;
}

TEST(CurveLegends, UnitLabelsSetTheirDigits) {
  UnitInfoRec molarEng = Si();
  molarEng.Units = UnitType::Eng;
  molarEng.Specific = SpecificType::Molar;
  UnitInfoRec mpa = Si();
  mpa.PUnits = PUnitType::MPa;
  UnitInfoRec joule = Si();
  joule.EUnits = EnergyType::Joule;
  joule.Specific = SpecificType::Molar;
  struct Case {
    Integer code;
    UnitInfoRec units;
    const char* label;
    SmallInt digits;
  };
  // The sign of the code chooses the form: 6 gives the cube as script markup for drawing, -6 gives
  // the same unit as plain text.
  const Case cases[] = {
      {6, Si(), " [m\\u3\\/kg]", 3},         {-6, Si(), " [m3/kg]", 3},
      {6, molarEng, " [ft\\u3\\/lbmol]", 3}, {2, mpa, " [MPa]", 3},
      {2, molarEng, " [psia]", 1},           {3, joule, " [J/kmol]", 0},
      {5, molarEng, " [Btu/lbmol-R]", 3},    {13, Si(), "", 4},
      {14, Si(), "", 2},
  };
  for (const Case& c : cases) {
    // None of the cases expects 3 or 7, so a match proves that both fields were written.
    DecForm form{3, 7};
    EXPECT_EQ(UnitLabelText(c.code, c.units, form), c.label) << c.code;
    EXPECT_EQ(form.Style, 1) << c.code;
    EXPECT_EQ(form.Digits, c.digits) << c.code;
  }
  // An unknown code also gives an empty label, but unlike 13 and 14 it must not touch the digits.
  DecForm untouched{3, 7};
  EXPECT_EQ(UnitLabelText(99, Si(), untouched), "");
  EXPECT_EQ(untouched.Digits, 7);
}

}  // namespace
