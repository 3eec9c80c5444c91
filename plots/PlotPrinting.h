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

// A 3-D plot on the page: the view's picture, the viewer's size times the
// printer's dots per inch over the screen's, and the print lines it takes.
struct Plot3DPrintLayout {
  Integer Width = 0, Height = 0;
  Integer Lines = 0;
};
Plot3DPrintLayout ComputePlot3DPrintLayout(Integer viewerWidth, Integer viewerHeight, const PlotPrintPage& page,
                                           Integer screenDpi, Boolean printDescription);
// Where the picture goes below page row topY: centred across the page; one
// wider than the page within the margins is made smaller, keeping its shape.
// DeviceScale is its width over the viewer's (a real ratio, so texts and
// objects keep their places on the picture at any size).
struct PlacedPicture {
  Integer Left = 0, Top = 0, Right = 0, Bottom = 0;
  Extended DeviceScale = 1;
};
PlacedPicture Place3DPrintPicture(const Plot3DPrintLayout& layout, const PlotPrintPage& page, Integer topY,
                                  Integer viewerWidth);

// While it lives, the working copy's texts, objects and polyline points
// stand where a picture puts them: a stored point (x, y) at
// (toX + Trunc((x - fromX) scale), toY + Trunc((y - fromY) scale)); texts
// are measured again when drawn. Its end puts every coordinate back.
class PlotItemsMapped {
 public:
  PlotItemsMapped(PlotWorkingCopy& w, Integer fromX, Integer fromY, Extended scale, Integer toX, Integer toY);
  PlotItemsMapped(const PlotItemsMapped&) = delete;
  PlotItemsMapped& operator=(const PlotItemsMapped&) = delete;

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
