#include "plots/CurveTitles.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/DisplayNames.h"
#include "core/Settings.h"
#include "plots/PlotWindowState.h"
#include "plots/drawing/PlotCoordinates.h"
#include "plots/drawing/PlotTexts.h"

std::string FixedVarName(std::string_view name) {
  if (!ActiveFormatInfo.ShowSubscripts) return std::string(name);
  std::string shown(name.substr(0, 255));
  Boolean greek = false;
  FormatNameForDisplay(shown, 255, greek);
  if (greek) shown = "\\s" + shown + "\\";
  if (const std::size_t at = shown.find("_@"); at != std::string::npos) shown.replace(at, 2, "\\n");
  return shown.substr(0, 255);
}

std::string UnitsMarkup(std::string_view units) {
  std::string out;
  Boolean inScript = false, scriptStart = false;
  for (char c : units) {
    if (c == '^' || c == '_') {
      out += c == '^' ? "\\u" : "\\d";
      inScript = scriptStart = true;
      continue;
    }
    // A "-" right after "^" is the exponent's sign ("s^-1"), not its end.
    const Boolean sign = scriptStart && c == '-';
    scriptStart = false;
    if (inScript && !sign && (c == ' ' || c == '*' || c == '/' || c == '-' || c == '[' || c == ']')) {
      out += '\\';
      inScript = false;
    }
    out += c;
  }
  return out;
}

std::string TitleNameMarkup(std::string name) {
  const std::size_t at = name.find('_');
  if (at != std::string::npos && at + 1 < name.size() && name[at + 1] == SymbolInfinityChar) name.insert(at + 1, "\\s");
  return name;
}

namespace {

// The pixel of a value on the plot's axis a (0 X, 1 Y) as the labels place
// it: clamped, a failing logarithm at the fault pixel.
Integer LabelPixel(const MultiplePlotRec& plot, const PlotInfoRec& c, int a, Extended v) {
  const Integer start = a == 0 ? plot.H0 : plot.V0;
  const Integer span = a == 0 ? plot.HMax - plot.H0 : plot.VMax - plot.V0;
  Extended f;
  if (c.LogLinear[a] == 1) {
    if (!(v > 0) || !(c.MinV[a] > 0) || !(c.MaxV[a] > 0)) return PixelLimit;
    f = (std::log10(v) - std::log10(c.MinV[a])) / (std::log10(c.MaxV[a]) - std::log10(c.MinV[a]));
  } else {
    f = (v - c.MinV[a]) / (c.MaxV[a] - c.MinV[a]);
  }
  const Extended p = f * span;
  if (!std::isfinite(p)) return PixelLimit;
  return ClampedPixel(RoundHalfEven(p) + start);
}

}  // namespace

PlotTextRec* AddLegendText(MultiplePlotRec& plot, const PlotInfoRec& c) {
  NewTextStyle style;
  style.Opaque = true;
  style.FontNo = ActiveFormatInfo.AxisFontNo[1];
  style.SizeNo = static_cast<SmallInt>(ActiveFormatInfo.AxisSizeNo[1] - 1);
  style.LegendPlotNo = c.PlotNo;
  std::unique_ptr<PlotTextRec> t = MakePlotText(FixedVarName(c.AxisName[1].view()), style);
  // Its sample line and symbol come before the text: they start 30 pixels
  // inside the plot, not over the Y axis's labels.
  t->theRect.Left = ClampToSmallInt(plot.H0 + 30 + LegendSampleLength);
  t->theRect.Top = ClampToSmallInt(plot.VMax + 18 * c.PlotNo);
  t->myCopyRect = t->theRect;
  plot.PlotTextList.push_back(std::move(t));
  return plot.PlotTextList.back().get();
}

void AddArrayIndexLabels(MultiplePlotRec& plot, const PlotInfoRec& c, const std::vector<Integer>* pointIds,
                         Integer firstIndex) {
  const std::size_t n = std::min({c.XYData[0].size(), c.XYData[1].size(),
                                  static_cast<std::size_t>(std::max<SmallInt>(c.NPts, 0))});
  NewTextStyle style;
  style.Opaque = true;
  style.FontNo = ActiveFormatInfo.AxisFontNo[1];
  style.SizeNo = static_cast<SmallInt>(plot.PlotWInfo.AxisSizeNo[1] * 3 / 4);
  style.LegendPlotNo = static_cast<SmallInt>(-c.PlotNo);
  for (std::size_t k = 0; k < n; ++k) {
    const Integer index = pointIds && k < pointIds->size() ? (*pointIds)[k] : firstIndex + static_cast<Integer>(k);
    std::unique_ptr<PlotTextRec> t = MakePlotText(std::to_string(index), style);
    t->theRect.Left = ClampToSmallInt(LabelPixel(plot, c, 0, c.XYData[0][k]) + 6);
    t->theRect.Top = ClampToSmallInt(LabelPixel(plot, c, 1, c.XYData[1][k]) - 10);
    t->myCopyRect = t->theRect;
    t->PointNo = static_cast<SmallInt>(k + 1);
    plot.PlotTextList.push_back(std::move(t));
  }
}

Integer XAxisTitleTop(const PlotWInfoRec& w, Integer axisBottom) {
  // The axis puts its labels' foot 8/7 of 1.2 text heights below it, half an
  // outward tick lower; a text is taken as 1.2 times its font's size high.
  const Integer text = static_cast<Integer>(std::lround(1.2 * std::abs(Integer{w.AxisSizeNo[1]})));
  Integer h = static_cast<Integer>(std::lround(1.2 * text));
  if (w.MajorTickSize < 0) h += std::abs(Integer{w.MajorTickSize}) / 2;
  return axisBottom + 8 * h / 7 + std::max<Integer>(ScreenLineHeight / 5, 2);
}
