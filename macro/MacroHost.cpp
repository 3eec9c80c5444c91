/*
 * Answers the macro interpreter's requests when no program window stands behind them. The methods
 * work directly on the plot list, the message pump, the tick count and the folder functions.
 * MacroHost() hands out the host that SetMacroHost installed last, or the headless object while
 * that pointer is null.
 */
#include "macro/MacroHost.h"

#include <chrono>
#include <thread>

#include "core/Folders.h"
#include "core/Ticks.h"
#include "core/UiHost.h"
#include "platform/FileNames.h"
#include "plots/PlotWindowState.h"
#include "plots/records/PlotRecords.h"

// Captions "OK" and "" give 1, while "Yes" and "No" give 2; a third caption changes nothing.
int TMacroHost::MessageDialog(const std::string& message, const std::vector<std::string>& captions) {
  // Without a dialog: the right-hand button, or the only one.
  return captions.size() < 2 || captions[1].empty() ? 1 : 2;
}

// Headless, the plot list is the plot window.
std::vector<std::string> TMacroHost::PlotTabCaptions() {
  std::vector<std::string> captions;
  for (const auto& plot : PlotList) captions.push_back(plot ? plot->UserCaption.str() : std::string());
  return captions;
}

Integer TMacroHost::CurrentPlotNumber() { return PlotList.empty() ? 0 : CurrentPlotNo; }

void TMacroHost::ProcessMessages() { Ui().ProcessPendingMessages(); }

bool TMacroHost::EscapePressed() { return Ui().TakeUserInput() == PolledInput::Escape; }

Cardinal TMacroHost::TickCount() { return GetTickCount(); }

void TMacroHost::Sleep(Cardinal ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void TMacroHost::WaitForEvents(Cardinal ms) { Sleep(ms); }

std::string TMacroHost::CurrentFolder() { return GetCurrentFolder(); }

bool TMacroHost::SetCurrentFolder(const std::string& folder) { return ::SetCurrentFolder(folder); }

std::string TMacroHost::ProgramFolder() { return ::ProgramFolder; }

namespace {
TMacroHost headlessHost;
TMacroHost* installedHost = nullptr;
}  // namespace

TMacroHost& MacroHost() { return installedHost ? *installedHost : headlessHost; }

// Only the pointer is stored, so a host must be replaced here before it is destroyed.
void SetMacroHost(TMacroHost* host) { installedHost = host; }
