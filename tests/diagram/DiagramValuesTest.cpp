// How property variables move, hide and colour diagram items in run mode.
#include "diagram/DiagramValues.h"

#include "DiagramFixture.h"

// Follows a property from its name to its effect on a drawn item. A named item yields a list of
// variable names, the matching variable numbers go into the record's fields, and the look-up
// functions then read those variables in run mode. In development mode the same functions return
// the stored values, which many tests check beside the run-mode result. The recurring rule is that
// a value that is not set or too large to round leaves the stored property standing. The tests
// change a variable and ask again, with no refresh step between.
TEST(DiagramNames, ANamedItemGetsOneVariablePerPropertyInOrder) {
  EXPECT_EQ(NamedItemVariableNames(NamedItemKind::TextItem, "Pump"),
            (std::vector<std::string>{"Pump.left", "Pump.top", "Pump.color", "Pump.hide"}));
  // Static text has its text variable after the four shared ones, so its number comes last as
  // well.
  EXPECT_EQ(NamedItemVariableNames(NamedItemKind::StaticText, "Pump").back(), "Pump.text$");
  // An array element keeps its index behind each suffix.
  EXPECT_EQ(NamedItemVariableNames(NamedItemKind::Box, "Valve[2]")[0], "Valve.left[2]");
  EXPECT_EQ(NamedItemVariableNames(NamedItemKind::Group, "Valve[2]")[0], "Valve.hide[2]");
  // A line splits at its first "[" wherever it stands.
  EXPECT_EQ(NamedItemVariableNames(NamedItemKind::Line, "P[1]a")[0], "P.X1[1]a");
  // Refused names build nothing.
  for (const char* bad : {"Valve]", "Tank.a"}) {
    EXPECT_FALSE(NamedItemNameAllowed(bad)) << bad;
    EXPECT_TRUE(NamedItemVariableNames(NamedItemKind::Box, bad).empty()) << bad;
  }
  // Built names are held to 30 characters.
  const auto longNames =
      NamedItemVariableNames(NamedItemKind::Box, "ABCDEFGHIJKLMNOPQRSTUVWXYZ12");
  // The name has 28 characters, and ".left" alone would bring it to 33, so the limit does take
  // effect here.
  for (const std::string& n : longNames) EXPECT_LE(n.size(), 30u) << n;
  // The dialog finds the name again from the left variable, case ignored.
  EXPECT_EQ(NamedItemNameFromVariable(NamedItemKind::Box, "Valve.LEFT[2]"), "Valve[2]");
  // A group is found by its hide variable, which stands first in its list, while a box is found by
  // its left variable.
  EXPECT_EQ(NamedItemNameFromVariable(NamedItemKind::Group, "G.hide"), "G");
  // Without the expected suffix no name can be read back, and the result is empty.
  EXPECT_EQ(NamedItemNameFromVariable(NamedItemKind::Box, "x"), "");
}

TEST(DiagramNames, TheNumbersGoIntoTheFieldsInSuffixOrder) {
  PlotObjectRec line;
  // Seven numbers for a line: the fourth lands in VarNo[3], then come line colour, hide and line
  // type. The order must match the one in which the names are built.
  SetNamedVarNos(line, NamedItemKind::Line, {1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(line.VarNo[3], 4);
  EXPECT_EQ(line.LineColorVarNo, 5);
  EXPECT_EQ(line.HideVarNo, 6);
  EXPECT_EQ(line.LineVarNo, 7);
  PlotObjectRec group;
  // For a group the hide number leads, so 9 goes to HideVarNo and the following 1 to VarNo[0].
  SetNamedVarNos(group, NamedItemKind::Group, {9, 1, 2, 3, 4});
  EXPECT_EQ(group.HideVarNo, 9);
  EXPECT_EQ(group.VarNo[0], 1);
  DiagramTextRec text;
  // The flag marks static text, which takes a fifth number for its text variable after left, top,
  // colour and hide.
  SetNamedVarNos(text, true, {1, 2, 3, 4, 5});
  EXPECT_EQ(text.HideVarNo, 4);
  EXPECT_EQ(text.VarNo, 5);
  SetNamedVarNos(text, true, {});  // an empty name unbinds
  EXPECT_EQ(text.VarNo_Left, 0);
  EXPECT_EQ(text.VarNo, 0);
}

TEST_F(DiagramTest, EachKindHasItsOwnHideRule) {
  const Integer hide = NewVar("h", 0);
  DiagramTextRec& text = AddText(justtext);
  text.HideVarNo = SmallInt(hide);
  TPlotButton& button = AddButton(0, 0);
  button.HideVarNo = hide;
  TmyCheckBox& box = AddCheckBox(0, 0);
  box.HideVarNo = hide;
  PlotObjectRec& object = AddObject(PBox, 0, 0, 10, 10);
  object.HideVarNo = SmallInt(hide);
  // One variable is bound to all four items, so a row gives one value and the four answers
  // expected. At 0.4 the text and the button hide, while the check box and the object round it to
  // 0 and stay.
  struct Case {
    Extended value;
    Boolean text, button, box, object;  // shown
  } cases[] = {
      {0, true, true, true, true},
      {0.5L, false, false, true, true},      // only exactly 0 shows a text; 0.5 rounds to 0
      {0.0005L, false, true, true, true},    // a button shows up to 0.001
      {0.4L, false, false, true, true},
      {1, false, false, false, false},
      {1.5L, false, false, false, true},     // rounds to 2: an object shows
      {2, false, false, false, true},
      {1e30L, false, false, false, true},    // too large to round: no fault, objects show
  };
  for (const Case& c : cases) {
    Var(hide).Value = c.value;
    EXPECT_EQ(TextItemShown(text, true), c.text) << double(c.value);
    EXPECT_EQ(ButtonShown(button, true), c.button) << double(c.value);
    EXPECT_EQ(CheckBoxShown(box, true), c.box) << double(c.value);
    EXPECT_EQ(ObjectShown(object, true), c.object) << double(c.value);
    // Development mode shows everything.
    EXPECT_TRUE(TextItemShown(text, false) && ButtonShown(button, false) &&
                CheckBoxShown(box, false) && ObjectShown(object, false));
  }
}

TEST_F(DiagramTest, AGroupsHideVariableDecidesForItsMembers) {
  const Integer groupHide = NewVar("G.hide", 0);
  const Integer ownHide = NewVar("T.hide", 0);
  PlotObjectRec& group = AddObject(PGroup, 0, 0, 10, 10);
  group.HideVarNo = SmallInt(groupHide);
  DiagramTextRec& text = AddText(justtext);
  text.HideVarNo = SmallInt(ownHide);
  text.inGroup = &group;
  PlotObjectRec& member = AddObject(PBox, 0, 0, 5, 5);
  member.InGroup = &group;
  // Inside a group a text follows another rule than alone: 0.99 still shows it, though on its own
  // it shows at exactly 0.
  Var(groupHide).Value = 0.99L;
  EXPECT_TRUE(TextItemShown(text, true));
  EXPECT_FALSE(ObjectShown(member, true));  // objects round: 0.99 is 1
  // 0.4 rounds to 0, so the object shows as well. The member's own variable is set to 1, which
  // would hide the text if it were asked.
  Var(groupHide).Value = 0.4L;
  Var(ownHide).Value = 1;  // the member's own variable is not asked
  EXPECT_TRUE(TextItemShown(text, true));
  EXPECT_TRUE(ObjectShown(member, true));
  Var(groupHide).Value = 1.0L;
  EXPECT_FALSE(TextItemShown(text, true));
  EXPECT_FALSE(ObjectShown(member, true));
  // Without a value the group's own flag decides, not the member's.
  Var(groupHide).Value = NotSetValue;
  // The members' own flags are left alone, so hiding can only come from the group.
  group.Hide = true;
  EXPECT_FALSE(TextItemShown(text, true));
  EXPECT_FALSE(ObjectShown(member, true));
}

TEST_F(DiagramTest, AVariableWithoutAValueKeepsTheStoredPlace) {
  const Integer left = NewVar("Pump.left", NotSetValue);
  const Integer top = NewVar("Pump.top", 77);
  DiagramTextRec& text = AddText(inputvar, 0, 30, 40);
  text.VarNo_Left = SmallInt(left);
  text.VarNo_Top = SmallInt(top);
  const SmallPoint p = TextItemPlace(text, true);
  EXPECT_EQ(p.X, 30);
  // Each coordinate is decided by itself: Y follows its variable while X falls back to the stored
  // 30.
  EXPECT_EQ(p.Y, 77);
  EXPECT_EQ(Var(left).Value, -9999);  // the test leaves the unknown mark
  EXPECT_EQ(TextItemPlace(text, false).Y, 40);
  // Out of range and too large to hold: clamped, never wrapped.
  Var(top).Value = 1e9L;
  EXPECT_EQ(TextItemPlace(text, true).Y, 32767);
  // A number past the last variable names none, so the stored 40 is used and nothing is read
  // beyond the table.
  text.VarNo_Top = SmallInt(MainBlock->NVars + 1);
  EXPECT_EQ(TextItemPlace(text, true).Y, 40);
}

TEST_F(DiagramTest, ColoursAndPositionsOfControlsComeFromTheirVariables) {
  const Integer colour = NewVar("c", 255);
  DiagramTextRec& text = AddText(outputvar);
  text.TextColor = 0x00FF00;
  text.ColorVarNo = SmallInt(colour);
  EXPECT_EQ(TextItemColor(text, true), 255);
  EXPECT_EQ(TextItemColor(text, false), 0x00FF00);
  // The fallback is the colour stored in the item, not black or some clamped value.
  Var(colour).Value = 1e40L;  // too large to round: the stored colour stays
  EXPECT_EQ(TextItemColor(text, true), 0x00FF00);
  const Integer x = NewVar("B.left", 120.5L);
  TPlotButton& button = AddButton(10, 20);
  button.VarNo[0] = SmallInt(x);
  EXPECT_EQ(ButtonPlace(button, true).X, 120);  // halves go to the even neighbour
  EXPECT_EQ(ButtonPlace(button, false).X, 10);
}

TEST_F(DiagramTest, ObjectsMoveAndVanishByTheirPositionVariables) {
  const Integer left = NewVar("B.left", -200);
  PlotObjectRec& box = AddObject(PBox, 10, 10, 160, 60);  // 150 wide
  box.VarNo[0] = SmallInt(left);
  // At -200 a box 150 wide ends at -50, wholly left of the window, so it is not drawn.
  EXPECT_FALSE(ObjectLook(box, true, false, true, 1).Drawn);
  EXPECT_TRUE(ObjectLook(box, false, false, true, 1).Drawn);  // development mode
  // One step inside the limit: -149 plus 150 puts the right edge at 1. The box moves as a whole
  // and keeps its width.
  Var(left).Value = -149;
  TObjectLook look = ObjectLook(box, true, false, true, 1);
  EXPECT_TRUE(look.Drawn);
  EXPECT_EQ(look.R.Left, -149);
  EXPECT_EQ(look.R.Right, 1);
  // The same value on a line moves its start only.
  Var(left).Value = -200;
  // The end stays at 160 and the line still crosses the window, so the test for vanishing must use
  // the moved start together with the fixed end.
  PlotObjectRec& line = AddObject(PLine, 10, 10, 160, 60);
  line.VarNo[0] = SmallInt(left);
  look = ObjectLook(line, true, false, true, 1);
  EXPECT_TRUE(look.Drawn);
  EXPECT_EQ(look.R.Left, -200);
  EXPECT_EQ(look.R.Right, 160);
  // Printing: the print mapping placed it already.
  EXPECT_EQ(ObjectLook(line, true, true, true, 6.25L).R.Left, 10);
}

TEST_F(DiagramTest, SizesComeFromPositiveWidthAndHeightVariablesScaled) {
  const Integer w = NewVar("B.width", 0), h = NewVar("B.height", 20);
  PlotObjectRec& box = AddObject(PBox, 10, 10, 160, 60);
  box.VarNo[2] = SmallInt(w);
  box.VarNo[3] = SmallInt(h);
  struct {
    // The scale is 3, so a width of 40 gives 10 + 40 * 3 = 130, and the height of 20 gives 10 + 20
    // * 3 = 70. Zero, negative, unset and oversized widths keep the stored right edge of 160.
    Extended width;
    Integer right;
  } cases[] = {{0, 160}, {-5, 160}, {40, 130}, {1e30L, 160}, {NotSetValue, 160}};
  for (const auto& c : cases) {
    Var(w).Value = c.width;
    const TObjectLook look = ObjectLook(box, true, false, true, 3);
    EXPECT_EQ(look.R.Right, c.right) << double(c.width);
    EXPECT_EQ(look.R.Bottom, 70);
  }
}

TEST_F(DiagramTest, StoredPropertiesStandWhenAValueCannotBeRounded) {
  const Integer big = NewVar("big", 1e300L);
  PlotObjectRec& box = AddObject(PBox, 0, 0, 10, 10);
  box.LineNo = 2;
  box.FillStyleNo = 3;
  box.Angle = 30;
  box.LineColor = 0x0000FF;
  // One variable drives six properties, so a single oversized value tests the fallback of them
  // all, including hiding and position.
  box.LineVarNo = box.FillStyleVarNo = box.AngleVarNo = box.LineColorVarNo = box.HideVarNo =
      box.VarNo[0] = SmallInt(big);
  const TObjectLook look = ObjectLook(box, true, false, true, 1);
  EXPECT_TRUE(look.Drawn);
  EXPECT_EQ(look.LineType, 2);
  EXPECT_EQ(look.FillStyle, 3);
  EXPECT_EQ(look.Angle, 30);
  EXPECT_EQ(look.LineColor, 0x0000FF);
  EXPECT_EQ(look.R.Left, 0);
  // A fill-style value outside 0..7 counts as solid.
  Var(big).Value = 9;
  // The result is 1, the number of the solid style, and not the stored style 3. A value that
  // rounds but is out of range is treated differently from one that cannot be rounded.
  EXPECT_EQ(ObjectLook(box, true, false, true, 1).FillStyle, 1);
}

TEST_F(DiagramTest, BlackAndWhitePrintingBlackensLinesAndWhitensSolidFills) {
  const Extended s = 6.25L;
  PlotObjectRec& line = AddObject(PLine, 0, 0, 10, 10);
  line.LineColor = 0x0000FF;
  PlotObjectRec& solid = AddObject(PBox, 0, 0, 10, 10);
  solid.FillColor = 0x00FFFF;
  solid.FillStyleNo = 1;
  PlotObjectRec& hatched = AddObject(PBox, 0, 0, 10, 10);
  hatched.FillColor = 0x00FFFF;
  hatched.FillStyleNo = 4;
  // The arguments after the item are run mode, printing, colour and scale. Blackening needs
  // printing without colour; the next line turns colour on and the stored red stays.
  EXPECT_EQ(ObjectLook(line, false, true, false, s).LineColor, 0);
  EXPECT_EQ(ObjectLook(line, false, true, true, s).LineColor, 0x0000FF);
  EXPECT_EQ(ObjectLook(solid, false, true, false, s).FillColor, 0xFFFFFF);
  // The same fill on the screen keeps its colour although the colour flag is off, so that flag
  // counts in printing alone.
  EXPECT_EQ(ObjectLook(solid, false, false, false, 1).FillColor, 0x00FFFF);
  // A hatched fill keeps its colour in the same kind of print, so whitening depends on the fill
  // style.
  EXPECT_EQ(ObjectLook(hatched, false, true, false, s).FillColor, 0x00FFFF);
  hatched.FillStyleNo = 0;  // no fill draws white
  EXPECT_EQ(ObjectLook(hatched, false, false, true, 1).FillColor, 0xFFFFFF);
}
