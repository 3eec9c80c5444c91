// The form of the X-Y-Z plot set-up and its owner-drawn point-style lists.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include "core/DisplayNames.h"
#include "plots/drawing/PlotCoordinates.h"
#include "plots/drawing/PlotSymbols.h"
#include "plots/ui/AxisFormatPanels.h"
#include "uikit/QtPlotCanvas.h"
#include "plots/ui/TContourSetup.h"

TPressGroupBox::TPressGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

// The callback runs before the base class handles the press, and not at all while the box is
// disabled or no callback is set. A press on a child that ignores it, such as a plain label, also
// ends up here.
void TPressGroupBox::mousePressEvent(QMouseEvent* event) {
  if (isEnabled() && OnPress) OnPress();
  QGroupBox::mousePressEvent(event);
}

TPointStyleBox::TPointStyleBox(QWidget* parent, Kind kind) : TOwnerDrawComboBox(parent), StyleKind(kind) {}

// Draws one row of the list in the style it stands for. The row index itself carries the meaning,
// so the order in which BuildForm adds the items must agree with the cases here.
void TPointStyleBox::PaintItem(QPainter& painter, const QRect& r, int index, bool selected) const {
  const QRect inner = r.adjusted(1, 1, -1, -1);
  // QRect's right and bottom are the last pixels inside, while this rectangle ends one past them:
  // a row 70 wide from 0 has right() 69 and Right 70.
  const PlotRect rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  TQtPlotCanvas canvas(painter, true);
  PlotDrawContext context;
  context.DeviceScale = 1;
  switch (StyleKind) {
    case ColorKind: {
      const QRect swatch = r.adjusted(2, 2, -2, -2);
      // The row number is used directly as the colour index; the item's text is not drawn.
      painter.fillRect(swatch, TQtPlotCanvas::ColorOf(ColorOfIndex(index)));
      painter.setPen(Qt::white);
      // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so it is
      // shrunk by one to stay on the swatch.
      painter.drawRect(swatch.adjusted(0, 0, -1, -1));
      return;
    }
    case LineKind: {
      // Row 0 is "None" and -1 means no current item; both show as text, in the highlight's text
      // colour when selected so that it stays readable.
      if (index <= 0) {
        painter.setPen(selected ? palette().highlightedText().color() : palette().text().color());
        painter.drawText(r.adjusted(10, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, itemText(index));
        return;
      }
      painter.fillRect(inner, Qt::white);
      // "Thick" is line style 3.
      SetPlotPen(context, canvas, index == 2 ? 3 : index, 0);
      const Integer y = (rect.Top + rect.Bottom) / 2;
      canvas.MoveTo(rect.Left + 6, y);
      canvas.LineTo(rect.Right - 6, y);
      return;
    }
    case SymbolKind: {
      if (index <= 0) {
        painter.setPen(selected ? palette().highlightedText().color() : palette().text().color());
        painter.drawText(r.adjusted(10, 2, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, itemText(index));
        return;
      }
      painter.fillRect(inner, Qt::white);
      // Both callbacks are optional: a list without them draws at size 8 in colour 0.
      const int size = SymbolSize ? SymbolSize() : 8;
      const int colour = ColorIndex ? ColorIndex() : 0;
      const Integer cy = (rect.Top + rect.Bottom) / 2;
      // The symbol is held to the row height less 4, so a size of 18 in a row 20 high is drawn at
      // 16. The preview therefore stops growing before the slider does; the slider's value is not
      // changed.
      DrawPlotSymbol(context, canvas, (rect.Left + rect.Right) / 2, cy, index == 1 ? 8 : 9, colour,
                     std::min(size, r.height() - 4), -1, rect, cy);
      return;
    }
  }
}

namespace {

QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y, int w) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, w, 18);
  return l;
}

// The object name lets the field be found by name; the parent owns the widget, as it does in
// MakeLabel.
QLineEdit* MakeEdit(QWidget* parent, const char* name, int x, int y, int w) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setGeometry(x, y, w, 21);
  return e;
}

}  // namespace

// Places all controls by fixed coordinates, without layouts, in a window that cannot be resized.
// Starting values are set before the signals are connected at the end, so none of this set-up runs
// a handler. Moving a connection up would let half-built controls reach the handlers.
void TContourSetup::BuildForm() {
  setWindowTitle("X-Y-Z Plot Setup");
  setFixedSize(784, 470);
  QFont f = font();
  f.setBold(true);
  f.setPointSize(8);
  setFont(f);

  MakeLabel(this, "Tab Name: ", 8, 10, 72);
  TitleEdit = MakeEdit(this, "TitleEdit", 82, 8, 170);
  TitleEdit->setMaxLength(80);
  MakeLabel(this, "Description:", 266, 10, 82);
  DescriptionEdit = MakeEdit(this, "DescriptionEdit", 350, 8, 424);
  DescriptionEdit->setMaxLength(255);
  doPrintCB = new QCheckBox("Print Description with plot", this);
  doPrintCB->setObjectName("doPrintCB");
  doPrintCB->setGeometry(350, 32, 260, 18);

  // x and y share one layout; the z group lacks the format and spacing rows.
  auto axisGroup = [&](QGroupBox* group, int x, QListWidget*& list, QLineEdit*& minV, QLineEdit*& maxV,
                       QLineEdit*& intV, QLabel*& intL, const char* names[4]) {
    // The pointers come in by reference, so each call fills the members of one axis. Groups are
    // 190 wide and placed at 6, 200 and 394, which leaves gaps of 4. The list ends at 120 and the
    // Minimum row begins at 154; the space between is kept for the format row.
    group->setGeometry(x, 54, 190, 256);
    list = new QListWidget(group);
    list->setObjectName(names[0]);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setGeometry(8, 20, 174, 100);
    MakeLabel(group, "Minimum", 8, 156, 72);
    minV = MakeEdit(group, names[1], 82, 154, 100);
    MakeLabel(group, "Maximum", 8, 180, 72);
    maxV = MakeEdit(group, names[2], 82, 178, 100);
    intL = MakeLabel(group, "Interval", 8, 204, 72);
    intV = MakeEdit(group, names[3], 82, 202, 100);
  };
  GroupBox1 = new QGroupBox("X-Axis", this);
  GroupBox2 = new QGroupBox("Y-Axis", this);
  // The contour variable's group is the one that must react to a press on the box itself, hence
  // the derived class; its callback is set further down.
  GroupBox3 = new TPressGroupBox("Contour Variable", this);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox2->setObjectName("GroupBox2");
  GroupBox3->setObjectName("GroupBox3");
  const char* xNames[4] = {"ListBoxX", "MinXV", "MaxXV", "IntervalVX"};
  const char* yNames[4] = {"ListBoxY", "MinYV", "MaxYV", "IntervalVY"};
  const char* zNames[4] = {"ListBoxZ", "MinZV", "MaxZV", "IntervalVZ"};
  axisGroup(GroupBox1, 6, ListBoxX, MinXV, MaxXV, IntervalVX, IntervalXLabel, xNames);
  axisGroup(GroupBox2, 200, ListBoxY, MinYV, MaxYV, IntervalVY, IntervalYLabel, yNames);
  axisGroup(GroupBox3, 394, ListBoxZ, MinZV, MaxZV, IntervalVZ, IntervalZLabel, zNames);
  // Adds what the z group lacks: the format row at 128, between the list and Minimum, and the
  // spacing choice at 230, below the Interval field that ends at 223. Linear and Log exclude each
  // other because they share a parent, and the x pair is independent of the y pair for the same
  // reason.
  auto formatRow = [&](QGroupBox* group, QLabel*& label, TCaptionPanel*& style, TCaptionPanel*& digits,
                       QCheckBox*& grid, QRadioButton*& linear, QRadioButton*& log) {
    label = MakeLabel(group, "Format", 8, 129, 46);
    style = new TCaptionPanel(group);
    style->setGeometry(54, 128, 20, 20);
    style->setText("F");
    digits = new TCaptionPanel(group);
    digits->setGeometry(76, 128, 20, 20);
    digits->setText("4");
    grid = new QCheckBox("Grid lines", group);
    grid->setGeometry(100, 129, 88, 18);
    linear = new QRadioButton("Linear", group);
    linear->setGeometry(8, 230, 72, 18);
    log = new QRadioButton("Log", group);
    log->setGeometry(86, 230, 60, 18);
    linear->setChecked(true);
  };
  formatRow(GroupBox1, XFormatLabel, XStylebox, XDigitBox, GridX, LinearX, LogX);
  formatRow(GroupBox2, YFormatLabel, YStyleBox, YDigitBox, GridY, LinearY, LogY);
  XStylebox->setObjectName("XStylebox");
  XDigitBox->setObjectName("XDigitBox");
  YStyleBox->setObjectName("YStyleBox");
  YDigitBox->setObjectName("YDigitBox");
  GridX->setObjectName("GridX");
  GridY->setObjectName("GridY");
  LinearX->setObjectName("LinearX");
  LogX->setObjectName("LogX");
  LinearY->setObjectName("LinearY");
  LogY->setObjectName("LogY");
  MinXV->setText("0");
  MaxXV->setText("1");
  IntervalVX->setText(".1");
  MinYV->setText("0");
  MaxYV->setText("1");
  IntervalVY->setText(".1");
  MinZV->setText("0");
  MaxZV->setText("1");
  IntervalVZ->setText(".1");

  // The table, the data layout and the rows.
  TableBox = new QGroupBox("Table", this);
  TableBox->setObjectName("TableBox");
  TableBox->setGeometry(590, 54, 188, 78);
  // Both boxes are left empty here. Filling them later changes their current index, which is why
  // their handlers test filling_.
  WhichTableBox = new QComboBox(TableBox);
  WhichTableBox->setObjectName("WhichTableBox");
  WhichTableBox->setGeometry(8, 20, 172, 22);
  TableIDBox = new QComboBox(TableBox);
  TableIDBox->setObjectName("TableIDBox");
  TableIDBox->setGeometry(8, 48, 172, 22);
  TypeBox = new QGroupBox("Type", this);
  TypeBox->setObjectName("TypeBox");
  TypeBox->setGeometry(590, 136, 188, 66);
  ColumnsRB = new QRadioButton("3-column data", TypeBox);
  ColumnsRB->setObjectName("ColumnsRB");
  ColumnsRB->setGeometry(8, 20, 172, 18);
  ColumnsRB->setChecked(true);
  TableRB = new QRadioButton("2-D table data", TypeBox);
  TableRB->setObjectName("TableRB");
  TableRB->setGeometry(8, 42, 172, 18);
  // This box and the two 2-D blocks share one place: it covers 590 to 778, and the blocks cover
  // 590 to 682 and 686 to 778. They overlap, so whoever shows the blocks must hide this box and
  // the other way round.
  RowsBox = new QGroupBox("Rows", this);
  RowsBox->setObjectName("RowsBox");
  RowsBox->setGeometry(590, 206, 188, 70);
  MakeLabel(RowsBox, "First", 8, 20, 80);
  MakeLabel(RowsBox, "Last", 96, 20, 80);
  SpinFirst = new QSpinBox(RowsBox);
  SpinFirst->setObjectName("SpinFirst");
  // Rows count from 1. The two spin boxes are not tied to each other here, so First can be set
  // above Last.
  SpinFirst->setRange(1, 99999);
  SpinFirst->setGeometry(8, 40, 82, 22);
  SpinLast = new QSpinBox(RowsBox);
  SpinLast->setObjectName("SpinLast");
  SpinLast->setRange(1, 99999);
  SpinLast->setGeometry(96, 40, 84, 22);
  // Builds one first and last pair for 2-D table data, starting at 1 to 20. It starts hidden
  // because 3-column data is the choice checked at first. These are plain text fields with no
  // validator set here, unlike the spin boxes above.
  auto block2D = [&](QGroupBox*& box, const char* caption, const char* name, int x, QLineEdit*& first,
                     QLineEdit*& last, const char* firstName, const char* lastName) {
    box = new QGroupBox(caption, this);
    box->setObjectName(name);
    box->setGeometry(x, 206, 92, 104);
    MakeLabel(box, "First", 8, 20, 76);
    first = MakeEdit(box, firstName, 8, 38, 76);
    first->setText("1");
    MakeLabel(box, "Last", 8, 60, 76);
    last = MakeEdit(box, lastName, 8, 78, 76);
    last->setText("20");
    box->hide();
  };
  block2D(Rows2DBox, "Rows", "Rows2DBox", 590, FirstRow2D, LastRow2D, "FirstRow2D", "LastRow2D");
  block2D(Cols2DBox, "Columns", "Cols2DBox", 686, FirstCol2D, LastCol2D, "FirstCol2D", "LastCol2D");

  // The plot kind.
  KindBox = new QGroupBox("Plot Type", this);
  KindBox->setObjectName("KindBox");
  KindBox->setGeometry(6, 316, 374, 100);
  // All five buttons have KindBox as their parent, which makes them one exclusive choice although
  // they stand in two columns. A button with another parent would fall out of it.
  auto kind = [&](const char* caption, const char* name, int x, int y) {
    auto* b = new QRadioButton(caption, KindBox);
    b->setObjectName(name);
    b->setGeometry(x, y, 150, 18);
    return b;
  };
  LinesB = kind("Isometric Lines", "LinesB", 8, 20);
  BandsB = kind("Color Bands", "BandsB", 8, 42);
  GradientRB = kind("Gradient Plot", "GradientRB", 8, 64);
  Plot3DRB = kind("3-D Surface", "Plot3DRB", 180, 20);
  Plot3DPtsRB = kind("3-D Points", "Plot3DPtsRB", 180, 42);
  LinesB->setChecked(true);
  LegendBox = new QCheckBox("Label contours", KindBox);
  LegendBox->setObjectName("LegendBox");
  LegendBox->setGeometry(180, 70, 186, 18);

  // The gridding; the 3-D point style takes its place.
  ResolutionBox = new QGroupBox("Gridding", this);
  ResolutionBox->setObjectName("ResolutionBox");
  ResolutionBox->setGeometry(386, 316, 390, 100);
  MakeLabel(ResolutionBox, "Method", 8, 22, 60);
  MethodBox = new QComboBox(ResolutionBox);
  MethodBox->setObjectName("MethodBox");
  MethodBox->addItems({"Radial basis function", "Bi-quadratic polynomial"});
  MethodBox->setGeometry(90, 20, 210, 22);
  MakeLabel(ResolutionBox, "Resolution", 8, 50, 80);
  ResolutionInd = new QSlider(Qt::Horizontal, ResolutionBox);
  ResolutionInd->setObjectName("ResolutionInd");
  ResolutionInd->setRange(0, 100);
  ResolutionInd->setValue(15);
  ResolutionInd->setGeometry(90, 48, 292, 20);
  SmoothLabel = MakeLabel(ResolutionBox, "Smoothing", 8, 76, 80);
  SmoothIndic = new QSlider(Qt::Horizontal, ResolutionBox);
  SmoothIndic->setObjectName("SmoothIndic");
  // Six whole steps, 0 to 5; the page step of 1 keeps a click beside the handle from jumping over
  // several.
  SmoothIndic->setRange(0, 5);
  SmoothIndic->setPageStep(1);
  SmoothIndic->setTickPosition(QSlider::TicksBelow);
  SmoothIndic->setGeometry(90, 72, 150, 24);

  PointsBox = new QGroupBox("Points", this);
  PointsBox->setObjectName("PointsBox");
  // Exactly the rectangle of ResolutionBox. This box is made later and so lies on top when both
  // are visible, which is why it starts hidden.
  PointsBox->setGeometry(386, 316, 390, 100);
  MakeLabel(PointsBox, "Color", 8, 22, 48);
  ColorBox = new TPointStyleBox(PointsBox, TPointStyleBox::ColorKind);
  ColorBox->setObjectName("ColorBox");
  // Sixteen items, 0 to 15, whose row is the colour index that PaintItem draws. Sorting the list
  // or putting an item in front would shift the colours.
  for (int i = 0; i <= 15; ++i) ColorBox->addItem(QString::number(i));
  ColorBox->setGeometry(58, 20, 70, 24);
  MakeLabel(PointsBox, "Line", 138, 22, 40);
  LineBox = new TPointStyleBox(PointsBox, TPointStyleBox::LineKind);
  LineBox->setObjectName("LineBox");
  // The order is fixed by PaintItem, which shows row 0 as text, passes row 1 on as line style 1
  // and turns row 2 into style 3.
  LineBox->addItems({"None", "Solid", "Thick"});
  LineBox->setGeometry(178, 20, 90, 24);
  MakeLabel(PointsBox, "Symbol", 8, 56, 56);
  SymbolBox = new TPointStyleBox(PointsBox, TPointStyleBox::SymbolKind);
  SymbolBox->setObjectName("SymbolBox");
  SymbolBox->addItems({"None", "Sphere"});
  // Spheres at first: with no line either, the points would not show.
  SymbolBox->setCurrentIndex(1);
  SymbolBox->setGeometry(66, 52, 90, 26);
  // With no colour chosen the current index is -1, which is raised to colour 0.
  SymbolBox->ColorIndex = [this] { return std::max(0, ColorBox->currentIndex()); };
  // SizeTrack is made only a few lines below. That works because the callback reads the member
  // when the symbol is painted, not now; painting the box before then would use an unset slider.
  SymbolBox->SymbolSize = [this] { return SizeTrack->value(); };
  MakeLabel(PointsBox, "Size", 166, 56, 40);
  SizeTrack = new QSlider(Qt::Horizontal, PointsBox);
  SizeTrack->setObjectName("SizeTrack");
  // The start value of 8 equals the size PaintItem uses without a callback.
  SizeTrack->setRange(4, 18);
  SizeTrack->setValue(8);
  SizeTrack->setGeometry(206, 56, 176, 20);
  SplineBox = new QCheckBox("Spline fit", PointsBox);
  SplineBox->setObjectName("SplineBox");
  SplineBox->setGeometry(278, 22, 100, 18);
  // Hidden by itself, so showing PointsBox does not bring it up; it needs its own show.
  SplineBox->hide();
  PointsBox->hide();

  // Progress of the gridding, over the plot-kind row.
  ProgressPanel = new QWidget(this);
  ProgressPanel->setObjectName("ProgressPanel");
  // The panel ends at 566, left of the OK button at 600, so OK and Cancel stay in view while it is
  // shown.
  ProgressPanel->setGeometry(6, 422, 560, 42);
  // A plain child widget is otherwise see-through; filling its background hides what lies beneath.
  ProgressPanel->setAutoFillBackground(true);
  MakeLabel(ProgressPanel, "Calculations in progress....", 4, 0, 220);
  ProgressBar1 = new QProgressBar(ProgressPanel);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  // The bar shows no text of its own since the label beside it names the unit, and the range of 0
  // to 100 makes its value a percentage.
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setGeometry(4, 20, 300, 18);
  MakeLabel(ProgressPanel, "% Completed", 312, 20, 100);
  AbortBtn = new QPushButton("Abort", ProgressPanel);
  AbortBtn->setObjectName("AbortBtn");
  AbortBtn->setGeometry(470, 10, 80, 26);
  ProgressPanel->hide();

  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setGeometry(600, 432, 80, 28);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  CancelBtn->setGeometry(692, 432, 80, 28);

  // The first argument of SetStyle and SetDigits picks the axis: 0 for x and 1 for y. The two
  // calls must not be swapped.
  SetUpLabelFormatPanels(
      this, XStylebox, XDigitBox, [this](char c) { SetStyle(0, c); }, [this](int d) { SetDigits(0, d); });
  SetUpLabelFormatPanels(
      this, YStyleBox, YDigitBox, [this](char c) { SetStyle(1, c); }, [this](int d) { SetDigits(1, d); });
  GroupBox3->OnPress = [this] { GroupBox3Click(); };

  // currentIndexChanged also fires when code fills or clears the box. Code that does so sets
  // filling_ to keep the handler from running on a half-filled list; the same holds for
  // TableIDBox.
  connect(WhichTableBox, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) WhichTableBoxChange();
  });
  connect(TableIDBox, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) TableIDBoxChange();
  });
  // itemClicked comes from the mouse alone: selecting a row in code or with the arrow keys does
  // not run these handlers.
  connect(ListBoxX, &QListWidget::itemClicked, this, [this] { ListBoxXClick(); });
  connect(ListBoxY, &QListWidget::itemClicked, this, [this] { ListBoxYClick(); });
  connect(ListBoxZ, &QListWidget::itemClicked, this, [this] { ListBoxZClick(); });
  // clicked, unlike toggled, is not sent by setChecked, so code can set a button without running
  // its handler and must then call the handler itself if it wants the effects. It is sent again
  // when the user clicks a button that is already checked, so the handlers must bear being
  // repeated.
  connect(LinesB, &QRadioButton::clicked, this, [this] { LinesBClick(); });
  connect(BandsB, &QRadioButton::clicked, this, [this] { BandsBClick(); });
  connect(GradientRB, &QRadioButton::clicked, this, [this] { GradientRBClick(); });
  connect(Plot3DRB, &QRadioButton::clicked, this, [this] { Plot3DRBClick(); });
  connect(Plot3DPtsRB, &QRadioButton::clicked, this, [this] { Plot3DPtsRBClick(); });
  connect(ColumnsRB, &QRadioButton::clicked, this, [this] { ColumnsRBClick(); });
  connect(TableRB, &QRadioButton::clicked, this, [this] { TableRBClick(); });
  // There is no filling_ test here: setting the method in code runs the handler too whenever the
  // index really changes.
  connect(MethodBox, &QComboBox::currentIndexChanged, this, [this] { MethodBoxChange(); });
  connect(LinearX, &QRadioButton::clicked, this, [this] { LinearXClick(); });
  connect(LogX, &QRadioButton::clicked, this, [this] { LogXClick(); });
  connect(LinearY, &QRadioButton::clicked, this, [this] { LinearYClick(); });
  connect(LogY, &QRadioButton::clicked, this, [this] { LogYClick(); });
  // The symbol list reads size and colour only while painting, so it has to be repainted when
  // either changes; otherwise it would keep showing the old symbol.
  connect(SizeTrack, &QSlider::valueChanged, this, [this] { SymbolBox->update(); });
  connect(ColorBox, &QComboBox::currentIndexChanged, this, [this] { SymbolBox->update(); });
  connect(AbortBtn, &QPushButton::clicked, this, [this] { AbortBtnClick(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
}
