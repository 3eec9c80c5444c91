/*
 * Checks how a pass cuts the model text into statements, where it places equations and errors, and
 * how it ends after a failure or an abort. Most tests send a whole text through CompileText;
 * others call CompilePass, NextStatement, FindLineEnd, Compiling.Update or SortBlockVariables
 * directly and must set the globals these read, such as EquationsText, EquationsTextLen and
 * StreamPosition. Positions count from 1 in EquationsText, where a return ends the last line too.
 * Statements reach NextStatement from the text or from the PendingStatements queue, and queued
 * ones have no place in the text.
 */
#include <memory>
#include <string>
#include <vector>

#include "CompileDriverFixture.h"
#include "compiler/BlockVariables.h"
#include "frontend/Definitions.h"

namespace {

using CompilePassTest = CompileDriverFixture;

TEST_F(CompilePassTest, TwoStatementsOnALineAreTwoEquationsOfThatLine) {
  CompileText("a=1; b=2");
  ASSERT_EQ(ErrorNo, 0);
  std::vector<EquationRecHndl> eqns = MainEquations();
  ASSERT_EQ(eqns.size(), 2u);
  EXPECT_EQ(eqns[0]->LineNo, 1);
  EXPECT_EQ(eqns[1]->LineNo, 1);
  EXPECT_EQ(eqns[0]->SelBeg, 1);
  // The second statement begins right after the semicolon at 4, so its position 5 is the blank
  // before b.
  EXPECT_EQ(eqns[1]->SelBeg, 5);
  // An entry is the position after the line's return: eight characters and the return at 9 give
  // 10. The last entry is repeated to close the list.
  EXPECT_EQ(LineStarts, (std::vector<Integer>{10, 10}));
  EXPECT_TRUE(CompiledModelCurrent);
}

TEST_F(CompilePassTest, BlankLinesAdvanceWithoutStatements) {
  CompileText("a=1\r\r\rb=2");
  ASSERT_EQ(ErrorNo, 0);
  std::vector<EquationRecHndl> eqns = MainEquations();
  ASSERT_EQ(eqns.size(), 2u);
  EXPECT_EQ(eqns[0]->LineNo, 1);
  EXPECT_EQ(eqns[1]->LineNo, 4);
  // Three characters of a=1 and three returns come before b.
  EXPECT_EQ(eqns[1]->SelBeg, 7);
  // The blank lines take the position after the statement that follows them.
  EXPECT_EQ(LineStarts, (std::vector<Integer>{5, 11, 11, 11, 11}));
}

TEST_F(CompilePassTest, VerticalTabsAreLineEnds) {
  CompileText(std::string("a=1") + '\x0B' + "b=2");
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_EQ(MainEquations().size(), 2u);
  EXPECT_EQ(MainEquations()[1]->LineNo, 2);
  EXPECT_EQ(EquationsText, "a=1\rb=2\r");
  // Seven characters were typed; the eighth is the return added to end the last line.
  EXPECT_EQ(EquationsTextLen, 8);
}

TEST_F(CompilePassTest, ContinuationLinesJoinTheStatement) {
  CompileText("x = 1 + &\r2\ry = x");
  ASSERT_EQ(ErrorNo, 0);
  std::vector<EquationRecHndl> eqns = MainEquations();
  ASSERT_EQ(eqns.size(), 2u);
  EXPECT_EQ(eqns[0]->LineNo, 2);  // the statement's last line
  EXPECT_EQ(eqns[1]->LineNo, 3);
  EXPECT_EQ(eqns[1]->SelBeg, 13);
  EXPECT_EQ(Var("x")->Value, 3);
  // The first line's return is character 10 and the second's is 12, so the entries are 11 and 13.
  // Joining lines leaves positions in the original text unchanged, which is why y starts at 13.
  EXPECT_EQ(LineStarts[0], 11);
  EXPECT_EQ(LineStarts[1], 13);
}

TEST_F(CompilePassTest, ErrorInAJoinedStatementReportsItsLastLine) {
  CompileText("a=(1+ &\r2 &\r+3");
  ASSERT_GT(ErrorNo, 0);
  ASSERT_EQ(env.ReportedErrors.size(), 1u);
  const auto& report = env.ReportedErrors[0];
  EXPECT_EQ(report.LineNo, 3);
  EXPECT_EQ(report.Start, 1);
  // The joined statement "a=(1+ 2 +3" holds 10 characters.
  EXPECT_EQ(report.Stop, 1 + 10 + 1);
  // One for each & that joined a line; the count is still there after the error.
  EXPECT_EQ(ContinuationCount, 2);
  EXPECT_FALSE(CompiledModelCurrent);
}

TEST_F(CompilePassTest, LineNumbersOfALongModelAreCountedAsTheTextIsRead) {
  std::string text;
  for (int k = 1; k <= 300; ++k) {
    if (k % 7 == 0) text += "\r";  // blank lines in between
    text += "v" + std::to_string(k) + "=" + std::to_string(k) + "\r";
  }
  CompileText(text);
  ASSERT_EQ(ErrorNo, 0);
  std::vector<EquationRecHndl> eqns = MainEquations();
  ASSERT_EQ(eqns.size(), 300u);
  Integer line = 0;
  for (int k = 1; k <= 300; ++k) {
    line += (k % 7 == 0) ? 2 : 1;
    ASSERT_EQ(eqns[k - 1]->LineNo, line) << "equation " << k;
  }
}

TEST_F(CompilePassTest, OpenIfAtTheEndIsError683AndTheEditorComesBack) {
  editor.SetText("$IF UNITSYSTEM(SI)\rx=1");
  // Calls the pass itself, without the driver around it. The missing $ENDIF shows only when the
  // text has run out, and the editor must still be unlocked and shown again on that error path.
  CompilePass(false, false);
  EXPECT_EQ(ErrorNo, 683);
  EXPECT_EQ(env.helps, (std::vector<Integer>{432}));
  EXPECT_EQ(GetMessageText(683), "Missing $ENDIF for the $IF UNITSYSTEM(SI) directive.");
  ASSERT_EQ(env.ReportedErrors.size(), 1u);
  EXPECT_EQ(env.ReportedErrors[0].Id, 683);
  EXPECT_EQ(editor.locks, 1);
  EXPECT_EQ(editor.unlocks, 1);
  EXPECT_EQ(editor.shows, 1);
  EXPECT_FALSE(CompiledModelCurrent);
  EXPECT_FALSE(ModelSolved);
}

TEST_F(CompilePassTest, OpenDoLastSectionIsError701) {
  editor.SetText("x=1\ry=2");
  // Sets the state of a section already open before the first line. The optional needs its empty
  // list from emplace, because the pass then appends statements there as plain text and makes no
  // equations of them.
  DoLastPresent = true;
  InDoLastSection = true;
  DoLastStatements.emplace();
  CompilePass(false, false);
  EXPECT_EQ(ErrorNo, 701);
  EXPECT_EQ(env.helps, (std::vector<Integer>{464}));
  ASSERT_TRUE(DoLastStatements.has_value());
  EXPECT_EQ(*DoLastStatements, (std::vector<std::string>{"x=1", "y=2"}));
  EXPECT_EQ(MainEquations().size(), 0u);
}

TEST_F(CompilePassTest, CommentLeftOpenIsError17ToTheEndOfTheText) {
  CompileText("x=1\ry=2 {not closed");
  EXPECT_EQ(ErrorNo, 17);
  ASSERT_EQ(env.ReportedErrors.size(), 1u);
  // The brace is character 9. The text with its added return is 20 long, so the marked range stops
  // at 21, one past the end.
  EXPECT_EQ(env.ReportedErrors[0].Start, 9);
  EXPECT_EQ(env.ReportedErrors[0].Stop, EquationsTextLen + 1);
}

TEST_F(CompilePassTest, NoEditorMeansAnEmptyModel) {
  SetEquationEditor(nullptr);
  CompileOnly = true;
  CompileModel(false, false);
  EXPECT_EQ(ErrorNo, 0);
  // Even an empty model has its closing return, so code that searches for a line end finds one.
  EXPECT_EQ(EquationsText, "\r");
  EXPECT_EQ(MainEquations().size(), 0u);
}

TEST_F(CompilePassTest, FindLineEndFindsTheNextReturn) {
  EquationsText = "ab\rc\r";
  EquationsTextLen = 5;
  EXPECT_EQ(FindLineEnd(EquationsText, 1), 3);
  // A search that starts on a return finds that same return, not the next one.
  EXPECT_EQ(FindLineEnd(EquationsText, 3), 3);
  EXPECT_EQ(FindLineEnd(EquationsText, 4), 5);
  // Without a return the result is one past the last character, so 4 for three characters.
  EXPECT_EQ(FindLineEnd("abc", 1), 4);
}

// The queue of Diagram inputs joins the stream before the first $IF of the
// text, or after its last line.
TEST_F(CompilePassTest, QueuedStatementsWaitForTheFirstIfDirective) {
  // The look-ahead covers the next 20 characters, whatever line they are on.
  EquationsText = "a=1\rb=2\rc=3\rd=4\re=5\r$if x>1\r";
  EquationsTextLen = static_cast<Integer>(EquationsText.size());
  StreamPosition = 1;
  PendingStatements.push_back({"T=300", -1});
  Boolean fromQueue = false;
  EXPECT_EQ(NextStatement(fromQueue), "a=1");
  EXPECT_FALSE(fromQueue);
  // The $if starts at position 21. From 1 the look-ahead ends at 20 and misses it; from 5 it
  // reaches 24, so the queue is released and T=300 comes out ahead of b=2.
  StreamPosition = 5;
  EXPECT_EQ(NextStatement(fromQueue), "T=300");
  EXPECT_TRUE(fromQueue);
  EXPECT_TRUE(PendingReleased);
  EXPECT_EQ(NextStatement(fromQueue), "b=2");
  EXPECT_FALSE(fromQueue);
}

TEST_F(CompilePassTest, DiagramInputsWithoutAnIfDirectiveFollowTheLastLine) {
  auto box = std::make_unique<TmyCheckBox>();
  box->Checked = true;
  // b=2*T uses T one statement before the queue defines it; T=300 arrives third, after the text is
  // used up.
  box->DoWhenChecked = {"T=300"};
  DiagramLists.CheckButtonList.push_back(std::move(box));
  DiagramVisible = true;
  DiagramInputsRequested = true;
  CompileText("a=1\rb=2*T");
  ASSERT_EQ(ErrorNo, 0);
  std::vector<EquationRecHndl> eqns = MainEquations();
  ASSERT_EQ(eqns.size(), 3u);
  EXPECT_FALSE(eqns[1]->isDiagramEqn);
  EXPECT_TRUE(eqns[2]->isDiagramEqn);
  EXPECT_TRUE(eqns[2]->EHide);
  // A diagram equation has no characters in the text to select, which -1 marks.
  EXPECT_EQ(eqns[2]->SelBeg, -1);
  EXPECT_EQ(Var("T")->Value, 300);
}

TEST_F(CompilePassTest, QueuedStatementOfATrueControlVariableIsDropped) {
  AddVariable("HIDE1");
  AddVariable("HIDE0");
  MainBlock->Variable[1]->Value = 1;
  MainBlock->Variable[2]->Value = 0;
  EquationsText = "\r";
  EquationsTextLen = 1;
  StreamPosition = 1;
  // Set by hand so that the queue is read at once, with no $IF to wait for.
  PendingReleased = true;
  // The second field is the number of the control variable. HIDE1 holds 1, so A=1 is dropped;
  // HIDE0 holds 0, so B=2 passes. With the queue empty, the blank line of the text follows.
  PendingStatements.push_back({"A=1", 1});
  PendingStatements.push_back({"B=2", 2});
  Boolean fromQueue = false;
  EXPECT_EQ(NextStatement(fromQueue), "B=2");
  EXPECT_TRUE(fromQueue);
  EXPECT_EQ(NextStatement(fromQueue), "");
  EXPECT_FALSE(fromQueue);
}

TEST_F(CompilePassTest, MainVariableInformationEquationsAreCompiledHidden) {
  AddVariable("T");
  AddVariable("@1_T");
  // Links T to variable 2, which is @1_T. Of the three stored equations only the one for @1_T has
  // such a link, so the other two are removed from the list and never compiled.
  MainBlock->Variable[1]->GuessVarNo = 2;
  MainBlock->VarInfoEqnList = {"@1_T=2*3", "@2_T=5", "@1_Q=1"};
  CompileText("T=5");
  ASSERT_EQ(ErrorNo, 0);
  // Only the link that still exists is kept.
  EXPECT_EQ(MainBlock->VarInfoEqnList, (std::vector<std::string>{"@1_T=2*3"}));
  std::vector<EquationRecHndl> eqns = MainEquations();
  ASSERT_EQ(eqns.size(), 2u);
  EXPECT_TRUE(eqns[1]->isVarInfoEqn);
  EXPECT_TRUE(eqns[1]->EHide);
  EXPECT_EQ(Var("@1_T")->Value, 6);
}

TEST_F(CompilePassTest, ShiftInTheCompileWindowDoesNotAbortAnotherKeyDoes) {
  host.windowUsable = true;
  host.inputs = {CompileWindowInput::None, CompileWindowInput::ShiftKey,
                 CompileWindowInput::ShiftKey, CompileWindowInput::ShiftKey};
  CompileText("a=1\rb=2\rc=3");
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(MainEquations().size(), 3u);
  EXPECT_EQ(host.lines, (std::vector<Integer>{0, 1, 2, 3}));
  EXPECT_FALSE(Compiling.ShowIt);

  host.inputs = {CompileWindowInput::None, CompileWindowInput::None, CompileWindowInput::None,
                 CompileWindowInput::OtherKey};
  host.lines.clear();
  editor.SetText("a=1\rb=2\rc=3");
  CompileOnly = true;
  CompileModel(false, false);
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_TRUE(AbortFlag);
  // The third statement was not compiled and the chain was cut there.
  EXPECT_EQ(host.lines, (std::vector<Integer>{0, 1, 2, 3}));
  EXPECT_EQ(MainEquations().size(), 2u);
  EXPECT_EQ(MainBlock->LastEqnHndl, nullptr);
  EXPECT_FALSE(CompiledModelCurrent);
}

TEST_F(CompilePassTest, CompileWindowPollIsNotUsedWithoutWindows) {
  host.windowUsable = true;
  HideWindows = true;
  // A key is waiting that would abort the compile if the window were polled; ErrorNo 0 shows that
  // it was not taken.
  host.inputs = {CompileWindowInput::OtherKey};
  CompileText("a=1");
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(host.windowShown, 0);
  EXPECT_TRUE(host.lines.empty());
}

TEST_F(CompilePassTest, ClickOnAbortSetsTheAbortFlag) {
  host.windowUsable = true;
  host.inputs = {CompileWindowInput::ClickOnAbort};
  EquationRecHndl tail = new EquationRec;
  // A single equation is both head and tail, so the abort can be seen to clear LastEqnHndl.
  MainBlock->FirstEqnHndl = MainBlock->LastEqnHndl = tail;
  Compiling.Update(12);
  EXPECT_TRUE(AbortFlag);
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_EQ(MainBlock->LastEqnHndl, nullptr);
  EXPECT_EQ(host.lines, (std::vector<Integer>{12}));
  // Error 58 must go before the next part, which needs error 3 to be the one pending.
  ClearErrorState();
  AbortFlag = false;
  // With an error pending, input does not abort.
  SetError(3);
  host.inputs = {CompileWindowInput::OtherKey};
  Compiling.Update(13);
  EXPECT_FALSE(AbortFlag);
  EXPECT_EQ(ErrorNo, 3);
}

TEST_F(CompilePassTest, MacroSetVariablesKeepTheirValuesInQuietMode) {
  AddVariable("P");
  MainBlock->Variable[1]->Value = 7;
  // Pairs the name with its variable number. The text has no equation for P, so its 7 must survive
  // the start of the compile for Q to become 14.
  MacroSetVariables.push_back({"P", 1});
  QuietMode = true;
  CompileText("Q=P*2");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(Var("P")->InUse, InUseSetOutside);
  EXPECT_EQ(Var("P")->Value, 7);
  EXPECT_EQ(Var("Q")->Value, 14);
}

TEST_F(CompilePassTest, ValuesOfTheLastCompileAreHeldUntilComputedAgain) {
  CompileText("a=1\rb=a+1");
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_EQ(Var("b")->Value, 2);
  // An error before them in the next compile: the values from before come back.
  CompileText("c=(\ra=1\rb=a+1");
  ASSERT_GT(ErrorNo, 0);
  EXPECT_EQ(Var("b")->Value, 2);
  EXPECT_EQ(Var("b")->HoldValue, 2);
}

// Names in the order they are added, and the order expected after sorting.
struct SortCase {
  std::vector<const char*> names;
  std::vector<const char*> sorted;
};

TEST_F(CompilePassTest, SortBlockVariablesOrdersElementsByTheirSubscripts) {
  // Letter case is ignored, and subscripts compare as numbers, the first before the second:
  // T[2,10] comes before T[10,1], and X[-1] before X[2]. Otherwise characters decide, so X1 and
  // XA[2] come before X[ because 1 and A sort below the bracket.
  const SortCase cases[] = {
      {{"b", "A", "c"}, {"A", "b", "c"}},
      {{"X[10]", "X[9]", "X1", "X"}, {"X", "X1", "X[9]", "X[10]"}},
      {{"T[2,10]", "T[2,9]", "T[10,1]", "T[1,1]"}, {"T[1,1]", "T[2,9]", "T[2,10]", "T[10,1]"}},
      {{"XA[2]", "X[2]", "X[-1]"}, {"XA[2]", "X[-1]", "X[2]"}},
  };
  for (const SortCase& c : cases) {
    CreateMainBlock();
    for (const char* name : c.names) {
      AddVariable(name);
      MarkVariableInUse(MainBlock->NVars, "");
    }
    SortBlockVariables(1, MainBlock->NAlphaVar);
    std::vector<std::string> got;
    // The order is read through AlphaVar, whose entries are indexes into Variable; both count from
    // 1.
    for (Integer k = 1; k <= MainBlock->NAlphaVar; ++k)
      got.push_back(std::string(MainBlock->Variable[MainBlock->AlphaVar[k]]->Name.view()));
    EXPECT_EQ(got, std::vector<std::string>(c.sorted.begin(), c.sorted.end()));
  }
}

TEST_F(CompilePassTest, SolutionOrderOfTheVariablesIsSortedAfterThePass) {
  // The text defines the variables in an order that is neither alphabetical nor numeric, so the
  // expected list can only come from the sort at the end of the pass.
  CompileText("z=1\rX[10]=2\rX[2]=3\ra=4");
  ASSERT_EQ(ErrorNo, 0);
  std::vector<std::string> got;
  for (Integer k = 1; k <= MainBlock->NAlphaVar; ++k)
    got.push_back(std::string(MainBlock->Variable[MainBlock->AlphaVar[k]]->Name.view()));
  EXPECT_EQ(got, (std::vector<std::string>{"a", "X[2]", "X[10]", "z"}));
}

}  // namespace
