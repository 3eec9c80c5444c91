/*
 * Runs one drawing pass from background to texts. Clearing comes first, then the plot area or
 * polar grid, then the linked curves in their order, and objects and texts last, so that they lie
 * on top of the curves. Before a curve is drawn, limits bound to model variables are written into
 * its own record, where they stay after the pass. The steps share one PlotPass, whose Curve is set
 * anew for each curve.
 */
#include "plots/drawing/PlotDisplay.h"

#include <cmath>

#include "core/Globals.h"
#include "plots/drawing/PlotCoordinates.h"
#include "plots/drawing/PlotCurves.h"
#include "plots/drawing/PlotObjects.h"
#include "plots/drawing/PlotPolar.h"
#include "plots/drawing/PlotTexts.h"

namespace {

// Entries 3p+1..3p+3 of MinMaxVarNo bind plot axis p's minimum, maximum and
// interval; they go into curve axis a (0 X, 1 Y).
void BindAxisLimits(const PlotWInfoRec& wi, PlotInfoRec& c) {
  auto bind = [&](int axis, int a) {
    Extended* targets[3] = {&c.MinV[a], &c.MaxV[a], &c.Interval[a]};
    for (int k = 0; k < 3; ++k) {
      Extended v;
      if (BoundAxisValue(wi.MinMaxVarNo[3 * axis + k], v)) *targets[k] = v;
    }
  };
  bind(c.XScale == 2 ? 0 : 1, 0);
  // A curve on the second Y scale reads axis 3, so indices 9, 10 and 11 of MinMaxVarNo; otherwise
  // axis 2 gives 6, 7 and 8.
  bind(c.YScale == 2 ? 3 : 2, 1);
}

}  // namespace

Boolean BoundAxisValue(SmallInt varNo, Extended& value) {
  // Numbers outside the model are ignored, never indexed.
  if (varNo < 1 || !MainBlock || varNo > MainBlock->NVars) return false;
  const VariableRec* v = MainBlock->Variable[static_cast<std::size_t>(varNo)];
  if (!v || v->InUse == 0) return false;
  if (v->Value == -9999 || v->Value == ParNotSetValue || v->Value == NotSetValue || !std::isfinite(v->Value))
    return false;
  value = v->Value;
  return true;
}

void DisplayPlot(PlotPass& pass, PlotWInfoRec& wi, MultiplePlotRec* plot, const PlotRect& client) {
  TPlotCanvas& canvas = pass.Canvas;
  pass.WInfo = &wi;
  pass.Plot = plot;
  canvas.SetBrush({wi.PlotWindowBackgroundColor == 0 ? PlotTabButtonFace : clWhite, PlotBrushStyle::Solid});
  canvas.FillRect(client);
  // Taken from the caller's SplinePoints, so it must precede the reset to 200 below: 205 coming in
  // gives 206 buckets.
  pass.ThinBuckets = pass.SplinePoints + 1;
  PlotInfoRec* first = wi.FirstPlotInfo;
  if (!first || first->PlotType == Constructing) return;
  const SmallRect& clip = wi.PlotClipRect;
  const PlotRect area{clip.Left, clip.Top, clip.Right, clip.Bottom};
  // A 3-D plot is painted by its scene, not by the flat drawing.
  if (first->PlotType == Plot3D) return;
  pass.ProcessedX2Scale = pass.ProcessedY2Scale = pass.HasYGridLines = false;
  canvas.SetBrush({clWhite, PlotBrushStyle::Solid});
  const Boolean polar = first->PlotType == PolarPlot;
  if (polar) {
    pass.Curve = first;
    DrawPolarGrid(pass);
  } else {
    canvas.FillRect(area);
  }
  pass.Extent = area;
  pass.SplinePoints = 200;
  for (PlotInfoRec* c = first; c; c = c->next) {
    BindAxisLimits(wi, *c);
    pass.Curve = c;
    if (polar) {
      DrawPolarCurve(pass);
      DrawPolarSymbols(pass);
    } else {
      DrawCurve(pass);
    }
    // Set only after the curve is drawn, so the first curve on a second scale still finds the flag
    // false.
    if (c->XScale == 2) pass.ProcessedX2Scale = true;
    if (c->YScale == 2) pass.ProcessedY2Scale = true;
  }
  FillPlotMinMax(pass, pass.H0 - 25, pass.VMax - 25);
  FillPlotMinMax(pass, pass.HMax + 25, pass.V0 + 25);
  if (plot) DrawPlotObjects(pass, *plot, area);
  if (plot) DrawPlotTexts(pass, *plot);
}
