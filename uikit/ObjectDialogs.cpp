/*
 * Builds the property dialogs for the drawing objects of plots and diagrams, such as lines, boxes
 * and polylines. TObjectDlg holds the shared controls and steps; its subclasses lay them out, load
 * the object in FormActivate and write it back in OKBtnClick. FindObject picks the edited object
 * from the shared list, and the later steps work on it. OK reads the fields, takes the name,
 * copies the look to the other selected objects and ends in Finish; a refused field returns early
 * and leaves the dialog open. The group dialog stands apart and passes its state to the members.
 */
#include "uikit/ObjectDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/DisplayNames.h"
#include "diagram/DiagramDialogRules.h"
#include "diagram/records/DiagramUndo.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "plots/drawing/PlotObjects.h"
#include "uikit/QtPlotCanvas.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/RefuseField.h"

// Set by TObjectDlg's constructor and cleared by its destructor. It is a flag and not a count, and
// the group dialog does not touch it.
Boolean ItemDialogOpen = false;

namespace {

constexpr Integer LineHelpContext = 69;
constexpr Integer BoxHelpContext = 238;
constexpr Integer EllipseHelpContext = 239;
constexpr Integer DiagramPolyLineHelpContext = 611;
constexpr TColor ArrowPictureColor = 12632256;  // light grey

// The order is part of the stored data: row i stands for line number i + 1, so "Dotted" is LineNo
// 3. New kinds can only go at the end.
const char* const LineTypes[] = {"Normal", "Thick", "Dotted", "Dashed", "ThickDotted", "ThickDashed", "DashDot",
                                 "ThickDashDot"};
const char* const BoxLineTypes[] = {"Normal", "Thick", "Dotted", "None"};
// The row is FillStyleNo itself, counted from 0, and the order must agree with the styles in
// BrushOf.
const char* const FillTypes[] = {"None", "Solid", "BDiagonal", "FDiagonal", "Cross", "DiagCross", "Vertical",
                                 "Horizontal"};

// Cuts at the ends of the 16-bit range instead of wrapping: 40000 becomes 32767, where a plain
// cast would give -25536.
SmallInt Clamp16(long long v) {
  return static_cast<SmallInt>(std::clamp<long long>(v, std::numeric_limits<SmallInt>::min(),
                                                     std::numeric_limits<SmallInt>::max()));
}

Qt::BrushStyle BrushOf(int fillStyleNo) {
  static const Qt::BrushStyle styles[] = {Qt::NoBrush,      Qt::SolidPattern,    Qt::BDiagPattern, Qt::FDiagPattern,
                                          Qt::CrossPattern, Qt::DiagCrossPattern, Qt::VerPattern,   Qt::HorPattern};
  return fillStyleNo >= 0 && fillStyleNo < 8 ? styles[fillStyleNo] : Qt::NoBrush;
}

// A line of kind lineNo drawn as the plot draws it, on white.
QPixmap LineSample(int lineNo, QSize size) {
  QPixmap pm(size);
  pm.fill(Qt::white);
  PlotObjectRec o;
  o.ObjectType = PLine;
  o.LineNo = static_cast<SmallInt>(lineNo);
  o.SingleArrow = true;
  o.LineColor = 0;
  const int y = size.height() / 2;
  // The line runs at half height with 4 pixels left free on both sides: in a 60 by 13 icon from x
  // 4 to 56 at y 6.
  o.theRect = SmallRect{4, static_cast<SmallInt>(y), static_cast<SmallInt>(size.width() - 4), static_cast<SmallInt>(y)};
  QPainter p(&pm);
  TQtPlotCanvas canvas(p, true);
  PlotPass pass(canvas, PlotDrawContext{});
  DrawPlotObject(pass, o, PlotRect{0, 0, size.width(), size.height()});
  return pm;
}

QIcon Swatch(TColor c) {
  QPixmap pm(40, 16);
  pm.fill(QColorFromBGR(c));
  QPainter p(&pm);
  p.setPen(Qt::black);
  // With a one-pixel pen Qt's rectangle covers one pixel more than the width and height given, so
  // 39 by 15 frames the 40 by 16 picture exactly.
  p.drawRect(0, 0, 39, 15);
  return QIcon(pm);
}

QPushButton* MakeSwatch(QWidget* parent, const char* name) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  b->setIconSize(QSize(40, 16));
  b->setFixedSize(56, 24);
  return b;
}

QComboBox* MakeLineBox(QWidget* parent, bool box) {
  auto* c = new QComboBox(parent);
  c->setObjectName("LineBox");
  c->setIconSize(QSize(60, 13));
  c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  const int rows = box ? 4 : 8;
  for (int i = 0; i < rows; ++i) {
    const char* caption = box ? BoxLineTypes[i] : LineTypes[i];
    if (box && i == 3)
      c->addItem(caption);
    else
      c->addItem(QIcon(LineSample(i + 1, QSize(60, 13))), caption);
  }
  return c;
}

QLineEdit* NumberEdit(QWidget* parent, const char* name, int maxLength) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  if (maxLength > 0) e->setMaxLength(maxLength);
  e->setFixedWidth(64);
  return e;
}

QString Number(long long v) { return QString::number(v); }

}  // namespace

// ---- common ----

TObjectDlg::TObjectDlg(QWidget* parent, GraphicObjectList& objects) : TDlgForm(parent), objects_(objects) {
  ItemDialogOpen = true;
  // The size bounds the coordinates that ReadLimited accepts; without a primary screen the two
  // fields keep the values they had.
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    ScreenWidth = s->size().width();
    ScreenHeight = s->size().height();
  }
  LockedB = new QCheckBox("Locked", this);
  LockedB->setObjectName("LockedB");
  HideB = new QCheckBox("Hide", this);
  HideB->setObjectName("HideB");
  NameGB = new QGroupBox("Name", this);
  NameGB->setObjectName("NameGB");
  NameEdit = new QLineEdit(NameGB);
  NameEdit->setObjectName("NameEdit");
  NameEdit->setMaxLength(20);
  (new QHBoxLayout(NameGB))->addWidget(NameEdit);
  TimeGB = new QGroupBox("Time Sequence Display", this);
  TimeGB->setObjectName("TimeGB");
  EqualGreaterCB = new QComboBox(TimeGB);
  EqualGreaterCB->setObjectName("EqualGreaterCB");
  EqualGreaterCB->addItems({" =", ">="});
  SpinFrame = new QSpinBox(TimeGB);
  SpinFrame->setObjectName("SpinFrame");
  // The number itself is never negative, because StoreTimeSequence uses the sign for the
  // comparison.
  SpinFrame->setRange(0, std::numeric_limits<SmallInt>::max());
  auto* timeRow = new QHBoxLayout(TimeGB);
  timeRow->addWidget(new QLabel("Display if frame #", TimeGB));
  timeRow->addWidget(EqualGreaterCB);
  timeRow->addWidget(SpinFrame);
  timeRow->addStretch();
  LineColorBox = MakeSwatch(this, "LineColorBox");
  connect(LineColorBox, &QPushButton::clicked, this, [this] { LineColorBoxClick(); });
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  DeleteBtn = new QPushButton("Delete", this);
  DeleteBtn->setObjectName("DeleteBtn");
  // A focused Delete button must not be pressed by Enter, which an auto-default button would be.
  DeleteBtn->setAutoDefault(false);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  // reject is virtual, so Cancel reaches TObjectDlg's own version, which also disposes of a
  // diagram's backup.
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteClick(); });
}

TObjectDlg::~TObjectDlg() { ItemDialogOpen = false; }

// The controls were made with the dialog as parent; adding them to this row's layout makes the row
// their parent. A subclass constructor calls this once, when it lays out the dialog.
QWidget* TObjectDlg::MakeCommonRow() {
  auto* w = new QWidget(this);
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(LockedB);
  row->addWidget(HideB);
  row->addStretch();
  row->addWidget(OKBtn);
  row->addWidget(CancelBtn);
  row->addWidget(DeleteBtn);
  return w;
}

// Called by the dialogs of shapes that can be filled. The line dialog does not call it, so
// ShowColors has to test FillGB before it touches the fill controls.
QGroupBox* TObjectDlg::MakeFillGroup() {
  FillGB = new QGroupBox("Fill", this);
  FillGB->setObjectName("FillGB");
  FillColorBox = MakeSwatch(FillGB, "FillColorBox");
  FillStyleBox = new QComboBox(FillGB);
  FillStyleBox->setObjectName("FillStyleBox");
  FillStyleBox->setIconSize(QSize(40, 16));
  FillStyleBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  for (const char* t : FillTypes) FillStyleBox->addItem(t);
  TransparentCB = new QCheckBox("Transparent", FillGB);
  TransparentCB->setObjectName("TransparentCB");
  auto* g = new QGridLayout(FillGB);
  g->addWidget(new QLabel("Color", FillGB), 0, 0);
  g->addWidget(FillColorBox, 0, 1);
  g->addWidget(new QLabel("Type", FillGB), 1, 0);
  g->addWidget(FillStyleBox, 1, 1);
  g->addWidget(TransparentCB, 2, 0, 1, 2);
  connect(FillColorBox, &QPushButton::clicked, this, [this] { FillColorBoxClick(); });
  // activated comes only from the user's choice, so setting the row in code does not run the
  // handler and lose the loaded colour.
  connect(FillStyleBox, &QComboBox::activated, this, [this] { FillStyleBoxChange(); });
  return FillGB;
}

void TObjectDlg::ShowColors() {
  LineColorBox->setIcon(Swatch(LineColor));
  if (!FillGB) return;
  FillColorBox->setIcon(Swatch(FillColor));
  // Rows 1..7 show the fill in its colour; "Solid" on white reads "Opaque".
  for (int i = 1; i < 8; ++i) {
    QPixmap pm(40, 16);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(QColorFromBGR(FillColor), BrushOf(i)));
    p.drawRect(1, 1, 38, 14);
    p.end();
    FillStyleBox->setItemIcon(i, QIcon(pm));
  }
  FillStyleBox->setItemText(1, FillColor == clWhite ? "Opaque" : "Solid");
}

void TObjectDlg::LineColorBoxClick() {
  QColor c = QColorFromBGR(LineColor);
  if (!ModalDialogs().ChooseColor(this, c, LineColorBox->mapToGlobal(QPoint(0, LineColorBox->height())))) return;
  LineColor = BGRFromQColor(c);
  ShowColors();
  if (auto* box = dynamic_cast<TPlotBoxDlg*>(this)) box->DrawFacsimile();
}

void TObjectDlg::FillColorBoxClick() {
  QColor c = QColorFromBGR(FillColor);
  if (!ModalDialogs().ChooseColor(this, c, FillColorBox->mapToGlobal(QPoint(0, FillColorBox->height())))) return;
  FillColor = BGRFromQColor(c);
  // A colour is meant to be seen.
  if (FillColor != clWhite && FillStyleBox->currentIndex() == 0) FillStyleBox->setCurrentIndex(1);
  ShowColors();
  if (auto* box = dynamic_cast<TPlotBoxDlg*>(this)) box->DrawFacsimile();
}

void TObjectDlg::FillStyleBoxChange() {
  // No fill goes with white, so a colour picked earlier is not kept. FillColorBoxClick works the
  // other way: a colour other than white turns "None" into row 1.
  if (FillStyleBox->currentIndex() == 0) FillColor = clWhite;
  ShowColors();
  if (auto* box = dynamic_cast<TPlotBoxDlg*>(this)) box->DrawFacsimile();
}

// Gives the first selected object of a kind this dialog edits, or the last such object in the list
// when none is selected. NSelected counts the selected objects of other kinds too: with a line and
// two boxes selected the box dialog gets the first box and NSelected 3.
PlotObjectRec* TObjectDlg::FindObject() {
  NSelected = 0;
  PlotObjectRec* first = nullptr;
  PlotObjectRec* last = nullptr;
  for (const auto& o : objects_) {
    if (!o) continue;
    if (o->Selected) ++NSelected;
    if (!Edits(o->ObjectType)) continue;
    if (o->Selected && !first) first = o.get();
    last = o.get();
  }
  return first ? first : last;
}

// Sounds, then selects the whole text so that the next key replaces it. The caller has to return
// without closing the dialog.
void TObjectDlg::Refuse(QLineEdit* field) {
  PlaySoundNo(ActiveFormatInfo.Sounds[0]);
  field->setFocus();
  field->selectAll();
}

// Takes digits only: empty text, a sign or a space is refused, and so is a number too long for
// long long. One that is merely too large is cut, not refused: with limit 1910, "5000" gives 1910.
// value is written on success only.
Boolean TObjectDlg::ReadLimited(QLineEdit* field, Integer limit, Integer& value) {
  const QString t = field->text();
  bool ok = !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= '0' && c <= '9'; });
  const long long v = ok ? t.toLongLong(&ok) : 0;
  if (!ok) {
    Refuse(field);
    return false;
  }
  value = static_cast<Integer>(std::min<long long>(v, limit));
  return true;
}

// Unlike ReadLimited this allows a sign and surrounding spaces, so "-20" is taken, while "1.5" and
// empty text are refused. Numbers beyond 16 bits are clamped.
Boolean TObjectDlg::ReadWhole(QLineEdit* field, Integer& value) {
  bool ok = false;
  const long long v = field->text().trimmed().toLongLong(&ok);
  if (!ok) {
    Refuse(field);
    return false;
  }
  value = Clamp16(v);
  return true;
}

void TObjectDlg::ShowTimeSequence() {
  // The hidden flag set here also decides later whether StoreTimeSequence and CopyToSelected touch
  // AnimateOrder, so it is set even when there is no object.
  TimeGB->setHidden(isDiagramW || !TimeSequence);
  if (!aPlotObjectPtr) return;
  // The sign of AnimateOrder holds the comparison: 5 shows as " =" and 5, -5 as ">=" and 5. 0 has
  // no sign and shows as ">=".
  SpinFrame->setValue(std::abs(static_cast<int>(aPlotObjectPtr->AnimateOrder)));
  EqualGreaterCB->setCurrentIndex(aPlotObjectPtr->AnimateOrder <= 0 ? 1 : 0);
}

void TObjectDlg::StoreTimeSequence(PlotObjectRec& o) const {
  // isHidden reports the group's own flag, not whether it is on the screen, so the test also holds
  // while the dialog is not shown.
  if (TimeGB->isHidden()) return;
  const int v = SpinFrame->value();
  o.AnimateOrder = static_cast<SmallInt>(EqualGreaterCB->currentIndex() == 1 ? -v : v);
}

// Gives the edited object's look to the other selected objects, also to kinds the dialog itself
// does not edit. fill adds the fill and takes arrow heads away; without it arrow head and
// Curvature go along. keepLines spares lines that last part, since Curvature is the arrow size of
// a line but the corner rounding of a box.
void TObjectDlg::CopyToSelected(Boolean fill, Boolean hide, Boolean keepLines) {
  const PlotObjectRec* e = aPlotObjectPtr;
  if (!e || NSelected < 2) return;
  for (const auto& o : objects_) {
    if (!o || o.get() == e || !o->Selected) continue;
    o->LineNo = e->LineNo;
    o->LineColor = e->LineColor;
    o->oldColorNo = e->oldColorNo;
    o->Locked = e->Locked;
    if (!TimeGB->isHidden()) o->AnimateOrder = e->AnimateOrder;
    if (hide) o->Hide = e->Hide;
    if (fill) {
      o->FillColor = e->FillColor;
      o->FillStyleNo = e->FillStyleNo;
    }
    if (keepLines && o->ObjectType == PLine) continue;
    if (fill) {
      o->ArrowHead = ArrowHeadType::none;
      // A picture has no corners to give.
      if (e->ObjectType != PMeta) o->Curvature = e->Curvature;
    } else {
      o->ArrowHead = e->ArrowHead;
      o->Curvature = e->Curvature;
    }
  }
}

// OK and Delete both end here, so the document counts as changed before the caller of the dialog
// gets its result.
void TObjectDlg::Finish() {
  DocumentUnchanged = false;
  accept();
}

void TObjectDlg::reject() {
  // Cancel disposes of the diagram's backup; Finish leaves it alone, so an accepted change keeps
  // it.
  if (isDiagramW) DisposeBackup(DiagramBackup);
  TDlgForm::reject();
}

// The name is not stored as text: it is worked out from the name of the object's first variable.
// The field stays empty for several objects or an object without one.
void TObjectDlg::FillName() {
  NameEdit->clear();
  const PlotObjectRec* o = aPlotObjectPtr;
  if (!isDiagramW || NSelected > 1 || !o || o->VarNo[0] < 1) return;
  NameEdit->setText(QStringFromCp1252(NamedItemNameFromVariable(NameKind(), MainVariableName(o->VarNo[0]))));
}

// Turns the name into the object's property variables. True means the caller may go on, also when
// there is nothing to name; false means the field was refused and the dialog must stay open.
Boolean TObjectDlg::TakeName() {
  PlotObjectRec* o = aPlotObjectPtr;
  if (!isDiagramW || NameGB->isHidden() || !o) return true;
  const auto& suffixes = NamedItemSuffixes(NameKind());
  const std::optional<ObjectName> name = SplitObjectName(Cp1252FromQString(NameEdit->text()));
  if (!name) {
    Refuse(NameEdit);
    return false;
  }
  // Which of the variables are new: those start at the object's properties.
  std::vector<Boolean> fresh;
  // This has to run before MakePropertyVariables, after which the new variables would be found as
  // well and none would count as fresh.
  for (const std::string& suffix : suffixes)
    fresh.push_back(!name->Base.empty() && FindMainVariable(PropertyVariableName(*name, suffix)) == 0);
  std::vector<Integer> numbers;
  if (!MakePropertyVariables(Cp1252FromQString(NameEdit->text()), suffixes, numbers)) {
    Refuse(NameEdit);
    return false;
  }
  SetNamedVarNos(*o, NameKind(), numbers);
  if (name->Base.empty()) return true;
  // k is the place of the property in NamedItemSuffixes for this kind. A variable that existed
  // before keeps its start value; a fresh one takes the object's present property.
  const auto start = [&](std::size_t k, Extended v, Boolean value) {
    if (k < numbers.size() && numbers[k] > 0 && fresh[k]) SetMainVariableStart(numbers[k], v, value);
  };
  const SmallRect& r = o->theRect;
  switch (NameKind()) {
    case NamedItemKind::Line:
      start(0, r.Left, false);
      start(1, r.Top, false);
      start(2, r.Right, false);
      start(3, r.Bottom, false);
      start(4, o->LineColor, false);
      start(5, 0, false);
      start(6, o->LineNo, false);
      break;
    case NamedItemKind::PolyLine:
      start(0, r.Left, true);
      start(1, r.Top, true);
      start(2, o->LineColor, false);
      start(3, o->LineNo, false);
      start(4, o->FillColor, false);
      start(5, 0, false);
      start(6, 0, false);
      start(7, o->FillStyleNo, false);
      break;
    default: start(10, 0, false); break;
  }
  return true;
}

void TObjectDlg::DeleteClick() {
  // Selected objects of kinds this dialog does not edit stay. The edited object may be among those
  // erased, so the pointer to it is cleared before anything else can use it.
  std::erase_if(objects_, [this](const auto& o) { return o && o->Selected && Edits(o->ObjectType); });
  aPlotObjectPtr = nullptr;
  Finish();
}

// ---- lines ----

TPlotLineDlg::TPlotLineDlg(QWidget* parent, GraphicObjectList& objects) : TObjectDlg(parent, objects) {
  setObjectName("PlotLineDlg");
  setWindowTitle("Plot Line Characteristics");
  HelpContext = LineHelpContext;
  auto* arrowGB = new QGroupBox("Arrow type", this);
  arrowGB->setObjectName("ArrowGB");
  auto* radios = new QVBoxLayout;
  radios->setSpacing(0);
  const char* names[] = {"NoArrowRB", "FilledRB", "OpenRB", "SimpleRB", "StickRB"};
  const char* captions[] = {"None", "Filled", "Open", "Simple", "Stick"};
  for (int i = 0; i < 5; ++i) {
    ArrowRB[i] = new QRadioButton(captions[i], arrowGB);
    ArrowRB[i]->setObjectName(names[i]);
    // Five radio rows of 22 pixels match the 110-pixel picture beside them; DrawArrowHeads and
    // ArrowPictureClick use the same 22.
    ArrowRB[i]->setFixedHeight(22);
    radios->addWidget(ArrowRB[i]);
  }
  ArrowPicture = new QLabel(arrowGB);
  ArrowPicture->setObjectName("ArrowPicture");
  ArrowPicture->setFixedSize(80, 110);
  // A QLabel has no click signal, so the presses are caught in eventFilter.
  ArrowPicture->installEventFilter(this);
  SizeBar = new QSlider(Qt::Horizontal, arrowGB);
  SizeBar->setObjectName("SizeBar");
  SizeBar->setRange(1, 10);
  DoubleArrowB = new QCheckBox("Double arrow", arrowGB);
  DoubleArrowB->setObjectName("DoubleArrowB");
  auto* arrowGrid = new QGridLayout(arrowGB);
  arrowGrid->addLayout(radios, 0, 0);
  arrowGrid->addWidget(ArrowPicture, 0, 1);
  arrowGrid->addWidget(new QLabel("Arrow Size", arrowGB), 1, 0);
  arrowGrid->addWidget(SizeBar, 1, 1);
  arrowGrid->addWidget(DoubleArrowB, 2, 0, 1, 2);
  connect(SizeBar, &QSlider::valueChanged, this, [this](int v) { DrawArrowHeads(v); });
  connect(DoubleArrowB, &QCheckBox::toggled, this, [this] { DrawArrowHeads(SizeBar->value()); });

  LineBox = MakeLineBox(this, false);
  auto* lineGB = new QGroupBox("Line", this);
  auto* lineGrid = new QGridLayout(lineGB);
  lineGrid->addWidget(new QLabel("Color", lineGB), 0, 0);
  lineGrid->addWidget(LineColorBox, 0, 1);
  lineGrid->addWidget(new QLabel("Type", lineGB), 1, 0);
  lineGrid->addWidget(LineBox, 1, 1);

  StartXE = NumberEdit(this, "StartXE", 4);
  StartYE = NumberEdit(this, "StartYE", 4);
  EndXE = NumberEdit(this, "EndXE", 4);
  EndYE = NumberEdit(this, "EndYE", 4);
  auto point = [this](const char* title, const char* x, QLineEdit* xe, const char* y, QLineEdit* ye) {
    auto* gb = new QGroupBox(title, this);
    auto* g = new QGridLayout(gb);
    g->addWidget(new QLabel(x, gb), 0, 0);
    g->addWidget(xe, 0, 1);
    g->addWidget(new QLabel(y, gb), 1, 0);
    g->addWidget(ye, 1, 1);
    return gb;
  };
  auto* right = new QVBoxLayout;
  right->addWidget(lineGB);
  right->addWidget(point("Start (pixels)", "X1", StartXE, "Y1", StartYE));
  right->addWidget(point("End (Pixels)", "X2", EndXE, "Y2", EndYE));
  right->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(arrowGB);
  top->addLayout(right);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(NameGB);
  layout->addWidget(TimeGB);
  layout->addWidget(MakeCommonRow());
}

// Loads the edited object into the controls and must run before OK can store anything. Without an
// object it returns false, after the visibility of the parts has been set.
Boolean TPlotLineDlg::FormActivate() {
  aPlotObjectPtr = FindObject();
  setWindowTitle(isDiagramW ? "Diagram Line Characteristics" : "Plot Line Characteristics");
  HideB->setHidden(!isDiagramW);
  NameGB->setHidden(!(isDiagramW && NSelected == 1));
  ShowTimeSequence();
  PlotObjectRec* o = aPlotObjectPtr;
  if (!o) return false;
  // A line keeps its arrow size in Curvature; the slider brings it into 1 to 10.
  SizeBar->setValue(o->Curvature);
  DoubleArrowB->setChecked(!o->SingleArrow);
  const int head = static_cast<int>(o->ArrowHead);
  ArrowRB[head >= 0 && head < 5 ? head : 0]->setChecked(true);
  LockedB->setChecked(o->Locked);
  HideB->setChecked(o->Hide);
  LineColor = o->LineColor;
  // The object itself is corrected here, so the row computed below is never negative; numbers
  // above 8 show as the last row.
  if (o->LineNo <= 0) o->LineNo = 1;
  LineBox->setCurrentIndex(std::min<int>(o->LineNo, 8) - 1);
  StartXE->setText(Number(o->theRect.Left));
  StartYE->setText(Number(o->theRect.Top));
  EndXE->setText(Number(o->theRect.Right));
  EndYE->setText(Number(o->theRect.Bottom));
  // The ends belong to one object, so they are locked when several are selected; OK then skips
  // them as well.
  for (QLineEdit* e : {StartXE, StartYE, EndXE, EndYE}) e->setEnabled(NSelected <= 1);
  ShowColors();
  // Drawn explicitly, because the slider sends no signal when the loaded size equals the one it
  // already had.
  DrawArrowHeads(SizeBar->value());
  FillName();
  return true;
}

void TPlotLineDlg::DrawArrowHeads(Integer arrowSize) {
  const QSize size = ArrowPicture->size();
  QPixmap pm(size);
  pm.fill(QColorFromBGR(ArrowPictureColor));
  QPainter p(&pm);
  TQtPlotCanvas canvas(p, true);
  PlotPass pass(canvas, PlotDrawContext{});
  // Row number and ArrowHeadType value are the same. The lines lie at y 10, 32, 54, 76 and 98,
  // near the middle of the 22-pixel radio rows.
  for (int row = 0; row < 5; ++row) {
    PlotObjectRec o;
    o.ObjectType = PLine;
    o.LineNo = 1;
    o.LineColor = 0;
    o.ArrowHead = static_cast<ArrowHeadType>(row);
    o.Curvature = static_cast<SmallInt>(arrowSize);
    o.SingleArrow = !DoubleArrowB->isChecked();
    const SmallInt y = static_cast<SmallInt>(10 + 22 * row);
    o.theRect = SmallRect{2, y, static_cast<SmallInt>(size.width() - 4), y};
    DrawPlotObject(pass, o, PlotRect{0, 0, size.width(), size.height()});
  }
  p.end();
  ArrowPicture->setPixmap(pm);
}

void TPlotLineDlg::ArrowPictureClick(int y) {
  // A press at y 50 gives row 2, the "Open" head.
  const int row = y / 22;
  if (row >= 0 && row < 5) ArrowRB[row]->setChecked(true);
}

bool TPlotLineDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ArrowPicture && event->type() == QEvent::MouseButtonPress) {
    ArrowPictureClick(static_cast<QMouseEvent*>(event)->position().toPoint().y());
    return true;
  }
  return TObjectDlg::eventFilter(watched, event);
}

void TPlotLineDlg::OKBtnClick() {
  PlotObjectRec* o = aPlotObjectPtr;
  if (!o) {
    reject();
    return;
  }
  for (int i = 0; i < 5; ++i)
    if (ArrowRB[i]->isChecked()) o->ArrowHead = static_cast<ArrowHeadType>(i);
  o->LineColor = LineColor;
  o->Curvature = static_cast<SmallInt>(SizeBar->value());
  o->SingleArrow = !DoubleArrowB->isChecked();
  o->LineNo = static_cast<SmallInt>(LineBox->currentIndex() + 1);
  o->Locked = LockedB->isChecked();
  if (isDiagramW) o->Hide = HideB->isChecked();
  StoreTimeSequence(*o);
  // With several objects selected the ends are left alone. A start is cut to 10 pixels short of
  // the screen's edge, an end to the edge itself: on a screen 1920 pixels wide 1910 and 1920.
  if (NSelected <= 1) {
    Integer x1, y1, x2, y2;
    if (!ReadLimited(StartXE, ScreenWidth - 10, x1)) return;
    o->theRect.Left = static_cast<SmallInt>(x1);
    if (!ReadLimited(StartYE, ScreenHeight - 10, y1)) return;
    o->theRect.Top = static_cast<SmallInt>(y1);
    if (!ReadLimited(EndXE, ScreenWidth, x2)) return;
    o->theRect.Right = static_cast<SmallInt>(x2);
    if (!ReadLimited(EndYE, ScreenHeight, y2)) return;
    o->theRect.Bottom = static_cast<SmallInt>(y2);
  }
  if (!TakeName()) return;
  CopyToSelected(false, false, false);
  Finish();
}

// ---- boxes, ellipses, pictures ----

TPlotBoxDlg::TPlotBoxDlg(QWidget* parent, GraphicObjectList& objects) : TObjectDlg(parent, objects) {
  setObjectName("PlotBoxDlg");
  setWindowTitle("Plot Object Characteristics");
  HelpContext = BoxHelpContext;
  TypeGB = new QGroupBox("Type", this);
  TypeGB->setObjectName("TypeGB");
  Image2 = new QLabel(TypeGB);
  Image2->setObjectName("Image2");
  Image2->setAlignment(Qt::AlignCenter);
  Image2->setMinimumSize(69, 69);
  CurveBar = new QSlider(Qt::Horizontal, TypeGB);
  CurveBar->setObjectName("CurveBar");
  CurveBar->setRange(0, 100);
  auto* typeColumn = new QVBoxLayout(TypeGB);
  typeColumn->addWidget(Image2);
  typeColumn->addWidget(CurveBar);
  connect(CurveBar, &QSlider::valueChanged, this, [this] { DrawFacsimile(); });

  LineGB = new QGroupBox("Line", this);
  LineGB->setObjectName("LineGB");
  LineBox = MakeLineBox(LineGB, true);
  auto* lineGrid = new QGridLayout(LineGB);
  lineGrid->addWidget(new QLabel("Color", LineGB), 0, 0);
  lineGrid->addWidget(LineColorBox, 0, 1);
  lineGrid->addWidget(new QLabel("Type", LineGB), 1, 0);
  lineGrid->addWidget(LineBox, 1, 1);
  connect(LineBox, &QComboBox::activated, this, [this] { DrawFacsimile(); });
  MakeFillGroup();

  LeftE = NumberEdit(this, "LeftE", 0);
  TopE = NumberEdit(this, "TopE", 0);
  WidthE = NumberEdit(this, "WidthE", 0);
  HeightE = NumberEdit(this, "HeightE", 0);
  LocationGB = new QGroupBox("Location (pixels)", this);
  LocationGB->setObjectName("LocationGB");
  auto* lg = new QGridLayout(LocationGB);
  lg->addWidget(new QLabel("Left", LocationGB), 0, 0);
  lg->addWidget(LeftE, 0, 1);
  lg->addWidget(new QLabel("Top", LocationGB), 1, 0);
  lg->addWidget(TopE, 1, 1);
  SizeGB = new QGroupBox("Size (pixels)", this);
  SizeGB->setObjectName("SizeGB");
  AspectCB = new QCheckBox("Fix aspect ratio", SizeGB);
  AspectCB->setObjectName("AspectCB");
  AspectCB->setChecked(true);
  auto* sg = new QGridLayout(SizeGB);
  sg->addWidget(new QLabel("Width", SizeGB), 0, 0);
  sg->addWidget(WidthE, 0, 1);
  sg->addWidget(new QLabel("Height", SizeGB), 1, 0);
  sg->addWidget(HeightE, 1, 1);
  sg->addWidget(AspectCB, 2, 0, 1, 2);
  // The focus event is where the reference size for the aspect ratio is taken.
  WidthE->installEventFilter(this);
  HeightE->installEventFilter(this);
  // textEdited reports typing only, so the size that the other handler sets does not come back as
  // a change.
  connect(WidthE, &QLineEdit::textEdited, this, [this] { WidthEChange(); });
  connect(HeightE, &QLineEdit::textEdited, this, [this] { HeightEChange(); });
  AngleGB = new QGroupBox("Angle (deg)", this);
  AngleGB->setObjectName("AngleGB");
  AngleEdit = NumberEdit(AngleGB, "AngleEdit", 0);
  (new QHBoxLayout(AngleGB))->addWidget(AngleEdit);

  PMetaTransparent = new QCheckBox("Transparent", this);
  PMetaTransparent->setObjectName("PMetaTransparent");
  FlipHorizontal1 = new QCheckBox("Flip Horizontal", this);
  FlipHorizontal1->setObjectName("FlipHorizontal1");
  FlipVertical1 = new QCheckBox("Flip Vertical", this);
  FlipVertical1->setObjectName("FlipVertical1");
  FillWindowCB = new QCheckBox("Set width to fill window", this);
  FillWindowCB->setObjectName("FillWindowCB");

  auto* grid = new QGridLayout;
  grid->addWidget(TypeGB, 0, 0, 2, 1);
  grid->addWidget(LineGB, 0, 1);
  grid->addWidget(FillGB, 1, 1);
  grid->addWidget(LocationGB, 0, 2);
  grid->addWidget(SizeGB, 1, 2);
  auto* extras = new QHBoxLayout;
  extras->addWidget(AngleGB);
  extras->addWidget(PMetaTransparent);
  extras->addWidget(FlipHorizontal1);
  extras->addWidget(FlipVertical1);
  extras->addWidget(FillWindowCB);
  extras->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(extras);
  layout->addWidget(NameGB);
  layout->addWidget(TimeGB);
  layout->addWidget(MakeCommonRow());
}

Boolean TPlotBoxDlg::FormActivate() {
  aPlotObjectPtr = FindObject();
  PlotObjectRec* o = aPlotObjectPtr;
  // Without an object the controls are arranged as for a box before the function returns false.
  const PlotObjecttype kind = o ? o->ObjectType : PBox;
  setWindowTitle(isDiagramW ? "Diagram Object Characteristics" : "Plot Object Characteristics");
  HelpContext = kind == PCircle ? EllipseHelpContext : BoxHelpContext;
  HideB->setHidden(!isDiagramW);
  AngleGB->setHidden(!isDiagramW || kind == PRTF);
  NameGB->setHidden(!isDiagramW);
  ShowTimeSequence();
  const Boolean several = NSelected >= 2;
  for (QWidget* w : {static_cast<QWidget*>(LocationGB), static_cast<QWidget*>(SizeGB),
                     static_cast<QWidget*>(AngleGB), static_cast<QWidget*>(NameGB)})
    w->setEnabled(!several);
  const Boolean shape = kind == PBox || kind == PCircle;
  TypeGB->setHidden(!shape);
  LineGB->setHidden(!shape);
  FillGB->setHidden(!shape);
  CurveBar->setHidden(kind != PBox);
  PMetaTransparent->setHidden(kind != PMeta);
  FlipHorizontal1->setHidden(!(kind == PMeta && isDiagramW && NSelected <= 1));
  FlipVertical1->setHidden(FlipHorizontal1->isHidden());
  FillWindowCB->setHidden(kind != PRTF);
  if (!o) return false;

  SmallRect& r = o->theRect;
  // Corners stored the wrong way round are swapped in the object, so the width and height shown
  // are not negative: Left 200 and Right 50 become Left 50 and width 150.
  if (r.Left > r.Right) std::swap(r.Left, r.Right);
  if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
  // Numbers that name no variable of the model are reset to 0, meaning none, before FillName looks
  // the first one up. With MainBlock null every number is reset.
  const Integer nVars = MainBlock ? MainBlock->NVars : 0;
  for (SmallInt& v : o->VarNo)
    if (v < 0 || v > nVars) v = 0;

  const Boolean aspect = AspectCB->isChecked();
  AspectCB->setChecked(false);
  noChange = true;
  LeftE->setText(Number(r.Left));
  TopE->setText(Number(r.Top));
  WidthE->setText(Number(static_cast<Integer>(r.Right) - r.Left));
  HeightE->setText(Number(static_cast<Integer>(r.Bottom) - r.Top));
  noChange = false;
  AspectCB->setChecked(aspect);
  // The loaded size is the first reference for the aspect ratio, until a size field gets the
  // focus.
  HoldWidth = WidthE->text();
  HoldHeight = HeightE->text();
  LockedB->setChecked(o->Locked);
  HideB->setChecked(o->Hide);
  LineColor = o->LineColor;
  LineBox->setCurrentIndex(o->LineNo >= 1 && o->LineNo <= 4 ? o->LineNo - 1 : 0);
  FillColor = o->FillColor;
  FillStyleBox->setCurrentIndex(o->FillStyleNo >= 0 && o->FillStyleNo < 8 ? o->FillStyleNo : 0);
  TransparentCB->setChecked(o->isTransparent);
  CurveBar->setValue(std::clamp<int>(o->Curvature, 0, 100));
  PMetaTransparent->setChecked(o->isTransparent);
  FlipHorizontal1->setChecked(o->FlipHoriz);
  FlipVertical1->setChecked(o->FlipVert);
  FillWindowCB->setChecked(o->AutoSizeRTF);
  AngleEdit->setText(o->Angle >= -360 && o->Angle <= 360 ? Number(o->Angle) : QString("0"));
  ShowColors();
  DrawFacsimile();
  FillName();
  return true;
}

void TPlotBoxDlg::DrawFacsimile() {
  const PlotObjectRec* o = aPlotObjectPtr;
  if (!o || (o->ObjectType != PBox && o->ObjectType != PCircle)) {
    Image2->clear();
    return;
  }
  const Boolean ellipse = o->ObjectType == PCircle;
  QPixmap pm(69, ellipse ? 69 : 45);
  pm.fill(palette().color(QPalette::Button));
  QPainter p(&pm);
  const int lineType = LineBox->currentIndex();
  if (lineType == 3) {
    p.setPen(Qt::NoPen);
  } else {
    QPen pen(QColorFromBGR(LineColor));
    pen.setWidth(lineType == 1 ? 2 : 1);
    if (lineType == 2) pen.setStyle(Qt::DotLine);
    p.setPen(pen);
  }
  p.setBrush(QBrush(QColorFromBGR(FillColor), BrushOf(FillStyleBox->currentIndex())));
  if (ellipse) {
    // The longer axis gets 60 pixels and the other its share: a 200 by 100 ellipse is drawn 60 by
    // 30 from (5, 20), centred on (35, 35).
    const double w = std::abs(static_cast<double>(o->theRect.Right) - o->theRect.Left);
    const double h = std::abs(static_cast<double>(o->theRect.Bottom) - o->theRect.Top);
    int ew = 60, eh = 60;
    if (w > h && w > 0) eh = static_cast<int>(std::lround(h / w * 60));
    if (h > w && h > 0) ew = static_cast<int>(std::lround(w / h * 60));
    p.drawEllipse(QRect(35 - ew / 2, 35 - eh / 2, ew, eh));
  } else {
    const int c = CurveBar->value();
    // Half the slider value is passed as the corner radius, so 0 gives sharp corners.
    p.drawRoundedRect(QRect(QPoint(5, 10), QPoint(63, 39)), c / 2.0, c / 2.0);
  }
  p.end();
  Image2->setPixmap(pm);
}

void TPlotBoxDlg::SizeEnter() {
  HoldWidth = WidthE->text();
  HoldHeight = HeightE->text();
}

// The height follows from the size held when the field got the focus, not from the last digit
// typed, so rounding does not add up. From 100 by 50, typing 200 gives heights 1, 10 and 100 in
// turn.
void TPlotBoxDlg::WidthEChange() {
  if (noChange || !AspectCB->isChecked()) return;
  bool ok1, ok2, ok3;
  const double w = WidthE->text().toDouble(&ok1), oldW = HoldWidth.toDouble(&ok2), oldH = HoldHeight.toDouble(&ok3);
  // Text that is no number, such as an emptied field, and a held width of 0 leave the height
  // alone.
  if (!ok1 || !ok2 || !ok3 || oldW == 0) return;
  const long long h = std::max<long long>(std::llround(std::max(w, 1.0) / oldW * oldH), 1);
  noChange = true;
  HeightE->setText(Number(h));
  noChange = false;
}

void TPlotBoxDlg::HeightEChange() {
  if (noChange || !AspectCB->isChecked()) return;
  bool ok1, ok2, ok3;
  const double h = HeightE->text().toDouble(&ok1), oldW = HoldWidth.toDouble(&ok2), oldH = HoldHeight.toDouble(&ok3);
  if (!ok1 || !ok2 || !ok3 || oldH == 0) return;
  // The mirror of WidthEChange: from 100 by 50, height 75 gives width 150. The result is at least
  // 1.
  const long long w = std::max<long long>(std::llround(h / oldH * oldW), 1);
  noChange = true;
  WidthE->setText(Number(w));
  noChange = false;
}

bool TPlotBoxDlg::eventFilter(QObject* watched, QEvent* event) {
  // The event is only noted and then passed on, so the field still takes the focus.
  if ((watched == WidthE || watched == HeightE) && event->type() == QEvent::FocusIn) SizeEnter();
  return TObjectDlg::eventFilter(watched, event);
}

void TPlotBoxDlg::OKBtnClick() {
  PlotObjectRec* o = aPlotObjectPtr;
  if (!o) {
    reject();
    return;
  }
  o->ArrowHead = ArrowHeadType::none;
  o->oldColorNo = 0;
  o->LineColor = LineColor;
  o->LineNo = static_cast<SmallInt>(LineBox->currentIndex() + 1);
  o->Locked = LockedB->isChecked();
  if (!HideB->isHidden()) o->Hide = HideB->isChecked();
  // A picture has its own Transparent box. For PRTF the fill group is hidden, so its fill and
  // transparency stay as they were.
  if (o->ObjectType == PMeta) {
    o->isTransparent = PMetaTransparent->isChecked();
  } else if (!FillGB->isHidden()) {
    o->FillColor = FillColor;
    o->FillStyleNo = static_cast<SmallInt>(FillStyleBox->currentIndex());
    o->isTransparent = TransparentCB->isChecked();
  }
  if (o->ObjectType == PBox) o->Curvature = static_cast<SmallInt>(CurveBar->value());
  if (o->ObjectType == PCircle) o->Curvature = 0;
  StoreTimeSequence(*o);
  Integer left, top, width, height;
  if (!ReadWhole(LeftE, left)) return;
  if (!ReadWhole(TopE, top)) return;
  if (!ReadWhole(WidthE, width)) return;
  if (!ReadWhole(HeightE, height)) return;
  // The fields hold a size, the object a right and bottom edge. The sum is clamped: left 30000 and
  // width 5000 give right 32767.
  o->theRect = SmallRect{static_cast<SmallInt>(left), static_cast<SmallInt>(top),
                         Clamp16(static_cast<long long>(left) + width), Clamp16(static_cast<long long>(top) + height)};
  if (o->ObjectType == PRTF) o->AutoSizeRTF = FillWindowCB->isChecked();
  if (isDiagramW && NSelected <= 1) {
    if (o->ObjectType == PMeta) {
      o->FlipHoriz = FlipHorizontal1->isChecked();
      o->FlipVert = FlipVertical1->isChecked();
    }
    if (!AngleGB->isHidden()) {
      const QString t = AngleEdit->text().trimmed();
      // Empty text means 0. Text that starts with neither a digit nor a minus leaves the angle as
      // it was, and a bad number after such a start is refused.
      if (t.isEmpty()) {
        o->Angle = 0;
      } else if (t[0].isDigit() || t[0] == '-') {
        bool ok = false;
        long long a = t.toLongLong(&ok);
        if (!ok) {
          Refuse(AngleEdit);
          return;
        }
        // Whole turns are then taken off until at most 360 is left: 725 becomes 5, while 360
        // stays. Negative angles are kept.
        a = Clamp16(a);
        while (a > 360) a -= 360;
        o->Angle = static_cast<SmallInt>(a);
      }
    }
    if (!TakeName()) return;
  }
  CopyToSelected(true, !isDiagramW, !isDiagramW);
  Finish();
}

// ---- polylines and polygons ----

TPolyLineDlg::TPolyLineDlg(QWidget* parent, GraphicObjectList& objects) : TObjectDlg(parent, objects) {
  setObjectName("PolyLineDlg");
  setWindowTitle("Diagram Polyline Characteristics");
  HelpContext = LineHelpContext;
  auto* lineGB = new QGroupBox("Line", this);
  lineGB->setObjectName("LineGB");
  LineBox = MakeLineBox(lineGB, false);
  SmoothBox = new QCheckBox("Smooth", lineGB);
  SmoothBox->setObjectName("SmoothBox");
  auto* lineGrid = new QGridLayout(lineGB);
  lineGrid->addWidget(new QLabel("Color", lineGB), 0, 0);
  lineGrid->addWidget(LineColorBox, 0, 1);
  lineGrid->addWidget(new QLabel("Type", lineGB), 1, 0);
  lineGrid->addWidget(LineBox, 1, 1);
  lineGrid->addWidget(SmoothBox, 2, 0, 1, 2);
  MakeFillGroup();
  LeftE = NumberEdit(this, "LeftE", 0);
  TopE = NumberEdit(this, "TopE", 0);
  LocationGB = new QGroupBox("Location (pixels)", this);
  LocationGB->setObjectName("LocationGB");
  auto* lg = new QGridLayout(LocationGB);
  lg->addWidget(new QLabel("Left", LocationGB), 0, 0);
  lg->addWidget(LeftE, 0, 1);
  lg->addWidget(new QLabel("Top", LocationGB), 1, 0);
  lg->addWidget(TopE, 1, 1);
  auto* top = new QHBoxLayout;
  top->addWidget(lineGB);
  top->addWidget(FillGB);
  top->addWidget(LocationGB);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(NameGB);
  layout->addWidget(TimeGB);
  layout->addWidget(MakeCommonRow());
}

Boolean TPolyLineDlg::FormActivate() {
  aPlotObjectPtr = FindObject();
  PlotObjectRec* o = aPlotObjectPtr;
  HelpContext = isDiagramW ? DiagramPolyLineHelpContext : LineHelpContext;
  NameGB->setHidden(!isDiagramW);
  HideB->setHidden(!isDiagramW);
  ShowTimeSequence();
  LocationGB->setHidden(NSelected >= 2);
  if (!o) return false;
  // SingleArrow tells an open polyline from a closed polygon here. Smooth belongs to the open one,
  // the fill to the closed one.
  const Boolean open = o->SingleArrow;
  FillGB->setHidden(open);
  SmoothBox->setHidden(!open);
  setWindowTitle(open ? "Diagram Polyline Characteristics" : "Diagram Polygon Characteristics");
  // The bounds are worked out on a copy, so this step does not change the object. HoldLeft and
  // HoldTop then are the reference from which OK measures the move.
  SmallRect bounds = o->theRect;
  if (!o->Pts.empty()) UpdatePolyBounds(bounds, PolyLinePointsUsed(*o), o->Pts.data());
  HoldLeft = bounds.Left;
  HoldTop = bounds.Top;
  LeftE->setText(Number(HoldLeft));
  TopE->setText(Number(HoldTop));
  LockedB->setChecked(o->Locked);
  HideB->setChecked(o->Hide);
  SmoothBox->setChecked(open && o->Smooth);
  LineColor = o->LineColor;
  FillColor = o->FillColor;
  FillStyleBox->setCurrentIndex(o->FillStyleNo >= 0 && o->FillStyleNo < 8 ? o->FillStyleNo : 0);
  TransparentCB->setChecked(o->isTransparent);
  if (o->LineNo < 1) o->LineNo = 1;
  LineBox->setCurrentIndex(std::min<int>(o->LineNo, 8) - 1);
  ShowColors();
  FillName();
  return true;
}

void TPolyLineDlg::OKBtnClick() {
  PlotObjectRec* o = aPlotObjectPtr;
  if (!o) {
    reject();
    return;
  }
  o->LineColor = LineColor;
  o->Curvature = 0;
  o->LineNo = static_cast<SmallInt>(LineBox->currentIndex() + 1);
  o->Locked = LockedB->isChecked();
  o->Smooth = !SmoothBox->isHidden() && SmoothBox->isChecked();
  if (!HideB->isHidden()) o->Hide = HideB->isChecked();
  if (!FillGB->isHidden()) {
    o->FillColor = FillColor;
    o->FillStyleNo = static_cast<SmallInt>(FillStyleBox->currentIndex());
    o->isTransparent = TransparentCB->isChecked();
  }
  StoreTimeSequence(*o);
  if (!LocationGB->isHidden()) {
    const Integer n = PolyLinePointsUsed(*o);
    // The points move by whole steps; the bounding box stays in the 16-bit
    // rectangle the object stores.
    auto move = [&](QLineEdit* field, Integer limit, Integer hold, bool horizontal) {
      Integer v;
      if (!ReadLimited(field, limit, v)) return false;
      SmallRect b = o->theRect;
      UpdatePolyBounds(b, n, o->Pts.data());
      const long long far = horizontal ? b.Right : b.Bottom;
      // The field gives a position, the points need a shift: held 100 and typed 500 move by 400.
      // With the far edge at 32600 the shift is cut to 167, so that edge stops at 32767.
      const long long d = std::min<long long>(static_cast<long long>(v) - hold, 32767 - far);
      for (Integer i = 0; i < n; ++i) (horizontal ? o->Pts[i].X : o->Pts[i].Y) += static_cast<Integer>(d);
      UpdatePolyBounds(o->theRect, n, o->Pts.data());
      return true;
    };
    if (!move(LeftE, ScreenWidth - 10, HoldLeft, true)) return;
    if (!move(TopE, ScreenHeight - 10, HoldTop, false)) return;
  }
  if (!TakeName()) return;
  CopyToSelected(false, false, !isDiagramW);
  Finish();
}

// ---- groups ----

TDiagGroupDlg::TDiagGroupDlg(QWidget* parent) : TDlgForm(parent) {
  setObjectName("DiagGroupDlg");
  setWindowTitle("Group Attributes");
  HelpContext = 364;
  LockedB = new QCheckBox("Locked", this);
  LockedB->setObjectName("LockedB");
  HideB = new QCheckBox("Hide", this);
  HideB->setObjectName("HideB");
  auto* nameGB = new QGroupBox("Group Name", this);
  NameEdit = new QLineEdit(nameGB);
  NameEdit->setObjectName("NameEdit");
  NameEdit->setMaxLength(20);
  (new QHBoxLayout(nameGB))->addWidget(NameEdit);
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  auto* all = new QVBoxLayout(this);
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(LockedB);
  boxes->addWidget(HideB);
  all->addLayout(boxes);
  all->addWidget(nameGB);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  all->addLayout(buttons);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TDiagGroupDlg::FormActivate() {
  // GroupPtr has to be set before this is called; the constructor does not set it. Without it the
  // controls stay as they were built and OK ends as Cancel.
  if (!GroupPtr) return;
  HideB->setChecked(GroupPtr->Hide);
  LockedB->setChecked(GroupPtr->Locked);
  if (GroupPtr->HideVarNo > 0)
    NameEdit->setText(QStringFromCp1252(NamedItemNameFromVariable(NamedItemKind::Group, MainVariableName(GroupPtr->HideVarNo))));
}

void TDiagGroupDlg::OKBtnClick() {
  if (!GroupPtr) {
    reject();
    return;
  }
  std::vector<Integer> numbers;
  // The name is settled first, so a refused name leaves the group untouched.
  if (!MakePropertyVariables(Cp1252FromQString(NameEdit->text()), NamedItemSuffixes(NamedItemKind::Group), numbers)) {
    RefuseField(NameEdit);
    return;
  }
  GroupPtr->Locked = LockedB->isChecked();
  GroupPtr->Hide = HideB->isChecked();
  SetNamedVarNos(*GroupPtr, NamedItemKind::Group, numbers);
  // The group's first variable, when it has one, starts at 0 after each OK, whether it is new or
  // was there before.
  if (!numbers.empty() && numbers[0] > 0) SetMainVariableStart(numbers[0], 0, false);
  // Comes after Hide and Locked are stored, since the members copy them from the group.
  ApplyGroupState(*GroupPtr);
  DocumentUnchanged = false;
  accept();
}

void ApplyGroupState(PlotObjectRec& group) {
  // The member's own state is saved before the group's replaces it, which fixes the order of the
  // four lines. hidden is passed apart because the field is called Hide in drawing objects and
  // Hidden in the others.
  const auto take = [&group](auto& member, Boolean& hidden) {
    member.HoldHidden = hidden;
    member.HoldLocked = member.Locked;
    hidden = group.Hide;
    member.Locked = group.Locked;
  };
  for (const GroupMemberEntry& e : group.GroupMembers) {
    if (e.EntryKind != GroupMemberEntry::Member) continue;
    if (e.Object) take(*e.Object, e.Object->Hide);
    if (e.Text) {
      take(*e.Text, e.Text->Hidden);
      // A text also takes over the group's selection; the other kinds do not.
      e.Text->Selected = group.Selected;
    }
    if (e.Button) take(*e.Button, e.Button->Hidden);
    if (e.CheckBox) take(*e.CheckBox, e.CheckBox->Hidden);
    if (e.RadioGroup) take(*e.RadioGroup, e.RadioGroup->Hidden);
  }
}
