// What a double click and a right press on a plot open, and the "Add text"
// button.
#include <gtest/gtest.h>

#include <QMenu>
#include <QToolButton>
#include <memory>
#include <string>

#include "support/PlotWindowProgram.h"
#include "plots/PlotAddObjects.h"
#include "plots/PlotHitTests.h"
#include "plots/ui/TModAxisDlg.h"
#include "plots/ui/TPlotTextDlg.h"

namespace {

// Fixture for one plot under synthetic mouse input. A test calls MakePlot, queues in dialogs the
// answer to each dialog it expects, sends events to view_, and then calls ExpectAllAnswered. The
// queueing has to come before the event, because a modal dialog is answered while the event is
// still being handled.
class PlotDoubleClick : public PlotWindowProgram {
 protected:
  // One plot with a text inside the plot area and the tool bar as asked.
  void MakePlot(bool toolBar) {
    MultiplePlotRec& plot = AddLinePlot(10);
    plot.PlotWInfo.ShowToolBar = toolBar;
    ShowPlots();
    // A fatal assertion inside ShowPlots returns only from ShowPlots, so it has to be checked here
    // before PlotWork is read. The tests repeat the same check after MakePlot.
    if (HasFatalFailure()) return;
    const SmallRect clip = PlotWork.PlotWInfo.PlotClipRect;
    left = clip.Left;
    top = clip.Top;
    right = clip.Right;
    bottom = clip.Bottom;
    auto t = std::make_unique<PlotTextRec>();
    t->theText = "label";
    // The text covers 20 to 80 across and 20 to 40 down from the clip corner, so TextPoint at (30,
    // 30) lies inside it.
    t->theRect = {static_cast<SmallInt>(left + 20), static_cast<SmallInt>(top + 20), static_cast<SmallInt>(left + 80),
                  static_cast<SmallInt>(top + 40)};
    t->SizeNo = 12;
    t->FontNo = 1;
    PlotWork.Lists->PlotTextList.push_back(std::move(t));
  }
  // Qt delivers a double click as press, release, double click, release, with the double click in
  // place of a second press. The plain first press reaches the view too, so its effects are part
  // of what is tested.
  void DoubleClick(QPoint p) {
    Mouse(QEvent::MouseButtonPress, p);
    Mouse(QEvent::MouseButtonRelease, p);
    Mouse(QEvent::MouseButtonDblClick, p);
    Mouse(QEvent::MouseButtonRelease, p);
  }
  void RightPress(QPoint p) {
    // Only the press is sent, so the dialog has to open on the press itself and not on a release.
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(p), view_->mapToGlobal(QPointF(p)), Qt::RightButton,
                  Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(view_, &e);
  }
  void ExpectAllAnswered() {
    // A step still queued means that an expected dialog did not open.
    EXPECT_TRUE(dialogs.Steps.empty());
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("\n").toStdString();
  }
  QPoint TextPoint() const { return {left + 30, top + 30}; }

  int left = 0, top = 0, right = 0, bottom = 0;
};

TEST_F(PlotDoubleClick, AxesPlotAreaAndEmptySpaceOpenTheirDialogsOrTheToolBar) {
  MakePlot(true);
  ASSERT_FALSE(HasFatalFailure());
  struct Case {
    QPoint at;
    const char* dialog;  // nullptr: the tool bar shows or hides
    Integer axis;
  };
  // The points are inside the plot area, 10 below it, 20 left of it, and beyond its upper right
  // corner. Axis 0 means that no axis number is compared.
  const Case cases[] = {
      {{(left + right) / 2, bottom - 30}, "ModPlot", 0},
      {{(left + right) / 2, bottom + 10}, "ModAxisDlg", 1},
      {{left - 20, (top + bottom) / 2}, "ModAxisDlg", 2},
      {{right + 60, top - 30}, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
    // Read afresh for each case, so the comparison is with the state just before this double
    // click.
    const Boolean toolBar = form_->ToolBarShown();
    // No case expects -1, so an axis case fails if the dialog that answers is not a TModAxisDlg.
    Integer axis = -1;
    if (c.dialog) {
      dialogs.Expect(c.dialog, [&axis](QDialog& d) {
        if (auto* a = qobject_cast<TModAxisDlg*>(&d)) axis = a->AxisNo;
        return int(QDialog::Rejected);
      });
    }
    DoubleClick(c.at);
    ExpectAllAnswered();
    if (c.dialog) {
      EXPECT_EQ(form_->ToolBarShown(), toolBar);
      if (c.axis > 0) EXPECT_EQ(axis, c.axis);
    } else {
      EXPECT_NE(form_->ToolBarShown(), toolBar);
    }
    // The first press of a double click could select something; nothing may stay selected
    // afterwards.
    EXPECT_EQ(NTextItemsSelected() + NObjectItemsSelected(), 0);
  }
}

TEST_F(PlotDoubleClick, ATextOpensTheTextDialogOnlyWithTheToolBarShownAndARightPressOpensItDirectly) {
  MakePlot(true);
  ASSERT_FALSE(HasFatalFailure());
  // -2 is no list index, so a 0 afterwards can only come from the dialog's callback. It is set
  // back before the right press for the same reason.
  Integer opened = -2;
  // One queued step answers one dialog, so this is called again before every event that should
  // open the text dialog.
  auto expectText = [&] {
    dialogs.Expect("PlotTextDlg", [&opened](QDialog& d) {
      opened = static_cast<TPlotTextDlg&>(d).TextItemNo;
      return int(QDialog::Rejected);
    });
  };
  expectText();
  DoubleClick(TextPoint());
  ExpectAllAnswered();
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(NTextItemsSelected(), 0);

  opened = -2;
  expectText();
  RightPress(TextPoint());
  ExpectAllAnswered();
  EXPECT_EQ(opened, 0);

  // Without the tool bar a text is no more than a part of the plot area.
  form_->ToggleToolBar();
  ASSERT_FALSE(form_->ToolBarShown());
  // The same point as before now has to reach the plot dialog, although the text is still there.
  dialogs.Expect("ModPlot", [](QDialog&) { return int(QDialog::Rejected); });
  DoubleClick(TextPoint());
  ExpectAllAnswered();
}

TEST_F(PlotDoubleClick, AnObjectShowsThePopupMenuWithTheItemsThatApply) {
  MakePlot(true);
  ASSERT_FALSE(HasFatalFailure());
  auto box = MakeNewPlotObject(PlotWork.Lists->PlotObjectList, PBox);
  box->theRect = {static_cast<SmallInt>(left + 100), static_cast<SmallInt>(top + 60), static_cast<SmallInt>(left + 160),
                  static_cast<SmallInt>(top + 100)};
  AppendPlotObject(*PlotWork.Lists, std::move(box));
  QMenu* menu = form_->PopupMenu();
  // The middle of the box, which spans 100 to 160 across and 60 to 100 down from the clip corner.
  DoubleClick({left + 130, top + 80});
  ExpectAllAnswered();  // no dialog: the menu
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(NObjectItemsSelected(), 1);
  for (QAction* a : menu->actions()) {
    if (a->text() == "Move Forward" || a->text() == "Move to Back") EXPECT_FALSE(a->isEnabled()) << "one object";
    if (a->text() == "Properties" || a->text() == "Cut") EXPECT_TRUE(a->isEnabled());
  }
  // The popup stays open after the double click, so it is closed here before the fixture is torn
  // down.
  menu->hide();
}

TEST_F(PlotDoubleClick, AddTextOpensANewTextOrTheSelectedOnes) {
  MakePlot(true);
  ASSERT_FALSE(HasFatalFailure());
  auto* button = form_->findChild<QToolButton*>("TextButton");
  ASSERT_NE(button, nullptr);
  Boolean isNew = false;
  Integer item = -2;
  auto expectText = [&] {
    dialogs.Expect("PlotTextDlg", [&](QDialog& d) {
      isNew = static_cast<TPlotTextDlg&>(d).isNew;
      item = static_cast<TPlotTextDlg&>(d).TextItemNo;
      return int(QDialog::Rejected);
    });
  };
  expectText();
  button->click();
  ExpectAllAnswered();
  EXPECT_TRUE(isNew);
  // The list holds just the text from MakePlot, so a size of 1 shows that the rejected dialog left
  // nothing behind.
  EXPECT_EQ(PlotWork.Lists->PlotTextList.size(), 1u) << "Cancel adds no text";

  // With a text selected the same button edits that text: isNew turns false and the item is its
  // index, 0. The selection is gone afterwards, even though the dialog was rejected.
  PlotWork.Lists->PlotTextList[0]->Selected = true;
  expectText();
  button->click();
  ExpectAllAnswered();
  EXPECT_FALSE(isNew);
  EXPECT_EQ(item, 0);
  EXPECT_EQ(NTextItemsSelected(), 0);
}

}  // namespace
