/*
 * Holds the shell's start-up and dialog flags as plain globals and answers whether a command may
 * run now. A command calls RefuseWhenBusy first and creates its CommandGuard after that, since the
 * guard sets CalculationInProgress and so makes ShellBusy true. Guards count themselves in
 * GuardDepth, which lets them nest.
 */
#include "shell/ShellState.h"

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "diagram/records/DiagramItems.h"

Boolean ShowStartBox = true;
Byte StartSolveMode = 0;
Boolean StartHidden = false;
std::string CommandLineMacroFile;
std::string CommandLineDocument;

Boolean DialogActive = false;
Boolean CalculatorActive = false;
Integer CurrentHiliteColor = 0x00FFFF;

namespace {
Integer GuardDepth = 0;
}  // namespace

Boolean ShellBusy() { return CalculationInProgress || DiagramAnimating; }

Boolean RefuseWhenBusy() {
  if (!ShellBusy()) return false;
  SetError(58, {});
  return true;
}

CommandGuard::CommandGuard() {
  ++GuardDepth;
  CalculationInProgress = true;
}

CommandGuard::~CommandGuard() {
  // CalculationInProgress stays set here; just the count drops. The test keeps the count from
  // going below 0 when ResetShellState has zeroed it while a guard was alive.
  if (GuardDepth > 0) --GuardDepth;
}

Integer CommandGuard::Depth() { return GuardDepth; }

std::string NotAvailableYetText(const std::string& caption) {
  std::string name;
  name.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      // "&&" is a literal ampersand; a single one marks the accelerator.
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        name += '&';
        ++i;
      }
      continue;
    }
    name += caption[i];
  }
  // Blanks are trimmed before the dots so that "Open... " still ends in "...", and again after
  // them, so "&Open ..." gives "Open is not available yet."
  auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (!name.empty() && isBlank(name.back())) name.pop_back();
  if (name.size() >= 3 && name.compare(name.size() - 3, 3, "...") == 0) name.erase(name.size() - 3);
  while (!name.empty() && isBlank(name.back())) name.pop_back();
  size_t first = 0;
  while (first < name.size() && isBlank(name[first])) ++first;
  name.erase(0, first);
  return name + " is not available yet.";
}

void ReportNotAvailableYet(const std::string& caption) {
  // Kind 1: information, OK only.
  ShowAlert(NotAvailableYetText(caption), 1, false);
}

void ResetShellState() {
  ShowStartBox = true;
  StartSolveMode = 0;
  StartHidden = false;
  CommandLineMacroFile.clear();
  CommandLineDocument.clear();
  DistributableFileIndex = 1;
  ApplicationTitle = "ZOV";
  DocumentUnchanged = true;
  DialogActive = false;
  CalculatorActive = false;
  CurrentHiliteColor = 0x00FFFF;
  MacroRecording = false;
  MacroMemoAddHook = nullptr;
  GuardDepth = 0;
}
