// Selection bookkeeping, hot-area rectangles and the drawn extent.
#include "diagram/DiagramQueries.h"

#include "DiagramFixture.h"

// Sets Selected flags and variables by hand and checks what the queries report about texts,
// objects, controls, hot areas and the drawn extent. Several queries also write to the
// TDiagramView they get, such as a reference pointer or an index, and a later call starts from
// what the earlier one left there. The order of calls within a test is therefore part of what it
// checks.
TEST_F(DiagramTest, TheLastSelectedTextInListOrderBecomesTheReference) {
  TDiagramView view;
  DiagramTextRec& a = AddText(justtext);
  AddText(justtext);
  DiagramTextRec& c = AddText(justtext);
  DiagramTextRec& d = AddText(justtext);
  a.Selected = c.Selected = d.Selected = true;
  SetFirstSelectedText(DiagramLists, view);
  EXPECT_EQ(view.FirstSelectedText, &d);
  // The index counts from 0, so the fourth text is 3.
  EXPECT_EQ(view.FirstSelected, 3);
  EXPECT_EQ(view.FirstSelectedType, PText);
  // It stays while selected, and moves on when it is not.
  SetFirstSelectedText(DiagramLists, view);
  EXPECT_EQ(view.FirstSelectedText, &d);
  // Both a and c are still selected; c comes later in the list and takes over.
  d.Selected = false;
  SetFirstSelectedText(DiagramLists, view);
  EXPECT_EQ(view.FirstSelectedText, &c);
  // Nothing selected: cleared, and -1 only for a text reference.
  a.Selected = c.Selected = false;
  SetFirstSelectedText(DiagramLists, view);
  EXPECT_EQ(view.FirstSelectedText, nullptr);
  EXPECT_EQ(view.FirstSelected, -1);
  view.FirstSelectedType = PObject;
  view.FirstSelected = 2;
  SetFirstSelectedText(DiagramLists, view);
  EXPECT_EQ(view.FirstSelected, 2);
}

TEST_F(DiagramTest, SelectionCountsKeepTheirPointersOnSelectedItems) {
  TDiagramView view;
  PlotObjectRec& a = AddObject(PBox, 0, 0, 1, 1);
  PlotObjectRec& b = AddObject(PBox, 0, 0, 1, 1);
  // The last argument puts this box in window 1 while the view looks at window 0, so the next
  // count is 1 and not 2.
  AddObject(PBox, 0, 0, 1, 1, 1).Selected = true;  // another window
  a.Selected = true;
  EXPECT_EQ(NObjectItemsSelected(DiagramLists, view), 1);
  EXPECT_EQ(view.SelectedObjectPtr, &a);
  b.Selected = true;
  EXPECT_EQ(NObjectItemsSelected(DiagramLists, view), 2);
  EXPECT_EQ(view.SelectedObjectPtr, &a);  // kept while selected
  a.Selected = false;
  b.Selected = false;
  EXPECT_EQ(NObjectItemsSelected(DiagramLists, view), 0);
  EXPECT_EQ(view.SelectedObjectPtr, nullptr);
  DiagramTextRec& t = AddText(inputvar);
  t.Selected = true;
  EXPECT_EQ(NTextSelected(DiagramLists, view), 1);
  EXPECT_EQ(view.SelectedText, &t);
}

// The windows are treated unevenly: objects are unselected wherever they lie, while texts and
// controls are touched only in the view's own window. That is why mainObject loses its mark and
// mainText keeps it.
TEST_F(DiagramTest, UnselectAllInAChildWindowLeavesOtherWindowsTextsAndControls) {
  TDiagramView child;
  child.WindowNo = 1;
  PlotObjectRec& mainObject = AddObject(PBox, 0, 0, 1, 1);
  DiagramTextRec& mainText = AddText(justtext);
  DiagramTextRec& childText = AddText(justtext, 0, 0, 0, 1);
  TPlotButton& mainButton = AddButton(0, 0);
  mainObject.Selected = mainText.Selected = childText.Selected = mainButton.Selected = true;
  child.FirstSelected = 4;
  child.ETextPtr = &childText;
  UnselectAll(DiagramLists, child);
  EXPECT_FALSE(mainObject.Selected);
  EXPECT_FALSE(childText.Selected);
  EXPECT_TRUE(mainText.Selected);
  EXPECT_TRUE(mainButton.Selected);
  EXPECT_EQ(child.FirstSelected, -1);
  EXPECT_EQ(child.ETextPtr, nullptr);
  EXPECT_TRUE(IsInGroup(DiagramLists, 0) == false);
}

TEST_F(DiagramTest, HotAreaRectanglesTakeTheirVariablesWithOrWithoutAValue) {
  const Integer left = NewVar("L", 30.4L), width = NewVar("W", -9999), big = NewVar("H", 1e300L);
  HotAreaRec area;
  area.theRect = SmallRect{5, 6, 105, 56};
  const TRect unchanged{1, 2, 3, 4};
  EXPECT_EQ(HotAreaRect(nullptr, unchanged), unchanged);
  EXPECT_EQ(HotAreaRect(&area, unchanged), (TRect{5, 6, 105, 56}));
  area.VarNo[0] = left;
  area.VarNo[2] = width;  // the unknown mark is used as it stands
  area.VarNo[3] = big;    // too large: the stored height
  area.VarNo[1] = MainBlock->NVars + 3;  // no such variable
  // VarNo runs left, top, width, height, but the result holds edges. Left 30.4 becomes 30, right
  // is 30 - 9999 = -9969, top stays at the stored 6, and bottom is 6 plus the stored height of 50.
  EXPECT_EQ(HotAreaRect(&area, unchanged), (TRect{30, 6, -9969, 56}));
}

TEST(DiagramExtent, TheExtentStartsAt0AndCountsUnmeasuredAs0) {
  TRect m = EmptyMinMax;
  // 9999 marks a measure not yet known and counts as 0, so only the 50 shows up.
  SetMinMax(m, 50, 9999, false);
  EXPECT_EQ(m, (TRect{50, 0, 50, 0}));
  SetMinMax(m, -20, 300, false);
  EXPECT_EQ(m, (TRect{0, 0, 50, 300}));
  // The arguments run top, left, bottom, right: 400 ends up as the bottom and 700 as the right
  // edge.
  SetMinMaxRect(m, 10, 10, 400, 700, false);
  EXPECT_EQ(m, (TRect{0, 0, 700, 400}));
  SetMinMax(m, 5000, 5000, true);  // nothing while printing
  EXPECT_EQ(m.Right, 700);
  // The edges are given the wrong way round. They are first put in order as 0, 5, 10, 20 and then
  // moved out by 2 across and 3 down.
  TRect r{10, 20, 0, 5};
  MyInflateRect(r, 2, 3);
  EXPECT_EQ(r, (TRect{-2, 2, 12, 23}));
}

TEST_F(DiagramTest, DropDownStringsAreCountedOverEveryWindow) {
  EXPECT_FALSE(HasDropDownStrings(DiagramLists));
  for (int w : {0, 2}) {
    DiagramTextRec& t = AddText(inputvar, 0, 0, 0, w);
    t.DropDown = std::make_unique<TDropDown>();
    t.DropDown->Items = {"a", "b", "c"};
  }
  EXPECT_TRUE(HasDropDownStrings(DiagramLists));
  EXPECT_EQ(CountDropDownStrings(DiagramLists), 6);
}
