// The Windows menu's list of the Diagram window's child windows: each child
// window under the window that holds its hot area, indented four blanks a
// level, listed once however many hot areas open it. Qt-free.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"

struct HotAreaRec;

struct DiagramMenuItem {
  std::string Caption;  // the first is "Main Diagram Window"
  Integer Tag = 0;      // 0 the main diagram, else the hot area's entry (from 1)
};

// The items for the hot-area list (entry n opens child window WindowNo,
// inside window inWindowNo, 0 the main diagram). Empty without hot areas.
std::vector<DiagramMenuItem> DiagramWindowMenuItems(const std::vector<std::unique_ptr<HotAreaRec>>& hotAreas);
