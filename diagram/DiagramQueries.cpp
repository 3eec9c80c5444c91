#include "diagram/DiagramQueries.h"

Integer NButtonsSelected(const TDiagramLists&, Integer) { return 0; }
Integer NCheckBoxesSelected(const TDiagramLists&, Integer) { return 0; }
Integer NRadioGroupsSelected(const TDiagramLists&, Integer) { return 0; }
Integer NObjectItemsSelected(const TDiagramLists&, TDiagramView&) { return 0; }
Integer NTextSelected(const TDiagramLists&, TDiagramView&) { return 0; }
void SetFirstSelectedText(const TDiagramLists&, TDiagramView&) {}
void UnselectAll(TDiagramLists&, TDiagramView&) {}
void SelectAll(TDiagramLists&, Integer) {}
Boolean IsInGroup(const TDiagramLists&, Integer) { return false; }
Boolean HasDropDownStrings(const TDiagramLists&) { return false; }
Integer CountDropDownStrings(const TDiagramLists&) { return 0; }
TRect HotAreaRect(const HotAreaRec*, const TRect& current) { return current; }
void SetMinMax(TRect&, Integer, Integer, Boolean) {}
void SetMinMaxRect(TRect&, Integer, Integer, Integer, Integer, Boolean) {}
void MyInflateRect(TRect&, Integer, Integer) {}
TGroupMembers GroupMembersOf(const PlotObjectRec&) { return {}; }
std::vector<GroupMemberEntry> MakeGroupList(const TGroupMembers&) { return {}; }
std::string DescribeGroupList(const PlotObjectRec&) { return {}; }
PlotObjectRec* OutermostGroup(PlotObjectRec* group) { return group; }
void RemoveObject(TDiagramLists&, PlotObjectRec*, TDiagramView*) {}
void RemoveText(TDiagramLists&, DiagramTextRec*, TDiagramView*) {}
void RemoveButton(TDiagramLists&, TPlotButton*) {}
void RemoveCheckBox(TDiagramLists&, TmyCheckBox*) {}
void RemoveRadioGroup(TDiagramLists&, TmyRadioGroup*) {}
void DeleteSelection(TDiagramLists&, TDiagramView&) {}
void ClearDiagramWindow(TDiagramLists&, TDiagramView&) {}
