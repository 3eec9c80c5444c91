// The main window's commands of the Plot window.
#include "app/TZOV_D.h"

#include <algorithm>

#include "core/ModelLifecycle.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/TCurveFitDlg.h"
#include "plots/ui/TContourSetup.h"
#include "plots/ui/TDeletePlotDlg.h"
#include "plots/ui/TModAxisDlg.h"
#include "plots/ui/TPlotForm.h"
#include "plots/ui/TModPlot.h"
#include "plots/ui/TModPlot3DDlg.h"
#include "plots/ui/TPlotSetup.h"
#include "shell/ShellState.h"
#include "plots/ui/TPropPlotDlg.h"

// Carries out the Plot window commands by bringing the window forward or opening its set-up, axis,
// modify, delete and curve-fit dialogs. The handlers get the form from PlotForm(), directly or
// through a helper, and quietly return when there is none. SelectPlot is the gate for the commands
// that work on an existing plot, and they go on only when it returns 1. Plots are numbered from 1
// in CurrentPlotNo, but tabs and PlotList count from 0.
void TZOV_D::PlotWindows1Click() {
  TPlotForm* plot = PlotForm();
  // Goes on only with exactly one plot; with none or several the click does nothing and no macro
  // line is recorded.
  if (!plot || PlotList.size() > 1 || PlotList.empty()) return;
  ShowChildOnTop(plot);
  RecordMacroLine("Show Plot");
}

void TZOV_D::ShowPlotWindow(Integer tag) {
  TPlotForm* plot = PlotForm();
  // Tags count from 1: with three tabs, tag 3 selects tab 2, while tags 0 and 4 are ignored and
  // not recorded.
  if (!plot || tag < 1 || tag > plot->TabCount()) return;
  plot->SelectTab(tag - 1);
  ShowChildOnTop(plot);
  RecordMacroLine("ShowWindow Plot " + std::to_string(tag));
}

// Returns 1 when there is a plot to work on and 2 when there is none, which also resets
// CurrentPlotNo to 0. The flag is written in both cases, so callers need not set it first.
Integer TZOV_D::SelectPlot(Boolean& is3DPointsPlot) {
  is3DPointsPlot = false;
  TPlotForm* plot = PlotForm();
  if (!plot || plot->TabCount() == 0) {
    CurrentPlotNo = 0;
    return 2;
  }
  if (ActiveChildWindow != plot) ShowChildOnTop(plot);
  is3DPointsPlot = plot->Has3DPoints();
  return 1;
}

void TZOV_D::ShowToolBar1Click() {
  Boolean points = false;
  if (SelectPlot(points) != 1) return;
  DocumentUnchanged = false;
  PlotForm()->ToggleToolBar();
  ShowChildOnTop(PlotForm());
}

void TZOV_D::PlotWindowButtonClick() {
  TPlotForm* plot = PlotForm();
  if (!plot || PlotList.empty()) return;
  // The first click brings the window forward; a click while it is already in front toggles its
  // tool bar instead.
  if (ActiveChildWindow == plot) {
    plot->ToggleToolBar();
    return;
  }
  ShowChildOnTop(plot);
}

namespace {

// The set-up dialog; a plot made or grown changes the document.
void OpenPlotSetup(QWidget* parent, Boolean isBarPlot, Boolean isOverlay, Boolean isPolarPlot) {
  if (!PlotForm()) return;
  if (RunPlotSetup(parent, isBarPlot, isOverlay, isPolarPlot)) DocumentUnchanged = false;
}

}  // namespace

void TZOV_D::NewPlotWindow1Click() { XYPlot1Click(); }

void TZOV_D::XYPlot1Click() { OpenPlotSetup(this, false, false, false); }

void TZOV_D::ContourPlot1Click() {
  if (!PlotForm()) return;
  if (RunContourSetup(this, TContourSetup::NewPlot)) DocumentUnchanged = false;
}

void TZOV_D::OverlayContourClick() {
  TPlotForm* plot = PlotForm();
  if (!plot || PlotList.empty()) return;
  // CurrentPlotNo can be 0 or beyond the list: with three plots, 0 becomes 1 and 5 becomes 3. The
  // empty check above must come first, because std::clamp needs an upper bound no lower than 1
  // here.
  CurrentPlotNo = std::clamp<Integer>(CurrentPlotNo, 1, static_cast<Integer>(PlotList.size()));
  if (RunContourSetup(this, TContourSetup::Overlay)) DocumentUnchanged = false;
}

void TZOV_D::BarPlot1Click() { OpenPlotSetup(this, true, false, false); }

void TZOV_D::PolarPlot1Click() { OpenPlotSetup(this, false, false, true); }

void TZOV_D::OverlayPlot1Click() {
  if (RefuseWhenBusy()) return;
  TPlotForm* plot = PlotForm();
  if (!plot || PlotList.empty()) return;
  CurrentPlotNo = std::clamp<Integer>(CurrentPlotNo, 1, static_cast<Integer>(PlotList.size()));
  const PlotInfoRec* first = PlotList[static_cast<std::size_t>(CurrentPlotNo - 1)]->PlotWInfo.FirstPlotInfo;
  // A plot without a first record counts as Both and so gets the ordinary overlay set-up. Plot3D
  // goes to the contour set-up instead, and PolarPlot only turns on the polar flag.
  const Byte kind = first ? first->PlotType : Both;
  if (kind == Plot3D) {
    if (RunContourSetup(this, TContourSetup::Overlay)) DocumentUnchanged = false;
    return;
  }
  OpenPlotSetup(this, false, true, kind == PolarPlot);
}

void TZOV_D::ModifyAxes1Click() {
  Boolean points = false;
  if (SelectPlot(points) != 1) return;
  ShowModifyAxisDialog(this, 1);
}

void TZOV_D::DeletePlotWindow1Click() {
  Boolean points = false;
  if (SelectPlot(points) != 1) return;
  ShowDeletePlotDialog(this);
}

void TZOV_D::ModifyPlot1Click() {
  if (RefuseWhenBusy()) return;
  Boolean points = false;
  if (SelectPlot(points) != 1) return;
  if (points) {
    ShowModifyPlot3DDialog(this);
    return;
  }
  // The last curve current, as the dialog's list opens.
  Integer curves = 0;
  // Outside this range the count stays 0, so the list is not read with a bad index.
  if (CurrentPlotNo >= 1 && CurrentPlotNo <= static_cast<Integer>(PlotList.size()))
    curves = PlotList[static_cast<std::size_t>(CurrentPlotNo - 1)]->CurveCount();
  ShowModifyPlotDialog(this, curves);
}

void TZOV_D::CurveFit1Click() {
  if (RefuseWhenBusy()) return;
  Boolean points = false;
  if (SelectPlot(points) != 1) return;
  // Leaving the dialog without a fit skips the refresh and redraw below.
  if (!RunCurveFitDialog(this)) return;
  TPlotForm* plot = PlotForm();
  if (!plot) return;
  ShowChildOnTop(plot);
  plot->MPRFreshen(CurrentPlotNo);
  plot->SInvalidate();
}

void TZOV_D::PropertyPlot1Click() {
  if (!PlotForm()) return;
  RunPropertyPlotDialog(this);
}
