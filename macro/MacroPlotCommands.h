// The macro commands for plots, windows and programs: curves from table
// columns (NEWPLOT, NEWXYPLOT, OVERLAYPLOT, DUPLICATEPLOT, RENAMEPLOT), axes
// (MODIFYAXIS), X-Y-Z plots (NEWCONTOURPLOT), property plots (PROPPLOT),
// plot size, texts and removal (MODIFYPLOT, ADDPLOTTEXT, DELETEPLOT),
// showing and hiding windows (SHOW, HIDE) and starting programs (RUN). Each
// handler declines a statement that is not its own.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"
#include "macro/MacroInterpreter.h"

void PlotCurveMacroCommand(MacroStatement& s);
void NewContourPlotMacroCommand(MacroStatement& s);
void ModifyAxisMacroCommand(MacroStatement& s);
void ModifyPlotMacroCommand(MacroStatement& s);
void PropPlotMacroCommand(MacroStatement& s);
void AddPlotTextMacroCommand(MacroStatement& s);
void DeletePlotMacroCommand(MacroStatement& s);
void ShowWindowMacroCommand(MacroStatement& s);
void HideWindowMacroCommand(MacroStatement& s);
void RunProgramMacroCommand(MacroStatement& s);

// ---- readers, open for the tests and the fuzz target ----

// The isoline groups and choices of a PROPPLOT statement.
struct PropPlotMacroRequest {
  std::string Fluid;
  Integer Type = -1;                      // -1: the remembered type stays
  std::vector<std::string> Group1, Group2;
  Boolean QualityLines = false;
  std::string Pressure;                   // empty: none given
  Boolean Mollier = false;
  Boolean Complete = false;               // every word the counts promise was there
};
// Reads the words after PROPPLOT; false with error 371 set for a count
// above 10 or one that is no whole number.
Boolean ReadPropPlotStatement(const std::string& upper, PropPlotMacroRequest& request);
