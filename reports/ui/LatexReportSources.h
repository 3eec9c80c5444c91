// What the open model offers the LaTeX report, read from the windows that
// hold it (Solution tabs, tables, plots, the Diagram and Report windows), and
// the content the report writer takes from them.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"
#include "reports/latex/LatexReport.h"

struct MultipleTableRec;
struct MultiplePlotRec;
struct TSolutionState;

// The model has a solution the Solution window shows.
Boolean LatexModelSolved();
// The Solution window's state; nullptr without the window.
TSolutionState* LatexSolutionState();
// The Solution window shows tabs for subprograms, modules and functions.
Boolean LatexSolutionHasTabs();
// The tables of a kind (1 Parametric, 2 Lookup, 3 Arrays, 4 Integral) in tab order.
std::vector<MultipleTableRec*> LatexTablesOf(Integer kind);
std::vector<MultiplePlotRec*> LatexPlots();
// The diagram holds something to show; its print flag (nullptr without a Diagram window).
Boolean LatexDiagramHasItems();
Boolean* LatexDiagramPrintFlag();
// The plain text of the Report window, live values refreshed (cp1252, CR LF).
std::string LatexReportWindowText();

// The report's content from the model: the selected Solution tabs (all of
// them when the window shows no tabs), the selected tables and plots, the
// report text; pictures through the Diagram and Plot windows.
latex::LatexReportContent GatherLatexReportContent(const std::string& equations);
