// The table kinds a plot set-up can draw from: those whose windows exist.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

class QComboBox;

// Whether table kind 1..NTableKinds has a window.
Boolean TableWindowExists(Integer kind);
// The tab captions of kind's window; none without it.
std::vector<std::string> TableWindowTabs(Integer kind);
// Kind's window, when it exists, shows tab (0-based).
void SelectTableWindowTab(Integer kind, Integer tab);

// Lists the kinds that have a window, each under its window's caption (the
// kind's name while untitled) with the kind as item data; returns the row of
// kind tn, -1 when tn has no window.
int FillTableKindBox(QComboBox* box, Integer tn);
