// A diagram used as an application: an input typed, a Calculate button
// pressed, a check box switching a model line, the inputs saved, changed and
// loaded back.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

#include "support/DiagramWindowFixture.h"
#include "support/RunningProgramFixture.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramButtons.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/records/DiagramUndo.h"
#include "diagram/ui/DiagramButtonActions.h"
#include "diagram/ui/DiagramControls.h"
#include "diagram/ui/DiagramPainter.h"
#include "diagram/ui/TDiagramForm.h"
#include "documents/ModelDocument.h"

namespace {

// Builds a small diagram around y = k*x and works it as a user would, from typed input to solved
// output. SetUp solves the full set of equations once so that x and y exist, then leaves only y =
// k*x in the editor, so that x has to come from the input item and k from the check box. The test
// types, presses and ticks in sequence and reads y back from MainBlock. Its steps build on each
// other: the file saved halfway is the one loaded at the end.
class DiagramApplication : public OpenDiagramTest {
 protected:
  void SetUp() override {
    OpenDiagramTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so the failure is
    // checked here before the form and the editor are used.
    if (HasFatalFailure()) return;
    form = diagramForm;
    equations->Editor->SetPlainText("y = k*x\rx = 1\rk = 2");
    main->RunMenuCommand("Solve1");
    ASSERT_LE(ErrorNo, 0);
    CurrentBlock = MainBlock;
    x = FindVariable("x");
    y = FindVariable("y");
    ASSERT_GT(x, 0);
    ASSERT_GT(y, 0);
    // The diagram gives x and, through the check box, k.
    equations->Editor->SetPlainText("y = k*x");
    input = AddText(inputvar, "1", x, 40, 40);
    output = AddText(outputvar, "y", y, 40, 100);
    AddCheckBox("Double", true, {"k = 2"}, {"k = 3"});
    calc = AddButton(CalcBButton, "Calculate", 40, 200);
    save = AddButton(SaveBButton, "Save", 140, 200);
    load = AddButton(LoadBButton, "Load", 240, 200);
    form->MinMax();
    form->SetRunMode(true);
    ASSERT_NE(form->Controls(), nullptr);
    // Sync comes after the items are added and run mode is on; the test later looks up the widgets
    // of these records through Controls().
    form->Controls()->Sync();
    ClearErrorState();
    ui.texts.clear();
  }
  void TearDown() override {
    DocumentFileName.clear();
    OpenDiagramTest::TearDown();
  }
  DiagramTextRec* AddText(DiagTextType type, const char* text, Integer varNo, SmallInt left, SmallInt top) {
    auto t = std::make_unique<DiagramTextRec>();
    t->TextType = type;
    t->theText = text;
    t->VarNo = static_cast<SmallInt>(varNo);
    t->theRect = {left, top, static_cast<SmallInt>(left + 60), static_cast<SmallInt>(top + 16)};
    t->ShowVar = true;
    DiagramLists.TextList.push_back(std::move(t));
    // The list owns the record. The plain pointer stays good when the list grows, because only the
    // owning pointers move.
    return DiagramLists.TextList.back().get();
  }
  TPlotButton* AddButton(TButtonType type, const char* caption, Integer left, Integer top) {
    return &AddDiagramButton(type, caption, left, top);
  }
  // Puts the text in the input's editor without committing it, so the button press or box click
  // that follows has to take it over.
  void Type(const char* text) {
    form->LoadShow(input);
    ASSERT_FALSE(form->Edit()->isHidden());
    form->Edit()->setText(text);
  }
  void PressCalculate() {
    TDiagramButton* w = form->Controls()->WidgetOf(calc);
    ASSERT_NE(w, nullptr);
    w->click();
  }
  double Y() const { return static_cast<double>(MainBlock->Variable[y]->Value); }
  std::string Shown() { return TextItemDisplayText(*output, form->PaintContext()); }

  TDiagramForm* form = nullptr;
  Integer x = 0, y = 0;
  DiagramTextRec* input = nullptr;
  DiagramTextRec* output = nullptr;
  TPlotButton *calc = nullptr, *save = nullptr, *load = nullptr;
};

TEST_F(DiagramApplication, TypeCalculateTickSaveChangeAndLoadBack) {
  Type("5");
  PressCalculate();
  EXPECT_LE(ErrorNo, 0) << (ui.texts.empty() ? "" : ui.texts.back());
  // x = 5 with the box ticked, so k = 2 and y = 10.
  EXPECT_DOUBLE_EQ(Y(), 10.0);
  EXPECT_NE(Shown().find("10"), std::string::npos) << Shown();
  EXPECT_FALSE(DiagramCalcButtonRun || FromDiagram || SkipConfirmations);

  // Unticking the box switches k to 3 and the output follows at once.
  TDiagramCheckBox* box = form->Controls()->WidgetOf(DiagramLists.CheckButtonList[0].get());
  ASSERT_NE(box, nullptr);
  box->click();
  EXPECT_FALSE(DiagramLists.CheckButtonList[0]->Checked);
  EXPECT_DOUBLE_EQ(Y(), 15.0);

  // Saved with x = 5 and the box unticked; changed; loaded back.
  const std::string file = temp.Path("inputs.VAR");
  dialogs.FileNames.push_back(QString::fromStdString(file));
  DoDiagramButtonAction(*form, *save);
  Type("7");
  // This click ticks the box again, so k goes back to 2 and 7 gives 14 rather than 21.
  box->click();
  PressCalculate();
  EXPECT_DOUBLE_EQ(Y(), 14.0);
  dialogs.FileNames.push_back(QString::fromStdString(file));
  DoDiagramButtonAction(*form, *load);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_FALSE(DiagramLists.CheckButtonList[0]->Checked);
  EXPECT_FALSE(box->isChecked());
  // The loaded input is in Guess before any new solve; the press below then gives 3 * 5 = 15.
  EXPECT_EQ(MainBlock->Variable[x]->Guess, 5);
  PressCalculate();
  EXPECT_DOUBLE_EQ(Y(), 15.0);
}

}  // namespace
