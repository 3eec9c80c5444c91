// What the diagram window's status bar says about items and controls in
// development mode.
#include "diagram/DiagramStatusText.h"

#include "DiagramFixture.h"
#include "diagram/DiagramControlModel.h"

namespace {

// Checks the status bar texts word for word, leading blanks included. The fixture makes variables
// whose names carry the item names: the part before the dot in "Pump.left", "Pipe.x1" or
// "Plant.hide" is what the status bar shows as the name. Two tables run through the kinds of text
// items and objects, and single checks cover groups, controls, hot areas, windows and the cursor.
// Membership of a group outweighs the item's own description.
class StatusText : public DiagramTest {
 protected:
  void SetUp() override {
    DiagramTest::SetUp();
    t = NewVar("T", 300);
    pumpLeft = NewVar("Pump.left", 40);
    lineX1 = NewVar("Pipe.x1", 0);
    groupHide = NewVar("Plant.hide", 0);
    group.ObjectType = PGroup;
    // A group takes its name from its hide variable, here "Plant". Items only point at this
    // object; it belongs to the fixture and is not in the lists.
    group.HideVarNo = SmallInt(groupHide);
  }
  Integer t = 0, pumpLeft = 0, lineX1 = 0, groupHide = 0;
  PlotObjectRec group;
};

TEST_F(StatusText, TextItemsSayWhatTheyShowAndTheirName) {
  struct Case {
    const char* label;
    DiagTextType type;
    // These are codes for the loop below, not plain variable numbers: in varNo 1 stands for T, and
    // in leftVar 1 is T and 2 is Pump.left.
    Integer varNo, leftVar;
    Boolean grouped;
    const char* text;
  };
  const Case cases[] = {
      {"input", inputvar, 1, 0, false, " Text input for variable T"},
      {"named output", outputvar, 1, 2, false, " Text output for variable T   Name: Pump"},
      {"gone variable", outputvar, 99, 0, false, " Text output for variable ????"},
      {"static", justtext, 0, 0, false, " Static text item"},
      {"named static", justtext, 0, 2, false, " Static text item name: Pump"},
      {"left variable without .LEFT", justtext, 0, 1, false, " Static text item"},
      {"grouped", inputvar, 1, 2, true, " Group Plant"},
  };
  for (const Case& c : cases) {
    DiagramTextRec& item = AddText(c.type, c.varNo == 1 ? t : c.varNo);
    item.VarNo_Left = SmallInt(c.leftVar == 2 ? pumpLeft : c.leftVar == 1 ? t : 0);
    if (c.grouped) item.inGroup = &group;
    EXPECT_EQ(TextItemStatusText(item), c.text) << c.label;
  }
  // A left-position variable that is gone is dropped on the way.
  DiagramTextRec& stale = AddText(justtext);
  stale.VarNo_Left = 500;
  EXPECT_EQ(TextItemStatusText(stale), " Static text item");
  // The query writes to the item: a number with no variable behind it is reset to 0.
  EXPECT_EQ(stale.VarNo_Left, 0);
}

TEST_F(StatusText, ObjectsSayTheirKindAndName) {
  struct Case {
    const char* label;
    PlotObjecttype type;
    Boolean open, picture, members;
    Integer firstVar;
    const char* text;
  };
  const Case cases[] = {
      {"line named by its x1", PLine, false, false, false, 3, " Line name: Pipe"},
      {"rectangle", PBox, false, false, false, 2, " Rectangle name: Pump"},
      {"ellipse", PCircle, false, false, false, 0, " Circle"},
      {"picture", PMeta, false, true, false, 0, " Picture (metafile)"},
      {"imported", PMeta, false, false, false, 0, " Imported object"},
      {"picture with parts", PMeta, false, true, true, 0, " Group"},
      {"formatted text", PRTF, false, false, false, 0, " Formatted text"},
      {"polyline", PPolyLine, true, false, false, 0, " Polyline"},
      {"polygon", PPolyLine, false, false, false, 2, " Polygon name: Pump"},
  };
  for (const Case& c : cases) {
    PlotObjectRec& o = AddObject(c.type, 10, 10, 50, 50);
    // For PPolyLine this flag tells an open polyline from a closed polygon.
    o.SingleArrow = c.open;
    if (c.picture) o.Picture = {1, 2, 3};
    // A PMeta with members reads as a group even when it also holds picture bytes.
    o.HasGroupList = c.members;
    // The first variable gives the name: 3 picks Pipe.x1 and 2 picks Pump.left.
    o.VarNo[0] = SmallInt(c.firstVar == 3 ? lineX1 : c.firstVar == 2 ? pumpLeft : 0);
    EXPECT_EQ(ObjectStatusText(o), c.text) << c.label;
  }
  EXPECT_EQ(ObjectStatusText(group), " Group Plant");
  PlotObjectRec& member = AddObject(PBox, 0, 0, 5, 5);
  member.InGroup = &group;
  EXPECT_EQ(ObjectStatusText(member), " Group Plant");
  // A group whose hide variable is gone has no name.
  group.HideVarNo = 999;
  EXPECT_EQ(ObjectStatusText(group), " Group ");
}

TEST_F(StatusText, ControlsHotAreasAndWindows) {
  TmyCheckBox& box = AddCheckBox(10, 10);
  box.Name = "Valve";
  box.VarNo[0] = pumpLeft;
  // The name from the variable and the control's own Name are joined without a blank, hence
  // "PumpValve".
  EXPECT_EQ(ControlStatusText(DiagramLists, TControlRef::Of(&box)), " Check box PumpValve");
  box.inGroup = &group;
  // The group text replaces both the kind and the variable's name, but the control's Name is still
  // added.
  EXPECT_EQ(ControlStatusText(DiagramLists, TControlRef::Of(&box)), " Group PlantValve");
  // A button says what it does.
  TPlotButton& calc = AddButton(10, 40);
  calc.ButtonType = CalcBButton;
  calc.Tag = 3;
  calc.CalcButtonTableID = 2;
  // Tag 3 gives the words and CalcButtonTableID the number after them. Unlike the other texts this
  // one has no leading blank.
  EXPECT_EQ(ControlStatusText(DiagramLists, TControlRef::Of(&calc)), "Min/Max table 2");
  calc.VarNo[0] = SmallInt(pumpLeft);
  EXPECT_EQ(ControlStatusText(DiagramLists, TControlRef::Of(&calc)), "Min/Max table 2Pump");
  DiagramTextRec& slid = AddText(inputvar, t);
  slid.HasSlider = true;
  // A slider is reached through its text item and named after that item's variable, T.
  EXPECT_EQ(ControlStatusText(DiagramLists, TControlRef::OfSlider(&slid)), "T slider ");

  HotAreaRec area;
  area.Name = "TANK";
  EXPECT_EQ(HotAreaStatusText(area), " Active area for child TANK");
  EXPECT_EQ(WindowStatusText(0), " Main");
  EXPECT_EQ(WindowStatusText(3), " Child 3");
  EXPECT_EQ(CursorStatusText(-4, 17), " Cursor: -4, 17");
}

}  // namespace
