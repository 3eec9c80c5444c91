/*
 * Builds and runs the modal setup of a new plot, or of curves laid over an existing one. The
 * constructor makes the controls and fills them through FormActivate; later choices of table,
 * column or scale lead to MinMax, which proposes limits or shows those the plot already has. State
 * carries the choices between the steps, and filling_ silences the table and column handlers while
 * code fills the boxes. OK hands a snapshot of the controls to PlotSetupOk and then shows the
 * plot, while reject takes a new plot away again. RunPlotSetup makes sure that one of the two has
 * happened.
 */
#include "plots/ui/TPlotSetup.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QTabBar>
#include <algorithm>
#include <cmath>

#include "core/DisplayNames.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/Settings.h"
#include "core/UiHost.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/AxisFormatPanels.h"
#include "plots/ui/SetupTableKinds.h"
#include "plots/drawing/PlotCoordinates.h"
#include "plots/drawing/PlotSymbols.h"
#include "uikit/QtPlotCanvas.h"
#include "plots/ui/TPlotForm.h"
#include "shell/ShellState.h"
#include "tables/TableStore.h"
#include "uikit/TSkipStrLabelDlg.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"

namespace {

// The position is the line number that LineBox hands to SetPlotPen and to Controls, so the order
// must not change.
const char* const LineNames[] = {"None",   "Solid",       "Thick",       "Dotted",      "Dashed",
                                 "ThickDotted", "ThickDashed", "DashDot", "ThickDashDot"};
// Position 0 means no font of its own: LabelTextWidth then keeps the form's family. The position
// also goes to Controls as LabelFont.
const char* const FontNames[] = {"Default", "Arial",           "Times New Roman",   "Courier New",
                                 "Symbol",  "Century SchoolBk", "Bookman Old Style", "MS Sans Serif"};
const QString TwoPi = QString::fromUtf8("2\u03C0");  // what "2p" in the symbol face reads as

}  // namespace

// ---- the panels and sample lists ----

TCaptionPanel::TCaptionPanel(QWidget* parent) : QLabel(parent) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setAlignment(Qt::AlignCenter);
}

// The press is accepted even when nothing runs, so it does not travel on to the parent widget.
void TCaptionPanel::mousePressEvent(QMouseEvent* event) {
  if (isEnabled() && OnPress) OnPress();
  event->accept();
}

TSampleBox::TSampleBox(QWidget* parent, Kind kind) : TOwnerDrawComboBox(parent), SampleKind(kind) {}

// OnDropDown runs before the list opens, so a change it makes to the current item already shows in
// the opened list.
void TSampleBox::showPopup() {
  if (OnDropDown) OnDropDown();
  QComboBox::showPopup();
}

// Draws one entry of a sample list. The item texts are mostly just numbers; what appears is drawn
// from the index, and only "Auto", "None" and the first line entry appear as words.
void TSampleBox::PaintItem(QPainter& painter, const QRect& r, int index, bool selected) const {
  const QString text = itemText(index);
  painter.setPen(selected ? palette().highlightedText().color() : palette().text().color());
  auto drawText = [&](const QString& t) {
    painter.drawText(r.adjusted(12, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, t);
  };
  if (text == QStringFromCp1252(GetMessageText(428))) {  // "Auto"
    // AutoColorNo is set once Y columns have been selected. While it is negative, "Auto" appears
    // as plain text without a swatch.
    if (SampleKind == ColorKind && AutoColorNo >= 0) {
      // The colour the new curve gets, named "Auto" in a colour that reads on it.
      const QColor c = TQtPlotCanvas::ColorOf(ColorOfIndex(AutoColorNo));
      const QRect swatch = r.adjusted(2, 2, -2, -2);
      painter.fillRect(swatch, c);
      painter.setPen(Qt::white);
      painter.drawRect(swatch.adjusted(0, 0, -1, -1));
      // The grey value decides the text colour. Dark blue (0, 0, 128) has grey 20 and gets white
      // text; yellow (255, 255, 0) has grey 215 and gets black.
      painter.setPen(qGray(c.rgb()) < 128 ? Qt::white : Qt::black);
      painter.drawText(swatch, Qt::AlignCenter, text);
      return;
    }
    drawText(text);
    return;
  }
  // QRect's right and bottom are the last pixels inside, while this rectangle ends one past them:
  // a width of 96 from 0 has right() 95 and Right 96.
  const PlotRect rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  TQtPlotCanvas canvas(painter, true);
  PlotDrawContext context;
  context.DeviceScale = 1;
  // A bar fill: a rectangle 4 pixels in across and 2 down, on white.
  auto drawBar = [&](int fill) {
    const PlotRect inner{rect.Left + 4, rect.Top + 2, rect.Right - 4, rect.Bottom - 2};
    painter.fillRect(QRect(r.left() + 1, r.top() + 1, r.width() - 2, r.height() - 2), Qt::white);
    // Fills are drawn as symbols from 16 up. Entry 2 of the bar list and entry 18 of the symbol
    // list both arrive here as fill 2 and draw symbol 18.
    DrawPlotSymbol(context, canvas, (inner.Left + inner.Right) / 2, inner.Top, 16 + fill, 0, 6, 0, inner,
                   inner.Bottom);
  };
  switch (SampleKind) {
    case LineKind: {
      // The first entry means no line, so its name is drawn instead of a sample.
      if (index <= 0) {
        drawText(text);
        return;
      }
      // The white ground is painted even for a selected entry, so the sample looks as it would on
      // white paper and not on the highlight colour.
      painter.fillRect(QRect(r.left() + 1, r.top() + 1, r.width() - 2, r.height() - 2), Qt::white);
      SetPlotPen(context, canvas, index, 0);
      const Integer y = (rect.Top + rect.Bottom) / 2;
      canvas.MoveTo(rect.Left + 6, y);
      canvas.LineTo(rect.Right - 6, y);
      return;
    }
    case SymbolKind:
      if (index == 0) {
        drawText(QStringFromCp1252(GetMessageText(432)));  // "None"
        return;
      }
      // Entries from 16 on are bar fills and share the drawing of the bar list; 1 to 15 are point
      // symbols, drawn centred in the entry.
      if (index >= 16) {
        drawBar(index - 16);
        return;
      }
      painter.fillRect(QRect(r.left() + 1, r.top() + 1, r.width() - 2, r.height() - 2), Qt::white);
      DrawPlotSymbol(context, canvas, (rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2, index, 0, 6, -1,
                     rect, (rect.Top + rect.Bottom) / 2);
      return;
    case BarKind:
      drawBar(index);
      return;
    case ColorKind: {
      const QRect swatch = r.adjusted(2, 2, -2, -2);
      painter.fillRect(swatch, TQtPlotCanvas::ColorOf(ColorOfIndex(index)));
      painter.setPen(Qt::white);
      painter.drawRect(swatch.adjusted(0, 0, -1, -1));
      return;
    }
  }
}

// ---- the form ----

TPlotSetup::TPlotSetup(QWidget* parent, Boolean isBarPlot, Boolean isOverlay, Boolean isPolarPlot)
    : TDlgForm(parent) {
  setObjectName("PlotSetup");
  // True for the lifetime of this object; the destructor clears it.
  DialogActive = true;
  State.isBarPlot = isBarPlot;
  State.IsOverlay = isOverlay;
  State.isPolarPlot = isPolarPlot;
  State.PointID.clear();
  // The controls must exist before FormActivate, which reads and sets nearly all of them.
  BuildForm();
  FormActivate();
}

TPlotSetup::~TPlotSetup() { DialogActive = false; }

void TPlotSetup::BuildForm() {
  setWindowTitle("Plot Setup");
  setFixedSize(586, 378);
  QFont f = font();
  f.setBold(true);
  f.setPointSize(8);
  setFont(f);

  auto label = [](QWidget* parent, const QString& text, int x, int y, int w = 60) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 18);
    return l;
  };

  label(this, "Tab Name:", 8, 10, 72);
  TitleEdit = new QLineEdit(this);
  TitleEdit->setObjectName("TitleEdit");
  TitleEdit->setMaxLength(80);
  TitleEdit->setGeometry(82, 8, 154, 22);
  label(this, "Description:", 244, 10, 82);
  DescriptionEdit = new QLineEdit(this);
  DescriptionEdit->setObjectName("DescriptionEdit");
  DescriptionEdit->setMaxLength(255);
  DescriptionEdit->setGeometry(328, 8, 250, 22);
  doPrintCB = new QCheckBox("Print Description with plot", this);
  doPrintCB->setObjectName("doPrintCB");
  doPrintCB->setGeometry(328, 32, 250, 18);

  // The two axis groups share one layout.
  auto axisGroup = [&](const QString& caption, int x, QGroupBox*& group, QListWidget*& list, QComboBox*& scale,
                       QLabel*& formatLabel, TCaptionPanel*& styleBox, TCaptionPanel*& digitBox, QLineEdit*& minV,
                       QLineEdit*& maxV, QLineEdit*& intV, QLabel*& minL, QLabel*& maxL, QLabel*& intL,
                       QRadioButton*& linear, QRadioButton*& log, QCheckBox*& grid) {
    // The controls come in as references to the member pointers, so the assignments below set the
    // members of whichever axis is being built.
    group = new QGroupBox(caption, this);
    group->setGeometry(x, 52, 188, 248);
    list = new QListWidget(group);
    list->setGeometry(8, 18, 172, 80);
    scale = new QComboBox(group);
    scale->setGeometry(8, 102, 172, 22);
    formatLabel = label(group, "Format", 8, 131, 50);
    styleBox = new TCaptionPanel(group);
    styleBox->setGeometry(56, 130, 20, 20);
    digitBox = new TCaptionPanel(group);
    digitBox->setGeometry(78, 130, 20, 20);
    grid = new QCheckBox("Grid lines", group);
    grid->setGeometry(104, 131, 82, 18);
    minL = label(group, "Minimum", 8, 156, 72);
    minV = new QLineEdit(group);
    minV->setGeometry(82, 154, 98, 21);
    maxL = label(group, "Maximum", 8, 179, 72);
    maxV = new QLineEdit(group);
    maxV->setGeometry(82, 177, 98, 21);
    intL = label(group, "Interval", 8, 202, 74);
    intV = new QLineEdit(group);
    intV->setGeometry(82, 200, 98, 21);
    linear = new QRadioButton("Linear", group);
    linear->setGeometry(8, 225, 72, 18);
    log = new QRadioButton("Log", group);
    log->setGeometry(84, 225, 60, 18);
  };
  axisGroup("X-Axis", 6, GroupBox1, ListBoxX, XScaleBox, XFormatLabel, XStylebox, XDigitBox, MinXV, MaxXV,
            IntervalVX, MinXLabel, MaxXLabel, IntervalXLabel, LinearX, LogX, GridX);
  axisGroup("Y-Axis", 200, GroupBox2, ListBoxY, YScaleBox, YFormatLabel, YStyleBox, YDigitBox, MinYV, MaxYV,
            IntervalVY, MinYLabel, MaxYLabel, IntervalYLabel, LinearY, LogY, GridY);
  ListBoxX->setObjectName("ListBoxX");
  ListBoxY->setObjectName("ListBoxY");
  // A plot has one X column but may get several curves at once, hence the different selection
  // modes. FormActivate makes the Y list single as well for a polar plot.
  ListBoxX->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBoxY->setSelectionMode(QAbstractItemView::MultiSelection);
  XScaleBox->setObjectName("XScaleBox");
  YScaleBox->setObjectName("YScaleBox");
  XScaleBox->addItems({" X1 (lower X-scale)", " X2 (upper X-scale)"});
  YScaleBox->addItems({" Y1 (left Y-scale)", " Y2 (right Y-scale)"});
  XStylebox->setText("F");
  XDigitBox->setText("4");
  YStyleBox->setText("F");
  YDigitBox->setText("4");
  MinXV->setObjectName("MinXV");
  MaxXV->setObjectName("MaxXV");
  IntervalVX->setObjectName("IntervalVX");
  MinYV->setObjectName("MinYV");
  MaxYV->setObjectName("MaxYV");
  IntervalVY->setObjectName("IntervalVY");
  // Sits in the same place as the X interval box. FormActivate shows the segments for a polar plot
  // and the interval otherwise, never both.
  SpinSegments = new QSpinBox(GroupBox1);
  SpinSegments->setObjectName("SpinSegments");
  SpinSegments->setRange(2, 36);
  SpinSegments->setSingleStep(2);
  SpinSegments->setValue(12);
  SpinSegments->setGeometry(82, 200, 60, 21);

  TableBox = new QGroupBox("Table", this);
  TableBox->setGeometry(394, 52, 186, 110);
  WhichTableBox = new QComboBox(TableBox);
  WhichTableBox->setObjectName("WhichTableBox");
  WhichTableBox->setMaxVisibleItems(4);
  WhichTableBox->setGeometry(8, 18, 170, 22);
  TableIDBox = new QComboBox(TableBox);
  TableIDBox->setObjectName("TableIDBox");
  TableIDBox->setGeometry(8, 44, 170, 22);
  label(TableBox, "First Run", 8, 70, 70);
  label(TableBox, "Last Run", 96, 70, 70);
  SpinFirst = new QSpinBox(TableBox);
  SpinFirst->setObjectName("SpinFirst");
  SpinFirst->setRange(1, 99999);
  SpinFirst->setGeometry(8, 86, 80, 20);
  SpinLast = new QSpinBox(TableBox);
  SpinLast->setObjectName("SpinLast");
  SpinLast->setRange(1, 32766);
  SpinLast->setGeometry(96, 86, 82, 20);

  auto check = [&](const char* name, const QString& caption, int y) {
    auto* c = new QCheckBox(caption, this);
    c->setObjectName(name);
    c->setGeometry(400, y, 178, 18);
    return c;
  };
  SmoothingBox = check("SmoothingBox", "Spline fit", 166);
  AutoUpdate = check("AutoUpdate", "Automatic update", 184);
  LegendBox = check("LegendBox", "Add legend item", 202);
  LabelPointCB = check("LabelPointCB", "Show array indices", 220);
  ErrorBarsCB = check("ErrorBarsCB", "Show error bars", 238);

  AxisLabelsBoxX = new QGroupBox("Axis Labels", this);
  AxisLabelsBoxX->setObjectName("AxisLabelsBoxX");
  AxisLabelsBoxX->setGeometry(394, 258, 186, 84);
  label(AxisLabelsBoxX, "Font", 6, 16, 40);
  SFontBoxX = new QComboBox(AxisLabelsBoxX);
  for (const char* name : FontNames) SFontBoxX->addItem(name);
  SFontBoxX->setGeometry(6, 32, 112, 20);
  label(AxisLabelsBoxX, "Size", 124, 16, 40);
  SizeVX = new QSpinBox(AxisLabelsBoxX);
  SizeVX->setRange(6, 24);
  SizeVX->setValue(12);
  SizeVX->setGeometry(124, 32, 56, 20);
  StyleBoxX = new QComboBox(AxisLabelsBoxX);
  StyleBoxX->addItems({"Plain", "Bold", "Italic", "Bold Italic", "Underline"});
  StyleBoxX->setGeometry(6, 58, 88, 20);
  StyleBoxX->setToolTip("Style");
  OrientationBoxX = new QComboBox(AxisLabelsBoxX);
  OrientationBoxX->addItems({"Horz", "Vert", QString::fromUtf8("45\u00B0")});
  OrientationBoxX->setGeometry(100, 58, 80, 20);
  OrientationBoxX->setToolTip("Orientation");
  AxisLabelsBoxX->hide();

  LineLabel = label(this, "Line", 8, 312, 32);
  LineBox = new TSampleBox(this, TSampleBox::LineKind);
  LineBox->setObjectName("LineBox");
  for (const char* name : LineNames) LineBox->addItem(name);
  LineBox->setGeometry(40, 308, 96, 24);
  SymbolLabel = label(this, "Symbol", 140, 312, 58);
  SymbolBox = new TSampleBox(this, TSampleBox::SymbolKind);
  SymbolBox->setObjectName("SymbolBox");
  // Items 0 to 21: 0 is "None", 1 to 15 are point symbols and 16 to 21 are bar fills. The text is
  // a number, so it cannot be taken for the "Auto" item that ListBoxYClick may append.
  for (int i = 0; i <= 21; ++i) SymbolBox->addItem(QString::number(i));
  SymbolBox->setGeometry(198, 308, 68, 24);
  // Occupies the same rectangle as SymbolBox; FormActivate swaps the two for a bar plot.
  BarBox = new TSampleBox(this, TSampleBox::BarKind);
  BarBox->setObjectName("BarBox");
  for (int i = 0; i <= 5; ++i) BarBox->addItem(QString::number(i));
  BarBox->setGeometry(198, 308, 68, 24);
  BarBox->hide();
  label(this, "Color", 272, 312, 40);
  ColorBox = new TSampleBox(this, TSampleBox::ColorKind);
  ColorBox->setObjectName("ColorBox");
  // Exactly 16 colours. ListBoxYClick relies on this count to see whether "Auto" has been appended
  // yet.
  for (int i = 0; i <= 15; ++i) ColorBox->addItem(QString::number(i));
  ColorBox->setGeometry(312, 308, 76, 24);

  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setGeometry(402, 346, 80, 26);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  CancelBtn->setGeometry(494, 346, 80, 26);

  // Two ways of numbering the axes are in use. SetStyle, SetDigits, Reformat and CaptionForm take
  // 0 for X and 1 for Y, while MinMax, FixFormatFields and ShowExistingScale take 1 for X and 2
  // for Y.
  SetUpLabelFormatPanels(
      this, XStylebox, XDigitBox, [this](char c) { SetStyle(0, c); }, [this](int d) { SetDigits(0, d); });
  SetUpLabelFormatPanels(
      this, YStyleBox, YDigitBox, [this](char c) { SetStyle(1, c); }, [this](int d) { SetDigits(1, d); });

  // The handlers are connected after all controls have been made and filled, so none of them can
  // run on a half-built form. These four also stay quiet while filling_ is set.
  connect(WhichTableBox, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) WhichTableBoxChange();
  });
  connect(TableIDBox, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) TableIDBoxChange();
  });
  connect(ListBoxX, &QListWidget::currentRowChanged, this, [this] {
    if (!filling_) ListBoxXClick();
  });
  connect(ListBoxY, &QListWidget::itemSelectionChanged, this, [this] {
    if (!filling_) ListBoxYClick();
  });
  // The radio buttons use clicked and the scale boxes activated, which answer only to the user.
  // Code can therefore set them without starting their handlers.
  connect(LinearX, &QRadioButton::clicked, this, [this] { LinearXClick(); });
  connect(LogX, &QRadioButton::clicked, this, [this] { LogXClick(); });
  connect(LinearY, &QRadioButton::clicked, this, [this] { LinearYClick(); });
  connect(LogY, &QRadioButton::clicked, this, [this] { LogYClick(); });
  connect(XScaleBox, &QComboBox::activated, this, [this] { XScaleBoxChange(); });
  connect(YScaleBox, &QComboBox::activated, this, [this] { YScaleBoxChange(); });
  connect(SymbolBox, &QComboBox::activated, this, [this] { SymbolBoxChange(); });
  SymbolBox->OnDropDown = [this] { SymbolBoxDropDown(); };
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
}

// Runs the numbered steps with filling_ set and lowers it around the few calls that have to behave
// as if the user had made the choice.
void TPlotSetup::FormActivate() {
  filling_ = true;
  PlotSetupState& s = State;
  TPlotForm* plotForm = PlotForm();
  // 1. Polar captions and the controls a polar plot has no use for.
  if (s.isPolarPlot) {
    GroupBox1->setTitle("Circumferential Axis");
    GroupBox2->setTitle("Radial Axis");
    // A polar plot reuses the two scale buttons for the unit of the angle. From here on a checked
    // LogX means radians, which is why MinMax and Controls test isPolarPlot beside it.
    LogX->setText("rad");
    LinearX->setText("deg");
    LinearY->hide();
    LogY->hide();
    MinXV->setEnabled(false);
    MaxXV->setEnabled(false);
    MinYV->setEnabled(false);
    MinYV->setText("0");
    XFormatLabel->hide();
    XStylebox->hide();
    XDigitBox->hide();
    SpinSegments->show();
    IntervalVX->hide();
    IntervalXLabel->setText("# Segments");
    if (plotForm) plotForm->MakePolarPlot = true;
    LegendBox->hide();
    LabelPointCB->hide();
    ErrorBarsCB->hide();
    ListBoxY->setSelectionMode(QAbstractItemView::SingleSelection);
    XScaleBox->hide();
    YScaleBox->hide();
    SmoothingBox->hide();
    // An overlay takes the angle axis as the plot has it, so its limits, unit and segments are not
    // offered at all.
    if (s.IsOverlay) {
      for (QWidget* w : std::initializer_list<QWidget*>{IntervalXLabel, MinXLabel, MaxXLabel, SpinSegments, MinXV,
                                                        MaxXV, LinearX, LogX})
        w->hide();
    }
  } else {
    SpinSegments->hide();
    if (plotForm) plotForm->MakePolarPlot = false;
  }
  // 2.
  s.doPlotDataWarnings = true;
  // Remembers the plot in front, because CurrentPlotNo is changed below for a new plot and reject
  // has to find the way back.
  s.HoldFrontPlot = PlotList.empty() ? 0 : CurrentPlotNo;
  for (Integer& i : s.TableIDBoxIndex) i = 0;
  // 3. Bar plots choose a fill instead of a line and a symbol.
  if (s.isBarPlot) {
    SymbolLabel->setText("Bar type");
    LineBox->hide();
    LineLabel->hide();
    SymbolBox->hide();
    BarBox->show();
    SmoothingBox->hide();
    SmoothingBox->setChecked(false);
    ErrorBarsCB->setEnabled(false);
    ErrorBarsCB->setChecked(false);
  }
  // 4.
  SFontBoxX->setCurrentIndex(0);
  SizeVX->setValue(std::clamp<int>(ActiveFormatInfo.AxisSizeNo[1], 6, 24));
  OrientationBoxX->setCurrentIndex(0);
  StyleBoxX->setCurrentIndex(0);
  // 5. The plot that receives the curves; the shown plot's working copy is
  // stored first, as Cancel and OK reload it.
  if (plotForm && CurrentPlotNo >= 1 && CurrentPlotNo <= plotForm->TabCount()) plotForm->MPRFreshen(CurrentPlotNo);
  if (s.IsOverlay) {
    // An out-of-range number falls back to the first plot. With an empty list there is no plot,
    // and the overlay is treated as a new plot further down.
    if (CurrentPlotNo < 1 || CurrentPlotNo > static_cast<Integer>(PlotList.size())) CurrentPlotNo = 1;
    s.MPRPtr = PlotList.empty() ? nullptr : PlotList[static_cast<std::size_t>(CurrentPlotNo - 1)].get();
    if (s.MPRPtr) TitleEdit->setText(QStringFromCp1252(s.MPRPtr->UserCaption.str()));
    XScaleBox->setVisible(!s.isPolarPlot);
    XScaleBox->setCurrentIndex(0);
  } else {
    // The new plot is numbered one past the existing tabs: with 3 tabs it becomes number 4 and is
    // proposed as "Plot 4".
    CurrentPlotNo = (plotForm ? plotForm->TabCount() : static_cast<Integer>(PlotList.size())) + 1;
    // Its tab comes with OK: the window shows no plot that may not be made.
    s.MPRPtr = plotForm ? ::CreateMPRPtr(plotForm->MakePolarPlot) : nullptr;
    TitleEdit->setText("Plot " + QString::number(CurrentPlotNo));
    XScaleBox->hide();
    // A new plot of curves starts without the bar fills: the list shrinks from 22 to 16 items,
    // leaving 0 to 15. An overlay keeps them.
    if (!s.isBarPlot)
      while (SymbolBox->count() > 16) SymbolBox->removeItem(SymbolBox->count() - 1);
  }
  TitleEdit->setFocus();
  // 6. The plot's scales as its curves use them.
  s.HasX2Scale = s.HasY2Scale = false;
  YScaleBox->setCurrentIndex(0);
  // The last curve supplies the starting values for an overlay. It is null when there is no plot,
  // so the uses below test it.
  PlotInfoRec* last = s.MPRPtr ? ReadExistingScales(s) : nullptr;
  if (!s.MPRPtr) s.StartPlotNo = 1;
  // 7, 8. The table kind of the last curve, among the table windows that exist.
  s.TN = last && last->TableNo > 0 ? last->TableNo : 1;
  int chosen = FillTableKindBox(WhichTableBox, s.TN);
  // The kind used by the last curve may have no table window now. The first kind on offer is taken
  // then, and TN follows it so that state and box agree.
  if (chosen < 0 && WhichTableBox->count() > 0) {
    chosen = 0;
    s.TN = WhichTableBox->itemData(0).toInt();
  }
  WhichTableBox->setCurrentIndex(chosen);
  // 9.
  LabelPointCB->setChecked(false);
  LabelPointCB->setEnabled(false);
  TableIDBox->show();
  TableIDBox->clear();
  if (TableWindowExists(s.TN)) {
    for (const std::string& caption : TableWindowTabs(s.TN)) TableIDBox->addItem(QStringFromCp1252(caption));
    const TTableStore* store = TableStores[s.TN];
    // MultipleTableID counts from 1 and tabs from 0, so table 3 is tab 2. A missing store or a
    // zero ID gives the first tab, and the count limits the result below.
    const int current = store && store->MultipleTableID > 0 ? static_cast<int>(store->MultipleTableID - 1) : 0;
    TableIDBox->setCurrentIndex(std::min(current, TableIDBox->count() - 1));
    s.TableIDBoxIndex[s.TN] = TableIDBox->currentIndex();
  }
  // With filling_ lowered, TableIDBoxChange also proposes limits; while it is set, that function
  // leaves them out.
  filling_ = false;
  TableIDBoxChange();
  filling_ = true;
  // Array indices are offered for table kind 3 alone; WhichTableBoxChange keeps to the same rule.
  LabelPointCB->setEnabled(s.TN == 3);
  // 10.
  SetXList();
  SetYList();
  SetRowsControls();
  UpdateSmoothing();
  LinearY->setVisible(!s.isPolarPlot);
  LogY->setVisible(!s.isPolarPlot);

  if (s.IsOverlay && s.MPRPtr) {
    // 11. Overlay: the last curve's columns and scales, and the next symbol
    // and colour.
    s.isNewPlot = false;
    HelpContext = 65;
    setWindowTitle(QStringFromCp1252(MessageTextWith(427, {s.MPRPtr->UserCaption.str()})));
    DescriptionEdit->setText(QStringFromCp1252(s.MPRPtr->PlotWInfo.Description.str()));
    doPrintCB->setChecked(s.MPRPtr->PlotWInfo.PrintDescription);
    if (last) {
      const PlotInfoRec& c = *last;
      // Finds the X column of the last curve by its variable number. If this table does not have
      // it, row 0 is selected.
      int x = 0;
      for (std::size_t i = 0; i < s.Columns.size(); ++i)
        if (s.Columns[i].VarNo == c.AxisVar[0]) {
          x = static_cast<int>(i);
          break;
        }
      if (ListBoxX->count() > 0) ListBoxX->setCurrentRow(x);
      UpdateSmoothing();
      if (x >= static_cast<int>(s.Columns.size()) || !s.Columns[static_cast<std::size_t>(x)].IsText)
        AxisLabelsBoxX->hide();
      auto styleChar = [](Byte style) { return style == 0 ? 'E' : style == 1 ? 'F' : 'A'; };
      IntervalVX->setText(QStringFromCp1252(FormatNumber(DecForm{1, c.PlotDigits[0]}, c.Interval[0])));
      (c.LogLinear[0] ? LogX : LinearX)->setChecked(true);
      // An overlay shares the X scale the plot already has, so its kind, limits and interval are
      // shown but locked. XScaleBoxChange unlocks them for a second scale that does not exist yet.
      LinearX->setEnabled(false);
      LogX->setEnabled(false);
      XScaleBox->setCurrentIndex(c.XScale == 2 ? 1 : 0);
      if (!s.isPolarPlot) {
        const DecForm form{c.Style[0], c.PlotDigits[0]};
        MinXV->setText(QStringFromCp1252(FormatNumber(form, c.MinV[0])));
        MaxXV->setText(QStringFromCp1252(FormatNumber(form, c.MaxV[0])));
        MinXV->setEnabled(false);
        MaxXV->setEnabled(false);
      }
      IntervalVX->setEnabled(false);
      XStylebox->setText(QString(QChar(styleChar(c.Style[0]))));
      // Style 3 has no digit count to show, so the box keeps its earlier text. Other counts are
      // held to one figure, 0 to 9.
      if (c.Style[0] != 3) XDigitBox->setText(QString::number(std::clamp<int>(c.PlotDigits[0], 0, 9)));
      FixFormatFields(1, false);
      GridX->hide();
      (c.LogLinear[1] ? LogY : LinearY)->setChecked(true);
      YStyleBox->setText(QString(QChar(styleChar(c.Style[1]))));
      if (c.Style[1] != 3) YDigitBox->setText(QString::number(std::clamp<int>(c.PlotDigits[1], 0, 9)));
      LineBox->setCurrentIndex(std::clamp<int>(c.LineNo, 0, LineBox->count() - 1));
      // Moves on from the last curve's symbol: 3 selects item 4, 14 selects item 0, "None", and
      // from 15 on the number stays as it is, so fill 18 remains 18.
      const int symbol = c.SymbolNo < 14 ? c.SymbolNo + 1 : c.SymbolNo == 14 ? 0 : c.SymbolNo;
      SymbolBox->setCurrentIndex(std::clamp(symbol, 0, SymbolBox->count() - 1));
      // The bar list starts at symbol 16, so symbol 18 selects fill 2, and anything below 16
      // selects fill 0.
      if (s.isBarPlot) BarBox->setCurrentIndex(std::clamp(symbol - 16, 0, BarBox->count() - 1));
      // Steps to the following colour so the new curve differs from the last one: 4 gives 5, and
      // 15 starts again at 0.
      ColorBox->setCurrentIndex(c.ColorNo < 15 ? c.ColorNo + 1 : 0);
      // If the plot already has a second Y scale, that one is preselected, with its limits locked.
      // Otherwise the first scale is shown, locked as well.
      if (s.HasY2Scale) {
        s.YScaleInd = 2;
        for (QWidget* w : std::initializer_list<QWidget*>{MinYLabel, MaxYLabel, IntervalYLabel}) w->show();
        for (QWidget* w : std::initializer_list<QWidget*>{LinearY, LogY, MinYV, MaxYV, IntervalVY})
          w->setEnabled(false);
        FixFormatFields(2, false);
        GridY->hide();
        YScaleBox->setVisible(!s.isPolarPlot);
        YScaleBox->setCurrentIndex(1);
        DecForm form = s.YScaleForm[1];
        // A digit count outside 0 to 9 cannot be shown in this form and is replaced by 0.
        if (form.Digits < 0 || form.Digits > 9) form.Digits = 0;
        MinYV->setText(QStringFromCp1252(FormatNumber(form, s.YScaleMin[1])));
        MaxYV->setText(QStringFromCp1252(FormatNumber(form, s.YScaleMax[1])));
        IntervalVY->setText(QStringFromCp1252(FormatNumber(form, s.YScaleInt[1])));
        // A logarithmic scale has no fixed interval, so the field and its label disappear
        // together.
        IntervalVY->setVisible(s.YLogLinear[1] == 0);
        IntervalYLabel->setVisible(s.YLogLinear[1] == 0);
      } else {
        const DecForm form{c.Style[1], c.PlotDigits[1]};
        MinYV->setText(s.isPolarPlot ? QString("0") : QStringFromCp1252(FormatNumber(form, c.MinV[1])));
        MaxYV->setText(QStringFromCp1252(FormatNumber(form, c.MaxV[1])));
        // The interval is worked out from the tick count, with 5 when none is stored: limits 0 and
        // 100 without ticks show an interval of 20.
        const Integer ticks = c.MajorTicks[1] > 0 ? c.MajorTicks[1] : 5;
        IntervalVY->setText(QStringFromCp1252(FormatNumber(form, (c.MaxV[1] - c.MinV[1]) / ticks)));
        s.YScaleInd = 1;
        YScaleBox->setCurrentIndex(0);
        for (QWidget* w : std::initializer_list<QWidget*>{LinearY, LogY, MinYV, MaxYV, IntervalVY})
          w->setEnabled(false);
        FixFormatFields(2, false);
        GridY->show();
      }
    }
    filling_ = false;
    // For a column of numbers this passes through MinMax to ShowExistingScale when the first X
    // scale is chosen, so the plot's own limits are shown and not a proposal from the new data.
    ListBoxXClick();
    filling_ = true;
  } else {
    // 12. New plot.
    s.isNewPlot = true;
    // An overlay that found no plot arrives here too and counts as a new plot from now on.
    s.IsOverlay = false;
    HelpContext = s.isBarPlot ? 226 : 225;
    setWindowTitle(s.isPolarPlot ? QString("New Polar Plot Setup") : QStringFromCp1252(GetMessageText(426)));
    YScaleBox->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{MinYLabel, MaxYLabel, IntervalYLabel, MinYV, MaxYV, IntervalVY})
      w->show();
    s.HasY2Scale = false;
    s.YScaleInd = 1;
    MinXV->setEnabled(!s.isPolarPlot);
    MaxXV->setEnabled(!s.isPolarPlot);
    MinYV->setEnabled(!s.isPolarPlot);
    for (QWidget* w : std::initializer_list<QWidget*>{MaxYV, LogX, LinearX, LogY, LinearY, XStylebox, XDigitBox,
                                                      IntervalVY})
      w->setEnabled(true);
    if (!s.isPolarPlot) IntervalVX->setEnabled(true);
    // Curves start with a solid line and no symbol; bars start with fill 1 and no line.
    LineBox->setCurrentIndex(1);
    if (s.isBarPlot) {
      BarBox->setCurrentIndex(1);
      LineBox->setCurrentIndex(0);
    } else {
      SymbolBox->setCurrentIndex(0);
    }
    ColorBox->setCurrentIndex(0);
    SmoothingBox->setChecked(false);
    IntervalVX->clear();
    IntervalVY->clear();
    if (ListBoxX->count() > 0) ListBoxX->setCurrentRow(0);
    // No Y column is selected yet, so availability is judged from the X column alone.
    SetErrorBarCB();
    UpdateSmoothing();
    LinearX->setChecked(true);
    LinearY->setChecked(true);
    filling_ = false;
    MinMax(1);
    filling_ = true;
    XStylebox->setText("A");
    YStyleBox->setText("A");
    FixFormatFields(1, true);
    FixFormatFields(2, true);
    // A polar plot starts with its grid on whatever the preferences say; other plots follow
    // GridLineNo, where a negative number means no grid.
    const bool grid = ActiveFormatInfo.GridLineNo >= 0 || s.isPolarPlot;
    GridX->setChecked(grid);
    GridY->setChecked(grid);
    GridX->show();
    GridY->show();
    filling_ = false;
    // Proposes the X limits again, now that the format captions are set, and shows or hides the
    // label settings to suit the first column.
    ListBoxXClick();
    filling_ = true;
    DescriptionEdit->clear();
    doPrintCB->setChecked(false);
  }
  // 13.
  UpdateOkEnabled();
  // SetYList left nothing selected, so OK stays disabled until the user picks a Y column.
  filling_ = false;
}

// ---- lists, rows and the table choice ----

void TPlotSetup::SetXList() {
  // The selection is kept by position and not by name. If row 4 was selected and the new table has
  // 3 columns, row 0 is selected instead.
  const int held = ListBoxX->currentRow();
  // The earlier value is put back at the end, not false, so a caller that is still filling keeps
  // its handlers silent.
  const Boolean wasFilling = filling_;
  filling_ = true;
  State.Columns = PlotSetupColumns(State.TN);
  ListBoxX->clear();
  for (const PlotSetupColumn& c : State.Columns) {
    auto* item = new QListWidgetItem(QStringFromCp1252(c.Name), ListBoxX);
    // Marks a text column with 1. ListBoxYClick reads the mark to refuse such columns as Y values.
    item->setData(Qt::UserRole, c.IsText ? 1 : 0);
  }
  if (ListBoxX->count() > 0) ListBoxX->setCurrentRow(held >= 0 && held < ListBoxX->count() ? held : 0);
  filling_ = wasFilling;
}

// Builds the list from State.Columns, which SetXList has refreshed, so SetXList must run first
// after a change of table.
void TPlotSetup::SetYList() {
  const Boolean wasFilling = filling_;
  filling_ = true;
  ListBoxY->clear();
  for (const PlotSetupColumn& c : State.Columns) {
    auto* item = new QListWidgetItem(QStringFromCp1252(c.Name), ListBoxY);
    item->setData(Qt::UserRole, c.IsText ? 1 : 0);
  }
  ListBoxY->clearSelection();
  filling_ = wasFilling;
}

void TPlotSetup::SetRowsControls() {
  SetRows(State);
  for (QSpinBox* spin : {SpinFirst, SpinLast}) {
    const QSignalBlocker block(spin);
    // The upper end is never below the lower one: SpinMin 1 with SpinMax 0 gives the range 1 to 1.
    // The range is set before the values, because a spin box cuts a value to the range it has at
    // that moment.
    spin->setRange(static_cast<int>(State.SpinMin), static_cast<int>(std::max(State.SpinMin, State.SpinMax)));
  }
  SpinFirst->setValue(static_cast<int>(State.FirstPt));
  SpinLast->setValue(static_cast<int>(State.LastPt));
}

// Refills the tabs for the current table kind and returns to the tab last used with it. The box
// signals are silenced here, so TableIDBoxChange is called by hand at the end.
void TPlotSetup::TableIDFill() {
  const Boolean wasFilling = filling_;
  filling_ = true;
  TableIDBox->clear();
  const Boolean window = TableWindowExists(State.TN);
  if (window) {
    for (const std::string& caption : TableWindowTabs(State.TN)) TableIDBox->addItem(QStringFromCp1252(caption));
    TableIDBox->setCurrentIndex(
        std::clamp<int>(static_cast<int>(State.TableIDBoxIndex[State.TN]), 0, TableIDBox->count() - 1));
  }
  TableIDBox->setVisible(window && TableIDBox->count() > 0);
  filling_ = wasFilling;
  TableIDBoxChange();
}

void TPlotSetup::WhichTableBoxChange() {
  PlotSetupState& s = State;
  // Stores the tab under the old kind, so it has to come before TN changes. Coming back to that
  // kind later finds the same tab again.
  if (s.TN > 0 && s.TN <= 4 && !TableIDBox->isHidden()) s.TableIDBoxIndex[s.TN] = TableIDBox->currentIndex();
  if (WhichTableBox->currentIndex() < 0) return;
  s.TN = WhichTableBox->currentData().toInt();
  LabelPointCB->setEnabled(s.TN == 3);
  if (s.TN != 3) LabelPointCB->setChecked(false);
  // While this is set, the nested TableIDBoxChange does not propose limits; they are proposed
  // once, below, when rows and columns are in place.
  filling_ = true;
  TableIDFill();
  SetRowsControls();
  SetXList();
  filling_ = false;
  // Holding Ctrl keeps the limits as they are while another table is chosen. The other handlers
  // that propose limits follow the same rule.
  if (!IsCtrlKeyDown()) MinMax(1);
  SetYList();
  if (!IsCtrlKeyDown()) MinMax(2);
  UpdateSmoothing();
  UpdateOkEnabled();
}

void TPlotSetup::TableIDBoxChange() {
  PlotSetupState& s = State;
  const int tab = TableIDBox->currentIndex();
  if (TableWindowExists(s.TN) && tab >= 0) {
    // Switches the table window itself to that tab, and must come first, as rows and columns are
    // read for the selected table afterwards.
    SelectTableWindowTab(s.TN, tab);
    s.TableIDBoxIndex[s.TN] = tab;
  }
  const Boolean wasFilling = filling_;
  filling_ = true;
  SetRowsControls();
  SetXList();
  filling_ = wasFilling;
  // Label settings belong to a text column on X, so they are hidden when the new table has a
  // column of numbers in that row, or no columns.
  const int x = XItem();
  if (x < 0 || !State.Columns[static_cast<std::size_t>(x)].IsText) AxisLabelsBoxX->hide();
  if (!filling_ && !IsCtrlKeyDown()) MinMax(1);
  // The columns of another table: nothing stays selected.
  SetYList();
  UpdateOkEnabled();
  // The Y selection was just cleared, so the Y limits are proposed from an empty choice until a
  // column is picked.
  if (!filling_ && !IsCtrlKeyDown()) MinMax(2);
}

// The row is checked against State.Columns, so a result of 0 or more can index it directly; -1
// stands for no usable row.
Integer TPlotSetup::XItem() const {
  const int row = ListBoxX->currentRow();
  return row >= 0 && row < static_cast<int>(State.Columns.size()) ? row : -1;
}

// Gives rows in ascending order, not in the order they were clicked, so front() is the topmost
// selected column.
std::vector<Integer> TPlotSetup::SelectedYItems() const {
  std::vector<Integer> items;
  for (int i = 0; i < ListBoxY->count() && i < static_cast<int>(State.Columns.size()); ++i)
    if (ListBoxY->item(i)->isSelected()) items.push_back(i);
  return items;
}

void TPlotSetup::UpdateSmoothing() {
  const Integer x = XItem();
  // OktoSmooth counts columns from 1, so row 0 is passed as 1.
  const Boolean ok = x >= 0 && OktoSmooth(State, x + 1);
  if (!ok) SmoothingBox->setChecked(false);
  SmoothingBox->setEnabled(ok);
}

void TPlotSetup::UpdateOkEnabled() { OKBtn->setEnabled(!SelectedYItems().empty()); }

// Starts from unavailable and turns the box on, already ticked, when the data allow it. The user's
// own tick is therefore lost on the next change of column. With several Y columns the topmost
// decides; -1 stands for none.
void TPlotSetup::SetErrorBarCB() {
  ErrorBarsCB->setChecked(false);
  ErrorBarsCB->setEnabled(false);
  const std::vector<Integer> y = SelectedYItems();
  const Integer x = XItem();
  if (x >= 0 && ErrorBarsAvailable(State, x, y.empty() ? -1 : y.front())) {
    ErrorBarsCB->setChecked(true);
    ErrorBarsCB->setEnabled(true);
  }
}

// ---- the column lists ----

void TPlotSetup::ListBoxXClick() {
  // A new X column goes back to the automatic format, so the style chosen for the previous column
  // does not carry over.
  SetStyle(0, 'A');
  if (ListBoxX->currentRow() < 0 && ListBoxX->count() > 0) {
    // Without the blocker, selecting the row would call this handler again from inside itself.
    const QSignalBlocker block(ListBoxX);
    ListBoxX->setCurrentRow(0);
  }
  const Integer x = XItem();
  if (x >= 0 && State.Columns[static_cast<std::size_t>(x)].IsText) {
    AxisLabelsBoxX->show();
    // The labels of an existing axis are shown but cannot be changed here. They can be set for a
    // new plot, or when an overlay opens the second X scale for the first time.
    AxisLabelsBoxX->setEnabled(State.isNewPlot ||
                               (XScaleBox->currentIndex() == 1 && !State.HasX2Scale));
  } else {
    AxisLabelsBoxX->hide();
    if (!IsCtrlKeyDown()) MinMax(1);
  }
  UpdateSmoothing();
  SetErrorBarCB();
}

void TPlotSetup::ListBoxYClick() {
  SetStyle(1, 'A');
  Integer n = 0;
  {
    // Deselecting an item below would otherwise signal a new selection and re-enter this handler
    // for each one. The block ends with the braces.
    const QSignalBlocker block(ListBoxY);
    for (int i = 0; i < ListBoxY->count(); ++i) {
      QListWidgetItem* item = ListBoxY->item(i);
      if (!item->isSelected()) continue;
      // A text column cannot supply Y values. It is deselected again with a sound and not counted,
      // so picking only text columns leaves n at 0 and OK disabled.
      if (item->data(Qt::UserRole).toInt() == 1) {
        item->setSelected(false);
        PlaySoundNo(ActiveFormatInfo.Sounds[4]);
      } else {
        ++n;
      }
    }
  }
  if (n == 0) {
    OKBtn->setEnabled(false);
    return;
  }
  OKBtn->setEnabled(true);
  const QString autoText = QStringFromCp1252(GetMessageText(428));
  ColorBox->AutoColorNo = FirstAutoColor(State);
  // Exactly 16 items means "Auto" is not there yet. It is appended and selected once, after which
  // the user's own choice of colour is left alone.
  if (ColorBox->count() <= 16) {
    ColorBox->addItem(autoText);
    ColorBox->setCurrentIndex(ColorBox->count() - 1);
  }
  if (!State.isBarPlot) {
    // Several curves cannot sensibly share one symbol, so "Auto" is added and the present choice
    // remembered. With symbol 3 chosen, a second column switches to "Auto", and going back to one
    // column removes it and restores 3.
    if (n > 1 && !HasAutoItem(SymbolBox)) {
      holdSymbolNo_ = SymbolBox->currentIndex();
      SymbolBox->addItem(autoText);
      SymbolBox->setCurrentIndex(SymbolBox->count() - 1);
    } else if (n == 1 && HasAutoItem(SymbolBox)) {
      SymbolBox->removeItem(SymbolBox->count() - 1);
      SymbolBox->setCurrentIndex(std::clamp<int>(holdSymbolNo_, 0, SymbolBox->count() - 1));
    }
  }
  if (!IsCtrlKeyDown()) MinMax(2);
  SetErrorBarCB();
}

// The item is recognised by its text and not by its index, since its place depends on how many
// symbols the list holds.
Boolean TPlotSetup::IsAutoItem(const QComboBox* box, int index) {
  return index >= 0 && index < box->count() && box->itemText(index) == QStringFromCp1252(GetMessageText(428));
}

Boolean TPlotSetup::HasAutoItem(const QComboBox* box) const { return IsAutoItem(box, box->count() - 1); }

void TPlotSetup::SymbolBoxChange() {
  const int i = SymbolBox->currentIndex();
  // Choosing a bar fill removes the line. On a new plot the list has 16 items, so "Auto" itself
  // sits at index 16 and would pass for a fill without the second test.
  if (i >= 16 && i <= 21 && !IsAutoItem(SymbolBox, i)) LineBox->setCurrentIndex(0);
}

// Going back to the first item makes the list open at its top, not at the previous choice.
void TPlotSetup::SymbolBoxDropDown() { SymbolBox->setCurrentIndex(0); }

// ---- scales ----

void TPlotSetup::LinearXClick() {
  // For a polar plot only the upper limit of the angle changes, to 360 degrees here and to 2π in
  // LogXClick; the data play no part in it.
  if (State.isPolarPlot) {
    MaxXV->setText("360");
    return;
  }
  IntervalXLabel->show();
  IntervalVX->show();
  MinMax(1);
}

void TPlotSetup::LogXClick() {
  if (State.isPolarPlot) {
    MaxXV->setText(TwoPi);
    return;
  }
  IntervalXLabel->hide();
  IntervalVX->hide();
  // The button is already checked when the click arrives, so MinMax proposes logarithmic limits.
  // The captions are changed afterwards and the limits written again in that format.
  MinMax(1);
  XStylebox->setText("A");
  XDigitBox->setText("3");
  ReformatXMinMax();
  update();
}

void TPlotSetup::LinearYClick() {
  IntervalYLabel->show();
  IntervalVY->show();
  MinMax(2);
}

void TPlotSetup::LogYClick() {
  // Same order as for X: proposal first, then captions, then the limits written again.
  IntervalYLabel->hide();
  IntervalVY->hide();
  MinMax(2);
  YStyleBox->setText("A");
  YDigitBox->setText("3");
  ReformatYMinMax();
  update();
}

void TPlotSetup::XScaleBoxChange() {
  const Integer x = XItem();
  // A text column has no numeric limits to show, but its label settings may become editable with
  // the second scale, and ListBoxXClick decides that.
  if (x >= 0 && State.Columns[static_cast<std::size_t>(x)].IsText) {
    ListBoxXClick();
    return;
  }
  if (State.isPolarPlot) return;
  const int i = std::max(0, XScaleBox->currentIndex());
  // The first scale belongs to the plot already, as does the second once a curve uses it; both are
  // shown locked. Only a second scale that does not exist yet goes on to be set up below.
  if (State.HasX2Scale || i == 0) {
    ShowExistingScale(1, i + 1);
    return;
  }
  for (QWidget* w : std::initializer_list<QWidget*>{MinXV, MaxXV, IntervalVX}) w->setEnabled(true);
  FixFormatFields(1, true);
  // The scale kind is reset before MinMax runs, because MinMax reads the buttons to decide between
  // linear and logarithmic limits.
  LinearX->setChecked(true);
  LinearX->setEnabled(true);
  LogX->setEnabled(true);
  IntervalXLabel->show();
  IntervalVX->show();
  if (!IsCtrlKeyDown()) MinMax(1);
}

void TPlotSetup::YScaleBoxChange() {
  const int i = std::max(0, YScaleBox->currentIndex());
  // Follows the same rule as the X box: a scale the plot has is shown locked, a new second one
  // becomes editable and gets a proposal.
  if (State.HasY2Scale || i == 0) {
    ShowExistingScale(2, i + 1);
    return;
  }
  for (QWidget* w : std::initializer_list<QWidget*>{MinYV, MaxYV, IntervalVY}) w->setEnabled(true);
  FixFormatFields(2, true);
  LinearY->setChecked(true);
  LinearY->setEnabled(true);
  LogY->setEnabled(true);
  IntervalYLabel->show();
  IntervalVY->show();
  if (!IsCtrlKeyDown()) MinMax(2);
}

// Shows scale 1 or 2 of an axis as the plot has it and locks its fields. The scales are stored
// from 0, so scale 2 is read at index 1. The locked state also tells Reformat and Controls that
// the limits are not the user's.
void TPlotSetup::ShowExistingScale(int axis, int s) {
  const std::size_t e = s == 2 ? 1 : 0;
  const Boolean x = axis == 1;
  QLineEdit* minV = x ? MinXV : MinYV;
  QLineEdit* maxV = x ? MaxXV : MaxYV;
  QLineEdit* intV = x ? IntervalVX : IntervalVY;
  const DecForm form = x ? State.XScaleForm[e] : State.YScaleForm[e];
  minV->setText(QStringFromCp1252(FormatNumber(form, x ? State.XScaleMin[e] : State.YScaleMin[e])));
  maxV->setText(QStringFromCp1252(FormatNumber(form, x ? State.XScaleMax[e] : State.YScaleMax[e])));
  intV->setText(QStringFromCp1252(FormatNumber(form, x ? State.XScaleInt[e] : State.YScaleInt[e])));
  for (QWidget* w : std::initializer_list<QWidget*>{minV, maxV, intV}) w->setEnabled(false);
  FixFormatFields(axis, false);
  const Boolean log = (x ? State.XLogLinear[e] : State.YLogLinear[e]) != 0;
  (x ? (log ? LogX : LinearX) : (log ? LogY : LinearY))->setChecked(true);
  (x ? LinearX : LinearY)->setEnabled(false);
  (x ? LogX : LogY)->setEnabled(false);
  if (!x && State.isPolarPlot) {
    MinYV->setText("0");
    // The radial axis starts at 0, in the state as well as in the box, so a later reformat does
    // not bring another minimum back.
    State.tMinV[1] = 0;
  }
}

// Fills the limits of one axis from the selected columns, unless the scale already exists.
void TPlotSetup::MinMax(int axis) {
  PlotSetupState& s = State;
  const Boolean x = axis == 1;
  const int a = x ? 0 : 1;
  QComboBox* scaleBox = x ? XScaleBox : YScaleBox;
  const int scale = std::max(0, scaleBox->currentIndex()) + 1;
  // On an overlay, scale 1 exists already, and so does scale 2 when its flag is set. An overlay on
  // a plot with one Y scale therefore shows that scale for choice 1 and proposes new limits for
  // choice 2.
  if ((s.IsOverlay && scale == 1) || (x ? s.HasX2Scale : s.HasY2Scale)) {
    ShowExistingScale(axis, scale);
    return;
  }
  QLineEdit* minV = x ? MinXV : MinYV;
  QLineEdit* maxV = x ? MaxXV : MaxYV;
  QLineEdit* intV = x ? IntervalVX : IntervalVY;
  std::vector<Integer> items;
  if (x) {
    if (XItem() >= 0) items.push_back(XItem());
  } else {
    items = SelectedYItems();
  }
  // LogX means radians on a polar plot, so the logarithmic flag is suppressed there. The limits
  // shown below are read from tMinV, tMaxV and tIntervalV of the state, not from the result.
  const AxisScaleProposal p = ::MinMax(s, a, items, (x ? LogX : LogY)->isChecked() && !s.isPolarPlot);
  if (x && s.isPolarPlot) {
    MinXV->setText("0");
    MaxXV->setText(LinearX->isChecked() ? QString("360") : TwoPi);
    return;
  }
  // Without usable data the minimum box carries the message, and the other two are emptied so that
  // no limits of an earlier column remain.
  if (p.NoData) {
    minV->setText(QStringFromCp1252(GetMessageText(NoDataMessage)));
    maxV->clear();
    intV->clear();
    return;
  }
  TCaptionPanel* styleBox = x ? XStylebox : YStyleBox;
  TCaptionPanel* digitBox = x ? XDigitBox : YDigitBox;
  // With "A" the digit box stays disabled; with a fixed style it takes the proposed number of
  // digits, held to 0 to 9. This has to precede CaptionForm, which reads both boxes.
  if (styleBox->text() == "A") {
    SetStyle(a, 'A');
  } else {
    digitBox->setEnabled(true);
    digitBox->setText(QString::number(std::clamp<int>(p.Digits, 0, 9)));
  }
  const DecForm form = CaptionForm(a);
  if (!x && s.isPolarPlot) s.tMinV[1] = 0;
  minV->setText(QStringFromCp1252(FormatNumber(form, s.tMinV[a])));
  maxV->setText(QStringFromCp1252(FormatNumber(form, s.tMaxV[a])));
  intV->setText(QStringFromCp1252(FormatNumber(form, s.tIntervalV[a])));
  update();
}

DecForm TPlotSetup::CaptionForm(int axis) const {
  return axis == 0 ? LabelFormOfPanels(XStylebox, XDigitBox) : LabelFormOfPanels(YStyleBox, YDigitBox);
}

// Writes the limits held in the state again in the current format. The numbers are not read back
// from the boxes, so changing the digits back and forth loses no precision.
void TPlotSetup::Reformat(int axis) {
  const Boolean x = axis == 0;
  if (x && State.isPolarPlot) return;
  const Extended minV = State.tMinV[axis], maxV = State.tMaxV[axis];
  // Limits not proposed (no data) keep what the boxes show.
  if (!std::isfinite(static_cast<double>(minV)) || std::fabs(minV) >= NotSetValue ||
      std::fabs(maxV) >= NotSetValue)
    return;
  // An existing scale is shown as the plot has it.
  if (!(x ? MinXV : MinYV)->isEnabled() && !(x ? MaxXV : MaxYV)->isEnabled()) return;
  const DecForm form = CaptionForm(axis);
  (x ? MinXV : MinYV)->setText(!x && State.isPolarPlot ? QString("0") : QStringFromCp1252(FormatNumber(form, minV)));
  (x ? MaxXV : MaxYV)->setText(QStringFromCp1252(FormatNumber(form, maxV)));
  QLineEdit* intV = x ? IntervalVX : IntervalVY;
  // The interval is hidden on a logarithmic scale and then keeps its old text.
  if (!intV->isHidden()) intV->setText(QStringFromCp1252(FormatNumber(form, State.tIntervalV[axis])));
}

void TPlotSetup::ReformatXMinMax() { Reformat(0); }
void TPlotSetup::ReformatYMinMax() { Reformat(1); }

void TPlotSetup::FixFormatFields(int axis, Boolean enabled) {
  TCaptionPanel* styleBox = axis == 1 ? XStylebox : YStyleBox;
  TCaptionPanel* digitBox = axis == 1 ? XDigitBox : YDigitBox;
  styleBox->setEnabled(enabled);
  // "A" picks the digits by itself, so the digit box can be used only with another style, and only
  // on an axis that is not locked.
  digitBox->setEnabled(enabled && styleBox->text() != "A");
}

void TPlotSetup::SetStyle(int axis, char style) {
  TCaptionPanel* styleBox = axis == 0 ? XStylebox : YStyleBox;
  TCaptionPanel* digitBox = axis == 0 ? XDigitBox : YDigitBox;
  styleBox->setText(QString(QChar(style)));
  // A locked axis keeps its digit box disabled whatever style is set, because the style box is
  // disabled there too.
  digitBox->setEnabled(style != 'A' && styleBox->isEnabled());
  Reformat(axis);
}

// Out-of-range digits are cut, so 12 becomes 9, before the limits are written again.
void TPlotSetup::SetDigits(int axis, int digits) {
  (axis == 0 ? XDigitBox : YDigitBox)->setText(QString::number(std::clamp(digits, 0, 9)));
  Reformat(axis);
}

// ---- OK and Cancel ----

PlotSetupControls TPlotSetup::Controls() const {
  // Copies the controls into plain values, so PlotSetupOk works without widgets. An empty
  // selection, which Qt reports as -1, becomes 0 for the X column and the lists.
  PlotSetupControls c;
  c.TabName = TextFromQString(TitleEdit->text());
  c.Description = TextFromQString(DescriptionEdit->text());
  c.PrintDescription = doPrintCB->isChecked();
  c.XItem = std::max<Integer>(0, XItem());
  c.YItems = SelectedYItems();
  c.XScaleChoice = std::max(0, XScaleBox->currentIndex());
  c.YScaleChoice = std::max(0, YScaleBox->currentIndex());
  // isHidden is asked here, not isVisible, as it tells whether this control was hidden itself,
  // even while the dialog is not on the screen.
  c.XScaleBoxShown = !XScaleBox->isHidden();
  c.YScaleBoxShown = !YScaleBox->isHidden();
  c.MinX = Cp1252FromQString(MinXV->text());
  c.MaxX = Cp1252FromQString(MaxXV->text());
  c.IntervalX = Cp1252FromQString(IntervalVX->text());
  c.MinY = Cp1252FromQString(MinYV->text());
  c.MaxY = Cp1252FromQString(MaxYV->text());
  c.IntervalY = Cp1252FromQString(IntervalVY->text());
  c.MinXEnabled = MinXV->isEnabled();
  c.MaxXEnabled = MaxXV->isEnabled();
  c.IntervalXShown = !IntervalVX->isHidden();
  c.IntervalXEnabled = IntervalVX->isEnabled();
  c.MinYEnabled = MinYV->isEnabled();
  c.MaxYEnabled = MaxYV->isEnabled();
  c.IntervalYShown = !IntervalVY->isHidden();
  c.IntervalYEnabled = IntervalVY->isEnabled();
  c.LogX = LogX->isChecked();
  c.LogY = LogY->isChecked();
  c.GridX = GridX->isChecked();
  c.GridY = GridY->isChecked();
  c.XStyle = Cp1252FromQString(XStylebox->text());
  c.XDigits = Cp1252FromQString(XDigitBox->text());
  c.YStyle = Cp1252FromQString(YStyleBox->text());
  c.YDigits = Cp1252FromQString(YDigitBox->text());
  c.Segments = SpinSegments->value();
  c.Radians = State.isPolarPlot && LogX->isChecked();
  c.FirstRow = SpinFirst->value();
  c.LastRow = SpinLast->value();
  c.SplineChecked = SmoothingBox->isChecked();
  // A tick counts only while its box can be used, so the enabled or shown state goes along with
  // it; the legend, array indices and error bars are treated alike.
  c.SplineEnabled = SmoothingBox->isEnabled() && !SmoothingBox->isHidden();
  c.AutoUpdate = AutoUpdate->isChecked();
  c.Legend = LegendBox->isChecked() && !LegendBox->isHidden();
  c.ShowArrayIndices = LabelPointCB->isChecked() && LabelPointCB->isEnabled();
  c.ErrorBars = ErrorBarsCB->isChecked() && ErrorBarsCB->isEnabled() && !ErrorBarsCB->isHidden();
  c.LineItem = std::max(0, LineBox->currentIndex());
  // "Auto" travels as a flag with item 0 beside it, so its index in the list is not taken for a
  // symbol or colour number.
  c.AutoSymbol = IsAutoItem(SymbolBox, SymbolBox->currentIndex());
  c.SymbolItem = c.AutoSymbol ? 0 : std::max(0, SymbolBox->currentIndex());
  c.BarItem = std::max(0, BarBox->currentIndex());
  c.AutoColor = IsAutoItem(ColorBox, ColorBox->currentIndex());
  c.ColorItem = c.AutoColor ? 0 : std::max(0, ColorBox->currentIndex());
  c.AxisLabelsShown = !AxisLabelsBoxX->isHidden();
  c.AxisLabelsEnabled = AxisLabelsBoxX->isEnabled();
  c.LabelFont = SFontBoxX->currentIndex();
  c.LabelSize = SizeVX->value();
  c.LabelStyle = StyleBoxX->currentIndex();
  c.LabelOrientation = OrientationBoxX->currentIndex();
  return c;
}

// Supplies the questions PlotSetupOk may have to ask, and the text width it needs, as functions on
// this dialog.
PlotSetupHost TPlotSetup::Host() {
  PlotSetupHost host;
  host.AskMissingData = [](const std::string& argument) {
    // Any answer other than Yes, closing the box included, counts as a refusal.
    return ShowAlert(MessageTextWith(MissingDataMessage, {argument, ""}), 6, true) == mrYes;
  };
  host.AskYAxisTitle = [this](std::string& title) {
    QString text = QStringFromCp1252(title);
    // On cancel the title is left untouched and false is returned.
    if (!ModalDialogs().InputText(this, QStringFromCp1252(GetMessageText(431)), QString(), text)) return false;
    title = Cp1252FromQString(text);
    return true;
  };
  host.AskAllocateVariable = [](const std::string& name, const std::string& role) {
    return ShowAlert(MessageTextWith(583, {name, role}), 6, true) == mrYes;
  };
  host.AskLabelSkip = [this](Integer& skip) {
    const Integer answer = TSkipStrLabelDlg::Ask(this, skip);
    // A negative answer stands for cancel and must not reach skip.
    if (answer < 0) return false;
    skip = answer;
    return true;
  };
  // Measures a label in the font chosen for the axis, not in the dialog's own. Style 3 gives bold
  // and italic together, 4 underlines, and font 0 keeps the form's family.
  host.LabelTextWidth = [this](const std::string& text) {
    QFont f = font();
    if (SFontBoxX->currentIndex() > 0) f.setFamily(SFontBoxX->currentText());
    f.setPointSize(std::max(1, SizeVX->value()));
    const int style = StyleBoxX->currentIndex();
    f.setBold(style == 1 || style == 3);
    f.setItalic(style == 2 || style == 3);
    f.setUnderline(style == 4);
    return static_cast<Integer>(QFontMetrics(f).horizontalAdvance(QStringFromCp1252(text)));
  };
  return host;
}

void TPlotSetup::OKBtnClick() {
  if (SelectedYItems().empty()) return;
  // Only the verdict on the name is needed here; the text itself is read again by Controls. A
  // refused name keeps the dialog open.
  if (std::string name; !StorableFieldText(TitleEdit, "The plot name", name)) return;
  // If it is not Done, the dialog stays open and the field at fault gets the focus with its text
  // selected, ready for typing over. None moves no focus, and neither does a hidden field.
  const PlotSetupOkResult r = PlotSetupOk(State, Controls(), Host());
  if (!r.Done) {
    QWidget* field = nullptr;
    switch (r.Focus) {
      case PlotSetupField::FirstRow: field = SpinFirst; break;
      case PlotSetupField::LastRow: field = SpinLast; break;
      case PlotSetupField::MinX: field = MinXV; break;
      case PlotSetupField::MaxX: field = MaxXV; break;
      case PlotSetupField::IntervalX: field = IntervalVX; break;
      case PlotSetupField::MinY: field = MinYV; break;
      case PlotSetupField::MaxY: field = MaxYV; break;
      case PlotSetupField::IntervalY: field = IntervalVY; break;
      case PlotSetupField::None: break;
    }
    if (field && !field->isHidden()) {
      field->setFocus();
      if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
      if (auto* spin = qobject_cast<QSpinBox*>(field)) spin->selectAll();
    }
    return;
  }
  // The plot gets its tab and is brought up to date before accept ends the dialog.
  ShowPlotAfterOk();
  accept();
}

void TPlotSetup::ShowPlotAfterOk() {
  TPlotForm* plotForm = PlotForm();
  if (!plotForm || !State.MPRPtr) return;
  // The plot is looked up by address, and n counts from 1; 0 means it is not in the list and ends
  // the function below.
  Integer n = 0;
  for (std::size_t i = 0; i < PlotList.size(); ++i)
    if (PlotList[i].get() == State.MPRPtr) n = static_cast<Integer>(i) + 1;
  // Only the last plot can be given the missing tab, so a new plot must stand at the end of the
  // list for this step.
  if (State.isNewPlot && n == static_cast<Integer>(PlotList.size())) plotForm->AddLastPlotTab();
  if (n < 1 || n > plotForm->TabCount()) return;
  // The stored plot names the tab; a store takes the tab's text back.
  if (auto* tabs = plotForm->findChild<QTabBar*>("PlotTabControl"))
    tabs->setTabText(static_cast<int>(n - 1), QStringFromCp1252(State.MPRPtr->UserCaption.str()));
  // The current number is set before the tab is selected and the plot refreshed, so these steps
  // concern the same plot.
  CurrentPlotNo = n;
  plotForm->SelectTab(n - 1);
  plotForm->ShowInFront();
  plotForm->MPRFreshen(n);
  if (!State.isNewPlot) plotForm->CheckHotWire();
  plotForm->SInvalidate();
}

void TPlotSetup::reject() {
  // The Cancel button and RunPlotSetup can both lead here. The flag lets the new plot be removed
  // once, while the base class still gets each call.
  if (!cancelled_) {
    cancelled_ = true;
    TPlotForm* plotForm = PlotForm();
    if (State.isNewPlot && plotForm) {
      // The new plot never got its tab.
      for (std::size_t i = PlotList.size(); i-- > 0;)
        if (PlotList[i].get() == State.MPRPtr) {
          // Plots and tabs are numbered alike, so an index below the tab count means the plot has
          // a tab and goes through the form. With 3 tabs, index 3 has none and is deleted from the
          // list alone.
          if (static_cast<int>(i) < plotForm->TabCount())
            plotForm->DisposePlot(static_cast<Integer>(i) + 1);
          else
            DeletePlot(static_cast<Integer>(i) + 1);
          break;
        }
      // The pointer is cleared because the plot it named may be gone now.
      State.MPRPtr = nullptr;
      // Goes back to the plot that was in front when the dialog opened. If there was none, the
      // plot window has nothing to show and is hidden.
      if (State.HoldFrontPlot > 0 && State.HoldFrontPlot <= plotForm->TabCount()) {
        CurrentPlotNo = State.HoldFrontPlot;
        plotForm->SelectTab(State.HoldFrontPlot - 1);
      } else {
        plotForm->Hide();
      }
      if (!plotForm->TabCount()) CurrentPlotNo = 0;
    }
  }
  TDlgForm::reject();
}

// True only after OK. In the other case reject is called once more, since the dialog may have
// ended without passing through it; after a normal Cancel the flag in reject makes the second
// clean-up do nothing.
Boolean RunPlotSetup(QWidget* parent, Boolean isBarPlot, Boolean isOverlay, Boolean isPolarPlot) {
  TPlotSetup dialog(parent, isBarPlot, isOverlay, isPolarPlot);
  if (ModalDialogs().Execute(dialog) == QDialog::Accepted) return true;
  // However the dialog ended without OK, its new plot goes again.
  dialog.reject();
  return false;
}

