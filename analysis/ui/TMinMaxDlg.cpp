/*
 * Builds the dialog that picks an objective, its independent variables, a search method and the
 * stop limits for a minimum or maximum search, for one solution or over a range of table runs. The
 * global MinMaxSettings is both source and target: FormActivate loads it into the controls at the
 * end of construction, and OKBtnClick checks the controls, stores them back and accepts. Some
 * handlers write to it before OK, among them the independent list and the genetic count panels.
 * Both lists come from Alpha, and each item carries its variable number, so rows may be filtered
 * freely. The search itself is not run here; the caller sees only the accepted or rejected dialog
 * and the globals.
 */
#include "analysis/ui/TMinMaxDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "analysis/MinMaxRoad.h"
#include "analysis/MinMaxRun.h"
#include "analysis/TableSolve.h"
#include "core/AnalysisSettings.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "platform/FileNames.h"
#include "solver/Bounds.h"
#include "tables/TableStore.h"
#include "uikit/ModalDialogs.h"
#include "uikit/WindowHost.h"
#include "uikit/QtConversions.h"
#include "windows/ErrorReport.h"

// True from the start of the constructor until the destructor, so it covers the dialog's whole
// lifetime and not just the time it is visible.
Boolean MinMaxDialogOpen = false;

namespace {

// These three are the alert kinds handed to ShowAlert; the yes/no kind is the one whose answer is
// compared with mrYes.
constexpr int ErrorOK = 0;
constexpr int WarningOK = 4;
constexpr int InformationYesNo = 5;
// Item data slot holding the variable number. A row cannot stand in for it, because hiding array
// variables makes rows and Alpha positions differ.
constexpr int ListObjectRole = Qt::UserRole;
constexpr int GeneticShift = 23;

// The result can be null, so callers test it before use.
VariableHndl MainVar(Integer varNo) { return BlockVariableAt(MainBlock, varNo); }

// Gives an empty string for a number that has no variable, so callers must test for empty before
// looking at the last character.
std::string VarName(Integer varNo) {
  VariableHndl v = MainVar(varNo);
  return v ? v->Name.str() : std::string();
}

void PlayErrorSound() { PlaySoundNo(ActiveFormatInfo.Sounds[0]); }

// A flat, left-aligned button reads like a label but still takes the click that swaps a slider for
// a typed entry.
QPushButton* Panel(const char* text) {
  auto* b = new QPushButton(text);
  b->setFlat(true);
  b->setStyleSheet(QStringLiteral("text-align: left"));
  return b;
}

// A page step of 1 makes a click beside the handle move one position, which matters because each
// position stands for a whole step in the count or rate.
QSlider* Slider(int low, int high, int start) {
  auto* s = new QSlider(Qt::Horizontal);
  s->setRange(low, high);
  s->setValue(start);
  s->setTickPosition(QSlider::TicksBelow);
  s->setPageStep(1);
  return s;
}

}  // namespace

// Creates the controls, lays them out, connects them and only then calls FormActivate, which needs
// every widget to exist. The values given here are placeholders that FormActivate mostly replaces
// from the settings.
TMinMaxDlg::TMinMaxDlg(QWidget* parent, Boolean tableMode) : TDlgForm(parent), theMinMaxTable(tableMode) {
  MinMaxDialogOpen = true;
  setObjectName("MinMaxDlg");
  setWindowTitle("Find Minimum or Maximum");
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);

  MinimizeB = new QRadioButton("Minimize");
  MaximizeB = new QRadioButton("Maximize");
  ListBox1 = new QListWidget;
  ListBox1->setObjectName("ListBox1");
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ShowArrays1CB = new QCheckBox("Show array variables");
  ShowArrays1CB->setChecked(true);
  Select = new QLabel("Select 1");
  Label2 = new QLabel("independent variables");
  ListBox2 = new QListWidget;
  ListBox2->setObjectName("ListBox2");
  ListBox2->setSelectionMode(QAbstractItemView::MultiSelection);
  ShowArrays2CB = new QCheckBox("Show array variables");
  ShowArrays2CB->setChecked(true);

  Method = new QGroupBox("Method");
  Algorithm1 = new QRadioButton("Golden Section search");
  Algorithm2 = new QRadioButton("Quadratic approximations");
  Algorithm3 = new QRadioButton("Genetic method");
  Algorithm4 = new QRadioButton("Nelder-Mead simplex method");
  Algorithm5 = new QRadioButton("DIRECT Algorithm");
  BoundsB = new QPushButton("Bounds");
  auto* methodLayout = new QVBoxLayout(Method);
  for (QRadioButton* r : {Algorithm1, Algorithm2, Algorithm3, Algorithm4, Algorithm5}) methodLayout->addWidget(r);
  methodLayout->addWidget(BoundsB);

  TableGroupBox = new QGroupBox;
  TableIDBox = new QLabel;
  TableIDBox->setFrameShape(QFrame::Panel);
  SpinFirst = new QSpinBox;
  SpinLast = new QSpinBox;
  for (QSpinBox* s : {SpinFirst, SpinLast}) {
    s->setRange(1, 99999);
    s->setValue(1);
  }
  Update = new QCheckBox("Update guesses");
  BackwardsCB = new QCheckBox("Solve in reverse order");
  auto* tableLayout = new QGridLayout(TableGroupBox);
  tableLayout->addWidget(TableIDBox, 0, 0, 1, 4);
  tableLayout->addWidget(new QLabel("First"), 1, 0);
  tableLayout->addWidget(SpinFirst, 1, 1);
  tableLayout->addWidget(new QLabel("Last"), 1, 2);
  tableLayout->addWidget(SpinLast, 1, 3);
  tableLayout->addWidget(Update, 2, 0, 1, 4);
  tableLayout->addWidget(BackwardsCB, 3, 0, 1, 4);

  auto* controls = new QGroupBox("Controls");
  MaxItLabel = new QLabel("Max. function calls");
  MaxItV = new QLineEdit("200");
  RelConvLabel = new QLabel("Rel. conv. tolerance");
  TolV = new QLineEdit("1.000E-04");
  StoponErrorCB = new QCheckBox("Stop if error occurs");
  IndPanel = Panel("No. of Individuals");
  GenPanel = Panel("No. of Generations");
  MutPanel = Panel("Max. Mutation Rate");
  // Slider positions are not the counts themselves. Individuals are 1 << position, so 4 to 8 means
  // 16 to 256; generations are 8 << position, so 1 to 8 means 16 to 2048; the mutation rate is
  // position * 0.125 * 0.7, so 1 to 8 means 0.0875 to 0.7.
  IndividualsTB = Slider(4, 8, 4);
  GenerationsTB = Slider(1, 8, 3);
  MaxMutationRateTB = Slider(1, 8, 3);
  IndEdit = new QLineEdit;
  GenEdit = new QLineEdit;
  MutEdit = new QLineEdit;
  // The typed entries share a row with their sliders and start hidden; the typed flags decide
  // which of the two is shown.
  for (QLineEdit* e : {IndEdit, GenEdit, MutEdit}) e->hide();
  auto* controlsLayout = new QGridLayout(controls);
  controlsLayout->addWidget(MaxItLabel, 0, 0);
  controlsLayout->addWidget(MaxItV, 0, 1);
  controlsLayout->addWidget(RelConvLabel, 1, 0);
  controlsLayout->addWidget(TolV, 1, 1);
  controlsLayout->addWidget(IndPanel, 2, 0);
  controlsLayout->addWidget(IndividualsTB, 2, 1);
  controlsLayout->addWidget(IndEdit, 2, 2);
  controlsLayout->addWidget(GenPanel, 3, 0);
  controlsLayout->addWidget(GenerationsTB, 3, 1);
  controlsLayout->addWidget(GenEdit, 3, 2);
  controlsLayout->addWidget(MutPanel, 4, 0);
  controlsLayout->addWidget(MaxMutationRateTB, 4, 1);
  controlsLayout->addWidget(MutEdit, 4, 2);
  controlsLayout->addWidget(StoponErrorCB, 5, 0, 1, 3);

  LogFileCB = new QCheckBox("Log results to:");
  // The three check states carry the three log modes: unchecked is 0, checked is 1 and partially
  // checked is 2.
  LogFileCB->setTristate(true);
  LogFileNameEdit = new QLineEdit;
  OKBtn = new QPushButton("OK");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel");

  auto* lists = new QGridLayout;
  auto* sense = new QHBoxLayout;
  sense->addWidget(MinimizeB);
  sense->addWidget(MaximizeB);
  lists->addLayout(sense, 0, 0);
  auto* selectRow = new QHBoxLayout;
  // The two labels read as one line of text: one blank between them.
  selectRow->setSpacing(fontMetrics().horizontalAdvance(' '));
  selectRow->setContentsMargins(0, 0, 0, 0);
  selectRow->addWidget(Select);
  selectRow->addWidget(Label2);
  selectRow->addStretch();
  lists->addLayout(selectRow, 0, 1);
  lists->addWidget(ListBox1, 1, 0);
  lists->addWidget(ListBox2, 1, 1);
  lists->addWidget(ShowArrays1CB, 2, 0);
  lists->addWidget(ShowArrays2CB, 2, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(Method);
  right->addWidget(TableGroupBox);
  right->addStretch();
  auto* top = new QHBoxLayout;
  top->addLayout(lists, 2);
  top->addLayout(right, 1);
  auto* log = new QHBoxLayout;
  log->addWidget(LogFileCB);
  log->addWidget(LogFileNameEdit, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(controls);
  layout->addLayout(log);
  layout->addLayout(buttons);

  // A change of the objective by mouse or keys.
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this] {
    // Clearing and refilling the list also changes the current row, so the flag keeps the handler
    // from acting on a half-filled list.
    if (!updating_) ListBox1Click();
  });
  // itemClicked comes only from the user's mouse, so the setSelected calls inside the handler do
  // not call it again. The row is passed on because the handler must spare the item just clicked.
  connect(ListBox2, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ListBox2Click(ListBox2->row(item)); });
  connect(ShowArrays1CB, &QCheckBox::clicked, this, [this] { ShowArrays1CBClick(); });
  connect(ShowArrays2CB, &QCheckBox::clicked, this, [this] { ShowArrays2CBClick(); });
  for (QRadioButton* r : {Algorithm1, Algorithm2, Algorithm4, Algorithm5})
    connect(r, &QRadioButton::clicked, this, [this] { Algorithm1Click(); });
  // The genetic method has its own handler, since it swaps the call limit and tolerance for the
  // sliders or their typed entries.
  connect(Algorithm3, &QRadioButton::clicked, this, [this] { Algorithm3Click(); });
  connect(IndPanel, &QPushButton::clicked, this, [this] { IndPanelClick(); });
  connect(GenPanel, &QPushButton::clicked, this, [this] { GenPanelClick(); });
  connect(MutPanel, &QPushButton::clicked, this, [this] { MutPanelClick(); });
  connect(LogFileCB, &QCheckBox::clicked, this, [this] { LogFileCBClick(); });
  connect(BoundsB, &QPushButton::clicked, this, [this] { BoundsBClick(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });

  FormActivate();
}

TMinMaxDlg::~TMinMaxDlg() { MinMaxDialogOpen = false; }

// Loads the settings into the controls. The order matters: the number of degrees of freedom limits
// the method before a button is checked, the array boxes are set before the lists that read them
// are filled, and the lists are filled before selections are restored.
void TMinMaxDlg::FormActivate() {
  MinMaxSettingsRec& m = MinMaxSettings;
  // Held until the end, so that filling the lists and moving the current row do not run
  // ListBox1Click against selections not yet restored.
  updating_ = true;
  TTableStore* store = TableStores[TableKindParametric];
  if (theMinMaxTable) {
    HelpContext = 47;
    TableGroupBox->show();
    const std::string name = store ? store->TableName.str() : std::string();
    TableIDBox->setText(QStringFromCp1252(" " + name));
    setWindowTitle(QStringFromCp1252("Minimize or Maximize Table " + name));
    // An unset range with 0 as its first or last run is shown as 1, the lowest run number.
    SpinFirst->setValue(std::max<Integer>(1, RunRangeFirst));
    SpinLast->setValue(std::max<Integer>(1, RunRangeLast));
    Update->setChecked(UpdateRunGuesses);
    BackwardsCB->setChecked(RunRangeBackwards);
  } else {
    HelpContext = 46;
    TableGroupBox->hide();
  }
  const Integer freedom = m.DegreesOfFreedom;
  if (freedom == 1) {
    Algorithm1->setText("Golden Section search");
    Algorithm2->setText("Quadratic approximations");
    for (QRadioButton* r : {Algorithm3, Algorithm4, Algorithm5}) r->hide();
    Label2->setText("independent variable");
    // With one independent variable only the first two methods are offered, so a stored 3, 4 or 5
    // becomes 2. This also keeps the genetic branch below from being entered with its button
    // hidden.
    if (m.Method > 2) m.Method = 2;
  } else {
    Algorithm1->setText("Direct search method");
    Algorithm2->setText("Variable metric method");
    for (QRadioButton* r : {Algorithm3, Algorithm4, Algorithm5}) r->show();
  }

  // The candidate variable numbers, depending on table mode; both lists are filled from this one
  // vector.
  Alpha = MinMaxCandidates(theMinMaxTable);
  NN = static_cast<Integer>(Alpha.size());
  LogFileCB->setCheckState(m.LogMode == 0 ? Qt::Unchecked : m.LogMode == 1 ? Qt::Checked : Qt::PartiallyChecked);
  // Called directly because setting the check state from code does not emit clicked, and the
  // caption would otherwise stay at its old text.
  LogFileCBClick();
  LogFileNameEdit->setText(QStringFromCp1252(m.LogFileName));
  // Both lists follow the objective list's choice.
  ShowArrays1CB->setChecked(m.ShowArrays1);
  ShowArrays2CB->setChecked(m.ShowArrays1);
  FillList1();
  FillList2();
  (m.Maximize ? MaximizeB : MinimizeB)->setChecked(true);

  // Filled for every method: switching away from the genetic method must not
  // leave the constructor's placeholder as the new call limit.
  MaxItV->setText(QString::number(std::max<Integer>(m.MaxCallsWord, m.MaxCalls)));
  QRadioButton* methods[] = {Algorithm1, Algorithm2, Algorithm3, Algorithm4, Algorithm5};
  // The stored method counts from 1 and the array from 0; the clamp keeps a stray value inside the
  // array.
  methods[std::clamp<Integer>(m.Method, 1, 5) - 1]->setChecked(true);
  if (Algorithm3->isChecked()) {
    IndividualsTB->setValue(4);
    // The sign records how the count was entered: -50 means a typed 50 and brings back the edit
    // field, while a positive count goes back to the slider.
    if (m.Individuals < 0) {
      m.Individuals = -m.Individuals;
      IndividualsTB->hide();
      indTyped_ = true;
      IndEdit->show();
      IndEdit->setText(QString::number(m.Individuals));
    } else {
      // The slider has no position above 8, so a larger result is held there.
      IndividualsTB->setValue(std::min<Integer>(8, IndividualsSliderPosition(m.Individuals)));
    }
    if (m.Generations < 0) {
      GenerationsTB->hide();
      genTyped_ = true;
      GenEdit->show();
      GenEdit->setText(QString::number(-m.Generations));
    } else {
      GenerationsTB->setValue(std::min<Integer>(8, GenerationsSliderPosition(m.Generations)));
    }
    // A position above 0 means the slider was used. Zero means the rate was typed and is to be
    // taken from MutationRate.
    if (m.MutationSlider > 0) {
      MaxMutationRateTB->setValue(std::clamp<int>(m.MutationSlider, 1, 8));
    } else {
      // Written as a negated comparison so that it catches zero, negative values and not-a-number
      // alike; each is replaced by 0.1 before it is shown.
      if (!(m.MutationRate > 0)) m.MutationRate = 0.1L;
      MaxMutationRateTB->hide();
      mutTyped_ = true;
      MutEdit->show();
      MutEdit->setText(QStringFromCp1252(FormatNumber(DecForm{}, m.MutationRate)));
    }
    // Must follow the branches above, since it reads the typed flags they set to choose between
    // slider and entry.
    ShowGeneticControls(true);
  } else {
    ShowGeneticControls(false);
  }
  TolV->setText(QStringFromCp1252(FormatValue(DecForm{0, 3}, m.RelTolerance)));
  Select->setText(QString("Select %1").arg(freedom));

  // The first row is a fallback, so an objective is chosen even when the stored variable is no
  // longer in the list; the loop then moves to the stored one if it is found.
  if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
  for (int r = 0; r < ListBox1->count(); ++r)
    if (ListBox1->item(r)->data(ListObjectRole).toInt() == m.ObjectiveVar && MainVar(m.ObjectiveVar))
      ListBox1->setCurrentRow(r);
  // A model that has lost degrees of freedom since the last use keeps only its first entries: with
  // 3 stored and 2 now allowed, the third is dropped.
  if (m.IndepCount > freedom) m.IndepCount = static_cast<SmallInt>(std::max<Integer>(0, freedom));
  // IndepVars is filled from index 1, so the loop starts there; ReadIndependents and OKBtnClick
  // write it the same way.
  for (Integer k = 1; k <= m.IndepCount && k <= MinMaxIndependentListSize; ++k) {
    const std::string name = VarName(m.IndepVars[k]);
    if (name.empty()) continue;
    // Compares the text as shown, so the stored name must pass through DisplayVarName just as
    // FillList2 did when it made the items.
    for (int r = 0; r < ListBox2->count(); ++r)
      if (Cp1252FromQString(ListBox2->item(r)->text()) == DisplayVarName(name)) ListBox2->item(r)->setSelected(true);
  }
  StoponErrorCB->setChecked(m.StopIfError);
  updating_ = false;
}

// Shows the genetic controls or the call limit and tolerance, never both. It changes visibility
// only, so values entered for one method survive a visit to another.
void TMinMaxDlg::ShowGeneticControls(bool genetic) {
  for (QWidget* w : std::initializer_list<QWidget*>{IndPanel, GenPanel, MutPanel}) w->setVisible(genetic);
  // Each control keeps its slider or its typed entry across a change of method.
  IndividualsTB->setVisible(genetic && !indTyped_);
  IndEdit->setVisible(genetic && indTyped_);
  GenerationsTB->setVisible(genetic && !genTyped_);
  GenEdit->setVisible(genetic && genTyped_);
  MaxMutationRateTB->setVisible(genetic && !mutTyped_);
  MutEdit->setVisible(genetic && mutTyped_);
  for (QWidget* w : std::initializer_list<QWidget*>{MaxItLabel, MaxItV, RelConvLabel, TolV}) w->setVisible(!genetic);
}

// Rebuilds the objective list from Alpha. A name ending in ']' counts as an array element and is
// left out when the box is off. Callers set updating_ around it, because clearing the list changes
// the current row.
void TMinMaxDlg::FillList1() {
  ListBox1->clear();
  for (Integer varNo : Alpha) {
    const std::string name = VarName(varNo);
    if (!ShowArrays1CB->isChecked() && !name.empty() && name.back() == ']') continue;
    auto* item = new QListWidgetItem(QStringFromCp1252(DisplayVarName(name)));
    item->setData(ListObjectRole, static_cast<int>(varNo));
    ListBox1->addItem(item);
  }
  // Nothing to optimise: said at once, the dialog stays for Cancel.
  if (ListBox1->count() == 0) ShowAlert(GetMessageText(NoFreeVariablesMessage), WarningOK, false);
}

// Filters like FillList1 but by its own box, and says nothing when empty. Selections are lost by
// the clearing, so the caller has to restore them.
void TMinMaxDlg::FillList2() {
  ListBox2->clear();
  for (Integer varNo : Alpha) {
    const std::string name = VarName(varNo);
    if (!ShowArrays2CB->isChecked() && !name.empty() && name.back() == ']') continue;
    auto* item = new QListWidgetItem(QStringFromCp1252(DisplayVarName(name)));
    item->setData(ListObjectRole, static_cast<int>(varNo));
    ListBox2->addItem(item);
  }
}

// Returns 0 when no row is current, for instance after the chosen array element was filtered out.
Integer TMinMaxDlg::ChosenObjective() const {
  QListWidgetItem* item = ListBox1->currentItem();
  return item ? item->data(ListObjectRole).toInt() : 0;
}

// Yields the numbers in list order, not in the order they were clicked, and stops at
// MinMaxIndependentListSize however many are selected.
std::vector<Integer> TMinMaxDlg::SelectedIndependents() const {
  std::vector<Integer> result;
  for (int r = 0; r < ListBox2->count() && result.size() < MinMaxIndependentListSize; ++r)
    if (ListBox2->item(r)->isSelected()) result.push_back(ListBox2->item(r)->data(ListObjectRole).toInt());
  return result;
}

// Stores the selection at once, without waiting for OK. Entries go to index 1 and up, so two
// choices fill slots 1 and 2 with IndepCount 2; slots beyond the count keep old values and must
// not be read.
void TMinMaxDlg::ReadIndependents() {
  const std::vector<Integer> chosen = SelectedIndependents();
  MinMaxSettings.IndepCount = static_cast<SmallInt>(chosen.size());
  for (std::size_t k = 0; k < chosen.size(); ++k) MinMaxSettings.IndepVars[k + 1] = static_cast<SmallInt>(chosen[k]);
}

// A variable cannot be both objective and independent. Here the new objective wins: its selection
// in the second list is removed, with a sound, and the stored selection is read again.
void TMinMaxDlg::ListBox1Click() {
  const Integer objective = ChosenObjective();
  for (int r = 0; r < ListBox2->count(); ++r) {
    QListWidgetItem* item = ListBox2->item(r);
    if (item->isSelected() && item->data(ListObjectRole).toInt() == objective) {
      PlayErrorSound();
      item->setSelected(false);
      ReadIndependents();
    }
  }
}

// Keeps the selection within the degrees of freedom and free of the objective. The click has
// already changed the selection when this runs. With 2 allowed, rows 0 and 3 selected and row 5
// clicked, three are counted, row 0 is dropped, and 3 and 5 remain.
void TMinMaxDlg::ListBox2Click(int clicked) {
  int selected = 0;
  for (int r = 0; r < ListBox2->count(); ++r) selected += ListBox2->item(r)->isSelected() ? 1 : 0;
  if (selected > MinMaxSettings.DegreesOfFreedom) {
    // One too many: the first other selection gives way.
    for (int r = 0; r < ListBox2->count(); ++r)
      if (r != clicked && ListBox2->item(r)->isSelected()) {
        ListBox2->item(r)->setSelected(false);
        break;
      }
  }
  ReadIndependents();
  // Here the objective wins: clicking its own name in this list only undoes that selection. This
  // runs after the count check, so another selection may already have given way to the click.
  const Integer objective = ChosenObjective();
  for (int r = 0; r < ListBox2->count(); ++r) {
    QListWidgetItem* item = ListBox2->item(r);
    if (item->isSelected() && item->data(ListObjectRole).toInt() == objective) {
      PlayErrorSound();
      item->setSelected(false);
      ReadIndependents();
    }
  }
}

// Remembers the objective by number, since its row shifts when array elements come or go. The
// reselection happens after updating_ is cleared, so ListBox1Click runs for it as for a choice by
// the user.
void TMinMaxDlg::ShowArrays1CBClick() {
  const Integer objective = ChosenObjective();
  updating_ = true;
  FillList1();
  updating_ = false;
  for (int r = 0; r < ListBox1->count(); ++r)
    if (ListBox1->item(r)->data(ListObjectRole).toInt() == objective) ListBox1->setCurrentRow(r);
}

// Selections are remembered by displayed text, as the refill destroys the items. Array elements
// that are selected when the box is turned off have no item to return to and drop out of the
// selection.
void TMinMaxDlg::ShowArrays2CBClick() {
  std::vector<QString> names;
  for (int r = 0; r < ListBox2->count() && names.size() < MinMaxIndependentListSize; ++r)
    if (ListBox2->item(r)->isSelected()) names.push_back(ListBox2->item(r)->text());
  FillList2();
  for (int r = 0; r < ListBox2->count(); ++r)
    if (std::find(names.begin(), names.end(), ListBox2->item(r)->text()) != names.end())
      ListBox2->item(r)->setSelected(true);
}

void TMinMaxDlg::Algorithm1Click() { ShowGeneticControls(false); }

void TMinMaxDlg::Algorithm3Click() { ShowGeneticControls(true); }

namespace {

// A click on a genetic count's panel swaps its slider for a typed entry
// (showing the slider's count) and back; on the way back it reads the entry:
// true with n when readable.
bool SwapCountEntry(bool& typed, QLineEdit* edit, QSlider* slider, int sliderCount, Integer& n) {
  // Flipped first, so the rest of the function works with the new state; callers that need the old
  // one must read it before the call.
  typed = !typed;
  edit->setVisible(typed);
  slider->setVisible(!typed);
  if (typed) {
    edit->setText(QString::number(sliderCount));
    return false;
  }
  bool ok = false;
  // n means something only when ok comes back true; the caller supplies its own default otherwise.
  TextToInt(Cp1252FromQString(edit->text()), n, ok);
  return ok;
}

}  // namespace

// Slider position 5 opens the entry with 1 << 5 = 32. On the way back the typed count sets the
// nearest position the slider can offer, and unreadable text counts as 32.
void TMinMaxDlg::IndPanelClick() {
  // Taken before SwapCountEntry flips the flag. The false it returns when the entry opens must not
  // be mistaken for unreadable text, so that case leaves early.
  const bool typing = !indTyped_;
  Integer n = 0;
  const bool ok = SwapCountEntry(indTyped_, IndEdit, IndividualsTB, 1 << IndividualsTB->value(), n);
  if (typing) return;
  MinMaxSettings.Individuals = ok ? n : 32;
  IndividualsTB->setValue(std::min<Integer>(8, IndividualsSliderPosition(MinMaxSettings.Individuals)));
}

// Works like IndPanelClick with counts of 8 << position: position 3 opens the entry with 64, which
// is also the default for unreadable text. A typed minus sign is dropped here, because in the
// settings a negative count marks a typed entry.
void TMinMaxDlg::GenPanelClick() {
  const bool typing = !genTyped_;
  Integer n = 0;
  const bool ok = SwapCountEntry(genTyped_, GenEdit, GenerationsTB, 8 << GenerationsTB->value(), n);
  if (typing) return;
  MinMaxSettings.Generations = ok ? std::abs(n) : 64;
  GenerationsTB->setValue(std::min<Integer>(8, GenerationsSliderPosition(MinMaxSettings.Generations)));
}

void TMinMaxDlg::MutPanelClick() {
  if (!Algorithm3->isChecked()) return;
  if (!mutTyped_) {
    mutTyped_ = true;
    MutEdit->setText(QStringFromCp1252(FormatNumber(DecForm{}, MaxMutationRateTB->value() * 0.125L * 0.7L)));
    MutEdit->show();
    MaxMutationRateTB->hide();
    return;
  }
  mutTyped_ = false;
  MutEdit->hide();
  MaxMutationRateTB->show();
  bool ok = false;
  Extended rate = TextToValue(Cp1252FromQString(MutEdit->text()), ok);
  // Unreadable or negative text becomes 0.2, which is 2.29 steps and lands on position 2. A rate
  // of 1 would give 11 and is clamped to 8.
  if (!ok || rate < 0) rate = 0.2L;
  MaxMutationRateTB->setValue(std::clamp<int>(static_cast<int>(std::lround(static_cast<double>(rate * 8 / 0.7L))), 1, 8));
}

// The caption spells out the mode, since a partially checked box does not explain itself.
void TMinMaxDlg::LogFileCBClick() {
  switch (LogFileCB->checkState()) {
    case Qt::Unchecked: LogFileCB->setText("Log results to:"); break;
    case Qt::Checked: LogFileCB->setText("Log all points"); break;
    default: LogFileCB->setText("Log best points"); break;
  }
}

// Edits the bounds of the selected variables by temporarily narrowing the main block's display
// list to them. Nothing happens without a selection or a main block. The list belongs to the
// model, so each way out after the swap must pass the restore at the end.
void TMinMaxDlg::BoundsBClick() {
  const std::vector<Integer> chosen = SelectedIndependents();
  BlockRec* main = MainBlock;
  if (chosen.empty() || !main) return;
  // The Variable Information dialog shows the main block's display list:
  // just the chosen variables for the time being.
  const VarRefNoArray heldList = main->AlphaVar;
  const SmallInt heldCount = main->NAlphaVar;
  CurrentBlockScope heldBlock;
  // Index 0 is a filler because the list counts from 1: choosing variables 7 and 12 gives {0, 7,
  // 12} with NAlphaVar 2.
  main->AlphaVar.assign(1, 0);
  for (Integer n : chosen) main->AlphaVar.push_back(static_cast<SmallInt>(n));
  main->NAlphaVar = static_cast<SmallInt>(chosen.size());
  MinMaxMode = true;
  // Shows the editor again until all bounds apply without error; the limit of 100 rounds stops it
  // from repeating forever.
  for (int round = 0; round < 100; ++round) {
    ClearErrorState();
    CurrentBlock = main;
    if (TWindowHost* host = WindowHost()) host->EditBoundsForMinMax(this);
    // Stops at the first variable with an error, so that its number is still in ErrorNo for the
    // message below.
    for (Integer n : chosen) {
      ApplyVariableBounds(n, false);
      if (ErrorNo > 0) break;
    }
    if (ErrorNo <= 0) break;
    std::string text = GetMessageText(ErrorNo);
    // Keeps only the first sentence with its full stop: the cut falls where a full stop is
    // followed by two blanks. A message without that pattern is shown whole.
    const std::size_t cut = text.find(".  ");
    if (cut != std::string::npos) text.resize(cut + 1);
    ErrorText = text;
    ErrorNo = 100;
    ReportError(100, 0, 0, -4);
  }
  // The hundredth round may end with an error still set; it is cleared so that it does not outlive
  // the dialog's use of it.
  ClearErrorState();
  main->AlphaVar = heldList;
  main->NAlphaVar = heldCount;
}

// Puts the user back in the offending field with its text selected, ready to be overtyped. Callers
// return right after it, so the dialog stays open.
void TMinMaxDlg::RejectField(QLineEdit* edit) {
  edit->setFocus();
  edit->selectAll();
  PlayErrorSound();
}

// Checks and stores field by field and accepts only at the very end. A refusal midway leaves the
// dialog open with the earlier fields already in MinMaxSettings; the next OK writes them again.
void TMinMaxDlg::OKBtnClick() {
  MinMaxSettingsRec& m = MinMaxSettings;
  // A model without free variables leaves nothing to choose.
  if (ListBox1->count() == 0 || !ListBox1->currentItem()) {
    ShowAlert(GetMessageText(NoFreeVariablesMessage), WarningOK, false);
    return;
  }
  MinMaxGeneration = 0;
  // Stays off while the fields are being checked and is turned on only once they have all passed.
  MinMaxMode = false;
  if (theMinMaxTable) {
    UpdateRunGuesses = Update->isChecked();
    RunRangeBackwards = BackwardsCB->isChecked();
    TTableStore* store = TableStores[TableKindParametric];
    MultipleTableRec* t = store ? store->Table(store->MultipleTableID) : nullptr;
    // Without a table the range is chosen as if there were a single row.
    const Integer rows = t ? t->NR : 1;
    ChooseRunRange(rows, SpinFirst->value(), SpinLast->value(), RunRangeFirst, RunRangeLast);
    if (t) {
      // The table keeps its own copy of the range beside the global one, so both must be set
      // together.
      t->FirstR = RunRangeFirst;
      t->LastR = RunRangeLast;
    }
  }
  m.StopIfError = StoponErrorCB->isChecked();
  m.Maximize = !MinimizeB->isChecked();
  // The genetic method is the remaining case: it is taken when none of the other four buttons is
  // checked.
  m.Method = Algorithm1->isChecked() ? 1 : Algorithm2->isChecked() ? 2 : Algorithm4->isChecked() ? 4
             : Algorithm5->isChecked() ? 5 : 3;
  if (m.Method == 3) {
    Integer n = 0;
    bool ok = false;
    if (indTyped_) {
      TextToInt(Cp1252FromQString(IndEdit->text()), n, ok);
      // The upper limit matches the slider's highest count, 1 << 8 = 256.
      if (!ok || n < 1 || n > 256) return RejectField(IndEdit);
      // Stored negative to mark it as typed, which FormActivate uses to bring back the entry
      // instead of the slider. Generations follow the same rule below.
      m.Individuals = -n;
    } else {
      m.Individuals = 1 << IndividualsTB->value();
    }
    if (genTyped_) {
      TextToInt(Cp1252FromQString(GenEdit->text()), n, ok);
      if (!ok || n < 1) return RejectField(GenEdit);
      m.Generations = -n;
    } else {
      m.Generations = 8 << GenerationsTB->value();
    }
    if (mutTyped_) {
      const Extended rate = TextToValue(Cp1252FromQString(MutEdit->text()), ok);
      if (!ok || rate < 0) {
        m.MutationRate = -1;
        return RejectField(MutEdit);
      }
      m.MutationRate = rate;
      // Zero is outside the slider's range of 1 to 8 and so tells FormActivate that the rate was
      // typed.
      m.MutationSlider = 0;
    } else {
      // Only the position is stored; MutationRate keeps its earlier value and is not read by
      // FormActivate while the position is above 0.
      m.MutationSlider = static_cast<Byte>(MaxMutationRateTB->value());
    }
  } else {
    Integer calls = 0;
    bool ok = false;
    TextToInt(Cp1252FromQString(MaxItV->text()), calls, ok);
    // Doubling a limit below 1 never lets a run go on: refuse it here.
    if (!ok || calls < 1) return RejectField(MaxItV);
    m.MaxCalls = calls;
    // The smaller field is capped: 100000 calls are stored as 100000 in MaxCalls and 65534 here.
    m.MaxCallsWord = static_cast<Word>(calls > 65534 ? 65534 : std::max<Integer>(0, calls));
  }
  bool ok = false;
  const Extended tolerance = TextToValue(Cp1252FromQString(TolV->text()), ok);
  if (!ok) return RejectField(TolV);
  m.RelTolerance = tolerance;

  m.ObjectiveVar = static_cast<SmallInt>(ChosenObjective());
  const std::vector<Integer> chosen = SelectedIndependents();
  m.IndepCount = static_cast<SmallInt>(chosen.size());
  // ListBox2Click prevents too many selections but not too few, so the lower limit is checked
  // here.
  if (m.IndepCount < m.DegreesOfFreedom) {
    ShowAlert(SelectIndependentText(m.DegreesOfFreedom), ErrorOK, true);
    return;
  }
  for (std::size_t k = 0; k < chosen.size(); ++k) m.IndepVars[k + 1] = static_cast<SmallInt>(chosen[k]);
  // Answering yes opens the bounds editor, but either answer returns, so OK has to be pressed
  // again and all checks run once more.
  if (!CheckBoundsSet(chosen)) {
    if (ShowAlert(GetMessageText(BoundsNotSetMessage), InformationYesNo, false) == mrYes) BoundsBClick();
    return;
  }

  MinMaxMode = true;
  m.ShowArrays1 = ShowArrays1CB->isChecked();
  m.ShowArrays2 = ShowArrays2CB->isChecked();
  m.LogMode = LogFileCB->checkState() == Qt::Unchecked ? 0 : LogFileCB->checkState() == Qt::Checked ? 1 : 2;
  m.LogFileName = NameFromQString(LogFileNameEdit->text());
  if (m.LogMode != 0 && !m.LogFileName.empty()) {
    std::vector<std::string> names;
    for (Integer k = 1; k <= m.IndepCount; ++k) names.push_back(VarName(m.IndepVars[k]));
    // The last argument is true only for the genetic method with more than one independent
    // variable.
    const Integer code = OpenMinMaxLog(NativeSpelling(m.LogFileName),
                                       MinMaxLogHeader(VarName(m.ObjectiveVar), names, m.Method == 3 && m.IndepCount > 1));
    if (code != 0) {
      ShowIOError(code, m.LogFileName);
      // A log that cannot be opened does not hold up the run: the error is shown and logging is
      // turned off.
      m.LogMode = 0;
    }
  }
  TTableStore* store = TableStores[TableKindParametric];
  // Recorded after the last check, so an OK that was refused leaves no line in the macro.
  RecordMacroLine(MinMaxCommandLine(theMinMaxTable, store ? store->TableName.str() : std::string()));
  accept();
}

void TMinMaxDlg::CancelBtnClick() { reject(); }

// Overridden so that Esc, which Qt also turns into a reject, resets MinMaxMode just as the Cancel
// button does. Settings already stored by the handlers are not rolled back.
void TMinMaxDlg::reject() {
  MinMaxMode = false;
  TDlgForm::reject();
}
