#include "diagram/records/DiagramItems.h"

#include "diagram/records/DiagramFind.h"
#include "diagram/records/DiagramUndo.h"

TDiagramLists DiagramLists;

Boolean DiagramVisible = false;
Boolean DiagramInputsRequested = false;
Boolean DiagramUpdateRunning = false;
Boolean UpdatingInputs = false;
Boolean DiagramAnimating = false;
Boolean DiagramCalcButtonRun = false;

void TDiagramLists::Clear() {
  // The backup's groups name these lists' controls.
  if (this == &DiagramLists) DisposeBackup(DiagramBackup);
  if (this == &DiagramLists) ClearDiagramFind();
  TextList.clear();
  ButtonList.clear();
  CheckButtonList.clear();
  RadioGroupList.clear();
  HotAreaList.clear();
  ObjectList.clear();  // last: the items above point into it
  Main = DiagramMainSettings();
  ReportRtf.clear();
}
