// File > Create LaTeX/PDF Report on the example model with a Parametric
// table, a plot and Report text: pdflatex makes the PDF from what the report
// writer wrote.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>

#include <filesystem>

#include "analysis/ui/TSolveTableDlg.h"
#include "support/RunningProgramFixture.h"
#include "core/ServiceState.h"
#include "core/VariableLookup.h"
#include "plots/records/PlotRecords.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/TPlotForm.h"
#include "plots/ui/TPlotSetup.h"
#include "reports/ui/TMakeLatexDlg.h"
#include "uikit/TReportEdit.h"
#include "reports/ui/TReportForm.h"
#include "tables/ParametricTables.h"
#include "tables/TableStore.h"
#include "tables/ui/TTableForm.h"
#include "uikit/TMarkGroupBox.h"

namespace {

namespace fs = std::filesystem;

// The example model (examples/Pump.ZOV) with its volume flow taken from the table.
const char* const PumpTableModel =
    "{Pump: the power a pump needs to lift water}\r"
    "rho = 1000 [kg/m^3]  {density of water}\r"
    "g = 9.81 [m/s^2]\r"
    "H = 25 [m]  {lift}\r"
    "eta = 0.7  {pump efficiency}\r"
    "W_dot = rho*g*H*V_dot/eta";

class LatexReportEndToEnd : public RunningProgramTest {
 protected:
  // The order matters. The hook goes back first because the test's lambda refers to a local vector
  // that no longer exists here. The plot window closes before its records are disposed of, the
  // table stores close before the table windows are synchronised with them, and the base class
  // comes last because main is still used in the loop.
  void TearDown() override {
    LatexOpenPdfHook = heldOpen_;
    ClosePlotWindow();
    DisposeAllPlotRecords();
    CurrentPlotNo = 0;
    CloseAllTableStores();
    for (Integer kind = 1; kind <= NTableKinds; ++kind) main->SyncTableWindows(kind, false);
    RunningProgramTest::TearDown();
  }
  // Initialised when the fixture is constructed, so it holds the hook as it was before the test
  // body replaces it.
  std::function<int(const std::string&)> heldOpen_ = LatexOpenPdfHook;
};

TEST_F(LatexReportEndToEnd, ExampleModelWithTablePlotAndReportTextBecomesAPdf) {
  if (QStandardPaths::findExecutable("pdflatex").isEmpty()) GTEST_SKIP() << "pdflatex is not installed (TeX Live)";
  const std::string out = temp.MakeFolder("report");

  equations->Editor->SetPlainText(PumpTableModel);
  main->RunMenuCommand("ChecKFormat1");
  // Five rows and two columns: the first data link is given V_dot as input, the next one W_dot as
  // result.
  MultipleTableRec* t = MultipleTableSetup(TableKindParametric, "Table 1", 5, 2);
  ASSERT_NE(t, nullptr);
  TTableStore* store = TableStores[TableKindParametric];
  CurrentBlock = MainBlock;
  store->FirstDataLink->VarNo = FindVariable("V_dot");
  store->FirstDataLink->Next->VarNo = FindVariable("W_dot");
  // Rows count from 1, so V_dot runs from 0.01 to 0.05 in steps of 0.01. The arguments after the
  // value are the row, the column and the flag that marks the cell as entered.
  for (Integer r = 1; r <= 5; ++r) store->SetmyCell(store->MultipleTableID, 0, 0.01L * r, r, 1, 1);
  main->SyncTableWindows(TableKindParametric, false);
  // The handler is registered before the menu command, since the dialog opens and has to be
  // answered while that command runs.
  dialogs.Expect("SolveTableDlg", [](QDialog& d) {
    auto& dlg = static_cast<TSolveTableDlg&>(d);
    dlg.OKBtnClick();
    return dlg.result();
  });
  main->RunMenuCommand("SolveTable1");
  // Data counts from 0, so index 4 is row 5 with V_dot = 0.05: 1000 * 9.81 * 25 * 0.05 / 0.7 is
  // about 17517.86.
  ASSERT_NEAR(double(store->FirstDataLink->Next->Data[4]), 1000 * 9.81 * 25 * 0.05 / 0.7, 1e-6);
  t->PrintSelected = true;

  dialogs.Expect("PlotSetup", [](QDialog& d) {
    auto& dlg = static_cast<TPlotSetup&>(d);
    dlg.ListBoxY->item(1)->setSelected(true);
    dlg.OKBtnClick();
    return dlg.result();
  });
  main->RunMenuCommand("XYPlot1");
  // Stops here unless exactly one plot was made, as PlotList[0] is used next.
  ASSERT_EQ(PlotList.size(), 1u);
  PlotList[0]->PrintSelected = true;

  auto* report = qobject_cast<TReportForm*>(WindowTable[ReportWindowNo]);
  ASSERT_NE(report, nullptr);
  report->Editor->setPlainText(
      "The pump needs about 1.75 kW at 0.05 m^3/s -> more flow, more power; 50% of it {roughly} & more #1.");

  std::vector<std::string> opened;
  // Records the path and returns 0, which counts as success, so no viewer is started during the
  // test.
  LatexOpenPdfHook = [&](const std::string& native) {
    opened.push_back(native);
    return 0;
  };
  std::string message;
  dialogs.Expect("MakeLatexDlg", [&](QDialog& d) {
    auto& dlg = static_cast<TMakeLatexDlg&>(d);
    dlg.LatexFNE->setText(QString::fromStdString(out + "/pump-report.tex"));
    dlg.TitleE->setText("Pump $ study");
    // A successful run deletes the .tex file while this box is ticked; it is cleared because the
    // text is searched below.
    dlg.DeleteTEXCB->setChecked(false);
    EXPECT_EQ(dlg.ParTableBox->MarkedTitle(), "[X] Parametric Table");
    EXPECT_EQ(dlg.PlotsBox->MarkedTitle(), "[X] Plot");
    EXPECT_EQ(dlg.ReportBox->MarkedTitle(), "[X] Report");
    dlg.CreateBClick();
    // Copied out inside the handler, the only place in this test that has the dialog at hand.
    message = dlg.LastMessage;
    return dlg.result();
  });
  // Drops messages from the earlier steps, so the emptiness check below speaks for the report
  // command alone.
  ui.texts.clear();
  main->RunMenuCommand("CreateLaTEXreport1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_EQ(message, "");
  EXPECT_TRUE(ui.texts.empty()) << ui.texts.front();

  EXPECT_TRUE(fs::exists(out + "/pump-report.pdf"));
  // Comparing the whole vector also proves that the PDF was opened once and not twice.
  EXPECT_EQ(opened, std::vector<std::string>{out + "/pump-report.pdf"});
  EXPECT_FALSE(fs::exists(out + "/pump-report.aux"));
  EXPECT_FALSE(fs::exists(out + "/pump-report.log"));
  // The plot's file name drops the hyphen of the report name: pump-report gives pumpreport_P1.jpg,
  // and the \includegraphics line must use the same spelling.
  EXPECT_TRUE(fs::exists(out + "/pumpreport_P1.jpg"));
  // The fragments show one piece of each report section, and the conversion of the typed text:
  // "->" becomes a math arrow and "50%" becomes 50$\%$.
  const std::string tex = ReadFileText(out + "/pump-report.tex");
  for (const char* part : {"\\subsection*{Parametric Table:", "\\subsection*{Plot Window 1:",
                           "{\\centerline{\\includegraphics[width=5.0in,keepaspectratio]{pumpreport_P1.jpg}}}",
                           "\\subsection*{Report}", "$\\rightarrow$", "50$\\%$", "\\end{document}"})
    EXPECT_NE(tex.find(part), std::string::npos) << part;

  // Kept for a look at the pages (scripts may set it).
  if (const char* keep = getenv("ZOV_KEEP_LATEX_REPORT"))
    for (const auto& e : fs::directory_iterator(out)) fs::copy(e.path(), fs::path(keep) / e.path().filename(),
                                                                 fs::copy_options::overwrite_existing);
}

}  // namespace
