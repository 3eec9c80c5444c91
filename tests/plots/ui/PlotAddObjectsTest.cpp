// Drawing lines, rectangles and ellipses on a plot with the tool bar buttons
// and the mouse, in the running program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>
#include <memory>

#include "support/PlotWindowProgram.h"
#include "uikit/ObjectDialogs.h"

namespace {

class PlotAddObjects : public PlotWindowProgram {
 protected:
  void SetUp() override {
    PlotWindowProgram::SetUp();
    if (HasFatalFailure()) return;
    AddLinePlot(1);
    ShowPlots();
    if (!form_->ToolBarShown()) form_->ToggleToolBar();
  }
  QToolButton* Button(const char* name) { return form_->findChild<QToolButton*>(name); }
  // Press at a, drag through the middle to b, release at b.
  void Drag(QPoint a, QPoint b, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, a);
    Mouse(QEvent::MouseMove, (a + b) / 2, mods);
    Mouse(QEvent::MouseMove, b, mods);
    Mouse(QEvent::MouseButtonRelease, b, mods);
  }
  std::vector<std::unique_ptr<PlotObjectRec>>& Objects() { return PlotList[0]->PlotObjectList; }
};

TEST_F(PlotAddObjects, ButtonsAndMouseAddLinesAndBoxesThatUndoRemovesAndRestores) {
  QToolButton* line = Button("lineButton");
  ASSERT_NE(line, nullptr);
  line->click();
  EXPECT_TRUE(line->isChecked());
  EXPECT_TRUE(form_->AddingObject());
  // Moves before the press draw nothing.
  Mouse(QEvent::MouseMove, {10, 10});
  ASSERT_TRUE(Objects().empty());

  // While dragging, the outline is drawn over the plot: only around it does
  // the window change.
  const QImage before = view_->grab().toImage();
  Mouse(QEvent::MouseButtonPress, {150, 150});
  Mouse(QEvent::MouseMove, {250, 150});
  const QImage during = view_->grab().toImage();
  ASSERT_EQ(before.size(), during.size());
  int changed = 0, astray = 0;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x)
      if (before.pixel(x, y) != during.pixel(x, y)) {
        ++changed;
        if (x < 148 || x > 252 || y < 148 || y > 152) ++astray;
      }
  EXPECT_GT(changed, 50);
  EXPECT_EQ(astray, 0);
  // Shift at the release snaps the line flat.
  Mouse(QEvent::MouseMove, {250, 180}, Qt::ShiftModifier);
  Mouse(QEvent::MouseButtonRelease, {250, 180}, Qt::ShiftModifier);
  ASSERT_EQ(Objects().size(), 1u);
  const PlotObjectRec& first = *Objects()[0];
  EXPECT_EQ(first.ObjectType, PLine);
  EXPECT_EQ(first.theRect, (SmallRect{150, 150, 250, 150}));
  EXPECT_EQ(first.LineColor, 0);
  EXPECT_EQ(first.Curvature, 3);
  EXPECT_FALSE(line->isChecked());
  EXPECT_FALSE(form_->AddingObject());
  // The window draws as before once the gesture is over.
  EXPECT_EQ(form_->Picture().size(), view_->size());

  // The next line takes the look of the last one.
  Objects()[0]->LineColor = 0x0000FF;
  line->click();
  Drag({100, 300}, {160, 200});
  ASSERT_EQ(Objects().size(), 2u);
  EXPECT_EQ(Objects()[1]->LineColor, 0x0000FF);
  EXPECT_EQ(Objects()[1]->theRect, (SmallRect{100, 300, 160, 200}));

  // A rectangle dragged up and to the left is kept in order; Shift squares it.
  Button("BoxButton")->click();
  Drag({300, 300}, {250, 220}, Qt::ShiftModifier);
  ASSERT_EQ(Objects().size(), 3u);
  EXPECT_EQ(Objects()[2]->ObjectType, PBox);
  EXPECT_EQ(Objects()[2]->theRect, (SmallRect{250, 250, 300, 300}));
  EXPECT_EQ(Objects()[2]->FillColor, 16777215);

  // Edit > Undo takes the rectangle away; Undo again brings it back.
  form_->doUndo();
  EXPECT_EQ(Objects().size(), 2u);
  form_->doUndo();
  ASSERT_EQ(Objects().size(), 3u);
  EXPECT_EQ(Objects()[2]->ObjectType, PBox);

  // Esc in the middle of an ellipse leaves the plot as it was.
  QToolButton* ellipse = Button("CircleButton");
  ellipse->click();
  Mouse(QEvent::MouseButtonPress, {100, 100});
  Mouse(QEvent::MouseMove, {140, 160});
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(view_, &esc);
  Mouse(QEvent::MouseButtonRelease, {140, 160});
  EXPECT_EQ(Objects().size(), 3u);
  EXPECT_FALSE(ellipse->isChecked());
  EXPECT_FALSE(form_->AddingObject());
  EXPECT_TRUE(ui.dialogs.empty()) << (ui.texts.empty() ? "" : ui.texts.front());

  // With a line selected, the line button is for its properties.
  Mouse(QEvent::MouseButtonPress, {200, 150});
  Mouse(QEvent::MouseButtonRelease, {200, 150});
  ASSERT_TRUE(Objects()[0]->Selected);
  const PlotObjectRec* edited = nullptr;
  dialogs.Expect("PlotLineDlg", [&edited](QDialog& d) {
    edited = static_cast<TObjectDlg&>(d).aPlotObjectPtr;
    return int(QDialog::Rejected);
  });
  line->click();
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_EQ(edited, Objects()[0].get());
  EXPECT_FALSE(form_->AddingObject());
  EXPECT_FALSE(line->isChecked());
  EXPECT_FALSE(Objects()[0]->Selected);
}

}  // namespace
