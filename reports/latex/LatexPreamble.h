// The preamble of a LaTeX report (class, packages, colours, page geometry,
// the macros the converted equations use, the title) and the expansion of
// those macros for text that goes to the clipboard without a preamble.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"
#include "reports/latex/LatexEquations.h"

namespace latex {

// The report dialog's page settings; the margins are the texts of the edits.
struct LatexPageSettings {
  Integer FontSize = 10;              // 10 to 12 points
  std::string Justification = "Left ";
  Boolean Landscape = false;
  Boolean NumberPages = true;
  std::string TopMargin = "1.0";
  std::string TextHeight = "9";
  std::string LeftMargin = "1.0";
  std::string TextWidth = "6.5";
  Boolean Inches = true;              // else centimetres
  std::string Title;
};

// Appends the preamble to out, "\n" after each line, ending with
// "\begin{document}" and the title block.
void WriteLatexPreamble(std::string& out, const LatexPageSettings& settings);

// The bytes of a report's text (TextFileBytes): code page 1252, as its
// preamble's input encoding says, or UTF-8 with the preamble saying so.
std::string LatexFileBytes(std::string text);

// The "\newcommand" lines the preamble defines, in order.
const std::vector<std::string>& LatexMacroDefinitions();

// Expands the preamble's macros in one line, in place.
void ExpandLaTeXMacros(std::string& line);
// Every line of tex expanded, each followed by CR LF: the clipboard text.
std::string ExpandLaTeXForClipboard(std::string_view tex);

// The clipboard text of Copy as LaTeX: the equations of source (the selected
// source text, lines ended by CR LF) converted with colours on and expanded.
std::string LatexClipboardText(std::string_view source, LatexEquationOptions options);

}  // namespace latex
