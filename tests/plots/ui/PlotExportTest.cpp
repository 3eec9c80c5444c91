// The current plot as a picture: files in every format read back by Qt's own
// readers, the clipboard by Edit > Copy, the diagram's picture, a fine grid
// that keeps texts in place, unwritable paths; and a distributable whose
// start-up figure is a metafile.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/DistributableRun.h"
#include "app/ProgramStart.h"
#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "documents/DefaultsFile.h"
#include "documents/DistributableProgram.h"
#include "documents/ModelDocument.h"
#include "platform/CodePage1252.h"
#include "plots/PlotExport.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/PlotExportQt.h"
#include "plots/ui/TPlotForm.h"
#include "shell/ShellState.h"
#include "support/RecordingUi.h"
#include "support/ScopedSettings.h"
#include "support/TempFolder.h"
#include "uikit/ModalDialogs.h"
#include "uikit/TGForm.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

// Opened in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string, so callers see a missing file as missing content.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Counts pixels with a grey value under 100 of 255. It is a rough test that something was drawn,
// independent of the exact shapes or fonts.
int DarkPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 100) ++n;
  return n;
}

// The leftmost dark column of rows top..bottom, -1 for none.
int LeftmostDark(const QImage& image, int from, int top, int bottom) {
  // Columns form the outer loop, so the first hit is the leftmost one. The start and the rows are
  // clamped to the image, which lets callers pass a text's position less a margin without checking
  // for negative values.
  for (int x = std::max(0, from); x < image.width(); ++x)
    for (int y = std::max(0, top); y <= std::min(bottom, image.height() - 1); ++y)
      if (qGray(image.pixel(x, y)) < 128) return x;
  return -1;
}

// Starts the whole program with one plot: a clip rectangle of 400 by 260, a curve of 20 points and
// one text. The tests export it, read the result back with Qt, and compare Coordinates and the
// clipboard with their earlier state to show that exporting changes neither.
class PlotExport : public testing::Test {
 protected:
  void SetUp() override {
    // Installed before the program starts, so that a dialog during start-up is answered by the
    // script and does not wait for a user.
    SetModalDialogs(&dialogs_);
    main_ = StartProgram({"zov"}, ProgramStartOptions{false, false});
    ASSERT_NE(main_, nullptr);
    // Preferences written during a test go to its temporary folder.
    PreferencesFileName = temp_.Path("ZOV.PRF");
    TPlotForm* form = PlotForm();
    MultiplePlotRec& plot = *form->CreateMPRPtr();
    plot.PlotWInfo.PlotClipRect = {50, 40, 450, 300};
    auto* c = new PlotInfoRec;
    c->PlotNo = 1;
    c->NPts = 20;
    // The points run from (0, 0) to (9.5, 361), inside the axes of 0 to 10 and 0 to 400 set below,
    // so no part of the curve is cut off.
    for (int i = 0; i < 20; ++i) {
      c->XYData[0].push_back(i * 0.5L);
      c->XYData[1].push_back(i * i);
    }
    c->MinV[0] = 0, c->MaxV[0] = 10, c->MinV[1] = 0, c->MaxV[1] = 400;
    c->LineNo = 1;
    c->ColorNo = 3;
    c->Style[0] = c->Style[1] = 3;
    c->PlotDigits[0] = c->PlotDigits[1] = 3;
    c->AxisName[0] = "t";
    c->AxisName[1] = "P";
    plot.AppendCurve(c);
    AddText(plot, "Label", 300, 100);
    form->RebuildTabs(1);
    form->Show();
    form->SelectTab(0);
    form->Picture();  // the texts are measured as the window shows them
    // A known text that ClipboardUntouched looks for later; any export that reaches the clipboard
    // would replace it.
    QGuiApplication::clipboard()->setText("keep");
  }
  void TearDown() override {
    MacroRecording = false;
    // The hook may hold a lambda that refers to a test's local vector, which is gone by now, so it
    // must not be called again.
    MacroMemoAddHook = nullptr;
    ActiveChildWindow = nullptr;
    ActiveFormatInfo = FormatInfoRec{};
    // The window is closed before the records it shows are disposed of, and the program goes after
    // both.
    ClosePlotWindow();
    DisposeAllPlotRecords();
    main_.reset();
    // dialogs_ is destroyed with the fixture, so the global pointer to it is dropped first.
    SetModalDialogs(nullptr);
    ClearErrorState();
    ResetShellState();
  }
  static void AddText(MultiplePlotRec& plot, const std::string& text, SmallInt left, SmallInt top) {
    auto t = std::make_unique<PlotTextRec>();
    t->theText = text;
    // Right and bottom are left at 999 until the text has been measured; drawing the window
    // replaces them.
    t->theRect = {left, top, 999, 999};
    t->SizeNo = 12;
    t->FontNo = 1;
    plot.PlotTextList.push_back(std::move(t));
  }
  // Every coordinate the plot stores.
  static std::vector<Integer> Coordinates() {
    const SmallRect& r = PlotWork.PlotWInfo.PlotClipRect;
    // Eight values for the plot come first, then four for each text in list order. Removing the
    // last text therefore removes exactly the last four values, which the fine grid test relies
    // on.
    std::vector<Integer> all{r.Left, r.Top, r.Right, r.Bottom, PlotWork.H0, PlotWork.HMax, PlotWork.V0, PlotWork.VMax};
    for (const auto& t : PlotWork.Lists->PlotTextList)
      all.insert(all.end(), {t->theRect.Left, t->theRect.Top, t->theRect.Right, t->theRect.Bottom});
    return all;
  }
  static bool ClipboardUntouched() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime && mime->text() == "keep" && !mime->hasImage() && !mime->hasFormat("image/svg+xml");
  }

  TempFolder temp_;
  RecordingUi ui_;
  // host_ is built from ui_, so ui_ has to be declared before it and outlives it.
  ScopedUiHost host_{ui_};
  TScriptedDialogs dialogs_;
  std::unique_ptr<TZOV_D> main_;
};

// Writes the plot in each file mode, reads the pictures back, and compares the vector picture with
// the window's own drawing.
TEST_F(PlotExport, FilesInEveryFormatReadBackAndLeaveThePlotAndTheClipboard) {
  const std::vector<Integer> before = Coordinates();
  PlotExportOptions options;
  options.PlotCopyRes = 1;  // the screen's scale: DeviceScale 1
  // The expected size is worked out separately from the files, and every bitmap and JPEG has to
  // match it.
  const PictureLayout layout = PlotBitmapLayout(PlotWork, 1);
  struct Case {
    Integer Mode;
    const char* Name;
    Boolean Colour;
    Integer Quality;
    const char* Format;
  } cases[] = {
      {1, "colour.bmp", true, 0, "bmp"}, {1, "mono.bmp", false, 0, "bmp"}, {2, "q1.jpg", true, 1, "jpeg"},
      {2, "q100.jpg", true, 100, "jpeg"}, {2, "grey.jpg", false, 90, "jpeg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    options.CopyPlotInColor = c.Colour;
    const PlotExportResult r = CopyPlotPicture(c.Mode, temp_.Path(c.Name), c.Quality, options);
    ASSERT_TRUE(r.Done);
    QImageReader reader(QString::fromStdString(temp_.Path(c.Name)), c.Format);
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), QSize(layout.Width, layout.Height));
    EXPECT_GT(DarkPixels(image), 400);  // axes, labels and the curve
    // The size of the colour table tells the kinds of bitmap apart: 16 entries in colour, 2 in
    // black and white.
    if (c.Mode == 1) EXPECT_EQ(image.colorCount(), c.Colour ? 16 : 2);
    // Works in both directions: a grey JPEG has to be stored as greyscale, and a coloured one must
    // not be.
    if (c.Mode == 2) EXPECT_EQ(image.format() == QImage::Format_Grayscale8, !c.Colour);
    EXPECT_GT(qGray(image.pixel(1, 1)), 250);  // white, not the window's background
  }
  options.CopyPlotInColor = true;
  ASSERT_TRUE(CopyPlotPicture(4, temp_.Path("plot.tif"), 0, options).Done);
  // Only the header is checked here: II, 42 and a zero byte mark a little-endian TIFF. The length
  // is given because the literal contains a zero byte, at which a plain conversion would stop.
  EXPECT_EQ(FileBytes(temp_.Path("plot.tif")).substr(0, 4), std::string("II*\0", 4));

  // The vector picture goes under the name given, its letter case too.
  const PlotExportResult svg = CopyPlotPicture(3, temp_.Path("Plot.SVG"), 0, options);
  EXPECT_EQ(svg.Path, temp_.Path("Plot.SVG"));
  EXPECT_TRUE(std::filesystem::exists(temp_.Path("Plot.SVG")));
  EXPECT_FALSE(std::filesystem::exists(temp_.Path("Plot.svg")));
  QSvgRenderer renderer(QString::fromStdString(svg.Path));
  ASSERT_TRUE(renderer.isValid());
  const std::string text = FileBytes(svg.Path);
  EXPECT_NE(text.find("<title>ZOV Plot 1</title>"), std::string::npos);
  EXPECT_NE(text.find("<desc>ZOV|V"), std::string::npos);
  QImage drawn(renderer.viewBox().size(), QImage::Format_RGB32);
  // A new QImage holds undefined pixels, so it has to be filled before the dark ones are counted.
  drawn.fill(Qt::white);
  QPainter painter(&drawn);
  renderer.render(&painter);
  painter.end();
  EXPECT_GT(DarkPixels(drawn), 400);
  // The axis labels left of the extent's margin are inside: as far left of
  // the plot as on the screen.
  PictureLayout layout1;
  QSvgRenderer same(RenderPlotSvg(options, &layout1));
  QImage picture(same.viewBox().size(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter onPicture(&picture);
  same.render(&onPicture);
  onPicture.end();
  const QImage screen = PlotForm()->Picture();
  const int plotLeft = PlotWork.PlotWInfo.PlotClipRect.Left;
  // The greater of the two heights covers all rows of either picture, since LeftmostDark clamps
  // the bottom row to the image.
  const int all = std::max(screen.height(), picture.height());
  // Compares the distance from the plot's left edge to the leftmost dark pixel in both pictures.
  // The edge is at 50 on the screen; with an OffsetX of -25, say, it would be at 25 in the
  // picture, and a label starting at 35 on the screen would have to start at 10, 15 to the left in
  // both.
  EXPECT_NEAR(plotLeft + layout1.OffsetX - LeftmostDark(picture, 0, 0, all), plotLeft - LeftmostDark(screen, 0, 0, all), 2);

  EXPECT_EQ(Coordinates(), before);
  EXPECT_TRUE(ClipboardUntouched());
  EXPECT_TRUE(ui_.texts.empty());
}

// Goes through the Edit menu's own handlers, so the enabled state of its items, the choice of
// clipboard formats and the macro lines are tested together.
TEST_F(PlotExport, EditCopyPutsThePictureTheBitmapOrBothAndRecordsIt) {
  std::vector<std::string> macro;
  MacroRecording = true;
  MacroMemoAddHook = [&](const std::string& line) { macro.push_back(line); };
  // Edit and Copy act on the active child window, so the plot window has to be set as active
  // first.
  ActiveChildWindow = PlotForm();
  main_->Edit1Click();
  EXPECT_TRUE(main_->Action("Copy1")->isEnabled());
  EXPECT_FALSE(main_->Action("Paste1")->isEnabled());
  // A fresh record asks for 2, which the last case below shows to be picture and bitmap together.
  EXPECT_EQ(FormatInfoRec{}.doBitmapPlotCopy, 2);
  struct Case {
    Byte CopyAs;
    bool Svg, Image;
  } cases[] = {{0, true, false}, {1, false, true}, {2, true, true}};
  for (const Case& c : cases) {
    ActiveFormatInfo.doBitmapPlotCopy = c.CopyAs;
    // Puts plain text back before each copy, so that formats left by the case before cannot
    // satisfy the checks.
    QGuiApplication::clipboard()->setText("keep");
    main_->Copy1Click();
    // Fetched again after every copy: the clipboard owns this object, and new contents can make an
    // old pointer invalid.
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->hasFormat("image/svg+xml"), c.Svg) << int(c.CopyAs);
    EXPECT_EQ(mime->hasImage(), c.Image) << int(c.CopyAs);
    if (c.Svg) EXPECT_TRUE(QSvgRenderer(mime->data("image/svg+xml")).isValid());
  }
  // One line for each of the three copies, the same whichever formats were chosen.
  EXPECT_EQ(macro, std::vector<std::string>(3, "Copy PlotWindow 1"));

  // The diagram's picture: SVG bytes, nothing on the clipboard, no macro line.
  QGuiApplication::clipboard()->setText("keep");
  const PlotExportResult diagram = CopyPlotPicture(3, "DIAGPLOT", 0, CurrentPlotExportOptions());
  EXPECT_TRUE(QSvgRenderer(diagram.Svg).isValid());
  EXPECT_TRUE(ClipboardUntouched());
  EXPECT_EQ(macro.size(), 3u);

  // Selected items go as plot items, not as a picture; with the tool bar
  // hidden they do not go at all.
  PlotWork.Lists->PlotTextList[0]->Selected = true;
  // The items are copied only while the tool bar is shown, so it is switched on if needed. The
  // toggle further down then surely hides it.
  if (!PlotForm()->ToolBarShown()) PlotForm()->ToggleToolBar();
  main_->Copy1Click();
  const QMimeData* items = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(items, nullptr);
  EXPECT_TRUE(items->hasFormat("application/x-zov-plot-texts"));
  EXPECT_FALSE(items->hasImage() || items->hasFormat("image/svg+xml"));
  QGuiApplication::clipboard()->setText("keep");
  PlotForm()->ToggleToolBar();
  main_->Copy1Click();
  EXPECT_TRUE(ClipboardUntouched());
  EXPECT_TRUE(ui_.texts.empty());
  // Still the three lines from the picture copies: neither the copy of the items nor the one with
  // the tool bar hidden was recorded.
  EXPECT_EQ(macro.size(), 3u);
  PlotWork.Lists->PlotTextList[0]->Selected = false;
}

TEST_F(PlotExport, FineGridsKeepTextsWhereTheScreenHasThem) {
  // At 12.5 times the screen, 3000 becomes 37,500, more than a 16-bit coordinate can hold. A
  // renderer that kept scaled positions in a SmallInt would put this text in the wrong place.
  AddText(*PlotWork.Lists, "Far", 3000, 200);
  PlotForm()->Picture();
  // Refers to the text in the list, so it is valid only until the pop_back below; nothing after
  // that may use it.
  const PlotTextRec& far = *PlotWork.Lists->PlotTextList.back();
  const std::vector<Integer> before = Coordinates();
  PlotExportOptions options;
  options.PlotCopyRes = 4;  // 1200 dpi: 12.5 times the screen
  PictureLayout layout;
  const QByteArray svg = RenderPlotSvg(options, &layout);
  QSvgRenderer renderer(svg);
  ASSERT_TRUE(renderer.isValid());
  ASSERT_GT(layout.Width, 32767);
  EXPECT_EQ(layout.Scale, 12.5L);
  // The extent reaches from 25 left of the plot, or further for its labels.
  EXPECT_GE(layout.OffsetX, -25 * 12.5);
  EXPECT_EQ(renderer.viewBoxF().width(), layout.Width);
  // Drawn back at the screen's scale the text starts where it is stored.
  QImage small(layout.Width / 12.5 + 1, layout.Height / 12.5 + 1, QImage::Format_RGB32);
  small.fill(Qt::white);
  QPainter painter(&small);
  // The target rectangle keeps the exact fractions. Scaling to the rounded image size instead
  // would shift a text this far to the right.
  renderer.render(&painter, QRectF(0, 0, layout.Width / 12.5, layout.Height / 12.5));
  painter.end();
  // Follows the text through the picture and back to screen size. With an OffsetX of -300, for
  // example, (37,500 - 300) / 12.5 gives column 2976.
  const int left = static_cast<int>((far.theRect.Left * 12.5L + layout.OffsetX) / 12.5L);
  const int farTop = static_cast<int>((far.theRect.Top * 12.5L + layout.OffsetY) / 12.5L);
  // The search starts 20 columns early, so a text drawn too far left is noticed as well as one too
  // far right, while the axes and the curve stay out of the rows and columns searched.
  EXPECT_NEAR(LeftmostDark(small, left - 20, farTop - 5, farTop + 20), left, 2);

  // A bitmap at 300 dpi puts the first text at its scaled place.
  options.PlotCopyRes = 2;
  // Takes the far text away again: at 3.125 times the screen it alone would need a bitmap more
  // than 9,000 pixels wide. The layout below is computed after this, so that it describes the same
  // plot as the bitmap.
  PlotWork.Lists->PlotTextList.pop_back();
  RgbImage rgb;
  ASSERT_TRUE(RenderPlotBitmap(options, rgb));
  const PictureLayout bitmap = PlotBitmapLayout(PlotWork, 3.125L);
  // The image uses the pixels of rgb without copying them, so rgb has to stay alive and unchanged
  // meanwhile. The row length is passed because the rows are packed at three bytes a pixel,
  // whereas QImage would otherwise expect rows aligned to four bytes.
  QImage image(rgb.Pixels.data(), rgb.Width, rgb.Height, rgb.Width * 3, QImage::Format_RGB888);
  const PlotTextRec& label = *PlotWork.Lists->PlotTextList[0];
  const int x = static_cast<int>(label.theRect.Left * 3.125L + bitmap.OffsetX);
  const int top = static_cast<int>(label.theRect.Top * 3.125L + bitmap.OffsetY);
  const int bottom = static_cast<int>(label.theRect.Bottom * 3.125L + bitmap.OffsetY);
  // Six pixels here are about two on the screen, the tolerance used for the vector picture.
  EXPECT_NEAR(LeftmostDark(image, x - 30, top, bottom), x, 6);
  // Leaves out the last four earlier values, which belonged to the text removed above.
  EXPECT_EQ(Coordinates(), std::vector<Integer>(before.begin(), before.end() - 4));
}

TEST_F(PlotExport, TextsTheWindowHasNotDrawnYetAreMeasuredForThePicture) {
  // Added since the window's last paint: right and bottom still 999.
  AddText(*PlotWork.Lists, "New", 200, 150);
  // Taken with the 999s still in place. They have to be there after the exports too: the picture
  // uses measured sizes, but the stored text is left as it was.
  const std::vector<Integer> before = Coordinates();
  PlotExportOptions options;
  options.PlotCopyRes = 2;
  options.Stamped = false;  // no clock in the bytes compared
  RgbImage fresh;
  ASSERT_TRUE(RenderPlotBitmap(options, fresh));
  PictureLayout freshSvg;
  const QByteArray svg = RenderPlotSvg(options, &freshSvg);
  ASSERT_TRUE(CopyPlotPicture(2, temp_.Path("fresh.jpg"), 90, options).Done);
  EXPECT_EQ(Coordinates(), before);

  // Now the window measures the text and stores the result. Exporting again has to give the same
  // picture as before, byte for byte in the SVG and pixel for pixel in the bitmap.
  PlotForm()->Picture();
  // Without this the two exports would start from the same record and their agreement would show
  // nothing.
  ASSERT_NE(PlotWork.Lists->PlotTextList.back()->theRect.Right, 999);
  RgbImage drawn;
  ASSERT_TRUE(RenderPlotBitmap(options, drawn));
  PictureLayout drawnSvg;
  EXPECT_EQ(RenderPlotSvg(options, &drawnSvg), svg);
  EXPECT_EQ(QSize(fresh.Width, fresh.Height), QSize(drawn.Width, drawn.Height));
  EXPECT_TRUE(fresh.Pixels == drawn.Pixels);
  EXPECT_EQ(QSize(freshSvg.Width, freshSvg.Height), QSize(drawnSvg.Width, drawnSvg.Height));
  // The JPEG was written before the window measured the text, so its size is compared with the
  // bitmap made afterwards.
  EXPECT_EQ(QImageReader(QString::fromStdString(temp_.Path("fresh.jpg"))).size(), QSize(drawn.Width, drawn.Height));
}

TEST_F(PlotExport, UnwritablePathsGiveOneMessageAndChangeNothing) {
  const std::vector<Integer> before = Coordinates();
  // The two paths fail in different ways: this one names a folder that does not exist, the next
  // uses an ordinary file as if it were a folder.
  const std::string bitmap = temp_.Path("missing/plot.bmp");
  const std::string svg = temp_.Write("file") + "/plot.svg";
  EXPECT_FALSE(CopyPlotPicture(1, bitmap, 0, PlotExportOptions{}).Done);
  EXPECT_FALSE(CopyPlotPicture(3, svg, 0, PlotExportOptions{}).Done);
  // One message for each call, in the order of the calls, and each has to contain the path that
  // failed.
  ASSERT_EQ(ui_.texts.size(), 2u);
  EXPECT_NE(ui_.texts[0].find(bitmap), std::string::npos);
  EXPECT_NE(ui_.texts[1].find(svg), std::string::npos);
  EXPECT_EQ(Coordinates(), before);
  EXPECT_TRUE(ClipboardUntouched());
}

// At the finest grid a text at 32,000 lands at 32,000 times 12.5, or 400,000. The vector picture
// still has to be valid, while both bitmap formats have to stop with a message.
TEST_F(PlotExport, ItemsFarOutsideStayBoundedAndTooLargeBitmapsAreRefused) {
  AddText(*PlotWork.Lists, "Far", 32000, 32000);  // as a damaged document may hold
  const std::vector<Integer> before = Coordinates();
  PlotExportOptions options;
  options.PlotCopyRes = 4;
  EXPECT_TRUE(QSvgRenderer(CopyPlotPicture(3, "DIAGPLOT", 0, options).Svg).isValid());
  EXPECT_TRUE(ui_.texts.empty());
  // 400,000 pixels a side: no bitmap is made, and a JPEG names its limit.
  EXPECT_FALSE(CopyPlotPicture(1, temp_.Path("far.bmp"), 0, options).Done);
  EXPECT_FALSE(CopyPlotPicture(2, temp_.Path("far.jpg"), 90, options).Done);
  ASSERT_EQ(ui_.texts.size(), 2u);
  EXPECT_EQ(ui_.texts[0], "There is not enough resource memory to copy the plot as a bitmap.  The plot has been copied as a picture.");
  EXPECT_EQ(ui_.texts[1], "Maximum supported image dimension is 65500 pixels.  JPEG file is too large.  Reduce the JPG quality.");
  // A refused export leaves no file behind, not even an empty one.
  EXPECT_FALSE(std::filesystem::exists(temp_.Path("far.bmp")));
  EXPECT_FALSE(std::filesystem::exists(temp_.Path("far.jpg")));
  EXPECT_EQ(Coordinates(), before);
  EXPECT_TRUE(ClipboardUntouched());
}

// Builds a distributable with a metafile as its figure, loads it as the running program would, and
// expects one message in place of the figure. It does not use the fixture above, so it sets the
// global state up and back itself.
TEST(DistributableMetafileFigure, NamedInAMessageAndTheProgramRunsOn) {
  TempFolder temp;
  ScopedConfigHome config(temp);
  RecordingUi ui;
  ScopedUiHost host(ui);
  TScriptedDialogs dialogs;
  SetModalDialogs(&dialogs);
  ProgramFolderWritable = true;
  std::unique_ptr<TZOV_D> main = StartProgram({"zov"}, ProgramStartOptions{false, false});
  ASSERT_NE(main, nullptr);
  main->EquationForm()->Editor->SetPlainText("x = 1");
  // The distributable is built around a saved document, so a small model is written first.
  ASSERT_TRUE(SaveModelDocument(temp.Path("one.zov"), false));

  // A placeable metafile's key, then records no reader here understands.
  const std::string wmf = std::string("\xD7\xCD\xC6\x9A", 4) + std::string(60, '\x03') + std::string("\0\0\0\0", 4);
  DistributableBuild b;
  // The builder gets 4,000 plain bytes as its program file; the result is only read back here and
  // never executed.
  b.ProgramFile = temp.Write("prog.bin", std::string(4000, 'p'));
  b.OutputName = temp.Path("app");
  b.Settings.Entries[1].FileName = Cp1252ToUtf16(temp.Path("one.zov"));
  b.ShowFigure = true;
  b.FigureFile = temp.Write("start.WMF", wmf);
  ASSERT_EQ(BuildDistributableProgram(b), DistributableFailure::None);
  const std::string built = FileBytes(b.OutputName);
  // The search covers all 68 bytes of the figure, zeros included, because both strings carry their
  // length.
  EXPECT_NE(built.find(wmf), std::string::npos);  // embedded byte for byte

  const ScopedActiveSettings held;
  // Reading the settings out of the built file is what turns this process into a running
  // distributable, as the next check shows.
  ASSERT_TRUE(ReadDefaultsFile("", b.OutputName));
  ASSERT_TRUE(RunningDistributable);
  EXPECT_EQ(CurrentDistributableSettings().StartupMode, StartupKind::Metafile);
  ShowDistributableStartup(main.get());
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_EQ(ui.texts[0], "The start-up figure is a Windows metafile, which cannot be shown on Linux.");
  // Starting up must not write to the program's own file.
  EXPECT_EQ(FileBytes(b.OutputName), built);
  // The program runs on.
  main->EquationForm()->Editor->SetPlainText("y = 2");
  EXPECT_EQ(main->EquationForm()->Editor->PlainText(), "y = 2");

  // These globals outlive the test. Left as they are, later tests in the same process would also
  // run as a distributable.
  RunningDistributable = false;
  DistributableSettingsImage.clear();
  DistributableProgramFile.clear();
  DistributableFileIndex = 1;
  // The program is closed while the scripted dialogs are still installed, and only then is the
  // pointer to the local object dropped.
  main.reset();
  SetModalDialogs(nullptr);
  ResetShellState();
}

}  // namespace
