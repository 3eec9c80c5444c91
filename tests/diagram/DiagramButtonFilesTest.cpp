// The files and names behind the diagram's buttons on a compiled model: the
// inputs file of the save and load buttons, the macro link's arguments and
// the object name of the button dialogs.
#include <gtest/gtest.h>

#include "core/ErrorState.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramButtons.h"
#include "diagram/DiagramInputsFile.h"
#include "diagram/records/DiagramItems.h"
#include "documents/ModelDocument.h"
#include "platform/FileNames.h"
#include "tests/frontend/CompileDriverFixture.h"
#include "tests/support/TempFolder.h"

namespace {

// The tests change process-wide state: the diagram lists, the document name, the current folder
// and the list separator. SetUp notes the name and the folder, and TearDown puts them back so that
// later tests do not depend on the order of running.
class DiagramButtonFilesTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    heldDocument = DocumentFileName;
    heldFolder = GetCurrentFolder();
    DiagramLists.Clear();
  }
  // Runs after a failed ASSERT too, so the globals are restored in that case as well. The base
  // class is torn down last, mirroring SetUp, where it comes first.
  void TearDown() override {
    DiagramLists.Clear();
    DocumentFileName = heldDocument;
    SetCurrentFolder(heldFolder);
    ListSeparator = ',';
    ClearErrorState();
    ModelFixture::TearDown();
  }
  TmyRadioGroup& AddGroup(Integer checked) {
    auto g = std::make_unique<TmyRadioGroup>();
    g->Items = {"one", "two"};
    g->ItemIndex = checked;
    // The list owns the record through a unique_ptr, so the returned reference stays valid when
    // more groups are added, as the save and load test does.
    DiagramLists.RadioGroupList.push_back(std::move(g));
    return *DiagramLists.RadioGroupList.back();
  }
  TmyCheckBox& AddBox(Boolean checked) {
    auto b = std::make_unique<TmyCheckBox>();
    b->Checked = checked;
    DiagramLists.CheckButtonList.push_back(std::move(b));
    return *DiagramLists.CheckButtonList.back();
  }
  std::string heldDocument, heldFolder;
  TempFolder temp;
};

TEST_F(DiagramButtonFilesTest, InputsFileSortsVariablesAfterTheUpperCasedDocumentThenControls) {
  // The names come in mixed case and out of order, so both the upper-casing and the sorting show
  // in the lines below.
  Check({"zeta = 2", "Alpha = 1", "S$ = 'abc'", "b = zeta + Alpha"});
  Var("zeta")->Guess = 2;
  AddGroup(1);
  AddBox(false);
  DocumentFileName = temp.Path("Work/pump.zov");
  const std::vector<std::string> lines = DiagramInputsFileLines(DiagramLists);
  // One document line, four variables, one radio group and one check box make seven.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "//" + AsciiUpperText(DocumentFileName));
  EXPECT_TRUE(lines[1].starts_with("ALPHA\t")) << lines[1];
  EXPECT_TRUE(lines[2].starts_with("B\t")) << lines[2];
  EXPECT_TRUE(lines[3].starts_with("S$\t'abc'\t")) << lines[3];
  EXPECT_TRUE(lines[4].starts_with("ZETA\t")) << lines[4];
  EXPECT_EQ(lines[5], "//RG1=1");
  EXPECT_EQ(lines[6], "//CB1=0");
  EXPECT_EQ(ProposedInputsFileName(DocumentFileName), temp.Path("Work/pump.VAR"));

  // Without a document name the heading line is left out altogether, so the first variable moves
  // up to the front.
  DocumentFileName.clear();
  EXPECT_TRUE(DiagramInputsFileLines(DiagramLists).front().starts_with("ALPHA\t"));
}

TEST_F(DiagramButtonFilesTest, SavedInputsComeBackAfterChangesAndTwoGroupsTakeOnlyTheFirstLine) {
  Check({"x = 3", "S$ = 'a b'", "y = x + 1"});
  TmyRadioGroup& group = AddGroup(1);
  TmyCheckBox& box = AddBox(true);
  Var("x")->Guess = 7.25;
  DocumentFileName = temp.Path("pump.zov");
  const std::string file = temp.Path("pump.VAR");
  ASSERT_TRUE(SaveDiagramInputs(file, DiagramLists));
  const std::string bytes = ReadFileText(file);
  // The pattern starts with a line break, which ties the control lines to CRLF endings and to
  // their place behind the variables.
  EXPECT_NE(bytes.find("\r\n//RG1=1\r\n//CB1=1\r\n"), std::string::npos) << bytes;

  Var("x")->Guess = 1;
  // A string variable holds a pool number in Value, not the characters, so the test interns the
  // new text here and looks the number up again after loading.
  Var("S$")->Value = InternString("changed");
  group.ItemIndex = 0;
  box.Checked = false;
  // This group is added after saving, so the file has a single group line. That line goes to the
  // first group and this one keeps its 0.
  TmyRadioGroup& second = AddGroup(0);
  ASSERT_TRUE(LoadDiagramInputs(file, DiagramLists));
  EXPECT_EQ(Var("x")->Guess, 7.25);
  EXPECT_EQ(PooledString(static_cast<Integer>(Var("S$")->Value)), "a b");
  EXPECT_EQ(group.ItemIndex, 1);
  EXPECT_EQ(second.ItemIndex, 0);
  EXPECT_TRUE(box.Checked);
}

TEST_F(DiagramButtonFilesTest, AMissingOrDamagedInputsFileChangesNothing) {
  Check({"x = 3"});
  TmyCheckBox& box = AddBox(false);
  Var("x")->Guess = 5;
  EXPECT_FALSE(LoadDiagramInputs(temp.Path("none.VAR"), DiagramLists));
  EXPECT_NE(ui.texts.back().find("none.VAR"), std::string::npos);
  const std::string damaged = temp.Path("bad.VAR");
  // The unreadable variable line comes before a valid check box line. The box must stay unchecked,
  // which shows that a failed load does not apply the control lines either.
  WriteFileText(damaged, "X\tnot a number\t1\t2\tA3\t1\t\r\n//CB1=1\r\n");
  EXPECT_FALSE(LoadDiagramInputs(damaged, DiagramLists));
  EXPECT_EQ(Var("x")->Guess, 5);
  EXPECT_FALSE(box.Checked);
}

TEST_F(DiagramButtonFilesTest, MacroLinksSplitArgumentsAndPassVariablesAsValues) {
  Check({"X = 3.5", "Y = 2"});
  MacroLinkCall call = ParseMacroLink("test.zmf 12, X[1,2];Y");
  EXPECT_EQ(call.Error, 0);
  EXPECT_EQ(call.FileName, "TEST.ZMF");
  // The comma inside the brackets does not split, and the semicolon is ordinary text while the
  // list separator is a comma, so "X[1,2];Y" stays one argument.
  EXPECT_EQ(call.Arguments, (std::vector<std::string>{"12", "X[1,2];Y"}));
  // An argument that is exactly a variable's name is replaced by the variable's value, written as
  // text.
  EXPECT_EQ(ParseMacroLink("TEST.ZMF X").Arguments, (std::vector<std::string>{"3.5"}));
  // Runs of blanks and separators count as one break and never yield empty arguments.
  EXPECT_EQ(ParseMacroLink("TEST.ZMF  ,, 1  2").Arguments, (std::vector<std::string>{"1", "2"}));
  // Now the comma is ordinary text and the semicolon splits, so "a,b;c" gives two arguments, both
  // upper-cased.
  ListSeparator = ';';
  EXPECT_EQ(ParseMacroLink("TEST.ZMF a,b;c").Arguments, (std::vector<std::string>{"A,B", "C"}));
  EXPECT_EQ(ParseMacroLink("TEST.TXT 1").Error, 625);
  call = ParseMacroLink("TEST.ZMF 1 (2)");
  EXPECT_EQ(call.Error, 16);
  EXPECT_EQ(call.BadChar, "(");
}

TEST_F(DiagramButtonFilesTest, AMacroLinkStartsOnlyWhenItsFileAndArgumentsAreSound) {
  const std::string macro = temp.Path("TEST.ZMF");
  WriteFileText(macro, "Solve\r\n");
  std::vector<std::string> started;
  Boolean startSeen = false;
  auto run = [&](const std::string& file, const std::vector<std::string>& args) {
    // MacroStart is copied during the call because PlayMacroLink lowers it again before returning;
    // checking afterwards could not show that it was ever raised.
    startSeen = MacroStart;
    started.push_back(file + (args.empty() ? "" : " " + args.front()));
  };
  const std::string folder = ExtractFilePath(macro);
  PlayMacroLink(folder + "test.zmf (", run);
  EXPECT_EQ(ErrorNo, 16);
  EXPECT_TRUE(started.empty());
  EXPECT_NE(ui.texts.back().find("The illegal character is ("), std::string::npos) << ui.texts.back();
  // Counting the messages shows that a wrong extension is reported exactly once.
  const std::size_t alerts = ui.texts.size();
  PlayMacroLink("test.txt", run);
  EXPECT_EQ(ErrorNo, 625);
  EXPECT_EQ(ui.texts.size(), alerts + 1);
  PlayMacroLink(temp.Path("none.zmf"), run);
  EXPECT_EQ(ErrorNo, 374);
  EXPECT_TRUE(started.empty());
  // ErrorNo is not reset by the test after the missing file, so this start also shows that an
  // earlier failure does not block the next link.
  PlayMacroLink(folder + "test.zmf 12", run);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], AsciiUpperText(folder) + "TEST.ZMF 12");
  EXPECT_TRUE(startSeen);
  EXPECT_FALSE(MacroStart);
}

TEST_F(DiagramButtonFilesTest, ObjectNamesMakePropertyVariablesAndEmptyNamesClearThem) {
  Check({"x = 1"});
  // The last two entries begin at 9 so that clearing them is visible: naming an object fills
  // entries 0 and 1 with its left and top variables and sets the others to 0.
  Integer varNo[4] = {0, 0, 9, 9};
  Integer hide = 0;
  ASSERT_TRUE(TakeObjectName("  PUMP[3] ", varNo, hide));
  // The blanks are trimmed and the property name goes between the base and the index: PUMP[3]
  // becomes PUMP.left[3].
  ASSERT_NE(Var("PUMP.left[3]"), nullptr);
  EXPECT_EQ(varNo[0], FindVariable("PUMP.left[3]"));
  EXPECT_EQ(varNo[1], FindVariable("PUMP.top[3]"));
  EXPECT_EQ(hide, FindVariable("PUMP.hide[3]"));
  EXPECT_EQ(Var("PUMP.hide[3]")->Guess, 0);
  EXPECT_EQ(varNo[2], 0);
  EXPECT_EQ(varNo[3], 0);
  EXPECT_EQ(ObjectNameOf(varNo[0]), "PUMP[3]");
  ASSERT_TRUE(TakeObjectName("Pump", varNo, hide));
  EXPECT_EQ(ObjectNameOf(varNo[0]), "PUMP");
  // A refused name must leave the existing links as they were and must not leave an error number
  // behind.
  for (const char* bad : {"PUMP]", "A.B", "1X", "A(B"}) {
    Integer before[4] = {varNo[0], varNo[1], varNo[2], varNo[3]};
    EXPECT_FALSE(TakeObjectName(bad, varNo, hide)) << bad;
    EXPECT_EQ(varNo[0], before[0]) << bad;
    EXPECT_EQ(ErrorNo, 0) << bad;
  }
  // A name of blanks alone counts as empty. It is accepted and unlinks the object, since 0 means
  // no variable.
  ASSERT_TRUE(TakeObjectName("  ", varNo, hide));
  EXPECT_EQ(varNo[0] + varNo[1] + hide, 0);
}

}  // namespace
