// Names of saved plot pictures: the name a Save proposes from the plot's
// tab and the picture kind a chosen name's extension asks for.
#pragma once

#include <string>

#include "core/Types.h"

// The extension of a file name (from its last dot, dot included), lower
// case; empty when the name has none. Only a real extension counts: one to
// four letters or digits after the last dot of the last path element.
std::string PlotFileExtension(const std::string& name);

// The tab text made a file name: every ":" a blank, no "/" or double quote,
// 255 characters at most, and without a picture extension it ended in.
std::string ProposedPlotSaveName(const std::string& tabText);

// The picture export's kind for a chosen file name: 1 bitmap, 2 JPEG
// (quality 90), 4 TIFF, 5 PNG, and 3 (a vector picture) for any other
// extension.
// A Windows metafile name (.emf, .wmf): no such picture is written here.
bool IsMetafileName(const std::string& fileName);
// Why no plot picture is written under fileName, for "<file> was not saved:
// <reason>."; empty when its extension is that of a picture kind written
// (.bmp, .jpg, .jpeg, .tif, .tiff, .png, .svg in any letter case). A picture
// is written under the name given or not at all.
std::string UnwrittenPictureText(const std::string& fileName);

struct PlotSaveKind {
  Integer doBMPorJPG = 3;
  Integer Quality = 0;
};
PlotSaveKind PlotSaveKindOf(const std::string& fileName);
