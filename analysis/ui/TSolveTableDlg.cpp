/*
 * Collects the Parametric tables to solve, their run range and the solve options, then runs the
 * solve. The constructor fills the controls from the table store and the global settings, and
 * TableIDBoxChange makes a single picked table the store's current one and loads its range.
 * OKBtnClick copies the options back to the same globals, turns run variables into run numbers,
 * saves the range in the table's record and solves while the dialog is hidden. With several tables
 * picked the run controls are disabled and no record is changed here.
 */
#include "analysis/ui/TSolveTableDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "analysis/TableSolve.h"
#include "compiler/CompileEnvironment.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "frontend/FrontEndHost.h"
#include "tables/TableStore.h"
#include "uikit/TTableChoiceBox.h"

TSolveTableDlg* TSolveTableDlg::Open = nullptr;
bool AllTablesSelected = false;

namespace {
// Upper limit of the run spins only until TableIDBoxChange narrows it to the table's own number of
// runs.
constexpr int MaxRunSpin = 99999;
// Row numbers in the two number-or-variable boxes; they must match the order in which addItems
// fills them.
constexpr int ByNumber = 0;
constexpr int ByVariable = 1;

// Gives nullptr when there is no Parametric store, so callers test the result before use.
MultipleTableRec* CurrentParametric() {
  TTableStore* s = TableStores[TableKindParametric];
  return s ? s->Table(s->MultipleTableID) : nullptr;
}
}  // namespace

TSolveTableDlg::TSolveTableDlg(QWidget* parent) : TDlgForm(parent) {
  setObjectName("SolveTableDlg");
  setWindowTitle("Solve Table");
  HelpContext = 45;
  Open = this;
  SolveTableDialogOpen = true;

  tableBox_ = new TTableChoiceBox;
  firstRunVar_ = new QComboBox;
  firstRunVar_->addItems({"First Run Number", "First Run Variable"});
  lastRunVar_ = new QComboBox;
  lastRunVar_->addItems({"Last Run Number", "Last Run Variable"});
  spinFirst_ = new QSpinBox;
  spinLast_ = new QSpinBox;
  // The range goes first because a spin box clamps its value: with Qt's default maximum of 99, the
  // 99999 set below would be cut to 99.
  for (QSpinBox* s : {spinFirst_, spinLast_}) s->setRange(1, MaxRunSpin);
  spinFirst_->setValue(1);
  spinLast_->setValue(MaxRunSpin);
  firstVarList_ = new QComboBox;
  lastVarList_ = new QComboBox;
  // Each item carries its variable number as data; ShowRunVariable and RunVariable look that up
  // and do not depend on the position in the list.
  for (Integer varNo : RunVariableCandidates()) {
    VariableHndl v = BlockVariableAt(MainBlock, varNo);
    for (QComboBox* list : {firstVarList_, lastVarList_}) list->addItem(QString::fromStdString(v->Name.str()), int(varNo));
  }
  // Spin and list share one grid cell for each run, so only one of the two may be visible.
  firstVarList_->hide();
  lastVarList_->hide();
  updateGuess_ = new QCheckBox("Update guess values");
  stopOnError_ = new QCheckBox("Stop if error occurs");
  useDiagram_ = new QCheckBox("Use input from Diagram");
  showUnits_ = new QCheckBox("Show unit checking warnings");
  backwards_ = new QCheckBox("Solve in reverse order");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

  auto* runs = new QGridLayout;
  runs->addWidget(tableBox_, 0, 0, 1, 2);
  runs->addWidget(firstRunVar_, 1, 0);
  runs->addWidget(spinFirst_, 1, 1);
  runs->addWidget(firstVarList_, 1, 1);
  runs->addWidget(lastRunVar_, 2, 0);
  runs->addWidget(spinLast_, 2, 1);
  runs->addWidget(lastVarList_, 2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(runs);
  for (QCheckBox* c : {updateGuess_, stopOnError_, useDiagram_, showUnits_, backwards_}) layout->addWidget(c);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { OKBtnClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The activated signal comes from user choices only, so the setCurrentIndex calls in
  // ShowRunVariable and RunVarClick do not call back into RunVarClick.
  connect(firstRunVar_, qOverload<int>(&QComboBox::activated), this,
          [this] { RunVarClick(firstRunVar_, spinFirst_, firstVarList_); });
  connect(lastRunVar_, qOverload<int>(&QComboBox::activated), this,
          [this] { RunVarClick(lastRunVar_, spinLast_, lastVarList_); });

  TTableStore* s = TableStores[TableKindParametric];
  std::vector<std::string> names;
  if (s)
    for (MultipleTableRec* t : s->Tables) names.push_back(t->Name.str());
  // Table numbers count from 1 and box indexes from 0: table 3 is passed as index 2, and a missing
  // store as -1.
  tableBox_->SetTables("All Parametric Tables", names, s ? s->MultipleTableID - 1 : -1);
  // One table: only its run range is asked.
  tableBox_->setEnabled(names.size() > 1);
  tableBox_->OnTableChosen = [this](int) { TableIDBoxChange(); };
  tableBox_->OnPickedChanged = [this, buttons] {
    bool any = false;
    for (bool p : tableBox_->Picked()) any = any || p;
    buttons->button(QDialogButtonBox::Ok)->setEnabled(any);
    TableIDBoxChange();
  };
  if (names.size() > 1 && AllTablesSelected) tableBox_->Pick(0, false);
  updateGuess_->setChecked(UpdateRunGuesses);
  stopOnError_->setChecked(TableStopOnError);
  backwards_->setChecked(RunRangeBackwards);
  const bool unitsChecked = ActiveFormatInfo.AutoCheckUnits;
  showUnits_->setEnabled(unitsChecked);
  showUnits_->setChecked(unitsChecked && ShowUnitWarnings);
  const bool diagramInput = FrontEndHost().DiagramHasInputOrOutput();
  useDiagram_->setEnabled(diagramInput);
  useDiagram_->setChecked(diagramInput && UseDiagramInput);
  // Runs before the run variables are shown, because it may change the current table, which
  // CurrentParametric then reads.
  TableIDBoxChange();
  if (MultipleTableRec* t = CurrentParametric()) {
    ShowRunVariable(firstRunVar_, spinFirst_, firstVarList_, t->FirstRunVarNo);
    ShowRunVariable(lastRunVar_, spinLast_, lastVarList_, t->LastRunVarNo);
  }
}

TSolveTableDlg::~TSolveTableDlg() {
  // The test keeps the pointer intact if another dialog has registered itself since.
  if (Open == this) Open = nullptr;
  // A distributable program shows only the table windows its document allows.
  if (CompileEnv().DistributableProgram()) FrontEndHost().HideDisallowedTableWindows();
  SolveTableDialogOpen = false;
  SelectedTableCount = 0;
}

// Without a stored variable, or with an empty list, the entry by number stays. A stored variable
// that is no longer a candidate falls back to the first in the list.
void TSolveTableDlg::ShowRunVariable(QComboBox* choice, QSpinBox* spin, QComboBox* list, Integer varNo) {
  if (varNo <= 0 || list->count() == 0) return;
  choice->setCurrentIndex(ByVariable);
  const int at = list->findData(int(varNo));
  list->setCurrentIndex(at < 0 ? 0 : at);
  spin->hide();
  list->show();
}

// With an empty variable list the choice springs back to the run number, so the user is not left
// with nothing to pick.
void TSolveTableDlg::RunVarClick(QComboBox* choice, QSpinBox* spin, QComboBox* list) {
  const bool byVariable = choice->currentIndex() == ByVariable && list->count() > 0;
  if (byVariable && list->currentIndex() < 0) list->setCurrentIndex(0);
  if (!byVariable) choice->setCurrentIndex(ByNumber);
  spin->setVisible(!byVariable);
  list->setVisible(byVariable);
}

Integer TSolveTableDlg::RunVariable(QComboBox* choice, QComboBox* list) const {
  if (choice->currentIndex() != ByVariable || list->currentIndex() < 0) return 0;
  return list->currentData().toInt();
}

void TSolveTableDlg::TableIDBoxChange() {
  TTableStore* s = TableStores[TableKindParametric];
  int picked = 0;
  for (bool p : tableBox_->Picked()) picked += p ? 1 : 0;
  // Several tables: each is solved over the run range it keeps.
  const bool single = picked <= 1;
  for (QWidget* w : std::initializer_list<QWidget*>{spinFirst_, spinLast_, firstRunVar_, lastRunVar_,
                                                     firstVarList_, lastVarList_})
    w->setEnabled(single);
  if (!single || !s) return;
  // Index k of the ticks is table k + 1. The test skips selecting a table that is already current.
  for (std::size_t k = 0; k < tableBox_->Picked().size(); ++k)
    if (tableBox_->Picked()[k] && s->MultipleTableID != Integer(k + 1)) s->SelectTable(Integer(k + 1));
  MultipleTableRec* t = s->Table(s->MultipleTableID);
  if (!t) return;
  // The maximum is set before the values, which are clamped to it, and stays at least 1 for a
  // table without runs. With 10 runs and both stored ends 0, the spins show 1 and 10.
  for (QSpinBox* box : {spinFirst_, spinLast_}) box->setMaximum(std::max<Integer>(1, t->NR));
  spinFirst_->setValue(t->FirstR < 1 ? 1 : t->FirstR);
  spinLast_->setValue(t->LastR < 1 ? t->NR : t->LastR);
}

void TSolveTableDlg::OKBtnClick() {
  TTableStore* s = TableStores[TableKindParametric];
  if (!s) {
    reject();
    return;
  }
  AbortFlag = false;
  UpdateRunGuesses = updateGuess_->isChecked();
  TableStopOnError = stopOnError_->isChecked();
  // A greyed box is no choice of the user's: the option keeps its value.
  if (showUnits_->isEnabled()) ShowUnitWarnings = showUnits_->isChecked();
  if (useDiagram_->isEnabled()) UseDiagramInput = useDiagram_->isChecked();
  RunRangeBackwards = backwards_->isChecked();
  std::vector<Integer> ids;
  for (std::size_t k = 0; k < tableBox_->Picked().size(); ++k)
    if (tableBox_->Picked()[k]) ids.push_back(Integer(k + 1));
  SelectedTableCount = Integer(ids.size());
  // A lone table does not count as all tables, even though the two sizes agree.
  AllTablesSelected = ids.size() > 1 && ids.size() == s->Tables.size();
  if (ids.size() == 1) {
    MultipleTableRec* t = s->Table(ids[0]);
    if (!t) return;
    const Integer firstVar = RunVariable(firstRunVar_, firstVarList_);
    const Integer lastVar = RunVariable(lastRunVar_, lastVarList_);
    // The run variables take their values from the model.
    if (firstVar > 0 || lastVar > 0) {
      // If compiling fails, the dialog closes before the table's range is touched and nothing is
      // solved.
      CompileModelForTable();
      if (ErrorNo > 0) {
        accept();
        return;
      }
    }
    Integer first = 1, last = t->NR;
    ChooseRunRange(t->NR, spinFirst_->value(), spinLast_->value(), first, last);
    // The first run is looked for in 1 to NR, the last one from that first run on. When either
    // call returns false, the dialog stays open with the table's record unchanged.
    if (firstVar > 0 && !RunOfVariable(firstVar, 1, t->NR, 1, first)) return;
    if (lastVar > 0) {
      if (!RunOfVariable(lastVar, first, t->NR, t->NR, last)) return;
    } else {
      // Uses the first run as finally settled: if a variable gave 6 and the last spin holds 4,
      // last becomes 6; with 8 in the spin of a 10-run table it stays 8.
      last = spinLast_->value() < first ? first : std::min<Integer>(spinLast_->value(), t->NR);
    }
    t->FirstRunVarNo = SmallInt(firstVar);
    t->LastRunVarNo = SmallInt(lastVar);
    t->FirstR = first;
    t->LastR = last;
  }
  // Hidden but not destroyed: Open still points here during the solve, because only the destructor
  // clears it.
  hide();
  SolveChosenTables(ids, [](const std::string& line) { RecordMacroLine(line); });
  if (ids.size() > 1) PlaySoundNo(ActiveFormatInfo.Sounds[3]);
  if (ErrorNo <= 0 && Ui().WarningsWindowHasLines() && Ui().AlwaysDisplayWarnings())
    FrontEndHost().ShowWarningsModal();
  accept();
}
