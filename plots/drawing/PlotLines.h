// What the curve pass draws for one curve of an X-Y plot: its line
// (straight or as a moving average), symbols and bars, error bars, the plot
// border and the zero lines.
#pragma once

#include "plots/drawing/PlotCoordinates.h"
#include "plots/drawing/PlotPass.h"

// Clips the segment to rect (the plot's clip rectangle grown by a pixel);
// false when it is not to be drawn, which is so whenever both ends lie
// outside, even when the segment crosses the plot.
Boolean ClipSegmentToPlot(const PlotPass& pass, const PlotRect& rect, PlotPoint& p1, PlotPoint& p2);

// The curve's line through its points; (x1, y1) is the pixel of point 1.
void DrawStraightLine(PlotPass& pass, Integer x1, Integer y1);
// The same through a weighted moving average of the Y values.
void DrawMovingAverageLine(PlotPass& pass, Integer x1, Integer y1, int doSpline);
void DrawCurveSymbols(PlotPass& pass);
void DrawErrorBars(PlotPass& pass);
void DrawPlotBorder(PlotPass& pass);
void DrawZeroLines(PlotPass& pass);

// The plot's clip rectangle of the pass.
PlotRect PlotClipRectOf(const PlotPass& pass);
// A curve's colour number: black while printing or copying without colour.
int CurveColorNo(const PlotPass& pass, int colorNo);
// Line kinds drawn as plain lines (the others go through DrawDottedLine).
Boolean PlainLineKind(int lineNo);
// A picture is copied or a preview drawn: no clip regions, segments are
// clipped geometrically.
Boolean CopyingOrPreview(const PlotPass& pass);
// The points a curve holds: NPts within both data arrays.
Integer HeldPoints(const PlotInfoRec& curve);
// Inside r, its right and bottom edges excluded.
Boolean PointInRect(const PlotRect& r, PlotPoint p);
