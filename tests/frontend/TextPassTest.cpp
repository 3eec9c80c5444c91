/*
 * Drives the front end's statement pass with short texts and checks the equations, colourings,
 * skipped lines and errors that come out. Feed sends a whole text in which "\r" ends a line. Other
 * tests call TextPass, DispatchStatement or ReportCompileError directly, after setting the globals
 * those calls read. Position, line number, pass number and error state are shared globals, so
 * their order of assignment matters and a second step in a test starts from what the first left
 * behind. Expected positions count characters from 1, and a statement's stop takes in its closing
 * ";" or "\r".
 */
#include <string>
#include <vector>

#include "FrontEndFixture.h"
#include "core/CompileSummary.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TempFolder.h"

namespace {

using TextPassTest = FrontEndTest;

// One row of the table: expected is the 1-based position of the separator, and 0 means the
// statement has none. In "a=1; b=2" the ";" is the fourth character, hence 4.
struct SeparatorCase {
  char mark;
  const char* statement;
  Integer expected;
};

TEST_F(TextPassTest, StatementSeparatorUnderEitherDecimalMark) {
  const SeparatorCase cases[] = {
      {'.', "a=1; b=2", 4},
      {'.', "a=1", 0},
      {'.', "s$='a;b'", 0},           // a string constant keeps its ";"
      {'.', "s$='a;b'; t=1", 9},
      {'.', "{it's} a=1; b=2", 11},   // an apostrophe in a comment opens no string
      {',', "x := 3", 0},             // an assignment
      {',', "CALL f(1,2: a)", 0},
      {',', "  call f(1: a)", 0},
      {',', "PROCEDURE p(a: b)", 0},
      {',', "a=1: b=2", 4},
      {',', "20: x := 1", 0},         // a label
      {',', "   20: x := 1", 0},      // an indented label
      {',', "s$='a:b'", 0},
      {',', "x=1:", 4},               // at the very end
      {',', "$EXPORT a: b", 0},
      {',', "$INTEGRALTABLE t:0,5", 0},
      {',', "y = f(x): CALL g(1: z)", 9},
      {',', "IF (a=1) THEN CALL g(1: z)", 0},  // "CALL " before the separator
  };
  for (const SeparatorCase& c : cases) {
    // The decimal mark decides the separator: ";" in the "." rows and ":" in the "," rows. A ":"
    // also ends labels, forms ":=" and divides argument lists, so most of the "," rows guard
    // against splitting there.
    SetDecimalSeparator(c.mark);
    EXPECT_EQ(FindStatementSeparator(c.statement), c.expected)
        << "mark " << c.mark << ": " << c.statement;
  }
}

TEST_F(TextPassTest, CleanStatementBlanksControlCharacters) {
  // The control characters are joined on singly because "\x1A" followed by "e" in one literal
  // would be read as a longer hex escape, and a NUL inside the literal would end the string early.
  std::string s = std::string("a\tb\nc\nd") + '\x1A' + "e" + '\x1A' + std::string(1, '\0') + "f";
  CleanStatement(s);
  // Not every control character goes: of the two "\n" and the two 0x1A only the first of each
  // becomes a blank, and the later ones stay. The tab and the NUL become blanks too. The length
  // does not change, so positions in the text remain valid.
  EXPECT_EQ(s, std::string("a b c\nd e") + '\x1A' + " f");
}

TEST_F(TextPassTest, TwoStatementsOnOneLineCountTheLineOnce) {
  // "a=1;" fills 1 to 4, " b=2" with its "\r" fills 5 to 9, and "c=3" starts at 10. The second
  // piece keeps its leading blank in the selection, so the ranges join without a gap.
  Feed("a=1; b=2\rc=3");
  ASSERT_EQ(ErrorNo, 0);
  std::vector<EquationRecHndl> eqns = MainEquations();
  ASSERT_EQ(eqns.size(), 3u);
  EXPECT_EQ(eqns[0]->LineNo, 1);
  EXPECT_EQ(eqns[1]->LineNo, 1);
  EXPECT_EQ(eqns[2]->LineNo, 2);
  EXPECT_EQ(eqns[0]->SelBeg, 1);
  EXPECT_EQ(eqns[0]->SelEnd, 4);
  EXPECT_EQ(eqns[1]->SelBeg, 5);
  EXPECT_EQ(eqns[1]->SelEnd, 9);
  EXPECT_EQ(eqns[2]->SelBeg, 10);
  EXPECT_EQ(LastGoodStatementStart, 10);
}

TEST_F(TextPassTest, RemainderTakenByThePassStillCountsAsAPiece) {
  // A pass that empties the remainder before handing it back: the piece is
  // known by its start.
  editor_.SetText("a=1; b=2");
  EquationsText = "a=1; b=2\r";
  StatementStart = 1;
  StatementStop = 9;
  CurrentLineNo = 0;
  TextPass("a=1; b=2");
  ASSERT_EQ(StatementRemainder, " b=2");
  EXPECT_EQ(RemainderStart, 5);
  EXPECT_EQ(RemainderStop, 9);
  // The pass has cut the stop back from 9 to the ";" at 4, so the first equation does not select
  // the whole line. The old stop survives in RemainderStop.
  EXPECT_EQ(StatementStop, 4);
  std::string piece;
  // The swap leaves StatementRemainder empty before the second call, so TextPass cannot use it to
  // recognise the continuation. StatementStart equal to RemainderStart has to be enough, otherwise
  // CurrentLineNo would reach 2.
  piece.swap(StatementRemainder);
  StatementStart = RemainderStart;
  StatementStop = RemainderStop;
  TextPass(piece);
  EXPECT_EQ(CurrentLineNo, 1);
  EXPECT_EQ(MainEquations().size(), 2u);
}

TEST_F(TextPassTest, LineCommentAfterASeparatorEndsTheLine) {
  Feed("a=1; // rest; b=2\rc=3");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(MainEquations().size(), 2u);
  ASSERT_FALSE(editor_.Colourings.empty());
  // The comment piece starts right after the ";" at 4 and runs through the "\r" at 18. The ";"
  // within the comment does not split it, so b=2 never becomes an equation.
  EXPECT_EQ(editor_.Colourings[0].Start, 5);
  EXPECT_EQ(editor_.Colourings[0].Stop, 18);
  EXPECT_EQ(editor_.Colourings[0].Kind, 0);
}

TEST_F(TextPassTest, ClosingDelimiterOutsideACommentIsReported) {
  Feed("x=1 }\ry=2");
  EXPECT_EQ(ErrorNo, 17);
  EXPECT_TRUE(AbortFlag);
  ASSERT_EQ(env_.ReportedErrors.size(), 1u);
  EXPECT_EQ(env_.ReportedErrors[0].Id, 17);
  EXPECT_EQ(env_.ReportedErrors[0].Start, 1);
  // The statement ends with the "\r" at 6, and the reported stop is one past that. The second line
  // adds no report of its own.
  EXPECT_EQ(env_.ReportedErrors[0].Stop, 7);
  EXPECT_EQ(env_.ReportedErrors[0].LineNo, 1);
}

TEST_F(TextPassTest, InactiveBranchSkipsAndGreysNestedConditionals) {
  // Under SI units the branch after "$IF UNITSYSTEM(ENG)" is not compiled.
  Feed("$IF UNITSYSTEM(ENG)\ra=1\r$IF x>1\rb=2\r$ELSE\r$ENDIF\r  c=3; d=4");
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_FALSE(ConditionalActive);
  // The nested $IF raises the depth and its $ENDIF brings it back to 0. The nested $ELSE must not
  // switch compiling on, which is why ConditionalActive is still false here.
  EXPECT_EQ(InactiveIfDepth, 0);
  EXPECT_TRUE(MainEquations().empty());
  // Skipped lines are kept whole: the last one retains its leading blanks and is not split at its
  // ";". The nested directives themselves are not recorded.
  EXPECT_EQ(SkippedStatements, (std::vector<std::string>{"a=1", "b=2", "  c=3; d=4"}));
  // Kind 8 marks the outer directive and 9 the skipped lines. The gaps 25 to 32 and 37 to 49 are
  // the nested $IF, $ELSE and $ENDIF, which get no colouring. The last range ends at 60, one past
  // the final character, for the closing "\r".
  std::vector<TMemoryEditorText::Colouring> expected = {
      {1, 20, 8}, {21, 24, 9}, {33, 36, 9}, {50, 60, 9}};
  ASSERT_EQ(editor_.Colourings.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(editor_.Colourings[k].Start, expected[k].Start);
    EXPECT_EQ(editor_.Colourings[k].Stop, expected[k].Stop);
    EXPECT_EQ(editor_.Colourings[k].Kind, expected[k].Kind);
  }

  // A $ELSE of the inactive branch itself reaches the directive processor.
  StatementStart = 70;
  StatementStop = 75;
  // At depth 0 this $ELSE belongs to the inactive $IF, so it turns compiling on, unlike the nested
  // one above. The next statement is then compiled and no longer skipped.
  TextPass("$ELSE");
  EXPECT_EQ(SkippedStatements.size(), 3u);
  EXPECT_TRUE(ConditionalActive);
  EXPECT_EQ(ErrorNo, 0);
  TextPass("e=5");
  EXPECT_EQ(MainEquations().size(), 1u);
}

TEST_F(TextPassTest, InactiveBranchIsNotRecordedOutsideTheMainBlock) {
  Feed("$IF UNITSYSTEM(ENG)");
  BlockRec* module = FindOrAddBlock("M1");
  CurrentBlock = module;
  // The inactive state carries over from the previous Feed. The line is still coloured as skipped,
  // but SkippedStatements only takes lines while CurrentBlock is the main block.
  Feed("a=1");
  CurrentBlock = MainBlock;
  EXPECT_TRUE(SkippedStatements.empty());
  ASSERT_EQ(editor_.Colourings.size(), 2u);
  EXPECT_EQ(editor_.Colourings.back().Kind, 9);
}

TEST_F(TextPassTest, DoLastSectionIsCollectedNotCompiled) {
  // The state that an opening directive would leave is set by hand, so the text can begin inside
  // the section. The list is an optional and needs a value before lines can be added to it.
  DoLastPresent = InDoLastSection = true;
  DoLastStatements.emplace();
  Feed("  y=2 {note}\r  z=3\r$ENDDOLAST\rw=1");
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_TRUE(DoLastStatements.has_value());
  EXPECT_EQ(*DoLastStatements, (std::vector<std::string>{"y=2 ", "z=3"}));
  EXPECT_FALSE(InDoLastSection);
  ASSERT_EQ(MainEquations().size(), 1u);
  EXPECT_EQ(MainEquations()[0]->LineNo, 4);
  bool directiveColoured = false;
  for (const auto& c : editor_.Colourings)
    if (c.Kind == 8 && c.Start == 20) directiveColoured = true;
  EXPECT_TRUE(directiveColoured);
  ASSERT_NE(FirstComment, nullptr);
  // The brace opens at 7, so the stored start is the first character after it, while the stop is
  // the closing brace itself.
  EXPECT_EQ(FirstComment->Start, 8);
  EXPECT_EQ(FirstComment->Stop, 12);
}

TEST_F(TextPassTest, SecondDoLastInsideTheSectionIsError701) {
  DoLastPresent = InDoLastSection = true;
  DoLastStatements.emplace();
  Feed("y=2\r$DOLAST\rz=3");
  EXPECT_EQ(ErrorNo, 701);
  EXPECT_TRUE(AbortFlag);
  ASSERT_EQ(env_.ReportedErrors.size(), 1u);
  EXPECT_EQ(env_.ReportedErrors[0].Id, 701);
  EXPECT_EQ(GetMessageText(701), "Missing $ENDDOLAST directive.");
  // Collection stops at the faulty directive, so z=3 is not added.
  EXPECT_EQ(*DoLastStatements, (std::vector<std::string>{"y=2"}));
}

TEST_F(TextPassTest, DeferralWaitsForTheSecondPass) {
  // Error 15 (a function not known yet) waits in pass 1.
  Feed("x = foo(2)");
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(SecondPassRequested);
  EXPECT_FALSE(AbortFlag);
  EXPECT_TRUE(env_.ReportedErrors.empty());

  // After a second-pass request any error waits in pass 1 ...
  ClearCompiledModel(1);
  // The handle of the previous run must not be carried into the next one. SecondPassRequested is
  // deliberately left set, as it is what makes error 3 wait here.
  CurrentEqnHndl = nullptr;
  Feed("y = z -");
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(env_.ReportedErrors.empty());

  // ... and is reported in pass 2 with its line.
  CompilePassNo = 2;
  ClearCompiledModel(1);
  CurrentEqnHndl = nullptr;
  Feed("a=1\ry = z -");
  EXPECT_EQ(ErrorNo, 3);
  EXPECT_TRUE(AbortFlag);
  ASSERT_EQ(env_.ReportedErrors.size(), 1u);
  EXPECT_EQ(env_.ReportedErrors[0].Id, 3);
  EXPECT_EQ(env_.ReportedErrors[0].Start, 5);
  EXPECT_EQ(env_.ReportedErrors[0].Stop, 13);
  EXPECT_EQ(env_.ReportedErrors[0].LineNo, 2);
  EXPECT_EQ(LastGoodStatementStart, 5);
}

TEST_F(TextPassTest, ErrorsWithoutSecondPassRequestAreReportedInPassOne) {
  // The same faulty text as in the deferral test, but with no earlier request for a second pass,
  // so nothing holds the error back.
  Feed("y = z -");
  EXPECT_EQ(ErrorNo, 3);
  EXPECT_FALSE(SecondPassRequested);
  ASSERT_EQ(env_.ReportedErrors.size(), 1u);
}

TEST_F(TextPassTest, NeverDeferredErrors) {
  // 487 (a variable twice in a call list) and 58 (the user's cancel) are
  // shown at once even in pass 1 after a second-pass request.
  for (Integer id : {487, 58}) {
    ResetPassState();
    ClearErrorState();
    env_.ReportedErrors.clear();
    // Set after ResetPassState, so that the reset cannot undo it. Without the request the test
    // would prove nothing, since errors are then shown in pass 1 anyway.
    SecondPassRequested = true;
    ErrorNo = 0;
    // An error set right before the handlers run stands for a handler's error.
    SetError(id);
    StatementStart = 1;
    StatementStop = 5;
    DispatchStatement("x=1");
    EXPECT_EQ(ErrorNo, id);
    ASSERT_EQ(env_.ReportedErrors.size(), 1u) << id;
    EXPECT_EQ(env_.ReportedErrors[0].Id, id);
    EXPECT_TRUE(AbortFlag);
  }
  // The same with error 3 waits.
  ResetPassState();
  env_.ReportedErrors.clear();
  SecondPassRequested = true;
  SetError(3);
  DispatchStatement("x=1");
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(env_.ReportedErrors.empty());
}

TEST_F(TextPassTest, DiagramInputErrorWaitsThenCarriesThePrefix) {
  FromPendingQueue = true;
  TextPass("x=y-");
  EXPECT_EQ(ErrorNo, 0);
  // Unlike typed text, a faulty queued statement asks for the second pass itself.
  EXPECT_TRUE(SecondPassRequested);
  EXPECT_TRUE(env_.ReportedErrors.empty());

  CompilePassNo = 2;
  ClearCompiledModel(1);
  CurrentEqnHndl = nullptr;
  TextPass("x=y-");
  EXPECT_EQ(ErrorNo, 3);
  EXPECT_TRUE(AbortFlag);
  ASSERT_EQ(env_.ReportedErrors.size(), 1u);
  // Searching backwards from position 0 can only match at the start, so this checks that the
  // prefix begins with the label and the statement text.
  EXPECT_EQ(env_.ReportedErrors[0].Prefix.rfind("Diagram input error: x=y- ", 0), 0u)
      << env_.ReportedErrors[0].Prefix;
  EXPECT_EQ(env_.ReportedErrors[0].Start, 0);
  EXPECT_EQ(env_.ReportedErrors[0].Stop, 1);
  EXPECT_TRUE(ReportAlertPrefix.empty());
}

TEST_F(TextPassTest, QueuedAndVarInfoEquationsAreHidden) {
  FromPendingQueue = true;
  TextPass("t=300");
  FromPendingQueue = false;
  FromVarInfoList = true;
  StatementStart = 0;
  TextPass("u=2");
  FromVarInfoList = false;
  ASSERT_EQ(ErrorNo, 0);
  std::vector<EquationRecHndl> eqns = MainEquations();
  ASSERT_EQ(eqns.size(), 2u);
  EXPECT_TRUE(eqns[0]->EHide);
  EXPECT_TRUE(eqns[0]->isDiagramEqn);
  EXPECT_FALSE(eqns[0]->isVarInfoEqn);
  EXPECT_TRUE(eqns[1]->EHide);
  EXPECT_TRUE(eqns[1]->isVarInfoEqn);
  EXPECT_FALSE(eqns[1]->isDiagramEqn);
}

TEST_F(TextPassTest, ExceptionInAHandlerIsAnInternalError) {
  env_.ThrowOnConstant = true;
  Feed("x = c#");
  EXPECT_EQ(ErrorNo, 0);  // waits for pass 2
  EXPECT_TRUE(SecondPassRequested);
  EXPECT_TRUE(env_.ReportedErrors.empty());

  CompilePassNo = 2;
  ClearCompiledModel(1);
  CurrentEqnHndl = nullptr;
  Feed("x = c#");
  EXPECT_EQ(ErrorNo, 100);
  EXPECT_EQ(GetMessageText(100), "Internal error while compiling this statement: boom");
  EXPECT_TRUE(AbortFlag);
  EXPECT_EQ(OpenDuplicate, nullptr);
  ASSERT_EQ(env_.ReportedErrors.size(), 1u);
  EXPECT_EQ(env_.ReportedErrors[0].Id, 100);
  EXPECT_EQ(env_.ReportedErrors[0].LineNo, 1);
}

TEST_F(TextPassTest, ComplexModeCompilesThePlainEquationTwice) {
  MainBlock->doComplex = true;
  Feed("z = w + 1");
  ASSERT_EQ(ErrorNo, 0);
  std::vector<EquationRecHndl> eqns = MainEquations();
  ASSERT_EQ(eqns.size(), 2u);
  EXPECT_EQ(eqns[0]->EType, realPart);
  EXPECT_EQ(eqns[1]->EType, imagPart);
  EXPECT_EQ(eqns[1]->LineNo, eqns[0]->LineNo);
}

TEST_F(TextPassTest, CompileTimeSolveSettlesSingleUnknownUnlessCtrlIsDown) {
  RecordingUi ui;
  ScopedUiHost scope(ui);
  ui.ctrl = true;
  Feed("x=3\ry=2*x");
  ASSERT_EQ(ErrorNo, 0);
  std::vector<EquationRecHndl> eqns = MainEquations();
  ASSERT_EQ(eqns.size(), 2u);
  EXPECT_FALSE(eqns[1]->Skip);

  ui.ctrl = false;
  // A fresh block and pass state let the same text compile again with only the Ctrl key changed.
  CreateMainBlock();
  ResetPassState();
  Feed("x=3\ry=2*x");
  ASSERT_EQ(ErrorNo, 0);
  eqns = MainEquations();
  ASSERT_EQ(eqns.size(), 2u);
  EXPECT_TRUE(eqns[1]->Skip);
  Integer y = 0;
  // Variables are numbered from 1 and their keys are in upper case, so 0 can stand for "not found"
  // in the check below.
  for (Integer k = 1; k <= MainBlock->NVars; ++k)
    if (MainBlock->Variable[k]->Key().view() == "Y") y = k;
  ASSERT_GT(y, 0);
  EXPECT_NEAR(static_cast<double>(MainBlock->Variable[y]->Value), 6.0, 1e-12);
}

TEST_F(TextPassTest, ReportCompileErrorRestoresValuesAndFreesTheText) {
  Feed("a=1; b=2");
  ASSERT_EQ(ErrorNo, 0);
  VariableRec* a = MainBlock->Variable[1];
  a->HoldValue = 5;
  // Only a value marked as not computed is taken back from HoldValue: a returns to 5, while b
  // keeps its computed 2 although its HoldValue is 7.
  a->Value = NotComputedValue;
  VariableRec* b = MainBlock->Variable[2];
  b->HoldValue = 7;
  ASSERT_NE(CurrentEqnHndl, nullptr);
  ASSERT_FALSE(CurrentEqnHndl->PEqn.empty());
  StatementStart = 5;
  StatementStop = 9;
  CurrentLineNo = 1;
  SetError(3);
  ReportCompileError();
  EXPECT_EQ(a->Value, 5);
  EXPECT_EQ(b->Value, 2);
  EXPECT_TRUE(CurrentEqnHndl->PEqn.empty());
  ASSERT_EQ(env_.ReportedErrors.size(), 1u);
  EXPECT_EQ(env_.ReportedErrors[0].Id, 3);
  EXPECT_EQ(env_.ReportedErrors[0].Start, 5);
  EXPECT_EQ(env_.ReportedErrors[0].Stop, 10);
  EXPECT_EQ(env_.ReportedErrors[0].LineNo, 1);
}

// Records each request for the Debug window, so a test can check the block and mode passed.
class DebugHost : public TFrontEndHost {
 public:
  std::vector<std::pair<BlockRec*, Integer>> Shown;
  void ShowDebugWindow(BlockRec* block, Integer mode) override { Shown.push_back({block, mode}); }
};

TEST_F(TextPassTest, CountMismatchOffersTheDebugWindow) {
  DebugHost host;
  SetFrontEndHost(&host);
  RecordingUi ui;
  ScopedUiHost scope(ui);
  Feed("x+y=z");
  ASSERT_EQ(ErrorNo, 0);
  StatementStart = 1;
  StatementStop = 6;

  // No: the compiled model is dropped, the error stands, nothing is reported.
  SecondPassRequested = true;
  SetError(251);
  ReportCompileError();
  EXPECT_EQ(ErrorNo, 251);
  EXPECT_FALSE(SecondPassRequested);
  ASSERT_EQ(ui.texts.size(), 1u);
  // Built after the report, when the equation list is already gone, so the summary must not depend
  // on that list.
  std::string summary;
  CompileSummaryText(*MainBlock, 0, summary);
  EXPECT_EQ(ui.texts[0], summary + " Show Debug information?");
  EXPECT_TRUE(env_.ReportedErrors.empty());
  EXPECT_TRUE(host.Shown.empty());
  EXPECT_EQ(MainBlock->FirstEqnHndl, nullptr);

  // Yes: blocked, the Debug window shows the failing block.
  ClearErrorState();
  CurrentEqnHndl = nullptr;
  Feed("x+y=z");
  CountMismatchBlock = MainBlock;
  ui.answers.push_back(mrYes);
  SetError(251);
  ReportCompileError();
  // Answering Yes clears the error, whereas No leaves 251 standing.
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(DebugMismatchShown);
  ASSERT_EQ(host.Shown.size(), 1u);
  EXPECT_EQ(host.Shown[0].first, MainBlock);
  EXPECT_EQ(host.Shown[0].second, 0);
  SetFrontEndHost(nullptr);
}

TEST_F(TextPassTest, CountMismatchInQuietModeReturnsTheSummary) {
  QuietMode = true;
  Feed("x+y=z");
  ASSERT_EQ(ErrorNo, 0);
  std::string summary;
  // Taken before the report, because 251 is turned into error 100 with this summary as its
  // message.
  CompileSummaryText(*MainBlock, 0, summary);
  SetError(251);
  ReportCompileError();
  EXPECT_EQ(ErrorNo, 100);
  EXPECT_EQ(GetMessageText(100), summary);
  ASSERT_EQ(env_.ReportedErrors.size(), 1u);
  EXPECT_EQ(env_.ReportedErrors[0].Id, 100);
}

TEST_F(TextPassTest, DiagramIncludeOfATextFile) {
  TempFolder folder;
  WriteFileText(folder.Path("inputs.txt"), "a=1; b=2\r\nc=3\n");
  WriteFileText(folder.Path("inputs.dat"), "a=1\n");
  FromPendingQueue = true;

  // The file mixes "\r\n" and "\n" line ends and has two statements on one line; all three
  // equations must carry the diagram mark.
  TextPass("$INCLUDE " + folder.Path("inputs.txt"));
  ASSERT_EQ(ErrorNo, 0);
  std::vector<EquationRecHndl> eqns = MainEquations();
  ASSERT_EQ(eqns.size(), 3u);
  for (EquationRecHndl e : eqns) EXPECT_TRUE(e->isDiagramEqn);
  EXPECT_TRUE(StatementRemainder.empty());

  TextPass("$INCLUDE " + folder.Path("inputs.dat"));
  EXPECT_EQ(ErrorNo, 258);
  ASSERT_EQ(env_.ReportedErrors.size(), 1u);
  EXPECT_EQ(env_.ReportedErrors[0].Prefix, "Diagram input error: ");
  EXPECT_EQ(GetMessageText(258), "$INCLUDE " + folder.Path("inputs.dat") +
                                     "   Only .TXT files can be specified in $Include statements "
                                     "with Diagram input.");

  ClearErrorState();
  // The upper-case extension passes the .TXT check, so the error is the missing file, not 258. The
  // earlier report is still in the list, which makes this one the second.
  TextPass("$INCLUDE missing.TXT");
  EXPECT_EQ(ErrorNo, 374);
  EXPECT_EQ(GetMessageText(374),
            "File missing.TXT referenced in a $Include statement was not found.");
  ASSERT_EQ(env_.ReportedErrors.size(), 2u);
  EXPECT_EQ(env_.ReportedErrors[1].Prefix, "Diagram input error: ");
}

TEST_F(TextPassTest, NewTableCompileDropsUnknownTableValueError) {
  NewTableCompile = true;
  Feed("a=1");
  ASSERT_NE(CurrentEqnHndl, nullptr);
  SetError(78);
  StatementStart = 1;
  // Error 78 is already set when the handlers run. During a new table compile it is cleared
  // without a report, and the equation's text is released.
  DispatchStatement("");
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(CurrentEqnHndl->PEqn.empty());
  EXPECT_TRUE(env_.ReportedErrors.empty());
}

}  // namespace
