// Aligning and spacing the selected texts and objects of a plot: sides,
// centres, centring on the plot area and spacing equally, horizontally
// first, then vertically.
#pragma once

#include "core/Types.h"
#include "plots/records/PlotRecords.h"

// The dialog's codes, the same for both directions.
enum PlotAlignCode : Integer {
  AlignNoChange = 0,
  AlignLowSides = 1,   // left sides / tops
  AlignHighSides = 2,  // right sides / bottoms
  AlignCenters = 3,
  AlignSpaceEqually = 4,
  AlignOnPlotArea = 5  // centre with respect to the X / Y axis
};

// What the alignment dialog offers for the selection of plot.
struct PlotAlignChoices {
  Integer NSelected = 0;
  // With one text selected: horizontal texts centre across the plot area,
  // vertical ones up and down it.
  Boolean CenterX = false, CenterY = false;
  Boolean SpaceEquallyEnabled() const { return NSelected >= 3; }
  Boolean SidesEnabled() const { return NSelected > 1; }
};
PlotAlignChoices AlignChoicesFor(const MultiplePlotRec& plot);

// The item every other one is aligned to.
struct PlotAlignReference {
  Integer Index = -1;          // in its list
  Byte Type = pNone;           // PText or PObject
};

// Aligns the selected items of plot. Left, right and centre take the
// reference item's edge; locked objects stay put except when spacing
// equally. A polyline's points move with its rectangle; a line keeps its
// direction, other objects end with their corners in order.
void AlignPlotItems(MultiplePlotRec& plot, Integer alignH, Integer alignV, PlotAlignReference reference,
                    const SmallRect& plotArea);
