/*
 * Checks how the Solution window is laid out: the tabs built, the headers, entries and footer
 * lines drawn, and the click boxes and scroll ranges stored for later. A test fills the global
 * model, has BuildSolutionTabs set the tabs in s_, picks one through TabIndex and calls Layout,
 * which draws onto a recording canvas. The test then searches that canvas for texts with their
 * place, font and colour, and reads what the pass wrote back into s_ and the variables' SolnRect.
 * Tabs have to be built before Layout, and again after a change that adds or removes one. The long
 * listings compare partial, repeated and threaded passes with the places and columns a complete
 * measurement would give.
 */
#include "windows/SolutionLayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "analysis/AnalysisResults.h"
#include "compiler/BlockVariables.h"
#include "compiler/CompilerState.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/ScopedValue.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/DisplayNames.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/UnitConversion.h"
#include "core/Warnings.h"
#include "diagram/records/DiagramItems.h"
#include "solver/SolverState.h"
#include "support/RecordingSolutionCanvas.h"
#include "units/UnitCheck.h"
#include "windows/DisplayCode.h"

namespace {

class SolutionLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    holdFormat_ = ActiveFormatInfo;
    CreateMainBlock();
    DoingUncertainty = false;
    MinMaxDone = false;
    FirstNotConvergedBlock = 0;
    WarningsPending = false;
    WarningLineCount = 0;
    CalcStartTick = 0;
    CalcEndTick = 0;
    TableRunNo = 0;
    KeyVariableList.Count = 0;
    ActiveFormatInfo.ShowLocal = true;
    ActiveFormatInfo.ShowSubscripts = true;
    ActiveFormatInfo.doComplex = false;
    // Expected places are computed from this width: a text at character column 2 starts at pixel
    // 14.
    s_.ScreenCharWidth = 7;
    s_.ScreenCharHeight = 13;
    // No unit checker but the one a test installs.
    InstallUnitChecker(nullptr);
  }
  // Leaves a fresh, empty main block behind and clears the flags that a test may have set. Globals
  // outside this list have to be restored by the test that changes them.
  void TearDown() override {
    DisposeAllModelRecords();
    CreateMainBlock();
    ActiveFormatInfo = holdFormat_;
    DoingUncertainty = false;
    MinMaxDone = false;
    FirstNotConvergedBlock = 0;
    WarningsPending = false;
    UncertaintyResults = UncertaintyResultsRec();
    VariableComments.clear();
  }

  // Adds a variable to a block in alphabetical call order.
  VariableRec* Add(BlockRec* blk, const std::string& name, Extended value, const std::string& units = "") {
    // AddVariable works on the current block, so blk is made current for the call. Afterwards
    // MainBlock is current, whatever was before. The new variable is the last one, number NVars.
    CurrentBlock = blk;
    AddVariable(name);
    Integer n = blk->NVars;
    MarkVariableInUse(n, name);
    VariableRec* v = blk->Variable[n];
    v->Value = value;
    v->Units = units;
    v->SetExtra(&VariableExtrasRec::Show, 1);
    CurrentBlock = MainBlock;
    return v;
  }

  // The caller picks the slot. A function given 0 calls counts as not called and gets no tab. The
  // time is in milliseconds: 50 reads as 0.05 sec.
  FunctionRec* AddFunction(Integer slot, const std::string& name, Integer nOuts, Integer calls, Integer ms) {
    auto* f = new FunctionRec;
    f->Name = name;
    f->NOuts = nOuts;
    f->Called = calls > 0;
    f->CallCount = calls;
    f->AccumulatedTime = ms;
    FunctionTable[slot] = f;
    return f;
  }
  ParRec* AddLocal(FunctionRec* f, const std::string& name, Extended value, SmallInt show = 1) {
    auto* p = new ParRec;
    p->Name = name;
    p->Value = value;
    p->Show = show;
    p->ParVarNo = 1;
    // Follows the links to the first empty one, so locals are listed in the order added and the
    // first needs no special case.
    ParRecHndl* tail = &f->FirstParHndl;
    while (*tail) tail = &(*tail)->next;
    *tail = p;
    return p;
  }

  // The recording starts empty at each pass. Pointers obtained from Find before are no longer
  // valid afterwards, so tests look the texts up again.
  void Layout(Integer width) {
    canvas_ = RecordingCanvas();
    DisplaySolution(s_, canvas_, width);
  }

  // A window of the given height over an empty main block.
  void StartListing(Integer clientHeight) {
    // Drops the tabs, scroll place and last column count along with everything else, so the tabs
    // must be built again before the next Layout.
    s_ = TSolutionState();
    s_.ScreenCharWidth = 7;
    s_.ScreenCharHeight = 13;
    s_.ClientHeight = clientHeight;
  }
  void StartModelAndListing(Integer clientHeight) {
    DisposeAllModelRecords();
    CreateMainBlock();
    StartListing(clientHeight);
  }

  FormatInfoRec holdFormat_;
  // Kept from one Layout to the next within a test, which is how a changed column count can be
  // noticed.
  TSolutionState s_;
  RecordingCanvas canvas_;
};

TEST(SolutionTexts, CalculationTimeWarningsAndCalls) {
  char hold = DecimalSeparator;
  // The texts use the global separator, so it is fixed here for the comparison and put back
  // afterwards.
  DecimalSeparator = '.';
  EXPECT_EQ(CalculationTimeText(61234), "Calculation time = 61.2 sec.");
  EXPECT_EQ(CalculationTimeText(1234), "Calculation time = 1.2 sec.");
  // The calculation time has one decimal, and 50 ms comes out as 0.0. The time of calls has two,
  // so there the same 50 ms reads 0.05.
  EXPECT_EQ(CalculationTimeText(50), "Calculation time = 0.0 sec.");
  DecimalSeparator = hold;
  EXPECT_EQ(WarningsLineText(1), "1 warning  (Click to show)");
  EXPECT_EQ(WarningsLineText(3), "3 warnings  (Click to show)");
  EXPECT_EQ(CallsAndTimeText(1, 50), " (1 call, 0.05 sec)");
  EXPECT_EQ(CallsAndTimeText(3, 150), " (3 calls, 0.15 sec)");
}

TEST_F(SolutionLayoutTest, UnitsTextResolvesStringVariables) {
  VariableRec* u = Add(MainBlock, "u$", InternString("kPa"));
  u->isStringVar = true;
  EXPECT_EQ(UnitsText("u$"), "[kPa]");
  // With false as second argument the variable's name stays in the brackets instead of its text.
  EXPECT_EQ(UnitsText("u$", false), "[u$]");
  EXPECT_EQ(UnitsText("-"), "[-]");
  EXPECT_EQ(UnitsText(""), "");
  // Units are cut at 30 characters, and the brackets come on top of that.
  EXPECT_EQ(UnitsText(std::string(40, 'm')), "[" + std::string(30, 'm') + "]");
}

TEST_F(SolutionLayoutTest, ComplexValueTexts) {
  char holdI = ImaginaryUnitChar;
  ImaginaryUnitChar = 'i';
  VariableRec re, im;
  re.EType = realPart;
  im.EType = imagPart;
  re.Value = 0;
  im.Value = 2;
  Integer pos = -1;
  // A real part of 0 is dropped, leaving the imaginary part alone. A position of 0 tells that the
  // text holds no angle sign.
  EXPECT_EQ(ComplexValueText(&re, &im, ComplexRectangular, pos), "2 i");
  EXPECT_EQ(pos, 0);
  re.Value = 3;
  im.Value = -4;
  EXPECT_EQ(ComplexValueText(&re, &im, ComplexRectangular, pos), "3 - 4 i");
  // The imaginary part first: exchanged, and shown even when it is 0.
  im.Value = 0;
  EXPECT_EQ(ComplexValueText(&im, &re, ComplexRectangular, pos), "3 + 0 i");
  re.Value = 0;
  im.Value = 2;
  std::string polar = ComplexValueText(&re, &im, ComplexPolarDeg, pos);
  // 0 + 2i has the size 2 and the angle 90 degrees. The literal is split because the digits 9 and
  // 0 would otherwise belong to the hex escape before them.
  EXPECT_EQ(polar, "2\xD0" "90\xB0");
  // The position counts from 1, so the sign is found at polar[pos - 1], the second character.
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(polar[pos - 1], '\xD0');
  ImaginaryUnitChar = holdI;
}

TEST_F(SolutionLayoutTest, StringVariableInQuotesWithoutUnits) {
  VariableRec* v = Add(MainBlock, "s$", InternString("hello"), "m");
  v->isStringVar = true;
  EXPECT_EQ(VariableValueText(*v), "'hello'");
  s_.ClientWidth = 2000;
  BuildSolutionTabs(s_);
  Layout(80);
  EXPECT_NE(canvas_.Find(" = 'hello' "), nullptr);
  // Units are drawn piece by piece, so the m is searched for by itself as well as inside its
  // brackets.
  EXPECT_EQ(canvas_.FindContaining("[m]"), nullptr);
  EXPECT_EQ(canvas_.Find("m"), nullptr);
}

TEST_F(SolutionLayoutTest, TabsBuiltWithoutPileUp) {
  Add(MainBlock, "a", 1);
  VariableRec* k = Add(MainBlock, "b", 2);
  // A lone key variable numbered 4: building the tabs closes the gap and makes it 1, as checked
  // below.
  k->SetExtra(&VariableExtrasRec::KeyVarNo, 4);
  FunctionRec* f = AddFunction(1, "f", 0, 1, 50);
  AddLocal(f, "f", 3);
  FunctionRec* g = AddFunction(2, "g", 0, 0, 0);  // never called
  AddLocal(g, "g", 3);
  BlockRec* sub = FindOrAddBlock("sub");
  sub->isSubProgram = true;
  sub->inUse = true;
  sub->NCalls = 1;
  BlockRec* lib = FindOrAddBlock("lib");
  lib->isExternal = true;
  lib->inUse = true;

  // The function g was never called and the block lib is external, so neither gets a tab. The
  // function in slot 1 has the object -1, and sub its own Tag.
  const std::vector<std::pair<std::string, Integer>> want = {
      {"Main", 0}, {"f", -1}, {"Key Variables", KeyVariablesTabObject}, {"sub", sub->Tag}};
  // A second build over the first must replace the tabs, not add to them.
  for (int round = 0; round < 2; ++round) {
    BuildSolutionTabs(s_);
    ASSERT_EQ(s_.Tabs.size(), want.size()) << "round " << round;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(s_.Tabs[i].Text, want[i].first);
      EXPECT_EQ(s_.Tabs[i].Object, want[i].second);
    }
    EXPECT_TRUE(s_.TabsVisible);
  }
  EXPECT_EQ(k->Extras().KeyVarNo, 1);

  ActiveFormatInfo.ShowLocal = false;
  BuildSolutionTabs(s_);
  BuildSolutionTabs(s_);
  EXPECT_FALSE(s_.TabsVisible);
  EXPECT_EQ(s_.Tabs.size(), 2u);  // Key Variables and sub, once each

  DoingUncertainty = true;
  BuildSolutionTabs(s_);
  BuildSolutionTabs(s_);
  ASSERT_GE(s_.Tabs.size(), 2u);
  EXPECT_EQ(s_.Tabs[0].Text, "Uncertainty Results");
  EXPECT_EQ(s_.Tabs[1].Text, "Solution");
  // The uncertainty tab and the main listing, now called Solution, come before Key Variables and
  // sub. The function f has no tab while ShowLocal is off.
  EXPECT_EQ(s_.Tabs.size(), 4u);
}

TEST_F(SolutionLayoutTest, KeyVariablesSortedAndRenumberedWithEqualNumbers) {
  VariableRec* a = Add(MainBlock, "a", 1);
  VariableRec* b = Add(MainBlock, "b", 2);
  VariableRec* c = Add(MainBlock, "c", 3);
  VariableRec* d = Add(MainBlock, "d", 4);
  a->SetExtra(&VariableExtrasRec::KeyVarNo, 3);
  b->SetExtra(&VariableExtrasRec::KeyVarNo, 1);
  c->SetExtra(&VariableExtrasRec::KeyVarNo, 1);
  // The numbers 3, 1, 1 and 0 go in. A 0 means no key variable, so d is left out, and the two
  // equal numbers have to be told apart.
  d->SetExtra(&VariableExtrasRec::KeyVarNo, 0);
  RebuildKeyVariableList();
  ASSERT_EQ(KeyVariableList.Count, 3);
  EXPECT_EQ(MainBlock->Variable[KeyVariableList.VarNo[3]], a);
  EXPECT_EQ(a->Extras().KeyVarNo, 3);
  EXPECT_EQ(b->Extras().KeyVarNo + c->Extras().KeyVarNo, 3);  // 1 and 2 in some order
  EXPECT_NE(b->Extras().KeyVarNo, c->Extras().KeyVarNo);
  EXPECT_EQ(d->Extras().KeyVarNo, 0);

  // The Key Variables tab lists them in that order, one per line, with comments.
  VariableComments.assign(MainBlock->NVars + 1, "");
  // Indexed by variable number: a was added first and is number 1.
  VariableComments[1] = "first one";
  s_.ClientWidth = 600;
  BuildSolutionTabs(s_);
  s_.TabIndex = 1;
  ASSERT_EQ(s_.SelectedTabText(), "Key Variables");
  Layout(200);
  const auto* ta = canvas_.Find("a");
  const auto* tb = canvas_.Find("b");
  const auto* tc = canvas_.Find("c");
  ASSERT_TRUE(ta && tb && tc);
  EXPECT_EQ(canvas_.Find("d"), nullptr);
  // The lower of b and c is still above a, whichever of the two came first.
  EXPECT_LT(std::max(tb->Y, tc->Y), ta->Y);
  EXPECT_EQ(ta->X, tb->X);
  const auto* note = canvas_.Find("first one");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->Y, ta->Y);
  // The click box reaches to the edge of the client area, past the value and over the comment.
  EXPECT_EQ(a->Extras().SolnRect.Right, 600);
}

TEST_F(SolutionLayoutTest, ColumnLayout) {
  Add(MainBlock, "a", 1);
  Add(MainBlock, "b", 2);
  Add(MainBlock, "c", 3);
  BuildSolutionTabs(s_);
  // Narrow: one entry per line.
  Layout(1);
  const auto* a = canvas_.Find("a");
  const auto* b = canvas_.Find("b");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->X, b->X);
  EXPECT_EQ(b->Y - a->Y, s_.LineHeight);
  EXPECT_EQ(s_.LastNCols, 1);
  // Wide: the three entries share a line, Width div 3 columns apart.
  Layout(90);
  // Looked up again, since the second Layout emptied the recording that the old pointers led into.
  a = canvas_.Find("a");
  b = canvas_.Find("b");
  const auto* c = canvas_.Find("c");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(s_.LastNCols, 3);
  EXPECT_EQ(a->Y, c->Y);
  EXPECT_EQ(a->X, 2 * 7);
  // Three columns in 90 characters are 30 apart, and an entry starts 2 characters into its column:
  // 32 * 7 = 224 for b and 62 * 7 = 434 for c.
  EXPECT_EQ(b->X, (30 + 2) * 7);
  EXPECT_EQ(c->X, (60 + 2) * 7);
  EXPECT_TRUE(s_.InvalidateRequested);  // the column count changed
  // The click box begins 3 pixels to the left of the text.
  EXPECT_EQ(MainBlock->Variable[2]->Extras().SolnRect.Left, b->X - 3);
}

TEST_F(SolutionLayoutTest, HiddenVariableNotDrawnNorReported) {
  VariableRec* h = Add(MainBlock, "h", 1);
  h->SetExtra(&VariableExtrasRec::Show, EncodeShowValue(0, 0, HiliteHidden, 0));
  // A rectangle as an earlier pass would have left it. The layout must empty it, or a press there
  // would select a variable that is not shown.
  h->SetExtra(&VariableExtrasRec::SolnRect, TRect{1, 1, 5, 5});
  ActiveFormatInfo.ShowLocal = false;
  // The block's one variable is hidden, so there is nothing to list. The header with the unit
  // settings is drawn all the same.
  EXPECT_FALSE(VarinSolution());
  BuildSolutionTabs(s_);
  Layout(80);
  EXPECT_EQ(canvas_.Find("h"), nullptr);
  EXPECT_TRUE(RectIsEmpty(h->Extras().SolnRect));
  EXPECT_NE(canvas_.Find(UnitSettingsHeaderText()), nullptr);
  h->SetExtra(&VariableExtrasRec::Show, 1);
  EXPECT_TRUE(VarinSolution());
}

TEST_F(SolutionLayoutTest, FooterLinesAndWarningBox) {
  Add(MainBlock, "x", 1);
  ActiveFormatInfo.ShowLocal = false;
  CalcStartTick = 1000;
  // 1234 ms after the start. The search below stops at the whole second, so it does not depend on
  // the decimal separator.
  CalcEndTick = 2234;
  for (Integer n : {1, 3}) {
    WarningsPending = true;
    WarningLineCount = n;
    BuildSolutionTabs(s_);
    Layout(80);
    const auto* header = canvas_.Find(UnitSettingsHeaderText());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Font, SolutionFont::Bold);
    EXPECT_EQ(header->Color, MakeTColor(0, 0, 255));
    const auto* time = canvas_.FindContaining("Calculation time = 1");
    ASSERT_NE(time, nullptr);
    const auto* warn = canvas_.Find(WarningsLineText(n));
    ASSERT_NE(warn, nullptr) << n;
    EXPECT_EQ(warn->Y, time->Y);
    EXPECT_GT(warn->X, time->X);
    // A point 3 pixels inside the text must lie in the box that takes the click on the warnings
    // line.
    EXPECT_TRUE(RectContains(s_.WarningBox, TPoint{warn->X + 3, warn->Y + 3}));
    // Without a unit checker nothing is claimed about units.
    EXPECT_EQ(canvas_.FindContaining("unit problem"), nullptr);
    EXPECT_FALSE(s_.ChkUnitsVisible);
  }
  WarningsPending = false;
  Layout(80);
  // Without pending warnings the box is emptied, so the place where the line stood no longer
  // answers a click.
  EXPECT_TRUE(RectIsEmpty(s_.WarningBox));
  EXPECT_GE(s_.HExtent, 250);
  EXPECT_EQ(s_.VExtent, s_.YW);
}

// A line wider than the columns: the window scrolls far enough to show it
// whole, and its click box covers it.
TEST_F(SolutionLayoutTest, LongLinesLieInsideTheScrollExtent) {
  Add(MainBlock, "x", 2);
  ActiveFormatInfo.ShowLocal = false;
  WarningsPending = true;
  WarningLineCount = 12;
  BuildSolutionTabs(s_);
  // 20 characters are 140 pixels, while the 28 characters of the warnings line need at least 196.
  Layout(20);
  const auto* warn = canvas_.Find(WarningsLineText(12));
  ASSERT_NE(warn, nullptr);
  const Integer per = warn->Font == SolutionFont::Bold ? 8 : 7;  // the recording canvas's letters
  const Integer right = warn->X + per * Integer(warn->S.size());
  EXPECT_LE(right, s_.HExtent);
  EXPECT_TRUE(RectContains(s_.WarningBox, TPoint{right - 3, warn->Y + 3}));
}

// Letters wider than the layout's character column: the name, " = value "
// and the units still follow each other at once, so the only gaps are the
// blanks of the value text; a dot accent stays inside its own line.
TEST_F(SolutionLayoutTest, EntryPartsFollowEachOtherAndDotAccentsStayInTheirLine) {
  // The canvas draws letters 7 pixels wide. A layout that placed the parts by its own 5 pixels
  // would let them overlap.
  s_.ScreenCharWidth = 5;
  Add(MainBlock, "H", 25, "m");
  // Drawn as a V with a small ellipse above it, so the test looks for V and not for the whole
  // name.
  Add(MainBlock, "V_dot", 0.02L, "m^3/s");
  BuildSolutionTabs(s_);
  Layout(80);
  for (const char* name : {"H", "V"}) {
    SCOPED_TRACE(name);
    const auto* n = canvas_.Find(name);
    ASSERT_NE(n, nullptr);
    // The nearest text of the kind to the right on the same line.
    auto next = [&](Integer x, auto matches) {
      const RecordingCanvas::Text* found = nullptr;
      for (const auto& t : canvas_.Texts)
        if (t.Y == n->Y && t.X > x && matches(t.S) && (found == nullptr || t.X < found->X)) found = &t;
      return found;
    };
    const auto* value = next(n->X, [](const std::string& t) { return t.rfind(" = ", 0) == 0; });
    ASSERT_NE(value, nullptr);
    // Both names show as one letter, so the value starts exactly one letter width further on.
    EXPECT_EQ(value->X, n->X + 7);
    const auto* bracket = next(value->X, [](const std::string& t) { return t == "["; });
    ASSERT_NE(bracket, nullptr);
    EXPECT_EQ(bracket->X, value->X + 7 * Integer(value->S.size()));
  }
  const auto* v = canvas_.Find("V");
  // H has no accent, so the one ellipse belongs to V_dot. Across the line it has to overlap the
  // letter V.
  ASSERT_EQ(canvas_.Ellipses.size(), 1u);
  const TRect dot = canvas_.Ellipses[0].R;
  EXPECT_GE(dot.Top, v->Y);
  EXPECT_LE(dot.Bottom, v->Y + s_.LineHeight);
  EXPECT_GT(dot.Right, v->X);
  EXPECT_LT(dot.Left, v->X + 7);
}

TEST_F(SolutionLayoutTest, GrayTypeAfterFirstNotConvergedBlock) {
  VariableRec* a = Add(MainBlock, "a", 1);
  VariableRec* b = Add(MainBlock, "b", 2);
  a->DebugBlock = 1;
  b->DebugBlock = 2;
  // The first failed block and those after it are gray: b of block 2 is, a of block 1 is not.
  FirstNotConvergedBlock = 2;
  BuildSolutionTabs(s_);
  Layout(80);
  const TColor gray = GetFGColor(6);
  ASSERT_NE(canvas_.Find("a"), nullptr);
  EXPECT_NE(canvas_.Find("a")->Color, gray);
  EXPECT_EQ(canvas_.Find("b")->Color, gray);
  const auto* line = canvas_.Find("Variables in gray type may not have been correctly evaluated.");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Color, gray);
  // Shift held: everything black.
  s_.ShiftHeld = true;
  Layout(80);
  EXPECT_EQ(canvas_.Find("b")->Color, clBlack);
  s_.ShiftHeld = false;

  // An equation solved by itself failed (its Block is -2): it and every block
  // of the simultaneous solution are unsure, the equations solved before are not.
  VariableRec* c = Add(MainBlock, "c", 3);
  VariableRec* d = Add(MainBlock, "d", 4);
  // Once the first failure is -2, comparing numbers upwards is not enough: -1 counts as solved
  // before it, -2 and 1 as unsure, and d with 0 keeps its normal colour.
  a->DebugBlock = -1;
  b->DebugBlock = -2;
  c->DebugBlock = 1;
  d->DebugBlock = 0;
  FirstNotConvergedBlock = -2;
  BuildSolutionTabs(s_);
  Layout(80);
  EXPECT_NE(canvas_.Find("a")->Color, gray);
  EXPECT_EQ(canvas_.Find("b")->Color, gray);
  EXPECT_EQ(canvas_.Find("c")->Color, gray);
  EXPECT_NE(canvas_.Find("d")->Color, gray);
  EXPECT_NE(canvas_.Find("Variables in gray type may not have been correctly evaluated."), nullptr);
}

// After a table run the Diagram's inputs have the person's values again
// beside the last run's results: the results are gray, as the Diagram shows
// its outputs, the inputs not.
TEST_F(SolutionLayoutTest, ResultsOutOfDateAfterATableRunAreGray) {
  Add(MainBlock, "a", 1);
  Add(MainBlock, "b", 2);
  FunctionRec* f = AddFunction(3, "f", 0, 1, 50);
  AddLocal(f, "c", 5);
  auto input = std::make_unique<DiagramTextRec>();
  input->TextType = inputvar;
  // The variables were added as a, then b, so a has the number before the last. The next line
  // makes sure of it.
  input->VarNo = SmallInt(MainBlock->NVars - 1);
  ASSERT_EQ(MainBlock->Variable[input->VarNo]->Name.str(), "a");
  DiagramLists.TextList.push_back(std::move(input));
  const TColor gray = GetFGColor(6);
  // Running false last also leaves the global flag cleared for the tests that follow.
  for (const bool outOfDate : {true, false}) {
    SCOPED_TRACE(outOfDate);
    SolutionOutOfDate = outOfDate;
    BuildSolutionTabs(s_);
    s_.TabIndex = 0;
    Layout(80);
    ASSERT_TRUE(canvas_.Find("a") && canvas_.Find("b"));
    EXPECT_NE(canvas_.Find("a")->Color, gray);
    EXPECT_EQ(canvas_.Find("b")->Color == gray, outOfDate);
    s_.TabIndex = 1;
    Layout(80);
    ASSERT_NE(canvas_.Find("c"), nullptr);
    EXPECT_EQ(canvas_.Find("c")->Color == gray, outOfDate);
  }
  // The item was moved into a global list that TearDown does not touch, so it is removed here.
  DiagramLists.TextList.clear();
}

TEST_F(SolutionLayoutTest, MinMaxSummary) {
  VariableRec* z = Add(MainBlock, "z", 1);
  Add(MainBlock, "x", 2);
  Add(MainBlock, "y", 3);
  (void)z;
  // These settings are a global outside the fixture's care, so the test keeps a copy and puts it
  // back at its end.
  MinMaxSettingsRec hold = MinMaxSettings;
  MinMaxDone = true;
  MinMaxSettings.Maximize = 0;
  MinMaxSettings.ObjectiveVar = 1;
  MinMaxSettings.IndepCount = 2;
  MinMaxSettings.IndepVars[1] = 2;
  MinMaxSettings.IndepVars[2] = 3;
  MinMaxSettings.CallCount = 17;
  // A method number without a name, like 9 here, ends the line after the colon.
  const std::pair<int, const char*> cases[] = {
      {1, "Minimization of z(x,y)  17 iterations:  Direct Search method"},
      {2, "Minimization of z(x,y)  17 iterations: Variable Metric method"},
      {4, "Minimization of z(x,y)  17 iterations:  Nelder-Mead method"},
      {5, "Minimization of z(x,y)  17 iterations:  DIRECT method"},
      {9, "Minimization of z(x,y)  17 iterations:"},
  };
  for (const auto& [method, text] : cases) {
    MinMaxSettings.Method = method;
    EXPECT_EQ(MinMaxSummaryText(), text);
  }
  MinMaxSettings.Maximize = 1;
  MinMaxSettings.IndepCount = 1;
  // Number 1 is Direct Search with two independent variables, but Golden Section with one.
  MinMaxSettings.Method = 1;
  EXPECT_EQ(MinMaxSummaryText(), "Maximization of z(x)  17 iterations:  Golden Section method");
  MinMaxSettings.Method = 3;
  // The sign marks a number that was typed. The text shows its size, 32.
  MinMaxSettings.Individuals = -32;  // typed
  MinMaxSettings.Generations = 128;
  // The text names the generations really done, 64, not the 128 asked for.
  MinMaxSettings.GenerationsDone = 64;  // cut short
  EXPECT_EQ(MinMaxSummaryText(),
            "Maximization of z(x)  17 iterations:  Genetic method (32 individuals, 64 generations)");
  BuildSolutionTabs(s_);
  Layout(80);
  const auto* line = canvas_.FindContaining("Maximization of");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Color, MakeTColor(0, 128, 0));
  MinMaxDone = false;
  EXPECT_EQ(MinMaxSummaryText(), "");
  MinMaxSettings = hold;
}

TEST_F(SolutionLayoutTest, SubprogramTabHeader) {
  Add(MainBlock, "m", 1);
  BlockRec* sub = FindOrAddBlock("Sub");
  sub->isSubProgram = true;
  sub->inUse = true;
  const std::pair<Integer, const char*> cases[] = {
      {1, "Local variables in Subprogram Sub (1 call, 0.05 sec)"},
      {3, "Local variables in Subprogram Sub (3 calls, 0.15 sec)"},
  };
  Add(sub, "q", 7);
  for (const auto& [calls, text] : cases) {
    sub->NCalls = calls;
    // 50 ms a call, so three calls give 150 ms, shown as 0.15 sec. The header gives the total, not
    // the time of one call.
    sub->AccumulatedTime = 50 * calls;
    BuildSolutionTabs(s_);
    s_.TabIndex = 1;
    ASSERT_EQ(s_.SelectedTabText(), "Sub");
    Layout(80);
    EXPECT_NE(canvas_.Find(text), nullptr) << text;
    EXPECT_NE(canvas_.Find("q"), nullptr);
    EXPECT_EQ(canvas_.Find("m"), nullptr);  // the main listing stays out
    // The subprogram is laid out with its own variables, yet the current block must be the main
    // block again afterwards.
    EXPECT_EQ(CurrentBlock, MainBlock);
  }
}

TEST_F(SolutionLayoutTest, ModuleInstancesListTheirOwnLocals) {
  BlockRec* mod = FindOrAddBlock("Pump");
  mod->AppendtoMain = true;
  mod->inUse = true;
  mod->NVars = 2;  // the column cap of an instance
  mod->CallStatementList = {"CALL Pump(1)", "CALL Pump(2)"};
  Integer b = mod->Tag;
  // Both w belong to the main block. The tag and the instance number in their names are all that
  // sorts them under the right call statement and keeps them off the Main tab.
  Add(MainBlock, "@" + std::to_string(b) + "\\1.w", 10);
  Add(MainBlock, "@" + std::to_string(b) + "\\2.w", 20);
  Add(MainBlock, "z", 1);
  BuildSolutionTabs(s_);
  s_.TabIndex = 1;
  ASSERT_EQ(s_.SelectedTabText(), "Pump");
  Layout(80);
  EXPECT_NE(canvas_.Find("Local variables in Module Pump\\1  (CALL Pump(1))"), nullptr);
  EXPECT_NE(canvas_.Find("Local variables in Module Pump\\2  (CALL Pump(2))"), nullptr);
  EXPECT_NE(canvas_.FindContaining(" = 10 "), nullptr);
  EXPECT_NE(canvas_.FindContaining(" = 20 "), nullptr);
  EXPECT_EQ(canvas_.Find("z"), nullptr);
  // The main listing leaves module locals out.
  s_.TabIndex = 0;
  Layout(80);
  EXPECT_NE(canvas_.Find("z"), nullptr);
  EXPECT_EQ(canvas_.FindContaining(" = 10 "), nullptr);
}

TEST_F(SolutionLayoutTest, FunctionLocalsTab) {
  Add(MainBlock, "m", 1);
  FunctionRec* f = AddFunction(3, "f", 0, 1, 50);
  AddLocal(f, "f", 5);
  // b goes in before a, so finding a above b proves that the tab sorts by name.
  AddLocal(f, "b", 2);
  AddLocal(f, "a", 1);
  AddLocal(f, "unset", ParNotSetValue);
  AddLocal(f, "hidden", 4, 0);
  FunctionRec* p = AddFunction(4, "P", 2, 2, 100);
  AddLocal(p, "P", 9);  // a procedure's first entry is not a local
  AddLocal(p, "r", 8);
  BuildSolutionTabs(s_);
  ASSERT_EQ(s_.Tabs[1].Text, "f");
  s_.TabIndex = 1;
  // With a width of one character each local gets a line of its own, so the order can be read from
  // Y.
  Layout(1);
  EXPECT_NE(canvas_.Find("Local variables in Function f (1 call, 0.05 sec)"), nullptr);
  const auto* a = canvas_.Find("a");
  const auto* b = canvas_.Find("b");
  ASSERT_TRUE(a && b);
  EXPECT_LT(a->Y, b->Y);  // name order
  EXPECT_EQ(canvas_.Find("unset"), nullptr);
  EXPECT_EQ(canvas_.Find("hidden"), nullptr);
  EXPECT_EQ(canvas_.Find("m"), nullptr);
  // The record after the first is b. The pass stores the click boxes of locals in the locals
  // themselves.
  EXPECT_FALSE(RectIsEmpty(f->FirstParHndl->next->SolnRect));

  ASSERT_EQ(s_.Tabs[2].Text, "P");
  s_.TabIndex = 2;
  Layout(80);
  EXPECT_NE(canvas_.Find("Local variables in Procedure P (2 calls, 0.10 sec)"), nullptr);
  EXPECT_NE(canvas_.Find("r"), nullptr);
  EXPECT_EQ(canvas_.Find("P"), nullptr);
}

TEST_F(SolutionLayoutTest, UncertaintyResultsTab) {
  VariableRec* y1 = Add(MainBlock, "y1", 10);
  VariableRec* y2 = Add(MainBlock, "y2", 20);
  VariableRec* x1 = Add(MainBlock, "x1", 1);
  VariableRec* x2 = Add(MainBlock, "x2", 2);
  VariableRec* x3 = Add(MainBlock, "x3", 3);
  y1->SetExtra(&VariableExtrasRec::Uncertainty, 0);
  y2->SetExtra(&VariableExtrasRec::Uncertainty, 2);
  x1->SetExtra(&VariableExtrasRec::Uncertainty, 1);
  x2->SetExtra(&VariableExtrasRec::Uncertainty, 0.5);
  x3->SetExtra(&VariableExtrasRec::Uncertainty, 0);
  for (VariableRec* v : {y1, y2, x1, x2, x3}) v->DisplayF = DecForm{1, 2};
  UncertaintyResultsRec& R = UncertaintyResults;
  R = UncertaintyResultsRec();
  R.NCalculated = 2;
  R.CalculatedVarNos[1] = 1;
  R.CalculatedVarNos[2] = 2;
  R.NMeasured = 3;
  // Variable numbers follow the order of adding: y1 and y2 are 1 and 2, and x1 to x3 are 3 to 5.
  for (int j = 1; j <= 3; ++j) R.MeasuredVarNos[j] = 2 + j;
  R.Partial[2][1] = 2;  // (2*1)^2 / 2^2 = 100 %
  R.Partial[2][2] = 1;  // (1*0.5)^2 / 4 = 6.25 %
  DoingUncertainty = true;
  BuildSolutionTabs(s_);
  Layout(80);
  EXPECT_NE(canvas_.Find("Variable\xB1Uncertainty"), nullptr);
  EXPECT_NE(canvas_.Find("Partial derivative"), nullptr);
  EXPECT_NE(canvas_.Find("% of uncertainty"), nullptr);
  std::vector<const RecordingCanvas::Text*> pcts;
  for (const auto& t : canvas_.Texts)
    if (t.S.size() > 2 && t.S.compare(t.S.size() - 2, 2, " %") == 0) pcts.push_back(&t);
  // Two calculated variables with three measured ones each make six shares, recorded group by
  // group.
  ASSERT_EQ(pcts.size(), 6u);
  // The share is divided by the square of the calculated variable's uncertainty. That is 0 for y1,
  // so 0.00 % has to be shown in place of a division by zero.
  for (int j = 0; j < 3; ++j) EXPECT_EQ(pcts[j]->S, "0.00 %");  // y1 has no uncertainty
  // The uncertainty of y2 is set to 2 by hand and not derived from the partial derivatives, so the
  // shares need not add up to 100.
  EXPECT_EQ(pcts[3]->S, "100.00 %");
  EXPECT_EQ(pcts[4]->S, "6.25 %");
  EXPECT_EQ(pcts[5]->S, "0.00 %");
  // Two groups of four lines with a blank line between them.
  const auto* n1 = canvas_.Find("y1");
  const auto* n2 = canvas_.Find("y2");
  ASSERT_TRUE(n1 && n2);
  EXPECT_EQ(n2->Y - n1->Y, 5 * s_.LineHeight);
  EXPECT_NE(canvas_.Find(" = 20.00\xB1" "2.00 "), nullptr);
  // The measured variables' rectangles are those of the first group.
  EXPECT_LT(x1->Extras().SolnRect.Top, n2->Y);
  EXPECT_GT(x1->Extras().SolnRect.Bottom, n1->Y);
  EXPECT_FALSE(RectIsEmpty(y2->Extras().SolnRect));
  // The "Solution" tab lists the main block without uncertainty texts.
  s_.TabIndex = 1;
  Layout(80);
  EXPECT_EQ(canvas_.FindContaining("\xB1"), nullptr);
  EXPECT_NE(canvas_.Find("x3"), nullptr);
  // The plain listing is drawn without uncertainties, but the flag itself must still be set when
  // the pass is over.
  EXPECT_TRUE(DoingUncertainty);
}

TEST_F(SolutionLayoutTest, EntryDecorationsAndSelection) {
  VariableRec* u = Add(MainBlock, "u", 1);
  VariableRec* b = Add(MainBlock, "b", 2);
  VariableRec* c = Add(MainBlock, "c", 3);
  u->SetExtra(&VariableExtrasRec::Show, EncodeShowValue(0, 0, HiliteUnderline, 0));
  b->SetExtra(&VariableExtrasRec::Show, EncodeShowValue(0, 0, HiliteBox, 0));
  // The second argument is the background colour. Of the three entries just c has one, so one fill
  // is expected.
  c->SetExtra(&VariableExtrasRec::Show, EncodeShowValue(0, 3, HiliteBold, 0));
  BuildSolutionTabs(s_);
  // Selecting is done by the drawing pass: while this is set, Show turns negative for the entries
  // it goes through. It is cleared again so that a later pass would not select anew.
  s_.doSelectAll = true;
  Layout(1);
  s_.doSelectAll = false;
  EXPECT_LT(u->Extras().Show, 0);
  EXPECT_LT(c->Extras().Show, 0);
  EXPECT_EQ(canvas_.Frames.size(), 1u);
  EXPECT_EQ(canvas_.Frames[0], b->Extras().SolnRect);
  ASSERT_EQ(canvas_.Fills.size(), 1u);
  EXPECT_EQ(canvas_.Fills[0], c->Extras().SolnRect);
  EXPECT_EQ(canvas_.Find("c")->Font, SolutionFont::Bold);
  // One inverted rectangle for each of the three selected entries.
  EXPECT_EQ(canvas_.Inverts.size(), 3u);
  EXPECT_GE(canvas_.Lines, 1);
}

TEST_F(SolutionLayoutTest, NamesAndUnitsDrawnWithMarkup) {
  // The index in brackets becomes a small, lowered 3, and the digit after the unit letter a small,
  // raised 2. A larger Y is further down.
  Add(MainBlock, "T[3]", 1, "m2");
  Add(MainBlock, "R", 2, "ohm");
  BuildSolutionTabs(s_);
  Layout(1);
  const auto* t = canvas_.Find("T");
  const auto* sub = canvas_.Find("3");
  ASSERT_TRUE(t && sub);
  EXPECT_EQ(sub->Font, SolutionFont::Small);
  EXPECT_GT(sub->Y, t->Y);
  const auto* two = canvas_.Find("2");
  const auto* m = canvas_.Find("m");
  ASSERT_TRUE(two && m);
  EXPECT_LT(two->Y, m->Y);
  EXPECT_EQ(two->Font, SolutionFont::Small);
  // The Symbol font shows the letter W as a capital omega, so ohm is drawn as that one letter.
  const auto* omega = canvas_.Find("W");
  ASSERT_NE(omega, nullptr);
  EXPECT_EQ(omega->Font, SolutionFont::Symbol);
}

// The whole exponent has to stay raised up to its closing parenthesis. Ending it at the first
// character that is no digit would drop the slash and the 2 back to the line.
TEST_F(SolutionLayoutTest, ExponentInParenthesesStaysRaised) {
  Add(MainBlock, "q", 1, "m^(1/2)");
  BuildSolutionTabs(s_);
  Layout(1);
  const auto* m = canvas_.Find("m");
  const auto* slash = canvas_.Find("/");
  const auto* two = canvas_.Find("2");
  const auto* close = canvas_.Find(")");
  ASSERT_TRUE(m && slash && two && close);
  EXPECT_LT(slash->Y, m->Y);
  EXPECT_LT(two->Y, m->Y);
  EXPECT_EQ(two->Font, SolutionFont::Small);
  EXPECT_LT(close->Y, m->Y);
}

// Stands in for the real check without looking at units: an equation whose text contains bad gets
// the mark 1 for a problem, any other gets 0.
void FakeUnitChecker(EquationRec& e, Integer, Integer, Boolean) {
  e.UnitsOK = e.PEqn.find("bad") != std::string::npos ? 1 : 0;
}

// A long listing in a window of a few lines: the pass formats and measures
// the entries in view, and those out of view only take their places, so the
// scroll range, the column count and the places of the entries are those of a
// pass that measured everything.
TEST_F(SolutionLayoutTest, LongListingMeasuresOnlyTheEntriesInView) {
  // Counts the text measurements, which gives a figure for the work of a pass that does not depend
  // on the speed of the machine.
  struct CountingCanvas : RecordingCanvas {
    Integer Measures = 0;
    Integer TextWidth(std::string_view t) override {
      ++Measures;
      return RecordingCanvas::TextWidth(t);
    }
  };
  constexpr Integer Entries = 3000;
  ActiveFormatInfo.ShowLocal = false;
  for (Integer i = 1; i <= Entries; ++i) Add(MainBlock, "T" + std::to_string(i), 300 + i, i % 2 ? "K" : "");
  VariableRec* widest = MainBlock->Variable[Entries];
  // The widest value sits on the variable added last, T3000, with a name as long as any other.
  widest->Value = 1.5e12L;
  BuildSolutionTabs(s_);
  s_.ClientHeight = 200;
  auto pass = [&](Integer vScroll) {
    s_.VScroll = vScroll;
    CountingCanvas canvas;
    DisplaySolution(s_, canvas, 90);
    // Copies the recorded part alone, so that Find works after the pass. The counter is returned
    // instead.
    canvas_ = canvas;
    return canvas.Measures;
  };
  // 200 / 15 gives 13 lines, and 2 more allow for those cut at the top and bottom. The limit is
  // then 15 * 3 * 6 = 270 measurements for 3000 entries.
  const Integer lines = s_.ClientHeight / 15 + 2;
  const Integer top = pass(0);
  EXPECT_LT(top, lines * 3 * 6) << "about three entries a line, each a few measures";
  // The widest value, far out of view, still sets the columns.
  const Integer columns = s_.LastNCols;
  // A column takes the width of the widest entry plus 20 pixels, turned into characters of 7
  // pixels. The 90 characters of the window are divided by that.
  EXPECT_EQ(columns, 90 / ((NameDisplayWidth("T3000 = 1.500E+12 ") + 20) / 7));
  const Integer extent = s_.VExtent;
  EXPECT_EQ(extent, s_.YW);
  // Found through the alphabetical list, because the entry shown last need not be the variable
  // added last.
  const VariableRec* last = MainBlock->Variable[MainBlock->AlphaVar[Entries]];
  EXPECT_TRUE(RectIsEmpty(last->Extras().SolnRect)) << "an entry out of view cannot be hit";

  // Scrolled to the end: the entries there are drawn, measured and hittable
  // at the places the first pass gave them.
  const TRect before = last->Extras().SolnRect;
  const Integer bottom = pass(extent - s_.ClientHeight);
  EXPECT_LT(bottom, lines * 3 * 6);
  EXPECT_EQ(s_.VExtent, extent);
  EXPECT_EQ(s_.LastNCols, columns);
  EXPECT_FALSE(RectIsEmpty(last->Extras().SolnRect));
  EXPECT_EQ(last->Extras().SolnRect.Top, before.Top);
  EXPECT_EQ(last->Extras().SolnRect.Left, before.Left);
  const auto* drawn = canvas_.Find(std::string(last->Name.str()));
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->X, last->Extras().SolnRect.Left + 3);
  EXPECT_EQ(canvas_.Find("T1"), nullptr);

  // Select All reaches every entry, shown or not.
  s_.doSelectAll = true;
  pass(0);
  s_.doSelectAll = false;
  for (Integer i = 1; i <= Entries; ++i) ASSERT_LT(MainBlock->Variable[i]->Extras().Show, 0) << i;
}

// Far out of view or not, the widest entry of each kind sets the columns by
// the whole of its note: name, value and units as drawn.
TEST_F(SolutionLayoutTest, TheWidestEntryOfEachKindSetsTheColumns) {
  ActiveFormatInfo.ShowLocal = false;
  struct Case {
    const char* name;
    const char* units;
    bool isString;
    const char* note;  // the entry as the listing writes it
  } cases[] = {
      {"Zlong_name_1", "kJ/kg-K", false, "Zlong_name_1 = 7 [kJ/kg-K]"},
      {"Zq", "m^2/s^3*kg/mol*K", false, "Zq = 7 [m^2/s^3*kg/mol*K]"},
      {"Zs$", "kJ/kg-K", true, "Zs$ = 'a string value of some length' "},
      {"Zd", "-", false, "Zd = 7 [-]"},
      {"Zvery_long_variable_name_9", "", false, "Zvery_long_variable_name_9 = 7 "},
  };
  for (const Case& c : cases) {
    // A fresh model for each case, otherwise the wide entry of the case before would still set the
    // columns.
    StartModelAndListing(100);
    // Narrow entries that fill far more than the 100 pixels of the window, so the Z name sorted
    // after them is out of view.
    for (Integer i = 1; i <= 300; ++i) Add(MainBlock, "a" + std::to_string(i), i % 10);
    VariableRec* v = Add(MainBlock, c.name, c.isString ? InternString("a string value of some length") : 7, c.units);
    v->isStringVar = c.isString;
    BuildSolutionTabs(s_);
    Layout(400);
    // The same rule as for the long listing: the note's width plus 20 pixels, in characters of 7,
    // divided into 400.
    EXPECT_EQ(s_.LastNCols, 400 / ((NameDisplayWidth(c.note) + 20) / 7)) << c.name;
    EXPECT_TRUE(RectIsEmpty(v->Extras().SolnRect)) << c.name << " is out of view";
  }
}

// The value texts kept from one pass to the next follow every change of the
// value, its format and the number settings.
TEST_F(SolutionLayoutTest, EntriesShowTheValueOfEachPass) {
  ActiveFormatInfo.ShowLocal = false;
  ActiveFormatInfo.DoThousandsSeparator = false;
  // The separator and the digits are globals of their own, not part of the settings that TearDown
  // restores.
  const char holdDecimal = DecimalSeparator;
  const Integer holdDigits = AutoDigits;
  VariableRec* x = Add(MainBlock, "x", 1234.5L);
  x->DisplayF = DecForm{1, 2};
  BuildSolutionTabs(s_);
  // The steps build on each other, so their order matters. From the fifth on the value stays
  // 1234.5 and what changes is the format or a setting. A kept text that missed the change would
  // show up: with 2 automatic digits the value reads 1235, with 6 digits 1234.5.
  const std::pair<std::function<void()>, std::string> steps[] = {
      {[] {}, " = 1234.50 "},
      {[&] { x->Value = 2.25L; }, " = 2.25 "},
      {[&] { x->Value = 0; }, " = 0.00 "},
      {[&] { x->DisplayF = DecForm{0, 1}; }, " = 0.0E+00 "},
      {[&] { x->Value = 1234.5L; x->DisplayF = DecForm{1, 1}; }, " = 1234.5 "},
      {[&] { ActiveFormatInfo.DoThousandsSeparator = true; }, " = 1,234.5 "},
      {[&] { ActiveFormatInfo.DoThousandsSeparator = false; DecimalSeparator = ','; }, " = 1234,5 "},
      {[&] { DecimalSeparator = '.'; x->DisplayF = DecForm{3, 0}; AutoDigits = 2; }, " = 1235 "},
      {[&] { AutoDigits = 6; }, " = 1234.5 "},
  };
  for (const auto& [change, text] : steps) {
    change();
    Layout(80);
    EXPECT_NE(canvas_.Find(text), nullptr) << text;
  }
  DecimalSeparator = holdDecimal;
  AutoDigits = holdDigits;
}

// The kept value texts of a long listing follow new values of entries far out
// of view, and a new document's variables (which may take the old records'
// places) get texts of their own values.
TEST_F(SolutionLayoutTest, LongListingKeepsNoStaleValueText) {
  constexpr Integer Entries = 5000;
  ActiveFormatInfo.ShowLocal = false;
  s_.ClientHeight = 100;
  // The column count expected if the given note is the widest entry.
  const auto columnsFor = [](const std::string& note) { return 400 / ((NameDisplayWidth(note) + 20) / 7); };
  const auto fill = [&](Extended base) {
    for (Integer i = 1; i <= Entries; ++i) Add(MainBlock, "T" + std::to_string(i), base + i % 7);
    BuildSolutionTabs(s_);
  };
  fill(300);
  // Number 4999, hence T4999, is far below the window of 100 pixels. Its new value counts for the
  // columns although it is not drawn.
  VariableRec* far = MainBlock->Variable[Entries - 1];
  far->Value = 1.5e12L;
  Layout(400);
  const Integer wide = s_.LastNCols;
  EXPECT_EQ(wide, columnsFor("T4999 = 1.500E+12 "));
  // Every value anew: the far entry narrow, another one wide.
  for (Integer i = 1; i <= Entries; ++i) MainBlock->Variable[i]->Value = 2 + i % 5;
  // Variable 2500 takes over as the widest while T4999 has become narrow, so the old wide text
  // must be gone.
  MainBlock->Variable[Entries / 2]->Value = -1.25e-200L;
  Layout(400);
  EXPECT_EQ(s_.LastNCols, columnsFor("T2500 = -1.250E-200 "));
  MainBlock->Variable[Entries / 2]->Value = 3;
  Layout(400);
  // With T2500 at 3 again, the widest entries are a four digit name with one digit. T1000 is one
  // of them, at 2 + 1000 % 5 = 2.
  EXPECT_EQ(s_.LastNCols, columnsFor("T1000 = 2 "));

  // Called while the old records still exist, before the new ones can take their places in memory.
  ForgetSolutionValueTexts();
  DisposeAllModelRecords();
  CreateMainBlock();
  fill(100);
  // A short name this time, but a value of 13 characters with its three decimals, which makes T7
  // the widest.
  MainBlock->Variable[7]->Value = 123456789.5L;
  MainBlock->Variable[7]->DisplayF = DecForm{1, 3};
  Layout(400);
  EXPECT_EQ(s_.LastNCols, columnsFor("T7 = 123456789.500 "));
}

// Long listings are measured on threads; a test chooses how many.
class MeasuringThreadsHeld {
 public:
  // The destructor sets the number back to 0, even when a failed ASSERT leaves the test early.
  explicit MeasuringThreadsHeld(Integer threads) { SetSolutionMeasuringThreads(threads); }
  ~MeasuringThreadsHeld() { SetSolutionMeasuringThreads(0); }
};

// Each thread measures runs of the kept value texts: the widest entry sets
// the columns wherever it lies among them.
TEST_F(SolutionLayoutTest, ThreadsFindTheWidestEntryWhereverItLies) {
  constexpr Integer Entries = 700;
  ActiveFormatInfo.ShowLocal = false;
  s_.ClientHeight = 100;
  for (Integer i = 1; i <= Entries; ++i) Add(MainBlock, "v" + std::to_string(i), i % 10, i % 3 ? "K" : "");
  BuildSolutionTabs(s_);
  const MeasuringThreadsHeld threads(4);
  // One entry at a time is made the widest, and its value is put back at the end of the round. So
  // each of the 700 places is tried, wherever the runs of the four threads begin and end.
  for (Integer i = 1; i <= Entries; ++i) {
    VariableRec* v = MainBlock->Variable[i];
    v->Value = 1.5e12L;
    Layout(400);
    const std::string note = v->Name.str() + " = 1.500E+12 " + (i % 3 ? "[K]" : "");
    ASSERT_EQ(s_.LastNCols, 400 / ((NameDisplayWidth(note) + 20) / 7)) << note;
    v->Value = i % 10;
  }
}

// On threads a listing is laid out as on one: entries of every kind, the
// texts formatted anew or kept, a short listing and a long one, in view and
// far out of it.
TEST_F(SolutionLayoutTest, ThreadsLayAListingOutAsOneThreadDoes) {
  ActiveFormatInfo.ShowLocal = false;
  ActiveFormatInfo.DoThousandsSeparator = true;
  // What a pass leaves behind: columns, scroll ranges, click boxes and the texts in the order
  // drawn. Comparing two of these compares the whole layout.
  struct Pass {
    Integer Columns, HExtent, VExtent;
    std::vector<TRect> Rects;
    std::vector<std::string> Texts;
    bool operator==(const Pass&) const = default;
  };
  const auto layOut = [&](Integer threads, Integer vScroll, bool anew) {
    const MeasuringThreadsHeld held(threads);
    // Without this the pass may use the texts kept from the one before, so both ways can be tried.
    if (anew) ForgetSolutionValueTexts();
    s_.VScroll = vScroll;
    Layout(300);
    Pass p{s_.LastNCols, s_.HExtent, s_.VExtent, {}, {}};
    for (Integer i = 1; i <= MainBlock->NVars; ++i) p.Rects.push_back(MainBlock->Variable[i]->Extras().SolnRect);
    for (const RecordingCanvas::Text& t : canvas_.Texts) p.Texts.push_back(t.S);
    return p;
  };
  for (const Integer entries : {40, 3000}) {
    StartModelAndListing(120);
    MainBlock->doComplex = true;
    VariableRec* units = Add(MainBlock, "u$", InternString("kPa"));
    units->isStringVar = true;
    for (Integer i = 1; i <= entries; ++i) {
      const std::string n = std::to_string(i);
      VariableRec* v = Add(MainBlock, i % 4 ? "x" + n : "m_dot_" + n, 0);
      v->EType = realOnly;
      // Nine kinds in turn, so neighbouring entries differ in format, width and units. Among them
      // are NaN, a string, very small and very large numbers, and units taken from the variable
      // u$.
      switch (i % 9) {
        case 0: v->Value = i * 1234.5678L; v->DisplayF = DecForm{1, 9}; break;  // the widest
        case 1: v->Value = -i * 1E-9L; v->DisplayF = DecForm{0, 4}; v->Units = "m"; break;
        case 2: v->Value = i * 12345.678L; v->DisplayF = DecForm{5, 2}; break;
        case 3: v->Value = 300 + i / 7.0L; v->DisplayF = DecForm{3, 4}; v->Units = "kJ/kg-K"; break;
        case 4: v->Value = InternString("text " + n); v->isStringVar = true; break;
        case 5: v->Value = i * 0.37L; v->DisplayF = DecForm{6, 2}; break;
        case 6: v->Value = std::numeric_limits<Extended>::quiet_NaN(); break;
        // The first of this kind is a negative zero, and the others are multiples of 1E15.
        case 7: v->Value = i == 7 ? -0.0L : i * 1E15L; v->Units = "u$"; break;
        default: v->Value = i % 2 ? 1E-300L : -2.5E7L; break;
      }
    }
    // A complex pair: the real part lists both.
    VariableRec* re = Add(MainBlock, "z_r", 3.25L);
    VariableRec* im = Add(MainBlock, "z_i", -4.5L);
    re->EType = realPart;
    im->EType = imagPart;
    // Each half of the pair holds the number of the other: z_r is the variable before the last and
    // z_i the last.
    re->SetExtra(&VariableExtrasRec::PVarNo, static_cast<SmallInt>(MainBlock->NVars));
    im->SetExtra(&VariableExtrasRec::PVarNo, static_cast<SmallInt>(MainBlock->NVars - 1));
    BuildSolutionTabs(s_);
    // The reference: one thread, with every text formatted anew. The passes with four threads must
    // match it, first formatting anew too, then with the kept texts.
    const Pass top = layOut(1, 0, true);
    ASSERT_FALSE(top.Texts.empty());
    EXPECT_EQ(layOut(4, 0, true), top) << entries;
    EXPECT_EQ(layOut(4, 0, false), top) << entries;
    // A listing shorter than the window would give a negative scroll place, so 0 is the least.
    const Integer end = std::max<Integer>(0, top.VExtent - s_.ClientHeight);
    const Pass bottom = layOut(1, end, true);
    EXPECT_EQ(layOut(3, end, true), bottom) << entries;
    // The last entry (z_r) takes its place out of view where it is drawn.
    const std::size_t last = std::size_t(MainBlock->NVars) - 2;
    ASSERT_EQ(MainBlock->Variable[last + 1], re);
    const TRect away = top.Rects[last], drawn = bottom.Rects[last];
    EXPECT_FALSE(RectIsEmpty(drawn));
    // At the top of the long listing z_r is out of view: its box has no width, but the same left
    // edge, top and bottom as when it is drawn.
    if (entries > 40) {
      EXPECT_EQ(away.Right, away.Left);
      EXPECT_EQ(away.Left, drawn.Left);
      EXPECT_EQ(away.Top, drawn.Top);
      EXPECT_EQ(away.Bottom, drawn.Bottom);
    }
  }
}

TEST_F(SolutionLayoutTest, UnitProblemLinesWithAChecker) {
  Add(MainBlock, "x", 1);
  ActiveFormatInfo.AutoCheckUnits = true;
  InstallUnitChecker(FakeUnitChecker);
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"x=1"}, "No unit problems were detected."},
      {{"x=bad"}, "1 potential unit problem was detected."},
      {{"x=bad", "y=bad2", "z=1"}, "2 potential unit problems were detected."},
  };
  for (const auto& [eqns, text] : cases) {
    // Frees the equations of the case before, so the count starts from an empty chain.
    DisposeEquationChain(MainBlock->FirstEqnHndl);
    EquationRecHndl* tail = &MainBlock->FirstEqnHndl;
    for (const std::string& q : eqns) {
      *tail = new EquationRec;
      (*tail)->PEqn = q;
      tail = &(*tail)->NextEqn;
    }
    BuildSolutionTabs(s_);
    Layout(80);
    const auto* line = canvas_.Find(text);
    ASSERT_NE(line, nullptr) << text;
    // The button is there when at least one equation has a problem. Of the three cases that leaves
    // out just the single x=1.
    EXPECT_EQ(s_.ChkUnitsVisible, eqns.size() > 1 || eqns[0] == "x=bad");
    // The stored jump target is in lines. Times the line height plus the top margin it gives the
    // line just above the finding.
    EXPECT_EQ(s_.JumptoCheckUnits * s_.LineHeight + s_.SolnTopMargin, line->Y - s_.LineHeight);
    // The button stands 25 pixels after the end of the text, at 7 pixels a letter.
    if (s_.ChkUnitsVisible) EXPECT_EQ(s_.ChkUnitsPos.X, line->X + Integer(text.size()) * 7 + 25);
  }
  InstallUnitChecker(nullptr);
}

// The check suggests units as it goes: the first Solution after a solve
// shows them, with the line that says so, as every later one does.
TEST_F(SolutionLayoutTest, TheFirstListingShowsTheUnitsTheCheckSuggests) {
  Add(MainBlock, "Q", 334.5);
  ActiveFormatInfo.AutoCheckUnits = true;
  // Restores the setting when the test ends, also after a failed ASSERT.
  const ScopedValue<Boolean> suggest(ActiveFormatInfo.DoAutoSetUnits, true);
  // Writes units into the variable while it checks an equation. The listing can show them in this
  // same pass only if the check runs before the entries are written.
  InstallUnitChecker([](EquationRec& e, Integer, Integer, Boolean) {
    VariableRec* q = BlockVariableAt(MainBlock, 1);
    q->Units = "kW";
    q->AutoSetUnits = true;
    e.UnitsOK = 0;
  });
  MainBlock->FirstEqnHndl = new EquationRec;
  MainBlock->FirstEqnHndl->PEqn = "Q=P*3";
  BuildSolutionTabs(s_);
  Layout(80);
  // Name, value, brackets and units are drawn as separate texts, so they are joined before looking
  // for the whole entry.
  std::string drawn;
  for (const auto& t : canvas_.Texts) drawn += t.S;
  EXPECT_NE(drawn.find("Q = 334.5 [kW]"), std::string::npos) << drawn;
  EXPECT_NE(canvas_.Find("ZOV suggested units (shown in purple) for Q."), nullptr);
  InstallUnitChecker(nullptr);
}

// A unit finding is a mark of its equation and a line of the listing, not an
// error: whatever the error state was before the Solution window drew, it is
// after (a macro's next statement would take a left-over finding for its
// own failure).
TEST_F(SolutionLayoutTest, UnitFindingsLeaveTheErrorStateAsItWas) {
  Add(MainBlock, "x", 1);
  ActiveFormatInfo.AutoCheckUnits = true;
  // Unlike the simple checker above, this one reports its finding through the error state and then
  // takes the mark from ErrorNo. It so leaves an error behind, which the window has to clear away.
  InstallUnitChecker([](EquationRec& e, Integer, Integer, Boolean) {
    if (e.PEqn.find("bad") != std::string::npos) SetError(468, {"s_g/6.585 [kJ/kg-K]", "1 [dim]"});
    e.UnitsOK = static_cast<SmallInt>(ErrorNo);
  });
  MainBlock->FirstEqnHndl = new EquationRec;
  MainBlock->FirstEqnHndl->PEqn = "r=bad";
  // Once with no error before drawing and once with error 55 pending. The number and its argument
  // must both come through unchanged.
  for (const Integer pending : {0, 55}) {
    // The first round left the equation marked. Without this reset the second round might find
    // nothing to check and prove nothing.
    MainBlock->FirstEqnHndl->UnitsOK = -9;  // not checked yet
    ClearErrorState();
    if (pending != 0) SetError(pending, {"held"});
    BuildSolutionTabs(s_);
    Layout(80);
    EXPECT_NE(canvas_.Find("1 potential unit problem was detected."), nullptr);
    EXPECT_EQ(ErrorNo, pending);
    EXPECT_EQ(ErrorArgs[1].str(), pending != 0 ? "held" : "");
  }
  // The fixture's TearDown does not clear the error state, so the pending 55 is removed here.
  ClearErrorState();
  InstallUnitChecker(nullptr);
}

}  // namespace
