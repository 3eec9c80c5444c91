/*
 * Keeps the list of found diagram items together with its current index, resets both at once so
 * that no old index outlasts its list, and gives the fixed word for a kind of found item.
 */
#include "diagram/DiagramFind.h"

TDiagramFind DiagramFindList;

void ClearDiagramFind() {
  DiagramFindList.List.clear();
  DiagramFindList.Index = 0;
}

const char* FoundKindWord(TFoundKind kind) {
  switch (kind) {
    case TFoundKind::Text: return "TEXT";
    case TFoundKind::Object: return "OBJECT";
    case TFoundKind::CheckBox: return "MYCHECKBOX";
    case TFoundKind::RadioGroup: return "MYRADIOGROUP";
    case TFoundKind::Button: return "PLOTBUTTON";
  }
  return "";
}

Integer FindDiagramVariable(const TDiagramLists&, TDiagramFind& find, Integer, const std::string&) {
  find.List.clear();
  find.Index = 0;
  return 0;
}

const TFoundItem* FindNextDiagramItem(TDiagramLists&, TDiagramFind&) { return nullptr; }
