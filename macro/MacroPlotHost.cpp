#include "macro/MacroPlotHost.h"

#include "core/Messages.h"
#include "core/RunOutcome.h"
#include "core/SystemFiles.h"
#include "core/UiHost.h"
#include "macro/MacroInterpreter.h"
#include "platform/StopSignals.h"
#include "plots/PlotUndo.h"
#include "plots/PlotWindowState.h"

namespace {

MultiplePlotRec* PlotNumbered(Integer n) {
  if (n < 1 || n > static_cast<Integer>(PlotList.size())) return nullptr;
  return PlotList[static_cast<std::size_t>(n - 1)].get();
}

}  // namespace

Boolean TMacroPlotHost::PlotWindowExists() { return !PlotList.empty(); }

std::vector<std::string> TMacroPlotHost::PlotCaptions() {
  std::vector<std::string> captions;
  for (const auto& plot : PlotList) captions.push_back(plot ? plot->UserCaption.str() : std::string());
  return captions;
}

MultiplePlotRec* TMacroPlotHost::CreatePlot() { return ::CreateMPRPtr(false); }

void TMacroPlotHost::DisposePlot(Integer n) {
  if (!PlotNumbered(n)) return;
  if (n == CurrentPlotNo) ClearPlotWorkingCopy();
  DeletePlot(n);
  RemovePlotButtons(n);
  CurrentPlotNo = 0;
  if (!PlotList.empty()) LoadPlotWorkingCopy(1);
}

void TMacroPlotHost::StorePlot(Integer n) {
  const MultiplePlotRec* plot = PlotNumbered(n);
  if (!plot || PlotWork.Lists != plot) return;
  ::MPRFreshen(n, static_cast<Integer>(PlotList.size()), PlotWork.UserCaption.str(), PlotWindowCapture{});
}

void TMacroPlotHost::SelectPlot(Integer n) {
  if (!PlotNumbered(n)) return;
  if (CurrentPlotNo != n) StorePlot(CurrentPlotNo);
  LoadPlotWorkingCopy(n);
}

void TMacroPlotHost::SetPlotCaption(Integer n, const std::string& caption) {
  MultiplePlotRec* plot = PlotNumbered(n);
  if (!plot) return;
  plot->UserCaption = caption.substr(0, 80);
  if (PlotWork.Lists == plot) PlotWork.UserCaption = plot->UserCaption;
}

MultiplePlotRec* TMacroPlotHost::DuplicatePlot(Integer n) {
  MultiplePlotRec* copy = MakeDuplicate(n, false);
  if (copy) SelectPlot(static_cast<Integer>(PlotList.size()));
  return copy;
}

PlotSetupHost TMacroPlotHost::CurveSetupHost() {
  PlotSetupHost host;
  // Unattended: missing data is skipped, a needed variable is made.
  host.AskMissingData = [](const std::string&) { return true; };
  host.AskYAxisTitle = [](std::string&) { return true; };
  host.AskAllocateVariable = [](const std::string&, const std::string&) { return true; };
  host.AskLabelSkip = [](Integer&) { return true; };
  return host;
}

ContourSetupHost TMacroPlotHost::ContourHost() {
  ContourSetupHost host;
  host.AskMissingData = [](const std::string&) { return true; };
  host.CreatePlot = [this] { return CreatePlot(); };
  host.DisposePlot = [this](Integer n) { DisposePlot(n); };
  host.StorePlot = [this](Integer n) { StorePlot(n); };
  host.ShowPlot = [this](Integer n) { SelectPlot(n); };
  return host;
}

PropertyPlotBuildHost TMacroPlotHost::PropertyPlotHost() {
  PropertyPlotBuildHost host;
  host.CreatePlot = [this] { return CreatePlot(); };
  host.StorePlot = [this](Integer n) { StorePlot(n); };
  host.ShowPlot = [this](Integer n) { SelectPlot(n); };
  return host;
}

namespace {

// The abort flag as RUN began: an abort left from before is no stop.
bool abortedBeforeRun = false;
bool runProgramEnded = false;

// A stop of the run (its Stop, QUIT, a client's ABORT, a signal) ends the
// program RUN waits for; an abort nobody could have given (Esc) does not.
bool RunIsToStop() {
  const bool stop = MacroRun.StopRequested || CaughtStopSignal() != 0 ||
                    (AbortFlag && !abortedBeforeRun && !Ui().PersonCanAnswer());
  runProgramEnded = runProgramEnded || stop;
  return stop;
}

}  // namespace

Boolean TMacroPlotHost::RunProgram(const std::string& commandLine) {
  abortedBeforeRun = AbortFlag;
  runProgramEnded = false;
  std::string failure;
  const Boolean started = ExecuteAndWait(commandLine, &RunIsToStop, &failure);
  // No error of the macro's: it goes on, and its run ends failed for the
  // reason the alert gave.
  if (!started) RunOutcome().FailAndGoOn(failure.empty() ? "RUN could not start " + commandLine + "." : failure);
  if (runProgramEnded) {
    MacroLog("RUN ended " + commandLine + " and the programs it started.");
    // The stop's message, which the run reports as it ends, says it too; the
    // command stays out of it, so that the message is short enough to keep.
    if (MacroRun.InRun) MacroRun.StopNote = " RUN ended the program it waited for.";
  }
  return started;
}

namespace {
TMacroPlotHost headlessPlotHost;
TMacroPlotHost* installedPlotHost = nullptr;
}  // namespace

TMacroPlotHost& MacroPlotHost() { return installedPlotHost ? *installedPlotHost : headlessPlotHost; }

void SetMacroPlotHost(TMacroPlotHost* host) { installedPlotHost = host; }
