// Gridding of scattered (x, y, z[, colour]) samples onto the regular node grid
// that contours, colour bands and 3-D surfaces are drawn from. No user
// interface: progress and Abort come through a callback.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "core/Types.h"

// Sample columns, all of one length; C is empty when there is no colour column.
struct XYZSamples {
  std::vector<Extended> X, Y, Z, C;
};

// The plot's x and y axis ranges (logarithms already for a logarithmic 3-D axis).
struct XYZAxisRange {
  Extended MinX = 0, MaxX = 1, MinY = 0, MaxY = 1;
};

// The z and colour ranges found by the automatic scaling of the set-up.
struct XYZColourRange {
  Extended ZMin = 0, ZMax = 0, CMin = 0, CMax = 0;
};

// Node values are never this (or larger); a node holding it is missing.
inline constexpr Extended XYZMissingValue = 1E+3999L;

// A grid of (NX + 1) x (NY + 1) nodes: X[i], Y[j], node (i, j) at
// Z[i * (NY + 1) + j]. Colour, when not empty, has the shape of Z. The
// gridding fills it over the axis ranges and the curve makers read it.
struct XYZGrid {
  Integer NX = 0, NY = 0;
  std::vector<Extended> X, Y, Z, Colour;

  // Every array sized for NX, NY >= 1.
  Boolean Valid() const;
  Boolean HasColour() const;
  std::size_t Node(Integer i, Integer j) const {
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(NY + 1) + static_cast<std::size_t>(j);
  }
};

// Nodes spaced evenly over [xMin, xMax] x [yMin, yMax]; Z zeroed.
XYZGrid EvenXYZGrid(Integer nx, Integer ny, Extended xMin, Extended xMax, Extended yMin, Extended yMax);

// Called at each progress step with the bar position 0..100; returns true
// when the user asked to stop.
using GriddingProgress = std::function<bool(int percent)>;

enum class GridOutcome { Done, Failed, Aborted };

// Failed: Message is the message already shown, and the error state holds 100.
struct GridResult {
  GridOutcome Outcome = GridOutcome::Done;
  Integer Message = 0;
};

// Nodes per side minus one from the resolution track bar: position * 50 div max + 50.
Integer GridNodeCount(int position, int trackMax = 101);
// The multiquadric's smoothing constant from its track bar (0..5).
Extended SmoothingSigma(int position);

// Keeps the first point of each of the NGridX x NGridX cells (in cell order)
// when the samples are dense, drops points outside the axis ranges, and
// fails with message 433 when fewer than 20 cells are occupied.
GridResult ThinSamplePoints(XYZSamples& samples, Integer nGridX, const XYZAxisRange& range);

// Global multiquadric interpolation. Replaces X and Y by their scaled values.
// colourSurface also fills grid.Colour from C (or from Z without a C column,
// copying the z range into the colour range). On failure or Abort the grid is
// left empty.
GridResult RbfGrid(XYZSamples& samples, const XYZAxisRange& range, Integer nGridX, Extended sigma,
                   bool colourSurface, XYZColourRange& colours, XYZGrid& grid, const GriddingProgress& progress = {});

// A local quadratic fitted at every node by weighted least squares to the
// nearest samples inside the axis ranges. Fails with message 453 when a fit is
// singular or fewer than six samples lie inside. Samples are left unchanged.
GridResult BiQuadraticGrid(const XYZSamples& samples, const XYZAxisRange& range, Integer nGridX,
                           bool colourSurface, XYZColourRange& colours, XYZGrid& grid,
                           const GriddingProgress& progress = {});
