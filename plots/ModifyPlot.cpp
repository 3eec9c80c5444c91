/*
 * Holds the rules behind a plot-editing dialog: packing the smoothing choice into one byte and
 * back, stepping and limiting the symbol interval, passing changed looks on to another curve, and
 * building the second Y axis title and the macro line. Most functions just compute from their
 * arguments; MakeY2AxisTitle changes the working copy and also reads global formats and variables.
 */
#include "plots/ModifyPlot.h"

#include <algorithm>
#include <cmath>

#include "core/DisplayNames.h"
#include "core/Globals.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "diagram/records/PlotObjects.h"
#include "plots/CurveTitles.h"

Byte SmoothingCode(Boolean ticked, Integer kind, Integer points, Byte old) {
  if (!ticked) return 0;
  switch (kind) {
    case SmoothSpline: return 1;
    // Polynomials count down from the top of the byte and averages up from 2, so the kinds never
    // overlap: 3 points give 253 for a polynomial and 4 for an average, while 1 is the spline.
    case SmoothPoly: return static_cast<Byte>(256 - std::clamp<Integer>(points, 1, 8));
    case SmoothAverage: return static_cast<Byte>(std::clamp<Integer>(points, 1, 8) + 1);
    default: return old;
  }
}

// Undoes SmoothingCode: 253 gives 256 - 253 = 3 points. Codes 10 to 246 belong to no kind, so just
// Ticked is set and the rest keeps its defaults.
SmoothingView SmoothingControls(Byte doSpline) {
  SmoothingView v;
  v.Ticked = doSpline != 0;
  if (doSpline <= 1) {
    v.Kind = SmoothSpline;
    v.KindEnabled = doSpline == 1;
  } else if (doSpline <= 9) {
    v.Kind = SmoothAverage;
    v.KindEnabled = true;
    v.Points = doSpline - 1;
  } else if (doSpline >= 247) {
    v.Kind = SmoothPoly;
    v.KindEnabled = true;
    v.Points = 256 - doSpline;
  }
  return v;
}

// A field that was not edited is left alone, so the other curve keeps its own value there.
void CopyChangedLook(const PlotInfoRec& before, const PlotInfoRec& after, PlotInfoRec& other) {
  if (after.SymbolSize != before.SymbolSize) other.SymbolSize = after.SymbolSize;
  if (after.SymbolShowEvery != before.SymbolShowEvery) other.SymbolShowEvery = after.SymbolShowEvery;
  if (after.ColorNo != before.ColorNo) other.ColorNo = after.ColorNo;
  if (after.SymbolNo != before.SymbolNo) other.SymbolNo = after.SymbolNo;
  if (after.LineNo != before.LineNo) other.LineNo = after.LineNo;
  if (after.DoSpline != before.DoSpline) other.DoSpline = after.DoSpline;
}

Integer ShowEveryStep(Integer shown, Boolean up, Integer nPts) {
  if (up) return shown < nPts - 1 ? shown + 1 : shown;
  return shown > 1 ? shown - 1 : shown;
}

Integer ShowEveryTyped(std::string_view text, Integer shown, Integer nPts) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return shown;
  const Integer n = std::max<Integer>(ShortStrToInt(text), 1);
  // With 10 points a typed 50 becomes 9. The outer limit matters for curves of one point or none,
  // where nPts - 1 is below 1.
  return std::max<Integer>(1, std::min(n, nPts - 1));
}

Boolean CanSmoothIt(const PlotInfoRec& curve) {
  const std::vector<Extended>& x = curve.XYData[0];
  const std::size_t n = std::min<std::size_t>(x.size(), static_cast<std::size_t>(std::max<SmallInt>(curve.NPts, 0)));
  if (n < 3) return false;
  // The first pair fixes the direction, and each later pair must follow it strictly; equal
  // neighbours fail, and the negated comparisons reject NaN too.
  const Boolean falling = x[0] > x[1];
  for (std::size_t i = 1; i < n; ++i)
    if (falling ? !(x[i - 1] > x[i]) : !(x[i - 1] < x[i])) return false;
  return true;
}

std::string MakeAxisTitleName(std::string_view name) { return FixedVarName(name); }

void MakeY2AxisTitle(PlotWorkingCopy& work, const PlotInfoRec& curve) {
  MultiplePlotRec* rec = work.Lists;
  if (!rec) return;
  // An existing title of this kind is kept, so repeated calls add no second one.
  for (const auto& t : rec->PlotTextList)
    if (t && t->IsAxisTitle == 3) return;
  const std::string name = MakeAxisTitleName(curve.AxisName[1].view());
  std::string units;
  if (curve.TableNo == 1) {
    const VariableHndl var = BlockVariableAt(MainBlock, curve.AxisVar[1]);
    if (var && !var->Units.view().empty()) {
      std::string u(var->Units.view().substr(0, 30));
      if (u != "-") u = ResolveStringVariable(u, 0, false);
      units = ("[" + u + "]").substr(0, 30);
    }
  }
  const std::string text = name + "  " + units;
  PlotWInfoRec& info = work.PlotWInfo;
  // The new axis takes over the look of the axis at index 2.
  info.AxisColorNo[3] = info.AxisColorNo[2];
  info.AxisStyleNo[3] = info.AxisStyleNo[2];
  info.AxisFontNo[3] = info.AxisFontNo[2];
  info.AxisSizeNo[3] = info.AxisSizeNo[2];
  NewTextStyle style;
  style.Orient = Vertical;
  style.ColorNo = 0;
  style.StyleNo = 1;
  style.SizeNo = static_cast<SmallInt>(ActiveFormatInfo.AxisSizeNo[2] * 5 / 4);
  style.FontNo = ActiveFormatInfo.AxisFontNo[2];
  PlotTextRec* t = NewText(0, text, style);
  if (!t) return;
  t->theRect.Left = static_cast<SmallInt>(work.HMax + 55);
  // Centres the vertical text on the axis: from 100 to 300 with a text length of 80, Top is 200 -
  // 40 = 160.
  t->theRect.Top = static_cast<SmallInt>((work.V0 + work.VMax) / 2 - NameDisplayWidth(text) / 2);
  t->theRect.Right = t->theRect.Bottom = 999;
  t->IsAxisTitle = 3;
}

std::string ModifyPlotMacroLine(std::string_view caption, std::string_view width, std::string_view widthUnit,
                                std::string_view height, std::string_view heightUnit) {
  std::string line = "ModifyPlot Name=" + MacroQuotedText(caption);
  line.append(" Width=").append(width).append(" ").append(widthUnit);
  line.append(" Height=").append(height).append(" ").append(heightUnit);
  return line;
}
