/*
 * Turns the panel's controls into settings of the 3-D view. A handler writes its control's value
 * into the form's Controls3D, then Changed feeds the scene, applies the settings to it and
 * repaints; Show goes the other way, from settings to controls, with their signals blocked. A grid
 * plane's slider and its value edit show the same position, joined by GridPositionChange and
 * WriteValue. The view buttons and SetFocalLength act on the scene directly.
 */
#include "plots/ui/TPanel3D.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <cmath>
#include <memory>
#include <vector>

#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/TPlotForm.h"
#include "plots/ui/TScaleMinMax.h"
#include "plots/view3d/View3DState.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/TGForm.h"

namespace {

constexpr Integer kHelpTopic = 385;

// Three states in the order unchecked, checked, grayed.
class TTriStateBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  // QCheckBox by itself steps a tristate box from unchecked through partial to checked; here
  // checked comes straight after unchecked, so one click turns the item fully on.
  void nextCheckState() override {
    setCheckState(checkState() == Qt::Unchecked ? Qt::Checked
                  : checkState() == Qt::Checked ? Qt::PartiallyChecked
                                                : Qt::Unchecked);
  }
};

view3d::CheckState StateOf(const QCheckBox* box) {
  switch (box->checkState()) {
    case Qt::Unchecked: return view3d::CheckState::Unchecked;
    case Qt::PartiallyChecked: return view3d::CheckState::Grayed;
    default: return view3d::CheckState::Checked;
  }
}

Qt::CheckState QtState(view3d::CheckState s) {
  switch (s) {
    case view3d::CheckState::Unchecked: return Qt::Unchecked;
    case view3d::CheckState::Grayed: return Qt::PartiallyChecked;
    default: return Qt::Checked;
  }
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const char* caption, int x, int y, int w) {
  auto* b = new QCheckBox(QString::fromLatin1(caption), parent);
  b->setObjectName(name);
  b->setGeometry(x, y, w, 18);
  return b;
}

// The range is set before the value, since QSlider would hold the value to its default range of 0
// to 99.
QSlider* Slider(QWidget* parent, const char* name, Qt::Orientation o, int lo, int hi, int at, QRect r) {
  auto* s = new QSlider(o, parent);
  s->setObjectName(name);
  s->setRange(lo, hi);
  s->setValue(at);
  s->setGeometry(r);
  return s;
}

// Buttons take no focus, so clicking one does not end a value being typed in an edit.
QPushButton* Button(QWidget* parent, const char* name, const char* caption, QRect r) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(name);
  b->setGeometry(r);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

TPanel3D::TPanel3D(TPlotForm* form, QWidget* parent) : QFrame(parent), form_(form) {
  setObjectName("Panel3D");
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
  setFixedHeight(PanelHeight);
  // Without tracking, mouseMoveEvent would come only with a button held down, and the arrow cursor
  // would not be set on plain movement.
  setMouseTracking(true);
  const view3d::View3DControls start;

  ShowAxesCB = new TTriStateBox("Axes", this);
  ShowAxesCB->setObjectName("ShowAxesCB");
  ShowAxesCB->setTristate(true);
  ShowAxesCB->setGeometry(6, 4, 86, 18);
  ShowLegendCB = CheckBox(this, "ShowLegendCB", "Legend", 6, 22, 86);
  PerspectiveCB = CheckBox(this, "PerspectiveCB", "Perspective", 6, 40, 90);
  ColorCB = new TTriStateBox("Color", this);
  ColorCB->setObjectName("ColorCB");
  ColorCB->setTristate(true);
  ColorCB->setGeometry(6, 58, 86, 18);
  ColorBar1 = Slider(this, "ColorBar1", Qt::Horizontal, view3d::kColorBarMin, view3d::kColorBarMax,
                     view3d::kColorBarStart, QRect(4, 80, 88, 20));
  ColorBar1->setToolTip("Colour scale");

  ResLabel = new QLabel("Resolution", this);
  ResLabel->setObjectName("ResLabel");
  ResLabel->setGeometry(100, 4, 140, 16);
  ResolutionTB = Slider(this, "ResolutionTB", Qt::Horizontal, view3d::kResolutionMin, view3d::kResolutionMax,
                        view3d::kResolutionStart, QRect(98, 20, 140, 20));
  ResolutionTB->setPageStep(10);
  ModPlot3DBtn = Button(this, "ModPlot3DBtn", "Modify Plot", QRect(100, 12, 110, 26));
  AxisScalesCB = CheckBox(this, "AxisScalesCB", "Axis scale values", 100, 56, 144);
  AxisNamesCB = CheckBox(this, "AxisNamesCB", "Axis variable  names", 100, 78, 150);

  GridlinesGroup = new QGroupBox("Gridlines and Size", this);
  GridlinesGroup->setObjectName("GridlinesGroup");
  GridlinesGroup->setGeometry(252, 2, 160, 100);
  const char* scaleNames[3] = {"XScaleTB", "YScaleTB", "ZscaleTB"};
  const char* axisCaptions[3] = {"X", "Y", "Z"};
  for (int k = 0; k < 3; ++k) {
    auto* label = new QLabel(axisCaptions[k], GridlinesGroup);
    label->setGeometry(8, 20 + 26 * k, 12, 18);
    ScaleTB[k] = Slider(GridlinesGroup, scaleNames[k], Qt::Horizontal, view3d::kScaleSliderMin,
                        view3d::kScaleSliderMax, 0, QRect(20, 20 + 26 * k, 90, 20));
    ScaleTB[k]->setProperty("tag", k + 1);
  }
  for (int k = 0; k < 2; ++k) {
    GridLinesCB[k] = CheckBox(GridlinesGroup, k == 0 ? "XGridLinesCB" : "YGridLinesCB", "", 112, 21 + 26 * k, 18);
    GridLinesCB[k]->setChecked(true);
    GridLinesCB[k]->setToolTip(k == 0 ? "Grid lines across X" : "Grid lines across Y");
  }
  FocalLengthTB = Slider(GridlinesGroup, "FocalLengthTB", Qt::Vertical, view3d::kFocalSliderMin,
                         view3d::kFocalSliderMax, view3d::kFocalSliderStart, QRect(134, 16, 20, 80));
  FocalLengthTB->setInvertedAppearance(true);
  FocalLengthTB->setToolTip("Focal length");

  GridPositionGroup = new QGroupBox("Grid Position", this);
  GridPositionGroup->setObjectName("GridPositionGroup");
  GridPositionGroup->setGeometry(416, 2, 170, 100);
  const char* gridNames[3] = {"XGridCB", "YGridCB", "ZGridCB"};
  const char* positionNames[3] = {"XGridPosition", "YGridPosition", "ZGridPosition"};
  const char* valueNames[3] = {"XValue", "YValue", "ZValue"};
  for (int k = 0; k < 3; ++k) {
    const int y = 20 + 26 * k;
    GridCB[k] = CheckBox(GridPositionGroup, gridNames[k], axisCaptions[k], 6, y + 1, 32);
    GridCB[k]->setChecked(true);
    GridPosition[k] = Slider(GridPositionGroup, positionNames[k], Qt::Horizontal, view3d::kGridSliderMin,
                             view3d::kGridSliderMax, 0, QRect(38, y, 66, 20));
    GridPosition[k]->setPageStep(100);
    GridPosition[k]->setProperty("tag", k + 1);
    GridPosition[k]->setContextMenuPolicy(Qt::CustomContextMenu);
    Value[k] = new QLineEdit(GridPositionGroup);
    Value[k]->setObjectName(valueNames[k]);
    Value[k]->setGeometry(106, y - 1, 60, 22);
    Value[k]->installEventFilter(this);
  }
  HelpButton = Button(GridPositionGroup, "HelpButton", "?", QRect(148, 0, 18, 16));
  // A child of the form placed out of sight: 100 wide from -110, it ends at -10, left of the
  // visible area. BounceFocus parks the focus in it.
  DummyInput = new QLineEdit(form);
  DummyInput->setObjectName("DummyInput");
  DummyInput->setGeometry(-110, 0, 100, 20);

  FrontBtn = Button(this, "FrontBtn", "Front", QRect(590, 4, 62, 22));
  SideBtn = Button(this, "SideBtn", "Side", QRect(590, 28, 62, 22));
  TopBtn = Button(this, "TopBtn", "Top", QRect(590, 52, 62, 22));
  IsometricBtn = Button(this, "IsometricBtn", "Isometric", QRect(590, 76, 62, 22));

  // Check boxes are joined by clicked, which setChecked in code does not send. Sliders use
  // valueChanged, which setValue does send, so code that moves a slider blocks its signals unless
  // it wants the handler to run.
  connect(ShowAxesCB, &QCheckBox::clicked, this, [this] { ShowAxesCBClick(); });
  connect(ShowLegendCB, &QCheckBox::clicked, this, [this] { ShowLegendCBClick(); });
  connect(PerspectiveCB, &QCheckBox::clicked, this, [this] { PerspectiveCBClick(); });
  connect(ColorCB, &QCheckBox::clicked, this, [this] { ColorCBClick(); });
  connect(ResolutionTB, &QSlider::valueChanged, this, [this] { ResolutionTBChange(); });
  connect(ColorBar1, &QSlider::valueChanged, this, [this] { ColorBar1Change(); });
  connect(FocalLengthTB, &QSlider::valueChanged, this, [this] { FocalLengthTBChange(); });
  for (int k = 0; k < 3; ++k) {
    connect(ScaleTB[k], &QSlider::valueChanged, this, [this, k] { ScaleTBChange(k); });
    connect(GridCB[k], &QCheckBox::clicked, this, [this, k] { GridCBClick(k); });
    connect(GridPosition[k], &QSlider::valueChanged, this, [this, k] { GridPositionChange(k); });
    connect(GridPosition[k], &QWidget::customContextMenuRequested, this, [this, k] { GridPositionContextPopup(k); });
    connect(Value[k], &QLineEdit::editingFinished, this, [this, k] { ValueExit(k); });
  }
  for (int k = 0; k < 2; ++k) {
    connect(GridLinesCB[k], &QCheckBox::clicked, this, [this, k] { GridLinesCBClick(k); });
    ScaleTB[k]->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ScaleTB[k], &QWidget::customContextMenuRequested, this, [this, k] { ScaleTBContextPopup(k); });
  }
  connect(HelpButton, &QPushButton::clicked, this, [this] { HelpButtonClick(); });
  connect(FrontBtn, &QPushButton::clicked, this, [this] { FrontBtnClick(); });
  connect(SideBtn, &QPushButton::clicked, this, [this] { SideBtnClick(); });
  connect(TopBtn, &QPushButton::clicked, this, [this] { TopBtnClick(); });
  connect(IsometricBtn, &QPushButton::clicked, this, [this] { IsometricBtnClick(); });
  connect(AxisScalesCB, &QCheckBox::clicked, this, [this] { AxisScalesCBClick(); });
  connect(AxisNamesCB, &QCheckBox::clicked, this, [this] { AxisNamesCBClick(); });
  connect(ModPlot3DBtn, &QPushButton::clicked, form_, [form = form_] { form->ModPlot3DBtnClick(); });
  // Loads the default settings laid out for a surface. The call ends in WriteValue, which asks the
  // form for its scene and settings, so both must exist before the panel is built.
  Show(start, false);
}

TPanel3D::~TPanel3D() {
  // Edits losing the focus as they go must not reach the handlers.
  for (QLineEdit* v : Value) v->blockSignals(true);
}

// Sets the controls from c without running their handlers, which would write each value back and
// repaint over and over. pointPlot picks the layout: the Modify Plot button for point sets, the
// surface controls otherwise.
void TPanel3D::Show(const view3d::View3DControls& c, Boolean pointPlot) {
  QWidget* all[] = {ShowAxesCB, ShowLegendCB, PerspectiveCB, ColorCB, ResolutionTB, ColorBar1, FocalLengthTB,
                    ScaleTB[0], ScaleTB[1], ScaleTB[2], GridLinesCB[0], GridLinesCB[1], GridCB[0], GridCB[1],
                    GridCB[2], GridPosition[0], GridPosition[1], GridPosition[2], AxisScalesCB, AxisNamesCB};
  // The blockers live until the function returns. The value edits need none: setText does not send
  // editingFinished, the signal they are joined by.
  std::vector<std::unique_ptr<QSignalBlocker>> blocked;
  for (QWidget* w : all) blocked.push_back(std::make_unique<QSignalBlocker>(w));
  ShowAxesCB->setCheckState(QtState(c.Axes));
  ShowLegendCB->setChecked(c.Legend);
  PerspectiveCB->setChecked(c.Perspective);
  ColorCB->setCheckState(QtState(c.Color));
  ResolutionTB->setValue(c.Resolution);
  ColorBar1->setValue(c.ColorBar);
  FocalLengthTB->setValue(c.FocalLength);
  for (int k = 0; k < 3; ++k) {
    ScaleTB[k]->setValue(c.ScalePosition[k]);
    GridCB[k]->setChecked(c.GridPlane[k]);
    GridPosition[k]->setValue(c.GridPosition[k]);
    GridPosition[k]->setEnabled(c.GridPlane[k]);
    Value[k]->setEnabled(c.GridPlane[k]);
  }
  for (int k = 0; k < 2; ++k) GridLinesCB[k]->setChecked(c.GridLines[k]);
  AxisScalesCB->setChecked(c.AxisScales);
  AxisNamesCB->setChecked(c.AxisNames);
  // A point set has no surface to colour, refine or rule.
  ModPlot3DBtn->setVisible(pointPlot);
  for (QWidget* w : {static_cast<QWidget*>(ColorCB), static_cast<QWidget*>(ColorBar1),
                     static_cast<QWidget*>(ResolutionTB), static_cast<QWidget*>(ResLabel),
                     static_cast<QWidget*>(ShowLegendCB), static_cast<QWidget*>(GridLinesCB[0]),
                     static_cast<QWidget*>(GridLinesCB[1])})
    w->setVisible(!pointPlot);
  // With the Legend box hidden, Perspective moves up into its place at 22; for a surface it goes
  // back to 40.
  PerspectiveCB->move(PerspectiveCB->x(), pointPlot ? 22 : 40);
  for (int k = 0; k < 3; ++k) WriteValue(k);
}

// The common end of the handlers. The scene is fed before the settings are applied, and the
// repaint comes last. With documentChanged false, DocumentUnchanged keeps the value it has.
void TPanel3D::Changed(Boolean documentChanged) {
  form_->Feed3DScene();
  view3d::Apply3DControls(form_->Controls3D(), form_->Scene());
  if (documentChanged) DocumentUnchanged = false;
  form_->MPRFreshen(CurrentPlotNo);
  form_->SInvalidate();
}

// Writes the value of the plane's position, or nothing when the scene has no curve. setText clears
// the edit's modified mark, so ValueExit does not take the written text for typed input.
void TPanel3D::WriteValue(int axis) {
  form_->Feed3DScene();
  const PlotInfoRec* first = form_->Scene().FirstCurve();
  const view3d::View3DControls& c = form_->Controls3D();
  Value[axis]->setText(
      first ? QStringFromCp1252(view3d::GridPlaneValueText(*first, axis, c.GridPosition[axis], c.PlaneRange[axis]))
            : QString());
}

void TPanel3D::ShowAxesCBClick() {
  form_->Controls3D().Axes = StateOf(ShowAxesCB);
  Changed();
}

void TPanel3D::ShowLegendCBClick() {
  form_->Controls3D().Legend = ShowLegendCB->isChecked();
  // If the slider stands elsewhere, this sends valueChanged, and ColorBar1Change stores the start
  // value and runs Changed. If it is at the start already, no signal comes.
  ColorBar1->setValue(view3d::kColorBarStart);
  form_->PlaceToolBar();
  Changed(false);
}

void TPanel3D::PerspectiveCBClick() {
  form_->Controls3D().Perspective = PerspectiveCB->isChecked();
  Changed();
}

void TPanel3D::ColorCBClick() {
  form_->Controls3D().Color = StateOf(ColorCB);
  Changed();
}

void TPanel3D::ResolutionTBChange() {
  form_->Controls3D().Resolution = ResolutionTB->value();
  Changed();
}

void TPanel3D::ColorBar1Change() {
  form_->Controls3D().ColorBar = ColorBar1->value();
  Changed();
}

void TPanel3D::ScaleTBChange(int axis) {
  form_->Controls3D().ScalePosition[axis] = ScaleTB[axis]->value();
  Changed();
}

void TPanel3D::FocalLengthTBChange() {
  form_->Controls3D().FocalLength = FocalLengthTB->value();
  Changed();
}

void TPanel3D::GridLinesCBClick(int axis) {
  form_->Controls3D().GridLines[axis] = GridLinesCB[axis]->isChecked();
  Changed();
}

// Only the flag and the enabled state change; the position is kept, so the plane comes back where
// it was.
void TPanel3D::GridCBClick(int axis) {
  const Boolean shown = GridCB[axis]->isChecked();
  form_->Controls3D().GridPlane[axis] = shown;
  GridPosition[axis]->setEnabled(shown);
  Value[axis]->setEnabled(shown);
  Changed();
}

// Also called directly by ValueExit and GridPositionContextPopup. The position is stored before
// WriteValue, which reads it from the settings to make the text.
void TPanel3D::GridPositionChange(int axis) {
  form_->Controls3D().GridPosition[axis] = GridPosition[axis]->value();
  Changed();
  WriteValue(axis);
}

void TPanel3D::ValueExit(int axis) {
  QLineEdit* edit = Value[axis];
  // editingFinished also comes when an untouched edit loses the focus; its text was written by
  // WriteValue and must not be read back as input.
  if (!edit->isModified()) return;
  // Cleared before the text is checked, so the further calls that follow one Enter or a loss of
  // focus do nothing, and a refused text sounds once.
  edit->setModified(false);
  DocumentUnchanged = false;
  form_->Feed3DScene();
  const PlotInfoRec* first = form_->Scene().FirstCurve();
  const std::optional<Integer> at =
      first ? view3d::GridPositionOfTyped(*first, axis, Cp1252FromQString(edit->text().trimmed()),
                                          GridPosition[axis]->minimum(), GridPosition[axis]->maximum(),
                                          form_->Controls3D().PlaneRange[axis])
            : std::nullopt;
  if (!at) {
    PlaySoundNo(ActiveFormatInfo.Sounds[0]);
    edit->selectAll();
    return;
  }
  {
    // The handler is called by hand below instead. setValue sends no signal when the position
    // stays the same, yet the text still has to be rewritten; with the signal on, a moved plane
    // would be handled twice.
    const QSignalBlocker quiet(GridPosition[axis]);
    GridPosition[axis]->setValue(*at);
  }
  GridPositionChange(axis);
}

// Ends a value being typed, then moves the focus away and back, so that whichever widget had it
// sees a focus loss and can finish its input. With no focus widget at first, the focus stays in
// DummyInput.
void TPanel3D::BounceFocus() {
  QWidget* had = QApplication::focusWidget();
  for (int k = 0; k < 3; ++k)
    if (had == Value[k]) ValueExit(k);
  DummyInput->setFocus(Qt::OtherFocusReason);
  if (had) had->setFocus(Qt::OtherFocusReason);
}

void TPanel3D::ScaleTBContextPopup(int axis) {
  form_->Feed3DScene();
  const PlotInfoRec* first = form_->Scene().FirstCurve();
  view3d::View3DControls& c = form_->Controls3D();
  const auto fields = first ? view3d::SurfaceRangeDialog(*first, axis, c.SurfaceRange[axis]) : std::nullopt;
  if (!fields) return;
  TScaleMinMax dlg(form_);
  if (!fields->Caption.empty()) dlg.setWindowTitle(QStringFromCp1252(fields->Caption));
  dlg.MinEdit->setText(QStringFromCp1252(fields->MinText));
  dlg.MaxEdit->setText(QStringFromCp1252(fields->MaxText));
  if (ModalDialogs().Execute(dlg) == QDialog::Accepted) {
    // A pair of limits that gives no range is answered with a sound and the old range stays.
    // Changed runs below in each case, also after Cancel.
    if (const auto range = view3d::SurfaceRangeOf(*first, axis, dlg.MinV, dlg.MaxV))
      c.SurfaceRange[axis] = *range;
    else
      PlaySoundNo(ActiveFormatInfo.Sounds[0]);
  }
  Changed(false);
}

void TPanel3D::GridPositionContextPopup(int axis) {
  form_->Feed3DScene();
  const PlotInfoRec* first = form_->Scene().FirstCurve();
  view3d::View3DControls& c = form_->Controls3D();
  const auto fields = first ? view3d::GridRangeDialog(*first, axis, c.PlaneRange[axis]) : std::nullopt;
  if (!fields) return;
  TScaleMinMax dlg(form_);
  if (!fields->Caption.empty()) dlg.setWindowTitle(QStringFromCp1252(fields->Caption));
  dlg.MinEdit->setText(QStringFromCp1252(fields->MinText));
  dlg.MaxEdit->setText(QStringFromCp1252(fields->MaxText));
  if (ModalDialogs().Execute(dlg) == QDialog::Accepted) {
    if (const auto range = view3d::GridRangeOf(*first, axis, dlg.MinV, dlg.MaxV)) {
      c.PlaneRange[axis] = *range;
      // The slider has not moved, but under the new range its position can stand for another
      // value, so plane and text are both redone. That includes Changed, hence the return.
      GridPositionChange(axis);
      return;
    }
    PlaySoundNo(ActiveFormatInfo.Sounds[0]);
  }
  Changed(false);
}

void TPanel3D::HelpButtonClick() { ShowHelpContext(kHelpTopic); }

// The four view buttons set the camera through the scene and then pass false to Changed, so
// choosing a view does not mark the document as changed.
void TPanel3D::FrontBtnClick() {
  form_->Scene().PresetFront();
  Changed(false);
}

void TPanel3D::SideBtnClick() {
  form_->Scene().PresetSide();
  Changed(false);
}

void TPanel3D::TopBtnClick() {
  form_->Scene().PresetTop();
  Changed(false);
}

void TPanel3D::IsometricBtnClick() {
  form_->Scene().PresetIsometric();
  // The planes go to the edges the camera looks past.
  const Integer ends[3] = {GridPosition[0]->minimum(), GridPosition[1]->maximum(), GridPosition[2]->minimum()};
  // The sliders move quietly and the scene is updated once after the loop, not once for each axis.
  for (int k = 0; k < 3; ++k) {
    {
      const QSignalBlocker quiet(GridPosition[k]);
      GridPosition[k]->setValue(ends[k]);
    }
    form_->Controls3D().GridPosition[k] = ends[k];
    WriteValue(k);
  }
  Changed(false);
}

void TPanel3D::AxisScalesCBClick() {
  form_->Controls3D().AxisScales = AxisScalesCB->isChecked();
  Changed(false);
}

void TPanel3D::AxisNamesCBClick() {
  form_->Controls3D().AxisNames = AxisNamesCB->isChecked();
  Changed(false);
}

// Steps from the camera's own focal length and not from the slider, which holds whole positions
// and has limits.
void TPanel3D::StepFocalLength(Boolean up) {
  SetFocalLength(view3d::SteppedFocalLength(form_->Scene().Camera.FocalLength, up));
}

void TPanel3D::SetFocalLength(double focal) {
  form_->Scene().Camera.FocalLength = focal;
  // The slider follows, so the focal length is kept with the plot.
  const double position = std::nearbyint(form_->Controls3D().Perspective ? focal : focal * 10);
  // The slider counts whole units with perspective and tenths without it: 3.4 goes to position 3
  // or 34. A focal length beyond the slider's ends still acts on the camera, but slider and stored
  // setting stay as they were.
  if (position >= FocalLengthTB->minimum() && position <= FocalLengthTB->maximum()) {
    // The signal would run FocalLengthTBChange and through it Apply3DControls, with the rounded
    // position in place of the focal length just given.
    const QSignalBlocker quiet(FocalLengthTB);
    FocalLengthTB->setValue(static_cast<int>(position));
    form_->Controls3D().FocalLength = static_cast<Integer>(position);
  }
  form_->MPRFreshen(CurrentPlotNo);
  form_->SInvalidate();
}

// A press on the bare panel counts as leaving the edit, so a typed value takes effect.
void TPanel3D::mousePressEvent(QMouseEvent* event) {
  BounceFocus();
  QFrame::mousePressEvent(event);
}

void TPanel3D::mouseMoveEvent(QMouseEvent* event) {
  setCursor(Qt::ArrowCursor);
  QFrame::mouseMoveEvent(event);
}

// Return and Enter in a value edit apply the value and end there: true keeps the key from the edit
// and from the widgets above it, to which an unhandled key would pass. Other keys go on as usual.
bool TPanel3D::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    for (int k = 0; k < 3; ++k)
      if (watched == Value[k] && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        ValueExit(k);
        BounceFocus();
        return true;
      }
  }
  return QFrame::eventFilter(watched, event);
}
