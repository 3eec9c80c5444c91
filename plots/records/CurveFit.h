// The CURVEFIT1D procedure of the equation language, also the polynomial
// smoothing of a plotted curve.
#pragma once

#include <string_view>
#include <vector>

#include "core/Types.h"

// Fits the points given as their X values followed by their Y values with the
// fit type text (any case, compared whole): "LINEAR", "POLY..." ending in the
// order 1..8 (POLY3, POLYNOMIAL3), "EXP" or "EXPONENTIAL", "POWER", "LOG" or
// "LOGARITHMIC", "BIVARIATE" (a line by perpendicular distances). outputs[k]
// is output k + 1 of nOut: the n coefficients a0.., then, as far as nOut
// reaches, the rms error (divided by N), the bias, R squared in percent and
// the standard error of each coefficient; later outputs keep their values.
// False with the error state set (725 odd data count, 721 unknown type, 722
// output count outside n .. 2n + 3, 418 fewer points than coefficients, 5 a
// value that must be logged is not positive, 384 singular): then no output
// changes.
Boolean FitCurveData(std::string_view type, std::vector<double>& outputs, Integer nOut,
                     const std::vector<double>& data);
