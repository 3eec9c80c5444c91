// The coordinate read-out under the cross hairs: the per-axis conversion of
// pixels to plot values, and the status-bar text for Cartesian, polar,
// colour-band and property plots (the thermodynamic state of a substance at
// the point).
#pragma once

#include <string>

#include "core/Settings.h"
#include "core/Types.h"
#include "plots/PlotWindowState.h"

class PropertyObject;

// One axis' conversion: value = (pixel - origin) * ScaleFactor + ScaleOffset,
// raised to a power of 10 on a logarithmic axis.
struct ReadoutAxis {
  Extended ScaleFactor = 0;
  Extended ScaleOffset = 0;
  Boolean IsLinear = true;
  DecForm DForm;
};

// Slots 0 upper X, 1 X, 2 Y, 3 right Y.
struct CrossHairScales {
  ReadoutAxis Slot[4];
  Boolean HasDoubleX = false, HasDoubleY = false;
};

// Slot arrayInd from the curve's limits along axis (1 X, 2 Y) over the plot
// rectangle of work; a reversed axis (ReverseScale of the slot) runs from
// the maximum.
void SetDForm(const PlotWorkingCopy& work, const PlotInfoRec& curve, Integer arrayInd, Integer axis,
              ReadoutAxis& slot);
// All four slots of the plot shown.
CrossHairScales SetupCrossHairs(const PlotWorkingCopy& work);

// The point kept inside the plot rectangle (cross hairs stop at its border).
TPoint ClampToPlotRect(const PlotWorkingCopy& work, TPoint p);

// The value of slot s at the pixel (column for slots 0 and 1, row for 2, 3).
Extended ReadoutValue(const PlotWorkingCopy& work, const ReadoutAxis& slot, Integer s, Integer pixel);

// z of a colour-band curve at (x, y): the plane through the nearest grid
// node and its neighbours on the point's side. False when the grid is
// damaged (its sides need more values than the curve holds), the point's
// nodes lie outside the grid or the plane is degenerate.
Boolean BandValueAt(const PlotInfoRec& curve, Extended x, Extended y, Extended& z);

// The read-out at the crossing of a 3-D surface's X and Y grid planes,
// placed at fractions fx and fy of the axes: "at x=.. and y=..,   z=.." and
// the colour variable when it differs. Empty when the node lies outside
// the grid or the grid needs more values than the curve holds.
std::string SurfaceCoordinates(const PlotInfoRec& curve, Extended fx, Extended fy);

// The status-bar text for the point p (client coordinates plus scroll
// positions): a blank and the read-out, or empty where nothing is defined.
// A property plot reads the state from a new object of its substance (freed
// afterwards), or from lent, which is used as it is and not freed; either
// holds its property-plot flag while it is read.
std::string CoordInfo(const PlotWorkingCopy& work, const CrossHairScales& scales, TPoint p,
                      PropertyObject* lent = nullptr);
