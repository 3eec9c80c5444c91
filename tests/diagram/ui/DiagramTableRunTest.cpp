// A Diagram input beside a Parametric table in the running program: Solve
// Table before the Diagram had an input, the Diagram's Calculate after it,
// and a table run over the input's variable.
#include <gtest/gtest.h>

#include <QCheckBox>

#include "core/ModelLifecycle.h"
#include "analysis/ui/TSolveTableDlg.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Ticks.h"
#include "core/ServiceState.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramRun.h"
#include "diagram/DiagramText.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/ui/DiagramControls.h"
#include "diagram/ui/TDiagramForm.h"
#include "shell/ShellState.h"
#include "support/DiagramWindowFixture.h"
#include "support/PaintCounter.h"
#include "support/ParametricTables.h"
#include "support/RecordingSolutionCanvas.h"
#include "windows/DisplayCode.h"
#include "windows/SolutionLayout.h"
#include "windows/ui/TSolutionForm.h"
#include <QApplication>
#include "diagram/DiagramControlModel.h"
#include "diagram/ui/DiagramPainter.h"
#include "RecordingPaintDevice.h"
#include <QPainter>
#include "tables/TableStore.h"
#include "tables/ui/TTableForm.h"
#include "windows/ui/TEquationForm.h"

namespace {

class DiagramTableRunTest : public OpenDiagramTest {
 protected:
  void TearDown() override {
    UseDiagramInput = true;
    OpenDiagramTest::TearDown();
  }
  static VariableHndl Var(const char* name) {
    CurrentBlock = MainBlock;
    const Integer k = FindVariable(name);
    return k > 0 ? MainBlock->Variable[k] : nullptr;
  }
  // F3, the dialog answered with OK after inside has looked at it.
  void SolveTable(const std::function<void(TSolveTableDlg&)>& inside) {
    dialogs.Expect("SolveTableDlg", [inside](QDialog& d) {
      auto& dlg = static_cast<TSolveTableDlg&>(d);
      inside(dlg);
      dlg.OKBtnClick();
      return dlg.result();
    });
    main->RunMenuCommand("SolveTable1");
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  }
  // An input of V (0.0293) and a Calculate button, the window in run mode.
  TPlotButton* AddInputAndCalculateButton() {
    auto input = std::make_unique<DiagramTextRec>();
    input->TextType = inputvar;
    input->theText = "0.0293";
    input->VarNo = static_cast<SmallInt>(FindVariable("V"));
    input->theRect = {40, 40, 100, 56};
    input->ShowVar = true;
    DiagramLists.TextList.push_back(std::move(input));
    Var("V")->Value = Var("V")->Guess = 0.0293L;
    TPlotButton& button = AddDiagramButton(CalcBButton, "Calculate", 40, 200);
    diagramForm->MinMax();
    diagramForm->SetRunMode(true);
    diagramForm->Controls()->Sync();
    return &button;
  }
  // W = 2*V with a table of V and W over three runs (0.02, 0.04, 0.06).
  TTableStore* ModelWithTable() {
    equations->Editor->SetPlainText("W = 2*V");
    main->RunMenuCommand("ChecKFormat1");
    EXPECT_NE(Var("V"), nullptr);
    TTableStore* store = ParametricTableOf({"V", "W"}, 3, [](Integer r) { return 0.02 * r; });
    EXPECT_NE(store, nullptr);
    return store;
  }
  void PressCalculate(TPlotButton* calc) {
    ui.texts.clear();
    TDiagramButton* w = diagramForm->Controls()->WidgetOf(calc);
    ASSERT_NE(w, nullptr);
    w->click();
    EXPECT_TRUE(ui.texts.empty()) << ui.texts.front();
  }
};

TEST_F(DiagramTableRunTest, SolveTableBeforeTheDiagramHadAnInputLeavesItsCalculateWorking) {
  TTableStore* store = ModelWithTable();
  ASSERT_NE(store, nullptr);
  SolveTable([](TSolveTableDlg& dlg) { EXPECT_FALSE(dlg.UseDiagramW()->isEnabled()); });
  EXPECT_NEAR(double(store->FirstDataLink->Next->Data[2]), 0.12, 1e-15);

  // Now the Diagram gives V and calculates.
  TPlotButton* calc = AddInputAndCalculateButton();
  PressCalculate(calc);
  EXPECT_NEAR(double(Var("W")->Value), 0.0586, 1e-15);

  // A table whose runs give V from its column: the Diagram's V stays the
  // user's, and so does the next result.
  SolveTable([](TSolveTableDlg& dlg) {
    EXPECT_TRUE(dlg.UseDiagramW()->isEnabled());
    EXPECT_TRUE(dlg.UseDiagramW()->isChecked());
    dlg.UseDiagramW()->setChecked(false);
  });
  EXPECT_NEAR(double(store->FirstDataLink->Next->Data[2]), 0.12, 1e-15);
  EXPECT_EQ(Var("V")->Value, 0.0293L);
  UseDiagramInput = true;
  PressCalculate(calc);
  EXPECT_NEAR(double(Var("W")->Value), 0.0586, 1e-15);
}

// A table run whose column gives the Diagram's input, with "Use input from
// Diagram" cleared: the Diagram's Calculate and F2 in the Diagram still use
// the Diagram's inputs; a Solve elsewhere that finds the model short of them
// says that they are off and where they are turned on.
TEST_F(DiagramTableRunTest, TheDiagramCalculatesWithItsInputsAfterATableRunWithoutThem) {
  TTableStore* store = ModelWithTable();
  ASSERT_NE(store, nullptr);
  TPlotButton* calc = AddInputAndCalculateButton();
  const auto unticked = [](TSolveTableDlg& dlg) { dlg.UseDiagramW()->setChecked(false); };
  SolveTable(unticked);
  ASSERT_NEAR(double(store->FirstDataLink->Next->Data[2]), 0.12, 1e-15);
  ASSERT_FALSE(UseDiagramInput);
  PressCalculate(calc);
  EXPECT_NEAR(double(Var("W")->Value), 0.0586, 1e-15);

  SolveTable(unticked);
  ui.texts.clear();
  ActiveChildWindow = diagramForm;
  main->RunMenuCommand("Solve1");
  EXPECT_TRUE(ui.texts.empty()) << ui.texts.front();
  EXPECT_NEAR(double(Var("W")->Value), 0.0586, 1e-15);

  SolveTable(unticked);
  ui.texts.clear();
  ActiveChildWindow = equations;
  main->RunMenuCommand("Solve1");
  ASSERT_FALSE(ui.texts.empty());
  EXPECT_TRUE(Shown("underspecified")) << ui.texts.front();
  EXPECT_TRUE(Shown("The Diagram's inputs are not in use")) << ui.texts.front();
  EXPECT_TRUE(Shown("\"Use input from Diagram\" in the Solve Table dialog")) << ui.texts.front();
}

// A recorded Solve says that the Diagram was in front, so that a replay takes
// the Diagram's inputs as the person's Solve did; with the Equations window
// in front it is Solve alone.
TEST_F(DiagramTableRunTest, ARecordedSolveInTheDiagramRecordsTheDiagramInFront) {
  ASSERT_NE(ModelWithTable(), nullptr);
  AddInputAndCalculateButton();
  std::vector<std::string> recorded;
  const auto heldHook = MacroMemoAddHook;
  MacroMemoAddHook = [&recorded](const std::string& line) { recorded.push_back(line); };
  MacroRecording = true;
  ActiveChildWindow = diagramForm;
  main->RunMenuCommand("Solve1");
  ActiveChildWindow = equations;
  main->RunMenuCommand("Solve1");
  MacroRecording = false;
  MacroMemoAddHook = heldHook;
  EXPECT_EQ(recorded, (std::vector<std::string>{"ShowWindow Diagram", "Solve", "Solve"}));
}

// The Diagram's Calculate and Solve in the Diagram use its inputs for their
// own calculation and leave "Use input from Diagram" as the person set it:
// the next Solve Table, just OK, runs the table without them again.
TEST_F(DiagramTableRunTest, TheDiagramsCalculationsLeaveTheBoxAsThePersonSetIt) {
  TTableStore* store = ModelWithTable();
  ASSERT_NE(store, nullptr);
  TPlotButton* calc = AddInputAndCalculateButton();
  SolveTable([](TSolveTableDlg& dlg) { dlg.UseDiagramW()->setChecked(false); });
  PressCalculate(calc);
  EXPECT_NEAR(double(Var("W")->Value), 0.0586, 1e-15);
  EXPECT_FALSE(UseDiagramInput);
  ActiveChildWindow = diagramForm;
  main->RunMenuCommand("Solve1");
  EXPECT_NEAR(double(Var("W")->Value), 0.0586, 1e-15);
  EXPECT_FALSE(UseDiagramInput);
  for (Integer r = 0; r < 3; ++r) store->FirstDataLink->Next->Data[r] = NotSetValue;
  ui.texts.clear();
  SolveTable([](TSolveTableDlg& dlg) { EXPECT_FALSE(dlg.UseDiagramW()->isChecked()); });
  EXPECT_TRUE(ui.texts.empty()) << ui.texts.front();
  for (Integer r = 0; r < 3; ++r) EXPECT_NEAR(double(store->FirstDataLink->Next->Data[r]), 0.04 * (r + 1), 1e-15) << r;
}

// A variable that a column of the table and an input of the Diagram both
// set: the table says so once before its runs, naming the variable and the
// box, and each run takes the table's value. Afterwards the Diagram's input
// has the person's value again beside the last run's result: the outputs
// are out of date (grey, and the Solution window's caption says so) until
// the next calculation.
TEST_F(DiagramTableRunTest, AVariableTheTableAndTheDiagramBothSetTakesTheTablesValues) {
  TTableStore* store = ModelWithTable();
  ASSERT_NE(store, nullptr);
  TPlotButton* calc = AddInputAndCalculateButton();
  PressCalculate(calc);
  ASSERT_TRUE(DiagramSolutionValid());
  ui.texts.clear();
  SolveTable([](TSolveTableDlg& dlg) { EXPECT_TRUE(dlg.UseDiagramW()->isChecked()); });
  Integer said = 0;
  for (const std::string& text : ui.texts)
    if (text.find("V is set both by a column of Parametric table") != std::string::npos) {
      ++said;
      EXPECT_NE(text.find("\"Use input from Diagram\""), std::string::npos) << text;
    }
  EXPECT_EQ(said, 1);
  EXPECT_EQ(ui.texts.size(), 1u) << ui.texts.back();
  for (Integer r = 0; r < 3; ++r) EXPECT_NEAR(double(store->FirstDataLink->Next->Data[r]), 0.04 * (r + 1), 1e-15) << r;

  EXPECT_EQ(Var("V")->Value, 0.0293L);
  EXPECT_FALSE(DiagramSolutionValid());
  const Integer w = FindVariable("W");
  EXPECT_NE(OutputDisplayText(w, DiagramSolutionValid(), false, true, false).find(GreyCode), std::string::npos);
  EXPECT_NE(SolutionCaptionText().find("out of date"), std::string::npos) << SolutionCaptionText();
  if (TSolutionForm* solution = main->SolutionForm())
    EXPECT_NE(solution->windowTitle().toStdString().find("out of date"), std::string::npos);

  PressCalculate(calc);
  EXPECT_NEAR(double(Var("W")->Value), 0.0586, 1e-15);
  EXPECT_TRUE(DiagramSolutionValid());
  EXPECT_EQ(SolutionCaptionText(), "Solution");
}

// Without the Diagram's inputs the runs give the Diagram's variable the
// column's values; the input has the person's value again afterwards, beside
// the last run's result: out of date until the next calculation.
TEST_F(DiagramTableRunTest, ATableRunWithoutTheDiagramsInputsLeavesItsOutputsOutOfDate) {
  TTableStore* store = ModelWithTable();
  ASSERT_NE(store, nullptr);
  TPlotButton* calc = AddInputAndCalculateButton();
  PressCalculate(calc);
  ActiveChildWindow = equations;
  main->RunMenuCommand("Solve1");
  ASSERT_TRUE(DiagramSolutionValid());
  SolveTable([](TSolveTableDlg& dlg) { dlg.UseDiagramW()->setChecked(false); });
  EXPECT_EQ(Var("V")->Value, 0.0293L);
  EXPECT_NEAR(double(Var("W")->Value), 0.12, 1e-15);
  EXPECT_FALSE(DiagramSolutionValid());
  EXPECT_NE(SolutionCaptionText().find("out of date"), std::string::npos);
  TSolutionForm* solution = main->SolutionForm();
  ASSERT_NE(solution, nullptr);
  EXPECT_NE(solution->windowTitle().toStdString().find("out of date"), std::string::npos)
      << solution->windowTitle().toStdString();
  // The values inside say it too: the run's result gray, the input not.
  const TColor gray = GetFGColor(6);
  auto colourOf = [solution](const char* name) {
    RecordingCanvas canvas;
    DisplaySolution(solution->State(), canvas, 80);
    const auto* text = canvas.Find(name);
    return text ? text->Color : TColor(-1);
  };
  EXPECT_EQ(colourOf("W"), gray);
  EXPECT_NE(colourOf("V"), gray);
  PressCalculate(calc);
  EXPECT_TRUE(DiagramSolutionValid());
  EXPECT_EQ(solution->windowTitle().toStdString(), "Solution");
  EXPECT_NE(colourOf("W"), gray);
}

// A slider input of V beside a table whose column gives V: after a table
// run and after each calculation, the value above the slider, the handle and
// the value the calculation uses agree, and the window is drawn again.
TEST_F(DiagramTableRunTest, ASlidersLabelHandleAndValueAgreeAfterATableRun) {
  main->show();
  TTableStore* store = ModelWithTable();
  ASSERT_NE(store, nullptr);
  TPlotButton* calc = AddInputAndCalculateButton();
  DiagramTextRec& input = *DiagramLists.TextList.back();
  input.HasSlider = true;
  input.SliderShowValue = true;
  input.SliderWidth = 100;
  VariableHndl v = Var("V");
  v->Lower = 0;
  v->Upper = 0.1L;
  v->DisplayF = DecForm{1, 5};
  input.theText = "0.02458";
  input.Value = v->Value = v->Guess = 0.02458L;
  diagramForm->Controls()->Sync();
  PressCalculate(calc);
  PaintCounter count(diagramForm->Canvas());
  // drawnAfter: the command ends without drawing the window; what it left
  // is drawn next.
  const auto agree = [&](const char* when, bool drawnAfter) {
    SCOPED_TRACE(when);
    count.paints = 0;
    QApplication::processEvents();
    if (drawnAfter) EXPECT_GT(count.paints, 0) << "drawn again";
    EXPECT_EQ(v->Value, 0.02458L);
    RecordingPaintDevice device;
    DiagramPaintContext ctx;
    ctx.RunMode = true;
    {
      QPainter p(&device);
      PaintDiagram(p, DiagramLists, ctx);
    }
    EXPECT_NE(device.All().find("0.02458"), std::string::npos) << device.All();
    TDiagramSlider* slider = diagramForm->Controls()->SliderOf(&input);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), SliderPositionOf(0.02458L, 0, 0.1L));
  };
  QApplication::processEvents();
  // The Diagram alone on view, as one watches it through a table run.
  const auto diagramAlone = [&] {
    for (TGForm* w : WindowTable)
      if (w != nullptr && w != diagramForm && w->IsVisible) w->Hide();
    if (TTableForm* table = ExistingTableForm(TableKindParametric); table && table->IsVisible) table->Hide();
    QApplication::processEvents();
  };
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    diagramAlone();
    SolveTable([](TSolveTableDlg& dlg) { dlg.UseDiagramW()->setChecked(false); });
    agree("after a table run", true);
    PressCalculate(calc);
    EXPECT_NEAR(double(Var("W")->Value), 0.04916, 1e-15);
    agree("after the Diagram's Calculate", false);
  }
}

// A control's recalculation reaches the Solution window on view: it is drawn
// again with the new values, under its caption "Solution".
TEST_F(DiagramTableRunTest, TheSolutionWindowOnViewFollowsAControlsRecalculation) {
  main->show();
  equations->Editor->SetPlainText("y = 3*g");
  AddCheckBox("Double", false, {"g = 2"}, {"g = 1"});
  ActiveChildWindow = equations;
  main->RunMenuCommand("Solve1");
  ASSERT_LE(ErrorNo, 0) << (ui.texts.empty() ? "" : ui.texts.back());
  TSolutionForm* solution = main->SolutionForm();
  ASSERT_TRUE(solution != nullptr && solution->IsVisible);
  diagramForm->MinMax();
  diagramForm->SetRunMode(true);
  diagramForm->Controls()->Sync();
  QApplication::processEvents();
  {
    PaintCounter count(solution->Viewport());
    diagramForm->Controls()->WidgetOf(DiagramLists.CheckButtonList[0].get())->click();
    QApplication::processEvents();
    EXPECT_GT(count.paints, 0);
  }
  ASSERT_NEAR(double(Var("y")->Value), 6, 1e-12);
  EXPECT_EQ(solution->windowTitle().toStdString(), "Solution");
  RecordingCanvas canvas;
  DisplaySolution(solution->State(), canvas, 80);
  const auto* y = canvas.Find("y");
  ASSERT_NE(y, nullptr);
  EXPECT_NE(canvas.FindContaining("= 6"), nullptr);
}

// A run-mode check box recalculates the model: integrals and equations
// solved together get their values as the single equations do, not -9999.
TEST_F(DiagramTableRunTest, AControlsRecalculationSolvesIntegralsAndBlocksToo) {
  equations->Editor->SetPlainText("v = INTEGRAL(g, t, 0, 2)\rx = INTEGRAL(v, t, 0, 2)\ra + b = 3*g\ra - b = g\ry = 3*g");
  AddCheckBox("Double", false, {"g = 2"}, {"g = 1"});
  main->RunMenuCommand("Solve1");
  ASSERT_LE(ErrorNo, 0) << (ui.texts.empty() ? "" : ui.texts.back());
  ASSERT_NEAR(double(Var("x")->Value), 2.0, 1e-9);
  diagramForm->MinMax();
  diagramForm->SetRunMode(true);
  diagramForm->Controls()->Sync();
  TDiagramCheckBox* widget = diagramForm->Controls()->WidgetOf(DiagramLists.CheckButtonList[0].get());
  ASSERT_NE(widget, nullptr);
  // The recalculation is a calculation while it runs (a command arriving
  // through its abort poll is refused), and over after it.
  Cardinal now = 1000;
  SetTickSource([&now] { return now += 300; });
  Integer polls = 0, busyPolls = 0;
  SetAbortPollHook([&] {
    ++polls;
    if (ShellBusy() && QuietMode) ++busyPolls;
  });
  widget->click();
  SetAbortPollHook(nullptr);
  SetTickSource({});
  ASSERT_TRUE(DiagramLists.CheckButtonList[0]->Checked);
  EXPECT_GT(polls, 0);
  EXPECT_EQ(busyPolls, polls);
  EXPECT_FALSE(ShellBusy() || QuietMode);
  const struct {
    const char* name;
    double value;
  } expected[] = {{"y", 6}, {"v", 4}, {"x", 4}, {"t", 2}, {"a", 4}, {"b", 2}};
  for (const auto& e : expected) EXPECT_NEAR(double(Var(e.name)->Value), e.value, 1e-9) << e.name;
  EXPECT_TRUE(ModelSolved);
}

}  // namespace
