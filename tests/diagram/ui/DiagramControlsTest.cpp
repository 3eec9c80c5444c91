// The Diagram window's controls in the running program: check boxes, radio
// groups, buttons, sliders and drop-down lists as widgets over the diagram,
// laid out with the mouse in development mode and used in run mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPixmap>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

#include "support/DiagramWindowFixture.h"
#include "support/RunningProgramFixture.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/StringPool.h"
#include "core/VariableLookup.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/DiagramRun.h"
#include "diagram/records/DiagramUndo.h"
#include "diagram/ui/DiagramButtonActions.h"
#include "diagram/ui/DiagramClipboardQt.h"
#include "diagram/ui/DiagramControls.h"
#include "diagram/ui/DiagramItemDialogs.h"
#include "diagram/ui/DiagramControlsRichEdit.h"
#include "documents/RtfText.h"
#include "diagram/ui/TDiagramForm.h"

namespace {

// Works in diagram coordinates from the record, so scrolling and widget positions play no part.
// Rectangles that merely touch do not intersect: left 25 with width 90 covers columns 25 to 114,
// and a neighbour may start at 115.
QRect Area(const TPlotButton& b) { return QRect(b.HoldLeft, b.HoldTop, b.Width, b.Height); }

// Tests add records to DiagramLists, call Sync so that widgets are made for them, then fetch a
// widget with WidgetOf and send it events. The expectations are mostly read back from the records,
// since those hold the diagram's state.
class DiagramControls : public OpenDiagramTest {
 protected:
  void SetUp() override {
    OpenDiagramTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be asked
    // for here before the window is used.
    if (HasFatalFailure()) return;
    form_ = diagramForm;
    // Drops messages shown while the window was opened, so that a test can later expect the list
    // to be empty or to hold just its own message.
    ui.texts.clear();
  }
  void TearDown() override {
    // The installed actions capture locals of the test body by reference. Those are gone by now,
    // so the action is removed before the base class takes the window down.
    SetDiagramButtonAction({});
    OpenDiagramTest::TearDown();
  }

  TmyCheckBox& AddBox(Integer left, Integer top, const char* caption) {
    auto c = std::make_unique<TmyCheckBox>();
    c->HoldLeft = left;
    c->HoldTop = top;
    c->Width = 100;
    c->Height = 20;
    c->Caption = caption;
    // The list owns the record. The returned reference stays good while the list grows, because
    // the record itself does not move, but it dies when the record is deleted or the list is
    // cleared.
    DiagramLists.CheckButtonList.push_back(std::move(c));
    return *DiagramLists.CheckButtonList.back();
  }
  TmyRadioGroup& AddGroup(Integer left, Integer top) {
    auto g = std::make_unique<TmyRadioGroup>();
    g->HoldLeft = left;
    g->HoldTop = top;
    g->Width = 160;
    g->Height = 90;
    g->Caption = "Fluid";
    g->Items = {"Air", "Water", "Steam"};
    // Runs parallel to Items, one list of model lines for each entry. ItemIndex counts from 0, so
    // the group starts on "Water".
    g->DowhenChecked = {{}, {}, {}};
    g->ItemIndex = 1;
    DiagramLists.RadioGroupList.push_back(std::move(g));
    return *DiagramLists.RadioGroupList.back();
  }
  TPlotButton& AddButton(Integer left, Integer top, const char* caption) {
    auto b = std::make_unique<TPlotButton>();
    b->ButtonType = CalcBButton;
    // Both pairs start out equal; the tests read the position back from HoldLeft and HoldTop.
    b->Left = b->HoldLeft = left;
    b->Top = b->HoldTop = top;
    b->Width = 90;
    b->Height = 25;
    b->Caption = caption;
    DiagramLists.ButtonList.push_back(std::move(b));
    return *DiagramLists.ButtonList.back();
  }
  // The widgets follow the records at the next paint.
  void Sync() { form_->Controls()->Sync(); }

  // Sends one left-button event. A global position can be given apart from the local one, which a
  // drag needs; a negative global x means "work it out from the local point".
  void Mouse(QWidget* w, QEvent::Type type, QPoint local, Qt::KeyboardModifiers mods = Qt::NoModifier,
             QPoint global = {-1, -1}) {
    // Qt reports the buttons still down after the event, so a release carries none while a press
    // and a move carry the left one.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    const QPointF g = global.x() >= 0 ? QPointF(global) : w->mapToGlobal(QPointF(local));
    // A move is caused by no button, hence NoButton as the event's own button even while the left
    // one is held.
    QMouseEvent e(type, QPointF(local), g, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, mods);
    // Delivery is synchronous: the handlers have run when this returns, which is why the event can
    // live on the stack and the tests can check results at once.
    QApplication::sendEvent(w, &e);
  }
  // The point (5, 5) lies inside the controls built here, the lowest of which is 20 pixels high.
  void Press(QWidget* w, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Mouse(w, QEvent::MouseButtonPress, {5, 5}, mods);
    Mouse(w, QEvent::MouseButtonRelease, {5, 5}, mods);
  }
  // The local point stays at (5, 5) because a dragged widget follows the pointer; only the global
  // position tells how far it went. The start is mapped once, before the widget moves.
  void DragBy(QWidget* w, QPoint d) {
    const QPoint start = w->mapToGlobal(QPoint(5, 5));
    Mouse(w, QEvent::MouseButtonPress, {5, 5}, Qt::NoModifier, start);
    // Two moves, both measured from the start, show that steps do not add up wrongly. For (30, 15)
    // the pointer stands at (15, 8) and then at (30, 15), and the control must end 30 and 15 away.
    Mouse(w, QEvent::MouseMove, {5, 5}, Qt::NoModifier, start + d / 2);
    Mouse(w, QEvent::MouseMove, {5, 5}, Qt::NoModifier, start + d);
    Mouse(w, QEvent::MouseButtonRelease, {5, 5}, Qt::NoModifier, start + d);
  }

  // Borrowed from the global diagramForm in SetUp; the fixture does not delete it.
  TDiagramForm* form_ = nullptr;
};

}  // namespace

TEST_F(DiagramControls, EveryControlHasAWidgetPlacedAtItsDiagramPositionLessTheScroll) {
  TmyCheckBox& box = AddBox(300, 400, "Insulated");
  TmyRadioGroup& group = AddGroup(900, 600);
  TPlotButton& button = AddButton(50, 900, "Calculate");
  // The fourth record belongs to another window number, so it must get no widget here: four
  // records, three widgets.
  AddBox(10, 10, "other window").WindowNo = 2;
  form_->MinMax();
  form_->View()->horizontalScrollBar()->setValue(50);
  form_->View()->verticalScrollBar()->setValue(80);
  // A scroll bar clamps setValue to its range. These stop the test if the diagram's extent was too
  // small for the positions worked out below.
  ASSERT_EQ(form_->ScrollPos().X, 50);
  ASSERT_EQ(form_->ScrollPos().Y, 80);
  Sync();
  EXPECT_EQ(form_->Controls()->Widgets().size(), 3u);
  TDiagramCheckBox* w = form_->Controls()->WidgetOf(&box);
  ASSERT_NE(w, nullptr);
  // 300 - 50 = 250 across and 400 - 80 = 320 down.
  EXPECT_EQ(w->pos(), QPoint(250, 320));
  EXPECT_EQ(w->text(), "Insulated");
  EXPECT_EQ(form_->Controls()->WidgetOf(&group)->pos(), QPoint(850, 520));
  ASSERT_EQ(form_->Controls()->WidgetOf(&group)->Buttons().size(), 3u);
  EXPECT_TRUE(form_->Controls()->WidgetOf(&group)->Buttons()[1]->isChecked());
  EXPECT_EQ(form_->Controls()->WidgetOf(&button)->pos(), QPoint(0, 820));

  // Scrolled by (50, 80), a drag of (10, 10) moves the diagram position by (10, 10).
  DragBy(w, {10, 10});
  EXPECT_EQ(box.HoldLeft, 310);
  EXPECT_EQ(box.HoldTop, 410);
  EXPECT_EQ(w->pos(), QPoint(260, 330));
  EXPECT_FALSE(DocumentUnchanged);
}

TEST_F(DiagramControls, DraggingOneOfThreeSelectedControlsMovesAllAndTheSelectedTextsAndObjects) {
  TmyCheckBox& a = AddBox(20, 20, "a");
  TmyCheckBox& b = AddBox(20, 60, "b");
  TPlotButton& c = AddButton(20, 100, "c");
  auto text = std::make_unique<DiagramTextRec>();
  text->theText = "label";
  text->theRect = {200, 20, 260, 36};
  // Taken before the move into the list: the unique_ptr is empty afterwards, but the record stays
  // where it is.
  DiagramTextRec& label = *text;
  DiagramLists.TextList.push_back(std::move(text));
  auto object = std::make_unique<PlotObjectRec>();
  object->ObjectType = PBox;
  object->theRect = {200, 100, 260, 140};
  PlotObjectRec& rect = *object;
  DiagramLists.ObjectList.push_back(std::move(object));
  Sync();
  // Shift-presses select all three; selected text and object join.
  Press(form_->Controls()->WidgetOf(&a));
  Press(form_->Controls()->WidgetOf(&b), Qt::ShiftModifier);
  Press(form_->Controls()->WidgetOf(&c), Qt::ShiftModifier);
  ASSERT_TRUE(a.Selected && b.Selected && c.Selected);
  // Set on the records directly, so this test covers how controls carry a mixed selection along,
  // not how texts and objects get selected.
  label.Selected = rect.Selected = true;
  // Ctrl-click unselects only that one; Shift brings it back.
  Press(form_->Controls()->WidgetOf(&b), Qt::ControlModifier);
  EXPECT_FALSE(b.Selected);
  EXPECT_TRUE(a.Selected && c.Selected && label.Selected && rect.Selected);
  Press(form_->Controls()->WidgetOf(&b), Qt::ShiftModifier);

  // The drag begins with a plain press on a control that is already selected. That press must keep
  // the selection, or a and c would stay behind. Box a goes from (20, 20) to (50, 35).
  DragBy(form_->Controls()->WidgetOf(&b), {30, 15});
  EXPECT_EQ(a.HoldLeft, 50);
  EXPECT_EQ(a.HoldTop, 35);
  EXPECT_EQ(b.HoldTop, 75);
  EXPECT_EQ(c.HoldLeft, 50);
  EXPECT_EQ(c.HoldTop, 115);
  EXPECT_EQ(label.theRect.Left, 230);
  // The four edges shift alike, 200 to 230 and 260 to 290, so the object keeps its size.
  EXPECT_EQ(rect.theRect, (SmallRect{230, 115, 290, 155}));
  // A plain press on an unselected control leaves it alone selected.
  TmyCheckBox& d = AddBox(20, 300, "d");
  Sync();
  Press(form_->Controls()->WidgetOf(&d));
  EXPECT_TRUE(d.Selected);
  EXPECT_FALSE(a.Selected || b.Selected || c.Selected || label.Selected || rect.Selected);
}

TEST_F(DiagramControls, DevelopmentModePressesNeitherToggleNorCheckNorAct) {
  TmyCheckBox& box = AddBox(20, 20, "box");
  TmyRadioGroup& group = AddGroup(20, 80);
  TPlotButton& button = AddButton(20, 200, "Go");
  Integer acted = 0;
  // Counting through a captured local is fine here because TearDown removes the action.
  SetDiagramButtonAction([&](TDiagramForm&, TPlotButton&) { ++acted; });
  Sync();
  Press(form_->Controls()->WidgetOf(&box));
  EXPECT_FALSE(box.Checked);
  EXPECT_FALSE(form_->Controls()->WidgetOf(&box)->isChecked());
  // The press goes to the inner radio button, not to the group's frame. It must select the whole
  // group and still not check "Air"; the group starts on index 1, so a change would show.
  QRadioButton* air = form_->Controls()->WidgetOf(&group)->Buttons()[0];
  Press(air);
  EXPECT_EQ(group.ItemIndex, 1);
  EXPECT_FALSE(air->isChecked());
  EXPECT_TRUE(group.Selected);
  // The plain press on the group has also taken the selection away from the box.
  EXPECT_FALSE(box.Selected);
  Press(form_->Controls()->WidgetOf(&button));
  EXPECT_EQ(acted, 0);
  EXPECT_TRUE(button.Selected);
}

// A press and release on the button count as one action. A release elsewhere gives up the press,
// and in run mode the pointer's travel does not move the button either.
TEST_F(DiagramControls, ARunModeButtonActsOnceOnReleaseAndNeverAfterADragOff) {
  TPlotButton& button = AddButton(20, 200, "Go");
  TPlotButton* seen = nullptr;
  Integer acted = 0;
  SetDiagramButtonAction([&](TDiagramForm&, TPlotButton& b) {
    ++acted;
    seen = &b;
  });
  form_->SetRunMode(true);
  Sync();
  QPushButton* w = form_->Controls()->WidgetOf(&button);
  ASSERT_TRUE(w->isVisible());
  Press(w);
  EXPECT_EQ(acted, 1);
  EXPECT_EQ(seen, &button);
  // Pressed, then released off the button.
  Mouse(w, QEvent::MouseButtonPress, {5, 5});
  // (300, 300) is far outside the 90 by 25 button. The events still go to the button, as Qt
  // delivers them to the widget that took the press until the button is let go.
  Mouse(w, QEvent::MouseMove, {300, 300});
  Mouse(w, QEvent::MouseButtonRelease, {300, 300});
  EXPECT_EQ(acted, 1);
  EXPECT_EQ(button.HoldLeft, 20);
}

TEST_F(DiagramControls, ATransparentButtonHidesInRunModeAndStillActsWhereItLies) {
  TPlotButton& plain = AddButton(20, 100, "Go");
  TPlotButton& clear = AddButton(200, 100, "");
  // With an empty caption and this glyph number the button counts as transparent; the plain one
  // beside it is there for comparison.
  clear.GlyphInd = 3;
  Integer acted = 0;
  TPlotButton* seen = nullptr;
  SetDiagramButtonAction([&](TDiagramForm&, TPlotButton& b) {
    ++acted;
    seen = &b;
  });
  Sync();
  // While the diagram is laid out the transparent button stays visible, so that it can be picked
  // and moved.
  ASSERT_TRUE(form_->Controls()->WidgetOf(&clear)->isVisible());
  form_->SetRunMode(true);
  Sync();
  EXPECT_TRUE(clear.Hidden);
  EXPECT_FALSE(form_->Controls()->WidgetOf(&clear)->isVisible());
  EXPECT_FALSE(plain.Hidden);
  EXPECT_TRUE(form_->Controls()->WidgetOf(&plain)->isVisible());
  // A click on the diagram where it lies presses it.
  QWidget* canvas = form_->View()->viewport();
  // A hidden widget gets no mouse events, so the click goes to the canvas. The point (210, 110)
  // lies within the record's area, 200 to 290 across and 100 to 125 down.
  Mouse(canvas, QEvent::MouseButtonPress, {210, 110});
  Mouse(canvas, QEvent::MouseButtonRelease, {210, 110});
  EXPECT_EQ(acted, 1);
  EXPECT_EQ(seen, &clear);
  // This point lies on neither button, so the count must stay at 1.
  Mouse(canvas, QEvent::MouseButtonPress, {400, 300});
  Mouse(canvas, QEvent::MouseButtonRelease, {400, 300});
  EXPECT_EQ(acted, 1);
}

TEST_F(DiagramControls, ARadioGroupShowsItsOwnBackgroundInBothModes) {
  TmyRadioGroup& group = AddGroup(20, 20);
  // The red part is in the lowest byte of a TColor, so this value must come out as QColor(255, 0,
  // 0).
  group.NativeColor = 0x0000FF;
  Sync();
  // The pointer is fetched once and used after each later Sync, so the test relies on the widget
  // being updated in place and not made anew.
  TDiagramRadioGroup* w = form_->Controls()->WidgetOf(&group);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->autoFillBackground());
  EXPECT_EQ(w->palette().color(QPalette::Window), QColor(255, 0, 0));
  form_->SetRunMode(true);
  Sync();
  EXPECT_TRUE(w->autoFillBackground());
  EXPECT_EQ(w->palette().color(QPalette::Window), QColor(255, 0, 0));
  // The usual face of a control keeps the window's palette.
  group.NativeColor = static_cast<TColor>(0x8000000F);
  Sync();
  EXPECT_FALSE(w->autoFillBackground());
}

TEST_F(DiagramControls, ANewCalculateButtonStepsFromTheLastAndPrintButtonsShareAPlace) {
  // The main window asks first between a button and the animation bar.
  for (int i = 0; i < 2; ++i) dialogs.Expect("TCalcStartBtnDlg", [](QDialog&) { return int(QDialog::Accepted); });
  form_->ToolButton("MakeCalcButton")->click();
  form_->ToolButton("MakeCalcButton")->click();
  ASSERT_EQ(DiagramLists.ButtonList.size(), 2u);
  EXPECT_EQ(DiagramLists.ButtonList[0]->Caption, "Calculate");
  EXPECT_EQ(DiagramLists.ButtonList[0]->HoldLeft, 25);
  // Stepped from the last, then clear of it.
  EXPECT_EQ(DiagramLists.ButtonList[1]->HoldLeft, 35);
  // Only a lower bound: a step of 10 each way still overlaps a button this wide, so the new one is
  // moved further down by an amount that depends on its height.
  EXPECT_GE(DiagramLists.ButtonList[1]->HoldTop, 35);
  EXPECT_FALSE(Area(*DiagramLists.ButtonList[1]).intersects(Area(*DiagramLists.ButtonList[0])));
  // The width follows from the caption's measured size, which varies with the font, so the test
  // compares with the same function instead of a fixed number.
  EXPECT_EQ(DiagramLists.ButtonList[0]->Width, SizeButtonCaption("Calculate", false));
  EXPECT_GT(SizeButtonCaption("Calculate", false), SizeButtonCaption("Calculate", true));
  form_->ToolButton("MakePrintButton")->click();
  // Caption and place are changed by hand so that the next Print button shows whether it takes
  // them from the last one or from the defaults.
  DiagramLists.ButtonList.back()->Caption = "Print it";
  DiagramLists.ButtonList.back()->HoldLeft = 200;
  form_->ToolButton("MakePrintButton")->click();
  ASSERT_EQ(DiagramLists.ButtonList.size(), 4u);
  EXPECT_EQ(DiagramLists.ButtonList[3]->Caption, "Print it");
  EXPECT_EQ(DiagramLists.ButtonList[3]->HoldLeft, 200);
  EXPECT_FALSE(Area(*DiagramLists.ButtonList[3]).intersects(Area(*DiagramLists.ButtonList[2])));
  EXPECT_TRUE(ui.texts.empty());
}

namespace {

// Adds a solved model in which y is left for a control to supply. Tests that need different
// equations replace the text after SetUp, and the variable indexes found here remain in use.
class DiagramControlsRun : public DiagramControls {
 protected:
  void SetUp() override {
    DiagramControls::SetUp();
    if (HasFatalFailure()) return;
    // The line y = 0 makes the system complete, so it can be solved once and y gets an entry among
    // the variables. It gives z = 0 + 1 = 1.
    equations->Editor->SetPlainText("z = y + 1\ny = 0\nx = 1\nF$ = 'a'");
    main->RunMenuCommand("Solve1");
    // A positive ErrorNo means the solve failed; the last message shown is added to the failure
    // text.
    ASSERT_LE(ErrorNo, 0) << (ui.texts.empty() ? "" : ui.texts.back());
    CurrentBlock = MainBlock;
    y_ = FindVariable("y");
    z_ = FindVariable("z");
    x_ = FindVariable("x");
    f_ = FindVariable("F$");
    ASSERT_GT(y_, 0);
    ASSERT_GT(z_, 0);
    // Takes y = 0 out again. Otherwise a control that adds "y = 2" would give y two definitions.
    equations->Editor->SetPlainText("z = y + 1\nx = 1\nF$ = 'a'");
  }
  // Looks the variable up afresh at each call, so a test sees the result of the latest
  // calculation.
  Extended Value(Integer varNo) { return MainBlock->Variable[varNo]->Value; }
  // An input of x (0 to 10) with a slider 150 pixels wide at (left, top).
  DiagramTextRec& AddXSlider(SmallInt left, SmallInt top) {
    // The bounds decide what a slider position means: it is mapped onto Lower to Upper, here 0 to
    // 10.
    MainBlock->Variable[x_]->Lower = 0;
    MainBlock->Variable[x_]->Upper = 10;
    auto t = std::make_unique<DiagramTextRec>();
    t->TextType = inputvar;
    t->VarNo = SmallInt(x_);
    t->HasSlider = true;
    t->SliderWidth = 150;
    t->theRect = {left, top, SmallInt(left + 60), SmallInt(top + 16)};
    DiagramLists.TextList.push_back(std::move(t));
    return *DiagramLists.TextList.back();
  }
  // Indexes into MainBlock->Variable, filled in by SetUp; 0 stands for not yet found.
  Integer x_ = 0, y_ = 0, z_ = 0, f_ = 0;
};

}  // namespace

TEST_F(DiagramControlsRun, ACheckBoxSwitchesModelLinesAndRecalculatesAtEachClick) {
  TmyCheckBox& box = AddBox(20, 20, "Doubled");
  box.DoWhenChecked = {"y = 2"};
  box.DowhenNotChecked = {"y = 3"};
  // Makes the click itself recalculate, so no Solve command is needed in this test.
  box.ExecuteonChange = true;
  form_->SetRunMode(true);
  Sync();
  TDiagramCheckBox* w = form_->Controls()->WidgetOf(&box);
  Press(w);
  EXPECT_TRUE(box.Checked);
  EXPECT_TRUE(w->isChecked());
  // The first click turns the box on: y = 2 and z = 2 + 1 = 3. The second takes the other list, so
  // y = 3.
  EXPECT_NEAR(double(Value(y_)), 2, 1e-12);
  EXPECT_NEAR(double(Value(z_)), 3, 1e-12);
  EXPECT_TRUE(DiagramSolutionValid());
  Press(w);
  EXPECT_FALSE(box.Checked);
  EXPECT_NEAR(double(Value(y_)), 3, 1e-12);
  // The flag must be down again once the click has been dealt with.
  EXPECT_FALSE(DiagramUpdateRunning);
}

TEST_F(DiagramControlsRun, ARadioButtonChoosesItsLines) {
  TmyRadioGroup& group = AddGroup(20, 80);
  // The lists go by index with the group's Items, so button 2, "Steam", brings in y = 30.
  group.DowhenChecked = {{"y = 10"}, {"y = 20"}, {"y = 30"}};
  group.ExecuteonChange = true;
  form_->SetRunMode(true);
  Sync();
  QRadioButton* steam = form_->Controls()->WidgetOf(&group)->Buttons()[2];
  steam->click();
  EXPECT_EQ(group.ItemIndex, 2);
  EXPECT_NEAR(double(Value(y_)), 30, 1e-12);
  // The widget keeps its own note of the checked button, which has to agree with ItemIndex in the
  // record.
  EXPECT_EQ(form_->Controls()->WidgetOf(&group)->LastButtonChecked, 2);
}

// A new Calculate button leaves a slider's value, shown above the slider,
// in sight: it goes below the slider it would cover, and stays at its place
// where nothing is.
TEST_F(DiagramControlsRun, ANewCalculateButtonCoversNoSliderValue) {
  AddXSlider(20, 45).SliderShowValue = true;
  for (int i = 0; i < 2; ++i) dialogs.Expect("TCalcStartBtnDlg", [](QDialog&) { return int(QDialog::Accepted); });
  form_->ToolButton("MakeCalcButton")->click();
  ASSERT_EQ(DiagramLists.ButtonList.size(), 1u);
  const TPlotButton& b = *DiagramLists.ButtonList[0];
  // The value's line above the slider's 22 pixels, whatever the font.
  const QRect slider(20, 45 - 20, 150, 20 + 22);
  EXPECT_FALSE(QRect(b.HoldLeft, b.HoldTop, b.Width, b.Height).intersects(slider))
      << b.HoldLeft << ", " << b.HoldTop << " " << b.Width << "x" << b.Height;
  // The button gives way downwards only; its left edge stays where a first button goes.
  EXPECT_EQ(b.HoldLeft, 25);
  // With the slider away, the button steps from the last one, and clear of it.
  DiagramLists.TextList.back()->theRect = {300, 300, 360, 316};
  form_->ToolButton("MakeCalcButton")->click();
  ASSERT_EQ(DiagramLists.ButtonList.size(), 2u);
  EXPECT_EQ(DiagramLists.ButtonList[1]->HoldLeft, b.HoldLeft + 10);
  EXPECT_GE(DiagramLists.ButtonList[1]->HoldTop, b.HoldTop + 10);
  EXPECT_FALSE(Area(*DiagramLists.ButtonList[1]).intersects(Area(b)));
}

TEST_F(DiagramControlsRun, ASliderSetsItsVariableAndADropDownItsString) {
  DiagramTextRec& slid = AddXSlider(40, 200);
  auto d = std::make_unique<DiagramTextRec>();
  d->TextType = inputvar;
  d->VarNo = SmallInt(f_);
  d->theRect = {40, 300, 100, 316};
  // The drop-down belongs to the text record, so the widget is looked up through that record with
  // DropDownOf.
  d->DropDown = std::make_unique<TDropDown>();
  d->DropDown->Items = {"Air", "Water"};
  d->DropDown->ItemIndex = 0;
  d->theText = "Air";
  DiagramTextRec& drop = *d;
  DiagramLists.TextList.push_back(std::move(d));
  form_->SetRunMode(true);
  Sync();
  TDiagramSlider* s = form_->Controls()->SliderOf(&slid);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->width(), 150);
  s->setValue(100);
  EXPECT_EQ(Value(x_), 10);
  // Position 100 gave the upper bound, 10. Position 0 is the middle of the range and not its low
  // end, so x becomes 5.
  s->setValue(0);
  EXPECT_EQ(Value(x_), 5);
  TDiagramDropDown* combo = form_->Controls()->DropDownOf(&drop);
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->count(), 2);
  combo->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so the
  // signal is sent by hand.
  emit combo->activated(1);
  // A string variable's Value holds the number of a pooled string, not the text, hence the cast
  // and the lookup.
  EXPECT_EQ(PooledString(static_cast<Integer>(Value(f_))), "Water");
  EXPECT_EQ(drop.theText.str(), "Water");
}

TEST_F(DiagramControls, UndoBringsBackTheDropDownAndSliderWidgetsOfTheRestoredItems) {
  auto d = std::make_unique<DiagramTextRec>();
  d->TextType = inputvar;
  d->theRect = {40, 300, 100, 316};
  d->DropDown = std::make_unique<TDropDown>();
  d->DropDown->Items = {"Air", "Water"};
  // The second entry is chosen because a restore that lost the choice and fell back to the first
  // would show "Air".
  d->DropDown->ItemIndex = 1;
  DiagramLists.TextList.push_back(std::move(d));
  Sync();
  ASSERT_EQ(form_->Controls()->Widgets().size(), 1u);
  // Must come before the edit below: it stores the state that RestoreBackup brings back.
  MakeBackup(DiagramLists, DiagramBackup, 0, 700, 480);
  // The item changes: its list goes, a slider comes.
  DiagramTextRec& live = *DiagramLists.TextList[0];
  live.DropDown.reset();
  live.HasSlider = true;
  Sync();
  ASSERT_EQ(form_->Controls()->Widgets().size(), 1u);
  EXPECT_NE(form_->Controls()->SliderOf(&live), nullptr);
  RestoreBackup(DiagramLists, DiagramBackup, 0, 700, 480);
  Sync();
  // The item is fetched again because a restore may replace the records, which would leave the
  // earlier reference dangling.
  const DiagramTextRec& restored = *DiagramLists.TextList[0];
  // One widget in all means that the slider went as the drop-down came back.
  ASSERT_EQ(form_->Controls()->Widgets().size(), 1u);
  TDiagramDropDown* combo = form_->Controls()->DropDownOf(&restored);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->currentText(), "Water");
}

// What a person makes of a button, a check box or a radio group, Undo puts
// back as it was: place, size, caption, settings and the names it carries.
TEST_F(DiagramControls, UndoPutsAnEditedControlBackAsItWas) {
  enum Kind { Button, CheckBox, Radio };
  // Printed as numbers in the failure label, counted from 0: "kind 2 edit 3" is resizing a radio
  // group.
  enum Edit { Delete, Drag, ArrowKeys, Resize, Dialog, Paste };
  const struct {
    Kind kind;
    Edit edit;
  } cases[] = {
      {Button, Delete},   {CheckBox, Delete},   {Radio, Delete},   {Button, Drag},  {CheckBox, Drag},
      {Radio, Drag},      {Button, ArrowKeys},  {CheckBox, ArrowKeys}, {Radio, ArrowKeys}, {Radio, Resize},
      {Button, Dialog},   {CheckBox, Dialog},   {Radio, Dialog},   {Button, Paste},
  };
  // Turns the records of the three lists into one string, so a single comparison finds a lost
  // caption, tag, name, size or place. Of VarNo it shows slots 0 and 3, the ones the setup below
  // fills.
  const auto describe = [] {
    std::string out;
    const auto place = [&out](Integer l, Integer t, Integer w, Integer h, const auto& varNo) {
      out += " @" + std::to_string(l) + "," + std::to_string(t) + " " + std::to_string(w) + "x" + std::to_string(h) +
             " v" + std::to_string(varNo[0]) + "," + std::to_string(varNo[3]);
    };
    for (const auto& b : DiagramLists.ButtonList) {
      out += "button " + b->Caption + " tag" + std::to_string(b->Tag);
      place(b->HoldLeft, b->HoldTop, b->Width, b->Height, b->VarNo);
      out += "; ";
    }
    for (const auto& c : DiagramLists.CheckButtonList) {
      out += "box " + c->Caption + " " + c->Name.str() + (c->Checked ? " on" : " off");
      for (const std::string& l : c->DoWhenChecked) out += " [" + l + "]";
      place(c->HoldLeft, c->HoldTop, c->Width, c->Height, c->VarNo);
      out += "; ";
    }
    for (const auto& g : DiagramLists.RadioGroupList) {
      out += "radio " + g->Caption + " " + g->Name.str() + " #" + std::to_string(g->ItemIndex);
      for (const std::string& i : g->Items) out += " " + i;
      place(g->HoldLeft, g->HoldTop, g->Width, g->Height, g->VarNo);
      out += "; ";
    }
    return out;
  };
  for (const auto& c : cases) {
    const std::string label = "kind " + std::to_string(c.kind) + " edit " + std::to_string(c.edit);
    // Each case starts empty. A backup left from the case before could make CanUndo true, and Sync
    // clears away the widgets whose records have just gone.
    DiagramLists.Clear();
    DisposeBackup(DiagramBackup);
    Sync();
    QWidget* w = nullptr;
    if (c.kind == Button) {
      TPlotButton& b = AddButton(60, 70, "Go");
      // The tag and variable number are given values of their own so that an undo that drops them
      // is noticed.
      b.Tag = 2;
      b.VarNo[0] = 3;
      Sync();
      w = form_->Controls()->WidgetOf(&b);
    } else if (c.kind == CheckBox) {
      TmyCheckBox& b = AddBox(60, 70, "Insulated");
      b.Name = "Wall";
      b.DoWhenChecked = {"k = 2"};
      b.VarNo[3] = 4;
      Sync();
      w = form_->Controls()->WidgetOf(&b);
    } else {
      TmyRadioGroup& g = AddGroup(60, 70);
      g.Name = "Fluids";
      g.VarNo[0] = 5;
      Sync();
      w = form_->Controls()->WidgetOf(&g);
    }
    ASSERT_NE(w, nullptr) << label;
    const std::string before = describe();

    switch (c.edit) {
      case Delete: {
        // Delete works on the selection, so the control is pressed first.
        Press(w);
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(form_, &del);
        break;
      }
      case Drag: DragBy(w, QPoint(40, 30)); break;
      case ArrowKeys: {
        Press(w);
        // A key held down moves in one step.
        for (const bool repeated : {false, true, true}) {
          QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), repeated);
          QApplication::sendEvent(form_, &right);
        }
        break;
      }
      case Resize: {
        // Two pixels inside the lower right corner, (158, 88) for the 160 by 90 group. A press
        // there changes the size, where one at (5, 5) would move the group.
        const QPoint corner(w->width() - 2, w->height() - 2);
        const QPoint start = w->mapToGlobal(corner);
        Mouse(w, QEvent::MouseButtonPress, corner, Qt::NoModifier, start);
        Mouse(w, QEvent::MouseMove, corner, Qt::NoModifier, start + QPoint(50, 40));
        Mouse(w, QEvent::MouseButtonRelease, corner, Qt::NoModifier, start + QPoint(50, 40));
        break;
      }
      case Dialog: {
        const char* name = c.kind == Button ? "CalcButtonDlg" : c.kind == CheckBox ? "CheckBoxDlg" : "RadioDlg";
        const char* caption = c.kind == Button ? "Edit1" : c.kind == CheckBox ? "myCaption" : "GroupCaption";
        // Queued before the editor is called, because the dialog runs inside that call.
        dialogs.Expect(name, [caption](QDialog& d) {
          auto* text = d.findChild<QLineEdit*>(caption);
          auto* left = d.findChild<QLineEdit*>("LeftE");
          auto* ok = d.findChild<QPushButton*>("OKBtn");
          // A missing field ends the dialog without a change, which the check after the switch
          // then reports as an edit that did nothing.
          if (!text || !left || !ok) return int(QDialog::Rejected);
          text->setText("Changed");
          // Moves the control from 60 to 200, so the undo has to restore a place as well as a
          // caption.
          left->setText("200");
          ok->click();
          return d.result();
        });
        if (c.kind == Button) EditDiagramButton(*form_, *DiagramLists.ButtonList[0]);
        else if (c.kind == CheckBox) EditCheckBox(*form_, DiagramLists.CheckButtonList[0].get());
        else EditRadioGroup(*form_, DiagramLists.RadioGroupList[0].get());
        break;
      }
      case Paste:
        // Selects the button to copy. The paste adds a second one, and after the undo a single
        // record and a single widget must be left.
        Press(w);
        DiagramCopy(*form_);
        DiagramPaste(*form_);
        break;
    }
    // Without this an edit that had no effect would pass the comparison after the undo.
    ASSERT_NE(describe(), before) << label << ": the edit changed nothing";
    ASSERT_TRUE(form_->CanUndo()) << label;
    main->RunMenuCommand("Undo1");
    EXPECT_EQ(describe(), before) << label;
    // Its widget is back in its place.
    const std::vector<QWidget*> widgets = form_->Controls()->Widgets();
    ASSERT_EQ(widgets.size(), 1u) << label;
    EXPECT_EQ(widgets[0]->pos(), QPoint(60, 70) - QPoint(form_->ScrollPos().X, form_->ScrollPos().Y)) << label;
  }
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
}

// The dialog waits for the event loop and does not open within the press handler, so the control
// has finished with its mouse event before a modal dialog starts.
TEST_F(DiagramControls, ARightClickOnACheckBoxOpensItsDialogOnceTheClickIsOver) {
  TmyCheckBox& box = AddBox(20, 20, "box");
  Sync();
  QWidget* w = form_->Controls()->WidgetOf(&box);
  bool opened = false;
  dialogs.Expect("CheckBoxDlg", [&opened](QDialog& d) {
    opened = true;
    EXPECT_EQ(d.findChild<QLineEdit*>("myCaption")->text(), "box");
    return int(QDialog::Rejected);
  });
  // Built by hand because the Mouse helper sends only the left button.
  QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::RightButton,
                Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
  EXPECT_FALSE(opened);
  QCoreApplication::processEvents();
  EXPECT_TRUE(opened);
  EXPECT_TRUE(ui.texts.empty());
  // A right press opens the settings but must not toggle the box.
  EXPECT_FALSE(box.Checked);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
}

TEST_F(DiagramControlsRun, TypedInputsACheckBoxAndALiveOutputWorkTogether) {
  // An input x, an output z, a box choosing y and a formatted text showing z.
  auto in = std::make_unique<DiagramTextRec>();
  in->TextType = inputvar;
  in->VarNo = SmallInt(x_);
  in->theText = "1";
  in->theRect = {40, 40, 100, 56};
  DiagramTextRec& input = *in;
  DiagramLists.TextList.push_back(std::move(in));
  // Neither x nor y has a line here: the input supplies x and the check box supplies y.
  equations->Editor->SetPlainText("z = y + x^2\nF$ = 'a'");
  TmyCheckBox& box = AddBox(20, 100, "Doubled");
  box.DoWhenChecked = {"y = 20"};
  // Applies from the first solve on, before the box has been touched, since it starts unchecked.
  box.DowhenNotChecked = {"y = 10"};
  box.ExecuteonChange = true;
  auto o = std::make_unique<PlotObjectRec>();
  o->ObjectType = PRTF;
  o->theRect = {20, 200, 300, 260};
  o->RichText = ComposeRtfText("z is #1z", {}, {});
  PlotObjectRec& text = *o;
  DiagramLists.ObjectList.push_back(std::move(o));
  form_->SetRunMode(true);
  Sync();
  // Loads the input into the window's editor. The typed "3" is never confirmed with a key, so
  // Solve itself has to take it over.
  form_->LoadShow(&input);
  form_->Edit()->setText("3");
  main->RunMenuCommand("Solve1");
  ASSERT_LE(ErrorNo, 0) << (ui.texts.empty() ? "" : ui.texts.back());
  // Builds a new editor from the record at each call, so it shows the text with the present value
  // of z.
  const auto shown = [&] {
    TmyRichEdit edit(&text);
    edit.CopyfromLines();
    return edit.toPlainText();
  };
  // x = 3 and y = 10 give 10 + 9 = 19; with the box checked y = 20 gives 29.
  EXPECT_EQ(shown(), "z is 19");
  Press(form_->Controls()->WidgetOf(&box));
  EXPECT_EQ(shown(), "z is 29");
  EXPECT_TRUE(DiagramSolutionValid());
  // The document keeps the written text.
  EXPECT_EQ(ParseRtfText(text.RichText).Text, "z is #1z");
}

// Load needs an input to load into. Save needs an input and a valid solution too, so the two
// buttons become enabled at different steps.
TEST_F(DiagramControlsRun, SaveAndLoadButtonsWaitForAnInputAndASolution) {
  TPlotButton& save = AddButton(20, 20, "Save");
  save.ButtonType = SaveBButton;
  TPlotButton& load = AddButton(20, 60, "Load");
  load.ButtonType = LoadBButton;
  form_->SetRunMode(true);
  Sync();
  EXPECT_FALSE(form_->Controls()->WidgetOf(&save)->isEnabled());
  EXPECT_FALSE(form_->Controls()->WidgetOf(&load)->isEnabled());
  auto in = std::make_unique<DiagramTextRec>();
  in->TextType = inputvar;
  in->VarNo = SmallInt(x_);
  in->theText = "1";
  in->theRect = {140, 40, 200, 56};
  DiagramLists.TextList.push_back(std::move(in));
  // The fixture has already solved the model, so the solution is marked invalid to see the state
  // with an input alone.
  SolutionValid = false;
  Sync();
  EXPECT_FALSE(form_->Controls()->WidgetOf(&save)->isEnabled());
  EXPECT_TRUE(form_->Controls()->WidgetOf(&load)->isEnabled());
  // Set before NoteDiagramSolved, which then tells the diagram that a solved model is there.
  ModelSolved = true;
  NoteDiagramSolved();
  Sync();
  EXPECT_TRUE(form_->Controls()->WidgetOf(&save)->isEnabled());
  // While the diagram is laid out every button can be picked.
  SolutionValid = false;
  form_->SetRunMode(false);
  Sync();
  EXPECT_TRUE(form_->Controls()->WidgetOf(&save)->isEnabled());
}

TEST_F(DiagramControls, DeleteOnAControlDeletesTheSelectionAndItsWidgetGoesQuietly) {
  TmyCheckBox& box = AddBox(20, 20, "box");
  AddBox(20, 60, "kept");
  Sync();
  QWidget* w = form_->Controls()->WidgetOf(&box);
  Press(w);
  ASSERT_TRUE(box.Selected);
  // Keys reach the window, which deletes what is selected.
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  // Sent to the widget and not to the window, so the key must be passed on from there. The record
  // behind box is gone afterwards; do not use the reference again.
  QApplication::sendEvent(w, &del);
  ASSERT_EQ(DiagramLists.CheckButtonList.size(), 1u);
  EXPECT_EQ(DiagramLists.CheckButtonList[0]->Caption, "kept");
  // Until the window catches up the widget takes nothing.
  Press(w);
  w->repaint();
  Sync();
  EXPECT_EQ(form_->Controls()->Widgets().size(), 1u);
}

TEST_F(DiagramControlsRun, ASliderRecalculatesWhenItsKeyIsLetGo) {
  // x has no line because the slider supplies it; y = 1 makes z = 1 + x.
  equations->Editor->SetPlainText("z = y + x\ny = 1");
  DiagramTextRec& slid = AddXSlider(40, 200);
  slid.theText = "5";
  form_->SetRunMode(true);
  Sync();
  TDiagramSlider* s = form_->Controls()->SliderOf(&slid);
  ASSERT_NE(s, nullptr);
  // Changes the value and the shown text straight away; the equations are solved when the key is
  // released, giving z = 1 + 10 = 11.
  s->setValue(100);
  EXPECT_EQ(slid.theText.str(), "10");
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(s, &up);
  EXPECT_NEAR(double(Value(z_)), 11, 1e-12);
}

TEST_F(DiagramControls, AStringsFileFillsTheListWhenItChangedAndABadOneKeepsIt) {
  const std::string file = temp.Path("fluids.txt");
  // The file time is set explicitly, because writes in quick succession could get the same time
  // and look unchanged. Ages of 2, 1 and 0 hours make each version newer than the last.
  const auto write = [&](const std::string& text, int age) {
    // Binary mode keeps the line ends as written, so the first file really has CR LF and the
    // second a bare LF.
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(age));
  };
  // A pair of quotes around a line is taken off, a lone quote stays as an entry and the empty line
  // is skipped, which leaves three entries.
  write("'abc'\r\n'\r\n\r\nWater\r\n", 2);
  auto d = std::make_unique<DiagramTextRec>();
  d->TextType = inputvar;
  d->theRect = {40, 300, 100, 316};
  d->DropDown = std::make_unique<TDropDown>();
  d->DropDown->Items = {"old"};
  // The item holds the path as the number of a pooled string; 0 means that it has no file.
  d->FileNo = SmallInt(InternString(file));
  DiagramTextRec& item = *d;
  DiagramLists.TextList.push_back(std::move(d));
  Sync();
  TDiagramDropDown* combo = form_->Controls()->DropDownOf(&item);
  ASSERT_NE(combo, nullptr);
  combo->RefreshFromStringsFile();
  EXPECT_EQ(item.DropDown->Items, (std::vector<std::string>{"abc", "'", "Water"}));
  EXPECT_EQ(item.DropDown->ItemIndex, 0);
  EXPECT_EQ(combo->count(), 3);
  // Unchanged on disk: not read again.
  item.DropDown->Items = {"kept"};
  combo->RefreshFromStringsFile();
  EXPECT_EQ(item.DropDown->Items, std::vector<std::string>{"kept"});
  // Changed: read again.
  write("Air\n", 1);
  combo->RefreshFromStringsFile();
  EXPECT_EQ(item.DropDown->Items, std::vector<std::string>{"Air"});
  // Too large to be a list: said, and the entries stay.
  write(std::string(2 << 20, 'x'), 0);
  ui.texts.clear();
  combo->RefreshFromStringsFile();
  EXPECT_EQ(item.DropDown->Items, std::vector<std::string>{"Air"});
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_NE(ui.texts[0].find("could not be read"), std::string::npos);
  // Gone: forgotten, the entries stay.
  std::filesystem::remove(file);
  combo->RefreshFromStringsFile();
  // The number is cleared so that the item no longer refers to the missing file.
  EXPECT_EQ(item.FileNo, 0);
  EXPECT_EQ(item.DropDown->Items, std::vector<std::string>{"Air"});
}

TEST_F(DiagramControls, AButtonAsksForItsGlyphOnlyWhenWhatChoosesItChanges) {
  TPlotButton& button = AddButton(20, 20, "Go");
  button.HasGlyph = true;
  Integer asked = 0;
  SetDiagramButtonGlyph([&](const TPlotButton&) {
    ++asked;
    QPixmap p(16, 16);
    p.fill(Qt::red);
    return QIcon(p);
  });
  // The first Sync fetches the icon and the next two keep it, so the count stays at 1. Changing
  // GlyphInd afterwards makes it 2.
  for (int i = 0; i < 3; ++i) Sync();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(form_->Controls()->WidgetOf(&button)->icon().isNull());
  button.GlyphInd = 3;
  Sync();
  EXPECT_EQ(asked, 2);
  // TearDown removes the button action but not this callback, which captures a local of this test
  // by reference, so it is cleared here.
  SetDiagramButtonGlyph({});
}
