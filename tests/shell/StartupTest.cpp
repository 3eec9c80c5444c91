/*
 * Checks that StartupInitialization brings the program's globals into a known state, on the first
 * call and on later ones. It builds the function and substance tables and the main block, frees an
 * earlier model, sets the separators from the platform's decimal mark and takes settings from a
 * defaults file or the built-in values. The fixture gives each test its own folder and a recording
 * user interface, so alerts can be counted. Since nearly everything is global, TearDown puts back
 * what a test changed.
 */
#include "core/Startup.h"
#include "shell/Startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/SystemFiles.h"
#include "core/UiHost.h"
#include "documents/DefaultsFile.h"
#include "platform/FileNames.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Counts the objects an equation chain frees.
int gFreedObjects = 0;
// The count rises in the destructor, so it proves that the object hung on an equation was really
// deleted and not just unlinked.
class CountedObject : public PropertyObject {
 public:
  ~CountedObject() override { ++gFreedObjects; }
};

std::vector<std::string> gUnitsFolders;
void RecordUnitsFolder(const std::string& folder) { gUnitsFolders.push_back(folder); }

// Points the program at a temporary folder and holds the globals that lead there. ProgramFolder
// must be set before SetStartupFolders is called, and the service hooks are emptied so that a test
// sees only those it installs itself.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_.MakeFolder("config");
    savedProgramFolder_ = ProgramFolder;
    savedWorkingFolder_ = WorkingFolder;
    ProgramFolder = NameFromNative(temp_.Root());
    SetStartupFolders();
    savedServices_ = SettingsServices;
    SettingsServices = SettingsFileServices{};
    gUnitsFolders.clear();
    gFreedObjects = 0;
    // As a program run starts (the built-in defaults keep a few fields).
    PrefFormatInfo = ActiveFormatInfo = FormatInfoRec{};
  }

  void TearDown() override {
    SettingsServices = savedServices_;
    // The decimal marks go back to a point, because the separator test leaves the comma set after
    // its last case.
    PlatformDecimalMark = ".";
    SetDecimalSeparator('.');
    StartDecimalSeparator = '.';
    DocumentDecimalSeparator = '.';
    DisposeAllModelRecords();
    ClearErrorState();
    AbortFlag = false;
    UnitStringList.clear();
    UnitStringListFile.clear();
    LibraryFolders.clear();
    ProgramFolder = savedProgramFolder_;
    WorkingFolder = savedWorkingFolder_;
  }

  // The order of these members matters: config_ is built from temp_ and installUi_ from ui_.
  // Members are built in this order and destroyed in reverse, so the folder and the interface
  // outlive the objects using them.
  TempFolder temp_{"zov-start-"};
  ScopedConfigHome config_{temp_};
  RecordingUi ui_;
  ScopedUiHost installUi_{ui_};
  std::string savedProgramFolder_, savedWorkingFolder_;
  SettingsFileServices savedServices_;
};

TEST_F(StartupTest, BuildsTablesMainBlockAndCleanStateWithoutDefaultsFile) {
  DisposeAllModelRecords();  // no main block yet: it is created
  // An error, the abort flag and a help number are left over on purpose; the checks below only
  // mean something if there was a state to clear.
  SetError(58);
  AbortFlag = true;
  ErrorHelpContext = 7;
  ActiveFormatInfo.SFontSizeNo = 5;  // the built-in settings replace it

  ASSERT_TRUE(StartupInitialization(""));

  EXPECT_TRUE(ui_.texts.empty()) << "a missing defaults file is no alert";
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_FALSE(AbortFlag);
  EXPECT_EQ(ErrorHelpContext, 0);

  for (int i = 1; i <= NBuiltInFunctions; ++i) ASSERT_NE(BuiltInFunctions[i], nullptr) << i;
  // The last place of the index points one past the last function.
  EXPECT_EQ(BuiltInFirstEntry[26], NBuiltInFunctions + 1);
  EXPECT_NE(FindBuiltInFunction("DUPLICATE"), 0);
  for (int i = 1; i <= NPropertyFunctions; ++i) ASSERT_NE(PropertyFunctions[i], nullptr) << i;
  EXPECT_EQ(NSubstances + 1, 142);  // records 0..141
  EXPECT_GE(FindSubstance("Water"), 1);

  ASSERT_NE(MainBlock, nullptr);
  ASSERT_EQ(BlockList.size(), 1u);
  EXPECT_EQ(BlockList[0], MainBlock);
  EXPECT_EQ(CurrentBlock, MainBlock);
  EXPECT_EQ(MainBlock->EndPos, 999999);
  EXPECT_EQ(MainBlock->RowHead.size(), std::size_t(SparseMatrixVectorCapacity + 1));
  EXPECT_EQ(MainBlock->StartElem.size(), std::size_t(IntArrayCapacity));
  EXPECT_EQ(MainBlock->VarNameHashHndl.size(), std::size_t(HashArrayCapacity));
  EXPECT_TRUE(MainBlock->inUse && MainBlock->inEqnWindow);

  EXPECT_EQ(ProgramVersion.str(), "9.341");
  EXPECT_EQ(ProgramBuildDate, " (02/26/13)");
  ASSERT_NE(WarningList, nullptr);
  EXPECT_TRUE(WarningList->empty());
  // A fresh pool counts 1 and not 0, and the second start below must come back to the same number.
  EXPECT_EQ(StringPoolCount(), 1);
  EXPECT_EQ(NFunctions, 0);

  EXPECT_EQ(ActiveFormatInfo, FormatInfoRec{});
  EXPECT_EQ(ActiveStopCriteria, StopCriteriaRec{});
  EXPECT_EQ(ActiveDefaultVarInfo[0], DefaultVarInfoRec{});
  // The user name is cut to UserNameMax characters, so the expected value is cut the same way.
  EXPECT_EQ(UserName, GetNetworkUserName().substr(0, UserNameMax));
  EXPECT_EQ(WorkingFolder, ProgramFolder);
}

TEST_F(StartupTest, SeparatorsFollowThePlatformDecimalMark) {
  struct Case {
    const char* platform;
    char mark;
    bool alert;
  };
  // A point and a comma are taken as they are. Another mark, or none, falls back to the comma and
  // raises one alert with message 396.
  for (const Case& c : {Case{".", '.', false}, Case{",", ',', false}, Case{"'", ',', true},
                        Case{"", ',', true}}) {
    SCOPED_TRACE(c.platform);
    // The recorder lives through the whole loop, so alerts of the case before must go or the count
    // of one would be wrong.
    ui_.texts.clear();
    PlatformDecimalMark = c.platform;
    ASSERT_TRUE(StartupInitialization(""));
    EXPECT_EQ(DecimalSeparator, c.mark);
    EXPECT_EQ(StartDecimalSeparator, c.mark);
    EXPECT_EQ(DigitChars, std::string("0123456789") + c.mark);
    if (c.alert) {
      ASSERT_EQ(ui_.texts.size(), 1u);
      EXPECT_NE(ui_.texts[0].find(GetMessageText(396)), std::string::npos);
    } else {
      EXPECT_TRUE(ui_.texts.empty());
    }
    if (c.mark == ',') {
      ASSERT_EQ(OperatorString.size(), 12u);
      // With a decimal comma the list sign at place 3 changes from "," to ";", since one character
      // cannot serve as both. Statements then need another sign than ";" and take ":".
      EXPECT_EQ(OperatorString[3], ';');
      EXPECT_EQ(OperatorString[11], ':');
      EXPECT_NE(DelimiterChars.find(';'), std::string::npos);
      EXPECT_NE(DelimiterChars.find(':'), std::string::npos);
      EXPECT_EQ(DelimiterChars.find(','), std::string::npos);
      EXPECT_EQ(ListSeparator, ';');
      EXPECT_EQ(StatementSeparator, ':');
      EXPECT_EQ(ThousandsSeparator, '.');
      EXPECT_EQ(NumberChars, "0123456789,E+-");
    } else {
      EXPECT_EQ(OperatorString, "\xC1)(,+-=*/\xC0^:");
      EXPECT_EQ(ListSeparator, ',');
      EXPECT_EQ(StatementSeparator, ';');
      EXPECT_EQ(NumberChars, "0123456789.E+-");
    }
  }
}

TEST_F(StartupTest, SecondCallFreesWhatTheFirstLeftAndDuplicatesNothing) {
  ASSERT_TRUE(StartupInitialization(""));
  // The address is kept to show that the second start empties this block and does not replace it.
  BlockRec* main = MainBlock;

  // A model as a compile would leave it.
  main->Variable[1] = new VariableRec;
  main->NVars = 1;
  // A filled hash place must be zeroed too, or it would still lead to variable 1 after that
  // variable is gone.
  main->VarNameHashHndl[12361] = 1;
  auto* eqn = new EquationRec;
  eqn->FirstPropFunc = new CountedObject;
  main->FirstEqnHndl = main->LastEqnHndl = eqn;
  main->NEqns = 1;
  auto* fn = new FunctionRec;
  fn->FirstEqnHndl = new EquationRec;
  // Equations hang on the block and on the function separately, so one counted object in each
  // chain shows that both are walked.
  fn->FirstEqnHndl->FirstPropFunc = new CountedObject;
  FunctionTable[1] = fn;
  NFunctions = 1;
  InternString("kPa");
  WarningList->push_back(TracebackRec{});
  UnitStringList = {"m", "kg"};
  AddLibraryFolder(ProgramFolder);

  ASSERT_TRUE(StartupInitialization(""));

  EXPECT_EQ(gFreedObjects, 2) << "the equations of the block and of the function were freed";
  EXPECT_EQ(MainBlock, main);
  EXPECT_EQ(BlockList.size(), 1u);
  EXPECT_EQ(main->NVars, 0);
  EXPECT_EQ(main->Variable[1], nullptr);
  EXPECT_EQ(main->VarNameHashHndl[12361], 0);
  EXPECT_EQ(main->FirstEqnHndl, nullptr);
  EXPECT_EQ(main->LastEqnHndl, nullptr);
  EXPECT_EQ(main->NEqns, 0);
  EXPECT_EQ(FunctionTable[1], nullptr);
  EXPECT_EQ(NFunctions, 0);
  EXPECT_EQ(StringPoolCount(), 1);
  EXPECT_TRUE(WarningList->empty());
  EXPECT_TRUE(UnitStringList.empty());
  EXPECT_TRUE(LibraryFolders.empty());
  EXPECT_EQ(NSubstances, NBuiltInSubstances);
  EXPECT_EQ(BuiltInFirstEntry[26], NBuiltInFunctions + 1);
}

TEST_F(StartupTest, NamedDefaultsFileDecidesSettingsAndDefaultUnitList) {
  // A defaults file that chooses English units and the 12 pt solution font.
  SetDefaultPreferences();
  SetFallbackDefaultVarInfo();
  PrefUnitInfo.Units = UnitType::Eng;
  PrefFormatInfo.SFontSizeNo = 3;
  const std::string defaults = NameFromNative(temp_.Path("custom.dft"));
  ASSERT_TRUE(WriteDefaultsFile(defaults));
  // The preferences go back to the defaults after writing, so English units and font 3 can only
  // come from the file.
  SetDefaultPreferences();
  // Both lists exist, so finding psia and ft shows that the units in the defaults file chose the
  // list and not the mere presence of a file.
  temp_.Write("Eng_DefaultUnits.unt", "psia\r\nft\r\n");
  temp_.Write("SI_DefaultUnits.unt", "kPa\r\n");

  ASSERT_TRUE(StartupInitialization(defaults));

  EXPECT_TRUE(ui_.texts.empty());
  EXPECT_EQ(ActiveUnitInfo.Units, UnitType::Eng);
  EXPECT_EQ(ActiveFormatInfo.SFontSizeNo, 3);
  EXPECT_EQ(UnitStringList, (std::vector<std::string>{"psia", "ft"}));
  // Names inside the program are joined with a backslash, whatever the platform uses.
  EXPECT_EQ(UnitStringListFile, WorkingFolder + "\\Eng_DefaultUnits.unt");
  EXPECT_TRUE(UnitStringListSaveAllowed);
  EXPECT_TRUE(UnitStringListIsDefault);
  EXPECT_FALSE(UnitStringListModified);

  // Without its file the default list is empty, still named for saving.
  fs::remove(temp_.Path("Eng_DefaultUnits.unt"));
  // The second start must also drop psia and ft from the first one, and a missing list is not an
  // error.
  ASSERT_TRUE(StartupInitialization(defaults));
  EXPECT_TRUE(UnitStringList.empty());
  EXPECT_EQ(UnitStringListFile, WorkingFolder + "\\Eng_DefaultUnits.unt");
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(StartupTest, UnitsListLoadsOnlyThroughAnInstalledLoader) {
  ASSERT_TRUE(StartupInitialization(""));
  EXPECT_FALSE(UnitsListLoadedAtStart);
  EXPECT_TRUE(gUnitsFolders.empty());

  // SetUp left the loader empty, so the first start had nothing to call. Once installed, it is
  // called a single time with the program folder.
  SettingsServices.LoadUnitsFile = RecordUnitsFolder;
  ASSERT_TRUE(StartupInitialization(""));
  EXPECT_TRUE(UnitsListLoadedAtStart);
  EXPECT_EQ(gUnitsFolders, std::vector<std::string>{ProgramFolder});
}

TEST_F(StartupTest, EachStartDrawsAFreshRandomSeed) {
  ASSERT_TRUE(StartupInitialization(""));
  Cardinal first = RandomSeed;
  ASSERT_TRUE(StartupInitialization(""));
  Cardinal second = RandomSeed;
  ASSERT_TRUE(StartupInitialization(""));
  // Two equal draws in a row out of 2^32 would be a broken source.
  EXPECT_FALSE(first == second && second == RandomSeed);
}

}  // namespace
