// A diagram window on paper and in picture files. Nothing of the window is
// moved to do it: the painter maps every position through its context, so
// a failure on any path leaves items, scrolls and the print state as they
// were.
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "core/DrawScale.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ScopedValue.h"
#include "core/Settings.h"
#include "diagram/DiagramGeometry.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/ui/DiagramPainter.h"
#include "plots/ImageEncoders.h"
#include "plots/PlotExport.h"
#include "reports/records/PrintEngine.h"
#include "uikit/PrintEngine.h"

namespace {

// QRect's right() and bottom() name the last pixel inside, so the TRect is inclusive too: a QRect
// at 10,20 of 100 by 50 becomes Left 10, Top 20, Right 109, Bottom 69.
TRect ToTRect(const QRect& r) { return TRect{r.left(), r.top(), r.right(), r.bottom()}; }

// Child windows count from 1, so window n sits at index n - 1. A number out of range or an empty
// slot gives a default SmallPoint instead of failing.
SmallPoint OffsetOf(const TDiagramLists& lists, Integer windowNo) {
  if (windowNo == 0) return lists.Main.Window.DiagramOffset;
  if (windowNo >= 1 && windowNo <= static_cast<Integer>(lists.HotAreaList.size()) &&
      lists.HotAreaList[static_cast<std::size_t>(windowNo - 1)])
    return lists.HotAreaList[static_cast<std::size_t>(windowNo - 1)]->Window.DiagramOffset;
  return {};
}

// The extent measured on the screen's grid.
QRect ScreenExtent(const TDiagramLists& lists, const DiagramPaintContext& ctx) {
  // Works on a copy so the caller's context stays as it is. Run mode and window number are kept,
  // while scale, origins and target flags are neutralised, so paper and picture files measure the
  // same extent.
  DiagramPaintContext measure = ctx;
  measure.Scale = 1;
  measure.Printing = measure.Preview = measure.ToClip = measure.DoJPG = false;
  measure.DiagramOrigin = measure.DeviceOrigin = QPointF(0, 0);
  return DiagramExtent(lists, measure);
}

RgbImage ToRgb(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  RgbImage out;
  out.Width = rgb.width();
  out.Height = rgb.height();
  out.Pixels.resize(static_cast<std::size_t>(out.Width) * out.Height * 3);
  // Copied row by row because QImage pads each scan line to a multiple of four bytes while Pixels
  // is packed: a row 5 pixels wide holds 15 bytes here but takes 16 in the QImage.
  for (int y = 0; y < out.Height; ++y)
    std::memcpy(out.Pixels.data() + static_cast<std::size_t>(y) * out.Width * 3, rgb.constScanLine(y),
                static_cast<std::size_t>(out.Width) * 3);
  return out;
}

}  // namespace

DiagramPrintResult PrintDiagram(const TDiagramLists& lists, const DiagramPaintContext& base,
                                Boolean justPrintingDiagram, QPainter* page) {
  DiagramPrintResult result;
  if (!page) {
    // With no print target, or one of another kind, the cast yields null and the check below
    // reports that no job is open.
    auto* target = dynamic_cast<TQtPrintTarget*>(PrintTarget());
    page = target ? target->Painter() : nullptr;
  }
  if (!page || !page->isActive()) {
    result.Message = "The diagram cannot be printed: no print job is open.";
    return result;
  }
  const QRect extent = ScreenExtent(lists, base);
  if (extent.isEmpty()) {
    // An empty diagram counts as printed: no line is advanced, and Scale stays 0 in the result.
    result.Done = true;
    return result;
  }
  const SmallPoint offset = OffsetOf(lists, base.WindowNo);
  const QRect picture = BackgroundPictureRect(lists, base.WindowNo);

  // Must come before pg is filled, since CurrentLine is copied below and the fit has to start from
  // the position after this advance.
  AdvancePrintLines(1);
  TPrintPage pg;
  // A DPI or line height that is not positive is replaced, so the fit is never computed from zero
  // or negative values.
  pg.Dpi = PrintDPI > 0 ? PrintDPI : 96;
  pg.PageWidth = PageWidth;
  pg.PageHeight = PageHeight;
  pg.MarginLeft = PrintLeftMargin;
  pg.MarginRight = PrintRightMargin;
  pg.LineHeight = PrintLineHeight > 0 ? PrintLineHeight : 1;
  pg.CurrentLine = CurrentLine;
  pg.LinesPerPage = LinesPerPage;
  const TRect minMax = ToTRect(extent);
  const TPrintFit fit = ComputePrintFit(pg, minMax, offset, picture.width(), picture.height());

  DiagramPaintContext ctx = base;
  ctx.Scale = static_cast<Double>(fit.S);
  // Exactly one of Printing and Preview is set, whatever the caller's context said.
  ctx.Printing = !PreviewMode;
  ctx.Preview = PreviewMode;
  ctx.ToClip = ctx.DoJPG = false;
  ctx.SelectionMarks = false;
  ctx.ControlsAsPictures = true;
  ctx.RasterTarget = false;
  ctx.InColor = ActiveFormatInfo.PrintColor;
  ctx.ShowHotAreas = false;
  // ToDevice subtracts the origin before it scales, so the already scaled top is divided back into
  // diagram units. With Scaled.Top 600 and a scale of 3 the origin is 200, and a point at y 210
  // lands 30 device pixels below fit.T. Horizontally the scroll offset is the origin, so x equal
  // to offset.X lands on fit.L.
  ctx.DiagramOrigin = QPointF(offset.X, static_cast<qreal>(fit.Scaled.Top) / ctx.Scale);
  ctx.DeviceOrigin = QPointF(fit.L, fit.T);
  {
    // The screen paints nothing while the page is drawn; both come back
    // as they were however the drawing ends.
    ScopedValue<Boolean> printing(IsPrinting, true);
    ScopedValue<Extended> scale(DrawScale, fit.S);
    // The painter belongs to the page and outlives this call, so its pen, clip and transform are
    // put back for whatever is printed next.
    page->save();
    PaintDiagram(*page, lists, ctx);
    page->restore();
  }
  // Uses the same pg as the fit, taken before drawing. Advancing lines takes precedence over a new
  // page; when neither is asked for, the print position stays where it is.
  const TPrintAdvance advance = PrintAdvanceAfter(pg, fit, minMax, justPrintingDiagram);
  if (advance.Lines > 0) AdvancePrintLines(advance.Lines);
  else if (advance.NewPage) NewPrintPage();
  result.Done = true;
  result.Scale = static_cast<Double>(fit.S);
  result.Fit = static_cast<Double>(fit.Fit);
  result.Left = fit.L;
  result.Top = fit.T;
  return result;
}

DiagramPictureResult MakeJPG(const std::string& fileName, Integer quality, const TDiagramLists& lists,
                             const DiagramPaintContext& base, Boolean inColor, Boolean animating) {
  DiagramPictureResult result;
  if (fileName.empty() || fileName.size() > 255) {
    result.Message = "The picture file name is empty or longer than 255 characters.";
    ShowAlert(result.Message, 0, true);
    return result;
  }
  const QRect extent = ScreenExtent(lists, base);
  if (extent.isEmpty()) {
    result.Message = "The diagram holds nothing to save as a picture.";
    ShowAlert(result.Message, 0, true);
    return result;
  }
  const TRect minMax = ToTRect(extent);
  Extended s = JPGScale(animating);
  QImage image;
  // At most two passes: if the size is out of range or the image cannot be allocated (QImage is
  // then null), the picture is tried once more at screen size. Starting at scale 1 there is no
  // second try.
  for (;;) {
    const TPoint size = JPGBitmapSize(minMax, s);
    if (size.X > 0 && size.Y > 0 && size.X <= MaxPictureSide && size.Y <= MaxPictureSide)
      image = QImage(size.X, size.Y, QImage::Format_RGB888);
    if (!image.isNull() || s == 1) break;
    s = 1;
  }
  if (image.isNull()) {
    result.Message = GetMessageText(NotEnoughBitmapMemoryMessage);
    ShowAlert(result.Message, 4, true);
    return result;
  }
  // A new QImage holds uninitialised memory, so areas no item covers would otherwise show garbage.
  image.fill(Qt::white);
  DiagramPaintContext ctx = base;
  ctx.Scale = static_cast<Double>(s);
  ctx.DoJPG = true;
  ctx.Printing = ctx.Preview = ctx.ToClip = false;
  ctx.SelectionMarks = false;
  ctx.ControlsAsPictures = true;
  ctx.RasterTarget = true;
  ctx.ShowHotAreas = false;
  // The extent's corner becomes pixel 0,0: with Left 40 and a scale of 3, a point at x 50 is drawn
  // at pixel 30.
  ctx.DiagramOrigin = QPointF(minMax.Left, minMax.Top);
  ctx.DeviceOrigin = QPointF(0, 0);
  {
    ScopedValue<Extended> scale(DrawScale, s);
    // Declared inside the block so that the painter has ended before the image is read by ToRgb.
    QPainter painter(&image);
    PaintDiagram(painter, lists, ctx);
  }
  result.Width = image.width();
  result.Height = image.height();
  const RgbImage rgb = ToRgb(image);
  // A bitmap keeps every colour; a JPEG is grey unless pictures are copied
  // in colour. A failure has been shown by the writer.
  const Boolean bmp = IsBitmapFileName(fileName);
  // Quality is forced into range, so 0 becomes 1 and 250 becomes 100. Width and Height are already
  // filled in when writing fails, so success is told by Done alone.
  if (!WriteBitmapFile(bmp ? BitmapFileKind::Bmp : BitmapFileKind::Jpeg, fileName, rgb, bmp || inColor,
                       std::clamp<Integer>(quality, 1, 100), true)) {
    result.Message = "The picture file " + fileName + " could not be written.";
    return result;
  }
  result.Done = true;
  return result;
}
