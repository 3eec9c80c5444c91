// The Plot window in the running program: a document's plots come back as
// coloured tabs with their current plot and placement, draw the same after
// a save and a reopen, and go with the next New.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSpinBox>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QToolButton>
#include <memory>

#include "app/ProgramStart.h"
#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "diagram/records/DiagramItems.h"
#include "plots/PlotUndo.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/TPlotForm.h"
#include "shell/ShellState.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "uikit/TTabInfoDlg.h"
#include "uikit/ModalDialogs.h"

namespace {

// Builds a 20-point curve, appends it to the plot and returns the same pointer, so callers can
// still change single fields. The curve number shapes the data: y is 1 + i*i*(plotNo + 1), so
// curve 1 ends at 1 + 361*2 = 723 and curve 2 at 1 + 361*3 = 1084.
PlotInfoRec* AddCurve(MultiplePlotRec& plot, SmallInt plotNo, SmallInt xScale, SmallInt yScale) {
  auto* c = new PlotInfoRec;
  c->PlotNo = plotNo;
  c->XScale = xScale;
  c->YScale = yScale;
  c->NPts = 20;
  for (int i = 0; i < 20; ++i) {
    c->XYData[0].push_back(i * 0.5L);
    c->XYData[1].push_back(1 + i * i * (plotNo + 1));
  }
  // The limits are set by hand and have to enclose the data: x ends at 9.5 and the highest y used
  // here is 1084. The y range starts at 1, not 0, because BuildPlots turns one of these axes
  // logarithmic.
  c->MinV[0] = 0;
  c->MaxV[0] = 10;
  c->MinV[1] = 1;
  c->MaxV[1] = 2000;
  c->LineNo = plotNo == 1 ? 1 : 4;
  c->SymbolNo = plotNo == 1 ? 8 : 2;
  c->SymbolSize = 6;
  c->SymbolShowEvery = 1;
  c->ColorNo = static_cast<SmallInt>(plotNo + 1);
  c->Style[0] = c->Style[1] = 3;
  c->PlotDigits[0] = c->PlotDigits[1] = 3;
  c->AxisName[0] = "t";
  c->AxisName[1] = "P";
  plot.AppendCurve(c);
  return c;
}

// Appends at the end of the list, so the order of calls is the order of the texts; the "Move to
// Front" check depends on that.
void AddText(MultiplePlotRec& plot, const std::string& text, SmallInt left, SmallInt top) {
  auto t = std::make_unique<PlotTextRec>();
  t->theText = text;
  t->theRect = {left, top, 999, 999};
  t->SizeNo = 12;
  t->FontNo = 1;
  plot.PlotTextList.push_back(std::move(t));
}

// Each test starts the whole program against a temporary folder, with scripted dialogs and
// recorded messages in place of real ones. The plots live in globals outside the main window, so
// TearDown has to empty them or they would reach the next test.
class PlotWindow : public testing::Test {
 protected:
  void SetUp() override {
    // The scripted dialogs are in place before the program starts, so that no real modal dialog
    // can wait for a user during the start.
    SetModalDialogs(&dialogs_);
    temp_.MakeFolder("work");
    main_ = StartProgram({"zov"}, ProgramStartOptions{false, false});
    ASSERT_NE(main_, nullptr);
    PreferencesFileName = temp_.Path("ZOV.PRF");
    PrefFormatInfo.AutoSaveMinutes = 0;
  }
  void TearDown() override {
    // The main window goes first, while the plots it shows still exist. The working copy is
    // cleared after the plots because its Lists pointer refers to one of them, and the dialogs are
    // unhooked before dialogs_ itself is destroyed.
    main_.reset();
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    SetModalDialogs(nullptr);
    ClearErrorState();
    ResetShellState();
  }
  // Three plots: two axis pairs with a log Y axis, error bars and a
  // subscripted title; bars; a polar plot.
  void BuildPlots() {
    TPlotForm* form = PlotForm();
    MultiplePlotRec& xy = *form->CreateMPRPtr();
    PlotInfoRec* first = AddCurve(xy, 1, 1, 1);
    first->LogLinear[1] = 1;
    first->DoUncertainty[1] = true;
    // One uncertainty for each of the 20 points; keep this count equal to NPts in AddCurve.
    first->Uncertainty[1].assign(20, 0.5L);
    AddCurve(xy, 2, 2, 2);
    AddText(xy, "P_sat vs \\sq\\n", 200, 60);
    xy.UserCaption = "Two axes";

    MultiplePlotRec& bars = *form->CreateMPRPtr();
    AddCurve(bars, 1, 1, 1)->SymbolNo = 17;
    bars.PlotWInfo.TabColor = 0x80FFFF;
    bars.UserCaption = "Bars";

    // The flag is on only around this one creation, so that plots created later are not polar too.
    // The curve's own PlotType is set separately below.
    form->MakePolarPlot = true;
    MultiplePlotRec& polar = *form->CreateMPRPtr();
    form->MakePolarPlot = false;
    PlotInfoRec* p = AddCurve(polar, 1, 1, 1);
    p->PlotType = PolarPlot;
    p->MaxV[1] = 2000;
    p->MajorTicks[0] = 8;
    p->MajorTicks[1] = 4;
    p->GridLines[0] = p->GridLines[1] = true;
    polar.UserCaption = "Polar";
    // The argument is a plot number counted from 1, so "Bars" becomes current; SelectTab counts
    // from 0.
    form->RebuildTabs(2);
    form->Show();
  }
  // Selects each tab in turn to draw it, so the last plot is current afterwards. Callers that need
  // another one must select it again.
  std::vector<QImage> Pictures() {
    std::vector<QImage> pictures;
    TPlotForm* form = PlotForm();
    for (Integer i = 0; i < form->TabCount(); ++i) {
      form->SelectTab(i);
      pictures.push_back(form->Picture());
    }
    return pictures;
  }

  // The order matters: config_ is built from temp_ and host_ from ui_. Members are destroyed in
  // reverse, so main_ goes before the things it may still use.
  TempFolder temp_;
  ScopedConfigHome config_{temp_};
  RecordingUi ui_;
  ScopedUiHost host_{ui_};
  TScriptedDialogs dialogs_;
  std::unique_ptr<TZOV_D> main_;
};

TEST_F(PlotWindow, PlotsReopenWithTheirTabsCurrentPlotAndPictures) {
  TPlotForm* form = PlotForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(WindowTable[PlotWindowNo], form);
  BuildPlots();
  EXPECT_EQ(form->TabCaptions(), (std::vector<std::string>{"Two axes", "Bars", "Polar"}));
  EXPECT_EQ(CurrentPlotNo, 2);
  EXPECT_EQ(form->windowTitle().toStdString(), "Bars");
  const std::vector<QImage> before = Pictures();
  ASSERT_EQ(before.size(), 3u);
  for (const QImage& image : before) {
    // Something was drawn besides the background and the white plot area.
    int dark = 0;
    // Every second pixel in both directions is sampled, about a quarter of the picture, and a gray
    // value below 100 of 255 counts as dark.
    for (int y = 0; y < image.height(); y += 2)
      for (int x = 0; x < image.width(); x += 2)
        if (qGray(image.pixel(x, y)) < 100) ++dark;
    EXPECT_GT(dark, 50);
  }
  form->SelectTab(2);  // the polar plot is current when saved
  // The window is resized after the first pictures were taken, so the reopened plots can have
  // another size than those pictures.
  form->SubWindow()->setGeometry(40, 30, 700, 560);

  dialogs_.FileNames.push_back(QString::fromStdString(temp_.Path("work/Plots.zov")));
  main_->SaveAs1Click();
  ASSERT_TRUE(std::filesystem::exists(temp_.Path("work/Plots.zov")));

  // New must leave no plots and a hidden window; otherwise the checks after reopening could pass
  // on leftovers instead of on what the file holds.
  main_->RunMenuCommand("New1");
  EXPECT_EQ(form->TabCount(), 0);
  EXPECT_FALSE(form->IsVisible);
  EXPECT_TRUE(PlotList.empty());

  dialogs_.FileNames.push_back(QString::fromStdString(temp_.Path("work/Plots.zov")));
  main_->RunMenuCommand("OpenButton");
  EXPECT_EQ(form->TabCaptions(), (std::vector<std::string>{"Two axes", "Bars", "Polar"}));
  // Plot 3 was selected just before saving, while BuildPlots had made plot 2 current, so a 3 here
  // comes from the file.
  EXPECT_EQ(CurrentPlotNo, 3);
  EXPECT_TRUE(form->IsVisible);
  EXPECT_EQ(form->SubWindow()->geometry(), QRect(40, 30, 700, 560));
  const std::vector<QImage> after = Pictures();
  ASSERT_EQ(after.size(), 3u);
  // The window's size is stored with each plot: compare what both hold.
  for (std::size_t i = 0; i < 3; ++i) {
    const QRect common = before[i].rect() & after[i].rect();
    if (!(before[i].copy(common) == after[i].copy(common))) {
      before[i].save(QString::fromStdString(temp_.Path("before.png")));
      after[i].save(QString::fromStdString(temp_.Path("after.png")));
    }
    EXPECT_TRUE(before[i].copy(common) == after[i].copy(common)) << "plot " << i + 1;
  }
  EXPECT_TRUE(ui_.dialogs.empty()) << (ui_.texts.empty() ? "" : ui_.texts.front());
}

TEST_F(PlotWindow, TabsToolBarAndTheWindowsMenu) {
  BuildPlots();
  TPlotForm* form = PlotForm();
  // Dragging plot 1 behind plot 2: the list follows, the plot shown stays.
  auto* tabs = form->findChild<QTabBar*>("PlotTabControl");
  ASSERT_NE(tabs, nullptr);
  form->SelectTab(0);
  // The plot shown moves from index 0 to 1, so its number goes from 1 to 2 while the working copy
  // stays tied to the same plot record.
  tabs->moveTab(0, 1);
  EXPECT_EQ(PlotList[1]->UserCaption.view(), "Two axes");
  EXPECT_EQ(CurrentPlotNo, 2);
  EXPECT_EQ(PlotWork.Lists, PlotList[1].get());

  // The tab hint names the first curve's axes.
  EXPECT_EQ(tabs->tabToolTip(1).toStdString(), "P vs t");

  // The tool bar shows and hides from the menu; "Align" with nothing
  // selected does nothing.
  const Boolean shown = form->ToolBarShown();
  main_->ShowToolBar1Click();
  EXPECT_NE(form->ToolBarShown(), shown);
  auto* align = form->findChild<QToolButton*>("AlignButton");
  ASSERT_NE(align, nullptr);
  // Earlier messages are dropped so that only one caused by the Align click could fail the check.
  ui_.texts.clear();
  align->click();
  EXPECT_TRUE(ui_.texts.empty());
  EXPECT_FALSE(align->isChecked());

  // A submenu item of Windows > Plot Windows shows its plot.
  main_->ShowPlotWindow(3);
  EXPECT_EQ(CurrentPlotNo, 3);
  EXPECT_EQ(form->windowTitle().toStdString(), "Polar");
  // Starts as true so that the false expected below can only come from SelectPlot writing it.
  Boolean points = true;
  EXPECT_EQ(main_->SelectPlot(points), 1);
  EXPECT_FALSE(points);
}

// Sends only the press, and sendEvent returns after it has been handled. A dialog expected from
// the click must therefore be scripted before this call.
void RightClickTab(QTabBar* tabs, int index) {
  const QPointF at = tabs->tabRect(index).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, tabs->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QApplication::sendEvent(tabs, &press);
}

TEST_F(PlotWindow, TheTabInformationDialogRenamesMovesDuplicatesAndDeletesPlots) {
  BuildPlots();
  TPlotForm* form = PlotForm();
  auto* tabs = form->findChild<QTabBar*>("PlotTabControl");
  ASSERT_NE(tabs, nullptr);
  std::vector<std::string> macro;
  MacroRecording = true;
  // The hook holds a reference to the local vector, so it has to be removed before this test
  // returns.
  MacroMemoAddHook = [&macro](const std::string& line) { macro.push_back(line); };
  for (Integer tag : {1, 3}) {
    auto b = std::make_unique<TPlotButton>();
    b->ButtonType = PlotBButton;
    b->Tag = tag;
    DiagramLists.ButtonList.push_back(std::move(b));
  }

  // Deleting plot 1 of 3 makes the former plot 3 current; the diagram's
  // buttons of plot 1 go, those of plot 3 open plot 2.
  dialogs_.Expect("TabInfoDlg", [](QDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "Information for Plot 1");
    EXPECT_EQ(d.findChild<QLineEdit*>()->text().toStdString(), "Two axes");
    EXPECT_EQ(d.findChild<QSpinBox*>()->maximum(), 3);
    return int(TTabInfoDlg::DeleteResult);
  });
  RightClickTab(tabs, 0);
  EXPECT_EQ(form->TabCaptions(), (std::vector<std::string>{"Bars", "Polar"}));
  EXPECT_EQ(CurrentPlotNo, 2);
  EXPECT_EQ(PlotWork.Lists, PlotList[1].get());
  EXPECT_EQ(form->windowTitle().toStdString(), "Polar");
  ASSERT_EQ(DiagramLists.ButtonList.size(), 1u);
  EXPECT_EQ(DiagramLists.ButtonList[0]->Tag, 2);

  // Duplicate: a copy at the end, current; the macro line names both.
  dialogs_.Expect("TabInfoDlg", [](QDialog&) { return int(TTabInfoDlg::DuplicateResult); });
  form->ShowTabInfo(0);
  EXPECT_EQ(form->TabCaptions(), (std::vector<std::string>{"Bars", "Polar", "Bars (copy)"}));
  EXPECT_EQ(CurrentPlotNo, 3);
  // The whole list is compared, so this also checks that the deletion before it recorded no macro
  // line.
  EXPECT_EQ(macro, (std::vector<std::string>{"DuplicatePlot 'Bars' 'Bars (copy)'"}));
  // The copy must have curve records of its own, or editing one plot would change the other.
  EXPECT_NE(PlotList[2]->PlotWInfo.FirstPlotInfo, PlotList[0]->PlotWInfo.FirstPlotInfo);

  // OK: a long title is cut to 80 characters, and the plot moves to the
  // position given.
  DocumentUnchanged = true;
  const std::string title(100, 'T');
  dialogs_.Expect("TabInfoDlg", [&title](QDialog& d) {
    d.findChild<QLineEdit*>()->setText(QString::fromStdString(title));
    d.findChild<QSpinBox*>()->setValue(1);
    return int(QDialog::Accepted);
  });
  form->ShowTabInfo(2);
  EXPECT_FALSE(DocumentUnchanged);
  const std::string cut = title.substr(0, 80);
  EXPECT_EQ(form->TabCaptions(), (std::vector<std::string>{cut, "Bars", "Polar"}));
  EXPECT_EQ(PlotList[0]->UserCaption.str(), cut);
  EXPECT_EQ(form->windowTitle().toStdString(), cut);
  EXPECT_EQ(CurrentPlotNo, 1);
  EXPECT_EQ(PlotWork.Lists, PlotList[0].get());
  // The copy moved to the front and pushed "Polar" from place 2 to 3, so the button's tag had to
  // follow.
  EXPECT_EQ(DiagramLists.ButtonList[0]->Tag, 3);  // still opens "Polar"

  // Deleting the last plot leaves the new last one current; deleting the
  // only plot closes the window.
  dialogs_.Expect("TabInfoDlg", [](QDialog&) { return int(TTabInfoDlg::DeleteResult); });
  form->ShowTabInfo(2);
  EXPECT_EQ(CurrentPlotNo, 2);
  EXPECT_EQ(form->windowTitle().toStdString(), "Bars");
  // Index 0 is right both times: the first deletion removes the retitled copy and "Bars" moves up
  // into its place.
  for (int i = 0; i < 2; ++i) {
    dialogs_.Expect("TabInfoDlg", [](QDialog&) { return int(TTabInfoDlg::DeleteResult); });
    form->ShowTabInfo(0);
  }
  EXPECT_EQ(form->TabCount(), 0);
  EXPECT_TRUE(PlotList.empty());
  EXPECT_FALSE(form->IsVisible);
  EXPECT_TRUE(dialogs_.Failures.isEmpty()) << dialogs_.Failures.join("; ").toStdString();
  MacroRecording = false;
  MacroMemoAddHook = nullptr;
  DiagramLists.Clear();
}

TEST_F(PlotWindow, EditUndoSwapsThePlotBackAndForthAndATabChangeDropsTheSettingsUndo) {
  BuildPlots();
  TPlotForm* form = PlotForm();
  form->SelectTab(0);
  ActiveChildWindow = form;
  QAction* undo = main_->Action("Undo1");
  main_->Edit1Click();
  EXPECT_FALSE(undo->isEnabled());

  PlotTextRec* text = PlotList[0]->PlotTextList[0].get();
  ClearUndo();
  // Must come before the edits, since it keeps the state that undo returns to. The two flags cover
  // texts and plot settings together.
  MakeUndo(UPlotText | UPlotPlots);
  text->theRect.Left = 300;
  // The limit is edited in the working copy but the text in the plot itself; the checks below read
  // both from PlotList[0].
  PlotWork.PlotWInfo.FirstPlotInfo->MaxV[0] = 50;
  form->MPRFreshen(1);
  main_->Edit1Click();
  EXPECT_TRUE(undo->isEnabled());
  main_->Undo1Click();
  // Fetched again because undo exchanges the stored texts with the current ones, so the earlier
  // pointer may no longer belong to the list.
  text = PlotList[0]->PlotTextList[0].get();
  EXPECT_EQ(text->theRect.Left, 200);
  EXPECT_EQ(PlotList[0]->PlotWInfo.FirstPlotInfo->MaxV[0], 10);
  // A second undo acts as a redo: left goes 300, 200, 300 and the axis limit 50, 10, 50.
  main_->Undo1Click();
  EXPECT_EQ(PlotList[0]->PlotTextList[0]->theRect.Left, 300);
  EXPECT_EQ(PlotList[0]->PlotWInfo.FirstPlotInfo->MaxV[0], 50);

  // Away and back: only the text undo is left.
  form->SelectTab(1);
  form->SelectTab(0);
  EXPECT_EQ(PlotWork.UndoType, UPlotText);
  EXPECT_EQ(PlotWork.UndoPlotPtr, nullptr);
  // Only the text returns to 200; the limit stays at 50 because its undo was dropped by the tab
  // change.
  main_->Undo1Click();
  EXPECT_EQ(PlotList[0]->PlotTextList[0]->theRect.Left, 200);
  EXPECT_EQ(PlotList[0]->PlotWInfo.FirstPlotInfo->MaxV[0], 50);

  // The context menu moves the one selected text; what is not built says so.
  AddText(*PlotList[0], "second", 100, 100);
  PlotList[0]->PlotTextList[0]->Selected = true;
  QMenu* menu = form->PopupMenu();
  auto item = [menu](const char* caption) {
    for (QAction* a : menu->actions())
      if (a->text() == caption) return a;
    // The cast gives both returns the same type, which the lambda's deduced return type needs.
    return static_cast<QAction*>(nullptr);
  };
  ASSERT_NE(item("Move to Front"), nullptr);
  item("Move to Front")->trigger();
  // The selected text went from index 0 to 1: the front is the end of the list.
  EXPECT_EQ(PlotList[0]->PlotTextList[1]->theText.str(), "P_sat vs \\sq\\n");
  // Properties opens the selected text's dialog.
  PlotList[0]->PlotTextList[1]->Selected = true;
  dialogs_.Expect("PlotTextDlg", [](QDialog&) { return int(QDialog::Rejected); });
  item("Properties")->trigger();
  EXPECT_TRUE(dialogs_.Failures.isEmpty()) << dialogs_.Failures.join("; ").toStdString();
  // No steps left over means the Properties dialog really opened and used its scripted answer.
  EXPECT_TRUE(dialogs_.Steps.empty());
  ActiveChildWindow = nullptr;
}

}  // namespace
