// A plot on a printed page: the box it takes on the screen, the scale it
// prints at, the print lines it needs, its coordinates mapped to page pixels
// for the drawing pass (and put back afterwards), and its description
// broken into print lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"
#include "plots/PlotWindowState.h"

// A printed plot is never larger than this share of its physical size on
// the screen.
inline constexpr Extended PlotPrintFudge = 0.8683;

// The print engine's page, in printer pixels.
struct PlotPrintPage {
  Integer Dpi = 600;
  Integer Width = 0;       // printable page width
  Integer Margin = 0;      // left margin m
  Integer Gutter = 0;      // r
  Integer LineHeight = 1;  // h
};

struct PlotPrintLayout {
  // The plot rectangle with every text and object that lies on the screen.
  Integer Left = 0, Top = 0, Right = 0, Bottom = 0;
  Extended DeviceScale = 1;
  // Print lines the plot (and its description) takes.
  Integer Lines = 0;
};

// The extent, the scale (page width over extent width, limited to
// dpi x 0.8683 / xDotsInInch) and the lines. screenWidth/screenHeight bound
// the items that widen the box.
PlotPrintLayout ComputePlotPrintLayout(const PlotWorkingCopy& w, Integer screenWidth, Integer screenHeight,
                                       const PlotPrintPage& page, Integer xDotsInInch);

// While it lives, the working copy's plot rectangle, texts, objects and
// polyline points are in page pixels (topY: the page row of the extent's
// top); its end puts every screen coordinate back.
class PlotMappedToPage {
 public:
  PlotMappedToPage(PlotWorkingCopy& w, const PlotPrintLayout& layout, const PlotPrintPage& page, Integer topY);
  PlotMappedToPage(const PlotMappedToPage&) = delete;
  PlotMappedToPage& operator=(const PlotMappedToPage&) = delete;

 private:
  SavedPlotCoordinates saved_;
};

// One line of a printed description: its text and the page row of its top.
struct DescriptionLine {
  std::string Text;
  Integer Y = 0;
};
// The description as printed from row y (each line written at y - h), at
// most three lines: a one-line description that fits the page, else broken
// at a blank, "+", "-" or "^" once a line is wider than W - 3m (carriage
// returns break the first line). y becomes the row the plot starts at.
std::vector<DescriptionLine> BreakPlotDescription(const std::string& description, const PlotPrintPage& page,
                                                  const std::function<Integer(const std::string&)>& width,
                                                  Integer& y);
