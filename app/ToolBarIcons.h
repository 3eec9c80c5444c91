// The images of the main window's tool buttons, drawn by the program itself
// so that they look the same on every desktop.
#pragma once

#include <QIcon>

#include "core/Types.h"

// The image of a tool button by its object name ("Cutbutton1"); a blank
// image for an unknown name.
QIcon ToolBarIcon(const char* objectName);
// The unit-system button: "SI" or "E" (English units).
QIcon UnitSystemIcon(Boolean english);
// The highlight button: a marker in the colour (blue-green-red); crossed out
// when the selection is highlighted already (pressing removes it).
QIcon HiliteIcon(Integer bgrColour, Boolean removes);
