/*
 * Edits one axis of the current plot at a time, numbered 0 upper X, 1 lower X, 2 left Y and 3
 * right Y. SetDefaults fills the controls from PlotWork; Controls collects them into an
 * AxisDialogState, which Apply hands to ApplyAxisChanges. Marking another axis button applies the
 * shown axis before filling the next, so the plot changes before OK. MakeBackup therefore copies
 * the axis data on opening, and CancelBtnClick writes it back. AxisNo must be set before
 * FormActivate, and that before the dialog is executed; OK also maps the plot's texts and objects
 * using the limits held beforehand.
 */
#include "plots/ui/TModAxisDlg.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>

#include "core/DisplayNames.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "plots/PlotUndo.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/PlotExportQt.h"
#include "plots/ui/TPlotForm.h"
#include "plots/ui/TPlotSetup.h"
#include "shell/ShellState.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/WindowHost.h"

namespace {

QString Q(const std::string& cp1252) { return QStringFromCp1252(cp1252); }
std::string S(const QString& text) { return Cp1252FromQString(text); }

// An axis stores its font as the position in this list, so a changed order would show another font
// for the same number.
const char* const FontNames[] = {"Default", "Arial",           "Times New Roman",   "Courier New",
                                 "Symbol",  "Century SchoolBk", "Bookman Old Style", "MS Sans Serif"};
const QString TwoPi = QString::fromUtf8("2\u03C0");  // "2p" in the symbol face
const char* const TicksCaption = "# Ticks/Division";
const char* const GridsCaption = "# Grids/Division";

void SetPanelEnabled(TCaptionPanel* panel, bool on) {
  panel->setEnabled(on);
  QPalette p = panel->palette();
  // This call colours all palette groups, so the grey for Disabled has to follow it or the black
  // would overwrite it.
  p.setColor(QPalette::WindowText, on ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80));
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
  panel->setPalette(p);
}

// The curve after the first whose scale (XScale for X, YScale for Y) is 2.
PlotInfoRec* SecondScaleCurve(PlotInfoRec* first, bool x) {
  // The search starts behind the first curve, so first itself is never the answer; null means that
  // no later curve uses the second scale.
  for (PlotInfoRec* q = first ? first->next : nullptr; q; q = q->next)
    if ((x ? q->XScale : q->YScale) == 2) return q;
  return nullptr;
}

// The number format for limits and interval. Styles are 0 exponential, 1 fixed and 3 automatic.
// Style 2 means a hidden scale without a format of its own, so the first curve's is borrowed: a
// first curve with style 1 and 3 digits gives {1, 3}, one that is hidden too gives form 3.
DecForm AxisForm(const PlotInfoRec& p, const PlotInfoRec& first, int c) {
  switch (p.Style[c]) {
    case 0: return DecForm{0, p.PlotDigits[c]};
    case 1: return DecForm{1, p.PlotDigits[c]};
    case 3: return DecForm{3, p.PlotDigits[c]};
    case 2: {
      const Byte s = first.Style[c];
      return DecForm{static_cast<Byte>(s == 0 ? 0 : s == 1 ? 1 : 3), first.PlotDigits[c]};
    }
    default: return DecForm{0, p.PlotDigits[c]};
  }
}

void Show(QWidget* w, bool on) { w->setVisible(on); }

}  // namespace

TModAxisDlg::TModAxisDlg(QWidget* parent) : TDlgForm(parent) {
  setObjectName("ModAxisDlg");
  DialogActive = true;
  HelpContext = 67;
  BuildForm();
}

TModAxisDlg::~TModAxisDlg() {
  DeleteBackup();
  DialogActive = false;
}

// Places the widgets by fixed coordinates; several share one spot because their axis kinds exclude
// each other. The signals are connected last, when the widgets their handlers touch exist.
void TModAxisDlg::BuildForm() {
  setWindowTitle("Modify Axis");
  setFixedSize(430, 420);
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);

  auto label = [this](const char* text, int x, int y, int w = 70) {
    auto* l = new QLabel(text, this);
    l->setGeometry(x, y, w, 20);
    return l;
  };
  auto check = [](QWidget* parent, const char* name, const char* text, int x, int y, int w) {
    auto* b = new QCheckBox(text, parent);
    b->setObjectName(name);
    b->setGeometry(x, y, w, 20);
    return b;
  };
  auto edit = [this](const char* name, int x, int y, int w) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setGeometry(x, y, w, 22);
    return e;
  };

  ScaleGroup = new QGroupBox("Scale", this);
  ScaleGroup->setGeometry(8, 6, 200, 128);
  auto radio = [this](const char* name, const char* text, int y) {
    auto* r = new QRadioButton(text, ScaleGroup);
    r->setObjectName(name);
    r->setGeometry(10, y, 180, 20);
    return r;
  };
  Xaxis = radio("Xaxis", "X-Axis (lower)", 20);
  YAxis1 = radio("YAxis1", "Y-Axis (left)", 40);
  XAxis2 = radio("XAxis2", "X-axis (upper)", 60);
  YAxis2 = radio("YAxis2", "Y-Axis (right)", 80);
  ReverseCB = check(ScaleGroup, "ReverseCB", "right to left", 10, 102, 180);
  // Explicit groups: exclusive also while the dialog is not shown.
  auto* axes = new QButtonGroup(this);
  for (QRadioButton* r : {Xaxis, YAxis1, XAxis2, YAxis2}) axes->addButton(r);

  AutoRescaleCB = check(this, "AutoRescaleCB", "Automatic scaling", 222, 14, 180);
  ScaleLabel = label("Scale by 10^", 222, 42, 100);
  SpinScale = new QSpinBox(this);
  SpinScale->setObjectName("SpinScale");
  SpinScale->setRange(-32768, 32767);
  SpinScale->setGeometry(326, 40, 80, 24);  // room for the widest power of ten
  ClockwiseCB = check(this, "ClockwiseCB", "Clockwise", 222, 42, 150);  // polar only: no scale divisor there
  ClockwiseCB->hide();

  MinX = label("Minimum", 12, 146);
  MinVE = edit("MinVE", 90, 144, 116);
  MaxX = label("Maximum", 12, 176);
  MaxVE = edit("MaxVE", 90, 174, 116);
  IntervalL = label("Interval", 12, 206, 96);  // room for "# Segments"
  IntervalV = edit("IntervalV", 90, 204, 116);
  // Shares the row of Interval: a log axis shows this box, a linear one the interval.
  LogTicks = check(this, "LogTicks", "Show ticks at 2,3..9", 12, 206, 196);
  LogTicks->hide();
  SpinSegments = new QSpinBox(this);
  SpinSegments->setObjectName("SpinSegments");
  // The arrows step through even counts, such as 12 segments of 30 degrees; a typed odd number is
  // accepted as well.
  SpinSegments->setRange(2, 36);
  SpinSegments->setSingleStep(2);
  SpinSegments->setValue(12);
  SpinSegments->setGeometry(110, 203, 60, 24);

  LinearBox = new QRadioButton("Linear", this);
  LinearBox->setObjectName("LinearBox");
  LinearBox->setGeometry(222, 146, 80, 20);
  LogBox = new QRadioButton("Log", this);
  LogBox->setObjectName("LogBox");
  LogBox->setGeometry(310, 146, 80, 20);
  auto* scaleType = new QButtonGroup(this);
  scaleType->addButton(LinearBox);
  scaleType->addButton(LogBox);
  GridBox = check(this, "GridBox", "Grid lines", 222, 172, 180);
  ZeroBox = check(this, "ZeroBox", "Zero line", 222, 196, 180);
  GridsorTicksC = new TCaptionPanel(this);
  GridsorTicksC->setObjectName("GridsorTicksC");
  GridsorTicksC->setText(TicksCaption);
  GridsorTicksC->setGeometry(222, 222, 136, 22);
  MinorTicksV = edit("MinorTicksV", 364, 222, 40);

  ShowScaleBox = check(this, "ShowScaleBox", "Show scale", 12, 240, 150);
  DisplayBox = new QGroupBox("Display", this);
  DisplayBox->setObjectName("DisplayBox");
  DisplayBox->setGeometry(8, 262, 414, 112);
  auto inBox = [this](const char* text, int x, int y, int w) {
    auto* l = new QLabel(text, DisplayBox);
    l->setGeometry(x, y, w, 20);
    return l;
  };
  FormatX = inBox("Format", 10, 24, 50);
  Stylebox = new TCaptionPanel(DisplayBox);
  Stylebox->setObjectName("Stylebox");
  Stylebox->setText("F");
  Stylebox->setGeometry(62, 22, 22, 22);
  DigitBox = new TCaptionPanel(DisplayBox);
  DigitBox->setObjectName("DigitBox");
  DigitBox->setText("4");
  DigitBox->setGeometry(86, 22, 22, 22);
  FontL = inBox("Font", 124, 24, 36);
  SFontBox = new QComboBox(DisplayBox);
  SFontBox->setObjectName("SFontBox");
  for (const char* f : FontNames) SFontBox->addItem(f);
  SFontBox->setGeometry(162, 20, 150, 26);
  SizeL = inBox("Size", 322, 24, 34);
  SizeV = new QLineEdit(DisplayBox);
  SizeV->setObjectName("SizeV");
  SizeV->setGeometry(358, 22, 44, 22);
  ColorL = inBox("Color", 10, 54, 50);
  ColorBox = new TSampleBox(DisplayBox, TSampleBox::ColorKind);
  ColorBox->setObjectName("ColorBox");
  for (int i = 0; i < 16; ++i) ColorBox->addItem(QString());
  ColorBox->setMaxVisibleItems(16);
  ColorBox->setGeometry(62, 50, 70, 26);
  BoldBox = check(DisplayBox, "BoldBox", "Bold", 162, 54, 70);
  ItalicBox = check(DisplayBox, "ItalicBox", "Italic", 240, 54, 80);
  SameFontCB = check(DisplayBox, "SameFontCB", "Same font for all axes", 10, 84, 210);
  AngleL = inBox("Angle", 262, 84, 46);
  OrientationEdit = new QSpinBox(DisplayBox);
  OrientationEdit->setObjectName("OrientationEdit");
  OrientationEdit->setRange(-90, 90);
  OrientationEdit->setValue(45);
  OrientationEdit->setGeometry(312, 80, 60, 24);

  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setGeometry(110, 384, 90, 28);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  CancelBtn->setGeometry(230, 384, 90, 28);

  StylePopUp = new QMenu(this);
  A1 = StylePopUp->addAction("Automatic");
  F1 = StylePopUp->addAction("Fixed decimal");
  E1 = StylePopUp->addAction("Exponential");
  for (QAction* a : {A1, F1, E1}) a->setCheckable(true);
  DigitPopUp = new QMenu(this);
  for (int d = 0; d < 10; ++d) {
    DigitItems[d] = DigitPopUp->addAction(QString::number(d));
    DigitItems[d]->setCheckable(true);
    // d is captured by value, since the loop variable is gone when the item is chosen.
    connect(DigitItems[d], &QAction::triggered, this, [this, d] { N01Click(d); });
  }
  connect(A1, &QAction::triggered, this, [this] { A1Click(); });
  connect(F1, &QAction::triggered, this, [this] { F1Click(); });
  connect(E1, &QAction::triggered, this, [this] { E1Click(); });
  // The check marks are set on opening because the letter also changes without the menu, for
  // instance when a log scale or automatic scaling is chosen.
  connect(StylePopUp, &QMenu::aboutToShow, this, [this] { StylePopUpPopup(); });
  connect(DigitPopUp, &QMenu::aboutToShow, this, [this] { DigitPopUpPopup(); });

  // Marking a button anew runs its handler, also when the fill marks it.
  auto onMark = [this](QRadioButton* b, void (TModAxisDlg::*handler)()) {
    connect(b, &QRadioButton::toggled, this, [this, handler](bool on) {
      // Moving the mark toggles two buttons, one off and one on; without the test the handler of
      // the axis being left would run too.
      if (on) (this->*handler)();
    });
  };
  onMark(Xaxis, &TModAxisDlg::XaxisClick);
  onMark(YAxis1, &TModAxisDlg::YAxis1Click);
  onMark(XAxis2, &TModAxisDlg::XAxis2Click);
  onMark(YAxis2, &TModAxisDlg::YAxis2Click);
  onMark(LinearBox, &TModAxisDlg::LinearBoxClick);
  onMark(LogBox, &TModAxisDlg::LogBoxClick);
  // toggled also fires when SetDefaults sets a box to a new state, so these handlers run in the
  // middle of a fill and later lines there have to allow for it.
  connect(ShowScaleBox, &QCheckBox::toggled, this, [this] { ShowScaleBoxClick(); });
  connect(AutoRescaleCB, &QCheckBox::toggled, this, [this] { AutoRescaleCBClick(); });
  connect(GridBox, &QCheckBox::toggled, this, [this] { GridBoxClick(); });
  GridsorTicksC->OnPress = [this] { GridsorTicksCClick(); };
  Stylebox->OnPress = [this] { StyleboxMouseDown(); };
  DigitBox->OnPress = [this] { DigitBoxMouseDown(); };
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
}

// ---- opening and filling ----

void TModAxisDlg::FormActivate() {
  // Leaves before the undo and backup steps when there is no current plot or curve; active_ then
  // stays false and Cancel has nothing to undo.
  if (CurrentPlotNo < 1 || CurrentPlotNo > static_cast<Integer>(PlotList.size())) return;
  if (TPlotForm* form = PlotForm()) form->MPRFreshen(CurrentPlotNo);
  PlotInfoRec* first = PlotWork.PlotWInfo.FirstPlotInfo;
  if (!first) return;
  // The old undo is dropped and texts, objects and curves are recorded before the dialog changes
  // them.
  ClearUndo();
  MakeUndo(UPlotText);
  MakeUndo(UPlotObjects);
  MakeUndo(UPlotPlots);
  HelpContext = 67;
  setWindowTitle(Q(("Modify Axis for " + PlotWork.UserCaption.str()).substr(0, 96)));
  // Must precede SetDefaults, which already writes to the curve (the sign of MinorTicks) and, by
  // marking the axis button, runs Apply.
  MakeBackup();
  active_ = true;
  HasY2Scale = SameScale = false;
  isPolarPlot = first->PlotType == PolarPlot;
  if (isPolarPlot) {
    // A polar plot opens on its radial axis, whatever axis the caller asked for.
    AxisNo = 2;
    Xaxis->setText("Circumferential");
    Xaxis->move(Xaxis->x(), Xaxis->y() + 5);
    YAxis1->setText("Radial");
    YAxis1->move(YAxis1->x(), YAxis1->y() + 10);
    for (QWidget* w : {static_cast<QWidget*>(XAxis2), static_cast<QWidget*>(YAxis2),
                       static_cast<QWidget*>(ReverseCB), static_cast<QWidget*>(LogTicks)})
      w->hide();
    ZeroBox->setGeometry(AutoRescaleCB->x(), AutoRescaleCB->y(), 100, ZeroBox->height());
    ZeroBox->setText("Zero at top");
    ZeroBox->hide();
    MinVE->setEnabled(false);
    MinVE->setText("0");
    LinearBox->setText("Deg");
    LogBox->setText("Rad");
    for (QWidget* w : std::initializer_list<QWidget*>{ScaleLabel, SpinScale, AutoRescaleCB, LinearBox, LogBox,
                                                     MinorTicksV, GridsorTicksC, SpinSegments})
      w->hide();
    // The scale group needs less room for two buttons: everything below it
    // moves up with the buttons, so that the shorter form overlaps nothing.
    ScaleGroup->resize(ScaleGroup->width(), ScaleGroup->height() - 30);
    // The group now ends at y 104 (6 + 98): the Minimum row moves from 146 to 116, while the boxes
    // beside the group stay. Widgets inside DisplayBox are left out, as they move along with it.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->y() > ScaleGroup->y() + ScaleGroup->height()) w->move(w->x(), w->y() - 30);
    setFixedSize(width(), height() - 30);
  } else {
    SpinSegments->hide();
    for (PlotInfoRec* q = first->next; q; q = q->next) {
      // A later curve with a hidden Y scale and exactly the first curve's limits shares its axis.
      // The search ends at the first curve on the right-hand scale.
      if (q->Style[1] == 2 && q->MinV[1] == first->MinV[1] && q->MaxV[1] == first->MaxV[1]) SameScale = true;
      if (q->YScale == 2) {
        HasY2Scale = true;
        break;
      }
    }
    YAxis2->setEnabled(HasY2Scale);
    XAxis2->setEnabled(X2ScaleExists());
  }
  SetDefaults();
  // Axis numbers index the held limits while 0 and 1 stand for X and Y in MinV, hence the shift.
  // They keep the limits from opening for the mapping that OK does.
  HoldMinV[1] = first->MinV[0];
  HoldMinV[2] = first->MinV[1];
  HoldMaxV[1] = first->MaxV[0];
  HoldMaxV[2] = first->MaxV[1];
  OrientationEdit->setEnabled(true);
}

bool TModAxisDlg::LiveLink(Integer entry, std::string& name) const {
  // Each axis has three entries, minimum, maximum and interval, counted from 1: the maximum of
  // axis 2 is 3 * 2 + 2 = 8, held at index 7.
  const Integer n = PlotWork.PlotWInfo.MinMaxVarNo[entry - 1];
  // Not a live link: no main block, a number outside its variables, an unused variable or one
  // whose value is -9999. The caller then shows a number, and name is untouched.
  if (!MainBlock || n < 1 || n > MainBlock->NVars) return false;
  const VariableRec* v = BlockVariableAt(MainBlock, n);
  if (!v || v->InUse == 0 || v->Value == -9999) return false;
  name = v->Name.str();
  return true;
}

// Loads axis AxisNo into the controls. Setting a check box or radio button may run its handler on
// the way, so the lines that depend on a handler's outcome come after it, and the enabling of the
// edits comes last.
void TModAxisDlg::SetDefaults() {
  PlotWInfoRec& w = PlotWork.PlotWInfo;
  PlotInfoRec* first = w.FirstPlotInfo;
  if (!first || AxisNo < 0 || AxisNo > 3) return;
  const Integer a = AxisNo;
  const bool polarCircle = isPolarPlot && a == 1;
  if (!isPolarPlot) AutoRescaleCB->setEnabled(true);  // a link of another axis disabled it
  AutoRescaleCB->setChecked(w.AutoAxisScaling[a]);
  Extended mn = 0, mx = 0;
  switch (a) {
    case 0:
      CAxis = 1;
      // Without a curve on the second scale PlotInfoPtr is null and the fill stops; Apply then has
      // no curve to write to.
      PlotInfoPtr = SecondScaleCurve(first, true);
      if (!PlotInfoPtr) {
        PlaySoundNo(ActiveFormatInfo.Sounds[4]);
        return;
      }
      // Unlike the lower X and left Y limits, these are held anew at each fill of the upper axis.
      mn = HoldMinV[0] = PlotInfoPtr->MinV[0];
      mx = HoldMaxV[0] = PlotInfoPtr->MaxV[0];
      break;
    case 1:
    case 2:
      CAxis = a;
      PlotInfoPtr = first;
      if (!isPolarPlot) {
        mn = first->MinV[CAxis - 1];
        mx = first->MaxV[CAxis - 1];
        LogTicks->setChecked(first->Ticksat239[CAxis - 1]);
      } else {
        MinVE->setText("0");
        MinVE->setEnabled(false);
        if (a == 1) {
          // The circumference is a full turn by definition; only its unit varies.
          MaxVE->setText(LinearBox->isChecked() ? QString("360") : TwoPi);
          MaxVE->setEnabled(false);
        } else {
          mx = first->MaxV[1];
          MaxVE->setEnabled(true);
        }
      }
      break;
    default:
      CAxis = 2;
      PlotInfoPtr = SecondScaleCurve(first, false);
      if (!PlotInfoPtr) {
        PlaySoundNo(ActiveFormatInfo.Sounds[4]);
        return;
      }
      mn = PlotInfoPtr->MinV[1];
      mx = PlotInfoPtr->MaxV[1];
      LogTicks->setChecked(false);
      break;
  }
  PlotInfoRec& p = *PlotInfoPtr;
  const int c = CAxis - 1;
  SpinScale->setValue(w.ScaleAxisBy[a]);
  ReverseCB->setChecked(w.ReverseScale[a]);
  const DecForm form = AxisForm(p, *first, c);

  std::string name;
  if (!isPolarPlot) {
    // A limit tied to a variable shows the variable's name, and automatic scaling is switched off
    // and locked, as the variable sets the limit. For axis 2 the three entries are 7, 8 and 9.
    if (LiveLink(3 * a + 1, name)) {
      MinVE->setText(Q(name));
      AutoRescaleCB->setChecked(false);
      AutoRescaleCB->setEnabled(false);
    } else {
      MinVE->setText(Q(FormatNumberPlain(form, mn)));
    }
  }
  if (LiveLink(3 * a + 2, name)) {
    MaxVE->setText(Q(name));
    AutoRescaleCB->setChecked(false);
    AutoRescaleCB->setEnabled(false);
  } else if (!polarCircle) {
    MaxVE->setText(Q(FormatNumberPlain(form, mx)));
  }
  // An interval of 0 means none is stored: limits 0 to 100 with no MajorTicks give 100 / 5 = 20.
  const Integer divisions = p.MajorTicks[c] > 0 ? p.MajorTicks[c] : 5;
  const Extended interval = p.Interval[c] != 0 ? p.Interval[c] : (mx - mn) / divisions;
  if (polarCircle) {
    SpinSegments->setValue(p.MajorTicks[0]);
  } else if (LiveLink(3 * a + 3, name)) {
    IntervalV->setText(Q(name));
    AutoRescaleCB->setChecked(false);
    AutoRescaleCB->setEnabled(false);
  } else {
    IntervalV->setText(Q(FormatNumberPlain(form, interval)));
  }

  if (!isPolarPlot) {
    const bool log = p.LogLinear[c] != 0;
    (log ? LogBox : LinearBox)->setChecked(true);
    // The handlers run only when the mark moves, so the visibility is set here as well.
    for (QWidget* wd : std::initializer_list<QWidget*>{ZeroBox, IntervalV, IntervalL, GridsorTicksC, MinorTicksV})
      Show(wd, !log);
    Show(LogTicks, log);
  } else {
    MinorTicksV->hide();
    GridsorTicksC->hide();
    LogTicks->hide();
  }

  GridsorTicks = true;
  GridsorTicksC->setText(TicksCaption);
  if (p.GridLines[c]) {
    GridsorTicksC->setEnabled(true);
    GridsorTicksC->setFrameShadow(QFrame::Sunken);
    GridBox->setChecked(true);
    // A negative count means minor grid lines: -4 is shown as 4 with the grids caption. The flip
    // also matters for the text below, which shows 0 for a count that is not positive.
    if (p.MinorTicks[c] < 0) {
      GridsorTicks = false;
      GridsorTicksC->setText(GridsCaption);
      p.MinorTicks[c] = static_cast<SmallInt>(-p.MinorTicks[c]);  // Apply negates it back
    }
  } else {
    GridsorTicksC->setEnabled(false);
    GridsorTicksC->setFrameShadow(QFrame::Plain);
    GridBox->setChecked(false);
  }

  if (polarCircle) {
    // ZeroLine[0] combines both boxes: 1 zero at top, 2 clockwise, 3 both.
    ZeroBox->setChecked(p.ZeroLine[0] == 1 || p.ZeroLine[0] == 3);
    ClockwiseCB->setChecked(p.ZeroLine[0] >= 2);
  } else {
    ZeroBox->setChecked(p.ZeroLine[c] != 0);
  }
  MinorTicksV->setText(p.MinorTicks[c] > 0 ? QString::number(p.MinorTicks[c]) : QString("0"));

  if (p.Style[c] == 2) {
    ShowScaleBox->setChecked(false);
    DisplayBox->hide();
  } else {
    // Ticking the box may put F into the style letter, so the stored style is written after it.
    ShowScaleBox->setChecked(true);
    DisplayBox->show();
    if (p.Style[c] == 0) E1Click();
    else if (p.Style[c] == 1) F1Click();
    else if (p.Style[c] == 3) A1Click();
  }
  DigitBox->setText(QString::number(p.PlotDigits[c]));

  // A stored number beyond the list picks the last font: 12 gives item 7, counted from 0.
  SFontBox->setCurrentIndex(std::clamp<int>(w.AxisFontNo[a], 0, SFontBox->count() - 1));
  SizeV->setText(QString::number(w.AxisSizeNo[a]));
  Boolean b = false, i = false, u = false;
  DecodeFontStyle(w.AxisStyleNo[a], b, i, u);
  BoldBox->setChecked(b);
  ItalicBox->setChecked(i);
  ColorBox->setCurrentIndex(std::clamp<int>(w.AxisColorNo[a], 0, ColorBox->count() - 1));
  OrientationEdit->setValue(w.Angle[a]);

  // Indexed by axis number. On opening the mark is new and runs the axis handler, which applies
  // the values just filled and fills again; after a click the button is already marked and nothing
  // further runs.
  QRadioButton* const buttons[4] = {XAxis2, Xaxis, YAxis1, YAxis2};
  buttons[a]->setChecked(true);

  // Comes after the marks above, whose handlers may show these controls again.
  if (first->PlotType == BandedPlot)
    for (QWidget* wd : std::initializer_list<QWidget*>{LinearBox, LogBox, GridBox, ZeroBox, GridsorTicksC,
                                                       MinorTicksV})
      wd->hide();
  // The edits are open to typing only without automatic scaling; the circumference keeps its fixed
  // maximum and polar plots their minimum of 0.
  const bool editable = !AutoRescaleCB->isChecked();
  if (!(isPolarPlot && AxisNo == 1)) MaxVE->setEnabled(editable);
  IntervalV->setEnabled(editable);
  if (!isPolarPlot) MinVE->setEnabled(editable);
}

// ---- applying ----

AxisDialogState TModAxisDlg::Controls() const {
  // Only reads the widgets. Numbers typed into edits stay text here, so that a bad one can be
  // refused by ApplyAxisChanges and traced back to its field.
  AxisDialogState s;
  s.AxisNo = AxisNo;
  s.Curve = PlotInfoPtr;
  s.Polar = isPolarPlot;
  s.Linear = LinearBox->isChecked();
  s.LogTicks = LogTicks->isChecked();
  s.MinText = S(MinVE->text());
  s.MaxText = S(MaxVE->text());
  s.IntervalText = S(IntervalV->text());
  s.MinorText = S(MinorTicksV->text());
  s.SizeText = S(SizeV->text());
  s.DigitText = S(DigitBox->text());
  // Qt sets this flag on typing and clears it on setText, which tells a typed limit from one that
  // was filled in.
  s.MinModified = MinVE->isModified();
  s.MaxModified = MaxVE->isModified();
  // isHidden rather than isVisible: until the dialog itself is shown, isVisible is false for all
  // of its widgets, and Apply already runs then.
  s.IntervalVisible = !IntervalV->isHidden();
  s.Scale = static_cast<SmallInt>(SpinScale->value());
  s.Segments = static_cast<SmallInt>(SpinSegments->value());
  s.Grid = GridBox->isChecked();
  s.Zero = ZeroBox->isChecked();
  s.Clockwise = ClockwiseCB->isChecked();
  s.GridsOrTicks = GridsorTicks;
  s.ShowScale = ShowScaleBox->isChecked();
  const std::string letter = S(Stylebox->text());
  s.StyleLetter = letter.empty() ? ' ' : letter[0];
  s.FontIndex = static_cast<SmallInt>(std::max(0, SFontBox->currentIndex()));
  s.ColorIndex = static_cast<SmallInt>(std::max(0, ColorBox->currentIndex()));
  s.Angle = static_cast<SmallInt>(OrientationEdit->value());
  s.Bold = BoldBox->isChecked();
  s.Italic = ItalicBox->isChecked();
  s.SameScale = SameScale;
  s.SameFont = SameFontCB->isChecked();
  s.Reverse = ReverseCB->isChecked();
  s.AutoRescale = AutoRescaleCB->isChecked();
  return s;
}

// failed becomes true when an entry is refused; a missing curve does not count as a failure.
void TModAxisDlg::Apply(Boolean& failed) {
  failed = false;
  AxisDialogState s = Controls();
  // The caption of the window's tab takes precedence; the plot's own one serves when there is no
  // window or no such tab.
  std::string tab = PlotWork.UserCaption.str();
  if (TPlotForm* form = PlotForm()) {
    const std::vector<std::string> tabs = form->TabCaptions();
    if (CurrentPlotNo >= 1 && CurrentPlotNo <= static_cast<Integer>(tabs.size())) tab = tabs[CurrentPlotNo - 1];
  }
  // Names are looked up and made in the main block, whatever block is shown.
  const AxisEntry refused = ApplyAxisChanges(
      s, PlotWork, [](const std::string& question) { return ShowAlert(question, 6, true) == mrYes; }, tab);
  if (refused == AxisEntry::None) {
    DocumentUnchanged = false;
    return;
  }
  if (refused == AxisEntry::NoCurve) return;  // the fill already sounded; nothing to write to
  QLineEdit* field = refused == AxisEntry::Minimum    ? MinVE
                     : refused == AxisEntry::Maximum  ? MaxVE
                     : refused == AxisEntry::Interval ? IntervalV
                     : refused == AxisEntry::Size     ? SizeV
                                                      : MinorTicksV;
  // A field the current axis hides cannot take the focus; the sound still reports the refusal.
  if (field->isVisible()) {
    field->setFocus();
    field->selectAll();
  }
  failed = true;
  PlaySoundNo(ActiveFormatInfo.Sounds[0]);
}

void TModAxisDlg::MapPlotText() {
  // A text the window has not drawn yet (a macro's, before any paint) has no
  // extent of its own to keep on the plot: it is measured first.
  MeasureUndrawnPlotTexts(CurrentPlotExportOptions());
  ::MapPlotText(PlotWork, AxisNo, HoldMinV, HoldMaxV);
}

void TModAxisDlg::MapPlotObjects() { ::MapPlotObjects(PlotWork, AxisNo, HoldMinV, HoldMaxV); }

// ---- finishing ----

void TModAxisDlg::OKBtnClick() {
  // Apply comes first: on a refusal the backup is still there for Cancel. The mapping needs the
  // new limits in PlotWork and the held old ones, so it follows.
  Boolean failed = false;
  Apply(failed);
  if (failed) return;
  DeleteBackup();
  MapPlotText();
  MapPlotObjects();
  if (TPlotForm* form = PlotForm()) {
    form->MPRFreshen(CurrentPlotNo);
    if (TWindowHost* host = WindowHost()) host->ShowChildOnTop(form);
    form->SInvalidate();
  }
  accept();
}

void TModAxisDlg::MakeBackup() {
  DeleteBackup();
  const PlotWInfoRec& w = PlotWork.PlotWInfo;
  Backup& b = backup_;
  b.FirstPlotInfo = CopyPlotChain(w.FirstPlotInfo);
  std::copy_n(w.AxisColorNo, 4, b.AxisColorNo);
  std::copy_n(w.AxisStyleNo, 4, b.AxisStyleNo);
  std::copy_n(w.AxisFontNo, 4, b.AxisFontNo);
  std::copy_n(w.AxisSizeNo, 4, b.AxisSizeNo);
  std::copy_n(w.AutoAxisScaling, 4, b.AutoAxisScaling);
  std::copy_n(w.Angle, 4, b.Angle);
  std::copy_n(w.ReverseScale, 4, b.ReverseScale);
  std::copy_n(w.ScaleAxisBy, 4, b.ScaleAxisBy);
  std::copy_n(w.MinMaxVarNo, 12, b.MinMaxVarNo);
  b.DocumentUnchanged = DocumentUnchanged;
  b.Taken = true;
}

void TModAxisDlg::DeleteBackup() {
  // Clearing the pointer lets OK, Cancel and the destructor all call this without disposing of the
  // chain twice.
  if (backup_.FirstPlotInfo) DisposePlotChain(backup_.FirstPlotInfo);
  backup_.FirstPlotInfo = nullptr;
  backup_.Taken = false;
}

// A cancelled dialog gets here twice, from reject and from ShowModifyAxisDialog; the second time
// Taken and active_ are false and nothing happens.
void TModAxisDlg::CancelBtnClick() {
  if (backup_.Taken) {
    PlotWInfoRec& w = PlotWork.PlotWInfo;
    const Backup& b = backup_;
    // The values go back into the existing curves, so pointers to them stay valid; the walk ends
    // with the shorter chain.
    for (PlotInfoRec *p = w.FirstPlotInfo, *q = b.FirstPlotInfo; p && q; p = p->next, q = q->next)
      for (int c = 0; c < 2; ++c) {
        p->LogLinear[c] = q->LogLinear[c];
        p->GridLines[c] = q->GridLines[c];
        p->MinV[c] = q->MinV[c];
        p->MaxV[c] = q->MaxV[c];
        p->MinorTicks[c] = q->MinorTicks[c];
        p->MajorTicks[c] = q->MajorTicks[c];
        p->Ticksat239[c] = q->Ticksat239[c];
        p->ZeroLine[c] = q->ZeroLine[c];
        p->PlotDigits[c] = q->PlotDigits[c];
        p->Style[c] = q->Style[c];
        p->Interval[c] = q->Interval[c];
      }
    std::copy_n(b.AxisColorNo, 4, w.AxisColorNo);
    std::copy_n(b.AxisStyleNo, 4, w.AxisStyleNo);
    std::copy_n(b.AxisFontNo, 4, w.AxisFontNo);
    std::copy_n(b.AxisSizeNo, 4, w.AxisSizeNo);
    std::copy_n(b.AutoAxisScaling, 4, w.AutoAxisScaling);
    std::copy_n(b.Angle, 4, w.Angle);
    // Switching axes applied these too; Cancel undoes the whole dialog.
    std::copy_n(b.ReverseScale, 4, w.ReverseScale);
    std::copy_n(b.ScaleAxisBy, 4, w.ScaleAxisBy);
    std::copy_n(b.MinMaxVarNo, 12, w.MinMaxVarNo);
    DocumentUnchanged = b.DocumentUnchanged;
    DeleteBackup();
  }
  if (active_) {
    ClearUndo();
    if (TPlotForm* form = PlotForm()) form->SInvalidate();
  }
  active_ = false;
}

void TModAxisDlg::reject() {
  // Escape and the window's close button reach reject too, so the plot is restored before the form
  // closes.
  CancelBtnClick();
  TDlgForm::reject();
}

// ---- switching axes ----

void TModAxisDlg::SetReverseCaption(bool horizontal) {
  ReverseCB->setText(horizontal ? "right to left" : "top to bottom");
}

void TModAxisDlg::SwitchCartesian(Integer n) {
  // Recording is suspended so that the steps of the switch are not recorded, and restored to what
  // it was on both outcomes.
  const Boolean recording = MacroRecording;
  MacroRecording = false;
  const Integer old = AxisNo;
  Boolean failed = false;
  // Writes the shown axis while AxisNo still names it; a refused entry keeps that axis.
  Apply(failed);
  if (!failed) {
    AxisNo = n;
    SetDefaults();
    AutoRescaleCB->setChecked(PlotWork.PlotWInfo.AutoAxisScaling[n]);
  } else {
    // The old axis stays shown, and so does its button.
    QRadioButton* const buttons[4] = {XAxis2, Xaxis, YAxis1, YAxis2};
    // Without the block, marking the button would start another switch.
    const QSignalBlocker block(buttons[old]);
    buttons[old]->setChecked(true);
  }
  MacroRecording = recording;
  ReverseCB->setChecked(PlotWork.PlotWInfo.ReverseScale[AxisNo]);
  SetReverseCaption(AxisNo <= 1);
  // The upper X axis gets no power-of-ten divisor.
  SpinScale->setEnabled(AxisNo != 0);
  if (AxisNo == 0) SpinScale->setValue(0);
}

// On a polar plot both axes share the controls, so the radial ones give way to zero position,
// direction, unit and segment count.
void TModAxisDlg::XaxisClick() {
  if (!isPolarPlot) {
    SwitchCartesian(1);
    return;
  }
  AngleL->hide();
  OrientationEdit->hide();
  Boolean failed = false;
  // Before AxisNo changes, as Controls reads it: the radial entries belong to axis 2.
  Apply(failed);
  ZeroBox->show();
  ClockwiseCB->show();
  AxisNo = 1;
  SetDefaults();
  LinearBox->show();
  LogBox->show();
  const PlotInfoRec* first = PlotWork.PlotWInfo.FirstPlotInfo;
  // For a polar plot LogLinear[0] holds the unit, 0 for degrees.
  const bool degrees = first && first->LogLinear[0] == 0;
  (degrees ? LinearBox : LogBox)->setChecked(true);
  MaxVE->setText(degrees ? QString("360") : TwoPi);
  MaxVE->setEnabled(false);
  AutoRescaleCB->hide();
  IntervalL->setText("# Segments");
  IntervalV->hide();
  SpinSegments->show();
  if (first) SpinSegments->setValue(first->MajorTicks[0]);
  if (!failed) SetDefaults();
}

void TModAxisDlg::YAxis1Click() {
  if (!isPolarPlot) {
    SwitchCartesian(2);
    return;
  }
  AngleL->show();
  OrientationEdit->show();
  Boolean failed = false;
  Apply(failed);
  ZeroBox->hide();
  ClockwiseCB->hide();
  AxisNo = 2;
  SetDefaults();
  LogBox->hide();
  LinearBox->hide();
  IntervalL->setText("Interval");
  IntervalV->show();
  SpinSegments->hide();
  if (!failed) SetDefaults();
}

void TModAxisDlg::XAxis2Click() {
  if (!isPolarPlot) SwitchCartesian(0);
}

void TModAxisDlg::YAxis2Click() {
  if (!isPolarPlot) SwitchCartesian(3);
}

// ---- control handlers ----

void TModAxisDlg::LogBoxClick() {
  if (isPolarPlot) {
    MaxVE->setText(TwoPi);
    MaxVE->setEnabled(false);
    MinorTicksV->hide();
    LogTicks->hide();
    return;
  }
  ZeroBox->hide();
  IntervalL->hide();
  IntervalV->hide();
  IntervalV->setEnabled(false);
  Stylebox->setText("A");
  GridsorTicksC->hide();
  MinorTicksV->hide();
  LogTicks->show();
}

void TModAxisDlg::LinearBoxClick() {
  if (isPolarPlot) {
    // Here the button means degrees: a full turn in steps of 30, which makes twelve.
    MaxVE->setText("360");
    IntervalV->setText("30");
  } else {
    for (QWidget* w : std::initializer_list<QWidget*>{ZeroBox, MinorTicksV, GridsorTicksC, IntervalL, IntervalV})
      w->show();
    IntervalV->setEnabled(true);
  }
  LogTicks->hide();
}

void TModAxisDlg::ShowScaleBoxClick() {
  if (ShowScaleBox->isChecked()) {
    DisplayBox->show();
    // A scale shown anew starts as fixed decimal; SetDefaults then replaces the letter with the
    // stored style.
    Stylebox->setText("F");
  } else {
    DisplayBox->hide();
  }
}

void TModAxisDlg::AutoRescaleCBClick() {
  // Polar plots hide this box, but a fill can still toggle it; their fixed limits must not be
  // unlocked by that.
  if (isPolarPlot) return;
  const bool automatic = AutoRescaleCB->isChecked();
  MinVE->setEnabled(!automatic);
  MaxVE->setEnabled(!automatic);
  IntervalV->setEnabled(!automatic);
  if (automatic) Stylebox->setText("A");
  SetPanelEnabled(Stylebox, !automatic);
  SetPanelEnabled(DigitBox, !automatic);
}

void TModAxisDlg::GridBoxClick() {
  const bool on = GridBox->isChecked();
  GridsorTicksC->setEnabled(on);
  if (on) {
    GridsorTicksC->setFrameShadow(QFrame::Sunken);
  } else {
    GridsorTicksC->setText(TicksCaption);
    GridsorTicksC->setFrameShadow(QFrame::Plain);
    // Minor grid lines need the grid, so without it the count means ticks again.
    GridsorTicks = true;
  }
  GridsorTicksC->update();
}

void TModAxisDlg::GridsorTicksCClick() {
  GridsorTicks = !GridsorTicks;
  GridsorTicksC->setText(GridsorTicks ? TicksCaption : GridsCaption);
}

void TModAxisDlg::StyleboxMouseDown() {
  StylePopUp->popup(Stylebox->mapToGlobal(QPoint(0, 0)));
}

void TModAxisDlg::DigitBoxMouseDown() {
  DigitPopUp->popup(DigitBox->mapToGlobal(QPoint(0, 0)));
}

void TModAxisDlg::StylePopUpPopup() {
  const QString letter = Stylebox->text();
  F1->setChecked(letter == "F");
  A1->setChecked(letter == "A");
  // Any other letter counts as exponential, so exactly one item is checked.
  E1->setChecked(letter != "F" && letter != "A");
}

void TModAxisDlg::DigitPopUpPopup() {
  // An empty text is found at position 0 by indexOf, which would check the digit 0; -1 checks
  // none.
  const int at = DigitBox->text().isEmpty() ? -1 : QString("0123456789").indexOf(DigitBox->text());
  for (int d = 0; d < 10; ++d) DigitItems[d]->setChecked(d == at);
}

void TModAxisDlg::A1Click() {
  Stylebox->setText("A");
  SetPanelEnabled(DigitBox, false);
}

void TModAxisDlg::F1Click() {
  Stylebox->setText("F");
  SetPanelEnabled(DigitBox, true);
}

void TModAxisDlg::E1Click() {
  Stylebox->setText("E");
  SetPanelEnabled(DigitBox, true);
}

void TModAxisDlg::N01Click(int digit) { DigitBox->setText(QString::number(digit)); }

// ---- the entry point ----

void ShowModifyAxisDialog(QWidget* parent, Integer axis) {
  // Callers number the axes 1 lower X, 2 left Y, 3 upper X and 4 right Y; 0 counts as 1. Other
  // numbers are clamped: 7 becomes 4 and opens the right Y axis, number 3 here.
  static const Integer PlotAxisOf[5] = {1, 1, 2, 0, 3};
  if (CurrentPlotNo < 1 || CurrentPlotNo > static_cast<Integer>(PlotList.size())) return;
  TModAxisDlg dlg(parent);
  dlg.AxisNo = PlotAxisOf[std::clamp<Integer>(axis, 0, 4)];
  dlg.FormActivate();
  const int result = ModalDialogs().Execute(dlg);
  if (result != QDialog::Accepted) {
    dlg.CancelBtnClick();  // however the dialog went away, nothing of it stays
    return;
  }
  if (TPlotForm* form = PlotForm()) form->CheckHotWire();
}
