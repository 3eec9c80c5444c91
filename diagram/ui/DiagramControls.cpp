#include "diagram/ui/DiagramControls.h"

#include "diagram/DiagramControlModel.h"
#include "diagram/ui/TDiagramForm.h"

namespace {
DiagramButtonActionFn& ActionHook() {
  static DiagramButtonActionFn f;
  return f;
}
DiagramButtonEditFn& EditHook() {
  static DiagramButtonEditFn f;
  return f;
}
DiagramNewButtonFn& NewButtonHook() {
  static DiagramNewButtonFn f;
  return f;
}
DiagramButtonGlyphFn& GlyphHook() {
  static DiagramButtonGlyphFn f;
  return f;
}
}  // namespace

void SetDiagramButtonAction(DiagramButtonActionFn action) { ActionHook() = std::move(action); }
Boolean RunDiagramButtonAction(TDiagramForm& form, TPlotButton& button) {
  if (!ActionHook()) return false;
  ActionHook()(form, button);
  return true;
}
void SetDiagramButtonEdit(DiagramButtonEditFn edit) { EditHook() = std::move(edit); }
Boolean RunDiagramButtonEdit(TDiagramForm& form, TPlotButton& button) {
  return EditHook() ? EditHook()(form, button) : false;
}
void SetDiagramNewButtonSetup(DiagramNewButtonFn setup) { NewButtonHook() = std::move(setup); }
void SetDiagramButtonGlyph(DiagramButtonGlyphFn glyph) { GlyphHook() = std::move(glyph); }
QIcon DiagramButtonGlyph(const TPlotButton& button) { return GlyphHook() ? GlyphHook()(button) : QIcon(); }

Integer SizeButtonCaption(const std::string& caption, Boolean glyphEmpty) { return 0; }
TPoint SizeCheckBox(const TmyCheckBox& box) { return {}; }

TDiagramButton::TDiagramButton(TPlotButton* rec, QWidget* parent) : QPushButton(parent), Rec(rec) {}
void TDiagramButton::SyncFromRecord() {}
void TDiagramButton::paintEvent(QPaintEvent* event) { QPushButton::paintEvent(event); }
TDiagramCheckBox::TDiagramCheckBox(TmyCheckBox* rec, QWidget* parent) : QCheckBox(parent), Rec(rec) {}
void TDiagramCheckBox::SyncFromRecord() {}
void TDiagramCheckBox::paintEvent(QPaintEvent* event) { QCheckBox::paintEvent(event); }
TDiagramRadioGroup::TDiagramRadioGroup(TmyRadioGroup* rec, QWidget* parent) : QGroupBox(parent), Rec(rec) {}
void TDiagramRadioGroup::SyncFromRecord() {}
void TDiagramRadioGroup::paintEvent(QPaintEvent* event) { QGroupBox::paintEvent(event); }
TDiagramSlider::TDiagramSlider(DiagramTextRec* rec, QWidget* parent) : QSlider(Qt::Horizontal, parent), Rec(rec) {}
void TDiagramSlider::SyncFromRecord() {}
void TDiagramSlider::paintEvent(QPaintEvent* event) { QSlider::paintEvent(event); }
TDiagramDropDown::TDiagramDropDown(DiagramTextRec* rec, QWidget* parent) : QComboBox(parent), Rec(rec) {}
void TDiagramDropDown::SyncFromRecord() {}
void TDiagramDropDown::RefreshFromStringsFile() {}
Integer TDiagramDropDown::SettheWidth() { return 0; }
void TDiagramDropDown::paintEvent(QPaintEvent* event) { QComboBox::paintEvent(event); }
void TDiagramDropDown::focusInEvent(QFocusEvent* event) { QComboBox::focusInEvent(event); }

TDiagramControls::TDiagramControls(TDiagramForm* form) : QObject(form), form_(form) {}
TDiagramControls::~TDiagramControls() = default;
void TDiagramControls::Sync() {}
void TDiagramControls::Place() {}
void TDiagramControls::Clear() {}
TDiagramButton* TDiagramControls::WidgetOf(const TPlotButton*) const { return nullptr; }
TDiagramCheckBox* TDiagramControls::WidgetOf(const TmyCheckBox*) const { return nullptr; }
TDiagramRadioGroup* TDiagramControls::WidgetOf(const TmyRadioGroup*) const { return nullptr; }
TDiagramSlider* TDiagramControls::SliderOf(const DiagramTextRec*) const { return nullptr; }
TDiagramDropDown* TDiagramControls::DropDownOf(const DiagramTextRec*) const { return nullptr; }
std::vector<QWidget*> TDiagramControls::Widgets() const { return {}; }
bool TDiagramControls::eventFilter(QObject* watched, QEvent* event) { return QObject::eventFilter(watched, event); }
Boolean TDiagramControls::DevPress(QWidget*, QMouseEvent*) { return false; }
Boolean TDiagramControls::DevMove(QWidget*, QMouseEvent*) { return false; }
Boolean TDiagramControls::DevRelease(QWidget*, QMouseEvent*) { return false; }
Boolean TDiagramControls::RunEvent(QWidget*, QEvent*) { return false; }
void TDiagramControls::CheckBoxClicked(TDiagramCheckBox*) {}
void TDiagramControls::RadioChosen(TDiagramRadioGroup*, Integer) {}
void TDiagramControls::SliderMoved(TDiagramSlider*, int) {}
void TDiagramControls::DropDownChosen(TDiagramDropDown*, int) {}
void TDiagramControls::Track(QWidget*) {}

void RunDiagramUpdate() { DiagramUpdateFromControl(); }
