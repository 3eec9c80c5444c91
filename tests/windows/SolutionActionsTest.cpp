/*
 * Exercises what the Solution window does with a calculated model: the text copied or saved,
 * selection by mouse press, the order of key variables, unit marks, and the format dialog's apply
 * step with its undo. The fixture builds a main block by hand, and a test then adds records, picks
 * a tab in the window state s, calls one action and compares text, flags or the error number. That
 * s lives through a whole test, so the tabs, last selection and backup list left by one call are
 * input to the next. Model, settings and error state are globals, which is why SetUp and TearDown
 * reset them around every test.
 */
#include "windows/SolutionActions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "analysis/AnalysisResults.h"
#include "compiler/CompilerState.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/VariableLookup.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "support/RecordingUi.h"
#include "support/ReplacingWriteFault.h"
#include "tests/support/WrittenTexts.h"
#include "windows/DisplayCode.h"
#include "windows/SolutionState.h"

namespace fs = std::filesystem;

namespace {

// Gives two decimals, so 1 reads 1.00 in the expected texts whatever the automatic number format
// is.
const DecForm Fixed2{1, 2};

class SolutionActionsTest : public ::testing::Test {
 protected:
  // The settings are copied before anything changes them, and TearDown puts that copy back, so a
  // test may alter ActiveFormatInfo freely.
  void SetUp() override {
    holdFormat_ = ActiveFormatInfo;
    CreateMainBlock();
    // Must follow CreateMainBlock: it copies the pointer which that call sets.
    CurrentBlock = MainBlock;
    ClearErrorState();
    DoingUncertainty = false;
    MacroStart = MacroRunning = false;
    KeyVariableList = {};
    KeyVariableCounter = 0;
    VariableComments.clear();
    ActiveFormatInfo.ShowLocal = true;
    // The expected saves rest on this: while the Arrays table is on, X[1] is left out of a saved
    // solution, and a test that wants it there switches the setting off.
    ActiveFormatInfo.UseArrayWindow = true;
    ActiveFormatInfo.AutoCheckUnits = true;
  }
  void TearDown() override {
    DisposeAllModelRecords();
    ActiveFormatInfo = holdFormat_;
    KeyVariableList = {};
    KeyVariableCounter = 0;
    VariableComments.clear();
    MacroStart = MacroRunning = false;
    ClearErrorState();
    // dir_ stays empty unless the test called TempDir, and then there is nothing to remove.
    if (!dir_.empty()) {
      std::error_code ec;
      // One test takes the write permission from the folder. Without giving it back first, the
      // entries inside could not be removed. The error_code overloads keep a failed cleanup from
      // throwing.
      fs::permissions(dir_, fs::perms::owner_all, ec);
      fs::remove_all(dir_, ec);
    }
  }

  // A variable of the block, listed last in its alphabetical list.
  Integer Add(BlockRec& b, const std::string& name, Extended value, const std::string& units = "",
              SmallInt show = 1) {
    auto* v = new VariableRec;
    v->Name = name;
    v->SetKey(UpperCaseName(name));
    v->Value = value;
    v->Units = units;
    v->SetExtra(&VariableExtrasRec::Show, show);
    v->DisplayF = Fixed2;
    // The tables count from 1: the number is raised before the store, so the first variable lands
    // in Variable[1] and the returned number is its index.
    ++b.NVars;
    b.Variable[b.NVars] = v;
    InsertVariableName(b, b.NVars);
    // Nothing is sorted here, so a test must add its names in alphabetical order to get a listing
    // in that order.
    b.AlphaVar[++b.NAlphaVar] = b.NVars;
    return b.NVars;
  }
  VariableRec& V(Integer no, BlockRec* b = nullptr) { return *(b ? b : MainBlock)->Variable[no]; }
  // The sign of Show carries the selection and its size the format. Going through the absolute
  // value makes a second Select harmless: 1 becomes -1, and -1 stays -1. A Show of 0 has no sign
  // to change and cannot be selected this way.
  void Select(Integer no, BlockRec* b = nullptr) { V(no, b).SetExtra(&VariableExtrasRec::Show, SmallInt(-std::abs(V(no, b).Extras().Show))); }
  // Replaces the tabs outright. The object number says what a tab lists: 0 for the main block, a
  // block's Tag for that block, -1 for the function in slot 1, and named constants for the special
  // tabs.
  void ShowTabs(std::initializer_list<std::pair<const char*, Integer>> tabs, Integer index) {
    s.Tabs.clear();
    for (auto& [text, obj] : tabs) s.Tabs.push_back({text, obj});
    s.TabsVisible = true;
    s.TabIndex = index;
  }
  FunctionRec& AddFunction(const std::string& name, std::initializer_list<std::pair<const char*, Extended>> locals) {
    auto* f = new FunctionRec;
    f->Name = name;
    f->Called = true;
    // tail points at the link to be filled next, first FirstParHndl and then the next field of the
    // latest record. So the locals keep the order given, the first needs no special case, and an
    // empty list leaves the function without any.
    ParRecHndl* tail = &f->FirstParHndl;
    for (auto& [n, value] : locals) {
      auto* p = new ParRec;
      p->Name = n;
      p->Value = value;
      p->DisplayF = Fixed2;
      *tail = p;
      tail = &p->next;
    }
    // The first function takes slot 1, which the tests name as FuncNo 1 and as tab object -1. That
    // holds as long as NFunctions is 0 when a test begins.
    FunctionTable[++NFunctions] = f;
    return *f;
  }
  // The process id in the name keeps two runs at the same time out of each other's folder. Setting
  // dir_ is also what makes TearDown remove it.
  std::string TempDir() {
    dir_ = fs::temp_directory_path() / ("zov_solact_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    return dir_.string();
  }
  // Binary mode leaves the \r\n line ends as they stand in the file. A file that cannot be opened
  // reads as empty text, so a missing file fails a comparison with real content.
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // GoogleTest builds a new fixture for each test, so this starts in its default state, without
  // tabs.
  TSolutionState s;
  FormatInfoRec holdFormat_;
  fs::path dir_;
};

// ---- copy -----------------------------------------------------------------------------------------

TEST_F(SolutionActionsTest, CopyWithoutSelectionHasHeaderAndEveryVariable) {
  Add(*MainBlock, "A", 1, "m");
  Add(*MainBlock, "B", 2, "", 0);  // hidden
  // A string variable keeps its text in the string pool. Value holds what InternString returned,
  // and isStringVar makes it read as text.
  Integer c = Add(*MainBlock, "C$", InternString("hi"));
  V(c).isStringVar = true;
  // With nothing selected the hidden B is copied too. The blank after a value stays when there are
  // no units, and a string stands in single quotes.
  EXPECT_EQ(SolutionCopyText(s), "Variables in Main\r\nA=1.00 [m]\r\nB=2.00 \r\nC$='hi' \r\n");
}

// Once an entry is selected, the copy drops the header and the unselected B. D is selected as well
// but hidden by its hilite of 0, so it stays out.
TEST_F(SolutionActionsTest, CopyOfSelectedEntriesOnlyWithoutHeader) {
  Integer a = Add(*MainBlock, "A", 1, "m");
  Add(*MainBlock, "B", 2);
  Integer c = Add(*MainBlock, "C", 3);
  Integer d = Add(*MainBlock, "D", 4, "", SmallInt(EncodeShowValue(2, 0, 0, 0)));  // hidden
  Select(a);
  Select(c);
  Select(d);
  BlockRec* other = FindOrAddBlock("Sub");
  EXPECT_EQ(SolutionCopyText(s), "A=1.00 [m]\r\nC=3.00 \r\n");
  // The block made current for the walk is given back.
  CurrentBlock = other;
  SolutionCopyText(s);
  EXPECT_EQ(CurrentBlock, other);
}

TEST_F(SolutionActionsTest, CopyOfModuleTabGroupsEachInstance) {
  BlockRec* pump = FindOrAddBlock("Pump");
  pump->AppendtoMain = true;
  pump->CallStatementList = {"CALL Pump(1:a)", "CALL Pump(2:b)"};
  // A module's locals live in the main block under names made of @, the module's tag, a backslash,
  // the instance number, a dot and the name. With a tag of 5, @5\1.W would be W of the first
  // instance, copied as Pump\1: W.
  const std::string tag = std::to_string(pump->Tag);
  Add(*MainBlock, "@" + tag + "\\1.W", 5);
  Add(*MainBlock, "@" + tag + "\\2.W", 6);
  Add(*MainBlock, "X", 7);
  ShowTabs({{"Main", 0}, {"Pump", pump->Tag}}, 1);
  // Instance 1 goes with the first call statement and instance 2 with the second. A blank line
  // parts the groups, but none follows the last.
  EXPECT_EQ(SolutionCopyText(s),
            "Local variables in Pump\\1  (CALL Pump(1:a))\r\nPump\\1: W=5.00 \r\n\r\n"
            "Local variables in Pump\\2  (CALL Pump(2:b))\r\nPump\\2: W=6.00 \r\n");
  // The Main tab leaves the module's locals out.
  s.TabIndex = 0;
  EXPECT_EQ(SolutionCopyText(s), "Variables in Main\r\nX=7.00 \r\n");
}

TEST_F(SolutionActionsTest, CopyOfKeyVariablesFollowsKeyOrderWithComments) {
  Integer a = Add(*MainBlock, "A", 1, "kg");
  Add(*MainBlock, "B", 2);
  Integer c = Add(*MainBlock, "C", 3);
  KeyVariableList.Count = 2;
  // The list and the records' KeyVarNo must say the same: position 1 holds C and C carries 1,
  // position 2 holds A and A carries 2.
  KeyVariableList.VarNo[1] = c;
  KeyVariableList.VarNo[2] = a;
  V(c).SetExtra(&VariableExtrasRec::KeyVarNo, 1);
  V(a).SetExtra(&VariableExtrasRec::KeyVarNo, 2);
  // Comments are indexed by variable number, so variables 1 to 3 need four entries, with entry 0
  // unused.
  VariableComments.assign(4, "");
  VariableComments[a] = "mass|of the car";
  ShowTabs({{"Main", 0}, {"Key Variables", KeyVariablesTabObject}}, 1);
  // C comes before A because the key numbers say so, against the alphabet, and B is no key
  // variable. A comment follows its entry after a tab, with the bar as stored.
  EXPECT_EQ(SolutionCopyText(s), "Key Variables\r\nC=3.00 \r\nA=1.00 [kg]\tmass|of the car\r\n");
}

TEST_F(SolutionActionsTest, CopyOfFunctionTabListsSetLocals) {
  Add(*MainBlock, "X", 1);
  // Two different marks for a value that was not set are tried, and a local with either is left
  // out, so just a and d are listed.
  FunctionRec& f = AddFunction("Fz", {{"a", 1.5}, {"b", NotSetValue}, {"c", ParNotSetValue}, {"d", 2}});
  ShowTabs({{"Main", 0}, {"Fz", -1}}, 1);
  EXPECT_EQ(SolutionCopyText(s), "Local variables in FUNCTION Fz\r\na=1.50\r\nd=2.00\r\n");
  f.FirstParHndl->next->Selected = true;  // b, not set, but selected
  // Selection goes before the test for a set value: b is copied although it has none, and the
  // header is gone as for selected variables.
  EXPECT_EQ(SolutionCopyText(s), "b=" + FormatNumber(Fixed2, NotSetValue) + "\r\n");
  f.FirstParHndl->next->Selected = false;
  f.NOuts = 1;
  // An output count above 0 turns the header from FUNCTION into PROCEDURE. rfind from position 0
  // compares the beginning of the text alone.
  EXPECT_EQ(SolutionCopyText(s).rfind("Local variables in PROCEDURE Fz\r\n", 0), 0u);
}

// ---- save -----------------------------------------------------------------------------------------

TEST_F(SolutionActionsTest, SaveReplacesOrAppendsWithAnEmptyLineAfterEachSave) {
  const std::string file = TempDir() + "/Out.txt";
  Add(*MainBlock, "A", 1, "m");
  Integer t = Add(*MainBlock, "T$", InternString("abc"), "");
  V(t).isStringVar = true;
  Add(*MainBlock, "X[1]", 3);
  Add(*MainBlock, "Z", 9, "", 0);
  // X[1] is missing because the Arrays table is on, and Z because its Show is 0. The empty line at
  // the end separates this save from one appended after it.
  const std::string once = "A=1.00 [m]\r\nT$='abc' \r\n\r\n";
  ASSERT_TRUE(SaveSolution(file, false));
  EXPECT_EQ(ReadAll(file), once);
  ASSERT_TRUE(SaveSolution(file, true));
  EXPECT_EQ(ReadAll(file), once + once);
  ASSERT_TRUE(SaveSolution(file, false));
  EXPECT_EQ(ReadAll(file), once);
  // A name spelled in other letter case is another file, appended to or not.
  ASSERT_TRUE(SaveSolution("'" + dir_.string() + "/OUT.TXT'", true));
  // The quotes around the name do not become part of it. Appending to a file that does not exist
  // creates it, so OUT.TXT holds a single save. This needs a file system that tells letter case
  // apart.
  EXPECT_EQ(ReadAll(file), once);
  EXPECT_EQ(ReadAll((dir_ / "OUT.TXT").string()), once);
  fs::remove(dir_ / "OUT.TXT");

  // Hidden variables while a macro runs; array elements when the Arrays table is off.
  MacroRunning = true;
  ActiveFormatInfo.UseArrayWindow = false;
  ASSERT_TRUE(SaveSolution(file, false));
  EXPECT_EQ(ReadAll(file), "A=1.00 [m]\r\nT$='abc' \r\nX[1]=3.00 \r\nZ=9.00 \r\n\r\n");
}

// A character the code page lacks is saved in UTF-8, code page 1252 text
// alone in code page 1252; an append keeps the file in one encoding.
TEST_F(SolutionActionsTest, SavedTextReadsBackAsWritten) {
  const std::string file = TempDir() + "/Out.txt";
  const Integer t = Add(*MainBlock, "T$", 0, "");
  V(t).isStringVar = true;
  for (const auto& c : WrittenTexts) {
    SCOPED_TRACE(c.Utf8);
    // The text goes from UTF-8 into the program's own form before it is interned, and Bytes is
    // then compared with the file byte for byte.
    V(t).Value = InternString(NameFromUtf8(c.Utf8));
    ASSERT_TRUE(SaveSolution(file, false));
    EXPECT_EQ(ReadAll(file), "T$='" + std::string(c.Bytes) + "' \r\n\r\n");
  }
  // Appended to the code page 1252 file, a character it lacks makes it UTF-8
  // throughout; code page 1252 text goes onto it in UTF-8 from then on.
  V(t).Value = InternString(NameFromUtf8("\xE4\xB8\xAD"));
  // The file still holds the loop's last save, so the final comparison relies on the last entry of
  // WrittenTexts being the letter E9. That one byte becomes C3 A9 when the append turns the file
  // into UTF-8.
  ASSERT_TRUE(SaveSolution(file, true));
  V(t).Value = InternString("\xE9");
  ASSERT_TRUE(SaveSolution(file, true));
  EXPECT_EQ(ReadAll(file), "T$='\xC3\xA9' \r\n\r\nT$='\xE4\xB8\xAD' \r\n\r\nT$='\xC3\xA9' \r\n\r\n");
}

TEST_F(SolutionActionsTest, AnAppendRefusesAnotherUsersLinkNamingTheFile) {
  Add(*MainBlock, "A", 1);
  const std::string dir = TempDir();
  const std::string victim = dir + "/victim.txt", link = dir + "/shared.txt";
  { std::ofstream(victim) << "secret\n"; }
  ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
  // Makes the program take its own user id to be one higher, so the link just created counts as
  // another user's without a second account.
  SetFileUserIdForTest(static_cast<std::int64_t>(::geteuid()) + 1);
  ClearErrorState();
  const Boolean saved = SaveSolution(link, true);
  // Put back before the checks, so nothing after this line runs under the pretended id. The result
  // of the save was kept in saved for that reason.
  SetFileUserIdForTest(-1);
  EXPECT_FALSE(saved);
  EXPECT_EQ(ErrorNo, NotSavedError);
  EXPECT_EQ(GetMessageText(ErrorNo), link + " was not saved: a symbolic link of another user stands there.");
  EXPECT_EQ(ReadAll(victim), "secret\n");
}

TEST_F(SolutionActionsTest, SaveFailuresSetTheErrorState) {
  Add(*MainBlock, "A", 1);
  const std::string dir = TempDir();
  // An error of 0 means that any error number will do. The same 0 makes the save an append, so the
  // folder is tried by appending and the other names by replacing.
  struct Case {
    std::string name;
    Integer error;
  };
  fs::create_directory(dir + "/folder");
  // In turn: a folder that does not exist, an opening quote without its closing one, an empty
  // name, and a name that belongs to a folder.
  for (const Case& c : {Case{dir + "/missing/out.txt", NotSavedError}, Case{"'" + dir + "/out.txt", 343},
                        Case{"", 374}, Case{dir + "/folder", 0}}) {
    ClearErrorState();
    EXPECT_FALSE(SaveSolution(c.name, c.error == 0)) << c.name;
    if (c.error > 0)
      EXPECT_EQ(ErrorNo, c.error) << c.name;
    else
      EXPECT_GT(ErrorNo, 0) << c.name;
  }
  // The name with the unclosed quote must not have been taken as out.txt after all.
  EXPECT_FALSE(fs::exists(dir + "/out.txt"));
  if (::geteuid() != 0) {  // permissions do not stop root
    // Reading and entering stay allowed but writing does not, so no new file can be created in the
    // folder.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    ClearErrorState();
    EXPECT_FALSE(SaveSolution(dir + "/ro.txt", false));
    EXPECT_GT(ErrorNo, 0);
  }
}

// A solution not saved says why, as SAVE says it: its folder, a permission,
// a full disk, or what the system says of any other failure.
TEST_F(SolutionActionsTest, AFailedSaveSaysWhyAsSaveSaysIt) {
  Add(*MainBlock, "A", 1);
  const std::string dir = TempDir();
  // The first case has the step None because its failure is real, a missing folder. The others
  // name a step of the replacing write and the system error it is to report.
  struct Case {
    std::string name;
    ReplacingWriteStep step;
    int error;
    const char* reason;
  } cases[] = {
      {dir + "/missing/out.txt", ReplacingWriteStep::None, 0, "its folder does not exist"},
      {dir + "/out.txt", ReplacingWriteStep::Sync, EIO, "input/output error"},
      {dir + "/out.txt", ReplacingWriteStep::Rename, EXDEV, "invalid cross-device link"},
      {dir + "/out.txt", ReplacingWriteStep::Write, ENOSPC, "the disk is full"},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    {
      // Lives for this inner block alone, so the fault is gone before the error state is examined.
      ScopedReplacingWriteFault fault(c.step, c.error);
      EXPECT_FALSE(SaveSolution(c.name, false)) << c.reason;
    }
    EXPECT_EQ(ErrorNo, NotSavedError) << c.reason;
    EXPECT_EQ(GetMessageText(ErrorNo), c.name + " was not saved: " + c.reason + ".");
  }
}

// A solution saved into a file of several names is written in place: a write
// that cannot end names the whole copy, and a close that fails once the bytes
// are whole saves it with a warning.
TEST_F(SolutionActionsTest, ASaveInPlaceNamesItsWholeCopyAndWarnsOfAFailedClose) {
  Add(*MainBlock, "A", 1);
  const std::string dir = TempDir();
  const std::string file = dir + "/sol.txt", other = dir + "/other.txt";
  { std::ofstream(file) << "old\n"; }
  // A second hard link gives the file two names. Replacing it by a rename would leave other.txt
  // with the old content, which is why such a file has to be written in place.
  ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
  RecordingUi ui;
  ScopedUiHost scoped(ui);
  const Boolean quiet = QuietMode;
  // The warning expected below is collected by the recording host, so the test runs with quiet
  // mode off and restores the earlier value afterwards.
  QuietMode = false;
  {
    ScopedReplacingWriteFault fault(ReplacingWriteStep::InPlaceWrite, EIO);
    EXPECT_FALSE(SaveSolution(file, false));
  }
  // The cut write leaves one copy beside the file, and the message has to name that copy by its
  // file name, without the folder.
  const std::vector<std::string> copies = CutWriteCopiesOf(file);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(ErrorNo, NotSavedError);
  EXPECT_NE(GetMessageText(ErrorNo).find(" was not saved: input/output error; it is left unfinished, its whole new "
                                         "version kept beside it as " +
                                         fs::path(copies[0]).filename().string() + "."),
            std::string::npos)
      << GetMessageText(ErrorNo);

  ClearErrorState();
  {
    ScopedReplacingWriteFault fault(ReplacingWriteStep::CloseInPlace, EIO);
    EXPECT_TRUE(SaveSolution(file, false));
  }
  QuietMode = quiet;
  // Read through the other name: the new text there shows that the shared file itself was written
  // and the link kept.
  EXPECT_EQ(ReadAll(other), "A=1.00 \r\n\r\n");
  EXPECT_EQ(ui.texts,
            std::vector<std::string>{file + " was saved, but closing it reported an error: input/output error."});
  // The copy holds what the file now holds: nothing more to say of it, and
  // only the person removes it.
  EXPECT_TRUE(fs::exists(copies[0]));
}

// ---- selection ---------------------------------------------------------------------------------------

TEST_F(SolutionActionsTest, HitTestFlipsSelectionAndKeepsBookkeeping) {
  Integer a = Add(*MainBlock, "A", 1);
  Integer b = Add(*MainBlock, "B", 2);
  Add(*MainBlock, "C", 3);  // empty rectangle: never hit
  // The rectangles are set by hand in place of a layout pass. A spans 0 to 50 and B 60 to 110 on
  // one line, so the press at (70, 5) falls on B.
  V(a).SetExtra(&VariableExtrasRec::SolnRect, TRect{0, 0, 50, 15});
  V(b).SetExtra(&VariableExtrasRec::SolnRect, TRect{60, 0, 110, 15});
  BlockRec* sub = FindOrAddBlock("Sub");
  Integer sx = Add(*sub, "S", 4);
  V(sx, sub).SetExtra(&VariableExtrasRec::SolnRect, TRect{0, 100, 50, 115});

  s.HitPt = {70, 5};
  EXPECT_TRUE(SolutionHitTest(s));
  EXPECT_LT(V(b).Extras().Show, 0);
  EXPECT_EQ(s.LastSelVarNo, b);
  EXPECT_EQ(s.LastHitVarNo, b);
  EXPECT_EQ(CurrentBlock, MainBlock);

  // The subprogram's entry counts on its own tab only.
  s.HitPt = {10, 105};
  EXPECT_FALSE(SolutionHitTest(s));
  // Two conditions make a hit: the point lies in the rectangle, and the entry belongs to the tab
  // shown. B keeps its rectangle from the Main tab and still must not answer here.
  ShowTabs({{"Main", 0}, {"Sub", sub->Tag}}, 1);
  s.HitPt = {70, 5};
  EXPECT_FALSE(SolutionHitTest(s)) << "B keeps its place from the Main tab";
  s.HitPt = {10, 105};
  EXPECT_TRUE(SolutionHitTest(s));
  EXPECT_LT(V(sx, sub).Extras().Show, 0);
  EXPECT_EQ(s.LastActiveBlockTag, sub->Tag);
  EXPECT_EQ(CurrentBlock, MainBlock);

  s.HitPt = {0, 200};
  EXPECT_FALSE(SolutionHitTest(s));
  EXPECT_EQ(s.LastHitVarNo, 0) << "a press beside every entry leaves nothing to drag";

  // A second click deselects; the last selection is forgotten with it.
  s.HitPt = {10, 105};
  SolutionHitTest(s);
  EXPECT_GT(V(sx, sub).Extras().Show, 0);
  EXPECT_EQ(s.LastSelVarNo, 0);
  EXPECT_EQ(s.LastActiveBlockTag, 0);

  // A module's tab lists the main block's locals of that module.
  BlockRec* pump = FindOrAddBlock("Pump");
  pump->AppendtoMain = true;
  Integer w = Add(*MainBlock, "@" + std::to_string(pump->Tag) + "\\1.W", 5);
  // Deliberately the same rectangle as B, so the tab alone decides which of the two a press at
  // (70, 5) takes.
  V(w).SetExtra(&VariableExtrasRec::SolnRect, TRect{60, 0, 110, 15});
  ShowTabs({{"Main", 0}, {"Sub", sub->Tag}, {"Pump", pump->Tag}}, 2);
  s.HitPt = {70, 5};
  EXPECT_TRUE(SolutionHitTest(s));
  EXPECT_LT(V(w).Extras().Show, 0);
  EXPECT_LT(V(b).Extras().Show, 0) << "B was not touched";
  // W is taken out of the selection again, which leaves B as the selected variable of the main
  // block for the next check.
  V(w).SetExtra(&VariableExtrasRec::Show, 1);

  CurrentBlock = MainBlock;
  EXPECT_EQ(SolutionEnterVariable(s), b);
  UnselectSolution(s);
  EXPECT_GT(V(b).Extras().Show, 0);
  EXPECT_EQ(SolutionEnterVariable(s), 0);
}

TEST_F(SolutionActionsTest, HitTestOnAFunctionTabFlipsLocals) {
  FunctionRec& f = AddFunction("Fz", {{"a", 1}, {"b", 2}});
  ParRecHndl b = f.FirstParHndl->next;
  b->SolnRect = {0, 20, 40, 35};
  Integer x = Add(*MainBlock, "X", 1);
  // X lies under the same point as b. On the function's tab the press has to reach the local and
  // leave X unselected.
  V(x).SetExtra(&VariableExtrasRec::SolnRect, TRect{0, 20, 40, 35});
  ShowTabs({{"Main", 0}, {"Fz", -1}}, 1);
  s.HitPt = {5, 25};
  EXPECT_TRUE(SolutionHitTest(s));
  EXPECT_TRUE(b->Selected);
  EXPECT_EQ(s.LastParHndl, b);
  EXPECT_GT(V(x).Extras().Show, 0);
  UnselectSolution(s);
  EXPECT_FALSE(b->Selected);
}

TEST_F(SolutionActionsTest, DoubleClickOnUncertaintyTabFindsTheFirstGroup) {
  Integer m = Add(*MainBlock, "M", 1);
  Add(*MainBlock, "Y", 2);
  UncertaintyResults = {};
  UncertaintyResults.NMeasured = 1;
  UncertaintyResults.MeasuredVarNos[1] = m;
  s.LineHeight = 15;
  V(m).SetExtra(&VariableExtrasRec::SolnRect, TRect{0, 30, 80, 45});
  ShowTabs({{"Uncertainty Results", UncertaintyTabObject}}, 0);
  // A group takes one line for the measured variable and two more, 3 * 15 = 45 pixels. The press
  // at 35 + 90 = 125 is in the third group, and 125 - 90 = 35 falls into M's rectangle from 30 to
  // 45.
  s.HitPt = {10, 35 + 2 * 3 * 15};  // the third calculated variable's group
  EXPECT_EQ(SolutionEntryAt(s, *MainBlock), m);
  EXPECT_LT(V(m).Extras().Show, 0);
  // The conversion to the first group works on a copy: the stored press point remains 125.
  EXPECT_EQ(s.HitPt.Y, 35 + 90);
  s.HitPt = {200, 35};
  EXPECT_EQ(SolutionEntryAt(s, *MainBlock), 0);
}

// ---- undo, key order, unit marks ----------------------------------------------------------------------

TEST_F(SolutionActionsTest, UndoExchangesSoASecondUndoRestoresTheChange) {
  Integer a = Add(*MainBlock, "A", 1, "m");
  Integer b = Add(*MainBlock, "B", 2, "s");
  Select(a);
  FormatSolnInput in;
  in.VarNo = b;
  in.Form = {0, 5};
  in.FC = 3;
  in.Hilite = 2;
  in.UnitsEdit = "kg";
  // The variable as it was when the dialog opened. What the dialog returns is compared with it to
  // find what changed, so it has to be taken before the apply.
  in.SelVarCopy = V(b);
  ApplySolutionFormat(s, in);
  ASSERT_EQ(V(b).Units, "kg");
  // A was selected, so it takes the new units together with B, the variable the dialog was opened
  // for.
  ASSERT_EQ(V(a).Units, "kg");

  UndoSolutionFormat(s);
  EXPECT_EQ(V(a).Units, "m");
  EXPECT_EQ(V(b).Units, "s");
  EXPECT_EQ(V(b).Extras().Show, 1);
  EXPECT_EQ(V(b).DisplayF, Fixed2);
  UndoSolutionFormat(s);
  EXPECT_EQ(V(b).Units, "kg");
  EXPECT_EQ(V(b).Extras().Show, EncodeShowValue(3, 0, 2, 0));
  EXPECT_EQ(V(b).DisplayF, (DecForm{0, 5}));

  // Records of a block freed since are passed over.
  BlockRec* sub = FindOrAddBlock("Sub");
  s.BackupList.push_back({sub, 1, 0, 7, {}, UnitString("x"), 0, false});
  // The block leaves BlockList before it is freed, so the added backup record now points at a
  // block that is no longer listed. pop_back fits because Sub was added last.
  BlockList.pop_back();
  DisposeBlock(sub);
  UndoSolutionFormat(s);
  // The third undo exchanges B back to s, past the record of the freed block.
  EXPECT_EQ(V(b).Units, "s");
}

TEST_F(SolutionActionsTest, DraggingKeyVariablesRenumbers) {
  Integer n[3];
  for (Integer i = 0; i < 3; ++i) {
    n[i] = Add(*MainBlock, std::string(1, char('A' + i)), i);
    // Three rows of 15 pixels: 10 to 25, 25 to 40 and 40 to 55. The release heights in the cases
    // are read against these.
    V(n[i]).SetExtra(&VariableExtrasRec::SolnRect, TRect{0, 10 + 15 * i, 60, 25 + 15 * i});
    V(n[i]).SetExtra(&VariableExtrasRec::KeyVarNo, SmallInt(i + 1));
    KeyVariableList.VarNo[i + 1] = n[i];
  }
  KeyVariableList.Count = 3;
  struct Case {
    Integer k, y;
    Boolean moved;
    std::array<Integer, 3> order;  // indexes into n
  };
  // Releasing the third at 12 puts it in the first row, giving C, A, B. Then the first, now C,
  // goes to 52 in the third row, which gives A, B, C again. The second released at 27 is still in
  // its own row, so nothing moves.
  const Case cases[] = {
      {3, 12, true, {2, 0, 1}},   // third above the first
      {1, 52, true, {0, 1, 2}},   // back to the end... of its own move
      {2, 27, false, {0, 1, 2}},  // released on itself
  };
  for (const Case& c : cases) {
    Select(KeyVariableList.VarNo[c.k]);
    // Read before the move, because afterwards position k may hold another variable.
    const Integer moving = KeyVariableList.VarNo[c.k];
    EXPECT_EQ(MoveKeyVariable(c.k, c.y), c.moved);
    EXPECT_GT(V(moving).Extras().Show, 0);
    for (Integer i = 0; i < 3; ++i) {
      EXPECT_EQ(KeyVariableList.VarNo[i + 1], n[c.order[i]]) << c.k << "," << c.y;
      EXPECT_EQ(V(KeyVariableList.VarNo[i + 1]).Extras().KeyVarNo, i + 1);
    }
    // Rectangles follow the new order as the next layout would place them.
    for (Integer i = 0; i < 3; ++i) V(KeyVariableList.VarNo[i + 1]).SetExtra(&VariableExtrasRec::SolnRect, TRect{0, 10 + 15 * i, 60, 25 + 15 * i});
  }
  // The list has three entries, so a position of 4 is refused.
  EXPECT_FALSE(MoveKeyVariable(4, 0));
}

// A mark of 1 survives while the automatic check is off. With it on, the equations of the main
// block and of functions alike go to -9, the value of an equation not yet checked.
TEST_F(SolutionActionsTest, UnitCheckMarksAreClearedOnlyWithAutoCheck) {
  auto* e = new EquationRec;
  e->UnitsOK = 1;
  MainBlock->FirstEqnHndl = MainBlock->LastEqnHndl = e;
  FunctionRec& f = AddFunction("Fz", {});
  f.FirstEqnHndl = new EquationRec;
  f.FirstEqnHndl->UnitsOK = 1;
  ActiveFormatInfo.AutoCheckUnits = false;
  ClearUnitsCheck();
  EXPECT_EQ(e->UnitsOK, 1);
  ActiveFormatInfo.AutoCheckUnits = true;
  ClearUnitsCheck();
  EXPECT_EQ(e->UnitsOK, -9);
  EXPECT_EQ(f.FirstEqnHndl->UnitsOK, -9);
}

// ---- the format dialog's apply step ----------------------------------------------------------------------

TEST_F(SolutionActionsTest, UnitsAreTrimmedWithBlanksAsMiddleDots) {
  // Blanks at the ends go, and each inner blank becomes one dot, so two blanks give two dots. The
  // long text is cut at 30 characters: 10 + 1 + 10 + 1 + 8. Its literal is split after B7 because
  // a following a or b would be read as part of the hex escape.
  const std::pair<const char*, const char*> cases[] = {
      {" kJ kg ", "kJ\xB7kg"},
      {"kJ  kg", "kJ\xB7\xB7kg"},
      {"  ", ""},
      {"m", "m"},
      {"abcdefghij abcdefghij abcdefghij", "abcdefghij\xB7" "abcdefghij\xB7" "abcdefgh"},
  };
  for (auto& [edit, stored] : cases) EXPECT_EQ(StoredUnitsText(edit), stored) << edit;
}

TEST_F(SolutionActionsTest, SelectedVariablesTakeOnlyWhatChanged) {
  Integer a = Add(*MainBlock, "A", 1, "m");
  Integer b = Add(*MainBlock, "B", 2, "s");
  Integer c = Add(*MainBlock, "C", 3, "K");
  // Differs from A's format on purpose: if the apply copied the unchanged format as well, B would
  // lose it.
  V(b).DisplayF = {0, 6};
  V(c).AutoSetUnits = true;
  Select(b);
  Select(c);
  FormatSolnInput in;
  in.VarNo = a;
  in.SelVarCopy = V(a);
  in.Form = V(a).DisplayF;
  in.FC = 4;  // only the colour changes
  in.Hilite = 1;
  in.UnitsEdit = "m";
  // Set beforehand, so the check below proves that the apply marks the document as changed.
  DocumentUnchanged = true;
  ApplySolutionFormat(s, in);
  for (Integer no : {a, b, c}) EXPECT_EQ(V(no).Extras().Show, EncodeShowValue(4, 0, 1, 0)) << no;
  EXPECT_EQ(V(b).DisplayF, (DecForm{0, 6}));
  EXPECT_EQ(V(b).Units, "s");
  EXPECT_EQ(V(c).Units, "K");
  EXPECT_FALSE(V(c).AutoSetUnits);
  EXPECT_FALSE(DocumentUnchanged);
  EXPECT_EQ(s.BackupList.size(), 3u);

  // "Hidden": hilite 0 stored, nothing else of the others touched.
  Select(b);
  in.SelVarCopy = V(a);
  in.Hilite = 0;
  ApplySolutionFormat(s, in);
  Integer fc, bc, hilite, cs;
  DecodeShowValue(V(b).Extras().Show, fc, bc, hilite, cs);
  EXPECT_EQ(hilite, 0);
  EXPECT_FALSE(ShowIsListed(V(a).Extras().Show));
}

TEST_F(SolutionActionsTest, KeyVariablesAreNumberedAndCommentsStored) {
  Integer a = Add(*MainBlock, "A", 1);
  Integer b = Add(*MainBlock, "B", 2);
  Integer c = Add(*MainBlock, "C", 3);
  // C is a key variable already, with the counter at its number 4. So A gets 5, B gets 6 and C
  // keeps 4.
  V(c).SetExtra(&VariableExtrasRec::KeyVarNo, 4);
  KeyVariableCounter = 4;
  Select(b);
  Select(c);
  FormatSolnInput in;
  in.VarNo = a;
  in.SelVarCopy = V(a);
  in.Form = V(a).DisplayF;
  in.KeyBoxShown = true;
  in.KeyVariable = true;
  in.Comment = "first\r\nsecond";
  ApplySolutionFormat(s, in);
  EXPECT_EQ(V(a).Extras().KeyVarNo, 5);
  EXPECT_EQ(V(b).Extras().KeyVarNo, 6);
  EXPECT_EQ(V(c).Extras().KeyVarNo, 4);
  ASSERT_GT(VariableComments.size(), size_t(a));
  // The line break of the edit box is stored as a bar, which keeps the comment on one line.
  EXPECT_EQ(VariableComments[a], "first|second");

  // A hidden key box leaves the key status as it was.
  in.KeyBoxShown = false;
  in.KeyVariable = false;
  in.SelVarCopy = V(a);
  ApplySolutionFormat(s, in);
  EXPECT_EQ(V(a).Extras().KeyVarNo, 5);
}

TEST_F(SolutionActionsTest, ComplexPartnerTakesTheUnits) {
  MainBlock->doComplex = true;
  Integer r = Add(*MainBlock, "X_r", 1);
  Integer i = Add(*MainBlock, "X_i", 2);
  V(r).SetExtra(&VariableExtrasRec::PVarNo, SmallInt(i));
  V(i).SetExtra(&VariableExtrasRec::PVarNo, SmallInt(r));
  // The dialog is opened once for the real part and once for the imaginary part. Whichever it was,
  // its partner must end up with the same units, Show and format.
  for (auto [own, other] : {std::pair{r, i}, std::pair{i, r}}) {
    FormatSolnInput in;
    in.VarNo = own;
    in.SelVarCopy = V(own);
    in.Form = {0, 4};
    in.FC = 2;
    in.CS = 1;
    in.UnitsEdit = own == r ? "Pa" : "W";
    ApplySolutionFormat(s, in);
    EXPECT_EQ(V(other).Units, in.UnitsEdit);
    EXPECT_EQ(V(other).Extras().Show, V(own).Extras().Show);
    EXPECT_EQ(V(other).DisplayF, (DecForm{0, 4}));
  }
  // Takes back the second apply alone, so both parts return from W to the Pa of the first.
  UndoSolutionFormat(s);
  EXPECT_EQ(V(r).Units, "Pa");
  EXPECT_EQ(V(i).Units, "Pa");
}

TEST_F(SolutionActionsTest, ParametersOfAFunctionAndTheirUndo) {
  FunctionRec& f = AddFunction("Fz", {{"a", 1}, {"b", 2}, {"c", 3}});
  ParRecHndl a = f.FirstParHndl, b = a->next, c = b->next;
  a->Units = "m";
  c->Units = "s";
  a->Selected = c->Selected = true;
  f.FirstEqnHndl = new EquationRec;
  FormatSolnInput in;
  // A function number and a parameter record take the place of VarNo here. The selected a and c
  // take the format, and b, not selected, must stay as it was.
  in.FuncNo = 1;
  in.SParHndl = a;
  in.Form = {0, 7};
  in.Hilite = 3;
  in.UnitsEdit = "kg";
  ApplySolutionFormat(s, in);
  EXPECT_EQ(a->Units, "kg");
  EXPECT_EQ(c->Units, "kg");
  EXPECT_EQ(b->Units, "");
  EXPECT_TRUE(c->SetUnits);
  EXPECT_EQ(c->Show, EncodeShowValue(0, 0, 3, 0));
  // New units of a local make the checks of the function's equations out of date, so their mark
  // goes to -9.
  EXPECT_EQ(f.FirstEqnHndl->UnitsOK, -9);
  UndoSolutionFormat(s);
  EXPECT_EQ(a->Units, "m");
  EXPECT_EQ(c->Units, "s");
  EXPECT_EQ(c->DisplayF, Fixed2);
  EXPECT_EQ(b->DisplayF, Fixed2);
  EXPECT_EQ(c->Show, 1);
}

}  // namespace
