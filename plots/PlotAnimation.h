// Playing a plot as frames: every curve, object and text carries an order
// (0 every frame, n only frame n, -n frame n and every later one). The
// frames are built once; each frame then only flips the items' own
// visibility fields (negative symbol and line numbers, AnimateSkip, a
// negative MarkIt), which the end puts back.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"
#include "core/Globals.h"
#include "plots/records/PlotRecords.h"
#include "plots/PlotWindowState.h"

struct PlotObjectRec;

inline constexpr Integer MaxAnimationFrames = 200;

struct AnimationFrame {
  Integer Value = 0;  // the order value of the frame
  std::vector<PlotInfoRec*> Curves;
  std::vector<PlotObjectRec*> Objects;
  std::vector<PlotTextRec*> Texts;
};

// The frames of the curve chain from first and the plot's objects and texts
// (plot may be null), in ascending order of their value; at most 200.
std::vector<AnimationFrame> BuildAnimationFrames(PlotInfoRec* first, MultiplePlotRec* plot);

// Hides every curve and every object and text of a non-zero order, then
// shows the frame's items.
void ShowAnimationFrame(const AnimationFrame& frame, PlotInfoRec* first, MultiplePlotRec* plot);
// Everything visible again.
void EndAnimationVisibility(PlotInfoRec* first, MultiplePlotRec* plot);

// The pause between frames at speed 1 (slow) .. 100 (fast), in milliseconds.
Integer AnimationDelayMs(SmallInt animateInterval);

// The picture file of frame k (1-based) of a movie saved as fileName whose
// extension ext (lower case, with its dot) was chosen: the name without
// the extension, "_", k in five digits, ext.
std::string MovieFrameName(const std::string& fileName, const std::string& ext, Integer k);

// How a movie frame is written: the picture kind of the plot's picture
// export (1 BMP, 2 JPEG, 3 vector, 4 TIFF, 5 PNG) and the JPEG quality.
struct MovieFrameFormat {
  Integer Kind = 3;
  Integer Quality = 0;
};
MovieFrameFormat MovieFormatOf(const std::string& ext);

// The pixel column (axis 1) or row (axis 2) of value along the curve's own
// limits over the plot rectangle of work, on log10 values for a logarithmic
// axis; limited to +-32600.
Integer CurveValuePixel(const PlotWorkingCopy& work, const PlotInfoRec& curve, int axis, Extended value);

// Where the run markers of run go: point run of every table-linked curve
// that has it, when it lies inside the plot's clip rectangle.
struct RunMarker {
  TPoint At;
  SmallInt SymbolSize = 0;
};
std::vector<RunMarker> RunMarkers(const PlotWorkingCopy& work, Integer run);
