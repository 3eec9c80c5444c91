/*
 * Builds the list label of a 3-D point set and applies one look to the current set, passing just
 * the changed parts on to the other selected sets through CopyChangedLook.
 */
#include "plots/ModifyPlot3D.h"

#include "plots/ModifyPlot.h"

std::string PointSetListText(const PlotInfoRec& curve) {
  std::string text = curve.ContourVarAxisName.str() + " vs " + curve.AxisName[0].str() + " and " +
                     curve.AxisName[1].str();
  switch (curve.TableNo) {
    case 1: text += " (Parametric table)"; break;
    case 2: text += " (Lookup table)"; break;
    case 3: text += " (Arrays table)"; break;
    case 4: text += " (Integral table)"; break;
    default: break;
  }
  if (text.size() > 255) text.resize(255);
  return text;
}

void ApplyPointSetLook(PlotInfoRec* first, PlotInfoRec& current, const PointSetLook& look,
                       const std::vector<Boolean>& selected) {
  // The look only: a point set's arrays can be large.
  PlotInfoRec before;
  before.LineNo = current.LineNo;
  before.SymbolNo = current.SymbolNo;
  before.ColorNo = current.ColorNo;
  before.SymbolSize = current.SymbolSize;
  before.SymbolShowEvery = current.SymbolShowEvery;
  before.DoSpline = current.DoSpline;
  current.LineNo = look.LineNo;
  current.SymbolNo = look.SymbolNo;
  current.ColorNo = look.ColorNo;
  current.SymbolSize = look.SymbolSize;
  current.SymbolShowEvery = look.SymbolShowEvery;
  // Cleared only after before was filled, so smoothing lost here counts as a change and the
  // selected sets lose theirs too.
  current.DoSpline = 0;
  // i also counts current, so it stays the chain position; sets past the end of selected count as
  // unselected.
  std::size_t i = 0;
  for (PlotInfoRec* c = first; c; c = c->next, ++i)
    if (c != &current && i < selected.size() && selected[i]) CopyChangedLook(before, current, *c);
}
