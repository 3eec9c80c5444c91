/*
 * Builds one macro line from a curve's fields by appending its parts in a fixed order.
 */
#include "plots/PlotMacroLines.h"

#include "core/TextUtils.h"
#include "plots/MacroColors.h"

std::string PlotMacroLine(Boolean newPlot, std::string_view plotName, std::string_view table,
                          const PlotInfoRec& curve) {
  std::string line = newPlot ? "NewPlot" : "OverlayPlot";
  line += " Name=" + MacroQuotedText(plotName);
  // Unlike the plot name, the table goes in as passed, so the caller supplies any quotes it needs.
  line += " Table=" + std::string(table);
  line += "  X=" + curve.AxisName[0].str();
  line += "  Y=" + curve.AxisName[1].str();
  line += "  Rows=" + std::to_string(curve.FirstRun) + ".." + std::to_string(curve.LastRun);
  line += "  Line=" + std::to_string(curve.LineNo);
  line += "  Symbol=" + std::to_string(curve.SymbolNo);
  line += "  Color=" + (newPlot ? std::to_string(curve.ColorNo) : ColorNumberToName(curve.ColorNo));
  // Any scale but 1 counts as right.
  if (!newPlot && curve.YScale != 1) line += "  RIGHT";
  return line;
}
