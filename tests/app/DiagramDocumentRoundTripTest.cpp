// A document made in the windows with a Diagram slider input, an output and
// a Calculate button beside a Parametric table over the input's variable:
// after a Solve Table and the Diagram's Calculate it is saved solved, and
// reopening shows the values it was saved with and saves the same bytes,
// here and in another process.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QTextCursor>
#include <algorithm>
#include <functional>
#include <string>

#include "analysis/ui/TSolveTableDlg.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ServiceState.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramRun.h"
#include "frontend/CompileDriver.h"
#include "diagram/DiagramText.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/ui/DiagramControls.h"
#include "diagram/ui/DiagramItemDialogs.h"
#include "diagram/ui/TextItemDialog.h"
#include "diagram/ui/TDiagramForm.h"
#include "support/DiagramWindowFixture.h"
#include "support/ParametricTables.h"
#include "support/ProgramEnvironment.h"
#include "tables/TableStore.h"
#include "reports/ui/TReportForm.h"
#include "uikit/ReportRichText.h"
#include "uikit/TReportEdit.h"
#include "windows/SolutionLayout.h"
#include "windows/ui/TEquationForm.h"

namespace {

// Where two saves part, for the message.
std::string Parting(const std::string& a, const std::string& b) {
  std::size_t first = 0;
  while (first < a.size() && first < b.size() && a[first] == b[first]) ++first;
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
         std::to_string(first);
}

class DiagramDocumentRoundTrip : public OpenDiagramTest {
 protected:
  void TearDown() override {
    UseDiagramInput = true;
    OpenDiagramTest::TearDown();
  }
  static VariableRec* Var(const char* name) {
    CurrentBlock = MainBlock;
    const Integer k = FindVariable(name);
    return k > 0 ? MainBlock->Variable[k] : nullptr;
  }
  // A new text item of the Diagram through its dialog: an input (with a
  // slider from lower to upper where upper > lower) or an output of name.
  DiagramTextRec& AddItem(bool input, const char* name, Extended lower = 0, Extended upper = 0) {
    dialogs.Expect("DiagTextDlg", [=](QDialog& dialog) {
      auto& d = static_cast<TDiagTextDlg&>(dialog);
      (input ? d.InputRB : d.OutputRB)->click();
      CurrentBlock = MainBlock;
      const Integer k = FindVariable(name);
      for (int i = 0; i < d.ListBox1->count(); ++i)
        if (d.ListBox1->item(i)->data(Qt::UserRole).toInt() == k) d.ListBox1->setCurrentRow(i);
      d.ListClick();
      if (upper > lower) {
        d.SliderCB->setChecked(true);
        d.MinEdit->setText(QString::number(double(lower)));
        d.MaxEdit->setText(QString::number(double(upper)));
      }
      d.OKBtnClick();
      return d.result();
    });
    EXPECT_TRUE(EditDiagramTextItem(*diagramForm, nullptr));
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    return *DiagramLists.TextList.back();
  }
  // F3, by default the table's column giving V_dot in place of the Diagram.
  void SolveTable(bool useDiagram = false) {
    dialogs.Expect("SolveTableDlg", [useDiagram](QDialog& d) {
      auto& dlg = static_cast<TSolveTableDlg&>(d);
      dlg.UseDiagramW()->setChecked(useDiagram);
      dlg.OKBtnClick();
      return dlg.result();
    });
    main->RunMenuCommand("SolveTable1");
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  }
  // The text the Diagram's output shows.
  static std::string OutputText(const DiagramTextRec& out) {
    return OutputDisplayText(out.VarNo, DiagramSolutionValid(), out.WithUnits, out.ShowVar, false);
  }
  static std::string Ungreyed(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), GreyCode), s.end());
    return s;
  }
  // The value a variable holds, also across a compile (which a save keeps).
  static Extended Kept(const char* name) {
    const VariableRec* v = Var(name);
    return v->Value == NotComputedValue ? v->HoldValue : v->Value;
  }

  // The program on document, its macro saving it as saved; the size saved.
  std::size_t RunProgram(const std::string& document, const std::string& saved) {
    temp.Write("again.zmf", "SAVE '" + temp.Path(saved) + "'\nQUIT\n");
    const std::string run = temp.MakeFolder("run");
    chmod(run.c_str(), 0700);
    QProcess zov;
    zov.setProcessEnvironment(OwnProgramEnvironment(temp, run));
    zov.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    zov.start(ZOV_EXECUTABLE, {QString::fromStdString(temp.Path(document)), QString::fromStdString(temp.Path("again.zmf"))});
    EXPECT_TRUE(zov.waitForFinished(180000));
    return temp.Read(saved).size();
  }
};

TEST_F(DiagramDocumentRoundTrip, ASolvedDocumentWithADiagramInputReopensWithItsValuesAndSavesTheSameBytes) {
  equations->Editor->SetPlainText("W_dot = 4000*V_dot + 12");
  main->RunMenuCommand("ChecKFormat1");
  ASSERT_NE(Var("V_dot"), nullptr);
  TTableStore* store = ParametricTableOf({"V_dot", "W_dot"}, 3, [](Integer r) { return 1.5 * r; });
  ASSERT_NE(store, nullptr);
  ASSERT_NE(MultipleTableSetup(TableKindParametric, "Table 2", 3, 2), nullptr);
  ASSERT_NE(MultipleTableSetup(TableKindParametric, "Table 3", 4, 2), nullptr);
  main->SyncTableWindows(TableKindParametric, true);
  store->SelectTable(1);
  main->SyncTableWindows(TableKindParametric, true);

  DiagramTextRec& input = AddItem(true, "V_dot", 0.3L, 7.7L);
  DiagramTextRec& output = AddItem(false, "W_dot");
  ASSERT_TRUE(input.HasSlider);
  TPlotButton* calc = &AddDiagramButton(CalcBButton, "Calculate", 40, 200);
  diagramForm->MinMax();
  diagramForm->SetRunMode(true);
  diagramForm->Controls()->Sync();
  TDiagramSlider* slider = diagramForm->Controls()->SliderOf(&input);
  ASSERT_NE(slider, nullptr);
  slider->setValue(-14);
  // Where the slider stops is no short decimal: the Calculate's value of
  // V_dot parts from its guess in the last digits.
  ASSERT_NEAR(double(Var("V_dot")->Value), 3.482, 1e-15);

  ui.texts.clear();
  SolveTable();
  ASSERT_LE(ErrorNo, 0);
  EXPECT_NEAR(double(store->FirstDataLink->Next->Data[2]), 18012, 1e-9);
  UseDiagramInput = true;
  ui.texts.clear();
  diagramForm->Controls()->WidgetOf(calc)->click();
  ASSERT_TRUE(ui.texts.empty()) << ui.texts.front();
  ASSERT_NEAR(double(Var("W_dot")->Value), 13940, 1e-9);
  const std::string shown = Ungreyed(OutputText(output));
  ASSERT_EQ(shown, "W_dot = 13940");

  const std::string first = SaveAs("first.zov");
  const Extended v = Kept("V_dot"), vGuess = Var("V_dot")->Guess, w = Kept("W_dot");
  const Extended stored = output.Value;
  // Opened, here or after another process saved it again, the model is
  // not solved: the output shows the saved value, greyed.
  const auto expectSaved = [&](const char* where) {
    ASSERT_EQ(DiagramLists.TextList.size(), 2u) << where;
    EXPECT_EQ(Ungreyed(OutputText(*DiagramLists.TextList[1])), shown) << where;
    EXPECT_EQ(DiagramLists.TextList[1]->Value, stored) << where;
    EXPECT_EQ(Kept("V_dot"), v) << where;
    EXPECT_EQ(Var("V_dot")->Guess, vGuess) << where;
    EXPECT_EQ(Kept("W_dot"), w) << where;
  };
  OpenDocument("first.zov");
  expectSaved("reopened");
  const std::string second = SaveAs("second.zov");
  EXPECT_TRUE(second == first) << Parting(first, second);

  // The program opens it from the command line and saves it, and another
  // process opens that save and saves it again. (The program measures the
  // Diagram's tool bar otherwise than this test's process does.)
  EXPECT_EQ(RunProgram("first.zov", "third.zov"), first.size());
  const std::string third = temp.Read("third.zov");
  EXPECT_EQ(RunProgram("third.zov", "fourth.zov"), third.size());
  const std::string fourth = temp.Read("fourth.zov");
  EXPECT_TRUE(fourth == third) << "in another process: " << Parting(third, fourth);
  OpenDocument("third.zov");
  expectSaved("saved by another process");
}

// A table run with "Use input from Diagram" ticked leaves the slider's input
// where the person put it, on a document just opened as in the run that made
// it (there the input's variable holds its value only as held across the
// compile of the save).
TEST_F(DiagramDocumentRoundTrip, ATableRunKeepsTheSlidersValueOnAFreshlyOpenedDocument) {
  equations->Editor->SetPlainText("W_dot = 4000*V_dot + 12");
  main->RunMenuCommand("ChecKFormat1");
  TTableStore* store = ParametricTableOf({"V_dot", "W_dot"}, 3, [](Integer r) { return 1.5 * r; });
  ASSERT_NE(store, nullptr);
  main->SyncTableWindows(TableKindParametric, true);
  DiagramTextRec& input = AddItem(true, "V_dot", 0.3L, 7.7L);
  AddItem(false, "W_dot");
  TPlotButton* calc = &AddDiagramButton(CalcBButton, "Calculate", 40, 200);
  diagramForm->MinMax();
  diagramForm->SetRunMode(true);
  diagramForm->Controls()->Sync();
  diagramForm->Controls()->SliderOf(&input)->setValue(-14);
  diagramForm->Controls()->WidgetOf(calc)->click();
  ASSERT_NEAR(double(Var("W_dot")->Value), 13940, 1e-9);
  SaveAs("made.zov");

  struct After {
    Extended v;
    std::string text;
    Integer position;
  };
  const auto tableRun = [&](const char* where) {
    ui.texts.clear();
    SolveTable(true);
    EXPECT_LE(ErrorNo, 0) << where;
    EXPECT_NEAR(double(store->FirstDataLink->Next->Data[2]), 18012, 1e-9) << where;
    const DiagramTextRec& in = *DiagramLists.TextList[0];
    return After{Kept("V_dot"), std::string(in.theText.view()), in.SliderPosition};
  };
  const After made = tableRun("in the run that made it");
  EXPECT_NEAR(double(made.v), 3.482, 1e-15);

  // Opened as the command line of a fresh start opens it (read, not
  // compiled, no Diagram input asked for yet), then compiled as bringing the
  // Diagram to the front compiles a model not solved.
  ASSERT_TRUE(main->ReadaFile(NameFromNative(temp.Path("made.zov"))));
  store = TableStores[TableKindParametric];
  ASSERT_NE(store, nullptr);
  SetDiagramInputsRequested(false);
  CompiledModelCurrent = false;
  CompileIfChanged(false);
  const After reopened = tableRun("reopened");
  EXPECT_EQ(reopened.v, made.v);
  EXPECT_EQ(reopened.text, made.text);
  EXPECT_EQ(reopened.position, made.position);
}

// A table run with "Use input from Diagram" leaves its results beside the
// slider's input: out of date, and so they stay in the reopened document,
// for every window that asks (the Solution, the Report, the Calculator);
// the input itself is current.
TEST_F(DiagramDocumentRoundTrip, ATableRunsResultsStayOutOfDateInTheReopenedDocument) {
  equations->Editor->SetPlainText("W_dot = 4000*V_dot + 12");
  main->RunMenuCommand("ChecKFormat1");
  ASSERT_NE(ParametricTableOf({"V_dot", "W_dot"}, 3, [](Integer r) { return 1.5 * r; }), nullptr);
  main->SyncTableWindows(TableKindParametric, true);
  DiagramTextRec& input = AddItem(true, "V_dot", 0.3L, 7.7L);
  AddItem(false, "W_dot");
  diagramForm->MinMax();
  diagramForm->SetRunMode(true);
  diagramForm->Controls()->Sync();
  diagramForm->Controls()->SliderOf(&input)->setValue(-14);
  SolveTable(true);
  ASSERT_TRUE(SolutionOutOfDate);
  const auto outOfDate = [](const char* name) {
    CurrentBlock = MainBlock;
    return MainValueOutOfDate(FindVariable(name));
  };
  ASSERT_TRUE(outOfDate("W_dot"));
  main->RunMenuCommand("ReportWindow1");
  TReportForm* report = ReportForm();
  ASSERT_NE(report, nullptr);
  CurrentBlock = MainBlock;
  report->Editor->InsertVariableMark(2, FindVariable("W_dot"), true);
  SaveAs("stale.zov");

  SolutionOutOfDate = false;
  OpenDocument("stale.zov");
  EXPECT_TRUE(SolutionOutOfDate);
  EXPECT_TRUE(outOfDate("W_dot"));
  EXPECT_FALSE(outOfDate("V_dot"));
  EXPECT_NE(OutputText(*DiagramLists.TextList[1]).find(GreyCode), std::string::npos);
  // The Report's value: grey on screen.
  report = ReportForm();
  ASSERT_NE(report, nullptr);
  const QString shown = report->Editor->toPlainText();
  // The run's last digit, before its closing mark.
  const int at = shown.indexOf("##99") - 2;
  ASSERT_GE(at, 0) << shown.toStdString();
  QTextCursor c(report->Editor->document());
  c.setPosition(at + 1);
  EXPECT_TRUE(c.charFormat().boolProperty(report::OutOfDateProperty)) << shown.toStdString();
}

// A bold text made through the Diagram's text dialog, saved here: the
// program opens it in another process and saves the same bytes (the windows
// it never showed come back where they were stored, not where it puts them).
TEST_F(DiagramDocumentRoundTrip, ABoldTextMadeInTheWindowsSavesTheSameBytesOnceAnotherProcessReopensIt) {
  equations->Editor->SetPlainText("x = 2");
  main->RunMenuCommand("ChecKFormat1");
  dialogs.Expect("DiagTextDlg", [](QDialog& dialog) {
    auto& d = static_cast<TDiagTextDlg&>(dialog);
    d.TextRB->click();
    d.TextEdit->setText("Pump station");
    d.BoldBox->setChecked(true);
    d.OKBtnClick();
    return d.result();
  });
  ASSERT_TRUE(EditDiagramTextItem(*diagramForm, nullptr));
  ASSERT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  ASSERT_EQ(DiagramLists.TextList.size(), 1u);
  ASSERT_EQ(DiagramLists.TextList[0]->StyleNo, 1);
  const std::string first = SaveAs("first.zov");
  EXPECT_EQ(RunProgram("first.zov", "second.zov"), first.size());
  const std::string second = temp.Read("second.zov");
  EXPECT_TRUE(second == first) << Parting(first, second);
  OpenDocument("second.zov");
  ASSERT_EQ(DiagramLists.TextList.size(), 1u);
  EXPECT_EQ(DiagramLists.TextList[0]->StyleNo, 1);
  EXPECT_EQ(DiagramLists.TextList[0]->theText.view(), "Pump station");
}

}  // namespace
