/*
 * Plugs two lambdas into the LaTeX converters' hook variables, one giving a unit conversion factor
 * as text and one copying the uncertainty results of a variable, and reads the equation options
 * from a settings file. Both hooks return false when they have nothing to give. LatexForClipboard
 * joins the parts: it sets the hooks, reads the options afresh and then converts the source.
 */
#include "reports/ui/LatexHooks.h"

#include <vector>

#include "analysis/AnalysisResults.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "platform/FileIO.h"
#include "reports/latex/LatexPreamble.h"
#include "reports/latex/LatexText.h"
#include "units/UnitConversionFactor.h"

void RegisterLatexEngineHooks() {
  latex::LatexConversionFactorHook = [](std::string_view from, std::string_view to, std::string& factorText) {
    // The lookup must not leave an error behind for the caller's next step.
    const Integer heldError = ErrorNo;
    // With an error already pending, ErrorNo could not tell whether this lookup failed, and
    // ClearErrorState below would wipe the caller's error.
    if (heldError != 0) return false;
    Extended factor = 1;
    String255 text;
    GetConversionFactor(from, to, factor, text);
    const bool ok = ErrorNo == 0;
    ClearErrorState();
    factorText = text.str();
    return ok;
  };
  latex::LatexUncertaintyHook = [](Integer n, latex::LatexUncertaintyFacts& facts) {
    if (UncertaintyResults.NCalculated <= 0 || !MainBlock || n < 1 || n > MainBlock->NVars) return false;
    if (static_cast<size_t>(n) >= MainBlock->Variable.size() || !MainBlock->Variable[n]) return false;
    const VariableRec& v = *MainBlock->Variable[n];
    if (v.isStringVar || v.Uncertainty == NotSetValue) return false;
    facts.Value = v.Value;
    facts.Uncertainty = v.Uncertainty;
    facts.Relative = v.RelativeUC;
    facts.Format = v.DisplayF;
    const Integer pos = UncertaintyCalculatedPos(n);
    // Position 0 means "not in the list": the sum is offered only for a variable that is
    // calculated and not also measured.
    facts.HasColumnSum = UncertaintyResults.HasIntegralUncertainty && pos > 0 && UncertaintyMeasuredPos(n) == 0;
    if (facts.HasColumnSum) facts.ColumnSum = UncertaintyResults.IntegralUncertainty[pos];
    return true;
  };
}

latex::LatexEquationOptions LatexEquationOptionsFromSettings() {
  latex::LatexEquationOptions options;
  options.CommentColour = ActiveFormatInfo.CommentColorNo[0];
  options.BoldCommentColour = ActiveFormatInfo.CommentColorNo[1];
  const std::string path = ProgramFileForRead("ZOV_TEX.ini");
  if (path.empty()) return options;
  std::vector<std::string> lines;
  std::int32_t code = 0;
  if (!ReadNativeTextLines(path, 64 * 1024, lines, code) || lines.size() < 6) return options;
  std::string flags = lines[5];
  // On a blank line find_first_not_of gives npos; min turns that into erasing the whole line, so
  // the defaults stay.
  flags.erase(0, std::min(flags.size(), flags.find_first_not_of(' ')));
  // "1 1 1 0 1": equations, line numbers, one per line, comments on new line.
  auto flag = [&flags](size_t i, bool fallback) {
    return i < flags.size() && (flags[i] == '0' || flags[i] == '1') ? flags[i] == '1' : fallback;
  };
  // Each flag is one digit followed by one separator, hence the even offsets: "1 1 0 1" gives true
  // here, then false and true for the next two. Other characters keep the default.
  options.HasEquationNumber = flag(2, options.HasEquationNumber);
  options.OneEquationPerLine = flag(4, options.OneEquationPerLine);
  options.CommentsSeparate = flag(6, options.CommentsSeparate);
  return options;
}

std::string LatexForClipboard(const std::string& source) {
  RegisterLatexEngineHooks();
  return latex::LatexClipboardText(source, LatexEquationOptionsFromSettings());
}
