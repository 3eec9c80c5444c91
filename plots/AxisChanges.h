// Engine half of the modify-axis dialog: writing the dialog's controls back
// into a curve and the plot, the ModifyAxis macro line, and moving the plot's
// texts and objects so that they keep their place after the scale changed.
#pragma once

#include <functional>
#include <string>

#include "plots/PlotWindowState.h"

// The dialog's controls as the user left them.
struct AxisDialogState {
  Integer AxisNo = 1;                 // plot axis 0..3: upper X, lower X, left Y, right Y
  PlotInfoRec* Curve = nullptr;       // the curve being edited; none: nothing is applied
  Boolean Polar = false;              // polar plot: axis 1 is the circumferential one
  Boolean Linear = true, LogTicks = false;
  std::string MinText, MaxText, IntervalText, MinorText, SizeText, DigitText;
  Boolean MinModified = false, MaxModified = false;
  Boolean IntervalVisible = true;     // hidden on a logarithmic axis
  SmallInt Scale = 0, Segments = 0;
  Boolean Grid = false, Zero = false, Clockwise = false;
  Boolean GridsOrTicks = true;        // false: minor grid lines instead of tick marks
  Boolean ShowScale = true;
  char StyleLetter = 'F';             // A, E or F
  SmallInt FontIndex = 0, ColorIndex = 0, Angle = 0;
  Boolean Bold = false, Italic = false;
  Boolean SameScale = false;          // hidden right-Y scale equal to the left: Y copies go to every curve
  Boolean SameFont = false, Reverse = false, AutoRescale = false;
};

enum class AxisEntry { None, Minimum, Maximum, Interval, MinorDivisions, Size, NoCurve };

// The Yes/No question put to the user: true for Yes.
using AxisQuestion = std::function<bool(const std::string& question)>;

// The Yes/No question asked for an unknown variable name; what is "minimum",
// "maximum" or "interval".
std::string UnknownScaleVariableQuestion(const std::string& name, const std::string& what);

// Writes the controls into state.Curve, the other curves of the axis and
// work.PlotWInfo. The first rejected entry ends it (what was written stays)
// and is returned; None when everything was taken. Without a curve nothing
// is touched and NoCurve is returned. A name typed in place of a limit or
// the interval links a main-block variable; an unknown one is made (holding
// -9999 while it has no value) when askYesNo agrees. Records the macro line
// on success; the caller marks the document changed.
AxisEntry ApplyAxisChanges(AxisDialogState& state, PlotWorkingCopy& work, const AxisQuestion& askYesNo,
                           const std::string& tabName);

// The ModifyAxis macro line (at most 255 characters).
std::string ModifyAxisMacroLine(const AxisDialogState& state, const PlotWInfoRec& info, const std::string& tabName,
                                const std::string& colorName);

// Pixel <-> value along k (1 X, 2 Y; above 2 counts as 2) over the plot
// rectangle of work.
Extended MapPixelToValue(const PlotWorkingCopy& work, Integer k, Extended pixel, Extended min, Extended max);
Integer MapValueToPixel(const PlotWorkingCopy& work, Integer k, Extended value, Extended min, Extended max);

// Moves texts / objects from the limits holdMin/holdMax (indexed by plot axis)
// to the first curve's current limits along axisNo.
void MapPlotText(PlotWorkingCopy& work, Integer axisNo, const Extended holdMin[4], const Extended holdMax[4]);
void MapPlotObjects(PlotWorkingCopy& work, Integer axisNo, const Extended holdMin[4], const Extended holdMax[4]);
