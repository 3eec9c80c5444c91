// The property dialogs of a plot's lines, boxes and polylines, run from the
// Plot window with scripted answers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <functional>
#include <memory>

#include "support/PlotWindowProgram.h"
#include "uikit/ObjectDialogs.h"
#include "core/ModelLifecycle.h"
#include "plots/PlotHitTests.h"
#include "plots/PlotUndo.h"

namespace {

// These tests put objects straight into the first plot's list, script the answers to a property
// dialog, open it through the Plot window and then check what it wrote to the objects. The
// selection is shared through the globals PlotWork and PlotHit, so it has to be set before a
// dialog opens. Colour answers are queued beforehand as well, because the click on a colour box
// uses them up. The plot's list owns the objects, and references to them end when the list is
// cleared. The last test needs no window: it builds a box dialog over a list of its own.
class PlotObjectDialogs : public PlotWindowProgram {
 protected:
  void SetUp() override {
    PlotWindowProgram::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this check the
    // plot would be added to a half-started program.
    if (HasFatalFailure()) return;
    AddLinePlot(1);
    ShowPlots();
    // ToggleToolBar flips the state, so calling it unasked would hide a bar that is already shown.
    if (!form_->ToolBarShown()) form_->ToggleToolBar();
  }
  // Appends an object to the first plot. The reference survives later calls, because a growing
  // vector moves the pointers and not the objects. With several selected objects, PlotHit points
  // at the one added last, so a test that opens another one's dialog must set the pointer itself.
  PlotObjectRec& Add(PlotObjecttype type, SmallRect r, Boolean selected = false) {
    auto o = std::make_unique<PlotObjectRec>();
    o->ObjectType = type;
    o->theRect = r;
    o->LineNo = 1;
    o->Curvature = 3;
    o->FillColor = 0xFFFFFF;
    o->Selected = selected;
    if (type == PPolyLine) {
      // True makes an open polyline; with false the same dialog treats the object as a polygon.
      o->SingleArrow = true;
      // The array has its full capacity, and NPts tells how many of its points count.
      o->Pts.resize(PolyLinePointCount);
      o->Pts[0] = {r.Left, r.Top};
      o->Pts[1] = {r.Right, r.Top};
      o->Pts[2] = {r.Right, r.Bottom};
      o->NPts = 3;
    }
    // Taken before the move, which leaves o empty.
    PlotObjectRec& ref = *o;
    PlotList[0]->PlotObjectList.push_back(std::move(o));
    if (selected) {
      PlotWork.FirstSelectedType = PObject;
      PlotHit.SelectedObjectPtr = &ref;
    }
    return ref;
  }
  // Runs the dialog of kind; act fills it and ends it.
  template <class Dlg>
  int Run(PlotObjecttype kind, const char* name, std::function<int(Dlg&)> act) {
    // The cast is unchecked, so Dlg must be the class that name stands for or a base of it. act is
    // captured by copy, so the queued step owns its own callable.
    dialogs.Expect(name, [act](QDialog& d) { return act(static_cast<Dlg&>(d)); });
    const int result = form_->ObjectDialog(kind);
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    EXPECT_TRUE(dialogs.Steps.empty());
    // Both queues are emptied after reporting, so that one failed round neither repeats its
    // message nor leaves its answer for the next dialog.
    dialogs.Failures.clear();
    dialogs.Steps.clear();
    return result;
  }
  static int Ok(TObjectDlg& d) {
    // click() runs the handler before it returns. An OK that is refused leaves the result at 0,
    // which is QDialog::Rejected.
    d.OKBtn->click();
    return d.result();
  }
  std::vector<std::unique_ptr<PlotObjectRec>>& Objects() { return PlotList[0]->PlotObjectList; }
};

TEST_F(PlotObjectDialogs, TheLineDialogWritesItsFieldsAndUndoTakesThemBack) {
  PlotObjectRec& line = Add(PLine, {10, 20, 110, 20}, true);
  line.SingleArrow = true;
  dialogs.Colors.push_back(QColor(255, 0, 0));
  const int result = Run<TPlotLineDlg>(PLine, "PlotLineDlg", [](TPlotLineDlg& d) {
    EXPECT_EQ(d.windowTitle(), "Plot Line Characteristics");
    EXPECT_EQ(d.StartXE->text(), "10");
    EXPECT_EQ(d.EndXE->text(), "110");
    EXPECT_EQ(d.SizeBar->value(), 3);
    EXPECT_TRUE(d.HideB->isHidden());
    // Button 3 stands for ArrowHeadType::Simple and button 4, used further down, for Stick.
    d.ArrowRB[3]->setChecked(true);
    d.SizeBar->setValue(7);
    d.DoubleArrowB->setChecked(true);
    // The list counts from 0 and LineNo from 1, so index 4 is stored as 5.
    d.LineBox->setCurrentIndex(4);
    d.LockedB->setChecked(true);
    d.LineColorBox->click();
    d.StartXE->setText("30");
    d.StartYE->setText("40");
    d.EndXE->setText("300");
    d.EndYE->setText("45");
    return Ok(d);
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(line.ArrowHead, ArrowHeadType::Simple);
  EXPECT_EQ(line.Curvature, 7);
  EXPECT_FALSE(line.SingleArrow);
  EXPECT_EQ(line.LineNo, 5);
  EXPECT_TRUE(line.Locked);
  // A TColor holds red in its lowest byte and blue in its third, so QColor(255, 0, 0) becomes
  // 0x0000FF.
  EXPECT_EQ(line.LineColor, 0x0000FF);
  EXPECT_EQ(line.theRect, (SmallRect{30, 40, 300, 45}));
  // OK also deselects the object, so a second dialog on it needs Selected set again.
  EXPECT_FALSE(line.Selected);
  EXPECT_FALSE(DocumentUnchanged);
  // One Undo takes back the whole dialog.
  form_->doUndo();
  // Fetched from the list again, so the check does not depend on the old reference outliving the
  // Undo.
  const PlotObjectRec& back = *Objects()[0];
  EXPECT_EQ(back.theRect, (SmallRect{10, 20, 110, 20}));
  EXPECT_EQ(back.ArrowHead, ArrowHeadType::none);
  EXPECT_EQ(back.LineColor, 0);
}

TEST_F(PlotObjectDialogs, TheBoxAndPolylineDialogsWriteTheirFields) {
  PlotObjectRec& box = Add(PBox, {200, 150, 100, 100}, true);  // stored right of left: swapped on opening
  dialogs.Colors.push_back(QColor(0, 0, 255));
  Run<TPlotBoxDlg>(PBox, "PlotBoxDlg", [](TPlotBoxDlg& d) {
    EXPECT_EQ(d.windowTitle(), "Plot Object Characteristics");
    // After the swap the box runs from 100 to 200 across and from 100 to 150 down, hence width 100
    // and height 50.
    EXPECT_EQ(d.LeftE->text(), "100");
    EXPECT_EQ(d.WidthE->text(), "100");
    EXPECT_EQ(d.HeightE->text(), "50");
    EXPECT_TRUE(d.AngleGB->isHidden());
    // A colour on fill "None" makes it solid.
    EXPECT_EQ(d.FillStyleBox->currentIndex(), 0);
    d.FillColorBox->click();
    EXPECT_EQ(d.FillStyleBox->currentIndex(), 1);
    d.LineBox->setCurrentIndex(3);
    d.CurveBar->setValue(12);
    d.TransparentCB->setChecked(true);
    d.LeftE->setText("50");
    d.TopE->setText("-20");
    // With the ratio kept, 80 by 30 would not fit a box that was 100 by 50.
    d.AspectCB->setChecked(false);
    d.WidthE->setText("80");
    d.HeightE->setText("30");
    return Ok(d);
  });
  // Right is 50 + 80 = 130 and bottom is -20 + 30 = 10. A box may start above the plot's origin.
  EXPECT_EQ(box.theRect, (SmallRect{50, -20, 130, 10}));
  EXPECT_EQ(box.FillColor, 0xFF0000);
  EXPECT_EQ(box.FillStyleNo, 1);
  EXPECT_EQ(box.LineNo, 4);
  EXPECT_EQ(box.Curvature, 12);
  EXPECT_TRUE(box.isTransparent);

  // Leaves the polyline as the only selected object, since a group selection locks the position
  // fields in the box and line dialogs.
  box.Selected = false;
  PlotObjectRec& poly = Add(PPolyLine, {100, 100, 200, 160}, true);
  Run<TPolyLineDlg>(PPolyLine, "PolyLineDlg", [](TPolyLineDlg& d) {
    EXPECT_EQ(d.windowTitle(), "Diagram Polyline Characteristics");
    EXPECT_TRUE(d.FillGB->isHidden());
    EXPECT_FALSE(d.SmoothBox->isHidden());
    EXPECT_EQ(d.LeftE->text(), "100");
    d.SmoothBox->setChecked(true);
    d.LineBox->setCurrentIndex(2);
    d.LeftE->setText("150");
    d.TopE->setText("90");
    return Ok(d);
  });
  EXPECT_TRUE(poly.Smooth);
  EXPECT_EQ(poly.LineNo, 3);
  EXPECT_EQ(poly.Pts[0], (TPoint{150, 90}));
  // The whole shape moves by the change of its corner: left 100 to 150 is +50, top 100 to 90 is
  // -10, so (200, 160) becomes (250, 150).
  EXPECT_EQ(poly.Pts[2], (TPoint{250, 150}));
  EXPECT_EQ(poly.theRect, (SmallRect{150, 90, 250, 150}));
}

TEST_F(PlotObjectDialogs, CancelChangesNothingAndLeavesNothingToUndo) {
  for (PlotObjecttype kind : {PLine, PCircle, PPolyLine}) {
    SCOPED_TRACE(static_cast<int>(kind));
    Objects().clear();
    PlotObjectRec& o = Add(kind, {10, 10, 60, 40}, true);
    dialogs.Colors.push_back(QColor(0, 255, 0));
    const char* name = kind == PLine ? "PlotLineDlg" : kind == PCircle ? "PlotBoxDlg" : "PolyLineDlg";
    // The base class is enough here, because the controls used are common to the three dialogs.
    const int result = Run<TObjectDlg>(kind, name, [](TObjectDlg& d) {
      d.LockedB->setChecked(true);
      d.LineColorBox->click();
      d.LineBox->setCurrentIndex(1);
      d.CancelBtn->click();
      return d.result();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(o.Locked);
    EXPECT_EQ(o.LineColor, 0);
    EXPECT_EQ(o.LineNo, 1);
    EXPECT_EQ(o.theRect, (SmallRect{10, 10, 60, 40}));
    // Zero means that no undo step was recorded.
    EXPECT_EQ(PlotWork.UndoType, 0);
  }
}

// Typed coordinates: the line and polyline fields take digits up to the
// screen's size; the box fields any whole number, kept within the 16 bits
// the object stores. A refused field keeps the dialog open.
TEST_F(PlotObjectDialogs, TypedCoordinatesAreLimitedOrRefused) {
  // field is the object name of the edit box, and rect is the rectangle expected afterwards, which
  // for a refused entry is the starting one.
  struct Case {
    PlotObjecttype kind;
    const char* field;
    const char* text;
    Boolean accepted;
    SmallRect rect;
  };
  // On a 1920 by 1080 screen a line's start stops 10 short, at 1910 or 1070, while its end may
  // reach 1920 or 1080. A box at -40000 is held at -32768 and keeps its width of 50, giving
  // -32718; at 32760 its right side would be 32810 and is held at 32767. Height -500 gives 10 -
  // 500 = -490. The long row of nines exceeds even a 64-bit integer and is refused.
  const Case cases[] = {
      {PLine, "StartXE", "9999", true, {1910, 10, 60, 40}},
      {PLine, "EndXE", "9999", true, {10, 10, 1920, 40}},
      {PLine, "StartYE", "9999", true, {10, 1070, 60, 40}},
      {PLine, "EndYE", "9999", true, {10, 10, 60, 1080}},
      {PLine, "StartXE", "-5", false, {10, 10, 60, 40}},
      {PLine, "EndXE", "", false, {10, 10, 60, 40}},
      {PBox, "LeftE", "-40000", true, {-32768, 10, -32718, 40}},
      {PBox, "LeftE", "32760", true, {32760, 10, 32767, 40}},
      {PBox, "WidthE", "99999999", true, {10, 10, 32767, 40}},
      {PBox, "HeightE", "-500", true, {10, 10, 60, -490}},
      {PBox, "TopE", "12.5", false, {10, 10, 60, 40}},
      {PBox, "WidthE", "99999999999999999999", false, {10, 10, 60, 40}},
      {PPolyLine, "LeftE", "9999", true, {1910, 10, 1960, 40}},
      {PPolyLine, "TopE", "x", false, {10, 10, 60, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = \"" + c.text + "\"");
    Objects().clear();
    PlotObjectRec& o = Add(c.kind, {10, 10, 60, 40}, true);
    const char* name = c.kind == PLine ? "PlotLineDlg" : c.kind == PBox ? "PlotBoxDlg" : "PolyLineDlg";
    const int result = Run<TObjectDlg>(c.kind, name, [&c](TObjectDlg& d) {
      // A fixed size keeps the expected limits independent of the machine's screen.
      d.ScreenWidth = 1920;
      d.ScreenHeight = 1080;
      // Not every dialog has this box, so a null result is normal here.
      if (auto* aspect = d.findChild<QCheckBox*>("AspectCB")) aspect->setChecked(false);
      auto* field = d.findChild<QLineEdit*>(c.field);
      // ASSERT_NE cannot stand here, as it returns no value and the lambda must return an int.
      EXPECT_NE(field, nullptr);
      if (!field) return int(QDialog::Rejected);
      field->setText(c.text);
      d.LockedB->setChecked(true);
      const int r = Ok(d);
      // A refused OK leaves the dialog open, so it is closed by hand; r still holds the answer to
      // the OK.
      if (r != QDialog::Accepted) d.reject();
      return r;
    });
    EXPECT_EQ(result == QDialog::Accepted, c.accepted);
    EXPECT_EQ(o.theRect, c.rect);
    // What came before the refused field stays written.
    EXPECT_TRUE(o.Locked);
  }
}

TEST_F(PlotObjectDialogs, SeveralSelectedObjectsTakeTheSharedProperties) {
  PlotObjectRec& box = Add(PBox, {10, 10, 60, 40}, true);
  PlotObjectRec& ellipse = Add(PCircle, {100, 10, 160, 40}, true);
  PlotObjectRec& line = Add(PLine, {10, 100, 60, 100}, true);
  line.ArrowHead = ArrowHeadType::Filled;
  PlotObjectRec& other = Add(PBox, {200, 200, 220, 220});
  dialogs.Colors.push_back(QColor(0, 128, 0));
  // Add left the pointer on the line, the last selected object, but this dialog is opened for the
  // box.
  PlotHit.SelectedObjectPtr = &box;
  Run<TPlotBoxDlg>(PBox, "PlotBoxDlg", [](TPlotBoxDlg& d) {
    EXPECT_FALSE(d.LocationGB->isEnabled());
    d.FillColorBox->click();
    // Fill styles are stored as the list index itself, unlike line styles, which are stored one
    // higher.
    d.FillStyleBox->setCurrentIndex(4);
    d.LineBox->setCurrentIndex(1);
    d.CurveBar->setValue(20);
    d.LockedB->setChecked(true);
    return Ok(d);
  });
  EXPECT_EQ(box.theRect, (SmallRect{10, 10, 60, 40}));
  for (const PlotObjectRec* o : {&box, &ellipse, &line}) {
    EXPECT_EQ(o->LineNo, 2);
    EXPECT_EQ(o->FillStyleNo, 4);
    EXPECT_EQ(o->FillColor, 0x008000);
    EXPECT_TRUE(o->Locked);
  }
  EXPECT_EQ(ellipse.Curvature, 20);
  // A line keeps its head and its size.
  EXPECT_EQ(line.ArrowHead, ArrowHeadType::Filled);
  // Curvature holds the rounding of a box but the arrow size of a line, so the value 20 must not
  // reach the line.
  EXPECT_EQ(line.Curvature, 3);
  EXPECT_FALSE(other.Locked);
  EXPECT_EQ(other.LineNo, 1);

  // The line dialog on two lines: no coordinates, the look goes to both.
  Objects().clear();
  // The references to the earlier objects are dead from here on, since the list that owned them
  // was cleared.
  PlotObjectRec& a = Add(PLine, {10, 10, 60, 10}, true);
  PlotObjectRec& b = Add(PLine, {10, 50, 60, 50}, true);
  PlotHit.SelectedObjectPtr = &a;
  Run<TPlotLineDlg>(PLine, "PlotLineDlg", [](TPlotLineDlg& d) {
    EXPECT_FALSE(d.StartXE->isEnabled());
    // setText works even on a disabled field, so this proves that OK ignores the text and not
    // merely that nobody could type it.
    d.StartXE->setText("999");
    d.ArrowRB[4]->setChecked(true);
    d.SizeBar->setValue(9);
    return Ok(d);
  });
  for (const PlotObjectRec* o : {&a, &b}) {
    EXPECT_EQ(o->ArrowHead, ArrowHeadType::Stick);
    EXPECT_EQ(o->Curvature, 9);
  }
  EXPECT_EQ(a.theRect, (SmallRect{10, 10, 60, 10}));
}

// The box dialog deals with boxes and circles. Of five objects the selected box and circle go; the
// line and the polyline stay although selected, and so does the unselected box.
TEST_F(PlotObjectDialogs, DeleteRemovesTheSelectedObjectsOfTheDialogsKinds) {
  Add(PBox, {10, 10, 60, 40}, true);
  Add(PCircle, {100, 10, 160, 40}, true);
  Add(PLine, {10, 100, 60, 100}, true);
  Add(PPolyLine, {10, 150, 60, 190}, true);
  Add(PBox, {200, 200, 220, 220});
  PlotHit.SelectedObjectPtr = Objects()[0].get();
  const int result = Run<TPlotBoxDlg>(PBox, "PlotBoxDlg", [](TPlotBoxDlg& d) {
    d.DeleteBtn->click();
    return d.result();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  // Fatal, because the next lines index into the list.
  ASSERT_EQ(Objects().size(), 3u);
  EXPECT_EQ(Objects()[0]->ObjectType, PLine);
  EXPECT_EQ(Objects()[1]->ObjectType, PPolyLine);
  EXPECT_EQ(Objects()[2]->theRect, (SmallRect{200, 200, 220, 220}));
  // The object it pointed at was deleted, so a kept pointer would dangle.
  EXPECT_EQ(PlotHit.SelectedObjectPtr, nullptr);
  form_->doUndo();
  EXPECT_EQ(Objects().size(), 5u);
}

TEST_F(PlotObjectDialogs, BoxSizeKeepsItsAspectRatio) {
  PlotObjectRec& box = Add(PBox, {0, 0, 100, 50}, true);
  Run<TPlotBoxDlg>(PBox, "PlotBoxDlg", [](TPlotBoxDlg& d) {
    EXPECT_TRUE(d.AspectCB->isChecked());
    // The ratio is the 100 by 50 shown at this moment. The rows below all use it, even after a row
    // has left 1 in a field.
    d.SizeEnter();
    // 300 wide gives 300 * 50 / 100 = 150 high, and 25 high gives 25 * 100 / 50 = 50 wide. Zero
    // would give 0, but a size is never proposed below 1.
    const struct {
      QLineEdit* typed;
      const char* text;
      QLineEdit* other;
      const char* expected;
    } cases[] = {
        {d.WidthE, "300", d.HeightE, "150"},
        {d.WidthE, "0", d.HeightE, "1"},
        {d.WidthE, "abc", d.HeightE, "1"},
        {d.HeightE, "25", d.WidthE, "50"},
        {d.HeightE, "0", d.WidthE, "1"},
    };
    for (const auto& c : cases) {
      c.typed->setText(c.text);
      // Qt sends textEdited only for a user's typing and not for setText, so the signal is sent by
      // hand.
      emit c.typed->textEdited(c.text);
      EXPECT_EQ(c.other->text(), c.expected) << c.text;
    }
    // The last row left the fields at 1 and 0, so a valid size is entered again before OK.
    d.WidthE->setText("300");
    emit d.WidthE->textEdited("300");
    return Ok(d);
  });
  EXPECT_EQ(box.theRect, (SmallRect{0, 0, 300, 150}));
}

TEST_F(PlotObjectDialogs, AnimatedPlotsSetTheFrameOfEachObject) {
  PlotWork.PlotWInfo.Animate = 1;
  PlotObjectRec& line = Add(PLine, {10, 10, 60, 10}, true);
  // The sign carries the comparison: -4 shows as frame 4 with ">=", and the first entry of the
  // list stores a positive number, here 6.
  line.AnimateOrder = -4;
  Run<TPlotLineDlg>(PLine, "PlotLineDlg", [](TPlotLineDlg& d) {
    EXPECT_FALSE(d.TimeGB->isHidden());
    EXPECT_EQ(d.SpinFrame->value(), 4);
    EXPECT_EQ(d.EqualGreaterCB->currentText(), ">=");
    d.SpinFrame->setValue(6);
    d.EqualGreaterCB->setCurrentIndex(0);
    return Ok(d);
  });
  EXPECT_EQ(line.AnimateOrder, 6);
  PlotWork.PlotWInfo.Animate = 0;
  // The first OK deselected the line.
  line.Selected = true;
  Run<TPlotLineDlg>(PLine, "PlotLineDlg", [](TPlotLineDlg& d) {
    EXPECT_TRUE(d.TimeGB->isHidden());
    return Ok(d);
  });
  EXPECT_EQ(line.AnimateOrder, 6);
}

// The popup's Properties and the polyline buttons open the dialog of the
// selected object's kind.
TEST_F(PlotObjectDialogs, PropertiesOpensTheDialogOfTheSelectedKind) {
  const struct {
    PlotObjecttype kind;
    const char* dialog;
  } cases[] = {{PLine, "PlotLineDlg"}, {PBox, "PlotBoxDlg"}, {PCircle, "PlotBoxDlg"}, {PPolyLine, "PolyLineDlg"}};
  QMenu* menu = form_->PopupMenu();
  QAction* properties = nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == "Properties") properties = a;
  ASSERT_NE(properties, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    Objects().clear();
    PlotObjectRec& o = Add(c.kind, {10, 10, 60, 40}, true);
    // Stays null if no dialog opens, so the comparison with &o fails in that case too.
    const PlotObjectRec* edited = nullptr;
    // Run cannot be used here, as it opens the dialog through ObjectDialog and this test must go
    // through the menu.
    dialogs.Expect(c.dialog, [&edited](QDialog& d) {
      auto& dlg = static_cast<TObjectDlg&>(d);
      edited = dlg.aPlotObjectPtr;
      dlg.LockedB->setChecked(true);
      return Ok(dlg);
    });
    properties->trigger();
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    dialogs.Failures.clear();
    EXPECT_EQ(edited, &o);
    EXPECT_TRUE(o.Locked);
    EXPECT_FALSE(o.Selected);
  }
  // A selected polygon from the polygon button.
  Objects().clear();
  PlotObjectRec& polygon = Add(PPolyLine, {10, 10, 60, 40}, true);
  polygon.SingleArrow = false;
  dialogs.Expect("PolyLineDlg", [](QDialog& d) {
    auto& dlg = static_cast<TPolyLineDlg&>(d);
    EXPECT_EQ(dlg.windowTitle(), "Diagram Polygon Characteristics");
    EXPECT_FALSE(dlg.FillGB->isHidden());
    EXPECT_TRUE(dlg.SmoothBox->isHidden());
    dlg.FillStyleBox->setCurrentIndex(0);
    // Called directly, so the test does not depend on which signal of the list is connected to it.
    dlg.FillStyleBoxChange();
    // Fill style 0 puts the colour back to white; the polygon was green before.
    EXPECT_EQ(dlg.FillColor, 0xFFFFFF);
    return Ok(dlg);
  });
  auto* button = form_->findChild<QToolButton*>("polygonButton");
  ASSERT_NE(button, nullptr);
  polygon.FillColor = 0x00FF00;
  polygon.FillStyleNo = 1;
  button->click();
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_EQ(polygon.FillStyleNo, 0);
  EXPECT_EQ(polygon.FillColor, 0xFFFFFF);
  // With a polygon selected the button edits it instead of starting to draw a new one.
  EXPECT_FALSE(form_->AddingPolyLine());
}

// The diagram branch of the box dialog: the angle field.
TEST(ObjectDialogs, TheAngleOfADiagramBoxIsReducedOrKept) {
  // 725 loses two full turns, 725 - 720 = 5, and -30 stays negative. Text that is no number keeps
  // the old 17, an empty field means 0, and a lone minus sign is refused.
  const struct {
    const char* text;
    Boolean accepted;
    SmallInt angle;
  } cases[] = {{"725", true, 5}, {"-30", true, -30}, {"abc", true, 17}, {"", true, 0}, {"-", false, 17}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    GraphicObjectList list;
    // The list is declared before the dialog that works on it, so it is destroyed after it.
    list.push_back(std::make_unique<PlotObjectRec>());
    PlotObjectRec& o = *list.back();
    o.ObjectType = PBox;
    o.theRect = {0, 0, 10, 10};
    o.Angle = 17;
    o.Selected = true;
    TPlotBoxDlg d(nullptr, list);
    // Must be set before FormActivate, which chooses the title and shows the angle group by it.
    d.isDiagramW = true;
    ASSERT_TRUE(d.FormActivate());
    EXPECT_EQ(d.windowTitle(), "Diagram Object Characteristics");
    EXPECT_FALSE(d.AngleGB->isHidden());
    d.AngleEdit->setText(c.text);
    d.OKBtn->click();
    EXPECT_EQ(d.result() == QDialog::Accepted, c.accepted);
    EXPECT_EQ(o.Angle, c.angle);
  }
}

}  // namespace
