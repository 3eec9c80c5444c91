// Hot areas and their child windows: removing one takes its child window
// with everything in it (and the hot areas inside it), and the windows after
// it move down one number so that child window k stays the window of the
// k-th hot area. Link buttons to child windows follow their targets by name.
#pragma once

#include "core/Types.h"
#include "diagram/records/DiagramItems.h"

// The link buttons to child windows (link kind 4: the target is the hot
// area's 1-based number as text).
inline constexpr Integer ChildWindowLinkNo = 4;

// Removes hot area entry (1-based) and, when it owns one, its child window:
// its buttons, check boxes, radio groups, text items, objects, the hot areas
// in it; items of later windows are renumbered; link buttons to a removed
// window go, the others keep their targets. The one-level undo backup is
// discarded. False when there is no such entry.
Boolean DeleteHotArea(TDiagramLists& lists, Integer entry);
