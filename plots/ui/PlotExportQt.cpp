/*
 * Turns the plot in PlotWork into SVG or pixels and delivers it to the clipboard, a file or the
 * caller. CopyPlotPicture picks the form; RenderPlotSvg and RenderPlotBitmap compute a layout of
 * size, scale and offset and then paint, through Paint3DPlotPicture when the first curve is a 3-D
 * plot and through the normal plot drawing otherwise. Drawing moves coordinates in the shared
 * PlotWork, so it runs while a SavedPlotCoordinates is held. Undrawn texts must be measured before
 * a layout is computed, which is why both renderers begin with UndrawnTextsMeasured.
 */
#include "plots/ui/PlotExportQt.h"

#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "core/SystemFiles.h"
#include "diagram/records/PlotObjects.h"
#include "documents/ModelDocument.h"
#include "plots/PlotPrinting.h"
#include "plots/drawing/PlotObjects.h"
#include "plots/drawing/PlotPass.h"
#include "plots/drawing/PlotTexts.h"
#include "uikit/QtPlotCanvas.h"
#include "plots/view3d/View3DState.h"
#include "plots/ui/TPlotForm.h"
#include "shell/ShellState.h"
#include "uikit/QtConversions.h"

namespace {

// Beyond this the bitmap is refused as too large for memory.
constexpr qint64 MaxBitmapBytes = qint64(1) << 30;

PlotDrawContext ExportContext(const PlotExportOptions& options, Boolean bitmap) {
  PlotDrawContext context;
  context.CopyingPicture = true;
  context.DrawingBitmap = bitmap;
  context.CopyPlotInColor = options.CopyPlotInColor;
  return context;
}

// Draws the plot onto painter laid out as layout says.
void DrawLaidOut(QPainter& painter, Boolean raster, const PictureLayout& layout, const PlotDrawContext& context) {
  const SavedPlotCoordinates saved(PlotWork);
  const double s = static_cast<double>(layout.Scale);
  // Translating before scaling keeps the offset in picture pixels: with scale 2 and offset -40,
  // plot x 50 lands at 60.
  painter.translate(static_cast<double>(layout.OffsetX), static_cast<double>(layout.OffsetY));
  painter.scale(s, s);
  // The window's background colour stays in the window: pictures are white.
  DrawPlotWorkingCopy(painter, raster, QRect(), context);
}

std::string TabCaption() {
  if (TPlotForm* form = PlotForm()) {
    const std::vector<std::string> captions = form->TabCaptions();
    // CurrentPlotNo counts from 1 and may not match a tab, for example when it is 0; the name is
    // then made from the number, with 1 as the lowest.
    if (CurrentPlotNo >= 1 && CurrentPlotNo <= static_cast<Integer>(captions.size()))
      return captions[static_cast<std::size_t>(CurrentPlotNo - 1)];
  }
  return "Plot " + std::to_string(std::max<Integer>(1, CurrentPlotNo));
}

Boolean Is3D() {
  // The first curve decides for the whole plot; a plot without curves is not 3-D.
  const PlotInfoRec* first = PlotWork.PlotWInfo.FirstPlotInfo;
  return first && first->PlotType == Plot3D;
}

// The reduced bitmap as the clipboard takes it.
QImage ClipboardImage(const RgbImage& rgb, Boolean inColor) {
  const IndexedImage reduced = inColor ? ReduceToVga16(rgb) : ReduceToMono(rgb);
  QImage image(reduced.Width, reduced.Height, QImage::Format_Indexed8);
  if (image.isNull()) return image;
  QList<QRgb> table;
  // The palette holds plain colours, so full opacity is added; otherwise the entries would count
  // as transparent.
  for (std::uint32_t c : reduced.Palette) table.append(0xFF000000u | c);
  image.setColorTable(table);
  // Copied row by row because QImage pads its rows to a multiple of four bytes while the reduced
  // rows are packed: at width 5 a row takes 8 bytes in the image and 5 in Index.
  for (int y = 0; y < reduced.Height; ++y)
    std::memcpy(image.scanLine(y), reduced.Index.data() + static_cast<std::size_t>(y) * reduced.Width,
                static_cast<std::size_t>(reduced.Width));
  return image;
}

// What a drawing of the plot on the screen's grid covers, searched within a
// margin about the extent.
QRect DrawnBounds(const PictureBox& extent, const PlotExportOptions& options) {
  constexpr int Margin = 200;
  constexpr double MaxPixels = 16e6;
  const QRect area(QPoint(extent.Left - Margin, extent.Top - Margin), QPoint(extent.Right + Margin, extent.Bottom + Margin));
  // Items far apart (a damaged document) are searched on a coarser grid.
  const double f = std::min(1.0, std::sqrt(MaxPixels / (double(area.width()) * area.height())));
  // The factor applies to both sides, hence the square root: an area of 8000 x 8000 is 64 million
  // pixels, so f is 0.5 and the image 4000 x 4000. A very thin area still gets at least one pixel
  // each way.
  QImage image(std::max(1, int(area.width() * f)), std::max(1, int(area.height() * f)),
               QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  // The search below takes every pixel that is not fully transparent as drawn, so the image must
  // start out transparent.
  image.fill(Qt::transparent);
  {
    const SavedPlotCoordinates saved(PlotWork);
    // The painter lives in its own block so that it has finished before the pixels are read.
    QPainter painter(&image);
    painter.scale(f, f);
    painter.translate(-area.left(), -area.top());
    // No background: the picture is transparent beside the plot.
    DrawPlotWorkingCopy(painter, false, QRect(), ExportContext(options, false));
  }
  // The limits start inside out, so the first drawn pixel sets all four; right still being -1
  // means that nothing was drawn.
  int left = image.width(), right = -1, top = image.height(), bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(row[x]) != 0) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  }
  if (right < 0) return {};
  // Dividing by f returns to plot units, and area's corner is added back. With f at 0.5, pixels 10
  // to 19 become 20 to 40. Going one pixel past the last one keeps the rounding from cutting the
  // edge.
  return QRect(QPoint(int(left / f), int(top / f)), QPoint(int((right + 1) / f), int((bottom + 1) / f)))
      .translated(area.topLeft());
}

// A text not drawn since it changed holds 999 for its right and bottom, which
// a picture's extent would take for a corner far below and right of the plot:
// such texts are measured for as long as the holder lives; the plot is then
// given back as it was.
class UndrawnTextsMeasured {
 public:
  // saved_ is initialised before the body runs, so it holds the state from before the measuring,
  // and its destruction ends the measured state. A layout that relies on the measured texts must
  // be computed while the holder exists.
  explicit UndrawnTextsMeasured(const PlotExportOptions& options) : saved_(PlotWork) {
    MeasureUndrawnPlotTexts(options);
  }

 private:
  const SavedPlotCoordinates saved_;
};

// The 3-D picture's layout: the viewer's size times the scale.
PictureLayout Picture3DLayout(Extended scale) {
  Integer w = 0, h = 0;
  Stored3DViewerSize(w, h);
  PictureLayout l;
  l.Scale = scale;
  // A viewer of 401 x 300 at scale 1.5 gives 601.5 x 450, rounded to 602 x 450.
  l.Width = static_cast<Integer>(std::lround(static_cast<double>(w * scale)));
  l.Height = static_cast<Integer>(std::lround(static_cast<double>(h * scale)));
  return l;
}

}  // namespace

void Stored3DViewerSize(Integer& width, Integer& height) {
  // The size comes from the view stored with the plot, not from an open viewer.
  const view3d::Stored3DView stored = view3d::Read3DView(PlotWork);
  width = stored.Controls.ViewerWidth;
  height = stored.Controls.ViewerHeight;
}

Boolean Paint3DPlotPicture(QPainter& painter, Boolean raster, const QRect& target, const PlotDrawContext& context) {
  const PlotInfoRec* first = PlotWork.PlotWInfo.FirstPlotInfo;
  if (!first || first->PlotType != Plot3D) return false;
  // The scene reads its own copy of the curves.
  std::vector<PlotInfoRec> curves;
  for (const PlotInfoRec* c = first; c; c = c->next) curves.push_back(*c);
  view3d::Scene3D scene;
  // The scene is given the address of curves, so curves is declared first and outlives it.
  scene.Load(&curves);
  view3d::View3DControls controls;
  // The stored view fills both the controls and the scene, which by then has its curves.
  view3d::Restore3DView(PlotWork, controls, scene);
  return Paint3DPlotPicture(painter, raster, target, context, scene, controls);
}

Boolean Paint3DPlotPicture(QPainter& painter, Boolean raster, const QRect& target, const PlotDrawContext& context,
                           const view3d::Scene3D& scene, const view3d::View3DControls& controls) {
  PlotWorkingCopy& w = PlotWork;
  const PlotInfoRec* first = scene.FirstCurve();
  if (!first || first->PlotType != Plot3D || target.width() <= 0 || target.height() <= 0) return false;
  // At least 1, because the scale factors divide by these.
  const Integer vw = std::max<Integer>(controls.ViewerWidth, 1), vh = std::max<Integer>(controls.ViewerHeight, 1);
  // The two directions are scaled separately: a 400 x 300 viewer in an 800 x 300 target gives kx 2
  // and ky 1.
  const double kx = static_cast<double>(target.width()) / vw, ky = static_cast<double>(target.height()) / vh;
  painter.save();
  // Set before the transformation, so target is still in the caller's coordinates; intersecting
  // keeps a clip the caller already has.
  painter.setClipRect(target, Qt::IntersectClip);
  painter.translate(target.left(), target.top());
  painter.scale(kx, ky);
  painter.fillRect(QRect(0, 0, vw, vh), Qt::white);
  {
    // The viewer's picture, stretched as a whole; the legend belongs to it.
    TQtPlotCanvas canvas(painter, raster);
    view3d::RenderScene(scene, canvas, vw, vh);
    if (controls.Legend) view3d::DrawSceneLegend(scene, canvas, 1);
  }
  // Back to the caller's coordinates: the items below are mapped to the target by PlotItemsMapped
  // and would be scaled twice under the viewer's transformation.
  painter.restore();
  // Without a plot record there are no texts or objects to add, but the scene is painted, so this
  // counts as success.
  if (!w.Lists) return true;
  // Has to stay alive until the objects and texts are drawn. Their scale is the horizontal factor
  // kx.
  const PlotItemsMapped mapped(w, controls.ViewerLeft, controls.ViewerTop, static_cast<Extended>(kx), target.left(),
                               target.top());
  painter.save();
  painter.setClipRect(target, Qt::IntersectClip);
  TQtPlotCanvas canvas(painter, raster);
  PlotDrawContext itemContext = context;
  itemContext.DeviceScale = static_cast<Extended>(kx);
  PlotPass pass(canvas, itemContext);
  pass.WInfo = &w.PlotWInfo;
  pass.Plot = w.Lists;
  // The pass takes the target as its plot area; y grows downwards, so VMax is the top and V0 the
  // bottom.
  pass.H0 = target.left(), pass.VMax = target.top();
  pass.HMax = target.left() + target.width(), pass.V0 = target.top() + target.height();
  // Objects go first so that texts lie over them.
  DrawPlotObjects(pass, *w.Lists, {pass.H0, pass.VMax, pass.HMax, pass.V0});
  DrawPlotTexts(pass, *w.Lists);
  painter.restore();
  return true;
}

void MeasureUndrawnPlotTexts(const PlotExportOptions& options) {
  // A 3-D plot is skipped: its picture takes its size from the viewer, not from the extent of the
  // texts.
  if (!PlotWork.Lists || Is3D()) return;
  std::vector<std::pair<PlotTextRec*, SmallRect>> undrawn;
  for (const auto& t : PlotWork.Lists->PlotTextList)
    if (t && (t->theRect.Right == 999 || t->theRect.Bottom == 999)) undrawn.emplace_back(t.get(), SmallRect{});
  // Nothing is drawn when no text holds 999, so a nested call inside a measured state costs just
  // this scan.
  if (undrawn.empty()) return;
  {
    // Measured as the window's paint measures them, on an image at the
    // screen's scale; whatever else the pass moves goes back.
    const SavedPlotCoordinates drawing(PlotWork);
    // One pixel is enough, since the drawing serves to set the text rectangles and the image is
    // thrown away.
    QImage image(1, 1, QImage::Format_RGB32);
    QPainter painter(&image);
    DrawPlotWorkingCopy(painter, false, QRect(), ExportContext(options, false));
    // Copied inside the block, because the texts' rectangles go back to their old values when
    // drawing is destroyed at its end.
    for (auto& [text, rect] : undrawn) rect = text->theRect;
  }
  // Written after that restoration, so the measured rectangles are the one thing that remains of
  // the drawing.
  for (const auto& [text, rect] : undrawn) text->theRect = rect;
}

PlotExportOptions CurrentPlotExportOptions() {
  PlotExportOptions o;
  o.PlotCopyRes = ActiveFormatInfo.PlotCopyRes;
  o.CopyPlotInColor = ActiveFormatInfo.CopyPlotInColor;
  o.doBitmapPlotCopy = ActiveFormatInfo.doBitmapPlotCopy;
  // Without a usable screen LogicalDpi keeps its default.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    if (screen->logicalDotsPerInchX() > 0) o.LogicalDpi = screen->logicalDotsPerInchX();
  return o;
}

QByteArray RenderPlotSvg(const PlotExportOptions& options, PictureLayout* used) {
  const UndrawnTextsMeasured measured(options);
  const Extended scale = ExportDeviceScale(options.PlotCopyRes, false, options.LogicalDpi);
  PictureLayout layout;
  if (Is3D()) {
    // The 3-D view's picture: the viewer's size, nothing around it.
    layout = Picture3DLayout(scale);
  } else {
    layout = PlotVectorLayout(PlotWork, scale);
    const double s = static_cast<double>(layout.Scale);
    // Drawn once on the screen's grid to learn what it covers: axis labels
    // may reach beyond the extent's margins.
    const PictureBox extent = PlotPictureExtent(PlotWork);
    // The extent's right and bottom lie just outside it while QRect includes its corner points,
    // hence the - 1: an extent from 10 to 110 becomes 10 to 109, 100 wide.
    const QRect bounds = QRect(QPoint(extent.Left, extent.Top), QPoint(extent.Right - 1, extent.Bottom - 1))
                             .united(DrawnBounds(extent, options));
    // Moves the leftmost drawn point to 0: with bounds starting at -15 and scale 2 the offset is
    // 30, and -15 * 2 + 30 is 0. The size is rounded up so that a partly covered last pixel is not
    // cut off.
    layout.OffsetX = -bounds.left() * s;
    layout.OffsetY = -bounds.top() * s;
    layout.Width = static_cast<Integer>(std::ceil(bounds.width() * s));
    layout.Height = static_cast<Integer>(std::ceil(bounds.height() * s));
  }
  const double s = static_cast<double>(layout.Scale);
  if (used) *used = layout;

  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(layout.Width, layout.Height));
  // The view box equals the size in pixels, so one drawing unit is one pixel of the layout.
  svg.setViewBox(QRect(0, 0, layout.Width, layout.Height));
  // The picture keeps the plot's size on paper at any scale.
  svg.setResolution(std::max(1, static_cast<int>(options.LogicalDpi * layout.Scale + 0.5L)));
  svg.setTitle("ZOV " + QStringFromCp1252(TabCaption()));
  // The stamp contains the current time, so the same plot gives different bytes on each call; a
  // caller that compares pictures must leave Stamped off.
  if (options.Stamped) {
    const QString time = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    svg.setDescription(QStringFromCp1252(PictureComment(static_cast<std::string>(ProgramVersion), DocumentFileName,
                                                        time.toStdString(), GetNetworkUserName())));
  }
  {
    // Drawn again rather than played back: a recording is scaled to the
    // generator's resolution.
    const SavedPlotCoordinates saved(PlotWork);
    // The generator completes the SVG when the painter ends, so this block must close before bytes
    // is returned.
    QPainter painter(&svg);
    if (Is3D()) {
      Paint3DPlotPicture(painter, false, QRect(0, 0, layout.Width, layout.Height), ExportContext(options, false));
    } else {
      painter.translate(static_cast<double>(layout.OffsetX), static_cast<double>(layout.OffsetY));
      painter.scale(s, s);
      DrawPlotWorkingCopy(painter, false, QRect(), ExportContext(options, false));
    }
  }
  return bytes;
}

Boolean RenderPlotBitmap(const PlotExportOptions& options, RgbImage& rgb) {
  const UndrawnTextsMeasured measured(options);
  // A 3-D plot gives the view's picture at the viewer's size.
  const PictureLayout layout =
      Is3D() ? Picture3DLayout(1)
             : PlotBitmapLayout(PlotWork, ExportDeviceScale(options.PlotCopyRes, true, options.LogicalDpi));
  // Emptied first, so a refusal leaves no pixels of an earlier picture.
  rgb = {};
  // The byte count is taken in 64 bits because a product of two sides times 4 can exceed 32: 20000
  // x 20000 needs 1.6 billion bytes, above the limit of 1,073,741,824.
  if (layout.Width <= 0 || layout.Height <= 0 || layout.Width > MaxPictureSide || layout.Height > MaxPictureSide ||
      qint64(layout.Width) * layout.Height * 4 > MaxBitmapBytes)
    return false;
  QImage image(layout.Width, layout.Height, QImage::Format_RGB32);
  if (image.isNull()) return false;
  image.fill(Qt::white);
  {
    // Ends with its block, before the pixels are read below.
    QPainter painter(&image);
    if (Is3D())
      Paint3DPlotPicture(painter, true, QRect(0, 0, layout.Width, layout.Height), ExportContext(options, true));
    else
      DrawLaidOut(painter, true, layout, ExportContext(options, true));
  }
  rgb.Width = layout.Width;
  rgb.Height = layout.Height;
  // Three bytes per pixel in the order red, green, blue, with no padding between rows: 10 x 5
  // pixels take 150 bytes. Code that wraps these pixels in a QImage must therefore pass Width * 3
  // as the row length.
  rgb.Pixels.resize(static_cast<std::size_t>(layout.Width) * layout.Height * 3);
  std::uint8_t* out = rgb.Pixels.data();
  for (int y = 0; y < layout.Height; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < layout.Width; ++x) {
      *out++ = static_cast<std::uint8_t>(qRed(row[x]));
      *out++ = static_cast<std::uint8_t>(qGreen(row[x]));
      *out++ = static_cast<std::uint8_t>(qBlue(row[x]));
    }
  }
  return true;
}

// The number selects the output: 0 the clipboard, 3 an SVG for a diagram, the clipboard or a file,
// 1, 2 and 4 the files of WriteBitmapFile, 5 a PNG file. Done becomes true just when the output
// was delivered; any other number, or a plot without curves, returns an untouched result.
PlotExportResult CopyPlotPicture(Integer doBMPorJPG, const std::string& name, Integer quality,
                                 const PlotExportOptions& options) {
  PlotExportResult result;
  if (!PlotWork.Lists || !PlotWork.PlotWInfo.FirstPlotInfo) return result;
  switch (doBMPorJPG) {
    case 0: {
      // Mode 0 copies the SVG picture, 1 the bitmap and 2 both; larger settings count as 2. A 3-D
      // plot goes as a bitmap whatever the setting.
      const Byte mode = Is3D() ? 1 : std::min<Byte>(options.doBitmapPlotCopy, 2);
      auto mime = std::make_unique<QMimeData>();
      if (mode != 1) mime->setData("image/svg+xml", RenderPlotSvg(options));
      if (mode != 0) {
        RgbImage rgb;
        // An empty image stands for failure. The 3-D case needs copy() because this QImage
        // constructor borrows rgb's pixels, which are gone when the block ends while the clipboard
        // still holds the image.
        const QImage image = !RenderPlotBitmap(options, rgb) ? QImage()
                             : Is3D() && options.CopyPlotInColor
                                 // The view's picture keeps its colours.
                                 ? QImage(rgb.Pixels.data(), rgb.Width, rgb.Height, rgb.Width * 3,
                                          QImage::Format_RGB888)
                                       .copy()
                                 : ClipboardImage(rgb, options.CopyPlotInColor);
        if (image.isNull()) {
          ShowAlert(GetMessageText(NotEnoughBitmapMemoryMessage), 4, true);
          // Without a bitmap the picture alone goes on the clipboard.
          if (mode == 1) mime->setData("image/svg+xml", RenderPlotSvg(options));
        } else {
          mime->setImageData(image);
        }
      }
      // The clipboard takes ownership of the data, hence release().
      QGuiApplication::clipboard()->setMimeData(mime.release());
      RecordMacroLine("Copy PlotWindow " + std::to_string(PlotWork.PlotWindowNo));
      // Also true after the bitmap alert, because the SVG picture is on the clipboard by then.
      result.Done = true;
      return result;
    }
    case 3: {
      PlotExportOptions o = options;
      // A picture kept in a diagram changes only when its plot does.
      if (name == "DIAGPLOT") o.Stamped = false;
      const QByteArray svg = RenderPlotSvg(o);
      // Two names are reserved: DIAGPLOT returns the bytes in result.Svg and CLIPBOARD copies
      // them; any other name is a file path.
      if (name == "DIAGPLOT") {
        result.Svg = svg;
      } else if (name == "CLIPBOARD") {
        auto mime = std::make_unique<QMimeData>();
        mime->setData("image/svg+xml", svg);
        QGuiApplication::clipboard()->setMimeData(mime.release());
      } else {
        result.Path = name;
        // A failed write returns a fresh result, so the path already entered does not come back
        // with it.
        if (!WriteExportFile(result.Path, std::vector<std::uint8_t>(svg.begin(), svg.end()))) return {};
      }
      result.Done = true;
      return result;
    }
    case 1:
    case 2:
    case 4: {
      // Held for the size a refusal reports, too.
      const UndrawnTextsMeasured measured(options);
      RgbImage rgb;
      if (!RenderPlotBitmap(options, rgb)) {
        const PictureLayout layout =
            PlotBitmapLayout(PlotWork, ExportDeviceScale(options.PlotCopyRes, true, options.LogicalDpi));
        std::vector<std::uint8_t> none;
        // The encoder gets the size without pixels, so that a JPEG refused for its size is
        // explained in the encoder's own words; the other cases get the memory message.
        const JpegOutcome tooLarge = EncodeJpeg(RgbImage{layout.Width, layout.Height, {}}, false, quality, none);
        if (doBMPorJPG == 2 && tooLarge.Result == JpegResult::TooLarge)
          ShowAlert(JpegFailureText(tooLarge), 4, true);
        else
          ShowAlert(GetMessageText(NotEnoughBitmapMemoryMessage), 4, true);
        return result;
      }
      // The numbers 1, 2 and 4 are used directly as BitmapFileKind values, so the two must stay in
      // step.
      const BitmapFileKind kind = static_cast<BitmapFileKind>(doBMPorJPG);
      if (!WriteBitmapFile(kind, name, rgb, options.CopyPlotInColor, quality, Is3D())) return result;
      result.Path = name;
      result.Done = true;
      return result;
    }
    case 5: {
      const UndrawnTextsMeasured measured(options);
      RgbImage rgb;
      if (!RenderPlotBitmap(options, rgb)) {
        ShowAlert(GetMessageText(NotEnoughBitmapMemoryMessage), 4, true);
        return result;
      }
      // Every colour the plot uses is kept; without colour, grey levels.
      QImage image = QImage(rgb.Pixels.data(), rgb.Width, rgb.Height, rgb.Width * 3, QImage::Format_RGB888).copy();
      if (!options.CopyPlotInColor) image = image.convertToFormat(QImage::Format_Grayscale8);
      QByteArray png;
      // Encoded in memory first, so a failed encoding does not touch the file.
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      if (!image.save(&buffer, "PNG")) {
        ShowAlert(GetMessageText(NotEnoughBitmapMemoryMessage), 4, true);
        return result;
      }
      if (!WriteExportFile(name, std::vector<std::uint8_t>(png.begin(), png.end()))) return result;
      result.Path = name;
      result.Done = true;
      return result;
    }
    default:
      return result;
  }
}
