// The one scale factor of everything the diagram and its objects draw: 1 on
// screen (every ordinary paint puts it back), the printer's dots per inch /
// 96 times the page fit while printing, 3 (1 while animating) into a picture.
#pragma once

#include "core/Types.h"

extern Extended DrawScale;

// round(DrawScale) with halves to even, at least 1: pen widths, dash lengths.
Integer DrawScaleRounded();
// round(v * DrawScale) with halves to even, held inside the Integer range.
Integer Scaled(Extended v);
