// Point markers, bars and the run marker: one routine draws them on the
// plot, the printer, pictures and the owner-drawn symbol lists.
#pragma once

#include <string_view>

#include "plots/drawing/PlotPass.h"

inline constexpr int RunMarkerSymbol = 99;

// The name of symbol 0..21 as plot templates list it; "" for other numbers.
std::string_view PlotSymbolName(int symbolNo);

// Symbol symbolNo centred on (x, y) (a bar: (x, y) is the centre of its
// top), size in screen pixels. Bars: n bars share the width of rect, their
// base row is base kept inside rect; n <= 0 fills rect as a list item does.
void DrawPlotSymbol(const PlotDrawContext& context, TPlotCanvas& canvas, Integer x, Integer y, int symbolNo,
                    int colorNo, Integer size, Integer n, const PlotRect& rect, Integer base);
