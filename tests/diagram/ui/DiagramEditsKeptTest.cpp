// What the user changes in the Diagram window of the running program by
// mouse and in run mode marks the document changed and comes back after
// Save, a new document and Open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <functional>

#include "support/DiagramWindowFixture.h"
#include "core/ModelLifecycle.h"
#include "core/StringPool.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramInputsFile.h"
#include "diagram/DiagramRun.h"
#include "diagram/ui/DiagramAnimationBar.h"
#include "diagram/ui/DiagramControls.h"
#include "documents/DocumentReset.h"
#include "documents/ModelDocument.h"

namespace {

// Drives the Diagram window as a user would and checks that an edit turns DocumentUnchanged false,
// that its result survives saving and reading back, or both. SetUp solves a small model, then puts
// four inputs, three buttons and a check box straight into DiagramLists; Controls()->Sync() gives
// them widgets. A test sets DocumentUnchanged back to true before an edit, so the flag answers for
// that edit alone. SaveAndReopen replaces the records, so they must be fetched again through
// Input, Button and Box, and their widgets through Controls().
class DiagramEditsKept : public OpenDiagramTest {
 protected:
  void SetUp() override {
    OpenDiagramTest::SetUp();
    // An ASSERT that fails in the base SetUp returns only from that function, so the failure has
    // to be checked here before the window is used.
    if (HasFatalFailure()) return;
    // Solving with the inputs given as equations creates the variables first, F$ and L$ as strings
    // among them, so that FindVariable can number them below.
    equations->Editor->SetPlainText("T_out = T_in + P + S\rT_in = 20\rP = 1\rS = 50\rF$ = 'Water'\rL$ = F$");
    main->RunMenuCommand("Solve1");
    ASSERT_LE(ErrorNo, 0) << (ui.texts.empty() ? "" : ui.texts.back());
    // The diagram supplies the inputs: the model keeps only the relations.
    equations->Editor->SetPlainText("T_out = T_in + P + S\rL$ = F$");
    // FindVariable is not told a block, so the main block is made current before the lookups.
    CurrentBlock = MainBlock;
    tIn_ = FindVariable("T_in");
    p_ = FindVariable("P");
    s_ = FindVariable("S");
    f_ = FindVariable("F$");
    ASSERT_GT(s_, 0);
    ASSERT_GT(f_, 0);
    // These limits give the slider of S its scale from 0 to 100.
    MainBlock->Variable[s_]->Lower = 0;
    MainBlock->Variable[s_]->Upper = 100;
    // The order of these calls fixes the indexes the tests use: Input(0) is T_in, Input(1) is P,
    // Input(2) is S with the slider and Input(3) is F$ with the drop-down.
    AddInput(tIn_, 40, 40);
    AddInput(p_, 40, 80);
    DiagramTextRec& slider = AddInput(s_, 40, 120);
    slider.HasSlider = true;
    slider.SliderWidth = 120;
    DiagramTextRec& fluid = AddInput(f_, 40, 160);
    fluid.DropDown = std::make_unique<TDropDown>();
    fluid.DropDown->Items = {"Water", "Air", "Steam"};
    // The index and the shown text have to agree: entry 0 is Water, and after entry 2 is chosen
    // the tests expect Steam in both.
    fluid.DropDown->ItemIndex = 0;
    fluid.theText = "Water";
    auto b = std::make_unique<TPlotButton>();
    b->ButtonType = CalcBButton;
    b->Caption = "Calculate";
    b->Left = b->HoldLeft = 300;
    b->Top = b->HoldTop = 40;
    b->Width = 90;
    b->Height = 25;
    DiagramLists.ButtonList.push_back(std::move(b));
    // Load becomes ButtonList[1] and Save ButtonList[2], after Calculate at 0. Load spans 300 to
    // 370 and Save starts at 380, so the two do not overlap.
    for (const TButtonType type : {LoadBButton, SaveBButton}) {
      auto inputs = std::make_unique<TPlotButton>();
      inputs->ButtonType = type;
      inputs->Caption = type == LoadBButton ? "Load" : "Save";
      inputs->Left = inputs->HoldLeft = type == LoadBButton ? 300 : 380;
      inputs->Top = inputs->HoldTop = 160;
      inputs->Width = 70;
      inputs->Height = 25;
      DiagramLists.ButtonList.push_back(std::move(inputs));
    }
    auto c = std::make_unique<TmyCheckBox>();
    c->HoldLeft = 300;
    c->HoldTop = 100;
    c->Width = 100;
    c->Height = 20;
    c->Caption = "Insulated";
    DiagramLists.CheckButtonList.push_back(std::move(c));
    diagramForm->MinMax();
    // WidgetOf, SliderOf and DropDownOf are asked by record, so the widgets are brought in line
    // once the lists are complete.
    diagramForm->Controls()->Sync();
    ClearErrorState();
    ui.texts.clear();
    DocumentUnchanged = true;
  }

  DiagramTextRec& AddInput(Integer varNo, SmallInt left, SmallInt top) {
    auto t = std::make_unique<DiagramTextRec>();
    t->TextType = inputvar;
    t->VarNo = static_cast<SmallInt>(varNo);
    t->theText = "1";
    // The sums are computed as int, and braces refuse a narrowing conversion, hence the casts.
    // With left 40 and top 80 the rectangle is 40, 80, 100, 96.
    t->theRect = {left, top, static_cast<SmallInt>(left + 60), static_cast<SmallInt>(top + 16)};
    t->ShowVar = true;
    DiagramLists.TextList.push_back(std::move(t));
    // The list now owns the record and t is empty, so the reference comes from the list. It stays
    // valid while more items are added, because the list holds pointers, but not after the list is
    // cleared.
    return *DiagramLists.TextList.back();
  }
  DiagramTextRec& Input(std::size_t i) { return *DiagramLists.TextList.at(i); }
  TPlotButton& Button() { return *DiagramLists.ButtonList.at(0); }
  TmyCheckBox& Box() { return *DiagramLists.CheckButtonList.at(0); }

  void Mouse(QWidget* w, QEvent::Type type, QPoint global) {
    // Qt reports a move with no causing button but with the held ones, and a release with the
    // button that caused it and none held.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, QPointF(w->mapFromGlobal(global)), QPointF(global),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  // A press on the widget, two moves and the release d away.
  void DragBy(QWidget* w, QPoint d) {
    // The start is taken once in global coordinates. The widget moves under the mouse during the
    // drag, and Mouse maps the point back to its current place for each event.
    const QPoint start = w->mapToGlobal(QPoint(5, 5));
    Mouse(w, QEvent::MouseButtonPress, start);
    Mouse(w, QEvent::MouseMove, start + d / 2);
    Mouse(w, QEvent::MouseMove, start + d);
    Mouse(w, QEvent::MouseButtonRelease, start + d);
  }
  void Type(DiagramTextRec& item, const char* text) {
    // LoadShow opens the edit field on the item and UnloadHide takes the text back into it; a true
    // result means the entry was accepted.
    diagramForm->LoadShow(&item);
    ASSERT_FALSE(diagramForm->Edit()->isHidden());
    diagramForm->Edit()->setText(text);
    ASSERT_TRUE(diagramForm->UnloadHide());
  }
  // Save, a new document, Open: the lists are the document's again.
  void SaveAndReopen() {
    const std::string file = temp.Path("kept.zov");
    ASSERT_TRUE(SaveModelDocument(file, false));
    ResetForNewDocument();
    // Empty lists here prove that what is found afterwards was read from the file and is not left
    // over in memory.
    ASSERT_TRUE(DiagramLists.ButtonList.empty());
    ASSERT_TRUE(ReadModelDocument(false, file)) << ErrorNo;
    ASSERT_EQ(DiagramLists.TextList.size(), 4u);
    ASSERT_EQ(DiagramLists.ButtonList.size(), 3u);
    ASSERT_EQ(DiagramLists.CheckButtonList.size(), 1u);
    CurrentBlock = MainBlock;
    // The records are new objects, so widgets have to be matched to them before a test asks for
    // one.
    diagramForm->Controls()->Sync();
  }
  double Value(Integer varNo) { return static_cast<double>(MainBlock->Variable[varNo]->Value); }
  void Solve() {
    main->RunMenuCommand("Solve1");
    ASSERT_LE(ErrorNo, 0) << (ui.texts.empty() ? "" : ui.texts.back());
    CurrentBlock = MainBlock;
  }

  // Variable numbers found in SetUp. Tests use them after reopening too, which relies on the file
  // giving the variables the same numbers.
  Integer tIn_ = 0, p_ = 0, s_ = 0, f_ = 0;
};

}  // namespace

TEST_F(DiagramEditsKept, ControlsMovedByTheMouseKeepTheirNewPlaces) {
  TDiagramButton* button = diagramForm->Controls()->WidgetOf(&Button());
  ASSERT_NE(button, nullptr);
  DragBy(button, {30, 50});
  // The button started at 300, 40 and was dragged by 30, 50, which gives 330, 90. The check box
  // goes from 300, 100 by -20, 40 to 280, 140.
  EXPECT_EQ(Button().HoldLeft, 330);
  EXPECT_EQ(Button().HoldTop, 90);
  EXPECT_FALSE(DocumentUnchanged);
  DocumentUnchanged = true;
  DragBy(diagramForm->Controls()->WidgetOf(&Box()), {-20, 40});
  EXPECT_FALSE(DocumentUnchanged);

  SaveAndReopen();
  EXPECT_EQ(Button().HoldLeft, 330);
  EXPECT_EQ(Button().HoldTop, 90);
  ASSERT_NE(diagramForm->Controls()->WidgetOf(&Button()), nullptr);
  EXPECT_EQ(diagramForm->Controls()->WidgetOf(&Button())->pos(), QPoint(330, 90));
  EXPECT_EQ(Box().HoldLeft, 280);
  EXPECT_EQ(Box().HoldTop, 140);
}

// The tool bar where a new document has it, clear of the items at the left,
// comes back there after Save and Open.
TEST_F(DiagramEditsKept, TheToolBarComesBackWhereItWas) {
  diagramForm->PlaceNewToolBar();
  diagramForm->Show();
  // Pending events are handled first, so that the position is read after the window has settled.
  QApplication::processEvents();
  const QPoint before = diagramForm->ToolBar()->pos();
  // The input rectangles run from x 40 to 100, so a bar beyond 100 is clear of them.
  ASSERT_GT(before.x(), 100);
  SaveAndReopen();
  diagramForm->Show();
  QApplication::processEvents();
  EXPECT_EQ(diagramForm->ToolBar()->pos(), before);
}

TEST_F(DiagramEditsKept, WhatRunModeChangesKeepsItsValues) {
  diagramForm->SetRunMode(true);
  diagramForm->Controls()->Sync();
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const std::string inputs = temp.Path("inputs.VAR");
  // The file is written before any change and loaded by the first one. Loading it later would
  // overwrite the values typed and chosen in between.
  ASSERT_TRUE(SaveDiagramInputs(inputs, DiagramLists));
  const Change changes[] = {
      {"inputs loaded by a Load button",
       [&] {
         dialogs.FileNames.push_back(QString::fromStdString(inputs));
         diagramForm->Controls()->WidgetOf(DiagramLists.ButtonList[1].get())->click();
         EXPECT_EQ(DiagramLists.ButtonList[1]->LinkButtonFileName.str(), inputs);
       }},
      {"a slider moved",
       [&] {
         // As a drag or an arrow key leaves it.
         diagramForm->Controls()->SliderOf(&Input(2))->setValue(60);
       }},
      {"an input typed", [&] { Type(Input(0), "25"); }},
      {"another input typed", [&] { Type(Input(1), "3"); }},
      {"a drop-down entry chosen",
       [&] {
         TDiagramDropDown* d = diagramForm->Controls()->DropDownOf(&Input(3));
         // Setting the index from code does not emit activated, which Qt keeps for a choice by the
         // user, so the signal is sent by hand.
         d->setCurrentIndex(2);
         emit d->activated(2);
       }},
      {"a check box clicked",
       [&] {
         QWidget* w = diagramForm->Controls()->WidgetOf(&Box());
         Mouse(w, QEvent::MouseButtonPress, w->mapToGlobal(QPoint(5, 5)));
         Mouse(w, QEvent::MouseButtonRelease, w->mapToGlobal(QPoint(5, 5)));
       }},
  };
  for (const Change& c : changes) {
    DocumentUnchanged = true;
    c.make();
    EXPECT_FALSE(DocumentUnchanged) << c.what;
  }
  // The slider position is not the value itself: position 60 stands for 80 on the scale from 0 to
  // 100.
  EXPECT_NEAR(Value(s_), 80, 1e-9);
  EXPECT_TRUE(Box().Checked);
  Solve();
  // T_in 25, P 3 and S 80 add up to 108.
  EXPECT_NEAR(Value(FindVariable("T_out")), 108, 1e-9);
  // A string variable holds its number in the string pool as its value, so the text is looked up
  // there. L$ follows F$, now Steam.
  EXPECT_EQ(PooledString(static_cast<Integer>(Value(FindVariable("L$")))), "Steam");
  // A Save button remembers the file it wrote.
  DocumentUnchanged = true;
  const std::string saved = temp.Path("saved.VAR");
  dialogs.FileNames.push_back(QString::fromStdString(saved));
  diagramForm->Controls()->Sync();
  diagramForm->Controls()->WidgetOf(DiagramLists.ButtonList[2].get())->click();
  EXPECT_FALSE(DocumentUnchanged) << "inputs saved by a Save button";

  SaveAndReopen();
  EXPECT_EQ(DiagramLists.ButtonList[2]->LinkButtonFileName.str(), saved);
  EXPECT_EQ(Input(0).theText.str(), "25");
  EXPECT_EQ(Input(1).theText.str(), "3");
  EXPECT_NEAR(Value(tIn_), 25, 1e-9);
  EXPECT_NEAR(Value(p_), 3, 1e-9);
  EXPECT_NEAR(Value(s_), 80, 1e-9);
  ASSERT_NE(diagramForm->Controls()->SliderOf(&Input(2)), nullptr);
  EXPECT_EQ(diagramForm->Controls()->SliderOf(&Input(2))->value(), 60);
  EXPECT_EQ(Input(3).DropDown->ItemIndex, 2);
  EXPECT_EQ(Input(3).theText.str(), "Steam");
  EXPECT_TRUE(Box().Checked);
  // Solved again from the reopened inputs.
  Solve();
  EXPECT_NEAR(Value(FindVariable("T_out")), 108, 1e-9);
  EXPECT_EQ(PooledString(static_cast<Integer>(Value(FindVariable("L$")))), "Steam");
}

TEST_F(DiagramEditsKept, AnInputStillBeingTypedIsSavedWithTheDocument) {
  diagramForm->SetRunMode(true);
  diagramForm->LoadShow(&Input(0));
  ASSERT_FALSE(diagramForm->Edit()->isHidden());
  // The field is left open, without UnloadHide, so SaveDocumentAs itself has to take in the 42
  // before it writes.
  diagramForm->Edit()->setText("42");
  const std::string file = temp.Path("typing.zov");
  dialogs.FileNames.push_back(QString::fromStdString(file));
  ASSERT_TRUE(main->SaveDocumentAs());
  ResetForNewDocument();
  ASSERT_TRUE(ReadModelDocument(false, file)) << ErrorNo;
  ASSERT_EQ(DiagramLists.TextList.size(), 4u);
  EXPECT_EQ(Input(0).theText.str(), "42");
  CurrentBlock = MainBlock;
  EXPECT_NEAR(Value(tIn_), 42, 1e-9);
}

TEST_F(DiagramEditsKept, EveryEditOfTheWindowMarksTheDocumentChanged) {
  auto box = std::make_unique<PlotObjectRec>();
  box->ObjectType = PBox;
  box->theRect = {100, 200, 160, 240};
  box->LineNo = 1;
  box->AspectRatio = 1;
  // The reference stays good after the move below, since only the pointer changes hands.
  PlotObjectRec& object = *box;
  DiagramLists.ObjectList.push_back(std::move(box));
  DiagramLists.Main.AnimationBarVisible = true;
  SyncDiagramAnimationBar(*diagramForm);
  TDiagramAnimationBar* bar = DiagramAnimationBar(false);
  ASSERT_NE(bar, nullptr);
  QWidget* canvas = diagramForm->Canvas();
  auto send = [canvas](QEvent::Type type, QPoint p, ulong ms) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, QPointF(p), canvas->mapToGlobal(QPointF(p)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  held, Qt::NoModifier);
    // The time stamps matter: a drag moves nothing in the first quarter second after the press.
    // The first move below comes 300 ms after it, and 20 pixels to the right take Left from 100 to
    // 120.
    e.setTimestamp(ms);
    QApplication::sendEvent(canvas, &e);
  };
  struct Edit {
    const char* what;
    std::function<void()> make;
  };
  // The speed edit picks 4 when the bar stands at 3 and otherwise 3, because setting the value it
  // already has would change nothing and leave the flag alone.
  const Edit edits[] = {
      {"an object dragged",
       [&] {
         send(QEvent::MouseButtonPress, {130, 220}, 1000);
         send(QEvent::MouseMove, {140, 230}, 1300);
         send(QEvent::MouseMove, {150, 240}, 1320);
         send(QEvent::MouseButtonRelease, {150, 240}, 1340);
         EXPECT_EQ(object.theRect.Left, 120);
       }},
      {"the animation's loop switched", [&] { bar->AnimationLoopB->click(); }},
      {"the animation's speed changed",
       [&] { bar->AnimationIntervalBar->setValue(bar->AnimationIntervalBar->value() == 3 ? 4 : 3); }},
  };
  for (const Edit& e : edits) {
    DocumentUnchanged = true;
    e.make();
    EXPECT_FALSE(DocumentUnchanged) << e.what;
  }
  // Showing the stored settings again is no edit.
  DocumentUnchanged = true;
  bar->ApplySettings();
  EXPECT_TRUE(DocumentUnchanged);
}
