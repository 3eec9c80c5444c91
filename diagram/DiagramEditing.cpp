#include "diagram/DiagramEditing.h"

TObjectHit DiagramOnObject(TDiagramLists&, TDiagramView&, TPoint, Boolean, Boolean, Boolean) { return {}; }
Integer InHotArea(const TDiagramLists&, Integer, TPoint, Boolean) { return -1; }
void SelectGroup(PlotObjectRec*) {}
void SizeObject(PlotObjectRec&, TDiagramGrab, TPoint, Integer, Integer, Boolean) {}
Boolean DragSelection(TDiagramLists&, TDiagramView&, TDiagramGrab, TPoint, Integer, Integer, Boolean) { return false; }
Integer SelectInBand(TDiagramLists&, TDiagramView&, const TRect&) { return 0; }
Boolean HotAreaBigEnough(const TRect&) { return false; }
std::vector<Integer> OverlappedHotAreas(const TDiagramLists&, Integer, const TRect&) { return {}; }
HotAreaRec* AddHotArea(TDiagramLists&, Integer, const std::string&, const TRect&) { return nullptr; }
void MoveBackground(TDiagramLists&, TDiagramView&, Integer, Integer, Boolean) {}
Extended FitZoomFactor(const TRect&, Integer, Integer) { return 0; }
Boolean ZoomWindowItems(TDiagramLists&, TDiagramView&, Extended, Boolean) { return false; }
TPointEdit AddPointAtSelected(PlotObjectRec&) { return TPointEdit::NotApplicable; }
TPointEdit DeleteSelectedPoint(PlotObjectRec&) { return TPointEdit::NotApplicable; }
Boolean FlipSelected(TDiagramLists&, Integer, Boolean) { return false; }
TPictureFileKind PictureFileKindOf(const std::string&) { return TPictureFileKind::None; }
