// Curves of X-Y-Z plots: isometric lines stored as separate segments, and a
// regular Z grid drawn as colour bands with gradient arrows and the band
// legend beside the plot.
#pragma once

#include "core/DisplayNames.h"
#include "plots/drawing/PlotPass.h"

// A band grid as the X-Y-Z generator stores it in a curve: the X array holds
// NX, Xmin, Xmax and the node values, the Y array NY, Ymin, Ymax, Zmin, Zmax,
// the band interval and the drawing selectors.
struct BandGrid {
  const PlotInfoRec* Curve = nullptr;
  Integer NX = 0, NY = 0;
  Extended XMin = 0, XMax = 0, YMin = 0, YMax = 0;
  Extended ZMin = 0, ZMax = 0, Interval = 0;
  Integer NB = 0;  // bands 0 .. NB + 1
  Boolean Rainbow = false;

  // Node (i, j), 0 <= i <= NX, 0 <= j <= NY.
  Extended Z(Integer i, Integer j) const;
  Extended X(Integer i) const { return XMin + static_cast<Extended>(i) / NX * (XMax - XMin); }
  Extended Y(Integer j) const { return YMin + static_cast<Extended>(j) / NY * (YMax - YMin); }
};

// Element n (1-based) of the curve's Y array; 0 when it holds no such value.
Extended BandSelector(const PlotInfoRec& curve, Integer n);

// False (nothing is drawn) for a grid without cells, an interval that is not
// positive, levels that are no numbers, or fewer values than the grid needs.
Boolean ReadBandGrid(const PlotInfoRec& curve, BandGrid& grid);

// A triangle corner with its Z value, and where Z crosses level along the
// edge a-b (an end of a flat edge).
struct ContourCorner {
  Extended X = 0, Y = 0, Z = 0;
};
ContourCorner EdgeCrossing(const ContourCorner& a, const ContourCorner& b, Extended level);

// The band a value falls in: 0 below Zmin, NB + 1 at or above Zmin + NB I.
Integer BandOfValue(const BandGrid& grid, Extended z);

// v 0..255 from blue (0) to red (255): through violet, or through green and
// yellow on the rainbow scale.
TColor BandColor(Integer v, Boolean rainbow);
// The fill of band a on this pass: grey steps while printing without colour.
TColor BandFillColor(const PlotPass& pass, const BandGrid& grid, Integer band);

// The pass's curve: a ContourPlot's segments in the pen DrawCurve set.
void DrawContourLines(PlotPass& pass);
// The pass's curve: a BandedPlot's bands, arrows and legend as its
// selectors ask.
void DrawBandedPlot(PlotPass& pass);

void DrawColorBands(PlotPass& pass, const BandGrid& grid);
void DrawGradientArrows(PlotPass& pass, const BandGrid& grid);
void DrawBandLegend(PlotPass& pass, const BandGrid& grid);
