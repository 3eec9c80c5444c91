// The plot, window and program commands of a macro in the program: the plot
// window's tabs, its modify-axis dialog driven unseen, and the main
// window's Windows menu.
#pragma once

#include "macro/MacroPlotHost.h"

class TQtMacroPlotHost : public TMacroPlotHost {
 public:
  Boolean PlotWindowExists() override;
  std::vector<std::string> PlotCaptions() override;
  MultiplePlotRec* CreatePlot() override;
  void DisposePlot(Integer n) override;
  void StorePlot(Integer n) override;
  void SelectPlot(Integer n) override;
  void SetPlotCaption(Integer n, const std::string& caption) override;
  MultiplePlotRec* DuplicatePlot(Integer n) override;
  void ShowPlotWindow() override;
  void RepaintPlot() override;
  Extended FudgeH() override;
  Extended FudgeV() override;
  Integer PixelsPerInch() override;
  Boolean ModifyAxis(const MacroAxisRequest& request) override;
  Boolean WindowAvailable(MacroWindow window) override;
  void ShowWindow(MacroWindow window, const MacroTabChoice& tab) override;
  void HideWindow(MacroWindow window) override;
};
