// A document of one of everything in the running program: saved, opened
// (compiled, its windows shown) and saved again gives the same bytes, and so
// does every further open and save; a plot keeps its own size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QRect>
#include <cstring>
#include <string>
#include <vector>

#include "documents/DocumentFixtures.cpp"
#include "documents/EverythingFixture.cpp"
#include "documents/TableSection.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "diagram/ui/DiagramButtonActions.h"
#include "diagram/ui/TDiagramForm.h"
#include "documents/StateSections.h"
#include "plots/ui/TPlotForm.h"
#include "support/RunningProgramFixture.h"
#include "uikit/TGForm.h"

namespace {

// Where two saves part, and by how many bytes, for the message.
std::string Where(const std::string& a, const std::string& b) {
  std::size_t first = 0;
  while (first < a.size() && first < b.size() && a[first] == b[first]) ++first;
  std::size_t places = 0, bytes = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) {
      ++bytes;
      if (i == 0 || a[i - 1] == b[i - 1]) ++places;
    }
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
         std::to_string(first) + ", " + std::to_string(bytes) + " bytes at " + std::to_string(places) + " places";
}

class DocumentRoundTripApp : public RunningProgramTest {
 protected:
  // One open and save that settles what the fixture holds otherwise than
  // the program makes it (see the first test).
  void Settle() {
    SaveAs("made.zov");
    OpenDocument("made.zov");
    RefreshPlotPictures();
    SaveAs("settled.zov");
    OpenDocument("settled.zov");
  }
  // Save, reopen, save and once more: the same bytes each time.
  void ExpectStableSaves() {
    const std::string first = SaveAs("first.zov");
    OpenDocument("first.zov");
    const std::string second = SaveAs("second.zov");
    EXPECT_TRUE(second == first) << Where(first, second);
    OpenDocument("second.zov");
    const std::string third = SaveAs("third.zov");
    EXPECT_TRUE(third == second) << Where(second, third);
  }
};

// The fixture's records over a model that compiles: arrays, a string, a
// subprogram and the variables of the Integral table.
const char* const EverythingText =
    "SUBPROGRAM Sub1(A : B)\rB = A * 2\rEND\r\"Fixture\"\rX = 2.5 [m]\rY = X + 1\rCALL Sub1(X : Z)\r"
    "DUPLICATE i=1,3\r  T[i] = i*X\rEND\rW = T[3]\rF$ = 'water'\rt = 1 [s]\rh = 0.5 [m]";

TEST_F(DocumentRoundTripApp, SaveOpenSaveGivesTheSameBytes) {
  BuildEverythingModel();
  equations->Editor->SetPlainText(EverythingText);
  // The fixture's records are not all what the program makes of them: its
  // picture of a plot in the diagram is no rendering of the plot (renewed as
  // a Diagram window is activated), and a plot's axes are scaled as it is
  // first shown. One open and save settles them.
  Settle();
  ExpectStableSaves();
}

// A solved document saves the same bytes once reopened. (A variable's place
// among the unknowns was saved: the solve renumbers them, taking out those it
// solves alone, and the compile after opening numbered them anew.)
TEST_F(DocumentRoundTripApp, ASolvedDocumentSavesTheSameBytesAfterReopening) {
  BuildEverythingModel();
  // The Diagram gives X, Y and (its Save button) F$, and its checked box
  // adds CALL Leak(X : Z) to the equations solved; its fluid choice adds none.
  std::string text = std::string("SUBPROGRAM Leak(A : B)\rB = A / 2\rEND\r") + EverythingText;
  text.replace(text.find("Sub1(X : Z)"), 11, "Sub1(X : V)");
  for (const char* given : {"X = 2.5 [m]\r", "Y = X + 1\r", "F$ = 'water'\r"})
    text.erase(text.find(given), std::strlen(given));
  equations->Editor->SetPlainText(text);
  for (auto& lines : DiagramLists.RadioGroupList.front()->DowhenChecked) lines.clear();
  // Its inputs count while it is shown, and it is saved shown.
  main->DiagramWindowButton1Click();
  // Settled as the test above settles the fixture.
  Settle();
  main->Solve1Click();
  QApplication::processEvents();
  ASSERT_EQ(ErrorNo, 0) << (ui.texts.empty() ? "" : ui.texts.back());
  // An opened model is not solved, so the Solution window is never reopened.
  ASSERT_NE(WindowTable[SolutionWindowNo], nullptr);
  WindowTable[SolutionWindowNo]->Hide();
  QApplication::processEvents();
  ExpectStableSaves();
}

// A plot keeps its size through opening and showing it: the drawing's size,
// which the window scrolls, not the window's, which its record and the area
// it lies in set. (Every plot shown took the window's size, so each open
// showing another plot saved other bytes.)
TEST_F(DocumentRoundTripApp, APlotShownKeepsItsOwnSize) {
  BuildEverythingModel();
  equations->Editor->SetPlainText(EverythingText);
  SaveAs("made.zov");
  std::vector<std::pair<SmallInt, SmallInt>> stored;
  for (const auto& plot : PlotList) stored.emplace_back(plot->PlotWInfo.PlotWindowWidth, plot->PlotWInfo.PlotWindowHeight);
  OpenDocument("made.zov");
  auto* plots = qobject_cast<TPlotForm*>(WindowTable[PlotWindowNo]);
  ASSERT_NE(plots, nullptr);
  ASSERT_EQ(plots->TabCount(), static_cast<Integer>(stored.size()));
  for (Integer i = 0; i < plots->TabCount(); ++i) plots->SelectTab(i);
  plots->SelectTab(0);
  SaveAs("shown.zov");
  for (std::size_t i = 0; i < PlotList.size(); ++i) {
    const MultiplePlotRec& plot = *PlotList[i];
    // A size smaller than the drawing grows to hold it.
    if (stored[i].first < plot.HMax + 100 || stored[i].second < plot.V0 + 75) continue;
    EXPECT_EQ(plot.PlotWInfo.PlotWindowWidth, stored[i].first) << "plot " << i + 1;
    EXPECT_EQ(plot.PlotWInfo.PlotWindowHeight, stored[i].second) << "plot " << i + 1;
  }
}

// The Equations window comes back where the document has it, wherever it
// was when the document was opened (so another session, with the window
// elsewhere, saves the same bytes).
TEST_F(DocumentRoundTripApp, TheEquationsWindowComesBackWhereItWasSaved) {
  equations->Editor->SetPlainText("x = 2");
  QWidget* frame = equations->SubWindow();
  ASSERT_NE(frame, nullptr);
  frame->setGeometry(30, 20, 400, 300);
  const std::string first = SaveAs("first.zov");
  frame->setGeometry(60, 50, 500, 350);
  OpenDocument("first.zov");
  EXPECT_EQ(frame->geometry(), QRect(30, 20, 400, 300));
  const std::string second = SaveAs("second.zov");
  EXPECT_TRUE(second == first) << Where(first, second);
}

// The Parametric, Plot and Diagram windows shown when the document was saved
// come back shown where they were; one saved maximised in front comes back
// maximised in front (the format's negative Active), and a save after the
// reopen writes the same bytes.
TEST_F(DocumentRoundTripApp, ShownWindowsComeBackWhereTheyWereAndAMaximisedOneMaximised) {
  BuildEverythingModel();
  equations->Editor->SetPlainText(EverythingText);
  Settle();
  main->SyncTableWindows(TableKindParametric, true);
  main->DiagramWindowButton1Click();
  const Integer numbers[] = {ParametricWindowNo, PlotWindowNo, DiagramWindowNo};
  const QRect placed[] = {QRect(40, 30, 330, 220), QRect(120, 140, 340, 260), QRect(260, 60, 420, 400)};
  for (int k = 0; k < 3; ++k) {
    TGForm* form = WindowTable[numbers[k]];
    ASSERT_NE(form, nullptr) << k;
    form->Show();
    ASSERT_NE(form->SubWindow(), nullptr) << k;
    form->SubWindow()->setGeometry(placed[k]);
  }
  // Each open makes the table windows anew; the Diagram window stays.
  TGForm* diagram = WindowTable[DiagramWindowNo];
  for (const bool maximised : {false, true}) {
    const char* label = maximised ? "maximised" : "normal";
    main->ShowChildOnTop(maximised ? diagram : equations);
    if (maximised) diagram->SubWindow()->showMaximized();
    QApplication::processEvents();
    const std::string first = SaveAs("first.zov");
    main->New1Click();
    QApplication::processEvents();
    for (Integer n : numbers) ASSERT_TRUE(WindowTable[n] == nullptr || !WindowTable[n]->IsVisible) << label << " " << n;
    OpenDocument("first.zov");
    for (int k = 0; k < 3; ++k) {
      TGForm* form = WindowTable[numbers[k]];
      ASSERT_TRUE(form != nullptr && form->SubWindow() != nullptr) << label << " " << k;
      EXPECT_TRUE(form->IsVisible && form->SubWindow()->isVisible()) << label << " " << k;
      if (!maximised || k != 2) EXPECT_EQ(form->SubWindow()->geometry(), placed[k]) << label << " " << k;
      EXPECT_EQ(form->NormalFrameGeometry(), placed[k]) << label << " " << k;
    }
    EXPECT_EQ(diagram->SubWindow()->isMaximized(), maximised) << label;
    EXPECT_EQ(ActiveChildWindow == diagram, maximised) << label;
    EXPECT_EQ(DocumentWindows.Active, maximised ? -DiagramWindowNo : 1) << label;
    const std::string second = SaveAs("second.zov");
    EXPECT_TRUE(second == first) << label << ": " << Where(first, second);
    // Back from maximised, where it was.
    if (maximised) diagram->SubWindow()->showNormal();
    EXPECT_EQ(diagram->SubWindow()->geometry(), placed[2]) << label;
  }
}

}  // namespace
