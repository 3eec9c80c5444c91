// Argument rules the plot and window commands share: tokens, plot and table
// references, macro variables and string-variable tokens.
#pragma once

#include <string>
#include <string_view>

#include "core/Types.h"
#include "plots/records/PlotRecords.h"

struct VariableRec;

// The next token of rest by the token rule (empty when rest is exhausted).
std::string NextMacroToken(std::string& rest);
// The number of plot tabs, and plot n of the list (nullptr for none).
Integer MacroPlotCount();
MultiplePlotRec* MacroPlotAt(Integer n);
// The plot a macro argument names (PlotTabIndexOfArgument), a quoted
// caption matched in any letter case as the plot commands want it.
Integer MacroPlotReference(const std::string& token);
// A digit or the decimal separator first (a sign does not count).
Boolean MacroNumberStart(std::string_view text);
// The value of a main-block variable a macro assignment set (false for any
// other).
Boolean MacroVariableValue(const std::string& name, Extended& value);
Integer RoundedMacroValue(Extended value);
// A token not beginning with "'" that holds "$" becomes its string
// variable's text (found or made; error 256 when it cannot be); any other
// loses its quotes (error 343 for an odd one). False on an error.
Boolean ResolveStringToken(std::string& token);
// "Parametric", "Lookup", "Arrays", "Integral" by kind 1..4.
std::string MacroTableKindName(Integer kind);
// The kind has tables (its window), their current table's rows, and making
// table position (1-based) the kind's current one.
Boolean MacroTableWindowExists(Integer kind);
Integer MacroTableRows(Integer kind);
void SelectMacroTable(Integer kind, Integer position);
// The TABLE value of a plot command: a quoted name (any kind, any letter
// case), a string variable, or PARn, LOOKn, ARRn, INTn. False with the
// error raised (256 for an unknown name, 371 with the statement otherwise).
Boolean ReadMacroTableOption(const std::string& value, const std::string& statement, Integer& kind,
                             Integer& position);
