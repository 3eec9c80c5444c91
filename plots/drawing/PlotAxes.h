// The scales of an X-Y plot: tick stepping on linear and logarithmic axes,
// scale labels (plain, turned, or as mantissa x 10 and a raised exponent),
// tick marks, grid lines and minor ticks. Plot axes p: 0 upper X, 1 lower X,
// 2 left Y, 3 right Y; curve axes a: 1 X, 2 Y.
#pragma once

#include <string>

#include "plots/drawing/PlotPass.h"

struct TickStep {
  Extended Next = 0;
  Integer Pixel = 0;
  std::string Label;
  Boolean ShowLabel = false;
  Boolean Done = false;
  // A linear axis without a range: no ticks and no labels at all.
  Boolean NoScale = false;
};

// Tick k (1-based) of curve axis a of the pass's curve after the tick at
// value. A zero interval of a linear axis becomes a fifth of its range and is
// kept in the curve.
TickStep NextTickValue(PlotPass& pass, int a, Integer k, Extended value);

// The font of plot axis p's labels in font fontNo, size and turned by angle.
PlotFontSpec AxisFontSpec(const PlotPass& pass, int p, int fontNo, Integer size, Integer angle);

// The plot axis curve axis a of the curve is drawn against.
int PlotAxisOf(const PlotInfoRec& curve, int a);

// One scale label of plot axis p anchored at (x, y).
void DrawAxisLabel(PlotPass& pass, int p, Integer x, Integer y, const std::string& label);

void DrawVerticalGridLine(PlotPass& pass, Integer x);
void DrawHorizontalGridLine(PlotPass& pass, Integer y);

// The X and the Y axis pass of the pass's curve: labels, ticks, grid lines
// and minor ticks of the axes that curve draws.
void DrawXAxisPass(PlotPass& pass);
void DrawYAxisPass(PlotPass& pass);
