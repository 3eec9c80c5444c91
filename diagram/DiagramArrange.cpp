#include "diagram/DiagramArrange.h"

Boolean AlignSelection(TDiagramLists&, TDiagramView&, Integer, Integer) { return false; }
void DistributeSelection(TDiagramLists&, Integer, Boolean) {}
Boolean MoveInDrawingOrder(TDiagramLists&, Integer, ZOrderMove) { return false; }
PlotObjectRec* GroupSelection(TDiagramLists&, TDiagramView&) { return nullptr; }
Boolean UngroupSelection(TDiagramLists&, TDiagramView&) { return false; }
void ReleaseGroupMembers(PlotObjectRec&) {}
TToolbarEnables ToolbarButtonStates(const TDiagramLists&, Integer) { return {}; }
void MoveSelectionBy(TDiagramLists&, Integer, Integer, Integer, Boolean) {}
void MoveHotAreaBy(HotAreaRec&, Integer, Integer) {}
void MoveObjectBy(PlotObjectRec&, Integer, Integer) {}
PlotObjectRec* NewLineObject(TDiagramLists&, Integer) { return nullptr; }
PlotObjectRec* NewShapeObject(TDiagramLists&, Integer, PlotObjecttype) { return nullptr; }
PlotObjectRec* NewPolyObject(TDiagramLists&, Integer, Boolean) { return nullptr; }
