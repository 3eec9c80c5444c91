// The plot window's engine half: the current plot and the working copy of
// it that drawing and editing change, stored back into the plot by
// MPRFreshen; moving plots in the list (with the diagram's plot buttons
// following), moving a plot on its page, and the tab hint.
//
// The working copy copies the plot's scalar fields and its settings; the
// curve chain, text and object lists stay the plot's own (shared).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"
#include "plots/records/PlotRecords.h"

// 1-based number of the plot shown.
extern Integer CurrentPlotNo;

struct PlotWorkingCopy {
  SmallInt H0 = 0, HMax = 0, V0 = 0, VMax = 0;
  PlotWInfoRec PlotWInfo;
  PlotWInfoRec UndoPlotWInfo;
  Integer PlotWindowNo = 0;
  PlotTextRec* SelectedText = nullptr;
  PlotTextRec* FirstSelectedText = nullptr;
  MultiplePlotRec* Lists = nullptr;  // the plot whose text and object lists these are
  Integer AxisHF[4] = {};
  Integer oldRight = 0, oldBottom = 0;
  Integer FirstSelected = -1;
  Byte FirstSelectedType = pNone;
  ShortString<80> UserCaption;
  Byte UndoType = 0;
  PlotInfoRec* UndoPlotPtr = nullptr;
  Integer SelectedTextNo = -1;
};
extern PlotWorkingCopy PlotWork;

// Window state a store takes into the plot.
struct PlotWindowCapture {
  Boolean ToolBarVisible = true;
  SmallInt ToolBarLeft = 0, ToolBarTop = 0;
  SmallInt WindowHeight = 0, WindowWidth = 0;
  SmallInt AnimatePanelLeft = 0, AnimatePanelTop = 0;
};

// Makes plot n current: the working copy is loaded from it (its settings
// undo starts afresh). False when there is no plot n.
Boolean LoadPlotWorkingCopy(Integer n);

// The working copy's plot rectangle, its mirror H0..VMax, and the places of
// its texts, objects and polyline points as they were; put back however a
// picture or a print of the plot ends (a pass may move things meanwhile).
class SavedPlotCoordinates {
 public:
  explicit SavedPlotCoordinates(PlotWorkingCopy& w);
  ~SavedPlotCoordinates();
  SavedPlotCoordinates(const SavedPlotCoordinates&) = delete;
  SavedPlotCoordinates& operator=(const SavedPlotCoordinates&) = delete;

 private:
  PlotWorkingCopy& w_;
  SmallInt corners_[4];
  SmallRect clip_;
  std::vector<SmallRect> texts_, objects_;
  std::vector<std::vector<TPoint>> points_;
};
// Stores the working copy into plot n, with the tab's caption and the
// window state; nothing unless 1 <= n <= plots and n <= tabs.
void MPRFreshen(Integer n, Integer tabCount, const std::string& tabCaption, const PlotWindowCapture& window);
// The working copy again empty (no plot).
void ClearPlotWorkingCopy();

// Moves the plot rectangle, every text and every object rectangle of the
// working copy by the offsets.
void MovePlot(Integer offsetX, Integer offsetY);
// The same for a plot of the list, and for the working copy too when it is
// the plot shown.
void MovePlotRecord(MultiplePlotRec& plot, Integer offsetX, Integer offsetY);

// A curve after the first of the current plot uses the upper X / right Y
// axis.
Boolean X2ScaleExists();
Boolean Y2ScaleExists();

// Moves plot from (1-based) to position to; the diagram's plot buttons and
// plot pictures follow their plots.
void MovePlotInList(Integer from, Integer to);
// Gives each plot's diagram buttons and pictures the plot's new number and
// sets each plot's PlotWindowNo to its position.
void RenumberPlotButtons();

// The tab's hint: the plot's description, or "Y vs X" of its first curve.
std::string PlotTabHint(const MultiplePlotRec& plot);

// A new text item below the top middle of the plot shown ((25, 50) without
// one), to be measured when first drawn; it shows a variable's name and
// units when it becomes a variable display.
struct NewTextStyle {
  OrientationType Orient = Horizontal;
  SmallInt LegendPlotNo = 0, FontNo = 1, SizeNo = 12, StyleNo = 0, ColorNo = 0;
  Boolean Opaque = false;
};
std::unique_ptr<PlotTextRec> MakePlotText(std::string_view text, const NewTextStyle& style);
// An axis title appended to the plot's texts, in text style 1 and the font of
// axis (1 = X, 2 = Y) a quarter larger than its numbers; the caller places it.
PlotTextRec* AddAxisTitleText(MultiplePlotRec& plot, const std::string& text, OrientationType orient, int axis);
// The same appended to the text list of plot plotNo (1-based), or of the
// plot shown for plotNo <= 0; nullptr for a plot that does not exist.
PlotTextRec* NewText(Integer plotNo, std::string_view text, const NewTextStyle& style);
