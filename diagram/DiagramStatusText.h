// What a diagram window's status bar says in development mode about the
// item under the pointer or the drag under way.
#pragma once

#include <string>

#include "core/Types.h"
#include "diagram/records/DiagramItems.h"

// " Cursor: x, y".
std::string CursorStatusText(Integer x, Integer y);
// " Main" or " Child n".
std::string WindowStatusText(Integer windowNo);
// " Group " and the part of the group's hide-variable name before ".HIDE"
// (nothing after the word when that variable is gone).
std::string GroupStatusText(const PlotObjectRec* group);
// The part of variable varNo's name before ".LEFT" (".X1" for a line's first
// variable); empty when it is no variable of the main block or has no such part.
std::string ItemNameOfVariable(Integer varNo, Boolean line = false);
// A text item: its group, or what it shows and its name. A left-position
// variable that is no variable of the main block is reset to none here.
std::string TextItemStatusText(DiagramTextRec& item);
// A graphic object or group as the hit test found it (a grouped object
// gives its group).
std::string ObjectStatusText(const PlotObjectRec& object);
// " Active area for child " and the hot area's name.
std::string HotAreaStatusText(const HotAreaRec& area);

// The texts of the drags.
inline constexpr const char* MovingToolbarText = " Moving Toolbar";
inline constexpr const char* MovingAnimationBarText = " Moving Animation Controls";
inline constexpr const char* CreatingChildWindowText = " Creating new child Diagram window";
inline constexpr const char* MovingSelectedItemsText = " Moving selected items";
inline constexpr const char* MovingPictureText = " Moving object";
