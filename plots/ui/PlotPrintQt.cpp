/*
 * Prints the plot held in the shared working copy PlotWork below the current print line of a
 * running job. Both the 3-D and the other plots go the same way: a layout is computed first, its
 * lines are claimed with AdvancePrintLines, the starting row is worked out from CurrentLine, the
 * description is printed, and the plot is drawn from the row that leaves. A 3-D plot is painted as
 * a picture into a placed rectangle, while other plots are drawn with the working copy mapped to
 * the page for just that time.
 */
#include "plots/ui/PlotPrintQt.h"

#include <QGuiApplication>
#include <QScreen>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/Messages.h"
#include "core/Settings.h"
#include "documents/ModelDocument.h"
#include "plots/PlotPrinting.h"
#include "plots/drawing/PlotPass.h"
#include "plots/ui/PlotExportQt.h"
#include "plots/ui/TPlotForm.h"
#include "reports/records/PrintEngine.h"
#include "uikit/PrintEngine.h"
#include "shell/ShellState.h"
#include "uikit/QtConversions.h"

namespace {

// The screen size the items that widen the printed box must lie within.
void ScreenSize(Integer& width, Integer& height) {
  // These values stand when there is no primary screen; a real screen gives at least 1 each way,
  // so neither size is ever zero.
  width = 1600, height = 1200;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    width = std::max(screen->size().width(), 1);
    height = std::max(screen->size().height(), 1);
  }
}

// Prints the plot's description from row y when the plot asks for it; y
// becomes the row the plot starts at.
void PrintDescription(TQtPrintTarget& target, const PlotPrintPage& page, Integer& y) {
  PrintFontSpec font;
  font.Face = "Times New Roman";
  // Ten points in printer dots: at 600 dots per inch 10 * 600 / 72 is 83.3, rounded to 83.
  font.Height = std::max<Integer>(1, static_cast<Integer>(std::lround(10.0 * PrintDPI / 72)));
  const std::string description = PlotWork.PlotWInfo.Description.str();
  if (PlotWork.PlotWInfo.PrintDescription && !description.empty()) {
    // Widths are measured in the very font the lines are then drawn in, so the breaks match what
    // is printed.
    const auto lines = BreakPlotDescription(
        description, page, [&](const std::string& text) { return target.TextWidth(font, text); }, y);
    for (const DescriptionLine& line : lines) target.DrawText(page.Margin, line.Y, line.Text, font, 0);
  } else {
    y += page.LineHeight;
  }
}

// The 3-D view's picture at the printer's resolution, centred below the
// print line; texts and objects at the picture's scale.
void Print3DPlot(TQtPrintTarget& target, const PlotPrintPage& page, Integer screenDpi) {
  Integer viewerWidth = 0, viewerHeight = 0;
  Stored3DViewerSize(viewerWidth, viewerHeight);
  const Plot3DPrintLayout layout =
      ComputePlot3DPrintLayout(viewerWidth, viewerHeight, page, screenDpi, PlotWork.PlotWInfo.PrintDescription);
  AdvancePrintLines(layout.Lines);
  // CurrentLine is read after AdvancePrintLines, so the order of the two matters. With CurrentLine
  // at 30 and 20 lines claimed, y is 12 line heights.
  Integer y = (CurrentLine - layout.Lines + 2) * page.LineHeight;
  PrintDescription(target, page, y);
  const PlacedPicture placed = Place3DPrintPicture(layout, page, y, viewerWidth);
  PlotDrawContext context;
  context.DeviceScale = placed.DeviceScale;
  context.Printing = true;
  context.PrintColor = ActiveFormatInfo.PrintColor;
  QPainter& painter = *target.Painter();
  painter.save();
  painter.setClipRect(QRect(0, 0, PageWidth, PageHeight));
  // A QRect made from two points includes both corners, hence the - 1: Left 100 and Right 500 give
  // a width of 400.
  Paint3DPlotPicture(painter, false,
                     QRect(QPoint(placed.Left, placed.Top), QPoint(placed.Right - 1, placed.Bottom - 1)), context);
  painter.restore();
}

}  // namespace

void PrintCurrentPlot(TQtPrintTarget& target) {
  PlotWorkingCopy& w = PlotWork;
  const PlotInfoRec* first = w.PlotWInfo.FirstPlotInfo;
  // Without lists, a first curve or a painter it returns before any print lines are claimed.
  if (!w.Lists || !first || !target.Painter()) return;
  TPlotForm* form = PlotForm();
  PlotPrintPage page;
  page.Dpi = PrintDPI;
  page.Width = PageWidth;
  page.Margin = PrintLeftMargin;
  page.Gutter = PrintRightMargin;
  page.LineHeight = std::max<Integer>(PrintLineHeight, 1);
  if (first->PlotType == Plot3D) {
    // 96 dots per inch stands in when no plot form is open.
    Print3DPlot(target, page, form ? form->XDotsInInch : 96);
    if (form) form->SInvalidate();
    return;
  }
  Integer screenWidth = 0, screenHeight = 0;
  ScreenSize(screenWidth, screenHeight);
  const PlotPrintLayout layout =
      ComputePlotPrintLayout(w, screenWidth, screenHeight, page, form ? form->XDotsInInch : 96);
  AdvancePrintLines(layout.Lines);
  Integer y = (CurrentLine - layout.Lines + 2) * page.LineHeight;
  PrintDescription(target, page, y);

  PlotDrawContext context;
  context.DeviceScale = layout.DeviceScale;
  context.Printing = true;
  context.PrintColor = ActiveFormatInfo.PrintColor;
  {
    // The braces end the life of mapped before the form is told to repaint.
    const PlotMappedToPage mapped(w, layout, page, y);
    QPainter& painter = *target.Painter();
    painter.save();
    painter.setClipRect(QRect(0, 0, PageWidth, PageHeight));
    DrawPlotWorkingCopy(painter, false, QRect(), context);
    painter.restore();
  }
  // The next screen paint measures the texts at the screen's scale again.
  if (form) form->SInvalidate();
}

