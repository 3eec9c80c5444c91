// The table kinds a plot set-up can draw from: those whose windows exist.
#pragma once

#include "core/Types.h"

class QComboBox;
class TTableForm;

// The window of table kind 1..NTableKinds; nullptr when it has none.
TTableForm* TableWindowOfKind(Integer kind);

// Lists the kinds that have a window, each under its window's caption (the
// kind's name while untitled) with the kind as item data; returns the row of
// kind tn, -1 when tn has no window.
int FillTableKindBox(QComboBox* box, Integer tn);
