// The engine half of the modify-plot dialog: the smoothing code behind its
// three smoothing controls, which curves can be smoothed, the right-Y title
// a curve moved to a new right axis gets, the plot's texts and objects kept
// in place when the plot is resized, and the recorded macro line.
#pragma once

#include <string>
#include <string_view>

#include "core/Types.h"
#include "plots/PlotWindowState.h"
#include "plots/records/PlotRecords.h"

// The smoothing list's items.
enum SmoothKind : Integer { SmoothNone = -1, SmoothSpline = 0, SmoothPoly = 1, SmoothAverage = 2 };

// DoSpline from the controls: unticked 0, "Cubic spline" 1, "Poly fit" of
// order p 256 - p, "Moving Avg" of p points p + 1; a ticked box with no
// kind chosen keeps old.
Byte SmoothingCode(Boolean ticked, Integer kind, Integer points, Byte old);

// The controls a stored DoSpline shows.
struct SmoothingView {
  Boolean Ticked = false;
  Integer Kind = SmoothNone;  // SmoothNone: the list keeps what it shows
  Boolean KindEnabled = false;
  Integer Points = 0;         // 0: the points spin hidden
};
SmoothingView SmoothingControls(Byte doSpline);

// One apply onto the other selected curves: of the line, colour, symbol,
// symbol size, symbol spacing and smoothing, what the apply changed on the
// current curve (before -> after) goes to other; the rest stays other's own.
void CopyChangedLook(const PlotInfoRec& before, const PlotInfoRec& after, PlotInfoRec& other);

// "Show every" n points: the spin's step down (not below 1) or up (not
// above nPts - 1), and a typed text (empty keeps shown, 0 or less gives 1,
// at most nPts - 1 and never below 1).
Integer ShowEveryStep(Integer shown, Boolean up, Integer nPts);
Integer ShowEveryTyped(std::string_view text, Integer shown, Integer nPts);

// At least three points whose X values all differ and run one way.
Boolean CanSmoothIt(const PlotInfoRec& curve);

// The title name of a quantity: subscripts and Greek letters as markup
// while the preferences show them.
std::string MakeAxisTitleName(std::string_view name);

// Gives the plot a vertical bold title of curve's Y quantity right of the
// plot, with the left axis's label settings, unless it has a right-Y title.
void MakeY2AxisTitle(PlotWorkingCopy& work, const PlotInfoRec& curve);

// "ModifyPlot Name='<caption>' Width=<w> <unit> Height=<h> <unit>".
std::string ModifyPlotMacroLine(std::string_view caption, std::string_view width, std::string_view widthUnit,
                                std::string_view height, std::string_view heightUnit);
