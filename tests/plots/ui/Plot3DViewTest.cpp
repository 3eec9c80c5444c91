// The 3-D view in the plot window: the viewer and its panel in place of the
// flat drawing, the panel's controls, the saved view, the mouse and keys.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QGuiApplication>
#include <QStyleHints>
#include <QThread>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <cmath>
#include <memory>

#include "support/PlotWindowProgram.h"
#include "core/BinaryStream.h"
#include "core/ModelLifecycle.h"
#include "documents/ModelDocument.h"
#include "plots/XYZCurves.h"
#include "plots/ui/TPanel3D.h"
#include "plots/ui/TScaleMinMax.h"
#include "plots/ui/TView3D.h"
#include "plots/view3d/Scene3D.h"
#include "plots/view3d/View3DState.h"

namespace {

// Works the plot window's 3-D view as a user would, by clicking panel widgets and sending mouse
// and key events, and then compares the widgets, the stored controls and the scene, which must
// agree. Plots are added first; Show3D then shows the window and fetches the panel and viewer,
// which are null until then. A fatal failure inside a helper ends just that helper, so tests ask
// HasFatalFailure before going on. DocumentUnchanged is a global flag that tests set to true right
// before the step whose effect on it they check.
class Plot3DView : public PlotWindowProgram {
 protected:
  // A surface z = x + y on a 4 x 4 grid over x in [xMin, xMax] (base-10
  // logarithms on a logarithmic axis) and y in [0, 1].
  MultiplePlotRec& AddSurfacePlot(Extended xMin = 0, Extended xMax = 1, Boolean logX = false) {
    MultiplePlotRec& plot = *form_->CreateMPRPtr();
    auto* c = new PlotInfoRec;
    c->PlotType = Plot3D;
    c->PlotNo = 1;
    c->XScale = c->YScale = 1;
    c->MinV[0] = xMin;
    c->MaxV[0] = xMax;
    c->MinV[1] = 0;
    c->MaxV[1] = 1;
    // On a logarithmic axis the limits are exponents: 0 and 2 stand for 1 and 100.
    c->LogLinear[0] = logX ? 1 : 0;
    c->AxisName[0] = "x";
    c->AxisName[1] = "y";
    c->ContourVarAxisName = "z";
    XYZGrid grid = EvenXYZGrid(4, 4, xMin, xMax, 0, 1);
    // Four intervals have five nodes, hence the inclusive bounds. The height comes from the node
    // numbers, not from x, so it runs from 0 at (0, 0) to 8 / 4 = 2 at (4, 4) for any x range and
    // fills the levels 0 to 2.
    for (Integer i = 0; i <= 4; ++i)
      for (Integer j = 0; j <= 4; ++j) grid.Z[grid.Node(i, j)] = (i + j) / 4.0L;
    Curve3DChoices choices;
    choices.Levels = {0, 2, 0.5};
    choices.Legend = true;
    // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns a reference.
    EXPECT_TRUE(Make3DSurfaceCurve(grid, choices, *c));
    plot.AppendCurve(c);
    return plot;
  }
  void Show3D() {
    ShowPlots();
    // Without this stop the lines below would go on with a window that may not have been shown.
    if (HasFatalFailure()) return;
    panel_ = form_->Panel3D();
    viewer_ = form_->Viewer3D();
    ASSERT_NE(panel_, nullptr);
    ASSERT_NE(viewer_, nullptr);
    ASSERT_TRUE(form_->Showing3D());
  }
  void ViewerMouse(QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton,
                   Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Qt reports the buttons still held after the event: none after the release of a single
    // button. A move names no button of its own but still carries the held one.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(p), viewer_->mapToGlobal(QPointF(p)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  buttons, mods);
    // sendEvent delivers before it returns, so the event may live on the stack and the caller can
    // check the result at once.
    QApplication::sendEvent(viewer_, &e);
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Keys go to the form, not to the viewer, so the tests do not depend on which widget has the
    // focus.
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(form_, &e);
  }
  // Types text into a value edit and presses Enter.
  void Type(int axis, const QString& text) {
    QLineEdit* edit = panel_->Value[axis];
    edit->setText(text);
    // setText clears the edit's modified flag, which real typing would set, so the flag has to be
    // set after the text.
    edit->setModified(true);
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &e);
  }
  // A reference to the live camera: a test that compares before and after has to copy the position
  // first.
  const view3d::Camera3D& Camera() { return form_->Scene().Camera; }

  TPanel3D* panel_ = nullptr;
  TView3D* viewer_ = nullptr;
};

TEST_F(Plot3DView, ASurfaceShowsTheViewAndPanelAndAFlatPlotTheDrawingAgain) {
  AddSurfacePlot();
  AddLinePlot(10);
  Show3D();
  if (HasFatalFailure()) return;
  auto* scroll = form_->findChild<QScrollArea*>("PlotScroll");
  ASSERT_NE(scroll, nullptr);
  // isHidden tells whether the widget itself was hidden, whatever the state of its parents.
  EXPECT_FALSE(viewer_->isHidden());
  EXPECT_FALSE(panel_->isHidden());
  EXPECT_TRUE(scroll->isHidden());
  EXPECT_EQ(panel_->height(), TPanel3D::PanelHeight);
  // Together the two fill the form's height, with no gap or overlap.
  EXPECT_EQ(viewer_->height() + panel_->height(), form_->height());
  // The surface is painted in colour: the rainbow runs from blue to red.
  const QImage picture = form_->Picture();
  int reddish = 0, bluish = 0;
  // Every second pixel each way is enough, as one hit of each colour suffices. The surface spans
  // the whole level range, so both ends of the rainbow must appear.
  for (int y = 0; y < picture.height(); y += 2)
    for (int x = 0; x < picture.width(); x += 2) {
      const QColor c = picture.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++reddish;
      if (c.blue() > 200 && c.red() < 80 && c.green() < 80) ++bluish;
    }
  EXPECT_GT(reddish, 0);
  EXPECT_GT(bluish, 0);

  form_->SelectTab(1);
  EXPECT_FALSE(form_->Showing3D());
  EXPECT_TRUE(viewer_->isHidden());
  EXPECT_TRUE(panel_->isHidden());
  EXPECT_FALSE(scroll->isHidden());
}

TEST_F(Plot3DView, GridPositionsShowTheirValuesAndTypedValuesMoveThem) {
  struct Case {
    Extended Min, Max;
    Boolean Log;
    const char* Middle;
  };
  // The middle is taken along the axis as drawn: 0.5 between 0 and 1, but exponent 1, so 10,
  // between exponents 0 and 2.
  for (const Case& k : {Case{0, 1, false, "0.5"}, Case{0, 2, true, "10"}}) {
    SCOPED_TRACE(k.Middle);
    AddSurfacePlot(k.Min, k.Max, k.Log);
    Show3D();
    if (HasFatalFailure()) return;
    QSlider* x = panel_->GridPosition[0];
    // The slider runs from -500 to 500, so 0 is the middle of the range.
    x->setValue(0);
    EXPECT_EQ(panel_->Value[0]->text().toStdString(), k.Middle);
    // Moved away first, so that the typed value has something to bring back.
    x->setValue(300);
    EXPECT_NE(panel_->Value[0]->text().toStdString(), k.Middle);
    Type(0, k.Middle);
    EXPECT_EQ(x->value(), 0);
    EXPECT_EQ(form_->Controls3D().GridPosition[0], 0);
    EXPECT_EQ(panel_->Value[0]->text().toStdString(), k.Middle);
    // The window goes before the records it shows, and the list is emptied so that the next case's
    // plot is again the first one.
    ClosePlotWindow();
    DisposeAllPlotRecords();
  }
}

TEST_F(Plot3DView, ABadTypedValueKeepsTheSliderAndMarksTheDocumentChanged) {
  AddSurfacePlot(0, 2, true);
  Show3D();
  if (HasFatalFailure()) return;
  // Away from the middle, so a slider wrongly reset to 0 would be noticed.
  panel_->GridPosition[0]->setValue(200);
  // The first two are not numbers. The last two are, but have no logarithm, which is why this plot
  // has a logarithmic axis.
  for (const char* bad : {"ten", "1e", "-5", "0"}) {
    SCOPED_TRACE(bad);
    DocumentUnchanged = true;
    Type(0, bad);
    EXPECT_EQ(panel_->GridPosition[0]->value(), 200);
    EXPECT_FALSE(DocumentUnchanged);
    // The refused text stays in the edit, wholly selected, ready to be typed over.
    EXPECT_EQ(panel_->Value[0]->selectedText(), QString(bad));
  }
}

TEST_F(Plot3DView, PanelControlsChangeTheScene) {
  AddSurfacePlot();
  Show3D();
  if (HasFatalFailure()) return;
  view3d::Scene3D& scene = form_->Scene();
  panel_->ResolutionTB->setValue(100);
  // A higher resolution means a smaller step: 0.005 at position 100 against 0.025 at 0.
  EXPECT_NEAR(scene.Step, 0.005, 1e-12);
  panel_->ResolutionTB->setValue(0);
  EXPECT_NEAR(scene.Step, 0.025, 1e-12);

  // Ticking or unticking the legend puts the colour bar back at 500.
  for (int k = 0; k < 2; ++k) {
    // Moved off 500 in both rounds, so that each click, first unticking and then ticking, has
    // something to reset.
    panel_->ColorBar1->setValue(800);
    EXPECT_EQ(scene.ColorBar, 800);
    const Boolean was = panel_->ShowLegendCB->isChecked();
    panel_->ShowLegendCB->click();
    EXPECT_NE(form_->Controls3D().Legend, was);
    EXPECT_EQ(panel_->ColorBar1->value(), 500);
    EXPECT_EQ(scene.ColorBar, 500);
  }

  // Axes: checked with end marks, grayed without, unchecked none.
  ASSERT_EQ(panel_->ShowAxesCB->checkState(), Qt::Checked);
  // From checked, a click must lead to grayed and the next to unchecked. A plain Qt three-state
  // box would go from checked straight to unchecked.
  panel_->ShowAxesCB->click();
  EXPECT_TRUE(scene.ShowAxes);
  EXPECT_FALSE(scene.AxisEndMarks);
  panel_->ShowAxesCB->click();
  EXPECT_FALSE(scene.ShowAxes);

  DocumentUnchanged = true;
  panel_->GridCB[2]->click();
  EXPECT_FALSE(scene.Planes.Shown[2]);
  EXPECT_FALSE(panel_->GridPosition[2]->isEnabled());
  EXPECT_FALSE(panel_->Value[2]->isEnabled());
  EXPECT_FALSE(DocumentUnchanged);
}

TEST_F(Plot3DView, RangeDialogsShowAndSetTheSurfacesAndThePlanesOwnRanges) {
  AddSurfacePlot(0, 2, true);  // x from 1 to 100
  Show3D();
  if (HasFatalFailure()) return;
  struct Shown {
    QString Caption, Min, Max;
  };
  // Notes what the dialog shows and answers min and max with OK.
  const auto answer = [this](Shown& shown, const char* min, const char* max) {
    // The answer is queued before the signal that opens the dialog, and runs while that signal is
    // being handled. It writes to shown by reference, so the caller's variable must outlive the
    // dialog.
    dialogs.Expect("ScaleMinMax", [&shown, min, max](QDialog& d) {
      auto& dlg = static_cast<TScaleMinMax&>(d);
      shown = {dlg.windowTitle(), dlg.MinEdit->text(), dlg.MaxEdit->text()};
      dlg.MinEdit->setText(min);
      dlg.MaxEdit->setText(max);
      // Runs the dialog's own OK handler and hands back the dialog's result rather than a fixed
      // acceptance.
      dlg.OKBtnClick();
      return dlg.result();
    });
  };
  Shown first, second, third;
  // The new limits have exponents 1 and 2, whose middle 1.5 gives about 31.62, the square root of
  // 1000.
  answer(first, "10", "100");
  // Emitting the signal stands in for a right click on the slider.
  emit panel_->GridPosition[0]->customContextMenuRequested({});
  EXPECT_EQ(first.Caption, "Grid limits for x (X-axis)");
  // Compared as numbers, so the way the dialog writes them does not matter.
  EXPECT_EQ(first.Min.toDouble(), 1);
  EXPECT_EQ(first.Max.toDouble(), 100);
  // The slider's middle is now the middle of 10..100 on the logarithmic axis.
  EXPECT_NEAR(panel_->Value[0]->text().toDouble(), std::sqrt(1000.0), 0.01);

  const view3d::SamplingRange set = form_->Controls3D().PlaneRange[0];
  answer(second, "0", "100");  // no logarithm of 0: refused
  emit panel_->GridPosition[0]->customContextMenuRequested({});
  EXPECT_EQ(second.Min.toDouble(), 10);  // the range just set, in the axis's units
  EXPECT_EQ(form_->Controls3D().PlaneRange[0], set);

  // The surface shows the part of the y range chosen; the document is not changed.
  DocumentUnchanged = true;
  answer(third, "0.25", "0.75");
  emit panel_->ScaleTB[1]->customContextMenuRequested({});
  EXPECT_EQ(third.Caption, "Scale limits for y (Y-axis)");
  // Surface ranges are kept on a scale from -1 to 1 over the whole axis: 0.25 on 0 to 1 becomes 2
  // x 0.25 - 1 = -0.5, and 0.75 becomes 0.5.
  EXPECT_EQ(form_->Controls3D().SurfaceRange[1], (view3d::SamplingRange{-0.5, 0.5}));
  EXPECT_EQ(form_->Scene().SurfaceRange[1], (view3d::SamplingRange{-0.5, 0.5}));
  EXPECT_TRUE(DocumentUnchanged);
  // No step left means that each of the three expected dialogs was really opened.
  EXPECT_TRUE(dialogs.Steps.empty());
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("\n").toStdString();
}

TEST_F(Plot3DView, CameraPresetsAndTheFocalLengthKeys) {
  AddSurfacePlot();
  Show3D();
  if (HasFatalFailure()) return;
  struct Preset {
    QPushButton* Button;
    view3d::Vec3 At;
  };
  for (const Preset& p : {Preset{panel_->FrontBtn, {8.6, 0, 1.0086}}, Preset{panel_->SideBtn, {0.00029, 0, 9.608}},
                          Preset{panel_->TopBtn, {0, 8.6085, 1.0086}},
                          Preset{panel_->IsometricBtn, {5.54, 3.6, 6.5}}}) {
    SCOPED_TRACE(p.Button->text().toStdString());
    p.Button->click();
    EXPECT_EQ(Camera().Position, p.At);
  }
  // The grid positions left by the isometric button, the last one clicked: each plane at an end of
  // its axis. For x that is the lower end, so its value reads 0.
  EXPECT_EQ(panel_->GridPosition[0]->value(), -500);
  EXPECT_EQ(panel_->GridPosition[1]->value(), 500);
  EXPECT_EQ(panel_->GridPosition[2]->value(), -500);
  EXPECT_EQ(form_->Scene().Planes.Position[1], 500);
  EXPECT_EQ(panel_->Value[0]->text(), "0");

  // Orthogonal: the focal length is the slider's position over 10.
  struct Step {
    int Slider, Key;
    double Focal;
  };
  // Slider 200 gives 20, and Up makes it 21; slider 210 gives 21, and Down makes it 20. At slider
  // 100 the length is 10, and Up leaves it there.
  for (const Step& s : {Step{200, Qt::Key_Up, 21}, Step{100, Qt::Key_Up, 10}, Step{210, Qt::Key_Down, 20}}) {
    panel_->FocalLengthTB->setValue(s.Slider);
    Key(s.Key);
    EXPECT_EQ(Camera().FocalLength, s.Focal) << s.Slider;
  }
}

TEST_F(Plot3DView, TheWindowKeepsItsWidthAndTheFocalLengthFollowsItsSize) {
  AddSurfacePlot();
  Show3D();
  if (HasFatalFailure()) return;
  form_->resize(500, 500);
  EXPECT_GE(form_->width(), 640);
  // Where the form sits inside a frame, narrowing the frame must not squeeze the form below its
  // least width either.
  if (QWidget* frame = form_->parentWidget()) {
    frame->resize(400, 500);
    EXPECT_GE(form_->width(), 640);
    EXPECT_GE(frame->width(), 640);
  }
  EXPECT_GE(viewer_->width(), 640);
  form_->resize(700, 500);
  panel_->FocalLengthTB->setValue(120);
  ASSERT_EQ(Camera().FocalLength, 12);
  // The width of what the view paints over its background (no legend).
  panel_->ShowLegendCB->click();
  // The tool bar would count as painted, since grabbing a widget takes its children along.
  if (form_->ToolBarShown()) form_->ToggleToolBar();
  auto paintedWidth = [this] {
    const QImage shot = viewer_->grab().toImage();
    const QColor background = viewer_->palette().color(QPalette::Window);
    // The start values lie beyond opposite edges, so the first painted pixel sets both.
    int left = shot.width(), right = -1;
    for (int y = 0; y < shot.height(); y += 2)
      for (int x = 0; x < shot.width(); ++x)
        if (shot.pixelColor(x, y) != background) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    return right - left;
  };
  const int before = paintedWidth();
  const QSize small = viewer_->size();
  DocumentUnchanged = true;
  form_->resize(1400, 1000);
  // The picture grows with the viewer; the focal length stays.
  EXPECT_EQ(Camera().FocalLength, 12);
  // By the narrower proportion to the viewer of 900 x 645.
  auto fit = [](QSize v) { return std::min(v.width() / 900.0, v.height() / 645.0); };
  // The narrower side decides: a viewer of 900 x 645 gives 1, and one of 1800 x 645 still gives 1,
  // as its height has not grown.
  const double grown = fit(viewer_->size()) / fit(small);
  // Makes sure the picture had clearly more room, or the comparison of widths would prove little.
  ASSERT_GT(grown, 1.5);
  EXPECT_NEAR(paintedWidth(), before * grown, before * 0.1);
  EXPECT_FALSE(DocumentUnchanged);
  EXPECT_EQ(viewer_->height(), 1000 - TPanel3D::PanelHeight);
  EXPECT_EQ(panel_->y(), viewer_->height());
}

// The floating tool bar never covers the colour legend: placed over it, it
// stands just right of it, also when the legend is switched on again.
TEST_F(Plot3DView, TheToolBarKeepsClearOfTheLegend) {
  AddSurfacePlot();
  Show3D();
  if (HasFatalFailure()) return;
  QWidget* bar = form_->findChild<QWidget*>("ToolBar");
  ASSERT_NE(bar, nullptr);
  if (!form_->ToolBarShown()) form_->ToggleToolBar();
  const QRect legend = form_->Legend3DRect();
  ASSERT_TRUE(legend.isValid());
  bar->move(10, 120);
  form_->PlaceToolBar();
  EXPECT_FALSE(bar->geometry().intersects(legend));
  // QRect::right is the last column inside the rectangle, so 4 more leaves three free columns
  // between legend and bar.
  EXPECT_EQ(bar->x(), legend.right() + 4);
  // Without the legend the bar may stand there; with it back, it moves.
  panel_->ShowLegendCB->click();
  EXPECT_FALSE(form_->Legend3DRect().isValid());
  bar->move(10, 120);
  form_->PlaceToolBar();
  EXPECT_EQ(bar->pos(), QPoint(10, 120));
  // PlaceToolBar is not called here: switching the legend on must itself move the bar out of the
  // way.
  panel_->ShowLegendCB->click();
  EXPECT_FALSE(bar->geometry().intersects(form_->Legend3DRect()));
}

TEST_F(Plot3DView, ResizingAFlatPlotMarksTheDocumentChanged) {
  AddLinePlot(10);
  ShowPlots();
  if (HasFatalFailure()) return;
  // Sized once before the flag is set, so that the second resize is a real change from a known
  // size.
  form_->resize(700, 500);
  DocumentUnchanged = true;
  form_->resize(760, 540);
  EXPECT_FALSE(DocumentUnchanged);
}

TEST_F(Plot3DView, EachPlotReopensWithItsOwnView) {
  AddSurfacePlot();
  AddSurfacePlot(0, 2, true);
  Show3D();
  if (HasFatalFailure()) return;
  panel_->FrontBtn->click();
  panel_->GridPosition[1]->setValue(250);
  panel_->GridCB[2]->click();
  panel_->ResolutionTB->setValue(100);
  panel_->ScaleTB[0]->setValue(5);
  panel_->ShowLegendCB->click();
  panel_->PerspectiveCB->click();
  // A copy, as the form's controls change with the next tab.
  const view3d::View3DControls changed = form_->Controls3D();
  ASSERT_FALSE(changed.Legend);

  form_->SelectTab(1);
  EXPECT_EQ(form_->Controls3D(), view3d::View3DControls{} ) << "a plot never shown has the new window's view";
  // The widgets must follow the tab as well; otherwise the second plot would show the first one's
  // settings.
  EXPECT_EQ(panel_->GridPosition[1]->value(), 0);
  EXPECT_TRUE(panel_->GridCB[2]->isChecked());

  form_->SelectTab(0);
  const view3d::View3DControls back = form_->Controls3D();
  EXPECT_EQ(Camera().Position, (view3d::Vec3{8.6, 0, 1.0086}));
  EXPECT_EQ(back.GridPosition[1], 250);
  EXPECT_FALSE(back.GridPlane[2]);
  EXPECT_EQ(back.Resolution, 100);
  EXPECT_EQ(back.ScalePosition[0], 5);
  EXPECT_FALSE(back.Legend);
  EXPECT_TRUE(back.Perspective);
  // The widgets and the scene show it.
  EXPECT_EQ(panel_->GridPosition[1]->value(), 250);
  EXPECT_FALSE(panel_->GridCB[2]->isChecked());
  EXPECT_FALSE(panel_->ShowLegendCB->isChecked());
  EXPECT_TRUE(panel_->PerspectiveCB->isChecked());
  EXPECT_EQ(panel_->ScaleTB[0]->value(), 5);
  EXPECT_NEAR(form_->Scene().Step, 0.005, 1e-12);
  EXPECT_FALSE(form_->Scene().Planes.Shown[2]);
  // The scale is a power of ten of the slider's position over 10: position 5 gives 10 to the 0.5,
  // about 3.162.
  EXPECT_NEAR(form_->Scene().Scale.X, std::sqrt(10.0), 1e-9);
}

TEST_F(Plot3DView, ASavedDocumentReopensThePlotWithItsView) {
  AddSurfacePlot();
  Show3D();
  if (HasFatalFailure()) return;
  panel_->TopBtn->click();
  panel_->GridPosition[0]->setValue(-250);
  panel_->GridCB[1]->click();
  panel_->ResolutionTB->setValue(30);
  panel_->ShowLegendCB->click();
  panel_->ColorCB->click();
  const view3d::View3DControls before = form_->Controls3D();
  const view3d::Vec3 camera = Camera().Position;

  BinaryWriter document;
  ASSERT_TRUE(ComposeModelDocument(document, DocumentKind::Binary));
  // The window and the records are gone before the bytes are read, so what is checked below can
  // come only from the document.
  ClosePlotWindow();
  DisposeAllPlotRecords();
  ASSERT_TRUE(ReadDocumentBytes(document.Bytes(), DocumentKind::Binary, false));
  ASSERT_EQ(PlotList.size(), 1u);
  // The tabs still have to be rebuilt for the plot just read before the window is shown.
  form_->RebuildTabs(1);
  form_->Show();
  ASSERT_TRUE(form_->Showing3D());
  const view3d::View3DControls& after = form_->Controls3D();
  EXPECT_EQ(after.GridPosition[0], -250);
  EXPECT_FALSE(after.GridPlane[1]);
  EXPECT_EQ(after.Resolution, 30);
  EXPECT_EQ(after.Legend, before.Legend);
  EXPECT_EQ(after.Color, before.Color);
  EXPECT_EQ(panel_->GridPosition[0]->value(), -250);
  EXPECT_FALSE(panel_->GridCB[1]->isChecked());
  EXPECT_EQ(panel_->ShowLegendCB->isChecked(), before.Legend);
  // Compared within 1e-4, whereas a mere change of tabs must bring the camera back exactly.
  EXPECT_NEAR(Camera().Position.X, camera.X, 1e-4);
  EXPECT_NEAR(Camera().Position.Y, camera.Y, 1e-4);
  EXPECT_NEAR(Camera().Position.Z, camera.Z, 1e-4);
}

TEST_F(Plot3DView, ADragTurnsTheCameraButAPressOnATextMovesTheText) {
  MultiplePlotRec& plot = AddSurfacePlot();
  plot.PlotWInfo.ShowToolBar = true;
  auto t = std::make_unique<PlotTextRec>();
  t->theText = "label";
  t->theRect = {400, 60, 460, 80};
  t->SizeNo = 12;
  t->FontNo = 1;
  plot.PlotTextList.push_back(std::move(t));
  Show3D();
  if (HasFatalFailure()) return;
  form_->resize(900, 700);

  // Copied, because Camera() refers to the position that the drag is about to change.
  const view3d::Vec3 start = Camera().Position;
  ViewerMouse(QEvent::MouseButtonPress, {200, 300});
  EXPECT_TRUE(viewer_->Rotating());
  ViewerMouse(QEvent::MouseMove, {220, 300});  // the first move only notes the point
  EXPECT_EQ(Camera().Position, start);
  ViewerMouse(QEvent::MouseMove, {220, 300}, Qt::LeftButton, Qt::ControlModifier);
  ViewerMouse(QEvent::MouseMove, {240, 290});
  ViewerMouse(QEvent::MouseButtonRelease, {240, 290});
  EXPECT_FALSE(viewer_->Rotating());
  const view3d::Vec3 turned = Camera().Position;
  EXPECT_NE(turned, start);
  EXPECT_EQ(view3d::Read3DView(*PlotWork.Lists).CameraPosition, turned);  // kept for pictures and prints
  // The distance from the point (0, 0, 1), about which the camera turns; a drag may change the
  // direction but not this length.
  const auto r = [](const view3d::Vec3& v) { return std::sqrt(v.X * v.X + (v.Y) * (v.Y) + (v.Z - 1) * (v.Z - 1)); };
  EXPECT_NEAR(r(turned), r(start), 1e-9);  // it turns around the surface

  // Well after the last press, so no double click.
  QThread::msleep(static_cast<unsigned long>(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50));
  // Inside the label's rectangle, 400 to 460 across and 60 to 80 down, so the press takes hold of
  // the text instead of the camera.
  ViewerMouse(QEvent::MouseButtonPress, {420, 70});
  EXPECT_FALSE(viewer_->Rotating());
  ViewerMouse(QEvent::MouseMove, {430, 75});
  ViewerMouse(QEvent::MouseMove, {450, 90});
  ViewerMouse(QEvent::MouseButtonRelease, {450, 90});
  const SmallRect moved = PlotWork.Lists->PlotTextList[0]->theRect;
  // The text moves by the whole way from press to release, (420, 70) to (450, 90): 400 + 30 = 430
  // and 60 + 20 = 80.
  EXPECT_EQ(moved.Left, 430);
  EXPECT_EQ(moved.Top, 80);
  EXPECT_EQ(Camera().Position, turned);
}

TEST_F(Plot3DView, AQuickSecondPressOrARightPressIsADoubleClick) {
  MultiplePlotRec& plot = AddSurfacePlot();
  plot.PlotWInfo.ShowToolBar = false;
  Show3D();
  if (HasFatalFailure()) return;
  // Away from texts and axes a double click shows or hides the tool bar.
  ViewerMouse(QEvent::MouseButtonPress, {300, 200});
  // A first press with a short drag must not yet switch the tool bar.
  ViewerMouse(QEvent::MouseMove, {310, 200});
  ViewerMouse(QEvent::MouseButtonRelease, {310, 200});
  EXPECT_FALSE(form_->ToolBarShown());
  // Sent as an ordinary press, not as Qt's double-click event: the viewer must tell from the short
  // time since the last press.
  ViewerMouse(QEvent::MouseButtonPress, {310, 200});
  ViewerMouse(QEvent::MouseButtonRelease, {310, 200});
  EXPECT_TRUE(form_->ToolBarShown());
  EXPECT_FALSE(viewer_->Rotating());
  // A right press acts at once, without a second one, and hides the bar again.
  ViewerMouse(QEvent::MouseButtonPress, {300, 200}, Qt::RightButton);
  EXPECT_FALSE(form_->ToolBarShown());
}

TEST_F(Plot3DView, CtrlShiftShowsTheCoordinatesAtTheGridCrossingAsTheCaption) {
  AddSurfacePlot();
  Show3D();
  if (HasFatalFailure()) return;
  const QString caption = form_->windowTitle();
  Key(Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
  // The grid planes start at the middle of their axes, here 0.5 for both x and y.
  EXPECT_TRUE(form_->windowTitle().startsWith("at x=0.5 and y=0.5")) << form_->windowTitle().toStdString();
  // Shift is already missing from the modifiers of its own release; letting go of it brings the
  // old caption back.
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier);
  QApplication::sendEvent(form_, &up);
  EXPECT_EQ(form_->windowTitle(), caption);

  // With one of the two planes hidden there is no crossing to report, so the caption stays.
  panel_->GridCB[1]->click();
  Key(Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(form_->windowTitle(), caption);
}

}  // namespace
