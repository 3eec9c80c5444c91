// Texts on a plot: titles, axis titles, legends, free texts and live
// variable values, with their markup ("_" subscripts, "\u" superscripts,
// "\s" Greek letters, accents, "\m" line breaks, font, size and colour
// codes), legend samples, opaque backgrounds and boxes. The same pass
// measures a text (a rectangle whose Right or Bottom is 999 is still to be
// measured) and draws it.
#pragma once

#include "plots/drawing/PlotPass.h"

// Draws one text item and updates its rectangle (and, for a variable
// display, its text).
void DrawPlotTextItem(PlotPass& pass, PlotTextRec& text);
// The length in screen pixels of the line and symbol a legend entry draws
// left of its text.
constexpr Integer LegendSampleLength = 45;

// Every text of the plot in list order, widening the pass's extent box by
// each text's rectangle. Animating: texts hidden by MarkIt < 0 stay hidden.
void DrawPlotTexts(PlotPass& pass, MultiplePlotRec& plot);

// The text without its markup, as a vertical text is measured.
std::string StripTextMarkup(std::string_view text);
