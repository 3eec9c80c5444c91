// A 3-D plot leaves the window as the view's picture: bitmap, JPEG and SVG
// files and the printed page show the scene (surface colours where the
// surface is), the legend and the plot's texts.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/ProgramStart.h"
#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/Settings.h"
#include "plots/PlotExport.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/PlotExportQt.h"
#include "plots/ui/PlotPrintQt.h"
#include "plots/ui/TPlotForm.h"
#include "plots/view3d/View3DState.h"
#include "uikit/PrintEngine.h"
#include "shell/ShellState.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "uikit/ModalDialogs.h"
#include "tests/support/ProgramEnvironment.h"

namespace {

// Makes a flat red surface the plot of a running program's plot window, takes it out by file,
// clipboard, SVG or printed page, and reads pixels back where the surface, text or legend must be.
// The view settings travel by being stored in the plot, so a change to the fixture's copy has no
// effect until it is stored again. The tests reach the plot through PlotWork and change its colour
// data in place between exports. The program's state is global, so each test starts it afresh and
// tears it down again.
constexpr int kViewerWidth = 700, kViewerHeight = 500;

// The margins let through the small colour errors of JPEG and of smoothed edges, while orange
// (255, 191, 0) fails on its green.
bool Red(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }

// Every pixel of the square of side 2r + 1 about (x, y) is the surface's red.
bool RedAround(const QImage& image, int x, int y, int r) {
  // The caller keeps the square inside the image. With r = 10 it checks 21 x 21 = 441 pixels and
  // stops at the first that is not red.
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx)
      if (!Red(image.pixel(x + dx, y + dy))) return false;
  return true;
}

class Plot3DPicture : public testing::Test {
 protected:
  void SetUp() override {
    // Set before the program starts, so the scripted dialogs are already in place during start-up.
    SetModalDialogs(&dialogs_);
    main_ = StartProgram({"zov"}, ProgramStartOptions{false, false});
    ASSERT_NE(main_, nullptr);
    PreferencesFileName = temp_.Path("ZOV.PRF");
    TPlotForm* form = PlotForm();
    MultiplePlotRec& plot = *form->CreateMPRPtr();
    plot.AppendCurve(FlatRedSurface());
    // Nothing over the surface's middle: no planes, grid lines or axes.
    controls_.GridPlane[0] = controls_.GridPlane[1] = controls_.GridPlane[2] = false;
    controls_.GridLines[0] = controls_.GridLines[1] = false;
    controls_.Axes = view3d::CheckState::Unchecked;
    controls_.Legend = false;
    // The stored viewer size sets the size of the exported picture: the tests expect 700 x 500
    // without ever resizing the window.
    controls_.ViewerWidth = kViewerWidth;
    controls_.ViewerHeight = kViewerHeight;
    // Writes the settings as they stand now, so it has to follow the assignments above.
    view3d::Store3DView(controls_, view3d::Scene3D{}, plot);
    auto t = std::make_unique<PlotTextRec>();
    t->theText = "WWWWW";
    t->theRect = {20, 20, 999, 999};
    t->SizeNo = 14;
    t->FontNo = 1;
    plot.PlotTextList.push_back(std::move(t));
    form->RebuildTabs(1);
    form->Show();
    form->SelectTab(0);
  }
  void TearDown() override {
    // The window is closed before the plot records it shows are disposed of, and the dialogs are
    // unhooked before dialogs_ dies with the fixture.
    ActiveChildWindow = nullptr;
    ActiveFormatInfo = FormatInfoRec{};
    ClosePlotWindow();
    DisposeAllPlotRecords();
    main_.reset();
    SetModalDialogs(nullptr);
    ClearErrorState();
    ResetShellState();
  }
  // A 10 x 10 surface at half height whose colour values are all 1: red.
  static PlotInfoRec* FlatRedSurface() {
    auto* c = new PlotInfoRec;
    c->PlotType = Plot3D;
    c->PlotNo = 1;
    // Ten intervals a side give 11 x 11 nodes, which follow 20 leading entries: 141 in all. Tests
    // that recolour the surface therefore start at entry 20.
    const int n = 20 + 11 * 11;
    c->NPts = n;
    c->XYData[0].assign(n, 0.5L);
    c->XYData[1].assign(n, 1);
    auto& x = c->XYData[0];
    auto& y = c->XYData[1];
    // The fills above also wrote into the leading entries, so these values must be set after them.
    x[0] = y[0] = 10;
    x[1] = 0, x[2] = 1, y[1] = 0, y[2] = 1;
    x[3] = 0, y[3] = 1;
    x[10] = 0, y[10] = 1;
    c->AxisName[0] = "x";
    c->AxisName[1] = "y";
    c->ContourVarAxisName = "z";
    c->ContourColorVarName = "z";
    return c;
  }
  // Stores into the current plot without touching the window's widgets; the next export picks it
  // up from there.
  void SetLegend(Boolean on) {
    controls_.Legend = on;
    view3d::Store3DView(controls_, view3d::Scene3D{}, PlotWork);
  }
  // An unreadable file gives a null image, which callers catch by checking the size or isNull.
  // RGB32 makes each pixel opaque, so it compares equal to a qRgb value.
  static QImage ReadImage(const std::string& path) { return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32); }

  view3d::View3DControls controls_;
  TempFolder temp_;
  RecordingUi ui_;
  // Built from ui_, so it must stay declared after it: members are destroyed in reverse order, the
  // host first.
  ScopedUiHost host_{ui_};
  TScriptedDialogs dialogs_;
  std::unique_ptr<TZOV_D> main_;
};

TEST_F(Plot3DPicture, BitmapJpegAndSvgShowTheSceneAtTheViewersSize) {
  PlotExportOptions options;
  const std::string bmp = temp_.Path("surface.bmp"), jpg = temp_.Path("surface.jpg");
  ASSERT_TRUE(CopyPlotPicture(1, bmp, 90, options).Done);
  ASSERT_TRUE(CopyPlotPicture(2, jpg, 95, options).Done);
  for (const std::string& path : {bmp, jpg}) {
    const QImage image = ReadImage(path);
    ASSERT_EQ(image.size(), QSize(kViewerWidth, kViewerHeight)) << path;
    // The surface's middle lies at the view's centre; the text is drawn.
    EXPECT_TRUE(RedAround(image, kViewerWidth / 2, kViewerHeight / 2, path == jpg ? 3 : 10)) << path;
    bool dark = false;
    // One dark pixel in the 70 x 25 corner where the text starts is enough, so the test does not
    // depend on a font's exact shapes.
    for (int y = 20; y < 45 && !dark; ++y)
      for (int x = 20; x < 90 && !dark; ++x) dark = qGray(image.pixel(x, y)) < 100;
    EXPECT_TRUE(dark) << path;
  }
  // A bitmap keeps the surface's own colour (orange for 0.75), not the
  // nearest of 16.
  std::vector<Extended>& colours = PlotWork.PlotWInfo.FirstPlotInfo->XYData[1];
  std::fill(colours.begin() + 20, colours.end(), 0.75L);
  ASSERT_TRUE(CopyPlotPicture(1, bmp, 90, options).Done);
  EXPECT_EQ(ReadImage(bmp).pixel(kViewerWidth / 2, kViewerHeight / 2), qRgb(255, 191, 0));
  // Back to red, or the SVG check below would fail on orange.
  std::fill(colours.begin() + 20, colours.end(), 1.0L);

  options.PlotCopyRes = 3;
  PictureLayout used;
  QSvgRenderer svg(RenderPlotSvg(options, &used));
  ASSERT_TRUE(svg.isValid());
  // The layout is filled in by RenderPlotSvg, so it can be read only after that call. A scale of 2
  // would ask for a width of 1400.
  EXPECT_EQ(used.Width, static_cast<Integer>(std::lround(kViewerWidth * static_cast<double>(used.Scale))));
  // Drawn back at the viewer's size, the surface's middle is at (350, 250) again whatever scale
  // the SVG used.
  QImage drawn(kViewerWidth, kViewerHeight, QImage::Format_RGB32);
  drawn.fill(Qt::white);
  {
    // The block ends the painter before the image is read.
    QPainter p(&drawn);
    svg.render(&p);
  }
  EXPECT_TRUE(RedAround(drawn, kViewerWidth / 2, kViewerHeight / 2, 10));
}

TEST_F(Plot3DPicture, EditCopyPutsTheViewsPictureInItsOwnColours) {
  PlotExportOptions options;
  options.doBitmapPlotCopy = 0;  // a 3-D plot gives the bitmap all the same
  std::vector<Extended>& colours = PlotWork.PlotWInfo.FirstPlotInfo->XYData[1];
  // Pure red would survive a reduction to 16 colours unchanged; orange would not.
  std::fill(colours.begin() + 20, colours.end(), 0.75L);
  ASSERT_TRUE(CopyPlotPicture(0, "", 0, options).Done);
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(mime && mime->hasImage());
  EXPECT_FALSE(mime->hasFormat("image/svg+xml"));
  const QImage image = qvariant_cast<QImage>(mime->imageData()).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(image.size(), QSize(kViewerWidth, kViewerHeight));
  EXPECT_EQ(image.pixel(kViewerWidth / 2, kViewerHeight / 2), qRgb(255, 191, 0));
}

TEST_F(Plot3DPicture, TheLegendGoesWithThePictureWhenItIsShown) {
  const std::string off = temp_.Path("off.bmp"), on = temp_.Path("on.bmp");
  ASSERT_TRUE(CopyPlotPicture(1, off, 90, {}).Done);
  SetLegend(true);
  ASSERT_TRUE(CopyPlotPicture(1, on, 90, {}).Done);
  // The top swatch, the highest level, is red.
  EXPECT_EQ(ReadImage(off).pixel(5, 105), qRgb(255, 255, 255));
  EXPECT_EQ(ReadImage(on).pixel(5, 105), qRgb(255, 0, 0));
}

TEST_F(Plot3DPicture, APrintedSurfaceShowsItsColoursOnThePage) {
  const std::string pdf = temp_.Path("surface.pdf");
  // Copies taken before printing, to show that laying the plot out for paper leaves its clip and
  // text rectangles as they were.
  const SmallRect clip = PlotWork.PlotWInfo.PlotClipRect;
  const SmallRect text = PlotWork.Lists->PlotTextList[0]->theRect;
  ASSERT_TRUE(PrintJobToPdf(pdf, "t", [](TQtPrintTarget& target) { PrintCurrentPlot(target); }));
  EXPECT_TRUE(ui_.texts.empty()) << ui_.texts[0];
  EXPECT_EQ(PlotWork.PlotWInfo.PlotClipRect, clip);
  EXPECT_EQ(PlotWork.Lists->PlotTextList[0]->theRect, text);
  const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
  // Skipped only here, so the checks on the print job and the restored rectangles still count
  // without the tool.
  if (pdftoppm.isEmpty()) GTEST_SKIP() << "no PDF rasteriser to look at the page";
  QProcess run;
  // With -singlefile the output is page.png, with no page number added, which is the name read
  // below.
  run.start(pdftoppm, {"-r", "40", "-png", "-singlefile", QString::fromStdString(pdf),
                       QString::fromStdString(temp_.Path("page"))});
  ASSERT_TRUE(WaitForProgramEnd(run, 30));
  // Setting the variable to a path keeps the page for a look by eye; QFile::copy does not
  // overwrite an existing file.
  if (const char* keep = std::getenv("ZOV_KEEP_PAGE")) QFile::copy(QString::fromStdString(temp_.Path("page.png")), keep);
  const QImage page = ReadImage(temp_.Path("page.png"));
  ASSERT_FALSE(page.isNull());
  // The picture is printed at its physical size: its middle is the
  // surface's red over a patch of several points.
  int red = 0, left = page.width(), right = -1;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (Red(page.pixel(x, y))) ++red, left = std::min(left, x), right = std::max(right, x);
  // At 40 dots per inch this asks for more than a 10 x 10 patch, a quarter inch a side. It also
  // catches a page without red, where the untouched start values of left and right would still
  // average to the page's middle.
  EXPECT_GT(red, 100);
  // Centred across the page.
  EXPECT_NEAR((left + right) / 2.0, page.width() / 2.0, page.width() / 10.0);
}

}  // namespace
