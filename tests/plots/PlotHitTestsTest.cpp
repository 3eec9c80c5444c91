/*
 * Checks which text or object lies under a mouse position, what a click does to the selection, and
 * how the outlines are drawn. OnObject and InTextRect return an index into the plot's lists, or
 * -1. They also change the items' Selected flags, and OnObject leaves the object and the grip in
 * the global hit state, where FrameObject reads the grip. Clicks in a test therefore build on one
 * another, and their order matters. A recording canvas and a recording user interface take the
 * place of screen and sound.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "RecordingPlotCanvas.h"
#include "core/Folders.h"
#include "core/Settings.h"
#include "diagram/records/PlotObjects.h"
#include "plots/PlotHitTests.h"
#include "plots/PlotWindowState.h"
#include "support/RecordingUi.h"

using namespace plottest;

namespace {

class PlotHitTestsTest : public ::testing::Test {
 protected:
  PlotHitTestsTest() {
    PlotWork.Lists = &plot;
    PlotWork.FirstSelectedText = nullptr;
    PlotHit = PlotHitState{};
    // The error sound as a file of its own, so the beep's throttle cannot hide it.
    sound = ActiveFormatInfo.Sounds[0];
    ActiveFormatInfo.Sounds[0] = 2;
    folder = ProgramFolder;
    // The process number in the name keeps test processes that run at the same time out of each
    // other's folder.
    dir = std::filesystem::temp_directory_path() / ("zov-hit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Sounds");
    std::ofstream(dir / "Sounds" / "2.wav") << "RIFF";
    ProgramFolder = dir.string();
  }
  // Puts back the global settings that the constructor replaced and detaches the plot, which is a
  // member and is destroyed right after this.
  ~PlotHitTestsTest() override {
    PlotWork.Lists = nullptr;
    PlotWork.FirstSelectedText = nullptr;
    PlotHit = PlotHitState{};
    ActiveFormatInfo.Sounds[0] = sound;
    ProgramFolder = folder;
    // With an error code remove_all reports a failure instead of throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  PlotObjectRec& Add(PlotObjecttype type, SmallRect r) {
    auto o = std::make_unique<PlotObjectRec>();
    o->ObjectType = type;
    o->theRect = r;
    plot.PlotObjectList.push_back(std::move(o));
    return *plot.PlotObjectList.back();
  }
  // The point array always gets its full length and NPts tells how many entries count, so pts must
  // not be longer than PolyLinePointCount. The rectangle is derived from the points and has to be
  // updated after they are set.
  PlotObjectRec& PolyLine(std::vector<TPoint> pts, Boolean open) {
    PlotObjectRec& o = Add(PPolyLine, {});
    o.Pts = pts;
    o.Pts.resize(PolyLinePointCount);
    o.NPts = static_cast<SmallInt>(pts.size());
    o.SingleArrow = open;
    UpdatePolyLineRect(o);
    return o;
  }
  PlotTextRec& Text(SmallRect r) {
    auto t = std::make_unique<PlotTextRec>();
    t->theRect = r;
    t->SizeNo = 12;
    plot.PlotTextList.push_back(std::move(t));
    return *plot.PlotTextList.back();
  }
  Boolean Selected(std::size_t k) const { return plot.PlotObjectList[k]->Selected; }

  MultiplePlotRec plot;
  RecordingUi ui;
  // Declared after ui because it is built from it; members are destroyed in reverse order, so the
  // host goes before the interface it uses.
  ScopedUiHost host{ui};
  SmallInt sound = 0;
  std::string folder;
  std::filesystem::path dir;
};

TEST_F(PlotHitTestsTest, LineBodyWithinSixPixelsOfTheLine) {
  Add(PLine, {0, 0, 100, 100});
  struct Case {
    TPoint at;
    Integer found;
    TObjectID id;
  } cases[] = {{{50, 56}, 0, TObjectID::Line},    {{50, 57}, -1, TObjectID::Line},
               {{50, 44}, 0, TObjectID::Line},    {{100, 100}, 0, TObjectID::Corner2},
               {{2, 2}, 0, TObjectID::Corner1},   {{101, 101}, 0, TObjectID::Corner2},
               {{103, 100}, -1, TObjectID::Line}, {{97, 97}, 0, TObjectID::Corner2}};
  // On this diagonal the point {50,56} is 6 pixels below the line and hits, while 57 misses. An
  // end's square runs from 3 pixels before to 2 pixels after it, so 97 and 101 still give the
  // corner at 100, and 103 finds nothing.
  for (const Case& c : cases) {
    EXPECT_EQ(OnObject(c.at, false), c.found) << c.at.X << "," << c.at.Y;
    if (c.found >= 0) EXPECT_EQ(PlotHit.ObjectID, c.id) << c.at.X << "," << c.at.Y;
    // A miss also clears the pointer left by the case before it.
    EXPECT_EQ(PlotHit.SelectedObjectPtr, c.found >= 0 ? plot.PlotObjectList[0].get() : nullptr);
  }
  // Reversing the ends changes which end is the first corner.
  plot.PlotObjectList[0]->theRect = {100, 100, 0, 0};
  EXPECT_EQ(OnObject({100, 100}, false), 0);
  EXPECT_EQ(PlotHit.ObjectID, TObjectID::Corner1);
}

TEST_F(PlotHitTestsTest, FlatAndNearVerticalLines) {
  Add(PLine, {0, 50, 100, 50});
  Add(PLine, {200, 0, 202, 100});
  struct Case {
    TPoint at;
    Integer found;
  } cases[] = {{{50, 47}, 0}, {{50, 52}, 0}, {{50, 53}, -1}, {{50, 46}, -1}, {{203, 50}, 1}, {{197, 50}, 1}};
  // The flat line at 50 is hit from 47 to 52, three pixels above but only two below.
  for (const Case& c : cases) EXPECT_EQ(OnObject(c.at, false), c.found) << c.at.X << "," << c.at.Y;
  // The misses at 53 and 46 lie outside the line's widened box and stay silent. The error sound
  // needs a click inside the box that fails on the line itself.
  EXPECT_TRUE(ui.played.empty());
  // Inside the widened box but 4 pixels beside the line: the error sound.
  EXPECT_EQ(OnObject({204, 50}, false), -1);
  ASSERT_EQ(ui.played.size(), 1u);
  EXPECT_NE(ui.played[0].find("2.wav"), std::string::npos);
  EXPECT_EQ(PlotHit.SelectedObjectPtr, nullptr);
}

TEST_F(PlotHitTestsTest, GripSquaresAreHalfOpen) {
  Add(PBox, {20, 20, 120, 80});
  struct Case {
    TPoint at;
    TObjectID id;
  } cases[] = {{{17, 20}, TObjectID::Box1},  {{20, 17}, TObjectID::Box1},  {{23, 20}, TObjectID::Box},
               {{20, 23}, TObjectID::Box},   {{22, 22}, TObjectID::Box1},  {{70, 20}, TObjectID::Box2},
               {{120, 50}, TObjectID::Box4}, {{119, 79}, TObjectID::Box5}, {{20, 50}, TObjectID::Box8},
               {{70, 79}, TObjectID::Box6}};
  // A grip square covers 3 pixels before its centre and 2 after it: Box1 at 20 takes 17 to 22, and
  // 23 already belongs to the body. Grips go before the body, as {22,22} shows, and reach outside
  // the box. The middle grips sit at (20 + 120) / 2 = 70 across and (20 + 80) / 2 = 50 down.
  for (const Case& c : cases) {
    EXPECT_EQ(OnObject(c.at, false), 0) << c.at.X << "," << c.at.Y;
    EXPECT_EQ(PlotHit.ObjectID, c.id) << c.at.X << "," << c.at.Y;
  }
  // The first pixel past the square of the right middle grip, 120 + 3, is outside.
  EXPECT_EQ(OnObject({123, 50}, false), -1);
}

TEST_F(PlotHitTestsTest, LaterObjectWinsAndTheEarlierIsNotExamined) {
  PlotObjectRec& under = Add(PBox, {80, 60, 0, 0});  // reversed, left so while unexamined
  Add(PBox, {10, 10, 90, 70});
  // The search runs from the end of the list, so the object added last is found first and ends the
  // search at index 1.
  EXPECT_EQ(OnObject({40, 40}, false), 1);
  EXPECT_EQ(under.theRect, (SmallRect{80, 60, 0, 0}));
  // A reversed rectangle that the test reaches is stored in order.
  EXPECT_EQ(OnObject({5, 5}, false), 0);
  EXPECT_EQ(under.theRect, (SmallRect{0, 0, 80, 60}));
}

TEST_F(PlotHitTestsTest, EllipsesRoundedBoxesAndPolygonsHitOnlyInsideTheirOutline) {
  Add(PCircle, {0, 0, 100, 100});
  Add(PBox, {200, 0, 300, 100}).Curvature = 40;
  PolyLine({{400, 0}, {500, 0}, {400, 100}}, false);
  PolyLine({{600, 0}, {700, 0}, {600, 100}}, true);
  struct Case {
    TPoint at;
    Integer found;
  } cases[] = {{{50, 50}, 0},  {{8, 8}, -1},   {{96, 45}, 0},   {{100, 45}, -1}, {{250, 50}, 1},
               {{205, 5}, -1}, {{205, 50}, 1}, {{420, 20}, 2},  {{490, 90}, -1}, {{650, 2}, 3},
               {{690, 90}, -1}, {{640, 40}, -1}};
  // The circle has its centre at 50, 50 and radius 50. {8,8} is 42 away on both axes, and 2 * 42 *
  // 42 = 3528 is more than 2500, so it misses although the rectangle holds it. {96,45} gives 2116
  // + 25 and hits. In the closed triangle {420,20} is inside. The open polyline has no inside:
  // {650,2} hits beside its first segment, {640,40} misses.
  for (const Case& c : cases) EXPECT_EQ(OnObject(c.at, false), c.found) << c.at.X << "," << c.at.Y;
  EXPECT_EQ(OnObject({500, 0}, false), 2);  // a vertex
  EXPECT_EQ(PlotHit.ObjectID, TObjectID::PolyLinePt);
  // SelectedPt counts from 1, and the next hit on the body sets it back to 0, so no old vertex
  // stays marked.
  EXPECT_EQ(plot.PlotObjectList[2]->SelectedPt, 2);
  EXPECT_EQ(OnObject({420, 20}, false), 2);
  EXPECT_EQ(plot.PlotObjectList[2]->SelectedPt, 0);
}

TEST_F(PlotHitTestsTest, PlainClickShiftClickAndGrips) {
  Add(PBox, {0, 0, 50, 50});
  Add(PBox, {100, 0, 150, 50});
  Add(PBox, {200, 0, 250, 50});
  OnObject({25, 25}, false);
  OnObject({125, 25}, true);
  EXPECT_TRUE(Selected(0) && Selected(1) && !Selected(2));
  // A plain click on a selected member keeps the group (a group drag).
  OnObject({25, 25}, false);
  EXPECT_TRUE(Selected(0) && Selected(1));
  // Shift on a selected one takes it out.
  OnObject({125, 25}, true);
  EXPECT_TRUE(Selected(0) && !Selected(1));
  // A plain click on an unselected one makes it the only one.
  OnObject({125, 25}, true);
  OnObject({225, 25}, false);
  EXPECT_TRUE(!Selected(0) && !Selected(1) && Selected(2));
  // A grip leaves its object alone selected, even with Shift.
  OnObject({25, 25}, true);
  // {150,50} is the lower right corner of the second box, so the click lands on a grip and not on
  // the body.
  OnObject({150, 50}, true);
  EXPECT_TRUE(!Selected(0) && Selected(1) && !Selected(2));
  EXPECT_EQ(PlotHit.ObjectID, TObjectID::Box5);
  // Shift on a polyline's vertex leaves it deselected.
  PlotObjectRec& p = PolyLine({{300, 0}, {400, 40}}, true);
  OnObject({300, 0}, true);
  EXPECT_FALSE(p.Selected);
  EXPECT_FALSE(Selected(1));
}

TEST_F(PlotHitTestsTest, OverlappingTextsEndWithTheLastSelected) {
  PlotTextRec& a = Text({10, 10, 100, 30});
  PlotTextRec& b = Text({50, 20, 150, 40});
  PlotTextRec& upright = Text({200, 100, 215, 20});  // vertical: stored upside down
  Add(PBox, {0, 0, 400, 400}).Selected = true;
  // {60,25} lies in both texts. Both are tested, and the later one is returned and stays selected
  // alone. The click on a text also deselects the objects.
  EXPECT_EQ(InTextRect({60, 25}, false), 1);
  EXPECT_FALSE(a.Selected);
  EXPECT_TRUE(b.Selected);
  EXPECT_FALSE(Selected(0));
  EXPECT_EQ(InTextRect({20, 15}, true), 0);
  EXPECT_TRUE(a.Selected && b.Selected);
  EXPECT_EQ(InTextRect({60, 25}, true), 1);  // Shift toggles each in turn
  EXPECT_FALSE(a.Selected || b.Selected);
  EXPECT_EQ(InTextRect({300, 300}, false), -1);
  // The upright text has Top 100 and Bottom 20. Put in order and moved down by its size 12 it
  // covers rows 32 to 112, so row 25 misses and row 110 hits.
  EXPECT_EQ(InTextRect({205, 25}, false), -1);  // moved down by its size
  EXPECT_EQ(InTextRect({205, 110}, false), 2);
  EXPECT_TRUE(upright.Selected);
  // Without lists both searches answer -1 instead of reading through the null pointer.
  PlotWork.Lists = nullptr;
  EXPECT_EQ(InTextRect({205, 110}, false), -1);
  EXPECT_EQ(OnObject({5, 5}, false), -1);
}

TEST_F(PlotHitTestsTest, CountsFirstSelectedTextAndUnselectAll) {
  PlotTextRec& a = Text({0, 0, 10, 10});
  PlotTextRec& b = Text({20, 0, 30, 10});
  Add(PLine, {0, 0, 5, 5}).Selected = true;
  a.Selected = true;
  SetFirstSelectedText();
  EXPECT_EQ(PlotWork.FirstSelectedText, &a);
  b.Selected = true;
  SetFirstSelectedText();
  EXPECT_EQ(PlotWork.FirstSelectedText, &a);  // kept while more than one is selected
  a.Selected = false;
  SetFirstSelectedText();
  EXPECT_EQ(PlotWork.FirstSelectedText, &b);
  a.Selected = true;
  EXPECT_EQ(NTextItemsSelected(), 2);
  EXPECT_EQ(NObjectItemsSelected(), 1);
  // These are set to values other than the cleared ones, so the checks below show that UnselectAll
  // really resets them.
  PlotWork.FirstSelected = 0;
  PlotHit.SelectionKind = 1;
  UnselectAll();
  EXPECT_EQ(NTextItemsSelected() + NObjectItemsSelected(), 0);
  EXPECT_EQ(PlotWork.FirstSelected, -1);
  EXPECT_EQ(PlotWork.FirstSelectedText, nullptr);
  EXPECT_EQ(PlotHit.SelectionKind, 0);
  SetFirstSelectedText();
  EXPECT_EQ(PlotWork.FirstSelectedText, nullptr);
}

TEST_F(PlotHitTestsTest, OutlinesFollowTheGripAndTheScroll) {
  PlotObjectRec& box = Add(PBox, {20, 30, 120, 80});
  box.Curvature = 8;
  box.LineColor = 0x00FF00;
  PlotObjectRec& line = Add(PLine, {0, 0, 40, 40});
  RecordingPlotCanvas canvas;
  // This click does two things the drawing depends on: it selects the box and it stores the grip
  // in PlotHit.
  OnObject({119, 79}, false);  // a handle: the rounded outline
  FrameObject(canvas, box, {10, 5});
  ASSERT_EQ(canvas.Shapes.size(), 1u);
  EXPECT_EQ(canvas.Shapes[0].Kind, "roundrect");
  // The scroll is subtracted from the item's place: 20 - 10 = 10 across and 30 - 5 = 25 down.
  EXPECT_EQ(canvas.Shapes[0].Rect, (PlotRect{10, 25, 110, 75}));
  EXPECT_EQ(canvas.Shapes[0].Pen.Color, 0x00FF00u);
  EXPECT_EQ(canvas.Shapes[0].Brush.Style, PlotBrushStyle::Clear);
  // With two selected, a handle grip outlines whole items.
  line.Selected = true;
  PlotHit.ObjectID = TObjectID::Corner1;
  FrameObject(canvas, line, {0, 0});
  // FrameObject itself changes the stored grip from the corner to the whole line, since a group
  // can only be moved and not reshaped.
  EXPECT_EQ(PlotHit.ObjectID, TObjectID::Line);
  ASSERT_EQ(canvas.Lines.size(), 1u);
  EXPECT_EQ(canvas.Lines[0].To, (PlotPoint{40, 40}));
  // A text frame: dotted red, widened when thin, shifted by the scroll.
  canvas.Lines.clear();
  FrameText(canvas, {50, 60, 52, 80}, {10, 10});
  ASSERT_EQ(canvas.Lines.size(), 4u);
  // Without the scroll's 10 pixels the text is 40..42 wide, too thin to see as a frame, so it is
  // widened by 3 on both sides to 37..45. The rows 50..70 stay.
  EXPECT_EQ(canvas.Lines[0].From, (PlotPoint{37, 50}));
  EXPECT_EQ(canvas.Lines[1].To, (PlotPoint{45, 70}));
  EXPECT_EQ(canvas.Lines[0].Pen.Color, 255u);
  EXPECT_EQ(canvas.Lines[0].Pen.Style, PlotPenStyle::Dot);
  EXPECT_EQ(canvas.Pen().Style, PlotPenStyle::Solid);  // restored
}

}  // namespace
