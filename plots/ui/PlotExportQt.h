// The current plot as a picture: SVG for metafiles (clipboard, files, the
// diagram's embedded plots) and bitmaps drawn at the export's scale for the
// clipboard and the bitmap, JPEG and TIFF files. The plot's stored
// coordinates are never changed: the scale lives in the painter.
#pragma once

#include <QByteArray>
#include <string>

class QPainter;
class QRect;
struct PlotDrawContext;
namespace view3d {
class Scene3D;
struct View3DControls;
}  // namespace view3d

#include "core/Types.h"
#include "plots/ImageEncoders.h"
#include "plots/PlotExport.h"

struct PlotExportOptions {
  SmallInt PlotCopyRes = 0;
  Boolean CopyPlotInColor = true;
  Byte doBitmapPlotCopy = 2;  // 0 picture, 1 bitmap, 2 (or more) both
  Extended LogicalDpi = 96;
  // The description names the program, document, time and user.
  Boolean Stamped = true;
};
// The active settings and the screen's logical dots per inch.
PlotExportOptions CurrentPlotExportOptions();

// A text not drawn since it changed holds 999 for its right and bottom: each
// such text of the working copy gets the rectangle the window's paint gives
// it; nothing else of the plot changes.
void MeasureUndrawnPlotTexts(const PlotExportOptions& options);

struct PlotExportResult {
  Boolean Done = false;
  std::string Path;  // the file written
  QByteArray Svg;    // the picture of a "DIAGPLOT" request
};

// doBMPorJPG: 0 the clipboard (the picture of the whole plot, the
// bitmap or both by doBitmapPlotCopy; a macro line recorded); 1 BMP file; 2
// JPEG file of quality; 3 SVG: under name with the extension ".svg", or on
// the clipboard for "CLIPBOARD", or returned for "DIAGPLOT"; 4 TIFF file;
// 5 PNG file (every colour, or grey levels without colour).
// File exports never touch the clipboard.
PlotExportResult CopyPlotPicture(Integer doBMPorJPG, const std::string& name, Integer quality,
                                 const PlotExportOptions& options);

// The pieces: the SVG of the current plot (used: where it put the plot,
// the extent widened to all that was drawn), and its export bitmap (false
// with nothing drawn when it cannot be made at that size).
QByteArray RenderPlotSvg(const PlotExportOptions& options, PictureLayout* used = nullptr);
Boolean RenderPlotBitmap(const PlotExportOptions& options, RgbImage& image);

// A 3-D plot of the working copy as a picture in target: the scene with the
// view the working copy stores, the viewer's picture stretched to target
// (the legend with it when it is shown), then the plot's objects and texts
// at the same scale. False, nothing drawn, for a plot that is not 3-D.
Boolean Paint3DPlotPicture(QPainter& painter, Boolean raster, const QRect& target, const PlotDrawContext& context);
// The same from a scene and controls as they stand (the window's own view):
// the scene's first curve decides; the working copy gives texts and objects.
Boolean Paint3DPlotPicture(QPainter& painter, Boolean raster, const QRect& target, const PlotDrawContext& context,
                           const view3d::Scene3D& scene, const view3d::View3DControls& controls);
// The viewer's width and height the working copy stores for its 3-D plot.
void Stored3DViewerSize(Integer& width, Integer& height);
