// Find Variables over every diagram window: the items that show or use a
// variable, then Find Next walking them with wrap. The list holds item
// pointers, so it is emptied whenever an item leaves the lists (deletion,
// undo, a new or read document) and checked against the lists before use.
#pragma once

#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"
#include "diagram/records/DiagramItems.h"

enum class TFoundKind : Byte { Text, Object, CheckBox, RadioGroup, Button };

struct TFoundItem {
  TFoundKind Kind = TFoundKind::Text;
  const void* Item = nullptr;
  Integer WindowNo = 0;
};

struct TDiagramFind {
  std::vector<TFoundItem> List;
  Integer Index = 0;  // 1-based, the item shown last; 0 after a new Find
};

extern TDiagramFind DiagramFindList;

// Empties the list (an item left the lists).
void ClearDiagramFind();

// The kind word of a found item ("TEXT", "OBJECT", "MYCHECKBOX",
// "MYRADIOGROUP", "PLOTBUTTON").
const char* FoundKindWord(TFoundKind kind);

// Collects the items using variable varNo of the main block, named upperName
// (upper case), in list order: texts, objects, check boxes, radio groups,
// buttons; each once. Clears the list first; varNo below 1 finds nothing.
// Returns the number found.
Integer FindDiagramVariable(const TDiagramLists& lists, TDiagramFind& find, Integer varNo,
                            const std::string& upperName);

// The next item with wrap, selected alone (every other selection of every
// window cleared); nil for an empty list. Items no longer in the lists empty
// the list (nil).
const TFoundItem* FindNextDiagramItem(TDiagramLists& lists, TDiagramFind& find);
