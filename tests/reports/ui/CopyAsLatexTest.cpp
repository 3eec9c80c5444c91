// Copy as LaTeX of the Formatted Equations window: the selected equations'
// source becomes LaTeX with every macro expanded, as plain text.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstdio>
#include <string>

#include "support/RunningProgramFixture.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "platform/FileIO.h"
#include "reports/ui/TFormattedForm.h"

namespace {

// Checks the LaTeX copy of the Formatted Equations window from end to end. Each test puts model
// text into the equations editor, opens the window by its menu command, flags equations as
// selected directly in the model, and then calls the copy and reads the system clipboard. Opening
// must come before selecting, because the flags sit on the equation records reached from
// MainBlock. The fixture switches the global unit display on and puts the former value back
// afterwards.
class CopyAsLatexTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    heldUnits_ = ShowUnitsOfConstants;
    ShowUnitsOfConstants = true;
    form = FormattedForm();
    ASSERT_NE(form, nullptr);
  }
  void TearDown() override {
    ShowUnitsOfConstants = heldUnits_;
    RunningProgramTest::TearDown();
  }
  void Open(const std::string& text) {
    equations->Editor->SetPlainText(text);
    main->RunMenuCommand("FormattedEquations1");
    ASSERT_TRUE(form->IsVisible);
  }
  // Selects the first n equations of the main program.
  void Select(int n) {
    int i = 0;
    // Stops at the end of the list as well as at n, so the check below fails when the model has
    // fewer than n equations.
    for (EquationRecHndl e = MainBlock->FirstEqnHndl; e && i < n; e = e->NextEqn, ++i) e->EditExtras().FormatEqnSelected = true;
    ASSERT_EQ(i, n);
  }

  TFormattedForm* form = nullptr;

 private:
  Boolean heldUnits_ = true;
};

TEST_F(CopyAsLatexTest, SelectedEquationsBecomeExpandedLatexText) {
  Open("alpha_dot = 2 [1/s]\rh = Enthalpy(Water, T=100, P=101.3)\rz = CompressibilityFactor(R134a, T=300, P=100)\rq = 1");
  // Known text goes in first, so LaTeX left by an earlier copy cannot satisfy the checks below.
  QGuiApplication::clipboard()->setText("before");
  Select(3);
  ASSERT_TRUE(form->CopyasLaTeX1Click());
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_TRUE(mime->hasText());
  const std::string text = QGuiApplication::clipboard()->text().toStdString();
  EXPECT_NE(text.find("\\begin{equation}\\label{ZOV Eqn:1}\r\n\\dot {\\alpha}=2"), std::string::npos) << text;
  EXPECT_NE(text.find("\\left[ \\rm 1/s \\right]"), std::string::npos) << text;
  EXPECT_NE(text.find("\\mbox{h} \\left(\\mbox{Water}"), std::string::npos) << text;
  EXPECT_NE(text.find("\\mbox{Z} \\left("), std::string::npos) << text;
  EXPECT_EQ(text.find("q = 1"), std::string::npos) << "only the selection is copied: " << text;
  for (const char* macro : {"\\V{", "\\F{", "\\K{", "\\SC{", "\\enthalpy", "\\compressibilityfactor", "\\I "})
    EXPECT_EQ(text.find(macro), std::string::npos) << macro << " left in: " << text;
  // A successful copy also clears the selection.
  EXPECT_FALSE(form->IsSelected(false));
}

TEST_F(CopyAsLatexTest, ALoopStatementIsCopiedAsWrittenWithItsRange) {
  Open("N = 3\rDUPLICATE i=1,N\r  X[i] = i^2\rEND");
  EquationRecHndl loop = nullptr;
  // Takes the first loop equation that carries LoopEqnInfo, which holds for the statement as a
  // whole.
  for (EquationRecHndl e = MainBlock->FirstEqnHndl; e && !loop; e = e->NextEqn)
    if (e->IsLoopEqn && e->Extras().LoopEqnInfo) loop = e;
  ASSERT_NE(loop, nullptr);
  loop->EditExtras().FormatEqnSelected = true;
  ASSERT_TRUE(form->CopyasLaTeX1Click());
  const std::string text = QGuiApplication::clipboard()->text().toStdString();
  EXPECT_NE(text.find("X_{i}=i^{2}   \\mbox{\\ \\ \\mbox{for}\\ }i=1\\mbox{\\ \\mbox{to}\\ }N"), std::string::npos)
      << text;
  // With N = 3 a copy of the expanded loop would show X_{1}; the index must stay i and the upper
  // limit N.
  EXPECT_EQ(text.find("X_{1}"), std::string::npos) << text;
}

TEST_F(CopyAsLatexTest, NothingSelectedLeavesTheClipboard) {
  Open("x = 1");
  QGuiApplication::clipboard()->setText("kept");
  EXPECT_FALSE(form->CopyasLaTeX1Click());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

TEST_F(CopyAsLatexTest, SettingsFileChoosesNumbersAndADamagedOneGivesDefaults) {
  Open("x = 1\ry = 2");
  const std::string path = ProgramFileForWrite("ZOV_TEX.ini");
  ASSERT_FALSE(path.empty());
  // Selects again on each call, since the copy before it dropped the selection.
  auto copyBoth = [&] {
    Select(2);
    EXPECT_TRUE(form->CopyasLaTeX1Click());
    return QGuiApplication::clipboard()->text().toStdString();
  };
  ASSERT_EQ(WriteNativeFileReplacing(path, "10.0\r\npdflatex\r\n\r\n\r\n5.0 in\r\n1 0 1 0 1\r\n"), 0);
  std::string text = copyBoth();
  EXPECT_EQ(text.find("\\label"), std::string::npos) << "line numbers off: " << text;
  EXPECT_NE(text.find("\\begin{displaymath}"), std::string::npos) << text;
  // The file is replaced while the window stays open, so the next copy has to notice the new
  // content. Numbering returning, with label 2 on the second equation, shows that the earlier
  // choice was not kept.
  ASSERT_EQ(WriteNativeFileReplacing(path, "\x01\x02garbage"), 0);
  text = copyBoth();
  EXPECT_NE(text.find("\\label{ZOV Eqn:2}"), std::string::npos) << "defaults for a damaged file: " << text;
  std::remove(path.c_str());
}

}  // namespace
