// Rotation on plain 24-bit rows, the page fit of a printed diagram, the
// picture mapping and the guard that puts every mapped position back.
#include "diagram/DiagramGeometry.h"

#include <cmath>

#include "DiagramFixture.h"

namespace {

// W x H with every pixel telling its own column and row.
TRgb24Image Numbered(Integer w, Integer h) {
  // Column and row are stored in one byte each, so they identify a pixel only up to 256 by 256.
  // The fixed 7 tells copied pixels from the white fill of 255.
  TRgb24Image img(w, h);
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x) {
      Byte* p = img.Pixel(x, y);
      p[0] = Byte(x);
      p[1] = Byte(y);
      p[2] = 7;
    }
  return img;
}

}  // namespace

TEST(DiagramRotate, A100By50BoxTurnedBy90Is50By100AtLeftPlus25TopMinus25) {
  const TRgb24Image src = Numbered(100, 50);
  const TRgb24Image r = RotateBitmap(src, 90);
  EXPECT_EQ(r.Width, 50);
  EXPECT_EQ(r.Height, 100);
  // The turned bitmap keeps the centre of the original: (250, 325) less half of 50 by 100 gives
  // (225, 275).
  const TPoint at = RotatedBitmapPlace(200, 300, 100, 50, r.Width, r.Height);
  EXPECT_EQ(at.X, 225);
  EXPECT_EQ(at.Y, 275);
  // Counter-clockwise on screen: the source's right edge comes to the top.
  const Byte* top = r.Pixel(25, 0);
  // The source's last column is 99; 98 allows the sampling to be off by one.
  EXPECT_GE(top[0], 98);
  // Every target pixel came from the source (the turn is exact).
  for (Integer y = 0; y < r.Height; ++y)
    for (Integer x = 0; x < r.Width; ++x) ASSERT_EQ(r.Pixel(x, y)[2], 7) << x << "," << y;
}

TEST(DiagramRotate, AFullTurnKeepsTheBitmapAndMinus90Is270) {
  const TRgb24Image src = Numbered(40, 30);
  const TRgb24Image full = RotateBitmap(src, 360);
  EXPECT_EQ(full.Width, 40);
  EXPECT_EQ(full.Height, 30);
  // Comparing the bytes matters here, since the size alone would also match after a half turn.
  EXPECT_EQ(full.Bits, src.Bits);
  EXPECT_EQ(RotateBitmap(src, 0).Bits, src.Bits);
  const TRgb24Image minus = RotateBitmap(src, -90), plus = RotateBitmap(src, 270);
  EXPECT_EQ(minus.Width, 30);
  EXPECT_EQ(minus.Height, 40);
  EXPECT_EQ(minus.Bits, plus.Bits);
  EXPECT_EQ(RotateBitmap(src, 720 + 45).Bits, RotateBitmap(src, 45).Bits);
}

TEST(DiagramRotate, CornersOutsideTheSourceStayWhiteAndOddInputsDoNotFault) {
  const TRgb24Image r = RotateBitmap(Numbered(20, 20), 45);
  // The diagonal of a 20 by 20 square is 28.28, cut to 28.
  EXPECT_EQ(r.Width, 28);
  const Byte* corner = r.Pixel(0, 0);
  // A byte holds at most 255, so the sum is reached only if all three are white.
  EXPECT_EQ(corner[0] + corner[1] + corner[2], 3 * 255);
  EXPECT_EQ(RotateBitmap(TRgb24Image(), 30).Bits.size(), 0u);
  // An angle that is not a number leaves the size as it was.
  EXPECT_EQ(RotateBitmap(Numbered(3, 2), NAN).Width, 3);
  TRgb24Image truncated = Numbered(10, 10);
  // The size still says 10 by 10 but only 5 bytes are left, so the row data has to be checked
  // against the size before it is read.
  truncated.Bits.resize(5);
  EXPECT_EQ(RotateBitmap(truncated, 90).Width, 10);  // white, nothing read past the rows
}

TEST(DiagramRotate, RotatedCornersTurnTheSameWay) {
  TPoint p[5];
  RotatedCorners(SmallRect{0, 0, 100, 50}, 90, p);
  // Top-left (0, 0) about the centre (50, 25), counter-clockwise on screen.
  EXPECT_EQ(p[0].X, 25);
  EXPECT_EQ(p[0].Y, 75);
  EXPECT_EQ(p[4].X, p[0].X);
  RotatedCorners(SmallRect{0, 0, 100, 50}, 0, p);
  EXPECT_EQ(p[2].X, 100);
  EXPECT_EQ(p[2].Y, 50);
}

TEST(DiagramSmooth, ASmoothPolylineCurvesThroughWholeSegmentsOnly) {
  struct {
    Integer points, curve;
  } cases[] = {{6, 4}, {7, 7}, {4, 4}, {3, 0}, {0, 0}, {500, 499}};
  // A Bezier curve needs one starting point and three for each segment, so usable counts are 4, 7,
  // 10 and so on. From 6 points only 4 are used, from 500 it is 499 (166 segments), and below 4
  // there is no curve.
  for (const auto& c : cases) EXPECT_EQ(SmoothCurvePointCount(c.points), c.curve) << c.points;
}

TEST(DiagramPrint, A600DpiPrinterScalesBy6_25) {
  TPrintPage page;
  page.Dpi = 600;
  page.PageWidth = 5100;
  page.PageHeight = 6600;
  page.MarginLeft = page.MarginRight = 300;
  page.LineHeight = 100;
  page.CurrentLine = 2;
  page.LinesPerPage = 60;
  const TRect extent{0, 0, 400, 300};
  const TPrintFit f = ComputePrintFit(page, extent, SmallPoint{}, 0, 0);
  EXPECT_DOUBLE_EQ(double(f.S), 6.25);
  // 400 units at 6.25 take 2500 dots of the 4500 between the margins, so nothing has to shrink.
  EXPECT_DOUBLE_EQ(double(f.Fit), 1.0);
  EXPECT_EQ(f.T, 200);
  EXPECT_EQ(f.L, (5100 - 2500) / 2);  // centred
  const TPoint p = PrintTransformPoint(f, SmallPoint{}, 100, 10);
  EXPECT_EQ(p.X, 625 + f.L);
  // 10 * 6.25 is 62.5, which comes out as 62.
  EXPECT_EQ(p.Y, 62 + f.T);
  // After it: (1875 dots div 100) + 3 lines.
  const TPrintAdvance a = PrintAdvanceAfter(page, f, extent, false);
  EXPECT_EQ(a.Lines, 18 + 3);
  EXPECT_FALSE(a.NewPage);
}

TEST(DiagramPrint, AWideDiagramShrinksToThePage) {
  TPrintPage page;
  page.Dpi = 600;
  page.PageWidth = 5100;
  page.PageHeight = 6600;
  page.MarginLeft = page.MarginRight = 300;  // 4,500 dots of room
  page.LineHeight = 100;
  page.LinesPerPage = 60;
  const TPrintFit f = ComputePrintFit(page, TRect{0, 0, 1500, 200}, SmallPoint{}, 1000, 400);
  EXPECT_NEAR(double(f.H), 2.083, 0.001);
  EXPECT_NEAR(double(f.S), 3.0, 1e-9);
  // The diagram would need 1500 * 6.25 = 9375 dots and has 4500, a fit of 0.48. That turns 1000 by
  // 400 into 480 by 192.
  EXPECT_EQ(f.PictureWidth, 480);  // the background picture shrinks by the same fit
  EXPECT_EQ(f.PictureHeight, 192);
  EXPECT_EQ(f.L, (5100 - 4500) / 2);
}

TEST(DiagramPrint, ATallDiagramStartsANewPageOnlyWhenOthersFollow) {
  TPrintPage page;
  page.Dpi = 96;
  page.PageWidth = 816;
  page.PageHeight = 1056;
  page.LineHeight = 16;
  page.LinesPerPage = 60;
  const TRect tall{0, 0, 300, 900};
  const TPrintFit f = ComputePrintFit(page, tall, SmallPoint{}, 0, 0);
  EXPECT_TRUE(PrintAdvanceAfter(page, f, tall, false).NewPage);
  // Page, fit and extent are the same as in the call before; only the last argument differs.
  const TPrintAdvance alone = PrintAdvanceAfter(page, f, tall, true);
  EXPECT_FALSE(alone.NewPage);
  EXPECT_EQ(alone.Lines, 0);
  // Degenerate job values give no division by zero.
  TPrintPage broken;
  broken.LineHeight = 0;
  const TPrintFit g = ComputePrintFit(broken, tall, SmallPoint{}, 0, 0);
  EXPECT_TRUE(std::isfinite(double(g.S)));
  // The result is not looked at. Dividing by the line height of 0 would end the program, so
  // returning at all is the check.
  PrintAdvanceAfter(broken, g, tall, true);
}

TEST(DiagramPicture, ThreeTimesTheScreenOrOnceWhileAnimating) {
  EXPECT_EQ(JPGScale(false), 3);
  EXPECT_EQ(JPGScale(true), 1);
  const TRect extent{10, 20, 110, 70};
  const TPoint size = JPGBitmapSize(extent, 3);
  EXPECT_EQ(size.X, 300);
  EXPECT_EQ(size.Y, 150);
  EXPECT_EQ(JPGBitmapSize(extent, 1).X, 100);
  // Positions count from the top left of the extent: (11 - 10) * 3 and (21 - 20) * 3.
  const TPoint p = JPGTransformPoint(extent, 3, 11, 21);
  EXPECT_EQ(p.X, 3);
  EXPECT_EQ(p.Y, 3);
  for (const char* name : {"a.bmp", "C:\\x\\A.BMP", "/tmp/p.Bmp"}) EXPECT_TRUE(IsBitmapFileName(name)) << name;
  for (const char* name : {"a.jpg", "bmp", "dir.bmp/picture", "a.bmpx"})
    EXPECT_FALSE(IsBitmapFileName(name)) << name;
}

TEST_F(DiagramTest, MappedPositionsComeBackOnEveryPath) {
  PlotObjectRec& box = AddObject(PBox, 10, 20, 30, 40);
  PlotObjectRec& poly = AddObject(PPolyLine, 0, 0, 5, 5);
  poly.Pts = {{0, 0}, {5, 5}};
  poly.NPts = 2;
  PlotObjectRec& elsewhere = AddObject(PBox, 1, 1, 2, 2, 1);
  DiagramTextRec& text = AddText(outputvar, 0, 50, 60);
  const Integer left = NewVar("B.left", 100);
  // Ties the box's left edge to a variable with the value 100, so the guard has a second change to
  // undo besides the mapping.
  box.VarNo[0] = SmallInt(left);
  const auto scale = [](Integer x, Integer y) { return TPoint{x * 10000, y * 2}; };
  try {
    TDiagramPositionGuard guard(DiagramLists, 0);
    guard.MapObjects(scale, true, true);
    guard.MapTexts(scale);
    // Placed by its variable, then mapped, and held to 16 bits.
    EXPECT_EQ(box.theRect.Left, 32767);
    EXPECT_EQ(box.theRect.Top, 40);
    EXPECT_EQ(box.theRect.Right, 32767);
    // Polyline points are wider than 16 bits, so 50000 stays as it is while the box's edges are
    // held at 32767.
    EXPECT_EQ(poly.Pts[1].X, 50000);
    EXPECT_EQ(text.theRect.Top, 120);
    EXPECT_EQ(text.theRect.Right, 9999);
    EXPECT_EQ(elsewhere.theRect.Left, 1);
    // Leaving the try block destroys the guard before the handler runs, and its destructor puts
    // the positions back. A save that fails halfway therefore leaves the diagram unchanged.
    throw std::runtime_error("a failed save");
  } catch (const std::runtime_error&) {
  }
  // The left edge is 10 again, not the variable's 100, so the guard must keep the rectangle from
  // before the variable was applied.
  EXPECT_EQ(box.theRect, (SmallRect{10, 20, 30, 40}));
  EXPECT_EQ(poly.Pts[1].X, 5);
  EXPECT_EQ(text.theRect, (SmallRect{50, 60, 70, 70}));
}

TEST(DiagramClamp, CoordinatesHoldAtThe16BitEnds) {
  EXPECT_EQ(ClampSmall(40000), 32767);
  EXPECT_EQ(ClampSmall(-40000), -32768);
  EXPECT_EQ(ClampSmall(12), 12);
  // A half goes to the even neighbour, so 2.5 gives 2 and not 3.
  EXPECT_EQ(RoundClampSmall(2.5L), 2);
  // The limit has to be applied before the conversion, because converting a value this large to an
  // integer is undefined. NaN fits no limit and gives 0.
  EXPECT_EQ(RoundClampSmall(1e300L), 32767);
  EXPECT_EQ(RoundClampSmall(NAN), 0);
}
