#include "analysis/ui/TSolveTableDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "analysis/TableSolve.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "shell/ShellState.h"
#include "tables/TableStore.h"
#include "tables/ui/TTableChoiceBox.h"

TSolveTableDlg* TSolveTableDlg::Open = nullptr;
bool AllTablesSelected = false;

namespace {
constexpr int MaxRunSpin = 99999;
}

TSolveTableDlg::TSolveTableDlg(QWidget* parent) : TDlgForm(parent) {
  setObjectName("SolveTableDlg");
  setWindowTitle("Solve Table");
  HelpContext = 45;
  Open = this;

  tableBox_ = new TTableChoiceBox;
  spinFirst_ = new QSpinBox;
  spinLast_ = new QSpinBox;
  for (QSpinBox* s : {spinFirst_, spinLast_}) s->setRange(1, MaxRunSpin);
  updateGuess_ = new QCheckBox("Update guess values");
  stopOnError_ = new QCheckBox("Stop if error occurs");
  useDiagram_ = new QCheckBox("Use input from Diagram");
  backwards_ = new QCheckBox("Solve in reverse order");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

  auto* form = new QFormLayout;
  form->addRow(tableBox_);
  form->addRow(new QLabel("First Run Number"), spinFirst_);
  form->addRow(new QLabel("Last Run Number"), spinLast_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  for (QCheckBox* c : {updateGuess_, stopOnError_, useDiagram_, backwards_}) layout->addWidget(c);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { OKBtnClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  TTableStore* s = TableStores[TableKindParametric];
  std::vector<std::string> names;
  if (s)
    for (MultipleTableRec* t : s->Tables) names.push_back(t->Name.str());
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
  useDiagram_->setChecked(UseDiagramInput);
  TableIDBoxChange();
}

TSolveTableDlg::~TSolveTableDlg() {
  if (Open == this) Open = nullptr;
}

void TSolveTableDlg::TableIDBoxChange() {
  TTableStore* s = TableStores[TableKindParametric];
  int picked = 0;
  for (bool p : tableBox_->Picked()) picked += p ? 1 : 0;
  // Several tables: each is solved over the run range it keeps.
  const bool single = picked <= 1;
  spinFirst_->setEnabled(single);
  spinLast_->setEnabled(single);
  if (!single || !s) return;
  for (std::size_t k = 0; k < tableBox_->Picked().size(); ++k)
    if (tableBox_->Picked()[k] && s->MultipleTableID != Integer(k + 1)) s->SelectTable(Integer(k + 1));
  MultipleTableRec* t = s->Table(s->MultipleTableID);
  if (!t) return;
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
  RunRangeBackwards = backwards_->isChecked();
  UseDiagramInput = useDiagram_->isChecked();
  std::vector<Integer> ids;
  for (std::size_t k = 0; k < tableBox_->Picked().size(); ++k)
    if (tableBox_->Picked()[k]) ids.push_back(Integer(k + 1));
  AllTablesSelected = ids.size() > 1 && ids.size() == s->Tables.size();
  if (ids.size() == 1) {
    // The spin values become the table's own run range.
    if (MultipleTableRec* t = s->Table(ids[0]))
      ChooseRunRange(t->NR, spinFirst_->value(), spinLast_->value(), t->FirstR, t->LastR);
  }
  hide();
  SolveChosenTables(ids, [](const std::string& line) { RecordMacroLine(line); });
  accept();
}
