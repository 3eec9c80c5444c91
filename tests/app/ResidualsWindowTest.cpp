// The Residuals window of the running program: Ctrl with Windows >
// Computational Flow shows it, its report after a solve, the status line,
// the row popup's jump, find, copy and printing to PDF.
#include <gtest/gtest.h>

#include "uikit/PrintEngine.h"
#include "support/RunningProgramFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <memory>
#include <string>

#include "app/ProgramStart.h"
#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "shell/ShellState.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "uikit/ModalDialogs.h"
#include "windows/ui/FindDialogs.h"
#include "windows/ui/TCompFlowForm.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"
#include "windows/ui/TResidualForm.h"

namespace {

class ResidualsWindowTest : public RunningProgramTest {
 protected:
  TResidualForm* SolveAndShow(const std::string& text) {
    equations->Editor->SetPlainText(text);
    main->RunMenuCommand("Solve1");
    ui.ctrl = true;
    main->RunMenuCommand("Residuals1");
    ui.ctrl = false;
    QApplication::processEvents();
    return main->ResidualForm();
  }
  Integer LineOf(TResidualForm* form, const QString& needle) {
    const QTextDocument* doc = form->ResDisplay()->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
      if (b.text().contains(needle)) return b.blockNumber();
    return -1;
  }
};

TEST_F(ResidualsWindowTest, CtrlShowsTheReportOfTheLastSolve) {
  TResidualForm* form = SolveAndShow("x + y = 3\rx - y = 1");
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->IsVisible);
  EXPECT_EQ(form->windowTitle(), "Residuals");
  const QString text = form->ResDisplay()->toPlainText();
  EXPECT_TRUE(text.startsWith("There are a total of 2 equations in 1 block.")) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromLatin1(GetMessageText(471).c_str())));
  // The variables a block determines are bold in its rows; the markers are gone.
  const Integer row = LineOf(form, "x+y=3");
  ASSERT_GE(row, 0);
  const QTextBlock block = form->ResDisplay()->document()->findBlockByNumber(row);
  bool boldX = false;
  for (auto it = block.begin(); !it.atEnd(); ++it)
    if (it.fragment().text() == "x") boldX = it.fragment().charFormat().fontWeight() == QFont::Bold;
  EXPECT_TRUE(boldX);
  EXPECT_FALSE(text.contains(QChar(1)));
  EXPECT_EQ(form->LineEqn(row), MainBlock->FirstEqnHndl);

  // The status line lists the equation's variables; other lines clear it.
  form->ShowStatusForLine(row);
  EXPECT_EQ(form->StatusMemo->toPlainText().toStdString(), " x=2   y=1   ");
  form->ShowStatusForLine(0);
  EXPECT_TRUE(form->StatusMemo->toPlainText().isEmpty());

  // Two quick presses on a row jump to the equation in the Equations window.
  form->PressLine(row, false, QPoint(), 1000);
  form->PressLine(row, false, QPoint(), 1100);
  EXPECT_EQ(equations->Editor->textCursor().selectedText().toStdString(), "x + y = 3");
  // A press below the rows selects no equation.
  form->PressLine(form->LineCount() + 5, true, QPoint(), 5000);
  EXPECT_EQ(form->PopUpEqnHndl, nullptr);

  const QImage shot = form->grab().toImage();
  EXPECT_TRUE(shot.save("/tmp/residuals-window.png"));

  // Printed to a PDF.
  const std::string pdf = temp.Root() + "/residuals.pdf";
  ASSERT_TRUE(PrintJobToPdf(pdf, "t", [&](TQtPrintTarget&) { form->Print(); }));
  QFile file(QString::fromStdString(pdf));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5) == "%PDF-");

  // A new solve hides the window; shown again, the report is rebuilt.
  equations->Editor->SetPlainText("x^3 = 8");
  main->RunMenuCommand("Solve1");
  EXPECT_FALSE(form->IsVisible);
  ui.ctrl = true;
  main->RunMenuCommand("ResButton");
  EXPECT_TRUE(form->ResDisplay()->toPlainText().startsWith("There is a total of 1 equation in 1 block."));
}

TEST_F(ResidualsWindowTest, FindSearchesTheReportAndCopyTakesTheSelection) {
  TResidualForm* form = SolveAndShow("a + b = 3\ra - b = 1");
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Find("a", stWholeWord, true));
  const Integer first = form->ResDisplay()->textCursor().selectionStart();
  EXPECT_TRUE(form->Find("a", stWholeWord));
  EXPECT_GT(form->ResDisplay()->textCursor().selectionStart(), first);
  EXPECT_FALSE(form->Find("nothing here", 0));
  form->Find("Block", stMatchCase, true);
  ActiveChildWindow = form;
  main->RunMenuCommand("Copy1");
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Block");
}

TEST_F(ResidualsWindowTest, WithoutCtrlTheFlowWindowShowsTheSolversOrder) {
  equations->Editor->SetPlainText("c = 2\rs = exp(c)/2 + 1\ra + b = s\ra*b = 3\rp^2 + q = a\rp - q = 1");
  main->RunMenuCommand("Solve1");
  main->RunMenuCommand("Residuals1");
  QApplication::processEvents();
  EXPECT_FALSE(main->ResidualForm()->IsVisible);
  TCompFlowForm* flow = main->FlowForm();
  ASSERT_NE(flow, nullptr);
  ASSERT_TRUE(flow->IsVisible);
  EXPECT_EQ(flow->windowTitle(), "Computational Flow");
  ASSERT_EQ(flow->TreeView1->topLevelItemCount(), 1);
  QTreeWidgetItem* top = flow->TreeView1->topLevelItem(0);
  EXPECT_EQ(top->text(0), "Main");
  EXPECT_TRUE(top->isExpanded());
  ASSERT_EQ(top->childCount(), 4);
  EXPECT_EQ(top->child(0)->text(0), "Constants");
  EXPECT_EQ(top->child(1)->text(0), "Single Unknown Equations");
  EXPECT_TRUE(top->child(2)->text(0).startsWith("Block 1 ("));
  EXPECT_TRUE(top->child(3)->text(0).startsWith("Block 2 ("));

  // Block 1: a and b from the block in bold red, s from the single-unknown group.
  flow->TreeView1->setCurrentItem(top->child(2));
  flow->SelectItem(top->child(2));
  ASSERT_TRUE(flow->Grid->isVisibleTo(flow));
  ASSERT_EQ(flow->Grid->rowCount(), 3);
  EXPECT_EQ(flow->Grid->item(2, 0)->text(), "s");
  EXPECT_EQ(flow->Grid->item(2, 1)->text(), "Single");
  EXPECT_EQ(flow->Grid->item(0, 1)->text(), "1");
  EXPECT_TRUE(flow->Grid->item(0, 1)->font().bold());
  EXPECT_FALSE(flow->Grid->item(2, 1)->font().bold());
  // An equation: the residual grid.
  top->child(2)->setExpanded(true);
  flow->SelectItem(top->child(2)->child(0));
  EXPECT_TRUE(flow->Grid2->isVisibleTo(flow));
  EXPECT_EQ(flow->Grid->rowCount(), 3);
  EXPECT_NE(flow->Grid2->item(0, 0)->text(), "*****");
  // The program checks units: a consistent equation is marked as checked.
  EXPECT_EQ(flow->Grid2->item(0, 3)->text(), "OK ");

  // Header clicks on "Variable": ascending, descending, equation order.
  flow->TreeView1->setCurrentItem(top->child(3));
  auto column0 = [&] {
    QStringList names;
    for (int r = 0; r < flow->Grid->rowCount(); ++r) names << flow->Grid->item(r, 0)->text();
    return names;
  };
  EXPECT_EQ(column0(), QStringList({"p", "q", "a"}));
  flow->HeaderClick(0);
  EXPECT_EQ(column0(), QStringList({"a", "p", "q"}));
  flow->HeaderClick(0);
  EXPECT_EQ(column0(), QStringList({"q", "p", "a"}));
  flow->HeaderClick(0);
  EXPECT_EQ(column0(), QStringList({"p", "q", "a"}));

  flow->resize(760, 380);
  EXPECT_TRUE(flow->grab().toImage().save("/tmp/flow-window.png"));

  // Find: block 1, then block 2, then nothing, then block 1 again.
  top = flow->TreeView1->topLevelItem(0);
  EXPECT_TRUE(flow->Find("A"));
  EXPECT_EQ(flow->TreeView1->currentItem(), top->child(2)) << flow->TreeView1->currentItem()->text(0).toStdString();
  EXPECT_EQ(flow->Grid->currentRow(), 0);
  EXPECT_TRUE(flow->Find("A"));
  EXPECT_EQ(flow->TreeView1->currentItem(), top->child(3));
  EXPECT_EQ(flow->Grid->item(flow->Grid->currentRow(), 0)->text(), "a");
  EXPECT_FALSE(flow->Find("A"));
  EXPECT_TRUE(flow->Find("A"));
  EXPECT_EQ(flow->TreeView1->currentItem(), top->child(2));

  // A new solve hides the window and frees its tree.
  main->RunMenuCommand("Solve1");
  EXPECT_FALSE(flow->IsVisible);
  EXPECT_EQ(flow->TreeView1->topLevelItemCount(), 0);

  // Yes to the offer after a solve that fails shows the window it names.
  equations->Editor->SetPlainText("x^2 + y^2 = -1\rx - y = 0");
  ui.answer = mrYes;
  main->RunMenuCommand("Solve1");
  ui.answer = 0;
  ASSERT_FALSE(ui.dialogs.empty());
  EXPECT_NE(ui.dialogs.back().text.find("Computational Flow Window"), std::string::npos) << ui.dialogs.back().text;
  EXPECT_TRUE(flow->IsVisible);
  EXPECT_GT(flow->TreeView1->topLevelItemCount(), 0);
}

}  // namespace
