// The main window's commands of the Plot window.
#include "app/TZOV_D.h"

#include "core/ModelLifecycle.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/TPlotForm.h"

void TZOV_D::PlotWindows1Click() {
  TPlotForm* plot = PlotForm();
  if (!plot || PlotList.size() > 1 || PlotList.empty()) return;
  ShowChildOnTop(plot);
  RecordMacroLine("Show Plot");
}

void TZOV_D::ShowPlotWindow(Integer tag) {
  TPlotForm* plot = PlotForm();
  if (!plot || tag < 1 || tag > plot->TabCount()) return;
  plot->SelectTab(tag - 1);
  ShowChildOnTop(plot);
  RecordMacroLine("ShowWindow Plot " + std::to_string(tag));
}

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
  if (ActiveChildWindow == plot) {
    plot->ToggleToolBar();
    return;
  }
  ShowChildOnTop(plot);
}
