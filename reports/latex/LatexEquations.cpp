#include "reports/latex/LatexEquations.h"

namespace latex {

LatexConversionFactor LatexConversionFactorHook;

void WriteEquations(std::string&, std::string_view, bool, const LatexEquationOptions&) {}
const std::vector<std::string>& LatexPropertyFunctionNames() {
  static const std::vector<std::string> names;
  return names;
}
std::string PropertyCommandName(std::string_view) { return {}; }
void FractionsToLaTeX(std::string&) {}
void FunctionNamesToLaTeX(std::string&) {}
void FactorialToLaTeX(std::string&) {}
void SumProductToLaTeX(std::string&, std::string_view) {}
bool IntegralToLaTeX(std::string&) { return false; }
void ConvertToLaTeX(std::string&) {}
void PropertyNamesToLaTeX(std::string&) {}
void StringFunctionDollar(std::string&) {}
void ArgumentSeparatorsToLaTeX(std::string&) {}
void BackslashToLaTeX(std::string&) {}
void SqrtToLaTeX(std::string&) {}
void AbsGroupToLaTeX(std::string&) {}
void NamedArgumentsToLaTeX(std::string&) {}

}  // namespace latex
