// Rewrites of a compiled equation's text for the windows that list
// equations (Residuals, Debug, Computational Flow): the source statement in
// place of a function call, block names in place of local block references,
// evaluated subscripts, and the variable operands of the postfix code. They
// only read the Equations window; its selection never moves.
#pragma once

#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"
// VariableOperands
#include "core/PostfixCode.h"

// Character the compiler leaves where a user function or procedure is called.
constexpr char FunctionCallMarker = '\xFE';
// Character the compiler leaves where a comparison stands in a function.
constexpr char ComparisonMarker = '\xC7';

// The shown text of an equation whose compiled text holds the call marker:
// the source statement read from the Equations window. Other texts unchanged.
std::string FixCall(const std::string& text, const EquationRec& equation);
// "@n" before a "\" becomes the name of block n of BlockList; for n beyond the
// list only the "@" goes. At most 100 replacements.
std::string FixAtSigns(const std::string& text);
// Each subscript expression of a "[...]" group evaluated to an integer (see
// the source for the groups left alone).
std::string FixSubscripts(const std::string& text);
// The comparison operators of a function equation put back in place of the
// compiler's markers, then doubled outer parentheses removed.
std::string RestoreComparisons(const std::string& text);

// The integration variables (variable numbers) of the equation's integral terms.
std::vector<Integer> IntegrationVariables(const EquationRec& equation);
// The text of the equation's range in the Equations window ("" without one).
std::string EquationSourceText(const EquationRec& equation);
