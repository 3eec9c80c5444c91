/*
 * Runs the dialog that edits one plot's curves and frame directly on PlotWork, so changes show in
 * the plot window before OK. FormActivate freshens the plot, starts a CurveEditSession and takes
 * the copies Cancel returns to; FillCurveList then makes the last curve current and
 * SetPlotLineInfo loads it into the controls. ApplyPlotChanges is the way back: it writes the
 * controls to the curve in aPlotLinePtr and to PlotWInfo, so it has to run before another curve is
 * loaded. While loading_ is set, handlers must not write, because the controls are then only
 * partly filled. OKBtnClick commits the session, CancelBtnClick rolls it back, and finished_ lets
 * just one of the two take effect.
 */
#include "plots/ui/TModPlot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "diagram/records/PlotObjects.h"
#include "plots/CurveLegends.h"
#include "plots/ModifyPlot.h"
#include "plots/PlotDrags.h"
#include "plots/PlotHitTests.h"
#include "plots/PlotUndo.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/ModifyPlotOk.h"
#include "plots/ui/PlotDataTables.h"
#include "plots/ui/TContourSetup.h"
#include "plots/ui/TErrorBarDlg.h"
#include "plots/ui/THotWirePropDlg.h"
#include "plots/ui/TPlotForm.h"
#include "plots/ui/TPlotSetup.h"
#include "shell/ShellState.h"
#include "tables/TableStore.h"
#include "uikit/ModalDialogs.h"
#include "uikit/TOwnerDrawComboBox.h"
#include "uikit/QtConversions.h"

// Outlives the dialog: OKBtnClick stores the chosen unit here and the next FormActivate shows it
// again.
std::string PlotSizeUnit;

// The unit setting is consulted only while the string is still empty. Once filled, the remembered
// unit wins, even if ActiveUnitInfo changes later.
const std::string& CurrentPlotSizeUnit() {
  if (PlotSizeUnit.empty()) PlotSizeUnit = ActiveUnitInfo.Units == UnitType::Eng ? "in" : "cm";
  return PlotSizeUnit;
}

namespace {

// The position in this table is the value stored in LineNo, so entries must not be reordered.
// SymbolBoxChange also relies on index 0 being "None".
const char* const LineNames[] = {"None",        "Solid",       "Thick",   "Dotted",      "Dashed",
                                 "ThickDotted", "ThickDashed", "DashDot", "ThickDashDot"};

// Banded settings live in 1-based entries of the curve's Y array.
Extended BandEntry(const PlotInfoRec& c, std::size_t n) {
  // Entry n is element n - 1, and an entry outside the array reads as 0. With 10 stored values
  // entry 12 gives 0, which SetPlotLineInfo shows as an unticked gradient box.
  return n >= 1 && n <= c.XYData[1].size() ? c.XYData[1][n - 1] : 0;
}
void SetBandEntry(PlotInfoRec& c, std::size_t n, Extended v) {
  // A write outside 1..size is dropped; the array is never lengthened here.
  if (n >= 1 && n <= c.XYData[1].size()) c.XYData[1][n - 1] = v;
}
// A value that is not finite becomes 0, since casting it to an integer would be undefined. In the
// default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
Integer Nearest(Extended v) { return std::isfinite(v) ? static_cast<Integer>(std::nearbyint(v)) : 0; }

// Counts on the working copy's chain, so curves deleted in this dialog no longer count.
Integer CountCurves() {
  Integer n = 0;
  for (const PlotInfoRec* c = PlotWork.PlotWInfo.FirstPlotInfo; c; c = c->next) ++n;
  return n;
}

// The range test has to come first, because kind goes on to select an element of WindowTable.
Boolean TableWindowExists(Integer kind) {
  if (kind < 1 || kind > NTableKinds) return false;
  return WindowTable[TableKindToWindowType(kind)] != nullptr;
}

QGroupBox* Group(QWidget* parent, const char* name, const char* title, int x, int y, int w, int h) {
  auto* g = new QGroupBox(title, parent);
  g->setObjectName(name);
  g->setGeometry(x, y, w, h);
  return g;
}
QLabel* Label(QWidget* parent, const char* text, int x, int y, int w, int h = 20) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, w, h);
  return l;
}
template <typename T>
T* Named(T* w, const char* name, int x, int y, int width, int height) {
  w->setObjectName(name);
  w->setGeometry(x, y, width, height);
  return w;
}

// "Normal" and "Thick" drawn as samples: a 1-pixel line, and a 2-pixel line
// (border) or a dotted one (grid).
class TFrameLineBox : public TOwnerDrawComboBox {
 public:
  // The order of the two entries is part of the stored data: index 1 means BorderPenThick for the
  // border, and for the grid the index itself is stored as GridLineNo.
  TFrameLineBox(QWidget* parent, bool grid) : TOwnerDrawComboBox(parent, 18, 2), grid_(grid) {
    addItems({"Normal", "Thick"});
  }
  void PaintItem(QPainter& p, const QRect& r, int index, bool) const override {
    p.fillRect(r.adjusted(1, 1, -1, -1), Qt::white);
    // Index 1 gives a solid pen of width 2 for the border but a dotted pen of width 1 for the
    // grid; index 0 is a solid pen of width 1 in both.
    QPen pen(Qt::black, index == 1 && !grid_ ? 2 : 1, index == 1 && grid_ ? Qt::DotLine : Qt::SolidLine);
    p.setPen(pen);
    const int y = r.top() + r.height() / 2;
    p.drawLine(r.left() + 5, y, r.right() - 5, y);
  }

 private:
  bool grid_;
};

}  // namespace

// ---- the curve list ----

TCurveListBox::TCurveListBox(QWidget* parent) : QListWidget(parent) {
  // Several rows may be selected, which is what lets CopyToOtherSelected, DeleteClick and
  // DumpDataBtnClick work on more than one curve.
  setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// The right button is kept from the base class because here it drags an entry to a new place. It
// reduces the selection to the entry under the mouse, and RightButtonDown is set only when there
// is one, so a drag cannot start from the empty area.
void TCurveListBox::mousePressEvent(QMouseEvent* event) {
  RightButtonDown = isDrag = false;
  const QPoint p = event->position().toPoint();
  XDown = p.x();
  YDown = p.y();
  if (event->button() == Qt::RightButton) {
    if (QListWidgetItem* item = itemAt(p)) {
      clearSelection();
      setCurrentItem(item);
      item->setSelected(true);
      RightButtonDown = true;
    }
    event->accept();
    return;
  }
  QListWidget::mousePressEvent(event);
}

void TCurveListBox::mouseMoveEvent(QMouseEvent* event) {
  if (RightButtonDown) {
    const QPoint p = event->position().toPoint();
    // The drag begins once the horizontal and vertical distances add up to more than 5 pixels: a
    // move of 3 and 3 starts it, 3 and 2 does not. A right click with a slight shake therefore
    // moves nothing.
    if (!isDrag && std::abs(p.x() - XDown) + std::abs(p.y() - YDown) > 5) {
      isDrag = true;
      setCursor(Qt::DragMoveCursor);
    }
    event->accept();
    return;
  }
  QListWidget::mouseMoveEvent(event);
}

void TCurveListBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // A release outside the list drops the drag without a move. The test for a selected entry also
    // ensures that count() is at least 1, which the clamp below needs for a valid range.
    if (isDrag && rect().contains(event->position().toPoint())) {
      const QList<QListWidgetItem*> chosen = selectedItems();
      if (!chosen.isEmpty()) {
        const int source = chosen.size() == 1 ? row(chosen.front()) : currentRow();
        const int h = std::max(1, sizeHintForRow(0));
        // Rows scrolled off the top are added to the row under the mouse. With rows 16 pixels
        // high, y = 40 and row 3 at the top, the target is 2 + 3 = 5. The clamp turns a drop below
        // the last entry into a move to the end.
        int target = static_cast<int>(event->position().y()) / h + indexAt(QPoint(1, 1)).row();
        target = std::clamp(target, 0, count() - 1);
        if (source != target && OnMoved) OnMoved(source, target);
      }
    }
    // Done for any right release, moved or not, so the drag cursor and flags cannot survive into
    // the next press.
    unsetCursor();
    isDrag = RightButtonDown = false;
    event->accept();
    return;
  }
  QListWidget::mouseReleaseEvent(event);
}

// ---- the form ----

TModPlot::TModPlot(QWidget* parent) : TDlgForm(parent) {
  setObjectName("ModPlot");
  // Stays set for as long as the dialog object exists; the destructor clears it after a pending
  // edit has been cancelled.
  DialogActive = true;
  HelpContext = 66;
  NApplied = 0;
  inOK = false;
  BuildForm();
}

TModPlot::~TModPlot() {
  // Closed by neither OK nor Cancel: nothing of the edit stays.
  if (!finished_) CancelBtnClick();
  DialogActive = false;
}

void TModPlot::BuildForm() {
  // The controls have fixed places in a window of fixed size. Some areas overlap on purpose:
  // GradientBox and the banded controls lie where PlotOptionsGroup and AnimationGroup are, and
  // SetPlotLineInfo shows what suits the curve.
  setFixedSize(640, 416);
  TitleEdit = Named(new QLineEdit(this), "TitleEdit", 48, 8, 370, 22);
  TitleEdit->setMaxLength(80);
  Label(this, "Title:", 8, 10, 40);

  PlotListBox = Named(new TCurveListBox(this), "PlotListBox", 8, 38, 410, 96);
  PlotListBox->OnMoved = [this](int from, int to) { MoveListEntry(from, to); };
  // Selection changes made by the code itself run under inActivate or loading_ and must not reach
  // PlotListBoxClick, which would apply controls that do not yet belong to the curve.
  connect(PlotListBox, &QListWidget::itemSelectionChanged, this, [this] {
    if (!inActivate && !loading_) PlotListBoxClick();
  });
  Reordered = Named(new QLabel("reordered", this), "Reordered", 350, 134, 68, 16);
  Reordered->setStyleSheet("color: red");
  Reordered->hide();

  // Curve settings.
  Label(this, "Line", 8, 156, 40);
  LineBox = Named(new TSampleBox(this, TSampleBox::LineKind), "LineBox", 44, 152, 110, 24);
  for (const char* name : LineNames) LineBox->addItem(name);
  ColorBox = Named(new TSampleBox(this, TSampleBox::ColorKind), "ColorBox", 160, 152, 60, 24);
  for (int i = 0; i <= 15; ++i) ColorBox->addItem(QString::number(i));
  Label(this, "Symbol", 228, 156, 50);
  SymbolBox = Named(new TSampleBox(this, TSampleBox::SymbolKind), "SymbolBox", 280, 152, 70, 24);
  for (int i = 0; i <= 21; ++i) SymbolBox->addItem(QString::number(i));
  SymbolBox->OnDropDown = [this] {
    if (aPlotLinePtr) SymbolBox->setCurrentIndex(aPlotLinePtr->SymbolNo > 15 ? 16 : 0);
  };
  SizeTrack = Named(new QSlider(Qt::Horizontal, this), "SizeTrack", 356, 154, 62, 20);
  SizeTrack->setRange(4, 18);
  SizeTrack->setValue(6);
  Label(this, "Show every", 8, 184, 72);
  ShowSymbolEdit = Named(new QLineEdit("2", this), "ShowSymbolEdit", 80, 182, 40, 22);
  ShowSymbolEdit->setValidator(new QIntValidator(0, 999, ShowSymbolEdit));  // up to three digits
  SpinShowUp = Named(new QToolButton(this), "SpinShowUp", 120, 182, 16, 11);
  SpinShowUp->setArrowType(Qt::UpArrow);
  SpinShowDown = Named(new QToolButton(this), "SpinShowDown", 120, 193, 16, 11);
  SpinShowDown->setArrowType(Qt::DownArrow);
  Label(this, "points", 140, 184, 50);

  SmoothingGroup = Group(this, "SmoothingGroup", "Smoothing", 8, 210, 200, 52);
  SmoothChkBox = Named(new QCheckBox(SmoothingGroup), "SmoothChkBox", 8, 22, 20, 20);
  SplineBox = Named(new QComboBox(SmoothingGroup), "SplineBox", 28, 20, 110, 24);
  SplineBox->addItems({"Cubic spline", "Poly fit", "Moving Avg"});
  SmoothPts = Named(new QSpinBox(SmoothingGroup), "SmoothPts", 144, 20, 48, 24);
  SmoothPts->setRange(1, 8);

  AutoUpdate = Named(new QCheckBox("Automatic update", this), "AutoUpdate", 208, 214, 136, 20);
  HotWirePropsB = Named(new QPushButton("Data", this), "HotWirePropsB", 346, 212, 72, 24);

  XAxisGroup = Group(this, "XAxisGroup", "X-axis", 8, 266, 100, 48);
  X1RB = Named(new QRadioButton("X1", XAxisGroup), "X1RB", 8, 20, 44, 20);
  X2RB = Named(new QRadioButton("X2", XAxisGroup), "X2RB", 52, 20, 44, 20);
  YAxisGroup = Group(this, "YAxisGroup", "Y-axis", 112, 266, 100, 48);
  Y1RB = Named(new QRadioButton("Y1", YAxisGroup), "Y1RB", 8, 20, 44, 20);
  Y2RB = Named(new QRadioButton("Y2", YAxisGroup), "Y2RB", 52, 20, 44, 20);
  ErrorBarsGroup = Group(this, "ErrorBarsGroup", "Error bars", 216, 266, 202, 48);
  ErrorBarsXCB = Named(new QCheckBox("X-axis", ErrorBarsGroup), "ErrorBarsXCB", 6, 20, 64, 20);
  ErrorBarsYCB = Named(new QCheckBox("Y-axis", ErrorBarsGroup), "ErrorBarsYCB", 72, 20, 64, 20);

  AnimationGroup = Group(this, "AnimationGroup", "Time Sequence Display", 8, 318, 410, 48);
  Label(AnimationGroup, "Display if frame #", 8, 20, 110);
  EqualGreaterCB = Named(new QComboBox(AnimationGroup), "EqualGreaterCB", 120, 18, 50, 24);
  EqualGreaterCB->addItems({" =", ">="});
  SpinFrame = Named(new QSpinBox(AnimationGroup), "SpinFrame", 176, 18, 80, 24);
  SpinFrame->setRange(0, 100000);

  // Banded plots.
  BandedLegendBox = Named(new QCheckBox("Legend", this), "BandedLegendBox", 8, 318, 80, 20);
  FullSpectrumCB = Named(new QCheckBox("Full spectrum", this), "FullSpectrumCB", 92, 318, 110, 20);
  GradientCB = Named(new QCheckBox("Gradient plot", this), "GradientCB", 206, 318, 110, 20);
  BandedUpdateButton = Named(new QPushButton("Update Contours", this), "BandedUpdateButton", 318, 316, 100, 24);
  GradientBox = Group(this, "GradientBox", "Gradient options", 428, 38, 204, 200);
  Label(GradientBox, "Arrow Density", 8, 20, 120);
  DensitySB = Named(new QScrollBar(Qt::Horizontal, GradientBox), "DensitySB", 8, 40, 120, 16);
  DensitySB->setRange(1, 10);
  ArrowDensityImage = Named(new QLabel(GradientBox), "ArrowDensityImage", 134, 20, 62, 40);
  Label(GradientBox, " Arrow Dimensions", 8, 66, 120);
  LengthSB = Named(new QScrollBar(Qt::Horizontal, GradientBox), "LengthSB", 8, 88, 120, 16);
  LengthSB->setRange(10, 140);
  ArrowHeadSB = Named(new QScrollBar(Qt::Vertical, GradientBox), "ArrowHeadSB", 134, 70, 16, 60);
  ArrowHeadSB->setRange(2, 5);
  ArrowLengthImage = Named(new QLabel(GradientBox), "ArrowLengthImage", 8, 110, 140, 18);
  SuperimposeCB = Named(new QCheckBox("Show contours", GradientBox), "SuperimposeCB", 8, 140, 120, 20);

  // The frame.
  PlotOptionsGroup = Group(this, "PlotOptionsGroup", "Plot Options", 428, 38, 204, 250);
  auto* border = Group(PlotOptionsGroup, "BorderGroup", "Border", 6, 18, 192, 50);
  BorderLineBox = Named(new TFrameLineBox(border, false), "BorderLineBox", 8, 18, 90, 24);
  BorderColorBox = Named(new TSampleBox(border, TSampleBox::ColorKind), "BorderColorBox", 104, 18, 80, 24);
  for (int i = 0; i <= 16; ++i) BorderColorBox->addItem(QString::number(i));
  auto* grid = Group(PlotOptionsGroup, "GridGroup", "Grid lines", 6, 72, 192, 50);
  GridLineBox = Named(new TFrameLineBox(grid, true), "GridLineBox", 8, 18, 90, 24);
  GridColorBox = Named(new TSampleBox(grid, TSampleBox::ColorKind), "GridColorBox", 104, 18, 80, 24);
  for (int i = 0; i <= 15; ++i) GridColorBox->addItem(QString::number(i));
  WidthL = Label(PlotOptionsGroup, "Width", 10, 132, 44);
  Width = Named(new QLineEdit(PlotOptionsGroup), "Width", 56, 130, 60, 22);
  WidthUnits = Named(new TCaptionPanel(PlotOptionsGroup), "WidthUnits", 120, 130, 30, 22);
  WidthUnits->OnPress = [this] { WidthUnitsClick(); };
  HeightL = Label(PlotOptionsGroup, "Height", 10, 158, 44);
  Height = Named(new QLineEdit(PlotOptionsGroup), "Height", 56, 156, 60, 22);
  HeightLabel = Label(PlotOptionsGroup, "in", 124, 158, 30);
  HeightLabel->setObjectName("HeightLabel");
  TickGroup = Group(PlotOptionsGroup, "TickGroup", "Tick Size", 6, 184, 192, 56);
  Label(TickGroup, "Major", 8, 24, 40);
  MajorTickSpin = Named(new QSpinBox(TickGroup), "MajorTickSpin", 44, 22, 54, 24);
  MajorTickSpin->setRange(0, 999);
  Label(TickGroup, "Minor", 100, 24, 36);
  MinorTickSpin = Named(new QSpinBox(TickGroup), "MinorTickSpin", 134, 22, 54, 24);
  MinorTickSpin->setRange(0, 999);
  XChange = Named(new QCheckBox("Exchange X and Y", this), "XChange", 434, 296, 160, 20);
  WhiteBG = Named(new QCheckBox("White background", this), "WhiteBG", 434, 320, 160, 20);

  Apply = Named(new QPushButton("Apply", this), "Apply", 8, 378, 80, 28);
  Delete = Named(new QPushButton("Delete", this), "Delete", 96, 378, 80, 28);
  DumpDataBtn = Named(new QPushButton("Get Data", this), "DumpDataBtn", 184, 378, 80, 28);
  OKBtn = Named(new QPushButton("OK", this), "OKBtn", 444, 378, 84, 28);
  OKBtn->setDefault(true);
  CancelBtn = Named(new QPushButton("Cancel", this), "CancelBtn", 540, 378, 84, 28);

  // The connections come after the controls are built because building them changes values.
  // DensitySB's setRange(1, 10) moves it from 0 to 1, and a connected DensitySBChange would then
  // draw on ArrowDensityImage before it exists.
  connect(Apply, &QPushButton::clicked, this, [this] { ApplyClick(); });
  connect(Delete, &QPushButton::clicked, this, [this] { DeleteClick(); });
  connect(DumpDataBtn, &QPushButton::clicked, this, [this] { DumpDataBtnClick(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  connect(HotWirePropsB, &QPushButton::clicked, this, [this] { HotWirePropsBClick(); });
  connect(ErrorBarsXCB, &QCheckBox::clicked, this, [this] { ErrorBarsXCBClick(1); });
  connect(ErrorBarsYCB, &QCheckBox::clicked, this, [this] { ErrorBarsXCBClick(2); });
  connect(SymbolBox, &QComboBox::activated, this, [this] { SymbolBoxChange(); });
  // A new colour or size repaints the symbol box at once, but the curve receives it only with the
  // next ApplyPlotChanges.
  connect(ColorBox, &QComboBox::currentIndexChanged, SymbolBox, [this] { SymbolBox->update(); });
  connect(SizeTrack, &QSlider::valueChanged, SymbolBox, [this] { SymbolBox->update(); });
  connect(SplineBox, &QComboBox::activated, this, [this] { SplineBoxChange(); });
  connect(SmoothPts, &QSpinBox::valueChanged, this, [this] { SmoothPtsChange(); });
  connect(SmoothChkBox, &QCheckBox::clicked, this, [this] { SmoothChkBoxClick(); });
  connect(AutoUpdate, &QCheckBox::clicked, this, [this] { AutoUpdateClick(); });
  connect(SpinShowUp, &QToolButton::clicked, this, [this] { SpinShowUpClick(); });
  connect(SpinShowDown, &QToolButton::clicked, this, [this] { SpinShowDownClick(); });
  connect(ShowSymbolEdit, &QLineEdit::editingFinished, this, [this] { ShowSymbolEditExit(); });
  connect(BandedLegendBox, &QCheckBox::clicked, this, [this] { BandedLegendBoxClick(); });
  // These two use toggled, which setChecked also raises, while clicked answers the user alone.
  // BandedUpdateButtonClick depends on this to run the handlers from code, and the handlers need
  // their loading_ test for the same reason.
  connect(FullSpectrumCB, &QCheckBox::toggled, this, [this] { FullSpectrumCBClick(); });
  connect(GradientCB, &QCheckBox::toggled, this, [this] { GradientCBClick(); });
  connect(DensitySB, &QScrollBar::valueChanged, this, [this] { DensitySBChange(); });
  connect(LengthSB, &QScrollBar::valueChanged, this, [this] { LengthSBChange(); });
  connect(ArrowHeadSB, &QScrollBar::valueChanged, this, [this] { ArrowHeadSBChange(); });
  connect(SuperimposeCB, &QCheckBox::clicked, this, [this] { SuperimposeCBClick(); });
  connect(BandedUpdateButton, &QPushButton::clicked, this, [this] { BandedUpdateButtonClick(); });
}

template <typename Fn>
void TModPlot::OnRecord(Fn fn) {
  // Functions that work on a MultiplePlotRec see the working copy through this bridge. PlotWInfo
  // and the frame go into the record, fn runs, and PlotWInfo comes back, including a changed
  // FirstPlotInfo. The frame values H0 to VMax are not copied back, so a change fn makes to them
  // stays in the record. Without a record fn does not run.
  if (!record_) return;
  MultiplePlotRec& rec = *record_;
  rec.PlotWInfo = PlotWork.PlotWInfo;
  rec.H0 = PlotWork.H0;
  rec.HMax = PlotWork.HMax;
  rec.V0 = PlotWork.V0;
  rec.VMax = PlotWork.VMax;
  fn(rec);
  PlotWork.PlotWInfo = rec.PlotWInfo;
}

void TModPlot::Repaint() {
  if (TPlotForm* form = PlotForm()) form->SInvalidate();
}

// ---- activation ----

void TModPlot::FormActivate() {
  OKtosetupErrorBars = true;
  PlotListBox->RightButtonDown = PlotListBox->isDrag = false;
  WidthUnits->setText(QStringFromCp1252(CurrentPlotSizeUnit()));
  HeightLabel->setText(WidthUnits->text());
  TPlotForm* form = PlotForm();
  // Leaving here, or for want of a record below, leaves session_ empty. The handlers test for
  // that: ApplyPlotChanges then returns true without touching anything and OKBtnClick does
  // nothing.
  if (!form || CurrentPlotNo < 1 || CurrentPlotNo > static_cast<Integer>(PlotList.size())) return;
  plotIndex_ = CurrentPlotNo;
  // Comes before the lines that read PlotWork, so that they find this plot there. plotIndex_ keeps
  // the number for the later freshen calls, whatever CurrentPlotNo becomes.
  form->MPRFreshen(plotIndex_);
  record_ = PlotWork.Lists;
  if (!record_) return;
  HelpContext = 66;
  const PlotInfoRec* first = PlotWork.PlotWInfo.FirstPlotInfo;
  // The first curve decides for the whole plot.
  isPolarPlot = first && first->PlotType == PolarPlot;
  PlotWork.oldRight = PlotWork.PlotWInfo.PlotClipRect.Right;
  PlotWork.oldBottom = PlotWork.PlotWInfo.PlotClipRect.Bottom;
  ClearUndo();
  MajorTickSpin->setValue(PlotWork.PlotWInfo.MajorTickSize);
  MinorTickSpin->setValue(PlotWork.PlotWInfo.MinorTickSize);
  AnimationGroup->setVisible(PlotWork.PlotWInfo.Animate != 0);

  // The X1 and X2 buttons mean something only when a curve already uses the second X-axis. In that
  // case the exchange of X and Y is ruled out: ApplyPlotChanges skips it while XChange is
  // disabled. The Y-axes below follow the same rule.
  HasX2 = LoadXAxisScales();
  X1RB->setEnabled(HasX2);
  X2RB->setEnabled(HasX2);
  if (HasX2) {
    XChange->setEnabled(false);
    XChange->setChecked(false);
  }
  HasY2 = LoadYAxisScales();
  Y1RB->setEnabled(HasY2);
  Y2RB->setEnabled(HasY2);
  if (HasY2) {
    XChange->setEnabled(false);
    XChange->setChecked(false);
  }

  // Goes through OnRecord so that the session starts from a record holding the current PlotWInfo
  // and frame.
  OnRecord([this](MultiplePlotRec& rec) { session_ = std::make_unique<CurveEditSession>(rec); });
  inActivate = true;
  FillCurveList();
  inActivate = false;

  // MakeBackup: the undo copies (which OK keeps) and the activation state
  // Cancel returns to.
  BackgroundColor = PlotWork.PlotWInfo.PlotWindowBackgroundColor;
  MakeUndo(UPlotText | UPlotObjects | UPlotPlots);
  // A copy of the structure, including the FirstPlotInfo pointer of this moment. CancelBtnClick
  // does not reuse that pointer, as the session decides which chain is valid then.
  activationInfo_ = PlotWork.PlotWInfo;
  activationFrame_[0] = PlotWork.H0;
  activationFrame_[1] = PlotWork.HMax;
  activationFrame_[2] = PlotWork.V0;
  activationFrame_[3] = PlotWork.VMax;

  TitleEdit->setText(QStringFromCp1252(PlotWork.UserCaption.str()));
  setWindowTitle(QStringFromCp1252(MessageTextWith(ModifyPlotCaptionMessage, {std::to_string(plotIndex_)}) + ": " +
                                   PlotWork.UserCaption.str()));
  NSelected = 1;
  if (SymbolBox->currentIndex() > 15) SmoothingGroup->hide();
  // A polar plot is described by one diameter: Width is relabelled and Height hidden, and
  // ApplyPlotChanges sets the bottom edge from the width.
  if (isPolarPlot) {
    for (QWidget* w : std::initializer_list<QWidget*>{XChange, SmoothingGroup, ErrorBarsGroup, XAxisGroup,
                                                       YAxisGroup, TickGroup, HeightL, Height, HeightLabel})
      w->hide();
    WidthL->setText("Diam.");
  }
}

Boolean TModPlot::LoadXAxisScales() {
  const PlotInfoRec* first = PlotWork.PlotWInfo.FirstPlotInfo;
  if (!first) return false;
  // Slot 0 holds the scale of the first curve, slot 1 that of the second X-axis. ApplyPlotChanges
  // copies a slot into the curve when its axis is chosen, so a curve that changes axis takes over
  // that axis's limits, interval and number format.
  MinVX[0] = first->MinV[0];
  MaxVX[0] = first->MaxV[0];
  IntVX[0] = first->Interval[0];
  PlotDigX[0] = first->PlotDigits[0];
  PlotStyleX[0] = first->Style[0];
  Boolean found = false;
  for (const PlotInfoRec* c = first; c; c = c->next)
    if (c->XScale == 2) {
      // There is no break, so with several curves on the second axis the last one supplies slot 1.
      found = true;
      MinVX[1] = c->MinV[0];
      MaxVX[1] = c->MaxV[0];
      IntVX[1] = c->Interval[0];
      PlotDigX[1] = c->PlotDigits[0];
      PlotStyleX[1] = c->Style[0];
    }
  return found;
}

Boolean TModPlot::LoadYAxisScales() {
  const PlotInfoRec* first = PlotWork.PlotWInfo.FirstPlotInfo;
  if (!first) return false;
  // Works as LoadXAxisScales does, with element 1 of the curve's pairs for Y. The result becomes
  // HasY2, which decides in ApplyPlotChanges between copying a known Y2 scale and setting up a new
  // one.
  MinVY[0] = first->MinV[1];
  MaxVY[0] = first->MaxV[1];
  IntVY[0] = first->Interval[1];
  PlotDigY[0] = first->PlotDigits[1];
  PlotStyleY[0] = first->Style[1];
  Boolean found = false;
  for (const PlotInfoRec* c = first; c; c = c->next)
    if (c->YScale == 2) {
      found = true;
      MinVY[1] = c->MinV[1];
      MaxVY[1] = c->MaxV[1];
      IntVY[1] = c->Interval[1];
      PlotDigY[1] = c->PlotDigits[1];
      PlotStyleY[1] = c->Style[1];
    }
  return found;
}

void TModPlot::ShowCurveList() {
  // The former value is put back instead of false, so the method can also be called while a caller
  // is loading.
  const Boolean was = loading_;
  loading_ = true;
  PlotListBox->clear();
  for (const CurveListEntry& e : session_->List) PlotListBox->addItem(QStringFromCp1252(e.text));
  loading_ = was;
}

void TModPlot::FillCurveList() {
  if (!session_) return;
  OnRecord([this](MultiplePlotRec&) { session_->FillCurveList(); });
  ShowCurveList();
  const PlotInfoRec* first = PlotWork.PlotWInfo.FirstPlotInfo;
  Boolean differ = false;
  const PlotInfoRec* last = nullptr;
  for (const PlotInfoRec* c = first; c; c = c->next) {
    // X and Y can be exchanged only if the curves share one Y range. With one curve from 0 to 10
    // and another from 0 to 20 the box is hidden, as it is when the last curve is banded.
    if (c->MinV[1] != first->MinV[1] || c->MaxV[1] != first->MaxV[1]) differ = true;
    last = c;
  }
  xChangeAllowed_ = !(differ || (last && last->PlotType == BandedPlot));
  XChange->setVisible(xChangeAllowed_);
  XChange->setChecked(false);
  // The last curve becomes the current one; after the last curve is deleted this is null and
  // SetPlotLineInfo returns at once. PlotNo counts from 1, so its row is PlotNo - 1.
  aPlotLinePtr = const_cast<PlotInfoRec*>(last);
  PlotNo = static_cast<Integer>(session_->List.size());
  for (QCheckBox* b : {ErrorBarsXCB, ErrorBarsYCB}) {
    b->setChecked(false);
    b->setEnabled(false);
  }
  SetPlotLineInfo();
  if (PlotNo > 0) {
    loading_ = true;
    PlotListBox->setCurrentRow(PlotNo - 1);
    PlotListBox->item(PlotNo - 1)->setSelected(true);
    loading_ = false;
  }
}

// ---- loading the current curve ----

void TModPlot::SetPlotLineInfo() {
  PlotInfoRec* c = aPlotLinePtr;
  if (!c) return;
  // Setting the controls below raises their change signals. Without loading_ the handlers would
  // write half-loaded settings back into the curve.
  const Boolean was = loading_;
  loading_ = true;
  // Exchanges of X and Y are counted afresh for each curve loaded, with the unticked box as the
  // starting state.
  NApplied = 0;
  XChange->setChecked(false);
  LastXChange = false;
  // isHidden is used and not isVisible because the dialog is also filled before it is shown, when
  // isVisible is false for its children.
  if (!AnimationGroup->isHidden()) {
    // The sign of AnimateOrder holds the comparison and its size the frame: 5 shows " =" with 5,
    // -5 shows ">=" with 5. A value of 0 shows ">=" with 0.
    EqualGreaterCB->setCurrentIndex(1);
    SpinFrame->setValue(std::abs(c->AnimateOrder));
    if (SpinFrame->value() > 0 && c->AnimateOrder > 0) EqualGreaterCB->setCurrentIndex(0);
  }
  const Boolean banded = c->PlotType == BandedPlot;
  PlotOptionsGroup->setVisible(!banded);
  XChange->setVisible(!banded && xChangeAllowed_);
  for (QWidget* w : std::initializer_list<QWidget*>{BandedLegendBox, GradientCB, BandedUpdateButton, FullSpectrumCB})
    w->setVisible(banded);
  GradientBox->setVisible(false);
  if (banded) {
    FullSpectrumCB->setChecked(BandEntry(*c, 7) > 0);
    BandedLegendBox->setChecked(PlotWork.PlotWInfo.BandedLegend);
    // GradientCBClick is triggered by this but returns because of loading_, so the box and its
    // scroll bars are set up here.
    GradientCB->setChecked(BandEntry(*c, 12) > 0);
    if (GradientCB->isChecked()) {
      GradientBox->setVisible(true);
      // The scroll bar shows density while the entry holds spacing, so the value is mirrored:
      // spacing 3 gives 10 - 3 + 1 = 8. DensitySBChange applies the same formula and gets 3 back.
      DensitySB->setValue(DensitySB->maximum() - Nearest(std::abs(BandEntry(*c, 12))) + 1);
      LengthSB->setValue(Nearest(BandEntry(*c, 14)));
      ArrowHeadSB->setValue(Nearest(BandEntry(*c, 15)));
      // Set and drawn explicitly because a scroll bar sends no valueChanged when it already stands
      // at the value, and ArrowSize could then be left from another curve.
      ArrowSize = ArrowHeadSB->value();
      DrawArrowSamples();
      SuperimposeCB->setChecked(Nearest(BandEntry(*c, 16)) != 0);
    }
  }
  const Boolean table = c->TableNo >= 1 && c->TableNo <= 4;
  // Automatic update needs a curve from table kinds 1 to 4 whose window is open. In the other
  // cases the update controls and the axis buttons are disabled.
  if (banded || !table || !TableWindowExists(c->TableNo)) {
    AutoUpdate->setChecked(false);
    AutoUpdate->setEnabled(false);
    HotWirePropsB->setEnabled(false);
    if (!banded) {
      // A table curve without its window shows the first axes.
      (!table && c->XScale == 2 ? X2RB : X1RB)->setChecked(true);
      (!table && c->YScale == 2 ? Y2RB : Y1RB)->setChecked(true);
      for (QRadioButton* b : {X1RB, X2RB, Y1RB, Y2RB}) b->setEnabled(false);
    }
  } else {
    AutoUpdate->setEnabled(true);
    AutoUpdate->setChecked(c->HotWire);
    HotWirePropsB->setEnabled(c->HotWire);
    X1RB->setEnabled(true);
    X2RB->setEnabled(HasX2);
    (c->XScale == 1 ? X1RB : X2RB)->setChecked(true);
    Y1RB->setEnabled(true);
    // Choosing Y2 here can create the second Y-axis, but only if there is another curve besides
    // this one. A second X-axis cannot be created this way, so X2 depends on HasX2 alone.
    Y2RB->setEnabled(HasY2 || CountCurves() > 1);
    (c->YScale == 1 ? Y1RB : Y2RB)->setChecked(true);
  }
  LineBox->setCurrentIndex(c->LineNo);
  ColorBox->setCurrentIndex(c->ColorNo);
  SizeTrack->setValue(c->SymbolSize);
  // ShowEveryTag is the value ApplyPlotChanges stores; the edit field only displays it and feeds
  // it through ShowSymbolEditExit.
  ShowEveryTag = c->SymbolShowEvery;
  ShowSymbolEdit->setText(QString::number(ShowEveryTag));

  const SmoothingView smooth = SmoothingControls(c->DoSpline);
  SmoothChkBox->setChecked(smooth.Ticked);
  // For a curve without smoothing, the kind and the points keep what they showed before, ready for
  // the user to tick the box.
  if (smooth.Kind != SmoothNone) {
    SplineBox->setCurrentIndex(smooth.Kind);
    SplineBox->setEnabled(smooth.KindEnabled);
    SmoothPts->setVisible(smooth.Points > 0);
    if (smooth.Points > 0) SmoothPts->setValue(smooth.Points);
  }
  SymbolBox->setCurrentIndex(c->SymbolNo);
  SymbolBox->setMaxVisibleItems(c->SymbolNo > 15 ? 6 : 10);
  SymbolBox->update();

  OKtosetupErrorBars = false;
  SetupErrorBarBoxes();
  OKtosetupErrorBars = true;

  const TPlotForm* form = PlotForm();
  // Pixels are turned into inches through the window's resolution and its fudge factors, or 96 and
  // 1 without a window. A clip rectangle 480 pixels wide at 96 per inch shows 5.00 in, or 12.7 cm
  // with one decimal.
  const Extended ppi = form ? form->XDotsInInch : 96;
  const Extended fudgeH = form ? form->FudgeH : 1, fudgeV = form ? form->FudgeV : 1;
  const SmallRect& r = PlotWork.PlotWInfo.PlotClipRect;
  Extended w = (r.Right - r.Left) / ppi / fudgeH, h = (r.Bottom - r.Top) / ppi / fudgeV;
  DecForm fixed;
  fixed.Style = 1;
  fixed.Digits = 2;
  if (Cp1252FromQString(WidthUnits->text()) == "cm") {
    w *= 2.54;
    h *= 2.54;
    fixed.Digits = 1;
  }
  Width->setText(QStringFromCp1252(FormatValue(fixed, w)));
  Height->setText(QStringFromCp1252(FormatValue(fixed, h)));
  // ApplyPlotChanges compares the fields with these texts to tell whether the user typed a new
  // size.
  shownWidth_ = Width->text();
  shownHeight_ = Height->text();

  const PlotWInfoRec& info = PlotWork.PlotWInfo;
  BorderColorBox->setCurrentIndex(info.BorderColorNo);
  WhiteBG->setChecked(info.PlotWindowBackgroundColor == 1);
  GridColorBox->setCurrentIndex(info.GridLineColorNo);
  // A negative GridLineNo is shown as the first entry, since a negative index would leave the box
  // blank.
  GridLineBox->setCurrentIndex(std::max<int>(info.GridLineNo, 0));
  BorderLineBox->setCurrentIndex(info.BorderPenThick ? 1 : 0);
  loading_ = was;
}

void TModPlot::SetupErrorBarBoxes() {
  for (QCheckBox* b : {ErrorBarsXCB, ErrorBarsYCB}) {
    b->setChecked(false);
    b->setEnabled(false);
  }
  const PlotInfoRec* c = aPlotLinePtr;
  if (!c || c->TableNo < 1 || c->TableNo > 4) return;
  // A positive ErrorBarButtonNo counts as switched on even while DoUncertainty is off;
  // ErrorBarsXCBClick makes the number negative when the box is unticked. Curves outside table
  // kinds 1 to 4 keep both boxes disabled.
  ErrorBarsXCB->setChecked(c->DoUncertainty[0] || c->ErrorBarButtonNo[0] > 0);
  ErrorBarsYCB->setChecked(c->DoUncertainty[1] || c->ErrorBarButtonNo[1] > 0);
  ErrorBarsXCB->setEnabled(true);
  ErrorBarsYCB->setEnabled(true);
}

// ---- the curve list ----

void TModPlot::SetSelectedFlags() {
  // The session cannot see the list widget, so the selection is copied into its entries before
  // work that reads the flags. Entries beyond the widget's rows count as not selected.
  if (!session_) return;
  for (std::size_t i = 0; i < session_->List.size(); ++i)
    session_->List[i].selected = i < static_cast<std::size_t>(PlotListBox->count()) &&
                                 PlotListBox->item(static_cast<int>(i))->isSelected();
}

void TModPlot::PlotListBoxClick() {
  if (!session_ || loading_) return;
  // The controls still belong to the previous curve and aPlotLinePtr still points to it, so they
  // are applied before the pointer moves on. Loading the new curve first would lose those edits.
  ApplyPlotChanges(false);
  HotWireChangeList.Revert();
  const int row = PlotListBox->currentRow();
  if (row >= 0 && static_cast<std::size_t>(row) < session_->List.size()) {
    PlotNo = row + 1;
    aPlotLinePtr = session_->List[static_cast<std::size_t>(row)].curve;
    SetPlotLineInfo();
  }
  // With nothing selected, OK, Delete and Get Data are disabled; NSelected is also what
  // CopyToOtherSelected tests.
  NSelected = static_cast<Integer>(PlotListBox->selectedItems().size());
  OKBtn->setEnabled(NSelected > 0);
  Delete->setEnabled(NSelected > 0);
  DumpDataBtn->setEnabled(NSelected > 0);
  // The axis choice and the error bars concern one curve only.
  for (QGroupBox* g : {XAxisGroup, YAxisGroup, ErrorBarsGroup}) {
    g->setEnabled(NSelected < 2);
    g->setStyleSheet(NSelected < 2 ? QString() : QString("QGroupBox { color: #808080; }"));
  }
}

void TModPlot::SelectCurve(int row) {
  // Selects a row from code. Unlike PlotListBoxClick it does not apply the controls first, so
  // edits not yet applied to the former curve are replaced by the new curve's values.
  if (!session_ || row < 0 || static_cast<std::size_t>(row) >= session_->List.size()) return;
  loading_ = true;
  PlotListBox->clearSelection();
  PlotListBox->setCurrentRow(row);
  PlotListBox->item(row)->setSelected(true);
  loading_ = false;
  PlotNo = row + 1;
  aPlotLinePtr = session_->List[static_cast<std::size_t>(row)].curve;
  SetPlotLineInfo();
  NSelected = 1;
}

void TModPlot::MoveListEntry(int from, int to) {
  if (!session_) return;
  const int n = static_cast<int>(session_->List.size());
  if (from < 0 || to < 0 || from >= n || to >= n || from == to) return;
  // Removing first and inserting at the same number puts the entry at row `to` in either
  // direction: with A B C D, moving 0 to 2 gives B C A D. The curve chain itself is untouched
  // until ApplyPlotChanges calls ReorderCurves.
  CurveListEntry moved = session_->List[static_cast<std::size_t>(from)];
  session_->List.erase(session_->List.begin() + from);
  session_->List.insert(session_->List.begin() + to, moved);
  session_->Reordered = true;
  loading_ = true;
  // takeItem hands the item over and insertItem returns it to the list, so the pointer stays valid
  // for the selection below. Both may change the selection, hence loading_.
  QListWidgetItem* item = PlotListBox->takeItem(from);
  PlotListBox->insertItem(to, item);
  PlotListBox->clearSelection();
  PlotListBox->setCurrentRow(to);
  item->setSelected(true);
  loading_ = false;
  Reordered->show();
}

// ---- applying ----

void TModPlot::FixHotWireUpdate(PlotInfoRec& curve, const PlotInfoRec& first) {
  // stayOpen_ carries the failure to OKBtnClick, which keeps the dialog open even though
  // ApplyPlotChanges itself returned true.
  if (HotWireChangeList.Fix(curve, first, NSelected) == DataSourceFix::ColumnMissing) {
    ShowAlert(GetMessageText(PlotDataNotFoundMessage), 4, true);
    setResult(0);
    stayOpen_ = true;
  }
}

Boolean TModPlot::ApplyPlotChanges(Boolean fromOK) {
  if (!session_) return true;
  // Comes first because CopyToOtherSelected pairs the i-th curve of the chain with row i - 1. With
  // the chain still in its old order, changes would go to the wrong curves.
  OnRecord([this](MultiplePlotRec&) { session_->ReorderCurves(); });
  if (!Reordered->isHidden()) {
    // The entries follow the new numbers.
    for (std::size_t i = 0; i < session_->List.size(); ++i)
      if (QListWidgetItem* item = PlotListBox->item(static_cast<int>(i)))
        item->setText(QStringFromCp1252(session_->List[i].text));
    Reordered->hide();
  }
  PlotInfoRec* c = aPlotLinePtr;
  if (!c) return true;
  // Kept to find out which settings this call changes; CopyToOtherSelected passes on just those.
  const PlotInfoRec before = *c;
  // The chosen axis brings its whole scale along, so curves sharing an axis keep the same limits,
  // interval and number format.
  if (HasX2) {
    const int k = X1RB->isChecked() ? 0 : 1;
    c->XScale = static_cast<SmallInt>(k + 1);
    c->MinV[0] = MinVX[k];
    c->MaxV[0] = MaxVX[k];
    c->Interval[0] = IntVX[k];
    c->PlotDigits[0] = PlotDigX[k];
    c->Style[0] = PlotStyleX[k];
  }
  if (HasY2) {
    const int k = Y1RB->isChecked() ? 0 : 1;
    c->YScale = static_cast<SmallInt>(k + 1);
    c->MinV[1] = MinVY[k];
    c->MaxV[1] = MaxVY[k];
    c->Interval[1] = IntVY[k];
    c->PlotDigits[1] = PlotDigY[k];
    c->Style[1] = PlotStyleY[k];
  } else if (Y2RB->isChecked()) {
    // No curve used Y2 so far, so there is no scale to copy. The curve keeps its own Y limits, the
    // axis gets a title, and automatic scaling is switched on for element 3, the right Y-axis.
    c->YScale = 2;
    c->Style[1] = c->Style[0];
    MakeY2AxisTitle(PlotWork, *c);
    PlotWork.PlotWInfo.AutoAxisScaling[3] = true;
  }
  // A stored value no list item shows stays as it is.
  auto take = [](SmallInt& field, const QComboBox* box) {
    if (box->currentIndex() >= 0) field = static_cast<SmallInt>(box->currentIndex());
  };
  take(c->LineNo, LineBox);
  take(c->SymbolNo, SymbolBox);
  take(c->ColorNo, ColorBox);
  c->SymbolSize = static_cast<SmallInt>(SizeTrack->value());
  c->SymbolShowEvery = static_cast<SmallInt>(ShowEveryTag);
  c->DoSpline = SmoothingCode(SmoothChkBox->isChecked(), SplineBox->currentIndex(), SmoothPts->value(), c->DoSpline);
  c->HotWire = AutoUpdate->isChecked();
  FixHotWireUpdate(*c, *c);
  const SmallInt oldAnimate = c->AnimateOrder;
  // The reverse of SetPlotLineInfo: ">=" is stored as a negative frame, so ">=" with 5 becomes -5.
  // Without the animation group the frame is 0 and the sign has no effect.
  const Integer frame = AnimationGroup->isHidden() ? 0 : SpinFrame->value();
  c->AnimateOrder = static_cast<SmallInt>(EqualGreaterCB->currentIndex() > 0 ? -std::abs(frame) : frame);
  for (int a = 0; a < 2; ++a) {
    const QCheckBox* box = a == 0 ? ErrorBarsXCB : ErrorBarsYCB;
    // An unticked box always switches the bars off, while a ticked one switches them on only if
    // the curve holds uncertainty data to draw.
    if (!box->isChecked())
      c->DoUncertainty[a] = false;
    else if (!c->Uncertainty[a].empty())
      c->DoUncertainty[a] = true;
  }
  PlotWInfoRec& info = PlotWork.PlotWInfo;
  info.PlotWindowBackgroundColor = WhiteBG->isChecked() ? 1 : 0;
  take(info.BorderColorNo, BorderColorBox);
  take(info.GridLineColorNo, GridColorBox);
  take(info.GridLineNo, GridLineBox);
  info.BorderPenThick = BorderLineBox->currentIndex() == 1;
  info.MajorTickSize = static_cast<SmallInt>(MajorTickSpin->value());
  info.MinorTickSize = static_cast<SmallInt>(MinorTickSpin->value());

  const TPlotForm* form = PlotForm();
  const Extended ppi = form ? form->XDotsInInch : 96;
  const Boolean cm = Cp1252FromQString(WidthUnits->text()) == "cm";
  // Reads a size field into inches, multiplying by the fudge factor that SetPlotLineInfo divided
  // by. Text that is not a number and anything under 0.5 inch are refused: with a factor of 1, 1.2
  // cm is 0.47 in and fails, 1.3 cm is 0.51 in and passes.
  auto size = [&](QLineEdit* edit, Extended fudge, Extended& inches) {
    Extended v = 0;
    Integer errorPos = 0;
    ParseNumberText(Cp1252FromQString(edit->text().trimmed()), v, errorPos);
    if (errorPos != 0) return false;
    inches = v * fudge;
    if (cm) inches /= 2.54;
    return inches >= 0.5;
  };
  Extended w = 0, h = 0;
  SmallRect& r = info.PlotClipRect;
  const SmallRect oldRect = r;
  // A size shown as loaded is kept to the pixel: its rounded text would
  // move the edge by up to half a step of the last digit.
  if (!size(Width, form ? form->FudgeH : 1, w)) {
    ReportBadPlotSize(Width);
    Repaint();
    return false;
  }
  if (Width->text() != shownWidth_) r.Right = static_cast<SmallInt>(r.Left + Nearest(ppi * w));
  if (!isPolarPlot) {
    if (!size(Height, form ? form->FudgeV : 1, h)) {
      ReportBadPlotSize(Height);
      Repaint();
      return false;
    }
    if (Height->text() != shownHeight_) r.Bottom = static_cast<SmallInt>(r.Top + Nearest(ppi * h));
  } else {
    r.Bottom = static_cast<SmallInt>(r.Top + (r.Right - r.Left));  // a polar plot stays a square
  }
  // Texts and objects are placed relative to the clip rectangle. They are mapped from the old
  // rectangle after the new one is in place.
  if (!(r == oldRect)) {
    MapPlotTextToRect(PlotWork, oldRect, false);
    MapPlotObjectsToRect(PlotWork, oldRect);
  }

  // Acts on a change of the box, not on its state: ticking it and pressing Apply exchanges X and
  // Y, pressing Apply again does nothing, and unticking it and pressing Apply exchanges them back.
  // When called from OK, an exchange runs only while NApplied is still 0.
  if (XChange->isEnabled() && XChange->isChecked() != LastXChange) {
    if (!(fromOK && NApplied > 0)) {
      const QFontMetrics metrics(QFont("Arial", 16));
      OnRecord([&](MultiplePlotRec& rec) { ExchangeXY(rec, metrics.averageCharWidth(), metrics.height()); });
    }
    ++NApplied;
    LastXChange = XChange->isChecked();
  }
  CopyToOtherSelected(before, oldAnimate);
  Repaint();
  return true;
}

void TModPlot::CopyToOtherSelected(const PlotInfoRec& before, SmallInt oldAnimate) {
  // Spreads this call's changes over the other selected curves. Comparing before with the current
  // curve keeps settings the user did not touch different from curve to curve.
  if (NSelected < 2 || !aPlotLinePtr || !session_) return;
  const PlotInfoRec& cur = *aPlotLinePtr;
  Integer i = 0;
  for (PlotInfoRec* o = PlotWork.PlotWInfo.FirstPlotInfo; o; o = o->next) {
    ++i;
    // i is the curve's place in the chain counted from 1, and row i - 1 is its entry. The current
    // curve is skipped because it already holds the values.
    if (i == cur.PlotNo || i > PlotListBox->count() || !PlotListBox->item(i - 1)->isSelected()) continue;
    CopyChangedLook(before, cur, *o);
    // A curve that fails CanSmoothIt must not take over code 1, so its smoothing is switched off
    // instead.
    if (cur.DoSpline != before.DoSpline && o->DoSpline == 1 && !CanSmoothIt(*o)) o->DoSpline = 0;
    if (cur.HotWire != before.HotWire) o->HotWire = cur.HotWire;
    if (!AnimationGroup->isHidden()) {
      // The frame number is passed on only if it changed, but the comparison is passed on each
      // time. With -5 unchanged in the current curve, another curve at 3 becomes -3.
      if (std::abs(oldAnimate) != std::abs(cur.AnimateOrder)) o->AnimateOrder = cur.AnimateOrder;
      const SmallInt v = static_cast<SmallInt>(std::abs(o->AnimateOrder));
      o->AnimateOrder = cur.AnimateOrder < 0 ? static_cast<SmallInt>(-v) : v;
    }
  }
}

Boolean TModPlot::CanSmoothIt(const PlotInfoRec& curve) { return ::CanSmoothIt(curve); }

void TModPlot::ReportBadPlotSize(QLineEdit* edit) {
  edit->setFocus();
  edit->selectAll();
  // Together with the false result of ApplyPlotChanges this keeps the dialog open, with the
  // refused text selected for retyping.
  setResult(0);
  PlaySoundNo(ActiveFormatInfo.Sounds[0]);
}

void TModPlot::ApplyClick() { ApplyPlotChanges(false); }

// ---- deleting ----

void TModPlot::DeleteClick() {
  if (!session_ || session_->List.empty()) return;
  // DeleteSelected works on the session's entries, so the widget's selection has to be copied
  // there first.
  SetSelectedFlags();
  OnRecord([this](MultiplePlotRec&) { session_->DeleteSelected(); });
  PlotWork.SelectedText = PlotWork.FirstSelectedText = nullptr;
  inActivate = true;
  // Also replaces aPlotLinePtr, which may point to a deleted curve, with the last one left or
  // null. This has to happen before a handler uses the pointer again.
  FillCurveList();
  inActivate = false;
  Repaint();
}

// ---- OK and Cancel ----

void TModPlot::OKBtnClick() {
  if (!session_ || finished_) return;
  // The title is checked before anything is applied, so a refused name changes nothing.
  if (std::string name; !StorableFieldText(TitleEdit, "The plot name", name)) return;
  // Makes ErrorBarsXCBClick discard the data of unticked error bars. It is reset when the dialog
  // stays open; otherwise a later untick would already delete the data.
  inOK = true;
  stayOpen_ = false;
  if (!ApplyPlotChanges(true) || stayOpen_) {
    inOK = false;
    return;
  }
  // The calls below are wanted for their clean-up alone; with the flag off, a ticked box does not
  // open the error bar dialog.
  OKtosetupErrorBars = false;
  ErrorBarsXCBClick(1);
  ErrorBarsXCBClick(2);
  OKtosetupErrorBars = true;
  session_->Commit();
  HotWireChangeList.Clear();
  // From here on neither CancelBtnClick nor the destructor rolls anything back.
  finished_ = true;
  PlotWork.UndoType |= UPlotText | UPlotObjects | UPlotPlots;
  TPlotForm* form = PlotForm();
  if (!PlotWork.PlotWInfo.FirstPlotInfo && form) {
    form->MPRFreshen(plotIndex_);
    session_.reset();
  }
  const std::optional<std::string> kept = FinishModifiedPlot(form, plotIndex_, record_, TitleEdit);
  // Without a title from FinishModifiedPlot the remaining steps are skipped: no scale check, no
  // remembered unit and no macro line.
  if (!kept) {
    accept();
    return;
  }
  const std::string& title = *kept;
  // Receives the texts that CheckX2Y2Scales takes out of the plot and keeps them alive. They are
  // freed only after the selection pointers have been compared with them and the window has been
  // freshened, so neither is left with a freed text.
  std::vector<std::unique_ptr<PlotTextRec>> removed;
  if (PlotWork.Lists) OnRecord([&](MultiplePlotRec& rec) { CheckX2Y2Scales(rec, removed); });
  for (const auto& t : removed)
    if (PlotWork.SelectedText == t.get() || PlotWork.FirstSelectedText == t.get())
      PlotWork.SelectedText = PlotWork.FirstSelectedText = nullptr;
  if (form) form->MPRFreshen(plotIndex_);
  removed.clear();
  PlotSizeUnit = Cp1252FromQString(WidthUnits->text()).substr(0, 2);
  RecordMacroLine(ModifyPlotMacroLine(title, Cp1252FromQString(Width->text()), Cp1252FromQString(WidthUnits->text()),
                                      Cp1252FromQString(Height->text()), Cp1252FromQString(HeightLabel->text())));
  // Uncertainty data is dropped where the bars are neither drawn nor switched on. A true
  // DoUncertainty or a positive ErrorBarButtonNo is enough to keep it.
  for (PlotInfoRec* c = PlotWork.PlotWInfo.FirstPlotInfo; c; c = c->next)
    for (int a = 0; a < 2; ++a)
      if (!c->Uncertainty[a].empty() && c->ErrorBarButtonNo[a] <= 0 && !c->DoUncertainty[a]) {
        c->Uncertainty[a].clear();
        c->ErrorBarButtonNo[a] = -9999;
      }
  Repaint();
  accept();
}

void TModPlot::reject() {
  // The Cancel button and the Escape key both arrive here, so the edit is undone before the dialog
  // closes.
  CancelBtnClick();
  TDlgForm::reject();
}

void TModPlot::CancelBtnClick() {
  if (finished_) return;
  finished_ = true;
  HotWireChangeList.Cancel();
  if (!session_ || !record_) return;
  // Runs through OnRecord so that the chain the session restores returns to PlotWork.
  OnRecord([this](MultiplePlotRec&) { session_->Cancel(); });
  session_.reset();
  // activationInfo_ still carries the chain pointer of the opening, which may no longer be valid
  // after the session's Cancel. The restored chain is saved around the assignment for that reason.
  PlotInfoRec* chain = PlotWork.PlotWInfo.FirstPlotInfo;
  PlotWork.PlotWInfo = activationInfo_;
  PlotWork.PlotWInfo.FirstPlotInfo = chain;
  // ShiftAxis is the other exception: it comes from the record and not from the activation copy.
  std::copy(std::begin(record_->PlotWInfo.ShiftAxis), std::end(record_->PlotWInfo.ShiftAxis),
            PlotWork.PlotWInfo.ShiftAxis);
  PlotWork.H0 = activationFrame_[0];
  PlotWork.HMax = activationFrame_[1];
  PlotWork.V0 = activationFrame_[2];
  PlotWork.VMax = activationFrame_[3];
  PlotWork.PlotWInfo.PlotWindowBackgroundColor = BackgroundColor;
  // The objects as they were: the copies taken at activation.
  if (PlotWork.UndoType & UPlotObjects) {
    ::UnselectAll();
    std::swap(record_->PlotObjectList, record_->UndoObjectList);
  }
  PlotWork.SelectedText = PlotWork.FirstSelectedText = nullptr;
  ClearUndo();
  if (TPlotForm* form = PlotForm()) form->MPRFreshen(plotIndex_);
  Repaint();
}

// ---- sizes ----

void TModPlot::WidthUnitsClick() {
  Extended w = 0, h = 0;
  Integer errorPos = 0;
  // Both fields are read before either is changed. A height that cannot be read thus leaves the
  // width and the unit as they were, and the two numbers never stand in different units.
  ParseNumberText(Cp1252FromQString(Width->text().trimmed()), w, errorPos);
  if (errorPos != 0) {
    Width->selectAll();
    Width->setFocus();
    return;
  }
  ParseNumberText(Cp1252FromQString(Height->text().trimmed()), h, errorPos);
  if (errorPos != 0) {
    Height->selectAll();
    Height->setFocus();
    return;
  }
  // The label itself holds the current unit. 5.00 in becomes 12.70 cm, and the next press turns it
  // back into 5.00 in.
  if (WidthUnits->text() != "in") {
    WidthUnits->setText("in");
    w /= 2.54;
    h /= 2.54;
  } else {
    WidthUnits->setText("cm");
    w *= 2.54;
    h *= 2.54;
  }
  DecForm fixed;
  fixed.Style = 1;
  fixed.Digits = 2;
  Width->setText(QStringFromCp1252(FormatValue(fixed, w)));
  Height->setText(QStringFromCp1252(FormatValue(fixed, h)));
  HeightLabel->setText(WidthUnits->text());
}

// ---- symbol, smoothing and update controls ----

void TModPlot::SymbolBoxChange() {
  const int item = SymbolBox->currentIndex();
  // Symbol 0 means that none is drawn, so its size and the "Show every" controls have no use.
  for (QWidget* w : std::initializer_list<QWidget*>{SizeTrack, SpinShowUp, SpinShowDown, ShowSymbolEdit})
    w->setEnabled(item != 0);
  SmoothingGroup->show();
  // Symbols above 15 are shown without a connecting line or smoothing. The controls are set first,
  // so that the ApplyPlotChanges below stores that state.
  if (item > 15) {
    LineBox->setCurrentIndex(0);
    SmoothingGroup->hide();
    SmoothChkBox->setChecked(false);
  }
  if (!loading_) ApplyPlotChanges(false);
}

void TModPlot::SplineBoxChange() {
  // The number of points applies to the polynomial fit and the moving average; a spline takes
  // none.
  SmoothPts->setVisible(SplineBox->currentIndex() != SmoothSpline);
  if (!loading_) ApplyPlotChanges(false);
}

void TModPlot::SmoothPtsChange() {
  if (inActivate || loading_ || !aPlotLinePtr) return;
  // Kind and points share one byte. A moving average stores points + 1 and the fit 256 - points: 3
  // points give 4 or 253. With 1 to 8 points the codes are 2 to 9 and 248 to 255, so the two kinds
  // cannot be confused.
  aPlotLinePtr->DoSpline = static_cast<Byte>(SplineBox->currentIndex() == SmoothAverage ? SmoothPts->value() + 1
                                                                                           : 256 - SmoothPts->value());
  ApplyPlotChanges(false);
}

void TModPlot::SmoothChkBoxClick() {
  // Only the controls change here; DoSpline follows at the next ApplyPlotChanges.
  if (SmoothChkBox->isChecked()) {
    SplineBox->show();
    SplineBox->setEnabled(true);
    SmoothPts->setVisible(SplineBox->currentIndex() != SmoothSpline);
  } else {
    SplineBox->setEnabled(false);
    SmoothPts->hide();
  }
}

// The curve's HotWire flag is not touched until ApplyPlotChanges; this just opens the way to the
// data source settings.
void TModPlot::AutoUpdateClick() { HotWirePropsB->setEnabled(AutoUpdate->isChecked()); }

void TModPlot::SpinShowDownClick() {
  ShowEveryTag = ShowEveryStep(ShowEveryTag, false, 0);
  ShowSymbolEdit->setText(QString::number(ShowEveryTag));
}

void TModPlot::SpinShowUpClick() {
  // The number of points of the curve is passed as the limit for stepping up. Without a curve the
  // value stays and is shown again.
  if (aPlotLinePtr) ShowEveryTag = ShowEveryStep(ShowEveryTag, true, aPlotLinePtr->NPts);
  ShowSymbolEdit->setText(QString::number(ShowEveryTag));
}

void TModPlot::ShowSymbolEditExit() {
  const std::string text = Cp1252FromQString(ShowSymbolEdit->text().trimmed());
  // Without a curve there is no upper limit.
  const Integer nPts = aPlotLinePtr ? aPlotLinePtr->NPts : std::max<Integer>(ShortStrToInt(text), 1) + 1;
  ShowEveryTag = ShowEveryTyped(text, ShowEveryTag, nPts);
}

// ---- data source and error bars ----

void TModPlot::HotWirePropsBClick() {
  PlotInfoRec* c = aPlotLinePtr;
  if (!c || !session_) return;
  THotWirePropDlg dlg(this);
  HotWirePropFields& f = dlg.Fields;
  f.TN = c->TableNo;
  f.OffsetRow = HotWireOffsetRow(c->TableNo);
  // For arrays the rows are shown as the table numbers them: with OffsetRow 3, a FirstRun of 1
  // appears as row 3. Other tables use the run numbers unchanged.
  const Integer offset = c->TableNo == TableKindArrays ? f.OffsetRow - 1 : 0;
  f.FromRowI = c->FirstRun + offset;
  f.ToRowI = c->LastRun + offset;
  f.DoAllRows = c->PlotAllRowsinTable;
  f.NSelected = NSelected;
  const Integer tabs = static_cast<Integer>(HotWireTabs(c->TableNo).size());
  // A stored tab number outside the table's tabs is passed as 0, as the table may have fewer tabs
  // now.
  f.TableID = c->PlotTableID >= 1 && c->PlotTableID <= tabs ? c->PlotTableID : 0;
  // The curve's pointer is handed on only if the table store still lists it. It is compared and
  // not followed, so a pointer to a removed table does no harm here.
  f.MTRDataPtr = nullptr;
  if (c->TableNo >= 1 && c->TableNo <= NTableKinds && TableStores[c->TableNo])
    for (const auto& t : TableStores[c->TableNo]->Tables)
      if (t == c->MTRDataPtr) f.MTRDataPtr = c->MTRDataPtr;
  for (int i = 0; i < 2; ++i) {
    f.AxisVar[i] = c->AxisVar[i];
    f.AxisName[i] = c->AxisName[i];
  }
  if (ModalDialogs().Execute(dlg) != QDialog::Accepted) return;
  // Only recorded for the current curve; ApplyPlotChanges carries it out through FixHotWireUpdate.
  // The other selected curves are recorded and fixed below.
  HotWireChangeList.Record(*c, *c, f);
  if (NSelected > 1) {
    SetSelectedFlags();
    for (const CurveListEntry& e : session_->List) {
      if (!e.selected || !e.curve || e.curve == c) continue;
      // The settings name rows and columns of one table, so they are passed only to selected
      // curves that draw from the same data.
      if (e.curve->TableNo != c->TableNo || e.curve->MTRDataPtr != c->MTRDataPtr) continue;
      HotWireChangeList.Record(*e.curve, *c, f);
      FixHotWireUpdate(*e.curve, *c);
    }
  }
}

void TModPlot::ErrorBarsXCBClick(int axis) {
  PlotInfoRec* c = aPlotLinePtr;
  if (!c) return;
  const int a = axis - 1;
  QCheckBox* box = axis == 1 ? ErrorBarsXCB : ErrorBarsYCB;
  // The size of ErrorBarButtonNo is the kind of error bar and its sign tells whether it is on.
  // Kind 2 becomes -2 when unticked and 2 when ticked again, so the choice is remembered until OK
  // sets an unticked one to 0.
  const SmallInt kind = static_cast<SmallInt>(std::abs(c->ErrorBarButtonNo[a]));
  c->ErrorBarButtonNo[a] = box->isChecked() ? kind : static_cast<SmallInt>(-kind);
  if ((!box->isEnabled() || !box->isChecked()) && inOK) {
    c->Uncertainty[a].clear();
    c->ErrorBarButtonNo[a] = 0;
  } else if (box->isChecked() && OKtosetupErrorBars) {
    // Ticking opens the error bar dialog, except when the curve already holds uncertainty data and
    // has no kind, that is, the number is 0.
    if (!(!c->Uncertainty[a].empty() && c->ErrorBarButtonNo[a] <= 0)) EditErrorBars(this, *c, axis);
  }
}

// A replaceable function, so that the contour dialog can be exchanged for another action. A false
// result means that nothing is taken over.
std::function<Boolean(QWidget*, PlotInfoRec&, Boolean)> UpdateContoursHook =
    [](QWidget* parent, PlotInfoRec& copy, Boolean legend) {
      return RunContourSetup(parent, TContourSetup::Update, &copy, legend);
    };

void TModPlot::BandedUpdateButtonClick() {
  if (!session_) return;
  // The last selected curve in list order.
  const PlotInfoRec* selected = nullptr;
  for (int row = 0; row < PlotListBox->count() && static_cast<std::size_t>(row) < session_->List.size(); ++row)
    if (PlotListBox->item(row)->isSelected()) selected = session_->List[static_cast<std::size_t>(row)].curve;
  if (!selected) return;
  if (!UpdateContoursHook) {
    ReportNotAvailableYet("Updating the contours of a plot");
    return;
  }
  // The contour dialog works on a copy cut out of the chain. Of its result, only entries 12 and 7
  // are read back here, and they reach the current curve through the two boxes' handlers.
  PlotInfoRec copy = *selected;
  copy.next = nullptr;
  if (!UpdateContoursHook(this, copy, BandedLegendBox->isChecked())) return;
  // A changed box runs its click (toggled) as a user's change would.
  GradientCB->setChecked(BandEntry(copy, 12) > 0);
  FullSpectrumCB->setChecked(BandEntry(copy, 7) > 0);
}

void TModPlot::DumpDataBtnClick() {
  if (!session_ || session_->List.empty()) return;
  // Each selected curve, from the last entry up; an entry without a curve
  // ends the export where it is.
  std::vector<const PlotInfoRec*> curves;
  for (int row = 0; row < PlotListBox->count() && static_cast<std::size_t>(row) < session_->List.size(); ++row)
    if (PlotListBox->item(row)->isSelected()) curves.push_back(session_->List[static_cast<std::size_t>(row)].curve);
  // done() does not set finished_, so after an export the destructor still cancels the edit of the
  // plot.
  if (DumpPlotCurvesToTables(this, curves)) done(QDialog::Accepted);
}

// ---- banded plots ----

void TModPlot::BandedLegendBoxClick() { PlotWork.PlotWInfo.BandedLegend = BandedLegendBox->isChecked(); }

void TModPlot::FullSpectrumCBClick() {
  // Reached through toggled also when SetPlotLineInfo fills the box, hence the loading_ test.
  if (aPlotLinePtr && !loading_) SetBandEntry(*aPlotLinePtr, 7, FullSpectrumCB->isChecked() ? 1 : 0);
}

void TModPlot::GradientCBClick() {
  PlotInfoRec* c = aPlotLinePtr;
  if (!c || loading_) return;
  GradientBox->setVisible(GradientCB->isChecked());
  // The sign of entry 12 says whether the gradient is drawn and its size is the arrow spacing.
  // Unticking turns 3 into -3, and ticking again brings back 3.
  const Extended spacing = std::abs(BandEntry(*c, 12));
  if (GradientCB->isChecked()) {
    loading_ = true;
    DensitySB->setValue(DensitySB->maximum() - Nearest(spacing) + 1);
    LengthSB->setValue(Nearest(BandEntry(*c, 14)));
    ArrowHeadSB->setValue(Nearest(BandEntry(*c, 15)));
    SuperimposeCB->setChecked(Nearest(BandEntry(*c, 16)) != 0);
    loading_ = false;
    // Called after loading_ is off, so that the scroll bar values are stored and the samples
    // drawn. This also gives a first curve without a spacing a valid one: 0 asks for position 11,
    // the bar stops at 10, and 10 - 10 + 1 = 1 is stored.
    ArrowHeadSBChange();
    SetBandEntry(*c, 12, std::abs(BandEntry(*c, 12)));
  } else {
    SetBandEntry(*c, 12, -spacing);
  }
}

void TModPlot::DrawArrowSamples() {
  const int d = DensitySB->maximum() - DensitySB->value() + 1;
  auto arrowHead = [this](QPainter& p, QPointF tip, QPointF dir) {
    // n is at right angles to dir. The two strokes run from the tip to points 2 * ArrowSize behind
    // it and ArrowSize to either side: for size 3, tip (100, 8) and direction (1, 0) they end at
    // (94, 11) and (94, 5).
    const QPointF n(-dir.y(), dir.x());
    const QPointF back = tip - dir * (ArrowSize * 2);
    p.drawLine(tip, back + n * ArrowSize);
    p.drawLine(tip, back - n * ArrowSize);
  };
  QPixmap density(ArrowDensityImage->size());
  density.fill(palette().button().color());
  {
    // The painter has a block of its own so that it is finished before the pixmap is given to the
    // label.
    QPainter p(&density);
    p.setPen(Qt::black);
    // Arrows stand 8 * d pixels apart; at position 8 the spacing d is 3 and they are drawn at 2,
    // 26, 50 and 74. The loop ends after the first one beyond the edge, and it always moves on
    // because d is at least 1.
    for (int x = 2;; x += 8 * d) {
      p.drawLine(x, density.height() - 5, x, 0);
      arrowHead(p, QPointF(x, 0), QPointF(0, -1));
      if (x >= density.width()) break;
    }
  }
  ArrowDensityImage->setPixmap(density);
  QPixmap length(ArrowLengthImage->size());
  length.fill(palette().button().color());
  {
    QPainter p(&length);
    p.setPen(Qt::black);
    p.drawLine(0, 8, LengthSB->value(), 8);
    arrowHead(p, QPointF(LengthSB->value(), 8), QPointF(1, 0));
  }
  ArrowLengthImage->setPixmap(length);
}

void TModPlot::DensitySBChange() {
  // The sample follows each movement of the bar, while the curve is written only when the change
  // does not come from loading.
  DrawArrowSamples();
  if (loading_) return;
  if (PlotInfoRec* first = PlotWork.PlotWInfo.FirstPlotInfo)
    SetBandEntry(*first, 12, DensitySB->maximum() - DensitySB->value() + 1);
}

void TModPlot::LengthSBChange() {
  DrawArrowSamples();
  if (loading_) return;
  if (PlotInfoRec* first = PlotWork.PlotWInfo.FirstPlotInfo) SetBandEntry(*first, 14, LengthSB->value());
}

void TModPlot::ArrowHeadSBChange() {
  // Set before DensitySBChange, which redraws both samples with this size.
  ArrowSize = ArrowHeadSB->value();
  DensitySBChange();
  if (aPlotLinePtr && !loading_) SetBandEntry(*aPlotLinePtr, 15, ArrowSize);
}

void TModPlot::SuperimposeCBClick() {
  // Goes straight into the curve's Y array as 1 or 0, without waiting for ApplyPlotChanges.
  if (aPlotLinePtr) SetBandEntry(*aPlotLinePtr, 16, SuperimposeCB->isChecked() ? 1 : 0);
}

// ---- the window's part ----

void TPlotForm::SetTabCaption(Integer n, const std::string& caption) {
  // n counts from 1 and the tab bar from 0; a number without a tab is ignored.
  if (n >= 1 && n <= tabs_->count()) tabs_->setTabText(static_cast<int>(n - 1), QStringFromCp1252(caption));
}

void ShowModifyPlotDialog(QWidget* parent, Integer curve) {
  TPlotForm* form = PlotForm();
  if (!form || CurrentPlotNo < 1 || CurrentPlotNo > static_cast<Integer>(PlotList.size())) return;
  TModPlot dialog(parent);
  // Called directly, before the dialog is shown, because SelectCurve needs the session and the
  // filled list. FormActivate has already chosen the last curve, which the next step replaces.
  dialog.FormActivate();
  const Integer n = dialog.PlotListBox->count();
  // curve counts from 1: 3 of 5 selects row 2. A 0 or a number beyond the list selects the first
  // row, and a plot without curves selects none.
  if (n > 0) dialog.SelectCurve(static_cast<int>(curve >= 1 && curve <= n ? curve - 1 : 0));
  ModalDialogs().Execute(dialog);
}
