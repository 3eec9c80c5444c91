/*
 * Edits one text of the current plot, formats several selected ones together, or adds new ones.
 * The dialog works on the plot's own record through theTextPtr: a new text joins PlotTextList on
 * opening, while an existing one is first copied to Backup so that cancelling can put it back.
 * FormActivate loads the record into the controls with filling_ set, which holds back the change
 * handlers. Later edits rewrite the markup or the flags and ask for a repaint, for which
 * PreviewText builds a temporary record from the controls. StoreSettings writes the controls to
 * the record for OK and Apply, and EditPlotText wraps the whole in undo handling.
 */
#include "plots/ui/TPlotTextDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QToolButton>
#include <algorithm>

#include "core/DisplayNames.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "plots/CurveLegends.h"
#include "plots/PlotHitTests.h"
#include "plots/PlotHotWire.h"
#include "plots/PlotUndo.h"
#include "plots/PlotWindowState.h"
#include "plots/drawing/PlotCoordinates.h"
#include "plots/drawing/PlotSymbols.h"
#include "plots/drawing/PlotTexts.h"
#include "uikit/QtPlotCanvas.h"
#include "plots/ui/TPlotForm.h"
#include "plots/ui/TPlotSetup.h"
#include "shell/ShellState.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"

namespace {

QString SymbolFace(std::string_view codes) { return QString::fromStdU16String(SymbolTextToUtf16(codes)); }

// The position in this list is the font number stored in a text: choosing "Courier New" stores
// FontNo 3. Reordering the names would change the font of existing texts.
const char* const FontNames[] = {"Default", "Arial",           "Times New Roman",   "Courier New",
                                 "Symbol",  "Century SchoolBk", "Bookman Old Style", "MS Sans Serif"};
// Used while the plot has fewer than three texts; from three on, a new text takes the size of the
// last one.
constexpr Integer NewTextSize = 16;
constexpr int HelpTopic = 73;

// Curves count from 1, so n = 3 follows next twice. A missing plot, a number below 1 or one past
// the end of the chain gives null, which the callers test for.
PlotInfoRec* CurveAt(MultiplePlotRec* plot, Integer n) {
  if (!plot || n < 1) return nullptr;
  PlotInfoRec* c = plot->PlotWInfo.FirstPlotInfo;
  for (Integer i = 1; c && i < n; ++i) c = c->next;
  return c;
}

}  // namespace

// ---- the legend samples, the preview and the symbol grid ----

TLegendBox::TLegendBox(QWidget* parent, Boolean is3DPoints)
    : TOwnerDrawComboBox(parent, 20), is3DPoints_(is3DPoints) {}

// Entry 0 is "None" and entry i stands for the i-th curve of the plot. An entry without a curve is
// drawn as its plain text, the others as a sample of the curve's line and symbol.
void TLegendBox::PaintItem(QPainter& painter, const QRect& r, int index, bool selected) const {
  PlotInfoRec* c = index > 0 ? CurveAt(PlotWork.Lists, index) : nullptr;
  if (!c) {
    painter.setPen(selected ? palette().highlightedText().color() : palette().text().color());
    painter.drawText(r.adjusted(10, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, itemText(index));
    return;
  }
  const QRect inner = r.adjusted(1, 1, -1, -1);
  // The ground stays white for the selected entry too, so the curve colours look the same there;
  // selection shows as a black frame instead.
  painter.fillRect(inner, Qt::white);
  if (selected && hasFocus()) {
    painter.setPen(Qt::black);
    painter.drawRect(inner.adjusted(0, 0, -1, -1));
  }
  TQtPlotCanvas canvas(painter, true);
  PlotDrawContext context;
  const Integer y = (r.top() + r.bottom()) / 2;
  int line = c->LineNo;
  // For 3D points some line and symbol numbers are replaced by others. Just the local copies
  // change; the curve keeps its own numbers.
  if (is3DPoints_ && line == 2) line = 3;
  if (line > 0) {
    SetPlotPen(context, canvas, line, c->ColorNo);
    canvas.MoveTo(r.left() + 6, y);
    canvas.LineTo(r.right() - 6, y);
  }
  int symbol = c->SymbolNo;
  if (is3DPoints_ && symbol == 1) symbol = 8;
  if (is3DPoints_ && symbol == 2) symbol = 9;
  // Numbers outside 1 to 15 draw no symbol, so such a curve shows its line alone, or nothing but
  // the white ground.
  if (symbol > 0 && symbol < 16) {
    // QRect::right() is the last pixel inside, so 1 is added to get the edge beyond it: a box from
    // 0 with width 120 has right() 119 and passes 120.
    const PlotRect rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    const Integer x = (r.left() + r.right()) / 2;
    // Symbols smaller than 4 are drawn at 4 so that they can still be recognised in the list.
    DrawPlotSymbol(context, canvas, x, y, symbol, c->ColorNo, std::max<Integer>(4, c->SymbolSize), -1, rect, y);
  }
}

TTextPreview::TTextPreview(TPlotTextDlg* dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {
  setObjectName("PaintText");
}

// Draws the text twice: once on a scratch image to learn its extent, then in the widget at the
// centred position. The record comes fresh from the controls at each paint, so handlers need only
// ask for an update.
void TTextPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  PlotTextRec t = dialog_->PreviewText();
  TQtPlotCanvas canvas(painter, true);
  PlotDrawContext context;
  PlotPass pass(canvas, context);
  // Measured first, then drawn centred.
  {
    // One pixel is enough, because the picture is thrown away and what counts is the rectangle
    // that drawing leaves in the record.
    QImage scratch(1, 1, QImage::Format_ARGB32);
    QPainter measure(&scratch);
    TQtPlotCanvas measuring(measure, true);
    PlotPass measurePass(measuring, context);
    // A copy is measured, so that the record drawn afterwards doesn't carry the extent found on
    // the scratch image.
    PlotTextRec m = t;
    DrawPlotTextItem(measurePass, m);
    const Integer w = m.theRect.Right - m.theRect.Left, h = m.theRect.Bottom - m.theRect.Top;
    // With a width of 532 and a text 100 wide this gives 266 - 50 - 5 + 2 = 213. A text 600 wide
    // would give a negative start, so the lower limit applies and it begins at 7, cut off on the
    // right rather than on the left.
    t.theRect.Left = static_cast<SmallInt>(std::max<Integer>(5, width() / 2 - w / 2 - 5) + 2);
    t.theRect.Top = static_cast<SmallInt>(std::max<Integer>(5, height() / 2 - h / 2 - 5) + 2);
    t.theRect.Right = t.theRect.Bottom = 999;
  }
  DrawPlotTextItem(pass, t);
}

TSymbolGrid::TSymbolGrid(TPlotTextDlg* dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {
  setObjectName("Grid1");
  // A popup: a press anywhere else closes it.
  setWindowFlags(Qt::Popup);
  // Without tracking, Qt sends move events only while a button is held, and the highlight would
  // not follow the pointer.
  setMouseTracking(true);
  setAutoFillBackground(true);
}

// 18 pixels at 96 dpi, scaled with the resolution: 144 dpi gives 27. Below 96 dpi it stays at 18.
Integer TSymbolGrid::CellSize() const { return std::max(18, static_cast<int>(18 * logicalDpiX() / 96)); }

// Uses the same cell size as the painting, so the cell hit is the one drawn under the pointer.
Integer TSymbolGrid::CellAt(QPoint p) const { return SymbolGridCellAt(p.x(), p.y(), CellSize()); }

// Cells are numbered from 1, row by row, and each is painted according to its kind in the current
// Set. The lines and the highlight come last, over the cells.
void TSymbolGrid::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const Integer cell = CellSize();
  painter.fillRect(rect(), palette().color(QPalette::Button));
  QFont f(QStringFromCp1252(SubstituteFontFamily("Symbol")));
  f.setPointSize(10);
  painter.setFont(f);
  painter.setPen(Qt::black);
  for (Integer k = 1; k <= SymbolGridCells; ++k) {
    // The number is made zero-based before it is divided: cell SymbolGridColumns is still in row
    // 0, and the next one starts row 1 at column 0.
    const Integer column = (k - 1) % SymbolGridColumns, row = (k - 1) / SymbolGridColumns;
    const QRect r(column * cell, row * cell, cell, cell);
    const SymbolCell c = SymbolGridCell(Set, k);
    const int x = r.left() + 2, y = r.top() + 1;
    // Accents are drawn with shapes instead of a glyph: a dot for '.', a bar for '_' and a hat for
    // any other code.
    if (c.Kind == SymbolCellKind::Accent) {
      const QRect mark(r.left() + cell / 4, r.top() + cell / 4, cell / 2, cell / 2);
      if (c.Code == '.') {
        painter.setBrush(Qt::black);
        painter.drawEllipse(QPoint(mark.center().x(), mark.top() + 2), 2, 2);
        // The brush is reset, or the highlight rectangle further down would be filled black.
        painter.setBrush(Qt::NoBrush);
      } else if (c.Code == '_') {
        painter.drawLine(mark.left(), mark.top() + 2, mark.right(), mark.top() + 2);
      } else {
        painter.drawLine(mark.left(), mark.top() + 5, mark.center().x(), mark.top());
        painter.drawLine(mark.center().x(), mark.top(), mark.right(), mark.top() + 5);
      }
      continue;
    }
    // The degree sign is given directly as Unicode; the other codes go through the symbol
    // conversion.
    const QString glyph = c.Kind == SymbolCellKind::Degree ? QString(QChar(0xB0)) : SymbolFace(std::string(1, c.Code));
    painter.drawText(QRect(x, y, cell - 3, cell - 2), Qt::AlignCenter, glyph);
  }
  painter.setPen(QColor(160, 160, 160));
  // Counting up to and including the number of columns draws the closing line at the right edge;
  // the rows do the same at the bottom. BuildForm makes the grid one pixel larger for these lines.
  for (Integer i = 0; i <= SymbolGridColumns; ++i) painter.drawLine(i * cell, 0, i * cell, SymbolGridRows * cell);
  for (Integer i = 0; i <= SymbolGridRows; ++i) painter.drawLine(0, i * cell, SymbolGridColumns * cell, i * cell);
  // 0 means that no cell is highlighted. The frame is inset by one pixel so that its 2-pixel pen
  // stays within the cell.
  if (Highlighted > 0) {
    const Integer column = (Highlighted - 1) % SymbolGridColumns, row = (Highlighted - 1) / SymbolGridColumns;
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawRect(column * cell + 1, row * cell + 1, cell - 2, cell - 2);
  }
}

void TSymbolGrid::mouseMoveEvent(QMouseEvent* event) {
  const Integer cell = CellAt(event->position().toPoint());
  // Repaints when the pointer enters another cell, not at each movement within one.
  if (cell != Highlighted) {
    Highlighted = cell;
    update();
  }
}

// The choice is made on release, wherever the pointer is then. A number below 1 picks nothing, and
// SymbolCellChosen just closes the grid.
void TSymbolGrid::mouseReleaseEvent(QMouseEvent* event) {
  dialog_->SymbolCellChosen(CellAt(event->position().toPoint()));
}

// ---- the form ----

TPlotTextDlg::TPlotTextDlg(QWidget* parent, Integer textIndex, QPoint newAt, Boolean is3DPoints)
    : TDlgForm(parent), isNew(textIndex < 0), TextItemNo(textIndex), is3DPointsPlot(is3DPoints), newAt_(newAt) {
  setObjectName("PlotTextDlg");
  // Set for the life of the object, not just while it is visible: the destructor clears it.
  DialogActive = true;
  // The controls must exist before FormActivate fills them. A negative textIndex has already set
  // isNew, which decides there between adding a text and loading one.
  BuildForm();
  FormActivate();
}

TPlotTextDlg::~TPlotTextDlg() { DialogActive = false; }

// CurrentPlotNo counts from 1, so a value equal to the list's size is still valid. The result is
// the working record in PlotWork, and null when no plot is current.
MultiplePlotRec* TPlotTextDlg::Plot() const {
  if (CurrentPlotNo < 1 || CurrentPlotNo > static_cast<Integer>(PlotList.size())) return nullptr;
  return PlotWork.Lists;
}

Boolean TPlotTextDlg::Animated() const { return PlotWork.PlotWInfo.Animate != 0; }

// Makes the controls and connects them at the end, so that the initial values set here run no
// handler. Positions inside the groups are final; LayOut places the groups and the buttons once
// the kind of edit is known.
void TPlotTextDlg::BuildForm() {
  setWindowTitle("Format Text Item");
  HelpContext = HelpTopic;
  auto label = [](QWidget* parent, const QString& text, int x, int y, int w) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 20);
    return l;
  };
  auto tool = [this](QWidget* parent, const char* name, const QString& caption, const QString& hint, int x, int w) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setGeometry(x, 20, w, 24);
    b->setFocusPolicy(Qt::NoFocus);  // the text keeps its selection
    return b;
  };

  TextGroup = new QGroupBox(this);
  TextGroup->setObjectName("TextGroup");
  TextGroup->setGeometry(6, 4, 548, 196);
  TextRB = new QRadioButton("Text item", TextGroup);
  TextRB->setObjectName("TextRB");
  TextRB->setGeometry(362, 6, 90, 20);
  ZOVVarRB = new QRadioButton("ZOV variable", TextGroup);
  ZOVVarRB->setObjectName("ZOVVarRB");
  ZOVVarRB->setGeometry(362, 26, 110, 20);
  IntegralRB = new QRadioButton("Integral", TextGroup);
  IntegralRB->setObjectName("IntegralRB");
  IntegralRB->setGeometry(454, 6, 86, 20);

  BoldButton = tool(TextGroup, "BoldButton", "B", "Bold", 8, 26);
  QFont bold = BoldButton->font();
  bold.setBold(true);
  BoldButton->setFont(bold);
  ItalicButton = tool(TextGroup, "ItalicButton", "I", "Italic", 36, 26);
  QFont italic = ItalicButton->font();
  italic.setItalic(true);
  ItalicButton->setFont(italic);
  UnderlineButton = tool(TextGroup, "UnderlineButton", "U", "Underline", 64, 26);
  QFont underline = UnderlineButton->font();
  underline.setUnderline(true);
  UnderlineButton->setFont(underline);
  SuperscriptB = tool(TextGroup, "SuperscriptB", QString::fromUtf8("x\u00B2"), "Superscript", 98, 28);
  SubscriptB = tool(TextGroup, "SubscriptB", QString::fromUtf8("x\u2082"), "Subscript", 128, 28);
  NewLineB = tool(TextGroup, "NewLineB", QString::fromUtf8("\u21B5"), "New line", 158, 28);
  Symbol1B = tool(TextGroup, "Symbol1B", SymbolFace("d w q"), "lowercase Greek letters", 192, 52);
  Symbol2B = tool(TextGroup, "Symbol2B", SymbolFace("D W Q"), "uppercase Greek letters", 248, 52);
  Symbol3B = tool(TextGroup, "Symbol3B", SymbolFace("\xA5 \xB6 \xAB"), "useful symbols", 304, 52);

  TextEdit = new QLineEdit("New Text", TextGroup);
  TextEdit->setObjectName("TextEdit");
  // Also limits text set by code: markup inserted through SetMarkup is cut at 255 characters.
  TextEdit->setMaxLength(255);
  TextEdit->setGeometry(8, 50, 532, 24);

  VarInfoPanel = new QWidget(TextGroup);
  VarInfoPanel->setObjectName("VarInfoPanel");
  VarInfoPanel->setGeometry(8, 78, 532, 26);
  VariableBox = new QComboBox(VarInfoPanel);
  VariableBox->setObjectName("VariableBox");
  VariableBox->setGeometry(0, 2, 210, 22);
  // Made from left to right: the order of making is the tab order.
  AutoUpdateCB = new QCheckBox("Auto Update", VarInfoPanel);
  AutoUpdateCB->setObjectName("AutoUpdateCB");
  AutoUpdateCB->setGeometry(216, 4, 108, 20);
  ShowVarNameCB = new QCheckBox("Show  name", VarInfoPanel);
  ShowVarNameCB->setObjectName("ShowVarNameCB");
  ShowVarNameCB->setGeometry(328, 4, 104, 20);
  ShowVarUnitsCB = new QCheckBox("Show units", VarInfoPanel);
  ShowVarUnitsCB->setObjectName("ShowVarUnitsCB");
  ShowVarUnitsCB->setGeometry(434, 4, 98, 20);
  VarInfoPanel->hide();

  PaintText = new TTextPreview(this, TextGroup);
  PaintText->setGeometry(8, 108, 532, 80);

  // The format group: font, size, colour, legend, style, orientation, box.
  auto* format = new QGroupBox(this);
  format->setObjectName("FormatGroup");
  format->setGeometry(6, 204, 548, 112);
  label(format, "Font", 8, 6, 40);
  SFontBox = new QComboBox(format);
  SFontBox->setObjectName("SFontBox");
  for (const char* name : FontNames) SFontBox->addItem(name);
  SFontBox->setGeometry(8, 26, 150, 24);
  SizeLabel = label(format, "Size", 166, 6, 60);
  SizeV = new QLineEdit(format);
  SizeV->setObjectName("SizeV");
  SizeV->setGeometry(166, 26, 44, 24);
  SizeUpDown = new QSpinBox(format);
  SizeUpDown->setObjectName("SizeUpDown");
  // A change of size, not a size: the spin box is shown when several texts are formatted together
  // and stays hidden for a single one.
  SizeUpDown->setRange(-5, 15);
  SizeUpDown->setGeometry(212, 26, 18, 24);
  SizeUpDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  SizeUpDown->hide();
  label(format, "Color", 238, 6, 50);
  ColorBox = new TSampleBox(format, TSampleBox::ColorKind);
  ColorBox->setObjectName("ColorBox");
  // The entry's position is the colour number that is stored, 0 to 15.
  for (int i = 0; i <= 15; ++i) ColorBox->addItem(QString::number(i));
  ColorBox->setGeometry(238, 26, 80, 24);
  LegendLabel = label(format, "Legend symbol", 326, 6, 120);
  LegendBox = new TLegendBox(format, is3DPointsPlot);
  LegendBox->setObjectName("LegendBox");
  LegendBox->setGeometry(326, 26, 120, 24);

  BoldCB = new QCheckBox("Bold", format);
  BoldCB->setObjectName("BoldCB");
  BoldCB->setGeometry(456, 4, 84, 20);
  ItalicCB = new QCheckBox("Italic", format);
  ItalicCB->setObjectName("ItalicCB");
  ItalicCB->setGeometry(456, 24, 84, 20);
  UnderlineCB = new QCheckBox("Underline", format);
  UnderlineCB->setObjectName("UnderlineCB");
  UnderlineCB->setGeometry(456, 44, 84, 20);
  // These boxes replace the three style buttons when several texts are formatted, because the
  // group with the buttons is hidden then.
  BoldCB->hide();
  ItalicCB->hide();
  UnderlineCB->hide();

  HorizontalBox = new QRadioButton("Horizontal", format);
  HorizontalBox->setObjectName("HorizontalBox");
  HorizontalBox->setGeometry(8, 58, 100, 20);
  VerticalBox = new QRadioButton("Vertical", format);
  VerticalBox->setObjectName("VerticalBox");
  VerticalBox->setGeometry(110, 58, 90, 20);
  AngleRB = new QRadioButton(format);
  AngleRB->setObjectName("AngleRB");
  AngleRB->setGeometry(204, 58, 20, 20);
  OrientationEdit = new QSpinBox(format);
  OrientationEdit->setObjectName("OrientationEdit");
  OrientationEdit->setRange(-90, 90);
  OrientationEdit->setGeometry(224, 56, 60, 24);
  label(format, "deg", 288, 58, 30);
  OpaqueBox = new QCheckBox("Opaque background", format);
  OpaqueBox->setObjectName("OpaqueBox");
  OpaqueBox->setGeometry(8, 84, 160, 20);
  FrameBox = new QCheckBox("Frame text", format);
  FrameBox->setObjectName("FrameBox");
  FrameBox->setGeometry(180, 84, 120, 20);

  PointGroup = new QGroupBox("Link Text to Data Point in Plot", this);
  PointGroup->setObjectName("PointGroup");
  PointGroup->setGeometry(6, 320, 548, 56);
  PlotListBox = new QComboBox(PointGroup);
  PlotListBox->setObjectName("PlotListBox");
  PlotListBox->setGeometry(8, 24, 170, 24);
  label(PointGroup, "Point No:", 184, 26, 62);
  SpinIndex = new QSpinBox(PointGroup);
  SpinIndex->setObjectName("SpinIndex");
  SpinIndex->setRange(0, 9999999);
  SpinIndex->setGeometry(246, 24, 86, 24);
  label(PointGroup, "Offset   X: ", 338, 26, 68);
  SpinX = new QSpinBox(PointGroup);
  SpinX->setObjectName("SpinX");
  SpinX->setRange(-999, 999);
  SpinX->setGeometry(406, 24, 58, 24);
  label(PointGroup, "Y:", 468, 26, 16);
  SpinY = new QSpinBox(PointGroup);
  SpinY->setObjectName("SpinY");
  SpinY->setRange(-999, 999);
  SpinY->setGeometry(484, 24, 58, 24);

  FrameGroup = new QGroupBox("Time Series Display", this);
  FrameGroup->setObjectName("FrameGroup");
  FrameGroup->setGeometry(6, 382, 548, 52);
  label(FrameGroup, "Display if frame #", 8, 22, 120);
  EqualGreaterCB = new QComboBox(FrameGroup);
  EqualGreaterCB->setObjectName("EqualGreaterCB");
  EqualGreaterCB->addItems({" =", ">="});
  EqualGreaterCB->setGeometry(130, 20, 50, 24);
  SpinFrame = new QSpinBox(FrameGroup);
  SpinFrame->setObjectName("SpinFrame");
  SpinFrame->setRange(0, 100000);
  SpinFrame->setGeometry(184, 20, 90, 24);
  FrameGroup->hide();

  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  DeleteBtn = new QPushButton("Delete", this);
  DeleteBtn->setObjectName("DeleteBtn");
  ApplyBtn = new QPushButton("Apply", this);
  ApplyBtn->setObjectName("ApplyBtn");

  Grid1 = new TSymbolGrid(this, this);
  // One pixel more than the cells need, for the closing lines at the right and bottom.
  Grid1->setFixedSize(SymbolGridColumns * Grid1->CellSize() + 1, SymbolGridRows * Grid1->CellSize() + 1);
  Grid1->hide();

  connect(BoldButton, &QToolButton::clicked, this, [this] { BoldButtonClick(); });
  connect(ItalicButton, &QToolButton::clicked, this, [this] { ItalicButtonClick(); });
  connect(UnderlineButton, &QToolButton::clicked, this, [this] { UnderlineButtonClick(); });
  connect(SuperscriptB, &QToolButton::clicked, this, [this] { SuperscriptClick(); });
  connect(SubscriptB, &QToolButton::clicked, this, [this] { SubscriptClick(); });
  connect(NewLineB, &QToolButton::clicked, this, [this] { NewLineClick(); });
  connect(Symbol1B, &QToolButton::clicked, this, [this] { ShowSymbolGrid(1); });
  connect(Symbol2B, &QToolButton::clicked, this, [this] { ShowSymbolGrid(2); });
  connect(Symbol3B, &QToolButton::clicked, this, [this] { ShowSymbolGrid(3); });
  // This signal also comes from setText, hence the test of filling_. After Apply the last text of
  // the plot is an untouched spare; typing turns it into a text of its own, so Applied is cleared
  // and OK stores it instead of removing it.
  connect(TextEdit, &QLineEdit::textChanged, this, [this] {
    if (filling_) return;
    Applied = false;
    CheckInclined();
    Redraw();
  });
  connect(TextRB, &QRadioButton::clicked, this, [this] { TextRBClick(); });
  connect(ZOVVarRB, &QRadioButton::clicked, this, [this] { ZOVVarRBClick(); });
  connect(IntegralRB, &QRadioButton::clicked, this, [this] { IntegralRBClick(); });
  connect(VariableBox, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) VariableBoxChange();
  });
  // An integral holds its name and units inside the stored text, so that text must be built again.
  // For a variable the preview reads the boxes when it paints.
  auto showBox = [this] {
    if (filling_) return;
    if (IntegralRB->isChecked()) VariableBoxChange();
    else Redraw();
  };
  connect(ShowVarNameCB, &QCheckBox::toggled, this, showBox);
  connect(ShowVarUnitsCB, &QCheckBox::toggled, this, showBox);
  connect(AutoUpdateCB, &QCheckBox::toggled, this, [this] { Redraw(); });
  connect(SFontBox, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) SFontBoxChange();
  });
  connect(ColorBox, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) ColorBoxChange();
  });
  // A legend symbol and a link to a data point share LegendPlotNo in the record, so choosing a
  // symbol ends the link.
  connect(LegendBox, &QComboBox::currentIndexChanged, this, [this] {
    if (filling_) return;
    DropPointLink();
    Redraw();
  });
  // textEdited comes from typing alone, so the setText calls in the size handlers don't lead back
  // into SizeVChange.
  connect(SizeV, &QLineEdit::textEdited, this, [this] { SizeVChange(); });
  connect(SizeV, &QLineEdit::editingFinished, this, [this] {
    if (!filling_) SizeVExit();
  });
  connect(SizeUpDown, &QSpinBox::valueChanged, this, [this] {
    if (!filling_) SizeUpDownClick();
  });
  connect(PlotListBox, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) PlotListBoxChange();
  });
  for (QRadioButton* b : {HorizontalBox, VerticalBox, AngleRB}) connect(b, &QRadioButton::clicked, this, [this] { Redraw(); });
  for (QCheckBox* b : {OpaqueBox, FrameBox}) connect(b, &QCheckBox::toggled, this, [this] { Redraw(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
  connect(ApplyBtn, &QPushButton::clicked, this, [this] { ApplyBtnClick(); });
}

// The groups below one another, the buttons in one row under the last.
void TPlotTextDlg::LayOut() {
  auto* format = findChild<QGroupBox*>("FormatGroup");
  int y;
  if (OneText()) {
    TextGroup->move(6, 4);
    format->move(6, TextGroup->geometry().bottom() + 6);
    PointGroup->move(6, format->geometry().bottom() + 6);
    y = PointGroup->geometry().bottom() + 6;
  } else {
    // With several texts the text and point groups are hidden, and the format group moves up to
    // the top.
    format->move(6, 4);
    y = format->geometry().bottom() + 10;
  }
  if (Animated()) {
    FrameGroup->move(6, y);
    FrameGroup->show();
    y = FrameGroup->geometry().bottom() + 6;
  }
  int x = 6;
  for (QPushButton* b : {OKBtn, CancelBtn, ApplyBtn, DeleteBtn}) {
    b->setGeometry(x, y, 88, 28);
    // A hidden button gives its place to the next: for an existing text Apply is hidden and Delete
    // takes x = 198. isHidden is used because isVisible is false for every child until the dialog
    // itself is shown.
    if (!b->isHidden()) x += 96;
  }
  setFixedSize(560, OKBtn->geometry().bottom() + (OneText() ? 8 : 30));
}

// Entry 0 is "not linked", so an entry's position equals the curve number. The curves are
// renumbered from 1 on the way, which writes to their PlotNo, and NPlots is left holding their
// count.
void TPlotTextDlg::FillPlotListBox() {
  PlotListBox->clear();
  PlotListBox->addItem("not linked");
  NPlots = 0;
  for (PlotInfoRec* c = PlotWork.PlotWInfo.FirstPlotInfo; c; c = c->next) {
    c->PlotNo = static_cast<SmallInt>(++NPlots);
    PlotListBox->addItem(QStringFromCp1252(CurveLegendText(c)));
  }
}

// Appends a text to the plot and makes it the one being edited. Called on opening and again after
// each Apply.
void TPlotTextDlg::GetNewTextPtr(Integer top) {
  MultiplePlotRec* plot = Plot();
  NewTextStyle style;
  if (plot->PlotTextList.size() >= 3) {
    // Read before NewText runs, because afterwards the last entry would be the new text itself.
    const PlotTextRec& last = *plot->PlotTextList.back();
    style.ColorNo = last.ColorNo;
    style.SizeNo = last.SizeNo;
    style.FontNo = last.FontNo;
    style.StyleNo = last.StyleNo;
  } else {
    style.ColorNo = 0;
    style.SizeNo = NewTextSize;
    style.FontNo = ActiveFormatInfo.AxisFontNo[0];
    style.StyleNo = 0;
  }
  // After Apply the previous text gives the left edge, so that a series of texts lines up; the
  // first one starts at the click. This must be read before theTextPtr is replaced.
  const Integer left = theTextPtr ? theTextPtr->theRect.Left : newAt_.x();
  theTextPtr = NewText(CurrentPlotNo, "New Text", style);
  theTextPtr->MarkIt = -1;
  // The limits keep the position within the 16-bit field and free of negative values.
  theTextPtr->theRect.Left = static_cast<SmallInt>(std::clamp<Integer>(left, 0, 32000));
  theTextPtr->theRect.Top = static_cast<SmallInt>(std::clamp<Integer>(top, 0, 32000));
  theTextPtr->theRect.Right = theTextPtr->theRect.Bottom = 999;
  TextItemNo = static_cast<Integer>(plot->PlotTextList.size()) - 1;
}

// Loads the record into the controls. The order matters: the lists are filled before entries are
// chosen, Backup is taken before the record is altered, and LayOut runs when it is settled what is
// hidden.
void TPlotTextDlg::FormActivate() {
  MultiplePlotRec* plot = Plot();
  if (!plot) return;
  filling_ = true;
  if (TPlotForm* form = PlotForm()) form->MPRFreshen(CurrentPlotNo);
  Applied = false;
  TextEdit->setEnabled(true);
  FillPlotListBox();

  // The kind of edit.
  if (isNew) {
    Count = 0;
    // The new text belongs to the plot from here on, before anything is confirmed; reject takes it
    // out again.
    GetNewTextPtr(newAt_.y());
    DeleteBtn->hide();
    ApplyBtn->show();
    SpinFrame->setValue(0);
    EqualGreaterCB->setCurrentIndex(1);
    PlotListBox->setCurrentIndex(0);
  } else {
    theTextPtr = plot->PlotTextList[static_cast<std::size_t>(TextItemNo)].get();
    Count = 0;
    for (const auto& t : plot->PlotTextList)
      if (t->Selected) ++Count;
    // If the opened text isn't among the selected ones, it is edited alone: with two others
    // selected, Count becomes 1, not 2.
    if (!theTextPtr->Selected || Count == 0) Count = 1;
    DeleteBtn->show();
    ApplyBtn->hide();
    // A link is stored as the negative curve number, so the sign is dropped to get the entry. A
    // link to a curve that no longer exists is shown as "not linked".
    const Integer link = std::abs(static_cast<Integer>(theTextPtr->LegendPlotNo));
    if (theTextPtr->PointNo >= 1 && link >= 1 && link < PlotListBox->count()) {
      PlotListBox->setCurrentIndex(link);
      // Called directly because filling_ holds back the signal. It sets the range of the point
      // number and zeroes the offsets, so the stored values must be entered after it.
      PlotListBoxChange();
      SpinIndex->setValue(theTextPtr->PointNo);
      SpinX->setValue(theTextPtr->PointOffsetX);
      SpinY->setValue(theTextPtr->PointOffsetY);
    } else {
      PlotListBox->setCurrentIndex(0);
      PlotListBoxChange();
    }
  }
  if (isNew) PlotListBoxChange();
  // The first text this dialog added. reject removes everything from here on, including texts
  // already stored with Apply.
  FirstNewTextItemNo = TextItemNo;
  LegendBox->clear();
  LegendBox->addItem("None");
  for (Integer i = 1; i <= NPlots; ++i) LegendBox->addItem(QString::number(i));
  if (Count > 0) {
    plot->FirstSelectedText = theTextPtr;
    PlotWork.FirstSelectedText = theTextPtr;
  }
  // Taken before the style is moved into the markup below, so that cancelling restores the text as
  // it was. With several texts it also serves as the old state that changes are compared with.
  Backup = *theTextPtr;
  // The values for the whole text. When a font, colour or size is applied to a selected part, the
  // control returns to these.
  LastFontNo = theTextPtr->FontNo;
  LastFontSize = theTextPtr->SizeNo;
  LastColorNo = theTextPtr->ColorNo;
  DecodeFontStyle(theTextPtr->StyleNo, BoldOn, ItalicOn, UnderlineOn);

  if (!OneText()) {
    SizeUpDown->show();
    SizeUpDown->setValue(0);
    SizeLabel->setText("Inc Size");
    // With several texts this field holds the amount to add to each size, so it starts at 0 rather
    // than at a size.
    SizeV->setText("0");
    TextGroup->hide();
    PointGroup->hide();
    TextEdit->clear();
    TextEdit->setEnabled(false);
    LegendBox->hide();
    LegendLabel->hide();
    DeleteBtn->hide();
    ApplyBtn->hide();
    BoldCB->show();
    ItalicCB->show();
    UnderlineCB->show();
    setWindowTitle("Format Selected Text Items");
  } else {
    SizeV->setText(QString::number(theTextPtr->SizeNo));
    if (theTextPtr->VarNo == 0) {
      // Plain text keeps bold, italic and underline as codes in the text, which can then cover a
      // part of it. StyleNo is cleared so that the style isn't applied a second time.
      theTextPtr->theText = MoveStyleIntoMarkup(theTextPtr->theText.view(), BoldOn, ItalicOn, UnderlineOn);
      theTextPtr->StyleNo = 0;
    }
    TextEdit->setText(QStringFromCp1252(std::string(theTextPtr->theText.view())));
  }

  // The kind of text.
  if (theTextPtr->VarNo == 0) {
    TextRB->setChecked(true);
  } else if (theTextPtr->VarNo < 0) {
    IntegralRB->setChecked(true);
    const std::string stored(theTextPtr->theText.view());
    // Integrals are stored as negative numbers counted from -1: VarNo -3 gives position 2, the
    // third curve.
    const Integer position = -theTextPtr->VarNo - 1;
    // IntegralRBClick selects the first curve and builds its text, which is why the stored text
    // was saved above and is put back below. It also ends with filling_ cleared, so the flag is
    // set again after it.
    filling_ = true;
    IntegralRBClick();
    filling_ = true;
    if (position < VariableBox->count()) {
      VariableBox->setCurrentIndex(position);
      theTextPtr->theText = stored;
    }
    // Whether name and units were shown is read back from the text: BuildIntegralText writes '='
    // with the name and '[' with the units.
    ShowVarNameCB->setChecked(stored.find('=') != std::string::npos);
    ShowVarUnitsCB->setChecked(stored.find('[') != std::string::npos);
    AutoUpdateCB->setChecked(theTextPtr->AutoVarUpdate);
  } else {
    ZOVVarRB->setChecked(true);
    ZOVVarRBClick();
    // ZOVVarRBClick clears the flag at its end, and the rest of the filling still needs it.
    filling_ = true;
  }
  const Boolean textKind = theTextPtr->VarNo == 0;
  SubscriptB->setEnabled(textKind);
  SuperscriptB->setEnabled(textKind);
  NewLineB->setEnabled(textKind);

  // A stored number outside the list is shown as the nearest entry instead of leaving the box
  // empty.
  SFontBox->setCurrentIndex(std::clamp<int>(theTextPtr->FontNo, 0, SFontBox->count() - 1));
  ColorBox->setCurrentIndex(std::clamp<int>(theTextPtr->ColorNo, 0, ColorBox->count() - 1));
  if (theTextPtr->Orientation == Horizontal) {
    HorizontalBox->setChecked(true);
  } else if (theTextPtr->Orientation == Vertical) {
    VerticalBox->setChecked(true);
  } else {
    AngleRB->setChecked(true);
    // An angle beyond 90 degrees either way is shown as 0: 95 becomes 0, while -90 stays.
    OrientationEdit->setValue(std::abs(theTextPtr->Angle) > 90 ? 0 : theTextPtr->Angle);
  }
  if (!isNew) {
    // AnimateOrder holds both the frame number and the choice between "=" and ">="; StoreSettings
    // puts the two together again.
    SpinFrame->setValue(FrameOfAnimateOrder(theTextPtr->AnimateOrder));
    EqualGreaterCB->setCurrentIndex(FromFrameOn(theTextPtr->AnimateOrder) ? 1 : 0);
  }
  OpaqueBox->setChecked(theTextPtr->Opaque);
  FrameBox->setChecked(theTextPtr->Box);
  const Integer legend = std::abs(static_cast<Integer>(theTextPtr->LegendPlotNo));
  // With a point number, LegendPlotNo names the linked curve and not a legend symbol, so the box
  // shows "None".
  LegendBox->setCurrentIndex(theTextPtr->PointNo >= 1 || legend >= LegendBox->count() ? 0 : legend);
  CheckInclined();

  if (!OneText()) {
    const std::string first(theTextPtr->theText.view());
    // With several texts the first one sets the boxes. Its style may be in the markup or in
    // StyleNo, so both are looked at; a code anywhere in the text counts.
    BoldCB->setChecked(first.find("\\b") != std::string::npos || BoldOn);
    ItalicCB->setChecked(first.find("\\i") != std::string::npos || ItalicOn);
    UnderlineCB->setChecked(first.find("\\-") != std::string::npos || UnderlineOn);
  }
  // Must follow all the showing and hiding above, because the button row depends on it.
  LayOut();
  filling_ = false;
  if (OneText()) {
    if (TextRB->isChecked()) TextEdit->setFocus();
    else VariableBox->setFocus();
  }
  Redraw();
}

// Only requests a repaint. Qt merges several requests into one, so handlers may call this freely.
void TPlotTextDlg::Redraw() { PaintText->update(); }

// The text with its selection, in the form the markup functions work on. Without a selection
// SelStart is the cursor. Code page 1252 has one byte per character, so positions in the line edit
// are also positions in the string.
MarkupEdit TPlotTextDlg::Markup() const {
  MarkupEdit e;
  e.Text = Cp1252FromQString(TextEdit->text());
  if (TextEdit->hasSelectedText()) {
    e.SelStart = TextEdit->selectionStart();
    e.SelLength = static_cast<Integer>(TextEdit->selectedText().size());
  } else {
    e.SelStart = TextEdit->cursorPosition();
  }
  return e;
}

void TPlotTextDlg::SetMarkup(const MarkupEdit& e) {
  // setText moves the cursor to the end and drops the selection, so these are restored afterwards.
  // Outside a fill it also runs the textChanged handler, which clears Applied.
  TextEdit->setText(QStringFromCp1252(e.Text));
  if (e.SelLength > 0) TextEdit->setSelection(e.SelStart, e.SelLength);
  else TextEdit->setCursorPosition(e.SelStart);
}

// ---- markup ----

void TPlotTextDlg::StyleButton(char code, Boolean& flag) {
  // Plain text gets codes around the selection. Variable and integral texts can't be edited, so
  // there the style is a flag for the whole text, which StoreSettings turns into StyleNo.
  if (TextRB->isChecked()) {
    MarkupEdit e = Markup();
    ToggleStylePair(e, code);
    SetMarkup(e);
  } else {
    flag = !flag;
  }
  Redraw();
}

void TPlotTextDlg::Script(Boolean up) {
  MarkupEdit e = Markup();
  // Superscript and subscript need something to enclose; without a selection the text stays as it
  // is.
  if (e.SelLength == 0) return;
  WrapScript(e, up);
  SetMarkup(e);
}

void TPlotTextDlg::NewLineClick() {
  MarkupEdit e = Markup();
  InsertLineBreak(e);
  SetMarkup(e);
}

void TPlotTextDlg::ShowSymbolGrid(Integer set) {
  Grid1->Set = set;
  Grid1->Highlighted = 0;
  QToolButton* button = set == 1 ? Symbol1B : set == 2 ? Symbol2B : Symbol3B;
  // The grid is a popup and so a window of its own, which is placed in screen coordinates: its
  // corner goes below the lower left corner of the button.
  Grid1->move(button->mapToGlobal(QPoint(0, button->height())));
  Grid1->show();
  Grid1->raise();
  Grid1->update();
}

void TPlotTextDlg::SymbolCellChosen(Integer cell) {
  Grid1->hide();
  if (cell < 1) return;
  const SymbolCell c = SymbolGridCell(Grid1->Set, cell);
  MarkupEdit e = Markup();
  // False means that the cell could not be applied, as with an accent when no text is selected.
  // The message names the accent, and the line edit has not been touched by then.
  if (!ApplySymbolCell(e, c)) {
    ShowAlert(MessageTextWith(SelectTextForAccentMsg, {c.AccentName}), 0, true);
    return;
  }
  // Leaves a cursor instead of a selection, so that the next character typed doesn't replace what
  // was just inserted.
  e.SelLength = 0;
  SetMarkup(e);
  TextEdit->setFocus();
}

// The signal is held back and the handler called directly, so it runs once even if the entry was
// already 0 and no signal would come. filling_ is cleared at the end whatever it was before, so
// this must not be called during a fill.
void TPlotTextDlg::DropPointLink() {
  filling_ = true;
  PlotListBox->setCurrentIndex(0);
  filling_ = false;
  PlotListBoxChange();
  if (theTextPtr) theTextPtr->PointNo = 0;
}

void TPlotTextDlg::SFontBoxChange() {
  MarkupEdit e = Markup();
  // With a part of the text selected, the font goes into the markup and the box returns to the
  // font of the whole text. With LastFontNo 1 and entry 3 chosen, the part gets font 3 and the box
  // shows 1 again. Otherwise the choice holds for the whole text.
  if (TextRB->isChecked() && PartlySelected(e)) {
    WrapFont(e, SFontBox->currentIndex(), LastFontNo);
    SetMarkup(e);
    filling_ = true;
    SFontBox->setCurrentIndex(LastFontNo);
    filling_ = false;
  } else {
    LastFontNo = SFontBox->currentIndex();
  }
  DropPointLink();
  Redraw();
}

void TPlotTextDlg::ColorBoxChange() {
  MarkupEdit e = Markup();
  // Works as for the font: a selected part gets colour codes, and the box goes back to the colour
  // of the whole text.
  if (TextRB->isChecked() && PartlySelected(e)) {
    WrapColor(e, ColorBox->currentIndex(), LastColorNo);
    SetMarkup(e);
    filling_ = true;
    ColorBox->setCurrentIndex(LastColorNo);
    filling_ = false;
  } else {
    LastColorNo = ColorBox->currentIndex();
  }
  Redraw();
}

Boolean TPlotTextDlg::SizeEntry(Integer& size) const {
  return ParseTextSizeEntry(Cp1252FromQString(SizeV->text()), size);
}

// Runs at each key typed in the size field. An entry that isn't a size yet is ignored without a
// message; StoreSettings reports it if it is still there at the end.
void TPlotTextDlg::SizeVChange() {
  Integer size = 0;
  if (!OneText() || !SizeEntry(size)) return;
  MarkupEdit e = Markup();
  if (TextRB->isChecked() && e.SelLength >= 1 && e.SelStart >= 2 && WrapSize(e, size, theTextPtr->SizeNo, false)) {
    SetMarkup(e);
    filling_ = true;
    // The typed size now stands in the markup of the selected part, so the field shows the size of
    // the whole text again.
    SizeV->setText(QString::number(theTextPtr->SizeNo));
    filling_ = false;
  }
  Redraw();
}

// Runs on Return or when the field loses the focus. Without a partial selection the entry becomes
// the size of the whole text; with one it goes into the markup and the field returns to
// LastFontSize.
void TPlotTextDlg::SizeVExit() {
  Integer size = 0;
  if (!OneText() || !SizeEntry(size)) return;
  MarkupEdit e = Markup();
  if (!TextRB->isChecked() || !PartlySelected(e)) {
    LastFontSize = size;
  } else if (WrapSize(e, size, LastFontSize, true)) {
    SetMarkup(e);
    filling_ = true;
    SizeV->setText(QString::number(LastFontSize));
    filling_ = false;
  }
  Redraw();
}

void TPlotTextDlg::SizeUpDownClick() {
  ChgSize = SizeUpDown->value();
  // The line edit remains the one place StoreSettings reads the size from. Setting it by code
  // emits no textEdited, so SizeVChange isn't run.
  SizeV->setText(QString::number(ChgSize));
}

void TPlotTextDlg::CheckInclined() {
  const Boolean can = TextCanIncline(Cp1252FromQString(TextEdit->text()));
  AngleRB->setEnabled(can);
  OrientationEdit->setEnabled(can);
  // The angle button can't stay chosen once it is disabled, as StoreSettings would still read it
  // as inclined; the text falls back to vertical.
  if (!can && AngleRB->isChecked()) VerticalBox->setChecked(true);
}

// ---- kinds of text ----

void TPlotTextDlg::FillVariableBox() {
  // The earlier state is put back at the end, because this runs both during a fill and from a
  // click.
  const Boolean wasFilling = filling_;
  filling_ = true;
  VariableBox->clear();
  if (IntegralRB->isChecked()) {
    // The integral list takes over the place of the hidden Auto Update box at 216: 325 wide, it
    // ends just before "Show name" at 328. With 210 it leaves that box free.
    VariableBox->resize(325, VariableBox->height());
    for (PlotInfoRec* c = PlotWork.PlotWInfo.FirstPlotInfo; c; c = c->next)
      VariableBox->addItem(QStringFromCp1252(CurveLegendText(c)));
  } else {
    VariableBox->resize(210, VariableBox->height());
    // Sorting separates the position in the list from the variable number, so the number is kept
    // with the name and stored as the entry's data.
    std::vector<std::pair<std::string, Integer>> names;
    if (MainBlock)
      for (Integer v = 1; v <= MainBlock->NVars; ++v)
        if (VariableHndl var = BlockVariableAt(*MainBlock, v)) names.emplace_back(std::string(var->Name.view()), v);
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
      return QString::compare(QStringFromCp1252(a.first), QStringFromCp1252(b.first), Qt::CaseInsensitive) < 0;
    });
    for (const auto& [name, v] : names) VariableBox->addItem(QStringFromCp1252(name), v);
  }
  filling_ = wasFilling;
}

void TPlotTextDlg::TextRBClick() {
  VarInfoPanel->hide();
  TextEdit->setEnabled(OneText());
  for (QToolButton* b : {Symbol1B, Symbol2B, Symbol3B}) b->setVisible(OneText());
  for (QToolButton* b : {SubscriptB, SuperscriptB, NewLineB}) b->setEnabled(true);
  // VarNo 0 marks plain text. During a fill the record must stay as loaded. The line edit kept its
  // text while another kind was chosen, so that text is in use again.
  if (!filling_ && theTextPtr && theTextPtr->VarNo != 0) theTextPtr->VarNo = 0;
  Redraw();
}

void TPlotTextDlg::ZOVVarRBClick() {
  VarInfoPanel->show();
  AutoUpdateCB->show();
  FillVariableBox();
  filling_ = true;
  // Looks for the variable the text shows. Plain text has VarNo 0 and variables count from 1, so a
  // text that was plain finds nothing and starts with the first entry, with name and units shown.
  Integer found = -1;
  for (int i = 0; i < VariableBox->count(); ++i)
    if (VariableBox->itemData(i).toInt() == theTextPtr->VarNo) found = i;
  if (found >= 0) {
    VariableBox->setCurrentIndex(found);
    ShowVarNameCB->setChecked(theTextPtr->ShowVarName);
    ShowVarUnitsCB->setChecked(theTextPtr->ShowVarUnits);
    AutoUpdateCB->setChecked(theTextPtr->AutoVarUpdate);
  } else {
    VariableBox->setCurrentIndex(VariableBox->count() > 0 ? 0 : -1);
    ShowVarNameCB->setChecked(true);
    ShowVarUnitsCB->setChecked(true);
    AutoUpdateCB->setChecked(false);
  }
  theTextPtr->theText = "~";
  TextEdit->setEnabled(false);
  for (QToolButton* b : {Symbol1B, Symbol2B, Symbol3B}) b->hide();
  for (QToolButton* b : {SubscriptB, SuperscriptB, NewLineB}) b->setEnabled(false);
  // Cleared whatever it was on entry, so a caller in the middle of a fill has to set it again.
  filling_ = false;
  Redraw();
}

void TPlotTextDlg::IntegralRBClick() {
  VarInfoPanel->show();
  AutoUpdateCB->hide();
  FillVariableBox();
  TextEdit->setEnabled(false);
  for (QToolButton* b : {Symbol1B, Symbol2B, Symbol3B}) b->hide();
  for (QToolButton* b : {SubscriptB, SuperscriptB, NewLineB}) b->setEnabled(false);
  // The first curve is chosen without running the handler, as BuildIntegralText is called directly
  // below. That way the text is also built when the first entry was already current.
  filling_ = true;
  VariableBox->setCurrentIndex(VariableBox->count() > 0 ? 0 : -1);
  filling_ = false;
  BuildIntegralText();
  AutoUpdateCB->setChecked(false);
  Redraw();
}

// Writes the text of the chosen curve's integral into the record. Without a curve the record stays
// as it was.
void TPlotTextDlg::BuildIntegralText() {
  const Integer position = VariableBox->currentIndex();
  PlotInfoRec* c = CurveAt(Plot(), position + 1);
  if (!c || !theTextPtr) return;
  // Negative numbers tell integrals from variables, which are positive, and from plain text, which
  // is 0. Position 2 is stored as -3.
  theTextPtr->VarNo = static_cast<SmallInt>(-(position + 1));
  theTextPtr->AutoVarUpdate = true;
  std::string text;
  // Axis 1 gives the integrand and axis 0 the variable of integration: names Rate and Time give
  // "Rate d(Time) = " after the leading symbol. FormActivate relies on the '=' to find out that
  // the name is shown.
  if (ShowVarNameCB->isChecked())
    text = std::string("\\s\xF2\\n ") + std::string(c->AxisName[1].view()) + "\\n d(" +
           std::string(c->AxisName[0].view()) + ") = ";
  text += CurveIntegralText(*c);
  if (ShowVarUnitsCB->isChecked()) {
    std::string x(c->AxisUnits[0].view()), y(c->AxisUnits[1].view());
    // For table 1 the units of the variables in the main block take precedence; if a variable
    // isn't found, the units kept with the curve remain.
    if (c->TableNo == 1) {
      if (VariableHndl v = BlockVariableAt(MainBlock, c->AxisVar[0])) x = std::string(v->Units.view());
      if (VariableHndl v = BlockVariableAt(MainBlock, c->AxisVar[1])) y = std::string(v->Units.view());
    }
    // The units of Y come first, then those of X, joined by a hyphen in brackets. FormActivate
    // recognises shown units by the '['.
    text += " [" + UnitsForProduct(y) + "-" + UnitsForProduct(x) + "]";
  }
  theTextPtr->theText = text;
}

void TPlotTextDlg::VariableBoxChange() {
  if (IntegralRB->isChecked()) BuildIntegralText();
  Applied = false;
  Redraw();
}

void TPlotTextDlg::PlotListBoxChange() {
  const int n = PlotListBox->currentIndex();
  if (n <= 0) {
    // The range must be widened first: while its lower limit is 1, setting 0 would leave 1.
    SpinIndex->setRange(0, 9999999);
    SpinIndex->setValue(0);
    SpinX->setValue(0);
    SpinY->setValue(0);
    for (QSpinBox* s : {SpinIndex, SpinX, SpinY}) s->setEnabled(false);
    return;
  }
  PlotInfoRec* c = CurveAt(Plot(), n);
  // A missing or empty curve still gives the range 1 to 1, so the limits can't cross.
  const int last = c ? std::max<int>(1, c->NPts) : 1;
  // Read before the range changes. With 50 points a value of 0 becomes 1 and 80 becomes 50.
  const int value = std::clamp(SpinIndex->value(), 1, last);
  SpinIndex->setRange(1, last);
  SpinIndex->setValue(value);
  SpinX->setValue(0);
  SpinY->setValue(0);
  for (QSpinBox* s : {SpinIndex, SpinX, SpinY}) s->setEnabled(true);
  // Without the flag, resetting the legend box would run its handler, and that would drop the link
  // just chosen. The earlier state is restored because FormActivate calls this during its fill.
  const Boolean wasFilling = filling_;
  filling_ = true;
  LegendBox->setCurrentIndex(0);
  filling_ = wasFilling;
}

// Builds a temporary record from the controls, so that the preview shows the settings without
// storing them.
PlotTextRec TPlotTextDlg::PreviewText() const {
  PlotTextRec t;
  Integer size = 0;
  // An entry that can't be read, a size below 5, or several texts, where the field holds a change
  // of size, are previewed at size 12. Larger sizes are cut at 99.
  if (!ParseTextSizeEntry(Cp1252FromQString(SizeV->text()), size) || size < 5 || !OneText()) size = 12;
  t.SizeNo = static_cast<SmallInt>(std::min<Integer>(size, 99));
  t.FontNo = static_cast<SmallInt>(std::max(0, SFontBox->currentIndex()));
  t.ColorNo = static_cast<SmallInt>(std::max(0, ColorBox->currentIndex()));
  const Integer position = VariableBox->currentIndex();
  if (TextRB->isChecked() || !theTextPtr) {
    t.theText = TextFromQString(TextEdit->text());
    t.VarNo = 0;
  } else if (IntegralRB->isChecked()) {
    // BuildIntegralText has already written this text to the record; the line edit doesn't contain
    // it.
    t.theText = theTextPtr->theText;
    t.VarNo = static_cast<SmallInt>(-(position + 1));
    t.AutoVarUpdate = AutoUpdateCB->isChecked();
    t.ShowVarName = t.ShowVarUnits = true;
    EncodeFontStyle(t.StyleNo, BoldOn, ItalicOn, UnderlineOn);
  } else {
    t.theText = theTextPtr->theText;
    t.VarNo = static_cast<SmallInt>(VariableBox->currentData().toInt());
    t.ShowVarName = ShowVarNameCB->isChecked();
    t.ShowVarUnits = ShowVarUnitsCB->isChecked();
    t.AutoVarUpdate = AutoUpdateCB->isChecked();
    EncodeFontStyle(t.StyleNo, BoldOn, ItalicOn, UnderlineOn);
  }
  // Shown horizontally whatever orientation is chosen, so that the text can be read in the low
  // preview area.
  t.Orientation = Horizontal;
  t.LegendPlotNo = static_cast<SmallInt>(std::max(0, LegendBox->currentIndex()));
  t.Opaque = OpaqueBox->isChecked();
  t.Box = FrameBox->isChecked();
  t.theRect = {5, 5, 999, 999};
  return t;
}

// ---- OK, Apply, Cancel, Delete ----

void TPlotTextDlg::ReportBadSize() {
  SizeV->setFocus();
  SizeV->selectAll();
  PlaySoundNo(ActiveFormatInfo.Sounds[4]);
  HasError = true;
  setResult(0);
}

// Writes the controls to the record. The size is checked before anything is stored, so an entry
// that is refused leaves the record as it was.
Boolean TPlotTextDlg::StoreSettings() {
  PlotTextRec& t = *theTextPtr;
  Integer size = 0;
  const Boolean whole = SizeEntry(size);
  // One text takes the size; several grow by it. Size codes hold two digits.
  if (!whole || (OneText() && !ValidMarkupTextSize(size)) || (!OneText() && !ValidMarkupTextSize(t.SizeNo + size))) {
    ReportBadSize();
    return false;
  }
  if (OneText()) {
    if (TextRB->isChecked()) {
      t.theText = TextFromQString(TextEdit->text());
      t.VarNo = 0;
    } else if (IntegralRB->isChecked()) {
      t.VarNo = static_cast<SmallInt>(-(VariableBox->currentIndex() + 1));
      t.AutoVarUpdate = AutoUpdateCB->isChecked();
    } else {
      t.VarNo = static_cast<SmallInt>(VariableBox->currentData().toInt());
      t.ShowVarName = ShowVarNameCB->isChecked();
      t.ShowVarUnits = ShowVarUnitsCB->isChecked();
      t.AutoVarUpdate = AutoUpdateCB->isChecked();
    }
  }
  t.ColorNo = static_cast<SmallInt>(ColorBox->currentIndex());
  // One text takes the entry as its size, while several grow by it: 16 with an entry of 3 becomes
  // 19, with -5 it becomes 11.
  t.SizeNo = static_cast<SmallInt>(OneText() ? size : t.SizeNo + size);
  t.FontNo = static_cast<SmallInt>(SFontBox->currentIndex());
  // AnimateOrder is left alone for a plot without animation, where its controls aren't shown.
  if (Animated()) t.AnimateOrder = AnimateOrderOf(SpinFrame->value(), EqualGreaterCB->currentIndex() == 1);
  if (AngleRB->isChecked()) {
    t.Orientation = Inclined;
    t.Angle = static_cast<SmallInt>(OrientationEdit->value());
    // An inclined text is kept as a single line, so its line breaks are taken out.
    t.theText = StripLineBreaks(t.theText.view());
  } else {
    t.Orientation = VerticalBox->isChecked() ? Vertical : Horizontal;
  }
  t.Opaque = OpaqueBox->isChecked();
  t.Box = FrameBox->isChecked();
  if (OneText()) {
    // The style of plain text is in its markup; for the other kinds the flags set by the buttons
    // are stored.
    if (TextRB->isChecked()) t.StyleNo = 0;
    else EncodeFontStyle(t.StyleNo, BoldOn, ItalicOn, UnderlineOn);
  } else {
    EncodeFontStyle(t.StyleNo, BoldCB->isChecked(), ItalicCB->isChecked(), UnderlineCB->isChecked());
    // Passes the new values, the old ones in Backup and the selected texts. It has to come after
    // the format fields above are set, as it copies from them.
    CopyChangesToTexts(t, Backup, SelectedTexts(), Animated());
  }
  t.HF = 0;
  t.theRect.Right = t.theRect.Bottom = 999;
  t.MarkIt = 0;
  if (OneText()) {
    // A link is stored as the negative curve number: curve 2, point 15 gives LegendPlotNo -2 and
    // PointNo 15. Without a link the point fields are zero and a positive number names the legend
    // symbol.
    if (PlotListBox->currentIndex() > 0) {
      t.LegendPlotNo = static_cast<SmallInt>(-PlotListBox->currentIndex());
      // The field has 16 bits, while the spin box can go up to the number of points of the curve.
      t.PointNo = static_cast<SmallInt>(std::min(SpinIndex->value(), 32767));
      t.PointOffsetX = static_cast<SmallInt>(SpinX->value());
      t.PointOffsetY = static_cast<SmallInt>(SpinY->value());
      t.theRect.Left = 999;
      if (TPlotForm* form = PlotForm()) form->CheckHotWire();
    } else {
      t.PointNo = t.PointOffsetX = t.PointOffsetY = 0;
      t.LegendPlotNo = static_cast<SmallInt>(std::max(0, LegendBox->currentIndex()));
    }
  }
  return true;
}

// The pointers belong to the plot's list and hold good only until those texts are removed from it.
std::vector<PlotTextRec*> TPlotTextDlg::SelectedTexts() const {
  std::vector<PlotTextRec*> selected;
  if (MultiplePlotRec* plot = Plot())
    for (const auto& t : plot->PlotTextList)
      if (t->Selected) selected.push_back(t.get());
  return selected;
}

namespace {
// Selection pointers of the plot that named a text now gone.
void ForgetText(MultiplePlotRec& plot, const PlotTextRec* t) {
  // Both the plot and PlotWork keep selection pointers, so all four are checked. Call this while
  // the text still exists, before it leaves the list.
  for (PlotTextRec** p : {&plot.SelectedText, &plot.FirstSelectedText, &PlotWork.SelectedText,
                          &PlotWork.FirstSelectedText})
    if (*p == t) *p = nullptr;
}
// Shortens the list to its first texts by taking entries off the end, and clears the selection
// pointers to each before it is destroyed.
void RemoveTexts(MultiplePlotRec& plot, std::size_t from) {
  while (plot.PlotTextList.size() > from) {
    ForgetText(plot, plot.PlotTextList.back().get());
    plot.PlotTextList.pop_back();
  }
}
}  // namespace

void TPlotTextDlg::OKBtnClick() {
  MultiplePlotRec* plot = Plot();
  if (!plot || closing_) return;
  HasError = false;
  // After Apply the last text is the unused one made for the next entry. If a plot had 4 texts,
  // opening made a fifth, Apply stored it and added a sixth; OK removes that and 5 remain.
  if (Applied) {
    RemoveTexts(*plot, plot->PlotTextList.size() - 1);
  } else if (!StoreSettings()) {
    return;
  }
  if (TPlotForm* form = PlotForm()) {
    form->SInvalidate();
    form->MPRFreshen(CurrentPlotNo);
  }
  DocumentUnchanged = false;
  Changed = true;
  // Set before closing, so that a later reject doesn't undo what was accepted.
  closing_ = true;
  accept();
}

void TPlotTextDlg::ApplyBtnClick() {
  MultiplePlotRec* plot = Plot();
  if (!plot || !isNew || closing_) return;
  if (Applied) {
    // The settings once more to the text stored last, which keeps its text.
    PlotTextRec* fresh = theTextPtr;
    // The last entry is the unused text, so the one stored before it is second from the end.
    // theTextPtr points there just for the call of StoreSettings and is put back afterwards, also
    // when that fails.
    theTextPtr = plot->PlotTextList[plot->PlotTextList.size() - 2].get();
    const String255 stored = theTextPtr->theText;
    const Boolean textKind = TextRB->isChecked();
    // The line edit already holds the text for the next entry, and StoreSettings has just written
    // that over the stored text, so the old one is put back.
    if (StoreSettings() && textKind) theTextPtr->theText = stored;
    theTextPtr = fresh;
    if (TPlotForm* form = PlotForm()) form->SInvalidate();
    return;
  }
  if (!StoreSettings()) return;
  HasError = false;
  Changed = true;
  DocumentUnchanged = false;
  // The next text starts 20 below the one just stored, at the same left edge: after a top of 100
  // it begins at 120.
  GetNewTextPtr(theTextPtr->theRect.Top + 20);
  Applied = true;
  filling_ = true;
  LegendBox->setCurrentIndex(0);
  // The new record starts as plain text, while the buttons still show the kind chosen before.
  // Number, text and flags are entered here so that the record agrees with them.
  if (IntegralRB->isChecked()) {
    theTextPtr->VarNo = static_cast<SmallInt>(-(VariableBox->currentIndex() + 1));
    theTextPtr->ShowVarName = theTextPtr->ShowVarUnits = true;
    theTextPtr->AutoVarUpdate = AutoUpdateCB->isChecked();
    BuildIntegralText();
    // Set again because BuildIntegralText turns the flag on regardless of the box.
    theTextPtr->AutoVarUpdate = AutoUpdateCB->isChecked();
  } else if (ZOVVarRB->isChecked()) {
    theTextPtr->theText = "~";
    theTextPtr->VarNo = static_cast<SmallInt>(VariableBox->currentData().toInt());
    theTextPtr->ShowVarName = ShowVarNameCB->isChecked();
    theTextPtr->ShowVarUnits = ShowVarUnitsCB->isChecked();
    theTextPtr->AutoVarUpdate = AutoUpdateCB->isChecked();
  }
  // Done while filling_ is set: the textChanged handler would otherwise clear Applied, and OK
  // would then store an unwanted "New Text".
  TextEdit->setText("New Text");
  filling_ = false;
  if (TPlotForm* form = PlotForm()) {
    form->SInvalidate();
    form->MPRFreshen(CurrentPlotNo);
  }
  Redraw();
  TextEdit->setFocus();
}

void TPlotTextDlg::CancelBtnClick() { reject(); }

// Undoes the edit, once: closing_ keeps a second call, or one after OK or Delete, from touching
// the plot again.
void TPlotTextDlg::reject() {
  if (!closing_) {
    closing_ = true;
    MultiplePlotRec* plot = Plot();
    if (plot && isNew) {
      // Removes every text added since the dialog opened, including those stored with Apply, so
      // Changed goes back to false as well.
      RemoveTexts(*plot, static_cast<std::size_t>(std::max<Integer>(0, FirstNewTextItemNo)));
      Changed = false;
      DocumentUnchanged = false;
      if (TPlotForm* form = PlotForm()) form->SInvalidate();
    } else if (plot && OneText() && theTextPtr) {
      *theTextPtr = Backup;
    }
  }
  QDialog::reject();
}

void TPlotTextDlg::DeleteBtnClick() {
  MultiplePlotRec* plot = Plot();
  if (!plot || closing_ || isNew) return;
  auto& list = plot->PlotTextList;
  if (TextItemNo >= 0 && TextItemNo < static_cast<Integer>(list.size())) {
    // The selection pointers must be cleared first, because erasing the entry destroys the text.
    ForgetText(*plot, list[static_cast<std::size_t>(TextItemNo)].get());
    list.erase(list.begin() + TextItemNo);
  }
  // The record is gone; PreviewText tests for null, so a repaint before the dialog closes does no
  // harm.
  theTextPtr = nullptr;
  // Selection numbers counted the deleted text.
  ::UnselectAll();
  if (TPlotForm* form = PlotForm()) form->SInvalidate();
  DocumentUnchanged = false;
  Changed = true;
  closing_ = true;
  accept();
}

// Opens the dialog for an existing text, or for a new one when textIndex is -1. Returns true when
// the plot's texts were changed, and false without opening anything if there is no plot form, no
// current plot or no such text.
Boolean EditPlotText(QWidget* parent, Integer textIndex) {
  TPlotForm* form = PlotForm();
  MultiplePlotRec* plot = PlotWork.Lists;
  if (!form || !plot || CurrentPlotNo < 1 || CurrentPlotNo > static_cast<Integer>(PlotList.size())) return false;
  if (textIndex >= static_cast<Integer>(plot->PlotTextList.size()) || textIndex < -1) return false;
  // Must come before the dialog is made: its constructor already adds the new text or moves the
  // style of an existing one into the markup.
  MakeUndo(UPlotText);
  Boolean changed = false;
  {
    TPlotTextDlg dialog(parent, textIndex, form->LastClickPt(), form->Has3DPoints());
    const Boolean ok = ModalDialogs().Execute(dialog) == QDialog::Accepted;
    // If the dialog ended without its own reject, this takes the edit back; after an ordinary
    // Cancel the restoring part is skipped.
    if (!ok) dialog.reject();
    // Read after reject, which resets it for a new text even if Apply had set it.
    changed = dialog.Changed;
    // For an existing text the undo entry is kept when the edit was accepted and dropped when it
    // was cancelled, as the text is then unchanged.
    if (textIndex >= 0) {
      if (ok) PlotWork.UndoType = UPlotText;
      else ClearUndo();
    }
  }
  form->SInvalidate();
  return changed;
}
