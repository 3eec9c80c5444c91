// Typed inputs reaching their variables, values coming back into inputs, and
// the queries around Solve.
#include "diagram/DiagramRun.h"

#include "DiagramFixture.h"
#include "core/StringPool.h"
#include "diagram/DiagramQueries.h"

namespace {

// Sends typed text through UnloadHide and follows it into the item, its variable and the flags
// around Solve. The fixture has one variable X with value 5 and bounds 0 to 100, shown by one
// input item that is already open in the view's edit box. The base fixture supplies the alerts
// shown and the clock, which the tests move by hand. Flags such as SolutionValid and ModelSolved
// live outside the fixture, so a test sets those it depends on before it acts.
class DiagramInputs : public DiagramTest {
 protected:
  void SetUp() override {
    DiagramTest::SetUp();
    x = NewVar("X", 5);
    Var(x).Lower = 0;
    Var(x).Upper = 100;
    Var(x).DisplayF = DecForm{1, 0};
    item = &AddText(inputvar, x, 10, 10);
    view.ETextPtr = item;
  }
  TUnloadResult Commit(const std::string& text) {
    // An accepted commit clears ETextPtr, and a null ETextPtr is accepted without looking at the
    // text. Without this line a second Commit in the same test could pass without checking
    // anything.
    view.ETextPtr = item;
    // The last argument says that the edit box is showing; with false a plain input commits
    // nothing.
    return UnloadHide(view, text, true);
  }
  Integer x = 0;
  DiagramTextRec* item = nullptr;
  TDiagramView view;
};

}  // namespace

TEST_F(DiagramInputs, AValueOutsideItsBoundsIsRefusedAndShownOnceASecond) {
  const TUnloadResult r = Commit("150");
  EXPECT_FALSE(r.Result);
  EXPECT_EQ(r.MessageNo, 438);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], "The value of X must be between 0 and 100.");
  EXPECT_EQ(Var(x).Value, 5);  // unchanged
  EXPECT_EQ(view.ETextPtr, item);  // the edit box stays on the item
  EXPECT_TRUE(r.Refocus);
  // Again within a second: refused without a message.
  now += 999;
  EXPECT_FALSE(Commit("150").Result);
  EXPECT_EQ(alerts.size(), 1u);
  // Now 2000 after the message and 1001 after the silent refusal, so a new message is due from
  // whichever of the two the second is counted. The -1 also tries the lower bound.
  now += 1001;
  EXPECT_FALSE(Commit("-1").Result);
  EXPECT_EQ(alerts.size(), 2u);
}

TEST_F(DiagramInputs, AnAcceptedValueDoesNotSilenceTheNextRefusal) {
  EXPECT_TRUE(Commit("20").Result);
  // The clock has not moved since the accepted value, so the message shows that only a refusal
  // starts the quiet second.
  EXPECT_FALSE(Commit("150").Result);
  EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(DiagramInputs, TextThatIsNoNumberIsRefused) {
  const TUnloadResult r = Commit("abc");
  EXPECT_FALSE(r.Result);
  // Unreadable text has its own number, 437, apart from the 438 of a value out of bounds.
  EXPECT_EQ(r.MessageNo, 437);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], "Illegal input for X.");
}

TEST_F(DiagramInputs, ABoundOfMinus9999IsNoBound) {
  // The value typed below lies under -9999, so it would be refused if either mark were taken as a
  // real bound.
  Var(x).Lower = -9999;
  Var(x).Upper = -9999;
  // Both flags start out true so that the checks below can see the commit clear them.
  SolutionValid = true;
  DocumentUnchanged = true;
  const TUnloadResult r = Commit("-123456");
  EXPECT_TRUE(r.Result);
  EXPECT_TRUE(r.HideEdit);
  EXPECT_EQ(Var(x).Value, -123456);
  // The guess is what a document keeps of an input.
  EXPECT_EQ(Var(x).Guess, -123456);
  EXPECT_EQ(item->Value, -123456);
  EXPECT_EQ(item->theText.str(), "-123456");
  EXPECT_EQ(view.ETextPtr, nullptr);
  // On acceptance the item moves from ETextPtr to LastETextPtr.
  EXPECT_EQ(view.LastETextPtr, item);
  EXPECT_FALSE(SolutionValid);
  EXPECT_FALSE(DocumentUnchanged);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(DiagramInputs, AStringInputStoresItsPoolIndexInValueAndGuess) {
  const Integer s = NewVar("Name$", 0);
  Var(s).isStringVar = true;
  item->VarNo = SmallInt(s);
  EXPECT_TRUE(Commit("Steel plate").Result);
  // Interning the same text again gives the index the commit stored, so the two can be compared. A
  // string variable's Value is this index and not a quantity.
  const Integer index = InternString("Steel plate");
  EXPECT_EQ(Var(s).Value, index);
  EXPECT_EQ(Var(s).Guess, index);
  EXPECT_EQ(item->Value, index);
  EXPECT_EQ(item->theText.str(), "Steel plate");
}

TEST_F(DiagramInputs, NothingToCommitIsAcceptance) {
  view.ETextPtr = nullptr;
  // 150 is out of bounds, so acceptance here proves that the text was never checked.
  EXPECT_TRUE(UnloadHide(view, "150", true).Result);
  // An output or a hidden edit box commits nothing.
  item->TextType = outputvar;
  EXPECT_TRUE(Commit("150").Result);
  item->TextType = inputvar;
  view.ETextPtr = item;
  EXPECT_TRUE(UnloadHide(view, "150", false).Result);
  EXPECT_EQ(Var(x).Value, 5);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(DiagramInputs, ADropDownCommitsItsSelectedStringWithoutTheEditBox) {
  item->DropDown = std::make_unique<TDropDown>();
  item->DropDown->Items = {"Water", "Steel//7.85"};
  item->DropDown->ItemIndex = 1;
  // The hidden edit box and its text play no part: the string comes from Items at ItemIndex. It
  // goes whole into the item, "//7.85" included, while X keeps its 5.
  const TUnloadResult r = UnloadHide(view, "ignored", false);
  EXPECT_TRUE(r.Result);
  EXPECT_EQ(item->theText.str(), "Steel//7.85");
  EXPECT_EQ(item->Value, InternString("Steel//7.85"));
  EXPECT_EQ(Var(x).Value, 5);
}

TEST_F(DiagramInputs, UpdateInputsShowsGuessesAndRunsEveryDropDownHandlerWithTheFlagSet) {
  // Value is still 5 here, so the 42 seen later in the text, in Value and in the output can only
  // come from Guess.
  Var(x).Guess = 42;
  DiagramTextRec& out = AddText(outputvar, x);
  std::vector<Integer> picks;
  for (const char* name : {"A$", "B$"}) {
    const Integer v = NewVar(name, 0);
    Var(v).isStringVar = true;
    Var(v).Value = InternString("two");
    DiagramTextRec& t = AddText(inputvar, v);
    t.DropDown = std::make_unique<TDropDown>();
    t.DropDown->Items = {"one", "two"};
    // Starts on "one", so a pick of 1 shows that the string was looked up in Items before the
    // handler ran.
    t.DropDown->ItemIndex = 0;
  }
  std::vector<Boolean> flags;
  UpdateInputs(DiagramLists, [&](DiagramTextRec& t) {
    // Read inside the handler, because the flag is set only during the update and is false again
    // once UpdateInputs returns.
    flags.push_back(UpdatingInputs);
    picks.push_back(t.DropDown->ItemIndex);
  });
  EXPECT_EQ(item->theText.str(), "42");
  EXPECT_EQ(Var(x).Value, 42);
  EXPECT_EQ(out.Value, 42);
  EXPECT_EQ(flags, (std::vector<Boolean>{true, true}));
  EXPECT_EQ(picks, (std::vector<Integer>{1, 1}));
  EXPECT_FALSE(UpdatingInputs);
  EXPECT_FALSE(SolutionValid);
}

TEST_F(DiagramInputs, InputsAndOutputsCountOnlyWhileTheWindowIsShown) {
  EXPECT_FALSE(HasInput(DiagramLists));
  DiagramVisible = true;
  EXPECT_TRUE(HasInput(DiagramLists));
  item->TextType = outputvar;
  EXPECT_FALSE(HasInput(DiagramLists));
  EXPECT_TRUE(HasInputorOutput(DiagramLists));
  item->TextType = justtext;
  EXPECT_FALSE(HasInputorOutput(DiagramLists));
  // An object moved by a variable the model uses.
  PlotObjectRec& box = AddObject(PBox, 0, 0, 10, 10);
  box.VarNo[0] = SmallInt(x);
  EXPECT_FALSE(HasInputorOutput(DiagramLists));
  Var(x).InUse = 1;
  EXPECT_TRUE(HasInputorOutput(DiagramLists));
}

TEST_F(DiagramInputs, TheSolutionIsValidOnlyUntilTheNextChange) {
  ModelSolved = true;
  NoteDiagramSolved();
  EXPECT_TRUE(DiagramSolutionValid());
  EXPECT_TRUE(Commit("7").Result);
  EXPECT_FALSE(DiagramSolutionValid());
  // Noted as solved again, so that the false answer below rests on ModelSolved alone.
  NoteDiagramSolved();
  ModelSolved = false;  // a failed solve
  EXPECT_FALSE(DiagramSolutionValid());
}

TEST_F(DiagramInputs, TabSkipsHiddenInputsAndOtherWindows) {
  DiagramTextRec& other = AddText(inputvar, x, 0, 0, 1);
  DiagramTextRec& hidden = AddText(inputvar, x);
  hidden.Hidden = true;
  DiagramTextRec& last = AddText(inputvar, x);
  // A null start gives the first input of the window. The search does not wrap round: after the
  // last input it returns null.
  EXPECT_EQ(NextTabInput(DiagramLists, 0, nullptr), item);
  EXPECT_EQ(NextTabInput(DiagramLists, 0, item), &last);
  EXPECT_EQ(NextTabInput(DiagramLists, 0, &last), nullptr);
  EXPECT_EQ(NextAnyInput(DiagramLists, 0, item), &hidden);
  EXPECT_EQ(NextTabInput(DiagramLists, 1, nullptr), &other);
}

TEST_F(DiagramInputs, RunModeFollowsTheToolBarAndDropsTheUndoCopy) {
  // The undo copy and the selection are set up first, so that entering run mode has both to clear.
  MakeBackup(DiagramLists, DiagramBackup, 0, 600, 350);
  item->Selected = true;
  SetDiagramRunMode(DiagramLists, view, true);
  EXPECT_TRUE(DiagramRunMode(DiagramLists, 0));
  EXPECT_FALSE(HasBackup(DiagramBackup));
  EXPECT_FALSE(item->Selected);
  SetDiagramRunMode(DiagramLists, view, false);
  EXPECT_FALSE(DiagramRunMode(DiagramLists, 0));
  EXPECT_FALSE(DiagramRunMode(DiagramLists, 5));  // no such window
}

TEST_F(DiagramInputs, LoadShowOpensTheEditBoxAtTheItemsPlaceInRunMode) {
  const Integer left = NewVar("In.left", 300);
  item->VarNo_Left = SmallInt(left);
  item->theText = "12";
  // LoadShow starts from SelectedText. ETextPtr is already set by the fixture, yet a null
  // SelectedText still gives no item at the end of this test.
  view.SelectedText = item;
  TLoadShowResult r = LoadShow(view, true);
  EXPECT_EQ(r.Item, item);
  EXPECT_EQ(view.ETextPtr, item);
  EXPECT_EQ(r.Text, "12");
  // Run mode takes the place from the left variable, 300; outside it the item's stored 10 is used.
  EXPECT_EQ(r.Place.X, 300);
  EXPECT_TRUE(r.Enabled);
  r = LoadShow(view, false);
  EXPECT_EQ(r.Place.X, 10);
  EXPECT_FALSE(r.Enabled);
  view.SelectedText = nullptr;
  EXPECT_EQ(LoadShow(view, true).Item, nullptr);
}

TEST_F(DiagramInputs, ACalculationStopsWhenTheRegisteredCommitRefuses) {
  // With no committer registered a calculation is free to go on.
  EXPECT_TRUE(CommitDiagramInput());  // no window
  SetDiagramInputCommitter([this] { return UnloadHide(view, "150", true).Result; });
  EXPECT_FALSE(CommitDiagramInput());
  SetDiagramInputCommitter([this] { return UnloadHide(view, "50", true).Result; });
  view.ETextPtr = item;
  EXPECT_TRUE(CommitDiagramInput());
  EXPECT_EQ(Var(x).Value, 50);
  // The committer is kept outside the fixture and captures this, so it has to be taken out before
  // the fixture is destroyed.
  SetDiagramInputCommitter({});
}
