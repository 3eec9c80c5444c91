// What the X-Y-Z plot set-up's OK command shares between its files: one
// press of OK, from the checks to the shown plot.
#pragma once

#include <string>
#include <vector>

#include "plots/XYZGridding.h"
#include "plots/XYZPlotSetup.h"

namespace xyzsetup {

class OkCommand {
 public:
  OkCommand(ContourSetupState& s, const ContourSetupControls& c, const ContourSetupHost& host)
      : s_(s), c_(c), host_(host), a_(s.aPlotInfo) {}
  ContourSetupOkResult Run();

 private:
  // ---- checks and template (XYZPlotSetupOk.cpp) ----
  Boolean Reject(ContourSetupField field, const std::string& message = {});
  Boolean Rows();
  Boolean Sources();
  Boolean Ranges();
  Boolean ReadRange(const std::string& text, ContourSetupField field, const char* label, Extended& value);
  void Ticks();
  Boolean Grid();
  Boolean Curves();
  void Finish();
  void RemovePlot();
  Integer PlotNumber() const;

  // ---- reading and titles (XYZPlotSetupRead.cpp) ----
  // The curve the data go into: a new first curve, the overlay's appended
  // curve or, for an update, the first curve filled in place.
  PlotInfoRec* NewCurve();
  Boolean NewPlotLine();
  Boolean ReadColumnData();
  Boolean Read2DTableData();
  // The question about an empty cell; false when the user stops.
  Boolean MissingData(Integer row, const std::string& name);
  Boolean AfterReading();
  void Titles();
  void TwoDTitles();
  Integer AxisLabelWidth(Extended value) const;

  ContourSetupState& s_;
  const ContourSetupControls& c_;
  const ContourSetupHost& host_;
  PlotInfoRec& a_;
  ContourSetupOkResult r_;
  MultiplePlotRec* plot_ = nullptr;
  Boolean madePlot_ = false;       // this press made the plot
  PlotInfoRec* curve_ = nullptr;   // the curve this press fills
  Boolean curveAppended_ = false;  // an overlay's new curve
  PlotInfoRec oldFirst_;           // an update's first curve as it was
  Boolean asked_ = false;          // the missing-data question came up
  XYZPlotKind kind_ = XYZPlotKind::Lines;
  Integer contourVar_[4] = {};  // x, y, z and colour sources
  ContourLevels levels_;
  ContourLevelsLeftOut leftOut_;  // levels the point budget left out
  Extended typedMin_[2] = {}, typedMax_[2] = {};  // x and y limits as typed
  Integer nGridX_ = 50;
  XYZSamples samples_;
  XYZColourRange colours_;
  XYZGrid grid_;
  Boolean colourSurface_ = false;
  Boolean overlay3D_ = false;  // a point set overlaid on a 3-D plot: its header's ranges
};

// Element n (1-based) of a curve array, 0 when the curve has none.
Extended CurveElement(const PlotInfoRec& c, int a, Integer n);

}  // namespace xyzsetup
