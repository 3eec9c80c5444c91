// Plots shown as pictures in the diagram windows: a picture object (PMeta)
// whose DiagPlotWindowNo names a plot of the Plot window. The plot tool makes
// them, the Plot window renders their pictures, and they follow the plots'
// numbers when plots move or go.
#pragma once

#include <functional>
#include <vector>

#include "core/Types.h"
#include "diagram/records/DiagramItems.h"

// The picture of plot plotNo (1-based) as the Plot window renders it; empty
// when none was made.
using PlotPictureRenderer = std::function<std::vector<Byte>(Integer plotNo)>;

// Place and size of a plot picture: the rectangle (width and height at least
// 1, kept within 16 bits), its copy and its aspect ratio (height over width).
void PlacePlotPicture(PlotObjectRec& picture, Integer left, Integer top, Integer width, Integer height);

// A new picture of plot plotNo in window windowNo, appended to the object
// list, its picture from render; keepAspect holds its aspect ratio while it
// is sized.
PlotObjectRec& AddPlotPicture(TDiagramLists& lists, SmallInt windowNo, Integer plotNo, Integer left, Integer top,
                              Integer width, Integer height, Boolean keepAspect, const PlotPictureRenderer& render);

// Renews the picture of every plot picture whose plot exists (1..plotCount),
// each plot rendered once; a picture whose plot is gone, or whose rendering
// gives nothing, keeps the picture it has. The number of pictures renewed.
Integer UpdateDiagPlots(TDiagramLists& lists, Integer plotCount, const PlotPictureRenderer& render);

// After plot n was deleted: its pictures keep their last picture as ordinary
// pictures, and those of later plots take the plots' new numbers.
void ForgetPlotInPictures(TDiagramLists& lists, Integer n);
