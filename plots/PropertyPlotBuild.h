// The property plot build: the lines of a property diagram requested from
// the substance, each made a curve of a new plot with its appearance, the
// axes scaled on all of them, the isolines labelled and the plot titled.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/PropertyObject.h"
#include "core/Types.h"
#include "plots/PropertyPlotModel.h"
#include "plots/records/PlotRecords.h"

// Font measures the labels and titles are placed with.
struct PropertyPlotMetrics {
  Integer AvgCharWidth = 7;
  Integer LineHeight = 16;
};

// What the build needs from the user and the plot window; every member may
// be unset.
struct PropertyPlotBuildHost {
  // A failing line's message, shown as an error alert with its sound.
  std::function<void(const std::string& message)> Alert;
  // Polled between lines; true stops the build (the lines made so far stay).
  std::function<Boolean()> Aborted;
  // Character measures of a font (number, size, style); unset: derived from
  // the size.
  std::function<PropertyPlotMetrics(Integer fontNo, Integer size, Integer style)> Metrics;
  // Width in pixels of a text in a font; unset: average characters.
  std::function<Integer(const std::string& text, Integer fontNo, Integer size, Integer style)> TextWidth;
  // The plot window: a new plot at the end of the list with its tab;
  // storing the plot shown before the build; showing plot n in front with
  // its UserCaption on the tab (the working copy is already loaded from it).
  // Unset: the plot list alone.
  std::function<MultiplePlotRec*()> CreatePlot;
  std::function<void(Integer plotNo)> StorePlot;
  std::function<void(Integer plotNo)> ShowPlot;
  // A substance object lent to the build (not freed); none: the factory's.
  PropertyObject* Lent = nullptr;
};

// The dialog's choices as the build reads them.
struct PropertyPlotRequest {
  Integer SubstanceNo = 0;
  Integer Kind = 0;               // the substance table's kind
  std::string Name;               // for the title and the tab caption
  PropertyPlotType Type = PropertyPlotType::TS;
  Integer SubTypeID = 2;          // 1 ideal gas, 2 real fluid, 3 moist air
  PropertyPlotValues Values;      // the rows read (group 2 boxes may be unticked)
  std::array<Boolean, 6> Ticked2{};  // group 2 boxes; the build unticks failures
  Boolean QualityLines = false;   // ticked and shown
  Boolean Group2Visible = true;
  Boolean HChoice = false;        // shown and taken
  Boolean Mollier = false;
};

struct PropertyPlotBuildResult {
  Boolean Made = false;           // a plot was created
  Boolean Aborted = false;
  Integer PlotNo = 0;             // 1-based, 0 without
  MultiplePlotRec* Plot = nullptr;
  Integer Curves = 0;             // curve records made
};

// Builds the diagram of the request into a new plot.
PropertyPlotBuildResult BuildPropertyPlot(PropertyPlotRequest& request, const PropertyPlotBuildHost& host);

// The OK button: reads the fields (a refusal builds nothing), builds,
// remembers the settings and records the PropPlot line.
struct PropertyPlotOkResult {
  PropertyPlotRejection Rejected;
  PropertyPlotBuildResult Build;
  std::string MacroLine;          // composed when a plot was made
};
PropertyPlotOkResult PropertyPlotOk(PropertyPlotModel& model, const PropertyPlotBuildHost& host);

// The assembly steps of one build, open for the tests: curve records, axis
// scaling, the mapping of values to pixels, labels and titles.
class PropertyPlotBuilder {
 public:
  PropertyPlotBuilder(const PropertyPlotBuildHost& host, Integer substanceNo, std::string name);

  // A curve of code (the negated request code) from the points, which move
  // into the record; the first creates the plot. Nothing for no points.
  PlotInfoRec* AddPropertyCurve(Integer code, Integer lineStyle, Integer spline, Integer colour, Extended constValue,
                                PlotValues&& x, PlotValues&& y);
  // Limits, divisions and label format of axis 1 (X) or 2 (Y) on every curve.
  void ScaleAxis(Integer axis);
  // The pixel of a plot value on axis 1 or 2 by the last curve's scale; -999
  // when it cannot be mapped (this is not the plot window's clamping mapping).
  Integer ValueToPixel(Integer axis, Extended value) const;
  // One value label anchored at (x1, y1), turned toward (x2, y2); 9999 for no
  // label or no second point, 9900 in x2 for a vertical label.
  PlotTextRec* AddIsolineLabel(Integer unitsCode, Integer colour, Extended x1, Extended y1, Extended x2, Extended y2,
                               Extended value);
  void AddAxisTitles();
  void AddPlotTitle(PropertyPlotType type);

  MultiplePlotRec* Plot() const { return plot_; }
  Integer PlotNo() const { return plotNo_; }
  PlotInfoRec* LastCurve() const { return last_; }
  Integer Curves() const { return curves_; }
  // The psychrometric chart scales only its first curve and keeps its
  // temperature axis at the data range.
  Boolean Chart = false;
  Integer ChartTemperatureAxis = 1;
  Extended ChartPressure = 0;

 private:
  PropertyPlotMetrics MetricsOf(Integer fontNo, Integer size, Integer style) const;
  Integer WidthOf(const std::string& text, Integer fontNo, Integer size, Integer style) const;

  const PropertyPlotBuildHost& host_;
  Integer substanceNo_;
  std::string name_;
  MultiplePlotRec* plot_ = nullptr;
  Integer plotNo_ = 0;
  PlotInfoRec* last_ = nullptr;
  Integer curves_ = 0;
  Extended axisMin_[2] = {0, 0}, axisMax_[2] = {100, 100};
};

// The axis title of a diagram whose first curve has the given code.
std::string PropertyAxisTitleText(Integer code, Integer axis, Integer chartTemperatureAxis = 1);
// The text of an isoline label: the value in the automatic style with the
// units of code (7: none), exponents shortened.
std::string IsolineLabelText(Integer unitsCode, Extended value);
