/*
 * Checks how a solution font number and size number become the Qt screen fonts, first by calling
 * CreateScreenFonts directly and then through a whole program start. The numbers come from a
 * preferences file or the built-in defaults, pass through ActiveFormatInfo, and end as the face,
 * points and pixel height that ScreenFonts() reports. Much of this state is global, so the
 * fixtures put saved values or defaults back after each test.
 */
#include "uikit/ScreenFonts.h"

#include <gtest/gtest.h>

#include <QFontInfo>

#include "analysis/LinearRegression.h"
#include "app/TZOV_D.h"
#include "core/BuiltInFunctions.h"
#include "core/DisplayNames.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "core/SystemFiles.h"
#include "documents/DefaultsFile.h"
#include "platform/FileNames.h"
#include "support/TempFolder.h"
#include "tables/ColumnFormat.h"
#include "uikit/QtConversions.h"

// The QApplication comes from QtTestMain.cpp.

namespace {

// The font set keeps the face name that was asked for, while its QFont carries the family chosen
// by substitution. Running the expected name through the same substitution keeps the checks
// independent of which replacement is used.
QString Family(std::string_view face) { return QStringFromCp1252(SubstituteFontFamily(face)); }

class ScreenFontsTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = ActiveFormatInfo; }
  void TearDown() override {
    ActiveFormatInfo = saved_;
    ReleaseScreenFonts();
  }
  FormatInfoRec saved_;
};

TEST_F(ScreenFontsTest, SixFontsFromSolutionFontAndSize) {
  struct Case {
    SmallInt fontNo, sizeNo;
    const char* face;
    int points;
    const char* italicFace;
  };
  // The last case lies outside the tables: font 9 and size -1 must give the same face and size as
  // 0 and 0. Its face takes the italic from Arial, while Times New Roman and Courier New use their
  // own.
  for (const Case& c : {Case{0, 0, "MS Sans Serif", 10, "Arial"},
                        Case{2, 3, "Times New Roman", 12, "Times New Roman"},
                        Case{3, 6, "Courier New", 24, "Courier New"},
                        Case{9, -1, "MS Sans Serif", 10, "Arial"}}) {
    SCOPED_TRACE(c.face);
    ActiveFormatInfo.SFontNo = c.fontNo;
    ActiveFormatInfo.SFontSizeNo = c.sizeNo;
    CreateScreenFonts(96);
    const ScreenFontSet& set = ScreenFonts();
    // These two are ASSERTs because the lines below index set.Fonts, which must not happen on an
    // empty set.
    ASSERT_TRUE(set.Created);
    ASSERT_EQ(set.Fonts.size(), std::size_t(NScreenFonts));
    EXPECT_EQ(set.FaceName, c.face);
    EXPECT_EQ(set.Points, c.points);
    // Integer division drops the fraction: 10 points give 960 / 72 = 13 pixels, 12 give 16 and 24
    // give 32. For 10 points the small fonts are therefore 11 pixels high and the symbol font 14.
    const int h = c.points * 96 / 72;
    EXPECT_EQ(set.PixelHeight, h);

    EXPECT_EQ(set.Fonts[sfRegular].family(), Family(c.face));
    EXPECT_EQ(set.Fonts[sfRegular].pixelSize(), h);
    EXPECT_FALSE(set.Fonts[sfRegular].bold() || set.Fonts[sfRegular].italic());
    EXPECT_TRUE(set.Fonts[sfBold].bold());
    EXPECT_EQ(set.Fonts[sfBold].pixelSize(), h);
    EXPECT_TRUE(set.Fonts[sfItalic].italic());
    EXPECT_EQ(set.FontFaces[sfItalic], c.italicFace);
    EXPECT_EQ(set.Fonts[sfItalic].family(), Family(c.italicFace));
    EXPECT_EQ(set.Fonts[sfSmall].pixelSize(), h - 2);
    EXPECT_EQ(set.Fonts[sfSymbol].family(), Family("Symbol"));
    EXPECT_EQ(set.Fonts[sfSymbol].pixelSize(), h + 1);
    EXPECT_EQ(set.Fonts[sfSmallSymbol].family(), Family("Symbol"));
    EXPECT_EQ(set.Fonts[sfSmallSymbol].pixelSize(), h - 2);
  }
}

TEST_F(ScreenFontsTest, HeightFollowsResolutionAndMetricsAreMeasured) {
  ActiveFormatInfo.SFontNo = 1;
  ActiveFormatInfo.SFontSizeNo = 5;  // 18 pt
  CreateScreenFonts(120);
  // This gives 30 pixels; at 96 dpi the same 18 points would give 24, so a height that ignored the
  // resolution would fail here.
  EXPECT_EQ(ScreenFonts().PixelHeight, 18 * 120 / 72);
  EXPECT_EQ(ScreenFonts().Fonts[sfRegular].pixelSize(), 30);
  // The measured line height of a 30-pixel font, scaled to 120 dpi.
  EXPECT_GE(ScreenLineHeight, 30 * 120 / 96);
  EXPECT_GT(ScreenCharWidth, 0);

  // TearDown releases the fonts once more, so a release must also work on a set that is already
  // empty.
  ReleaseScreenFonts();
  EXPECT_FALSE(ScreenFonts().Created);
  EXPECT_TRUE(ScreenFonts().Fonts.empty());
}

// The start-up order of the program: engine state, preferences, fonts.
class ProgramStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedProgramFolder_ = ProgramFolder;
    savedWorkingFolder_ = WorkingFolder;
    savedServices_ = SettingsServices;
    ProgramFolder = NameFromNative(temp_.Root());
    SetStartupFolders();
    PrefFormatInfo = FormatInfoRec{};
    SetDefaultPreferences();
  }
  void TearDown() override {
    ReleaseScreenFonts();
    SettingsServices = savedServices_;
    ReleaseScreenFontsHook = nullptr;
    DisposeAllModelRecords();
    LibraryFolders.clear();
    SetDefaultPreferences();
    PlatformDecimalMark = ".";
    SetDecimalSeparator('.');
    ProgramFolder = savedProgramFolder_;
    WorkingFolder = savedWorkingFolder_;
  }
  // A preferences file that chooses a solution font and size.
  void WritePreferencesWith(const std::string& name, SmallInt fontNo, SmallInt sizeNo) {
    PrefFormatInfo.SFontNo = fontNo;
    PrefFormatInfo.SFontSizeNo = sizeNo;
    // A failed ASSERT leaves only this helper, not the calling test. The defaults are put back
    // after the write so that what a later start shows has to come from the file.
    ASSERT_TRUE(WritePreferences(name));
    SetDefaultPreferences();
    WorkingFolder = ProgramFolder;
  }

  // temp_ must be declared before config_, which is built from it and has to be destroyed first.
  TempFolder temp_{"zov-appstart-"};
  ScopedConfigHome config_{temp_};
  std::string savedProgramFolder_, savedWorkingFolder_;
  SettingsFileServices savedServices_;
};

TEST_F(ProgramStartTest, WithoutPreferencesFileStartsFromBuiltInSettings) {
  // A leftover size that the start must overwrite: if it survived, the fonts below would be 14
  // points instead of 10.
  ActiveFormatInfo.SFontSizeNo = 4;
  // Each setter returns the previous callback. Both are emptied here, so a non-null return after
  // the start proves that the start installed one, and the same call puts the held callback back.
  const CurveColumnsRemap heldRemap = SetCurveColumnsRemap(nullptr);
  const RegressionPlotMaker heldMaker = SetRegressionPlotMaker(nullptr);
  ASSERT_TRUE(InitializeProgramState());
  ASSERT_NE(MainBlock, nullptr);
  EXPECT_NE(BuiltInFunctions[NBuiltInFunctions], nullptr);
  // The plots' work that tables and the regression start: left unset, curves
  // would stay on moved columns without a word.
  EXPECT_NE(SetCurveColumnsRemap(heldRemap), nullptr);
  EXPECT_NE(SetRegressionPlotMaker(heldMaker), nullptr);
  EXPECT_EQ(ProgramVersion.str(), "9.341");
  EXPECT_EQ(ActiveFormatInfo, FormatInfoRec{});
  ASSERT_TRUE(ScreenFonts().Created);
  EXPECT_EQ(ScreenFonts().Points, 10);
  EXPECT_EQ(ScreenFonts().FontFaces[sfItalic], "Arial");
}

TEST_F(ProgramStartTest, PreferencesFileDecidesTheScreenFonts) {
  // The default file of the working folder.
  WritePreferencesWith(ProgramFolder + "\\ZOV.PRF", 2, 4);
  ASSERT_TRUE(InitializeProgramState());
  EXPECT_EQ(ActiveFormatInfo.SFontSizeNo, 4);
  EXPECT_EQ(ScreenFonts().FaceName, "Times New Roman");
  EXPECT_EQ(ScreenFonts().Points, 14);

  // A file named at start wins over it.
  WritePreferencesWith(ProgramFolder + "\\other.prf", 3, 1);
  ASSERT_TRUE(InitializeProgramState(ProgramFolder + "\\other.prf"));
  EXPECT_EQ(ScreenFonts().FaceName, "Courier New");
  EXPECT_EQ(ScreenFonts().Points, 8);

  // A named file that is missing falls back to the default one.
  ASSERT_TRUE(InitializeProgramState(ProgramFolder + "\\missing.prf"));
  // 14 points is the size in ZOV.PRF; 8 would mean that the settings of other.prf were still in
  // force from the start before.
  EXPECT_EQ(ScreenFonts().Points, 14);
}

}  // namespace
