// The LaTeX report's settings file "ZOV_TEX.ini": whatever the file holds,
// the choices read stay in the ranges the dialog offers, and what the dialog
// would save from them reads back unchanged.
#include <string>
#include <vector>

#include "fuzz/FuzzCore.h"
#include "platform/FileIO.h"
#include "reports/latex/LatexSettings.h"

namespace fuzz {

std::vector<std::string> LatexSettingsSeeds() {
  std::string defaults;
  // The first seed is what saving untouched defaults would write, so mutations start from a
  // well-formed file.
  for (const std::string& l : LatexSettingsLines(LatexSettings{})) defaults += l + "\r\n";
  return {defaults,
          "1   //Version number: do not change\r\n/usr/bin/pdflatex\r\n/w/a.tex\r\na\r\n12.7 cm\r\n0 1 0 1 0 \r\n"
          "3 4\r\n1 20\r\n1\r\n2\r\n3\r\n4 cm\r\n12 1 0 99\r\ncm 22,86 16,51 2,54 2,54 L\r\n0 0 0 \r\n",
          "1\n\n\n\n\n", "1\r\npdflatex\r\nx\r\ny\r\nabc\r\n1\r\n1 9\r\n",
          // A tab after the last page value.
          FileBytes(SourcePath("tests/fuzz/findings/latex-settings-0a019e7b"))};
}

namespace {
// Tells whether the settings obey the limits: counts within their bounds, units "in" or "cm", a
// program name that is not empty, and texts no longer than MaxLatexSettingsText. ShowPdf may be
// set only together with CreatePdf.
bool InRange(const LatexSettings& s) {
  auto in = [](Integer v, Integer lo, Integer hi) { return v >= lo && v <= hi; };
  return in(s.SolutionCols, 1, 8) && in(s.ArrayCols, 1, 20) && in(s.ParametricCols, 1, 20) &&
         in(s.LookupCols, 1, 20) && in(s.IntegralCols, 1, 20) && in(s.FontSize, 10, 12) &&
         in(s.JpgQuality, 1, 99) && (s.PageUnits == "in" || s.PageUnits == "cm") &&
         (s.DiagramUnits == "in" || s.DiagramUnits == "cm") && (s.PlotUnits == "in" || s.PlotUnits == "cm") &&
         !s.PdfLatexProgram.empty() && s.PdfLatexProgram.size() <= MaxLatexSettingsText &&
         s.Title.size() <= MaxLatexSettingsText && (s.CreatePdf || !s.ShowPdf);
}
}  // namespace

Result LatexSettingsTarget(const std::string& bytes) {
  const std::vector<std::string> lines = SplitTextLines(bytes);
  LatexSettings s;
  // A false result does not end the test: whatever was read must still be in range and survive
  // saving. It only turns the final outcome into Refused.
  const bool whole = ApplyLatexSettings(lines, "/w/a.tex", '.', s);
  if (!InRange(s)) return NonFinite("a value outside the dialog's range");
  s.TexFileName = "/w/a.tex";
  LatexSettings again;
  // The lines written from s must be read as complete even when the fuzzed input was not.
  if (!ApplyLatexSettings(LatexSettingsLines(s), "/w/a.tex", '.', again)) return NonFinite("saved file not read back");
  // The file name and SolutionWindows are copied over before comparing, so a difference in these
  // two is not reported; a difference in another compared field is.
  again.TexFileName = s.TexFileName;
  again.SolutionWindows = s.SolutionWindows;
  if (!(again == s)) return NonFinite("saved file read back differently");
  return whole ? Accepted() : Refused("short or bad");
}

}  // namespace fuzz
