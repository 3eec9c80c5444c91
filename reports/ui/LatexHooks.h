// Gives the LaTeX converters (reports/latex, below the units and the tables)
// what they read from higher floors: unit conversion factors for CONVERT and
// the uncertainty results of the solved model. Call before converting; calling
// again does no harm.
#pragma once

#include <string>

#include "reports/latex/LatexEquations.h"

void RegisterLatexEngineHooks();

// The equation options of the LaTeX settings file "ZOV_TEX.ini" (its sixth
// line: sections, line numbers, one equation per line, comments on new
// line), the comment colours of the display settings; defaults where the
// file is missing, short or damaged.
latex::LatexEquationOptions LatexEquationOptionsFromSettings();

// The LaTeX of the source text for the clipboard, the converters' hooks set.
std::string LatexForClipboard(const std::string& source);
