/*
 * Changes the values of one table column: clears a row range, fills it with stepped values or a
 * string, or computes it from an equation. The constructor copies the column's data, builds the
 * controls and proposes inputs from the column's kept settings or its cells. Ok does the work for
 * both the OK and the Apply button. Since Apply writes while the dialog stays open, done puts the
 * copied data back on any result but Accepted.
 */
#include "tables/ui/TTableChgDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "analysis/LookupEquationFill.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "tables/ColumnFill.h"
#include "tables/ParametricTables.h"
#include "tables/TableStore.h"
#include "uikit/DialogButtons.h"
#include "uikit/QtConversions.h"

TTableChgDlg::TTableChgDlg(QWidget* parent, Integer kind, Integer col, const TableSelection& sel,
                           const std::string& units)
    : TDlgForm(parent), TN(kind), col_(col) {
  setObjectName("TableChgDlg");
  HelpContext = 172;
  TTableStore* s = TableStores[TN];
  TDataLink* l = Column();
  if (l) {
    // Kept for done, which needs the cells as they were before the first Apply.
    copyData_ = l->Data;
    copyConst_ = l->TableConst;
    isStrVar_ = l->isStrVar;
  }
  // Equations compute Lookup number columns only.
  const Boolean equations = TN == TableKindLookup && !isStrVar_;
  // An equation left on a column that cannot compute one is dropped when the dialog opens.
  if (l && !equations) l->Equation.clear();
  auto* top = new QVBoxLayout(this);
  clearValues_ = new QRadioButton(isStrVar_ ? "Clear Strings" : "Clear Values");
  setValues_ = new QRadioButton(isStrVar_ ? "Enter Strings" : "Enter Values");
  setEquation_ = new QRadioButton("Enter Equation");
  top->addWidget(clearValues_);
  top->addWidget(setValues_);
  top->addWidget(setEquation_);
  setEquation_->setEnabled(equations);
  // A Lookup string column shows the choice greyed; the other kinds do not show it.
  setEquation_->setVisible(TN == TableKindLookup);
  auto* rows = new QHBoxLayout;
  firstRunV_ = new QSpinBox;
  lastRunV_ = new QSpinBox;
  firstRunV_->setRange(1, 999999);
  lastRunV_->setRange(1, 999999);
  rows->addWidget(new QLabel("First Row"));
  rows->addWidget(firstRunV_);
  rows->addWidget(new QLabel("Last Row"));
  rows->addWidget(lastRunV_);
  top->addLayout(rows);

  valuesGB_ = new QGroupBox(isStrVar_ ? "Enter Strings" : "Enter Values");
  auto* g = new QGridLayout(valuesGB_);
  auto* firstLabel = new QLabel("First Value");
  firstValue_ = new QLineEdit;
  auto* units1 = new QLabel(QStringFromCp1252(units));
  lastIncBox_ = new QComboBox;
  lastIncBox_->addItems({"Last (linear)", "Increment", "Multiplier", "Last (log)"});
  incorLast_ = new QLineEdit;
  units2_ = new QLabel(QStringFromCp1252(units));
  repeatApplyCB_ = new QCheckBox;
  repeatApplyBox_ = new QComboBox;
  repeatApplyBox_->addItems({"Repeat pattern every", "Apply pattern every"});
  repeatApplyRows_ = new QSpinBox;
  repeatApplyRows_->setRange(2, 999999);
  repeatApplyRows_->setValue(10);
  g->addWidget(firstLabel, 0, 0);
  g->addWidget(firstValue_, 0, 1);
  g->addWidget(units1, 0, 2);
  g->addWidget(lastIncBox_, 1, 0);
  g->addWidget(incorLast_, 1, 1);
  g->addWidget(units2_, 1, 2);
  auto* pattern = new QHBoxLayout;
  pattern->addWidget(repeatApplyCB_);
  pattern->addWidget(repeatApplyBox_);
  pattern->addWidget(repeatApplyRows_);
  auto* rowsLabel = new QLabel("rows");
  pattern->addWidget(rowsLabel);
  g->addLayout(pattern, 2, 0, 1, 3);
  top->addWidget(valuesGB_);
  equationGB_ = new QGroupBox("Enter Equation (Use #x to refer to values in column x)");
  auto* eq = new QHBoxLayout(equationGB_);
  eq->addWidget(new QLabel("#" + QString::number(col_) + "="));
  equationEdit_ = new QLineEdit;
  eq->addWidget(equationEdit_, 1);
  top->addWidget(equationGB_);
  equationGB_->hide();
  if (isStrVar_) {
    // The hidden controls still exist, because Ok and the accessors read them for string columns
    // as well.
    for (QWidget* w : std::initializer_list<QWidget*>{firstLabel, units1, lastIncBox_, incorLast_, units2_,
                                                      repeatApplyCB_, repeatApplyBox_, repeatApplyRows_, rowsLabel})
      w->hide();
    // The string takes the group's whole width.
    g->addWidget(firstValue_, 0, 0, 1, 3);
  }

  const auto [ok, cancel, apply] = AddOkCancelRow(top, true);

  // One change of choice fires toggled twice, for the button released and the one checked; reading
  // the state of the buttons makes the second call harmless.
  auto showGroups = [this] {
    valuesGB_->setVisible(setValues_->isChecked());
    equationGB_->setVisible(setEquation_->isChecked());
  };
  // Connected before the first setChecked below, so the opening choice also shows its group.
  for (QRadioButton* b : {clearValues_, setValues_, setEquation_}) connect(b, &QRadioButton::toggled, this, showGroups);
  // Uses clicked rather than toggled: the focus moves for the user's click and not for a
  // setChecked from code.
  connect(setValues_, &QRadioButton::clicked, this, [this] { firstValue_->setFocus(); });
  connect(setEquation_, &QRadioButton::clicked, this, [this] { equationEdit_->setFocus(); });
  connect(repeatApplyCB_, &QCheckBox::toggled, this, [this](bool on) {
    repeatApplyBox_->setEnabled(on);
    repeatApplyRows_->setEnabled(on);
  });
  connect(lastIncBox_, &QComboBox::currentIndexChanged, this, &TTableChgDlg::LastIncBoxChange);
  connect(ok, &QPushButton::clicked, this, [this] {
    if (Ok()) accept();
  });
  connect(apply, &QPushButton::clicked, this, [this] { Ok(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Activation: rows, the kept settings and the values found in the table.
  const Integer R = std::max<Integer>(TableRows[TN], 1);
  Integer f = 1, last = R;
  // The first row must exist already. The last row may lie beyond the table, in which case Ok
  // offers to add rows.
  firstRunV_->setMaximum(R);
  firstRunV_->setValue(1);
  lastRunV_->setValue(R);
  setValues_->setChecked(true);
  if (l && equations && !l->Equation.empty()) {
    setEquation_->setChecked(true);
    equationEdit_->setText(QStringFromCp1252(l->Equation.str()));
  }
  // A block of rows in this column alone sets the range; a single row (the
  // current cell) stands for the whole column.
  if (!sel.Empty() && sel.Left == col && sel.Right == col && sel.Bottom > sel.Top) {
    // Cut to the table's rows: a block of rows 3 to 8 in a table of 6 gives 3 to 6.
    f = std::clamp<Integer>(sel.Top, 1, R);
    last = std::min<Integer>(sel.Bottom, R);
    firstRunV_->setValue(f);
    lastRunV_->setValue(last);
  }
  if (l) {
    // Without the blocker LastIncBoxChange would run here and fill the second field from the whole
    // column instead of the chosen range.
    const QSignalBlocker block(lastIncBox_);
    lastIncBox_->setCurrentIndex(std::min<int>(l->theIncType, 3));
  }
  // A multiplier is a ratio, so it has no units.
  units2_->setVisible(!isStrVar_ && lastIncBox_->currentIndex() != Multiplier);
  // A column last filled with a pattern gets back the inputs of that fill; otherwise they are
  // derived from the cells.
  if (l && l->RepeatApplyChecked && !isStrVar_) {
    repeatApplyCB_->setChecked(true);
    repeatApplyBox_->setCurrentIndex(l->RepeatApplyItemIndex);
    repeatApplyRows_->setValue(l->RepeatApplyRows);
    firstValue_->setText(QStringFromCp1252(FormatValue(l->LForm, l->FirstValueField)));
    incorLast_->setText(QStringFromCp1252(FormatValue(l->LForm, l->IncorLastValueField)));
  } else {
    repeatApplyBox_->setEnabled(false);
    repeatApplyRows_->setEnabled(false);
    // Rows count from 1 and Data from 0. The row test covers the empty table, for which f is 1
    // although Data has no such row.
    if (l && s && f <= TableRows[TN] && l->Data[f - 1] != NotSetValue) {
      firstValue_->setText(QStringFromCp1252(CellText(f)));
      if (!isStrVar_) {
        const Extended a = l->Data[f - 1];
        const Boolean nextSet = f < TableRows[TN] && l->Data[f] != NotSetValue;
        // Proposes the step that the first two cells of the range already show: 2 and 5 give an
        // increment of 3 or a multiplier of 2.5. An unset second cell, or a first cell of 0 for
        // the multiplier, leaves the field empty.
        switch (lastIncBox_->currentIndex()) {
          case Increment:
            if (nextSet) incorLast_->setText(QStringFromCp1252(FormatValue(l->LForm, l->Data[f] - a)));
            break;
          case Multiplier:
            if (nextSet && a != 0) incorLast_->setText(QStringFromCp1252(FormatValue(l->LForm, l->Data[f] / a)));
            break;
          default:
            // Both "Last" kinds propose the text of the range's last cell.
            if (last <= TableRows[TN] && l->Data[last - 1] != NotSetValue)
              incorLast_->setText(QStringFromCp1252(CellText(last)));
            break;
        }
      }
    }
  }
}

TDataLink* TTableChgDlg::Column() const {
  TTableStore* s = TableStores[TN];
  return s ? s->theDataLink(col_) : nullptr;
}

// Takes the text from the same GetMyCell call as the grid, so the fields show a value as its cell
// does.
std::string TTableChgDlg::CellText(Integer row) const {
  String255 text;
  Boolean entered = false;
  TableStores[TN]->GetMyCell(0, row, col_, text, 255, entered, 2);
  return text.str();
}

// Proposes a new second value for the kind just chosen, from rows 1 and 2 or the table's last row
// whatever range is set. With a pattern checked it leaves the fields alone, so the kept inputs
// survive.
void TTableChgDlg::LastIncBoxChange() {
  if (repeatApplyCB_->isChecked()) return;
  units2_->show();
  TDataLink* l = Column();
  const Integer R = TableRows[TN];
  if (!l || R < 1) return;
  // A table of one row has no second value, so neither an increment nor a multiplier is proposed.
  const Extended a = l->Data[0], b = R >= 2 ? l->Data[1] : NotSetValue;
  switch (lastIncBox_->currentIndex()) {
    case Increment:
      if (a != NotSetValue && b != NotSetValue) incorLast_->setText(QStringFromCp1252(FormatValue(l->LForm, b - a)));
      break;
    case Multiplier:
      units2_->hide();
      if (a != NotSetValue && b != NotSetValue && a != 0)
        incorLast_->setText(QStringFromCp1252(FormatValue(l->LForm, b / a)));
      break;
    default:
      if (l->Data[R - 1] != NotSetValue) incorLast_->setText(QStringFromCp1252(CellText(R)));
      break;
  }
}

// Also called with a spin box; the cast then gives null and the field merely gets the focus.
void TTableChgDlg::Reject(QWidget* field) {
  if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
  field->setFocus();
  PlaySoundNo(ActiveFormatInfo.Sounds[0]);
}

// Turns the controls into one change of the column. Typed numbers are checked before anything is
// written, and a refused input gets the focus with the dialog left open.
bool TTableChgDlg::Ok() {
  TTableStore* s = TableStores[TN];
  TDataLink* l = Column();
  if (!s || !l) return false;
  const Integer f = firstRunV_->value();
  Integer last = lastRunV_->value();
  const Integer R = TableRows[TN];
  if (last > R) {
    // This is just the question; the rows are added later, with the change itself. With 10 rows
    // and a last row of 15 it asks about 5.
    if (ShowAlert(AddRowsQuestion(TN, last - R, s->TableName.str()), 5, true) != mrYes) {
      lastRunV_->setValue(R);
      lastRunV_->setFocus();
      return false;
    }
  }
  std::string what;
  if (setEquation_->isChecked()) {
    const std::string equation = Cp1252FromQString(equationEdit_->text());
    // The equation needs the rows in place before it is computed: 10 rows and a last row of 15 add
    // 5 after row 10.
    if (last > R && !s->InsertDeleteRows(R, last - R)) return false;
    const Boolean filled = FillColumnFromEquation(col_, f, last, equation);
    if (!filled) {
      // The message must be fetched before the error state is cleared, and the clearing keeps the
      // error from being reported again by a later command.
      if (ErrorNo > 0) ShowAlert(GetMessageText(ErrorNo), 0, true);
      ClearErrorState();
      equationEdit_->selectAll();
      equationEdit_->setFocus();
      return false;
    }
    // Kept after a successful fill, so that the next opening shows it.
    if (TDataLink* column = Column()) column->Equation = equation;
    what = equation;
  } else if (clearValues_->isChecked()) {
    ClearColumnRows(TN, col_, f, last);
    what = "Clear ";
  } else {
    const std::string firstText = Cp1252FromQString(firstValue_->text());
    TFillRule rule;
    rule.FirstRow = f;
    rule.LastRow = last;
    std::vector<Extended> values;
    if (isStrVar_) {
      // The text is interned once and its number goes to each row; rows 3 to 15 take 13 copies,
      // and a reversed range takes none.
      if (f <= last) values.assign(static_cast<std::size_t>(last - f + 1), InternString(firstText));
    } else {
      Integer errorPos = 0;
      ParseNumberText(firstText, rule.First, errorPos);
      if (errorPos != 0) {
        Reject(firstValue_);
        return false;
      }
      ParseNumberText(Cp1252FromQString(incorLast_->text()), rule.Second, errorPos);
      if (errorPos != 0) {
        Reject(incorLast_);
        return false;
      }
      // The list's entries stand in the order of IncType, so the index is the type; the
      // constructor relies on the same order.
      rule.Inc = static_cast<IncType>(lastIncBox_->currentIndex());
      rule.Pattern = !repeatApplyCB_->isChecked() ? FillPattern::None
                     : repeatApplyBox_->currentIndex() == 0 ? FillPattern::Repeat
                                                            : FillPattern::Apply;
      rule.Every = repeatApplyRows_->value();
      Extended step = 0;
      // FillStep judges the inputs together and names the one to correct, so the focus lands on
      // the right field.
      switch (FillStep(rule, step)) {
        case FillReject::FirstValue: Reject(firstValue_); return false;
        case FillReject::IncOrLast: Reject(incorLast_); return false;
        case FillReject::LastRow: Reject(lastRunV_); return false;
        case FillReject::None: break;
      }
      values = FillValues(rule, step);
    }
    // Typed values replace a computed column, so its equation goes.
    l->Equation.clear();
    l->theIncType = static_cast<Byte>(lastIncBox_->currentIndex());
    if (!WriteColumnValues(TN, col_, f, values)) return false;
    // Looked up again after the write, before the settings are kept on it.
    l = Column();
    // These settings are what the constructor offers at the next opening.
    l->RepeatApplyChecked = !isStrVar_ && repeatApplyCB_->isChecked();
    if (l->RepeatApplyChecked) {
      l->RepeatApplyItemIndex = repeatApplyBox_->currentIndex();
      l->RepeatApplyRows = repeatApplyRows_->value();
      l->FirstValueField = rule.First;
      l->IncorLastValueField = rule.Second;
    }
    // Describes the change for the macro line; a first value of 2 with an increment of 3 reads
    // "First=2 Inc=3".
    static const char* const words[] = {"Last=", "Inc=", "Mult=", "Last(log)"};
    what = "First=" + firstText + " " + words[std::clamp(lastIncBox_->currentIndex(), 0, 3)] +
           Cp1252FromQString(incorLast_->text());
  }
  if (MacroRecording && TN == TableKindParametric)
    RecordMacroLine(AlterValuesMacroLine(s->TableName.str(), ParametricColumnName(l->VarNo), f, last, what));
  MarkTablesChanged();
  if (TN == TableKindLookup) NoteLookupTableChanged(s->Table(s->MultipleTableID));
  return true;
}

void TTableChgDlg::done(int result) {
  if (result != QDialog::Accepted) {
    // Cancel puts back the column as it was when the dialog opened.
    if (TDataLink* l = Column()) {
      // Both sizes are tested, because an Apply may have changed the number of rows since the copy
      // was taken.
      for (std::size_t r = 0; r < copyData_.size() && r < l->Data.size(); ++r) l->Data[r] = copyData_[r];
      for (std::size_t r = 0; r < copyConst_.size() && r < l->TableConst.size(); ++r)
        l->TableConst[r] = copyConst_[r];
      if (TableStores[TN]) TableStores[TN]->MultipleTableRefresh();
    }
  }
  QDialog::done(result);
}
