/*
 * Drives TVarInfoModel without its dialog: a test compiles a small equation text, opens the model
 * on a block, edits cells by row and column, and then reads the variable records, the editor's
 * text, the recorded macro lines or a recorded print job. Cell edits reach the records at once,
 * while renaming in the text and dropping switched-off key marks wait for OK, and Cancel puts back
 * what Open found. The model works through globals such as ErrorNo, CurrentBlock and the macro
 * hook, so the text must be compiled before Open, and the fixture sets and clears the macro
 * globals around each test.
 */
#include "windows/VarInfoModel.h"

#include <gtest/gtest.h>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "reports/records/PrintEngine.h"
#include "tests/frontend/CompileDriverFixture.h"
#include "tests/support/RecordingPrintTarget.h"
#include "tests/support/RecordingUi.h"
#include "windows/SolutionState.h"

namespace {

// Macro lines are collected in macro, while ui records the questions asked and supplies the
// replies. ui has to be declared before scope, which is built from it: members are constructed in
// this order and destroyed in reverse.
class VarInfoModelTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    // The list is global, so it is emptied to keep key variables of an earlier test out of this
    // one.
    KeyVariableList = {};
    MacroRecording = true;
    // The hook captures this, so TearDown has to clear it before the fixture object goes away.
    MacroMemoAddHook = [this](const std::string& line) { macro.push_back(line); };
  }
  void TearDown() override {
    MacroRecording = false;
    MacroMemoAddHook = nullptr;
    ModelFixture::TearDown();
  }
  // A failed ASSERT leaves this helper but not the calling test, so a text that does not compile
  // is reported here and the test body still runs on. CurrentBlock is chosen before the model
  // opens.
  void Open(const std::vector<std::string>& lines) {
    Check(lines);
    ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    CurrentBlock = MainBlock;
    model.Open();
  }
  Integer Row(const std::string& name) { return model.FindRow(name); }

  TVarInfoModel model;
  RecordingUi ui;
  ScopedUiHost scope{ui};
  std::vector<std::string> macro;
};

TEST_F(VarInfoModelTest, NumbersLinksAndExpressionsInGuessAndBoundCells) {
  Open({"T_in = 300", "X = 2*T_in + T", "T = 5"});
  const Integer x = Row("X");
  ASSERT_GE(x, 0);
  // "inf" is read as the default upper bound. ErrCol is -1 as long as no cell is in error.
  model.SetEditText(x, vcUpper, "inf");
  EXPECT_EQ(model.ErrCol, -1);
  EXPECT_EQ(Var("X")->Upper, DefaultUpperBound);
  model.SetEditText(x, vcLower, "-1E3");
  EXPECT_EQ(Var("X")->Lower, -1000);
  EXPECT_EQ(Var("X")->LowerVarNo, 0);

  // A name links the bound and copies the value the variable has now.
  Var("T_IN")->Value = 300;
  model.SetEditText(x, vcLower, "T_in");
  EXPECT_EQ(Var("X")->LowerVarNo, FindVariable("T_IN"));
  EXPECT_EQ(Var("X")->Lower, 300);
  // The cell shows the name, not the copied 300. The equations spell it T_in and the lookups T_IN,
  // so finding a variable does not depend on case.
  EXPECT_EQ(model.Cell(x, vcLower).Text, "T_in");

  // An expression: the cell is in error until the check makes the hidden
  // variable and its entry.
  model.SetEditText(x, vcGuess, "2*T_in");
  EXPECT_EQ(model.ErrCol, vcGuess);
  ASSERT_TRUE(model.isEqn());
  // A hidden name is built from @, a number for the column and the variable's name: 1 stands for
  // the guess and 2 for a bound. CheckIfEqn looks for the same key and returns what follows the
  // equals sign, or an empty text when there is no such entry.
  const Integer hidden = FindVariable("@1_X");
  ASSERT_GT(hidden, 0);
  EXPECT_EQ(Var("X")->GuessVarNo, hidden);
  EXPECT_EQ(MainBlock->VarInfoEqnList, (std::vector<std::string>{"@1_X=2*T_in"}));
  EXPECT_EQ(model.Cell(x, vcGuess).Text, "2*T_in");
  EXPECT_EQ(model.CheckIfEqn(FindVariable("X"), 1), "2*T_in");
  // Hidden variables are never listed.
  model.SetSize();
  EXPECT_EQ(model.FindRow("@1_X"), -1);

  // The key of a bound's entry.
  MainBlock->VarInfoEqnList.push_back("@2_T=T_in/2");
  EXPECT_EQ(model.CheckIfEqn(FindVariable("T"), 2), "T_in/2");
  EXPECT_EQ(model.CheckIfEqn(FindVariable("T"), 3), "");

  // An expression naming an unknown variable: error 100, the cell stays.
  const Integer t = Row("T");
  model.SetEditText(t, vcGuess, "Z+1");
  EXPECT_FALSE(model.isEqn());
  EXPECT_EQ(ErrorNo, 100);
  EXPECT_EQ(ErrorText, "introduced new variable");
  EXPECT_EQ(FindVariable("Z"), 0) << "a refused expression leaves no variable behind";
  EXPECT_FALSE(model.OK(false)) << "OK keeps the dialog open on the bad cell";
  EXPECT_EQ(model.ErrRow, t);
  EXPECT_EQ(model.ErrCol, vcGuess);
}

// One edit in the collapsed row is spread over the elements by index: X[1] links to Y[1] and X[2]
// to Y[2]. There is no Y[3], so X[3] stays unlinked, and that does not count as an error.
TEST_F(VarInfoModelTest, CollapsedArrayGuessLinksElementsUntilAPartnerIsMissing) {
  Open({"X[1] = 1", "X[2] = 2", "X[3] = 3", "Y[1] = 4", "Y[2] = 5"});
  model.ShowArrayElmts = false;
  // Rows follow a change of ShowArrayElmts through SetSize, so row numbers are looked up after it.
  model.SetSize();
  // The collapsed row is found by the name of its first element, though it is displayed as X[].
  const Integer x = Row("X[1]");
  ASSERT_GE(x, 0);
  EXPECT_EQ(model.Cell(x, vcName).Text, "X[]");
  EXPECT_EQ(Row("X[2]"), -1) << "one row per array";
  // A link copies the partner's present value, so Y needs known values here: X[2] must end up with
  // the guess 5.
  Var("Y[1]")->Value = 4;
  Var("Y[2]")->Value = 5;
  model.SetEditText(x, vcGuess, "Y[]");
  EXPECT_EQ(Var("X[1]")->GuessVarNo, FindVariable("Y[1]"));
  EXPECT_EQ(Var("X[2]")->GuessVarNo, FindVariable("Y[2]"));
  EXPECT_EQ(Var("X[2]")->Guess, 5);
  EXPECT_EQ(Var("X[3]")->GuessVarNo, 0);
  EXPECT_EQ(model.ErrCol, -1);
}

// Places follow the order of the clicks, not of the rows: B is clicked first and gets 1, A gets 2.
// Switching B off blanks its cell, but the place is remembered, so the next click gives 1 again. A
// mark that is still off when OK runs loses its number and becomes 0.
TEST_F(VarInfoModelTest, KeyClickedTwiceKeepsItsPlaceAndOkDropsSwitchedOffMarks) {
  Open({"A = 1", "B = 2"});
  const Integer a = Row("A"), b = Row("B");
  model.ToggleKey(b);
  model.ToggleKey(a);
  EXPECT_EQ(Var("B")->Extras().KeyVarNo, 1);
  EXPECT_EQ(Var("A")->Extras().KeyVarNo, 2);
  model.ToggleKey(b);
  EXPECT_EQ(model.Cell(b, vcKey).Text, " ");
  model.ToggleKey(b);
  EXPECT_EQ(Var("B")->Extras().KeyVarNo, 1) << "the old place comes back";
  model.ToggleKey(a);
  ASSERT_TRUE(model.OK(false));
  EXPECT_EQ(Var("A")->Extras().KeyVarNo, 0);
}

// Cancel puts each record back as the dialog found it: the extras a variable
// had, and none where it had none, whatever the edits wrote meanwhile.
TEST_F(VarInfoModelTest, CancelPutsBackEachVariablesOwnExtras) {
  // Check is used instead of Open because B's extras must be in place before the model records
  // what Cancel has to restore.
  Check({"A = 1", "B = 2"});
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  CurrentBlock = MainBlock;
  Var("B")->SetExtra(&VariableExtrasRec::Show, 2);
  Var("B")->SetExtra(&VariableExtrasRec::Uncertainty, 0.5L);
  // A starts without extras and the highlight edit creates them, so Cancel has to remove the whole
  // record and not just reset one field.
  ASSERT_EQ(Var("A")->ExtrasIfAny(), nullptr);
  model.Open();
  model.SetHilite(Row("A"), 3);
  model.SetHilite(Row("B"), 3);
  model.ToggleKey(Row("B"));
  ASSERT_NE(Var("A")->ExtrasIfAny(), nullptr);
  ASSERT_EQ(Var("B")->Extras().Show, 3);
  ASSERT_GT(Var("B")->Extras().KeyVarNo, 0);
  model.Cancel();
  EXPECT_EQ(Var("A")->ExtrasIfAny(), nullptr);
  EXPECT_EQ(Var("B")->Extras().Show, 2);
  EXPECT_EQ(Var("B")->Extras().KeyVarNo, 0);
  // No edit touched Uncertainty, so this shows that restoring B keeps the fields beside the edited
  // ones.
  EXPECT_EQ(Var("B")->Extras().Uncertainty, 0.5L);
}

TEST_F(VarInfoModelTest, RenameReplacesWholeWordsOutsideCommentsAndConvert) {
  // The third equation is padded on purpose: (2+2+2+2+2+2) and CONVERT(T, T) are both 13
  // characters long, so the statements keep their positions when the editor's text is replaced
  // below. T_1, XT and T2a contain a T but are other names and must survive.
  Open({"T = 2", "T_1 = T + 1 {T here}", "XT = T*(2+2+2+2+2+2)", "T2a = T^2 \"T\""});
  // The rename works on the editor's text; a CONVERT call added after the
  // compile keeps its unit names.
  editor.SetText("T = 2\rT_1 = T + 1 {T here}\rXT = T*CONVERT(T, T)\rT2a = T^2 \"T\"");
  // The rename asks for confirmation, so a yes has to be waiting before OK runs.
  ui.answers = {mrYes};
  const Integer t = Row("T");
  model.SetEditText(t, vcName, "T2");
  ASSERT_TRUE(model.OK(false));
  ASSERT_FALSE(ui.texts.empty());
  EXPECT_EQ(ui.texts[0], "Change every occurrence of variable T to T2?");
  EXPECT_EQ(editor.Text(),
            "T2 = 2\rT_1 = T2 + 1 {T here}\rXT = T2*CONVERT(T, T)\rT2a = T2^2 \"T\"");
  EXPECT_GT(FindVariable("T2"), 0);
  EXPECT_EQ(FindVariable("T"), 0);
  EXPECT_TRUE(model.RenameDone);
}

TEST_F(VarInfoModelTest, ArrayRenameRenamesEveryElementAndEveryBracketedUse) {
  Open({"X[1] = 1", "X[2] = X[1] + 1", "Z = X[2]"});
  model.ShowArrayElmts = false;
  model.SetSize();
  ui.answers = {mrYes};
  // Typing Y[] in the collapsed row changes the base name and leaves the indexes alone, so X[2]
  // becomes Y[2] on both sides of the equations.
  model.SetEditText(Row("X[1]"), vcName, "Y[]");
  ASSERT_TRUE(model.OK(false));
  ASSERT_FALSE(ui.texts.empty());
  EXPECT_EQ(ui.texts[0], "Change every occurrence of array X[] to Y[]?");
  EXPECT_EQ(editor.Text(), "Y[1] = 1\rY[2] = Y[1] + 1\rZ = Y[2]\r");
  EXPECT_GT(FindVariable("Y[1]"), 0);
  EXPECT_GT(FindVariable("Y[2]"), 0);
  EXPECT_EQ(FindVariable("X[2]"), 0);
}

TEST_F(VarInfoModelTest, RefusedOkChangesNeitherTextNorRecords) {
  struct Case {
    std::string second;
    Integer message;
  };
  // B is an existing variable and A2 is claimed by the other rename, which both give 473; 9Q
  // starts with a digit and gives 472.
  for (const Case& c : {Case{"B", 473}, Case{"9Q", 472}, Case{"A2", 473}}) {
    SCOPED_TRACE(c.second);
    Open({"A = 1", "B = A", "C = B"});
    const std::string before = editor.Text();
    ui.texts.clear();
    // The reply is yes, so a refusal cannot come from the user's answer.
    ui.answer = mrYes;
    // The first rename is fine; the second one is refused. A2 is taken by
    // the first rename of the same pass.
    model.SetEditText(Row("A"), vcName, "A2");
    model.SetEditText(Row("C"), vcName, c.second);
    EXPECT_FALSE(model.OK(false));
    EXPECT_EQ(ErrorNo, c.message);
    EXPECT_EQ(editor.Text(), before) << "nothing is renamed before every name is checked";
    EXPECT_GT(FindVariable("A"), 0);
    // Cancel drops the two name edits that the refused OK left pending, before the next case
    // compiles again.
    model.Cancel();
    EXPECT_EQ(Var("A")->Name.str(), "A");
    EXPECT_EQ(Var("C")->Name.str(), "C");
  }
}

TEST_F(VarInfoModelTest, RenameSearchFollowsTheShiftedBlockEnd) {
  // The block ends at offset 20 of the original text; a longer name moves
  // its last use past that offset.
  std::string text = "T=1\rY=T+T+T+T+T+T+T\rT=9";
  // Eight uses are found: one in the first line and seven in the second. The last stands at offset
  // 18, but the seven replacements before it add 3 characters each and move it to 39, so the end
  // of the search has to grow with the text.
  const Integer count = RenameInText(text, 0, 19, "T", "TEMP", true, {});
  EXPECT_EQ(count, 8);
  EXPECT_EQ(text, "TEMP=1\rY=TEMP+TEMP+TEMP+TEMP+TEMP+TEMP+TEMP\rT=9");
  // A shorter name does not reach into the next block.
  std::string shorter = "LONGNAME=1\rLONGNAME=2";
  // The first replacement removes 7 characters, which moves the second LONGNAME from offset 11 to
  // 4. An end left at 9 would then take it in; shifted along, the end is at 2.
  RenameInText(shorter, 0, 9, "LONGNAME", "L", true, {});
  EXPECT_EQ(shorter, "L=1\rLONGNAME=2");
}

// A name starts with a letter; underscores, digits and a backslash may follow. An index must be
// numeric, closed, and the last thing in the name.
TEST_F(VarInfoModelTest, LegalNames) {
  for (const char* good : {"T", "t_in", "X[1]", "X[1,2]", "A\\b"}) EXPECT_TRUE(IsLegalVariableName(good)) << good;
  for (const char* bad : {"", "9A", "_A", "A+B", "X[a]", "X[1]b", "A{", "A\"", "X[1"})
    EXPECT_FALSE(IsLegalVariableName(bad)) << bad;
}

TEST_F(VarInfoModelTest, MacroLinesForChangedAttributesOnly) {
  Open({"X = 1", "Y = 2", "T = 3"});
  // These values go straight into the records after Open, so the macro lines cover differences in
  // the records and not just edits made in cells.
  Var("X")->Guess = 5;
  Var("X")->DisplayF = DecForm{1, 2};
  Var("Y")->SetExtra(&VariableExtrasRec::Show, 2);  // Show only: no line
  model.SetEditText(Row("T"), vcUnits, "K");
  ASSERT_TRUE(model.OK(false));
  ASSERT_EQ(macro.size(), 2u);
  // T comes before X although the equations name X first. The guess 5 is written as 5.00 because
  // X's own format, two decimals, is applied to it.
  EXPECT_EQ(macro[0], "VARINFO  T   UNITS='K'");
  EXPECT_EQ(macro[1], "VARINFO  X   GUESS=5.00 DISPLAY=F2");
  macro.clear();
  MacroRecording = false;
  ASSERT_TRUE(model.OK(false));
  EXPECT_TRUE(macro.empty());
}

TEST_F(VarInfoModelTest, CollapsedArrayFormatGoesToEveryElementAndCancelRestores) {
  Open({"X[1] = 1", "X[2] = 2", "X[3] = 3"});
  model.ShowArrayElmts = false;
  model.SetSize();
  const Integer x = Row("X[1]");
  // Choice 2 of the style list is stored as 1 in DecForm, with the digits as its second member.
  model.SetStyle(x, 2);
  model.SetDigits(x, 5);
  model.SetEditText(x, vcUnits, "m");
  ASSERT_TRUE(model.OK(false));
  EXPECT_EQ(Var("X[3]")->DisplayF, (DecForm{1, 5}));
  EXPECT_EQ(Var("X[3]")->Units.str(), "m");

  TVarInfoModel second;
  second.Open();
  // The new model lists the elements one by one, so X[2] has a row of its own. Its edit reaches
  // the record before any OK, which gives Cancel something to undo.
  second.SetEditText(second.FindRow("X[2]"), vcLower, "7");
  EXPECT_EQ(Var("X[2]")->Lower, 7);
  second.Cancel();
  EXPECT_EQ(Var("X[2]")->Lower, DefaultLowerBound);
}

TEST_F(VarInfoModelTest, FillCopiesNumberAndLinkToTheDraggedRowsOnly) {
  Open({"A = 1", "B = 2", "C = 3", "D = 4", "E = 5", "F = 6", "G = 7"});
  const Integer a = Row("A");
  model.SetEditText(a, vcLower, "G");
  // Rows a to a+5 are A to F with both ends included, so G, the target of the link, is left alone.
  model.Fill(vcLower, a, a + 5);
  for (const char* n : {"B", "C", "D", "E", "F"}) EXPECT_EQ(Var(n)->LowerVarNo, FindVariable("G")) << n;
  EXPECT_EQ(Var("G")->LowerVarNo, 0);
}

// Prints the shown entry into a job on a recording target; the first line of
// the listing is returned in heading.
RecordingPrintTarget PrintShown(const TVarInfoModel& model, Integer& heading) {
  RecordingPrintTarget target;
  // The global print target points to a local object, so it is reset before the function returns.
  SetPrintTarget(&target);
  EXPECT_TRUE(BeginPrintJob("m.zov", 1));
  // Worked out once the job has begun and before the rows are printed, because printing moves
  // CurrentLine on.
  heading = (CurrentLine + 1) * PrintLineHeight;
  model.PrintRows();
  EndPrintJob();
  SetPrintTarget(nullptr);
  return target;
}

// What stands at column x (device pixels) of line y, and in which font.
const RecordingPrintTarget::Text* At(const RecordingPrintTarget& target, Integer x, Integer y) {
  // The result points into target.texts and holds only as long as target does. nullptr means that
  // no text starts at exactly this point.
  for (const auto& t : target.texts)
    if (t.X == x && t.Y == y) return &t;
  return nullptr;
}

TEST_F(VarInfoModelTest, PrintedRowsStandInTheirColumns) {
  Open({"T_in = 300", "X = 2*T_in + Y", "Y^2 = T_in"});
  Var("X")->Guess = 2.5;
  Var("X")->DisplayF = DecForm{1, 2};
  Var("X")->Lower = -10;
  model.SetEditText(Row("T_in"), vcUnits, "kelvin");
  model.SetEditText(Row("Y"), vcGuess, "T_in");
  model.SetEditText(Row("X"), vcComment, "the sum");
  ASSERT_EQ(model.ErrCol, -1);

  Integer y = 0;
  const RecordingPrintTarget target = PrintShown(model, y);
  const Integer cw = PrintCharWidth, x0 = PrintLeftMargin;
  // Name column: at least 9 characters plus 3; units column: "kelvin" plus 3.
  const Integer x1 = x0 + 12 * cw, xu = x1 + 45 * cw, xc = xu + 9 * cw;
  // Guess, Lower and Upper take 15 characters each, which puts the units 45 characters after the
  // guess.
  const std::vector<std::pair<Integer, std::string>> headings = {
      {x0, "Variable"}, {x1, "Guess"}, {x1 + 15 * cw, "Lower"}, {x1 + 30 * cw, "Upper"}, {xu, "Units"}, {xc, "Comment"}};
  for (const auto& [x, text] : headings) {
    const auto* t = At(target, x, y);
    ASSERT_TRUE(t) << text;
    EXPECT_EQ(t->S, text);
  }
  ASSERT_EQ(target.lines.size(), 1u);
  EXPECT_EQ(target.lines[0].Y0, y + PrintLineHeight - 1);
  EXPECT_EQ(target.lines[0].X0, x0);
  EXPECT_EQ(target.lines[0].X1, PageWidth - PrintRightMargin);

  // Rows in the dialog's order: T_in, X, Y.
  const Integer lh = PrintLineHeight;
  struct Expected { Integer line, x; std::string text; bool italic; };
  // Lines count from the heading, so 1 is the first row. X's guess follows its two-decimal format
  // while its bound is printed with an exponent, and Y's linked guess shows the name T_in.
  const std::vector<Expected> cells = {
      {1, x0, "T_in", false}, {1, x1, "300", false}, {1, x1 + 15 * cw, "-infinity", true},
      {1, xu, "kelvin", false},
      {2, x0, "X", false}, {2, x1, "2.50", false}, {2, x1 + 15 * cw, "-1.0000E+01", false},
      {2, x1 + 30 * cw, "infinity", false}, {2, xc, "the sum", false},
      {3, x0, "Y", false}, {3, x1, "T_in", false}};
  for (const Expected& e : cells) {
    const auto* t = At(target, e.x, y + e.line * lh);
    ASSERT_TRUE(t) << e.text;
    EXPECT_EQ(t->S, e.text);
    EXPECT_EQ(t->Font.Italic, e.italic) << e.text;
  }
  EXPECT_EQ(target.LineText(0, y + 4 * lh), "") << "nothing after the last row";
}

TEST_F(VarInfoModelTest, PrintedSubprogramHasNoCommentColumn) {
  Open({"SUBPROGRAM root(c : x)", "  x^2 = c", "END", "CALL root(4 : z)"});
  Integer sub = -1;
  // An entry may have no block, hence the null test before the comparison with MainBlock.
  for (std::size_t k = 0; k < model.Entries.size(); ++k)
    if (model.Entries[k].Block && model.Entries[k].Block != MainBlock) sub = static_cast<Integer>(k);
  ASSERT_GE(sub, 0);
  model.SelectEntry(sub);
  Integer y = 0;
  const RecordingPrintTarget target = PrintShown(model, y);
  // LineText joins the texts of a line without gaps, so a Comment heading would show up at the
  // end.
  EXPECT_EQ(target.LineText(0, y), "VariableGuessLowerUpperUnits");
  const auto* first = At(target, PrintLeftMargin, y + PrintLineHeight);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->S, "c");
}

}  // namespace
