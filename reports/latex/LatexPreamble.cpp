#include "reports/latex/LatexPreamble.h"

namespace latex {

void WriteLatexPreamble(std::string&, const LatexPageSettings&) {}
const std::vector<std::string>& LatexMacroDefinitions() {
  static const std::vector<std::string> lines;
  return lines;
}
void ExpandLaTeXMacros(std::string&) {}
std::string ExpandLaTeXForClipboard(std::string_view) { return {}; }
std::string LatexClipboardText(std::string_view, LatexEquationOptions) { return {}; }

}  // namespace latex
