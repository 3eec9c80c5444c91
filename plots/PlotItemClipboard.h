// The byte blocks that carry a plot's texts and graphic objects through the
// clipboard, between plots and between running copies of the program.
//
// Texts block (format 770): int32 T >= 1, int32 O (ignored by readers), then
// T text images of 408 bytes. Items block (format 768): int32 T >= 0, int32
// O >= 1, the same T text images, then O objects: the 115-byte head, the
// 4000-byte point buffer of a polyline, and a picture when the head's
// picture field is non-zero: an enhanced-metafile image (its header gives
// its length), or SVG or PNG bytes as many as the head's picture size.
// All little-endian.
//
// The diagram uses the same numbers in other layouts; its blocks travel
// under other MIME types, so a plot never reads them as its own.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/Types.h"
#include "plots/records/PlotRecords.h"

inline constexpr Integer PlotTextsClipFormat = 770;
inline constexpr Integer PlotItemsClipFormat = 768;
inline constexpr const char* PlotTextsMimeType = "application/x-zov-plot-texts";
inline constexpr const char* PlotItemsMimeType = "application/x-zov-plot-items";
inline constexpr Integer PlotTextClipImageSize = 408;
// A block beyond this is not read at all.
inline constexpr std::size_t PlotClipMaxBlockBytes = 64u << 20;

// What a copy or cut puts on the clipboard; an empty block is a format not
// offered. Texts alone give only Texts, objects alone only Items (T = 0).
struct PlotClipBlocks {
  std::vector<Byte> Texts;
  std::vector<Byte> Items;
};

// The selected texts and objects of the plot, in list order. A copied object
// loses its lock; its picture is copied with it. A picture not held as a
// metafile, SVG or PNG image is left out (and a cut leaves it in the plot).
PlotClipBlocks CopyPlotItems(const MultiplePlotRec& plot);
// The same, and the selected items leave the plot (the rest keep their
// order); nothing is selected afterwards.
PlotClipBlocks CutPlotItems(MultiplePlotRec& plot);

// Pastes the texts of a texts block at the end of the plot's text list, 10
// pixels right of and below their source when samePlot. A faulty block
// pastes nothing: false. Either way nothing is selected afterwards.
Boolean PastePlotTexts(MultiplePlotRec& plot, const std::vector<Byte>& block, Boolean samePlot);
// Pastes the objects of an items block (its texts arrive through the texts
// block): +10 when samePlot; a polyline's points always +5, its rectangle
// following them. Pasted objects belong to plot windowNo. A faulty block
// pastes nothing: false.
Boolean PastePlotObjects(MultiplePlotRec& plot, const std::vector<Byte>& block, Boolean samePlot,
                         SmallInt windowNo);
