/*
 * Lets the user pick table columns and an equation form, fits a linear regression and offers the
 * result for copying, statistics and plotting. Each change of a choice goes through FormChanged,
 * which moves the selections into model_, has it build the equation text and calls DrawEqn to lay
 * that text out; the image paints the layout and sends clicks back to pick terms. didFit_
 * separates two states in which the same buttons do different work, and a changed choice returns
 * to the unfitted one. filling_ is raised while code changes the widgets, so that their signals
 * are not taken for user input.
 */
#include "analysis/ui/TLinearRegressionDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/UiHost.h"
#include "plots/PlotSetup.h"
#include "plots/PlotWindowState.h"
#include "tables/TableStore.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/WindowHost.h"

namespace {

constexpr int HelpTopic = 175;

// One piece of the typeset equation.
struct Glyph {
  // X and Y are the top left corner of the piece in image pixels, not its text baseline.
  int X = 0, Y = 0;
  QString Text;
  int Points = 10;
};

QFont EqnFont(int points) {
  QFont f("Arial");
  f.setPointSize(points);
  return f;
}

}  // namespace

// The typeset equation: drawn from the dialog's state, so a repaint always
// shows the exclusions and the picked term as they are.
class TRegressionEqnImage : public QWidget {
 public:
  explicit TRegressionEqnImage(TLinearRegressionDlg* dlg) : dlg_(dlg) {
    setObjectName("Image");
    setAutoFillBackground(false);
  }
  std::vector<Glyph> Glyphs;
  std::vector<QRect> Rects;  // by term
  // Copy of the dialog's didFit_ taken by DrawEqn: blue shows the form still to be fitted, black
  // the fitted equation.
  Boolean Fitted = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Fitted ? Qt::black : Qt::blue);
    for (const Glyph& g : Glyphs) {
      const QFont f = EqnFont(g.Points);
      p.setFont(f);
      // drawText expects the baseline, so the ascent of the piece's own font is added to its top
      // edge.
      p.drawText(g.X, g.Y + QFontMetrics(f).ascent(), g.Text);
    }
    // Exclusions and the picked term belong to the unfitted form; a fitted equation is shown
    // without marks.
    if (Fitted) return;
    const TLinearRegression& m = dlg_->model_;
    p.setPen(QPen(Qt::red, 1));
    // Terms run from 0 to NCoef inclusive. The second test keeps the index inside Rects, which is
    // empty until the first DrawEqn.
    for (Integer t = 0; t <= m.NCoef && static_cast<std::size_t>(t) < Rects.size(); ++t)
      if (m.Exclude[t]) {
        const QRect r = Rects[static_cast<std::size_t>(t)].adjusted(-1, -1, 1, 1);
        p.drawRect(r);
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.topRight());
      }
    const Integer s = dlg_->selectedTerm_;
    if (s >= 0 && static_cast<std::size_t>(s) < Rects.size()) {
      p.setPen(QPen(Qt::black, 1, Qt::DotLine));
      p.drawRect(Rects[static_cast<std::size_t>(s)]);
    }
  }
  void mousePressEvent(QMouseEvent* e) override { dlg_->ImageMouseDown(e->position().toPoint()); }

 private:
  // Not owned. The image sits inside the dialog's scroll area and is destroyed with it.
  TLinearRegressionDlg* dlg_;
};

// Builds the widgets, joins them to the handlers and only then calls Activate, which fills the
// lists and relies on both.
TLinearRegressionDlg::TLinearRegressionDlg(QWidget* parent) : TDlgForm(parent) {
  setObjectName("LinearRegressionDlg");
  setWindowTitle("Linear Regression");
  HelpContext = HelpTopic;

  ListBox1 = new QListWidget;
  ListBox1->setObjectName("ListBox1");
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox2 = new QListWidget;
  ListBox2->setObjectName("ListBox2");
  // Each click toggles one row, so several independent variables can be chosen without a modifier
  // key.
  ListBox2->setSelectionMode(QAbstractItemView::MultiSelection);
  for (QListWidget* l : {ListBox1, ListBox2}) l->setMinimumSize(150, 150);
  WhichTableBox = new QComboBox;
  WhichTableBox->setObjectName("WhichTableBox");
  TableIDBox = new QComboBox;
  TableIDBox->setObjectName("TableIDBox");
  SpinFirst = new QLineEdit;
  SpinFirst->setObjectName("SpinFirst");
  SpinLast = new QLineEdit;
  SpinLast->setObjectName("SpinLast");
  for (QLineEdit* e : {SpinFirst, SpinLast}) e->setMaximumWidth(80);
  PaintDIG = new QLineEdit;
  PaintDIG->setObjectName("PaintDIG");
  PaintDIG->setMaximumWidth(40);
  SpinDIGUp = new QToolButton;
  SpinDIGUp->setObjectName("SpinDIGUp");
  SpinDIGUp->setArrowType(Qt::UpArrow);
  SpinDIGDown = new QToolButton;
  SpinDIGDown->setObjectName("SpinDIGDown");
  SpinDIGDown->setArrowType(Qt::DownArrow);
  CrossTermsBox = new QCheckBox("Include cross-terms");
  CrossTermsBox->setObjectName("CrossTermsBox");
  OKBtn = new QPushButton("Fit");
  OKBtn->setObjectName("OKBtn");
  StatsBtn = new QPushButton("Stats");
  StatsBtn->setObjectName("StatsBtn");
  ExcludeBtn = new QPushButton("Exclude");
  ExcludeBtn->setObjectName("ExcludeBtn");
  ExcludeBtn->setEnabled(false);
  Cancel = new QPushButton("Cancel");
  Cancel->setObjectName("Cancel");
  for (QPushButton* b : {OKBtn, StatsBtn, ExcludeBtn, Cancel}) {
    // Qt dialogs press an auto-default button on Enter. Without this, Enter in the order or row
    // boxes could start a fit.
    b->setAutoDefault(false);
    b->setMinimumWidth(80);
  }
  Image = new TRegressionEqnImage(this);
  ScrollBox = new QScrollArea;
  ScrollBox->setObjectName("ScrollBox");
  // The image follows the width of the view, and its minimum height, set by DrawEqn, brings up
  // vertical scrolling. No horizontal bar is needed because DrawEqn breaks the equation into rows.
  ScrollBox->setWidgetResizable(true);
  ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox->setWidget(Image);
  ScrollBox->setMinimumSize(520, 110);

  auto* lists = new QGridLayout;
  lists->addWidget(new QLabel("Dependent variable"), 0, 0);
  lists->addWidget(new QLabel("Independent variable(s)"), 0, 1);
  lists->addWidget(ListBox1, 1, 0);
  lists->addWidget(ListBox2, 1, 1);

  auto* table = new QGroupBox("Table");
  auto* tableLayout = new QGridLayout(table);
  tableLayout->addWidget(WhichTableBox, 0, 0, 1, 2);
  tableLayout->addWidget(TableIDBox, 1, 0, 1, 2);
  tableLayout->addWidget(new QLabel("First Row"), 2, 0);
  tableLayout->addWidget(SpinFirst, 2, 1);
  tableLayout->addWidget(new QLabel("Last Row"), 3, 0);
  tableLayout->addWidget(SpinLast, 3, 1);

  auto* form = new QGroupBox("Equation form");
  auto* formLayout = new QGridLayout(form);
  auto* order = new QHBoxLayout;
  order->addWidget(new QLabel("Polynomial order"));
  order->addWidget(PaintDIG);
  auto* arrows = new QVBoxLayout;
  arrows->setSpacing(0);
  arrows->addWidget(SpinDIGUp);
  arrows->addWidget(SpinDIGDown);
  order->addLayout(arrows);
  order->addStretch();
  formLayout->addLayout(order, 0, 0);
  formLayout->addWidget(CrossTermsBox, 1, 0);

  auto* side = new QVBoxLayout;
  side->addWidget(table);
  side->addWidget(form);
  side->addStretch();
  auto* top = new QHBoxLayout;
  top->addLayout(lists, 1);
  top->addLayout(side);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(OKBtn);
  buttons->addWidget(ExcludeBtn);
  buttons->addWidget(StatsBtn);
  buttons->addStretch();
  buttons->addWidget(Cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(ScrollBox, 1);
  layout->addLayout(buttons);

  connect(WhichTableBox, &QComboBox::currentIndexChanged, this, [this] { WhichTableBoxChange(); });
  connect(TableIDBox, &QComboBox::currentIndexChanged, this, [this] { TableIDBoxChange(); });
  connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { ListBox1Click(); });
  connect(ListBox2, &QListWidget::itemSelectionChanged, this, [this] { ListBox2Click(); });
  connect(SpinDIGUp, &QToolButton::clicked, this, [this] { SpinDIGUpClick(); });
  connect(SpinDIGDown, &QToolButton::clicked, this, [this] { SpinDIGDownClick(); });
  connect(PaintDIG, &QLineEdit::editingFinished, this, [this] { PaintDIGEdited(); });
  connect(CrossTermsBox, &QCheckBox::toggled, this, [this] { CrossTermsBoxClick(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(StatsBtn, &QPushButton::clicked, this, [this] { StatsBtnClick(); });
  connect(ExcludeBtn, &QPushButton::clicked, this, [this] { ExcludeBtnClick(); });
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);

  // The form starts as a second-order polynomial without cross-terms. Activate copies both into
  // the widgets, so they must be set before it.
  model_.PolyOrder = 2;
  model_.doCrossTerms = false;
  Activate();
}

TLinearRegressionDlg::~TLinearRegressionDlg() = default;

// Gives an empty rectangle after a fit and for a term outside the layout, so callers need no check
// of their own.
QRect TLinearRegressionDlg::TermRect(Integer t) const {
  if (didFit_ || t < 0 || static_cast<std::size_t>(t) >= Image->Rects.size()) return {};
  return Image->Rects[static_cast<std::size_t>(t)];
}

// ---- table, lists and rows ----

void TLinearRegressionDlg::Activate() {
  filling_ = true;
  std::fill(std::begin(tableIDBoxIndex_), std::end(tableIDBoxIndex_), 0);
  WhichTableBox->clear();
  for (Integer kind = 1; kind <= NTableKinds; ++kind) {
    const TTableStore* store = TableStores[kind];
    // Only kinds that have a table are listed, so the position in the box is not the kind number;
    // the kind travels as item data.
    if (store && !store->Tables.empty()) WhichTableBox->addItem(QStringFromCp1252(TableKindName(kind).str()), int(kind));
  }
  tn_ = WhichTableBox->count() > 0 ? WhichTableBox->itemData(0).toInt() : 0;
  // The table window in front decides the kind.
  if (const Integer front = WindowHost() ? WindowHost()->FrontTableKind() : 0; front > 0) {
    // The front window's kind is taken only if it is listed, that is, if it has a table; otherwise
    // the first listed kind stays.
    for (int i = 0; i < WhichTableBox->count(); ++i)
      if (WhichTableBox->itemData(i).toInt() == front) tn_ = front;
  }
  WhichTableBox->setCurrentIndex(std::max(WhichTableBox->findData(int(tn_)), 0));
  // Table numbers count from 1 and the box from 0: table 3 is index 2.
  if (const TTableStore* store = tn_ > 0 ? TableStores[tn_] : nullptr)
    tableIDBoxIndex_[tn_] = std::max<Integer>(store->MultipleTableID - 1, 0);
  filling_ = false;
  TableIDFill();
  PaintDIG->setText(QString::number(model_.PolyOrder));
  filling_ = true;
  CrossTermsBox->setChecked(model_.doCrossTerms);
  if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
  filling_ = false;
  ToUnfitted();
  OKBtn->setEnabled(false);
  // Run as if the user had picked the first column. No independent variable is selected at this
  // point, so Fit stays disabled and the equation empty.
  ListBox1Click();
}

void TLinearRegressionDlg::WhichTableBoxChange() {
  if (filling_) return;
  // The tab of the kind being left is remembered, so coming back to it finds the same table. This
  // has to happen before tn_ changes.
  if (TableIDBox->isVisible() && tn_ >= 1 && tn_ <= NTableKinds) tableIDBoxIndex_[tn_] = TableIDBox->currentIndex();
  tn_ = WhichTableBox->currentData().toInt();
  TableIDFill();
  ToUnfitted();
  OKBtn->setEnabled(false);
}

void TLinearRegressionDlg::TableIDFill() {
  filling_ = true;
  TableIDBox->clear();
  const TTableStore* store = tn_ >= 1 && tn_ <= NTableKinds ? TableStores[tn_] : nullptr;
  // Arrays tables get no tab choice here, and integral tables only when there are at least two of
  // them.
  const Boolean tabs = store && tn_ != TableKindArrays && !(tn_ == TableKindIntegral && store->Tables.size() < 2);
  if (store)
    for (const MultipleTableRec* t : store->Tables) TableIDBox->addItem(QStringFromCp1252(t->Name.str()));
  TableIDBox->setVisible(tabs);
  if (tabs) TableIDBox->setCurrentIndex(std::clamp<int>(tableIDBoxIndex_[tn_], 0, TableIDBox->count() - 1));
  filling_ = false;
  // The signals were held back while the box was filled, so the handler is called once by hand to
  // load columns and rows.
  TableIDBoxChange();
}

void TLinearRegressionDlg::TableIDBoxChange() {
  if (filling_) return;
  TTableStore* store = tn_ >= 1 && tn_ <= NTableKinds ? TableStores[tn_] : nullptr;
  // isVisibleTo asks whether the box would show along with the dialog. isVisible would be false
  // while the constructor runs, and the chosen table would not be selected then.
  if (store && TableIDBox->isVisibleTo(this) && TableIDBox->currentIndex() >= 0) {
    const Integer id = TableIDBox->currentIndex() + 1;
    // The table window shows the tab the regression reads.
    if (TWindowHost* host = WindowHost()) host->SelectTableTab(tn_, id - 1, true);
    // The call above may already have changed the current table, so it is selected here only if
    // the number still differs.
    if (store->MultipleTableID != id) store->SelectTable(id);
  }
  // Columns and rows are read after the table is selected, since they are taken from the current
  // table of the kind.
  SetLists();
  SetRows();
  ToUnfitted();
  OKBtn->setEnabled(false);
  ListBox1Click();
}

// Both lists, ColumnNames and units_ are filled in the same pass and share one index: row 2 of
// either list is ColumnNames[2] with units_[2]. Adding or leaving out an entry in just one of them
// would pair names with the wrong data.
void TLinearRegressionDlg::SetLists() {
  filling_ = true;
  ListBox1->clear();
  ListBox2->clear();
  model_.ColumnNames.clear();
  units_.clear();
  for (const PlotSetupColumn& c : PlotSetupColumns(tn_)) {
    ListBox1->addItem(QStringFromCp1252(c.Name));
    ListBox2->addItem(QStringFromCp1252(c.Name));
    model_.ColumnNames.push_back(c.Name);
    units_.push_back(c.Units);
  }
  if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
  const TTableStore* store = tn_ >= 1 && tn_ <= NTableKinds ? TableStores[tn_] : nullptr;
  model_.TableName = store ? store->TableName.str() : std::string();
  model_.Cell = TableCellReader(tn_);
  filling_ = false;
}

void TLinearRegressionDlg::SetRows() {
  const RegressionRowRange r = RegressionRows(tn_);
  // The lowest and highest rows are the limits that OKBtnClick checks typed rows against; First
  // and Last are only the range offered at the start.
  lowestRow_ = r.Lowest;
  highestRow_ = r.Highest;
  model_.Offset = r.Offset;
  model_.FirstPt = r.First;
  model_.LastPt = r.Last;
  SpinFirst->setText(QString::number(r.First));
  SpinLast->setText(QString::number(r.Last));
}

// ---- the choices ----

Boolean TLinearRegressionDlg::TakeChoices() {
  const int dep = ListBox1->currentRow();
  // Qt can keep a current row that is no longer selected, so the row number alone does not prove a
  // choice.
  const bool depChosen = dep >= 0 && ListBox1->item(dep)->isSelected();
  model_.IndepVar.clear();
  // Selections beyond RegressionMaxVars are left out, in list order.
  for (int i = 0; i < ListBox2->count(); ++i)
    if (ListBox2->item(i)->isSelected() && model_.IndepVar.size() < std::size_t(RegressionMaxVars))
      model_.IndepVar.push_back(i);
  model_.DepVar = depChosen ? dep : -1;
  return depChosen && !model_.IndepVar.empty();
}

void TLinearRegressionDlg::ListBox1Click() {
  if (filling_) return;
  const int dep = ListBox1->currentRow();
  // A column cannot stand on both sides of the equation. The latest click wins: here the column
  // leaves the independent list, and in ListBox2Click the dependent choice is dropped.
  if (dep >= 0 && dep < ListBox2->count() && ListBox2->item(dep)->isSelected()) {
    filling_ = true;
    ListBox2->item(dep)->setSelected(false);
    filling_ = false;
  }
  CrossTermRule();
  FormChanged();
}

void TLinearRegressionDlg::ListBox2Click() {
  if (filling_) return;
  const int dep = ListBox1->currentRow();
  if (dep >= 0 && dep < ListBox2->count() && ListBox2->item(dep)->isSelected()) {
    filling_ = true;
    // With the dependent choice gone, TakeChoices fails, so the equation is emptied and Fit
    // disabled until another one is picked.
    ListBox1->clearSelection();
    ListBox1->setCurrentRow(-1);
    filling_ = false;
  }
  CrossTermRule();
  FormChanged();
}

// Cross-terms are refused when the order is 3 or more and six or more variables are selected.
// Order 3 with five variables, or order 2 with six, still allows them.
void TLinearRegressionDlg::CrossTermRule() {
  Integer selected = 0;
  for (int i = 0; i < ListBox2->count(); ++i)
    if (ListBox2->item(i)->isSelected()) ++selected;
  const Boolean allowed = model_.PolyOrder < 3 || selected < 6;
  if (!allowed && CrossTermsBox->isChecked()) {
    const Boolean held = filling_;
    // CrossTermsBoxClick returns at once while filling_ is set, and doCrossTerms would then stay
    // true in the model behind a cleared box. The flag is therefore lowered for this one call.
    filling_ = false;
    CrossTermsBox->setChecked(false);  // runs its handler
    filling_ = held;
  }
  CrossTermsBox->setEnabled(allowed);
}

void TLinearRegressionDlg::SpinDIGUpClick() { OrderChanged(std::min<Integer>(model_.PolyOrder + 1, RegressionMaxOrder)); }

void TLinearRegressionDlg::SpinDIGDownClick() { OrderChanged(std::max<Integer>(model_.PolyOrder - 1, 0)); }

void TLinearRegressionDlg::PaintDIGEdited() {
  // editingFinished also comes when the box merely loses focus. Without this test, leaving it
  // unchanged would discard a finished fit.
  if (PaintDIG->text() == QString::number(model_.PolyOrder)) return;
  Integer order = model_.PolyOrder;
  std::string message;
  if (!ReadRegressionOrder(Cp1252FromQString(PaintDIG->text()), order, message)) {
    // The box shows the order in force again; nothing else changes.
    PaintDIG->setText(QString::number(model_.PolyOrder));
    ShowAlert(message, 0, false);
    return;
  }
  OrderChanged(order);
}

// Common end of the arrows and the typed entry. The cross-term rule runs before FormChanged so
// that the equation is built with the option as it then stands.
void TLinearRegressionDlg::OrderChanged(Integer order) {
  model_.PolyOrder = order;
  PaintDIG->setText(QString::number(order));
  CrossTermRule();
  FormChanged();
}

void TLinearRegressionDlg::CrossTermsBoxClick() {
  if (filling_) return;
  model_.doCrossTerms = CrossTermsBox->isChecked();
  FormChanged();
}

// Gives the shared buttons their unfitted meaning again. It neither rebuilds nor redraws the
// equation; FormChanged does that.
void TLinearRegressionDlg::ToUnfitted() {
  didFit_ = false;
  selectedTerm_ = -1;
  OKBtn->setText("Fit");
  Cancel->setText("Cancel");
  ExcludeBtn->setText("Exclude");
  ExcludeBtn->setEnabled(false);
  StatsBtn->setEnabled(false);
}

// Any change of the form ends here. A fit no longer matches the new choices, so it is dropped
// before the equation is rebuilt with symbolic coefficients.
void TLinearRegressionDlg::FormChanged() {
  ToUnfitted();
  const Boolean valid = TakeChoices();
  OKBtn->setEnabled(valid);
  if (valid)
    model_.MakeEqn(false);
  else
    model_.Buffer.clear();
  DrawEqn();
}

// ---- the equation image ----

void TLinearRegressionDlg::DrawEqn() {
  Image->Glyphs.clear();
  Image->Rects.assign(RegressionTerms, QRect());
  Image->Fitted = didFit_;
  const std::string& text = model_.Buffer;
  const int clientWidth = ScrollBox->viewport()->width();
  int x = 5, y = 5, points = 10;
  Boolean subscript = false;
  // -1 stands for the left side of the equation, which is no term and gets no rectangle.
  Integer term = -1;
  int termStart = 0;
  auto advance = [](int p, const QString& s) { return QFontMetrics(EqnFont(p)).horizontalAdvance(s); };
  auto put = [&](const QString& s, int p, int dy) {
    Image->Glyphs.push_back({x, y + dy, s, p});
    x += advance(p, s);
  };
  auto closeTerm = [&]() {
    if (term >= 0 && term < RegressionTerms) Image->Rects[static_cast<std::size_t>(term)] = QRect(QPoint(termStart, y - 2), QPoint(x, y + 18));
  };
  auto isTermSign = [&text](std::size_t i) {
    const char c = text[i];
    if (c == '=') return true;
    if (c != '+' && c != '-') return false;
    // The sign of an exponent stays inside its number.
    return !(i >= 2 && (text[i - 1] == 'E' || text[i - 1] == 'e') &&
             (std::isdigit(static_cast<unsigned char>(text[i - 2])) || text[i - 2] == '.'));
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (isTermSign(i)) {
      // The rectangle is closed before a possible row break, because it uses the present y.
      closeTerm();
      x += 3;
      std::size_t next = i + 1;
      while (next < text.size() && !isTermSign(next)) ++next;
      // Estimates the width of the coming term from its number of characters, sign included, plus
      // one for the following sign. In +a1*x+ that is six times the width of an h.
      const int coming = static_cast<int>(next - i + (next < text.size() ? 1 : 0)) * advance(10, "h");
      // Breaks before the sign, so a term is not split between rows. The test on x prevents a
      // break while the row is still nearly empty.
      if (clientWidth - x < coming && x > 25) {
        y += 20;
        x = 25;
      }
      put(QString(QChar(c)), 10, 0);
      x += 3;
      term = std::min<Integer>(term + 1, RegressionMaxTerm);
      termStart = x;
      points = 10;
      // Only symbolic coefficients have an 'a' to set with a lowered index; after a fit the terms
      // carry numbers.
      subscript = i + 1 < text.size() && text[i + 1] == 'a' && !didFit_;
      if (subscript) {
        put("a", 10, 0);
        ++i;
      }
      continue;
    }
    // The digits directly after the 'a' are drawn smaller and five pixels lower. The first other
    // character ends the index, so digits later in the term keep their normal size.
    if (subscript && std::isdigit(static_cast<unsigned char>(c))) {
      put(QString(QChar(c)), 8, 5);
      continue;
    }
    subscript = false;
    if (c == '*') {
      put(QString(QChar(0x00B7)), 10, 0);
    } else if (c == '^' && i + 1 < text.size()) {
      // Raises the one character after '^' and steps over it, so an exponent is taken to be a
      // single digit.
      put(QString(QChar(text[++i])), 8, -4);
    } else {
      put(QString::fromLatin1(&c, 1), points, 0);
    }
  }
  closeTerm();
  // Without rectangles a fitted equation has nothing to pick.
  if (didFit_) Image->Rects.assign(RegressionTerms, QRect());
  // One row of 20 pixels below the last top edge plus a margin of 5; the scroll area uses this to
  // decide whether to scroll.
  Image->setMinimumHeight(y + 20 + 5);
  Image->update();
}

void TLinearRegressionDlg::ImageMouseDown(QPoint pt) {
  if (didFit_) return;
  Integer hit = -1;
  for (Integer t = 0; t <= model_.NCoef && static_cast<std::size_t>(t) < Image->Rects.size(); ++t)
    if (Image->Rects[static_cast<std::size_t>(t)].contains(pt)) {
      hit = t;
      break;
    }
  // A second click on the picked term, or a click beside all terms, removes the pick.
  selectedTerm_ = hit == selectedTerm_ ? -1 : hit;
  if (selectedTerm_ >= 0) {
    ExcludeBtn->setEnabled(true);
    ExcludeBtn->setText(model_.Exclude[selectedTerm_] ? "Include" : "Exclude");
  } else {
    ExcludeBtn->setEnabled(false);
    ExcludeBtn->setText("Exclude");
  }
  Image->update();
}

// After a fit this button plots; before it, it toggles the picked term. The equation text stays as
// it is, and the repaint shows the term crossed out or clear again.
void TLinearRegressionDlg::ExcludeBtnClick() {
  if (didFit_) {
    DoPlot();
    return;
  }
  if (selectedTerm_ < 0 || selectedTerm_ > model_.NCoef) return;
  model_.Exclude[selectedTerm_] = !model_.Exclude[selectedTerm_];
  selectedTerm_ = -1;
  ExcludeBtn->setEnabled(false);
  ExcludeBtn->setText("Exclude");
  DrawEqn();
}

// ---- fit, copy, statistics ----

void TLinearRegressionDlg::OKBtnClick() {
  if (didFit_) {
    Ui().CopyTextToClipboard(model_.Buffer);
    return;
  }
  ClearErrorState();
  if (!TakeChoices()) return;
  if (model_.NCoef >= RegressionMaxTerm) {
    ShowAlert(MessageTextWith(TooManyCoefficientsError, {"100"}), 0, false);
    return;
  }
  Integer first = model_.FirstPt, last = model_.LastPt, field = 0;
  std::string message;
  if (!ReadRegressionRows(Cp1252FromQString(SpinFirst->text()), Cp1252FromQString(SpinLast->text()), lowestRow_,
                          highestRow_, first, last, field, message)) {
    // field tells which of the two entries was refused, 0 for the first row; that box gets the
    // focus with its text selected, ready for retyping.
    QLineEdit* box = field == 0 ? SpinFirst : SpinLast;
    box->setFocus();
    box->selectAll();
    PlaySoundNo(ActiveFormatInfo.Sounds[4]);
    ShowAlert(message, 0, false);
    return;
  }
  // The model needs the new rows for the fit, but a failed fit puts the former ones back.
  const Integer heldFirst = model_.FirstPt, heldLast = model_.LastPt;
  model_.FirstPt = first;
  model_.LastPt = last;
  if (!model_.DoFit()) {
    ShowAlert(GetMessageText(ErrorNo), 0, false);
    ClearErrorState();
    model_.FirstPt = heldFirst;
    model_.LastPt = heldLast;
    return;
  }
  OKBtn->setText("Copy");
  Cancel->setText("Done");
  // Rebuilds the text with the fitted numbers, which is also what Copy takes later. This and
  // didFit_ have to come before DrawEqn, which reads both.
  model_.MakeEqn(true);
  ExcludeBtn->setText("Plot");
  ExcludeBtn->setEnabled(true);
  didFit_ = true;
  selectedTerm_ = -1;
  DrawEqn();
  StatsBtn->setEnabled(true);
}

void TLinearRegressionDlg::StatsBtnClick() {
  if (!didFit_) return;
  TLinRegressStatsDlg stats(this, model_);
  ModalDialogs().Execute(stats);
}

// ---- the plot ----

void TLinearRegressionDlg::DoPlot() {
  TWindowHost* host = WindowHost();
  if (!host || !didFit_) return;
  // The last regression plot is replaced while it is still the last tab.
  // Both axes take one range: a square area shows the line of perfect
  // correlation as the diagonal.
  Integer n = 0;
  MultiplePlotRec* plot = host->AddPlot(lastPlot_, true, n);
  if (!plot) return;
  // Kept for the next plot, which hands this number to AddPlot as the one that may be replaced.
  lastPlot_ = n;
  RegressionPlotNames names;
  // DepVar is -1 when no dependent variable is chosen; it is raised to 0 because the conversion to
  // an unsigned index would turn it into a huge number.
  const std::size_t dep = static_cast<std::size_t>(std::max<Integer>(model_.DepVar, 0));
  names.Name = dep < model_.ColumnNames.size() ? model_.ColumnNames[dep] : std::string();
  const std::string units = dep < units_.size() ? units_[dep] : std::string();
  names.UnitsLabel = RegressionUnitsLabel(tn_, units, names.Name + "\r" + units);
  // For the other kinds of table, a column without units gets no units label at all.
  if (tn_ != TableKindParametric && tn_ != TableKindIntegral && units.empty()) names.UnitsLabel.clear();
  if (!AddRegressionPlot(*plot, model_, names)) {
    ShowAlert(GetMessageText(ErrorNo), 0, false);
    ClearErrorState();
  }
  // The plot window comes to the front even after an error, which has been shown and cleared by
  // then.
  host->ShowPlotInFront(n);
}

// ---- the coefficients window ----

TLinRegressStatsDlg::TLinRegressStatsDlg(QWidget* parent, const TLinearRegression& m) : TDlgForm(parent) {
  setObjectName("LinRegressStatsDlg");
  setWindowTitle("Linear Regression Coefficients");
  HelpContext = HelpTopic;
  const double scale = logicalDpiX() / 96.0;
  // Sizes are given for 96 DPI and scaled with rounding: at 120 DPI, 108 becomes 135.
  auto px = [scale](int v) { return static_cast<int>(v * scale + 0.5); };

  // One row for each coefficient from a0 to aNCoef, hence the extra one.
  Grid = new QTableWidget(m.NCoef + 1, 2);
  Grid->setObjectName("Grid");
  Grid->setHorizontalHeaderLabels({"         Value", "     Std. Error"});
  QStringList rows;
  for (Integer r = 0; r <= m.NCoef; ++r) {
    rows << QString("    a%1").arg(r);
    Grid->setItem(r, 0, new QTableWidgetItem(QStringFromCp1252(RegressionCellText(m.A[r]))));
    Grid->setItem(r, 1, new QTableWidgetItem(QStringFromCp1252(RegressionCellText(m.StdError[r]))));
  }
  Grid->setVerticalHeaderLabels(rows);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->verticalHeader()->setDefaultSectionSize(px(20));
  Grid->verticalHeader()->setFixedWidth(px(52));
  Grid->setColumnWidth(0, px(108));
  Grid->setColumnWidth(1, px(108));
  // The row headings and two columns take 52 + 108 + 108 = 268, which leaves 24 for the scroll bar
  // and the frame.
  Grid->setFixedWidth(px(292));
  Grid->setVerticalScrollBarPolicy(m.NCoef + 2 >= 8 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // At most seven rows are shown. With NCoef = 9 there are ten rows, so the grid is seven rows
  // high and the scroll bar is allowed.
  const int shownRows = std::min<Integer>(m.NCoef + 1, 7);
  Grid->setFixedHeight(Grid->horizontalHeader()->sizeHint().height() + px(20) * shownRows + 2 * Grid->frameWidth());

  PointsLabel = new QLabel(QStringFromCp1252(RegressionPointsText(m)));
  RmsLabel = new QLabel(QStringFromCp1252(RegressionRmsText(m)));
  BiasLabel = new QLabel(QStringFromCp1252(RegressionBiasText(m)));
  R2Label = new QLabel(QStringFromCp1252(RegressionR2Text(m)));
  CopyBox = new QCheckBox("Copy to Clipboard");
  CopyBox->setObjectName("CopyBox");
  OKBtn = new QPushButton("OK");
  OKBtn->setObjectName("OKBtn");
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });

  auto* bevel = new QGroupBox;
  bevel->setObjectName("Bevel1");
  bevel->setMinimumWidth(px(137));
  auto* side = new QVBoxLayout(bevel);
  for (QWidget* w : std::initializer_list<QWidget*>{PointsLabel, RmsLabel, BiasLabel, R2Label, CopyBox})
    side->addWidget(w);
  side->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(bevel);
  right->addWidget(OKBtn, 0, Qt::AlignHCenter);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(Grid);
  layout->addLayout(right);
  resize(px(478), sizeHint().height());
}

// Collects the cells row by row as text and leaves the joining to RegressionCopyText. If several
// separate ranges are selected, only the first is copied.
std::string TLinRegressStatsDlg::CopytoClip() const {
  std::vector<std::vector<std::string>> cells;
  // Nothing selected copies every cell.
  const QList<QTableWidgetSelectionRange> ranges = Grid->selectedRanges();
  const QTableWidgetSelectionRange r =
      ranges.isEmpty() ? QTableWidgetSelectionRange(0, 0, Grid->rowCount() - 1, Grid->columnCount() - 1) : ranges.first();
  // The borders of a Qt selection range are inclusive, hence the -1 in the range for the whole
  // grid.
  for (int row = r.topRow(); row <= r.bottomRow(); ++row) {
    cells.emplace_back();
    for (int col = r.leftColumn(); col <= r.rightColumn(); ++col) {
      const QTableWidgetItem* item = Grid->item(row, col);
      cells.back().push_back(item ? Cp1252FromQString(item->text()) : std::string());
    }
  }
  return RegressionCopyText(cells);
}

void TLinRegressStatsDlg::OKBtnClick() {
  // The copy is made before the window closes, while the grid still holds its selection.
  if (CopyBox->isChecked()) Ui().CopyTextToClipboard(CopytoClip());
  accept();
}
