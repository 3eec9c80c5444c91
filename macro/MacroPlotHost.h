// What the plot, window and program commands of a macro need from the
// program's windows: the plot window's tabs (create, remove, select, store,
// caption, show), the screen's density, the hosts of the plot dialogs'
// engine halves, and showing or hiding the program's windows. The headless
// host works on the plot list alone: no window exists and nothing is shown.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"
#include "plots/PlotSetup.h"
#include "plots/PropertyPlotBuild.h"
#include "plots/XYZPlotSetup.h"
#include "plots/records/PlotRecords.h"

// The windows SHOW and HIDE address.
enum class MacroWindow {
  Main, Progress, Equations, Formatted, Solution, Residuals, Flow,
  Parametric, Lookup, Arrays, Integral, Diagram, Plot
};

// The tab a SHOW names after its window word: the caption upper-cased
// without quotes, and the number a leading digit gives (0 without).
struct MacroTabChoice {
  std::string Caption;
  Integer Number = 0;
  Boolean Given = false;  // the statement held more text after the window word
};

// The controls MODIFYAXIS sets in the modify-axis dialog; unset ones keep
// what the dialog filled from the plot.
struct MacroAxisRequest {
  Integer Axis = 1;                       // 1 X, 2 left Y, 3 right Y
  Boolean AutoScale = false;
  Boolean HasMin = false, HasMax = false, HasInterval = false;
  std::string Min, Max, Interval;         // as typed
  int Grid = -1, ShowScale = -1, LogTicks = -1;  // -1 unchanged, 0 off, 1 on
  int Linear = -1;                        // -1 unchanged, 1 linear, 0 logarithmic
  Boolean HasSize = false;
  Integer Size = 0;
  Boolean HasColor = false;
  Integer Color = 0;
  char Style = 0;                         // 0 unchanged, else 'A', 'E' or 'F'
  Integer Digits = -1;                    // -1 unchanged
  int Bold = -1, Italic = -1;             // -1 unchanged
};

class TMacroPlotHost {
 public:
  virtual ~TMacroPlotHost() = default;

  // ---- the plot window ----
  virtual Boolean PlotWindowExists();
  // The tab captions in order (PlotList's captions headless).
  virtual std::vector<std::string> PlotCaptions();
  // A new plot at the end with its tab ("Plot n").
  virtual MultiplePlotRec* CreatePlot();
  // Removes plot n (1-based) with its tab.
  virtual void DisposePlot(Integer n);
  // The working copy into plot n.
  virtual void StorePlot(Integer n);
  // Makes plot n current (its working copy loaded); nothing for no plot n.
  virtual void SelectPlot(Integer n);
  virtual void SetPlotCaption(Integer n, const std::string& caption);
  // A copy of plot n appended as the last plot, which becomes current.
  virtual MultiplePlotRec* DuplicatePlot(Integer n);
  virtual void ShowPlotWindow() {}
  virtual void RepaintPlot() {}
  // Calibration of the plot window (its physical over logical density) and
  // the screen's pixels per inch.
  virtual Extended FudgeH() { return 1; }
  virtual Extended FudgeV() { return 1; }
  virtual Integer PixelsPerInch() { return 96; }

  // ---- the plot dialogs' engine halves, driven unseen ----
  // Questions answered as an unattended run answers them.
  virtual PlotSetupHost CurveSetupHost();
  virtual ContourSetupHost ContourHost();
  virtual PropertyPlotBuildHost PropertyPlotHost();
  // MODIFYAXIS on the current plot through the modify-axis dialog; false
  // when this host has no such dialog (the headless one).
  virtual Boolean ModifyAxis(const MacroAxisRequest& request) { return false; }

  // ---- other windows ----
  // The window's condition of SHOW holds (Solution: solved; Residuals and
  // Flow: residuals exist; the table windows: they exist).
  virtual Boolean WindowAvailable(MacroWindow window) { return false; }
  virtual void ShowWindow(MacroWindow window, const MacroTabChoice& tab) {}
  virtual void HideWindow(MacroWindow window) {}
  // RUN: starts a program and waits for it, or opens a document
  // (ExecuteAndWait).
  virtual Boolean RunProgram(const std::string& commandLine);
};

// The installed host (the headless one until another is installed).
TMacroPlotHost& MacroPlotHost();
// Installs a host; nullptr restores the headless one. The caller keeps ownership.
void SetMacroPlotHost(TMacroPlotHost* host);
