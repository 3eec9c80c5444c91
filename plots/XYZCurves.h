// Curves of X-Y-Z plots made from a regular grid: isometric lines traced
// through the grid's triangles, their value labels, the banded curve that
// carries the whole grid, and the 3-D surface or point-set curve with the
// settings of the 3-D view. The layouts are the ones PlotContours and
// PlotReadout read.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "core/Types.h"
#include "plots/XYZGridding.h"
#include "plots/records/PlotRecords.h"

// The segments of one level into the curve (NPts and both arrays): points
// 2k-1 and 2k form segment k. Returns the points written; 0 for a grid
// that is not valid. At most 2 (NX+1)(NY+1) + 1 points are kept.
Integer TraceContourLevel(const XYZGrid& grid, Extended level, PlotInfoRec& curve);

struct ContourLevels {
  Extended First = 0, Last = 0, Interval = 0;
};

struct ContourCurve {
  std::unique_ptr<PlotInfoRec> Curve;
  Extended Level = 0;
};

// The points all levels of one contour plot keep, at most (about 32 MB): no
// level is traced once the curves before it hold as many.
inline constexpr std::size_t ContourPointBudget = 1000000;

// One curve per level First, First + Interval, ... up to Last that gives at
// least 3 points, each a copy of the prototype's settings numbered 1, 2, ...
// in PlotNo and not linked. Levels that give no curve use no number. No
// curves for an interval that is not positive or levels that are no numbers.
// The curves end once they hold ContourPointBudget points (or as many curves
// as NPts can count); leftOut then tells the first level not traced. Each
// curve's arrays hold its points and no more.
struct ContourLevelsLeftOut {
  Boolean Any = false;
  Extended First = 0;
};
std::vector<ContourCurve> TraceContourLevels(const XYZGrid& grid, const ContourLevels& levels,
                                             const PlotInfoRec& prototype, ContourLevelsLeftOut* leftOut = nullptr);

// Where a level's label goes: the plot frame and the x-axis text defaults.
struct LabelFrame {
  SmallInt H0 = 0, HMax = 0, V0 = 0, VMax = 0;
  SmallInt FontNo = 0, SizeNo = 0;  // default font and size of x-axis text
};

// The value label of a traced level at the middle entry of its points,
// raised by half the text size plus one. False when the curve holds fewer
// than 2 points or its axis ranges are empty.
Boolean MakeContourLabel(const PlotInfoRec& traced, Extended level, const LabelFrame& frame, PlotTextRec& label);

// What the set-up chose for a banded curve.
struct BandChoices {
  ContourLevels Levels;
  SmallInt AxisVar[4] = {};  // x, y, z and colour column numbers
  Boolean Gradient = false;
};

// Fills the curve (its MinV and MaxV already set) with the grid and band
// settings. With old (the curve being replaced), elements 7 and 12 to 16
// of the y array are kept, 12 taking the sign of the new choice. False,
// curve untouched, for a grid that is not valid or too small or too large
// for the layout.
Boolean MakeBandedCurve(const XYZGrid& grid, const BandChoices& choices, PlotInfoRec& curve,
                        const PlotInfoRec* old = nullptr);

// The dialog's choices kept in elements 21 to 25 of a banded curve's y array.
struct ContourDialogChoices {
  SmallInt TableTab = 0, ListX = 0, ListY = 0, ListZ = 0;
};
void StoreContourDialogChoices(PlotInfoRec& curve, const ContourDialogChoices& choices);
// False when the curve holds no choices.
Boolean ReadContourDialogChoices(const PlotInfoRec& curve, ContourDialogChoices& choices);

// What the set-up chose for a 3-D curve.
struct Curve3DChoices {
  ContourLevels Levels;  // First and Last: the z range
  SmallInt ZVar = 0, ColourVar = 0;
  Extended ColourMin = 0, ColourMax = 0;
  Boolean Legend = false;
};

// Fills the curve (MinV and MaxV set) as a 3-D surface of the grid: the
// header and per node the normalised height and the colour (the height
// again without a separate colour column). False, curve untouched, when the
// grid is not valid or needs more than 16-bit NPts.
Boolean Make3DSurfaceCurve(const XYZGrid& grid, const Curve3DChoices& choices, PlotInfoRec& curve);

struct XYZPoint {
  Extended X = 0, Y = 0, Z = 0;
};
// Limits as typed; on a logarithmic axis the values are base-10 logarithms
// already and the limits are taken the same way.
struct AxisRange {
  Extended Min = 0, Max = 0;
  Boolean Log = false;
};

// Fills the curve as a 3-D point set: the points whose x, y and z, scaled
// from their ranges onto [-1, +1], all lie within it; the header records a
// 2 x 2 grid. Returns the points kept, -1 (curve untouched) when they need
// more than 16-bit NPts.
Integer Make3DPointCurve(const std::vector<XYZPoint>& points, const AxisRange ranges[3], const Curve3DChoices& choices,
                         PlotInfoRec& curve);

// The plot window's 3-D view as a 3-D curve sets it.
struct View3DSettings {
  Boolean BandedLegend = false;
  Boolean XGrid = true, YGrid = true, ZGrid = true;
  Boolean AxisNames = false, AxisScales = false, Perspective = false;
  Boolean ShowAxes = true, ShowLegend = false, Colour = true;
  Integer XGridPosition = -500, YGridPosition = -500, ZGridPosition = -500;
  Integer FocalLength = 150, Resolution = 50, ColourBar = 500;
  Single Camera[3] = {};
  Extended Scaling[3] = {};
  Extended XSampling[2] = {}, YSampling[2] = {};
  Integer ClientWidth = 900, ClientHeight = 750;
};

// From the header of a 3-D curve; legend as the set-up's check box.
View3DSettings ViewSettingsOf3DCurve(const PlotInfoRec& curve, Boolean legend);
