// The engine half of the dialog that changes the point sets of a 3-D plot:
// the list text of a point set and the apply of the dialog's settings. The
// deleting of curves with their texts is the two-dimensional dialog's
// (CurveEditSession), without its axis check.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"
#include "plots/records/PlotRecords.h"

// "<z> vs <x> and <y>" and the table the points came from; 255 characters
// at most.
std::string PointSetListText(const PlotInfoRec& curve);

// What the dialog sets on a point set.
struct PointSetLook {
  SmallInt LineNo = 0, ColorNo = 0, SymbolNo = 0, SymbolSize = 6, SymbolShowEvery = 1;
};

// The apply: current takes look and loses any smoothing; every other curve
// of the chain from first whose position (0-based) is selected takes what
// this apply changed on current and keeps its own value of the rest.
void ApplyPointSetLook(PlotInfoRec* first, PlotInfoRec& current, const PointSetLook& look,
                       const std::vector<Boolean>& selected);
