// The pictures diagram buttons show: the standard icons of link buttons
// (numbered 0..35 as the link dialog lists them), the calculate, print, help,
// save and load pictures, and picture files loaded onto a button.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <string>

#include "core/Types.h"
#include "diagram/records/DiagramItems.h"

inline constexpr Integer StandardButtonIconCount = 36;

// Standard icon n (0..35) at size by size pixels; an empty pixmap outside.
QPixmap StandardButtonIcon(Integer n, int size = 16);
// The picture of a calculate button of action tag (0..5).
QPixmap CalcButtonIcon(Integer tag, int size = 16);

// A picture file loaded for a button of width by height: ".BMP" and ".JPG"
// (any case) only, found as named or in the library folders, else by its
// name alone; stretched to the size unless it has it. A null pixmap when it
// cannot be found or read.
QPixmap LoadButtonPicture(const std::string& fileName, int width, int height);
// The size of a picture file (0 by 0 for another type or a file that does
// not read).
QSize MeasureButtonPicture(const std::string& fileName);

// The glyph of a button from its record: standard icon, kind picture or
// picture file by GlyphInd; a null icon for none.
QIcon ButtonGlyph(const TPlotButton& button);
// As ButtonGlyph; a picture file that cannot be loaded is forgotten
// (GlyphFileName emptied, a plain button).
QIcon AssignGlyph(TPlotButton& button);
