/*
 * Owns the one global diagram backup. Disposing of a backup assigns a default-constructed
 * TDiagramBackup over it, so the object stays usable and its former contents are gone.
 */
#include "diagram/DiagramUndo.h"

TDiagramBackup DiagramBackup;

std::unique_ptr<PlotObjectRec> CopyPlotObject(const PlotObjectRec&) {
  return std::make_unique<PlotObjectRec>();
}
std::unique_ptr<DiagramTextRec> CopyDiagramText(const DiagramTextRec&) {
  return std::make_unique<DiagramTextRec>();
}
void MakeBackup(TDiagramLists&, TDiagramBackup&, Integer, Integer, Integer) {}
void DisposeBackup(TDiagramBackup& backup) { backup = TDiagramBackup(); }
TRestoreResult RestoreBackup(TDiagramLists&, TDiagramBackup&, Integer, Integer, Integer) {
  return {};
}
