// The Diagram window in the running program: the drawing tools, Undo,
// Delete and Select All, the two modes, typed inputs reaching the model, the
// child windows of hot areas and the commands that name them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <vector>

#include "RecordingPaintDevice.h"
#include "support/DiagramWindowFixture.h"
#include "support/PdfWords.h"
#include "support/RunningProgramFixture.h"
#include "support/TempFolder.h"
#include "app/AutomationServer.h"
#include "documents/DistributableProgram.h"
#include "documents/DocumentHost.h"
#include "documents/ModelDocument.h"
#include "frontend/CompileDriver.h"
#include "core/Folders.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/DiagramRun.h"
#include "diagram/records/DiagramUndo.h"
#include "diagram/ui/ControlDialogs.h"
#include "diagram/ui/DiagramControls.h"
#include "diagram/ui/DiagramItemDialogs.h"
#include "diagram/ui/DiagramPainter.h"
#include "diagram/ui/PaletteDialogs.h"
#include "diagram/ui/TDiagramForm.h"
#include "reports/records/PrintEngine.h"
#include "uikit/PrintEngine.h"
#include "uikit/TPrintDlg.h"
#include "tests/support/ProgramEnvironment.h"

namespace {

DiagramTextRec& AddText(DiagTextType type, const char* text, Integer varNo, SmallInt left, SmallInt top) {
  auto t = std::make_unique<DiagramTextRec>();
  t->TextType = type;
  t->theText = text;
  t->VarNo = static_cast<SmallInt>(varNo);
  t->theRect = {left, top, static_cast<SmallInt>(left + 60), static_cast<SmallInt>(top + 16)};
  t->ShowVar = true;
  DiagramLists.TextList.push_back(std::move(t));
  return *DiagramLists.TextList.back();
}

HotAreaRec& AddHotArea(const char* name, SmallRect r, Integer windowNo, Integer width, Integer height) {
  auto h = std::make_unique<HotAreaRec>();
  h->Name = name;
  h->theRect = r;
  h->WindowNo = windowNo;
  h->Width = width;
  h->Height = height;
  DiagramLists.HotAreaList.push_back(std::move(h));
  return *DiagramLists.HotAreaList.back();
}

class DiagramWindow : public OpenDiagramTest {
 protected:
  void SetUp() override {
    OpenDiagramTest::SetUp();
    if (HasFatalFailure()) return;
    form_ = diagramForm;
    canvas_ = form_->Canvas();
    ui.texts.clear();
  }
  void Send(QEvent::Type type, QPoint p, ulong ms, Qt::KeyboardModifiers mods = Qt::NoModifier,
            Qt::MouseButton button = Qt::LeftButton) {
    // A move between press and release holds the button.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonPress || type == QEvent::MouseMove ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent e(type, QPointF(p), canvas_->mapToGlobal(QPointF(p)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, mods);
    e.setTimestamp(ms);
    QApplication::sendEvent(canvas_, &e);
  }
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Send(QEvent::MouseButtonPress, from, 1000);
    Send(QEvent::MouseMove, (from + to) / 2, 1050, mods);
    Send(QEvent::MouseMove, to, 1100, mods);
    Send(QEvent::MouseButtonRelease, to, 1150, mods);
  }
  void Click(QPoint p, ulong ms) {
    Send(QEvent::MouseButtonPress, p, ms);
    Send(QEvent::MouseButtonRelease, p, ms + 5);
  }
  void Key(QWidget* to, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(to, &e);
  }
  QToolButton* Button(const char* name) { return form_->ToolButton(name); }
  PlotObjectRec& Last() { return *DiagramLists.ObjectList.back(); }

  TDiagramForm* form_ = nullptr;
  QWidget* canvas_ = nullptr;
};

TEST_F(DiagramWindow, ToolsDrawWithShiftConstraintsAndTakeTheLastLinesLook) {
  struct Case {
    const char* button;
    QPoint from, to;
    Qt::KeyboardModifiers mods;
    PlotObjecttype type;
    SmallRect rect;
  };
  const Case cases[] = {
      {"lineButton", {10, 10}, {110, 40}, Qt::NoModifier, PLine, {10, 10, 110, 40}},
      {"lineButton", {10, 10}, {110, 40}, Qt::ShiftModifier, PLine, {10, 10, 110, 10}},      // flat
      {"lineButton", {50, 50}, {60, 150}, Qt::ShiftModifier, PLine, {50, 50, 50, 150}},      // upright
      {"lineButton", {50, 50}, {150, 130}, Qt::ShiftModifier, PLine, {50, 50, 150, 150}},    // 45 degrees
      {"lineButton", {50, 50}, {150, 20}, Qt::ShiftModifier, PLine, {50, 50, 150, 50}},      // flat again
      {"BoxButton", {100, 100}, {30, 160}, Qt::NoModifier, PBox, {30, 100, 100, 160}},
      {"BoxButton", {100, 100}, {160, 130}, Qt::ShiftModifier, PBox, {100, 100, 130, 130}},  // square
      {"CircleButton", {20, 20}, {60, 90}, Qt::ShiftModifier, PCircle, {20, 20, 60, 60}},    // circle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " to " + std::to_string(c.to.x()) + "," + std::to_string(c.to.y()));
    const std::size_t before = DiagramLists.ObjectList.size();
    Button(c.button)->click();
    EXPECT_EQ(form_->ActiveTool() != DiagramTool::None, true);
    Drag(c.from, c.to, c.mods);
    EXPECT_EQ(form_->ActiveTool(), DiagramTool::None);
    EXPECT_FALSE(Button(c.button)->isChecked());
    ASSERT_EQ(DiagramLists.ObjectList.size(), before + 1);
    EXPECT_EQ(Last().ObjectType, c.type);
    EXPECT_EQ(Last().theRect, c.rect);
    EXPECT_EQ(Last().WindowNo, 0);
  }

  // A new line looks like the last line drawn, without its bindings.
  PlotObjectRec& styled = AddObject(PLine, {0, 0, 5, 5}, 3);
  styled.LineColor = 0x0000FF;
  styled.LineNo = 4;
  styled.ArrowHead = ArrowHeadType::none;
  styled.VarNo[0] = 7;
  styled.LineColorVarNo = 2;
  Button("lineButton")->click();
  Drag({200, 200}, {260, 220});
  EXPECT_EQ(Last().LineColor, 0x0000FFu);
  EXPECT_EQ(Last().LineNo, 4);
  EXPECT_EQ(Last().VarNo[0], 0);
  EXPECT_EQ(Last().LineColorVarNo, 0);
  EXPECT_EQ(Last().WindowNo, 0);
  EXPECT_FALSE(DocumentUnchanged);
}

TEST_F(DiagramWindow, PolylinesEndOnADoubleClickPolygonsCloseOnTheirStartAndCancelsLeaveNothing) {
  // A polyline: its last two releases 50 ms apart end it.
  Button("PolylineButton")->click();
  Click({10, 10}, 1000);
  Click({100, 10}, 2000);
  Send(QEvent::MouseButtonPress, {100, 80}, 3000);
  Send(QEvent::MouseButtonRelease, {100, 80}, 3005);
  Send(QEvent::MouseButtonRelease, {100, 80}, 3050);
  EXPECT_EQ(form_->ActiveTool(), DiagramTool::None);
  ASSERT_EQ(DiagramLists.ObjectList.size(), 1u);
  EXPECT_EQ(Last().ObjectType, PPolyLine);
  EXPECT_EQ(Last().NPts, 3);
  EXPECT_TRUE(Last().SingleArrow);

  // A polygon closes on a click within 3 pixels of its first point.
  Button("polygonButton")->click();
  Click({200, 200}, 5000);
  Click({300, 200}, 6000);
  Click({300, 300}, 7000);
  Click({202, 198}, 8000);
  EXPECT_EQ(form_->ActiveTool(), DiagramTool::None);
  ASSERT_EQ(DiagramLists.ObjectList.size(), 2u);
  const PlotObjectRec& polygon = Last();
  EXPECT_FALSE(polygon.SingleArrow);
  ASSERT_EQ(polygon.NPts, 4);
  EXPECT_EQ(polygon.Pts[3], polygon.Pts[0]);

  // Esc, a right click and a left click on the tool bar cancel before the first point.
  Button("lineButton")->click();
  Key(canvas_, Qt::Key_Escape);
  Button("PolylineButton")->click();
  Send(QEvent::MouseButtonPress, {50, 50}, 9000, Qt::NoModifier, Qt::RightButton);
  Button("lineButton")->click();
  Send(QEvent::MouseButtonPress, form_->ToolBar()->geometry().center(), 9100);
  // A polygon under way goes with Esc.
  Button("polygonButton")->click();
  Click({10, 300}, 9200);
  Click({90, 300}, 9400);
  Key(canvas_, Qt::Key_Escape);
  EXPECT_EQ(form_->ActiveTool(), DiagramTool::None);
  EXPECT_EQ(DiagramLists.ObjectList.size(), 2u);
  for (const char* b : {"lineButton", "PolylineButton", "polygonButton"}) EXPECT_FALSE(Button(b)->isChecked());
}

TEST_F(DiagramWindow, The501stPointIsRefusedWithMessage810) {
  Button("PolylineButton")->click();
  for (int i = 0; i < 501; ++i) Click({10 + (i % 50) * 5, 10 + (i / 50) * 5}, 1000 + 1000 * static_cast<ulong>(i));
  ASSERT_EQ(DiagramLists.ObjectList.size(), 1u);
  EXPECT_EQ(Last().NPts, 500);
  ASSERT_FALSE(ui.texts.empty());
  EXPECT_EQ(ui.texts.back(), GetMessageText(PolyLinePointLimitWarning));
}

TEST_F(DiagramWindow, ThePaletteToolPastesTheChosenFigureAndLeavesTheClipboardAlone) {
  TempFolder program;
  program.MakeFolder("Userlib/Palette");
  QImage tank(30, 20, QImage::Format_RGB32);
  tank.fill(Qt::blue);
  ASSERT_TRUE(tank.save(QString::fromStdString(program.Path("Userlib/Palette/b-tank.png")), "PNG"));
  WriteFileText(program.Path("Userlib/Palette/a-broken.jpg"), "not a picture");
  const std::string heldFolder = ProgramFolder;
  ProgramFolder = program.Root();
  QGuiApplication::clipboard()->setText("the user's text");
  // Pick figure n (sorted: the broken one first) or cancel.
  auto choose = [this](int n) {
    dialogs.Expect("DiagPaletteDlg", [n](QDialog& d) {
      auto& palette = static_cast<TDiagPaletteDlg&>(d);
      if (n < 0) return int(QDialog::Rejected);
      palette.ScrollBar1->setValue(n);
      return int(QDialog::Accepted);
    });
    Button("PaletteButton")->click();
  };
  choose(-1);
  EXPECT_TRUE(DiagramLists.ObjectList.empty());
  choose(0);
  EXPECT_TRUE(DiagramLists.ObjectList.empty());
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_NE(ui.texts[0].find("a-broken.jpg could not be read; nothing was pasted."), std::string::npos) << ui.texts[0];
  choose(1);
  ASSERT_EQ(DiagramLists.ObjectList.size(), 1u);
  const PlotObjectRec& o = *DiagramLists.ObjectList[0];
  EXPECT_EQ(o.ObjectType, PMeta);
  EXPECT_TRUE(o.Selected);
  EXPECT_EQ(o.theRect, (SmallRect{20, 20, 50, 40}));
  EXPECT_EQ(QImage::fromData(o.Picture.data(), static_cast<int>(o.Picture.size()), "PNG").size(), QSize(30, 20));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "the user's text");
  EXPECT_TRUE(form_->CanUndo());
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  ProgramFolder = heldFolder;
}

TEST_F(DiagramWindow, ButtonToolsOpenTheirDialogsAndACancelLeavesNoButton) {
  struct Case {
    const char* tool;
    const char* dialog;
    TButtonType type;
  };
  for (const Case& c : {Case{"MovieButton", "DiagAVIDlg", MovieBButton}, Case{"AddHelpBtn", "HelpButtonInfoDlg", HelpBButton},
                        Case{"MakeSaveButton", "LoadSaveButtonInfoDlg", SaveBButton},
                        Case{"MakeLoadButton", "LoadSaveButtonInfoDlg", LoadBButton}}) {
    TButtonType seen = PlotBButton;
    dialogs.Expect(c.dialog, [&](QDialog&) {
      seen = DiagramLists.ButtonList.empty() ? PlotBButton : DiagramLists.ButtonList.back()->ButtonType;
      return int(QDialog::Rejected);
    });
    Button(c.tool)->click();
    EXPECT_EQ(seen, c.type) << c.tool;
    EXPECT_TRUE(DiagramLists.ButtonList.empty()) << c.tool;
  }
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  // Without a plot the plot tool does nothing.
  Button("PlotButton")->click();
  EXPECT_TRUE(DiagramLists.ButtonList.empty());
  EXPECT_TRUE(ui.texts.empty());
}

TEST_F(DiagramWindow, AMovedBoxComesBackWithUndoAndGoesAgainWithTheSecondUndo) {
  AddObject(PBox, {40, 40, 100, 80});
  form_->MinMax();
  EXPECT_FALSE(main->Action("Undo1")->isEnabled() && form_->CanUndo());
  // Items move only once the press is a quarter second old.
  Send(QEvent::MouseButtonPress, {70, 60}, 1000);
  Send(QEvent::MouseMove, {80, 70}, 1300);
  Send(QEvent::MouseMove, {90, 90}, 1350);
  Send(QEvent::MouseButtonRelease, {90, 90}, 1400);
  const SmallRect moved{60, 70, 120, 110};
  EXPECT_EQ(DiagramLists.ObjectList[0]->theRect, moved);
  EXPECT_TRUE(form_->CanUndo());
  main->RunMenuCommand("Undo1");
  EXPECT_EQ(DiagramLists.ObjectList[0]->theRect, (SmallRect{40, 40, 100, 80}));
  main->RunMenuCommand("Undo1");
  EXPECT_EQ(DiagramLists.ObjectList[0]->theRect, moved);

  // Arrow keys move the selection one pixel a press, held to 16 bits.
  DiagramLists.ObjectList[0]->Selected = true;
  for (int i = 0; i < 5; ++i) Key(canvas_, Qt::Key_Right);
  Key(canvas_, Qt::Key_Up);
  EXPECT_EQ(DiagramLists.ObjectList[0]->theRect, (SmallRect{65, 69, 125, 109}));
  DiagramLists.ObjectList[0]->theRect = {32760, 0, 32767, 10};
  Key(canvas_, Qt::Key_Right);
  EXPECT_EQ(DiagramLists.ObjectList[0]->theRect.Right, 32767);
}

TEST_F(DiagramWindow, SelectAllAndDeleteRemoveOnlyThisWindowsItemsAndUndoBringsThemBack) {
  AddObject(PBox, {10, 10, 50, 50});
  AddObject(PLine, {60, 60, 90, 90});
  AddObject(PBox, {10, 10, 50, 50}, 1);  // a child window's
  AddText(justtext, "Pump", 0, 120, 20);
  main->RunMenuCommand("SelectAll1");
  EXPECT_TRUE(DiagramLists.ObjectList[0]->Selected);
  EXPECT_TRUE(DiagramLists.TextList[0]->Selected);
  EXPECT_FALSE(DiagramLists.ObjectList[2]->Selected);
  Key(canvas_, Qt::Key_Delete);
  ASSERT_EQ(DiagramLists.ObjectList.size(), 1u);
  EXPECT_EQ(DiagramLists.ObjectList[0]->WindowNo, 1);
  EXPECT_TRUE(DiagramLists.TextList.empty());
  main->RunMenuCommand("Undo1");
  EXPECT_EQ(DiagramLists.ObjectList.size(), 3u);
  EXPECT_EQ(DiagramLists.TextList.size(), 1u);
  // Edit > Delete does the same as the key.
  main->RunMenuCommand("SelectAll1");
  main->RunMenuCommand("Clear1");
  EXPECT_EQ(DiagramLists.ObjectList.size(), 1u);
}

TEST_F(DiagramWindow, TheCloseImageSwitchesToRunModeWhereNothingIsDrawnOrDeleted) {
  AddObject(PBox, {10, 10, 50, 50}).Selected = true;
  ASSERT_FALSE(form_->RunMode());
  ASSERT_TRUE(form_->ToolBar()->isVisible());
  form_->ToolBar()->findChild<QToolButton*>("CloseToolBar")->click();
  EXPECT_TRUE(form_->RunMode());
  EXPECT_FALSE(form_->ToolBar()->isVisible());
  EXPECT_FALSE(DiagramLists.ObjectList[0]->Selected);
  DiagramLists.ObjectList[0]->Selected = true;
  Key(canvas_, Qt::Key_Delete);
  EXPECT_EQ(DiagramLists.ObjectList.size(), 1u);
  // Options > Show Diagram Tool Bar brings development mode back.
  main->Options1Click();
  EXPECT_EQ(main->Action("ShowDiagramToolBar")->text(), QString::fromStdString(GetMessageText(534)));
  main->RunMenuCommand("ShowDiagramToolBar");
  EXPECT_FALSE(form_->RunMode());
  EXPECT_TRUE(form_->ToolBar()->isVisible());
}

TEST_F(DiagramWindow, DraggingTheToolBarMovesItAndKeepsItInside) {
  QWidget* bar = form_->ToolBar();
  const QPoint grab(20, 5);
  auto send = [&](QEvent::Type type, QPoint p) {
    QMouseEvent e(type, QPointF(p), bar->mapToGlobal(QPointF(p)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &e);
  };
  const QPoint start = bar->pos();
  send(QEvent::MouseButtonPress, grab);
  send(QEvent::MouseMove, grab + QPoint(-100, 30));
  send(QEvent::MouseButtonRelease, grab + QPoint(-100, 30));
  EXPECT_EQ(bar->pos(), start + QPoint(-100, 30));
  EXPECT_EQ(DiagramLists.Main.Window.ToolBarLeft, bar->x());
  send(QEvent::MouseButtonPress, grab);
  send(QEvent::MouseMove, grab + QPoint(-5000, -5000));
  send(QEvent::MouseButtonRelease, grab + QPoint(-5000, -5000));
  EXPECT_EQ(bar->pos(), QPoint(0, 0));
}

// File > New: the diagram's tool bar starts clear of the drawing's top left.
TEST_F(DiagramWindow, ANewDiagramsToolBarStartsAt425By15) {
  DocumentUnchanged = true;
  main->RunMenuCommand("New1");
  main->RunMenuCommand("DiagramWindow1");
  ASSERT_TRUE(form_->IsVisible);
  EXPECT_EQ(form_->ToolBar()->pos(), QPoint(425, 15));
}

// The last document's diagram ran without its tool bar (shown or hidden when
// File > New came): the first Diagram click on the new document opens the
// window for development, tool bar and status bar on view, and a second
// click still toggles the bar.
TEST_F(DiagramWindow, AfterFileNewTheDiagramButtonShowsTheWindowWithItsToolBar) {
  for (const Boolean shownAtNew : {true, false}) {
    SCOPED_TRACE(shownAtNew ? "shown at New" : "hidden at New");
    form_->Show();
    form_->SetRunMode(true);
    if (!shownAtNew) form_->Hide();
    DocumentUnchanged = true;
    main->RunMenuCommand("New1");
    ASSERT_FALSE(form_->IsVisible);
    main->RunMenuCommand("DiagramWindowButton1");
    QApplication::processEvents();
    ASSERT_TRUE(form_->IsVisible);
    EXPECT_FALSE(form_->RunMode());
    EXPECT_TRUE(form_->ToolBar()->isVisible());
    EXPECT_TRUE(form_->StatusBar()->isVisible());
    EXPECT_TRUE(form_->View()->viewport()->rect().contains(form_->ToolBar()->geometry()));
    EXPECT_TRUE(DocumentUnchanged);
    ActiveChildWindow = form_;
    main->RunMenuCommand("DiagramWindowButton1");
    EXPECT_TRUE(form_->RunMode());
  }
}

// The tool bar over the buttons' first places: new buttons go where it
// leaves them in sight, also in a scrolled diagram.
TEST_F(DiagramWindow, NewButtonsArePlacedInSightClearOfTheToolBar) {
  QWidget* bar = form_->ToolBar();
  bar->move(5, 5);
  auto check = [&](const TPlotButton* b, const char* what) {
    ASSERT_NE(b, nullptr) << what;
    const QPoint scroll(form_->ScrollPos().X, form_->ScrollPos().Y);
    const QRect at = QRect(b->HoldLeft, b->HoldTop, b->Width, b->Height).translated(-scroll);
    EXPECT_EQ(QPoint(b->Left, b->Top), QPoint(b->HoldLeft, b->HoldTop)) << what;
    EXPECT_FALSE(at.intersects(bar->geometry())) << what << " at " << at.x() << "," << at.y();
    EXPECT_TRUE(form_->View()->viewport()->rect().contains(at)) << what << " at " << at.x() << "," << at.y();
  };
  check(MakeCalcButtonClick(*form_), "calculate");
  check(MakePrintButtonClick(*form_), "print");
  AddObject(PBox, {10, 10, 1500, 1500});
  form_->MinMax();
  form_->View()->horizontalScrollBar()->setValue(300);
  form_->View()->verticalScrollBar()->setValue(600);
  ASSERT_EQ(form_->ScrollPos().Y, 600);
  check(MakeCalcButtonClick(*form_), "calculate, scrolled");
}

// A model whose diagram types two inputs and shows one output.
class DiagramRun : public DiagramWindow {
 protected:
  void SetUp() override {
    DiagramWindow::SetUp();
    if (HasFatalFailure()) return;
    equations->Editor->SetPlainText("T_out = T_in + P\rT_in = 20\rP = 1");
    main->RunMenuCommand("Solve1");
    ASSERT_LE(ErrorNo, 0) << (ui.texts.empty() ? "" : ui.texts.back());
    CurrentBlock = MainBlock;
    tIn_ = FindVariable("T_in");
    p_ = FindVariable("P");
    tOut_ = FindVariable("T_out");
    ASSERT_GT(tIn_, 0);
    ASSERT_GT(tOut_, 0);
    // The diagram supplies the inputs: the model keeps only the relation.
    equations->Editor->SetPlainText("T_out = T_in + P");
    MainBlock->Variable[tIn_]->Units = "C";
    input_ = &AddText(inputvar, "20", tIn_, 40, 40);
    input_->WithUnits = true;
    AddText(inputvar, "1", p_, 40, 80);
    output_ = &AddText(outputvar, "T_out", tOut_, 40, 140);
    form_->MinMax();
    form_->SetRunMode(true);
    ClearErrorState();
    ui.texts.clear();
  }
  void Type(DiagramTextRec& item, const char* text) {
    form_->LoadShow(&item);
    ASSERT_FALSE(form_->Edit()->isHidden());
    form_->Edit()->setText(text);
  }
  Extended Value(Integer varNo) { return MainBlock->Variable[varNo]->Value; }

  Integer tIn_ = 0, p_ = 0, tOut_ = 0;
  DiagramTextRec* input_ = nullptr;
  DiagramTextRec* output_ = nullptr;
};

TEST_F(DiagramRun, ATypedInputIsSolvedWithAndTheOutputShowsCurrent) {
  Type(*input_, "25.3");
  Type(*DiagramLists.TextList[1], "2");
  main->RunMenuCommand("Solve1");
  EXPECT_LE(ErrorNo, 0);
  EXPECT_NEAR(static_cast<double>(Value(tOut_)), 27.3, 1e-9);
  const DiagramPaintContext ctx = form_->PaintContext();
  EXPECT_FALSE(ctx.OutputsStale);
  EXPECT_NE(TextItemDisplayText(*output_, ctx).find("27.3"), std::string::npos) << TextItemDisplayText(*output_, ctx);
  // Typing again makes the shown outputs stale until the next solve.
  Type(*input_, "30");
  EXPECT_TRUE(form_->PaintContext().OutputsStale);

  // An automation client's SOLVE takes what is typed, too.
  TAutomationServer server(*main);
  EXPECT_EQ(server.Execute("SOLVE"), "CalcsDone");
  EXPECT_NEAR(static_cast<double>(Value(tOut_)), 32.0, 1e-9);
}

TEST_F(DiagramRun, ARefusedInputStopsTheSolveAndKeepsTheBoxOpen) {
  Type(*input_, "abc");
  main->RunMenuCommand("Solve1");
  ASSERT_FALSE(ui.texts.empty());
  EXPECT_NE(ui.texts[0].find("Illegal input"), std::string::npos) << ui.texts[0];
  EXPECT_FALSE(form_->Edit()->isHidden());
  EXPECT_EQ(form_->EditedItem(), input_);
  EXPECT_FALSE(ModelSolved);
}

TEST_F(DiagramRun, PasteGoesIntoTheInputBeingTypedAsOneBoundedLine) {
  ActiveChildWindow = form_;
  QApplication::clipboard()->setText("42\nrest of the text");
  main->Edit1Click();
  EXPECT_FALSE(main->Action("Paste1")->isEnabled()) << "no input is being typed";
  form_->LoadShow(input_);
  main->Edit1Click();
  ASSERT_TRUE(main->Action("Paste1")->isEnabled());
  main->RunMenuCommand("Paste1");
  EXPECT_EQ(form_->Edit()->text(), "42");
  EXPECT_TRUE(DiagramLists.ObjectList.empty()) << "run mode makes no new items";
  QApplication::clipboard()->setText(QString(100000, '7'));
  form_->Edit()->clear();
  main->RunMenuCommand("Paste1");
  EXPECT_EQ(form_->Edit()->text().size(), 255);
}

// The edit box opens over the value field the window shows, right of the
// variable's name and its "=", and covers the value shown there.
TEST_F(DiagramRun, TheEditBoxOpensOverTheValueField) {
  RecordingPaintDevice device;
  {
    QPainter p(&device);
    PaintDiagram(p, DiagramLists, form_->PaintContext());
  }
  // "T", "in", " ", "=", " 20  [C]" for T_in.
  const RecordingPaintEngine::Text *equals = nullptr, *value = nullptr;
  for (const auto& t : device.Texts()) {
    if (t.S == "=" && !equals) equals = &t;
    if (t.S.starts_with(" 20")) value = &t;
  }
  ASSERT_TRUE(equals && value) << device.All();
  form_->LoadShow(input_);
  ASSERT_FALSE(form_->Edit()->isHidden());
  const QRect box = form_->Edit()->geometry();
  const QFontMetrics fm(form_->Edit()->font());
  EXPECT_GT(box.left(), equals->At.x());
  EXPECT_LE(box.left(), value->At.x() + fm.horizontalAdvance(" "));
  EXPECT_GE(box.right(), value->At.x() + fm.horizontalAdvance(" 20"));
}

TEST_F(DiagramRun, TabWalksTheInputsCommittingEach) {
  form_->LoadShow(input_);
  form_->Edit()->setText("12");
  Key(form_->Edit(), Qt::Key_Tab);
  EXPECT_EQ(form_->EditedItem(), DiagramLists.TextList[1].get());
  EXPECT_NEAR(static_cast<double>(input_->Value), 12.0, 1e-12);
  Key(form_->Edit(), Qt::Key_Tab);
  EXPECT_EQ(form_->EditedItem(), input_);  // round again: no buttons
}

TEST_F(DiagramRun, ADocumentReopensWithItsDiagramInPlace) {
  Type(*input_, "25.3");
  main->RunMenuCommand("Solve1");
  ASSERT_LE(ErrorNo, 0);
  DiagramLists.Main.Window.ToolBarVisible = false;
  const std::string file = temp.Path("tank.zov");
  ASSERT_TRUE(SaveModelDocument(file, false));
  DiagramLists.Clear();
  ASSERT_TRUE(main->ReadaFile(file));
  ASSERT_EQ(DiagramLists.TextList.size(), 3u);
  const DiagramTextRec& back = *DiagramLists.TextList[0];
  EXPECT_EQ(back.theRect.Left, 40);
  EXPECT_EQ(back.theRect.Top, 40);
  EXPECT_EQ(back.VarNo, tIn_);
  EXPECT_EQ(DiagramLists.TextList[2]->theRect.Top, 140);
  EXPECT_TRUE(form_->RunMode());
}

TEST_F(DiagramWindow, HotAreasOpenChildWindowsThatTheModelMeasuresAndHides) {
  AddHotArea("TANK", {100, 100, 200, 160}, 1, 320, 240);
  AddHotArea("PUMP", {300, 100, 380, 160}, 2, 200, 150);
  AddObject(PBox, {10, 10, 60, 60}, 1);
  form_->SetRunMode(true);
  Click({150, 130}, 1000);
  TDiagramForm* tank = DiagramChildForm(1, false);
  ASSERT_NE(tank, nullptr);
  EXPECT_TRUE(tank->IsVisible);
  EXPECT_EQ(tank->windowTitle(), "TANK");
  EXPECT_TRUE(tank->RunMode());

  // DIAGRAMWIDTH# reads the client size of the window named, else the
  // Diagram window's; a window not opened yet has its stored size.
  equations->Editor->SetPlainText(
      "w = DIAGRAMWIDTH#('tank')\rh = DIAGRAMHEIGHT#('TANK')\rw2 = DIAGRAMWIDTH#('PUMP')\rwm = DIAGRAMWIDTH#('Main')\r"
      "$HIDEWINDOW DIAGRAM TANK");
  main->RunMenuCommand("Solve1");
  EXPECT_LE(ErrorNo, 0);
  CurrentBlock = MainBlock;
  auto value = [](const char* name) { return static_cast<double>(MainBlock->Variable[FindVariable(name)]->Value); };
  EXPECT_EQ(value("w"), tank->ClientSize().width());
  EXPECT_EQ(value("h"), tank->ClientSize().height());
  EXPECT_EQ(value("w2"), 200);
  EXPECT_EQ(value("wm"), form_->ClientSize().width());
  // $HIDEWINDOW DIAGRAM TANK closes the child window, not the diagram.
  EXPECT_FALSE(tank->IsVisible);
  EXPECT_TRUE(form_->IsVisible);

  // Windows > Diagram Window lists the child windows and opens them.
  main->BuildDiagramWindowsMenu();
  QMenu* list = main->findChild<QMenu*>("DiagramWindows");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->actions().size(), 3);
  list->actions()[2]->trigger();
  TDiagramForm* pump = DiagramChildForm(2, false);
  ASSERT_NE(pump, nullptr);
  EXPECT_TRUE(pump->IsVisible);
}

// Showing a child window, by its hot area, by the Windows menu or by its
// Home button, changes nothing the document saves: the document stays
// unchanged.
TEST_F(DiagramWindow, ShowingAChildWindowLeavesTheDocumentUnchanged) {
  AddHotArea("TANK", {100, 100, 200, 160}, 1, 320, 240);
  AddHotArea("PUMP", {300, 100, 380, 160}, 2, 200, 150);
  form_->SetRunMode(true);
  DocumentUnchanged = true;
  Click({150, 130}, 1000);
  QApplication::processEvents();
  TDiagramForm* tank = DiagramChildForm(1, false);
  ASSERT_NE(tank, nullptr);
  ASSERT_TRUE(tank->IsVisible);
  EXPECT_TRUE(DocumentUnchanged) << "by its hot area";
  main->BuildDiagramWindowsMenu();
  QMenu* list = main->findChild<QMenu*>("DiagramWindows");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->actions().size(), 3);
  list->actions()[2]->trigger();
  QApplication::processEvents();
  TDiagramForm* pump = DiagramChildForm(2, false);
  ASSERT_NE(pump, nullptr);
  EXPECT_TRUE(pump->IsVisible);
  EXPECT_TRUE(DocumentUnchanged) << "by the Windows menu";
  auto* home = pump->findChild<QPushButton*>("GotoDBtn");
  ASSERT_NE(home, nullptr);
  home->click();
  QApplication::processEvents();
  EXPECT_TRUE(DocumentUnchanged) << "by its Home button";
}

// A child window just made opens as the main one does: its whole tool bar
// shows, away from the places where new items and buttons go.
TEST_F(DiagramWindow, ANewChildWindowShowsItsToolBarClearOfNewItems) {
  AddHotArea("NEW", {100, 100, 200, 160}, 1, 0, 0);
  TDiagramForm* child = DiagramChildForm(1);
  ASSERT_NE(child, nullptr);
  child->Show();
  QApplication::processEvents();
  ASSERT_FALSE(child->RunMode());
  const QFrame* bar = child->findChild<QFrame*>("ToolBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(child->Canvas()->rect().contains(bar->geometry()))
      << bar->geometry().x() << "," << bar->geometry().y() << " in " << child->Canvas()->width() << "x"
      << child->Canvas()->height();
  for (const QRect& place : {QRect(10, 10, 75, 25), QRect(25, 25, 80, 25), QRect(25, 50, 120, 20)})
    EXPECT_FALSE(bar->geometry().intersects(place)) << place.x() << "," << place.y();
}

// A child window's Home button stands in the bottom-right corner and shows
// the main window; a window opened from another child window also has Up a
// Level, left of Home, which shows that window. In development mode a drag
// moves a button (the zoom then scales it), a right click asks its caption,
// and the hot-area dialog hides them.
TEST_F(DiagramWindow, ChildWindowsHaveHomeAndUpALevelButtons) {
  AddHotArea("TANK", {100, 100, 200, 160}, 1, 320, 240);
  AddHotArea("VALVE", {10, 10, 60, 60}, 2, 300, 200).inWindowNo = 1;
  TDiagramForm* tank = DiagramChildForm(1);
  TDiagramForm* valve = DiagramChildForm(2);
  ASSERT_TRUE(tank && valve);
  EXPECT_EQ(form_->findChild<QPushButton*>("GotoDBtn"), nullptr);
  for (TDiagramForm* f : {tank, valve}) {
    f->Show();
    f->resize(420, 320);
  }
  QApplication::processEvents();
  auto home = [](TDiagramForm* f) { return f->findChild<QPushButton*>("GotoDBtn"); };
  auto up = [](TDiagramForm* f) { return f->findChild<QPushButton*>("UpaLevelBtn"); };
  ASSERT_TRUE(home(valve) && up(valve));
  const QSize client = valve->View()->viewport()->size();
  EXPECT_FALSE(home(valve)->isHidden());
  EXPECT_FALSE(up(valve)->isHidden());
  EXPECT_EQ(home(valve)->geometry().bottomRight(), QPoint(client.width() - 1, client.height() - 1));
  EXPECT_EQ(up(valve)->geometry().right() + 1, home(valve)->x());
  EXPECT_EQ(up(valve)->geometry().bottom(), home(valve)->geometry().bottom());
  EXPECT_EQ(home(valve)->text(), "Home");
  EXPECT_EQ(up(valve)->text(), "Up a Level");
  // Opened from the main window: no Up a Level.
  EXPECT_FALSE(home(tank)->isHidden());
  EXPECT_TRUE(up(tank)->isHidden());

  up(valve)->click();
  EXPECT_TRUE(tank->IsVisible);
  EXPECT_FALSE(valve->IsVisible);
  home(tank)->click();
  EXPECT_TRUE(form_->IsVisible);
  EXPECT_FALSE(tank->IsVisible);

  // Dragged in development mode: it stays where it was put.
  valve->Show();
  valve->SetRunMode(false);
  QPushButton* h = home(valve);
  auto mouse = [h](QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent e(type, QPointF(at), h->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(h, &e);
  };
  const QPoint from = h->pos();
  mouse(QEvent::MouseButtonPress, {5, 5});
  mouse(QEvent::MouseMove, {-100, -60});
  mouse(QEvent::MouseButtonRelease, {-100, -60});
  EXPECT_EQ(h->pos(), from + QPoint(-105, -65));
  const HotAreaRec& area = *DiagramLists.HotAreaList[1];
  EXPECT_EQ(area.GotoDRect.Left, h->x());
  EXPECT_EQ(area.GotoDRect.Top, h->y());
  EXPECT_FALSE(DocumentUnchanged);
  EXPECT_TRUE(valve->IsVisible);  // a drag is no click
  valve->resize(500, 400);
  EXPECT_EQ(h->pos(), from + QPoint(-105, -65));
  // The zoom scales it.
  const int width = h->width();
  valve->ZoomWindow(2);
  EXPECT_EQ(h->width(), 2 * width);
  EXPECT_EQ(area.GotoDRect.Right - area.GotoDRect.Left, 2 * width);

  // A right click asks the caption (messages 637 and 631).
  dialogs.Inputs.push_back("Back to the pump");
  mouse(QEvent::MouseButtonPress, {5, 5}, Qt::RightButton);
  EXPECT_TRUE(dialogs.Inputs.empty());
  EXPECT_EQ(h->text(), "Back to the pump");
  EXPECT_EQ(area.GotoCaption, "Back to the pump");

  // The hot-area dialog's "Show navigation buttons" hides them.
  dialogs.Expect("ModifyHotAreaDlg", [](QDialog& d) {
    auto* box = d.findChild<QCheckBox*>("HomeButtonCB");
    EXPECT_TRUE(box && box->isChecked());
    EXPECT_EQ(box->text(), "Show navigation buttons");
    box->setChecked(false);
    static_cast<TModifyHotAreaDlg&>(d).OKBtnClick();
    return d.result();
  });
  EditHotArea(*form_, 2);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_FALSE(area.GotoVisible);
  EXPECT_TRUE(home(valve)->isHidden());
  EXPECT_TRUE(up(valve)->isHidden());
}

// A child window resized by hand opens at that size after a save and a
// reopen, as the main Diagram window does.
TEST_F(DiagramWindow, AResizedChildWindowKeepsItsSizeThroughSaveAndReopen) {
  AddHotArea("TANK", {100, 100, 200, 160}, 1, 320, 240);
  TDiagramForm* child = DiagramChildForm(1);
  ASSERT_NE(child, nullptr);
  child->Show();
  QApplication::processEvents();
  QWidget* frame = child->SubWindow() ? static_cast<QWidget*>(child->SubWindow()) : child;
  frame->resize(frame->size() + QSize(130, 70));
  QApplication::processEvents();
  const QSize resized = child->size();
  ASSERT_NE(resized, QSize(320, 240));
  const std::string file = temp.Path("child.zov");
  ASSERT_TRUE(SaveModelDocument(file, false));
  DiagramLists.Clear();
  ASSERT_TRUE(main->ReadaFile(file));
  QApplication::processEvents();
  ASSERT_EQ(DiagramLists.HotAreaList.size(), 1u);
  TDiagramForm* back = DiagramChildForm(1);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back, child);
  back->Show();
  QApplication::processEvents();
  EXPECT_EQ(back->size(), resized);
}

// File > Print with the Diagram box: the main diagram, then the hot-area
// windows chosen in its list, each on a page of its own.
// DIAGRAMWIDTH# and DIAGRAMHEIGHT# answer the Diagram window's client area
// whether or not the window was ever shown: before its first show, shown,
// and hidden again alike.
class DiagramNeverShown : public RunningProgramTest {};

TEST_F(DiagramNeverShown, TheModelMeasuresTheDiagramWindowAsItShows) {
  TDiagramForm* form = MainDiagramForm();
  ASSERT_NE(form, nullptr);
  ASSERT_FALSE(form->IsVisible);
  equations->Editor->SetPlainText("w = DIAGRAMWIDTH#('Main')\rh = DIAGRAMHEIGHT#('Main')");
  const auto measured = [this] {
    main->RunMenuCommand("Solve1");
    EXPECT_LE(ErrorNo, 0);
    CurrentBlock = MainBlock;
    auto value = [](const char* name) { return static_cast<int>(MainBlock->Variable[FindVariable(name)]->Value); };
    return std::vector<int>{value("w"), value("h")};
  };
  const std::vector<int> before = measured();
  main->RunMenuCommand("DiagramWindow1");
  ASSERT_TRUE(form->IsVisible);
  const std::vector<int> shown = measured();
  const QSize client = form->View()->viewport()->size();
  EXPECT_EQ(shown, (std::vector<int>{client.width(), client.height()}));
  EXPECT_EQ(before, shown);
  form->Hide();
  EXPECT_EQ(measured(), shown);
}

// A solved output prints its value as the window shows it, also while the
// edit box is open on an input whose value is untouched; after an edit the
// stale output prints as stars.
TEST_F(DiagramRun, ASolvedOutputPrintsItsValue) {
  if (!HavePopplerTools()) GTEST_SKIP() << "poppler-utils is not installed";
  main->RunMenuCommand("Solve1");
  ASSERT_LE(ErrorNo, 0);
  ASSERT_FALSE(form_->PaintContext().OutputsStale);
  SelectProgramPrinter(PdfPrinterName);
  // The words the diagram prints, before the Solution's.
  const auto printed = [&](const char* name) {
    ResetPrintChoices();
    const std::string pdf = temp.Path(name);
    dialogs.FileNames.push_back(QString::fromStdString(pdf));
    dialogs.Expect("PrintDlg", [](QDialog& d) {
      auto& dlg = static_cast<TPrintDlg&>(d);
      dlg.Box(7)->setChecked(true);
      dlg.OKBtn->click();
      return dlg.result();
    });
    main->RunMenuCommand("Print1");
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    std::string all;
    for (const PdfWord& w : PdfWords(pdf)) all += w.Text + " ";
    return all.substr(0, all.find("SOLUTION"));
  };
  form_->LoadShow(input_);
  const std::string untouched = printed("untouched.pdf");
  EXPECT_NE(untouched.find("T out = 21 "), std::string::npos) << untouched;
  EXPECT_FALSE(form_->PaintContext().OutputsStale);

  Type(*input_, "25");
  const std::string edited = printed("edited.pdf");
  EXPECT_NE(edited.find("T out = ** "), std::string::npos) << edited;
}

TEST_F(DiagramWindow, ThePrintDialogPrintsTheDiagramAndTheChosenChildWindows) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  SelectProgramPrinter(PdfPrinterName);
  ResetPrintChoices();
  dialogs.Expect("PrintDlg", [](QDialog& d) {
    EXPECT_FALSE(static_cast<TPrintDlg&>(d).Box(7)->isEnabled()) << "nothing drawn yet";
    return int(QDialog::Rejected);
  });
  main->RunMenuCommand("Print1");

  AddText(justtext, "Pump station", 0, 40, 40);
  AddText(justtext, "Tank level", 0, 20, 20).WindowNo = 1;
  AddHotArea("TANK", {100, 100, 200, 160}, 1, 320, 240);
  auto print = [&](const char* name, bool allWindows) {
    const std::string pdf = temp.Path(name);
    dialogs.FileNames.push_back(QString::fromStdString(pdf));
    dialogs.Expect("PrintDlg", [&](QDialog& d) {
      auto& dlg = static_cast<TPrintDlg&>(d);
      EXPECT_TRUE(dlg.Box(7)->isEnabled());
      EXPECT_EQ(dlg.Box(7)->checkState(), Qt::PartiallyChecked) << "the main diagram, not its child";
      if (allWindows) {
        dialogs.Expect("PrintSelectDlg", [](QDialog& list) {
          list.findChild<QPushButton*>("AllButton")->click();
          return list.result();
        });
        dlg.Box(7)->click();
        EXPECT_EQ(dlg.Box(7)->checkState(), Qt::Checked);
      }
      dlg.Box(1)->setChecked(false);
      dlg.OKBtn->click();
      EXPECT_NE(dlg.MacroLine().find(" Diag"), std::string::npos) << dlg.MacroLine();
      return dlg.result();
    });
    main->RunMenuCommand("Print1");
    EXPECT_FALSE(IsPrinting);
    QProcess text;
    text.start("pdftotext", {QString::fromStdString(pdf), "-"});
    EXPECT_TRUE(WaitForProgramEnd(text, 20));
    return text.readAllStandardOutput().toStdString();
  };
  const std::string alone = print("diagram.pdf", false);
  EXPECT_NE(alone.find("Pump station"), std::string::npos) << alone;
  EXPECT_EQ(alone.find("Tank level"), std::string::npos) << alone;
  const std::string both = print("both.pdf", true);
  EXPECT_NE(both.find("Pump station"), std::string::npos) << both;
  EXPECT_NE(both.find("Tank level"), std::string::npos) << both;
  EXPECT_EQ(std::count(both.begin(), both.end(), '\f'), 2) << both;
}

// File > Print of the Diagram and the Equations: right after the diagram the
// equations go as formatted rich text, line numbers off, on a page of their own.
TEST_F(DiagramWindow, EquationsPrintedAfterTheDiagramStartAPageOfTheirOwn) {
  if (!HavePopplerTools()) GTEST_SKIP() << "poppler-utils is not installed";
  SelectProgramPrinter(PdfPrinterName);
  ResetPrintChoices();
  AddText(justtext, "Pump station", 0, 40, 40);
  equations->Editor->SetPlainText("head = 12");
  const std::string pdf = temp.Path("both.pdf");
  dialogs.FileNames.push_back(QString::fromStdString(pdf));
  dialogs.Expect("PrintDlg", [&](QDialog& d) {
    auto& dlg = static_cast<TPrintDlg&>(d);
    EXPECT_EQ(dlg.Box(7)->checkState(), Qt::Checked);
    dlg.Box(1)->setChecked(true);
    dlg.LineNumbersCB->setChecked(true);
    dlg.OKBtn->click();
    EXPECT_EQ(dlg.MacroLine(), "PRINT  Diag Equ");
    return dlg.result();
  });
  main->RunMenuCommand("Print1");
  const std::vector<PdfWord> words = PdfWords(pdf);
  const PdfWord* diagram = FindPdfWord(words, "Pump");
  const PdfWord* equation = FindPdfWord(words, "head");
  ASSERT_TRUE(diagram && equation);
  EXPECT_EQ(diagram->Page, 1);
  EXPECT_EQ(equation->Page, 2);
  EXPECT_EQ(FindPdfWord(words, "1:"), nullptr) << "no line numbers";
  EXPECT_TRUE(PrintWithLineNumbers) << "the box's choice stays";
}

// A distributable program opens a document on its diagram when its settings
// say so, else on the window that was in front.
TEST_F(DiagramWindow, ADistributableWithDiagramFirstOpensOnTheDiagram) {
  AddText(justtext, "Pump station", 0, 40, 40);
  main->ShowChildOnTop(equations);
  const std::string file = temp.Path("first.zov");
  ASSERT_TRUE(SaveModelDocument(file, false));
  struct Distributable {
    ~Distributable() {
      RunningDistributable = false;
      DistributableSettingsImage.clear();
    }
  } running;
  for (const Byte first : {Byte(0), Byte(1)}) {
    DistributableSettings s;
    s.Entries[1].DiagramFirst() = first;
    DistributableSettingsImage = EncodeDistributableSettings(s);
    DistributableFileIndex = 1;
    RunningDistributable = false;
    main->ShowChildOnTop(equations);
    DocumentUnchanged = true;
    ASSERT_TRUE(main->ReadaFile(file)) << (ui.texts.empty() ? "" : ui.texts.back());
    // The program's own file holds the document: its windows as after that read.
    RunningDistributable = true;
    DocumentHost().ShowDocumentWindows();
    QApplication::processEvents();
    EXPECT_EQ(ActiveChildWindow == form_, first != 0) << int(first);
  }
}

// Ctrl+Shift frames the hot areas and lets the arrows move the one under the
// pointer; Alt shows where the pointer is; letting go hides both again.
TEST_F(DiagramWindow, CtrlShiftFramesAndMovesHotAreasAndAltShowsThePointer) {
  HotAreaRec& tank = AddHotArea("TANK", {100, 100, 200, 160}, 1, 320, 240);
  HotAreaRec& pump = AddHotArea("PUMP", {300, 100, 380, 160}, 2, 200, 150);
  const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  auto framed = [&] {
    const QImage shot = canvas_->grab().toImage();
    int red = 0;
    for (int x = 100; x <= 200; ++x) red += (shot.pixel(x, 100) & 0xFFFFFF) == 0xFF0000;
    return red > 0;
  };
  auto release = [&](int key, Qt::KeyboardModifiers mods) {
    QKeyEvent e(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(canvas_, &e);
  };
  EXPECT_FALSE(framed());
  Send(QEvent::MouseMove, {150, 130}, 900);
  Key(canvas_, Qt::Key_Shift, Qt::ControlModifier);
  EXPECT_TRUE(framed());
  for (int i = 0; i < 3; ++i) Key(canvas_, Qt::Key_Right, ctrlShift);
  Key(canvas_, Qt::Key_Down, ctrlShift);
  EXPECT_EQ(tank.theRect.Left, 103);
  EXPECT_EQ(tank.theRect.Right, 203);
  EXPECT_EQ(tank.theRect.Top, 101);
  EXPECT_EQ(pump.theRect.Left, 300);
  release(Qt::Key_Shift, Qt::ControlModifier);
  EXPECT_FALSE(framed());
  // Plain arrows move the selection, never a hot area.
  Key(canvas_, Qt::Key_Right);
  EXPECT_EQ(tank.theRect.Left, 103);
  // Not in run mode.
  form_->SetRunMode(true);
  Key(canvas_, Qt::Key_Right, ctrlShift);
  EXPECT_EQ(tank.theRect.Left, 103);
  form_->SetRunMode(false);

  Send(QEvent::MouseMove, {42, 57}, 1000);
  Key(canvas_, Qt::Key_Alt, Qt::AltModifier);
  // The position shows in the status bar; nothing is put over the diagram.
  EXPECT_EQ(form_->StatusPanel(0).trimmed(), "Cursor: 42, 57");
  Send(QEvent::MouseMove, {60, 70}, 1100);
  EXPECT_EQ(form_->StatusPanel(0).trimmed(), "Cursor: 60, 70");
  for (const QLabel* label : canvas_->findChildren<QLabel*>())
    EXPECT_FALSE(label->text().contains("Cursor")) << label->text().toStdString();
  release(Qt::Key_Alt, Qt::NoModifier);
}

// A new hot area's name is what was typed: a character the document cannot
// hold is refused by name and the name asked for again, never turned into '?'.
TEST_F(DiagramWindow, ANewHotAreasNameIsKeptOrRefusedByItsCharacter) {
  const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  dialogs.Inputs = {QString::fromUtf8("Pompa \xC5\x82"), QString::fromUtf8("Pompa \xC3\xA9")};
  Send(QEvent::MouseButtonPress, {40, 40}, 1000, ctrlShift);
  Send(QEvent::MouseMove, {90, 80}, 1050, ctrlShift);
  Send(QEvent::MouseMove, {140, 120}, 1100, ctrlShift);
  Send(QEvent::MouseButtonRelease, {140, 120}, 1150, ctrlShift);
  ASSERT_EQ(DiagramLists.HotAreaList.size(), 1u);
  EXPECT_EQ(DiagramLists.HotAreaList[0]->Name.str(), "Pompa \xE9");
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_NE(ui.texts[0].find("holds the character U+0142"), std::string::npos) << ui.texts[0];
  EXPECT_TRUE(dialogs.Inputs.empty());
}

}  // namespace

// A document may store a small rectangle for a Diagram window never shown: in
// development mode the window grows until its whole tool bar fits, whether it
// is shown or switched out of run mode; a window large enough keeps its size.
TEST_F(DiagramWindow, ASmallWindowGrowsToHoldItsToolBar) {
  QMdiSubWindow* frame = form_->SubWindow();
  ASSERT_NE(frame, nullptr);
  const auto barFits = [this] {
    const QRect area(QPoint(0, 0), form_->View()->viewport()->size());
    return area.contains(form_->ToolBar()->geometry());
  };
  form_->Hide();
  frame->setGeometry(20, 20, 350, 250);
  main->RunMenuCommand("DiagramWindow1");
  QApplication::processEvents();
  ASSERT_TRUE(form_->IsVisible);
  EXPECT_TRUE(barFits()) << form_->View()->viewport()->height();
  EXPECT_EQ(frame->width(), 350);

  form_->SetRunMode(true);
  frame->resize(300, 200);
  QApplication::processEvents();
  EXPECT_EQ(frame->size(), QSize(300, 200));  // run mode shows no bar
  form_->SetRunMode(false);
  QApplication::processEvents();
  EXPECT_TRUE(barFits());

  frame->resize(700, 480);
  form_->Hide();
  main->RunMenuCommand("DiagramWindow1");
  QApplication::processEvents();
  EXPECT_EQ(frame->size(), QSize(700, 480));
}
