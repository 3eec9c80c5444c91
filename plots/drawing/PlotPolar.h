// Polar plots: a circle in the square plot rectangle, spokes with angle
// labels (degrees, or fractions of pi), grid circles with radius labels
// along one ray, and curves through their (angle, radius) points. The first
// curve holds the plot's polar settings.
#pragma once

#include <string>

#include "plots/drawing/PlotPass.h"

// Pixel column (axis 1) or row (axis 2) of the point (rho, theta) of the
// pass's curve.
Integer PolarToPixel(const PlotPass& pass, int axis, Extended rho, Extended theta);
// The text of the angle label of a spoke at screen angle theta of n spokes
// (radians: symbol-font text in which "p" is pi).
std::string PolarAngleLabel(const PlotPass& pass, Extended theta, Integer n);

void DrawPolarGrid(PlotPass& pass);
void DrawPolarCurve(PlotPass& pass);
void DrawPolarSymbols(PlotPass& pass);
