// The control panel under the 3-D view: axes, legend, perspective and
// colouring switches, resolution and colour-bar sliders, the stretch of the
// surface along each axis with its grid lines, the focal length, the three
// grid planes with their positions and the values they stand at, the
// camera presets and the label switches. Each control changes the form's
// view controls and the scene follows them, so a handler gives the same
// result whether the user or a restore runs it.
#pragma once

#include <QFrame>

#include "core/Types.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class TPlotForm;

namespace view3d {
struct View3DControls;
}

class TPanel3D : public QFrame {
 public:
  static constexpr int PanelHeight = 105;

  TPanel3D(TPlotForm* form, QWidget* parent);
  ~TPanel3D() override;

  // The controls of a plot put into the widgets (no handler runs), with
  // the visibility of a point-set plot or a surface.
  void Show(const view3d::View3DControls& controls, Boolean pointPlot);

  // ---- handlers ----
  void ShowAxesCBClick();
  void ShowLegendCBClick();
  void PerspectiveCBClick();
  void ColorCBClick();
  void ResolutionTBChange();
  void ColorBar1Change();
  void ScaleTBChange(int axis);  // 0 X, 1 Y, 2 Z
  void FocalLengthTBChange();
  void GridLinesCBClick(int axis);  // 0 X, 1 Y
  void GridCBClick(int axis);
  void GridPositionChange(int axis);
  // The value typed in a position edit takes effect (when it changed).
  void ValueExit(int axis);
  // Enter in a value edit, or a press on the panel's free area: the focus
  // goes away and comes back, so the edit's exit runs and it keeps the focus.
  void BounceFocus();
  void ScaleTBContextPopup(int axis);     // 0 X, 1 Y: the surface's range
  void GridPositionContextPopup(int axis);  // the plane's own-axis range
  void HelpButtonClick();
  void FrontBtnClick();
  void SideBtnClick();
  void TopBtnClick();
  void IsometricBtnClick();
  void AxisScalesCBClick();
  void AxisNamesCBClick();
  // Up and down arrows: the focal length one step longer or shorter.
  void StepFocalLength(Boolean up);
  // The camera's focal length set, the slider following it.
  void SetFocalLength(double focal);

  QCheckBox *ShowAxesCB, *ShowLegendCB, *PerspectiveCB, *ColorCB;
  QLabel* ResLabel;
  QSlider *ResolutionTB, *ColorBar1;
  QGroupBox* GridlinesGroup;
  QSlider* ScaleTB[3];  // XScaleTB, YScaleTB, ZscaleTB
  QSlider* FocalLengthTB;
  QCheckBox* GridLinesCB[2];  // XGridLinesCB, YGridLinesCB
  QGroupBox* GridPositionGroup;
  QCheckBox* GridCB[3];        // XGridCB, YGridCB, ZGridCB
  QSlider* GridPosition[3];    // XGridPosition ..
  QLineEdit* Value[3];         // XValue, YValue, ZValue
  QLineEdit* DummyInput;       // on the form, out of sight
  QPushButton* HelpButton;
  QPushButton *FrontBtn, *SideBtn, *TopBtn, *IsometricBtn;
  QCheckBox *AxisScalesCB, *AxisNamesCB;
  QPushButton* ModPlot3DBtn;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The scene follows the controls; the view is painted again.
  void Changed(Boolean documentChanged = true);
  void WriteValue(int axis);

  TPlotForm* form_;
};
