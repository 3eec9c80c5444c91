// The X-Y-Z plot set-up's OK command.
#include "windows/XYZPlotSetup.h"

// For the contour and 3D view set-up, each function here ignores its inputs and returns an empty,
// zero or false result; the readers leave their reference argument unchanged.
ContourSetupOkResult ContourSetupOk(ContourSetupState&, const ContourSetupControls&, const ContourSetupHost&) {
  return {};
}
std::string ContourMacroLine(const ContourSetupState&, const ContourSetupControls&, std::string_view) { return {}; }
Integer ContourLevelLimit(XYZPlotKind) { return 0; }
Extended ContourIntervalFloor(XYZPlotKind, Extended, Extended, Extended) { return 0; }
Boolean ReadContourNumber(std::string_view, Extended&) { return false; }
Boolean ReadContourRow(std::string_view, Integer&) { return false; }
void Store3DViewSettings(MultiplePlotRec&, const View3DSettings&) {}
