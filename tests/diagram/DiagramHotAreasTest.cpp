// Deleting a hot area: its child window goes with everything in it, later
// windows move down one number, link buttons follow or vanish.
#include <gtest/gtest.h>

#include <string>

#include "diagram/DiagramHotAreas.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/records/DiagramUndo.h"

namespace {

// Builds small diagrams in a plain TDiagramLists and checks what DeleteHotArea leaves in them.
// Area, Fill and Link append hot areas, one item of every kind and link buttons; Controls, Drawn
// and Areas then turn the lists into strings, so one comparison covers survivors, window numbers
// and list order together. Names are given at creation and do not follow a renumbering: "text2@1"
// is an item made in window 2 that now lies in window 1.
class HotAreaDelete : public ::testing::Test {
 protected:
  TDiagramLists lists;

  HotAreaRec& Area(const char* name, Integer inWindow = 0) {
    auto a = std::make_unique<HotAreaRec>();
    a->Name = std::string(name);
    a->inWindowNo = inWindow;
    // Counted before the push, so the first area opens window 1 and window 0 stays free for the
    // main one. The order of Area calls therefore fixes the numbers that the tests rely on.
    a->WindowNo = Integer(lists.HotAreaList.size()) + 1;
    lists.HotAreaList.push_back(std::move(a));
    // The list holds pointers, so this reference survives later pushes, but not the deletion of
    // the area itself.
    return *lists.HotAreaList.back();
  }
  // One item of every kind in window w, each named after the window.
  void Fill(Integer w) {
    auto t = std::make_unique<DiagramTextRec>();
    t->WindowNo = SmallInt(w);
    t->theText = "text" + std::to_string(w);
    lists.TextList.push_back(std::move(t));
    auto o = std::make_unique<PlotObjectRec>();
    o->ObjectType = PBox;
    o->WindowNo = SmallInt(w);
    // A box has no text to name it, so Curvature carries the original window number and Drawn
    // prints it after "box".
    o->Curvature = SmallInt(w);
    lists.ObjectList.push_back(std::move(o));
    auto b = std::make_unique<TPlotButton>();
    b->ButtonType = CalcBButton;
    b->WindowNo = w;
    b->Caption = "calc" + std::to_string(w);
    lists.ButtonList.push_back(std::move(b));
    auto c = std::make_unique<TmyCheckBox>();
    c->WindowNo = w;
    c->Caption = "check" + std::to_string(w);
    lists.CheckButtonList.push_back(std::move(c));
    auto r = std::make_unique<TmyRadioGroup>();
    r->WindowNo = w;
    r->Caption = "radio" + std::to_string(w);
    lists.RadioGroupList.push_back(std::move(r));
  }
  // The target window is kept as text in LinkButtonFileName, while the caption keeps the number
  // given here. After a renumbering "link3" may well lead to window 2.
  TPlotButton& Link(Integer inWindow, Integer target) {
    auto b = std::make_unique<TPlotButton>();
    b->ButtonType = LinkBButton;
    b->LinkButtonNo = ChildWindowLinkNo;
    b->LinkButtonFileName = std::to_string(target);
    b->WindowNo = inWindow;
    b->Caption = "link" + std::to_string(target);
    lists.ButtonList.push_back(std::move(b));
    return *lists.ButtonList.back();
  }
  // "caption@window" of each control, in list order.
  std::string Controls() const {
    std::string s;
    for (const auto& b : lists.ButtonList) s += b->Caption + "@" + std::to_string(b->WindowNo) + " ";
    for (const auto& c : lists.CheckButtonList) s += c->Caption + "@" + std::to_string(c->WindowNo) + " ";
    for (const auto& r : lists.RadioGroupList) s += r->Caption + "@" + std::to_string(r->WindowNo) + " ";
    return s;
  }
  std::string Drawn() const {
    std::string s;
    for (const auto& t : lists.TextList) s += t->theText.str() + "@" + std::to_string(t->WindowNo) + " ";
    for (const auto& o : lists.ObjectList) s += "box" + std::to_string(o->Curvature) + "@" + std::to_string(o->WindowNo) + " ";
    return s;
  }
  std::string Areas() const {
    std::string s;
    for (const auto& a : lists.HotAreaList)
      s += a->Name.str() + ":" + std::to_string(a->WindowNo) + "/in" + std::to_string(a->inWindowNo) + " ";
    return s;
  }
};

}  // namespace

TEST_F(HotAreaDelete, LaterWindowsMoveDownWithEverythingInThem) {
  Area("ONE");
  Area("TWO");
  // THREE lies in window 2 and opens window 3, so both its numbers have to drop: 3/in2 becomes
  // 2/in1.
  Area("THREE", 2);
  for (Integer w = 0; w <= 3; ++w) Fill(w);
  TPlotButton& toThree = Link(0, 3);
  // This button is destroyed by the deletion, so toOne must not be read afterwards.
  TPlotButton& toOne = Link(2, 1);
  (void)toOne;
  // Gives the deletion an undo copy to drop; without it the last check would show nothing.
  MakeBackup(lists, DiagramBackup, 0, 100, 100);

  ASSERT_TRUE(DeleteHotArea(lists, 1));

  EXPECT_EQ(Areas(), "TWO:1/in0 THREE:2/in1 ");
  EXPECT_EQ(Drawn(), "text0@0 text2@1 text3@2 box0@0 box2@1 box3@2 ");
  // The link to the deleted window is gone; the one to THREE follows it.
  EXPECT_EQ(Controls(), "calc0@0 calc2@1 calc3@2 link3@0 check0@0 check2@1 check3@2 radio0@0 radio2@1 radio3@2 ");
  EXPECT_EQ(toThree.LinkButtonFileName.str(), "2");
  EXPECT_FALSE(HasBackup(DiagramBackup));
}

TEST_F(HotAreaDelete, HotAreasInsideTheDeletedWindowGoToo) {
  Area("OUTER");
  Area("INNER", 1);
  Area("LATER");
  for (Integer w = 0; w <= 3; ++w) Fill(w);
  Link(0, 2);  // into the inner window: vanishes
  Link(1, 3);  // lies in the deleted window: vanishes with it
  TPlotButton& toLater = Link(0, 3);

  // Two windows go at once, so what was in window 3 moves down by two, to window 1.
  ASSERT_TRUE(DeleteHotArea(lists, 1));

  EXPECT_EQ(Areas(), "LATER:1/in0 ");
  EXPECT_EQ(Drawn(), "text0@0 text3@1 box0@0 box3@1 ");
  EXPECT_EQ(Controls(), "calc0@0 calc3@1 link3@0 check0@0 check3@1 radio0@0 radio3@1 ");
  EXPECT_EQ(toLater.LinkButtonFileName.str(), "1");
}

TEST_F(HotAreaDelete, AnAreaSharingAnotherWindowLeavesThatWindow) {
  Area("TANK");
  HotAreaRec& again = Area("tank");
  again.WindowNo = 1;  // opens TANK's window
  Area("PUMP");
  for (Integer w = 0; w <= 1; ++w) Fill(w);
  // No area opens window 2, so it gets no items. PUMP has number 3 from its place in the list.
  Fill(3);
  TPlotButton& toPump = Link(0, 3);

  // The argument is the place in the list, counted from 1, and not a window number: the second
  // area opens window 1, whose items must stay.
  ASSERT_TRUE(DeleteHotArea(lists, 2));

  EXPECT_EQ(Areas(), "TANK:1/in0 PUMP:2/in0 ");
  EXPECT_EQ(Drawn(), "text0@0 text1@1 text3@2 box0@0 box1@1 box3@2 ");
  EXPECT_EQ(toPump.LinkButtonFileName.str(), "2");
  // Two areas are left, so 3 is past the end and 0 is before the first.
  EXPECT_FALSE(DeleteHotArea(lists, 3));
  EXPECT_FALSE(DeleteHotArea(lists, 0));
}
