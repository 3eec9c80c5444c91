// The graphic objects of a plot (lines with arrow heads, boxes, ellipses,
// pictures, polylines and polygons), drawn after the curves and before the
// texts, in list order so later objects lie on top, with the selection
// handles of selected objects on the screen.
#pragma once

#include "plots/drawing/PlotPass.h"

struct PlotObjectRec;

// Most points a polyline holds; counts beyond it in a document are clamped.
inline constexpr Integer PlotPolyLineMaxPoints = 500;

// Every object of plot on the pass's canvas; widens the pass's extent box by
// each drawn object's corners. plotArea clips the objects a zoom carried.
void DrawPlotObjects(PlotPass& pass, MultiplePlotRec& plot, const PlotRect& plotArea);
// One object, without the pen reset around the pass.
void DrawPlotObject(PlotPass& pass, const PlotObjectRec& o, const PlotRect& plotArea);

// Pen width of an object's line kind 0..8 at the device scale; other kinds
// give keep.
Integer ObjectPenWidth(Integer lineNo, Extended deviceScale, Integer keep);
// The points of a polyline that are drawn: NPts clamped to 0..500 and to
// the points held.
Integer PolyLinePointsUsed(const PlotObjectRec& o);
