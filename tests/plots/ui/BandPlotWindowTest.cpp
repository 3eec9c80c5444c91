// A colour-band plot with gradient arrows and its legend in the running
// Plot window. With ZOV_SHOT_DIR set, the window is saved there as a picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "support/PlotWindowProgram.h"
#include "core/Folders.h"

namespace {

// z = 50 + 45 sin(x / 2) cos(y / 3) over 0..10 on an n x n grid, bands of
// 10 from 0 to 100, an arrow in every third cell over the bands.
void AddBandCurve(MultiplePlotRec& plot, int n) {
  auto* c = new PlotInfoRec;
  c->PlotNo = 1;
  c->PlotType = BandedPlot;
  c->XScale = c->YScale = 1;
  const int count = (n + 1) * (n + 1) + 3;
  c->NPts = static_cast<SmallInt>(count);
  c->XYData[0] = {static_cast<Extended>(n), 0, 10};
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      const Extended x = 10.0L * i / n, y = 10.0L * j / n;
      c->XYData[0].push_back(50 + 45 * std::sin(x / 2) * std::cos(y / 3));
    }
  c->XYData[1] = {static_cast<Extended>(n), 0, 10, 0, 100, 10, 0, 0, 0, 0, 0, 3, 0, 30, 3, 1};
  c->XYData[1].resize(static_cast<std::size_t>(count));
  c->MinV[0] = c->MinV[1] = 0;
  c->MaxV[0] = c->MaxV[1] = 10;
  c->MajorTicks[0] = c->MajorTicks[1] = 5;
  c->LineNo = 1;
  c->Style[0] = c->Style[1] = 3;
  c->PlotDigits[0] = c->PlotDigits[1] = 3;
  c->AxisName[0] = "x";
  c->AxisName[1] = "y";
  plot.AppendCurve(c);
}

using BandPlotWindow = PlotWindowProgram;

TEST_F(BandPlotWindow, BandsArrowsAndLegendShowInTheWindow) {
  TPlotForm* form = PlotForm();
  ASSERT_NE(form, nullptr);
  MultiplePlotRec& plot = *form->CreateMPRPtr();
  AddBandCurve(plot, 30);
  plot.PlotWInfo.BandedLegend = true;
  plot.PlotWInfo.ShowToolBar = false;  // it would float over the legend
  plot.UserCaption = "Bands";
  form->RebuildTabs(1);
  form->Show();
  form->SubWindow()->setGeometry(20, 20, 760, 600);
  QApplication::processEvents();

  const QImage image = form->Picture();
  const SmallRect& clip = PlotWork.PlotWInfo.PlotClipRect;
  int red = 0, blue = 0, black = 0, legend = 0;
  for (int y = clip.Top + 2; y < clip.Bottom - 2; ++y)
    for (int x = clip.Left + 2; x < clip.Right - 2; ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) > 200 && qGreen(p) < 40 && qBlue(p) < 60) ++red;
      if (qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 40) ++blue;
      if (qGray(p) < 40) ++black;
    }
  // Legend boxes right of the plot: red on top, blue at the bottom.
  const int lx = clip.Right + 30;
  const int top = clip.Top + 5, bottom = clip.Top + static_cast<int>(0.95 * (clip.Bottom - clip.Top)) - 5;
  if (lx < image.width()) {
    legend += qRed(image.pixel(lx, top)) > 200 && qBlue(image.pixel(lx, top)) < 60;
    legend += qBlue(image.pixel(lx, bottom)) > 200 && qRed(image.pixel(lx, bottom)) < 60;
  }
  if (const char* dir = std::getenv("ZOV_SHOT_DIR")) {
    EXPECT_TRUE(form->SubWindow()->grab().save(QString(dir) + "/s68-bands-window.png"));
    EXPECT_TRUE(image.save(QString(dir) + "/s68-bands-picture.png"));
  }
  // The surface runs from 5 to 95: both end colours appear, and arrows.
  EXPECT_GT(red, 200);
  EXPECT_GT(blue, 200);
  EXPECT_GT(black, 200);
  EXPECT_EQ(legend, 2);

  // The rainbow scale: green and yellow between the red top and blue bottom.
  PlotWork.PlotWInfo.FirstPlotInfo->XYData[1][6] = 1;
  form->SInvalidate();
  QApplication::processEvents();
  const QImage rainbow = form->Picture();
  int green = 0, yellow = 0;
  for (int y = clip.Top + 2; y < clip.Bottom - 2; ++y)
    for (int x = clip.Left + 2; x < clip.Right - 2; ++x) {
      const QRgb p = rainbow.pixel(x, y);
      if (qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60) ++green;
      if (qGreen(p) > 200 && qRed(p) > 200 && qBlue(p) < 60) ++yellow;
    }
  if (const char* dir = std::getenv("ZOV_SHOT_DIR"))
    EXPECT_TRUE(form->SubWindow()->grab().save(QString(dir) + "/s68-bands-rainbow.png"));
  EXPECT_GT(green, 200);
  EXPECT_GT(yellow, 200);
  EXPECT_TRUE(ui.dialogs.empty()) << (ui.texts.empty() ? "" : ui.texts.front());
}

}  // namespace
