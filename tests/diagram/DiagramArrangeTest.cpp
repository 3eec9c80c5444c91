// Alignment, drawing order, groups, arrow keys and the drawing tools' rules.
#include "diagram/DiagramArrange.h"

#include "DiagramFixture.h"
#include "diagram/DiagramGeometry.h"
#include "diagram/DiagramQueries.h"

namespace {

// GoogleTest builds a new fixture object for each test, so view starts fresh in each of them.
// AlignSelection reads its reference item through view, which is why the alignment tests fill
// FirstSelectedType and FirstSelected by hand before calling it.
class DiagramArrange : public DiagramTest {
 protected:
  TDiagramView view;
};

// Reads the left edges in the order of the pointers passed in, not in list order, so a test can
// write its expected values from left to right whatever order the objects were added in.
std::vector<Integer> Lefts(const std::vector<PlotObjectRec*>& objects) {
  std::vector<Integer> out;
  for (const PlotObjectRec* o : objects) out.push_back(o->theRect.Left);
  return out;
}

}  // namespace

TEST_F(DiagramArrange, SpacingEquallyPlacesLefts10_40_100At10_55_100) {
  // The objects are added out of position order (lefts 40, 10, 100), so spacing has to go by
  // coordinates and not by list index. The outer two stay put and the middle one goes halfway: (10
  // + 100) / 2 = 55.
  PlotObjectRec& a = AddObject(PBox, 40, 0, 60, 10);
  PlotObjectRec& b = AddObject(PBox, 10, 0, 30, 10);
  PlotObjectRec& c = AddObject(PBox, 100, 0, 200, 10);
  for (PlotObjectRec* o : {&a, &b, &c}) o->Selected = true;
  view.FirstSelectedType = PObject;
  view.FirstSelected = 0;
  ASSERT_TRUE(AlignSelection(DiagramLists, view, AlignSpaceEqually, AlignNone));
  EXPECT_EQ(Lefts({&b, &a, &c}), (std::vector<Integer>{10, 55, 100}));
  // The shift of 15 that took Left from 40 to 55 also applies to Right, 60 to 75, so the width of
  // 20 survives.
  EXPECT_EQ(a.theRect.Right, 75);  // moved whole
  EXPECT_FALSE(DocumentUnchanged);
}

TEST_F(DiagramArrange, AligningLeftMovesTextsAndUnlockedObjectsOnly) {
  PlotObjectRec& ref = AddObject(PBox, 50, 0, 80, 10);
  PlotObjectRec& locked = AddObject(PBox, 90, 0, 95, 10);
  locked.Locked = true;
  // Left (200) is greater than Right (120) here. Alignment has to use the smaller of the two as
  // the visual left edge: 120 goes to 50, a shift of -70, and the same shift takes the stored Left
  // from 200 to 130.
  PlotObjectRec& line = AddObject(PLine, 200, 50, 120, 20);  // drawn right to left
  PlotObjectRec& poly = AddObject(PPolyLine, 130, 0, 160, 30);
  // The points are stored apart from theRect, so a move has to change both. The shift is 50 - 130
  // = -80, which takes the third point from 145 to 65.
  poly.Pts = {{130, 0}, {160, 30}, {145, 10}};
  poly.NPts = 3;
  DiagramTextRec& text = AddText(justtext, 0, 300, 5);
  for (PlotObjectRec* o : {&ref, &locked, &line, &poly}) o->Selected = true;
  text.Selected = true;
  view.FirstSelectedType = PObject;
  // Index 0 in ObjectList is ref, the object added first. Its left edge, 50, is the target for the
  // others, including the text, which lives in another list.
  view.FirstSelected = 0;
  ASSERT_TRUE(AlignSelection(DiagramLists, view, AlignLeftTop, AlignNone));
  EXPECT_EQ(locked.theRect.Left, 90);
  EXPECT_EQ(text.theRect.Left, 50);
  // The line keeps its direction: its right end moved to the reference left.
  EXPECT_EQ(line.theRect.Left, 130);
  EXPECT_EQ(line.theRect.Right, 50);
  // A polyline keeps its shape.
  EXPECT_EQ(poly.theRect.Left, 50);
  EXPECT_EQ(poly.Pts[0].X, 50);
  EXPECT_EQ(poly.Pts[2].X, 65);
  // Centres vertically on the reference (0..10 -> 5).
  ASSERT_TRUE(AlignSelection(DiagramLists, view, AlignNone, AlignCentres));
  // The polyline was 0 to 30 high with its centre at 15, so it has to move up by 10 to share the
  // centre of the reference.
  EXPECT_EQ((poly.theRect.Top + poly.theRect.Bottom) / 2, 5);
}

TEST_F(DiagramArrange, AlignmentNeedsTwoItems) {
  PlotObjectRec& only = AddObject(PBox, 40, 0, 60, 10);
  only.Selected = true;
  // Raised by hand so the last check means something: a refused alignment must leave the flag
  // alone, whereas a successful one lowers it.
  DocumentUnchanged = true;
  EXPECT_FALSE(AlignSelection(DiagramLists, view, AlignLeftTop, AlignLeftTop));
  EXPECT_TRUE(DocumentUnchanged);
}

TEST_F(DiagramArrange, GroupingACheckBoxAndAnObjectListsThemBySection) {
  // Both members are needed for the expected bounding rectangle: the box supplies the left edge 10
  // and the bottom 60, the check box the top 5 and the right edge 180.
  PlotObjectRec& box = AddObject(PBox, 10, 20, 50, 60);
  TmyCheckBox& check = AddCheckBox(100, 5);
  box.Selected = check.Selected = true;
  // Hide and Locked are set before grouping so that the group has values to remember. They are
  // overwritten while the group stands, and ungrouping must bring these first ones back.
  box.Hide = true;
  check.Locked = true;
  PlotObjectRec* group = GroupSelection(DiagramLists, view);
  ASSERT_NE(group, nullptr);
  // The 88 entries separate sections, one section for each kind of item. The object comes before
  // the first separator and the check box between the third and the fourth; empty sections still
  // keep their separators, five in total.
  EXPECT_EQ(DescribeGroupList(*group), "object, 88, 88, 88, check box, 88, 88");
  EXPECT_EQ(box.InGroup, group);
  EXPECT_EQ(check.inGroup, group);
  EXPECT_TRUE(group->Selected);
  // The group is itself a record in ObjectList, appended at the end, and so can be selected, drawn
  // in order and grouped like other objects.
  EXPECT_EQ(DiagramLists.ObjectList.back().get(), group);
  // The members' bounding rectangle.
  EXPECT_EQ(group->theRect, (SmallRect{10, 5, 180, 60}));
  // A group's own values rule while it stands; ungrouping gives each back.
  box.Hide = false;
  check.Locked = false;
  group->Selected = true;
  ASSERT_TRUE(UngroupSelection(DiagramLists, view));
  EXPECT_EQ(box.InGroup, nullptr);
  EXPECT_EQ(check.inGroup, nullptr);
  EXPECT_TRUE(box.Hide);
  EXPECT_TRUE(check.Locked);
  // The group's own record is gone and the box remains. The check box is not counted because it
  // lives in CheckButtonList.
  EXPECT_EQ(DiagramLists.ObjectList.size(), 1u);
}

TEST_F(DiagramArrange, AGroupWithOneObjectStillHasFiveSeparators) {
  PlotObjectRec& box = AddObject(PBox, 0, 0, 5, 5);
  box.Selected = true;
  PlotObjectRec* group = GroupSelection(DiagramLists, view);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(DescribeGroupList(*group), "object, 88, 88, 88, 88, 88");
  // Nothing selected: no group.
  UnselectAll(DiagramLists, view);
  EXPECT_EQ(GroupSelection(DiagramLists, view), nullptr);
}

TEST_F(DiagramArrange, NestedGroupsKeepTheirMembers) {
  PlotObjectRec& a = AddObject(PBox, 0, 0, 5, 5);
  PlotObjectRec& b = AddObject(PBox, 10, 0, 15, 5);
  a.Selected = b.Selected = true;
  PlotObjectRec* inner = GroupSelection(DiagramLists, view);
  PlotObjectRec& c = AddObject(PBox, 20, 0, 25, 5);
  c.Selected = true;  // a, b, inner and c selected
  // a and b are still selected but already belong to inner, so they must not be listed a second
  // time. The outer group takes inner and c as direct members, and a.InGroup still points to
  // inner.
  PlotObjectRec* outer = GroupSelection(DiagramLists, view);
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(a.InGroup, inner);
  EXPECT_EQ(inner->InGroup, outer);
  EXPECT_EQ(c.InGroup, outer);
  EXPECT_EQ(GroupMembersOf(*outer).Objects, (std::vector<PlotObjectRec*>{inner, &c}));
  // Climbs the InGroup links from inner until a group has no parent, which here takes one step to
  // outer.
  EXPECT_EQ(OutermostGroup(a.InGroup), outer);
}

TEST_F(DiagramArrange, ToolbarButtonsFollowTheSelection) {
  PlotObjectRec& a = AddObject(PBox, 0, 0, 5, 5);
  PlotObjectRec& b = AddObject(PBox, 10, 0, 15, 5);
  a.Selected = true;
  TToolbarEnables e = ToolbarButtonStates(DiagramLists, 0);
  EXPECT_FALSE(e.Align || e.Group || e.Ungroup);
  b.Selected = true;
  e = ToolbarButtonStates(DiagramLists, 0);
  EXPECT_TRUE(e.Align && e.Group);
  EXPECT_FALSE(e.Ungroup);
  GroupSelection(DiagramLists, view);  // a, b and the group selected
  e = ToolbarButtonStates(DiagramLists, 0);
  // Three records are selected, yet they count as one item, because a and b are represented by
  // their group. Aligning and grouping need at least two.
  EXPECT_FALSE(e.Align || e.Group);
  EXPECT_TRUE(e.Ungroup);
}

TEST_F(DiagramArrange, DrawingOrderMovesTheOneSelectedItem) {
  PlotObjectRec& a = AddObject(PBox, 0, 0, 5, 5);
  PlotObjectRec& b = AddObject(PBox, 0, 0, 5, 5);
  PlotObjectRec& c = AddObject(PBox, 0, 0, 5, 5, 1);
  a.Selected = true;
  // The order starts as a, b, c and becomes b, c, a. The step backward then gives b, a, c, and
  // ToBack restores a, b, c.
  ASSERT_TRUE(MoveInDrawingOrder(DiagramLists, 0, ZOrderMove::ToFront));
  EXPECT_EQ(DiagramLists.ObjectList.back().get(), &a);
  ASSERT_TRUE(MoveInDrawingOrder(DiagramLists, 0, ZOrderMove::Backward));
  // One step is one place in the shared list, even though the neighbour passed, c, belongs to
  // window 1.
  EXPECT_EQ(DiagramLists.ObjectList[1].get(), &a);
  ASSERT_TRUE(MoveInDrawingOrder(DiagramLists, 0, ZOrderMove::ToBack));
  EXPECT_EQ(DiagramLists.ObjectList[0].get(), &a);
  // A text item in a child window goes to the end of the shared list.
  a.Selected = false;
  DiagramTextRec& t = AddText(justtext, 0, 0, 0, 1);
  AddText(justtext);
  t.Selected = true;
  ASSERT_TRUE(MoveInDrawingOrder(DiagramLists, 1, ZOrderMove::ToFront));
  EXPECT_EQ(DiagramLists.TextList.back().get(), &t);
  b.Selected = c.Selected = true;  // one per window: still one here
  EXPECT_TRUE(MoveInDrawingOrder(DiagramLists, 0, ZOrderMove::Forward));
}

TEST_F(DiagramArrange, ArrowKeysMoveTheSelectionAndStopAtTheCoordinateLimit) {
  // Only 2 units remain between the right edge 32765 and the limit 32767, so the requested 10 is
  // cut to 2 and Left becomes 32762.
  PlotObjectRec& box = AddObject(PBox, 32760, 0, 32765, 5);
  PlotObjectRec& locked = AddObject(PBox, 0, 0, 5, 5);
  locked.Locked = true;
  DiagramTextRec& text = AddText(justtext, 0, 32766, 0);
  // A stale Right must neither limit the move nor be shifted: the text goes by its Left alone,
  // from 32766 to 32767, while 9999 stays.
  text.theRect.Right = 9999;  // not measured yet
  TmyCheckBox& check = AddCheckBox(10, 10);
  box.Selected = locked.Selected = text.Selected = check.Selected = true;
  // The limit applies to each item separately. The check box moves the full 10 across and 1 up
  // although the box beside it in the selection is stopped after 2.
  MoveSelectionBy(DiagramLists, 0, 10, -1, false);
  // Held at the edge with its shape, never wrapped to negative coordinates.
  EXPECT_EQ(box.theRect.Left, 32762);
  EXPECT_EQ(box.theRect.Right, 32767);
  EXPECT_EQ(text.theRect.Left, 32767);
  EXPECT_EQ(text.theRect.Right, 9999);
  EXPECT_EQ(locked.theRect.Left, 0);
  EXPECT_EQ(check.HoldLeft, 20);
  EXPECT_EQ(check.HoldTop, 9);
  // A hot area the same way.
  HotAreaRec area;
  // The left edge can go down by 8 before reaching -32768, so -100 becomes -8 and the right edge
  // follows from -32700 to -32708, keeping the width of 60.
  area.theRect = SmallRect{-32760, 0, -32700, 10};
  MoveHotAreaBy(area, -100, 0);
  EXPECT_EQ(area.theRect.Left, -32768);
  EXPECT_EQ(area.theRect.Right, -32708);
}

TEST_F(DiagramArrange, DeleteRemovesTheSelectionAndEveryReferenceToIt) {
  PlotObjectRec& box = AddObject(PBox, 0, 0, 5, 5);
  TPlotButton& button = AddButton(0, 0);
  box.Selected = button.Selected = true;
  PlotObjectRec* group = GroupSelection(DiagramLists, view);
  // Grouping leaves its members selected, so the selection is cleared first; otherwise the box and
  // the group would be deleted along with the button.
  UnselectAll(DiagramLists, view);
  button.Selected = true;
  DeleteSelection(DiagramLists, view);
  EXPECT_TRUE(DiagramLists.ButtonList.empty());
  // The deleted button must also leave the group's member list, or the group would keep pointing
  // to a destroyed record.
  EXPECT_EQ(DescribeGroupList(*group), "object, 88, 88, 88, 88, 88");
  group->Selected = true;
  DeleteSelection(DiagramLists, view);
  // Deleting a group removes its record and releases the members; the unselected box survives with
  // no link to the freed group.
  EXPECT_EQ(box.InGroup, nullptr);
  EXPECT_EQ(DiagramLists.ObjectList.size(), 1u);
}

TEST_F(DiagramArrange, ClearKeepsTheMainWindowsControls) {
  AddText(inputvar);
  AddObject(PBox, 0, 0, 5, 5);
  AddButton(0, 0);
  TPlotButton& child = AddButton(0, 0);
  child.WindowNo = 1;
  DiagramLists.HotAreaList.push_back(std::make_unique<HotAreaRec>());
  DiagramLists.Main.Window.Picture = std::make_unique<DiagramPicture>();
  ClearDiagramWindow(DiagramLists, view);
  EXPECT_TRUE(DiagramLists.TextList.empty());
  EXPECT_TRUE(DiagramLists.ObjectList.empty());
  EXPECT_TRUE(DiagramLists.HotAreaList.empty());
  EXPECT_EQ(DiagramLists.Main.Window.Picture, nullptr);
  // Texts, objects and hot areas are emptied, but the button list is filtered by window: of the
  // two buttons, the one in window 1 goes and the one in window 0 stays.
  ASSERT_EQ(DiagramLists.ButtonList.size(), 1u);
  EXPECT_EQ(DiagramLists.ButtonList[0]->WindowNo, 0);
}

TEST_F(DiagramArrange, ANewLineCopiesTheLastLineWithoutItsBindings) {
  // No line exists yet, so this one gets the built-in defaults checked below. Later lines start
  // from the latest line instead.
  PlotObjectRec* first = NewLineObject(DiagramLists, 0);
  EXPECT_EQ(first->LineNo, 1);
  EXPECT_EQ(first->Curvature, 3);
  EXPECT_TRUE(first->SingleArrow);
  first->LineColor = 255;
  first->LineNo = 4;
  first->ArrowHead = ArrowHeadType::Filled;
  first->VarNo[0] = 3;
  first->LineColorVarNo = 2;
  first->LineVarNo = 5;
  // The template was made for window 0 and the new line is for window 2, so for lines the search
  // for the last one ignores the window.
  PlotObjectRec* second = NewLineObject(DiagramLists, 2);
  EXPECT_EQ(second->LineColor, 255);
  EXPECT_EQ(second->LineNo, 4);
  EXPECT_EQ(second->ArrowHead, ArrowHeadType::Filled);
  EXPECT_EQ(second->LineVarNo, 5);  // other property variables come along
  EXPECT_EQ(second->VarNo[0], 0);
  EXPECT_EQ(second->LineColorVarNo, 0);
  EXPECT_EQ(second->WindowNo, 2);
  // Boxes copy the last box of the same window only.
  PlotObjectRec* box = NewShapeObject(DiagramLists, 0, PBox);
  box->FillColor = 0x00FFFF;
  box->Hide = true;
  EXPECT_EQ(NewShapeObject(DiagramLists, 0, PBox)->FillColor, 0x00FFFF);
  EXPECT_FALSE(DiagramLists.ObjectList.back()->Hide);
  // Window 1 has no box to copy, so the default fill 0xFFFFFF appears instead of the colour chosen
  // in window 0.
  EXPECT_EQ(NewShapeObject(DiagramLists, 1, PBox)->FillColor, 0xFFFFFF);
  EXPECT_EQ(NewPolyObject(DiagramLists, 0, false)->FillColor, 65280);
}

TEST(DiagramTools, ShiftSnapsLinesAndSquaresBoxes) {
  struct Case {
    TPoint end, snapped;
  } lines[] = {
      {{100, 20}, {100, 0}},     // shallow: horizontal
      {{10, -90}, {0, -90}},     // steep: vertical
      {{50, 40}, {50, 50}},      // diagonal
      {{-50, 40}, {-50, 50}},
      {{-30, -40}, {-30, -30}},
  };
  for (const Case& c : lines) {
    // The start is the origin, so each end point is also the offset. On a diagonal X is kept and Y
    // takes the same length with its own sign: (-30, -40) becomes (-30, -30) although Y was the
    // longer side.
    const TPoint p = SnapLineEnd({0, 0}, c.end);
    EXPECT_EQ(p.X, c.snapped.X) << c.end.X << "," << c.end.Y;
    EXPECT_EQ(p.Y, c.snapped.Y) << c.end.X << "," << c.end.Y;
  }
  // The shorter side sets the size and each direction is kept. The offsets are 30 and -60, so the
  // side is 30 and Y becomes 10 - 30 = -20.
  const TPoint sq = SquareCorner({10, 10}, {40, -50});
  EXPECT_EQ(sq.X, 40);
  EXPECT_EQ(sq.Y, -20);
  // Here the height is shorter: offsets -70 and 20 give a side of 20, so X becomes 10 - 20 = -10.
  const TPoint wide = SquareCorner({10, 10}, {-60, 30});
  EXPECT_EQ(wide.X, -10);
  EXPECT_EQ(wide.Y, 30);
}

TEST(DiagramTools, APolygonClosesNearItsFirstPointAndAPolylineStopsAt500) {
  PlotObjectRec polygon;
  // SingleArrow tells the two kinds apart: false for a polygon that closes on its first point,
  // true for an open polyline. The third argument stays at 1000 here so that no click counts as a
  // double click.
  polygon.SingleArrow = false;
  EXPECT_EQ(AddPolyPoint(polygon, {100, 100}, 1000), TPolyClick::Added);
  EXPECT_EQ(AddPolyPoint(polygon, {102, 101}, 1000), TPolyClick::Added);  // only two points
  EXPECT_EQ(AddPolyPoint(polygon, {150, 100}, 1000), TPolyClick::Added);
  EXPECT_EQ(AddPolyPoint(polygon, {150, 101}, 1000), TPolyClick::Ended);  // within 1 px
  // With three points stored, a click 3 px away from the first in both directions closes the
  // shape. The click before it stored nothing, which is why the total is 4.
  EXPECT_EQ(AddPolyPoint(polygon, {103, 97}, 1000), TPolyClick::AddedAndEnded);
  EXPECT_EQ(polygon.NPts, 4);
  EXPECT_EQ(polygon.Pts[3].X, 100);  // set exactly onto the first
  EXPECT_EQ(polygon.Pts[3].Y, 100);

  PlotObjectRec polyline;
  polyline.SingleArrow = true;
  // Neighbouring points lie at least 3 px apart, so none is taken for a repeated click that would
  // end the line before the limit.
  for (int i = 0; i < 500; ++i)
    ASSERT_EQ(AddPolyPoint(polyline, {i * 3, i % 2 * 5}, 1000), TPolyClick::Added) << i;
  EXPECT_EQ(AddPolyPoint(polyline, {5000, 5000}, 1000), TPolyClick::LimitReached);
  EXPECT_EQ(polyline.NPts, 500);
  // A double click ends an open polyline.
  PlotObjectRec quick;
  quick.SingleArrow = true;
  AddPolyPoint(quick, {0, 0}, 50);
  EXPECT_EQ(AddPolyPoint(quick, {40, 0}, 99), TPolyClick::AddedAndEnded);
}
