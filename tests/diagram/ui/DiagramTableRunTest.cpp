// A Diagram input beside a Parametric table in the running program: Solve
// Table before the Diagram had an input, the Diagram's Calculate after it,
// and a table run over the input's variable.
#include <gtest/gtest.h>

#include <QCheckBox>

#include "analysis/ui/TSolveTableDlg.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Ticks.h"
#include "core/ServiceState.h"
#include "core/VariableLookup.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/ui/DiagramControls.h"
#include "diagram/ui/TDiagramForm.h"
#include "shell/ShellState.h"
#include "support/DiagramWindowFixture.h"
#include "tables/TableStore.h"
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
  void PressCalculate(TPlotButton* calc) {
    ui.texts.clear();
    TDiagramButton* w = diagramForm->Controls()->WidgetOf(calc);
    ASSERT_NE(w, nullptr);
    w->click();
    EXPECT_TRUE(ui.texts.empty()) << ui.texts.front();
  }
};

TEST_F(DiagramTableRunTest, SolveTableBeforeTheDiagramHadAnInputLeavesItsCalculateWorking) {
  equations->Editor->SetPlainText("W = 2*V");
  main->RunMenuCommand("ChecKFormat1");
  ASSERT_NE(Var("V"), nullptr);
  ASSERT_NE(MultipleTableSetup(TableKindParametric, "Table 1", 3, 2), nullptr);
  TTableStore* store = TableStores[TableKindParametric];
  store->FirstDataLink->VarNo = FindVariable("V");
  store->FirstDataLink->Next->VarNo = FindVariable("W");
  for (Integer r = 1; r <= 3; ++r) store->SetmyCell(store->MultipleTableID, 0, 0.02 * r, r, 1, 1);
  SolveTable([](TSolveTableDlg& dlg) { EXPECT_FALSE(dlg.UseDiagramW()->isEnabled()); });
  EXPECT_NEAR(double(store->FirstDataLink->Next->Data[2]), 0.12, 1e-15);

  // Now the Diagram gives V and calculates.
  auto input = std::make_unique<DiagramTextRec>();
  input->TextType = inputvar;
  input->theText = "0.0293";
  input->VarNo = static_cast<SmallInt>(FindVariable("V"));
  input->theRect = {40, 40, 100, 56};
  input->ShowVar = true;
  DiagramLists.TextList.push_back(std::move(input));
  Var("V")->Value = Var("V")->Guess = 0.0293L;
  auto button = std::make_unique<TPlotButton>();
  button->ButtonType = CalcBButton;
  button->Caption = "Calculate";
  button->Left = button->HoldLeft = 40;
  button->Top = button->HoldTop = 200;
  button->Width = 90;
  button->Height = 25;
  DiagramLists.ButtonList.push_back(std::move(button));
  TPlotButton* calc = DiagramLists.ButtonList.back().get();
  diagramForm->MinMax();
  diagramForm->SetRunMode(true);
  diagramForm->Controls()->Sync();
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
