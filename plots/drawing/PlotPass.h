// The state one drawing pass of a plot shares among the renderers: the
// target and its scale, the plot rectangle of the pass, the curve being
// drawn, the text justification and the extent box of what was drawn.
#pragma once

#include "core/Types.h"
#include "plots/drawing/PlotCanvas.h"
#include "plots/records/PlotRecords.h"

struct PlotDrawContext {
  // 1 on the screen; the target's dots per inch over the screen's while
  // printing or exporting. Every length in screen pixels is multiplied by it.
  Extended DeviceScale = 1;
  Boolean Printing = false;
  Boolean Preview = false;
  Boolean CopyingPicture = false;  // clipboard, picture file, diagram
  Boolean DrawingBitmap = false;
  Boolean PrintColor = true;
  Boolean CopyPlotInColor = true;
  // Curves, symbols and texts in black: printing or copying without colour.
  Boolean Monochrome() const { return (Printing && !PrintColor) || (CopyingPicture && !CopyPlotInColor); }
};

enum class JustifyH { Left = 1, Centre = 2, Right = 3 };
enum class JustifyV { Top = 1, Centre = 2, Bottom = 3 };

struct PlotPass {
  PlotPass(TPlotCanvas& canvas, const PlotDrawContext& context) : Canvas(canvas), Context(context) {}

  TPlotCanvas& Canvas;
  PlotDrawContext Context;
  // Pixel columns of the X axis ends, rows of the Y axis ends (V0 bottom).
  Integer H0 = 0, HMax = 0, V0 = 0, VMax = 0;
  const PlotWInfoRec* WInfo = nullptr;  // ReverseScale and the per-axis settings
  // The curve being drawn; the pass keeps an interval it defaults in it.
  PlotInfoRec* Curve = nullptr;
  PlotRect Extent;                      // what the pass drew (picture export)
  JustifyH HJustify = JustifyH::Left;
  JustifyV VJustify = JustifyV::Top;

  // Axes: what earlier curves of the pass drew.
  Boolean ProcessedX2Scale = false, ProcessedY2Scale = false, HasYGridLines = false;
  Integer NDecades[2] = {};  // of a log X / Y axis of the curve being drawn
  int GlobalColor = 0;       // colour number of the last axis label
  // Where the last scale label of the axis being drawn ended.
  PlotPoint LastLabelEnd;
  Integer LastExponentEnd = 0;

  // Evaluations of a smoothed line, and the buckets of point thinning (201
  // on the screen, 206 when printing).
  Integer SplinePoints = 200;
  Integer ThinBuckets = 201;

  Boolean Animating = false;  // an animation runs: hidden texts stay hidden
  // The window's tool bar is shown: objects are being edited (control
  // polygons and the grabbed vertex show, fills follow no variable).
  Boolean ToolBarShown = false;

  // Polar plots: angles in degrees (else radians); the plot being drawn,
  // whose first text may be the radial axis title.
  Boolean Degrees = true;
  MultiplePlotRec* Plot = nullptr;

  // The pass draws the working copy in the Plot window: a scale-factor label
  // that would lie above the window moves the whole plot down (MovePlot) and
  // asks for a full redraw. A picture shows the plot where it is.
  Boolean MovesPlot = false;
  Boolean ForceRedraw = false;
};
