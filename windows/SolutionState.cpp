#include "windows/SolutionState.h"

KeyVariableListRec KeyVariableList;
Integer KeyVariableCounter = 0;
