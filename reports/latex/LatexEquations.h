// LaTeX of the equation text as the user typed it: lines split and comments
// separated, each line one math environment (or one paragraph for a comment),
// statement keywords marked and indented, and the operators and function
// calls of a line rewritten (fractions, function names, FACTORIAL, SUM and
// PRODUCT, INTEGRAL, CONVERT, property functions, roots, separators).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

namespace latex {

// The report dialog's equation options.
struct LatexEquationOptions {
  Boolean OneEquationPerLine = true;
  Boolean HasEquationNumber = true;
  Boolean CommentsSeparate = false;  // "Comments on new line"
  Boolean Color = false;
  Integer CommentColour = 1;         // plain comments (LaTeXColourName16)
  Integer BoldCommentColour = 2;     // comments that begin with "!"
};

// Writes every line of text (CR LF or LF line ends) as LaTeX to out, one
// output line ended by "\n" each. Without toClip the section heading comes
// first. Always returns normally: text no rule matches is written as it is.
void WriteEquations(std::string& out, std::string_view text, bool toClip,
                    const LatexEquationOptions& options);

// The property function names in table order (51).
const std::vector<std::string>& LatexPropertyFunctionNames();
// The preamble command a property function name is written as ("Enthalpy" ->
// "enthalpy", "T_crit" -> "tcrit").
std::string PropertyCommandName(std::string_view name);

// The unit conversion factor text for CONVERT(from, to) from the units list;
// false when the units do not convert or an error is pending. Leaves the
// error state clear.
bool LatexConversionFactor(std::string_view from, std::string_view to, std::string& factorText);

// The operator and function rewrites of one equation line, in place.
void FractionsToLaTeX(std::string& line);
void FunctionNamesToLaTeX(std::string& line);
void FactorialToLaTeX(std::string& line);
void SumProductToLaTeX(std::string& line, std::string_view name);
bool IntegralToLaTeX(std::string& line);
void ConvertToLaTeX(std::string& line);
void PropertyNamesToLaTeX(std::string& line);
void StringFunctionDollar(std::string& line);
void ArgumentSeparatorsToLaTeX(std::string& line);
void BackslashToLaTeX(std::string& line);
void SqrtToLaTeX(std::string& line);
void AbsGroupToLaTeX(std::string& line);
void NamedArgumentsToLaTeX(std::string& line);

}  // namespace latex
