// The diagram on a print engine page (scaled, fitted, centred, advancing the
// page) and saved as a picture file (bitmap or JPEG, scale, grey, failures
// changing nothing).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <memory>

#include "core/DrawScale.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/records/PlotObjects.h"
#include "diagram/ui/DiagramPainter.h"
#include "reports/records/PrintEngine.h"
#include "uikit/PrintEngine.h"
#include "support/RecordingPrintTarget.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"

namespace {

// Draws the diagram onto a print page and into picture files, then compares the result records,
// the pixels and the global print state with what is expected. Tests fill their own record lists
// through Box and pass them with a paint context to PrintDiagram or MakeJPG. The tests that
// measure a page first install a recording target and begin a job, then let a painter draw into a
// page-sized image they can inspect. Colours given to the boxes keep red in the low byte, so
// PrintRed has to come out red in a saved picture.
constexpr TColor PrintRed = 0x0000FF;

class DiagramOutput : public ::testing::Test {
 protected:
  void SetUp() override { CreateMainBlock(); }
  void TearDown() override {
    lists.Clear();
    DisposeAllModelRecords();
    // The recording targets are locals of the test bodies and are gone by now, so the global must
    // not go on pointing at one when the next test starts.
    SetPrintTarget(nullptr);
    IsPrinting = false;
  }

  // The list holds the object by pointer, so the returned reference stays good when more boxes are
  // added, until the lists are cleared.
  PlotObjectRec& Box(Integer left, Integer top, Integer right, Integer bottom, TColor fill) {
    auto o = std::make_unique<PlotObjectRec>();
    o->ObjectType = PBox;
    o->theRect = SmallRect{SmallInt(left), SmallInt(top), SmallInt(right), SmallInt(bottom)};
    o->LineNo = 9;
    o->FillStyleNo = 1;
    o->FillColor = fill;
    lists.ObjectList.push_back(std::move(o));
    return *lists.ObjectList.back();
  }

  // Columns holding ink on the page.
  static std::pair<int, int> InkColumns(const QImage& image) {
    // These starting values are beyond both edges, so a blank page gives right smaller than left.
    // Both results are inclusive, which is why a caller adds 1 to get a width. The mask drops the
    // alpha byte before comparing with white.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) left = std::min(left, x), right = std::max(right, x);
    return {left, right};
  }

  TDiagramLists lists;
  DiagramPaintContext ctx;
};

// The box lies 100 to the right of the diagram's origin, yet its ink has to be centred on the
// page: the extent of the drawing is placed, not its coordinates.
TEST_F(DiagramOutput, PrintsScaledAndCentredBelowWhatThePageHolds) {
  Box(100, 50, 200, 100, clBlack);
  RecordingPrintTarget target;
  SetPrintTarget(&target);
  ASSERT_TRUE(BeginPrintJob("diagram", 1));
  AdvancePrintLines(4);
  // Taken after the four lines, so the expected top and end are relative to what the page already
  // holds.
  const Integer before = CurrentLine;
  QImage page(PageWidth, PageHeight, QImage::Format_RGB32);
  page.fill(Qt::white);
  // Set by hand so that the check after drawing starts from a known value.
  IsPrinting = false;
  const Extended screenScale = DrawScale;
  DiagramPrintResult r;
  {
    // The painter lives in its own block because it must have finished with the image before the
    // pixels are read.
    QPainter p(&page);
    r = PrintDiagram(lists, ctx, true, &p);
  }
  EXPECT_FALSE(IsPrinting) << "the screen paints again afterwards";
  EXPECT_EQ(DrawScale, screenScale);
  ASSERT_TRUE(r.Done) << r.Message;
  EXPECT_DOUBLE_EQ(r.Scale, PrintDPI / 96.0);
  EXPECT_DOUBLE_EQ(r.Fit, 1.0);
  const auto [left, right] = InkColumns(page);
  EXPECT_NEAR((left + right) / 2.0, PageWidth / 2.0, 2);
  EXPECT_NEAR(right - left + 1, 100 * r.Scale, 2);
  EXPECT_EQ(r.Top, (before + 1) * PrintLineHeight);
  // One line before, (height in dots div line height) + 3 after.
  const Integer height = static_cast<Integer>(std::nearbyint(50 * r.Scale));
  // The division drops a part line: a picture 2.6 lines high counts as 2, and the position then
  // moves by 1 + 2 + 3 = 6 lines.
  EXPECT_EQ(CurrentLine, before + 1 + height / PrintLineHeight + 3);
  EndPrintJob();
}

TEST_F(DiagramOutput, WideDiagramShrinksToThePage) {
  Box(0, 0, 1500, 40, clBlack);
  RecordingPrintTarget target;
  SetPrintTarget(&target);
  ASSERT_TRUE(BeginPrintJob("diagram", 1));
  QImage page(PageWidth, PageHeight, QImage::Format_RGB32);
  page.fill(Qt::white);
  DiagramPrintResult r;
  {
    QPainter p(&page);
    r = PrintDiagram(lists, ctx, false, &p);
  }
  ASSERT_TRUE(r.Done);
  const double room = PageWidth - PrintLeftMargin - PrintRightMargin;
  // How many times too wide the diagram is at full size. With h = 2, Fit would be 0.5 and Scale
  // half of the dots per diagram unit.
  const double h = 1500 * (PrintDPI / 96.0) / room;
  // Without this the diagram would fit anyway and the test would prove nothing about shrinking.
  ASSERT_GT(h, 1);
  EXPECT_NEAR(r.Fit, 1 / h, 1e-9);
  EXPECT_NEAR(r.Scale, PrintDPI / 96.0 / h, 1e-9);
  const auto [left, right] = InkColumns(page);
  EXPECT_NEAR(right - left + 1, room, 3);
  EndPrintJob();
}

TEST_F(DiagramOutput, TallDiagramStartsANewPageOnlyWhenOthersFollow) {
  Box(0, 0, 100, 3000, clBlack);
  for (const Boolean alone : {true, false}) {
    RecordingPrintTarget target;
    SetPrintTarget(&target);
    ASSERT_TRUE(BeginPrintJob("diagram", 1));
    // Counted after the job has begun, so a sheet started by the job itself is not taken for one
    // started by the diagram. The page is left unfilled because no pixel of it is read.
    const Integer sheets = target.sheets;
    QImage page(PageWidth, PageHeight, QImage::Format_RGB32);
    {
      QPainter p(&page);
      ASSERT_TRUE(PrintDiagram(lists, ctx, alone, &p).Done);
    }
    EXPECT_EQ(target.sheets - sheets, alone ? 0 : 1) << "alone " << alone;
    EndPrintJob();
  }
}

TEST_F(DiagramOutput, PrintingWithoutAJobSaysSo) {
  Box(10, 10, 50, 50, clBlack);
  SetPrintTarget(nullptr);
  // No painter is given either; the refusal comes back in the result, with a message, for the
  // caller to show.
  const DiagramPrintResult r = PrintDiagram(lists, ctx, true);
  EXPECT_FALSE(r.Done);
  EXPECT_FALSE(r.Message.empty());
}

TEST_F(DiagramOutput, PrintsARealPdf) {
  TempFolder folder;
  Box(20, 20, 220, 120, PrintRed);
  Box(120, 60, 320, 160, clWhite).isTransparent = true;
  const std::string pdf = folder.Path("diagram.pdf");
  DiagramPrintResult r;
  // The job and the drawing report separately: the call tells whether the PDF was made, and r,
  // filled inside the callback, whether the diagram was drawn.
  ASSERT_TRUE(PrintJobToPdf(pdf, "Diagram", [&](TQtPrintTarget&) { r = PrintDiagram(lists, ctx, true); }));
  EXPECT_TRUE(r.Done) << r.Message;
  EXPECT_GT(r.Scale, 1);
  const std::string bytes = ReadFileText(pdf);
  ASSERT_GT(bytes.size(), 500u);
  EXPECT_EQ(bytes.substr(0, 4), "%PDF");
}

TEST_F(DiagramOutput, PictureFileIsBitmapOrJpegByItsName) {
  TempFolder folder;
  Box(10, 20, 110, 70, PrintRed);  // extent 100 x 50
  RecordingUi ui;
  ScopedUiHost host(ui);
  const auto cwd = std::filesystem::current_path();
  folder.MakeFolder("sub");

  // The extension picks the format whatever its case. Without colour a JPEG turns grey while the
  // bitmap stays red, and an animation frame is saved at single size instead of three times: 100 x
  // 50 becomes 300 x 150 for the first three.
  struct Case {
    const char* name;
    Boolean inColor, animating;
    int scale;
    bool bitmap, grey;
  } cases[] = {{"sub/d.BMP", false, false, 3, true, false},
               {"sub/d.jpg", true, false, 3, false, false},
               {"sub/grey.jpeg", false, false, 3, false, true},
               {"sub/frame.jpg", true, true, 1, false, false}};
  for (const Case& c : cases) {
    const std::string path = folder.Path(c.name);
    const DiagramPictureResult r = MakeJPG(path, 90, lists, ctx, c.inColor, c.animating);
    ASSERT_TRUE(r.Done) << c.name << ": " << r.Message;
    EXPECT_EQ(r.Width, 100 * c.scale) << c.name;
    EXPECT_EQ(r.Height, 50 * c.scale) << c.name;
    const std::string bytes = ReadFileText(path);
    ASSERT_GE(bytes.size(), 2u) << c.name;
    // BM opens a bitmap file and the bytes FF D8 a JPEG, so the content is checked and not just
    // the name.
    EXPECT_EQ(bytes.substr(0, 2), c.bitmap ? std::string("BM") : std::string("\xFF\xD8")) << c.name;
    QImage saved(QString::fromStdString(path));
    ASSERT_FALSE(saved.isNull()) << c.name;
    EXPECT_EQ(saved.width(), 100 * c.scale);
    // The box fills the whole extent, so the centre is its fill. JPEG loses some accuracy, hence
    // limits instead of exact colours.
    const QColor centre = saved.pixelColor(saved.width() / 2, saved.height() / 2);
    if (c.grey) {
      EXPECT_EQ(centre.red(), centre.blue()) << c.name;
    } else {
      EXPECT_GT(centre.red(), 200) << c.name;
      EXPECT_LT(centre.blue(), 60) << c.name;
    }
  }
  EXPECT_EQ(std::filesystem::current_path(), cwd);
  EXPECT_TRUE(ui.texts.empty());
}

TEST_F(DiagramOutput, FailedSaveChangesNothingAndSaysWhy) {
  TempFolder folder;
  PlotObjectRec& box = Box(10, 20, 110, 70, PrintRed);
  const SmallRect kept = box.theRect;
  RecordingUi ui;
  ScopedUiHost host(ui);
  const Extended screenScale = DrawScale;
  IsPrinting = false;
  const auto cwd = std::filesystem::current_path();
  // Two ways to fail: a folder that does not exist, and a name already taken by a folder.
  for (const std::string& path : {folder.Path("missing/d.jpg"), folder.MakeFolder("a-folder.bmp")}) {
    // Emptied for each path, so that the message found below belongs to this one.
    ui.texts.clear();
    const DiagramPictureResult r = MakeJPG(path, 90, lists, ctx, true, false);
    EXPECT_FALSE(r.Done) << path;
    EXPECT_NE(r.Message.find(path), std::string::npos) << r.Message;
    ASSERT_FALSE(ui.texts.empty()) << path;
    EXPECT_NE(ui.texts.back().find(path), std::string::npos) << ui.texts.back();
  }
  EXPECT_FALSE(std::filesystem::exists(folder.Path("missing")));
  EXPECT_EQ(box.theRect, kept);
  EXPECT_EQ(DrawScale, screenScale);
  EXPECT_FALSE(IsPrinting);
  EXPECT_EQ(std::filesystem::current_path(), cwd);

  // A diagram without objects has no extent to draw; the save fails and leaves no file.
  lists.Clear();
  const DiagramPictureResult empty = MakeJPG(folder.Path("e.jpg"), 90, lists, ctx, true, false);
  EXPECT_FALSE(empty.Done);
  EXPECT_FALSE(std::filesystem::exists(folder.Path("e.jpg")));
}

}  // namespace
