// Plot templates (.ZPT): a hand-editable text file carrying the look of a
// plot without its data. Written from and applied to the plot window's
// working copy (PlotWork).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plots/records/PlotRecords.h"

// A template larger than this is not a template.
inline constexpr std::size_t PlotTemplateMaxBytes = 64 * 1024;

// What applying needs from the plot window; each may be left empty.
struct PlotTemplateHost {
  // The plot rectangle becomes r as if the user had dragged the resize grip
  // (texts, objects and symbol sizes follow). Empty: only PlotClipRect is set.
  std::function<void(const SmallRect& r)> ResizePlotRect;
  // The plot window gets this size.
  std::function<void(SmallInt width, SmallInt height)> ResizeWindow;
  // Repaints at once, so that every text's rectangle holds its measured extent.
  std::function<void()> Repaint;
};

// Every value a template carries, as read (-99 and out-of-range values are
// kept here; applying decides what they change).
struct PlotTemplateValues {
  SmallInt WindowWidth = 0, WindowHeight = 0;
  SmallInt Left = 0, Top = 0, Width = 0, Height = 0;
  SmallInt AutoScaling[4] = {};  // bottom, left, top, right
  SmallInt BorderThick = 0, BorderColor = 0, Background = 0, GridLine = 0, GridColor = 0;
  SmallInt MajorTick = 0, MinorTick = 0;
  SmallInt AxisFont = 0, AxisSize = 0, AxisStyle = 0, AxisColor = 0;
  SmallInt Angle[4] = {}, Shift[4] = {};  // bottom, left, top, right
  SmallInt SymbolSize = 0;
  SmallInt TitleFont = 0, TitleSize = 0, TitleStyle = 0, TitleColor = 0;
  SmallInt LegendFont = 0, LegendSize = 0, LegendStyle = 0, LegendColor = 0;
  struct Curve {
    SmallInt LineNo = 0, SymbolNo = 0, ColorNo = 0;
  };
  std::vector<Curve> Curves;  // at most as many as the plot has curves
};

using PlotTextItems = std::vector<std::unique_ptr<PlotTextRec>>;

// The template text of the plot (lines ended by CR LF).
std::string PlotTemplateText(const PlotWInfoRec& info, const PlotTextItems* texts);

// Reads the values from the lines of a template for a plot with curveCount
// curves. False when a line that is needed is missing or does not start
// with its integers; badLine is then its number (1-based).
bool ParsePlotTemplate(const std::vector<std::string>& lines, int curveCount, PlotTemplateValues& values,
                       int& badLine);

// Stores the values into the plot.
void ApplyPlotTemplateValues(const PlotTemplateValues& values, PlotWInfoRec& info, PlotTextItems* texts,
                             const PlotTemplateHost& host);

// Writes the working copy's template to the file: 0, or the I/O code.
std::int32_t SavePlotTemplate(const std::string& fileName);

// Reads the template file and applies it to the working copy. A file that
// cannot be read or is damaged changes nothing; message then names the file.
bool LoadPlotTemplate(const std::string& fileName, const PlotTemplateHost& host, std::string& message);

// Apply and Cancel of the plot information dialog: the first Apply keeps the
// plot's own settings (in memory) and Cancel puts them back.
class PlotTemplateSession {
 public:
  explicit PlotTemplateSession(PlotTemplateHost host = {}) : host_(std::move(host)) {}
  bool Apply(const std::string& fileName, std::string& message);
  // Puts back the settings from before the first Apply; false without one.
  bool Cancel();
  bool HasBackup() const { return backup_.has_value(); }

 private:
  PlotTemplateHost host_;
  std::optional<std::string> backup_;
};
