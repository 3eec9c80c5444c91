#include "macro/MacroPlotCommands.h"

void PlotCurveMacroCommand(MacroStatement& s) {}
void NewContourPlotMacroCommand(MacroStatement& s) {}
void ModifyAxisMacroCommand(MacroStatement& s) {}
void ModifyPlotMacroCommand(MacroStatement& s) {}
void PropPlotMacroCommand(MacroStatement& s) {}
void AddPlotTextMacroCommand(MacroStatement& s) {}
void DeletePlotMacroCommand(MacroStatement& s) {}
void ShowWindowMacroCommand(MacroStatement& s) {}
void HideWindowMacroCommand(MacroStatement& s) {}
void RunProgramMacroCommand(MacroStatement& s) {}
Boolean ReadPropPlotStatement(const std::string& upper, PropPlotMacroRequest& request) { return false; }
