/*
 * Fits an equation to one curve of the current plot and adds the result to that plot as a new
 * curve. The main dialog has two states: first its OK button fits, and after a successful fit it
 * plots; a change of curve, equation, name or point range leads back to fitting. A typed equation
 * is compiled and given guesses and bounds in a second dialog before the fit, and a third dialog
 * lists the statistics. FormActivate must run before the dialog is shown, because the constructor
 * only builds the widgets. While code fills the widgets, filling_ keeps their signals from acting
 * as user input.
 */
#include "plots/ui/TCurveFitDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Handles.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "plots/CurveFitModel.h"
#include "plots/CurveLegends.h"
#include "plots/CurveTitles.h"
#include "plots/PlotWindowState.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "windows/ErrorReport.h"

// Indexed by the coefficient's own number, not by its place in the equation. TcfGuessDlg shows and
// rewrites the entries and DoCurveFit picks from them, so guesses last from one opening of the
// dialog to the next.
FitCoefficientTable CurveFitCoefficients = [] {
  FitCoefficientTable c{};
  for (Integer n = 0; n < MaxUserCoefficients; ++n) c[static_cast<std::size_t>(n)].Number = n;
  return c;
}();

namespace {

constexpr int ErrorKind = 0, InformationKind = 1, WarningKind = 4;
constexpr Integer CurveFitHelpContext = 72, GuessHelpContext = 76, StatsHelpContext = 75;
// 31 points make 30 equal steps, which is why MakePlot divides by 30; the two numbers must change
// together.
constexpr Integer FittedPoints = 31;
constexpr const char* EnterS = "Enter your equation here in the form ";
constexpr const char* CoefS = "The coefficients that are to be determined must be represented as a0, a1, a2, ... a6.";

void PlayUnexpected() { PlaySoundNo(ActiveFormatInfo.Sounds[4]); }

std::string RemoveSpaces(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

std::string Upper(std::string s) {
  // The cast is needed because toupper is undefined for negative values, and Windows-1252 letters
  // above 127 are negative where char is signed.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains the search text
  // cannot loop. The search text must not be empty, since an empty one matches everywhere and the
  // loop would not end.
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
}

bool Separates(char c) { return std::string_view(" */+-=^()").find(c) != std::string_view::npos; }

// Every letter that stands alone replaced by name.
void ReplaceAloneLetter(std::string& s, char letter, const std::string& name) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != letter) continue;
    // A letter counts as alone when both neighbours are separators or the ends of the text. In
    // "Y=A0*EXP(A1*X)" the X of EXP stays, because E and P are no separators, while the last X is
    // replaced.
    if ((i > 0 && !Separates(s[i - 1])) || (i + 1 < s.size() && !Separates(s[i + 1]))) continue;
    s.replace(i, 1, name);
    // Steps over the inserted name, so a matching letter inside it is not replaced in turn.
    i += name.size() - 1;
  }
}

// Scientific notation with digits significant digits, at least two exponent digits.
std::string Scientific(Extended v, int digits) {
  char buf[64];
  // The precision counts the digits after the point, hence digits - 1: 1234.5 with 7 digits gives
  // 1.234500E+03.
  std::snprintf(buf, sizeof buf, "%.*LE", digits - 1, static_cast<long double>(v));
  return buf;
}

std::string Trim(std::string s) {
  const std::size_t a = s.find_first_not_of(' ');
  // Text of blanks alone must leave here, as substr throws when its start is npos.
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

// ---- the equation display ----

TFitEquationView::TFitEquationView(QWidget* parent) : QWidget(parent) {}

void TFitEquationView::SetEquation(const std::string& text, QColor colour) {
  text_ = text;
  colour_ = colour;
  update();
}

void TFitEquationView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Button));
  if (text_.empty()) return;
  p.setPen(colour_);
  auto fontOf = [](int points) {
    QFont f("Arial");
    f.setPointSize(points);
    return f;
  };
  QFont font = fontOf(10);
  p.setFont(font);
  // The height of a digit is the unit for script offsets and line spacing; it is measured once, at
  // the base size.
  const int h = QFontMetrics(font).tightBoundingRect("8").height();
  const int ascent = QFontMetrics(font).ascent();
  int x = 2, y = 2;
  std::string scripts;  // the open scripts, innermost last: 'u' or 'd'
  const std::string& t = text_;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\\') {
      // A backslash at the very end gets a null as its successor, so it can still close a script.
      const char next = i + 1 < t.size() ? t[i + 1] : '\0';
      if (next == 'u' || next == 'U') {
        y -= 2;
        p.setFont(font = fontOf(8));
        scripts += 'u';
        ++i;
        continue;
      }
      if (next == 'd' || next == 'D') {
        // A subscript inside a superscript drops by a quarter of the digit height instead of half,
        // and uses a smaller font.
        const bool inSup = !scripts.empty() && scripts.back() == 'u';
        y += inSup ? h / 4 : h / 2;
        p.setFont(font = fontOf(inSup ? 7 : 8));
        scripts += 'd';
        ++i;
        continue;
      }
      if (!scripts.empty()) {
        const char closing = scripts.back();
        // Popped before the next test, so that inSup describes the script around the one being
        // closed. The offset then undone is the same one that was applied on opening.
        scripts.pop_back();
        const bool inSup = !scripts.empty() && scripts.back() == 'u';
        if (closing == 'd') {
          y -= inSup ? h / 4 : h / 2;
          p.setFont(font = fontOf(inSup ? 8 : 10));
        } else {
          y += 2;
          p.setFont(font = fontOf(10));
        }
        continue;
      }
      // A lone backslash is no markup: drawn as it is.
    }
    QString ch = QStringFromCp1252(std::string(1, t[i]));
    if (t[i] == '-') ch = QChar(0x2013);
    const int w = QFontMetrics(font).horizontalAdvance(ch);
    if (x + w > width() - 10 && x > 15) {
      x = 15;
      y += h + 4;
    }
    // drawText wants the baseline. The ascent of the base font serves the smaller fonts too, so
    // scripts are shifted by y alone.
    p.drawText(x, y + ascent, ch);
    x += w;
  }
}

// ---- the dialog ----

TCurveFitDlg::TCurveFitDlg(QWidget* parent) : TDlgForm(parent) {
  setObjectName("CurveFitDlg");
  setWindowTitle("Curve Fit Plotted Data");
  HelpContext = CurveFitHelpContext;
  setFixedSize(595, 272);
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);

  ListBox = new QListWidget(this);
  ListBox->setObjectName("ListBox");
  ListBox->setGeometry(8, 8, 290, 92);

  auto* firstL = new QLabel("First Point", this);
  firstL->setGeometry(8, 110, 72, 20);
  SpinFirst = new QSpinBox(this);
  SpinFirst->setObjectName("SpinFirst");
  SpinFirst->setGeometry(82, 108, 66, 24);
  SpinFirst->setRange(1, 32000);
  auto* lastL = new QLabel("Last Point", this);
  lastL->setGeometry(160, 110, 72, 20);
  SpinLast = new QSpinBox(this);
  SpinLast->setObjectName("SpinLast");
  SpinLast->setGeometry(232, 108, 66, 24);
  SpinLast->setRange(1, 32000);

  auto* xL = new QLabel("X-Name", this);
  xL->setGeometry(8, 142, 60, 20);
  XName = new QLineEdit(this);
  XName->setObjectName("XName");
  XName->setGeometry(70, 140, 78, 24);
  auto* yL = new QLabel("Y-Name", this);
  yL->setGeometry(160, 142, 60, 20);
  YName = new QLineEdit(this);
  YName->setObjectName("YName");
  YName->setGeometry(220, 140, 78, 24);

  // Radio buttons with the same parent exclude each other, so checking one in CheckMyButton clears
  // the others.
  auto* group = new QGroupBox("Equation form", this);
  group->setGeometry(304, 4, 283, 104);
  PolyB = new QRadioButton("Polynomial order", group);
  PolyB->setObjectName("PolyB");
  PolyB->setGeometry(8, 22, 152, 22);
  PaintDIG = new QLabel(group);
  PaintDIG->setObjectName("PaintDIG");
  PaintDIG->setGeometry(164, 23, 20, 18);
  PaintDIG->setAlignment(Qt::AlignCenter);
  PaintDIG->setStyleSheet("background: white; border: 1px solid black; color: black;");
  SpinUp = new QToolButton(group);
  SpinUp->setObjectName("SpinDIGUp");
  SpinUp->setArrowType(Qt::UpArrow);
  SpinUp->setGeometry(186, 21, 16, 11);
  SpinDown = new QToolButton(group);
  SpinDown->setObjectName("SpinDIGDown");
  SpinDown->setArrowType(Qt::DownArrow);
  SpinDown->setGeometry(186, 32, 16, 11);
  ExpoB = new QRadioButton("Exponential", group);
  ExpoB->setObjectName("ExpoB");
  ExpoB->setGeometry(8, 48, 112, 22);
  LogB = new QRadioButton("Logarithmic", group);
  LogB->setObjectName("LogB");
  LogB->setGeometry(120, 48, 160, 22);
  PowerB = new QRadioButton("Power", group);
  PowerB->setObjectName("PowerB");
  PowerB->setGeometry(8, 74, 112, 22);
  UserB = new QRadioButton("Enter/edit equation", group);
  UserB->setObjectName("UserB");
  UserB->setGeometry(120, 74, 160, 22);

  LegendBox = new QCheckBox("Place equation on plot", this);
  LegendBox->setObjectName("LegendBox");
  LegendBox->setGeometry(312, 114, 270, 22);
  CopyBox = new QCheckBox("Copy equation to Clipboard", this);
  CopyBox->setObjectName("CopyBox");
  CopyBox->setGeometry(312, 140, 270, 22);

  auto* bevel = new QFrame(this);
  bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  bevel->setGeometry(8, 172, 579, 57);
  PaintEqn = new TFitEquationView(bevel);
  PaintEqn->setObjectName("PaintEqn");
  PaintEqn->setGeometry(3, 3, 573, 51);
  UserEqn = new QPlainTextEdit(bevel);
  UserEqn->setObjectName("UserEqn");
  // The editor lies exactly over the equation view. KindClick, DoCurveFit and RetryBtnClick show
  // one and hide the other.
  UserEqn->setGeometry(3, 3, 573, 51);
  UserEqn->installEventFilter(this);
  UserEqn->hide();

  OKBtn = new QPushButton("Fit", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  OKBtn->setGeometry(120, 238, 80, 26);
  StatsBtn = new QPushButton("Stats", this);
  StatsBtn->setObjectName("StatsBtn");
  StatsBtn->setGeometry(210, 238, 80, 26);
  CancelBtn = new QPushButton("Exit", this);
  CancelBtn->setObjectName("CancelBtn");
  CancelBtn->setGeometry(300, 238, 80, 26);
  RetryBtn = new QPushButton("Retry", this);
  RetryBtn->setObjectName("RetryBtn");
  RetryBtn->setGeometry(390, 238, 80, 26);
  RetryBtn->hide();

  setTabOrder(ListBox, SpinFirst);
  setTabOrder(SpinFirst, SpinLast);
  setTabOrder(SpinLast, XName);
  setTabOrder(XName, YName);
  setTabOrder(YName, PolyB);
  setTabOrder(PolyB, SpinUp);
  setTabOrder(SpinUp, SpinDown);
  setTabOrder(SpinDown, ExpoB);
  setTabOrder(ExpoB, LogB);
  setTabOrder(LogB, PowerB);
  setTabOrder(PowerB, UserB);
  setTabOrder(UserB, LegendBox);
  setTabOrder(LegendBox, CopyBox);
  setTabOrder(CopyBox, UserEqn);
  setTabOrder(UserEqn, OKBtn);
  setTabOrder(OKBtn, StatsBtn);
  setTabOrder(StatsBtn, CancelBtn);
  setTabOrder(CancelBtn, RetryBtn);

  // This signal also comes when code clears the list or sets its row, so filling_ has to be
  // tested. The same holds for the text and value signals of UserEqn, SpinFirst and SpinLast.
  connect(ListBox, &QListWidget::currentRowChanged, this, [this] {
    if (!filling_) ListBoxClick();
  });
  // clicked is not sent by setChecked, so CheckMyButton can be called from KindClick without
  // starting it again.
  connect(PolyB, &QRadioButton::clicked, this, [this] { KindClick(PolynomialFit); });
  connect(ExpoB, &QRadioButton::clicked, this, [this] { KindClick(ExponentialFit); });
  connect(PowerB, &QRadioButton::clicked, this, [this] { KindClick(PowerFit); });
  connect(LogB, &QRadioButton::clicked, this, [this] { KindClick(LogarithmicFit); });
  connect(UserB, &QRadioButton::clicked, this, [this] { KindClick(UserEquationFit); });
  connect(SpinUp, &QToolButton::clicked, this, &TCurveFitDlg::SpinDIGUpClick);
  connect(SpinDown, &QToolButton::clicked, this, &TCurveFitDlg::SpinDIGDownClick);
  // textEdited reports typing but not setText, so filling in the names from code needs no guard
  // here.
  connect(XName, &QLineEdit::textEdited, this, &TCurveFitDlg::NameChange);
  connect(YName, &QLineEdit::textEdited, this, &TCurveFitDlg::NameChange);
  connect(UserEqn, &QPlainTextEdit::textChanged, this, [this] {
    if (!filling_) UserEqnChange();
  });
  connect(SpinFirst, &QSpinBox::valueChanged, this, [this] {
    if (!filling_) PointRangeChange();
  });
  connect(SpinLast, &QSpinBox::valueChanged, this, [this] {
    if (!filling_) PointRangeChange();
  });
  connect(OKBtn, &QPushButton::clicked, this, &TCurveFitDlg::OKBtnClick);
  connect(StatsBtn, &QPushButton::clicked, this, &TCurveFitDlg::StatsBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &TCurveFitDlg::CancelBtnClick);
  connect(RetryBtn, &QPushButton::clicked, this, &TCurveFitDlg::RetryBtnClick);
}

// Plot numbers start at 1 and the list at 0. The result is null when no plot is current; the list
// keeps ownership.
MultiplePlotRec* TCurveFitDlg::CurrentPlot() const {
  if (CurrentPlotNo < 1 || CurrentPlotNo > static_cast<Integer>(PlotList.size())) return nullptr;
  return PlotList[static_cast<std::size_t>(CurrentPlotNo - 1)].get();
}

// Loads the stored choices and the curves of the current plot. The order counts: the curve must be
// selected before its range and axis names can be read, and the prompt text needs those names.
// filling_ stays set until the widgets agree with each other.
void TCurveFitDlg::FormActivate() {
  filling_ = true;
  XName->setText(QStringFromCp1252(XAxisName));
  YName->setText(QStringFromCp1252(YAxisName));
  order_ = std::clamp<Integer>(CurveFitInfo.PolyOrder, 0, MaxDialogPolyOrder);
  PaintDIG->setText(QString::number(order_));
  ListBox->clear();
  selected_ = nullptr;
  if (MultiplePlotRec* plot = CurrentPlot())
    for (const PlotInfoRec* c = plot->PlotWInfo.FirstPlotInfo; c; c = c->next)
      ListBox->addItem(QStringFromCp1252(CurveLegendText(c)));
  if (ListBox->count() > 0) ListBox->setCurrentRow(0);
  FirstPt = 1;
  // A provisional end, narrowed to the curve's own length below.
  LastPt = 32000;
  CheckMyButton(CurveFitInfo.Button);
  LegendBox->setChecked(CurveFitInfo.doLegend);
  CopyBox->setChecked(CurveFitInfo.CopyToClip);
  SetFit();
  GetSelectedPlotPtr();
  if (selected_) LastPt = selected_->NPts;
  ClampPointRange();
  GetAxisNames();
  UserEqn->setPlainText(QStringFromCp1252(EnterS + YAxisName + " = f(" + XAxisName + ").  " + CoefS));
  filling_ = false;
  // filling_ is off by now, but the equation view is drawn in symbols, as nothing has been fitted
  // yet.
  MakeEqn(false);
  RetryBtn->hide();
  // KindClick brings up the editor holding the prompt; an equation kept from before then takes the
  // prompt's place. filling_ stops that from counting as an edit.
  if (CurveFitInfo.Button == UserEquationFit) {
    KindClick(UserEquationFit);
    if (!CurveFitInfo.UserEqn.empty()) {
      filling_ = true;
      UserEqn->setPlainText(QStringFromCp1252(CurveFitInfo.UserEqn));
      filling_ = false;
    }
  }
  OKBtn->setEnabled(selected_ != nullptr);
}

// Finds the curve by counting along the chain, which works because FormActivate adds the list
// items in chain order. A row of -1 matches no curve and leaves null.
void TCurveFitDlg::GetSelectedPlotPtr() {
  selected_ = nullptr;
  const int row = ListBox->currentRow();
  if (MultiplePlotRec* plot = CurrentPlot()) {
    int k = 0;
    for (PlotInfoRec* c = plot->PlotWInfo.FirstPlotInfo; c; c = c->next, ++k)
      if (k == row) selected_ = c;
  }
  if (!selected_) {
    PlayUnexpected();
    return;
  }
  // While the form is being filled, the spin boxes do not hold this curve's range yet, so FirstPt
  // and LastPt stand. Later the boxes lead: going from a curve of 10 points to one of 50 keeps 10
  // as the last point.
  if (!filling_) {
    FirstPt = SpinFirst->value();
    LastPt = SpinLast->value();
  }
  ClampPointRange();
}

void TCurveFitDlg::ClampPointRange() {
  // The points the curve holds, whatever its count says.
  Integer n = 1;
  if (selected_)
    n = std::max<Integer>(1, std::min<Integer>({selected_->NPts, static_cast<Integer>(selected_->XYData[0].size()),
                                                static_cast<Integer>(selected_->XYData[1].size())}));
  // The first point stops one short of the end, so two points remain where the curve has them.
  // With n = 10, a range of 12 to 40 becomes 9 to 10. As n is at least 1, the lower limit of the
  // second clamp cannot pass its upper one.
  FirstPt = std::clamp<Integer>(FirstPt, 1, std::max<Integer>(n - 1, 1));
  LastPt = std::clamp<Integer>(LastPt, FirstPt, n);
  // The old value is put back at the end rather than false, because FormActivate calls this in the
  // middle of its own filling.
  const Boolean hold = filling_;
  filling_ = true;
  // The maximums go first, since a spin box cuts a value to the range it has at that moment.
  SpinLast->setMaximum(n);
  SpinFirst->setMaximum(std::max<Integer>(n - 1, 1));
  SpinFirst->setValue(FirstPt);
  SpinLast->setValue(LastPt);
  filling_ = hold;
}

// Takes the names from one of three places, depending on the curve's table number, and writes them
// to XAxisName, YAxisName and the two edits. Without a selected curve the old names stay.
void TCurveFitDlg::GetAxisNames() {
  if (!selected_) return;
  std::string x, y;
  const PlotInfoRec& c = *selected_;
  auto variableName = [&c](int axis) {
    const VariableRec* v = BlockVariableAt(MainBlock, c.AxisVar[axis]);
    // If the variable cannot be found, the name stored with the curve is used.
    return v ? v->Name.str() : c.AxisName[axis].str();
  };
  if (c.TableNo == 1 && c.PlotType != ContourPlot) {
    x = variableName(0);
    y = variableName(1);
  } else if (c.TableNo >= 1 && c.TableNo <= 3) {
    x = c.AxisName[0].str();
    y = c.AxisName[1].str();
  } else {
    // Curves of other table numbers take the plot's first two texts. A curve added by MakePlot can
    // end up here, since its number is lowered by 1000 times the kind of fit.
    const MultiplePlotRec* plot = CurrentPlot();
    auto textItem = [plot](std::size_t k, const char* fallback) {
      if (!plot || plot->PlotTextList.size() <= k) return std::string(fallback);
      std::string t = plot->PlotTextList[k]->theText.str();
      // Cuts off a unit in brackets: "Time [s]" leaves "Time ", and RemoveSpaces below drops the
      // blank.
      if (const std::size_t b = t.find('['); b != std::string::npos) t.erase(b);
      return t;
    };
    x = textItem(0, "X");
    y = textItem(1, "Y");
  }
  XAxisName = RemoveSpaces(x);
  YAxisName = RemoveSpaces(y);
  if (XAxisName.empty()) XAxisName = "X";
  if (YAxisName.empty()) YAxisName = "Y";
  const Boolean hold = filling_;
  filling_ = true;
  XName->setText(QStringFromCp1252(XAxisName));
  YName->setText(QStringFromCp1252(YAxisName));
  filling_ = hold;
}

// Back to the fitting state. Disabling CopyBox also tells reject that there is no current fit to
// copy.
void TCurveFitDlg::SetFit() {
  DidFit = false;
  OKBtn->setText("Fit");
  LegendBox->setEnabled(false);
  CopyBox->setEnabled(false);
  StatsBtn->setEnabled(false);
}

// Entered when Fit holds a finished result; the statistics button and both boxes depend on that
// result.
void TCurveFitDlg::SetPlot() {
  DidFit = true;
  OKBtn->setText("Plot");
  LegendBox->setEnabled(true);
  CopyBox->setEnabled(true);
  StatsBtn->setEnabled(true);
}

void TCurveFitDlg::CheckMyButton(Integer kind) {
  // The array order must follow the kind numbers 1 to 5. Another number leaves the buttons as they
  // are.
  QRadioButton* buttons[] = {PolyB, ExpoB, PowerB, LogB, UserB};
  if (kind >= 1 && kind <= 5) buttons[kind - 1]->setChecked(true);
}

void TCurveFitDlg::ListBoxClick() {
  // The fit belonged to the previous curve, so it is given up first. GetAxisNames then needs the
  // new selection, and MakeEqn the new names.
  SetFit();
  GetSelectedPlotPtr();
  GetAxisNames();
  MakeEqn(false);
  OKBtn->setEnabled(selected_ != nullptr);
}

void TCurveFitDlg::KindClick(Integer kind) {
  // Stored first, because EquationText reads the kind from CurveFitInfo and not from the argument
  // here.
  CurveFitInfo.Button = kind;
  Fit.Kind = kind;
  SetFit();
  CheckMyButton(kind);
  OKBtn->setEnabled(selected_ != nullptr);
  // The editor itself shows a user equation, so the view is not redrawn in this case.
  if (kind == UserEquationFit) {
    PaintEqn->hide();
    UserEqn->show();
    UserEqn->selectAll();
    UserEqn->setFocus();
    return;
  }
  RetryBtn->hide();
  MakeEqn(false);
  UserEqn->hide();
  PaintEqn->show();
}

void TCurveFitDlg::SpinDIGUpClick() {
  // The order runs in a circle: one step up from MaxDialogPolyOrder gives 0, and one step down
  // from 0 gives the maximum. KindClick then also selects the polynomial button, whatever kind was
  // chosen before.
  order_ = order_ >= MaxDialogPolyOrder ? 0 : order_ + 1;
  PaintDIG->setText(QString::number(order_));
  CurveFitInfo.PolyOrder = order_;
  KindClick(PolynomialFit);
}

void TCurveFitDlg::SpinDIGDownClick() {
  order_ = order_ <= 0 ? MaxDialogPolyOrder : order_ - 1;
  PaintDIG->setText(QString::number(order_));
  CurveFitInfo.PolyOrder = order_;
  KindClick(PolynomialFit);
}

// The prompt in the editor is written anew with the new names, in place of what the editor held.
// filling_ keeps UserEqnChange out of it, so the fit is dropped and the equation redrawn once, at
// the end.
void TCurveFitDlg::NameChange() {
  XAxisName = Cp1252FromQString(XName->text());
  YAxisName = Cp1252FromQString(YName->text());
  filling_ = true;
  UserEqn->setPlainText(
      QStringFromCp1252(EnterS + RemoveSpaces(YAxisName) + " = f(" + RemoveSpaces(XAxisName) + ").  " + CoefS));
  filling_ = false;
  SetFit();
  MakeEqn(false);
}

void TCurveFitDlg::UserEqnChange() {
  SetFit();
  MakeEqn(false);
}

void TCurveFitDlg::PointRangeChange() {
  // Before a fit the equation shows symbols, which do not depend on the point range, so there is
  // nothing to redo.
  if (!DidFit) return;
  SetFit();
  MakeEqn(false);
}

// k is the place of the coefficient in the fit. With useA the result is its fitted value,
// otherwise its symbol with the number from ROrderA as a subscript: if ROrderA begins with 2 and
// 5, place 1 gives "a\d5\". A place without a fitted value falls back to the symbol, and a
// negative number falls back to k.
std::string TCurveFitDlg::CoefficientText(Integer k, Boolean useA, Boolean toClip) const {
  std::string t;
  if (useA && k >= 0 && k < static_cast<Integer>(Fit.A.size())) {
    t = FormatNumberAuto(Fit.A[static_cast<std::size_t>(k)], toClip ? 9 : 6);
  } else {
    const Integer n = k >= 0 && k < MaxUserCoefficients ? Fit.ROrderA[static_cast<std::size_t>(k)] : k;
    t = "a\\d" + std::to_string(n >= 0 ? n : k) + "\\";
  }
  return t.substr(0, 30);
}

void TCurveFitDlg::MakeEqn(Boolean useA, Boolean toClip) {
  // Remembered for PlaceFitLegend, so that the text put on the plot has values or symbols just as
  // the last equation made here.
  lastUseA_ = useA;
  Eqn = EquationText(useA, toClip, false);
  if (XAxisName == "?9") return;
  if (toClip) {
    CopyTextToClipboard(Eqn, true);
    return;
  }
  // Red marks fitted values, blue the bare form of the equation.
  PaintEqn->SetEquation(Eqn, useA ? QColor(Qt::red) : QColor(Qt::blue));
}

std::string TCurveFitDlg::EquationText(Boolean useA, Boolean toClip, Boolean forPlot) {
  const Integer kind = CurveFitInfo.Button;
  if (kind != UserEquationFit) Fit.ROrderA[0] = 0;
  std::string eqn = CoefficientText(0, useA, toClip);
  XAxisName = RemoveSpaces(Cp1252FromQString(XName->text()));
  if (XAxisName == "?9") return eqn;
  YAxisName = RemoveSpaces(Cp1252FromQString(YName->text()));
  // On the plot the names are drawn as every plot text draws names.
  const std::string xName = forPlot ? FixedVarName(XAxisName) : XAxisName;
  const std::string yName = forPlot ? FixedVarName(YAxisName) : YAxisName;
  eqn = yName + "=" + eqn;
  const std::string m = toClip ? "*" : "\xB7";
  // Moves the sign of a term into the operator: "-2.5" becomes " - 2.5" and "2.5" becomes " +
  // 2.5".
  auto signed_ = [](const std::string& t) { return !t.empty() && t[0] == '-' ? " - " + t.substr(1) : " + " + t; };
  switch (kind) {
    case PolynomialFit:
      for (Integer k = 1; k <= order_; ++k) {
        Fit.ROrderA[static_cast<std::size_t>(k)] = k;
        eqn += signed_(CoefficientText(k, useA, toClip)) + m + xName;
        if (k > 1) eqn += toClip ? "^" + std::to_string(k) : "\\u" + std::to_string(k) + "\\";
      }
      break;
    case ExponentialFit:
      Fit.ROrderA[1] = 1;
      // The literal is split after \xB7 because a hex escape takes in the hex digits that follow,
      // and the e of exp is one.
      eqn += (toClip ? "*exp(" : "\xB7" "exp(") + CoefficientText(1, useA, toClip) + m + xName + ")";
      break;
    case PowerFit:
      Fit.ROrderA[1] = 1;
      // In the drawn form the symbol brings its own subscript into the superscript, so the text
      // ends in two backslashes, one for each script.
      if (toClip)
        eqn += "*" + xName + "^(" + CoefficientText(1, useA, toClip) + ")";
      else
        eqn += "\xB7" + xName + "\\u" + CoefficientText(1, useA, toClip) + "\\";
      break;
    case LogarithmicFit:
      Fit.ROrderA[1] = 1;
      eqn += signed_(CoefficientText(1, useA, toClip)) + (toClip ? " * ln(" : "\xB7" "ln(") + xName + ")";
      break;
    default: {
      // Capitals let the search find x, y and the coefficients however they were typed. Symbols
      // are inserted with a small a, so later rounds of the loop do not match them.
      std::string e = Upper(CurveFitInfo.UserEqn);
      ReplaceAloneLetter(e, 'Y', yName);
      ReplaceAloneLetter(e, 'X', xName);
      for (Integer k = 0; k < Fit.NPars && k < MaxUserCoefficients; ++k)
        ReplaceAll(e, "A" + std::to_string(Fit.ROrderA[static_cast<std::size_t>(k)]), CoefficientText(k, useA, toClip));
      eqn = e;
      break;
    }
  }
  // Clears up doubled signs left when negative values go into a user equation: A0-A1*X with A1 =
  // -2 first gives "--2*X" and then "+2*X". A replacement can create a new pair, so the passes
  // repeat until nothing changes; each replacement shortens the text, so they end.
  for (bool again = true; again;) {
    const std::string before = eqn;
    ReplaceAll(eqn, "--", "+");
    ReplaceAll(eqn, "-+", "-");
    ReplaceAll(eqn, "+-", "-");
    again = eqn != before;
  }
  return eqn;
}

// Keeps the state of the box for the next opening, and copies the equation with fitted values
// whatever form is on show.
void TCurveFitDlg::CopytoClip() {
  if (!CopyBox->isChecked()) {
    CurveFitInfo.CopyToClip = false;
    return;
  }
  CurveFitInfo.CopyToClip = true;
  MakeEqn(true, true);
}

// Compiles the typed equation and, on success, puts the number and order of its coefficients into
// Fit, where the guess dialog and DoCurveFit take them up. The text is stored before the check, so
// a rejected equation is kept as well.
Boolean TCurveFitDlg::CheckUserEqn() {
  CurveFitInfo.UserEqn = Cp1252FromQString(UserEqn->toPlainText());
  // Pasted text may contain line breaks, though Return itself is caught by eventFilter.
  for (char& c : CurveFitInfo.UserEqn)
    if (c == '\n' || c == '\r') c = ' ';
  TFitEquationModel model;
  const Boolean passed = model.Compile(CurveFitInfo.UserEqn, XAxisName, YAxisName);
  if (!passed) {
    UserEqn->setFocus();
    UserEqn->selectAll();
    return false;
  }
  Fit.NPars = model.Coefficients().NPars;
  for (Integer k = 0; k < MaxUserCoefficients; ++k)
    Fit.ROrderA[static_cast<std::size_t>(k)] = model.Coefficients().ROrderA[static_cast<std::size_t>(k)];
  return true;
}

// Does one of two things, depending on DidFit: plot the finished fit and close, or check the input
// and fit, leaving the dialog open.
void TCurveFitDlg::OKBtnClick() {
  AbortFlag = false;
  if (DidFit) {
    MakePlot();
    DocumentUnchanged = false;
    CopytoClip();
    Plotted = true;
    accept();
    return;
  }
  GetSelectedPlotPtr();
  if (!selected_) return;
  FirstPt = SpinFirst->value();
  LastPt = SpinLast->value();
  ClampPointRange();
  const Integer kind = CurveFitInfo.Button;
  // A polynomial of order 3 has 4 coefficients; the other built-in kinds have 2. A user equation
  // is not counted here.
  const Integer nPars = kind == PolynomialFit ? order_ + 1 : 2;
  if (kind != UserEquationFit && !CheckFitPointCount(LastPt - FirstPt + 1, nPars)) {
    ShowAlert(GetMessageText(ErrorNo), WarningKind, true);
    // The message is fetched from ErrorNo, so the error state may be cleared only after the alert.
    ClearErrorState();
    return;
  }
  if (kind == UserEquationFit) {
    RetryBtn->show();
    // The guess dialog gets its rows from the Fit.NPars and Fit.ROrderA set by this check, so the
    // check has to come first. Cancelling the guesses ends the attempt without a fit.
    if (!CheckUserEqn()) return;
    TcfGuessDlg guess(this, Fit.NPars, Fit.ROrderA);
    if (ModalDialogs().Execute(guess) != QDialog::Accepted) return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  DoCurveFit();
  QApplication::restoreOverrideCursor();
}

// Works on a new FitState and assigns it to Fit only after success, so a failed attempt leaves the
// earlier contents of Fit alone.
void TCurveFitDlg::DoCurveFit() {
  if (!selected_) return;
  ClearErrorState();
  const Integer kind = CurveFitInfo.Button;
  FitState s;
  s.Kind = kind;
  s.PolyOrder = order_;
  s.ROrderA = Fit.ROrderA;
  s.NPars = Fit.NPars;
  ClampPointRange();
  // ClampPointRange gives at least point 1 even for a curve with no data, so the arrays must be
  // tested again before they are read.
  if (selected_->XYData[0].size() < static_cast<std::size_t>(LastPt) ||
      selected_->XYData[1].size() < static_cast<std::size_t>(LastPt))
    return;
  // FirstPt and LastPt count from 1 and both belong to the range: 3 to 5 reads the elements 2, 3
  // and 4.
  for (Integer i = FirstPt; i <= LastPt; ++i) {
    s.X.push_back(selected_->XYData[0][static_cast<std::size_t>(i - 1)]);
    s.Y.push_back(selected_->XYData[1][static_cast<std::size_t>(i - 1)]);
  }
  Boolean ok = false;
  if (kind == UserEquationFit) {
    // The model compiled in CheckUserEqn was local to that method, so the equation is compiled
    // again for the evaluations of the fit.
    TFitEquationModel model;
    if (!model.Compile(CurveFitInfo.UserEqn, XAxisName, YAxisName)) return;
    std::vector<UserFitCoefficient> coefficients;
    // Collects guesses and bounds in the order of the equation: with ROrderA starting 2, 0, the
    // table entries 2 and 0 are passed in that order.
    for (Integer k = 0; k < model.Coefficients().NPars; ++k)
      coefficients.push_back(
          CurveFitCoefficients[static_cast<std::size_t>(model.Coefficients().ROrderA[static_cast<std::size_t>(k)])]);
    UserFitOptions options;
    options.MaxIt = CurveFitInfo.MaxIt;
    options.Tol = CurveFitInfo.Tol;
    std::vector<FitNotice> notices;
    ok = FitLevenbergMarquardt(
        s, coefficients,
        [&model](const std::vector<Extended>& a, Extended x, Extended& y) { return model.Value(x, a.data(), y); },
        options, notices);
    // Held across the alerts and put back after them, so the test at the end sees the error of the
    // fit itself.
    const Integer error = ErrorNo;
    CurveFitInfo.Iters = s.Iters;
    UserEqn->hide();
    PaintEqn->show();
    for (const FitNotice& n : notices) {
      const std::string text = n.Args.empty()      ? GetMessageText(n.Number)
                               : n.Args.size() == 1 ? MessageTextWith(n.Number, {n.Args[0]})
                                                    : MessageTextWith(n.Number, {n.Args[0], n.Args[1]});
      ShowAlert(text, n.Number == BoundConstrainedWarning ? WarningKind : InformationKind, true);
    }
    // A cancelled fit is the user's own choice and gets no error report.
    if (!ok && error != 0 && error != CancelledError) ReportError(error, 0, 0, 0);
    ErrorNo = error;
  } else {
    ok = FitBuiltIn(s);
    if (!ok) {
      // A singular system gives no equation: the sound of the unexpected, and why.
      const Boolean singular = ErrorNo == SingularityError;
      if (singular) PlayUnexpected();
      ShowAlert(GetMessageText(ErrorNo), ErrorKind, !singular);
    }
  }
  // Success needs both signs: a true result with an error number still set counts as a failure.
  if (!ok || ErrorNo != 0) {
    ClearErrorState();
    return;
  }
  // Must come before MakeEqn, which takes the coefficient values from Fit.
  Fit = s;
  userFitted_ = kind == UserEquationFit;
  SetPlot();
  MakeEqn(true);
}

Extended TCurveFitDlg::YPredicted(Extended x) {
  // The leading :: reaches the free function, which this method of the same name would otherwise
  // hide. User equations get 0 here; MakePlot evaluates those through a compiled model instead.
  if (Fit.Kind != UserEquationFit) return ::YPredicted(Fit.Kind, Fit.PolyOrder, Fit.A, x);
  return 0;
}

// Starts from a copy of the fitted curve, so the new one shares its axis settings, and then
// replaces what belongs to the measured points. Leaves without a plot change if there is no fit
// data.
void TCurveFitDlg::MakePlot() {
  MultiplePlotRec* plot = CurrentPlot();
  if (!selected_ || !plot || Fit.X.empty()) return;
  auto* c = new PlotInfoRec(*selected_);
  c->next = nullptr;
  // The kind of fit is packed into the table number: table 1 with kind 2 becomes 1 - 2000 = -1999.
  c->TableNo = static_cast<SmallInt>(selected_->TableNo - 1000 * Fit.Kind);
  c->SymbolNo = 0;
  c->ColorNo = 2;
  c->SymbolSize = 6;
  c->SymbolShowEvery = 1;
  c->HotWire = false;
  c->FirstRun = 1;
  for (int a = 0; a < 2; ++a) {
    c->Uncertainty[a].clear();
    c->DoUncertainty[a] = false;
    c->MUncertainty[a].clear();
    // Gives both arrays their full length now, because the last loop writes to them by index.
    c->XYData[a].assign(FittedPoints, 0);
  }
  c->NPts = FittedPoints;
  c->LineNo = 1;
  c->DoSpline = 0;
  c->ConstValue = 0;
  c->MTRDataPtr = nullptr;
  c->PlotTableID = 0;
  c->LinkedTableName.clear();
  c->LinkedTableSerial = 0;
  // Fit.X was checked for being empty above; without that, the iterators dereferenced next would
  // point past the end.
  const auto [lo, hi] = std::minmax_element(Fit.X.begin(), Fit.X.end());
  const Extended xmin = *lo, xmax = *hi;
  std::vector<Extended> ys(FittedPoints, 0);
  std::vector<Extended> xs(FittedPoints, 0);
  // The first point lies on xmin and the last on xmax: from 2 to 8, point 15 gets 2 + 0.5 * 6 = 5.
  // The constant 30.0L keeps the division from being done in integers.
  for (Integer i = 0; i < FittedPoints; ++i) xs[static_cast<std::size_t>(i)] = xmin + i / 30.0L * (xmax - xmin);
  if (Fit.Kind == UserEquationFit) {
    TFitEquationModel model;
    if (!model.Compile(CurveFitInfo.UserEqn, XAxisName, YAxisName)) {
      // The new curve has not been handed to the plot yet, so it must be freed here.
      delete c;
      return;
    }
    for (Integer i = 0; i < FittedPoints; ++i) {
      Extended y = 0;
      if (!model.Value(xs[static_cast<std::size_t>(i)], Fit.A.data(), y)) y = 0;
      ys[static_cast<std::size_t>(i)] = y;
    }
    // A point that cannot be evaluated is set to 0, and the error it may have left must not reach
    // later code.
    ClearErrorState();
  } else {
    for (Integer i = 0; i < FittedPoints; ++i) ys[static_cast<std::size_t>(i)] = YPredicted(xs[static_cast<std::size_t>(i)]);
  }
  for (Integer i = 0; i < FittedPoints; ++i) {
    Extended x = xs[static_cast<std::size_t>(i)], y = ys[static_cast<std::size_t>(i)];
    // A logarithmic axis has no place for zero or negative values, so such a point is moved to the
    // lower limit of the axis, with a sound. The y value below is treated in the same way.
    if (c->LogLinear[0] == 1 && x <= 0) {
      x = c->MinV[0];
      PlayUnexpected();
    }
    if (c->LogLinear[1] == 1 && y <= 0) {
      y = c->MinV[1];
      PlayUnexpected();
    }
    c->XYData[0][static_cast<std::size_t>(i)] = x;
    c->XYData[1][static_cast<std::size_t>(i)] = y;
  }
  plot->AppendCurve(c);
  // Counted after the append, so the number includes the new curve; the legend is tied to it.
  c->PlotNo = static_cast<SmallInt>(plot->CurveCount());
  PlaceFitLegend(c->PlotNo);
}

void TCurveFitDlg::PlaceFitLegend(Integer plotNo) {
  if (!LegendBox->isChecked()) {
    CurveFitInfo.doLegend = false;
    return;
  }
  CurveFitInfo.doLegend = true;
  MultiplePlotRec* plot = CurrentPlot();
  if (!plot) return;
  // If PlotWork currently holds this plot, the position is taken from its values, otherwise from
  // the plot's record.
  const Boolean shown = PlotWork.Lists == plot;
  const Integer left = (shown ? PlotWork.H0 : plot->H0) + 50;
  Integer top = (shown ? PlotWork.VMax : plot->VMax) + 12;
  // Moves down in steps of 12 until no text starts at the same corner. With texts at tops 112 and
  // 124, a start at 112 ends at 136. The list need not be sorted by position, so it is searched
  // again after a move.
  for (Boolean moved = true; moved;) {
    moved = false;
    for (const auto& t : plot->PlotTextList)
      if (t->theRect.Left == left && t->theRect.Top == top) {
        top += 12;
        moved = true;
      }
  }
  NewTextStyle style;
  style.Opaque = true;
  style.ColorNo = 0;
  style.StyleNo = 0;
  style.SizeNo = static_cast<SmallInt>(ActiveFormatInfo.AxisSizeNo[1] - 1);
  style.FontNo = ActiveFormatInfo.AxisFontNo[1];
  style.LegendPlotNo = static_cast<SmallInt>(plotNo);
  if (PlotTextRec* t = NewText(CurrentPlotNo, EquationText(lastUseA_, false, true), style)) {
    t->theRect.Left = static_cast<SmallInt>(left);
    t->theRect.Top = static_cast<SmallInt>(top);
    t->theRect.Right = 999;
    t->theRect.Bottom = 999;
  }
}

bool TCurveFitDlg::eventFilter(QObject* watched, QEvent* event) {
  // Swallows Return and the keypad's Enter in the editor, which keeps the typed equation on one
  // line.
  if (watched == UserEqn && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
  }
  return TDlgForm::eventFilter(watched, event);
}

void TCurveFitDlg::StatsBtnClick() {
  // The button is enabled by SetPlot and disabled by SetFit, so Fit holds a finished result when
  // this runs.
  TCFStatsDlg stats(this, Fit);
  ModalDialogs().Execute(stats);
}

void TCurveFitDlg::CancelBtnClick() { reject(); }

// An enabled CopyBox means that a fit is current, since SetFit disables it. After plotting,
// OKBtnClick has already copied the equation, hence the test of Plotted.
void TCurveFitDlg::reject() {
  // Exit, Esc and the close button alike copy a fitted equation when asked.
  if (!Plotted && CopyBox->isEnabled() && CopyBox->isChecked()) CopytoClip();
  TDlgForm::reject();
}

// Returns to the editor with the equation as it was typed. OKBtnClick shows the Retry button again
// on the next attempt.
void TCurveFitDlg::RetryBtnClick() {
  PaintEqn->hide();
  UserEqn->show();
  RetryBtn->hide();
  SetFit();
}

// ---- the guess dialog ----

TcfGuessDlg::TcfGuessDlg(QWidget* parent, Integer nPars, const std::array<Integer, MaxUserCoefficients>& rOrder)
    : TDlgForm(parent), rOrder_(rOrder), nPars_(std::clamp<Integer>(nPars, 0, MaxUserCoefficients)) {
  setObjectName("cfGuessDlg");
  setWindowTitle(QStringFromCp1252(Trim(CurveFitInfo.UserEqn)));
  HelpContext = GuessHelpContext;
  setFixedSize(402, 326);
  Grid = new QTableWidget(MaxUserCoefficients, 3, this);
  Grid->setObjectName("Grid");
  Grid->setGeometry(8, 8, 386, 242);
  Grid->setHorizontalHeaderLabels({"Guess", "Lower", "Upper"});
  Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Grid->verticalHeader()->setDefaultSectionSize(20);
  Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Grid->verticalHeader()->setMinimumWidth(50);
  for (int c = 0; c < 3; ++c) Grid->setColumnWidth(c, 107);
  // Exactly the ten rows under the header.
  Grid->setFixedHeight(Grid->horizontalHeader()->sizeHint().height() + MaxUserCoefficients * 20 + 2 * Grid->frameWidth());
  const DecForm form{0, 4};
  for (int r = 0; r < MaxUserCoefficients; ++r) {
    // Rows follow the order of coefficients in the equation, while the values come from the table
    // by number. With ROrderA starting 2, 0, the first row is a2 and the second a0; rows past
    // nPars_ get -1, and their cells cannot be edited.
    const Integer n = r < nPars_ ? rOrder_[static_cast<std::size_t>(r)] : -1;
    Grid->setVerticalHeaderItem(r, new QTableWidgetItem(n >= 0 ? QString("a%1").arg(n) : QString()));
    for (int c = 0; c < 3; ++c) {
      auto* item = new QTableWidgetItem;
      if (n >= 0 && n < MaxUserCoefficients) {
        const UserFitCoefficient& k = CurveFitCoefficients[static_cast<std::size_t>(n)];
        const Extended v = c == 0 ? k.Guess : c == 1 ? k.Lower : k.Upper;
        item->setText(QStringFromCp1252("  " + FormatValue(form, v)));
      } else {
        item->setFlags(Qt::NoItemFlags);
      }
      Grid->setItem(r, c, item);
    }
  }
  auto* itL = new QLabel("Maximum Iterations = ", this);
  itL->setGeometry(8, 260, 160, 22);
  MaxIt = new QLineEdit(QString::number(CurveFitInfo.MaxIt), this);
  MaxIt->setObjectName("MaxIt");
  MaxIt->setGeometry(170, 258, 80, 24);
  auto* tolL = new QLabel("Stopping tolerance =", this);
  tolL->setGeometry(8, 290, 160, 22);
  Tol = new QLineEdit(QStringFromCp1252(FormatValue(DecForm{0, 3}, CurveFitInfo.Tol)), this);
  Tol->setObjectName("tol");
  Tol->setGeometry(170, 288, 80, 24);
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  OKBtn->setGeometry(262, 258, 132, 26);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  CancelBtn->setGeometry(262, 290, 132, 26);
  connect(OKBtn, &QPushButton::clicked, this, &TcfGuessDlg::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns false so that the caller can mark the cell and set its own result in one assignment.
Boolean TcfGuessDlg::MarkBad(int row, int column) {
  PlaySoundNo(ActiveFormatInfo.Sounds[0]);
  Grid->setCurrentCell(row, column);
  Grid->setFocus();
  return false;
}

void TcfGuessDlg::OKBtnClick() {
  Boolean passed = true;
  // Entries are collected in a copy. The shared table changes only after the cells, the iterations
  // and the tolerance have passed, so a refused OK changes nothing.
  FitCoefficientTable read = CurveFitCoefficients;
  for (int r = 0; r < nPars_ && passed; ++r) {
    const Integer n = rOrder_[static_cast<std::size_t>(r)];
    if (n < 0 || n >= MaxUserCoefficients) continue;
    Extended v[3] = {};
    for (int c = 0; c < 3 && passed; ++c) {
      bool ok = false;
      const QTableWidgetItem* item = Grid->item(r, c);
      v[c] = TextToValue(Trim(item ? Cp1252FromQString(item->text()) : std::string()), ok);
      if (!ok || !std::isfinite(static_cast<double>(v[c]))) passed = MarkBad(r, c);
    }
    if (!passed) break;
    // The limits themselves are allowed. Swapped limits need no test of their own, as no guess can
    // satisfy both: a lower limit of 2 and an upper one of 0 reject whatever is entered.
    if (v[0] < v[1] || v[0] > v[2]) {
      MarkBad(r, 0);
      ShowAlert(MessageTextWith(GuessOutsideBoundsMessage,
                                {"A" + std::to_string(n), Trim(Cp1252FromQString(Grid->item(r, 0)->text())),
                                 Trim(Cp1252FromQString(Grid->item(r, 1)->text())),
                                 Trim(Cp1252FromQString(Grid->item(r, 2)->text()))}),
                ErrorKind, true);
      passed = false;
      break;
    }
    auto& k = read[static_cast<std::size_t>(n)];
    k.Guess = v[0];
    k.Lower = v[1];
    k.Upper = v[2];
  }
  if (!passed) return;
  Integer maxIt = 0;
  bool ok = false;
  TextToInt(Trim(Cp1252FromQString(MaxIt->text())), maxIt, ok);
  if (!ok || maxIt < 2) {
    MaxIt->setFocus();
    MaxIt->selectAll();
    PlaySoundNo(ActiveFormatInfo.Sounds[0]);
    return;
  }
  const Extended tol = TextToValue(Trim(Cp1252FromQString(Tol->text())), ok);
  // Written as a negated comparison so that a NaN is refused too.
  if (!ok || !(tol > 0) || !std::isfinite(static_cast<double>(tol))) {
    Tol->setFocus();
    Tol->selectAll();
    PlaySoundNo(ActiveFormatInfo.Sounds[0]);
    return;
  }
  CurveFitCoefficients = read;
  CurveFitInfo.MaxIt = maxIt;
  CurveFitInfo.Tol = tol;
  accept();
}

// ---- the statistics dialog ----

TCFStatsDlg::TCFStatsDlg(QWidget* parent, const FitState& fit) : TDlgForm(parent) {
  setObjectName("CFStatsDlg");
  setWindowTitle("Curve Fit Statistics");
  HelpContext = StatsHelpContext;
  setFixedSize(413, 330);
  Grid = new QTableWidget(MaxUserCoefficients, 2, this);
  Grid->setObjectName("Grid");
  Grid->setGeometry(8, 8, 290, 242);
  Grid->setHorizontalHeaderLabels({"Value", "Std. Error"});
  Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->verticalHeader()->setDefaultSectionSize(20);
  Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Grid->verticalHeader()->setMinimumWidth(52);
  for (int c = 0; c < 2; ++c) Grid->setColumnWidth(c, 114);
  Grid->setFixedHeight(Grid->horizontalHeader()->sizeHint().height() + MaxUserCoefficients * 20 + 2 * Grid->frameWidth());
  for (int r = 0; r < MaxUserCoefficients; ++r) {
    // Cells are created for unused coefficients as well, so the code that fills or copies them can
    // use item() without testing for null.
    Grid->setVerticalHeaderItem(r, new QTableWidgetItem(QString("a%1").arg(r)));
    Grid->setItem(r, 0, new QTableWidgetItem);
    Grid->setItem(r, 1, new QTableWidgetItem);
  }
  // Coefficient a<n> in row n, whatever its place in the fit.
  for (Integer j = 0; j < fit.NPars && j < MaxUserCoefficients; ++j) {
    const Integer n = fit.ROrderA[static_cast<std::size_t>(j)];
    if (n < 0 || n >= MaxUserCoefficients) continue;
    // A result without a value or a standard error for this coefficient leaves that cell empty.
    if (static_cast<std::size_t>(j) < fit.A.size())
      Grid->item(n, 0)->setText(QStringFromCp1252("  " + Scientific(fit.A[static_cast<std::size_t>(j)], 7)));
    if (static_cast<std::size_t>(j) < fit.StdError.size())
      Grid->item(n, 1)->setText(QStringFromCp1252("  " + Scientific(fit.StdError[static_cast<std::size_t>(j)], 7)));
  }
  NoPts = new QLabel(QString("No. points = %1").arg(fit.X.size()), this);
  NoPts->setObjectName("NoPts");
  Rms = new QLabel(QStringFromCp1252("rms = " + Scientific(fit.Stats.RMS, 5)), this);
  Rms->setObjectName("rms");
  Bias = new QLabel(QStringFromCp1252("bias = " + Scientific(fit.Stats.Bias, 5)), this);
  Bias->setObjectName("bias");
  std::string r2;
  // The fourth label changes its meaning: the number of iterations for a user equation, R^2 for
  // the built-in kinds. An undefined or infinite R^2 is shown as asterisks.
  if (fit.Kind == UserEquationFit) {
    r2 = "No. iterations = " + std::to_string(fit.Iters);
  } else if (fit.Stats.R2Undefined || !std::isfinite(static_cast<double>(fit.Stats.R2))) {
    r2 = "R^2 = *****";
  } else {
    char buf[64];
    // The value is printed without scaling, so Stats.R2 has to be in percent already: 99.87 gives
    // "R^2 = 99.87%".
    std::snprintf(buf, sizeof buf, "R^2 = %.2Lf%%", static_cast<long double>(fit.Stats.R2));
    r2 = buf;
  }
  R2 = new QLabel(QStringFromCp1252(r2), this);
  R2->setObjectName("R2");
  int y = 12;
  for (QLabel* l : {NoPts, Rms, Bias, R2}) {
    l->setGeometry(306, y, 104, 40);
    l->setWordWrap(true);
    y += 46;
  }
  Clipbox = new QCheckBox("Copy to Clipboard", this);
  Clipbox->setObjectName("Clipbox");
  Clipbox->setGeometry(8, 262, 200, 22);
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  OKBtn->setGeometry(306, 290, 99, 28);
  connect(OKBtn, &QPushButton::clicked, this, &TCFStatsDlg::OKBtnClick);
  // Selecting more than one cell ticks the copy box; reducing the selection later does not untick
  // it.
  connect(Grid, &QTableWidget::itemSelectionChanged, this, [this] {
    if (Grid->selectedItems().size() > 1) Clipbox->setChecked(true);
  });
}

void TCFStatsDlg::OKBtnClick() {
  if (Clipbox->isChecked()) {
    const QList<QTableWidgetSelectionRange> ranges = Grid->selectedRanges();
    if (!ranges.isEmpty()) {
      const QTableWidgetSelectionRange& r = ranges.front();
      std::string text;
      for (int row = r.topRow(); row <= r.bottomRow(); ++row) {
        // With only the first column selected a row ends in a tab, which becomes the row break
        // when another row follows. Two rows 1 and 2 give "1", a carriage return, "2" and a tab,
        // and that last tab is removed after the loop.
        if (!text.empty() && text.back() == '\t') text.back() = '\r';
        if (r.leftColumn() == 0) text += Trim(Cp1252FromQString(Grid->item(row, 0)->text())) + "\t";
        if (r.rightColumn() == 1) text += Trim(Cp1252FromQString(Grid->item(row, 1)->text())) + "\r";
      }
      if (!text.empty() && text.back() == '\t') text.pop_back();
      // The copied text is cut at 255 characters.
      CopyTextToClipboard(text.substr(0, 255), true);
    }
  }
  accept();
}

// ---- the command ----

Boolean RunCurveFitDialog(QWidget* parent) {
  if (CurrentPlotNo < 1 || CurrentPlotNo > static_cast<Integer>(PlotList.size())) return false;
  TCurveFitDlg dialog(parent);
  // Has to come before Execute, as it fills the list and selects the curve.
  dialog.FormActivate();
  ModalDialogs().Execute(dialog);
  // Reports whether a fitted curve was plotted; a fit that was made but left with Exit gives
  // false.
  return dialog.Plotted;
}
