// Gives the LaTeX converters (reports/latex, below the units and the tables)
// what they read from higher floors: unit conversion factors for CONVERT and
// the uncertainty results of the solved model. Call before converting; calling
// again does no harm.
#pragma once

void RegisterLatexEngineHooks();
