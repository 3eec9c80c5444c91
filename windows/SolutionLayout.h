// The Solution window's tab building and its one layout pass, which draws the
// selected tab on the window, the printer or the copy's picture and records
// every drawn entry's rectangle (VariableRec::SolnRect, ParRec::SolnRect).
// Also the pen of the entries: names with subscripts, values, units with
// raised exponents, the function-local and Uncertainty Results listings.
#pragma once

#include <string>
#include <string_view>

#include "core/Globals.h"
#include "core/Types.h"
#include "windows/SolutionCanvas.h"
#include "windows/SolutionState.h"

// ---- activation -------------------------------------------------------------------------------

// "Solution (Complex Mode)" with doComplex on, else "Solution".
std::string SolutionCaptionText();
// The engine half of the window's activation: HoldDoingUncertainty, the
// unit-check marks cleared, HasSuperscripts and the rectangles reset, the tab
// list rebuilt (uncertainty tabs; Main, function, Key Variables and block
// tabs; the list is emptied first in every mode), the key-variable order
// rebuilt and renumbered, the remembered tab selected, the line height.
void BuildSolutionTabs(TSolutionState& s);
// KeyVariableList from the main block's variables with KeyVarNo above 0,
// sorted by KeyVarNo, then renumbered 1..n.
void RebuildKeyVariableList();
// Quicksort of KeyVariableList positions lo..hi by KeyVarNo.
void SortKeyVariables(Integer lo, Integer hi);
// The window has something to show (Solve brings it forward only then).
Boolean VarinSolution();

// ---- shared with the window's actions -------------------------------------------------------

// A value of the main block shown out of date (gray): a table run left it
// beside the Diagram's inputs, which stay current, or a Lookup table the
// model read has changed since. The Report marks its live values by the same
// rule.
Boolean MainValueOutOfDate(Integer varNo);

// "@b\n.x": block b and instance n of a module local (0 for a part that is
// not a number), local gets "x"; false for any other name.
Boolean ParseModuleLocal(std::string_view name, Integer& b, Integer& n, std::string* local = nullptr);
// Whether the listing of block b, instance n takes the variable: module
// locals of that instance (ShowLocal on), other names only when n is 0.
Boolean ListedInInstance(const VariableRec& v, Integer b, Integer n);

// ---- the layout pass ---------------------------------------------------------------------------

// Lays out and draws the selected tab; width is the available width in
// characters. Leaves the scroll extents, YW, the boxes, the Check Units
// button's place and every entry's rectangle in s. Nothing while a
// calculation runs.
void DisplaySolution(TSolutionState& s, TSolutionCanvas& canvas, Integer width);
// Frees the value texts the passes keep (a new document).
void ForgetSolutionValueTexts();
// Threads that measure a listing's entries; 0 (the start) chooses by the
// listing's length and the cores the machine leaves idle.
void SetSolutionMeasuringThreads(Integer threads);

// ---- texts -------------------------------------------------------------------------------------

// "Calculation time = 1.2 sec." for 1234 ms ("...= .0 sec." for 50 ms).
std::string CalculationTimeText(Cardinal milliseconds);
// "1 warning  (Click to show)", "3 warnings  (Click to show)".
std::string WarningsLineText(Integer count);
// "Unit Settings: ..." or "Complex Number Mode: Angular values in [degrees]".
std::string UnitSettingsHeaderText();
// The min/max summary line; "" when no min/max was done.
std::string MinMaxSummaryText();
// " (3 calls, 0.15 sec)" of a call count and accumulated milliseconds.
std::string CallsAndTimeText(Integer calls, Integer milliseconds);
// "[units]" or "" (units cut to 30; a name of a string variable other than
// "-" replaced by its value when resolveStringVars).
std::string UnitsText(std::string_view units, Boolean resolveStringVars = true);
// "'text'" for a string variable, else FormatNumber(Value, DisplayF).
std::string VariableValueText(const VariableRec& v);
// The value text of a complex pair (either part first); polarSignPos gets the
// position of the angle sign in the text (0 when rectangular).
std::string ComplexValueText(const VariableRec* realPart, const VariableRec* imagPart, Integer cs,
                             Integer& polarSignPos);
// "±u" (and the integral note) in uncertainty mode; U the numeric uncertainty.
std::string UncertaintyText(const VariableRec& v, Integer varNo, Extended& U);
