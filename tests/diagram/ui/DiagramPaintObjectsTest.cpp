// Graphic objects of the diagram drawn into images: what run mode hides and
// moves, the line and fill rules, black and white, rotation, smoothing and
// the marks of selected objects.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <memory>

#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/records/PlotObjects.h"
#include "diagram/ui/DiagramPaintShared.h"
#include "diagram/ui/DiagramPainter.h"
#include "support/MainVariables.h"
#include "support/QtTestApplication.h"

namespace {

// Paints graphic objects into small images and judges them by single pixels. A test fills the
// lists through Add, ties fields to model variables through Var, paints with PaintDiagram in run
// or development mode, and then asks whether chosen points are white or of a given colour. Probe
// points are picked so that the right and the wrong drawing differ there. Objects refer to
// variables by number in the global main block, so lists and model records are cleared together
// after each test.
constexpr TColor Red = 0x0000FF, Yellow = 0x00FFFF, Blue = 0xFF0000;

// SetUp makes the main block that Var adds to. TearDown empties the lists before it disposes of
// the records that their variable numbers refer to.
class DiagramObjects : public ::testing::Test {
 protected:
  void SetUp() override { CreateMainBlock(); }
  void TearDown() override {
    lists.Clear();
    DisposeAllModelRecords();
  }

  // Objects start with a black line and a blue fill, so an untouched box shows ink at its centre.
  // The list holds pointers, which keeps the returned reference good until lists.Clear().
  PlotObjectRec& Add(PlotObjecttype kind, Integer left, Integer top, Integer right, Integer bottom) {
    auto o = std::make_unique<PlotObjectRec>();
    o->ObjectType = kind;
    o->theRect = SmallRect{SmallInt(left), SmallInt(top), SmallInt(right), SmallInt(bottom)};
    o->LineNo = 1;
    o->LineColor = clBlack;
    o->FillColor = Blue;
    o->FillStyleNo = 1;
    lists.ObjectList.push_back(std::move(o));
    return *lists.ObjectList.back();
  }

  // The value is written straight into the variable, with no solving. The returned number is what
  // the VarNo fields of an object take.
  Integer Var(const char* name, Extended value) {
    const Integer n = AddMainVariable(name);
    MainBlock->Variable[static_cast<std::size_t>(n)]->Value = value;
    return n;
  }

  // The canvas starts white, so a pixel of another colour was put there by the painter.
  QImage Paint(Boolean runMode, Boolean inColor = true) {
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    DiagramPaintContext ctx;
    ctx.RunMode = runMode;
    ctx.InColor = inColor;
    QPainter p(&image);
    PaintDiagram(p, lists, ctx);
    return image;
  }

  // The mask removes the alpha byte. What is left has red in the high byte, the reverse of TColor:
  // a line of colour 0x0000FF reads back as 0xFF0000.
  static QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
  static bool White(const QImage& image, int x, int y) { return At(image, x, y) == 0xFFFFFF; }
  // Ink anywhere within r pixels (dotted lines have gaps).
  static bool InkNear(const QImage& image, int x, int y, int r) {
    // The whole square must lie inside the image, since pixels are read without a range check
    // here: around x = 3 with r = 3 it just reaches column 0.
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (!White(image, x + dx, y + dy)) return true;
    return false;
  }

  TDiagramLists lists;
};

TEST_F(DiagramObjects, HideVariableHidesOnlyAtOneAndOnlyInRunMode) {
  // The cases show the value rounded and then compared with 1: 0.6 hides and 0.4 does not, while
  // 1.5 counts as 2 and draws. 1e30 is beyond any integer type in use and must count as "not 1".
  struct Case {
    Extended value;
    Boolean runMode;
    bool drawn;
  } cases[] = {{1, true, false}, {1, false, true}, {2, true, true}, {0.4L, true, true}, {1.5L, true, true},
               {0.6L, true, false}, {1e30L, true, true}};
  for (const Case& c : cases) {
    lists.Clear();
    PlotObjectRec& box = Add(PBox, 50, 50, 150, 100);
    box.HideVarNo = static_cast<SmallInt>(Var("Box.hide", c.value));
    const QImage image = Paint(c.runMode);
    EXPECT_EQ(!White(image, 100, 75), c.drawn) << double(c.value) << " run " << c.runMode;
  }
}

TEST_F(DiagramObjects, HiddenGroupHidesItsMembersInRunMode) {
  PlotObjectRec& group = Add(PGroup, 0, 0, 0, 0);
  group.Hide = true;
  PlotObjectRec& box = Add(PBox, 50, 50, 150, 100);
  // The box's own Hide stays off, so the only way to find it hidden is through its group.
  box.InGroup = &group;
  EXPECT_TRUE(White(Paint(true), 100, 75));
  EXPECT_FALSE(White(Paint(false), 100, 75));
}

TEST_F(DiagramObjects, LeftVariableMovesBoxesAndLineStarts) {
  const Integer left = Var("Box.left", -200);
  PlotObjectRec& box = Add(PBox, 50, 50, 200, 100);  // 150 wide: -200 + 150 <= 0
  box.VarNo[0] = static_cast<SmallInt>(left);
  PlotObjectRec& line = Add(PLine, 100, 200, 300, 200);
  // For a line VarNo[0] moves just the first end: it now runs from 20 to 300, and x = 30 has ink
  // only if the variable was used.
  line.VarNo[0] = static_cast<SmallInt>(Var("Line.x1", 20));
  line.LineNo = 2;

  const QImage run = Paint(true);
  EXPECT_TRUE(White(run, 60, 75)) << "the box lies wholly left of the origin";
  EXPECT_FALSE(White(run, 30, 200)) << "the line starts at the variable's X1";
  EXPECT_FALSE(White(run, 290, 200)) << "its X2 stays";

  // At 10 the box covers 10 to 160. The stored place, 50 to 200, would have ink at 170 and none at
  // 15.
  MainBlock->Variable[static_cast<std::size_t>(left)]->Value = 10;
  const QImage moved = Paint(true);
  EXPECT_FALSE(White(moved, 15, 75));
  EXPECT_TRUE(White(moved, 170, 75)) << "the box keeps its width at its new place";
}

TEST_F(DiagramObjects, SizeVariablesOfZeroOrTooLargeKeepTheStoredSize) {
  PlotObjectRec& box = Add(PBox, 50, 50, 150, 100);
  // VarNo[2] is the width and VarNo[3] the height. Neither 0 nor 1e300 is usable, so the box stays
  // 50 to 150 by 50 to 100: ink at (140, 95), none at (100, 120).
  box.VarNo[2] = static_cast<SmallInt>(Var("Box.width", 0));
  box.VarNo[3] = static_cast<SmallInt>(Var("Box.height", 1e300L));
  const QImage image = Paint(true);
  EXPECT_FALSE(White(image, 140, 95));
  EXPECT_TRUE(White(image, 100, 120));
}

TEST_F(DiagramObjects, LineTypeZeroDrawsOnlyHeadsAndBoxTypeFourHasNoOutline) {
  PlotObjectRec& line = Add(PLine, 20, 50, 200, 50);
  line.LineNo = 0;
  line.ArrowHead = ArrowHeadType::Filled;
  line.SingleArrow = true;
  line.Curvature = 3;
  PlotObjectRec& box = Add(PBox, 50, 150, 150, 200);
  box.LineNo = 4;
  box.FillStyleNo = 0;
  const QImage image = Paint(false);
  EXPECT_TRUE(White(image, 100, 50)) << "no line";
  // The head reaches back from X2 = 200, so a point three pixels before the end lies inside it.
  EXPECT_FALSE(White(image, 197, 50)) << "the head at X2";
  // Walks along the stored top edge and five pixels past each corner. With no fill either, the
  // least trace of an outline would show.
  for (int x = 45; x <= 155; ++x) EXPECT_TRUE(White(image, x, 150)) << x;
}

TEST_F(DiagramObjects, BlackAndWhiteTurnsLinesBlackAndSolidFillsWhite) {
  PlotObjectRec& line = Add(PLine, 20, 20, 380, 20);
  line.LineColor = Red;
  line.LineNo = 2;
  PlotObjectRec& solid = Add(PBox, 50, 50, 150, 150);
  solid.FillColor = Yellow;
  solid.LineNo = 9;
  PlotObjectRec& hatched = Add(PBox, 200, 50, 300, 150);
  hatched.FillColor = Yellow;
  hatched.FillStyleNo = 4;  // cross hatch
  hatched.LineNo = 9;

  const QImage colour = Paint(false, true);
  EXPECT_EQ(At(colour, 100, 20), 0xFF0000u);
  EXPECT_EQ(At(colour, 100, 100), 0xFFFF00u);

  const QImage grey = Paint(false, false);
  EXPECT_EQ(At(grey, 100, 20), 0x000000u);
  EXPECT_EQ(At(grey, 100, 100), 0xFFFFFFu);
  bool yellowKept = false;
  // A hatch leaves gaps, so one fixed point could miss it. The search stays five pixels inside the
  // box and stops at the first yellow pixel.
  for (int y = 55; y < 145 && !yellowKept; ++y)
    for (int x = 205; x < 295 && !yellowKept; ++x) yellowKept = At(grey, x, y) == 0xFFFF00u;
  EXPECT_TRUE(yellowKept) << "a hatched fill keeps its colour";
}

TEST_F(DiagramObjects, SeeThroughWhiteBoxLeavesWhatLiesUnder) {
  PlotObjectRec& line = Add(PLine, 20, 100, 380, 100);
  line.LineColor = Red;
  line.LineNo = 2;
  // Objects are painted in list order, so the box added second lies over the line.
  PlotObjectRec& box = Add(PBox, 50, 50, 150, 150);
  box.FillColor = clWhite;
  box.LineNo = 9;
  EXPECT_EQ(At(Paint(false), 100, 100), 0xFFFFFFu) << "an opaque white box covers the line";
  box.isTransparent = true;
  EXPECT_EQ(At(Paint(false), 100, 100), 0xFF0000u);
}

TEST_F(DiagramObjects, RotatedBoxTurnsAboutItsCentre) {
  PlotObjectRec& box = Add(PBox, 100, 100, 200, 150);  // 100 x 50
  box.LineNo = 9;
  box.FillColor = clBlack;
  // About the centre (150, 125) the turned box covers 125 to 175 by 75 to 175. The first two
  // probes lie only in that shape, the last two only in the stored one. -90 and 270 are the same
  // turn.
  for (const Integer angle : {90, -90, 270}) {
    box.Angle = static_cast<SmallInt>(angle);
    const QImage image = Paint(false);
    // 50 x 100 at (Left + 25, Top - 25).
    EXPECT_FALSE(White(image, 130, 80)) << angle;
    EXPECT_FALSE(White(image, 170, 170)) << angle;
    EXPECT_TRUE(White(image, 110, 125)) << angle;
    EXPECT_TRUE(White(image, 190, 125)) << angle;
  }
  // A full turn must look like no turn: ink at (110, 125), and nothing at (150, 80), which is
  // above the stored top of 100.
  box.Angle = 360;
  const QImage full = Paint(false);
  EXPECT_FALSE(White(full, 110, 125));
  EXPECT_TRUE(White(full, 150, 80));
}

// A turned object spanning the coordinate range: its turned bounding box
// would be billions of pixels, so it must be drawn without one.
TEST_F(DiagramObjects, TurnedFullRangeObjectsDrawWithoutHugeBitmaps) {
  // At 45 degrees the bounding box would be about 46,340 pixels each way, over two thousand
  // million in all.
  PlotObjectRec& bar = Add(PBox, -32768, 140, 32767, 160);
  bar.LineNo = 9;
  bar.FillColor = clBlack;
  bar.Angle = 45;
  PlotObjectRec& far = Add(PCircle, 20000, 20000, 32767, 20020);  // nowhere near the target
  far.Angle = 30;
  PlotObjectRec& pic = Add(PMeta, -32768, 0, 32767, 10);
  pic.Picture = {0x01, 0x00, 0x09, 0x00, 0x00, 0x03};
  pic.Angle = 90;
  // This is a running maximum shared by all painting, so it is reset just before the one call that
  // is measured.
  diagpaint::LargestTurnedImage = 0;
  const QImage image = Paint(false);
  // The picture, 10 x 65535 turned upright, is the largest turned.
  EXPECT_LE(diagpaint::LargestTurnedImage, 1'000'000);
  // Turned counter-clockwise about (0, 150): up to the right.
  EXPECT_FALSE(White(image, 100, 50));
  EXPECT_FALSE(White(image, 140, 10));
  // The picture's centre is near (0, 5), so upright it is about five pixels wide on either side of
  // x = 0. The probe covers columns 0 to 6 and meets its right edge.
  EXPECT_TRUE(InkNear(image, 3, 250, 3)) << "the picture's frame, turned upright";
  // This point lies on the bar as stored, so ink here would mean it was drawn unturned.
  EXPECT_TRUE(White(image, 100, 150));
  EXPECT_TRUE(White(image, 300, 290));
}

TEST_F(DiagramObjects, SmoothPolylineOfSixPointsCurvesThroughFour) {
  PlotObjectRec& poly = Add(PPolyLine, 0, 0, 0, 0);
  poly.SingleArrow = true;
  poly.Smooth = true;
  poly.LineNo = 2;
  // The point array has its full length whatever the polyline uses. NPts tells how many entries
  // count.
  poly.Pts.assign(PolyLinePointCount, TPoint{});
  const TPoint pts[6] = {{20, 150}, {80, 50}, {140, 250}, {200, 150}, {260, 50}, {340, 150}};
  for (int i = 0; i < 6; ++i) poly.Pts[static_cast<std::size_t>(i)] = pts[i];
  poly.NPts = 6;
  const QImage run = Paint(true);
  EXPECT_FALSE(White(run, 200, 150)) << "the curve ends on point 4";
  // (300, 100) is halfway between point 5 (260, 50) and point 6 (340, 150), so a straight piece
  // joining them would be caught.
  EXPECT_FALSE(InkNear(run, 300, 100, 6)) << "points 5 and 6 are not used";
  const QImage development = Paint(false);
  EXPECT_TRUE(InkNear(development, 300, 100, 6)) << "the control polygon shows all six";
}

TEST_F(DiagramObjects, ExtentTakesAPolylinesPointsAndSkipsGroups) {
  // If the empty rectangle were used, the extent would start at (0, 0) instead of at the first
  // point.
  PlotObjectRec& poly = Add(PPolyLine, 0, 0, 0, 0);  // a rectangle not yet brought up to date
  poly.Pts.assign(PolyLinePointCount, TPoint{});
  poly.Pts[0] = {100, 40};
  poly.Pts[1] = {300, 90};
  poly.NPts = 2;
  Add(PGroup, -500, -500, 900, 900);
  Add(PBox, 150, 60, 200, 120);
  // The points span 100 to 300 by 40 to 90, and the box adds the bottom of 120. The much larger
  // group adds nothing.
  EXPECT_EQ(DiagramExtent(lists, {}), QRect(QPoint(100, 40), QPoint(300, 120)));
}

TEST_F(DiagramObjects, SelectedBoxShowsEightMarksOrFourWhenRotated) {
  PlotObjectRec& box = Add(PBox, 100, 100, 200, 150);
  box.FillStyleNo = 0;
  box.Selected = true;
  // No fill and a blue line leave black to the marks alone, so a black pixel proves a mark.
  box.LineColor = Blue;
  EXPECT_EQ(ObjectMarkPoints(box).size(), 8u);
  QImage image = Paint(false);
  // An unturned box is probed two pixels right of and below each mark point, a turned one on the
  // point itself.
  for (const TPoint& p : ObjectMarkPoints(box)) EXPECT_EQ(At(image, p.X + 2, p.Y + 2), 0u) << p.X << "," << p.Y;

  box.Angle = 30;
  const std::vector<TPoint> turned = ObjectMarkPoints(box);
  ASSERT_EQ(turned.size(), 4u);
  EXPECT_NE(turned[0].X, 100);
  image = Paint(false);
  for (const TPoint& p : turned) EXPECT_EQ(At(image, p.X, p.Y), 0u) << p.X << "," << p.Y;
  EXPECT_TRUE(White(image, 150, 97)) << "no mark at the unrotated top centre";
  const QImage run = Paint(true);
  // The outline may pass through the corners themselves, so the probes stand three pixels away,
  // where a mark would reach but the outline does not.
  for (const TPoint& p : turned)
    EXPECT_TRUE(White(run, p.X + 3, p.Y + 3) && White(run, p.X - 3, p.Y - 3) && White(run, p.X + 3, p.Y - 3) &&
                White(run, p.X - 3, p.Y + 3) && White(run, p.X, p.Y + 3) && White(run, p.X, p.Y - 3))
        << "run mode shows no marks";

  box.Selected = false;
  EXPECT_EQ(At(Paint(false), 100 + 2, 100 + 2), 0xFFFFFFu);
}

TEST_F(DiagramObjects, UnreadablePictureIsFramedInItsPlace) {
  PlotObjectRec& pic = Add(PMeta, 50, 50, 150, 150);
  pic.Picture = {0x01, 0x00, 0x09, 0x00, 0x00, 0x03};  // an old metafile
  const QImage image = Paint(false);
  // A picture that cannot be read still shows where it is: a cross through the centre and a frame
  // at the stored edges.
  EXPECT_FALSE(White(image, 100, 100)) << "the cross";
  EXPECT_FALSE(White(image, 50, 100)) << "the frame";

  // The halves differ, red on the left and blue on the right, so a mirrored picture can be told
  // from a plain one. Stretched to 100 pixels, the colours meet at x = 100.
  QImage png(10, 10, QImage::Format_RGB32);
  png.fill(Qt::red);
  for (int y = 0; y < 10; ++y)
    for (int x = 5; x < 10; ++x) png.setPixel(x, y, qRgb(0, 0, 255));
  QByteArray bytes;
  {
    // The inner block ends the buffer's life before its bytes are copied into the picture.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
  }
  pic.Picture.assign(bytes.begin(), bytes.end());
  EXPECT_EQ(At(Paint(false), 60, 60), 0xFF0000u);
  EXPECT_EQ(At(Paint(false), 140, 60), 0x0000FFu);
  pic.FlipHoriz = true;
  // Were the angle applied too, the halves would lie one above the other and both probes, at the
  // same height, would have one colour.
  pic.Angle = 90;  // a mirrored picture is not turned
  EXPECT_EQ(At(Paint(false), 60, 60), 0x0000FFu);
  EXPECT_EQ(At(Paint(false), 140, 60), 0xFF0000u);
}

TEST_F(DiagramObjects, PlotPictureIsNeverMirroredUpsideDownAloneButTurns) {
  // Red above, white below.
  const std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'>"
      "<rect x='0' y='0' width='100' height='50' fill='#ff0000'/></svg>";
  // Unmirrored, red fills 50 to 100 and the part below is white. DiagPlotWindowNo above 0 makes
  // the picture a plot's. FlipVert is on in each case, so only the other three fields decide the
  // outcome.
  struct Case {
    SmallInt plotNo;
    Boolean flipHoriz;
    SmallInt angle;
    bool redAbove;
  } cases[] = {
      {0, false, 0, false},  // an ordinary picture mirrored upside down
      {1, false, 0, true},   // a plot's picture is not
      {1, false, 180, false},  // but it turns
      {1, true, 0, false},   // both flips mirror it both ways
  };
  for (const Case& c : cases) {
    lists.Clear();
    PlotObjectRec& pic = Add(PMeta, 50, 50, 150, 150);
    pic.Picture.assign(svg.begin(), svg.end());
    pic.DiagPlotWindowNo = c.plotNo;
    pic.FlipVert = true;
    pic.FlipHoriz = c.flipHoriz;
    pic.Angle = c.angle;
    const QImage image = Paint(false);
    EXPECT_EQ(At(image, 100, 60) == 0xFF0000u, c.redAbove) << c.plotNo << " " << c.angle;
    // The second probe must be the opposite of the first. A picture that was not drawn would be
    // white at both and fail.
    EXPECT_EQ(At(image, 100, 140) == 0xFF0000u, !c.redAbove) << c.plotNo << " " << c.angle;
  }
}

}  // namespace

namespace {

// Damaged records draw something or nothing, never fail or take long.
TEST(DiagramObjectsDamaged, HostileFieldsAreHeldOrIgnored) {
  CreateMainBlock();
  TDiagramLists lists;
  const Integer huge = AddMainVariable("Huge");
  // This exceeds the range of a double, so any narrowing of it before a range check would go
  // wrong.
  MainBlock->Variable[static_cast<std::size_t>(huge)]->Value = 1e4000L;
  for (PlotObjecttype kind : {PLine, PBox, PCircle, PMeta, PRTF, PPolyLine, PGroup, TextSeparator, pNULL}) {
    auto o = std::make_unique<PlotObjectRec>();
    o->ObjectType = kind;
    o->theRect = SmallRect{-32768, -32768, 32767, 32767};
    o->Angle = 32767;
    o->LineNo = -5;
    o->FillStyleNo = 200;
    o->Curvature = -1;
    o->NPts = 30000;  // no points held
    o->Picture = {0x89, 'P', 'N', 'G', 0, 0};
    o->RichText = "{\\rtf1 unfinished";
    o->SingleArrow = kind == PPolyLine;
    o->ArrowHead = static_cast<ArrowHeadType>(9);
    // Each variable number leads to the huge value, so place, size, line, fill, angle, hiding and
    // colour all have to cope with it in run mode.
    for (SmallInt& v : o->VarNo) v = static_cast<SmallInt>(huge);
    o->LineVarNo = o->FillStyleVarNo = o->AngleVarNo = o->HideVarNo = o->LineColorVarNo = static_cast<SmallInt>(huge);
    lists.ObjectList.push_back(std::move(o));
  }
  auto t = std::make_unique<DiagramTextRec>();
  t->TextType = outputvar;
  // Only one variable was added, so this number refers to none.
  t->VarNo = 9999;
  t->SizeNo = 32767;
  t->theText = "x";
  lists.TextList.push_back(std::move(t));
  // Both modes are painted because the variables take effect in run mode. No pixel is checked:
  // getting through PaintDiagram is the test.
  for (const Boolean run : {false, true}) {
    QImage image(200, 200, QImage::Format_RGB32);
    DiagramPaintContext ctx;
    ctx.RunMode = run;
    ctx.Scale = 3;
    QPainter p(&image);
    PaintDiagram(p, lists, ctx);
  }
  lists.Clear();
  DisposeAllModelRecords();
}

}  // namespace

namespace {

// On screen the controls are widgets of their own; pictures and pages draw
// them, placed by their variables in run mode.
TEST(DiagramControlPictures, DrawnOnlyAsPicturesAndPlacedByTheirVariables) {
  CreateMainBlock();
  TDiagramLists lists;
  auto box = std::make_unique<TmyCheckBox>();
  box->Caption = "Insulated";
  box->Checked = true;
  // HoldLeft and HoldTop are the stored place. The variable moves only the left side, from 20 to
  // 200, and only in run mode.
  box->HoldLeft = 20, box->HoldTop = 20, box->Width = 120, box->Height = 20;
  const Integer left = AddMainVariable("Insulated.left");
  MainBlock->Variable[static_cast<std::size_t>(left)]->Value = 200;
  box->VarNo[0] = left;
  lists.CheckButtonList.push_back(std::move(box));
  auto button = std::make_unique<TPlotButton>();
  button->Caption = "Plot";
  button->HoldLeft = 20, button->HoldTop = 100, button->Width = 80, button->Height = 30;
  lists.ButtonList.push_back(std::move(button));

  const auto paint = [&](Boolean pictures, Boolean run) {
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    DiagramPaintContext ctx;
    ctx.ControlsAsPictures = pictures;
    ctx.RunMode = run;
    QPainter p(&image);
    PaintDiagram(p, lists, ctx);
    return image;
  };
  // QRect's right and bottom belong to the rectangle, hence the <= in both loops.
  const auto ink = [](const QImage& image, QRect r) {
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
    return false;
  };
  // The first two take the leftmost 14 pixels of the check box at each possible place. The third
  // lies well inside the button, so a bare outline would not count as drawing it.
  const QRect atStored(20, 20, 14, 20), atVariable(200, 20, 14, 20), buttonFace(30, 105, 60, 20);
  const QImage screen = paint(false, false);
  EXPECT_FALSE(ink(screen, atStored));
  EXPECT_FALSE(ink(screen, buttonFace));
  const QImage development = paint(true, false);
  EXPECT_TRUE(ink(development, atStored));
  EXPECT_FALSE(ink(development, atVariable));
  EXPECT_TRUE(ink(development, buttonFace));
  const QImage run = paint(true, true);
  EXPECT_FALSE(ink(run, atStored));
  EXPECT_TRUE(ink(run, atVariable));
  // There is no fixture here, so the test itself empties the lists and then the model records.
  lists.Clear();
  DisposeAllModelRecords();
}

}  // namespace
