#include "diagram/ui/DiagramItemDialogs.h"

#include "diagram/ui/TDiagramForm.h"

Boolean EditDiagramTextItem(TDiagramForm&, DiagramTextRec*) { return false; }
Boolean EditDiagramObject(TDiagramForm&, PlotObjectRec&) { return false; }
Boolean EditDiagramGroup(TDiagramForm&, PlotObjectRec&) { return false; }
Boolean EditCheckBox(TDiagramForm&, TmyCheckBox*) { return false; }
Boolean EditRadioGroup(TDiagramForm&, TmyRadioGroup*) { return false; }
Boolean EditHotArea(TDiagramForm&, Integer) { return false; }
Boolean ChoosePaletteFigure(QWidget*, std::string&) { return false; }
Boolean EditDiagramGrid(TDiagramForm&) { return false; }
Boolean ChooseDiagramZoom(QWidget*, Integer&) { return false; }
Boolean EditAnimationBar(TDiagramForm&, Boolean& deleted) {
  deleted = false;
  return false;
}
Boolean ChooseMovieFrames(QWidget*, MovieFrameChoice&) { return false; }
