// Least-squares fits of data the plots and tables hand over: "POLYk", a
// polynomial of order k (0..12) through points given as their X values
// followed by their Y values.
#pragma once

#include <string_view>
#include <vector>

#include "core/Types.h"

// Fills coefficients with c0..ck and, when nOut asks for more, the rms of the
// residuals, their mean (bias), R squared and the standard error of each
// coefficient. An odd data count is error 725, fewer points than
// coefficients error 418 (in the error state); the coefficients then stay as
// they were. False on any failure, also for a type it does not know.
Boolean FitCurveData(std::string_view type, std::vector<double>& coefficients, Integer nOut,
                     const std::vector<double>& data);
