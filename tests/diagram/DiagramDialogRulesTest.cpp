// The item dialogs' rules: names and their property variables, text codes,
// new text items and tab order, typed positions, slider bounds, string lists,
// the radio preview and the symbol grid.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/VariableLookup.h"
#include "diagram/DiagramDialogRules.h"
#include "diagram/records/DiagramItems.h"
#include "support/CompilerFixture.h"

namespace {

// An empty main block and the compiler's name check; the dialogs' names are
// looked up and made there.
class DiagramDialogNamesTest : public CompilerFixture {
 protected:
  // Variable numbers start at 1, so the list comes out in the order the variables were made. It
  // holds everything in the main block, so a stray variable shows up as well.
  static std::vector<std::string> MainNames() {
    std::vector<std::string> names;
    for (Integer n = 1; n <= MainBlock->NVars; ++n) names.push_back(MainVariableName(n));
    return names;
  }
};

}  // namespace

TEST_F(DiagramDialogNamesTest, ObjectNamesMakeTheirPropertyVariablesOrNothing) {
  struct Case {
    const char* typed;
    bool accepted;
    std::vector<std::string> made;
  };
  // An index in brackets moves behind the property, so PUMP[3] gives PUMP.left[3]. A refused name
  // must leave the block empty, which shows that the name is judged before the first variable is
  // made.
  const std::vector<Case> cases = {
      {"PUMP", true, {"PUMP.left", "PUMP.top", "PUMP.color", "PUMP.hide"}},
      {"PUMP[3]", true, {"PUMP.left[3]", "PUMP.top[3]", "PUMP.color[3]", "PUMP.hide[3]"}},
      {"  Tank ", true, {"Tank.left", "Tank.top", "Tank.color", "Tank.hide"}},
      {"", true, {}},
      {"PUMP3]", false, {}},
      {"A.B", false, {}},
      {"a.b", false, {}},
      {"[3]", false, {}},
      {"P[3", false, {}},
      {"two words", false, {}},
  };
  for (const Case& c : cases) {
    // A fresh main block for each case starts the numbering at 1 again and removes the names of
    // the case before.
    CreateMainBlock();
    // Filled with 7 so that real results stand out: an empty name is accepted and must set all
    // four to 0, meaning no variable, while a good name must store 1 to 4.
    std::vector<Integer> numbers = {7, 7, 7, 7};
    const bool ok = MakePropertyVariables(c.typed, {".left", ".top", ".color", ".hide"}, numbers);
    EXPECT_EQ(ok, c.accepted) << c.typed;
    EXPECT_EQ(MainNames(), c.made) << c.typed;
    if (ok && c.made.empty()) EXPECT_EQ(numbers, std::vector<Integer>(4, 0)) << c.typed;
    if (ok && !c.made.empty()) EXPECT_EQ(numbers, (std::vector<Integer>{1, 2, 3, 4})) << c.typed;
  }
  // A name of 28 characters cuts its variables to 30.
  EXPECT_EQ(PropertyVariableName({std::string(28, 'N'), ""}, ".left"), std::string(28, 'N') + ".l");
}

TEST_F(DiagramDialogNamesTest, NamesLiveInTheMainBlockWhateverBlockIsCurrent) {
  BlockRec* module = FindOrAddBlock("PUMPS");
  ASSERT_NE(module, nullptr);
  // With a module current, code that used the current block would put TANK.left there. The calls
  // below must work on the main block and hand back the current block unchanged.
  CurrentBlock = module;
  std::vector<Integer> numbers;
  ASSERT_TRUE(MakePropertyVariables("TANK", {".left"}, numbers));
  EXPECT_EQ(CurrentBlock, module);
  EXPECT_EQ(MainNames(), std::vector<std::string>{"TANK.left"});
  EXPECT_EQ(module->NVars, 0);
  EXPECT_EQ(ReadSliderBound("TANK.left").varNo, 1);
  EXPECT_EQ(CurrentBlock, module);
  // A pending error survives the name check and the look-up.
  ErrorNo = 7;
  EXPECT_FALSE(DialogNameIsValid("two words"));
  EXPECT_TRUE(DialogNameIsValid("T1"));
  // The lookup ignores case, so tank.LEFT finds TANK.left.
  EXPECT_EQ(FindMainVariable("tank.LEFT"), 1);
  EXPECT_EQ(ErrorNo, 7);
  ErrorNo = 0;
  // The last argument decides how far the number goes: false changes only the guess, true the
  // value as well.
  SetMainVariableStart(1, 25, false);
  EXPECT_EQ(MainBlock->Variable[1]->Guess, 25);
  EXPECT_NE(MainBlock->Variable[1]->Value, 25);
  SetMainVariableStart(1, 30, true);
  EXPECT_EQ(MainBlock->Variable[1]->Value, 30);
  // CurrentBlock is global, so it is put back and does not point at the module after this test.
  CurrentBlock = MainBlock;
}

TEST(DiagramDialogRules, OnlyTheFirstOccurrenceOfEachTextCodeIsReplaced) {
  // The text is changed in place, and the result tells whether the item must be measured again.
  // That holds for bar, hat and tilde, but not for the dots and signs. Different codes in one text
  // are each replaced once.
  struct Case {
    const char* typed;
    const char* stored;
    bool remeasure;
  };
  const Case cases[] = {
      {"x_DOT and y_DOT", "x\\. and y_DOT", false},
      {"a_dot", "a\\.", false},
      {"v_DDOT", "v\\:", false},
      {"5 |STAR 3 |PLUS 1 |MINUS 2", "5 * 3 + 1 \x96 2", false},
      {"x_BAR", "x\\_", true},
      {"p_hat", "p\\^", true},
      {"n_TILDE n_TILDE", "n\\~ n_TILDE", true},
      {"plain", "plain", false},
  };
  for (const Case& c : cases) {
    std::string text = c.typed;
    EXPECT_EQ(ReplaceTextCodes(text), c.remeasure) << c.typed;
    EXPECT_EQ(text, c.stored) << c.typed;
  }
}

TEST(DiagramDialogRules, NewTextItemsTakeDefaultsThenFollowTheLastOfTheirKind) {
  TDiagramLists lists;
  // The first item has nothing to follow and shows the bare defaults. The 9999 edges stand for a
  // size not measured yet.
  DiagramTextRec& first = NewDiagramText(lists, "new text", justtext, 0, 0);
  EXPECT_EQ(first.theRect, (SmallRect{25, 50, 9999, 9999}));
  EXPECT_EQ(first.SizeNo, 12);
  EXPECT_EQ(first.TextColor, TColor(0));
  EXPECT_EQ(first.FillColor, TColor(0xFFFFFF));
  EXPECT_TRUE(first.Opaque && first.WithUnits && first.ShowVar);
  EXPECT_TRUE(first.Hidden);  // until OK

  // Gives the first item values that differ from the defaults, so the second shows which of them
  // are taken over and which are not.
  first.SizeNo = 14;
  first.TextColor = 0x0000FF;
  first.theRect.Left = 40;
  first.VarNo_Left = 3;
  DiagramTextRec& second = NewDiagramText(lists, "next", justtext, 0, 0);
  EXPECT_EQ(second.theRect.Left, 40);
  // The new item goes 28 below the last one, twice the size 14 set above, so it does not cover it.
  EXPECT_EQ(second.theRect.Top, 50 + 28);
  EXPECT_EQ(second.SizeNo, 14);
  EXPECT_EQ(second.TextColor, TColor(0x0000FF));
  EXPECT_EQ(second.VarNo_Left, 0);  // the name is not copied
  EXPECT_EQ(second.theText.str(), "next");

  // The last item lies in another window: a copy starts at (25, 50).
  DiagramTextRec& child = NewDiagramText(lists, "in child", inputvar, 2, 2);
  EXPECT_EQ(child.theRect.Left, 25);
  EXPECT_EQ(child.theRect.Top, 50);
  EXPECT_EQ(child.WindowNo, 2);
}

TEST(DiagramDialogRules, TabOrderIsTheOrderOfTheWindowsInputs) {
  TDiagramLists lists;
  auto add = [&lists](DiagTextType type, Integer window, const char* text) {
    auto t = std::make_unique<DiagramTextRec>();
    t->TextType = type;
    t->WindowNo = SmallInt(window);
    t->theText = std::string(text);
    lists.TextList.push_back(std::move(t));
    return lists.TextList.back().get();
  };
  DiagramTextRec* a = add(inputvar, 0, "A");
  add(justtext, 0, "s");
  DiagramTextRec* b = add(inputvar, 0, "B");
  add(inputvar, 1, "other");
  DiagramTextRec* c = add(inputvar, 0, "C");
  const auto order = [&lists] {
    std::string s;
    for (const auto& t : lists.TextList) s += t->theText.str() + ",";
    return s;
  };
  Integer n = 0;
  // Only inputs of the given window count. The list is A, s, B, other, C, so B is second of three,
  // and `n` receives the three.
  EXPECT_EQ(TextTabPosition(lists, b, 0, n), 2);
  EXPECT_EQ(n, 3);
  // Moving to place 3 puts A behind C, the last input. Plain texts and other windows' inputs keep
  // their order among themselves, because the tab order is nothing but the order in this list.
  SetTextTabPosition(lists, a, 0, 3);
  EXPECT_EQ(order(), "s,B,other,C,A,");
  SetTextTabPosition(lists, a, 0, 1);
  EXPECT_EQ(order(), "s,A,B,other,C,");
  SetTextTabPosition(lists, c, 0, 2);
  EXPECT_EQ(order(), "s,A,C,B,other,");
  EXPECT_EQ(TextTabPosition(lists, c, 0, n), 2);
}

TEST(DiagramDialogRules, ItemsLeftOutsideTheWindowComeBackAtFive) {
  TDiagramLists lists;
  auto add = [&lists](SmallRect r, Integer window) {
    auto t = std::make_unique<DiagramTextRec>();
    t->theRect = r;
    t->WindowNo = SmallInt(window);
    lists.TextList.push_back(std::move(t));
    return lists.TextList.back().get();
  };
  DiagramTextRec* dragged = add({-30, 40, 70, 60}, 0);
  // An unmeasured item has no width to keep, so only its left and top are set to 5 and the 9999
  // edges stay.
  DiagramTextRec* unmeasured = add({-8, -2, 9999, 9999}, 0);
  DiagramTextRec* elsewhere = add({-30, 400, 70, 420}, 1);
  // The bottom is passed in and may grow. The item at 400 in window 1 must not push it, so it is
  // still 100 after the first call; an item of window 0 at 500 then raises it to 515.
  Integer bottom = 100;
  KeepTextItemsInside(lists, 0, bottom);
  EXPECT_EQ(dragged->theRect, (SmallRect{5, 40, 105, 60}));  // keeps its width
  EXPECT_EQ(unmeasured->theRect, (SmallRect{5, 5, 9999, 9999}));
  EXPECT_EQ(elsewhere->theRect.Left, -30);
  EXPECT_EQ(bottom, 100);
  dragged->theRect.Top = 500;
  KeepTextItemsInside(lists, 0, bottom);
  EXPECT_EQ(bottom, 515);
}

TEST(DiagramDialogRules, TypedPositionsAreRefusedRatherThanWrapped) {
  struct Case {
    const char* typed;
    PositionBox::Kind kind;
    Integer value;
    const char* name;
  };
  const Case cases[] = {
      {"100", PositionBox::Number, 100, ""},   {" 42 ", PositionBox::Number, 42, ""},
      {"TANKX", PositionBox::Variable, 0, "TANKX"}, {"", PositionBox::Refused, 0, ""},
      {"-5", PositionBox::Refused, 0, ""},      {"a+b", PositionBox::Refused, 0, ""},
      {"x=1", PositionBox::Refused, 0, ""},     {"12.5", PositionBox::Refused, 0, ""},
      {"70000", PositionBox::Refused, 0, ""},   {"\"q\"", PositionBox::Refused, 0, ""},
      {"w\xC0", PositionBox::Refused, 0, ""},
  };
  // Value and name are compared only for the kind that uses them. 70000 is refused because in 16
  // bits it would turn into 4464, a position that looks valid.
  for (const Case& c : cases) {
    const PositionBox b = ReadPositionBox(c.typed);
    EXPECT_EQ(b.kind, c.kind) << c.typed;
    if (c.kind == PositionBox::Number) EXPECT_EQ(b.value, c.value) << c.typed;
    if (c.kind == PositionBox::Variable) EXPECT_EQ(b.name, c.name) << c.typed;
  }
  EXPECT_EQ(ReadWhole16("32767"), 32767);
  EXPECT_EQ(ReadWhole16("-32768"), -32768);
  EXPECT_FALSE(ReadWhole16("32768"));
  // 65546 is 65536 + 10, so a mere cut to 16 bits would quietly yield 10.
  EXPECT_FALSE(ReadWhole16("65546"));
  EXPECT_FALSE(ReadWhole16("1e3"));
  EXPECT_FALSE(ReadWhole16(""));
}

TEST_F(DiagramDialogNamesTest, SliderBoundsAreNumbersOrKnownVariables) {
  // LOW becomes variable 1 and HIGH variable 2, which is the number the table expects.
  for (const char* name : {"LOW", "HIGH"}) FindOrAddDialogVariable(name);
  struct Case {
    const char* typed;
    SliderBound::Kind kind;
    Extended value;
    Integer varNo;
  };
  // Common number parsers accept "infinity" and "nan", so these need a refusal of their own; a
  // slider cannot map its track onto such bounds. Text after a number, as in 1.5x, is refused as
  // well.
  const Case cases[] = {
      {"-5", SliderBound::Number, -5, 0},        {"  2.5", SliderBound::Number, 2.5, 0},
      {".5", SliderBound::Number, 0.5, 0},       {"HIGH", SliderBound::Variable, 0, 2},
      {"-infinity", SliderBound::Refused, 0, 0}, {"infinity", SliderBound::Refused, 0, 0},
      {"1.5x", SliderBound::Refused, 0, 0},      {"", SliderBound::Refused, 0, 0},
      {"nan", SliderBound::Refused, 0, 0},
  };
  for (const Case& c : cases) {
    const SliderBound b = ReadSliderBound(c.typed);
    EXPECT_EQ(b.kind, c.kind) << c.typed;
    if (c.kind == SliderBound::Number) EXPECT_DOUBLE_EQ(b.value, c.value) << c.typed;
    if (c.kind == SliderBound::Variable) EXPECT_EQ(b.varNo, c.varNo) << c.typed;
  }
}

TEST(DiagramDialogRules, NewStringVariablesEndInDollar) {
  EXPECT_EQ(NewStringVariableName("Colour"), "Colour$");
  // Surrounding blanks go first, and a name that already ends in "$" gets no second one.
  EXPECT_EQ(NewStringVariableName("  Name$"), "Name$");
  EXPECT_EQ(NewStringVariableName("   "), "");
  // Long names keep their "$" within 30 characters.
  EXPECT_EQ(NewStringVariableName(std::string(40, 'S')), std::string(29, 'S') + "$");
}

TEST(DiagramDialogRules, RadioPreviewHeightAndStatementPlaceholder) {
  struct Case {
    Integer buttons, columns, size, height;
  };
  // The last case has 0 columns and must still give a height, so the count cannot be used as a
  // divisor unchecked.
  const Case cases[] = {{8, 1, 10, 203}, {3, 1, 10, 112}, {4, 2, 10, 66}, {2, 0, 10, 89}};
  for (const Case& c : cases) EXPECT_EQ(RadioPreviewHeight(c.buttons, c.columns, c.size), c.height) << c.buttons;
  EXPECT_EQ(RadioStatementsPlaceholder(2), "{add ZOV commands that will be executed when button 2 is clicked}");
  // The untouched placeholder counts as no statements, so the hint is never stored as if it had
  // been typed. The button number is needed to recognise it.
  EXPECT_TRUE(StatementsFromMemo(RadioStatementsPlaceholder(2), 2).empty());
  EXPECT_EQ(StatementsFromMemo("X=1\r\nY=2", 2), (std::vector<std::string>{"X=1", "Y=2"}));
}

TEST(DiagramDialogRules, SymbolGridInsertsMarkupAtTheCaret) {
  EXPECT_EQ(SymbolGridInsertion(1, 1), "\\sa\\");
  EXPECT_EQ(SymbolGridInsertion(1, 24), "\\sw\\");
  EXPECT_EQ(SymbolGridInsertion(2, 8), "\\sQ\\");
  EXPECT_EQ(SymbolGridInsertion(3, 1), "\\s\xB1\\");
  EXPECT_EQ(SymbolGridInsertion(3, 7), "\xB0");
  EXPECT_EQ(SymbolGridInsertion(3, 22), "\\.");
  EXPECT_EQ(SymbolGridInsertion(3, 23), "\\_");
  EXPECT_EQ(SymbolGridInsertion(3, 24), "\\^");
  // Columns count from 1, so column 0 inserts nothing.
  EXPECT_EQ(SymbolGridInsertion(1, 0), "");
  Integer caret = 2;
  EXPECT_EQ(InsertAtCaret("xy", caret, SymbolGridInsertion(1, 1)), "xy\\sa\\");
  // The caret moves behind the inserted text: 2 plus the four characters of the markup gives 6.
  EXPECT_EQ(caret, 6);
  caret = 1;
  EXPECT_EQ(InsertAtCaret("xy", caret, "\\."), "x\\.y");
  EXPECT_EQ(caret, 3);
  EXPECT_EQ(WrapSelection("2", false), "\\d2\\");
  EXPECT_EQ(WrapSelection("n", true), "\\un\\");
  // An empty selection gives an empty result, so no markup pair without content ends up in the
  // text.
  EXPECT_EQ(WrapSelection("", true), "");
}
