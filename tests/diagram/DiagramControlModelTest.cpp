// The rules the diagram's controls share: selection by click, dragging all
// that is selected, the slider's mapping, drop-down commands and strings
// files, the typesetting of entries and the live values of formatted texts.
#include "diagram/DiagramControlModel.h"

#include <cmath>
#include <limits>

#include "DiagramFixture.h"
#include "core/StringPool.h"
#include "diagram/DiagramFancyText.h"
#include "diagram/DiagramLiveValues.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramQueries.h"

namespace {

// Adds radio groups and a view to the diagram fixture. Press and drag calls take the view next to
// the lists, so each test starts with a fresh one.
class ControlModel : public DiagramTest {
 protected:
  TmyRadioGroup& AddRadioGroup(Integer left, Integer top, Integer windowNo = 0) {
    auto g = std::make_unique<TmyRadioGroup>();
    g->HoldLeft = left;
    g->HoldTop = top;
    g->Width = 120;
    g->Height = 80;
    g->WindowNo = windowNo;
    g->Items = {"a", "b"};
    DiagramLists.RadioGroupList.push_back(std::move(g));
    // The pointer was moved into the list, so the group has to be fetched from there. The
    // reference outlives later additions because the list holds pointers.
    return *DiagramLists.RadioGroupList.back();
  }
  TDiagramView view;
};

}  // namespace

// The steps run on the same three controls, each starting from the selection the last one left, so
// their order matters. The two flags at the end of each call are Ctrl and then Shift.
TEST_F(ControlModel, PressesSelectAsTheKeysSay) {
  TmyCheckBox& a = AddCheckBox(10, 10);
  TmyCheckBox& b = AddCheckBox(10, 40);
  TPlotButton& c = AddButton(10, 70);
  a.Selected = b.Selected = c.Selected = true;
  // Ctrl on a selected one unselects only it.
  SelectControlOnPress(DiagramLists, view, TControlRef::Of(&b), true, false);
  EXPECT_TRUE(a.Selected);
  EXPECT_FALSE(b.Selected);
  EXPECT_TRUE(c.Selected);
  // Shift adds.
  SelectControlOnPress(DiagramLists, view, TControlRef::Of(&b), false, true);
  EXPECT_TRUE(a.Selected && b.Selected && c.Selected);
  // A plain press on a selected one keeps the others (a drag of all follows).
  SelectControlOnPress(DiagramLists, view, TControlRef::Of(&a), false, false);
  EXPECT_TRUE(a.Selected && b.Selected && c.Selected);
  // A plain press on an unselected one unselects everything else.
  b.Selected = false;
  SelectControlOnPress(DiagramLists, view, TControlRef::Of(&b), false, false);
  EXPECT_FALSE(a.Selected);
  EXPECT_TRUE(b.Selected);
  EXPECT_FALSE(c.Selected);
}

TEST_F(ControlModel, APressOnAGroupedControlSelectsItsGroup) {
  PlotObjectRec& group = AddObject(PGroup, 0, 0, 100, 100);
  TmyRadioGroup& g = AddRadioGroup(10, 10);
  // The control only points at its group, which the object list owns. The press follows this
  // pointer and marks the group object.
  g.inGroup = &group;
  // A radio group selects its group even with Ctrl.
  SelectControlOnPress(DiagramLists, view, TControlRef::Of(&g), true, false);
  EXPECT_TRUE(group.Selected);
}

TEST_F(ControlModel, DraggingOneOfThreeSelectedControlsMovesEverythingSelectedInItsWindow) {
  TmyCheckBox& lead = AddCheckBox(100, 100);
  TPlotButton& button = AddButton(200, 50);
  TmyRadioGroup& group = AddRadioGroup(300, 60);
  DiagramTextRec& text = AddText(justtext, 0, 40, 40);
  PlotObjectRec& box = AddObject(PBox, 10, 20, 30, 40);
  DiagramTextRec& otherWindow = AddText(justtext, 0, 40, 40, 1);
  TmyCheckBox& unselected = AddCheckBox(5, 5);
  // All but the last control take part in the selection. The text in window 1 is selected as well,
  // to show that the drag stops at the leader's window even for selected items.
  lead.Selected = button.Selected = group.Selected = text.Selected = box.Selected = true;
  otherWindow.Selected = true;
  // The leader is the control under the mouse, and its movement of 10,10 is applied to every
  // selected item of its window, whatever list holds it.
  ASSERT_TRUE(DragSelectedControls(DiagramLists, view, TControlRef::Of(&lead), 10, 10));
  EXPECT_EQ(lead.HoldLeft, 110);
  EXPECT_EQ(lead.HoldTop, 110);
  EXPECT_EQ(button.HoldLeft, 210);
  EXPECT_EQ(button.HoldTop, 60);
  // Its window place goes along, as under the arrow keys.
  EXPECT_EQ(button.Left, 210);
  EXPECT_EQ(button.Top, 60);
  EXPECT_EQ(group.HoldLeft, 310);
  EXPECT_EQ(group.HoldTop, 70);
  EXPECT_EQ(text.theRect.Left, 50);
  EXPECT_EQ(text.theRect.Right, 70);
  EXPECT_EQ(box.theRect.Left, 20);
  EXPECT_EQ(box.theRect.Bottom, 50);
  EXPECT_EQ(otherWindow.theRect.Left, 40);
  EXPECT_EQ(unselected.HoldLeft, 5);
  // A drag is an edit, so the global flag must be cleared, or the document would still count as
  // unchanged.
  EXPECT_FALSE(DocumentUnchanged);
}

TEST_F(ControlModel, ALockedLeaderMovesNothingAndPlacesStayIn16Bits) {
  TmyCheckBox& lead = AddCheckBox(100, 100);
  TmyCheckBox& other = AddCheckBox(32760, -32760);
  lead.Selected = other.Selected = true;
  lead.Locked = true;
  // The lock of the control being dragged stops the whole drag: the call returns false and the
  // other selected control stays at 32760, though it is not locked itself.
  EXPECT_FALSE(DragSelectedControls(DiagramLists, view, TControlRef::Of(&lead), 10, 10));
  EXPECT_EQ(other.HoldLeft, 32760);
  lead.Locked = false;
  EXPECT_TRUE(DragSelectedControls(DiagramLists, view, TControlRef::Of(&lead), 100, -100));
  // 32760 + 100 would be 32860 and -32760 - 100 would be -32860. Both are held at the ends of the
  // 16-bit range, since wrapping would throw the control to the opposite side.
  EXPECT_EQ(other.HoldLeft, 32767);
  EXPECT_EQ(other.HoldTop, -32768);
}

TEST_F(ControlModel, SizingARadioGroupChangesItsSizeNotItsPlace) {
  TmyRadioGroup& g = AddRadioGroup(50, 60);
  g.Selected = true;
  // With the last two arguments true the movement goes into the size: 120 + 15 gives 135 and 80 +
  // 5 gives 85, while the place stays at 50,60.
  DragSelectedControls(DiagramLists, view, TControlRef::Of(&g), 15, 5, true, true);
  EXPECT_EQ(g.HoldLeft, 50);
  EXPECT_EQ(g.HoldTop, 60);
  EXPECT_EQ(g.Width, 135);
  EXPECT_EQ(g.Height, 85);
}

TEST_F(ControlModel, ARadioGroupTakesItsOwnColourUnlessItsColourVariableHasAValueInRunMode) {
  const Integer green = NewVar("RG.color", 0x00FF00);
  const Integer unset = NewVar("RG2.color", NotSetValue);
  const TColor red = 0x0000FF, face = static_cast<TColor>(0x8000000F);
  // The result tells whether the group has a colour of its own to paint, and `color` receives the
  // colour in either case. A colour variable counts only in run mode and only when it has a value.
  struct Case {
    TColor own;
    Integer varNo;
    Boolean run, colored;
    TColor color;
  } cases[] = {
      {red, 0, false, true, red},
      {red, 0, true, true, red},
      {red, green, false, true, red},        // development mode: its own
      {red, green, true, true, 0x00FF00},
      {red, unset, true, true, red},         // no value: its own again
      {face, 0, true, false, face},          // the usual face
      {face, green, true, true, 0x00FF00},
  };
  // One group serves all cases. Each pass sets both fields the function depends on, so nothing
  // carries over from the case before.
  TmyRadioGroup& g = AddRadioGroup(10, 10);
  for (const Case& c : cases) {
    g.NativeColor = c.own;
    g.FillColorVarNo = c.varNo;
    // Zero is not an expected colour in any case, so a call that leaves the output untouched is
    // noticed.
    TColor color = 0;
    SCOPED_TRACE(testing::Message() << c.own << " var " << c.varNo << " run " << c.run);
    EXPECT_EQ(RadioGroupBackColor(g, c.run, color), c.colored);
    EXPECT_EQ(color, c.color);
  }
}

TEST_F(ControlModel, TheSliderMapsItsPositionOntoTheBounds) {
  // The track runs from -100 to 100, and the value is lower + (position + 100) / 200 * (upper -
  // lower). Position -50 on 0 to 10 gives 2.5, and a whole-number slider rounds that to 2.
  // Position 250 is first held to 100.
  struct Case {
    Integer position;
    Extended lower, upper;
    Boolean integers;
    Extended want;
  } cases[] = {
      {0, 0, 10, false, 5},  {100, 0, 10, false, 10}, {-100, 0, 10, false, 0},
      {-50, 0, 10, true, 2},  // 2.5 to even
      {-30, 0, 10, true, 4},  // 3.5 to even
      {250, 0, 10, false, 10},  // held to the track
  };
  for (const Case& c : cases) {
    // Starts outside every range tested, so a call that reports success without storing a value
    // fails the comparison.
    Extended v = -1;
    ASSERT_TRUE(SliderValue(c.position, c.lower, c.upper, c.integers, v)) << c.position;
    EXPECT_DOUBLE_EQ(double(v), double(c.want)) << c.position;
  }
  const Extended inf = std::numeric_limits<Extended>::infinity();
  // The calls below are all refused and must leave this 7 alone, which is checked once after the
  // last of them.
  Extended v = 7;
  EXPECT_FALSE(SliderValue(0, -inf, 10, false, v));
  EXPECT_FALSE(SliderValue(0, 0, std::numeric_limits<Extended>::quiet_NaN(), false, v));
  // Both bounds are finite here, but their distance overflows to infinity, so checking the bounds
  // one by one would not be enough.
  EXPECT_FALSE(SliderValue(0, -std::numeric_limits<Extended>::max(), std::numeric_limits<Extended>::max(), false, v));
  EXPECT_FALSE(SliderValue(100, DefaultLowerBound, DefaultUpperBound, false, v));
  // One bound left at its default is already enough for a refusal.
  EXPECT_FALSE(SliderValue(0, 0, DefaultUpperBound, false, v));
  EXPECT_EQ(v, 7);
  EXPECT_EQ(SliderPositionOf(5, 0, 10), 0);
  EXPECT_EQ(SliderPositionOf(20, 0, 10), 100);
  // The reverse mapping has no way to report failure, so bounds that cannot be used put the thumb
  // in the middle, at 0.
  EXPECT_EQ(SliderPositionOf(5, -inf, 10), 0);
}

TEST_F(ControlModel, ASliderFollowsItsBoundVariableAndLeavesAnUnboundedVariable) {
  const Integer x = NewVar("X", 1), top = NewVar("XMAX", 20);
  Var(x).Lower = 0;
  Var(x).Upper = 10;
  // The upper bound is tied to XMAX, whose value is 20, while the stored bound still says 10. The
  // slider must use the variable's value, so position 100 gives 20 and the stored bound is brought
  // up to date.
  Var(x).UpperVarNo = SmallInt(top);
  DiagramTextRec& item = AddText(inputvar, x);
  item.HasSlider = true;
  DocumentUnchanged = true;
  ASSERT_TRUE(ApplySliderPosition(item, 100));
  EXPECT_EQ(Var(x).Value, 20);
  EXPECT_EQ(Var(x).Upper, 20);
  // Kept as a typed input is: in the guess, the document changed.
  EXPECT_EQ(Var(x).Guess, 20);
  EXPECT_FALSE(DocumentUnchanged);
  // Set again so that the check at the end can show that the refused calls below did not mark the
  // document as changed.
  DocumentUnchanged = true;
  const Integer y = NewVar("Y", 3);
  Var(y).Lower = -std::numeric_limits<Extended>::infinity();
  Var(y).Upper = std::numeric_limits<Extended>::infinity();
  DiagramTextRec& free = AddText(inputvar, y);
  EXPECT_FALSE(ApplySliderPosition(free, 50));
  EXPECT_EQ(Var(y).Value, 3);
  // A variable with no bounds of its own is left too.
  const Integer w = NewVar("W", 4);
  DiagramTextRec& unbounded = AddText(inputvar, w);
  EXPECT_FALSE(ApplySliderPosition(unbounded, 0));
  EXPECT_EQ(Var(w).Value, 4);
  EXPECT_TRUE(DocumentUnchanged);
}

TEST_F(ControlModel, ADropDownEntrySwitchesItemsBetweenInputAndOutput) {
  const Integer p = NewVar("P", 100), t = NewVar("T", 25), fluid = NewVar("FLUID$", 0);
  Var(fluid).isStringVar = true;
  DiagramTextRec& pItem = AddText(inputvar, p);  // an input since Air was chosen
  DiagramTextRec& tItem = AddText(outputvar, t);
  DiagramTextRec& drop = AddText(inputvar, fluid);
  drop.DropDown = std::make_unique<TDropDown>();
  drop.DropDown->Items = {"Air//P=?", "Water//T=?"};
  drop.theText = "Air//P=?";
  // The part after "//" names the variables that become inputs. Going from Air to Water turns P
  // into an output and T into an input, and the change of inputs asks for a recalculation.
  const TDropDownChange c = ApplyDropDownChoice(DiagramLists, drop, "Water//T=?");
  EXPECT_TRUE(c.Recalculate);
  EXPECT_EQ(pItem.TextType, outputvar);
  EXPECT_EQ(tItem.TextType, inputvar);
  // The new input takes over the variable's current value of 25, so the switch does not itself
  // alter the number.
  EXPECT_EQ(tItem.Value, 25);
  EXPECT_EQ(drop.DropDown->ItemIndex, 1);
  // The item keeps the complete entry with its command. Only the display drops the part from "//"
  // on.
  EXPECT_EQ(drop.theText.str(), "Water//T=?");
}

TEST_F(ControlModel, ADropDownWithoutCommandsSetsItsStringVariable) {
  const Integer fluid = NewVar("FLUID$", 0);
  Var(fluid).isStringVar = true;
  DiagramTextRec& drop = AddText(inputvar, fluid);
  drop.DropDown = std::make_unique<TDropDown>();
  drop.DropDown->Items = {"Air", "Water"};
  drop.theText = "Air";
  const TDropDownChange c = ApplyDropDownChoice(DiagramLists, drop, "Water");
  EXPECT_FALSE(c.Recalculate);
  EXPECT_TRUE(c.StringSet);
  // A string variable's numeric value is the number of a pooled string, so the text has to be
  // looked up through it.
  EXPECT_EQ(PooledString(static_cast<Integer>(Var(fluid).Value)), "Water");
}

TEST_F(ControlModel, CommandsAreSplitAtTheArgumentSeparator) {
  // Blanks around the names are dropped and the names come back in upper case. T=300 is left out
  // because only "=?" marks an input.
  EXPECT_EQ(DropDownInputCommands("Air // p = ? ; T=300; v =?"), (std::vector<std::string>{"P", "V"}));
  EXPECT_TRUE(DropDownInputCommands("no commands").empty());
  EXPECT_EQ(DropDownEntryText("Air//P=?"), "Air");
}

TEST(StringsFile, LinesBecomeEntries) {
  // Both line endings are accepted. A blank line gives no entry, so '' is the way to write an
  // empty one, and a single quote mark on its own is kept as text.
  EXPECT_EQ(ParseStringsFileText("'abc'\r\n'\r\n\r\nplain\n'a b'\n''"),
            (std::vector<std::string>{"abc", "'", "plain", "a b", ""}));
  // The second argument limits the number of entries, and the check after it shows an entry of 400
  // characters being cut to 255.
  EXPECT_EQ(ParseStringsFileText("a\nb\nc", 2).size(), 2u);
  EXPECT_EQ(ParseStringsFileText(std::string(400, 'x'))[0].size(), 255u);
  // The list starts with an entry to show that a file that cannot be read leaves the old strings
  // in place and only fills in the message.
  std::vector<std::string> kept{"kept"};
  std::string message;
  EXPECT_FALSE(ReadStringsFile("/nonexistent/list.txt", kept, message));
  EXPECT_EQ(kept, std::vector<std::string>{"kept"});
  EXPECT_FALSE(message.empty());
}

namespace {

// Every character 6 units wide at size 12, scaled with the size.
Double FakeWidth(const std::string& s, Integer size, Boolean) { return s.size() * size / 2.0; }

struct Drawn {
  std::string text;
  bool lowered, raised, symbol;
};
// Lays the text out at 0,0 so that the sign of Y alone gives the script: above zero is lowered,
// below zero is raised, and zero is neither.
std::vector<Drawn> Pieces(const std::string& text) {
  const TFancyLayout l = LayoutFancyText(text, 0, 0, 12, 16, true, 1, FakeWidth);
  std::vector<Drawn> out;
  for (const TFancyPiece& p : l.Pieces) out.push_back({p.Text, p.Y > 0, p.Y < 0, bool(p.Symbol)});
  return out;
}

}  // namespace

TEST(FancyText, SubscriptsSuperscriptsAndSymbols) {
  auto a = Pieces("x_1_2");
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].text, "x");
  // Subscripts that follow one another are joined by a comma into a single lowered piece.
  EXPECT_EQ(a[1].text, "1,2");
  EXPECT_TRUE(a[1].lowered);

  // a^2_i: the i goes under the 2.
  const TFancyLayout l = LayoutFancyText("a^2_i", 0, 0, 12, 16, true, 1, FakeWidth);
  ASSERT_EQ(l.Pieces.size(), 3u);
  EXPECT_TRUE(l.Pieces[1].Y < 0);
  EXPECT_TRUE(l.Pieces[2].Y > 0);
  // The same X puts the two scripts on top of each other; otherwise the i would stand to the right
  // of the 2.
  EXPECT_EQ(l.Pieces[1].X, l.Pieces[2].X);

  auto blank = Pieces("??");
  ASSERT_EQ(blank.size(), 1u);
  EXPECT_EQ(blank[0].text, " ");

  auto inf = Pieces("V_INFINITY");
  ASSERT_EQ(inf.size(), 2u);
  EXPECT_EQ(inf[1].text, std::string(1, SymbolInfinityChar));
  EXPECT_TRUE(inf[1].symbol);
  EXPECT_TRUE(inf[1].lowered);

  auto quoted = Pieces("'x_1'");
  // Quoted text is taken literally. The quotes disappear, and the underscore is drawn instead of
  // starting a subscript.
  ASSERT_EQ(quoted.size(), 1u);
  EXPECT_EQ(quoted[0].text, "x_1");

  // Everything after the tilde word is drawn.
  std::string all;
  // The pieces are joined before comparing, so the test fixes what is drawn and not how it is
  // divided up.
  for (const Drawn& d : Pieces("a_tildebc")) all += d.text;
  EXPECT_EQ(all, "a~bc");

  // Commands are not shown.
  std::string shown;
  for (const Drawn& d : Pieces("Water//T=?")) shown += d.text;
  EXPECT_EQ(shown, "Water");
}

TEST(FancyText, AccentsAreMarkedOverTheirWord) {
  const TFancyLayout l = LayoutFancyText("v_bar", 0, 0, 12, 16, true, 1, FakeWidth);
  ASSERT_EQ(l.Marks.size(), 1u);
  EXPECT_EQ(l.Marks[0].Kind, TFancyAccent::Overbar);
  EXPECT_EQ(l.Marks[0].X0, 0);
  // The v is 1 * 12 / 2 = 6 units wide, so the bar runs one unit past it, and the whole layout is
  // 8 wide.
  EXPECT_EQ(l.Marks[0].X1, 7);
  const TFancyLayout d = LayoutFancyText("m_dot", 0, 0, 16, 20, true, 1, FakeWidth);
  ASSERT_EQ(d.Marks.size(), 1u);
  EXPECT_EQ(d.Marks[0].Kind, TFancyAccent::Dot);
  EXPECT_EQ(d.Marks[0].R, 2);
  EXPECT_EQ(l.Width, 8);
}

namespace {

class LiveValues : public DiagramTest {
 protected:
  // A variable the name lookup finds.
  Integer NewVar(const char* name, Extended value) {
    // The base class must be named here, because this method hides the one it calls and would
    // otherwise call itself without end.
    const Integer n = DiagramTest::NewVar(name, value);
    // The upper-case key is set before the insertion, so the name is entered with its key already
    // in place.
    Var(n).SetKey(UpperCaseName(name));
    InsertVariableName(*MainBlock, n);
    return n;
  }
  // Scanning and applying must work on the same text, since the replacements describe that text's
  // marks.
  std::string Shown(const std::string& text) { return ApplyLiveMarks(text, ScanLiveMarks(text)); }
};

}  // namespace

TEST_F(LiveValues, MarksShowValuesNamesAndUnits) {
  const Integer t = NewVar("T_in", 25.3L);
  Var(t).DisplayF = DecForm{1, 1};
  Var(t).Units = "C";
  const Integer d = NewVar("DELTAT", 5);
  Var(d).DisplayF = DecForm{1, 0};
  // The digit after # picks what is shown: 1 the value, 2 value and unit, 4 the unit, 6 name and
  // value, 3 the same with the name typeset. For an unknown name only the # goes and its digit
  // stays. The name ends before a parenthesis or a closing full stop.
  struct Case {
    const char* written;
    const char* shown;
  } cases[] = {
      {"T = #1T_in [C]", "T = 25.3 [C]"},
      {"#2T_in", "25.3 [C]"},
      {"#4T_in", "[C]"},
      {"#9X", "X"},
      {"#1Nosuchvar ", "1Nosuchvar "},
      {"#6DELTAT", "DELTAT=5"},
      {"#3DELTAT", "DT=5"},
      {"end #", "end "},
      {"(#1DELTAT)", "(5)"},
      {"#1DELTAT.", "5."},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(c.written), c.shown) << c.written;
}

TEST_F(LiveValues, ReplacementsCarryScriptsSymbolsAndAccents) {
  const Integer d = NewVar("DELTAT", 5);
  Var(d).DisplayF = DecForm{1, 0};
  std::vector<TLiveReplacement> r = ScanLiveMarks("#3DELTAT");
  ASSERT_EQ(r.size(), 1u);
  // DELTAT is shortened to DT, and this lists position 0 so that the D is drawn as a symbol while
  // the T stays ordinary.
  EXPECT_EQ(r[0].Symbol, std::vector<Integer>{0});

  const Integer td = NewVar("T_DELTA", 1);
  Var(td).DisplayF = DecForm{1, 0};
  r = ScanLiveMarks("#5T_DELTA");
  ASSERT_EQ(r.size(), 1u);
  // The underscore is dropped and the span marks the five characters from position 1 as the
  // subscript. DELTA stays spelled out there, so no symbol position is listed.
  EXPECT_EQ(r[0].Text, "TDELTA");
  ASSERT_EQ(r[0].Spans.size(), 1u);
  EXPECT_FALSE(r[0].Spans[0].Super);
  EXPECT_EQ(r[0].Spans[0].Start, 1);
  EXPECT_EQ(r[0].Spans[0].Length, 5);
  EXPECT_TRUE(r[0].Symbol.empty());

  NewVar("V_BAR", 1);
  NewVar("M_DOT", 1);
  r = ScanLiveMarks("#5V_BAR #5M_DOT");
  ASSERT_EQ(r.size(), 2u);
  // The accent word leaves the text and becomes a mark over character 0, of kind 0 for a bar and
  // kind 1 for a dot.
  EXPECT_EQ(r[0].Text, "V");
  ASSERT_EQ(r[0].Accents.size(), 1u);
  EXPECT_EQ(r[0].Accents[0].Position, 0);
  EXPECT_EQ(r[0].Accents[0].Kind, 0);
  ASSERT_EQ(r[1].Accents.size(), 1u);
  EXPECT_EQ(r[1].Accents[0].Kind, 1);
}
