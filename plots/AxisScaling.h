// Round axis limits for a new curve: from the values of the chosen columns,
// limits that enclose them, a count of major divisions and the decimal
// places of the labels (linear), or whole decades (logarithmic).
#pragma once

#include <vector>

#include "core/Settings.h"
#include "core/Types.h"

struct AxisScale {
  Extended Min = 0, Max = 0;
  Integer MajorTicks = 5;
  Integer Digits = 0;
  DecForm Form;
  // No value in the columns (or, on a log axis, none above 0): the dialog
  // shows "No data." and keeps the empty marker as minimum.
  Boolean NoData = false;
};

// values: every cell of the columns (empty cells, 9.99E+3998, are skipped);
// form: the display format of the first column used.
AxisScale ScaleMinMax(const std::vector<Extended>& values, Boolean logarithmic, DecForm form);

// Whether symbol number symbolNo draws a bar.
Boolean IsBarSymbol(int symbolNo);
// Half the width of a bar of symbol size `size` on an axis of extent range
// shared by n points, in the axis's units (size 18: the bars of n evenly
// spread points touch).
Extended BarHalfWidth(Extended range, Integer n, Integer size);

// The division count whose interval is a round step of h: 9 down to 3, the
// first that divides (max - min) / h (scaled into 10..100); else 5.
Integer ScaleTickCount(Extended min, Extended max, Extended h);

// The scale of an axis that follows its table: limits widened to round
// values that enclose [min, max] (decades on a log axis), the division
// count, and empty end divisions trimmed. False, with nothing changed, for a
// log axis whose maximum is not above 0.
Boolean RescaleAxis(Boolean logarithmic, Extended& min, Extended& max, Integer& ticks);
